// The item categories as a user keeps them under the rule "223": codes of 2,
// 4 and 7 characters, the code-length message, the parent's LastLevel after a
// child is saved and after its last child is deleted, the delete refusals,
// the count line, a book without a rule, and a new child whose parent
// another copy of the program deleted or filed an item on meanwhile.
#include "masters/master_windows.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_categories.h"
#include "masters/item_category_records.h"
#include "masters/item_records.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

// Drives the item category window and the record functions behind it against a book built anew for
// each test. init makes the book, logs in and sets the rule before a test opens the window;
// cleanup closes the windows before it destroys the book. The window tests type into the controls
// and press buttons by caption, while a UiScript holds the expected messages, so an expectation
// has to be queued before the action that raises it. Results are read both from the controls and
// from the iCat row, which Row joins into one string.
class TestItemCategories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    void init();
    void cleanup();

    void ruleDigitsAndPattern_data();
    void ruleDigitsAndPattern();
    void codesFollowTheRuleAndParentsTheirChildren();
    void modifyChangesOnlyNameAndNote();
    void deleteAndParentFlagGoTogether();
    void bookWithoutRuleSavesNoCategory();
    void newChildRefusedWhenAnotherCopyTookItsParent_data();
    void newChildRefusedWhenAnotherCopyTookItsParent();

private:
    frmIitemkind* Open();
    // The grid row showing the code, made current and double-clicked.
    void ShowRow(frmIitemkind* w, const QString& code);
    void Enter(frmIitemkind* w, const QString& name, const QString& parent, const QString& own);
    QString Row(const QString& code);

    // Qt Test calls init and cleanup around each test function and each data row, so categories
    // left by one case cannot reach the next.
    std::unique_ptr<TestBook> book_;
};

void TestItemCategories::init() {
    book_ = std::make_unique<TestBook>();
    book_->LoginAs();
    // An UPDATE, so it counts on the new book already holding an ItemCategoryRule row; without one
    // it would change nothing and the tests would run with no rule.
    book_->Exec(QStringLiteral("UPDATE gSystem SET SysValue = '223' WHERE SysID = 'ItemCategoryRule'"));
    gMenuKey = QStringLiteral("iItemCat");
}

void TestItemCategories::cleanup() {
    {
        UiScript quiet;
        // A test may end with an entry still being edited, so a message raised while closing must
        // not count as a failure here.
        quiet.SetFailOnUnexpected(false);
        WindowRegistry::CloseAll();
    }
    // The book goes last, after the windows that work on it are closed.
    book_.reset();
}

frmIitemkind* TestItemCategories::Open() {
    auto* w = WindowRegistry::Get<frmIitemkind>();
    drive::Show(w);
    return w;
}

void TestItemCategories::ShowRow(frmIitemkind* w, const QString& code) {
    const int row = w->vsitem->FindRow(code, -1, 0);
    // Above 0 rules out both a code not found and the heading row. A failure here returns only
    // from this helper; the calling test runs on.
    QVERIFY2(row > 0, qPrintable(code));
    w->vsitem->Select(row, 0);
    emit w->vsitem->DblClick();
}

// The parent goes in before the own part, because the window puts the parent's code in front:
// parent 01 and own 02 become 0102.
void TestItemCategories::Enter(frmIitemkind* w, const QString& name, const QString& parent, const QString& own) {
    drive::Type(w->txtName, name);
    drive::Type(w->kvtItem, parent);
    drive::Type(w->kvtNo, own);
    // Leaving the code box is what makes the window check and complete the code, so the focus has
    // to move on before a test reads it.
    drive::Focus(w->txtCatNote);
}

// "code|name|Level|SuperCatID|LastLevel|note", empty when there is no such row.
QString TestItemCategories::Row(const QString& code) {
    // A NULL operand makes the whole || result NULL, which would read as a missing row; IFNULL
    // keeps categories without a parent or a note visible.
    return book_
        ->Scalar(QStringLiteral("SELECT CatCode || '|' || CatName || '|' || Level || '|' || "
                                "IFNULL(SuperCatID, '') || '|' || LastLevel || '|' || IFNULL(CatNote, '') "
                                "FROM iCat WHERE CatCode = ?"),
                 {code})
        .toString();
}

void TestItemCategories::ruleDigitsAndPattern_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QList<int>>("digits"); // levels 0 to 3
    QTest::addColumn<QString>("pattern");
    // The level counts from 0 and picks one character of the rule, so level 2 of 223 gives 3 and
    // level 3, past the end, gives 0.
    QTest::newRow("223") << "223" << QList<int>{2, 2, 3, 0} << "** ** *** ";
    // The x stands for no characters but still gets its closing space, hence the two spaces
    // between ** and ****.
    QTest::newRow("no digit") << "2x4" << QList<int>{2, 0, 4, 0} << "**  **** ";
    QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0} << "";
}

void TestItemCategories::ruleDigitsAndPattern() {
    QFETCH(QString, rule);
    QFETCH(QList<int>, digits);
    QFETCH(QString, pattern);
    for (int level = 0; level < digits.size(); ++level) QCOMPARE(int(GetRuleDigit(rule, short(level))), digits[level]);
    QCOMPARE(CategoryRulePattern(rule), pattern);
}

void TestItemCategories::codesFollowTheRuleAndParentsTheirChildren() {
    UiScript ui;
    auto* w = Open();
    QCOMPARE(w->lblIdMode->text(), QStringLiteral("** ** *** "));

    // One character where the first level takes two.
    ui.ExpectMessage(QStringLiteral("请输入  2 位代码!"));
    drive::Type(w->txtName, QStringLiteral("食品"));
    drive::Type(w->kvtNo, QStringLiteral("1"));
    drive::Focus(w->txtCatNote);
    QVERIFY(ui.Verify());
    // The refused code is cleared, but the name stays: only the code is typed again below, and the
    // saved row still carries the name.
    QCOMPARE(w->kvtNo->Text(), QString());

    drive::Type(w->kvtNo, QStringLiteral("01"));
    drive::Focus(w->txtCatNote);
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(Row(QStringLiteral("01")), QStringLiteral("01|食品|1||1|"));

    // A child under 01 takes two own characters; a grandchild three.
    Enter(w, QStringLiteral("饮料"), QStringLiteral("01"), QStringLiteral("02"));
    QCOMPARE(w->lblSuperCatName->text(), QStringLiteral("食品"));
    QCOMPARE(w->kvtNo->Text(), QStringLiteral("0102"));
    drive::Press(w, QStringLiteral("保存"));
    // The own part is three characters at this level: 0102 and 123 give the seven characters
    // 0102123.
    Enter(w, QStringLiteral("果汁"), QStringLiteral("0102"), QStringLiteral("123"));
    drive::Press(w, QStringLiteral("保存"));
    // 0102 has a child by now, so its flag is 0, while the new grandchild has none and carries 1.
    QCOMPARE(Row(QStringLiteral("0102")), QStringLiteral("0102|饮料|2|01|0|"));
    QCOMPARE(Row(QStringLiteral("0102123")), QStringLiteral("0102123|果汁|3|0102|1|"));
    QCOMPARE(Row(QStringLiteral("01")), QStringLiteral("01|食品|1||0|"));
    QCOMPARE(w->lblCount->text(), QStringLiteral("类别代码中 1级类共 1种 2级类共 1种 3级类共 1种"));
    ui.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(w, QStringLiteral("打印"));
    QVERIFY(ui.Verify());
    QCOMPARE(gPrintReportID, QStringLiteral("gitemkind"));
    QCOMPARE(gPrintMode, 1);

    // Typing an existing code shows that category instead of a new entry.
    drive::Type(w->kvtNo, QStringLiteral("01"));
    drive::Focus(w->txtCatNote);
    // Showing a stored category also locks it, which is why the save below answers with the locked
    // message.
    QVERIFY(!w->IsEditing());
    QCOMPARE(w->txtName->text(), QStringLiteral("食品"));
    ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    book_->CheckIntegrityAtEnd();
}

void TestItemCategories::modifyChangesOnlyNameAndNote() {
    book_->Exec(QStringLiteral("INSERT INTO iCat (CatCode, CatName, Level, SuperCatID, LastLevel, CatNote) VALUES "
                               "('01', '食品', 1, '', 0, ''), ('0102', '饮料', 2, '01', 1, '旧')"));
    UiScript ui;
    auto* w = Open();
    ShowRow(w, QStringLiteral("0102"));
    QCOMPARE(w->lblSuperCatName->text(), QStringLiteral("食品"));
    // A category opened from the grid stays locked until this button is pressed.
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(w, QStringLiteral("修改"));
    drive::Type(w->txtName, QStringLiteral("饮品"));
    drive::Type(w->txtCatNote, QStringLiteral("新说明"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(Row(QStringLiteral("0102")), QStringLiteral("0102|饮品|2|01|1|新说明"));
    // Still two rows: the save changed 0102 in place and added none.
    QCOMPARE(book_->Count(QStringLiteral("iCat")), 2);
    book_->CheckIntegrityAtEnd();
}

void TestItemCategories::deleteAndParentFlagGoTogether() {
    book_->Exec(QStringLiteral("INSERT INTO iCat (CatCode, CatName, Level, SuperCatID, LastLevel, CatNote) VALUES "
                               "('01', '食品', 1, '', 0, ''), ('0101', '糖果', 2, '01', 1, ''), "
                               "('0102', '饮料', 2, '01', 1, ''), ('02', '日用', 1, '', 1, '')"));
    // 02 has no child category, so this item is the one thing that stands in the way of deleting
    // it.
    book_->Exec(QStringLiteral("INSERT INTO iItem (ItemID, CatCode, ItemName) VALUES ('020001', '02', '毛巾')"));
    UiScript ui;
    auto* w = Open();

    ShowRow(w, QStringLiteral("01"));
    // Only the refusal is queued, not the confirming question: the checks come before the user is
    // asked.
    ui.ExpectMessage(QStringLiteral("非末级类别代码,不能删除!"));
    drive::Press(w, QStringLiteral("删除"));
    ShowRow(w, QStringLiteral("02"));
    ui.ExpectMessage(QStringLiteral("此类别下已存在货品,不能删除!"));
    drive::Press(w, QStringLiteral("删除"));

    // One of two children: the parent keeps its children flag; Cancel deletes nothing.
    ShowRow(w, QStringLiteral("0101"));
    ui.ExpectMessage(QStringLiteral("你现在要删除一类别,确定吗?"), ui::vbCancel);
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(!Row(QStringLiteral("0101")).isEmpty());
    ui.ExpectMessage(QStringLiteral("你现在要删除一类别,确定吗?"), ui::vbOK);
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(Row(QStringLiteral("0101")).isEmpty());
    QCOMPARE(Row(QStringLiteral("01")), QStringLiteral("01|食品|1||0|"));

    // The last child: the parent is last-level again.
    ShowRow(w, QStringLiteral("0102"));
    ui.ExpectMessage(QStringLiteral("你现在要删除一类别,确定吗?"), ui::vbOK);
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(ui.Verify());
    QCOMPARE(Row(QStringLiteral("01")), QStringLiteral("01|食品|1||1|"));
    // Only 01 and 02 are left. Levels without categories drop out of the line instead of showing
    // 0.
    QCOMPARE(w->lblCount->text(), QStringLiteral("类别代码中 1级类共 2种"));

    // The delete and the parent's flag are one unit: a refused flag update keeps the child.
    book_->Exec(QStringLiteral("INSERT INTO iCat (CatCode, CatName, Level, SuperCatID, LastLevel) VALUES "
                               "('0103', '茶叶', 2, '01', 1)"));
    // The row above was inserted directly, so the parent's flag, back at 1 since the last delete,
    // has to be set by hand to match.
    book_->Exec(QStringLiteral("UPDATE iCat SET LastLevel = 0 WHERE CatCode = '01'"));
    // Created after the UPDATE above, which it would otherwise refuse. ABORT undoes only the
    // failing statement, so 0103 survives only if the function rolls back its own delete as well.
    book_->Exec(QStringLiteral("CREATE TRIGGER refuse_flag BEFORE UPDATE OF LastLevel ON iCat "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Called directly rather than through the window, so that the exception reaches the test.
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteItemCategory(book_->Conn(), QStringLiteral("0103")));
    QVERIFY(!Row(QStringLiteral("0103")).isEmpty());
    QCOMPARE(Row(QStringLiteral("01")), QStringLiteral("01|食品|1||0|"));
    book_->CheckIntegrityAtEnd();
}

void TestItemCategories::bookWithoutRuleSavesNoCategory() {
    book_->Exec(QStringLiteral("DELETE FROM gSystem WHERE SysID = 'ItemCategoryRule'"));
    UiScript ui;
    // Queued before Open, since the message comes up while the window is opening.
    ui.ExpectMessage(QStringLiteral("没有设定货品类别的编码方式"));
    auto* w = Open();
    QVERIFY(ui.Verify());
    QCOMPARE(w->lblIdMode->text(), QStringLiteral("XX XX XX"));
    drive::Type(w->txtName, QStringLiteral("食品"));
    drive::Type(w->kvtNo, QStringLiteral("01"));
    // Queued a second time because the save raises the message again, apart from the one at
    // opening.
    ui.ExpectMessage(QStringLiteral("没有设定货品类别的编码方式"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iCat")), 0);
}

namespace {

// What the other copy does to the parent 01 between the choice and the save.
using OtherCopy = std::function<void(Connection&)>;

void DeleteParent(Connection& c) {
    // Deletable is also the result of a delete that was carried out, not just of a check that
    // passed.
    QCOMPARE(DeleteItemCategory(c, QStringLiteral("01")), CategoryDeleteCheck::Deletable);
}

void FileItemOnParent(Connection& c) {
    ItemRecord item;
    // 01 is the category and 0001 the item's own part. The item can be filed because 01 has no
    // child yet.
    item.itemId = QStringLiteral("010001");
    item.catCode = QStringLiteral("01");
    item.itemName = QStringLiteral("面粉");
    QCOMPARE(ItemSave(c, item, true), ItemSaveResult::Added);
}

} // namespace

// The test data table carries the function through Qt's metatype system; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(OtherCopy)

void TestItemCategories::newChildRefusedWhenAnotherCopyTookItsParent_data() {
    QTest::addColumn<OtherCopy>("elsewhere");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("parentAfter"); // the row of 01 once refused
    // The explicit OtherCopy is needed: a bare function name would go in as a pointer, which does
    // not match the column's type.
    QTest::newRow("parent deleted") << OtherCopy(DeleteParent) << "数据已被其他用户删除！"
                                    << "";
    // Filing an item leaves the parent's row as it was, LastLevel 1 included, so the save cannot
    // detect this case from that row alone.
    QTest::newRow("item filed on the parent")
        << OtherCopy(FileItemOnParent) << "数据已被其他用户修改，请重新打开后再修改！"
        << "01|食品|1||1|";
}

void TestItemCategories::newChildRefusedWhenAnotherCopyTookItsParent() {
    QFETCH(OtherCopy, elsewhere);
    QFETCH(QString, refusal);
    QFETCH(QString, parentAfter);
    book_->Exec(QStringLiteral("INSERT INTO iCat (CatCode, CatName, Level, SuperCatID, LastLevel, CatNote) VALUES "
                               "('01', '食品', 1, '', 1, '')"));
    UiScript ui;
    auto* w = Open();
    Enter(w, QStringLiteral("饮料"), QStringLiteral("01"), QStringLiteral("02"));
    // The parent was accepted when it was typed, so the refusal below can only come from the save
    // checking it again.
    QCOMPARE(w->lblSuperCatName->text(), QStringLiteral("食品"));
    {
        // A second connection to the same book file plays the other copy. The block ends its life
        // before the window saves.
        Connection other;
        other.Open(book_->Path());
        elsewhere(other);
    }
    ui.ExpectMessage(refusal);
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QVERIFY(Row(QStringLiteral("0102")).isEmpty());
    QCOMPARE(Row(QStringLiteral("01")), parentAfter);
    // What was typed stays for the user to file elsewhere.
    QVERIFY(w->IsEditing());
    QCOMPARE(w->txtName->text(), QStringLiteral("饮料"));
    QCOMPARE(w->kvtItem->Text(), QStringLiteral("01"));
    QCOMPARE(w->kvtNo->Text(), QStringLiteral("0102"));
    book_->CheckIntegrityAtEnd();
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below it for
// the program to link.
QTEST_MAIN(TestItemCategories)
#include "test_item_categories.moc"
