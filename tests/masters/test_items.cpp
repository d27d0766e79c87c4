// Items as a user keeps them: the item card's code rule, limits and tax
// items, a modify that leaves the stock the documents wrote, the refusals of
// a duplicate code, of a category another copy took away and of deleting a
// used item, the stock page, a code handed
// over into a card showing another item or holding one typed, and the item
// list with its count line, totals and double click into the card.
#include "masters/master_windows.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_card.h"
#include "masters/item_category_records.h"
#include "masters/item_list.h"
#include "masters/item_records.h"
#include "masters/item_warehouse_use.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

class TestItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    void init();
    void cleanup();

    void finalCode_data();
    void finalCode();
    void newItemTakesRuleLimitsAndCompanyTax();
    void modifyKeepsTheStockDocumentsWrote();
    void duplicateCodeIsRefused();
    void newItemRefusedWhenAnotherCopyTookItsCategory_data();
    void newItemRefusedWhenAnotherCopyTookItsCategory();
    void usedItemIsRefusedEverywhere();
    void unusedItemGoesWithItsPrices();
    void stockPageShowsWarehousesAndLatestReceipt();
    void handedOverCodeClearsLoadedItem();
    void codeFromALineAsksAboutTheEntryTyped_data();
    void codeFromALineAsksAboutTheEntryTyped();
    void keyFiltersAndLockedCard();
    void itemListCountsTotalsAndOpensCard();

private:
    frmIinvitem* OpenCard();
    void AddItem(const QString& code, const QString& name, double qty = 0, double amount = 0);
    // "ItemID|CatCode|ItemName|Unit|TaxRate|PurchaseTaxRate|HighestPoint|LowestPoint|CurrentQty|Cost|costAmount|intypeid|Active"
    QString Item(const QString& code);

    std::unique_ptr<TestBook> book_;
};

void TestItems::init() {
    book_ = std::make_unique<TestBook>();
    book_->LoginAs();
    book_->Exec(QStringLiteral("DELETE FROM cMyInfo"));
    book_->Exec(QStringLiteral("INSERT INTO cMyInfo (Company, ValueAddedTax) VALUES ('测试公司', '01')"));
    book_->Exec(QStringLiteral("INSERT INTO iCat (CatCode, CatName, Level, SuperCatID, LastLevel) VALUES "
                               "('A', '食品', 1, '', 0), ('A1', '饮料', 2, 'A', 1), ('B1', '日用', 1, '', 1)"));
    book_->Exec(QStringLiteral("INSERT INTO iWareHouse (WareHouseID, WHName, WHUseFlag, MainWH) VALUES "
                               "('01', '一号库', 1, 1), ('02', '二号库', 1, 0)"));
    gMenuKey = QStringLiteral("iItems");
}

void TestItems::cleanup() {
    {
        UiScript quiet;
        quiet.SetFailOnUnexpected(false);
        WindowRegistry::CloseAll();
    }
    book_.reset();
}

frmIinvitem* TestItems::OpenCard() {
    auto* w = WindowRegistry::Get<frmIinvitem>();
    drive::Show(w);
    return w;
}

void TestItems::AddItem(const QString& code, const QString& name, double qty, double amount) {
    book_->Exec(QStringLiteral("INSERT INTO iItem (ItemID, CatCode, ItemName, Unit, SaleTaxCode, TaxRate, "
                               "PurchaseTaxCode, PurchaseTaxRate, HighestPoint, LowestPoint, CurrentQty, Cost, "
                               "costAmount, Active) VALUES (?, 'A1', ?, '个', '01', 13, '01', 13, 20, 1, ?, ?, ?, 1)"),
                {code, name, qty, qty == 0 ? 0.0 : amount / qty, amount});
}

QString TestItems::Item(const QString& code) {
    return book_
        ->Scalar(QStringLiteral("SELECT ItemID || '|' || CatCode || '|' || ItemName || '|' || Unit || '|' || TaxRate "
                                "|| '|' || PurchaseTaxRate || '|' || HighestPoint || '|' || LowestPoint || '|' || "
                                "CurrentQty || '|' || Cost || '|' || costAmount || '|' || IFNULL(intypeid, 'Null') || "
                                "'|' || Active FROM iItem WHERE ItemID = ?"),
                 {code})
        .toString();
}

void TestItems::finalCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("code");
    QTest::newRow("own part") << "07"
                              << "A1"
                              << "A107";
    QTest::newRow("already in front") << "A107"
                                      << "A1"
                                      << "A107";
    QTest::newRow("category alone") << "A1"
                                    << "A1"
                                    << "";
    QTest::newRow("cut to 20") << "1234567890123456789"
                               << "A101"
                               << "A1011234567890123456";
    QTest::newRow("trimmed") << " 07 "
                             << "A1"
                             << "A107";
}

void TestItems::finalCode() {
    QFETCH(QString, typed);
    QFETCH(QString, category);
    QFETCH(QString, code);
    QCOMPARE(ItemFinalCode(typed, category), code);
}

void TestItems::newItemTakesRuleLimitsAndCompanyTax() {
    UiScript ui;
    auto* w = OpenCard();
    // A new card proposes the company's value-added tax item, its rate in percent.
    QCOMPARE(w->kvtTax->Text(), QStringLiteral("01"));
    QCOMPARE(w->lblSaleTax->text(), QStringLiteral("13"));
    QCOMPARE(w->kvtPurchaseTax->Text(), QStringLiteral("01"));
    QVERIFY(w->chkActive->isChecked());

    drive::Type(w->txtna1, QStringLiteral("橙汁"));
    ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("A1")));
    drive::Focus(w->kvtkind);
    emit w->kvtkind->BtnClick();
    QVERIFY(ui.Verify());
    QCOMPARE(w->lblCat->text(), QStringLiteral("饮料"));
    drive::Type(w->kvtitemid, QStringLiteral("07"));
    drive::Focus(w->txtUnit);
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("A107"));
    drive::Focus(w->kvtitemid); // only the own part is edited
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("07"));
    drive::Type(w->txtUnit, QStringLiteral("瓶"));
    drive::Type(w->txtCost, QStringLiteral("2.5"));
    drive::Type(w->txtNote, QString(60, QLatin1Char('n')));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    // The upper limit left empty is no limit (0), the lower one the rule's 1.
    QCOMPARE(Item(QStringLiteral("A107")), QStringLiteral("A107|A1|橙汁|瓶|13.0|13.0|0.0|1.0|0.0|2.5|0|Null|1"));
    QCOMPARE(book_->Scalar(QStringLiteral("SELECT length(SpecialFeatures) FROM iItem")).toInt(), 50);
    // The card is blank again for the next item.
    QVERIFY(w->IsNewItem());
    QCOMPARE(w->txtna1->text(), QString());
    // Loaded again, the item without an upper limit shows the box empty.
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    QCOMPARE(w->TxtMax->text(), QString());
    drive::Press(w, QStringLiteral("清除"));

    // The code of the category alone is refused.
    drive::Type(w->txtna1, QStringLiteral("空"));
    drive::Type(w->kvtkind, QStringLiteral("饮料")); // a category typed by its name
    drive::Type(w->txtUnit, QStringLiteral("个"));
    QCOMPARE(ControlTag(w->kvtkind), QStringLiteral("A1"));
    drive::Type(w->kvtitemid, QStringLiteral("A1"));
    ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iItem")), 1);
    book_->CheckIntegrityAtEnd();
}

void TestItems::modifyKeepsTheStockDocumentsWrote() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"));
    UiScript ui;
    auto* w = OpenCard();
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    QVERIFY(!w->blnEditing);
    // A stock document moves the item while the card shows it.
    book_->Exec(QStringLiteral("UPDATE iItem SET CurrentQty = 12, Cost = 2.345678, costAmount = 28.15 "
                               "WHERE ItemID = 'A107'"));
    // A stored 20 (perhaps an empty box of an earlier version) stays a limit.
    QCOMPARE(w->TxtMax->text(), QStringLiteral("20"));
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(w, QStringLiteral("修改"));
    QVERIFY(!w->kvtitemid->Enabled());
    drive::Type(w->txtna1, QStringLiteral("鲜橙汁"));
    drive::Type(w->TxtMax, QStringLiteral("50"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(Item(QStringLiteral("A107")),
             QStringLiteral("A107|A1|鲜橙汁|个|13.0|13.0|50.0|1.0|12.0|2.345678|28.15|Null|1"));
    QCOMPARE(book_->Count(QStringLiteral("iItem")), 1);
    book_->CheckIntegrityAtEnd();
}

void TestItems::duplicateCodeIsRefused() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"), 5, 10);
    UiScript ui;
    auto* w = OpenCard();
    drive::Type(w->txtna1, QStringLiteral("另一种"));
    drive::Type(w->kvtkind, QStringLiteral("A1"));
    drive::Type(w->txtUnit, QStringLiteral("箱"));
    // Typed without leaving the box: the save itself meets the existing code.
    drive::Type(w->kvtitemid, QStringLiteral("07"));
    ui.ExpectMessage(QStringLiteral("货品代码已经存在！"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(Item(QStringLiteral("A107")), QStringLiteral("A107|A1|橙汁|个|13.0|13.0|20.0|1.0|5.0|2.0|10|Null|1"));
    QCOMPARE(w->txtna1->text(), QStringLiteral("另一种")); // the entry stays to be put right
    // Leaving the code box after the refusal puts the category in front once.
    drive::Focus(w->txtspec);
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("A107"));
    book_->CheckIntegrityAtEnd();
}

namespace {

// What the other copy does to the category A1 between the card's choice and its save.
using OtherCopy = std::function<void(Connection&)>;

void DeleteCategory(Connection& c) {
    QCOMPARE(DeleteItemCategory(c, QStringLiteral("A1")), CategoryDeleteCheck::Deletable);
}

void AddSubCategory(Connection& c) {
    ItemCategoryEntry child;
    child.code = QStringLiteral("A101");
    child.parentCode = QStringLiteral("A1");
    child.parentLevel = 2;
    child.name = QStringLiteral("果汁");
    QCOMPARE(SaveItemCategory(c, child), QString());
}

} // namespace

Q_DECLARE_METATYPE(OtherCopy)

void TestItems::newItemRefusedWhenAnotherCopyTookItsCategory_data() {
    QTest::addColumn<OtherCopy>("elsewhere");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("category deleted") << OtherCopy(DeleteCategory) << "数据已被其他用户删除！";
    QTest::newRow("category given a sub-category")
        << OtherCopy(AddSubCategory) << "数据已被其他用户修改，请重新打开后再修改！";
}

void TestItems::newItemRefusedWhenAnotherCopyTookItsCategory() {
    QFETCH(OtherCopy, elsewhere);
    QFETCH(QString, refusal);
    UiScript ui;
    auto* w = OpenCard();
    drive::Type(w->txtna1, QStringLiteral("橙汁"));
    drive::Type(w->kvtkind, QStringLiteral("饮料"));
    drive::Type(w->txtUnit, QStringLiteral("瓶"));
    QCOMPARE(ControlTag(w->kvtkind), QStringLiteral("A1"));
    drive::Type(w->kvtitemid, QStringLiteral("07"));
    {
        Connection other;
        other.Open(book_->Path());
        elsewhere(other);
    }
    ui.ExpectMessage(refusal);
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iItem")), 0);
    // What was typed stays for the user to file on another category.
    QVERIFY(w->IsNewItem());
    QVERIFY(w->blnEditing);
    QCOMPARE(w->txtna1->text(), QStringLiteral("橙汁"));
    QCOMPARE(w->txtUnit->text(), QStringLiteral("瓶"));
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("A107"));
    QCOMPARE(w->lblCat->text(), QStringLiteral("饮料"));
    book_->CheckIntegrityAtEnd();
}

void TestItems::usedItemIsRefusedEverywhere() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"));
    const QStringList places = ItemUsePlaces();
    QVERIFY(places.contains(QStringLiteral("pReturnDetail.WareID")));
    for (const QString& place : places) {
        const QString table = place.section(QLatin1Char('.'), 0, 0);
        const QString column = place.section(QLatin1Char('.'), 1, 1);
        book_->Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('A107')").arg(table, column));
        QVERIFY2(ItemIsUsed(book_->Conn(), QStringLiteral("A107")), qPrintable(place));
        QCOMPARE(ItemDelete(book_->Conn(), QStringLiteral("A107")), ItemDeleteResult::InUse);
        book_->Exec(QStringLiteral("DELETE FROM %1").arg(table));
    }
    QVERIFY(!ItemIsUsed(book_->Conn(), QStringLiteral("A107")));

    // From the card: a stock row (even of no quantity) makes the item used.
    book_->Exec(QStringLiteral("INSERT INTO iInv (WareHouseID, ItemID, QuantityInStock) VALUES ('01', 'A107', 0)"));
    UiScript ui;
    auto* w = OpenCard();
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复"), ui::vbOK);
    ui.ExpectMessage(QStringLiteral("此货品已经使用,不许删除!"));
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iItem")), 1);
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("A107"));
    book_->CheckIntegrityAtEnd();
}

void TestItems::unusedItemGoesWithItsPrices() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"));
    AddItem(QStringLiteral("A108"), QStringLiteral("苹果汁"));
    book_->Exec(QStringLiteral("INSERT INTO sPriceDetail (SaleReportID, ItemID, Retail) VALUES ('P1', 'A107', 3), "
                               "('P1', 'A108', 4)"));
    book_->Exec(QStringLiteral("INSERT INTO iItemPrices (ItemID, PriceName, UnitPrice) VALUES ('A107', '零售', 3)"));
    UiScript ui;
    auto* w = OpenCard();
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复"), ui::vbOK);
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iItem")), 1);
    QCOMPARE(book_->Count(QStringLiteral("sPriceDetail"), QStringLiteral("ItemID = 'A107'")), 0);
    QCOMPARE(book_->Count(QStringLiteral("iItemPrices")), 0);
    QCOMPARE(book_->Count(QStringLiteral("sPriceDetail")), 1);
    QVERIFY(w->IsNewItem());
    book_->CheckIntegrityAtEnd();
}

void TestItems::stockPageShowsWarehousesAndLatestReceipt() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"), 10, 1234.5);
    book_->Exec(QStringLiteral("INSERT INTO iInv (WareHouseID, ItemID, QuantityInStock, ISumMoney, LastInDate) "
                               "VALUES ('01', 'A107', 10, 1234.5, '2024年03月02日'), "
                               "('02', 'A107', 0, 5, '2024年03月11日')"));
    UiScript ui;
    auto* w = OpenCard();
    QCOMPARE(w->txtmoney->text(), QStringLiteral("￥0.00")); // a blank card
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    QCOMPARE(drive::Cell(w->vshinfo, 0, 1), QStringLiteral("仓库名称"));
    QCOMPARE(drive::Cell(w->vshinfo, 1, 1), QStringLiteral("一号库"));
    QCOMPARE(w->vshinfo->ValueMatrix(1, 3), 123.45);
    QCOMPARE(drive::Cell(w->vshinfo, 2, 1), QStringLiteral("二号库"));
    QCOMPARE(w->vshinfo->ValueMatrix(2, 3), 0.0); // no quantity: no unit price
    QVERIFY(w->vshinfo->ColHidden(0));
    QCOMPARE(w->txtquantity->text(), QStringLiteral("10"));
    QCOMPARE(w->txtmoney->text(), QStringLiteral("￥1,239.50"));
    QCOMPARE(w->TxtDate->text(), QStringLiteral("2024年03月11日"));

    // Enter in the note box brings the stock page forward.
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(w, QStringLiteral("修改"));
    drive::Focus(w->txtNote);
    drive::Key(w, Qt::Key_Return);
    QCOMPARE(w->vsT->CurrTab(), 1);
    // Stock above 0: the item cannot be made inactive.
    QVERIFY(!w->chkActive->isEnabled());
    QVERIFY(ui.Verify());
}

void TestItems::handedOverCodeClearsLoadedItem() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"), 3, 6);
    UiScript ui;
    auto* w = OpenCard();
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    QCOMPARE(w->txtna1->text(), QStringLiteral("橙汁"));
    // A document hands over a code the book lacks: the card starts a new item under it.
    w->kvtitemid->SetText(QStringLiteral("A199"));
    QVERIFY(w->IsNewItem());
    QVERIFY(w->blnEditing);
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("A199"));
    QCOMPARE(w->txtna1->text(), QString());
    QCOMPARE(w->lblCurrAmount->text(), QString());
    QVERIFY(w->kvtkind->Enabled());
}

// A document's line offers the card for a code the book lacks while the card
// is open with an item typed and not saved: the card asks about that entry,
// as before 新增, and the code never replaces the one typed in an entry kept.
void TestItems::codeFromALineAsksAboutTheEntryTyped_data() {
    QTest::addColumn<QString>("unit");    // typed on the card before the line's code comes
    QTest::addColumn<int>("answer");      // to the question about the entry (0: none asked)
    QTest::addColumn<QString>("refusal"); // the save's, to 是
    QTest::addColumn<QString>("shownCode");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<int>("items"); // in the book afterwards
    QTest::newRow("left unsaved") << "个" << int(ui::vbNo) << QString() << "B9" << QString() << 0;
    QTest::newRow("saved first") << "个" << int(ui::vbYes) << QString() << "B9" << QString() << 1;
    // No unit: the save is refused and the entry stays as typed.
    QTest::newRow("save refused") << QString() << int(ui::vbYes) << QStringLiteral("必需的资料填写不全") << "A150"
                                  << "台灯" << 0;
}

void TestItems::codeFromALineAsksAboutTheEntryTyped() {
    QFETCH(QString, unit);
    QFETCH(int, answer);
    QFETCH(QString, refusal);
    QFETCH(QString, shownCode);
    QFETCH(QString, shownName);
    QFETCH(int, items);
    UiScript ui;
    auto* w = OpenCard();
    drive::Type(w->txtna1, QStringLiteral("台灯"));
    drive::Type(w->kvtkind, QStringLiteral("饮料"));
    drive::Type(w->txtUnit, unit);
    drive::Type(w->kvtitemid, QStringLiteral("50"));
    drive::Focus(w->txtna1);
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("A150"));

    ui.ExpectMessage(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbYes);
    ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), answer);
    if (!refusal.isEmpty()) ui.ExpectMessage(refusal);
    QVERIFY(FormParts::OfferNewItem(QStringLiteral("B9")));
    QVERIFY(ui.Verify());
    QCOMPARE(w->kvtitemid->Text(), shownCode);
    QCOMPARE(w->txtna1->text(), shownName);
    QCOMPARE(book_->Count(QStringLiteral("iItem")), items);
    if (items) QCOMPARE(Item(QStringLiteral("A150")).section(u'|', 0, 3), QStringLiteral("A150|A1|台灯|个"));

    // Nothing typed on the card: the code goes in without a question.
    drive::Press(w, QStringLiteral("清除"));
    ui.ExpectMessage(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbYes);
    QVERIFY(FormParts::OfferNewItem(QStringLiteral("B8")));
    QVERIFY(ui.Verify());
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("B8"));
}

void TestItems::keyFiltersAndLockedCard() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"));
    UiScript ui;
    auto* w = OpenCard();
    drive::Type(w->kvtitemid, QStringLiteral("B 1'2;"));
    QCOMPARE(w->kvtitemid->Text(), QStringLiteral("B12"));
    drive::Type(w->TxtMax, QStringLiteral("1a2-3"));
    QCOMPARE(w->TxtMax->text(), QStringLiteral("123"));
    drive::Type(w->txtCost, QStringLiteral("2.3456"));
    QCOMPARE(w->txtCost->text(), QStringLiteral("2.34")); // the book's price decimals
    drive::Type(w->txtna1, QStringLiteral("it's"));
    QCOMPARE(w->txtna1->text(), QStringLiteral("its"));

    // A loaded item is locked: keys answer with the locked message, words in the wrong state with theirs.
    w->kvtitemid->SetText(QStringLiteral("A107"));
    w->DataRead();
    ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
    drive::Type(w->txtna1, QStringLiteral("x"));
    QCOMPARE(w->txtna1->text(), QStringLiteral("橙汁"));
    ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
}

void TestItems::itemListCountsTotalsAndOpensCard() {
    AddItem(QStringLiteral("A107"), QStringLiteral("橙汁"), 2, 1.005);
    AddItem(QStringLiteral("A108"), QStringLiteral("苹果汁"), 3, 2.675);
    book_->Exec(
        QStringLiteral("INSERT INTO iItem (ItemID, CatCode, ItemName, Active) VALUES ('B101', 'B1', '毛巾', 0)"));
    UiScript ui;
    gMenuKey = QStringLiteral("iItemList");
    auto* list = WindowRegistry::Get<frmIitemfind>();
    drive::Show(list);
    QCOMPARE(list->lblTotal->text(), QStringLiteral("符合条件的货品共  3 种")); // inactive items too
    QCOMPARE(drive::Cell(list->vs1, 1, 1), QStringLiteral("A107"));
    QCOMPARE(drive::Cell(list->vs1, 0, 5), QStringLiteral("  平均成本  "));
    QVERIFY(list->vs1->ColHidden(0));
    QVERIFY(list->vs1->ColHidden(10));
    QCOMPARE(list->lblQuantity->text(), QStringLiteral("5"));
    QCOMPARE(list->lblMoney->text(), QStringLiteral("￥3.68")); // 1.00 + 2.68, each rounded first
    ui.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(list, QStringLiteral("打印"));
    QVERIFY(ui.Verify());
    QCOMPARE(gPrintReportID, QStringLiteral("I003"));
    QCOMPARE(gPrintMode, 2);

    // One category picked by its name.
    list->OptCat->click();
    drive::Type(list->wtItem, QStringLiteral("日用"));
    drive::Focus(list->vs1);
    QCOMPARE(ControlTag(list->wtItem), QStringLiteral("B1"));
    drive::Press(list, QStringLiteral("查询"));
    QCOMPARE(list->lblTotal->text(), QStringLiteral("符合条件的货品共  1 种"));
    // The item option with nothing picked lists nothing.
    list->optItem->click();
    drive::Press(list, QStringLiteral("查询"));
    QCOMPARE(list->lblTotal->text(), QStringLiteral("符合条件的货品共  0 种"));
    QCOMPARE(list->lblMoney->text(), QStringLiteral("￥0.00"));

    // A double click hands the item to the card and closes the list.
    list->OptAll->click();
    drive::Press(list, QStringLiteral("查询"));
    list->vs1->Select(2, 1);
    emit list->vs1->DblClick();
    QTRY_VERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmIitemfind")));
    auto* card = WindowRegistry::Find<frmIinvitem>();
    QVERIFY(card);
    QCOMPARE(card->kvtitemid->Text(), QStringLiteral("A108"));
    QCOMPARE(card->txtna1->text(), QStringLiteral("苹果汁"));
    QVERIFY(!card->blnEditing);
    QVERIFY(ui.Verify());
}

QTEST_MAIN(TestItems)
#include "test_items.moc"
