/*
 * Lists goods with their four prices in a grid that takes no input, and prints that grid. A query
 * works in two reads: the item rows are bound to the grid as a record set, then the prices are
 * looked up in a map by the item code of each row and written into the last four columns. Choosing
 * a query mode just swaps the code box shown; the list is read as the window opens and again on
 * 查询. The pickers and the checks on leaving a box prepare the code the next query takes from that
 * box.
 */
#include "sales/prices/price_list.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "sales/prices/price_grid.h"
#include "sales/prices/price_records.h"

#include <QLabel>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("货品价目表");
constexpr int kWidth = 10800;
constexpr int kHeight = 7400;
// This grid has no unit cost column, so its prices start at column 4, while
// pricegrid::kFirstPriceCol is 5. Using the shared constant here would put the prices one column
// too far right.
constexpr int kFirstPriceCol = 4;

} // namespace

frmSPriceList::frmSPriceList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSPriceList"));
    FormParts::Caption(this, QStringLiteral("lblMode"), QStringLiteral("查询方式"), 200, 750);
    OptAll = FormParts::Option(this, QStringLiteral("OptAll"), QStringLiteral("所有货品"), 1100, 750, 1250);
    OptByCat = FormParts::Option(this, QStringLiteral("OptByCat"), QStringLiteral("按类查询"), 2450, 750, 1250);
    optByItemNo = FormParts::Option(this, QStringLiteral("optByItemNo"), QStringLiteral("按货品代码"), 3800, 750, 1500);
    Label3 = FormParts::Caption(this, QStringLiteral("Label3"), QStringLiteral("货品类别"), 200, 1170);
    kvTIcat = FormParts::LookupBox(this, QStringLiteral("kvTIcat"), 0, 1100, 1170, 1700);
    lblCatName = FormParts::Caption(this, QStringLiteral("lblCatName"), QString(), 2900, 1170, 3000);
    lblItemNo = FormParts::Caption(this, QStringLiteral("lblItemNo"), QStringLiteral("货品代码"), 200, 1170);
    kvTItemNo = FormParts::LookupBox(this, QStringLiteral("kvTItemNo"), 0, 1100, 1170, 1700);
    lblItemName = FormParts::Caption(this, QStringLiteral("lblItemName"), QString(), 2900, 1170, 3000);
    vsFG_Price = new FlexGrid(this);
    vsFG_Price->setObjectName(QStringLiteral("vsFG_Price"));
    geom::SetGeometry(vsFG_Price, 100, 1600, kWidth - 260, kHeight - 2100);
    LblStat = FormParts::Caption(this, QStringLiteral("LblStat"), QString(), 200, kHeight - 420, 5000);

    for (QRadioButton* o : {OptAll, OptByCat, optByItemNo})
        connect(o, &QRadioButton::clicked, this, &frmSPriceList::ModeChosen);
    connect(kvTIcat, &kvText::BtnClick, this, &frmSPriceList::PickCategory);
    connect(kvTIcat, &kvText::LostFocus, this, &frmSPriceList::CategoryValidate);
    connect(kvTItemNo, &kvText::BtnClick, this, &frmSPriceList::PickItem);
    connect(kvTItemNo, &kvText::LostFocus, this, &frmSPriceList::ItemValidate);
    // The selection is coloured while the grid has the keyboard, with a fixed colour where the
    // module gives none. On leaving it takes the band colour of its row, so it no longer stands
    // out.
    connect(vsFG_Price, &FlexGrid::GotFocus, this, [this] {
        vsFG_Price->SetBackColorSel(kvcolor::ToQColor(GetModuleForeColor(ControlTag(this)).value_or(0x91614B)));
        vsFG_Price->SetForeColorSel(kvcolor::ToQColor(kvcolor::kWhite));
    });
    connect(vsFG_Price, &FlexGrid::LostFocus, this, [this] {
        vsFG_Price->SetBackColorSel(pricegrid::BandColor(vsFG_Price, vsFG_Price->RowSel()));
        vsFG_Price->SetForeColorSel(QColor(Qt::black));
    });

    // Load.
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, kWidth, kHeight);
    LayoutFrame();
    // Read before the first FormatListGrid, which builds the number format of the price columns
    // from it.
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    vsFG_Price->SetEditable(false);
    OptAll->setChecked(true);
    FormatListGrid();
    // setChecked does not emit clicked, the signal the mode buttons are connected to, so the first
    // mode has to be applied by hand.
    ModeChosen();
    QueryPriceList();
}

void frmSPriceList::kvbGroup_Click(int index) {
    // A button is known by its caption, so these words must match the ones given to InitForm.
    // Captions not handled here, such as 帮助, go on to the base window.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        QueryPriceList();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("S8"), ControlTag(this), 1, vsFG_Price);
    else
        WorkWindow::kvbGroup_Click(index);
}

// Runs before the first query and again after each binding in QueryPriceList, so headers, widths
// and formats are these whatever the binding leaves. The header, the widths, the alignment text
// and the column count describe the same eight columns and must change together.
void frmSPriceList::FormatListGrid() {
    vsFG_Price->SetCols(8);
    vsFG_Price->SetFormatString(QStringLiteral("货品代码|货品名称|货品规格|单位|零售价|批发价|代理价|最低价"));
    const int widths[] = {1200, 2200, 1500, 700, 1100, 1100, 1100, 1100};
    for (int c = 0; c < 8; ++c) vsFG_Price->SetColWidth(c, widths[c]);
    const QString format = DbAccess::NumberFormat(intPriceDecimals);
    for (int c = kFirstPriceCol; c < 8; ++c) vsFG_Price->SetColFormat(c, format);
    SetGridFormat(vsFG_Price, QStringLiteral("<<<^>>>>"), false);
}

// The code comes from the box as it stands when the query runs; in the mode for all items it stays
// empty.
void frmSPriceList::QueryPriceList() {
    PriceListMode mode = PriceListMode::All;
    QString code;
    if (OptByCat->isChecked()) {
        mode = PriceListMode::Category;
        code = kvTIcat->Text();
    } else if (optByItemNo->isChecked()) {
        mode = PriceListMode::Item;
        code = kvTItemNo->Text();
    }
    Recordset rs = PriceListItems(*gConn, mode, code);
    const int found = rs.RecordCount();
    const ItemPriceMap prices = ReadItemPrices(*gConn, found);

    // Painting is off from the binding to the last price, so the user does not see rows without
    // prices or formats; it must be turned on again at the end.
    vsFG_Price->SetRedraw(false);
    vsFG_Price->SetDataSource(rs);
    LblStat->setText(QStringLiteral("检索到 ") + QString::number(found) + QStringLiteral(" 种货品的报价"));
    FormatListGrid();
    // One buffer serves all the cells. The view handed to the grid is good just until the next
    // price is written, so the grid must be done with the characters when the call returns.
    char16_t room[pricegrid::kPriceTextRoom];
    for (int r = 1; r < vsFG_Price->Rows(); ++r) {
        const QByteArray key = pricegrid::RowKey(vsFG_Price, r);
        // Filler rows have no item code. An item missing from the map keeps its price cells as the
        // binding left them.
        if (key.isEmpty()) continue;
        const auto* at = prices.Find(key);
        if (!at) continue;
        // The test asks whether a price exists, not whether it differs from 0: a stored 0 is
        // written, an absent price leaves its cell alone.
        for (int k = 0; k < 4; ++k)
            if ((*at)[k])
                vsFG_Price->SetTextMatrixView(r, kFirstPriceCol + k,
                                              QStringView(room, pricegrid::PriceTextTo(*(*at)[k], room)));
    }
    vsFG_Price->SetRedraw(true);
}

// Changes visibility and nothing else: the grid keeps the last result until 查询, and a hidden box
// keeps its text.
void frmSPriceList::ModeChosen() {
    const bool byCat = OptByCat->isChecked(), byItem = optByItemNo->isChecked();
    Label3->setVisible(byCat);
    kvTIcat->setVisible(byCat);
    lblCatName->setVisible(byCat);
    lblItemNo->setVisible(byItem);
    kvTItemNo->setVisible(byItem);
    lblItemName->setVisible(byItem);
}

void frmSPriceList::PickCategory() {
    // The picker takes its query from this global and answers in gPopResult: entry 0 tells whether
    // a row was chosen, the entries after it hold that row's columns in the order of the select.
    gPopSQL = QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称  From iCat  where "
                             "lastlevel=true order by catcode ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTIcat->SetText(gPopResult.value(1).toString());
    SetControlTag(kvTIcat, gPopResult.value(1).toString());
    lblCatName->setText(gPopResult.value(2).toString());
}

void frmSPriceList::CategoryValidate() {
    if (IsBlank(kvTIcat->Text())) return;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select CatCode,CatName from iCat where CatCode=?"),
                                        {TrimSpaces(kvTIcat->Text())});
    if (rs.IsEOF()) {
        lblCatName->clear();
        RefuseCode(kvTIcat);
        return;
    }
    lblCatName->setText(FieldValue(rs.Fields(1)).toString());
}

void frmSPriceList::PickItem() {
    gPopSQL = QStringLiteral("select ItemID as 货品代码,ItemName as 货品名称,Unit as 单位 from iItem ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTItemNo->SetText(gPopResult.value(1).toString());
    SetControlTag(kvTItemNo, gPopResult.value(1).toString());
    lblItemName->setText(gPopResult.value(2).toString());
}

// Accepts a code or a name but leaves the code in the box, because QueryPriceList passes the box
// text on as the code. Just the first record is used, so of several items with the same name the
// one with the lowest code is taken.
void frmSPriceList::ItemValidate() {
    if (IsBlank(kvTItemNo->Text())) return;
    const QString typed = TrimSpaces(kvTItemNo->Text());
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select ItemID,ItemName from iItem where ItemID=? or ItemName=? order by ItemID"),
        {typed, typed});
    if (rs.IsEOF()) {
        lblItemName->clear();
        RefuseCode(kvTItemNo);
        return;
    }
    const QString code = FieldValue(rs.Fields(0)).toString();
    kvTItemNo->SetText(code);
    SetControlTag(kvTItemNo, code);
    lblItemName->setText(FieldValue(rs.Fields(1)).toString());
}

void frmSPriceList::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    // Enter is used up here, so that it does nothing more than move to the next field.
    keyAscii = 0;
    FocusNextField(this);
}
