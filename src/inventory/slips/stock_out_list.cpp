/*
 * Lists stock-out movements by date range and by warehouse or out-type, and hands a chosen one to
 * the slip window. The constructor builds the filter, wires it, sets its opening state and runs
 * the first query. DateChosen and ContentChosen change which filter boxes show and what they hold,
 * but do not query; RefreshOutList does that from the filter as it stands. OpenCurrent takes the
 * number from the current row and closes the list.
 */
#include "inventory/slips/stock_out_list.h"

#include "common/book_settings.h"
#include "common/kit/ask_again.h"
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

const QString kCaption = QStringLiteral("出库明细");
const QString kFilterChars = QStringLiteral("'\"%&_[]? ");

} // namespace

frmIOutList::frmIOutList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIOutList"));
    filter_ = slipparts::BuildListFilter(this, {QStringLiteral("全部日期"), QStringLiteral("lblTo"),
                                                QStringLiteral("kvtDateFr"), QStringLiteral("lblTo_1"),
                                                QStringLiteral("kvtDateTo"), QStringLiteral("按仓库"), 1100,
                                                QStringLiteral("按出库类型"), 3200, 1500});
    // These members point at the same widgets as filter_, which RefreshOutList passes on to build
    // the query's filter, so both must go on naming the same controls.
    optDateRange = filter_.dateRange;
    optAllDate = filter_.allDates;
    lblTo = filter_.fromLabel;
    kvtDateFr = filter_.from;
    lblTo_1 = filter_.toLabel;
    kvtDateTo = filter_.to;
    OptAll = filter_.all;
    optStore = filter_.byStore;
    optKind = filter_.byKind;
    lblTitle = filter_.title;
    // The warehouse and out-type boxes share one place on the window; ContentChosen shows one of
    // them at most.
    kvtStock = FormParts::LookupBox(this, QStringLiteral("kvtStock"), 20, 6300, 1160, 1900);
    kvtType = FormParts::LookupBox(this, QStringLiteral("kvtType"), 20, 6300, 1160, 1900);
    vsFlgList = new FlexGrid(this);
    vsFlgList->setObjectName(QStringLiteral("vsFlgList"));
    geom::SetGeometry(vsFlgList, 100, 1600, 9600, 4900);
    slipparts::BuildListFooter(this, lblNumber, lblSum);

    connect(optDateRange, &QRadioButton::clicked, this, [this] { DateChosen(true); });
    connect(optAllDate, &QRadioButton::clicked, this, [this] { DateChosen(false); });
    connect(OptAll, &QRadioButton::clicked, this, [this] { ContentChosen(0); });
    connect(optStore, &QRadioButton::clicked, this, [this] { ContentChosen(1); });
    connect(optKind, &QRadioButton::clicked, this, [this] { ContentChosen(2); });
    connect(kvtStock, &kvText::BtnClick, this, [this] {
        slipparts::PickCodeName(this, kvtStock,
                                QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where "
                                               "WHUseFlag<>0 order by  warehouseid "));
    });
    connect(kvtType, &kvText::BtnClick, this, [this] {
        slipparts::PickCodeName(this, kvtType,
                                QStringLiteral("select outtypeid as 代码,OutReason as 名称 from iReasonOut"));
    });
    // What is typed is checked against the same warehouses the button offers, those with WHUseFlag
    // not 0; the two queries must keep the same condition.
    connect(kvtStock, &kvText::LostFocus, this, [this] {
        slipparts::CheckLookup(kvtStock,
                               QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where "
                                              "WHUseFlag<>0"),
                               QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("名称"),
                               QStringLiteral("代码"));
    });
    connect(kvtType, &kvText::LostFocus, this, [this] {
        slipparts::CheckLookup(kvtType, QStringLiteral("select outtypeid as 代码,OutReason as 名称 from iReasonOut"),
                               QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("名称"),
                               QStringLiteral("代码"));
    });
    connect(kvtDateFr, &kvText::LostFocus, this, [this] { PutDateText(kvtDateFr, NormalizeDateText); });
    connect(kvtDateTo, &kvText::LostFocus, this, [this] { PutDateText(kvtDateTo, DateTextOrToday); });
    for (kvText* d : {kvtDateFr, kvtDateTo})
        connect(d, &kvText::BtnClick, this, [this, d] {
            // ShowDatePicker is not told which box was clicked, so the box takes the focus before
            // the call.
            d->setFocus();
            ShowDatePicker(this, QStringLiteral("Inventory"));
        });
    connect(vsFlgList, &FlexGrid::Click, this, [this] {
        vsFlgList->SetBackColorSel(QColor(0x4B, 0x9E, 0x9E));
        vsFlgList->SetForeColorSel(Qt::white);
    });
    connect(vsFlgList, &FlexGrid::DblClick, this, &frmIOutList::OpenCurrent);

    // 查询 and 打印 in this string are the words kvbGroup_Click compares with; 帮助 is left to the base
    // class.
    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 9900, 7100);
    LayoutFrame();
    optDateRange->setChecked(true);
    // setChecked() does not emit clicked, so the handler has to be called directly to set up the
    // boxes; the same goes for ContentChosen below.
    DateChosen(true);
    OptAll->setChecked(true);
    ContentChosen(0);
    // Comes last because the query reads the filter that the lines above have just set.
    RefreshOutList();
}

frmIOutList::~frmIOutList() = default;

void frmIOutList::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, not by index, so their order may change but their words
    // may not.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        RefreshOutList();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("iOutList"), ControlTag(this), 2, vsFlgList);
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmIOutList::DateChosen(bool range) {
    for (QWidget* w : {static_cast<QWidget*>(lblTo), static_cast<QWidget*>(lblTo_1), static_cast<QWidget*>(kvtDateFr),
                       static_cast<QWidget*>(kvtDateTo)})
        w->setVisible(range);
    // Choosing all dates hides the boxes and leaves their text alone. Choosing the range again
    // puts back the proposed dates over whatever was typed: a proposed day of 17 May gives 1 May
    // to 17 May.
    if (!range) return;
    const QDate day = ProposedDate();
    kvtDateFr->SetText(DateText(QDate(day.year(), day.month(), 1)));
    kvtDateTo->SetText(DateText(day));
}

void frmIOutList::ContentChosen(int which) {
    // 0 is everything, 1 by warehouse, 2 by out-type. Both boxes are emptied on each change, so a
    // hidden box cannot carry a value over from an earlier choice.
    lblTitle->setVisible(which != 0);
    lblTitle->setText(which == 2 ? QStringLiteral("请指定出库类型") : QStringLiteral("请指定仓库"));
    kvtStock->setVisible(which == 1);
    kvtType->setVisible(which == 2);
    kvtStock->SetText(QString());
    kvtType->SetText(QString());
}

void frmIOutList::RefreshOutList() {
    // The old rows, count and sum go before the query runs, so a refused query leaves the heading
    // row alone and not the result of an earlier filter.
    vsFlgList->SetRows(1);
    lblNumber->setText(QString());
    lblSum->setText(QString());
    Recordset rs;
    try {
        rs = StockOutListRows(*gConn, slipparts::ListFilter(filter_, kvtStock, kvtType));
    } catch (const DbError& e) {
        slipparts::ShowListError(e, lblNumber, lblSum);
        return;
    }
    // Drawing is held back until rows, headings, widths and formats are all in place.
    vsFlgList->SetRedraw(false);
    vsFlgList->SetFixedCols(0);
    vsFlgList->SetDataSource(rs);
    vsFlgList->SetFormatString(QStringLiteral("出库单号|出库日期|出货仓库|提货人|金额|出库类型|对应单号|是否执行"));
    const int widths[] = {1000, 1500, 800, 650, 1000, 850, 900};
    // widths is indexed by column number, so 1500 belongs to column 1 and 900 to column 6; column
    // 0 is not set here.
    for (int c = 1; c < 7; ++c) vsFlgList->SetColWidth(c, widths[c]);
    vsFlgList->SetColHidden(7, true);
    SetGridFormat(vsFlgList, QStringLiteral("<^^^>^<^"), false);
    vsFlgList->SetColWidth(1, 1500);
    vsFlgList->SetColFormat(4, QStringLiteral("#,##0.00"));
    vsFlgList->SetEditable(false);
    vsFlgList->SetRedraw(true);
    slipparts::ShowListCount(rs, lblNumber, lblSum);
}

void frmIOutList::OpenCurrent() {
    const int row = vsFlgList->Row();
    // The heading row, an empty list and a row without a number open nothing.
    if (vsFlgList->Rows() <= 1 || row < 1 || IsBlank(vsFlgList->TextMatrix(row, 0))) return;
    // The method is called by its name as text, so renaming ShowSlip or changing its parameter in
    // the slip window would still compile here. The number is read from the grid before the list
    // closes.
    OpenWindowEntry(QStringLiteral("frmIOut"), "ShowSlip", Q_ARG(QString, vsFlgList->TextMatrix(row, 0)));
    CloseForm();
}

void frmIOutList::Form_KeyPress(int& keyAscii) {
    if (slipparts::EntryKey(this, vsFlgList, keyAscii, kFilterChars)) FocusNextField(this);
}
