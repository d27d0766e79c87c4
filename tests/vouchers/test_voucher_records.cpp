// The record work of the vouchers on small fixture books: the checks before a
// save, writing, reversing and deleting vouchers, auditing and posting, the
// rebuild of the balances, the batch lists and the summary phrases.
#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "support/balances_check.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QtTest>

// Runs the voucher functions against small books built anew by the tests, then reads the tables
// back with SQL, so that the stored rows are checked as well as the returned messages. Vouchers
// come in two ways: through WriteVoucher from drafts made with L and Draft, or straight into
// aVoucher through AddLine, which skips the checks of a save. Audit and posting choices then
// change the flags of those rows, the rebuild turns posted lines into figures of aMyAccList, and
// Bal reads them. The metatype declaration lets Qt Test carry lists of voucher lines as a data
// column.
Q_DECLARE_METATYPE(VoucherLine)

namespace {

// Sets the four fields these tests vary and leaves the others of VoucherLine at their defaults.
// Called with an empty account and zero amounts it stands for a blank row of the voucher window.
VoucherLine L(const QString& summary, const QString& acc, double debit, double credit) {
    VoucherLine l;
    l.summary = summary;
    l.accID = acc;
    l.debit = debit;
    l.credit = credit;
    return l;
}

// Reads the current year, period and user from the globals at the moment of the call, so the book
// has to be built first. The read and red fields stay untouched: such a draft counts as a new,
// ordinary voucher until a test fills readWord and readNumber or sets red.
VoucherDraft Draft(const QString& word, const QString& number, QVector<VoucherLine> lines) {
    VoucherDraft d;
    d.year = gCurYear;
    d.period = gCurPeriod;
    d.word = word;
    d.number = number;
    d.date = QStringLiteral("2024年03月10日");
    d.keeper = gUserName;
    d.lines = std::move(lines);
    return d;
}

// Adds a voucher line straight into the book, as an automatic voucher would.
void AddLine(TestBook& book, int period, const QString& word, const QString& number, int line, const QString& acc,
             double debit, double credit, bool posted = false, bool checked = false,
             const QString& keeper = QStringLiteral("张三")) {
    // The year is fixed at 2024 and the date follows from the period, so period 3 gives
    // 2024年03月05日. DataSourceID, flag and IfLogout are not named and keep the table's defaults;
    // tests which need them set them with an update afterwards. The default keeper differs from
    // the logged-in user System, which matters to the lists that leave out a user's own vouchers.
    book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                             "AccID,Debit,Credit,Keeper,ISPost,ISCheck,IsFalse,DataSource,GlAdd) "
                             "values(2024,?,?,?,?,?,'摘要',?,?,?,?,?,?,0,'凭证录入','0')"),
              {period, word, number, QString::number(line),
               QStringLiteral("2024年%1月05日").arg(period, 2, 10, QLatin1Char('0')), acc, debit, credit, keeper,
               posted ? 1 : 0, checked ? 1 : 0});
}

// The structure "43222" with 1002 银行存款 (debit side, 1000 at the start of
// March) and its sub-accounts 1002001 and 1002002.
void UseFiveLevels(PostingBook& book) {
    // Each digit is the length of one level: 4 and then 3 make 1002001 a child of 1002.
    book.Exec(QStringLiteral("update aGLInfo set AccStruct='43222'"));
    // The account list has one row per account and period, so each sub-account needs twelve rows.
    for (int p = 1; p <= 12; ++p) {
        for (const char* id : {"1002001", "1002002"})
            book.Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccLevel,LastLevel,DC,\"Year\",Period) "
                                     "values(?,'银行子户',2,1,1,2024,?)"),
                      {QString::fromLatin1(id), p});
    }
    // With the debit side set, debits raise the balance: the posting test expects 1000 + 150 =
    // 1150 on account 1002.
    book.Exec(QStringLiteral("update aMyAccList set DC=1 where AccID like '1%'"));
    // Opening and current balance are set alike because nothing is posted yet. Only the March row
    // of 1002 gets them; the sub-accounts start at zero, so the parent holds 1000 that its
    // children do not explain.
    book.Exec(
        QStringLiteral("update aMyAccList set MonthBeginBal=1000,CurrentBal=1000 where AccID='1002' and Period=3"));
    // The structure was changed in the table behind the program's back, so the settings are loaded
    // again before anything relies on the level lengths.
    LoadBookSettings();
}

// The column name is put into the text because SQL takes no parameter in that place; period and
// account are bound. The result stays a QVariant so that a caller can tell NULL from 0, as the
// test of the repaired NULLs does.
QVariant Bal(TestBook& book, const QString& column, const QString& acc, int period = 3) {
    return book.Scalar(
        QStringLiteral("select %1 from aMyAccList where \"Year\"=2024 and Period=? and AccID=?").arg(column),
        {period, acc});
}

} // namespace

// Qt Test calls the private slots one after the other. Tests that touch records build their own
// book inside the slot, so no test relies on rows another one left.
class TestVoucherRecords : public QObject {
    Q_OBJECT
private slots:
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row. The two are tied by name only, so they must be renamed together.
    void wordRulesAndBalance_data();
    void wordRulesAndBalance();
    void saveWritesNumberedLinesAndReplacesOnlyTheReadVoucher();
    void saveTakesTheNextNumberWhenTheNumberWasTaken();
    void saveRefusesAPeriodNoLongerCurrent();
    void redInkReversalNegatesAndMarksTheSource();
    void saveRefusesWhatTheWindowWouldNotHaveLetThrough_data();
    void saveRefusesWhatTheWindowWouldNotHaveLetThrough();
    void documentVoucherSavedAgainKeepsWhatItBooks_data();
    void documentVoucherSavedAgainKeepsWhatItBooks();
    void automaticVouchersKeepTheirOrigin();
    void deleteOnlyTheLastVoucher();
    void readShowsLinesInNumberOrderAndHidesUnknownAccounts();
    void storedVoucherProblemsRefuseAuditAndPosting();
    void postingRollsUpToEveryCodePrefix();
    void failedRebuildRollsBackTheFlags();
    void startPeriodTakesTheSnapshotAndNothingBefore();
    void laterPeriodCarriesYearTotalsAndRepairsNulls();
    void rebuildStoresTheRoundedCentsAndRepairsStaleRows();
    void auditChoicesWriteAndWithdraw();
    void batchChangesOnlyTheChosenVouchers();
    void batchListsFilter();
    void queryListFilters();
    void digestSaveReplacesTrimmedCode();
};

// The values of a row must follow the order of the addColumn calls. An empty message means that
// both the balance check and the word rule let the voucher through.
void TestVoucherRecords::wordRulesAndBalance_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("firstSummary");
    QTest::addColumn<QString>("acc1");
    QTest::addColumn<double>("debit1");
    QTest::addColumn<double>("credit1");
    QTest::addColumn<QString>("acc2");
    QTest::addColumn<double>("debit2");
    QTest::addColumn<double>("credit2");
    QTest::addColumn<QString>("message");
    const QString bal = QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！");
    QTest::newRow("unbalanced by a cent") << "记"
                                          << "a"
                                          << "5502" << 100.00 << 0.0 << "1001" << 0.0 << 99.99 << bal;
    // Zero against zero is balanced, yet it is refused with the same message, because a voucher
    // without amounts counts as not filled in.
    QTest::newRow("both zero") << "记"
                               << "a"
                               << "5502" << 0.0 << 0.0 << "1001" << 0.0 << 0.0 << bal;
    // Cash is present, but on the wrong side: 1001 carries the credit of 100 while the debit is on
    // 5502.
    QTest::newRow("现收 cash on credit") << "现收"
                                         << "a"
                                         << "5502" << 100.0 << 0.0 << "1001" << 0.0 << 100.0
                                         << "收款凭证借方至少有一个是“现金”科目";
    // The wider word accepts cash or bank, so its message names both; the credit side still does
    // not count.
    QTest::newRow("收 cash on credit") << "收"
                                       << "a"
                                       << "5502" << 100.0 << 0.0 << "1001" << 0.0 << 100.0
                                       << "收款凭证借方至少有一个是“现金”或“银行”科目";
    // The side is right here but the account is not: this word wants the bank, and 1001 is cash.
    QTest::newRow("银收 cash on debit") << "银收"
                                        << "a"
                                        << "1001" << 100.0 << 0.0 << "5502" << 0.0 << 100.0
                                        << "收款凭证借方至少有一个是“银行”科目";
    // 100201 passes as a bank account although the code handed to the check is 1002, so
    // sub-accounts fall under the rule of their parent.
    QTest::newRow("付 bank on credit") << "付"
                                       << "a"
                                       << "5502" << 100.0 << 0.0 << "100201" << 0.0 << 100.0 << "";
    // The same lines as in the row before are refused under the narrower word, which takes cash
    // only.
    QTest::newRow("现付 bank on credit") << "现付"
                                         << "a"
                                         << "5502" << 100.0 << 0.0 << "100201" << 0.0 << 100.0
                                         << "付款凭证贷方至少有一个是“现金”科目";
    // For a transfer the rule is turned round: one cash or bank line on either side is enough to
    // refuse it.
    QTest::newRow("转 with bank") << "转"
                                  << "a"
                                  << "5502" << 100.0 << 0.0 << "100201" << 0.0 << 100.0
                                  << "转账凭证借贷方不能出现“现金”或“银行”科目";
    QTest::newRow("转 without") << "转账"
                                << "a"
                                << "5502" << 100.0 << 0.0 << "5501" << 0.0 << 100.0 << "";
    // Cash against bank would break the transfer rule, but the general word sets no condition on
    // the accounts.
    QTest::newRow("记 anything") << "记"
                                 << "a"
                                 << "1001" << 100.0 << 0.0 << "100201" << 0.0 << 100.0 << "";
    // The amounts balance and the word asks for no special account, so only the summary can be the
    // reason. A single space counts as empty.
    QTest::newRow("blank first summary") << "记"
                                         << " "
                                         << "5502" << 100.0 << 0.0 << "5501" << 0.0 << 100.0
                                         << "凭证第一行“摘要”不能为空。";
}

// Joins the two checks as one result: the first message found is the one compared.
void TestVoucherRecords::wordRulesAndBalance() {
    QFETCH(QString, word);
    QFETCH(QString, firstSummary);
    QFETCH(QString, acc1);
    QFETCH(double, debit1);
    QFETCH(double, credit1);
    QFETCH(QString, acc2);
    QFETCH(double, debit2);
    QFETCH(double, credit2);
    QFETCH(QString, message);
    const QVector<VoucherLine> lines{L(firstSummary, acc1, debit1, credit1),
                                     L(QStringLiteral("b"), acc2, debit2, credit2)};
    // The balance is asked first and the word rule only when the balance has no complaint, so an
    // unbalanced voucher reports its balance whatever its accounts are. 1001 and 1002 are handed
    // in as the cash and the bank account.
    QString got = VoucherBalanceMessage(lines);
    if (got.isEmpty()) got = VoucherWordRuleMessage(word, lines, QStringLiteral("1001"), QStringLiteral("1002"));
    QCOMPARE(got, message);
}

// Follows one voucher through three saves: new, saved over itself, and saved under another number.
// What separates the last two is whether word and number still equal readWord and readNumber.
void TestVoucherRecords::saveWritesNumberedLinesAndReplacesOnlyTheReadVoucher() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    Connection& c = book.Conn();
    // The lines end at the first blank one. 30 + 70 against 100 balances, and the 5 below the
    // blank line is neither counted nor stored; with it the debit side would be 105.
    VoucherDraft d =
        Draft(QStringLiteral("记"), QStringLiteral("1"),
              {L(QStringLiteral("买办公用品"), QStringLiteral("5502"), 30, 0),
               L(QString(), QStringLiteral("5501"), 70, 0), L(QString(), QStringLiteral("1001"), 0, 100),
               L(QString(), QString(), 0, 0), L(QStringLiteral("below a blank line"), QStringLiteral("5502"), 5, 0)});
    VoucherSaveResult r = WriteVoucher(c, d);
    QVERIFY(r.saved);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 3);
    // The inner select orders by AutoID, so the text shows the order of writing together with the
    // line numbers, which must run from 1 without a gap.
    QCOMPARE(
        book.Scalar(QStringLiteral("select group_concat(Line||':'||AccID, ',') from (select Line,AccID from aVoucher "
                                   "order by AutoID)"))
            .toString(),
        QStringLiteral("1:5502,2:5501,3:1001"));
    // A voucher typed by hand is marked as such, carries the logged-in user as its keeper and is
    // not flagged incomplete. Other functions decide by the origin whether the voucher may be
    // deleted here.
    QCOMPARE(book.Scalar(QStringLiteral("select GlAdd||'|'||DataSource||'|'||Keeper||'|'||IsFalse from aVoucher "
                                        "where Line='1'"))
                 .toString(),
             QStringLiteral("0|凭证录入|System|0"));

    // Saved again after its first line went: exactly two rows, unaudited.
    book.Exec(QStringLiteral("update aVoucher set ISCheck=1,Checker='李四'"));
    // With the read fields equal to word and number the save replaces the voucher of that number,
    // where it would otherwise see the number as taken by somebody else.
    d.readWord = d.word;
    d.readNumber = d.number;
    d.lines = {L(QStringLiteral("调整"), QStringLiteral("5501"), 100, 0), L(QString(), QStringLiteral("1001"), 0, 100)};
    QVERIFY(WriteVoucher(c, d).saved);
    // Two rows, not five or three: the old lines are gone before the new ones count, including the
    // third line, which has no successor.
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 2);
    // The audit belonged to the old contents, so it must not survive a save that changes them.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISCheck<>0")), 0);

    // After 修改 the user typed a free number: a new voucher, the one read stays.
    d.number = QStringLiteral("5");
    // The read number is still 1, so 记 5 is a voucher of its own and 记 1 keeps its two rows. The
    // free number is taken as typed, although 2 would be the next in the row.
    QVERIFY(WriteVoucher(c, d).saved);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1'")), 2);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='5'")), 2);
}

// Without the read fields an existing number belongs to another voucher. The save must move on to
// the next number and leave the rows it found alone.
void TestVoucherRecords::saveTakesTheNextNumberWhenTheNumberWasTaken() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    // An automatic voucher took 记 1 while the window proposed it.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 10, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("1001"), 0, 10);
    // The draft books 20 on 5501 while the stored voucher books 10 on 5502, so the rows of the two
    // can be told apart afterwards.
    const VoucherSaveResult r = WriteVoucher(book.Conn(), Draft(QStringLiteral("记"), QStringLiteral("1"),
                                                                {L(QStringLiteral("x"), QStringLiteral("5501"), 20, 0),
                                                                 L(QString(), QStringLiteral("1001"), 0, 20)}));
    QVERIFY(r.saved);
    QCOMPARE(r.number, QStringLiteral("2"));
    // A save can succeed and still carry a message: the user has to learn that the voucher got 2
    // and not the number on the screen.
    QVERIFY(r.message.contains(QStringLiteral("记字第2号")));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1'")), 2);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='2' and AccID='5501'")), 1);
}

void TestVoucherRecords::saveRefusesAPeriodNoLongerCurrent() {
    // The comparison yields 1 for April and 0 for the other months, so a single update moves the
    // mark. The globals are left at March, and the draft below is therefore made for March.
    PostingBook book;
    // The month was closed while the window stayed open on March.
    book.Exec(QStringLiteral("update aPeriod set isCurrentPeriod=(Period=4)"));
    // The draft itself is balanced and its number is free, so the period is the only ground for a
    // refusal. The save has to look at the book for it, since the globals still agree with the
    // draft.
    const VoucherSaveResult r = WriteVoucher(book.Conn(), Draft(QStringLiteral("记"), QStringLiteral("1"),
                                                                {L(QStringLiteral("x"), QStringLiteral("5501"), 20, 0),
                                                                 L(QString(), QStringLiteral("1001"), 0, 20)}));
    QVERIFY(!r.saved);
    QVERIFY(r.message.contains(QStringLiteral("不是当前期间")));
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
}

// The source lies in February and the reversal in March, so the source must be found by redPeriod
// and not by the period of the draft.
void TestVoucherRecords::redInkReversalNegatesAndMarksTheSource() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    // The source is entered as audited but not posted; a source without audit would be refused.
    AddLine(book, 2, QStringLiteral("收"), QStringLiteral("3"), 1, QStringLiteral("1001"), 100, 0, false, true);
    AddLine(book, 2, QStringLiteral("收"), QStringLiteral("3"), 2, QStringLiteral("5502"), 0, 100, false, true);
    // The amounts are given with the sign of the source, 100 and not -100; turning them round is
    // the work of the save. The blank last line must not become a third row.
    VoucherDraft d = Draft(QStringLiteral("收"), QStringLiteral("1"),
                           {L(QStringLiteral("摘要"), QStringLiteral("1001"), 100, 0),
                            L(QStringLiteral("摘要"), QStringLiteral("5502"), 0, 100), L(QString(), QString(), 0, 0)});
    d.red = true;
    d.redWord = QStringLiteral("收");
    d.redNumber = QStringLiteral("3");
    d.redPeriod = 2;
    QVERIFY(WriteVoucher(book.Conn(), d).saved);
    // The reversal holds -100 on the same side, not 100 on the other one, and names its source as
    // word and number. GlAdd is empty here, where an ordinary voucher has 0. A NULL in any of the
    // columns would make the whole joined text NULL, so the comparison excludes that too.
    QCOMPARE(book.Scalar(QStringLiteral("select Debit||'|'||flag||'|'||FlagSource||'|'||GlAdd||'|'||Period "
                                        "from aVoucher where TransID='1' and Line='1'"))
                 .toString(),
             QStringLiteral("-100|1|收_3||3"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1'")), 2);
    // The mark goes on both lines of the source; it is what makes a second reversal of the same
    // voucher fail.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='3' and IfLogout<>0")), 2);
}

// The save checks again, on the lines as they are stored, what the window
// checked on its screen; nothing is written when a check fails.
void TestVoucherRecords::saveRefusesWhatTheWindowWouldNotHaveLetThrough_data() {
    QTest::addColumn<double>("debit1");
    QTest::addColumn<double>("debit2");
    QTest::addColumn<double>("credit");
    QTest::addColumn<QString>("redNumber");
    QTest::addColumn<QString>("message");
    const QString bal = QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！");
    const QString reversed = QStringLiteral("冲销对应的凭证已被冲销或不能冲销，不能保存！");
    // 33.333 + 33.333 shows 66.67 against 66.67, but is stored 33.33 + 33.33.
    QTest::newRow("balanced only before the cents") << 33.333 << 33.333 << 66.67 << "" << bal;
    // The reverse case: 33.335 + 33.333 is 66.668 before rounding, but the stored lines are 33.34
    // + 33.33 = 66.67 and match the credit.
    QTest::newRow("balanced as stored") << 33.335 << 33.333 << 66.67 << ""
                                        << "";
    // The three unsuitable sources get one and the same message, so the rows differ only in the
    // state that must be noticed.
    QTest::newRow("source reversed already") << 100.0 << 0.0 << 100.0 << "4" << reversed;
    QTest::newRow("source itself a reversal") << 100.0 << 0.0 << 100.0 << "5" << reversed;
    QTest::newRow("source not audited") << 100.0 << 0.0 << 100.0 << "6" << reversed;
    QTest::newRow("source open for reversal") << 100.0 << 0.0 << 100.0 << "3"
                                              << "";
    // An amount beyond the book's range, balanced or not; the largest is taken.
    QTest::newRow("beyond the range") << 100000000000.0 << 0.0 << 100000000000.0 << "" << msg::AmountOutOfRange();
    // The limit itself is allowed: eleven digits before the point and two after it. One cent more
    // is the amount refused in the row above.
    QTest::newRow("at the range's end") << 99999999999.99 << 0.0 << 99999999999.99 << ""
                                        << "";
    // Both debit lines of 60000000000 are within the range, but the credit line of 120000000000 is
    // not. The range message must come even though the voucher balances.
    QTest::newRow("beyond, two lines within")
        << 60000000000.0 << 60000000000.0 << 120000000000.0 << "" << msg::AmountOutOfRange();
}

void TestVoucherRecords::saveRefusesWhatTheWindowWouldNotHaveLetThrough() {
    QFETCH(double, debit1);
    QFETCH(double, debit2);
    QFETCH(double, credit);
    QFETCH(QString, redNumber);
    QFETCH(QString, message);
    PostingBook book;
    book.CheckIntegrityAtEnd();
    // 收 3 audited and open; 4 reversed already; 5 a reversal; 6 not audited.
    for (const char* n : {"3", "4", "5", "6"}) {
        const QString number = QString::fromLatin1(n);
        // The last argument is the audit mark, true for 3, 4 and 5 and false for 6. The next two
        // updates then give 4 and 5 the states that rule them out as sources.
        AddLine(book, 2, QStringLiteral("收"), number, 1, QStringLiteral("1001"), 100, 0, false, number != u"6");
        AddLine(book, 2, QStringLiteral("收"), number, 2, QStringLiteral("5502"), 0, 100, false, number != u"6");
    }
    book.Exec(QStringLiteral("update aVoucher set IfLogout=1 where TransID='4'"));
    book.Exec(QStringLiteral("update aVoucher set flag=1 where TransID='5'"));
    // Counted after the sources are in place, so a refused save can be shown to have added nothing
    // to these eight rows.
    const int before = book.Count(QStringLiteral("aVoucher"));
    VoucherDraft d = Draft(QStringLiteral("收"), QStringLiteral("1"),
                           {L(QStringLiteral("摘要"), QStringLiteral("1001"), debit1, 0),
                            L(QStringLiteral("摘要"), QStringLiteral("1001"), debit2, 0),
                            L(QStringLiteral("摘要"), QStringLiteral("5502"), 0, credit)});
    // A second amount of zero means that the case needs two lines only. The line is taken out, so
    // that no row with an account but no amount gets into the draft.
    if (debit2 == 0) d.lines.remove(1);
    if (!redNumber.isEmpty()) {
        d.red = true;
        d.redWord = QStringLiteral("收");
        d.redNumber = redNumber;
        d.redPeriod = 2;
    }
    const VoucherSaveResult r = WriteVoucher(book.Conn(), d);
    // The expected message decides the expected outcome: an empty one stands for a save, any other
    // for a refusal.
    QCOMPARE(r.saved, message.isEmpty());
    QCOMPARE(r.message, message);
    if (!message.isEmpty()) {
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), before);
        // The two rows are those of voucher 4, marked by hand above. A refused reversal must not
        // mark its source either, or that source could never be reversed afterwards.
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("IfLogout<>0")), 2);
    }
}

// A voucher a document made (记 1: 5502 60 and 5501 40 against 1001 100),
// read by the voucher window and saved again from the lines typed there.
void TestVoucherRecords::documentVoucherSavedAgainKeepsWhatItBooks_data() {
    QTest::addColumn<QVector<VoucherLine>>("lines");
    QTest::addColumn<bool>("parent"); // 5501 got the sub-account 550101 since
    QTest::addColumn<bool>("saved");
    // The credit is computed as a + b, so the vouchers made here balance whatever is passed. A
    // refusal is then due to the change against the stored voucher and not to the balance.
    const auto lines = [](double a, double b, const char* acc2 = "5501") {
        return QVector<VoucherLine>{L(QStringLiteral("销售出库（改）"), QStringLiteral("5502"), a, 0),
                                    L(QString(), QString::fromLatin1(acc2), b, 0),
                                    L(QString(), QStringLiteral("1001"), 0, a + b)};
    };
    // The amounts and accounts are those in the book; the wording of the summary may be changed
    // freely.
    QTest::newRow("summary only") << lines(60, 40) << false << true;
    // 160 + 40 against 200 balances in itself, but the document booked 60 and 100.
    QTest::newRow("a line raised with its counter line") << lines(160, 40) << false << false;
    // The total stays 100 and only its split changes from 60 and 40 to 70 and 30, so comparing
    // totals would not be enough.
    QTest::newRow("amount moved between lines") << lines(70, 30) << false << false;
    QTest::newRow("account of a line") << lines(60, 40, "1243") << false << false;
    // 5501 can no longer take postings once it has a sub-account, so its line may move down to
    // 550101. This is the one change of account the cases accept.
    QTest::newRow("a parent's sub-account in its place") << lines(60, 40, "550101") << true << true;
    // A parent's line may go to its own sub-accounts only; 5502 does not lie below 5501.
    QTest::newRow("another account in a parent's place") << lines(60, 40, "5502") << true << false;
    // Both debit lines are joined into one of 100 on 5502, so the sums agree but the 40 on 5501 is
    // lost.
    QTest::newRow("a line taken out") << QVector<VoucherLine>{L(QStringLiteral("出库"), QStringLiteral("5502"), 100, 0),
                                                              L(QString(), QStringLiteral("1001"), 0, 100)}
                                      << false << false;
    // The two extra lines add 10 and take 10 off the same account. The net effect is nil, and the
    // change is refused all the same because the lines are no longer those of the document.
    QVector<VoucherLine> added = lines(60, 40);
    added << L(QString(), QStringLiteral("5502"), 10, 0) << L(QString(), QStringLiteral("5502"), 0, 10);
    QTest::newRow("lines added that cancel out") << added << false << false;
}

void TestVoucherRecords::documentVoucherSavedAgainKeepsWhatItBooks() {
    QFETCH(QVector<VoucherLine>, lines);
    QFETCH(bool, parent);
    QFETCH(bool, saved);
    PostingBook book;
    book.CheckIntegrityAtEnd();
    if (parent) {
        // Clearing LastLevel makes 5501 a parent. The stored voucher below still books on it, as a
        // voucher would that was made before the sub-account existed.
        book.Exec(QStringLiteral("update aMyAccList set LastLevel=0 where AccID='5501'"));
        for (int p = 1; p <= 12; ++p)
            book.Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccLevel,LastLevel,DC,\"Year\",Period) "
                                     "values('550101','管理费用子目',2,1,1,2024,?)"),
                      {p});
    }
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 60, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("5501"), 40, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 3, QStringLiteral("1001"), 0, 100);
    // The origin is set after the three lines are in, so each of them carries both the kind and
    // the number of the document.
    book.Exec(QStringLiteral("update aVoucher set DataSource='销售出库',DataSourceID='CK-0001'"));
    const auto rows = [&] {
        return book
            .Scalar(QStringLiteral("select group_concat(Line||':'||AccID||':'||Debit||':'||Credit||':'||Description||"
                                   "':'||StampDate||':'||DataSource||':'||DataSourceID, ' ') from "
                                   "(select * from aVoucher order by CAST(Line AS INTEGER))"))
            .toString();
    };
    const QString before = rows();
    VoucherDraft d = Draft(QStringLiteral("记"), QStringLiteral("1"), lines);
    // The voucher is saved over itself; without the read fields it would be taken for a new one
    // and get the next number instead.
    d.readWord = d.word;
    d.readNumber = d.number;
    // A blank row at the end, as the window has one, must not count as an added line.
    d.lines << L(QString(), QString(), 0, 0);
    const VoucherSaveResult r = WriteVoucher(book.Conn(), d);
    QCOMPARE(r.saved, saved);
    if (!saved) {
        QCOMPARE(r.message, DocumentVoucherChangeRefusal(QStringLiteral("CK-0001"), QStringLiteral("销售出库")));
        // Comparing the full text shows that a refused save left date, summary and origin as they
        // were, not just the amounts.
        QCOMPARE(rows(), before);
        return;
    }
    QCOMPARE(rows(), QStringLiteral("1:5502:60:0:销售出库（改）:2024年03月10日:销售出库:CK-0001 "
                                    "2:%1:40:0::2024年03月10日:销售出库:CK-0001 "
                                    "3:1001:0:100::2024年03月10日:销售出库:CK-0001")
                         .arg(lines.at(1).accID));
    // Still its document's: the voucher window does not delete it.
    QVERIFY(VoucherDeleteRefusal(book.Conn(), 2024, 3, QStringLiteral("记"), QStringLiteral("1"))
                .startsWith(QStringLiteral("该凭证是单据 CK-0001 自动生成的“销售出库”凭证，不能在这里删除！")));
}

// A voucher made by the program without a document (the salary allocation)
// keeps its origin when its lines are changed and saved again, so that the
// payroll still finds it and the window still leaves it to a reversal; a
// document's voucher is not reversed here, but by its document.
void TestVoucherRecords::automaticVouchersKeepTheirOrigin() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    Connection& c = book.Conn();
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 50, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("1001"), 0, 50);
    // An origin without a document number is what separates this case from the test above.
    book.Exec(QStringLiteral("update aVoucher set DataSource='工资费用分配'"));
    // The amount goes from 50 to 55, which a document's voucher would not be allowed; without a
    // document there is nothing the lines must agree with.
    VoucherDraft d = Draft(
        QStringLiteral("记"), QStringLiteral("1"),
        {L(QStringLiteral("分配工资"), QStringLiteral("5502"), 55, 0), L(QString(), QStringLiteral("1001"), 0, 55)});
    d.readWord = d.word;
    d.readNumber = d.number;
    QVERIFY(WriteVoucher(c, d).saved);
    // Each line has an amount on one side and 0 on the other, so the sum of both columns is 55 for
    // either line and one condition finds the two.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"),
                        QStringLiteral("DataSource='工资费用分配' and DataSourceID is null and Debit+Credit=55")),
             2);
    // The new lines alone would look like a voucher typed by hand. The kept origin is why deleting
    // is still refused and the user is sent to a reversal.
    QCOMPARE(VoucherDeleteRefusal(c, 2024, 3, QStringLiteral("记"), QStringLiteral("1")),
             QStringLiteral("该凭证是自动生成的“工资费用分配”凭证，不能在这里删除！请用红字凭证冲销它。"));

    // 记 2, audited, made by a goods receipt: its reversal is refused.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("2"), 1, QStringLiteral("1243"), 80, 0, false, true);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("2"), 2, QStringLiteral("1201"), 0, 80, false, true);
    // The condition leaves 记 1 with its salary origin. 记 2 is entered as audited, so that its
    // document is the only obstacle to the reversal.
    book.Exec(QStringLiteral("update aVoucher set DataSource='采购入库',DataSourceID='RK-0007' where TransID='2'"));
    VoucherDraft red =
        Draft(QStringLiteral("记"), QStringLiteral("3"),
              {L(QStringLiteral("冲销"), QStringLiteral("1243"), 80, 0), L(QString(), QStringLiteral("1201"), 0, 80)});
    red.red = true;
    red.redWord = QStringLiteral("记");
    red.redNumber = QStringLiteral("2");
    red.redPeriod = 3;
    const VoucherSaveResult r = WriteVoucher(c, red);
    QVERIFY(!r.saved);
    QVERIFY(r.message.startsWith(QStringLiteral("该凭证是单据 RK-0007 自动生成的“采购入库”凭证，不能在这里冲销！")));
    // One query covers both halves of a reversal: no row of voucher 3 was written and no source
    // was marked as reversed.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='3' or IfLogout<>0")), 0);
}

// Only the highest number of a word may go, since a voucher taken from the middle would leave a
// gap. Deleting 6 makes that number free again.
void TestVoucherRecords::deleteOnlyTheLastVoucher() {
    PostingBook book;
    for (int n = 1; n <= 6; ++n) {
        AddLine(book, 3, QStringLiteral("记"), QString::number(n), 1, QStringLiteral("5502"), 1, 0);
        AddLine(book, 3, QStringLiteral("记"), QString::number(n), 2, QStringLiteral("1001"), 0, 1);
    }
    Connection& c = book.Conn();
    // 记 5 carries no mark at all; it is refused because 记 6 follows it.
    QCOMPARE(VoucherDeleteRefusal(c, 2024, 3, QStringLiteral("记"), QStringLiteral("5")),
             QStringLiteral("该凭证不是最后的凭证，因此您不能删除它！"));
    // The marks are the book's, not the caller's.
    book.Exec(QStringLiteral("update aVoucher set ISCheck=1 where TransID='6' and Line='2'"));
    QCOMPARE(VoucherDeleteRefusal(c, 2024, 3, QStringLiteral("记"), QStringLiteral("6")),
             QStringLiteral("该凭证已审核或已登账，因此您不能删除它！"));
    QString why;
    // The delete repeats the check itself, so a caller who did not ask VoucherDeleteRefusal first
    // is stopped as well and gets the same reason through the last argument.
    QVERIFY(!DeleteVoucherRows(c, 2024, 3, QStringLiteral("记"), QStringLiteral("6"), nullptr, &why));
    QCOMPARE(why, QStringLiteral("该凭证已审核或已登账，因此您不能删除它！"));
    book.Exec(QStringLiteral("update aVoucher set ISCheck=0"));
    QCOMPARE(VoucherDeleteRefusal(c, 2024, 3, QStringLiteral("记"), QStringLiteral("6")), QString());
    QVERIFY(DeleteVoucherRows(c, 2024, 3, QStringLiteral("记"), QStringLiteral("6"), nullptr, &why));
    // The reason still held the text of the failed call, so the success must have emptied it.
    QCOMPARE(why, QString());
    short y = 0, p = 0;
    // The next number is worked out from the vouchers in the book: with 1 to 5 left it is 6 again.
    QCOMPARE(GetNextVoucherNo(c, QStringLiteral("记"), y, p), QStringLiteral("6"));
}

void TestVoucherRecords::readShowsLinesInNumberOrderAndHidesUnknownAccounts() {
    PostingBook book;
    for (int line = 1; line <= 12; ++line)
        AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), line,
                line == 12 ? QStringLiteral("9999") : QStringLiteral("5502"), line, 0);
    const VoucherRecord r = ReadVoucher(book.Conn(), 2024, 3, QStringLiteral("记"), QStringLiteral("1"));
    QVERIFY(r.found);
    QCOMPARE(r.lines.size(), 11);
    // Sorted as text the lines would run 1, 10, 11, 2, and the second amount would be 10 instead
    // of 2.
    QCOMPARE(r.lines.at(1).debit, 2.0);
    QCOMPARE(r.lines.at(9).debit, 10.0);
    QCOMPARE(r.date, QStringLiteral("2024年03月05日"));
    // A voucher that does not exist is reported by the found flag, without an exception.
    QVERIFY(!ReadVoucher(book.Conn(), 2024, 3, QStringLiteral("记"), QStringLiteral("2")).found);
}

void TestVoucherRecords::storedVoucherProblemsRefuseAuditAndPosting() {
    PostingBook book;
    Connection& c = book.Conn();
    // An incomplete automatic voucher: one line without account, hidden in the window.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 50, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QString(), 0, 50);
    QVERIFY(
        StoredVoucherProblem(c, 2024, 3, QStringLiteral("记"), QStringLiteral("1")).contains(QStringLiteral("第2行")));
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("2"), 1, QStringLiteral("5502"), 50, 0);
    // One cent of difference is enough to refuse the voucher; there is no tolerance for small
    // amounts.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("2"), 2, QStringLiteral("1001"), 0, 49.99);
    QVERIFY(
        StoredVoucherProblem(c, 2024, 3, QStringLiteral("记"), QStringLiteral("2")).contains(QStringLiteral("不平")));
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("3"), 1, QStringLiteral("5502"), 50, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("3"), 2, QStringLiteral("1001"), 0, 50);
    // An empty text means that nothing stands against auditing or posting.
    QCOMPARE(StoredVoucherProblem(c, 2024, 3, QStringLiteral("记"), QStringLiteral("3")), QString());
}

// Posted lines lie only on the sub-accounts, and 1002 has to collect them through the start of
// their codes. The same figures are then expected to shrink when a voucher is taken back.
void TestVoucherRecords::postingRollsUpToEveryCodePrefix() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    UseFiveLevels(book);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("1002001"), 100, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("5502"), 0, 100);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("2"), 1, QStringLiteral("1002002"), 50, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("2"), 2, QStringLiteral("5502"), 0, 50);
    Connection& c = book.Conn();
    // The two flags of a choice are the state before and the state wanted: false, true posts;
    // true, false takes back; two equal ones ask for nothing.
    int count = 0;
    QVector<VoucherChoice> choices{{QStringLiteral("记"), QStringLiteral("1"), 3, false, true},
                                   {QStringLiteral("记"), QStringLiteral("2"), 3, false, true}};
    QCOMPARE(ApplyPostChoices(c, 2024, choices, gUserName, TodayPostDate(), &count), BatchOutcome::Done);
    QCOMPARE(count, 2);
    // The lines were entered without an audit mark, and ISCheck is set on all four: posting audits
    // a voucher along the way.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISPost<>0 and ISCheck<>0 and Poster='System' "
                                                                   "and postDate='2024年03月15'")),
             4);
    // No line is booked on 1002 itself; 150 is 100 from 1002001 and 50 from 1002002.
    QCOMPARE(Bal(book, QStringLiteral("cDebit"), QStringLiteral("1002")).toDouble(), 150.0);
    QCOMPARE(Bal(book, QStringLiteral("YDebit"), QStringLiteral("1002")).toDouble(), 150.0);
    QCOMPARE(Bal(book, QStringLiteral("cDebit"), QStringLiteral("1002001")).toDouble(), 100.0);
    // The opening 1000 of March plus the 150 posted on the debit side.
    QCOMPARE(Bal(book, QStringLiteral("CurrentBal"), QStringLiteral("1002")).toDouble(), 1150.0);
    VERIFY_BALANCES(c);

    // Un-posting 记 2 takes its amounts out of the account and its parents.
    choices = {{QStringLiteral("记"), QStringLiteral("2"), 3, true, false}};
    QCOMPARE(ApplyPostChoices(c, 2024, choices, gUserName, TodayPostDate(), &count), BatchOutcome::Done);
    // 1150 less the 50 of 记 2. The parent follows because it is summed anew from the lines still
    // posted.
    QCOMPARE(Bal(book, QStringLiteral("CurrentBal"), QStringLiteral("1002")).toDouble(), 1100.0);
    QCOMPARE(Bal(book, QStringLiteral("cDebit"), QStringLiteral("1002002")).toDouble(), 0.0);
    // Taking the posting back empties the poster but leaves the audit, so the voucher can be
    // posted again without another audit.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='2' and ISPost=0 and Poster='' "
                                                                   "and ISCheck<>0")),
             2);
    const QString before = book.Scalar(QStringLiteral("select group_concat(AccID||cDebit||YDebit||CurrentBal) "
                                                      "from aMyAccList where Period=3"))
                               .toString();
    // The rebuild computes the figures from the posted lines and does not add to what is there.
    // Running it twice must therefore leave the same text; if it added, 记 1 would count again with
    // each run.
    QVERIFY(PostVouchers(c));
    QVERIFY(PostVouchers(c));
    QCOMPARE(book.Scalar(QStringLiteral("select group_concat(AccID||cDebit||YDebit||CurrentBal) "
                                        "from aMyAccList where Period=3"))
                 .toString(),
             before);
    VERIFY_BALANCES(c);

    // Nothing changed: committed empty, balances untouched.
    choices = {{QStringLiteral("记"), QStringLiteral("1"), 3, true, true}};
    // Both flags are true, so there is no voucher to change. The caller gets an outcome of its own
    // for this, and a count of 0.
    QCOMPARE(ApplyPostChoices(c, 2024, choices, gUserName, TodayPostDate(), &count), BatchOutcome::Nothing);
    QCOMPARE(count, 0);
}

void TestVoucherRecords::failedRebuildRollsBackTheFlags() {
    PostingBook book;
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 10, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("1001"), 0, 10);
    // The trigger refuses updates of the balances only. The flags in aVoucher can still be
    // written, so the failure comes after them, and the test sees whether they are taken back.
    book.Exec(QStringLiteral("create trigger refuse_balances before update on aMyAccList "
                             "begin select raise(abort, 'balances locked'); end"));
    Connection& c = book.Conn();
    int count = 0;
    const QVector<VoucherChoice> choices{{QStringLiteral("记"), QStringLiteral("1"), 3, false, true}};
    // Flags and balances belong to one transaction. If the flags stayed, a voucher would count as
    // posted while no balance held its amounts.
    QCOMPARE(ApplyPostChoices(c, 2024, choices, gUserName, TodayPostDate(), &count), BatchOutcome::RebuildFailed);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISPost<>0")), 0);
    // Posting a single voucher reports the failure by throwing, where the batch returns an
    // outcome.
    QVERIFY_THROWS_EXCEPTION(
        DbError, PostOneVoucher(c, 2024, 3, QStringLiteral("记"), QStringLiteral("1"), gUserName, TodayPostDate()));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISPost<>0")), 0);
    // After the exception no transaction may be left open, or the next write would end up inside
    // it.
    QCOMPARE(c.TransDepth(), 0);

    // A posted line the balances do not hold yet: the rebuild must write, and fails.
    book.Exec(QStringLiteral("update aVoucher set ISPost=1"));
    // The expected message has to be registered before the call that shows it.
    UiScript script;
    script.ExpectMessage(QStringLiteral("过账失败！请检查各凭证是否正确。"));
    QVERIFY(!PostVouchers(c));
    QVERIFY(script.Verify());
    // The user is told once; a second box for the same failure would raise the count.
    QCOMPARE(script.Messages().size(), 1);
}

void TestVoucherRecords::startPeriodTakesTheSnapshotAndNothingBefore() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    // Started in March: the year before the start sits in the snapshot, and
    // February's rows (left by the wizard) must not be carried on top of it.
    book.Exec(QStringLiteral("update aGLInfo set StartMonth=3"));
    // The figure 999 is a marker: wherever it turns up in March, the old period was carried over.
    book.Exec(QStringLiteral("update aMyAccList set YDebit=999,YCredit=999 where Period=2"));
    // The snapshot gives 5502 a debit of 500 and a credit of 20 for the part of the year before
    // the start.
    book.Exec(QStringLiteral("insert into aMyAccIni(\"Year\",Period,AccID,yrBegining,cDebit,cCredit,MonthBeginBal) "
                             "values(2024,3,'5502',0,500,20,0)"));
    // The lines are entered as posted already, so the rebuild alone brings them into the balances.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 10, 0, true);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("1001"), 0, 10, true);
    QVERIFY(PostVouchers(book.Conn()));
    // 500 from the snapshot plus 10 posted in March. Carrying February instead would give 1009.
    QCOMPARE(Bal(book, QStringLiteral("YDebit"), QStringLiteral("5502")).toDouble(), 510.0);
    QCOMPARE(Bal(book, QStringLiteral("YCredit"), QStringLiteral("5502")).toDouble(), 20.0);
    // 5501 has neither a snapshot row nor a posting, so its total must be 0 and not the 999 of
    // February.
    QCOMPARE(Bal(book, QStringLiteral("YDebit"), QStringLiteral("5501")).toDouble(), 0.0);
    VERIFY_BALANCES(book.Conn());
    QVERIFY(PostVouchers(book.Conn()));
    // A second run must start from the snapshot again; adding to the stored total would give 520.
    QCOMPARE(Bal(book, QStringLiteral("YDebit"), QStringLiteral("5502")).toDouble(), 510.0);
}

void TestVoucherRecords::laterPeriodCarriesYearTotalsAndRepairsNulls() {
    PostingBook book;
    // Here the book did not start in March, so February's totals are the base for the year
    // figures, unlike in the test above.
    book.Exec(QStringLiteral("update aMyAccList set YDebit=300,YCredit=40 where Period=2 and AccID='5502'"));
    // The damaged row is in July, well after the current period; the repair is expected to reach
    // it as well.
    book.Exec(QStringLiteral("update aMyAccList set cDebit=NULL,CurrentBal=NULL where Period=7 and AccID='1001'"));
    // Without a side it is not known whether a debit raises or lowers the balance, so the rebuild
    // leaves the 77 of such an account alone.
    book.Exec(QStringLiteral("update aMyAccList set DC=NULL,CurrentBal=77 where Period=3 and AccID='5501'"));
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 10, 0, true);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QStringLiteral("1001"), 0, 10, true);
    QVERIFY(PostVouchers(book.Conn()));
    // 300 carried from February plus the 10 posted in March; the credit has no new posting and
    // stays at 40.
    QCOMPARE(Bal(book, QStringLiteral("YDebit"), QStringLiteral("5502")).toDouble(), 310.0);
    QCOMPARE(Bal(book, QStringLiteral("YCredit"), QStringLiteral("5502")).toDouble(), 40.0);
    QCOMPARE(Bal(book, QStringLiteral("cDebit"), QStringLiteral("1001"), 7).toDouble(), 0.0);
    QVERIFY(!Bal(book, QStringLiteral("CurrentBal"), QStringLiteral("1001"), 7).isNull());
    QCOMPARE(Bal(book, QStringLiteral("CurrentBal"), QStringLiteral("5501")).toDouble(), 77.0);
    VERIFY_BALANCES(book.Conn());
}

void TestVoucherRecords::rebuildStoresTheRoundedCentsAndRepairsStaleRows() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    UseFiveLevels(book);
    // Amounts whose hundredfold is no whole double (0.29 * 100 = 28.999...):
    // the balances must hold the very doubles of the rounded sums.
    const double amounts[] = {0.29, 0.1, 0.2, 1234567.89, 0.57};
    int line = 0;
    for (double a : amounts) {
        ++line;
        // Each amount gets a voucher of its own, numbered 1 to 5, with the sub-account on the
        // debit side and 5502 on the credit side.
        AddLine(book, 3, QStringLiteral("记"), QString::number(line), 1, QStringLiteral("1002001"), a, 0, true);
        AddLine(book, 3, QStringLiteral("记"), QString::number(line), 2, QStringLiteral("5502"), 0, a, true);
    }
    // A red-ink line takes cents out again.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("9"), 1, QStringLiteral("1002002"), -0.57, 0, true);
    // -0.57 on both sides brings 1002 and the credit of 5502 down to 1234568.48.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("9"), 2, QStringLiteral("5502"), 0, -0.57, true);
    // Stale figures of an account without postings, as a failed run could leave them.
    book.Exec(QStringLiteral("update aMyAccList set cDebit=5,YDebit=7,CurrentBal=12345 where Period=3 and "
                             "AccID='5501'"));
    // A row without an account matches no voucher line. It still has to lose its stale figures, so
    // it must not be skipped by a comparison with NULL.
    book.Exec(QStringLiteral("insert into aMyAccList(AccID,DC,\"Year\",Period,cDebit,cCredit,YDebit,YCredit,"
                             "MonthBeginBal,CurrentBal) values(NULL,1,2024,3,5,6,7,8,0,9)"));
    QVERIFY(PostVouchers(book.Conn()));
    QCOMPARE(book.Scalar(QStringLiteral("select cDebit||' '||cCredit||' '||YDebit||' '||YCredit||' '||CurrentBal "
                                        "from aMyAccList where AccID is null"))
                 .toString(),
             QStringLiteral("0 0 0 0 0"));
    // Removed once it has been checked, so that the comparison of the balances below sees rows
    // with an account only.
    book.Exec(QStringLiteral("delete from aMyAccList where AccID is null"));
    // The current balance of 1002 is 1000 + 1234568.48 = 1235568.48. The three rows of 5501 show
    // that the stale 5, 7 and 12345 were set to 0.
    struct Expected {
        const char* acc;
        const char* column;
        double value;
    } const expected[] = {
        {"1002001", "cDebit", 1234569.05},
        {"1002002", "cDebit", -0.57},
        {"1002", "cDebit", 1234568.48},
        {"1002", "YDebit", 1234568.48},
        {"1002", "CurrentBal", 1235568.48},
        {"5502", "cCredit", 1234568.48},
        {"5501", "cDebit", 0},
        {"5501", "YDebit", 0},
        {"5501", "CurrentBal", 0},
    };
    for (const Expected& e : expected) {
        const QVariant v = Bal(book, QString::fromLatin1(e.column), QString::fromLatin1(e.acc));
        // Compares with == on purpose: QCOMPARE allows doubles a small difference, and the point
        // here is the exact stored value. A failure prints 17 digits, enough to tell two
        // neighbouring doubles apart.
        QVERIFY2(v.toDouble() == e.value, qPrintable(QStringLiteral("%1 %2: %3")
                                                         .arg(QString::fromLatin1(e.acc), QString::fromLatin1(e.column),
                                                              QString::number(v.toDouble(), 'g', 17))));
    }
    VERIFY_BALANCES(book.Conn());
}

void TestVoucherRecords::auditChoicesWriteAndWithdraw() {
    PostingBook book;
    for (const char* n : {"1", "2"}) {
        AddLine(book, 3, QStringLiteral("记"), QString::fromLatin1(n), 1, QStringLiteral("5502"), 10, 0);
        AddLine(book, 3, QStringLiteral("记"), QString::fromLatin1(n), 2, QStringLiteral("1001"), 0, 10);
    }
    Connection& c = book.Conn();
    int count = 0;
    // The auditor is passed in and need not be the logged-in user; the name must end up on both
    // lines of both vouchers.
    QCOMPARE(ApplyAuditChoices(c, 2024,
                               {{QStringLiteral("记"), QStringLiteral("1"), 3, false, true},
                                {QStringLiteral("记"), QStringLiteral("2"), 3, false, true}},
                               QStringLiteral("审核员"), &count),
             BatchOutcome::Done);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISCheck<>0 and Checker='审核员'")), 4);
    // Only 记 2 is in the list, so 记 1 keeps its audit. Withdrawing also empties the name of the
    // auditor.
    QCOMPARE(ApplyAuditChoices(c, 2024, {{QStringLiteral("记"), QStringLiteral("2"), 3, true, false}},
                               QStringLiteral("审核员"), &count),
             BatchOutcome::Done);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='2' and ISCheck=0 and Checker=''")), 2);
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1' and ISCheck<>0")), 2);

    // The window's audit clears the incomplete mark.
    book.Exec(QStringLiteral("update aVoucher set IsFalse=1 where TransID='2'"));
    // 记 2 was left unaudited by the step before, so the new auditor's name can only come from this
    // call.
    AuditVoucher(c, 2024, 3, QStringLiteral("记"), QStringLiteral("2"), QStringLiteral("王五"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='2' and IsFalse=0 and Checker='王五'")), 2);
}

void TestVoucherRecords::batchChangesOnlyTheChosenVouchers() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    // 记1 and 收1 of March, 记1 of February, and 记2 of March posted already:
    // one number under two words and in two periods.
    struct Voucher {
        // Word, number and period together identify a voucher; the set below repeats each of them
        // in some other combination, so an update that forgets one of the three changes too many
        // rows.
        int period;
        const char* word;
        const char* number;
        bool posted;
    };
    for (const Voucher& v : {Voucher{3, "记", "1", false}, Voucher{3, "收", "1", false}, Voucher{2, "记", "1", false},
                             Voucher{3, "记", "2", true}}) {
        // The one flag is passed twice, as posted and as audited, since a posted voucher is an
        // audited one too.
        AddLine(book, v.period, QString::fromUtf8(v.word), QString::fromLatin1(v.number), 1, QStringLiteral("1001"), 10,
                0, v.posted, v.posted);
        AddLine(book, v.period, QString::fromUtf8(v.word), QString::fromLatin1(v.number), 2, QStringLiteral("5502"), 0,
                10, v.posted, v.posted);
    }
    // Gives a short code per voucher: 3记210 reads as period 3, 记, number 2, audited, not posted.
    // Lines of one voucher with different marks would show up as two codes.
    const auto states = [&] {
        return book
            .Scalar(QStringLiteral("select group_concat(s, ',') from (select distinct Period||VoucherType||TransID||"
                                   "ISCheck||ISPost as s from aVoucher order by Period,VoucherType,TransID)"))
            .toString();
    };
    Connection& c = book.Conn();
    int count = 0;
    // One call posts March's 记1 and takes March's 记2 back.
    QCOMPARE(ApplyPostChoices(c, 2024,
                              {{QStringLiteral("记"), QStringLiteral("1"), 3, false, true},
                               {QStringLiteral("记"), QStringLiteral("2"), 3, true, false}},
                              gUserName, TodayPostDate(), &count),
             BatchOutcome::Done);
    QCOMPARE(count, 2);
    // 记1 is now audited and posted, 记2 has lost its posting but not its audit, and the namesakes
    // in February and under 收 still stand at 00.
    QCOMPARE(states(), QStringLiteral("2记100,3收100,3记111,3记210"));
    // Only 记1 is posted now, so the debit is 10; with 记2 still included it would be 20.
    QCOMPARE(Bal(book, QStringLiteral("cDebit"), QStringLiteral("1001")).toDouble(), 10.0);
    // One call audits 收1 and withdraws the audit of 记2; the posted 记1
    // stays audited, is passed over and not counted.
    BatchDetail detail;
    // The third choice asks to withdraw the audit of a voucher that is posted. It must not stop
    // the other two, and its reason is collected in the detail.
    QCOMPARE(ApplyAuditChoices(c, 2024,
                               {{QStringLiteral("收"), QStringLiteral("1"), 3, false, true},
                                {QStringLiteral("记"), QStringLiteral("2"), 3, true, false},
                                {QStringLiteral("记"), QStringLiteral("1"), 3, true, false}},
                               QStringLiteral("审核员"), &count, nullptr, &detail),
             BatchOutcome::Done);
    QCOMPARE(count, 2);
    QCOMPARE(detail.reversed, 1);
    QCOMPARE(detail.passedOver, QStringList{QStringLiteral("记_1：该凭证已被其他用户登账。")});
    // The count covers both directions: 2 changed, 1 of them withdrawn, which leaves 1 audited for
    // the text. The voucher passed over is listed below and counted in neither.
    QCOMPARE(
        BatchDoneMessage(false, count, detail),
        QStringLiteral(
            "审核成功！本次审核凭证 1 张，反审核凭证 1 张。\n\n以下凭证未能审核：\n记_1：该凭证已被其他用户登账。"));
    QCOMPARE(states(), QStringLiteral("2记100,3收110,3记111,3记200"));
    // The two rows are the lines of 收1; the withdrawn 记2 has no auditor any more.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Checker='审核员'")), 2);
    VERIFY_BALANCES(c);
}

void TestVoucherRecords::batchListsFilter() {
    PostingBook book;
    // The numbers are chosen so that order by text and order by value differ: as text 07 would
    // come first and 10 before 2.
    const char* numbers[] = {"2", "3", "07", "10"};
    for (const char* n : numbers) {
        AddLine(book, 3, QStringLiteral("记"), QString::fromLatin1(n), 1, QStringLiteral("5502"), 10, 0);
        AddLine(book, 3, QStringLiteral("记"), QString::fromLatin1(n), 2, QStringLiteral("1001"), 0, 10);
    }
    // This one is kept by the user of the filter and audited, so it tells the settings sameMan and
    // mustCheck apart.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("20"), 1, QStringLiteral("5502"), 5, 0, false, true,
            QStringLiteral("System"));
    AddLine(book, 4, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 5, 0, true, true);
    AddLine(book, 2, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 5, 0);
    Connection& c = book.Conn();
    // Joins three columns of the list, the voucher's name, its period and whether it is done
    // already. It depends on their positions 0, 2 and 6 in the select.
    const auto keys = [&](const QString& sql) {
        QStringList out;
        for (Recordset rs = c.OpenRecordset(sql); !rs.IsEOF(); rs.MoveNext())
            out << rs.Value(0).toString() + QLatin1Char('/') + rs.Value(2).toString() + QLatin1Char('/') +
                       rs.Value(6).toString();
        return out.join(u',');
    };
    BatchListFilter f;
    f.year = 2024;
    f.curPeriod = 3;
    f.month = QStringLiteral("3");
    f.user = QStringLiteral("System");
    // 记_20 is left out because its keeper is the user and sameMan is off. The other periods are
    // excluded by the month.
    QCOMPARE(keys(PostListSql(f)), QStringLiteral("记_2/3/False,记_3/3/False,记_07/3/False,记_10/3/False"));
    f.word = QStringLiteral("记");
    f.noUp = QStringLiteral("3");
    f.noDown = QStringLiteral("7");
    // The range is compared by value, so 07 lies within 3 to 7, and both ends belong to it.
    QCOMPARE(keys(PostListSql(f)), QStringLiteral("记_3/3/False,记_07/3/False"));
    f.noDown.clear();
    // With the second number blank the first one is no lower limit but the single number looked
    // for.
    QCOMPARE(keys(PostListSql(f)), QStringLiteral("记_3/3/False"));
    f.word.clear(); // a number without a word is ignored
    f.mustCheck = true;
    // With mustCheck the list holds the audited vouchers only. The user's own 记_20 is among them
    // although sameMan is still off.
    QCOMPARE(keys(PostListSql(f)), QStringLiteral("记_20/3/False"));
    f.mustCheck = false;
    f.month = QStringLiteral("1"); // below the current period: the current period
    f.sameMan = true;
    // Four commas mean five vouchers: the four of the other keeper and the user's own, all from
    // March and none from January.
    QCOMPARE(keys(PostListSql(f)).count(u','), 4);
    f.month.clear(); // blank: the current and later periods
    f.withDone = true;
    // The April voucher is posted, so it needs both the blank month and withDone to appear.
    QVERIFY(keys(PostListSql(f)).contains(QStringLiteral("记_1/4/True")));
    QVERIFY(!keys(PostListSql(f)).contains(QStringLiteral("/2/")));

    BatchListFilter a;
    a.year = 2024;
    a.curPeriod = 3;
    a.month = QStringLiteral("3");
    a.user = QStringLiteral("System");
    a.withDone = true;
    // 记_20 is audited and withDone would show it, but it is the user's own and sameMan is off.
    QCOMPARE(keys(AuditListSql(a)), QStringLiteral("记_2/3/False,记_3/3/False,记_07/3/False,记_10/3/False"));
    a.sameMan = true;
    QVERIFY(keys(AuditListSql(a)).endsWith(QStringLiteral("记_20/3/True")));
    // An apostrophe in the user's name is quoted, not a broken query.
    a.sameMan = false;
    a.user = QStringLiteral("O'Neil");
    // Neither keeper is this user, so all five March vouchers are listed.
    QCOMPARE(keys(AuditListSql(a)).count(u','), 4);
}

void TestVoucherRecords::queryListFilters() {
    PostingBook book;
    const auto add = [&](const QString& n, const QString& date) {
        // The number decides the state: 2 and 3 are audited, 3 is posted too, 4 is a reversal, 5
        // has been reversed and 6 is incomplete. The expected lists below rest on this.
        book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,AccID,Debit,"
                                 "Credit,Keeper,flag,IfLogout,ISCheck,ISPost,IsFalse) "
                                 "values(2024,3,'记',?,'1',?,'5502',5,0,'张三',?,?,?,?,?)"),
                  {n, date, n == QStringLiteral("4") ? 1 : 0, n == QStringLiteral("5") ? 1 : 0,
                   n == QStringLiteral("2") || n == QStringLiteral("3") ? 1 : 0, n == QStringLiteral("3") ? 1 : 0,
                   n == QStringLiteral("6") ? 1 : 0});
    };
    add(QStringLiteral("1"), QStringLiteral("2024年03月01日"));
    add(QStringLiteral("2"), QStringLiteral("2024年03月10日"));
    add(QStringLiteral("3"), QStringLiteral("2024年03月11日"));
    add(QStringLiteral("4"), QStringLiteral("2024年03月10日"));
    add(QStringLiteral("5"), QStringLiteral("2024年03月20日"));
    add(QStringLiteral("6"), QStringLiteral("2024年03月20日"));
    // The first column is the word, an underscore and the number; cutting two characters leaves
    // the number.
    const auto numbers = [&](const QueryListFilter& f) {
        QStringList out;
        for (Recordset rs = book.Conn().OpenRecordset(QueryListSql(f)); !rs.IsEOF(); rs.MoveNext())
            out << rs.Value(0).toString().mid(2);
        return out.join(u',');
    };
    QueryListFilter f;
    f.year = 2024;
    f.month = QStringLiteral("3");
    QCOMPARE(numbers(f), QStringLiteral("1,2,3,4,5,6"));
    // The typed form without leading zeros must be brought to the stored form, otherwise a
    // comparison by text would go wrong. Both ends count, so 1 March and 10 March are included.
    f.dateUp = QStringLiteral("2024-3-1");
    f.dateDown = QStringLiteral("2024年03月10日");
    QCOMPARE(numbers(f), QStringLiteral("1,2,4"));
    f.dateUp.clear();
    // With only the second date given the filter takes that very day, not everything up to it:
    // voucher 1 of 1 March is missing.
    QCOMPARE(numbers(f), QStringLiteral("2,4"));
    f.dateDown.clear();
    // The states overlap: 3 is both audited and posted, and the last one also takes in the
    // reversal, the reversed and the incomplete voucher, as none of these is audited.
    const QList<QPair<QueryListFilter::State, QString>> states{
        {QueryListFilter::Red, QStringLiteral("4")},
        {QueryListFilter::LoggedOut, QStringLiteral("5")},
        {QueryListFilter::Checked, QStringLiteral("2,3")},
        {QueryListFilter::Posted, QStringLiteral("3")},
        {QueryListFilter::CheckedNotPosted, QStringLiteral("2")},
        {QueryListFilter::NotChecked, QStringLiteral("1,4,5,6")}};
    for (const auto& s : states) {
        f.state = s.first;
        QCOMPARE(numbers(f), s.second);
    }
    // The state is still NotChecked from the last turn of the loop, and voucher 6 satisfies both
    // conditions.
    f.onlyFalse = true;
    QCOMPARE(numbers(f), QStringLiteral("6"));
    f.state = QueryListFilter::Red;
    // The two conditions are joined by and: the reversal is complete and the incomplete voucher is
    // no reversal, so nothing is left.
    QCOMPARE(numbers(f), QString());
}

void TestVoucherRecords::digestSaveReplacesTrimmedCode() {
    TestBook book;
    book.LoginAs();
    // The blanks around the code must go before it is looked up; otherwise the second save would
    // add a row beside the first.
    SaveDigest(book.Conn(), QStringLiteral(" 88 "), QStringLiteral(" It's a phrase "));
    SaveDigest(book.Conn(), QStringLiteral(" 88 "), QStringLiteral("第二次"));
    // One row under the bare code shows the trimming and the replacing at once.
    QCOMPARE(book.Count(QStringLiteral("aVoucherDigest"), QStringLiteral("glId='88'")), 1);
    QCOMPARE(book.Scalar(QStringLiteral("select glNote from aVoucherDigest where glId='88'")).toString(),
             QStringLiteral("第二次"));
    SaveDigest(book.Conn(), QStringLiteral("89"), QStringLiteral("It's"));
    // The apostrophe must come back as typed, neither doubled nor cutting the text short.
    QCOMPARE(book.Scalar(QStringLiteral("select glNote from aVoucherDigest where glId='89'")).toString(),
             QStringLiteral("It's"));
    DeleteDigest(book.Conn(), QStringLiteral("88"));
    QCOMPARE(book.Count(QStringLiteral("aVoucherDigest"), QStringLiteral("glId='88'")), 0);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included here, after the class.
QTEST_MAIN(TestVoucherRecords)
#include "test_voucher_records.moc"
