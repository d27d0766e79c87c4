/*
 * Runs a read-only summary of processed stock counts over a date range, for one warehouse or all.
 * The constructor builds the controls and connects them, fills in default dates and runs the first
 * query. ShowCheckSummary is the single path from the filter controls to the grid; it runs from
 * the constructor, from 查询 and from each change of the warehouse box. Picking or validating a
 * warehouse therefore refreshes the grid just by writing the code into that box. A change of date
 * or of the check box waits for 查询.
 */
#include "inventory/counts/check_list_window.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/counts/stock_count_records.h"
#include "inventory/slips/slip_parts.h"
#include "pickers/date_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QLabel>

namespace {

const QString kCaption = QStringLiteral("盘点处理汇总表");
// The code must stay first and the name second: kvthouse_Validate reads them by position as
// Value(0) and Value(1).
const QString kHouseSql =
    QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where WHUseFlag<>0");

} // namespace

frmICheckList::frmICheckList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmICheckList"));
    using FP = FormParts;
    FP::Caption(this, QStringLiteral("lblTime"), QStringLiteral("时间选择"), 200, 700);
    FP::Caption(this, QStringLiteral("lblFrom"), QStringLiteral("时间从"), 200, 1030);
    kvtDate[0] = FP::LookupBox(this, QStringLiteral("kvtDate_0"), 20, 900, 1000, 1800);
    FP::Caption(this, QStringLiteral("lblTo"), QStringLiteral("到"), 2800, 1030);
    kvtDate[1] = FP::LookupBox(this, QStringLiteral("kvtDate_1"), 20, 3100, 1000, 1800);
    FP::Caption(this, QStringLiteral("lblHouse"), QStringLiteral("选择仓库"), 5200, 700);
    chkAll = FP::CheckBox(this, QStringLiteral("chkAll"), QStringLiteral("全部仓库"), 5200, 1000, 1200);
    kvthouse = FP::LookupBox(this, QStringLiteral("kvthouse"), 20, 6450, 1000, 1100);
    lblWarehouse = FP::Caption(this, QStringLiteral("lblWarehouse"), QString(), 7650, 1030, 1500);
    FP::Caption(this, QStringLiteral("lblContent"), QStringLiteral("内容选择"), 200, 1450);
    vsquery = new FlexGrid(this);
    vsquery->setObjectName(QStringLiteral("vsquery"));
    geom::SetGeometry(vsquery, 100, 1750, 9000, 4400);

    for (int i = 0; i < 2; ++i) {
        kvText* box = kvtDate[i];
        // The index is captured by value because the two boxes are converted differently on
        // leaving.
        connect(box, &kvText::LostFocus, this, [this, i] { kvtDate_Validate(i); });
        connect(box, &kvText::BtnClick, this, [this] { ShowDatePicker(this, QStringLiteral("Inventory")); });
        connect(box, &kvText::KeyPress, this, [this](int&) {
            // A full date such as 2024年01月31日 is exactly 11 characters and stays; at 12 or more
            // the box is emptied. Both boxes are tested on a key in either one.
            for (kvText* d : kvtDate)
                if (TrimSpaces(d->Text()).length() > 11) d->SetText(QString());
        });
    }
    // This only switches the box on or off; the query is not run again here. QCheckBox::clicked is
    // not emitted by setChecked, so the constructor has to disable the box itself.
    connect(chkAll, &QCheckBox::clicked, this, [this] { kvthouse->setEnabled(!chkAll->isChecked()); });
    connect(kvthouse, &kvText::BtnClick, this, &frmICheckList::PickHouse);
    connect(kvthouse, &kvText::LostFocus, this, &frmICheckList::kvthouse_Validate);
    // Writing to this box from code can run the query too, so related labels should be set before
    // its text.
    connect(kvthouse, &kvText::Change, this, &frmICheckList::ShowCheckSummary);
    connect(vsquery, &FlexGrid::GotFocus, this, [this] {
        vsquery->SetBackColorSel(QColor(0x4B, 0x9E, 0x9E));
        vsquery->SetForeColorSel(Qt::white);
    });
    connect(vsquery, &FlexGrid::LostFocus, this, [this] {
        // Without focus the selected row takes its ordinary stripe colour, so the selection no
        // longer stands out. qMax keeps the row number off the heading, row 0.
        vsquery->SetBackColorSel(RowStripeColor(vsquery, qMax(1, vsquery->Row())));
        vsquery->SetForeColorSel(Qt::black);
    });

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 9300, 6500);
    LayoutFrame();
    // Must be read before the first ShowCheckSummary, which formats the quantity columns with it.
    intQtyDecimals = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    chkAll->setChecked(true);
    lblWarehouse->setText(QString());
    {
        // Blocked signals keep this clearing from running the query through Change while the date
        // boxes are still unset.
        const QSignalBlocker quiet(kvthouse);
        kvthouse->SetText(QString());
    }
    kvthouse->setEnabled(false);
    const QDate day = ProposedDate();
    // The range starts on the first of the proposed day's month: for the 17th, addDays(1 - 17)
    // goes back 16 days to the 1st.
    kvtDate[0]->SetText(day.addDays(1 - day.day()).toString(QStringLiteral("yyyy年MM月dd日")));
    kvtDate[1]->SetText(day.toString(QStringLiteral("yyyy年MM月dd日")));
    vsquery->SetFixedCols(0);
    vsquery->SetEditable(false);
    ShowCheckSummary();
}

frmICheckList::~frmICheckList() = default;

// Reads the filter afresh from the controls on each call, so it can be called at any time after
// the constructor has set them. The warehouse code is passed along even when all warehouses are
// chosen; allWarehouses tells CheckSummaryRows which case applies.
void frmICheckList::ShowCheckSummary() {
    CheckSummaryFilter f;
    f.dateFrom = kvtDate[0]->Text();
    f.dateTo = kvtDate[1]->Text();
    f.allWarehouses = chkAll->isChecked();
    f.warehouseId = kvthouse->Text();
    Recordset rs = CheckSummaryRows(*gConn, f);
    // Redrawing is off while data, headings and formats are replaced, and must be turned on again
    // at the end.
    vsquery->SetRedraw(false);
    vsquery->SetDataSource(rs);
    vsquery->SetCols(8);
    // The eight headings follow the column order of the rows from CheckSummaryRows; a column added
    // there needs a change here, in SetCols and in the alignment marks.
    vsquery->SetFormatString(QStringLiteral("仓库名称|货品代码|货品名称|规格型号|单位|实际库存|盘盈数|盘亏数"));
    // Columns 5 to 7 are the three quantities: stock, surplus and shortage.
    for (int c = 5; c <= 7; ++c) vsquery->SetColFormat(c, DbAccess::NumberFormat(intQtyDecimals));
    SetGridFormat(vsquery, QStringLiteral("<<<<^>>>"), false);
    vsquery->SetRedraw(true);
}

// Index 0 is the start of the range and anything else the end; they differ only in the conversion
// handed to PutDateText.
void frmICheckList::kvtDate_Validate(int index) {
    kvText* box = kvtDate[index];
    if (index == 0)
        PutDateText(box, NormalizeDateText);
    else
        PutDateText(box, DateTextOrToday);
}

void frmICheckList::PickHouse() {
    // A pick that is given up leaves the box and the label as they were.
    if (!slipparts::Pick(this, QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where "
                                              "WHUseFlag<>0")))
        return;
    // The name goes in first, because writing the code can run the query at once. In the pick
    // result 1 is the code and 2 the name.
    lblWarehouse->setText(gPopResult.value(2).toString());
    kvthouse->SetText(gPopResult.value(1).toString());
}

void frmICheckList::kvthouse_Validate() {
    if (IsBlank(kvthouse->Text())) return;
    Recordset rs = gConn->OpenRecordset(kHouseSql);
    // Either a code or a name may be typed. The row FindCodeOrName stops on is the one read below,
    // so nothing may move the recordset in between.
    if (rs.IsEOF() || !FindCodeOrName(rs, kvthouse->Text(), QStringLiteral("名称"), QStringLiteral("代码"))) {
        lblWarehouse->setText(QString());
        RefuseCode(kvthouse);
        return;
    }
    const QString code = rs.Value(0).toString();
    lblWarehouse->setText(rs.Value(1).toString());
    // Writing only a differing text turns a typed name into its code and spares a second query
    // when the code was already right.
    if (kvthouse->Text() != code) kvthouse->SetText(code);
}

void frmICheckList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    // Buttons are told apart by their captions, so these words must match those given to InitForm.
    // Others go to the base class.
    if (word == QStringLiteral("查询"))
        ShowCheckSummary();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("Iclist"), QStringLiteral("Inventory"), 2, vsquery);
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmICheckList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Setting the key to 0 consumes Enter, so the box does not receive it after the focus has
        // moved.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}
