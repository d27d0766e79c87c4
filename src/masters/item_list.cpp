/*
 * Shows the book's items in a grid, with a count and totals below. The chosen option and the code
 * in the lookup box's tag select the rows; the box's text is only what the user sees. The picker
 * and the check on leaving the box both fill that tag, and the query reads it. The constructor
 * runs the first query itself, so the list opens filled. A double click passes the row's code to
 * the item card and closes this window.
 */
#include "masters/item_list.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_card.h"
#include "masters/item_form_parts.h"
#include "masters/item_list_query.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/dispatch.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int kListWidth = 11400; // twips

QRadioButton* Option(QWidget* parent, const char* name, const QString& text, int left) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QLatin1String(name));
    geom::SetGeometry(o, left, 300, 1000, 285);
    return o;
}

} // namespace

frmIitemfind::frmIitemfind(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIitemfind"));
    using P = ItemFormParts;
    auto* frame = new QGroupBox(QStringLiteral("明细表查询条件"), this);
    frame->setObjectName(QStringLiteral("fraCondition"));
    geom::SetGeometry(frame, 100, 650, 7285, 700);
    // The three options share the frame as parent, which makes them exclusive in Qt, so one scope
    // applies at a time.
    OptAll = Option(frame, "OptAll", QStringLiteral("全部"), 150);
    OptCat = Option(frame, "OptCat", QStringLiteral("按类别"), 1150);
    optItem = Option(frame, "optItem", QStringLiteral("按货品"), 2150);
    P::Caption(frame, QStringLiteral("lblItem"), QStringLiteral("货品(或类别)代码或名称"), 3250, 300);
    wtItem = P::LookupBox(frame, QStringLiteral("wtItem"), 0, 5300, 300, 1850);

    vs1 = new FlexGrid(this);
    vs1->setObjectName(QStringLiteral("vs1"));
    geom::SetGeometry(vs1, 100, 1450, 7285, 4000);
    // The labels filled after each query get a fixed width: made with empty text and sized to it,
    // they would have no room for the figures.
    lblTotal = P::Caption(this, QStringLiteral("lblTotal"), QString(), 150, 5560, 2700);
    P::Caption(this, QStringLiteral("lblQuantityCaption"), QStringLiteral("合计数量"), 2900, 5560);
    lblQuantity = P::Caption(this, QStringLiteral("lblQuantity"), QString(), 3700, 5560, 1300);
    P::Caption(this, QStringLiteral("lblMoneyCaption"), QStringLiteral("总金额"), 5050, 5560);
    lblMoney = P::Caption(this, QStringLiteral("lblMoney"), QString(), 5700, 5560, 1700);

    // clicked is emitted for the user's clicks and not by setChecked, so checking OptAll below
    // does not run OptionChosen. OptAll needs no handler, as its scope ignores the code in the
    // box.
    connect(OptCat, &QRadioButton::clicked, this, &frmIitemfind::OptionChosen);
    connect(optItem, &QRadioButton::clicked, this, &frmIitemfind::OptionChosen);
    connect(wtItem, &kvText::BtnClick, this, &frmIitemfind::PickItemOrCategory);
    // An item or category not on file is emptied and asked again.
    CheckOnLeaving(this, wtItem, [this] { return CheckItemOrCategory(); });
    connect(vs1, &FlexGrid::DblClick, this, &frmIitemfind::OpenInCard);

    // Load.
    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("货品明细表"));
    // Ten columns of codes, names and figures need more room than a standard window gives.
    geom::Resize(this, kListWidth, geom::Height(this));
    // Fixes the size just set, so this has to follow the resize; the frame and the grid are then
    // widened to match, 11400 - 260 = 11140.
    setFixedSize(size());
    geom::SetWidth(frame, kListWidth - 260);
    geom::SetWidth(vs1, kListWidth - 260);
    LayoutFrame();
    // Both precisions must be read before the first QueryItems, which builds its number formats
    // from them.
    quantityDecimals_ = short(GetSysValue(*gConn, QStringLiteral("QuantityPrecision")).toInt());
    priceDecimals_ = short(GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt());
    vs1->setToolTip(QStringLiteral("双击进入编辑状态"));
    vs1->SetEditable(false);
    vs1->SetFixedCols(1);
    OptAll->setChecked(true);
    QueryItems();
    vs1->SetColHidden(0, true);
}

void frmIitemfind::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, not by index, so they may change places, but a changed
    // caption must be changed here too. Other captions go to the base class.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        QueryItems();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("I003"), ControlTag(this), 2, vs1);
    else
        WorkWindow::kvbGroup_Click(index);
}

// Runs the query for the checked option and rebuilds grid, count and totals. The grid settings are
// made again each time, after the new data source is set.
void frmIitemfind::QueryItems() {
    ItemListScope scope = ItemListScope::All;
    if (OptCat->isChecked()) scope = ItemListScope::Category;
    if (optItem->isChecked()) scope = ItemListScope::Item;
    // The leading :: is needed: inside the class the plain name finds this method, not the query
    // function.
    Recordset rs = ::QueryItems(*gConn, scope, ControlTag(wtItem));
    // Totals are taken on a copy of the recordset, so the grid still gets rs at its own position.
    const ItemListTotals totals = TotalItemList(rs);
    const int rows = rs.RecordCount();

    // Painting stays off until the matching call below, so the half-formatted grid is not shown.
    vs1->SetRedraw(false);
    vs1->SetFixedCols(1);
    vs1->SetDataSource(rs);
    // The headers of the one header string, written in place: changing the
    // column count would move every one of the rows.
    const QStringList headers =
        QStringLiteral("|货品代码  |货品名称| 规  格 |单位 |  平均成本  |  最低售价  |  零售价  |当前库存量|总金额")
            .split(QLatin1Char('|'));
    // The text before the first bar is empty and belongs to the fixed column 0, so the split gives
    // ten headers for columns 0 to 9, in the order of the query's fields.
    for (int c = 0; c < headers.size(); ++c) vs1->SetTextMatrix(0, c, headers[c]);
    // Column 10 holds the query's last field, the category code, which is not shown.
    vs1->SetTextMatrix(0, 10, QString());
    vs1->SetColHidden(10, true);
    vs1->SetColHidden(0, true);
    vs1->SetEditable(false);
    lblTotal->setText(QStringLiteral("符合条件的货品共  ") + QString::number(rows) + QStringLiteral(" 种"));
    // Starting widths by what the columns hold; the grid format shares the room in their proportion.
    const int widths[] = {0, 1100, 1500, 1000, 500, 1000, 1000, 1000, 1000, 1300};
    for (int c = 1; c < 10; ++c) vs1->SetColWidth(c, widths[c]);
    // One character for each of columns 0 to 9: the fifth, ^, falls on the unit in column 4, and
    // the > after it on the figures.
    SetGridFormat(vs1, QStringLiteral("<<<<^>>>>>"), false);
    const QString priceFormat = DbAccess::NumberFormat(priceDecimals_);
    const QString qtyFormat = DbAccess::NumberFormat(quantityDecimals_);
    for (int c = 5; c <= 7; ++c) vs1->SetColFormat(c, priceFormat);
    vs1->SetColFormat(8, qtyFormat);
    vs1->SetColFormat(9, QStringLiteral("#,##0.00"));
    // Set again because the grid format has just shared out the widths; the name column goes back
    // to 1500.
    vs1->SetColWidth(2, 1500);
    vs1->SetRedraw(true);
    lblQuantity->setText(rt::Format(totals.quantity, qtyFormat));
    lblMoney->setText(rt::Format(totals.money, QStringLiteral("￥#,##0.00")));
}

// Drops text and code together: a category code left in the tag would otherwise be searched as an
// item code after the switch, or the reverse.
void frmIitemfind::OptionChosen() {
    lblQuantity->clear();
    lblMoney->clear();
    wtItem->SetText(QString());
    SetControlTag(wtItem, QString());
    vs1->SetColHidden(0, true);
}

void frmIitemfind::PickItemOrCategory() {
    if (OptCat->isChecked())
        gPopSQL = QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称  From iCat  where "
                                 "lastlevel=true order by catcode ");
    else
        gPopSQL = QStringLiteral("select itemid as 货品代码,itemname as 货品名称 from iItem where Active=true "
                                 "order by itemid ");
    // The picker works through globals: gPopSQL has to be set before it opens, and gPopResult
    // holds its answer.
    ShowPopPicker(this);
    // The first value tells whether a row was chosen. If not, the box keeps its old text and code.
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(wtItem, gPopResult.value(1).toString());
    wtItem->SetText(gPopResult.value(2).toString());
}

// Accepts a code or a name, looked up among categories when OptCat is checked and among items
// otherwise. A match is normalised: code into the tag, name into the text.
bool frmIitemfind::CheckItemOrCategory() {
    const QString typed = wtItem->Text();
    Recordset rs =
        OptCat->isChecked()
            ? gConn->OpenRecordset(QStringLiteral("SELECT CatCode AS 类别代码, CatName AS 类别名称 FROM iCat WHERE "
                                                  "LastLevel = 1 AND (CatCode = ? OR CatName = ?) ORDER BY CatCode"),
                                   {typed, typed})
            : gConn->OpenRecordset(QStringLiteral("SELECT ItemID AS 货品代码, ItemName AS 货品名称 FROM iItem WHERE "
                                                  "Active = 1 AND (ItemID = ? OR ItemName = ?) ORDER BY CatCode"),
                                   {typed, typed});
    if (rs.IsEOF()) {
        wtItem->SetText(QString());
        SetControlTag(wtItem, QString());
        // With no match, an empty box still passes, so the user can leave it without choosing;
        // other text is refused.
        return typed.isEmpty();
    }
    SetControlTag(wtItem, FieldValue(rs.Fields(0)).toString());
    wtItem->SetText(FieldValue(rs.Fields(1)).toString());
    return true;
}

void frmIitemfind::OpenInCard() {
    const int row = vs1->Row();
    // A double click on the header row opens nothing.
    if (row < vs1->FixedRows()) return;
    // An empty row below the items brings the card up as it stands: a card
    // not yet open comes blank, for a new item (the only way to one before
    // the book is started, when the menus offer the lists alone).
    const QString code = vs1->TextMatrix(row, 1);
    // The card works under its own menu key, whoever opens it.
    auto* card = qobject_cast<frmIinvitem*>(ShowWorkWindow(QStringLiteral("frmIinvitem")));
    // Without a card the list stays open, as closing comes last.
    if (!card) return;
    if (!code.isEmpty()) {
        // The code goes into the card's box before DataRead is called. It comes from grid column
        // 1, so the query must keep ItemID as its first field.
        card->kvtitemid->SetText(code);
        card->DataRead();
    }
    WindowRegistry::BringForward(card);
    CloseForm();
}

void frmIitemfind::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // keyAscii is a reference: 0 uses up the Enter key, which moves to the next field instead.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}
