// Vouchers that may not stand in the balances: the check over a period
// agrees with the check of one voucher, and the rebuild of the balances
// refuses a posted voucher that fails it, writing nothing, until its posting
// is withdrawn.
#include "accounting/accounts/account_changes.h"
#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "accounting/vouchers/voucher_soundness.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "support/balances_check.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QtTest>

namespace {

void AddLine(TestBook& book, const QString& number, int line, const QString& acc, double debit, double credit,
             bool posted, bool isFalse = false, const QString& word = QStringLiteral("记")) {
    book.Exec(
        QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                       "AccID,Debit,Credit,Keeper,ISPost,ISCheck,IsFalse,DataSource,GlAdd) "
                       "values(2024,3,?,?,?,'2024年03月05日','摘要',?,?,?,'张三',?,?,?,'凭证录入','0')"),
        {word, number, QString::number(line), acc, debit, credit, posted ? 1 : 0, posted ? 1 : 0, isFalse ? 1 : 0});
}

// Vouchers of "word number" followed by lines "account debit credit" ("-"
// for a blank account), each line numbered in turn.
void AddVoucher(TestBook& book, const QString& voucher, const QStringList& lines, bool posted, bool isFalse = false) {
    const QStringList wn = voucher.split(u' ');
    int n = 0;
    for (const QString& l : lines) {
        const QStringList p = l.split(u' ');
        AddLine(book, wn[1], ++n, p[0] == u"-" ? QString() : p[0], p[1].toDouble(), p[2].toDouble(), posted, isFalse,
                wn[0]);
    }
}

// Opens the sub-account 1911001 under 1911 as the account editor stores it.
void OpenSubAccountOf1911(PostingBook& book) {
    AccountEntry e;
    e.accID = QStringLiteral("1911001");
    e.accName = QStringLiteral("待处理流动资产损溢");
    e.superAcc = QStringLiteral("1911");
    e.superAccName = QStringLiteral("待处理财产损溢");
    QVERIFY(InsertAcc(book.Conn(), e, 2024, 3));
}

// A fault that comes to voucher 记-1 (debit `acc` 100, credit 1001 100,
// posted) once it stands in the balances.
enum class Fault { None, SubAccountOpened, MarkedIncomplete, CentOff, AccountGone };

void Break(PostingBook& book, Fault fault) {
    switch (fault) {
        case Fault::None: break;
        case Fault::SubAccountOpened: OpenSubAccountOf1911(book); break;
        case Fault::MarkedIncomplete:
            book.Exec(QStringLiteral("update aVoucher set IsFalse=1 where TransID='1'"));
            break;
        case Fault::CentOff:
            book.Exec(QStringLiteral("update aVoucher set Credit=99.99 where TransID='1' and Line='2'"));
            break;
        case Fault::AccountGone:
            book.Exec(QStringLiteral("delete from aMyAccList where AccID='1911' and \"Year\"=2024 and Period=3"));
            break;
    }
}

QString Reasons(Connection& c, bool postedOnly = false) {
    QStringList out;
    for (const UnsoundVoucher& v : UnsoundVouchers(c, 2024, 3, postedOnly)) out << UnsoundVoucherText(v);
    return out.join(QLatin1Char('\n'));
}

// The rebuild of March: empty when it went through, else its refusal.
QString RebuildRefusal(Connection& c) {
    try {
        RebuildCurrentBalances(c);
        return QString();
    } catch (const DbError& e) {
        if (e.number != kPostedVoucherUnsound) return QStringLiteral("unexpected: ") + e.description;
        return e.description;
    }
}

QString BalancesDigest(PostingBook& book) {
    return book
        .Scalar(QStringLiteral("select group_concat(AccID||':'||ifnull(cDebit,'')||'/'||ifnull(cCredit,'')||'/'||"
                               "ifnull(YDebit,'')||'/'||ifnull(CurrentBal,''),' ') from (select * from aMyAccList "
                               "order by \"Year\",Period,AccID)"))
        .toString();
}

} // namespace

class TestVoucherSoundness : public QObject {
    Q_OBJECT
private slots:
    // Each voucher of the table is judged alike by the check of one voucher
    // and by the check over the period, which names it with its reason.
    void periodCheckAgreesWithTheOneVoucherCheck_data() {
        QTest::addColumn<QStringList>("lines"); // "account debit credit" each
        QTest::addColumn<bool>("incomplete");
        QTest::addColumn<bool>("subAccountAfter"); // 1911001 opened after the voucher was saved
        QTest::addColumn<QString>("reason");       // empty: sound
        QTest::newRow("sound") << QStringList{"5502 100 0", "1001 0 100"} << false << false << QString();
        QTest::newRow("cents of doubles")
            << QStringList{"5502 0.1 0", "5502 0.2 0", "1001 0 0.3"} << false << false << QString();
        QTest::newRow("red ink") << QStringList{"5502 -40 0", "1001 0 -40"} << false << false << QString();
        QTest::newRow("1911 before its sub-account")
            << QStringList{"1911 100 0", "1001 0 100"} << false << true
            << "凭证 记-1：该凭证第1行的科目“1911”已有下级科目，不是末级科目，请先将金额改记到它的下级科目！";
        QTest::newRow("a parent from the start")
            << QStringList{"1001 0 50", "1002 50 0"} << false << false
            << "凭证 记-1：该凭证第2行的科目“1002”已有下级科目，不是末级科目，请先将金额改记到它的下级科目！";
        QTest::newRow("marked incomplete")
            << QStringList{"5502 80 0", "1001 0 80"} << true << false
            << "凭证 记-1：该凭证是不完整的凭证（自动转账设置有错误），请先在凭证审核窗口中逐张核对审核！";
        QTest::newRow("incomplete without an account")
            << QStringList{"5502 80 0", "- 0 80"} << true << false
            << "凭证 记-1：该凭证第2行的科目为空，不在本期科目表中，请先补全凭证的科目！";
        QTest::newRow("a cent off") << QStringList{"5502 50 0", "1001 0 49.99"} << false << false
                                    << "凭证 记-1：该凭证借贷方发生额不平，请先调整凭证！";
        QTest::newRow("account not in the chart")
            << QStringList{"5502 10 0", "9999 0 10"} << false << false
            << "凭证 记-1：该凭证第2行的科目“9999”不在本期科目表中，请先补全凭证的科目！";
        QTest::newRow("the lowest failing line is named")
            << QStringList{"5502 10 0", "9999 0 5", "1002 0 4"} << false << false
            << "凭证 记-1：该凭证第2行的科目“9999”不在本期科目表中，请先补全凭证的科目！";
    }
    void periodCheckAgreesWithTheOneVoucherCheck() {
        QFETCH(QStringList, lines);
        QFETCH(bool, incomplete);
        QFETCH(bool, subAccountAfter);
        QFETCH(QString, reason);
        PostingBook book;
        int n = 0;
        for (const QString& l : lines) {
            const QStringList p = l.split(u' ');
            AddLine(book, QStringLiteral("1"), ++n, p[0] == u"-" ? QString() : p[0], p[1].toDouble(), p[2].toDouble(),
                    false, incomplete);
        }
        // A sound voucher beside it is never named.
        AddLine(book, QStringLiteral("2"), 1, QStringLiteral("5502"), 7, 0, false);
        AddLine(book, QStringLiteral("2"), 2, QStringLiteral("1001"), 0, 7, false);
        if (subAccountAfter) OpenSubAccountOf1911(book);

        QCOMPARE(Reasons(book.Conn()), reason);
        // Only posted vouchers when asked: these are not.
        QVERIFY(UnsoundVouchers(book.Conn(), 2024, 3, true).isEmpty());
        const QString one = StoredVoucherProblem(book.Conn(), 2024, 3, QStringLiteral("记"), QStringLiteral("1"));
        QCOMPARE(one.isEmpty(), reason.isEmpty());
        // Where both know the rule, they say it in the same words.
        if (!one.isEmpty() && !reason.isEmpty()) QCOMPARE(QStringLiteral("凭证 记-1：") + one, reason);

        // Posted, the rebuild's own read of the lines judges alike: it goes
        // through or refuses with the same words, writing nothing then.
        book.Exec(QStringLiteral("update aVoucher set ISPost=1,ISCheck=1"));
        QCOMPARE(Reasons(book.Conn(), true), reason);
        const QString before = BalancesDigest(book);
        const QString refusal = RebuildRefusal(book.Conn());
        if (reason.isEmpty()) {
            QCOMPARE(refusal, QString());
            VERIFY_BALANCES(book.Conn());
        } else {
            QVERIFY2(refusal.endsWith(QLatin1Char('\n') + reason), qPrintable(refusal));
            QCOMPARE(BalancesDigest(book), before);
        }
    }

    // An account that fails is found once for the period, yet every voucher
    // with a line on it is named, at its own lowest failing line; with only
    // the posted ones asked, an unposted voucher on the same account is not.
    void aFailingAccountNamesEveryVoucherOnIt() {
        PostingBook book;
        const auto voucher = [&](const char* number, bool posted, const QStringList& lines) {
            int n = 0;
            for (const QString& l : lines) {
                const QStringList p = l.split(u' ');
                AddLine(book, QString::fromLatin1(number), ++n, p[0], p[1].toDouble(), p[2].toDouble(), posted);
            }
        };
        voucher("1", true, {"5502 10 0", "9999 0 10"});
        voucher("2", false, {"9999 5 0", "1001 0 5"});
        voucher("3", true, {"1002 3 0", "1001 0 3"});
        voucher("4", true, {"5502 4 0", "- 0 4"});
        book.Exec(QStringLiteral("update aVoucher set AccID=NULL where TransID='4' and Line='2'"));
        voucher("5", true, {"5502 7 0", "1001 0 7"});
        voucher("10", true, {"5502 2 0", "1001 0 1", "9999 0 1"});

        const auto names = [&](bool postedOnly) {
            QStringList out;
            for (const UnsoundVoucher& v : UnsoundVouchers(book.Conn(), 2024, 3, postedOnly))
                out << UnsoundVoucherText(v);
            return out;
        };
        const QString one = QStringLiteral("凭证 记-1：") + AccountMissingReason(QStringLiteral("2"), "9999");
        const QString two = QStringLiteral("凭证 记-2：") + AccountMissingReason(QStringLiteral("1"), "9999");
        const QString three = QStringLiteral("凭证 记-3：") + AccountNotLastLevelReason(QStringLiteral("1"), "1002");
        const QString four = QStringLiteral("凭证 记-4：") + AccountMissingReason(QStringLiteral("2"), QString());
        const QString ten = QStringLiteral("凭证 记-10：") + AccountMissingReason(QStringLiteral("3"), "9999");
        QCOMPARE(names(true), (QStringList{one, three, four, ten}));
        QCOMPARE(names(false), (QStringList{one, two, three, four, ten}));
    }

    // The lines are read once, account by account, so a voucher's lines come
    // apart and among other vouchers': each voucher is still judged on all
    // its own lines, told apart by word and by number as stored (7 and 07
    // are two; A1 and a1, alike to the columns' collation, are one), and named
    // with its first fault: its lowest line by number (9 before 10, though
    // line 10's account comes first), else its balance, else its mark.
    void vouchersAreJudgedOnTheirOwnLinesWhereverTheyLie() {
        PostingBook book;
        AddVoucher(book, "记 1", {"5502 10 0", "1001 0 10"}, true);
        AddVoucher(book, "记 2", {"5502 20 0", "1001 0 19.99"}, true);
        AddVoucher(book, "记 3", {"5502 30 0", "1001 0 30"}, true);
        AddVoucher(book, "记 10",
                   {"5502 1 0", "5502 1 0", "5502 1 0", "5502 1 0", "5502 1 0", "5502 1 0", "5502 1 0", "5502 1 0",
                    "9999 0 4", "1002 0 4.01"},
                   true);
        AddVoucher(book, "记 7", {"5502 10 0"}, true);
        AddVoucher(book, "记 07", {"1001 0 10"}, true);
        AddVoucher(book, "记 A1", {"5502 6 0"}, true);
        AddLine(book, QStringLiteral("a1"), 2, QStringLiteral("1001"), 0, 6, true);
        AddVoucher(book, "记 12345678", {"5502 1 0"}, true);
        AddVoucher(book, "收 2", {"100201 8 0", "5502 0 8"}, true, true);
        AddVoucher(book, "收 3", {"100201 8 0", "5502 0 9"}, true, true);

        const QStringList expected{
            QStringLiteral("凭证 收-2：") + VoucherIncompleteReason(),
            QStringLiteral("凭证 收-3：") + VoucherUnbalancedReason(),
            QStringLiteral("凭证 记-2：") + VoucherUnbalancedReason(),
            QStringLiteral("凭证 记-07：") + VoucherUnbalancedReason(),
            QStringLiteral("凭证 记-7：") + VoucherUnbalancedReason(),
            QStringLiteral("凭证 记-10：") + AccountMissingReason(QStringLiteral("9"), QStringLiteral("9999")),
            QStringLiteral("凭证 记-12345678：") + VoucherUnbalancedReason(),
        };
        QCOMPARE(Reasons(book.Conn(), false), expected.join(QLatin1Char('\n')));
        QCOMPARE(Reasons(book.Conn(), true), expected.join(QLatin1Char('\n')));
        const QString refusal = RebuildRefusal(book.Conn());
        QVERIFY2(refusal.endsWith(QLatin1Char('\n') + UnsoundVouchersText(UnsoundVouchers(book.Conn(), 2024, 3, true))),
                 qPrintable(refusal));
        QVERIFY(refusal.contains(QStringLiteral("……共 7 张凭证")));

        // Each mended, the rest go in.
        book.Exec(QStringLiteral("delete from aVoucher where VoucherType<>'记' or TransID not in ('1','3','A1')"));
        QCOMPARE(RebuildRefusal(book.Conn()), QString());
        VERIFY_BALANCES(book.Conn());
    }

    // The sums by account are the very doubles the engine's sum by account
    // gives over the posting index (amounts in its order, not the order they
    // were written: 0.3, 0.2, 0.1 add up otherwise), whole amounts and lines
    // without a debit included, and the balances hold them rounded.
    void accountSumsAreTheEnginesOwn() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        int n = 0;
        for (const char* line : {"5502 0.3", "5502 0.2", "5502 0.1", "5501 7", "5501 1234567.89", "5501 -0.57"}) {
            const QStringList p = QString::fromLatin1(line).split(u' ');
            AddVoucher(book, QStringLiteral("记 %1").arg(++n),
                       {p[0] + QStringLiteral(" %1 0").arg(p[1]), QStringLiteral("1001 0 %1").arg(p[1])}, true);
        }
        AddVoucher(book, QStringLiteral("记 %1").arg(++n), {"5501 0 0", "1001 0 0"}, true);
        book.Exec(QStringLiteral("update aVoucher set Debit=NULL where TransID=? and Line='1'"), {QString::number(n)});
        QVERIFY(0.3 + 0.2 + 0.1 != 0.1 + 0.2 + 0.3);

        const PeriodLines lines = ReadPeriodLines(book.Conn(), 2024, 3, true);
        QVERIFY(lines.unsound.isEmpty());
        Recordset engine =
            book.Conn().OpenRecordset(QStringLiteral("SELECT AccID,Sum(Debit),Sum(Credit) FROM aVoucher WHERE "
                                                     "\"Year\"=2024 AND Period=3 AND ISPost<>0 GROUP BY AccID"));
        QCOMPARE(lines.accounts.size(), engine.RecordCount());
        for (const AccountLineSums& a : lines.accounts) {
            QCOMPARE(a.accID, engine.Value(0).toString());
            QVERIFY2(a.debit == engine.Value(1).toDouble() && a.credit == engine.Value(2).toDouble(),
                     qPrintable(QStringLiteral("%1: %2/%3 against %4/%5")
                                    .arg(a.accID)
                                    .arg(a.debit, 0, 'g', 17)
                                    .arg(a.credit, 0, 'g', 17)
                                    .arg(engine.Value(1).toDouble(), 0, 'g', 17)
                                    .arg(engine.Value(2).toDouble(), 0, 'g', 17)));
            engine.MoveNext();
        }
        QVERIFY(PostVouchers(book.Conn()));
        VERIFY_BALANCES(book.Conn());
    }

    // A period without posted lines: nothing to judge or sum, whatever its
    // unposted vouchers hold; the rebuild leaves every row at its opening
    // balance, also after everything posted before was withdrawn.
    void aPeriodWithoutPostedLines() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.Exec(QStringLiteral("update aMyAccList set DC=1,MonthBeginBal=500,CurrentBal=500 where Period=3 and "
                                 "AccID in ('5502','1001')"));
        AddVoucher(book, "记 1", {"5502 40 0", "1001 0 40"}, true);
        AddVoucher(book, "记 2", {"5502 10 0", "9999 0 10"}, false);
        QVERIFY(PostVouchers(book.Conn()));
        QCOMPARE(Bal(book, "5502"), 40.0);
        book.Exec(QStringLiteral("update aVoucher set ISPost=0"));

        const PeriodLines lines = ReadPeriodLines(book.Conn(), 2024, 3, true);
        QVERIFY(lines.accounts.isEmpty());
        QVERIFY(lines.unsound.isEmpty());
        QCOMPARE(UnsoundVouchers(book.Conn(), 2024, 3, false).size(), 1);
        QVERIFY(PostVouchers(book.Conn()));
        QCOMPARE(book.Count(QStringLiteral("aMyAccList"),
                            QStringLiteral("Period=3 and (cDebit<>0 or cCredit<>0 or CurrentBal<>MonthBeginBal)")),
                 0);
        VERIFY_BALANCES(book.Conn());
        book.Exec(QStringLiteral("delete from aVoucher where TransID='2'"));
    }

    // A posted voucher that fails the check once it stands in the balances:
    // every rebuild of the period refuses, names it and writes nothing, also
    // when another voucher is posted by the batch list (its flags roll back);
    // withdrawing its posting lets the rebuild through again.
    void rebuildRefusesAnUnsoundPostedVoucher_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1911 given a sub-account")
            << int(Fault::SubAccountOpened) << "凭证 记-1：该凭证第1行的科目“1911”已有下级科目，不是末级科目";
        QTest::newRow("marked incomplete") << int(Fault::MarkedIncomplete) << "凭证 记-1：该凭证是不完整的凭证";
        QTest::newRow("a cent off") << int(Fault::CentOff) << "凭证 记-1：该凭证借贷方发生额不平";
        QTest::newRow("account gone from the chart")
            << int(Fault::AccountGone) << "凭证 记-1：该凭证第1行的科目“1911”不在本期科目表中";
    }
    void rebuildRefusesAnUnsoundPostedVoucher() {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Connection& c = book.Conn();
        AddLine(book, QStringLiteral("1"), 1, QStringLiteral("1911"), 100, 0, true);
        AddLine(book, QStringLiteral("1"), 2, QStringLiteral("1001"), 0, 100, true);
        AddLine(book, QStringLiteral("2"), 1, QStringLiteral("5502"), 30, 0, false);
        AddLine(book, QStringLiteral("2"), 2, QStringLiteral("1001"), 0, 30, false);
        QVERIFY(PostVouchers(c));
        QCOMPARE(Bal(book, "1911"), 100.0);
        Break(book, Fault(fault));
        const QString before = BalancesDigest(book);

        {
            UiScript ui;
            ui.ExpectMessage(QStringLiteral("过账失败！请检查各凭证是否正确。"));
            QVERIFY(!PostVouchers(c));
            QVERIFY(ui.Verify());
            QCOMPARE(ui.Messages().size(), 1);
            QVERIFY2(ui.Messages().first().contains(reason), qPrintable(ui.Messages().first()));
        }
        QCOMPARE(BalancesDigest(book), before);

        // Posting another voucher through the batch list: the rebuild refuses,
        // the flags go back with it.
        int count = 0;
        DbError error;
        QCOMPARE(ApplyPostChoices(c, 2024, {{QStringLiteral("记"), QStringLiteral("2"), 3, false, true}}, gUserName,
                                  TodayPostDate(), &count, &error),
                 BatchOutcome::RebuildFailed);
        QVERIFY2(PostFailedMessage(error).contains(reason), qPrintable(error.description));
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='2' and ISPost<>0")), 0);
        QCOMPARE(BalancesDigest(book), before);
        // The window's posting of one voucher: the same.
        QVERIFY_THROWS_EXCEPTION(
            DbError, PostOneVoucher(c, 2024, 3, QStringLiteral("记"), QStringLiteral("2"), gUserName, TodayPostDate()));
        QCOMPARE(BalancesDigest(book), before);

        // Withdrawn, the voucher leaves the balances and the other one goes in.
        QCOMPARE(ApplyPostChoices(c, 2024,
                                  {{QStringLiteral("记"), QStringLiteral("1"), 3, true, false},
                                   {QStringLiteral("记"), QStringLiteral("2"), 3, false, true}},
                                  gUserName, TodayPostDate(), &count, &error),
                 BatchOutcome::Done);
        QCOMPARE(Bal(book, "5502"), 30.0);
        if (Fault(fault) != Fault::AccountGone) QCOMPARE(Bal(book, "1911"), 0.0);
        VERIFY_BALANCES(c);
        // The faulty voucher, no longer posted, is deleted before the book's
        // integrity is checked.
        book.Exec(QStringLiteral("delete from aVoucher where TransID='1'"));
        QVERIFY(PostVouchers(c));
    }

private:
    static double Bal(PostingBook& book, const char* acc) {
        return book
            .Scalar(
                QStringLiteral("select cDebit-cCredit from aMyAccList where \"Year\"=2024 and Period=3 and AccID=?"),
                {QString::fromLatin1(acc)})
            .toDouble();
    }
};

QTEST_MAIN(TestVoucherSoundness)
#include "test_voucher_soundness.moc"
