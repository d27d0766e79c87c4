// Warehouses as a user keeps them: at most one main warehouse whichever row
// held it before, a keeper typed by name stored as the employee's code, the
// list and its count line, the wrong-state words, and the refusal to delete
// a warehouse the book uses.
#include "masters/master_windows.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_warehouse_use.h"
#include "masters/warehouse_records.h"
#include "masters/warehouses.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

// The book is a member here, not a local of each test, because cleanup() must close the windows
// while the book still exists.
class TestWarehouses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    void init();
    void cleanup();

    void oneMainWarehouseAndKeeperByName();
    void keeperSavedFromItsBox_data();
    void keeperSavedFromItsBox();
    void loadedWarehouseIsLockedUntilModify();
    void usedWarehouseIsRefused();

private:
    frmIWareHouse* Open();
    void ShowRow(frmIWareHouse* w, const QString& code);
    QStringList MainFlags();

    std::unique_ptr<TestBook> book_;
};

void TestWarehouses::init() {
    book_ = std::make_unique<TestBook>();
    book_->LoginAs();
    // The staff is replaced by two known people, so 张三 is E01, 李四 is E02 and a code such as E99
    // surely belongs to nobody.
    book_->Exec(QStringLiteral("DELETE FROM gEmployee"));
    book_->Exec(QStringLiteral("INSERT INTO gEmployee (EmpID, EmpName) VALUES ('E01', '张三'), ('E02', '李四')"));
    gMenuKey = QStringLiteral("iWarehouse");
}

// Closing a window may raise questions that the finished test no longer answers, so a script that
// tolerates unexpected ones stands by. The inner block ends that script before the book is
// destroyed, and the windows are closed ahead of both.
void TestWarehouses::cleanup() {
    {
        UiScript quiet;
        quiet.SetFailOnUnexpected(false);
        WindowRegistry::CloseAll();
    }
    book_.reset();
}

frmIWareHouse* TestWarehouses::Open() {
    auto* w = WindowRegistry::Get<frmIWareHouse>();
    drive::Show(w);
    return w;
}

void TestWarehouses::ShowRow(frmIWareHouse* w, const QString& code) {
    // Codes stand in column 0 and row 0 is the heading, so a warehouse is found when the row is
    // above 0; a failed search is caught by the same check.
    const int row = w->vsFWare->FindRow(code, -1, 0);
    QVERIFY2(row > 0, qPrintable(code));
    w->vsFWare->Select(row, 0);
    emit w->vsFWare->DblClick();
}

// "code:MainWH" of every warehouse by code.
QStringList TestWarehouses::MainFlags() {
    QStringList out;
    // Scalar gives one value per query, so the rows are fetched one by one with a growing OFFSET.
    // ORDER BY keeps the positions stable from one query to the next.
    for (int i = 0, n = book_->Count(QStringLiteral("iWareHouse")); i < n; ++i)
        out << book_
                   ->Scalar(QStringLiteral("SELECT WareHouseID || ':' || MainWH FROM iWareHouse ORDER BY WareHouseID "
                                           "LIMIT 1 OFFSET ?"),
                            {i})
                   .toString();
    return out;
}

void TestWarehouses::oneMainWarehouseAndKeeperByName() {
    // The list starts with a single main warehouse, 09, put in by SQL, so the first save has to
    // take the mark from a row the window never saved.
    book_->Exec(QStringLiteral("DELETE FROM iWareHouse"));
    book_->Exec(QStringLiteral("INSERT INTO iWareHouse (WareHouseID, WHName, WHUseFlag, MainWH) VALUES "
                               "('09', '旧主仓', 1, 1)"));
    UiScript ui;
    auto* w = Open();
    QCOMPARE(w->lblCount->text(), QStringLiteral("总计有1个仓库"));
    QVERIFY(w->chkUseFlag->isChecked());

    // The mark moves twice: 01 takes it from 09, then 02 takes it from 01, which ends as 01:0,
    // 02:1, 09:0.
    for (const QString& code : {QStringLiteral("01"), QStringLiteral("02")}) {
        drive::Type(w->kvtWareId, code);
        drive::Type(w->txtWareHouseName, QStringLiteral("仓库") + code);
        drive::Type(w->kvtPrincipal, QStringLiteral("李四"));
        // Leaving the keeper box looks the name up. The box goes on showing 李四, while E02 is what
        // the save stores.
        drive::Focus(w->txtMemo);
        QCOMPARE(w->kvtPrincipal->Text(), QStringLiteral("李四"));
        w->chkDefault->setChecked(true);
        drive::Press(w, QStringLiteral("保存"));
    }
    QVERIFY(ui.Verify());
    // The parentheses are needed because the commas inside the braces would otherwise split the
    // list into extra macro arguments.
    QCOMPARE(MainFlags(), (QStringList{QStringLiteral("01:0"), QStringLiteral("02:1"), QStringLiteral("09:0")}));
    QCOMPARE(book_->Scalar(QStringLiteral("SELECT WhPersonID FROM iWareHouse WHERE WareHouseID = '02'")).toString(),
             QStringLiteral("E02"));
    QCOMPARE(w->lblCount->text(), QStringLiteral("总计有3个仓库"));
    QCOMPARE(drive::Cell(w->vsFWare, 2, 4), QStringLiteral("李四")); // the keeper's name in the list

    // Saved without the main mark: no other row changes.
    drive::Type(w->kvtWareId, QStringLiteral("03"));
    drive::Type(w->txtWareHouseName, QStringLiteral("仓库03"));
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(MainFlags().last(), QStringLiteral("09:0"));
    // Warehouse 02 is still the main one. Nothing unticked the box after its save, so the window
    // itself must have cleared it for 03.
    QCOMPARE(book_->Count(QStringLiteral("iWareHouse"), QStringLiteral("MainWH = 1")), 1);

    // The main mark is cleared with the save: a save that fails keeps the old main warehouse.
    book_->Exec(QStringLiteral("CREATE TRIGGER refuse_new BEFORE INSERT ON iWareHouse "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    drive::Type(w->kvtWareId, QStringLiteral("04"));
    drive::Type(w->txtWareHouseName, QStringLiteral("仓库04"));
    w->chkDefault->setChecked(true);
    ui.ExpectMessage(QStringLiteral("错误描述："));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    // RAISE(ABORT) undoes the refused insert but not earlier statements of the same transaction,
    // so 02 keeps its mark only if the save also rolls back the clearing.
    QCOMPARE(book_->Scalar(QStringLiteral("SELECT WareHouseID FROM iWareHouse WHERE MainWH = 1")).toString(),
             QStringLiteral("02"));
    QCOMPARE(w->kvtWareId->Text(), QStringLiteral("04")); // the entry stays
    book_->CheckIntegrityAtEnd();
}

void TestWarehouses::keeperSavedFromItsBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the keeper saved; empty: nothing saved
    QTest::newRow("name") << QStringLiteral("李四") << QStringLiteral("E02");
    QTest::newRow("code") << QStringLiteral("E02") << QStringLiteral("E02");
    QTest::newRow("no employee") << QStringLiteral("E99") << QString();
}

// Ctrl+S with the keyboard still in the keeper box: the keeper is looked up
// as leaving the box looks it up; one no employee is is asked again in the
// box, which says so, the warehouse not saved without it.
void TestWarehouses::keeperSavedFromItsBox() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto* w = Open();
    drive::Type(w->kvtWareId, QStringLiteral("05"));
    drive::Type(w->txtWareHouseName, QStringLiteral("五号仓"));
    drive::Type(w->kvtPrincipal, typed);
    UiScript ui;
    // %1 is filled with the typed text, so the message must name E99; the name and code rows
    // expect no message at all.
    if (stored.isEmpty()) ui.ExpectMessage(QStringLiteral("“%1”不存在！").arg(typed));
    drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(ui.Verify());
    const QString saved = QStringLiteral("SELECT WhPersonID FROM iWareHouse WHERE WareHouseID = '05'");
    book_->CheckIntegrityAtEnd();
    // The name and code rows end here; what follows is the retry after an unknown keeper.
    if (!stored.isEmpty()) {
        QCOMPARE(book_->Scalar(saved).toString(), stored);
        return;
    }
    QCOMPARE(book_->Count(QStringLiteral("iWareHouse"), QStringLiteral("WareHouseID = '05'")), 0);
    // TypeHere writes to whichever box has the focus, so the retry depends on the failed save
    // having brought it back to an emptied keeper box.
    QCOMPARE(drive::FocusName(w), QStringLiteral("kvtPrincipal"));
    QCOMPARE(w->kvtPrincipal->Text(), QString());
    drive::TypeHere(w, QStringLiteral("E01"));
    // Code 05 and the name are not typed again, so this save succeeds only if the refusal left
    // them in their boxes.
    drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(book_->Scalar(saved).toString(), QStringLiteral("E01"));
}

void TestWarehouses::loadedWarehouseIsLockedUntilModify() {
    book_->Exec(QStringLiteral("DELETE FROM iWareHouse"));
    book_->Exec(QStringLiteral("INSERT INTO iWareHouse (WareHouseID, WHName, WhPersonID, WHUseFlag, MainWH) VALUES "
                               "('01', '一号库', 'E01', 1, 1)"));
    UiScript ui;
    auto* w = Open();
    ShowRow(w, QStringLiteral("01"));
    QVERIFY(!w->IsEditing());
    // The keeper box holds the employee's code in its tag, apart from the name it shows.
    QCOMPARE(ControlTag(w->kvtPrincipal), QStringLiteral("E01"));
    QVERIFY(!w->chkDefault->isEnabled());

    ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
    drive::Press(w, QStringLiteral("保存"));
    ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
    drive::Type(w->txtMemo, QStringLiteral("x"));
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(w, QStringLiteral("修改"));
    // Modify unlocks the other boxes but not the code, which identifies the row to be updated.
    QVERIFY(w->kvtWareId->Locked());
    // Deleting is refused while an edit is open, and the edit survives the refusal: the address
    // typed next is still saved.
    ui.ExpectMessage(QStringLiteral("您现在处于数据编辑状态,不能删除!"));
    drive::Press(w, QStringLiteral("删除"));
    drive::Type(w->txtWareHouseAddress, QStringLiteral("东大街1号"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    // Only the address differs from the inserted row, so keeper E01 and the main mark must come
    // through an edit that does not touch them.
    QCOMPARE(book_
                 ->Scalar(QStringLiteral("SELECT WHName || '|' || WhAddress || '|' || WhPersonID || '|' || MainWH "
                                         "FROM iWareHouse"))
                 .toString(),
             QStringLiteral("一号库|东大街1号|E01|1"));
    QCOMPARE(book_->Count(QStringLiteral("iWareHouse")), 1);
    book_->CheckIntegrityAtEnd();
}

void TestWarehouses::usedWarehouseIsRefused() {
    book_->Exec(QStringLiteral("DELETE FROM iWareHouse"));
    book_->Exec(QStringLiteral("INSERT INTO iWareHouse (WareHouseID, WHName, WHUseFlag, MainWH) VALUES "
                               "('01', '一号库', 1, 1), ('02', '二号库', 1, 0)"));
    // Each place is a "table.column" text, split at the dot. One row naming 01 is inserted there,
    // the delete must report InUse, and the table is emptied so that the next place is tested on
    // its own. A place added to the list is covered here without further work, provided its table
    // accepts a row with that one column filled.
    for (const QString& place : WarehouseUsePlaces()) {
        const QString table = place.section(QLatin1Char('.'), 0, 0);
        const QString column = place.section(QLatin1Char('.'), 1, 1);
        // Table and column names cannot be bound as SQL parameters, so they are put into the
        // statement text.
        book_->Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('01')").arg(table, column));
        QCOMPARE(DeleteWarehouse(book_->Conn(), QStringLiteral("01")), WarehouseDeleteResult::InUse);
        book_->Exec(QStringLiteral("DELETE FROM %1").arg(table));
    }
    // The same refusal is now driven through the window, with a sales return as the one row that
    // uses 01.
    book_->Exec(QStringLiteral("INSERT INTO sReturn (SaleReturnID, ReturnStore) VALUES ('TH001', '01')"));

    UiScript ui;
    auto* w = Open();
    ShowRow(w, QStringLiteral("01"));
    // The question is asked before the use is checked, so both messages are queued in that order.
    ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复"), ui::vbOK);
    ui.ExpectMessage(QStringLiteral("仓库已经使用,不能删除!"));
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iWareHouse")), 2);

    // Warehouse 02 appears in no other table, so after the same question it is deleted and the
    // count falls from 2 to 1.
    ShowRow(w, QStringLiteral("02"));
    ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复"), ui::vbOK);
    drive::Press(w, QStringLiteral("删除"));
    QVERIFY(ui.Verify());
    QCOMPARE(book_->Count(QStringLiteral("iWareHouse")), 1);
    QCOMPARE(w->lblCount->text(), QStringLiteral("总计有1个仓库"));
    // After a delete the window is back in entry of a new warehouse, not locked on the deleted
    // one.
    QVERIFY(w->IsEditing());

    // The list prints through the print engine under its own key.
    ui.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(w, QStringLiteral("打印"));
    QVERIFY(ui.Verify());
    QCOMPARE(gPrintReportID, QStringLiteral("gwarehouse"));
    QCOMPARE(gPrintMode, 1);
    book_->CheckIntegrityAtEnd();
}

QTEST_MAIN(TestWarehouses)
#include "test_warehouses.moc"
