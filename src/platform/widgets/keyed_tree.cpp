/*
 * Builds a tree whose nodes carry their key and picture numbers as item data and are also
 * reachable through byKey_ and, in order of creation, through order_. The tree widget owns the
 * nodes; both lists hold bare pointers. UpdateIcon turns the numbers into a picture when a node is
 * added, is given another image, or becomes or stops being current.
 */
#include "platform/widgets/keyed_tree.h"

#include <QHeaderView>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
} // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { emit NodeClick(node); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { emit Collapse(node); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // currentItem() is already the new node here, so the former one goes back to its plain
        // image.
        if (before) UpdateIcon(before);
        if (now) UpdateIcon(now);
    });
}

QString KeyedTree::KeyOf(const QTreeWidgetItem* node) { return node ? node->data(0, kKeyRole).toString() : QString(); }

QIcon KeyedTree::ImageAt(int image) const {
    return image >= 1 && image <= ImageCount() ? images_[size_t(image - 1)] : QIcon();
}

void KeyedTree::UpdateIcon(QTreeWidgetItem* node) {
    int image = node->data(0, kImageRole).toInt();
    const int selected = node->data(0, kSelectedImageRole).toInt();
    if (node == currentItem() && selected > 0) image = selected;
    node->setIcon(0, ImageAt(image));
}

void KeyedTree::SetNodeImage(QTreeWidgetItem* node, int image) {
    if (!node) return;
    node->setData(0, kImageRole, image);
    UpdateIcon(node);
}

QTreeWidgetItem* KeyedTree::AddNode(const QString& relativeKey, int relationship, const QString& key,
                                    const QString& text, int image, int selectedImage) {
    // Both refusals come before the node is made, so a failed call changes nothing. Several nodes
    // may go without a key.
    if (!key.isEmpty() && byKey_.contains(key)) return nullptr;
    QTreeWidgetItem* relative = nullptr;
    if (!relativeKey.isEmpty()) {
        relative = byKey_.value(relativeKey);
        if (!relative) return nullptr;
    }
    auto* node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setData(0, kKeyRole, key);
    node->setData(0, kImageRole, image);
    node->setData(0, kSelectedImageRole, selectedImage);
    if (!relative) {
        // Without a relative the relationship plays no part: the node goes last at top level.
        addTopLevelItem(node);
    } else if (relationship == tvwChild) {
        relative->addChild(node);
    } else {
        QTreeWidgetItem* parent = relative->parent();
        const int at = parent ? parent->indexOfChild(relative) : indexOfTopLevelItem(relative);
        const int count = parent ? parent->childCount() : topLevelItemCount();
        int pos = count;
        // For a relative at 1 among three siblings: first 0, previous 1, next 2, last or an
        // unknown value 3.
        switch (relationship) {
            case tvwFirst: pos = 0; break;
            case tvwNext: pos = at + 1; break;
            case tvwPrevious: pos = at; break;
            default: break;
        }
        if (parent)
            parent->insertChild(pos, node);
        else
            insertTopLevelItem(pos, node);
    }
    if (!key.isEmpty()) byKey_.insert(key, node);
    order_.push_back(node);
    UpdateIcon(node);
    return node;
}

void KeyedTree::ClearNodes() {
    // Deletes the nodes, so both lists must be emptied with it; the pictures stay.
    clear();
    byKey_.clear();
    order_.clear();
}
