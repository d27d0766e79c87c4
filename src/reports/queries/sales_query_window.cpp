/*
 * Builds a sales statistics query from a grid of conditions and shows its rows in a second grid.
 * Choosing a mode rebuilds both grids, and the signals of the condition grid then decide for each
 * cell whether it can be edited, whether it has a picker button and how a finished edit is
 * checked. 查询 takes in an open edit, collects operator and value of every row and passes them to
 * ShowSalesQuery, which fills the result grid. The handlers ask Mode() each time, because the same
 * row number can mean another condition in the other mode. Picks travel through the shared gPopSQL
 * and gPopResult, set before the picker opens and read after it closes.
 */
#include "reports/queries/sales_query_window.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/month_view.h"
#include "printing/print_entry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
const QString kCustomerCaptions = QStringLiteral("客户代码|客户名称|日期|单号|订单金额|已收金额|已退金额|欠款金额");
const QString kItemCaptions = QStringLiteral("货品代码|货品名称|规格|销售数量|销售额|成本|毛利");
// One alignment mark per column, so the length has to follow the captions: four text columns, then
// four amounts.
const QString kCustomerMarks = QStringLiteral("<<<<>>>>");
const QString kItemMarks = QStringLiteral("<<<>>>>");

void Tell(const QString& text) { ui::MsgBox(text, int(ui::vbOKOnly) | int(ui::vbInformation), QStringLiteral("提示")); }

// Stops at the shorter of the caption list and the grid, so the column count has to be set before
// the call.
void SetCaptions(FlexGrid* grid, const QString& captions) {
    const QStringList titles = captions.split(QLatin1Char('|'));
    for (int c = 0; c < titles.size() && c < grid->Cols(); ++c) grid->SetTextMatrix(0, c, titles[c]);
}

// The book's quantity precision; a book without a whole number there shows
// quantities without decimals.
int QuantityPrecision() {
    bool ok = false;
    const int n = GetSysValue(QStringLiteral("QuantityPrecision")).trimmed().toInt(&ok);
    if (!ok || n < 0) return 0;
    // A setting of 15 gives 10 decimals.
    return qMin(n, 10);
}

// The widths SetGridFormat spreads over the result grid: those the result
// of the mode keeps, so the empty grid and a result look alike.
void SetStartWidths(FlexGrid* grid, bool byItem) {
    static const int item[] = {1100, 1500, 1100, 1000, 1100, 1000, 1000};
    static const int customer[] = {900, 2100, 1500, 1750, 1100, 1100, 1000, 1100};
    const int* widths = byItem ? item : customer;
    // The array lengths by hand; a count larger than its array would read past the end.
    const int n = byItem ? 7 : 8;
    for (int c = 0; c < n && c < grid->Cols(); ++c) grid->SetColWidth(c, widths[c]);
}

} // namespace

// The column count comes first because the caption and width helpers stop at Cols(). The old
// column formats are wiped because the modes use a column differently: column 3 is a quantity by
// item and an order number by customer.
void ResultGridReset(FlexGrid* grid, SalesQueryMode mode) {
    const bool byItem = mode == SalesQueryMode::ByItem;
    grid->Clear();
    // The header and twelve blank rows.
    grid->SetRows(13);
    grid->SetCols(byItem ? 7 : 8);
    for (int c = 0; c < grid->Cols(); ++c) grid->SetColFormat(c, QString());
    SetCaptions(grid, byItem ? kItemCaptions : kCustomerCaptions);
    SetStartWidths(grid, byItem);
    SetGridFormat(grid, byItem ? kItemMarks : kCustomerMarks, false);
}

void ShowSalesQuery(Connection& conn, FlexGrid* grid, SalesQueryMode mode, const QVector<QueryCondition>& conditions,
                    int qtyDecimals) {
    Recordset rs = conn.OpenRecordset(SalesQueryStatement(mode, conditions)); // refused: the grid stays as it was
    const bool byItem = mode == SalesQueryMode::ByItem;
    // The redraw state found here is put back at the end, so a caller that has switched redraw off
    // keeps it off.
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    grid->Clear();
    grid->SetRows(grid->FixedRows());
    for (int c = 0; c < grid->Cols(); ++c) grid->SetColFormat(c, QString());
    grid->SetDataSource(rs);
    rs.Close();
    // Written after the binding, so the header ends with these captions whatever the binding put
    // there.
    SetCaptions(grid, byItem ? kItemCaptions : kCustomerCaptions);
    SetStartWidths(grid, byItem);
    SetGridFormat(grid, byItem ? kItemMarks : kCustomerMarks, false);
    if (byItem) {
        // SetGridFormat has spread the widths by now; the name column gets its own width back.
        grid->SetColWidth(1, 1500);
        grid->SetColFormat(3, DbAccess::NumberFormat(qtyDecimals));
        for (int c = 4; c <= 6; ++c) grid->SetColFormat(c, kMoney);
    } else {
        // Wide enough for whole names, dates and order numbers; the grid
        // scrolls sideways rather than cutting them.
        const int widths[] = {900, 2100, 1500, 1750, 1100, 1100, 1000, 1100};
        // Set after SetGridFormat, so these widths stand and not the spread ones.
        for (int c = 0; c < 8; ++c) grid->SetColWidth(c, widths[c]);
        for (int c = 4; c <= 7; ++c) grid->SetColFormat(c, kMoney);
    }
    grid->SetRedraw(redraw);
}

frmSReportFixed::frmSReportFixed(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSReportFixed"));
    Label1 = FormParts::Caption(this, QStringLiteral("Label1"), QStringLiteral("定义查询条件"), 75, 780);
    optClient = FormParts::Option(this, QStringLiteral("optClient"), QStringLiteral("以客户为中心的销售查询"), 1350,
                                  1005, 3300);
    optItem =
        FormParts::Option(this, QStringLiteral("optItem"), QStringLiteral("以销售货品为中心查询"), 5220, 1005, 3300);
    // The group is exclusive, so with one option checked below Mode() needs to test only optItem.
    auto* group = new QButtonGroup(this);
    group->addButton(optClient);
    group->addButton(optItem);
    // setChecked does not emit clicked, so ModeChosen does not run from here; the two init calls
    // at the end of the constructor build the first grids.
    optClient->setChecked(true);
    vsDefineFind = new FlexGrid(this);
    vsDefineFind->setObjectName(QStringLiteral("vsDefineFind"));
    vsDefineFind->SetEntryGrid(true);
    geom::SetGeometry(vsDefineFind, 105, 1275, 8700, 1395);
    Label2 = FormParts::Caption(this, QStringLiteral("Label2"), QStringLiteral("查询结果"), 105, 2865);
    vsFGReport = new FlexGrid(this);
    vsFGReport->setObjectName(QStringLiteral("vsFGReport"));
    vsFGReport->SetEditable(false);
    geom::SetGeometry(vsFGReport, 75, 3195, 8715, 3840);

    connect(optClient, &QRadioButton::clicked, this, &frmSReportFixed::ModeChosen);
    connect(optItem, &QRadioButton::clicked, this, &frmSReportFixed::ModeChosen);
    connect(vsDefineFind, &FlexGrid::EnterCell, this, &frmSReportFixed::CellEntered);
    connect(vsDefineFind, &FlexGrid::KeyDown, this, &frmSReportFixed::GridKeyDown);
    connect(vsDefineFind, &FlexGrid::KeyPressEdit, this, &frmSReportFixed::EditKeyPress);
    connect(vsDefineFind, &FlexGrid::ValidateEdit, this, &frmSReportFixed::EditValidate);
    connect(vsDefineFind, &FlexGrid::CellButtonClick, this, &frmSReportFixed::CellButton);
    // The grid is entered on the first value, the first cell that takes a key.
    connect(vsDefineFind, &FlexGrid::GotFocus, this, [this] {
        // Only a cursor on the header or left of the operator column is moved; coming back to a
        // condition keeps its cell.
        if (vsDefineFind->Row() < 1 || vsDefineFind->Col() < 2) vsDefineFind->Select(1, 3);
    });

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("统计查询报表"));
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
    // Placed again after Resize and LayoutFrame, so that these numbers are the ones that hold.
    geom::SetGeometry(vsFGReport, 75, 3195, 8715, 3840);
    // A failed read of the setting does not keep the window from opening; quantities then show
    // without decimals.
    try {
        intQtyPrecision = QuantityPrecision();
    } catch (const DbError&) {
        intQtyPrecision = 0;
    }
    vsDefineFind->SetCols(4);
    ConditionGridInit();
    ResultGridInit();
}

frmSReportFixed::~frmSReportFixed() = default;

SalesQueryMode frmSReportFixed::Mode() const {
    return optItem->isChecked() ? SalesQueryMode::ByItem : SalesQueryMode::ByCustomer;
}

// clicked also comes from the option that is already checked, so such a click too drops the
// conditions typed and the result shown.
void frmSReportFixed::ModeChosen() {
    ConditionGridInit();
    ResultGridInit();
}

void frmSReportFixed::ConditionGridInit() {
    const SalesQueryMode mode = Mode();
    FlexGrid* g = vsDefineFind;
    // The open edit belongs to a cell that is about to go, so it is dropped without a check.
    if (g->IsEditing()) g->CancelEditing();
    g->Clear();
    g->SetRows(1);
    g->SetCols(4);
    SetCaptions(g, QStringLiteral("行号|关键字|表达式|查询值"));
    // SetGridFormat spreads the widths it finds: give it the same ones on
    // every call, so a mode change does not narrow the value column.
    const int widths[] = {700, 1800, 1800, 2900};
    for (int c = 0; c < 4; ++c) g->SetColWidth(c, widths[c]);
    SetGridFormat(g, QStringLiteral("^^^^"), false);
    const QStringList keywords = ConditionKeywords(mode);
    g->SetRows(int(keywords.size()) + 1);
    for (int r = 1; r <= keywords.size(); ++r) {
        g->SetTextMatrix(r, 0, QString::number(r));
        g->SetTextMatrix(r, 1, keywords[r - 1]);
        g->SetTextMatrix(r, 2, StartOperator(mode, r));
        g->SetTextMatrix(r, 3, QString());
    }
    // Rows 1 and 2 start as the month up to the proposed day: for 17 May they hold 1 May and 17
    // May.
    const QDate day = ProposedDate();
    g->SetTextMatrix(1, 3, DateText(QDate(day.year(), day.month(), 1)));
    g->SetTextMatrix(2, 3, DateText(day));
    // Locked and without buttons until CellEntered opens the cell that is entered.
    g->SetEditable(false);
    g->SetColComboList(2, QString());
    g->SetColComboList(3, QString());
}

void frmSReportFixed::ResultGridInit() { ResultGridReset(vsFGReport, Mode()); }

// Blank rows are appended too: an element's position is its row number less 1, and leaving one out
// would move the later conditions to the wrong keywords.
QVector<QueryCondition> frmSReportFixed::Conditions() const {
    QVector<QueryCondition> rows;
    for (int r = 1; r < vsDefineFind->Rows(); ++r)
        rows.append({vsDefineFind->TextMatrix(r, 2), vsDefineFind->TextMatrix(r, 3)});
    return rows;
}

void frmSReportFixed::SalesQueryRun() {
    // Taking in the open edit runs its check and makes its value count. If the grid will not
    // finish it, no query runs and the old result stays.
    if (vsDefineFind->IsEditing() && !vsDefineFind->FinishEditing()) return;
    try {
        ShowSalesQuery(*gConn, vsFGReport, Mode(), Conditions(), intQtyPrecision);
    } catch (const DbError& e) {
        Tell(ErrorNumberText(e));
    }
}

QString frmSReportFixed::ConditionDateText(const QString& text, int row) {
    const QDate day = ProposedDate();
    const QDate typed = rt::TypedDate(text);
    if (!typed.isValid()) return DateText(row == 1 ? QDate(day.year(), day.month(), 1) : day);
    return DateText(typed);
}

// The picker is given this window and its tag; the method itself gets no day back and writes no
// cell.
void frmSReportFixed::ConditionDatePick() {
    frmDate* d = frmDate::Instance();
    d->appMod = ControlTag(this);
    d->myForm = this;
    d->Load();
    d->MonthView1->SetValue(ProposedDate()); // the proposed day, whatever the cell holds
    ui::ExecModal(d);
    ui::Repaint();
}

QString frmSReportFixed::PickLookup(int row) {
    // Element 0 of gPopResult says whether a row was picked, so the columns start at 1. The second
    // column is taken unless LookupPickerSql names another.
    int element = 2;
    const QString sql = LookupPickerSql(Mode(), row, &element);
    if (sql.isEmpty()) return QString();
    gPopSQL = sql;
    ShowPopPicker(this);
    ui::Repaint();
    if (!gPopResult.value(0).toBool()) return QString();
    const QString picked = gPopResult.value(element).toString();
    // Null is kept for "closed without a choice", so a picked row with a null field has to come
    // back as an empty text that is not null.
    return picked.isNull() ? QStringLiteral("") : picked;
}

// Locks the grid first and then opens it by cell: the operator only in comparison rows, the value
// in each condition row. A button list belongs to a whole column, so it is set anew for the row
// entered.
void frmSReportFixed::CellEntered() {
    FlexGrid* g = vsDefineFind;
    const SalesQueryMode mode = Mode();
    const int row = g->Row(), col = g->Col();
    g->SetEditable(false);
    if (row < 1) return;
    if (col == 2) {
        if (IsComparisonConditionRow(mode, row)) {
            g->SetColComboList(2, QStringLiteral("..."));
            g->SetEditable(true);
        } else {
            g->SetColComboList(2, QString());
        }
    } else if (col == 3) {
        g->SetEditable(true);
        g->SetColComboList(3, IsDateConditionRow(mode, row) || IsLookupConditionRow(mode, row) ? QStringLiteral("...")
                                                                                               : QString());
    }
}

void frmSReportFixed::GridKeyDown(int&, int) {
    // Typing starts a plain edit; the button comes back with the next cell.
    const int col = vsDefineFind->Col();
    if (col == 2 || col == 3) vsDefineFind->SetColComboList(col, QString());
}

// The key is passed by reference, so what the filter returns takes its place. Date and lookup
// values pass unfiltered and are judged in EditValidate.
void frmSReportFixed::EditKeyPress(int row, int col, int& keyAscii) {
    if (col != 3 || !TakesNumberKeys(Mode(), row)) return;
    FlexGrid* g = vsDefineFind;
    keyAscii = DbAccess::FilterNumberKey(keyAscii, g->EditText(), 2, g->EditSelStart(), g->EditSelLength(), false);
}

// Only the date branch uses cancel. The others refuse by changing the edit text: a wrong operator
// or number becomes empty, and SalesQueryStatement leaves out a row that is not filled.
void frmSReportFixed::EditValidate(int row, int col, bool& cancel) {
    FlexGrid* g = vsDefineFind;
    const SalesQueryMode mode = Mode();
    const QString text = g->EditText();
    // An emptied cell passes every check; this is how the user takes a condition out.
    if (text.isEmpty()) return;
    if (col == 2 && IsComparisonConditionRow(mode, row)) {
        if (OperatorSymbol(text).isEmpty()) {
            Tell(QStringLiteral("表达式错误"));
            g->SetEditText(QString());
        }
        return;
    }
    if (col != 3) return;
    if (IsDateConditionRow(mode, row)) {
        // A date typed in any form is put in the stored form; a text that is
        // no date is said and the cell keeps the date it held, asked again.
        QString (*put)(const QString&) = [](const QString& t) { return ConditionDateText(t, 2); };
        // A plain function pointer cannot carry the row, so each date row has its own lambda
        // without a capture.
        if (row == 1) put = [](const QString& t) { return ConditionDateText(t, 1); };
        PutDateCell(g, row, col, cancel, put);
    } else if (IsComparisonConditionRow(mode, row)) {
        // A point alone, or any text the number keys could not make, would
        // break the statement: the cell is emptied and told.
        if (!IsComparisonNumber(text)) {
            Tell(QStringLiteral("查询值必须是数字!"));
            g->SetEditText(QString());
        }
    } else if (IsLookupConditionRow(mode, row)) {
        const QString before = g->TextMatrix(row, col);
        QString found;
        try {
            found = LookupConditionText(*gConn, mode, row, text);
        } catch (const DbError& e) {
            Tell(ErrorNumberText(e));
            // The read failed, which is not the same as "not found": no picker opens and the cell
            // keeps its former value.
            g->SetEditText(before);
            return;
        }
        // Nothing matched the typed text, so the user picks from the list; closing the list brings
        // back the value from before the edit.
        if (found.isNull()) {
            found = PickLookup(row);
            if (found.isNull()) found = before;
        }
        g->SetEditText(found);
    }
}

void frmSReportFixed::CellButton(int row, int col) {
    FlexGrid* g = vsDefineFind;
    const SalesQueryMode mode = Mode();
    if (row < 1) return;
    // The pick is written straight into the cell, so an edit still open there is dropped first.
    if (g->IsEditing()) g->CancelEditing();
    if (col == 2 && IsComparisonConditionRow(mode, row)) {
        gPopSQL = OperatorPickerSql();
        ShowPopPicker(this);
        ui::Repaint();
        // Element 1 is the operator word; a picker closed without a choice leaves the cell alone.
        if (gPopResult.value(0).toBool()) g->SetTextMatrix(row, 2, gPopResult.value(1).toString());
    } else if (col == 3 && IsDateConditionRow(mode, row)) {
        ConditionDatePick();
    } else if (col == 3 && IsLookupConditionRow(mode, row)) {
        const QString picked = PickLookup(row);
        if (!picked.isNull()) g->SetTextMatrix(row, 3, picked);
    }
}

void frmSReportFixed::EnterInConditions() {
    FlexGrid* g = vsDefineFind;
    const SalesQueryMode mode = Mode();
    const int row = g->Row(), col = g->Col();
    // From the operator the cursor stays in the row and goes to its value; only from the value
    // does it go down a row.
    if (col < 3 && IsComparisonConditionRow(mode, row)) {
        g->Select(row, 3);
    } else if (row + 1 < g->Rows()) {
        g->Select(row + 1, IsComparisonConditionRow(mode, row + 1) ? 2 : 3);
    } else {
        FocusNextField(this);
    }
}

void frmSReportFixed::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    QWidget* focus = QApplication::focusWidget();
    // While a cell is edited the focus can be on a child of the grid, so both the grid and its
    // descendants count as the grid.
    if (!focus || (focus != vsDefineFind && !vsDefineFind->isAncestorOf(focus))) {
        FocusNextField(this);
        return;
    }
    // The cell's edit is taken in first; a value its check refused is typed
    // again in its cell.
    if (vsDefineFind->IsEditing())
        EnterFromCellEditor(vsDefineFind, [this](int&) { EnterInConditions(); });
    else
        EnterInConditions();
}

void frmSReportFixed::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        SalesQueryRun();
    } else if (word == QStringLiteral("打印")) {
        // The outcome is not asked for: what is printed is the result grid, and an open condition
        // does not change that.
        if (vsDefineFind->IsEditing()) vsDefineFind->FinishEditing();
        PrintGrid(QStringLiteral("sReportEasy"), ControlTag(this), 1, vsFGReport);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
