// The parent totals and the balance check of the entry grid, and what the
// opening-balance and earlier-period saves store.
#include "accounting/newbook/book_creation.h"
#include "accounting/newbook/opening_balances.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "support/test_book.h"
#include "newbook/wizard_book.h"

#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Builds one grid row from the three figures a user enters: column 3 the opening, 4 the debit, 5
// the credit. Column 6, the closing, is left at its default because only RecalcParentTotals fills
// it; the cases below rely on that to tell a recomputed row from an untouched one.
BalanceRow Row(const QString& code, const QString& side, double y = 0, double d = 0, double c = 0) {
    BalanceRow r;
    r.code = code;
    r.side = side;
    r.col(3) = y;
    r.col(4) = d;
    r.col(5) = c;
    return r;
}

// The side decides the sign of the movement. A debit row closes at opening + debit - credit, a
// credit row at opening - debit + credit.
const QString D = QStringLiteral("借");
const QString C = QStringLiteral("贷");

// A made book (start month as given) with a small chart under cash and receivables.
QString MakeBook(TestBook& tb, int startMonth) {
    // The year is fixed at 2008, so every load and save below has to pass 2008 too. The result is
    // the path of the book, which a second connection can open.
    return MakeWizardBook(tb, 2008, startMonth, QStringLiteral("测试公司"), QStringLiteral("期初"));
}

} // namespace

// The cases on RecalcParentTotals and CheckBalanceSums use rows built by hand and need no
// database. The last three each make their own book, reach it through the global gConn and reset
// that at their end, so they share no figures with one another.
class TestOpeningBalances : public QObject {
    Q_OBJECT
private slots:
    void parentsTotalTheirLeaves_data();
    void parentsTotalTheirLeaves();
    void onlyTheEditedGroupIsRecomputed();
    void changedRowsAreTheEntryAndItsAncestors();
    void rowWithoutItsFirstLevelAccountRecomputesAlone();
    void checkCountsFirstLevelRowsOnly();
    void openingSaveStoresTheFiguresAndPartners();
    void earlierPeriodsChainAndRefuseTheStart();
    void aBookAnotherCopyStartedTakesNoOpeningFigures();
};

// Qt Test pairs this with parentsTotalTheirLeaves by the _data suffix and runs that once per row.
// The column names must match the QFETCH names there.
void TestOpeningBalances::parentsTotalTheirLeaves_data() {
    QTest::addColumn<BalanceRows>("rows");
    QTest::addColumn<int>("edited");
    QTest::addColumn<QList<double>>("parent"); // columns 3..6 of row 0
    QTest::addColumn<double>("leafClosing");   // column 6 of the last row
    // The parent is a debit account, so its credit leaf is subtracted: 100 - 30 = 70. The leaf
    // itself still closes at 30 on its own side.
    QTest::newRow("sides net in the year opening")
        << BalanceRows{Row("1001", D), Row("100101", D, 100), Row("100102", C, 30)} << 2 << QList<double>{70, 0, 0, 70}
        << 30.0;
    // Credit side: 500 - 200 + 50 = 350. The next row has the same figures on the debit side and
    // gives 500 + 200 - 50 = 650.
    QTest::newRow("credit leaf opening") << BalanceRows{Row("2001", C), Row("200101", C, 500, 200, 50)} << 1
                                         << QList<double>{500, 200, 50, 350} << 350.0;
    QTest::newRow("debit leaf opening") << BalanceRows{Row("1001", D), Row("100101", D, 500, 200, 50)} << 1
                                        << QList<double>{500, 200, 50, 650} << 650.0;
    // Totals build from the bottom up. 113101 becomes 10 + 20 = 30 and loses its own 1; 1131
    // becomes 30 + 7 = 37 and loses its 999s. With debit 5 and credit 1 it closes at 37 + 5 - 1 =
    // 41.
    QTest::newRow("three levels, old parent totals dropped")
        << BalanceRows{Row("1131", D, 999, 999, 999), Row("113101", D, 1), Row("11310101", D, 10, 5, 1),
                       Row("11310102", D, 20), Row("113102", D, 7)}
        << 3 << QList<double>{37, 5, 1, 41} << 7.0;
}

void TestOpeningBalances::parentsTotalTheirLeaves() {
    QFETCH(BalanceRows, rows);
    QFETCH(int, edited);
    QFETCH(QList<double>, parent);
    QFETCH(double, leafClosing);
    // The 4 matches the length of the first-level codes used here, such as 1131. The call changes
    // rows in place, parents and closings alike.
    RecalcParentTotals(rows, edited, 4);
    for (int c = 3; c <= 6; ++c) QCOMPARE(rows[0].col(c), parent[c - 3]);
    QCOMPARE(rows.last().col(6), leafClosing);
}

void TestOpeningBalances::changedRowsAreTheEntryAndItsAncestors() {
    BalanceRows rows{Row("1131", D),       Row("113101", D),      Row("11310101", D, 10),
                     Row("11310102", C, 4), Row("113102", D, 20), Row("1201", D, 1)};
    QVector<int> changed;
    // Row 5 belongs to 1201, another group, so it is not reported although its closing is stale as
    // well. The indexes are sorted before comparing so that the test does not depend on the order
    // they are reported in.
    RecalcParentTotals(rows, 2, 4, nullptr, nullptr, &changed);
    std::sort(changed.begin(), changed.end());
    QCOMPARE(changed, QVector<int>({0, 1, 2, 3, 4})); // the stored figures were all stale
    // 113101 goes from 10 - 4 = 6 to 10 - 6 = 4, and 1131 from 26 to 4 + 20 = 24.
    rows[3].col(3) = 6;
    RecalcParentTotals(rows, 3, 4, nullptr, nullptr, &changed);
    std::sort(changed.begin(), changed.end());
    QCOMPARE(changed, QVector<int>({0, 1, 3})); // 113102 and the other leaf stand as they were
    QCOMPARE(rows[1].col(3), 4.0);              // a credit sub-account nets against the debit parent
    QCOMPARE(rows[0].col(6), 24.0);
    // Nothing was edited since the last call, so nothing may be reported. The vector still holds
    // three indexes on entry, so this also shows that the call replaces its contents and does not
    // append.
    RecalcParentTotals(rows, 3, 4, nullptr, nullptr, &changed);
    QVERIFY(changed.isEmpty());
}

void TestOpeningBalances::onlyTheEditedGroupIsRecomputed() {
    BalanceRows rows{Row("1001", D, 5), Row("1002", D), Row("100201", D, 8), Row("1131", D, 3), Row("113101", D, 4)};
    int first = -1, last = -1;
    // first and last return the inclusive range of the edited row's group, here 1002 and its leaf
    // 100201.
    RecalcParentTotals(rows, 2, 4, &first, &last);
    QCOMPARE(first, 1);
    QCOMPARE(last, 2);
    QCOMPARE(rows[1].col(3), 8.0);
    QCOMPARE(rows[0].col(6), 0.0); // other groups untouched
    QCOMPARE(rows[3].col(3), 3.0);
    // The last group runs to the last row.
    RecalcParentTotals(rows, 4, 4, &first, &last);
    QCOMPARE(first, 3);
    QCOMPARE(last, 4);
    QCOMPARE(rows[3].col(3), 4.0);
}

void TestOpeningBalances::rowWithoutItsFirstLevelAccountRecomputesAlone() {
    BalanceRows rows{Row("1001", D, 1), Row("200101", C, 5, 0, 2)};
    int first = -1, last = -1;
    // 1001 stands directly above but is not a prefix of 200101, so it must not be taken for its
    // parent. The row closes at 5 - 0 + 2 = 7 and the range is that row alone.
    RecalcParentTotals(rows, 1, 4, &first, &last);
    QCOMPARE(first, 1);
    QCOMPARE(last, 1);
    QCOMPARE(rows[1].col(6), 7.0);
    QCOMPARE(rows[0].col(6), 0.0);
}

void TestOpeningBalances::checkCountsFirstLevelRowsOnly() {
    // A lower-level row (here without its parent) never enters the sums.
    BalanceRows rows{Row("1001", D, 5000, 2000, 1500), Row("100201", D, 99999), Row("2001", C, 5000, 1500, 2000)};
    // Each row is in a group of its own, so one call would leave the other closings at zero. Both
    // first-level rows come to 5,500: 5000 + 2000 - 1500 on the debit side, 5000 - 1500 + 2000 on
    // the credit side.
    for (int i : {0, 1, 2}) RecalcParentTotals(rows, i, 4);
    const BalanceSums s = CheckBalanceSums(rows, 4);
    QVERIFY(s.Balanced());
    QCOMPARE(s.debitOpening, 5500.0);
    QCOMPARE(BalanceCheckMessage(s),
             QStringLiteral("当前信息:    \r\n期初余额   借方:    5,500.00  贷方:5,500.00\r\n"
                            "年初余额   借方:    5,000.00  贷方:5,000.00\r\n初始设置的借贷金额已经平衡,可以启用"));
    // No rows at all give zero on both sides, which counts as balanced.
    QCOMPARE(BalanceCheckMessage(CheckBalanceSums({}, 4)),
             QStringLiteral("当前信息:    \r\n期初余额   借方:    0.00  贷方:0.00\r\n"
                            "年初余额   借方:    0.00  贷方:0.00\r\n初始设置的借贷金额已经平衡,可以启用"));
    // Only the year opening changes; without a recalculation the closings still agree at 5,500. A
    // difference in the year openings alone is therefore enough to report the book as unbalanced.
    rows[2].col(3) = 1;
    QVERIFY(BalanceCheckMessage(CheckBalanceSums(rows, 4)).endsWith(QStringLiteral("不平衡,不可以启用")));
}

void TestOpeningBalances::openingSaveStoresTheFiguresAndPartners() {
    TestBook tb;
    MakeBook(tb, 4);
    Connection& b = *gConn;
    const QString rec = QStringLiteral("1131");
    // The customer below points to this sub-account through AccReceivable, which is how its 300
    // can reach BeginBal. It has to be on file before the rows are loaded.
    b.Execute(QStringLiteral("Insert Into aMyAccList (AccID, AccName, DC, LastLevel, \"Year\", Period) "
                             "Values ('113101', '甲客户', 1, 1, 2008, 4)"));
    b.Execute(QStringLiteral("Insert Into sCustomers (CustID, AccReceivable, BeginBal, CurrentBal) "
                             "Values ('C1', '113101', 0, 0)"));
    BalanceRows rows = LoadOpeningRows(b, 2008, 4, false);
    int cash = -1, sub = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].code == QStringLiteral("1001")) cash = i;
        if (rows[i].code == QStringLiteral("113101")) sub = i;
    }
    QVERIFY(cash >= 0 && sub >= 0);
    rows[cash].col(3) = 5000;
    rows[cash].col(4) = 2000;
    rows[cash].col(5) = 1500;
    RecalcParentTotals(rows, cash, 4);
    QCOMPARE(rows[cash].col(6), 5500.0);
    rows[sub].col(3) = 300;
    RecalcParentTotals(rows, sub, 4);
    // The order matters: the save without combine must leave the partner's balance at 0, which
    // could not be seen once the other save had written 300.
    for (bool combine : {false, true}) {
        SaveOpeningBalances(b, rows, 2008, 4, combine, rec, QStringLiteral("2121"));
        QCOMPARE(b.Scalar(QStringLiteral("Select BeginBal From sCustomers")).toDouble(), combine ? 300.0 : 0.0);
    }
    Recordset r =
        b.OpenRecordset(QStringLiteral("Select yrBegining, YDebit, YCredit, MonthBeginBal, CurrentBal, cDebit "
                                       "From aMyAccList Where AccID='1001' And Period=4"));
    // Columns 4 and 5 are stored as movement of the year before the start, so they go to YDebit
    // and YCredit while cDebit stays 0. The closing, 5000 + 2000 - 1500 = 5500, is both the start
    // month's opening and its current balance.
    QCOMPARE(r.Value(0).toDouble(), 5000.0);
    QCOMPARE(r.Value(1).toDouble(), 2000.0);
    QCOMPARE(r.Value(2).toDouble(), 1500.0);
    QCOMPARE(r.Value(3).toDouble(), 5500.0);
    QCOMPARE(r.Value(4).toDouble(), 5500.0);
    QCOMPARE(r.Value(5).toDouble(), 0.0);
    QCOMPARE(b.Scalar(QStringLiteral("Select yrBegining From aMyAccList Where AccID='1131' And Period=4")).toDouble(),
             300.0);
    QCOMPARE(LoadOpeningRows(b, 2008, 4, false)[cash].col(6), 5500.0);
    gConn.reset();
}

void TestOpeningBalances::earlierPeriodsChainAndRefuseTheStart() {
    TestBook tb;
    MakeBook(tb, 5);
    Connection& b = *gConn;
    auto cashRow = [](const BalanceRows& rows) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].code == QStringLiteral("1001")) return i;
        return -1;
    };
    // Period 1: the year opening.
    BalanceRows p1 = LoadPeriodRows(b, 2008, 1, 5);
    // The index found here is used for every later load, which relies on each period listing the
    // accounts in the same order.
    const int i = cashRow(p1);
    QVERIFY(i >= 0);
    QCOMPARE(p1[i].col(3), 0.0);
    p1[i].col(3) = 1000;
    RecalcParentTotals(p1, i, 4);
    SavePeriodBalances(b, p1, 2008, 1, 5);
    // Period 2 opens on period 1's closing; movement is entered.
    BalanceRows p2 = LoadPeriodRows(b, 2008, 2, 5);
    QCOMPARE(p2[i].col(3), 1000.0);
    p2[i].col(4) = 300;
    p2[i].col(5) = 100;
    RecalcParentTotals(p2, i, 4);
    QCOMPARE(p2[i].col(6), 1200.0);
    SavePeriodBalances(b, p2, 2008, 2, 5);
    Recordset r =
        b.OpenRecordset(QStringLiteral("Select yrBegining, MonthBeginBal, CurrentBal, cDebit, cCredit, YDebit, "
                                       "YCredit From aMyAccList Where AccID='1001' And Period=2"));
    // In an earlier period columns 4 and 5 are that month's movement, unlike in the opening rows.
    // They are stored as cDebit and cCredit and added to the year totals, which equal them here
    // because period 1 had none.
    const QList<double> want{1000, 1000, 1200, 300, 100, 300, 100};
    for (int c = 0; c < want.size(); ++c) QCOMPARE(r.Value(c).toDouble(), want[c]);
    // Loading the saved period shows the same figures in the same columns.
    const BalanceRows again = LoadPeriodRows(b, 2008, 2, 5);
    QCOMPARE(again[i].col(3), 1000.0);
    QCOMPARE(again[i].col(6), 1200.0);
    // Period 3 carries the year totals on; unsaved, it closes on its opening.
    BalanceRows p3 = LoadPeriodRows(b, 2008, 3, 5);
    QCOMPARE(p3[i].col(6), 1200.0);
    // The year's debit becomes 300 from period 2 plus 50, the 350 checked below, while the year
    // opening stays at 1000.
    p3[i].col(4) = 50;
    RecalcParentTotals(p3, i, 4);
    SavePeriodBalances(b, p3, 2008, 3, 5);
    QCOMPARE(b.Scalar(QStringLiteral("Select YDebit From aMyAccList Where AccID='1001' And Period=3")).toDouble(),
             350.0);
    QCOMPARE(b.Scalar(QStringLiteral("Select yrBegining From aMyAccList Where AccID='1001' And Period=3")).toDouble(),
             1000.0);
    // The start period and later are never replaced or deleted here.
    const int startRows = b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where Period=5")).toInt();
    // The start month is 5: the save tries that period itself, the delete one after it. Both must
    // throw, and the row count shows that period 5 was not cleared first.
    QVERIFY_THROWS_EXCEPTION(DbError, SavePeriodBalances(b, p3, 2008, 5, 5));
    QVERIFY_THROWS_EXCEPTION(DbError, DeletePeriodBalances(b, 2008, 6, 5));
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where Period=5")).toInt(), startRows);
    DeletePeriodBalances(b, 2008, 3, 5);
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where Period=3")).toInt(), 0);
    QCOMPARE(LoadPeriodRows(b, 2008, 3, 5)[i].col(4), 0.0); // a deleted period shows no movement again
    gConn.reset();
}


// Two copies of the program on one book: both opened the balance windows
// before the start; the other copy starts the book. The opening and the
// earlier periods' figures are then refused here, inside the writers' own
// transactions, and the book keeps what it was started with.
void TestOpeningBalances::aBookAnotherCopyStartedTakesNoOpeningFigures() {
    TestBook tb;
    const QString path = MakeBook(tb, 5);
    Connection& b = *gConn;
    BalanceRows opening = LoadOpeningRows(b, 2008, 5, false);
    BalanceRows p1 = LoadPeriodRows(b, 2008, 1, 5);
    // Saved while the book is still not started, so that the delete tried later has rows it could
    // remove.
    SavePeriodBalances(b, p1, 2008, 1, 5);
    int cash = -1;
    for (int i = 0; i < opening.size(); ++i)
        if (opening[i].code == QStringLiteral("1001")) cash = i;
    QVERIFY(cash >= 0);
    // A figure unlike the stored one, so that a save that got through would show in the
    // comparison.
    opening[cash].col(3) = 800;
    RecalcParentTotals(opening, cash, 4);

    Connection other;
    other.Open(path);
    other.Execute(QStringLiteral("update aGLInfo set StartFlag=1"));
    // True only for a DbError with the started-book number whose text is the started-book message.
    // A write that succeeds, or fails with another DbError, gives false.
    const auto refused = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const DbError& e) {
            return e.number == kBookStartedError && OpeningErrorText(e) == msg::BookStarted();
        }
        return false;
    };
    // Puts the balances of all accounts and periods into one string, so a single comparison covers
    // the table. The ifnull calls are needed because in SQLite a NULL operand makes the whole ||
    // result NULL, and group_concat would skip that row.
    const QString figures = QStringLiteral("select group_concat(AccID||':'||ifnull(MonthBeginBal,'')||':'||"
                                           "ifnull(CurrentBal,'')||':'||Period) from aMyAccList");
    const QString before = b.Scalar(figures).toString();
    QVERIFY(refused([&] { SaveOpeningBalances(b, opening, 2008, 5, false, QString(), QString()); }));
    // Periods 1 and 2 lie before the start month 5 and would be accepted in a book not yet
    // started, so these refusals come from the start flag and not from the period rule.
    QVERIFY(refused([&] { SavePeriodBalances(b, p1, 2008, 2, 5); }));
    QVERIFY(refused([&] { DeletePeriodBalances(b, 2008, 1, 5); }));
    QCOMPARE(b.Scalar(figures).toString(), before);
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where Period=1")).toInt(), p1.size());
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where Period=2")).toInt(), 0);
    other.Close();
    gConn.reset();
}

QTEST_MAIN(TestOpeningBalances)
#include "test_opening_balances.moc"
