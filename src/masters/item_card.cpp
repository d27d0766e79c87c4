/*
 * Runs the card for one stock item: it loads the stored row, shows it locked, opens it for change,
 * and writes or deletes it through the free functions ::ItemSave and ::ItemDelete. Leaving or
 * picking a code leads to DataRead, which switches to browsing when the code is on file;
 * ModifyItem switches back to editing, and a successful save or delete ends in ItemCardClear, a
 * blank new entry. blnEditing and newItem_ hold that state, loadedCode_ and loaded_ what was read,
 * and settingCode_ silences CodeChanged while the card itself writes the code. Lookup boxes carry
 * the stored code in their control tag, so text and tag must change together.
 */
#include "masters/item_card.h"

#include "common/error_text.h"
#include "common/messages.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_form_parts.h"
#include "masters/item_records.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

namespace {

// The rate leaves this query as a percentage, so a stored 0.17 arrives as 17 and must not be
// multiplied again. The aliases are the column names that DataRead and CheckTax read, and PickTax
// relies on the order of the columns.
const char* const kTaxLookup = "select TaxCode as 税目代码,TaxName as 税目名称,TaxRate*100 as 税率 from "
                               "gCorporationIncomeTax where TaxType='1' ";
// The picker and CheckSupplier share this text; the aliases are the names CheckSupplier searches
// and reads by.
const char* const kSupplierLookup = "select supplierno as 供应商代码,suppliername as 供应商名称 from psuppliers ";

// Takes a percentage, not a fraction. Rounding to two decimals hides binary residue: 0.07 * 100
// comes out a hair above 7 and shows as 7.
QString RateText(double percent) { return rt::NumberText(RoundTo(percent, 2)); }

} // namespace

// Builds the controls first, then connects them, then loads settings and blanks the card. The last
// step touches nearly every control and the stock grid, so it has to stay at the end.
frmIinvitem::frmIinvitem(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIinvitem"));
    using P = ItemFormParts;
    // Header.
    P::Caption(this, QStringLiteral("lblItemId"), QStringLiteral("货品代码"), 200, 700);
    kvtitemid = P::LookupBox(this, QStringLiteral("kvtitemid"), 20, 1100, 700, 2000);
    MarkEntryName(kvtitemid);
    P::Star(this, 3130, 700);
    P::Caption(this, QStringLiteral("lblName"), QStringLiteral("货品名称"), 3700, 700);
    txtna1 = P::TextBox(this, QStringLiteral("txtna1"), 30, 4600, 700, 2500);
    P::Star(this, 7130, 700);
    P::Caption(this, QStringLiteral("lblSpec"), QStringLiteral("货品规格"), 200, 1040);
    txtspec = P::TextBox(this, QStringLiteral("txtspec"), 20, 1100, 1040, 2000);
    P::Caption(this, QStringLiteral("lblKind"), QStringLiteral("所属类别"), 3700, 1040);
    kvtkind = P::LookupBox(this, QStringLiteral("kvtkind"), 20, 4600, 1040, 1100);
    P::Star(this, 5730, 1040);
    lblCat = P::Caption(this, QStringLiteral("lblCat"), QString(), 5850, 1040, 1600);
    P::Caption(this, QStringLiteral("lblSKind"), QStringLiteral("库存类型"), 200, 1380);
    kvtSKind = P::LookupBox(this, QStringLiteral("kvtSKind"), 10, 1100, 1380, 2000);
    P::Caption(this, QStringLiteral("lblActive"), QStringLiteral("状态"), 3700, 1380);
    chkActive = P::CheckBox(this, QStringLiteral("chkActive"), QStringLiteral("活动"), 4600, 1380, 1000);

    vsT = new IndexTab(this);
    vsT->setObjectName(QStringLiteral("vsT"));
    vsT->SetCaption(QStringLiteral("基本信息|当前库存"));
    geom::SetGeometry(vsT, 100, 1760, 7285, 4180);
    // Lay the pages out now, not at the first show: the stock grid takes its
    // place from its page when the card loads.
    QResizeEvent pagesResize(vsT->size(), QSize());
    QApplication::sendEvent(vsT, &pagesResize);
    for (int tab = 0; tab < vsT->NumTabs(); ++tab)
        if (QWidget* page = vsT->Page(tab); page && page->parentWidget()) page->resize(page->parentWidget()->size());
    QWidget* general = vsT->Page(0);
    QWidget* stock = vsT->Page(1);

    // Page "基本信息".
    P::Caption(general, QStringLiteral("lblUnit"), QStringLiteral("基本单位"), 150, 150);
    txtUnit = P::TextBox(general, QStringLiteral("txtUnit"), 5, 1050, 150, 1100);
    P::Star(general, 2180, 150);
    P::Caption(general, QStringLiteral("lblSman"), QStringLiteral("主要供应商"), 2700, 150);
    kvtSman = P::LookupBox(general, QStringLiteral("kvtSman"), 30, 3750, 150, 1300);
    lblSupplier = P::Caption(general, QStringLiteral("lblSupplier"), QString(), 5100, 150, 2000);
    P::Caption(general, QStringLiteral("lblTax"), QStringLiteral("销售税目"), 150, 510);
    kvtTax = P::LookupBox(general, QStringLiteral("kvtTax"), 10, 1050, 510, 1100);
    P::Star(general, 2180, 510);
    lblSaleTax = P::Caption(general, QStringLiteral("lblSaleTax"), QString(), 2300, 510, 400);
    P::Caption(general, QStringLiteral("lblPurchaseTaxCaption"), QStringLiteral("进项税目"), 2700, 510);
    kvtPurchaseTax = P::LookupBox(general, QStringLiteral("kvtPurchaseTax"), 10, 3750, 510, 1100);
    P::Star(general, 4880, 510);
    lblPurchaseTax = P::Caption(general, QStringLiteral("lblPurchaseTax"), QString(), 5000, 510, 400);
    P::Caption(general, QStringLiteral("lblMax"), QStringLiteral("库存上限"), 150, 870);
    TxtMax = P::TextBox(general, QStringLiteral("TxtMax"), 9, 1050, 870, 1100);
    P::Caption(general, QStringLiteral("lblMin"), QStringLiteral("库存下限"), 2700, 870);
    txtmin = P::TextBox(general, QStringLiteral("txtmin"), 9, 3750, 870, 1100);
    P::Caption(general, QStringLiteral("lblBarcode"), QStringLiteral("条 形 码"), 150, 1230);
    txtbarcode = P::TextBox(general, QStringLiteral("txtbarcode"), 20, 1050, 1230, 1100);
    P::Caption(general, QStringLiteral("lblCost"), QStringLiteral("加权成本"), 2700, 1230);
    txtCost = P::TextBox(general, QStringLiteral("txtCost"), 10, 3750, 1230, 1100);
    AmountBox(txtCost);
    P::Caption(general, QStringLiteral("lblNote"), QStringLiteral("其它描述"), 150, 1590);
    txtNote = P::TextBox(general, QStringLiteral("txtNote"), 50, 1050, 1590, 5900);
    P::Caption(general, QStringLiteral("lblCurrCaption"), QStringLiteral("当前库存"), 150, 1950);
    lblCurrAmount = P::Caption(general, QStringLiteral("lblCurrAmount"), QString(), 1050, 1950, 1100);
    P::Caption(general, QStringLiteral("lblSaleCaption"), QStringLiteral("零售价格"), 2700, 1950);
    lblSalePrice = P::Caption(general, QStringLiteral("lblSalePrice"), QString(), 3750, 1950, 1100);
    P::Caption(general, QStringLiteral("lblLowestCaption"), QStringLiteral("最低售价"), 5100, 1950);
    lblLowestPrice = P::Caption(general, QStringLiteral("lblLowestPrice"), QString(), 6000, 1950, 1000);
    P::Caption(general, QStringLiteral("lblMethodCaption"), QStringLiteral("货品计价方法"), 150, 2310);
    P::Caption(general, QStringLiteral("lblMethod"), QStringLiteral("移动加权平均法"), 1350, 2310);

    // Page "当前库存".
    vshinfo = new FlexGrid(stock);
    vshinfo->setObjectName(QStringLiteral("vshinfo"));
    geom::SetGeometry(vshinfo, 100, 100, 7000, 2600);
    P::Caption(stock, QStringLiteral("lblQuantity"), QStringLiteral("总数量"), 150, 2850);
    txtquantity = P::TextBox(stock, QStringLiteral("txtquantity"), 0, 900, 2850, 1500);
    P::Caption(stock, QStringLiteral("lblMoney"), QStringLiteral("总金额"), 2700, 2850);
    txtmoney = P::TextBox(stock, QStringLiteral("txtmoney"), 0, 3450, 2850, 1800);
    P::Caption(stock, QStringLiteral("lblDate"), QStringLiteral("最后一次入库日期"), 150, 3250);
    TxtDate = P::TextBox(stock, QStringLiteral("TxtDate"), 0, 1700, 3250, 1800);
    // These three show figures that ItemStockLoad works out. ItemCardSetEditable skips them, so
    // what is set here holds in browsing and editing alike.
    for (QLineEdit* shown : {txtquantity, txtmoney, TxtDate}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }

    // The order runs from the header straight into the first page, so chkActive leads to txtUnit.
    setTabOrder(kvtitemid, txtna1);
    setTabOrder(txtna1, txtspec);
    setTabOrder(txtspec, kvtkind);
    setTabOrder(kvtkind, kvtSKind);
    setTabOrder(kvtSKind, chkActive);
    setTabOrder(chkActive, txtUnit);
    setTabOrder(txtUnit, kvtSman);
    setTabOrder(kvtSman, kvtTax);
    setTabOrder(kvtTax, kvtPurchaseTax);
    setTabOrder(kvtPurchaseTax, TxtMax);
    setTabOrder(TxtMax, txtmin);
    setTabOrder(txtmin, txtbarcode);
    setTabOrder(txtbarcode, txtCost);
    setTabOrder(txtCost, txtNote);

    connect(kvtitemid, &kvText::GotFocus, this, &frmIinvitem::CodeEntered);
    connect(kvtitemid, &kvText::LostFocus, this, &frmIinvitem::CodeLeft);
    connect(kvtitemid, &kvText::Change, this, &frmIinvitem::CodeChanged);
    connect(kvtitemid, &kvText::BtnClick, this, &frmIinvitem::PickCode);
    connect(kvtkind, &kvText::BtnClick, this, &frmIinvitem::PickCategory);
    // A code not on file is emptied and asked again where it was typed.
    CheckOnLeaving(this, kvtkind, [this] { return !blnEditing || CheckCategory(); });
    connect(kvtSKind, &kvText::BtnClick, this, &frmIinvitem::PickInType);
    CheckOnLeaving(this, kvtSKind, [this] { return CheckInType(); });
    connect(kvtSman, &kvText::BtnClick, this, &frmIinvitem::PickSupplier);
    // The supplier is looked up while browsing too (a stored code shows its name).
    CheckOnLeaving(this, kvtSman, [this] { return CheckSupplier() || !blnEditing; });
    connect(kvtTax, &kvText::BtnClick, this, [this] { PickTax(kvtTax, lblSaleTax); });
    CheckOnLeaving(this, kvtTax, [this] { return !blnEditing || CheckTax(kvtTax, lblSaleTax); });
    connect(kvtPurchaseTax, &kvText::BtnClick, this, [this] { PickTax(kvtPurchaseTax, lblPurchaseTax); });
    CheckOnLeaving(this, kvtPurchaseTax, [this] { return !blnEditing || CheckTax(kvtPurchaseTax, lblPurchaseTax); });
    // The signal covers the whole application, so the flag also drops when the focus goes to
    // another window. Form_KeyPress reads it when Enter is pressed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { blnInNote = now == txtNote; });
    // Until the grid is first entered its selected row looks like any other, white with black text
    // as set further down; from then on it takes the module's colour.
    connect(vshinfo, &FlexGrid::GotFocus, this, [this] {
        vshinfo->SetBackColorSel(kvcolor::ToQColor(GetModuleForeColor(QStringLiteral("Inventory")).value_or(0)));
        vshinfo->SetForeColorSel(Qt::black);
    });

    // Load.
    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存删除修改清除帮助"), this,
             QStringLiteral("货品档案"));
    // Both precisions must be known before ItemCardClear runs, because that fills the stock grid
    // and formats it with them.
    quantityDecimals_ = short(GetSysValue(*gConn, QStringLiteral("QuantityPrecision")).toInt());
    priceDecimals_ = short(GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt());
    vshinfo->SetBackColorSel(Qt::white);
    vshinfo->SetForeColorSel(Qt::black);
    // The card opens as a blank new item in editing state.
    ItemCardClear();
}

// ---- record ----------------------------------------------------------------

void frmIinvitem::DataRead() {
    // Without a code there is no item to look up; the entry stays as it is and the stock page is
    // refreshed.
    if (kvtitemid->Text().isEmpty()) {
        ItemStockLoad();
        return;
    }
    // The stamp is taken before the card is read, so a change between the
    // two refuses the save rather than slip under it.
    LoadedRows stamp;
    stamp.Take(*gConn, ItemRows(kvtitemid->Text()));
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM iItem WHERE ItemID = ?"), {kvtitemid->Text()});
    // A code not on file is a new item being entered: what was typed so far stays, the card is
    // left open for entry, and neither loaded_ nor loadedCode_ is touched.
    if (rs.IsEOF()) {
        ItemCardSetEditable(true);
        ItemStockLoad();
        return;
    }
    // Kept for ItemSave, which hands it to SaveLoadedRows to find out whether the stored rows have
    // changed since. It is taken over after the row is known to exist, so an unknown code leaves
    // no stamp behind.
    loaded_ = stamp;
    auto text = [&rs](const char* column) { return FieldValue(rs.Fields(QLatin1String(column))).toString(); };
    auto number = [&rs](const char* column) { return FieldValue(rs.Fields(QLatin1String(column))).toDouble(); };
    // Held until the card is filled, so that writing the code box below does not make CodeChanged
    // blank the card halfway.
    settingCode_ = true;
    txtna1->setText(text("ItemName"));
    txtspec->setText(text("Model"));
    txtUnit->setText(text("Unit"));
    // No upper limit (0) shows as the empty box it was saved from.
    TxtMax->setText(number("HighestPoint") == 0 ? QString() : rt::NumberText(number("HighestPoint")));
    lblCurrAmount->setText(rt::NumberText(number("CurrentQty")));
    txtmin->setText(QString::number(rt::CLng(number("LowestPoint"))));
    // The box and its tag both get the stored code now; the category lookup further down rewrites
    // them if it finds the category.
    kvtkind->SetText(text("CatCode"));
    SetControlTag(kvtkind, text("CatCode"));
    kvtSman->SetText(text("SupplierNO"));
    SetControlTag(kvtSman, text("SupplierNO"));
    Recordset taxes = gConn->OpenRecordset(QString::fromUtf8(kTaxLookup));
    auto showTax = [&taxes](const QString& code, kvText* box, QLabel* rate) {
        if (!FindCodeOrName(taxes, code, QStringLiteral("税目代码"))) return;
        box->SetText(FieldValue(taxes.Fields(QStringLiteral("税目代码"))).toString());
        SetControlTag(box, box->Text());
        rate->setText(RateText(FieldValue(taxes.Fields(QStringLiteral("税率"))).toDouble()));
    };
    // Both codes are searched in the one recordset opened above. Its rate is already a percentage
    // and goes to the label as it is.
    showTax(text("SaleTaxCode"), kvtTax, lblSaleTax);
    showTax(text("PurchaseTaxCode"), kvtPurchaseTax, lblPurchaseTax);
    txtNote->setText(text("SpecialFeatures"));
    chkActive->setChecked(FieldValue(rs.Fields(QStringLiteral("Active"))).toBool());
    txtbarcode->setText(text("upccode"));
    // For the moment the box holds the stored id; the lookup below replaces it with the name and
    // moves the id to the tag.
    kvtSKind->SetText(text("intypeid"));
    txtCost->setText(rt::NumberText(RoundTo(number("Cost"), priceDecimals_)));
    // Cost and category are disabled once an item is on file. ItemCardClear enables both again for
    // the next entry.
    txtCost->setEnabled(false);
    kvtkind->SetEnabled(false);
    const QString priceFormat = DbAccess::NumberFormat(priceDecimals_);
    lblSalePrice->setText(rt::Format(number("Retail"), priceFormat));
    lblLowestPrice->setText(rt::Format(number("Lowest"), priceFormat));
    // The code is taken from the row, not from what was typed, so box and loadedCode_ agree
    // exactly; CodeChanged and ItemSave depend on that.
    loadedCode_ = text("ItemID");
    kvtitemid->SetText(loadedCode_);

    // The stored codes become names beside them.
    CheckSupplier();
    Recordset inTypes = gConn->OpenRecordset(QStringLiteral("SELECT * FROM iReasonIn"));
    // The search accepts the name or the id. On a hit the box shows the name and the tag keeps the
    // id that ItemSave writes; an id no longer on file empties both.
    if (FindCodeOrName(inTypes, kvtSKind->Text(), QStringLiteral("inreason"), QStringLiteral("intypeid"))) {
        kvtSKind->SetText(FieldValue(inTypes.Fields(QStringLiteral("inreason"))).toString());
        SetControlTag(kvtSKind, FieldValue(inTypes.Fields(QStringLiteral("intypeid"))).toString());
    } else {
        kvtSKind->SetText(QString());
        SetControlTag(kvtSKind, QString());
    }
    Recordset cat = gConn->OpenRecordset(
        QStringLiteral("SELECT CatCode AS 类别代码, CatName AS 类别名称 FROM iCat WHERE (CatCode = ? OR CatName = ?) "
                       "AND LastLevel = 1"),
        {kvtkind->Text(), kvtkind->Text()});
    // If the category is gone or is no longer a last-level one, the box and tag keep the stored
    // code and no name is written beside it.
    if (!cat.IsEOF()) {
        lblCat->setText(FieldValue(cat.Fields(QStringLiteral("类别名称"))).toString());
        kvtkind->SetText(FieldValue(cat.Fields(QStringLiteral("类别代码"))).toString());
        SetControlTag(kvtkind, kvtkind->Text());
    }
    settingCode_ = false;
    // From here the card is browsing a stored item: typing is refused in Form_KeyPress, 保存 is
    // refused in kvbGroup_Click, and 修改 is what opens the card again.
    blnEditing = false;
    newItem_ = false;
    ItemCardSetEditable(false);
    ItemStockLoad();
}

// Checks the entry, settles the code, gathers an ItemRecord and writes it. It returns true after
// the item is stored and the card blanked; each refusal or failure returns false with the entry
// still on the card, so callers can stop closing or clearing.
bool frmIinvitem::ItemSave() {
    // Returns false so that each check can report, place the focus and leave in one statement. For
    // a box on the first page that page is brought forward before the focus goes there.
    auto refuse = [this](QWidget* focus, bool firstPage) {
        ItemFormParts::Info(msg::RequiredMissing());
        if (firstPage) vsT->SetCurrTab(0);
        focus->setFocus();
        return false;
    };
    if (txtna1->text().isEmpty()) return refuse(txtna1, false);
    if (kvtitemid->Text().isEmpty()) return refuse(kvtitemid, false);
    if (txtUnit->text().isEmpty()) return refuse(txtUnit, true);
    // The tag is tested rather than the text, because a typed category counts once CheckCategory
    // or the picker has resolved it to a code.
    if (ControlTag(kvtkind).isEmpty()) return refuse(kvtkind, false);
    if (IsBlank(kvtTax->Text())) return refuse(kvtTax, true);
    if (IsBlank(kvtPurchaseTax->Text())) return refuse(kvtPurchaseTax, true);
    // A loaded item is saved under the code it was read with, whatever the box shows; the code is
    // worked out anew for a new item alone.
    QString code = loadedCode_;
    if (newItem_) {
        const QString cat = ControlTag(kvtkind);
        code = ItemFinalCode(kvtitemid->Text(), cat);
        if (code.isEmpty()) return refuse(kvtitemid, false);
        // While the code box has the focus it shows the own part only, and
        // leaving it puts the category code in front: the full code written
        // there would get the category twice once a refused save leaves it.
        settingCode_ = true;
        // With category 01 and full code 01A5, a focused box gets A5, from which CodeLeft later
        // builds 01A5 again; a box without the focus gets 01A5.
        kvtitemid->SetText(ActiveControl(this) == kvtitemid ? code.mid(cat.size()) : code);
        settingCode_ = false;
    }

    ItemRecord item;
    item.itemId = code;
    item.catCode = ControlTag(kvtkind);
    item.itemName = txtna1->text();
    item.model = txtspec->text();
    item.unit = txtUnit->text();
    // An emptied box means no supplier, even if its tag still holds the earlier code. The in type
    // below follows the same rule.
    item.supplierNo = kvtSman->Text().isEmpty() ? QString() : ControlTag(kvtSman);
    item.saleTaxCode = kvtTax->Text();
    // The rate goes on as the percentage in the label, 17 for a stored TaxRate of 0.17, not as the
    // fraction.
    item.taxRate = rt::Val(lblSaleTax->text());
    item.purchaseTaxCode = kvtPurchaseTax->Text();
    item.purchaseTaxRate = rt::Val(lblPurchaseTax->text());
    // An empty box gives 0, which DataRead turns back into an empty box.
    item.highestPoint = rt::Val(TxtMax->text());
    item.lowestPoint = rt::Val(txtmin->text());
    item.note = txtNote->text();
    item.inTypeId = kvtSKind->Text().isEmpty() ? QString() : ControlTag(kvtSKind);
    item.upcCode = txtbarcode->text();
    item.cost = rt::Val(txtCost->text());
    item.active = chkActive->isChecked();

    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 1500);
    if (newItem_) loaded_.Forget(); // a new item has nothing stored to compare
    ItemSaveResult result = ItemSaveResult::Updated;
    QString stale;
    try {
        // The lambda leaves the exact outcome in result and tells SaveLoadedRows just whether the
        // item was written, so the reason for a refusal can still be shown afterwards.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            // The leading :: is needed: inside this class the plain name means the member
            // function, which would call itself.
            result = ::ItemSave(*gConn, item, newItem_);
            return result == ItemSaveResult::Added || result == ItemSaveResult::Updated;
        });
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        ItemFormParts::Info(ErrorNumberText(e));
        return false;
    }
    frmPrompt::pubShowMe(QString(), false, false, 0);
    // This has to be looked at before result, which starts as Updated and therefore cannot by
    // itself tell a refused save from a written one.
    if (!stale.isEmpty()) {
        ItemFormParts::Info(stale);
        return false;
    }
    if (result == ItemSaveResult::DuplicateCode) {
        ItemFormParts::Info(QStringLiteral("货品代码已经存在！"));
        kvtitemid->setFocus();
        return false;
    }
    if (result == ItemSaveResult::CategoryGone || result == ItemSaveResult::CategoryNotLastLevel) {
        // The entry stays for the user to file on another category.
        ItemFormParts::Info(result == ItemSaveResult::CategoryGone ? msg::DeletedByOther() : msg::ChangedByOther());
        kvtkind->setFocus();
        return false;
    }
    // After a save the card is ready for the next new item; nothing of the saved one stays on it.
    ItemCardClear();
    txtna1->setFocus();
    return true;
}

// kvbGroup_Click calls this while browsing, so the code box holds the code of a stored item. When
// the item is in use or the database fails, the card stays as it was.
void frmIinvitem::ItemDelete() {
    if (ItemFormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    frmPrompt::pubShowMe(QStringLiteral("正在删除......"), false, true, 100);
    try {
        if (::ItemDelete(*gConn, kvtitemid->Text()) == ItemDeleteResult::InUse) {
            frmPrompt::pubShowMe(QString(), false, false, 0);
            ItemFormParts::Info(QStringLiteral("此货品已经使用,不许删除!"));
            return;
        }
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        ItemFormParts::Info(ErrorDescriptionText(e));
        return;
    }
    ItemCardClear();
}

// Turns the card into a blank new entry and resets the state flags. The order matters: texts
// first, then tags, then the stock page, then the defaults that go into the emptied boxes.
void frmIinvitem::ItemCardClear() {
    // newItem_ may still be false here. Without the flag, emptying the code box of a loaded item
    // would look to CodeChanged like a code written from outside and start another clear from
    // within this one.
    settingCode_ = true;
    kvtkind->SetText(QString());
    SetControlTag(kvtkind, QString());
    for (QWidget* c : FormControls(this)) {
        switch (TypeOfControl(c)) {
            case ControlType::TextBox:
            case ControlType::KvText: SetControlText(c, QString()); break;
            case ControlType::CheckBox: static_cast<QCheckBox*>(c)->setChecked(false); break;
            default: break;
        }
    }
    // The loop above empties texts but not tags. A tag left behind would carry the last item's
    // code into the next entry.
    for (kvText* box : {kvtSKind, kvtSman, kvtTax, kvtPurchaseTax}) SetControlTag(box, QString());
    // The loop has just unticked this box; a new item starts as active.
    chkActive->setChecked(true);
    kvtkind->SetEnabled(true);
    txtCost->setEnabled(true);
    ItemCardSetEditable(true);
    settingCode_ = false;
    ItemStockLoad();
    vsT->SetCurrTab(0);
    // The two tax rate labels are not in this list because ItemDefaultTaxLoad, called next, either
    // writes or clears them.
    for (QLabel* l : {lblCat, lblSalePrice, lblLowestPrice, lblSupplier, lblCurrAmount}) l->clear();
    ItemDefaultTaxLoad();
    kvtitemid->SetEnabled(true);
    blnEditing = true;
    // Set after the boxes are emptied. From now on CodeChanged leaves the code alone, and ItemSave
    // builds the code and adds the item instead of updating one.
    newItem_ = true;
    loadedCode_.clear();
    loaded_.Forget();
}

// Puts the company's own value added tax code into both the sales and the purchase box. It runs
// after the boxes are emptied, otherwise its result would be wiped.
void frmIinvitem::ItemDefaultTaxLoad() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT cMyInfo.ValueAddedTax, gCorporationIncomeTax.TaxCode, gCorporationIncomeTax.TaxRate, "
                       "gCorporationIncomeTax.TaxName FROM cMyInfo, gCorporationIncomeTax "
                       "WHERE cMyInfo.ValueAddedTax = gCorporationIncomeTax.TaxCode"));
    // With no matching tax the boxes, tags and labels are emptied together, and ItemSave then
    // insists on a choice.
    if (rs.IsEOF()) {
        for (kvText* box : {kvtTax, kvtPurchaseTax}) {
            box->SetText(QString());
            SetControlTag(box, QString());
        }
        lblSaleTax->clear();
        lblPurchaseTax->clear();
        return;
    }
    const QString code = FieldValue(rs.Fields(QStringLiteral("ValueAddedTax"))).toString();
    // This query returns the stored fraction, unlike kTaxLookup, so the factor 100 belongs here:
    // 0.17 becomes 17.
    const QString rate = RateText(FieldValue(rs.Fields(QStringLiteral("TaxRate"))).toDouble() * 100);
    for (kvText* box : {kvtTax, kvtPurchaseTax}) {
        box->SetText(code);
        SetControlTag(box, code);
    }
    lblSaleTax->setText(rate);
    lblPurchaseTax->setText(rate);
}

// Locks or opens the entry boxes without touching blnEditing; callers set that themselves.
void frmIinvitem::ItemCardSetEditable(bool editable) {
    for (QWidget* c : FormControls(this)) {
        // The stock figures are worked out, not entered, and stay read-only even while the card is
        // edited.
        if (c == txtquantity || c == txtmoney || c == TxtDate) continue;
        switch (TypeOfControl(c)) {
            case ControlType::TextBox:
            case ControlType::KvText: SetControlLocked(c, !editable); break;
            case ControlType::CheckBox: c->setEnabled(editable); break;
            default: break;
        }
    }
}

// Fills the stock page for the code in the box and totals it. Rows of 10 pieces worth 50 and 5
// pieces worth 30 give a quantity of 15 and a sum of 80.
void frmIinvitem::ItemStockLoad() {
    const QString code = TrimSpaces(kvtitemid->Text());
    Recordset rs = ItemStockRows(*gConn, code);
    double quantity = 0;
    double money = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // Columns are counted from 0, so 2 is the quantity and 4 the amount, as in the headings
        // set below.
        quantity += rs.Value(2).toDouble();
        money += rs.Value(4).toDouble();
    }
    // The totals loop leaves the recordset past its last row; it is rewound before the grid takes
    // it over.
    rs.MoveFirst();
    vshinfo->SetRedraw(false);
    vshinfo->SetFixedCols(0);
    vshinfo->SetDataSource(rs);
    vshinfo->SetFormatString(QStringLiteral("货品代码|仓库名称|库存数量|单价|金额 "));
    // The item code is the same as the one on the card, so its column is hidden, not dropped; the
    // column numbers used here still count it.
    vshinfo->SetColHidden(0, true);
    vshinfo->SetEditable(false);
    const QString qtyFormat = DbAccess::NumberFormat(quantityDecimals_);
    vshinfo->SetColFormat(2, qtyFormat);
    vshinfo->SetColFormat(3, DbAccess::NumberFormat(priceDecimals_));
    vshinfo->SetColFormat(4, QStringLiteral("###,###.00"));
    SetGridFormat(vshinfo, QStringLiteral("<<>>>"), false);
    vshinfo->SetRedraw(true);
    txtquantity->setText(rt::Format(quantity, qtyFormat));
    txtmoney->setText(rt::Format(money, QStringLiteral("￥#,##0.00")));
    TxtDate->setText(code.isEmpty() ? QString() : ItemLastInDate(*gConn, code));
}

// ---- code box ----------------------------------------------------------------

void frmIinvitem::CodeEntered() {
    // On entering the box the category prefix is taken off, so the user edits the item's own part:
    // with category 01, 01A5 becomes A5. CodeLeft puts it back; without this step it would build
    // 0101A5.
    if (!blnEditing) return;
    const QString cat = ControlTag(kvtkind);
    if (!cat.isEmpty() && kvtitemid->Text().startsWith(cat)) {
        settingCode_ = true;
        kvtitemid->SetText(kvtitemid->Text().mid(cat.size()));
        settingCode_ = false;
    }
}

void frmIinvitem::CodeLeft() {
    // A browsed item, or one opened with 修改, whose code box is disabled, keeps its code: no prefix
    // is added and nothing is read again.
    if (!blnEditing || !kvtitemid->Enabled()) return;
    const QString cat = ControlTag(kvtkind);
    if (!cat.isEmpty()) {
        settingCode_ = true;
        // Category and own part together are cut to 20 characters, so a long category leaves less
        // room for the own part.
        kvtitemid->SetText(LeftCharacters(cat + kvtitemid->Text(), 20));
        settingCode_ = false;
    }
    // If the finished code is on file, this replaces the entry with the stored item and ends
    // editing; otherwise the entry goes on under the new code.
    DataRead();
}

void frmIinvitem::CodeChanged() {
    // A code written from outside (an opener) while a loaded item is shown:
    // start a blank card under that code rather than keep the shown item's values.
    if (settingCode_ || newItem_ || kvtitemid->Text() == loadedCode_) return;
    // Remembered first because ItemCardClear empties the box; it is written back under
    // settingCode_ so that this handler does not answer its own change.
    const QString code = kvtitemid->Text();
    ItemCardClear();
    settingCode_ = true;
    kvtitemid->SetText(code);
    settingCode_ = false;
}

// ---- lookups ---------------------------------------------------------------------

void frmIinvitem::PickCode() {
    gPopSQL = QStringLiteral("select itemID as 货品代码,itemname as 货品名称 from iItem order by itemID");
    ShowPopPicker(this);
    // Element 0 of gPopResult tells whether a row was chosen; the columns of the query follow from
    // element 1. The other pickers read it the same way.
    if (!gPopResult.value(0).toBool()) return;
    // If another item is being shown, this write sets off CodeChanged, which blanks the card and
    // keeps the new code; DataRead below then fills it.
    kvtitemid->SetText(gPopResult.value(1).toString());
    txtna1->setText(gPopResult.value(2).toString());
    if (!kvtitemid->Text().isEmpty()) DataRead();
}

void frmIinvitem::PickCategory() {
    // A loaded item has this box disabled, so its category cannot be changed through the picker
    // either.
    if (!blnEditing || !kvtkind->Enabled()) return;
    gPopSQL = QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称  From iCat  where "
                             "lastlevel=true order by catcode ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    lblCat->setText(gPopResult.value(2).toString());
    kvtkind->SetText(gPopResult.value(1).toString());
    SetControlTag(kvtkind, gPopResult.value(1).toString());
}

void frmIinvitem::PickInType() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("select intypeid as 类型代码,inreason as 入库类型 from iReasonIn");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // The box shows the name and the tag holds the id, so a row without a name has nothing to show
    // and is passed over.
    if (!gPopResult.value(2).toString().isEmpty()) {
        kvtSKind->SetText(gPopResult.value(2).toString());
        SetControlTag(kvtSKind, gPopResult.value(1).toString());
    }
}

void frmIinvitem::PickSupplier() {
    if (!blnEditing) return;
    gPopSQL = QString::fromUtf8(kSupplierLookup);
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    lblSupplier->setText(gPopResult.value(2).toString());
    kvtSman->SetText(gPopResult.value(1).toString());
    SetControlTag(kvtSman, gPopResult.value(1).toString());
}

// Serves both tax boxes. The picker is opened step by step here because the rate column has to be
// formatted after Load has filled the grid and before the window is shown modally.
void frmIinvitem::PickTax(kvText* box, QLabel* rate) {
    if (!blnEditing) return;
    gPopSQL = QString::fromUtf8(kTaxLookup);
    box->setFocus();
    frmPop* pop = frmPop::Instance();
    pop->appMod = ControlTag(this);
    pop->myForm = this;
    pop->Load();
    pop->vsFG->SetColFormat(2, QStringLiteral("0.00"));
    ui::ExecModal(pop);
    if (!gPopResult.value(0).toBool()) return;
    box->SetText(gPopResult.value(1).toString());
    SetControlTag(box, box->Text());
    // Element 3 is the third column, the rate, already a percentage.
    rate->setText(RateText(rt::Val(gPopResult.value(3).toString())));
}

// Accepts a code or a name, but just of a last-level category, and leaves the code in box and tag.
// Anything else empties box, tag and name.
bool frmIinvitem::CheckCategory() {
    const QString typed = kvtkind->Text();
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT CatCode AS 类别代码, CatName AS 类别名称 FROM iCat WHERE (CatCode = ? OR CatName = ?) "
                       "AND LastLevel = 1"),
        {typed, typed});
    if (rs.IsEOF()) {
        lblCat->clear();
        kvtkind->SetText(QString());
        SetControlTag(kvtkind, QString());
        // An empty box passes, so the user can leave it and come back; ItemSave is what demands a
        // category. Text that matched nothing returns false and is asked again.
        return typed.isEmpty();
    }
    lblCat->setText(FieldValue(rs.Fields(QStringLiteral("类别名称"))).toString());
    kvtkind->SetText(FieldValue(rs.Fields(QStringLiteral("类别代码"))).toString());
    SetControlTag(kvtkind, kvtkind->Text());
    return true;
}

// Here the box ends up with the name and the tag with the id, the other way round from category,
// supplier and tax, where the box holds the code.
bool frmIinvitem::CheckInType() {
    if (kvtSKind->Text().isEmpty()) {
        SetControlTag(kvtSKind, QString());
        return true;
    }
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM iReasonIn"));
    if (FindCodeOrName(rs, kvtSKind->Text(), QStringLiteral("inreason"), QStringLiteral("intypeid"))) {
        kvtSKind->SetText(FieldValue(rs.Fields(QStringLiteral("inreason"))).toString());
        SetControlTag(kvtSKind, FieldValue(rs.Fields(QStringLiteral("intypeid"))).toString());
        return true;
    }
    kvtSKind->SetText(QString());
    SetControlTag(kvtSKind, QString());
    return false;
}

// Besides the check on leaving the box, DataRead uses this to put the supplier's name beside a
// stored code. A code or name not found empties box, tag and name, and an empty box passes.
bool frmIinvitem::CheckSupplier() {
    Recordset rs = gConn->OpenRecordset(QString::fromUtf8(kSupplierLookup));
    const QString typed = kvtSman->Text();
    if (!typed.isEmpty() &&
        FindCodeOrName(rs, kvtSman->Text(), QStringLiteral("供应商代码"), QStringLiteral("供应商名称"))) {
        lblSupplier->setText(FieldValue(rs.Fields(QStringLiteral("供应商名称"))).toString());
        kvtSman->SetText(FieldValue(rs.Fields(QStringLiteral("供应商代码"))).toString());
        SetControlTag(kvtSman, kvtSman->Text());
        return true;
    }
    kvtSman->SetText(QString());
    lblSupplier->clear();
    SetControlTag(kvtSman, QString());
    return typed.isEmpty();
}

// Finds a tax by its code alone, as no name column is given to the search. The percentage goes to
// the label, from which ItemSave reads it back, so box and label must change together.
bool frmIinvitem::CheckTax(kvText* box, QLabel* rate) {
    Recordset rs = gConn->OpenRecordset(QString::fromUtf8(kTaxLookup));
    const QString typed = box->Text();
    if (!typed.isEmpty() && FindCodeOrName(rs, box->Text(), QStringLiteral("税目代码"))) {
        rate->setText(RateText(FieldValue(rs.Fields(QStringLiteral("税率"))).toDouble()));
        box->SetText(FieldValue(rs.Fields(QStringLiteral("税目代码"))).toString());
        SetControlTag(box, box->Text());
        return true;
    }
    box->SetText(QString());
    SetControlTag(box, QString());
    rate->clear();
    return typed.isEmpty();
}

// Maps a box to the check it would get on being left, for a save started while the focus is still
// in it. Controls without a check pass.
bool frmIinvitem::RunCheckOf(QWidget* control) {
    if (control == kvtkind) return CheckCategory();
    if (control == kvtSKind) return CheckInType();
    if (control == kvtTax) return CheckTax(kvtTax, lblSaleTax);
    if (control == kvtPurchaseTax) return CheckTax(kvtPurchaseTax, lblPurchaseTax);
    if (control == kvtSman) return CheckSupplier();
    return true;
}

// ---- toolbar, keys, closing ------------------------------------------------------------

// 保存, and 是 to the question before 新增 or closing: a code the box's
// check refuses is asked again, not saved as emptied.
bool frmIinvitem::SaveFromToolbar() {
    // The focused control is noted once, so the check works on the same box that CheckBeforeSave
    // is given. ItemSave runs after that check has passed.
    QWidget* active = ActiveControl(this);
    return CheckBeforeSave(active, [this, active] { return RunCheckOf(active); }) && ItemSave();
}

// Tells whether the present entry may be replaced. The question comes up when the card is being
// edited and has code, name and both taxes; with less than that, or while browsing, it may go
// without asking.
bool frmIinvitem::EntryMayGo() {
    if (blnEditing && !IsBlank(kvtitemid->Text()) && !IsBlank(txtna1->text()) && !IsBlank(kvtTax->Text()) &&
        !IsBlank(kvtPurchaseTax->Text()))
        return !KeepsEntry(AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo),
                           [this] { return SaveFromToolbar(); });
    return true;
}

void frmIinvitem::NewItem() {
    if (!EntryMayGo()) return; // the entry stays for the user to put right
    vsT->SetCurrTab(0);
    ItemCardClear();
    txtna1->setFocus();
}

bool frmIinvitem::StartItemWithCode(const QString& code) {
    // Written over an entry typed here, the code would take that entry's
    // name and figures for an item of its own.
    if (!EntryMayGo()) return false;
    // CodeChanged ignores a code written over a new entry, so that case is cleared here. When a
    // loaded item is shown, the write below makes CodeChanged do the clearing.
    if (newItem_) ItemCardClear();
    kvtitemid->SetText(code);
    return true;
}

// Opens a browsed item for change. newItem_ stays false, so the save updates the row under
// loadedCode_ and compares it with the stamp in loaded_.
void frmIinvitem::ModifyItem() {
    if (blnEditing) return;
    ItemCardSetEditable(true);
    // An item with stock on hand cannot be switched between active and inactive. This comes after
    // ItemCardSetEditable, which has just enabled the box: a quantity of 12 disables it again, 0
    // leaves it open.
    chkActive->setEnabled(!(rt::Val(lblCurrAmount->text()) > 0));
    ItemFormParts::Info(msg::EditAllowed());
    blnEditing = true;
    // With the box disabled, CodeLeft does nothing and the item keeps its code.
    kvtitemid->SetEnabled(false);
    txtna1->setFocus();
}

// Buttons are told apart by caption, so the words here must match those given to InitForm. A
// caption not handled here goes to the base window.
void frmIinvitem::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        NewItem();
    } else if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            ItemFormParts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("修改")) {
        ModifyItem();
    } else if (word == QStringLiteral("删除")) {
        // Deleting works on a browsed item; during an entry the button does nothing.
        if (!blnEditing) ItemDelete();
    } else if (word == QStringLiteral("清除")) {
        // Unlike 新增, this drops the entry without asking.
        ItemCardClear();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Sees each typed character before the control does; setting keyAscii to 0 drops it.
void frmIinvitem::Form_KeyPress(int& keyAscii) {
    if (!blnEditing) {
        keyAscii = 0;
        ItemFormParts::Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        // Enter in the note shows 当前库存 too; its list and figures take no
        // typed text, so the keyboard goes on past them as Enter goes.
        if (blnInNote) vsT->SetCurrTab(1);
        FocusNextField(this);
        return;
    }
    QWidget* active = ActiveControl(this);
    if (active == kvtitemid) {
        // The list for the code box also contains the space, which the list for the other text
        // boxes at the end does not.
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("' ;"), false, false);
    } else if (active == TxtMax || active == txtmin) {
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("1234567890"), true, true);
    } else if (active == txtCost) {
        // The filter gets the text, the caret and the selected length because a digit may be fine
        // in one place and one decimal too many in another. Qt gives -1 as selection start when
        // nothing is selected; the cursor position is used then.
        keyAscii = DbAccess::FilterNumberKey(keyAscii, txtCost->text(), priceDecimals_,
                                             txtCost->selectionStart() < 0 ? txtCost->cursorPosition()
                                                                           : txtCost->selectionStart(),
                                             int(txtCost->selectedText().size()), false);
    } else {
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
    }
}

// Asks before closing when the entry has each of the boxes ItemSave requires, unit and category
// included. Cancel, or a save that is refused, keeps the window open; a no closes it and drops the
// entry.
void frmIinvitem::closeEvent(QCloseEvent* event) {
    if (blnEditing && !IsBlank(kvtitemid->Text()) && !IsBlank(txtna1->text()) && !IsBlank(txtUnit->text()) &&
        !IsBlank(kvtkind->Text()) && !IsBlank(kvtTax->Text()) && !IsBlank(kvtPurchaseTax->Text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
