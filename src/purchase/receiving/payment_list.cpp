/*
 * Lists supplier payments with their count and total, for a date range or for all dates. The
 * window opens on the range and queries at once; after that the 查询 button reads the list again, as
 * choosing another option does not. PayListSql builds the statement and its bound values, and
 * PayListQuery runs it, adds up the amounts and binds the rows to the grid. A double-click hands
 * the row's payment number to frmPPay, and this window closes if that call succeeds.
 */
#include "purchase/receiving/payment_list.h"

#include "common/error_text.h"
#include "common/kit/control_dates.h"
#include "common/kit/enter_stops.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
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

#include <QDate>
#include <QLabel>
#include <QRadioButton>

namespace {
const QString kCaption = QStringLiteral("付款查询");
} // namespace

// The inner joins list a payment only when its payer and its supplier are both found. Both ends of
// the range count, and the dates are bound in the order of the placeholders. With all dates,
// params is left as it was.
QString PayListSql(bool allDates, const QString& from, const QString& to, QVariantList* params) {
    QString sql = QStringLiteral(
        "SELECT pPayBill.PaybillId as 付款单号, pPayBill.PayDate as 付款日期, pPayBill.PayTotal as 付款金额,  "
        "gEmployee.EmpName as 经手人, pSuppliers.SupplierName as 供应商  FROM (pPayBill INNER JOIN gEmployee ON "
        "pPayBill.PayerID = gEmployee.EmpId)  INNER JOIN pSuppliers ON pPayBill.SupplierID = pSuppliers.SupplierNo ");
    if (!allDates) {
        sql += QStringLiteral(" where pPayBill.PayDate >= ? and pPayBill.PayDate <= ?");
        // Assigned, not appended: PayListQuery has the list filled twice, through FilterDate and
        // again for its own query, and it must still hold two values for two placeholders.
        if (params) *params = {from, to};
    }
    return sql;
}

frmPpayList::frmPpayList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPpayList"));
    dates_ = DateRangeBar::Make(this, QStringLiteral("optAllDate"));
    optAllDate = dates_.allDates;
    optDateRange = dates_.dateRange;
    lblDate = dates_.fromLabel;
    kvtDateFr = dates_.dateFrom;
    kvtDateTo = dates_.dateTo;
    vsFlgList = new FlexGrid(this);
    vsFlgList->setObjectName(QStringLiteral("vsFlgList"));
    geom::SetGeometry(vsFlgList, 100, 1200, 7900, 4300);
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 200, 5650, 2500);
    FormParts::Caption(this, QStringLiteral("lblTotalCap"), QStringLiteral("总计付款金额"), 4300, 5650);
    lblTotal = FormParts::Caption(this, QStringLiteral("lblTotal"), QString(), 5500, 5650, 2300);

    connect(optAllDate, &QRadioButton::clicked, this, [this] { DateRangeChosen(false); });
    connect(optDateRange, &QRadioButton::clicked, this, [this] { DateRangeChosen(true); });
    for (kvText* d : {kvtDateFr, kvtDateTo})
        connect(d, &kvText::KeyPress, this, [this, d](int& k) {
            if (k == 13) {
                k = 0;
                // On to the next box; past the last date the list, which
                // takes no typed text, is passed by.
                if (d == kvtDateFr)
                    kvtDateTo->setFocus();
                else
                    FocusNextField(this);
                return;
            }
            k = FilterDateKey(k);
        });
    connect(vsFlgList, &FlexGrid::DblClick, this, &frmPpayList::OpenRow);

    InitForm(QStringLiteral("Purchase"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 8200, 6200);
    LayoutFrame();
    // setChecked does not emit clicked, so the handler is called by hand to bring the date boxes
    // in line before the first query.
    optDateRange->setChecked(true);
    DateRangeChosen(true);
    PayListQuery();
}

frmPpayList::~frmPpayList() = default;

void frmPpayList::DateRangeChosen(bool range) { dates_.Show(range); }

void frmPpayList::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    QWidget* active = ActiveControl(this);
    if (active != optAllDate && active != optDateRange) return;
    // On past the other option, which takes no typed text, to the first
    // date when a range is chosen.
    keyAscii = 0;
    FocusNextField(this);
}

// Also shows or hides the date controls, which is why PayListQuery calls it and ignores the
// returned text. The clause is cut from PayListSql's own statement, so the two agree; with all
// dates the result is empty.
QString frmPpayList::FilterDate(QVariantList* params) {
    const bool all = optAllDate->isChecked();
    lblDate->setVisible(!all);
    dates_.toLabel->setVisible(!all);
    kvtDateFr->setVisible(!all);
    kvtDateTo->setVisible(!all);
    const QString sql = PayListSql(all, kvtDateFr->Text(), kvtDateTo->Text(), params);
    const int at = sql.indexOf(QStringLiteral(" where "));
    return at < 0 ? QString() : sql.mid(at);
}

void frmPpayList::PayListQuery() {
    QVariantList params;
    FilterDate(&params);
    try {
        Recordset rs = gConn->OpenRecordset(
            PayListSql(optAllDate->isChecked(), kvtDateFr->Text(), kvtDateTo->Text(), &params), params);
        double total = 0;
        // Value(2) is the amount, the third field selected. The walk ends past the last row, so
        // the set goes back to its first row before the grid is bound to it; an empty set has none
        // to go back to.
        for (; !rs.IsEOF(); rs.MoveNext()) total += RoundTo(rs.Value(2).toDouble(), 4);
        if (rs.RecordCount() > 0) rs.MoveFirst();
        const int count = rs.RecordCount();
        vsFlgList->SetRedraw(false);
        vsFlgList->SetRows(1);
        // The row height is set while the grid is empty: it becomes the default of the bound rows.
        vsFlgList->SetRowHeight(-1, 270);
        vsFlgList->SetDataSource(rs);
        vsFlgList->SetFormatString(
            QStringLiteral("< 付款单号 |<  付款日期 |>    付款金额  |^经手人  |<     供应商         "));
        vsFlgList->SetColWidth(1, 1500);
        vsFlgList->SetColFormat(2, QStringLiteral("#,##0.00"));
        lblCount->setText(QStringLiteral("共有付款笔数:  ") + QString::number(count));
        lblTotal->setText(rt::Format(total, QStringLiteral("￥#,##0.00")));
        SetGridFormat(vsFlgList, QStringLiteral("<<>^<^"), false);
        vsFlgList->SetEditable(false);
        vsFlgList->SetRedraw(true);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

void frmPpayList::OpenRow() {
    const int row = vsFlgList->Row();
    // Row 0 is the heading, and a row without a payment number opens nothing.
    if (row < 1 || vsFlgList->TextMatrix(row, 0).isEmpty()) return;
    PpayNO = vsFlgList->TextMatrix(row, 0);
    if (OpenWindowEntry(QStringLiteral("frmPPay"), "PayDetail", Q_ARG(QString, PpayNO))) CloseForm();
}

void frmPpayList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        PayListQuery();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("Ppaylist"), ControlTag(this), 1, vsFlgList);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
