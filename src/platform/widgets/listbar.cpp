/*
 * Shows groups of icon items, one group open at a time, and reports hovering, presses and clicks.
 * The bar owns its groups, while items are shared, so an item can outlive its place and be put
 * back with SetGroup. Positions count from 1; Index works them out from the lists, but current_ is
 * stored, so adding or removing a group sets it anew. Painting and hit testing use the same
 * rectangles from GroupHeaderRect and ItemRect. hover_ and pressed_ are bare pointers to items, so
 * removing an item must clear them.
 */
#include "platform/widgets/listbar.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>

#include "platform/os/key_codes.h"
#include "platform/os/twips.h"

namespace {
constexpr int kItemHeight = 64;
constexpr int kIconSize = 32;

} // namespace

// ---------------------------------------------------------------------------

bool ListBarItem::SetKey(const QString& key) {
    // The item itself is left out of the search, so setting its present key again succeeds.
    if (bar_->ItemKeyTaken(key, this)) return false;
    key_ = key;
    return true;
}

void ListBarItem::SetText(const QString& text) {
    text_ = text;
    bar_->update();
}

void ListBarItem::SetIcon(const QString& icon) {
    icon_ = icon;
    bar_->update();
}

int ListBarItem::Index() const {
    if (!group_) return 0;
    for (size_t i = 0; i < group_->items_.size(); ++i)
        if (group_->items_[i].get() == this) return int(i) + 1;
    return 0;
}

bool ListBarItem::SetGroup(int groupIndex) {
    ListBarGroup* target = bar_->Group(groupIndex);
    if (!target) return false;
    // Holds the item while it is in no list: the erase may drop the last other reference.
    ListBarItemPtr self = shared_from_this();
    // A removed item's key may have been taken meanwhile; the key of one still in the bar was
    // checked when it was set.
    if (!group_ && bar_->ItemKeyTaken(key_, this)) return false;
    if (group_) {
        auto& items = group_->items_;
        items.erase(std::remove(items.begin(), items.end(), self), items.end());
    }
    // Index 0 appends, so naming the item's own group moves it to the end.
    target->Attach(self, 0);
    bar_->update();
    return true;
}

// ---------------------------------------------------------------------------

bool ListBarGroup::SetKey(const QString& key) {
    if (bar_->GroupKeyTaken(key, this)) return false;
    key_ = key;
    return true;
}

void ListBarGroup::SetCaption(const QString& caption) {
    caption_ = caption;
    bar_->update();
}

void ListBarGroup::SetBackColor(const QColor& color) {
    back_ = color;
    bar_->update();
}

void ListBarGroup::SetForeColor(const QColor& color) {
    fore_ = color;
    bar_->update();
}

int ListBarGroup::Index() const {
    for (size_t i = 0; i < bar_->groups_.size(); ++i)
        if (bar_->groups_[i].get() == this) return int(i) + 1;
    return 0;
}

void ListBarGroup::Attach(const ListBarItemPtr& item, int index) {
    item->group_ = this;
    // With three items, index 2 goes before the second; 0 or 4 appends.
    if (index <= 0 || index > ItemCount())
        items_.push_back(item);
    else
        items_.insert(items_.begin() + (index - 1), item);
}

ListBarItemPtr ListBarGroup::AddItem(const QString& key, const QString& text, int index) {
    if (bar_->ItemKeyTaken(key, nullptr)) return nullptr;
    ListBarItemPtr item(new ListBarItem(bar_));
    item->key_ = key;
    item->text_ = text;
    Attach(item, index);
    bar_->update();
    return item;
}

bool ListBarGroup::RemoveItem(int index) {
    if (index < 1 || index > ItemCount()) return false;
    // This reference keeps the item alive past the erase, for the lines after it.
    ListBarItemPtr item = items_[size_t(index - 1)];
    items_.erase(items_.begin() + (index - 1));
    item->group_ = nullptr;
    if (bar_->hover_ == item.get()) bar_->hover_ = nullptr;
    if (bar_->pressed_ == item.get()) bar_->pressed_ = nullptr;
    bar_->update();
    return true;
}

ListBarItemPtr ListBarGroup::Item(int index) const {
    if (index < 1 || index > ItemCount()) return nullptr;
    return items_[size_t(index - 1)];
}

// Goes from the last item back, through RemoveItem, so that hover_ and pressed_ are cleared as
// well.
void ListBarGroup::ClearItems() {
    while (!items_.empty()) RemoveItem(ItemCount());
}

// ---------------------------------------------------------------------------

ListBar::ListBar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt then erases nothing before a paint, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ListBar::~ListBar() {
    // Items held elsewhere outlive the bar; with group_ null their Index gives 0.
    for (auto& g : groups_)
        for (auto& item : g->items_) item->group_ = nullptr;
}

bool ListBar::ItemKeyTaken(const QString& key, const ListBarItem* except) const {
    // An empty key never counts as taken, so several items may go without one.
    if (key.isEmpty()) return false;
    for (const auto& g : groups_)
        for (const auto& item : g->items_)
            if (item.get() != except && item->key_ == key) return true;
    return false;
}

bool ListBar::GroupKeyTaken(const QString& key, const ListBarGroup* except) const {
    if (key.isEmpty()) return false;
    for (const auto& g : groups_)
        if (g.get() != except && g->key_ == key) return true;
    return false;
}

ListBarGroup* ListBar::AddGroup(const QString& key, const QString& caption, int index) {
    if (GroupKeyTaken(key, nullptr)) return nullptr;
    auto group = std::unique_ptr<ListBarGroup>(new ListBarGroup(this));
    group->key_ = key;
    group->caption_ = caption;
    ListBarGroup* raw = group.get();
    // Remembered as a pointer, since an insert before it shifts its number: with group 2 current,
    // adding at 1 makes current_ 3. The first group added becomes current, without a signal.
    ListBarGroup* current = CurrentGroup();
    if (index <= 0 || index > GroupCount())
        groups_.push_back(std::move(group));
    else
        groups_.insert(groups_.begin() + (index - 1), std::move(group));
    current_ = current ? current->Index() : 1; // the current group stays current
    update();
    return raw;
}

bool ListBar::RemoveGroup(int index) {
    if (index < 1 || index > GroupCount()) return false;
    ListBarGroup* current = CurrentGroup();
    ListBarGroup* doomed = groups_[size_t(index - 1)].get();
    // Clears the items first, while the group still exists, so that those held elsewhere do not
    // point back to it.
    doomed->ClearItems();
    groups_.erase(groups_.begin() + (index - 1));
    // If the current group goes, the one that moves into its place follows, or else the last:
    // removing 3 of 3 gives 2.
    if (groups_.empty())
        current_ = 0;
    else if (current == doomed)
        current_ = qMin(index, GroupCount());
    else
        current_ = current->Index();
    update();
    return true;
}

ListBarGroup* ListBar::Group(int index) const {
    if (index < 1 || index > GroupCount()) return nullptr;
    return groups_[size_t(index - 1)].get();
}

ListBarGroup* ListBar::GroupByKey(const QString& key) const {
    for (const auto& g : groups_)
        if (g->key_ == key) return g.get();
    return nullptr;
}

void ListBar::SetCurrentGroup(int index) {
    if (index < 1 || index > GroupCount() || index == current_) return;
    ListBarGroup* old = CurrentGroup();
    current_ = index;
    // The hovered item belongs to the group being closed and is no longer shown.
    hover_ = nullptr;
    update();
    emit CurrentGroupChanged(CurrentGroup(), old);
}

ListBarItemPtr ListBar::FindItem(const QString& key) const {
    for (const auto& g : groups_)
        for (const auto& item : g->items_)
            if (item->key_ == key) return item;
    return nullptr;
}

void ListBar::AddPicture(const QString& key, const QPixmap& picture) {
    pictures_.insert(key, picture);
    update();
}

void ListBar::ClearPictures() {
    pictures_.clear();
    update();
}

// ---------------------------------------------------------------------------
// Layout: the headers of groups 1..current at the top, the current group's
// items below them, the headers of the later groups at the bottom.

int ListBar::HeaderHeight() const { return fontMetrics().height() + 10; }

QRect ListBar::GroupHeaderRect(int index) const {
    if (index < 1 || index > GroupCount()) return QRect();
    // With 4 groups, 2 current, headers 24 high and a bar 400 high, headers 1 and 2 start at 0 and
    // 24, headers 3 and 4 at 352 and 376.
    const int h = HeaderHeight();
    if (index <= current_) return QRect(0, (index - 1) * h, width(), h);
    const int fromBottom = GroupCount() - index + 1;
    return QRect(0, height() - fromBottom * h, width(), h);
}

QRect ListBar::ItemRect(const ListBarItem* item) const {
    const ListBarGroup* g = CurrentGroup();
    if (!item || !g || item->group_ != g) return QRect();
    // With group 2 current and headers 24 high, items start at 48, so the third one is at 48 + 2 *
    // 64 = 176.
    const int top = current_ * HeaderHeight();
    return QRect(0, top + (item->Index() - 1) * kItemHeight, width(), kItemHeight);
}

ListBarItem* ListBar::ItemAt(const QPoint& pos) const {
    const ListBarGroup* g = CurrentGroup();
    // Items can run on beneath the lower headers; a header wins there, as it does on the screen.
    if (!g || GroupAt(pos) > 0) return nullptr;
    for (const auto& item : g->items_)
        if (ItemRect(item.get()).contains(pos)) return item.get();
    return nullptr;
}

int ListBar::GroupAt(const QPoint& pos) const {
    for (int i = 1; i <= GroupCount(); ++i)
        if (GroupHeaderRect(i).contains(pos)) return i;
    return 0;
}

void ListBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ListBarGroup* g = CurrentGroup();
    p.fillRect(rect(), g ? g->back_ : palette().color(QPalette::Window));
    if (g) {
        const int top = current_ * HeaderHeight();
        const int bottom = height() - (GroupCount() - current_) * HeaderHeight();
        // Items that do not fit are cut off at the lower headers; qMax keeps the height from going
        // negative in a low bar.
        p.setClipRect(QRect(0, top, width(), qMax(0, bottom - top)));
        for (const auto& item : g->items_) {
            const QRect r = ItemRect(item.get());
            if (item.get() == hover_) p.fillRect(r.adjusted(4, 2, -4, -2), g->back_.lighter(125));
            const QPixmap pic = pictures_.value(item->icon_);
            const QRect iconRect(r.center().x() - kIconSize / 2, r.top() + 4, kIconSize, kIconSize);
            // An unknown icon key gives a null pixmap, and the item shows its text alone.
            if (!pic.isNull()) p.drawPixmap(iconRect, pic);
            p.setPen(g->fore_);
            p.drawText(QRect(r.left() + 2, iconRect.bottom() + 2, r.width() - 4, r.bottom() - iconRect.bottom() - 2),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, item->text_);
        }
        p.setClipping(false);
    }
    for (int i = 1; i <= GroupCount(); ++i) {
        const ListBarGroup* group = Group(i);
        const QRect r = GroupHeaderRect(i);
        p.fillRect(r, group->back_);
        p.setPen(group->back_.lighter(150));
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(group->back_.darker(150));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(group->fore_);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, group->caption_);
    }
}

void ListBar::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    ListBarItem* item = ItemAt(pos);
    // The item under the pointer is reported before the button.
    if (item) {
        hover_ = item;
        emit ItemHover(item);
        update();
    }
    const QPoint tw(twips::FromPixels(pos.x()), twips::FromPixels(pos.y()));
    emit MouseDown(keys::ButtonMask(event->button()), keys::ShiftMask(event->modifiers()), tw.x(), tw.y());
    if (event->button() != Qt::LeftButton) return;
    const int group = GroupAt(pos);
    if (group > 0) {
        SetCurrentGroup(group);
        return;
    }
    // Looked up again, since the handlers of ItemHover and MouseDown may have removed the item
    // found before.
    pressed_ = ItemAt(pos);
}

void ListBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    ListBarItem* pressed = pressed_;
    pressed_ = nullptr;
    const QPoint tw(twips::FromPixels(pos.x()), twips::FromPixels(pos.y()));
    emit MouseUp(keys::ButtonMask(event->button()), keys::ShiftMask(event->modifiers()), tw.x(), tw.y());
    // Counts as a click only if the release is on the pressed item; one that a MouseUp handler
    // removed is no longer found by ItemAt.
    if (event->button() == Qt::LeftButton && pressed && ItemAt(pos) == pressed) emit ItemClick(pressed);
}

void ListBar::mouseMoveEvent(QMouseEvent* event) {
    ListBarItem* item = ItemAt(event->position().toPoint());
    if (item == hover_) return;
    hover_ = item;
    update();
    // Sent once on entering an item; moving off onto a header or empty space sends nothing.
    if (item) emit ItemHover(item);
}

void ListBar::leaveEvent(QEvent*) {
    if (!hover_) return;
    hover_ = nullptr;
    update();
}
