#pragma once
// frmSReceiveable "应收账款": the open sales orders with what customers still
// owe on them (依据订单), or with what is still to be shipped (依据发货), and
// the total of the view under the list. A double-click opens the order in
// the sales order window. It writes nothing to the book.
#include "common/kit/work_window.h"

class Connection;
class FlexGrid;
class QGroupBox;
class QLabel;
class QRadioButton;

// Runs the statement of the view and shows the rows in the grid, sorted by
// customer name and order number, with the view's captions, widths and
// formats, or the empty list when there are none; then fits the grid. One
// step with redraw off. Returns the total label's text. Throws DbError when
// the book refuses the statement; the grid is then as it was.
QString ShowReceivables(Connection& conn, FlexGrid* grid, bool byShipment);

class frmSReceiveable : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSReceiveable(QWidget* parent = nullptr);
    ~frmSReceiveable() override;

    QLabel* Label4 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptOrder = nullptr;
    QRadioButton* OptRun = nullptr;
    FlexGrid* vsResult = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblRec = nullptr;

    Q_INVOKABLE void kvbGroup_Click(int index) override;

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void LoadReceivables();
    void RowDoubleClicked();
};
