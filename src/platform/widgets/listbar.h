#pragma once
// ListBar: the navigation bar of the main window. Groups (a caption, a key,
// a back and a caption colour) stacked as buttons; the current group shows its
// items (a key, a text, an icon named by a picture key, a tag) as large icons.
// Groups and items count from 1. Item keys are unique in the whole bar (an
// empty key excepted); group keys are unique among the groups.
//
// Items are shared: a window may keep an item it removed (a cut) and give it a
// group again with SetGroup, which appends it to that group.
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

class ListBar;
class ListBarGroup;

class ListBarItem : public std::enable_shared_from_this<ListBarItem> {
public:
    QString Key() const { return key_; }
    bool SetKey(const QString& key); // false when another item holds it
    QString Text() const { return text_; }
    void SetText(const QString& text);
    QString Icon() const { return icon_; } // key of a picture of the bar
    void SetIcon(const QString& icon);
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    int Index() const; // 1-based in its group; 0 when in none
    ListBarGroup* Group() const { return group_; }
    // Appends the item to the group of that index (leaving its present one).
    bool SetGroup(int groupIndex);

private:
    friend class ListBar;
    friend class ListBarGroup;
    explicit ListBarItem(ListBar* bar) : bar_(bar) {}
    ListBar* bar_;
    ListBarGroup* group_ = nullptr;
    QString key_, text_, icon_, tag_;
};
using ListBarItemPtr = std::shared_ptr<ListBarItem>;

class ListBarGroup {
public:
    QString Key() const { return key_; }
    bool SetKey(const QString& key); // false when another group holds it
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QColor BackColor() const { return back_; }
    void SetBackColor(const QColor& color);
    QColor ForeColor() const { return fore_; }
    void SetForeColor(const QColor& color);
    int Index() const; // 1-based

    int ItemCount() const { return int(items_.size()); }
    // Adds an item at position index (1-based; 0 or past the end: at the end).
    // Returns nullptr when the key is held by another item of the bar.
    ListBarItemPtr AddItem(const QString& key, const QString& text, int index = 0);
    bool RemoveItem(int index);
    ListBarItemPtr Item(int index) const;
    void ClearItems();

private:
    friend class ListBar;
    friend class ListBarItem;
    explicit ListBarGroup(ListBar* bar) : bar_(bar) {}
    void Attach(const ListBarItemPtr& item, int index);
    ListBar* bar_;
    QString key_, caption_;
    QColor back_ = QColor(0x4B, 0x61, 0x91);
    QColor fore_ = Qt::white;
    std::vector<ListBarItemPtr> items_;
};

class ListBar : public QWidget {
    Q_OBJECT
public:
    explicit ListBar(QWidget* parent = nullptr);
    ~ListBar() override;

    int GroupCount() const { return int(groups_.size()); }
    // Adds a group at position index (1-based; 0 or past the end: at the end).
    // Returns nullptr when the key is held by another group.
    ListBarGroup* AddGroup(const QString& key, const QString& caption, int index = 0);
    bool RemoveGroup(int index);
    ListBarGroup* Group(int index) const;
    ListBarGroup* GroupByKey(const QString& key) const;
    int CurrentGroupIndex() const { return current_; } // 0 when there is no group
    ListBarGroup* CurrentGroup() const { return Group(current_); }
    void SetCurrentGroup(int index); // emits CurrentGroupChanged
    ListBarItemPtr FindItem(const QString& key) const;

    // The bar's own pictures, by key.
    void AddPicture(const QString& key, const QPixmap& picture);
    bool HasPicture(const QString& key) const { return pictures_.contains(key); }
    QPixmap Picture(const QString& key) const { return pictures_.value(key); }
    int PictureCount() const { return int(pictures_.size()); }
    void ClearPictures();

    // Where things are drawn (pixels, widget coordinates).
    QRect GroupHeaderRect(int index) const;
    QRect ItemRect(const ListBarItem* item) const;
    ListBarItem* ItemAt(const QPoint& pos) const;
    int GroupAt(const QPoint& pos) const;

signals:
    void CurrentGroupChanged(ListBarGroup* newGroup, ListBarGroup* oldGroup);
    void ItemClick(ListBarItem* item);
    void ItemHover(ListBarItem* item);                   // the item under the pointer
    void MouseDown(int button, int shift, int x, int y); // button 1 left, 2 right; x, y in twips
    void MouseUp(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class ListBarGroup;
    friend class ListBarItem;
    bool ItemKeyTaken(const QString& key, const ListBarItem* except) const;
    bool GroupKeyTaken(const QString& key, const ListBarGroup* except) const;
    int HeaderHeight() const;

    std::vector<std::unique_ptr<ListBarGroup>> groups_;
    int current_ = 0;
    QHash<QString, QPixmap> pictures_;
    ListBarItem* hover_ = nullptr;
    ListBarItem* pressed_ = nullptr;
};
