// The partners' own sub-accounts under the receivables and payables control
// accounts: the control account found or defaulted, the numbers given out,
// the balances carried while the book is not started and after, and the
// refusals told to the user.
#include "masters/master_windows.h"
#include "common/login_state.h"
#include "masters/partner_accounts.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// A chart of the current period 2024/3 (and 2024/4 for the control accounts,
// to see balances move in every period row): 1131 应收账款 and 2121 应付账款
// without sub-accounts.
void SetUpChart(TestBook& book, const QString& structure = QStringLiteral("43222"), bool started = false) {
    // The code under test reads these settings as globals, and they outlive a test. A test that
    // wants another value, such as gIsCombine = false, must set it after this call.
    gAccStruct = structure;
    gIsCombine = true;
    gCurYear = 2024;
    gCurPeriod = 3;
    // The started state lives in StartFlag of this row. A test can start the book later by
    // updating the row alone, without touching a global.
    book.Exec(QStringLiteral("INSERT INTO aGLInfo (StartYear,StartMonth,AccStruct,IsCombine,StartFlag) "
                             "VALUES (2024,1,?,1,?)"),
              {structure, started ? 1 : 0});
    // Two accounts in two periods make four rows, a total that a later test counts on. DC is 1 for
    // the receivables and 0 for the payables, and both accounts begin as last-level ones.
    for (int period : {3, 4}) {
        book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,AccType,LastLevel,DC,CMType,Active,\"Year\","
                                 "Period,yrBegining,MonthBeginBal,CurrentBal) VALUES "
                                 "('1131','应收账款','资产',1,1,'',1,2024,?,0,0,0),"
                                 "('2121','应付账款','负债',1,0,'',1,2024,?,0,0,0)"),
                  {period, period});
    }
}

// AccReceivable is left unset. The row has to exist before AddPartnerAccount runs, because the
// number given out is read back from it.
void AddCustomer(TestBook& book, const QString& code, const QString& name) {
    book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName,Active) VALUES (?,?,1)"), {code, name});
}

// Writes a row for period 3 only, with no parent and no balances. That is enough where just the
// used numbers matter.
void AddSub(TestBook& book, const QString& acc) {
    book.Exec(
        QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,LastLevel,\"Year\",Period) VALUES (?,'x',1,2024,3)"),
        {acc});
}

// The column name is put into the SQL text because a column cannot be bound as a parameter; the
// account and the period are bound. A NULL figure reads as 0.
double Balance(TestBook& book, const QString& acc, int period, const char* column = "CurrentBal") {
    return book
        .Scalar(QStringLiteral("SELECT %1 FROM aMyAccList WHERE AccID=? AND Period=?").arg(QLatin1String(column)),
                {acc, period})
        .toDouble();
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds a test from the slot of the same
// name ending in _data. Each test builds its own TestBook, so accounts and partners do not carry
// over from one to the next.
class PartnerAccountsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    void controlAccountByNameOrDefault_data();
    void controlAccountByNameOrDefault();
    void firstCustomerGetsFirstNumber();
    void nextNumberFillsFirstGap_data();
    void nextNumberFillsFirstGap();
    void fullLevelIsRefused();
    void partnersOfOneNameKeepTwoAccounts();
    void renameAndOpeningBalanceBeforeAndAfterStart();
    void firstAccountAfterStartAddsToControl();
    void refusalsAndFailuresAreTold();
};

// Each digit of the structure is the length of one level's part of the number. 43222 therefore has
// a four-digit first level and 32222 a three-digit one, and the default control accounts differ
// with it.
void PartnerAccountsTest::controlAccountByNameOrDefault_data() {
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("receivable");
    QTest::addColumn<QString>("payable");
    QTest::newRow("four-digit defaults") << "43222"
                                         << ""
                                         << "1131"
                                         << "2121";
    QTest::newRow("three-digit defaults") << "32222"
                                          << ""
                                          << "122"
                                          << "204";
    // 1122001 is cut to its first four digits, 1122. The name found concerns the receivables only,
    // so the payables stay at their default 2121.
    QTest::newRow("a sub-account bearing the name gives its first level") << "43222"
                                                                          << "1122001"
                                                                          << "1122"
                                                                          << "2121";
}

// SetUpChart is not called here: apart from the named account, the answers must come from the
// structure and not from control accounts put in by the test.
void PartnerAccountsTest::controlAccountByNameOrDefault() {
    QFETCH(QString, structure);
    QFETCH(QString, named);
    QFETCH(QString, receivable);
    QFETCH(QString, payable);
    TestBook book;
    gAccStruct = structure;
    if (!named.isEmpty())
        book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,\"Year\",Period) VALUES (?,'应收款',2024,3)"),
                  {named});
    QCOMPARE(GetArApAccID(book.Conn(), true), receivable);
    QCOMPARE(GetArApAccID(book.Conn(), false), payable);
}

void PartnerAccountsTest::firstCustomerGetsFirstNumber() {
    TestBook book;
    UiScript script;
    SetUpChart(book);
    book.CheckIntegrityAtEnd();
    AddCustomer(book, QStringLiteral("C01"), QStringLiteral("华联商厦"));
    // The opening is passed by reference and comes back rounded to cents. The double nearest to
    // 100.005 lies slightly below it, so getting 100.01 and not 100.00 shows that the half cent is
    // rounded up as a decimal.
    double opening = 100.005;
    AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("华联商厦"), true, opening);
    QCOMPARE(opening, 100.01);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccReceivable FROM sCustomers WHERE CustID='C01'")).toString(),
             QStringLiteral("1131001"));
    // One row, although the control account has rows for periods 3 and 4: the sub-account is
    // written for the current period alone.
    QCOMPARE(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID='1131001'")), 1);
    // In SQLite, joining with NULL gives NULL, so a single unset field would empty the whole
    // string and fail the comparison.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT SuperAcc||'|'||LastLevel||'|'||DC||'|'||AccName FROM aMyAccList "
                                        "WHERE AccID='1131001'"))
                 .toString(),
             QStringLiteral("1131|1|1|华联商厦"));
    // The control account is no last-level account in the current period
    // only; its balances are those of its only sub-account in every period.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT LastLevel FROM aMyAccList WHERE AccID='1131' AND Period=3")).toInt(),
             0);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT LastLevel FROM aMyAccList WHERE AccID='1131' AND Period=4")).toInt(),
             1);
    QCOMPARE(Balance(book, QStringLiteral("1131"), 3), 100.01);
    QCOMPARE(Balance(book, QStringLiteral("1131"), 4, "yrBegining"), 100.01);
    QCOMPARE(Balance(book, QStringLiteral("1131001"), 3, "MonthBeginBal"), 100.01);
    script.Verify();
}

// The expected number is the control account followed by the lowest free three-digit number. With
// 001, 002 and 004 used, that is 003; with 001 to 004 used, it is 005.
void PartnerAccountsTest::nextNumberFillsFirstGap_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList{} << "1131001";
    QTest::newRow("1, 2 and 4") << QStringList{"1131001", "1131002", "1131004"} << "1131003";
    QTest::newRow("1 to 4") << QStringList{"1131001", "1131002", "1131003", "1131004"} << "1131005";
    QTest::newRow("only 2") << QStringList{"1131002"} << "1131001";
    // 113100101 and 113100102 both begin with 1131001, so cut to the second level they yield 001
    // three times in all. The repeats must not be taken for further numbers or for a gap: 001 and
    // 002 are used and 003 is next.
    QTest::newRow("deeper accounts repeat their parent")
        << QStringList{"1131001", "113100101", "113100102", "1131002"} << "1131003";
    // Once the highest number, 999, is in use the answer is empty, even though 002 is still free
    // here.
    QTest::newRow("999 reached") << QStringList{"1131001", "1131999"} << "";
}

void PartnerAccountsTest::nextNumberFillsFirstGap() {
    QFETCH(QStringList, existing);
    QFETCH(QString, next);
    TestBook book;
    SetUpChart(book);
    book.CheckIntegrityAtEnd();
    for (const QString& acc : existing) AddSub(book, acc);
    QCOMPARE(NextSubAccID(book.Conn(), true), next);
}

void PartnerAccountsTest::fullLevelIsRefused() {
    TestBook book;
    UiScript script;
    // The second level has one digit in this structure, so the control account can have nine
    // sub-accounts, 11311 to 11319.
    SetUpChart(book, QStringLiteral("41222"));
    book.CheckIntegrityAtEnd();
    for (int i = 1; i <= 9; ++i) AddSub(book, QStringLiteral("1131%1").arg(i));
    QVERIFY(SubLevelFull(book.Conn(), true));
    // Fullness is judged for each control account by itself: 2121 has no sub-accounts yet.
    QVERIFY(!SubLevelFull(book.Conn(), false));
    AddCustomer(book, QStringLiteral("C10"), QStringLiteral("第十位"));
    // The limit in the message follows from the structure: one digit gives 9. The same text also
    // serves for a control account that is not found.
    script.ExpectMessage(QStringLiteral("客户的数量超过9个。\n或是应收账款没有找到。"));
    double opening = 0;
    AddPartnerAccount(book.Conn(), QStringLiteral("C10"), QStringLiteral("第十位"), true, opening);
    // The refusal leaves the customer in place, just without an account number.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccReceivable FROM sCustomers WHERE CustID='C10'")).toString(),
             QString());
    script.Verify();
}

// The account must be found through the partner's code, since the name would fit both. The second
// customer's 50 is added to the control account beside the first one's 100, which makes 150.
void PartnerAccountsTest::partnersOfOneNameKeepTwoAccounts() {
    TestBook book;
    UiScript script;
    SetUpChart(book);
    book.CheckIntegrityAtEnd();
    AddCustomer(book, QStringLiteral("C01"), QStringLiteral("同名公司"));
    AddCustomer(book, QStringLiteral("C02"), QStringLiteral("同名公司"));
    double a = 100, b = 50;
    AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("同名公司"), true, a);
    AddPartnerAccount(book.Conn(), QStringLiteral("C02"), QStringLiteral("同名公司"), true, b);
    QCOMPARE(GetPartnerAccID(book.Conn(), QStringLiteral("1131"), QStringLiteral("C01"), true),
             QStringLiteral("1131001"));
    QCOMPARE(GetPartnerAccID(book.Conn(), QStringLiteral("1131"), QStringLiteral("C02"), true),
             QStringLiteral("1131002"));
    QCOMPARE(Balance(book, QStringLiteral("1131001"), 3), 100.0);
    QCOMPARE(Balance(book, QStringLiteral("1131002"), 3), 50.0);
    QCOMPARE(Balance(book, QStringLiteral("1131"), 3), 150.0);
    script.Verify();
}

void PartnerAccountsTest::renameAndOpeningBalanceBeforeAndAfterStart() {
    TestBook book;
    UiScript script;
    SetUpChart(book);
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("INSERT INTO pSuppliers (SupplierNo,SupplierName,Active) VALUES ('S01','宏达',1)"));
    double opening = 100;
    // The false argument selects the payables side: the control account is 2121, and the number
    // goes into GLAccNo of pSuppliers.
    AddPartnerAccount(book.Conn(), QStringLiteral("S01"), QStringLiteral("宏达"), false, opening);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT GLAccNo FROM pSuppliers")).toString(), QStringLiteral("2121001"));

    // Before the start: renamed, the sub-account takes the new balance and the
    // control account moves by the difference.
    opening = 150;
    // The supplier already has 2121001, so this call updates that account and gives out no new
    // number. The difference is 150 - 100 = 50, which takes 2121 from 100 to 150 in period 4 as
    // well as in period 3.
    AddPartnerAccount(book.Conn(), QStringLiteral("S01"), QStringLiteral("宏达电子"), false, opening);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccName FROM aMyAccList WHERE AccID='2121001'")).toString(),
             QStringLiteral("宏达电子"));
    QCOMPARE(Balance(book, QStringLiteral("2121001"), 3), 150.0);
    QCOMPARE(Balance(book, QStringLiteral("2121"), 3), 150.0);
    QCOMPARE(Balance(book, QStringLiteral("2121"), 4, "MonthBeginBal"), 150.0);

    // After the start only the name is written.
    book.Exec(QStringLiteral("UPDATE aGLInfo SET StartFlag=1"));
    // A figure far from 150, so that any balance written after the start would show in the checks
    // below.
    opening = 999;
    AddPartnerAccount(book.Conn(), QStringLiteral("S01"), QStringLiteral("宏达集团"), false, opening);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccName FROM aMyAccList WHERE AccID='2121001'")).toString(),
             QStringLiteral("宏达集团"));
    QCOMPARE(Balance(book, QStringLiteral("2121001"), 3), 150.0);
    QCOMPARE(Balance(book, QStringLiteral("2121"), 3), 150.0);
    // Three rows are 2121 in periods 3 and 4 plus 2121001 in period 3, so neither renaming added
    // an account.
    QCOMPARE(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID LIKE '2121%'")), 3);
    script.Verify();
}

void PartnerAccountsTest::firstAccountAfterStartAddsToControl() {
    TestBook book;
    UiScript script;
    SetUpChart(book, QStringLiteral("43222"), true);
    book.CheckIntegrityAtEnd();
    // The control account already has figures of its own but no sub-account. The opening and
    // current balances differ, so a mix-up of the columns would show, and the missing period
    // condition sets both periods.
    book.Exec(
        QStringLiteral("UPDATE aMyAccList SET yrBegining=300,MonthBeginBal=300,CurrentBal=320 WHERE AccID='1131'"));
    AddCustomer(book, QStringLiteral("C01"), QStringLiteral("新客户"));
    double opening = 0;
    AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("新客户"), true, opening);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccReceivable FROM sCustomers")).toString(), QStringLiteral("1131001"));
    // Before the start the first sub-account's balances become those of the control account. Here
    // that would wipe out 320 and 300 with zeros, so the control account has to keep its own
    // figures.
    QCOMPARE(Balance(book, QStringLiteral("1131"), 3), 320.0);
    QCOMPARE(Balance(book, QStringLiteral("1131"), 3, "yrBegining"), 300.0);
    // An opening handed in after the start (a partner saved before the book
    // was integrated) no longer moves the fixed opening figures.
    AddCustomer(book, QStringLiteral("C02"), QStringLiteral("老客户"));
    // The customer still gets the next number, 1131002, but the 500 reaches neither the new
    // account nor 1131.
    opening = 500;
    AddPartnerAccount(book.Conn(), QStringLiteral("C02"), QStringLiteral("老客户"), true, opening);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccReceivable FROM sCustomers WHERE CustID='C02'")).toString(),
             QStringLiteral("1131002"));
    QCOMPARE(Balance(book, QStringLiteral("1131002"), 3, "yrBegining"), 0.0);
    QCOMPARE(Balance(book, QStringLiteral("1131002"), 3), 0.0);
    QCOMPARE(Balance(book, QStringLiteral("1131"), 3), 320.0);
    QCOMPARE(Balance(book, QStringLiteral("1131"), 3, "yrBegining"), 300.0);
    script.Verify();
}

void PartnerAccountsTest::refusalsAndFailuresAreTold() {
    {
        // Outside integrated mode nothing happens and nothing is said.
        TestBook book;
        UiScript script;
        SetUpChart(book);
        book.CheckIntegrityAtEnd();
        // Must come after SetUpChart, which turns integrated mode on.
        gIsCombine = false;
        AddCustomer(book, QStringLiteral("C01"), QStringLiteral("甲"));
        double opening = 10;
        AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("甲"), true, opening);
        // In LIKE the underscore stands for exactly one character, so the pattern needs something
        // after 1131 and leaves the control account itself out of the count.
        QCOMPARE(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID LIKE '1131_%'")), 0);
        script.Verify();
    }
    {
        TestBook book;
        UiScript script;
        SetUpChart(book);
        book.CheckIntegrityAtEnd();
        // Removes the account in both periods. A default number derived from the structure is not
        // enough: the account must also be in the chart, or the user is told.
        book.Exec(QStringLiteral("DELETE FROM aMyAccList WHERE AccID='1131'"));
        AddCustomer(book, QStringLiteral("C01"), QStringLiteral("甲"));
        script.ExpectMessage(QStringLiteral("没有找到应收账款科目。"));
        double opening = 10;
        AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("甲"), true, opening);
        script.Verify();
    }
    {
        // A chart of one level has no room for sub-accounts.
        TestBook book;
        UiScript script;
        SetUpChart(book, QStringLiteral("4"));
        book.CheckIntegrityAtEnd();
        AddCustomer(book, QStringLiteral("C01"), QStringLiteral("甲"));
        script.ExpectMessage(QStringLiteral("科目代码结构只有一级"));
        double opening = 10;
        AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("甲"), true, opening);
        // Only the four rows from SetUpChart remain, two accounts in two periods.
        QCOMPARE(book.Count(QStringLiteral("aMyAccList")), 4);
        script.Verify();
    }
    {
        // A failing statement inside the account's transaction is rolled back
        // and told; the chart is as it was.
        TestBook book;
        UiScript script;
        SetUpChart(book);
        book.CheckIntegrityAtEnd();
        AddCustomer(book, QStringLiteral("C01"), QStringLiteral("甲"));
        // The trigger fires when the account number is written to the customer, not when
        // AddCustomer inserts the row. RAISE(ABORT) undoes only the failing statement, so chart
        // changes made earlier in the transaction disappear only if the transaction itself is
        // rolled back.
        book.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF AccReceivable ON sCustomers "
                                 "BEGIN SELECT RAISE(ABORT, '拒绝写入'); END"));
        // Only the fixed beginning of the text is expected here; the description that follows in
        // the same message is checked separately below.
        script.ExpectMessage(QStringLiteral("错误号: "));
        double opening = 10;
        AddPartnerAccount(book.Conn(), QStringLiteral("C01"), QStringLiteral("甲"), true, opening);
        QVERIFY(script.Messages().value(0).contains(QStringLiteral("  错误描述: ")));
        // These checks cover the sub-account's row, the control account's balance, which would
        // otherwise be 10, and its last-level mark, which would otherwise be 0.
        QCOMPARE(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID='1131001'")), 0);
        QCOMPARE(Balance(book, QStringLiteral("1131"), 3), 0.0);
        QCOMPARE(
            book.Scalar(QStringLiteral("SELECT LastLevel FROM aMyAccList WHERE AccID='1131' AND Period=3")).toInt(), 1);
        script.Verify();
    }
}

QTEST_MAIN(PartnerAccountsTest)
#include "test_partner_accounts.moc"
