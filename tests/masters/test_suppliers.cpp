// The supplier card driven as a user would: a supplier typed and saved with
// its own payable account, found by code or name, changed, refused as a
// duplicate and deleted; the running payable kept; the active flag, the keys
// and the order page.
#include "masters/master_windows.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/supplier_card.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "partner_card_fixture.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Account 2121 is the parent under which a supplier's own payable account is opened; the
// integrated test expects 2121001 beneath it.
void SetUpBook(TestBook& book, bool integrated) {
    SetUpPartnerBook(book, integrated, QStringLiteral("('2121','应付账款','负债',1,0,'',1,2024,3)"));
}

frmPSupplier* OpenCard() { return OpenPartnerCard<frmPSupplier>(QStringLiteral("pSupplier")); }

QString SupplierField(TestBook& book, const QString& code, const QString& column) {
    return PartnerField(book, QStringLiteral("pSuppliers"), QStringLiteral("SupplierNo"), code, column);
}

} // namespace

// Book and script are locals of each test, so both are already destroyed when cleanup() deletes
// the windows that are still loaded.
class SuppliersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    // Windows go without their closing questions: the scripted answers are gone by now.
    void cleanup() { qDeleteAll(WindowRegistry::Loaded()); }
    void savedLoadedChangedDeleted();
    void duplicateCodeAndUsesAreRefused();
    void missingBankNoColumnIsAdded();
    void activeFlagKeysAndOrderPage();
    void keyboardOnlyEntryFillsEveryField();
};

void SuppliersTest::savedLoadedChangedDeleted() {
    TestBook book;
    UiScript script;
    SetUpBook(book, true);
    book.CheckIntegrityAtEnd();
    frmPSupplier* card = OpenCard();
    drive::Type(card->kvtVendor[0], QStringLiteral("S01"));
    drive::Type(card->txtVendorName, QStringLiteral("宏达电子"));
    // The buyer is typed by name, but the row stores the employee's code: 张三 becomes E01.
    drive::Type(card->kvtMan, QStringLiteral("张三"));
    drive::Type(card->txtPhone, QStringLiteral("0571-123"));
    drive::Focus(card->txtTaxNo); // the join date takes the day the window opened
    QVERIFY(!card->kvtDate[0]->Text().isEmpty());
    drive::Type(card->txtBeginBal, QStringLiteral("300"));
    // Moving the focus out of the beginning balance is what carries the 300 over to the payable
    // label.
    drive::Focus(card->txtCredit);
    QCOMPARE(card->lblPaybal->text(), QStringLiteral("￥300.00"));
    card->vsTab->SetCurrTab(1);
    drive::Type(card->txtItem, QStringLiteral("电阻"));
    // Enter inside the item list starts a new line instead of moving to the next box, as the
    // stored text with its line break shows.
    drive::Key(card, Qt::Key_Return);
    // An unescaped quote would end an SQL literal, so finding 'R% unchanged in the table shows
    // that the text is passed through whole.
    QTest::keyClicks(card->txtItem, QStringLiteral("'R%"));
    SaveByKey(card);

    QCOMPARE(book.Count(QStringLiteral("pSuppliers")), 1);
    QCOMPARE(SupplierField(book, "S01", "SupplierName"), QStringLiteral("宏达电子"));
    QCOMPARE(SupplierField(book, "S01", "EmployID"), QStringLiteral("E01"));
    // A new supplier owes exactly its beginning balance: PayBal and BeginBal both start at 300,
    // while Total and VerifyBeginBal start at 0.
    QCOMPARE(SupplierField(book, "S01", "PayBal").toDouble(), 300.0);
    QCOMPARE(SupplierField(book, "S01", "BeginBal").toDouble(), 300.0);
    QCOMPARE(SupplierField(book, "S01", "Total").toDouble(), 0.0);
    QCOMPARE(SupplierField(book, "S01", "VerifyBeginBal").toDouble(), 0.0);
    QCOMPARE(SupplierField(book, "S01", "ItemList"), QStringLiteral("电阻\n'R%"));
    // The supplier's account is the parent code plus a three-digit number, here 2121 + 001 for the
    // first one.
    QCOMPARE(SupplierField(book, "S01", "GLAccNo"), QStringLiteral("2121001"));
    QCOMPARE(SupplierField(book, "S01", "Active"), QStringLiteral("true"));

    // Loaded by its name; payments meanwhile are kept by a later save.
    card->DataRead(QStringLiteral("宏达电子"));
    QVERIFY(!card->Editing());
    QCOMPARE(card->kvtVendor[0]->Text(), QStringLiteral("S01"));
    QCOMPARE(card->lblGLAccNoName->text(), QStringLiteral("应付账款-宏达电子"));
    // The payable drops from 300 to 200 behind the loaded card. The save that follows must leave
    // PayBal out or work from the stored value; writing back what the card read would restore 300.
    book.Exec(QStringLiteral("UPDATE pSuppliers SET PayBal=PayBal-100"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(card, QStringLiteral("修改"));
    drive::Type(card->txtVendorName, QStringLiteral("宏达电子集团"));
    SaveByKey(card);
    QCOMPARE(book.Count(QStringLiteral("pSuppliers")), 1);
    QCOMPARE(SupplierField(book, "S01", "SupplierName"), QStringLiteral("宏达电子集团"));
    QCOMPARE(SupplierField(book, "S01", "PayBal").toDouble(), 200.0);
    // The new supplier name has to reach its ledger account too, or the two would drift apart.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccName FROM aMyAccList WHERE AccID='2121001'")).toString(),
             QStringLiteral("宏达电子集团"));

    // A text not on file leaves the card as it was.
    card->DataRead(QStringLiteral("S01"));
    card->DataRead(QStringLiteral("无此供应商"));
    QCOMPARE(card->kvtVendor[0]->Text(), QStringLiteral("S01"));

    // This refusal hangs on the beginning balance of 300. Once that is 0 and the card is read
    // again, the delete goes through although PayBal is still 200.
    script.ExpectMessage(QStringLiteral("该供应商已经有数据，不允许删除！"));
    drive::Press(card, QStringLiteral("删除"));
    book.Exec(QStringLiteral("UPDATE pSuppliers SET BeginBal=0"));
    card->DataRead(QStringLiteral("S01"));
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    drive::Press(card, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("pSuppliers")), 0);
    QCOMPARE(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID='2121001'")), 0);
    // With its one subaccount gone, 2121 is a lowest-level account again, so its flag must return
    // to 1.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT LastLevel FROM aMyAccList WHERE AccID='2121'")).toInt(), 1);
    script.Verify();
}

void SuppliersTest::duplicateCodeAndUsesAreRefused() {
    // Each statement makes S01 used in a single table. They run one at a time, each in a fresh
    // book, so a table left out of the usage check cannot hide behind another; note that the
    // supplier column is SupplierNO in pReturn.
    const char* uses[] = {
        "INSERT INTO pOrder (POrderID,SupplierID) VALUES ('CG001','S01')",
        "INSERT INTO POrderRun (POrderId,SupplierID) VALUES ('CG001','S01')",
        "INSERT INTO pPayBill (PaybillId,SupplierID) VALUES ('FK001','S01')",
        "INSERT INTO pReturn (ReturnNO,SupplierNO) VALUES ('TH001','S01')",
    };
    for (const char* use : uses) {
        TestBook book;
        UiScript script;
        SetUpBook(book, false);
        book.CheckIntegrityAtEnd();
        // BeginBal is 0 so that the delete gets past the beginning-balance refusal and reaches the
        // check for use.
        book.Exec(QStringLiteral("INSERT INTO pSuppliers (SupplierNo,SupplierName,PayBal,BeginBal) "
                                 "VALUES ('S01','老供应商',80,0)"));
        book.Exec(QString::fromLatin1(use));
        frmPSupplier* card = OpenCard();
        drive::Type(card->txtVendorName, QStringLiteral("新供应商"));
        drive::Focus(card->kvtVendor[0]);
        // The code is set last, with the focus in its box, so no lookup on leaving loads S01
        // before the save. The trailing blank must not make it a different code: "S01 " still
        // collides with S01.
        card->kvtVendor[0]->SetText(QStringLiteral("S01 "));
        script.ExpectMessage(QStringLiteral("供应商代码已经存在！"));
        SaveByKey(card);
        QCOMPARE(SupplierField(book, "S01", "SupplierName"), QStringLiteral("老供应商"));
        QCOMPARE(SupplierField(book, "S01", "PayBal").toDouble(), 80.0);

        card->DataRead(QStringLiteral("S01"));
        // The question comes before the check for use, so a confirmed delete of a used supplier
        // shows two messages, in this order.
        script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
        script.ExpectMessage(QStringLiteral("此供应商已有业务发生,不许删除!"));
        drive::Press(card, QStringLiteral("删除"));
        // The SQL statement is the failure text, so a failed round names the table that did not
        // block the delete.
        QVERIFY2(book.Count(QStringLiteral("pSuppliers")) == 1, use);
        script.Verify();
        // The card has to go before this round's book does, and the next round needs a new card
        // opened on its own book; cleanup() would come too late for both.
        qDeleteAll(WindowRegistry::Loaded());
    }
}

void SuppliersTest::missingBankNoColumnIsAdded() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("ALTER TABLE pSuppliers DROP COLUMN BankNo"));
    // Checking that the column is really gone gives the next check its meaning: opening the card
    // is what adds it.
    QVERIFY(!book.Conn().ColumnExists(QStringLiteral("pSuppliers"), QStringLiteral("BankNo")));
    frmPSupplier* card = OpenCard();
    QVERIFY(book.Conn().ColumnExists(QStringLiteral("pSuppliers"), QStringLiteral("BankNo")));
    drive::Type(card->kvtVendor[0], QStringLiteral("S02"));
    drive::Type(card->txtVendorName, QStringLiteral("乙"));
    drive::Type(card->txtBankNo, QStringLiteral("6222 0001"));
    SaveByKey(card);
    // The blank inside the number is dropped on the way to the table: 6222 0001 is stored as
    // 62220001.
    QCOMPARE(SupplierField(book, "S02", "BankNo"), QStringLiteral("62220001"));
    script.Verify();
}

void SuppliersTest::activeFlagKeysAndOrderPage() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.Exec(QStringLiteral("INSERT INTO pSuppliers (SupplierNo,SupplierName,Active,BreakDate,BreakReason) "
                             "VALUES ('S01','甲',0,'2024年02月01日','倒闭')"));
    // The orders tell the filters apart. CG004 belongs to another supplier and CG003 has CheckFlag
    // 0, so neither is listed. CG001 has AllPay 1 with nothing in TotalPay, so the running list
    // must go by the flag and not by Total minus TotalPay.
    book.Exec(
        QStringLiteral("INSERT INTO pOrder (POrderID,\"Date\",SupplierID,Total,TotalPay,CheckFlag,AllPay) VALUES "
                       "('CG001','2024年01月05日','S01',100,0,1,1),('CG002','2024年02月05日','S01',200,50,1,0),"
                       "('CG003','2024年03月05日','S01',300,300,0,0),('CG004','2024年03月06日','S02',400,0,1,0)"));
    frmPSupplier* card = OpenCard();
    // Unticking "活动" opens the break date and reason; ticking empties them.
    QVERIFY(!card->txtReason->isEnabled());
    card->chkActive->setChecked(false);
    QVERIFY(card->txtReason->isEnabled());
    drive::Type(card->txtReason, QStringLiteral("停业"));
    card->chkActive->setChecked(true);
    QCOMPARE(card->txtReason->text(), QString());
    QVERIFY(!card->txtReason->isEnabled());
    // Telephone keys.
    drive::Type(card->txtPhone, QStringLiteral("0571-12a3 4"));
    // The letter and the blank are dropped as they are typed, while digits and the hyphen stay.
    QCOMPARE(card->txtPhone->text(), QStringLiteral("0571-1234"));

    card->DataRead(QStringLiteral("S01"));
    QCOMPARE(card->txtReason->text(), QStringLiteral("倒闭"));
    script.ExpectMessage(QStringLiteral("您的数据已经锁定"));
    // On a locked card the first key brings the message and the text does not change.
    drive::Type(card->txtNote, QStringLiteral("x"));
    QCOMPARE(card->txtNote->text(), QString());

    card->vsTab->SetCurrTab(2);
    card->OptAll->click();
    // The newer order comes first, and the empty third row shows that two orders are listed.
    QCOMPARE(drive::Cell(card->vsFlgList, 1, 0), QStringLiteral("CG002"));
    QCOMPARE(drive::Cell(card->vsFlgList, 2, 0), QStringLiteral("CG001"));
    QCOMPARE(drive::Cell(card->vsFlgList, 3, 0), QString());
    card->optRunning->click();
    QCOMPARE(drive::Cell(card->vsFlgList, 1, 0), QStringLiteral("CG002"));
    QCOMPARE(drive::Cell(card->vsFlgList, 2, 0), QString());
    script.Verify();
}

// A new supplier entered by the keyboard alone: Enter after every value, past
// the active flag (which takes no typed text) on into the first page past its
// tabs, and Ctrl+S; every value is stored in its own column.
void SuppliersTest::keyboardOnlyEntryFillsEveryField() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.CheckIntegrityAtEnd();
    frmPSupplier* card = OpenCard();
    drive::Focus(card->kvtVendor[0]);
    // The pairs follow the order in which Enter moves through the boxes: the object name that must
    // have the focus, then the text typed there. An empty text passes the box by, leaving the join
    // date to its default.
    const QList<QPair<QString, QString>> entry = {
        {"kvtVendor_0", "S07"},
        {"txtVendorName", "宏达电子"},
        {"kvtMan", "张三"},
        {"kvtDate_0", ""},
        {"kvtVendor_1", ""},
        {"kvtCity", ""},
        {"txtPost", "310000"},
        {"txtAddress", "文一路1号"},
        {"txtContact", "赵六"},
        {"txtPosition", "经理"},
        {"txtPhone", "0571-123"},
        {"txtFax", "0571-456"},
        {"txtHandSet", "13800001111"},
        {"txtEmail", "z@hd.cn"},
        {"txtTaxNo", "330100"},
        {"txtBank", "建设银行"},
        {"txtBankNo", "6227001"},
        {"txtBeginBal", "300"},
    };
    for (const auto& [field, typed] : entry) {
        // The focus is checked before typing, so a change in the order fails at the first wrong
        // box instead of putting a value in another box's column.
        QCOMPARE(drive::FocusName(card), field);
        drive::TypeHere(card, typed);
        drive::Key(card, Qt::Key_Return);
    }
    QCOMPARE(drive::FocusName(card), QStringLiteral("txtCredit"));
    drive::TypeHere(card, QStringLiteral("800"));
    // The credit limit is saved with the focus still in its box, so the save must take the 800
    // without the box being left first.
    SaveByKey(card);

    const QList<QPair<QString, QString>> stored = {
        {"SupplierName", "宏达电子"}, {"EmployID", "E01"},  {"PostalCode", "310000"}, {"Address", "文一路1号"},
        {"Contact", "赵六"},          {"Position", "经理"}, {"Phone", "0571-123"},    {"Fax", "0571-456"},
        {"CellPhone", "13800001111"}, {"Email", "z@hd.cn"}, {"TaxNo", "330100"},      {"Bank", "建设银行"},
        {"BankNo", "6227001"},
    };
    for (const auto& [column, value] : stored) QCOMPARE(SupplierField(book, "S07", column), value);
    // Amounts are compared as numbers, because the text form of a stored number may differ from
    // what was typed.
    QCOMPARE(SupplierField(book, "S07", "BeginBal").toDouble(), 300.0);
    QCOMPARE(SupplierField(book, "S07", "CreditLimit").toDouble(), 800.0);
    QVERIFY(script.Verify());
}

QTEST_MAIN(SuppliersTest)
#include "test_suppliers.moc"
