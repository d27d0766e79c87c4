/*
 * Lists customer receipts in a grid, with their number and sum below it. The constructor builds
 * the controls, chooses the date range, fills its two boxes and runs the first query. After that
 * the date options only show, hide or refill the boxes, and the grid changes when the 查询 button
 * runs the query again. The query takes its where-clause from the option and box texts through
 * FilterDate, while the SQL text itself comes from the collection record functions.
 * Double-clicking a row hands its receipt number to the collection window and closes this one.
 */
#include "sales/collections/collection_list.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_dates.h"
#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "sales/collections/collection_records.h"

#include <QButtonGroup>
#include <QDate>
#include <QLabel>
#include <QRadioButton>

namespace {
const QString kCaption = QStringLiteral("销售收款浏览");
// Month and day are padded to two digits, so comparing two such texts as strings gives the same
// order as comparing the dates. The range clause compares the stored date text with these texts.
QString CnDate(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }
} // namespace

frmSCollectionList::frmSCollectionList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSCollectionList"));
    FormParts::Caption(this, QStringLiteral("lblChoose"), QStringLiteral("时间选择"), 200, 800, 850);
    optAllDate = FormParts::Option(this, QStringLiteral("optAllDate"), QStringLiteral("全部时间"), 1100, 800, 1200);
    optDateRange = FormParts::Option(this, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 2350, 800, 1200);
    auto* group = new QButtonGroup(this);
    group->addButton(optAllDate);
    group->addButton(optDateRange);
    // The run of blanks in the caption is layout: the label spans 3650 to 7950 and the two date
    // boxes lie over it at 3950 to 5750 and 6150 to 7950. Qt stacks later siblings on top, so the
    // label has to be created before the boxes.
    lblDate = FormParts::Caption(this, QStringLiteral("lblDate"),
                                 QStringLiteral("从                                    到"), 3650, 800, 4300);
    kvtDateFr = FormParts::LookupBox(this, QStringLiteral("kvtDateFr"), 11, 3950, 800, 1800);
    kvtDateTo = FormParts::LookupBox(this, QStringLiteral("kvtDateTo"), 11, 6150, 800, 1800);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 1250, 8700, 4800);
    FormParts::Caption(this, QStringLiteral("lblCountLead"), QStringLiteral("共收款"), 200, 6200, 650);
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 850, 6200, 900);
    lblCount->setAlignment(Qt::AlignCenter);
    FormParts::Caption(this, QStringLiteral("lblCountTail"), QStringLiteral("笔"), 1750, 6200, 300);
    FormParts::Caption(this, QStringLiteral("lblTotalLead"), QStringLiteral("总收款为"), 4700, 6200, 850);
    lblTotal = FormParts::Caption(this, QStringLiteral("lblTotal"), QString(), 5600, 6200, 2400);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTabOrder(optAllDate, optDateRange);
    setTabOrder(optDateRange, kvtDateFr);
    setTabOrder(kvtDateFr, kvtDateTo);
    setTabOrder(kvtDateTo, vsF1);

    connect(optAllDate, &QRadioButton::clicked, this, &frmSCollectionList::AllDatesChosen);
    connect(optDateRange, &QRadioButton::clicked, this, &frmSCollectionList::DateRangeChosen);
    // Both boxes share the same key and button handling; d is captured by value because the loop
    // variable is gone when the signals arrive.
    for (kvText* d : {kvtDateFr, kvtDateTo}) {
        connect(d, &kvText::KeyPress, this, [](int& k) {
            // Enter bypasses the date filter and keeps its code 13.
            if (k != 13) k = FilterDateKey(k);
        });
        connect(d, &kvText::BtnClick, this, [this, d] {
            // ShowDatePicker is given the window and its tag but not the box, so the box whose
            // button was clicked takes the focus first.
            d->setFocus();
            ShowDatePicker(this, ControlTag(this));
        });
    }
    connect(kvtDateFr, &kvText::LostFocus, this, [this] { PutDateText(kvtDateFr, NormalizeDateText); });
    connect(kvtDateTo, &kvText::LostFocus, this, [this] { PutDateText(kvtDateTo, DateTextOrToday); });
    connect(vsF1, &FlexGrid::DblClick, this, &frmSCollectionList::OpenReceipt);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 9010, 6700);
    LayoutFrame();
    // setChecked does not emit clicked, so DateRangeChosen has to be called by hand. It must come
    // before the query, which reads the two date texts.
    optDateRange->setChecked(true);
    DateRangeChosen();
    CollectionListQuery();
}

frmSCollectionList::~frmSCollectionList() = default;

void frmSCollectionList::kvbGroup_Click(int index) {
    // The button is recognised by its caption, not its index, so a changed caption must be changed
    // here too. Other captions go to the base class.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        CollectionListQuery();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("S9"), ControlTag(this), 1, vsF1);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

QString frmSCollectionList::FilterDate() const {
    return CollectionListFilter(optAllDate->isChecked(), kvtDateFr->Text(), kvtDateTo->Text());
}

void frmSCollectionList::CollectionListQuery() {
    Recordset rs = gConn->OpenRecordset(CollectionListSql(FilterDate()));
    double total = 0;
    // The column is found by the alias given in CollectionListSql; renaming it there breaks the
    // sum.
    const int amountCol = rs.ColumnIndex(QStringLiteral("收款金额"));
    for (; !rs.IsEOF(); rs.MoveNext()) total += FieldValue(rs.Fields(amountCol)).toDouble();
    // Summing leaves the recordset at its end, so it is moved back before the grid takes it. An
    // empty result has no first row to go to.
    if (rs.RecordCount() > 0) rs.MoveFirst();
    // Redrawing stays off until data, headings and widths are all set.
    vsF1->SetRedraw(false);
    vsF1->SetDataSource(rs);
    vsF1->SetFixedCols(0);
    // The headings follow the column order of CollectionListSql. Column 0 must stay the receipt
    // number, which OpenReceipt reads, and column 2 the amount, which is formatted below.
    vsF1->SetFormatString(QStringLiteral("< 收款单号 |<  收款日期 |>    收款金额  |^收款人  |<     客户名称   "));
    vsF1->SetRowHeight(-1, 270);
    vsF1->SetFixedAlignment(-1, flexAlignCenterCenter);
    vsF1->SetColFormat(2, QStringLiteral("###,##0.00"));
    lblCount->setText(QString::number(rs.RecordCount()));
    SetGridFormat(vsF1, QString(), false);
    // Wide enough for a whole "yyyy年mm月dd日".
    vsF1->SetColWidth(1, 1650);
    vsF1->SetEditable(false);
    vsF1->SetRedraw(true);
    // The second part of the format serves negative sums: 1234.5 shows as ￥1,234.50 and -1234.5 as
    // ￥-1,234.50.
    lblTotal->setText(rt::Format(total, QStringLiteral("￥#,##0.00;￥-#,##0.00")));
}

// The hidden boxes keep their texts, but the filter ignores them while all dates are chosen.
void frmSCollectionList::AllDatesChosen() {
    lblDate->setVisible(false);
    kvtDateFr->setVisible(false);
    kvtDateTo->setVisible(false);
}

// Proposes the month so far: if the proposed date is the 17th, the range runs from the 1st to the
// 17th. Dates typed earlier are overwritten each time the option is clicked.
void frmSCollectionList::DateRangeChosen() {
    lblDate->setVisible(true);
    kvtDateFr->setVisible(true);
    kvtDateTo->setVisible(true);
    const QDate day = ProposedDate();
    kvtDateFr->SetText(CnDate(QDate(day.year(), day.month(), 1)));
    kvtDateTo->SetText(CnDate(day));
}

void frmSCollectionList::OpenReceipt() {
    const int row = vsF1->Row();
    // Row 0 holds the headings, so a double click there opens nothing.
    if (row < 1) return;
    const QString number = vsF1->TextMatrix(row, 0);
    if (number.isEmpty()) return;
    // The method is called by its name in text, so renaming RevDetail in the collection window
    // would not be caught when this is compiled.
    OpenWindowEntry(QStringLiteral("frmSCollection"), "RevDetail", Q_ARG(QString, number));
    CloseForm();
}

void frmSCollectionList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // From the date choice on past the other option, which takes no typed
        // text, to the first date when a range is chosen.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}
