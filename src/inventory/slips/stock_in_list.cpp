/*
 * Builds a query window over the stock-in documents and hands a chosen one to the slip window. The
 * radio buttons decide which filter boxes are visible and empty the boxes as they switch, but they
 * start no query: the rows change when RefreshInList runs, once at the end of the constructor and
 * then on the query button. RefreshInList turns the filter into a recordset, binds it to the grid
 * and fixes the columns by position. OpenCurrent reads the number and the inspector back from
 * those positions, so the column order of the query, the headings and the two methods must agree.
 */
#include "inventory/slips/stock_in_list.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/slip_parts.h"
#include "inventory/slips/stock_slip_records.h"
#include "pickers/date_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QLabel>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("入库单查询执行");

} // namespace

// The public pointers are second names for the controls held in filter_. RefreshInList passes
// filter_ itself to ListFilter, so both must go on pointing at the same controls.
frmIInList::frmIInList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIInList"));
    filter_ = slipparts::BuildListFilter(this, {QStringLiteral("全部时间"), QStringLiteral("lblH"),
                                                QStringLiteral("kvtItem_2"), QStringLiteral("lblH_1"),
                                                QStringLiteral("kvtItem_3"), QStringLiteral("根据仓库"), 1200,
                                                QStringLiteral("根据入库类型"), 3300, 1600});
    optDateRange = filter_.dateRange;
    optAllDate = filter_.allDates;
    lblH = filter_.fromLabel;
    lblH_1 = filter_.toLabel;
    OptAll = filter_.all;
    optStore = filter_.byStore;
    optKind = filter_.byKind;
    lblTitle = filter_.title;
    // The position in this list is the index that DateChosen, ContentChosen, ItemValidate and
    // PickItem test. The first two boxes lie on the same spot, which works because ContentChosen
    // shows at most one of them.
    kvtItem = {FormParts::LookupBox(this, QStringLiteral("kvtItem_0"), 20, 6300, 1160, 1900),
               FormParts::LookupBox(this, QStringLiteral("kvtItem_1"), 20, 6300, 1160, 1900), filter_.from, filter_.to};
    vsorder = new FlexGrid(this);
    vsorder->setObjectName(QStringLiteral("vsorder"));
    geom::SetGeometry(vsorder, 100, 1600, 9600, 4900);
    slipparts::BuildListFooter(this, lblNumber, lblSum);

    connect(optDateRange, &QRadioButton::clicked, this, [this] { DateChosen(true); });
    connect(optAllDate, &QRadioButton::clicked, this, [this] { DateChosen(false); });
    connect(OptAll, &QRadioButton::clicked, this, [this] { ContentChosen(0); });
    connect(optStore, &QRadioButton::clicked, this, [this] { ContentChosen(1); });
    connect(optKind, &QRadioButton::clicked, this, [this] { ContentChosen(2); });
    for (int i = 0; i < 4; ++i) {
        connect(kvtItem[i], &kvText::LostFocus, this, [this, i] { ItemValidate(i); });
        connect(kvtItem[i], &kvText::BtnClick, this, [this, i] { PickItem(i); });
    }
    connect(vsorder, &FlexGrid::Click, this, [this] { vsorder->SetBackColorSel(QColor(0x4B, 0x9E, 0x9E)); });
    connect(vsorder, &FlexGrid::DblClick, this, &frmIInList::OpenCurrent);

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 9900, 7100);
    LayoutFrame();
    // setChecked does not emit clicked, so the handlers connected above do not run here.
    // DateChosen and ContentChosen are called by hand to give the boxes their matching state
    // before the first query reads them.
    optDateRange->setChecked(true);
    DateChosen(true);
    OptAll->setChecked(true);
    ContentChosen(0);
    RefreshInList();
}

frmIInList::~frmIInList() = default;

// Buttons are told apart by caption, not by index, so a changed caption must be changed here too.
// Captions not handled here go to the base window.
void frmIInList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        RefreshInList();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("Iinlist"), QStringLiteral("Inventory"), 2, vsorder);
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmIInList::DateChosen(bool range) {
    lblH->setVisible(range);
    lblH_1->setVisible(range);
    kvtItem[2]->setVisible(range);
    kvtItem[3]->setVisible(range);
    if (range) {
        // The range runs from the first of the proposed date's month to that date: a proposed 15
        // March gives 1 March to 15 March. Choosing the range again overwrites dates typed
        // earlier.
        const QDate day = ProposedDate();
        kvtItem[3]->SetText(DateText(day));
        kvtItem[2]->SetText(DateText(QDate(day.year(), day.month(), 1)));
    } else {
        kvtItem[2]->SetText(QString());
        kvtItem[3]->SetText(QString());
    }
}

// Both boxes are emptied on every call, so a name typed for one kind of filter cannot linger in a
// hidden box. For 0 the label gets the warehouse text, which does not show because the label is
// hidden.
void frmIInList::ContentChosen(int which) {
    kvtItem[0]->setVisible(which == 2);
    kvtItem[1]->setVisible(which == 1);
    lblTitle->setVisible(which != 0);
    lblTitle->setText(which == 2 ? QStringLiteral("请指定入库类型") : QStringLiteral("请指定进货仓库"));
    kvtItem[0]->SetText(QString());
    kvtItem[1]->SetText(QString());
}

// Date boxes are rewritten as date text, each with its own rule for what was typed. The other two
// look the text up as a code or a name and put the name in the box; the warehouse box also keeps
// the id in its tag.
void frmIInList::ItemValidate(int index) {
    kvText* box = kvtItem[index];
    if (index == 2) {
        PutDateText(box, NormalizeDateText);
    } else if (index == 3) {
        PutDateText(box, DateTextOrToday);
    } else if (index == 0) {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iReasonIn"));
        if (FindCodeOrName(rs, box->Text(), QStringLiteral("InReason"), QStringLiteral("InTypeID")))
            box->SetText(FieldValue(rs.Fields(QStringLiteral("InReason"))).toString());
        else
            RefuseCode(box);
    } else {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse"));
        if (FindCodeOrName(rs, box->Text(), QStringLiteral("WareHouseID"), QStringLiteral("WHName"))) {
            box->SetText(FieldValue(rs.Fields(QStringLiteral("WHName"))).toString());
            SetControlTag(box, FieldValue(rs.Fields(QStringLiteral("WareHouseID"))).toString());
        } else {
            RefuseCode(box);
        }
    }
}

void frmIInList::PickItem(int index) {
    if (index >= 2) {
        // The date picker is given the window, not the box, so the focus goes to the clicked box
        // before the picker opens.
        kvtItem[index]->setFocus();
        ShowDatePicker(this, QStringLiteral("Inventory"));
        return;
    }
    const QString sql = index == 0
                            ? QStringLiteral("select intypeid as 类型代码,InReason as 入库类型 from iReasonIn")
                            : QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse  "
                                             "order by warehouseid ");
    // Both queries select the code first and the name second, and value(2) is the second column. A
    // cancelled pick or an empty name leaves the box as it was.
    if (slipparts::Pick(this, sql) && !gPopResult.value(2).toString().isEmpty())
        kvtItem[index]->SetText(gPopResult.value(2).toString());
}

void frmIInList::RefreshInList() {
    // Cutting the grid to its heading row first means that a failed query leaves no rows of the
    // previous filter on show.
    vsorder->SetRows(1);
    Recordset rs;
    try {
        // The query runs before redraw is switched off, so the early return on a DbError cannot
        // leave the grid frozen. ListFilter takes the warehouse box before the in-type box, the
        // reverse of their order in kvtItem.
        rs = StockInListRows(*gConn, slipparts::ListFilter(filter_, kvtItem[1], kvtItem[0]));
    } catch (const DbError& e) {
        slipparts::ShowListError(e, lblNumber, lblSum);
        return;
    }
    vsorder->SetRedraw(false);
    vsorder->SetFixedCols(0);
    vsorder->SetDataSource(rs);
    // Eleven headings for columns 0 to 10. The last three, 8 to 10, carry ids and are hidden, as
    // is column 7 further down.
    vsorder->SetFormatString(QStringLiteral("入库单号|入库日期|入库类型|对应单号|总金额|所入仓库|验收人|是否执行|") +
                             QStringLiteral("InTypeID|WareHouseID|register"));
    for (int c : {10, 9, 8}) vsorder->SetColHidden(c, true);
    const int widths[] = {800, 1500, 900, 800, 1000, 900, 700, 900};
    for (int c = 0; c < 8; ++c) vsorder->SetColWidth(c, widths[c]);
    vsorder->SetColHidden(7, true);
    vsorder->SetColFormat(4, QStringLiteral("#,##0.00"));
    // One mark for each of the columns 0 to 7: < left, ^ centred, > right. The fifth mark, >, sets
    // the total in column 4 to the right.
    SetGridFormat(vsorder, QStringLiteral("<^^<>^^^"), false);
    vsorder->SetColWidth(1, 1500);
    // A drawn number ("CR20240315001") shows whole.
    vsorder->SetColWidth(0, 1700);
    vsorder->SetEditable(false);
    vsorder->SetRedraw(true);
    slipparts::ShowListCount(rs, lblNumber, lblSum);
}

void frmIInList::OpenCurrent() {
    const int row = vsorder->Row();
    // Row 0 is the heading, so a double-click there, on an empty list or on a row without a number
    // does nothing.
    if (vsorder->Rows() <= 1 || row < 1 || IsBlank(vsorder->TextMatrix(row, 0))) return;
    const QString number = vsorder->TextMatrix(row, 0);
    const bool noInspector = IsBlank(vsorder->TextMatrix(row, 6));
    // ShowSlip is looked up by name at run time. Renaming it or changing its QString argument in
    // the slip window would still compile, but the call would no longer find it.
    QWidget* slip = OpenWindowEntry(QStringLiteral("frmIIn"), "ShowSlip", Q_ARG(QString, number));
    // A document listed without an inspector (column 6) opens with an empty kvtRegister box,
    // whatever ShowSlip has put there.
    if (slip && noInspector)
        if (auto* box = slip->findChild<kvText*>(QStringLiteral("kvtRegister"))) box->SetText(QString());
    CloseForm();
}

void frmIInList::Form_KeyPress(int& keyAscii) {
    if (slipparts::EntryKey(this, vsorder, keyAscii, QStringLiteral("';"))) FocusNextField(this);
}
