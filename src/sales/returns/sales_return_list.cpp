/*
 * Shows saved sales returns in two windows, one row per return in the list and one row per
 * returned item line in the query. Each runs a SELECT, binds the recordset to its grid and then
 * puts widths and formats back on. A double-click takes the return number from column 0 and hands
 * it to the return window, which is reached by its registered name and whose methods are invoked
 * by name. Column 0 of both SELECTs must therefore stay the return number. The list closes itself
 * once the return is open, while the query window stays.
 */
#include "sales/returns/sales_return_list.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QRadioButton>

namespace {

// Sets a flag of the return window, when it is loaded.
void SetReturnWindowFlag(const char* setter, bool value) {
    // The setter is looked up by name at run time, so it must stay Q_INVOKABLE and take one bool;
    // a misspelt name still compiles and then simply does nothing but warn.
    if (QWidget* w = WindowRegistry::Find(QStringLiteral("frmSReturn")))
        QMetaObject::invokeMethod(w, setter, Q_ARG(bool, value));
}

} // namespace

// Builds the text and its bound values side by side, so the placeholders and params stay in the
// same order. Both ends are inclusive and a blank end stays open: a from date of 2024年03月01日 with
// a blank to date gives one ">= ?" and one value.
QString ReturnListSql(bool allDates, const QString& from, const QString& to, QVariantList* params) {
    // The join drops a return whose CustomerID has no row in scustomers. The column order matters
    // to the window: column 0 is read back as the return number and column 3 gets the money
    // format.
    QString sql = QStringLiteral(
        "select sreturn.salereturnid as 退货单号,sreturn.returndate as 退货日期,scustomers.custname as 客户名称,"
        "sreturn.ReturnSum as 退货金额,sreturn.ReturnMoneyKind as 退货方式,sreturn.Man as 批准人 from "
        "sreturn,scustomers where sreturn.CustomerID=scustomers.CustID ");
    QVariantList p;
    if (!allDates) {
        const bool hasFrom = !IsBlank(from), hasTo = !IsBlank(to);
        if (hasFrom) {
            sql += QStringLiteral(" and sreturn.returndate>= ?");
            p << from;
        }
        if (hasTo) {
            sql += QStringLiteral(" and sreturn.returndate<= ?");
            p << to;
        }
    }
    // The caller's list is replaced, not added to, and a null pointer means the values are not
    // wanted.
    if (params) *params = p;
    return sql;
}

frmSReturnList::frmSReturnList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSReturnList"));
    dates_ = DateRangeBar::Make(this, QStringLiteral("optAll"));
    // These members point at the bar's own controls, so reading kvtDateFr or optDateRange reads
    // what the user set in the bar.
    optAll = dates_.allDates;
    optDateRange = dates_.dateRange;
    lblDate = dates_.fromLabel;
    kvtDateFr = dates_.dateFrom;
    kvtDateTo = dates_.dateTo;
    vsfReturnList = new FlexGrid(this);
    vsfReturnList->setObjectName(QStringLiteral("vsfReturnList"));
    geom::SetGeometry(vsfReturnList, 100, 1200, 7900, 4200);
    FormParts::Caption(this, QStringLiteral("lblCountCap"), QStringLiteral("共有退货单"), 200, 5600);
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 1250, 5600, 700);
    FormParts::Caption(this, QStringLiteral("lblFen"), QStringLiteral("份"), 1950, 5600);
    lblcust = FormParts::Caption(this, QStringLiteral("lblcust"), QString(), 2500, 5600, 2300);
    lblsum = FormParts::Caption(this, QStringLiteral("lblsum"), QString(), 4900, 5600, 3100);

    connect(optAll, &QRadioButton::clicked, this, [this] { DateRangeChosen(false); });
    connect(optDateRange, &QRadioButton::clicked, this, [this] { DateRangeChosen(true); });
    connect(vsfReturnList, &FlexGrid::DblClick, this, &frmSReturnList::RowDoubleClicked);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("销售退货浏览"));
    geom::Resize(this, 8200, 6200);
    LayoutFrame();
    // setChecked does not emit clicked, so DateRangeChosen is called by hand. Both come before the
    // first ReturnListQuery, which reads the option to decide whether the dates limit the list.
    optDateRange->setChecked(true);
    DateRangeChosen(true);
    ReturnListQuery();
}

frmSReturnList::~frmSReturnList() = default;

void frmSReturnList::DateRangeChosen(bool range) { dates_.Show(range); }

// Fills the grid for the chosen dates and then the three figures below it. Only the count follows
// the date choice; the customer count and the money total are taken over the whole sreturn table,
// so they stay the same when the range is narrowed.
void frmSReturnList::ReturnListQuery() {
    try {
        QVariantList params;
        const QString sql = ReturnListSql(!optDateRange->isChecked(), kvtDateFr->Text(), kvtDateTo->Text(), &params);
        Recordset rs = gConn->OpenRecordset(sql, params);
        const int count = rs.RecordCount();
        vsfReturnList->SetRedraw(false);
        vsfReturnList->SetRows(1);
        vsfReturnList->SetDataSource(rs);
        vsfReturnList->SetColFormat(3, QStringLiteral("#,##0.00"));
        lblCount->setText(QString::number(count));
        // Grouping gives one row per customer, so the number of rows is the number of customers:
        // five returns from two customers count as 2.
        const int customers =
            gConn->OpenRecordset(QStringLiteral("select CustomerID as 客户 from sreturn group by CustomerID "))
                .RecordCount();
        // No customers means no returns, and sum() over no rows is null; the fixed texts with 0
        // are shown then instead of a formatted sum.
        if (customers > 0) {
            lblcust->setText(QStringLiteral("当前共有客户   ") + QString::number(customers) + QStringLiteral(" 位"));
            const double sum = gConn->Scalar(QStringLiteral("select sum(returnsum) as  金额 from sreturn ")).toDouble();
            lblsum->setText(QStringLiteral("客户退货总金额   ") + rt::Format(sum, QStringLiteral("￥###,###.00")) +
                            QStringLiteral(" 元"));
        } else {
            lblcust->setText(QStringLiteral("当前共有客户   0    位"));
            lblsum->setText(QStringLiteral("客户退货总金额   0    元"));
        }
        // The fourth sign, ">", falls on column 3, the return amount. Format and widths are set
        // after the recordset is bound, so they apply to the columns it brought.
        SetGridFormat(vsfReturnList, QStringLiteral("<<<><<"), false);
        vsfReturnList->SetColWidth(0, 1000);
        vsfReturnList->SetColWidth(1, 1500);
        vsfReturnList->SetEditable(false);
        vsfReturnList->SetRedraw(true);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Opens the return of the current row. FC is cleared first, in a return window that may already be
// open, before OpenReturn hands it the new number; the data-write flag is set only after that, and
// only if a window was obtained.
void frmSReturnList::OpenListReturn() {
    if (vsfReturnList->Rows() <= 1) return;
    SetReturnWindowFlag("SetFC", false);
    const QString no = vsfReturnList->TextMatrix(vsfReturnList->Row(), 0);
    QWidget* w = OpenWindowEntry(QStringLiteral("frmSReturn"), "OpenReturn", Q_ARG(QString, no));
    if (w) SetReturnWindowFlag("SetDataWrite", true);
}

void frmSReturnList::RowDoubleClicked() {
    const int row = vsfReturnList->Row();
    // A double-click on the heading gives a row below FixedRows, and a row without a number has no
    // return to open; both are ignored.
    if (row < vsfReturnList->FixedRows() || TrimSpaces(vsfReturnList->TextMatrix(row, 0)).isEmpty()) return;
    OpenListReturn();
    // OpenListReturn returns nothing, so the window is looked up again. If it is not there the
    // list stays open; otherwise the totals are worked out after the return has been opened, and
    // the list closes last.
    if (QWidget* w = WindowRegistry::Find(QStringLiteral("frmSReturn"))) {
        QMetaObject::invokeMethod(w, "DataSumMOney");
        WindowRegistry::BringForward(w);
        CloseForm();
    }
}

// Buttons are told apart by caption, not by index, so the words here must match the captions in
// the string given to InitForm. Any other button goes to the base window.
void frmSReturnList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        ReturnListQuery();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("Srlist"), ControlTag(this), 1, vsfReturnList);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmSReturnList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // keyAscii is a reference, so setting it to 0 uses up the Enter that has just moved the
        // focus.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

void frmSReturnList::closeEvent(QCloseEvent* event) {
    // Clears FC in an open return window however the list is closed, not just when a return was
    // opened from it.
    SetReturnWindowFlag("SetFC", false);
    WorkWindow::closeEvent(event);
}

// ---- query ------------------------------------------------------------------------

frmSReturnQuery::frmSReturnQuery(QWidget* parent) : WorkWindow(parent) {
    // Neither option is checked and no query is run here: the grid shows its headings alone until
    // the user clicks an option.
    setObjectName(QStringLiteral("frmSReturnQuery"));
    optChecKOn = FormParts::Option(this, QStringLiteral("optChecKOn"), QStringLiteral("退货完毕"), 300, 760, 1300);
    optCheckOff = FormParts::Option(this, QStringLiteral("optCheckOff"), QStringLiteral("退货未完毕"), 1800, 760, 1400);
    auto* group = new QButtonGroup(this);
    group->addButton(optChecKOn);
    group->addButton(optCheckOff);
    vsfReturnList = new FlexGrid(this);
    vsfReturnList->setObjectName(QStringLiteral("vsfReturnList"));
    geom::SetGeometry(vsfReturnList, 100, 1200, 7900, 4200);
    // The headings also give the grid its seven columns, which GridSetUp needs below because it
    // sets no width beyond Cols().
    vsfReturnList->SetFormatString(QStringLiteral("退货单号|退货日期|客户名称|退回商品|数量|退货金额|退货性质"));
    vsfReturnList->SetRows(1);
    FormParts::Caption(this, QStringLiteral("lblCountCap"), QStringLiteral("共有记录"), 200, 5600);
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 1050, 5600, 700);
    FormParts::Caption(this, QStringLiteral("lblTiao"), QStringLiteral("条"), 1750, 5600);

    // The option 退货完毕 asks for returnstate=false and 退货未完毕 for returnstate=true.
    connect(optChecKOn, &QRadioButton::clicked, this, &frmSReturnQuery::QueryReturnsStateFalse);
    connect(optCheckOff, &QRadioButton::clicked, this, &frmSReturnQuery::QueryReturnsStateTrue);
    connect(vsfReturnList, &FlexGrid::DblClick, this, &frmSReturnQuery::RowDoubleClicked);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印帮助"), this, QStringLiteral("销售退货查询"));
    geom::Resize(this, 8200, 6200);
    LayoutFrame();
    GridSetUp();
    vsfReturnList->SetColFormat(5, QStringLiteral("###,###.00"));
    vsfReturnList->SetEditable(false);
}

frmSReturnQuery::~frmSReturnQuery() = default;

// Enter moves on as Tab does, from the options to the list and round again:
// the window takes no typing of its own.
void frmSReturnQuery::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    FocusNextField(this);
}

// Sets widths and alignment, at the start and again after each query, since the query rebinds the
// grid or resets its headings. The order inside counts: the format string right-aligns column 3,
// and the loops after it turn that to left, center columns 1, 4 and 6, and leave columns 0 and 5
// as the string set them.
void frmSReturnQuery::GridSetUp() {
    const int widths[] = {1000, 1550, 1400, 1300, 600, 1100, 1100};
    for (int c = 0; c < 7 && c < vsfReturnList->Cols(); ++c) vsfReturnList->SetColWidth(c, widths[c]);
    SetGridFormat(vsfReturnList, QStringLiteral("<<^>>>"), false);
    for (int c : {4, 6, 1}) vsfReturnList->SetColAlignment(c, flexAlignCenterCenter);
    for (int c : {2, 3}) vsfReturnList->SetColAlignment(c, flexAlignLeftCenter);
}

void frmSReturnQuery::QueryReturnsStateFalse() { QueryReturns(false); }
void frmSReturnQuery::QueryReturnsStateTrue() { QueryReturns(true); }

// Gives one row per detail line, so a return of three items appears three times and lblCount
// counts lines, not returns. A return without detail lines, or whose customer is missing from
// scustomers, does not appear.
void frmSReturnQuery::QueryReturns(bool state) {
    const QString header = QStringLiteral("退货单号|退货日期|客户名称|退回货品|数量|退货金额|退货性质");
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral(
                "select sreturn.salereturnid as 退货单号,sreturn.returndate as 退货日期,scustomers.custname as "
                "客户名称,sreturndetail.itemname as 退回货品,sreturndetail.quantity as 数量,"
                "sreturndetail.returnsum as 退货金额,sreturn.returnkind as 退货性质 from "
                "sreturn,scustomers,sreturndetail where sreturn.salereturnid=sreturndetail.salereturnid and  "
                "sreturn.CustomerID=scustomers.CustID and sreturn.returnstate=") +
            (state ? QStringLiteral("true") : QStringLiteral("false")));
        vsfReturnList->SetRedraw(false);
        // An empty result is not bound; the grid is cut back to its heading row and the headings
        // are written again.
        if (rs.RecordCount() > 0) {
            vsfReturnList->SetRows(1);
            vsfReturnList->SetDataSource(rs);
            // The heading row is taken off the count.
            lblCount->setText(QString::number(vsfReturnList->Rows() - 1));
            vsfReturnList->SetColFormat(5, QStringLiteral("###,###.00"));
        } else {
            vsfReturnList->SetRows(1);
            vsfReturnList->SetFormatString(header);
            lblCount->setText(QStringLiteral("0"));
        }
        GridSetUp();
        vsfReturnList->SetEditable(false);
        vsfReturnList->SetRedraw(true);
    } catch (const DbError& e) {
        // The error may come after drawing was switched off, so it is switched on again before the
        // message; otherwise the grid would stay frozen.
        vsfReturnList->SetRedraw(true);
        FormParts::Info(ErrorNumberText(e));
    }
}

void frmSReturnQuery::RowDoubleClicked() {
    // A double-click opens the line's return, as the return list does.
    const int row = vsfReturnList->Row();
    if (row < 1 || TrimSpaces(vsfReturnList->TextMatrix(row, 0)).isEmpty()) return;
    if (QWidget* w = OpenWindowEntry(QStringLiteral("frmSReturn"), "OpenReturn",
                                     Q_ARG(QString, vsfReturnList->TextMatrix(row, 0)))) {
        // The totals are asked for after OpenReturn has taken the number. Unlike the list, this
        // window neither sets flags in the return window nor closes.
        QMetaObject::invokeMethod(w, "DataSumMOney");
    }
}

void frmSReturnQuery::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    // There is no query button to handle here, as clicking an option runs the query at once.
    if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("Srquery"), ControlTag(this), 1, vsfReturnList);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
