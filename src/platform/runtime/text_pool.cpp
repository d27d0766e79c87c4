#include "platform/runtime/text_pool.h"

#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cstring>

namespace rt {

char16_t* TextPool::Room(qsizetype n) {
    if (left_ < n + 1) {
        // Blocks grow with what is kept: a long list takes a few.
        constexpr qsizetype kBlock = 16 * 1024;
        const qsizetype size = std::max<qsizetype>(
            {n + 1, kBlock, blocks_.empty() ? 0 : std::min<qsizetype>(blocks_.back().capacity() * 2, 1 << 22)});
        QString block;
        block.reserve(size);
        room_ = reinterpret_cast<char16_t*>(block.data()); // not shared yet
        left_ = block.capacity();
        blocks_.push_back(std::move(block));
    }
    return room_;
}

QString TextPool::Take(qsizetype n) {
    room_[n] = 0;                                         // readers of utf16() find the end
    QString::DataPointer view(blocks_.back().data_ptr()); // shares the block
    view.ptr = room_;
    view.size = n;
    room_ += n + 1;
    left_ -= n + 1;
    return QString(std::move(view));
}

QString TextPool::Add(QStringView text) {
    if (text.isEmpty()) return QString();
    std::memcpy(Room(text.size()), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return Take(text.size());
}

QString TextPool::Number(double value) {
    const int n = NumberTextInto(value, Room(kNumberTextRoom));
    return n > 0 ? Take(n) : NumberText(value);
}

} // namespace rt
