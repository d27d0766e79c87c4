#pragma once
// The Qt pieces behind FlexGrid: the table view that shows the body cells,
// the two headers that draw the fixed rows (top) and fixed columns (left) and
// let the user drag their borders, the corner where both meet, the delegate
// that paints a cell and the line editor used for in-cell editing. All of
// them hand their input to the grid's private side (FlexGridImpl), which keeps
// the state.
#include "platform/os/text_line.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

class FlexGridImpl;

class FlexFixedHeader : public QHeaderView {
    Q_OBJECT
public:
    FlexFixedHeader(Qt::Orientation orientation, FlexGridImpl* grid, QWidget* parent);
    QSize sizeHint() const override;
    void SetUserResizable(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool OnHandle(const QPoint& pos) const;
    int FixedIndexAt(int pos) const; // fixed row (horizontal) or column (vertical)
    void OnSectionResized(int logical, int oldSize, int newSize);

    FlexGridImpl* grid_;
    bool resizable_ = false;
    bool userResizing_ = false;
    int lastResized_ = -1;
};

class FlexCorner : public QWidget {
public:
    FlexCorner(FlexGridImpl* grid, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool CellAt(const QPoint& pos, int* row, int* col) const;
    FlexGridImpl* grid_;
};

class FlexDelegate : public QStyledItemDelegate {
public:
    FlexDelegate(FlexGridImpl* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FlexGridImpl* grid_;
};

class FlexEditor : public TextLine {
public:
    FlexEditor(FlexGridImpl* grid, QWidget* parent);
    bool settingUp = false; // text set by the grid itself: no ChangeEdit

protected:
    bool event(QEvent* event) override;

private:
    FlexGridImpl* grid_;
};

class FlexGridView : public QTableView {
    Q_OBJECT
public:
    explicit FlexGridView(FlexGridImpl* grid);
    void Relayout() { updateGeometries(); }
    bool FocusNextControl(bool next) { return QWidget::focusNextPrevChild(next); }
    FlexFixedHeader* TopHeader() const { return top_; }
    FlexFixedHeader* LeftHeader() const { return left_; }
    FlexCorner* Corner() const { return corner_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;

private:
    FlexGridImpl* grid_;
    FlexFixedHeader* top_ = nullptr;
    FlexFixedHeader* left_ = nullptr;
    FlexCorner* corner_ = nullptr;
};
