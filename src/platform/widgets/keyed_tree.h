#pragma once
// KeyedTree: a tree of nodes found by key, built the old way: a node is added
// relative to another node's key (first, last, next, previous or child), with
// picture numbers (1-based) into the tree's own picture list.
#include <QHash>
#include <QIcon>
#include <QTreeWidget>
#include <vector>

enum TreeRelationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedTree(QWidget* parent = nullptr);

    // Adds a node; an empty relative key adds a top-level node. Returns
    // nullptr when the key is held by another node or the relative is unknown.
    QTreeWidgetItem* AddNode(const QString& relativeKey, int relationship, const QString& key, const QString& text,
                             int image = 0, int selectedImage = 0);
    void ClearNodes();
    int NodeCount() const { return int(order_.size()); }
    QTreeWidgetItem* Node(const QString& key) const { return byKey_.value(key); }
    QTreeWidgetItem* LastNode() const { return order_.empty() ? nullptr : order_.back(); }
    static QString KeyOf(const QTreeWidgetItem* node);
    void SetNodeImage(QTreeWidgetItem* node, int image);

    void AddImage(const QIcon& icon) { images_.push_back(icon); }
    void ClearImages() { images_.clear(); }
    int ImageCount() const { return int(images_.size()); }

signals:
    void NodeClick(QTreeWidgetItem* node);
    void Collapse(QTreeWidgetItem* node);

private:
    QIcon ImageAt(int image) const;
    void UpdateIcon(QTreeWidgetItem* node);

    QHash<QString, QTreeWidgetItem*> byKey_;
    std::vector<QTreeWidgetItem*> order_;
    std::vector<QIcon> images_;
};
