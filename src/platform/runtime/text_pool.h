#pragma once
// Many short texts made at once (the cells of a long list) kept in a few
// large blocks: each text handed out is a QString that shares its block, so
// making one allocates nothing. A block lives on while any of its texts does;
// a text changed later detaches or, as the block's last holder, changes only
// its own room.
#include <QString>
#include <QStringView>

#include <vector>

namespace rt {

class TextPool {
public:
    // The text, kept in the pool.
    QString Add(QStringView text);
    // NumberText(value), written straight into the pool.
    QString Number(double value);

private:
    // Room for n characters and the zero after them at the end of the last block.
    char16_t* Room(qsizetype n);
    // The n characters written at Room, handed out.
    QString Take(qsizetype n);

    std::vector<QString> blocks_;
    char16_t* room_ = nullptr;
    qsizetype left_ = 0;
};

} // namespace rt
