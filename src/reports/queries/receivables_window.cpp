/*
 * Fills a grid with open orders in one of two views and keeps the total of the last successful
 * load under it. The constructor builds the controls, checks the order option and loads once;
 * after that the 查询 button loads again through LoadReceivables, which passes the option to
 * ShowReceivables. That function opens the statement, binds the rows, formats and sorts them, then
 * adds up one column. The column positions of ReceivablesStatement are relied on throughout: 2 is
 * the order number, 5 and 6 are the amounts totalled.
 */
#include "reports/queries/receivables_window.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_calls.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "reports/queries/sales_query_records.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
constexpr int kRowHeight = 270;

// Widens the grid when it has too few columns but does not narrow it, so an eighth column bound
// from the data survives the seven titles.
void SetHeader(FlexGrid* grid, const QString& header) {
    const QStringList titles = header.split(QLatin1Char('|'));
    if (grid->Cols() < titles.size()) grid->SetCols(int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) grid->SetTextMatrix(0, c, titles[c]);
}

// The total of the view: the receivable amounts (column 6) or the shipped
// amounts (column 5) of every row below the header.
QString ShowReceivablesTotal(FlexGrid* grid, bool byShipment) {
    // Both views have seven visible columns in the same places; the shipped amount is the sixth
    // and the receivable amount the seventh, counted here from 0.
    const int col = byShipment ? 5 : 6;
    // The views point at text they do not own, so the grid must not change until the total text is
    // made.
    QList<QStringView> values; // the cells read in place
    if (col < grid->Cols()) {
        values.reserve(grid->Rows());
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) values << grid->TextMatrixView(r, col);
    }
    return ReceivablesTotalText(byShipment, values);
}

// Needs the rows already in the grid, because it also sorts them and selects the first one.
void FormatReceivablesGrid(FlexGrid* grid, bool byShipment) {
    grid->SetFixedRows(1);
    SetHeader(grid, byShipment ? QStringLiteral("客户代码 |客户名称 |订单号 |销售日期 |总金额 |已发货金额 |未发货金额")
                               : QStringLiteral("客户代码 |客户名称 |订单号 |销售日期 |总金额 |已收金额 |应收金额"));
    // The order statement returns an eighth column, the order type, which is not for display; the
    // shipment statement returns seven.
    if (!byShipment && grid->Cols() > 7) grid->SetColHidden(7, true);
    const int widths[] = {1000, 1800, 1400, 1700, 1200, 1100, 1200};
    for (int c = 0; c < 7; ++c) grid->SetColWidth(c, widths[c]);
    grid->SetRowHeight(-1, kRowHeight);
    for (int c = 4; c <= 6; ++c) {
        grid->SetColFormat(c, kMoney);
        grid->SetColAlignment(c, flexAlignRightCenter);
    }
    for (int c = 0; c <= 2; ++c) grid->SetColAlignment(c, flexAlignLeftCenter);
    if (grid->Rows() > grid->FixedRows()) {
        // By customer name, then by order number: numbers as numbers, else text.
        grid->Sort(flexSortGenericAscending, 1, 2);
        grid->Select(grid->FixedRows(), 1);
    }
}

// Its fourth caption is 订购日期 where the filled views have 销售日期; ShowReceivables tells the two apart
// by this and leaves the widths set here alone.
void ClearReceivablesGrid(FlexGrid* grid) {
    grid->Clear();
    grid->SetFixedRows(1);
    grid->SetRows(1);
    grid->SetCols(7);
    for (int c = 0; c < 7; ++c) {
        grid->SetColHidden(c, false);
        grid->SetColFormat(c, QString());
    }
    SetHeader(grid, QStringLiteral("客户代码 |客户名称 |订单号 |订购日期 |总金额 |已收金额 |应收金额"));
    const int widths[] = {1000, 1500, 800, 1000, 1200, 1200, 1200};
    for (int c = 0; c < 7; ++c) grid->SetColWidth(c, widths[c]);
    grid->SetRowHeight(-1, kRowHeight);
}

} // namespace

QString ShowReceivables(Connection& conn, FlexGrid* grid, bool byShipment) {
    Recordset rs = conn.OpenRecordset(ReceivablesStatement(byShipment)); // refused: the grid stays as it was
    // The caller's redraw state is put back at the end, so a caller that has already switched
    // redraw off keeps it off.
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    QString total;
    if (!rs.IsEOF()) {
        grid->Clear();
        grid->SetRows(grid->FixedRows());
        // Undoes the previous view: a column 7 hidden for the order view and old amount formats
        // would otherwise carry over to the new rows.
        for (int c = 0; c < grid->Cols(); ++c) {
            grid->SetColHidden(c, false);
            grid->SetColFormat(c, QString());
        }
        grid->SetDataSource(rs);
        rs.Close();
        FormatReceivablesGrid(grid, byShipment);
        total = ShowReceivablesTotal(grid, byShipment);
    } else {
        ClearReceivablesGrid(grid);
        total = ShowReceivablesTotal(grid, byShipment);
    }
    SetGridFormat(grid, QString(), false);
    // The captions carry a trailing space, hence the test by prefix.
    if (grid->Cols() >= 7 && grid->TextMatrix(0, 3).startsWith(QStringLiteral("销售日期"))) {
        // Whole names, order numbers and amounts; the rest of the width goes
        // to the last column, less room for a vertical scroll bar.
        const int widths[] = {1000, 2400, 1700, 1600, 1300, 1300};
        int used = 0;
        for (int c = 0; c < 6; ++c) {
            grid->SetColWidth(c, widths[c]);
            used += widths[c];
        }
        // The six widths add up to 9300, so a client width of 12000 leaves 12000 - 9300 - 300 =
        // 2400; anything up to 10900 gives the minimum of 1300.
        grid->SetColWidth(6, qMax(1300, grid->ClientWidth() - used - 300));
    }
    grid->SetRedraw(redraw);
    return total;
}

// The option is checked before the first load, since LoadReceivables reads the view from the
// option buttons. The buttons share Frame1 as parent, which makes them exclude each other.
frmSReceiveable::frmSReceiveable(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSReceiveable"));
    Label4 = FormParts::Caption(this, QStringLiteral("Label4"), QStringLiteral("欠款根据"), 200, 800);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    geom::SetGeometry(Frame1, 1150, 660, 3300, 480);
    OptOrder = FormParts::Option(Frame1, QStringLiteral("OptOrder"), QStringLiteral("依据订单"), 150, 120, 1400);
    OptRun = FormParts::Option(Frame1, QStringLiteral("OptRun"), QStringLiteral("依据发货"), 1750, 120, 1400);
    vsResult = new FlexGrid(this);
    vsResult->setObjectName(QStringLiteral("vsResult"));
    vsResult->SetEditable(false);
    vsResult->SetSelectionMode(flexSelectionByRow);
    geom::SetGeometry(vsResult, 100, 1250, 10900, 5300);
    Label2 = FormParts::Caption(this, QStringLiteral("Label2"), QStringLiteral("共有应收款"), 200, 6720);
    lblRec = FormParts::Caption(this, QStringLiteral("lblRec"), QString(), 1400, 6720, 5000);
    connect(vsResult, &FlexGrid::DblClick, this, &frmSReceiveable::RowDoubleClicked);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("应收账款"));
    geom::Resize(this, 11200, 7470);
    LayoutFrame();
    OptOrder->setChecked(true);
    LoadReceivables();
}

frmSReceiveable::~frmSReceiveable() = default;

// When the book refuses the statement, the exception skips setText, so the list and its total both
// stay from the load before. gConn must point to an open connection.
void frmSReceiveable::LoadReceivables() {
    try {
        lblRec->setText(ShowReceivables(*gConn, vsResult, OptRun->isChecked()));
    } catch (const DbError& e) {
        ui::MsgBox(ErrorNumberText(e), int(ui::vbOKOnly) | int(ui::vbInformation), QStringLiteral("提示"));
    }
}

void frmSReceiveable::RowDoubleClicked() {
    const int row = vsResult->Row();
    // A double-click can come with the header or no row current; those and a grid too narrow to
    // hold an order number are ignored.
    if (row < vsResult->FixedRows() || row >= vsResult->Rows() || vsResult->Cols() < 3) return;
    const QString number = vsResult->TextMatrix(row, 2);
    if (number.trimmed().isEmpty()) return;
    // This window closes after the order window has taken the number; if that fails, the list
    // stays open.
    if (!OpenWindowEntry(QStringLiteral("frmSOrder"), "DataRead", Q_ARG(QString, number))) return;
    CloseForm();
}

// Enter moves on as Tab does, from the options to the list and round again:
// the window takes no typing of its own.
void frmSReceiveable::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    // Zeroing the key marks it as used up, so Enter does nothing further.
    keyAscii = 0;
    FocusNextField(this);
}

// Buttons are told apart by caption, not by index, so renaming a button changes what it does here.
// Captions other than these two go to the base window.
void frmSReceiveable::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        LoadReceivables();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("S7"), ControlTag(this), 2, vsResult);
        // After printing, the button gets the module's back colour again, if the module has one;
        // the index is checked first because it comes from the caller.
        if (index >= 0 && index < kvbGroup.size() && kvbGroup[index]) {
            if (const auto color = GetModuleBackColor(ControlTag(this))) SetControlBackColor(kvbGroup[index], *color);
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
