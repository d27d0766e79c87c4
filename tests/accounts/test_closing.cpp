// Month-end and year-end closing without the window: the carry-forward, the
// checks and their messages, the backup, the archives, the next year's
// periods, and a failure at any statement leaving the book as it was.
#include "accounting/accounts/account_changes.h"
#include "accounting/accounts/closing.h"
#include "accounting/vouchers/voucher_records.h"
#include "accounts/closing_book.h"
#include "common/book_files.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "support/balances_check.h"
#include "support/ui_script.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Records what the save dialog was asked to propose.
class BackupScript : public UiScript {
public:
    QString proposed;
    QString filter;
    QString SaveFile(QWidget* parent, const ui::FileRequest& request) override {
        proposed = request.fileName;
        filter = request.filter;
        return UiScript::SaveFile(parent, request);
    }
};

// A second copy of the program on the same book, which acts while the
// closing waits for the user: at the message holding `at`, or at the
// year-end backup's file dialog when `at` is empty.
class RaceScript : public UiScript {
public:
    QString at;
    std::function<void()> act;
    int Message(const ui::MessageRequest& request) override {
        if (act && !at.isEmpty() && request.text.contains(at)) std::exchange(act, {})();
        return UiScript::Message(request);
    }
    QString SaveFile(QWidget* parent, const ui::FileRequest& request) override {
        if (act && at.isEmpty()) std::exchange(act, {})();
        return UiScript::SaveFile(parent, request);
    }
};

// Saves a voucher of 10.00 (cash against paid-in capital) in the period
// on the other connection, and posts it when asked; the save's own refusal
// text, or empty when saved.
QString SaveTen(Connection& other, short year, short period, bool post) {
    VoucherDraft draft;
    draft.year = year;
    draft.period = period;
    draft.word = QStringLiteral("记");
    draft.number = QStringLiteral("2");
    draft.date = QStringLiteral("%1年%2月20日").arg(year).arg(period, 2, 10, QLatin1Char('0'));
    draft.keeper = QStringLiteral("System");
    draft.lines = {{QStringLiteral("存现"), QStringLiteral("1001"), QString(), 10, 0},
                   {QStringLiteral("存现"), QStringLiteral("3101"), QString(), 0, 10}};
    const VoucherSaveResult saved = WriteVoucher(other, draft);
    if (!saved.saved) return saved.message;
    if (post) PostOneVoucher(other, year, period, draft.word, saved.number, QStringLiteral("System"), TodayPostDate());
    return QString();
}

const QString kIncome = QStringLiteral("是否确定已打印出损益表？");
const QString kDone = QStringLiteral("月末结账完成！");
const QString kBackupNote = QStringLiteral("年末结账处理前需要备份数据! ");

// Runs the closing with the statement at `failAt` (1-based) failing; returns
// the number of statements the closing ran.
int CloseFailingAt(ClosingBook& book, int failAt, const QString& backupPath) {
    int count = 0;
    SetClosingStatementHook([&](const QString&) {
        if (++count == failAt) throw DbError(DbError::kFail, QStringLiteral("磁盘已满(模拟)"));
    });
    UiScript ui;
    ui.ExpectMessage(kIncome, ui::vbYes);
    if (gCurPeriod == 12) ui.ExpectMessage(kBackupNote).ExpectSaveFile(backupPath);
    ui.ExpectMessage(failAt > 0 ? QStringLiteral("磁盘已满(模拟)") : kDone);
    const ClosingOutcome outcome = CloseMonth(book.Conn());
    SetClosingStatementHook({});
    ui.Verify();
    if (failAt > 0) {
        if (outcome != ClosingOutcome::Failed) QTest::qFail("the closing did not fail", __FILE__, __LINE__);
    } else if (outcome != ClosingOutcome::Closed) {
        QTest::qFail("the closing did not close", __FILE__, __LINE__);
    }
    return count;
}

} // namespace

class TestClosing : public QObject {
    Q_OBJECT

private slots:
    // The backup copy gives a book equal to the one copied, into a new file or
    // over an existing one (replaced only once the copy is whole). While the
    // book's own connection has a transaction open the copy is refused, no
    // file is left, and the transaction stays as it was.
    void backupCopyEveryWay_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("new file") << "new";
        QTest::newRow("over an existing file") << "existing";
        QTest::newRow("with a transaction open") << "transaction";
    }
    void backupCopyEveryWay() {
        QFETCH(QString, way);
        ClosingBook book(3);
        const QString target = book.Folder() + QStringLiteral("/copy.kv");
        if (way == "existing") {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file that is no book");
        }
        const QString before = book.Digest();
        if (way == "transaction") book.Conn().BeginTrans();
        QString error;
        const bool copied = CopyBookWhole(book.Conn(), target, &error);
        if (way == "transaction") {
            QVERIFY(!copied);
            QVERIFY(!QFile::exists(target));
            QCOMPARE(book.Conn().TransDepth(), 1);
            book.Conn().CommitTrans();
            return;
        }
        QVERIFY2(copied, qPrintable(error));
        QVERIFY(!QFile::exists(PartFileOf(target)));
        Connection copy;
        copy.Open(target);
        QCOMPARE(ClosingBook::Digest(copy), before);
        copy.Close();
        // The book itself still takes writes.
        book.Conn().Execute(QStringLiteral("update aGLInfo set StartMonth=StartMonth"));
    }

    void monthEndCarriesThePeriod() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kDone);
        QStringList shown;
        ClosingContext context;
        context.prompt = [&](const QString& text, bool show) { shown << (show ? "+" : "-") + text; };
        QCOMPARE(CloseMonth(book.Conn(), context), ClosingOutcome::Closed);
        QVERIFY(ui.Verify());
        QCOMPARE(shown, QStringList({"+正在进行月末结转处理......", "-正在进行月末结转处理......"}));
        QCOMPARE(gCurYear, short(2005));
        QCOMPARE(gCurPeriod, short(4));
        // Every row of 2005/4 opens with the 2005/3 closing balance, period
        // amounts cleared, year totals running on; the stale row is replaced.
        QCOMPARE(book.Count("aMyAccList", "\"Year\"=2005 and Period=4"), 7);
        QCOMPARE(book.Count("aMyAccList", "\"Year\"=2005 and Period=4 and AccName='旧现金'"), 0);
        QCOMPARE(book.Count("aMyAccList a join aMyAccList b on a.AccID=b.AccID and b.\"Year\"=2005 and b.Period=3",
                            "a.\"Year\"=2005 and a.Period=4 and a.MonthBeginBal=b.CurrentBal and a.CurrentBal="
                            "b.CurrentBal and a.cDebit=0 and a.cCredit=0 and a.YDebit=b.YDebit and a.YCredit=b.YCredit "
                            "and a.AccName=b.AccName and a.LastLevel=b.LastLevel"),
                 7);
        QCOMPARE(book.Figures("1001", 2005, 4), QString("5000|5000|0|0|3000|0|4000"));
        QCOMPARE(book.Count("aPeriod", "\"Year\"=2005 and Period=3 and Flag=1 and isCurrentPeriod=0"), 1);
        QCOMPARE(book.Count("aPeriod", "isCurrentPeriod=1"), 1);
        QCOMPARE(book.Count("aPeriod", "\"Year\"=2005 and Period=4 and isCurrentPeriod=1 and Flag=0"), 1);
        QCOMPARE(book.Count("aAccItems", "iYear=2005 and iPeriod=4 and ItemID='A001' and BeginQty=12 and "
                                         "CurrentQty=12 and BeginTotal=120 and CurrentTotal=120 and iCost=10"),
                 1);
        QCOMPARE(book.Count("aAccItems", "iYear=2005 and iPeriod=4"), 2);
        QCOMPARE(book.Count("aCashBank", "cYear=2005 and cPeriod=4 and CBName='现金' and IsCash=1 and AccID='1001' "
                                         "and BeginBal=5000 and CurrentBal=5000 and cDebit=0 and cCredit=0 and "
                                         "YDebit=3000 and YCredit=0"),
                 1);
        QCOMPARE(book.Count("aCashBank", "cYear=2005 and cPeriod=4 and CBName='工行' and BankName='工商银行' "
                                         "and BankAccounts='0200-1' and IsCash=0"),
                 1);
        QVERIFY(!book.Conn().TableExists("aAccBalBak"));
        QCOMPARE(book.Count("aVoucher"), 2);
        VERIFY_BALANCES(book.Conn());
    }

    void checksStopTheClosing_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed already") << "update aPeriod set Flag=1 where Period=3"
                                        << "当前月份已结账!";
        QTest::newRow("unposted voucher") << "update aVoucher set ISPost=0 where Line='2'"
                                          << "尚有未登账的凭证,不能结账!";
        QTest::newRow("profit and loss at a lower level")
            << "insert into aMyAccList(AccID,AccName,AccType,DC,CurrentBal,\"Year\",Period) "
               "values('5101001','内销','损益类',0,0.01,2005,3)"
            << "您还没有进行结转损益，所以现在不能进行月未结账。";
        QTest::newRow("off by a cent") << "update aMyAccList set CurrentBal=3000.01 where AccID='2121' and Period=3"
                                       << "试算不平衡,请检查!";
        // First-level codes of three digits: the test sums them by the structure.
        QTest::newRow("three-digit first level")
            << "update aGLInfo set AccStruct='3222';"
               "delete from aMyAccList where Period=3;"
               "insert into aMyAccList(AccID,AccName,AccType,DC,LastLevel,CurrentBal,\"Year\",Period) values"
               "('101','现金','资产',1,1,100,2005,3),('201','应付','负债',0,1,50,2005,3);"
               "update aVoucher set AccID=case AccID when '1001' then '101' else '201' end"
            << "试算不平衡,请检查!";
        // A voucher of the period that may not stand in the balances, told
        // before any question: on an account that has been given a
        // sub-account since, marked incomplete, a cent off, on an account no
        // longer in the chart.
        const QString unsound = "尚有有误的凭证,不能结账!\n凭证 记-1：该凭证";
        QTest::newRow("voucher on an account given a sub-account")
            << "insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,DC,MonthBeginBal,CurrentBal,cDebit,"
               "cCredit,YDebit,YCredit,\"Year\",Period) values('3101001','甲','权益','3101',1,0,0,0,0,0,0,0,2005,3);"
               "update aMyAccList set LastLevel=0 where AccID='3101'"
            << unsound + "第2行的科目“3101”已有下级科目，不是末级科目，请先将金额改记到它的下级科目！";
        QTest::newRow("voucher marked incomplete")
            << "update aVoucher set IsFalse=1"
            << unsound + "是不完整的凭证（自动转账设置有错误），请先在凭证审核窗口中逐张核对审核！";
        QTest::newRow("voucher a cent off")
            << "update aVoucher set Credit=999.99 where Line='2'" << unsound + "借贷方发生额不平，请先调整凭证！";
        QTest::newRow("voucher on an account gone from the chart")
            << "delete from aMyAccList where AccID='3101' and Period=3"
            << unsound + "第2行的科目“3101”不在本期科目表中，请先补全凭证的科目！";
        // The first level balances, a level below does not: an account with a
        // balance given a sub-account, a sub-account's period debit apart.
        QTest::newRow("parent with a balance given a sub-account")
            << "insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,DC,MonthBeginBal,CurrentBal,cDebit,"
               "cCredit,YDebit,YCredit,\"Year\",Period) values('2121001','宏达','负债','2121',1,0,0,0,0,0,0,0,2005,3);"
               "update aMyAccList set LastLevel=0 where AccID='2121'"
            << "试算不平衡,请检查!\n科目 2121 应付账款：期末余额 3000.00，下级科目合计 0.00";
        QTest::newRow("sub-account's period debit apart")
            << "update aMyAccList set cDebit=5,cCredit=5 where AccID='1131001' and Period=3"
            << "试算不平衡,请检查!\n科目 1131 应收账款：本期借方 0.00，下级科目合计 5.00";
    }
    void checksStopTheClosing() {
        QFETCH(QString, fixture);
        QFETCH(QString, message);
        ClosingBook book(3);
        book.Exec(fixture);
        LoadBookSettings(book.Conn());
        const QString before = book.Digest();
        UiScript ui;
        if (!message.startsWith("当前月份") && !message.startsWith("尚有")) ui.ExpectMessage(kIncome, ui::vbYes);
        ui.ExpectMessage(message);
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Stopped);
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages().last(), message);
        QCOMPARE(book.Digest(), before);
        QCOMPARE(gCurPeriod, short(3));
    }

    // Every parent against its sub-accounts of the next level: a credit-side
    // sub-account counts against a debit-side parent; the deeper levels are
    // held to their own parents, or to the nearest the chart holds.
    void parentsAgainstTheirSubAccounts() {
        ClosingBook book(3);
        Connection& c = book.Conn();
        QCOMPARE(ParentBalanceProblem(c, 2005, 3), QString());
        book.Exec("insert into aMyAccList(AccID,AccName,AccType,LastLevel,DC,CurrentBal,cDebit,cCredit,\"Year\","
                  "Period) values('1131002','坏账准备','资产',1,0,500,0,0,2005,3),"
                  "('113100101','华联一店','资产',1,1,1500,0,0,2005,3),"
                  "('113100102','华联二店','资产',1,1,500,0,0,2005,3),"
                  "('113109901','直属','资产',1,1,100,0,0,2005,3)");
        // 113109901 has no account of the level between: it counts to 1131.
        book.Exec("update aMyAccList set CurrentBal=1600 where AccID='1131' and Period=3");
        QCOMPARE(ParentBalanceProblem(c, 2005, 3), QString());
        book.Exec("update aMyAccList set CurrentBal=400 where AccID='113100102'");
        QCOMPARE(ParentBalanceProblem(c, 2005, 3),
                 QString("科目 1131001 华联：期末余额 2000.00，下级科目合计 1900.00"));
    }

    // The voucher saved and posted on an account that the bookkeeper then
    // gives a sub-account: the closing names it; withdrawn, moved onto the
    // sub-account and posted again, the period closes.
    void aVoucherOnAnAccountGivenASubAccount() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        Connection& c = book.Conn();
        VoucherDraft draft;
        draft.year = 2005;
        draft.period = 3;
        draft.word = QStringLiteral("记");
        draft.number = QStringLiteral("2");
        draft.date = QStringLiteral("2005年03月20日");
        draft.keeper = QStringLiteral("System");
        draft.lines = {{QStringLiteral("存款"), QStringLiteral("1002"), QString(), 100, 0},
                       {QStringLiteral("存款"), QStringLiteral("3101"), QString(), 0, 100}};
        QVERIFY(WriteVoucher(c, draft).saved);
        QVERIFY(PostOneVoucher(c, 2005, 3, draft.word, draft.number, gUserName, TodayPostDate()));
        AccountEntry sub;
        sub.accID = QStringLiteral("1002001");
        sub.accName = QStringLiteral("工行");
        sub.accType = QStringLiteral("资产");
        sub.superAcc = QStringLiteral("1002");
        sub.superAccName = QStringLiteral("银行存款");
        QVERIFY(InsertAcc(c, sub, 2005, 3));

        const QString before = book.Digest();
        {
            UiScript ui;
            ui.ExpectMessage("尚有有误的凭证,不能结账!\n凭证 记-2：该凭证第1行的科目“1002”已有下级科目，不是末级科目");
            QCOMPARE(CloseMonth(c), ClosingOutcome::Stopped);
            QVERIFY(ui.Verify());
        }
        QCOMPARE(book.Digest(), before);
        QCOMPARE(gCurPeriod, short(3));

        int count = 0;
        const QVector<VoucherChoice> withdraw{{draft.word, draft.number, 3, true, false}};
        QCOMPARE(ApplyPostChoices(c, 2005, withdraw, gUserName, TodayPostDate(), &count), BatchOutcome::Done);
        QCOMPARE(ApplyAuditChoices(c, 2005, withdraw, gUserName, &count), BatchOutcome::Done);
        draft.readWord = draft.word;
        draft.readNumber = draft.number;
        draft.lines[0].accID = QStringLiteral("1002001");
        QVERIFY(WriteVoucher(c, draft).saved);
        QVERIFY(PostOneVoucher(c, 2005, 3, draft.word, draft.number, gUserName, TodayPostDate()));
        VERIFY_BALANCES(c);
        UiScript ui;
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kDone);
        QCOMPARE(CloseMonth(c), ClosingOutcome::Closed);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Figures("1002", 2005, 4).section('|', 0, 0), QString("100"));
        QCOMPARE(book.Figures("1002001", 2005, 4).section('|', 0, 0), QString("100"));
    }

    void balanceTestToFifteenDigits() {
        ClosingBook book(3);
        // A difference far below a cent, beyond 15 significant digits, passes.
        book.Exec("update aMyAccList set CurrentBal=4000.0000000000001 where AccID='3101' and Period=3");
        QVERIFY(CheckBalanceEquation(book.Conn(), 2005, 3));
        book.Exec("update aMyAccList set CurrentBal=4000.01 where AccID='3101' and Period=3");
        QVERIFY(!CheckBalanceEquation(book.Conn(), 2005, 3));
    }

    void emptyPeriodAsksFirst() {
        ClosingBook book(3);
        book.Exec("delete from aVoucher");
        const QString before = book.Digest();
        {
            UiScript ui;
            ui.ExpectMessage("当前会计期间无业务发生,确实要结账吗?", ui::vbNo);
            QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Stopped);
            QVERIFY(ui.Verify());
            QCOMPARE(book.Digest(), before);
        }
        UiScript ui;
        ui.ExpectMessage("当前会计期间无业务发生,确实要结账吗?", ui::vbYes).ExpectMessage(kIncome, ui::vbNo);
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Stopped);
        QVERIFY(ui.Verify());
        // The balances are what a rebuild from no postings gives; nothing else moved.
        QCOMPARE(book.Figures("1001", 2005, 3), QString("4000|4000|1000|0|3000|0|4000"));
        QCOMPARE(book.Count("aPeriod", "Period=3 and isCurrentPeriod=1"), 1);
    }

    void yearEndArchivesAndOpensTheNextYear() {
        ClosingBook book(12);
        book.CheckIntegrityAtEnd();
        const QString before = book.Digest();
        const QString backup = book.Folder() + "/Bak200512";
        BackupScript ui;
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kBackupNote).ExpectSaveFile(backup).ExpectMessage(kDone);
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Closed);
        QVERIFY(ui.Verify());
        QCOMPARE(ui.proposed, QString("Bak200512"));
        QCOMPARE(ui.filter, QString("*.kv|*.kv"));
        QCOMPARE(gCurYear, short(2006));
        QCOMPARE(gCurPeriod, short(1));

        // The backup, with ".kv" added, is the book as it was before.
        {
            Connection copy;
            copy.Open(backup + ".kv");
            QCOMPARE(ClosingBook::Digest(copy), before);
        }

        // Archives with the source's declarations, the rows and their indexes.
        for (const char* t : {"2005_aVoucher", "2005_aMyaccList", "2005_aMyaccIni", "2005_aPeriod"})
            QVERIFY2(book.Conn().TableExists(t), t);
        const QString decl = book.Scalar("select sql from sqlite_master where name='2005_aMyaccList'").toString();
        QVERIFY(decl.contains("CURRENCY") && decl.contains("COLLATE NOCASE") && decl.contains("BIT"));
        QCOMPARE(book.Count("\"2005_aVoucher\""), 2);
        QCOMPARE(book.Count("\"2005_aMyaccList\""), 12 * 7 + 1);
        QCOMPARE(book.Count("\"2005_aMyaccIni\""), 7);
        QCOMPARE(book.Count("\"2005_aPeriod\"", "Period=12 and isCurrentPeriod=1 and Flag=0"), 1);
        QCOMPARE(book.Count("sqlite_master", "type='index' and tbl_name='2005_aVoucher'"), 2);
        QCOMPARE(book.Count("sqlite_master", "type='index' and tbl_name='2005_aMyaccList'"), 1);
        const QString plan = book.Plan("select * from \"2005_aVoucher\" where AccID='1001'");
        QVERIFY2(plan.contains("INDEX"), qPrintable(plan));

        // The working tables hold the next year only.
        QCOMPARE(book.Count("aVoucher"), 0);
        QCOMPARE(book.Count("aMyAccList", "\"Year\"=2005"), 0);
        QCOMPARE(book.Count("aMyAccList", "\"Year\"=2006 and Period=1"), 7);
        QCOMPARE(book.Figures("1001", 2006, 1), QString("5000|5000|0|0|0|0|5000"));
        QCOMPARE(book.Figures("3101", 2006, 1), QString("4000|4000|0|0|0|0|4000"));
        QCOMPARE(book.Count("aMyAccIni"), 0);
        QCOMPARE(book.Count("aAccItems", "iYear=2005"), 0);
        QCOMPARE(book.Count("aAccItems", "iYear=2006 and iPeriod=1 and BeginQty=12 and BeginTotal=120"), 1);
        QCOMPARE(book.Count("aAccActivities", "iYear=2005"), 0);
        QCOMPARE(book.Count("aAccActivities"), 1);
        QCOMPARE(book.Count("aCashBank", "cYear=2006 and cPeriod=1 and CBName='现金' and BeginBal=5000 and "
                                         "CurrentBal=5000 and cDebit=0 and cCredit=0 and YDebit=0 and YCredit=0"),
                 1);
        QCOMPARE(book.Count("aCashBank", "cYear=2005"), 24);
        QCOMPARE(book.Scalar("select group_concat(OrderID) from aBankAccess").toString(), QString("ZZ900"));
        QCOMPARE(book.Scalar("select group_concat(OrderID) from aBankAccessDetail").toString(), QString("ZZ900"));
        QCOMPARE(book.Scalar("select group_concat(ExpenseID) from aExpense").toString(), QString("BX900"));
        QCOMPARE(book.Scalar("select group_concat(ExpenseID) from aExpenseDetail").toString(), QString("BX900"));
        // Settled advances go, compared in cents (0.3 against 0.1 + 0.2); the open one stays.
        QCOMPARE(book.Scalar("select group_concat(EmpID) from aEmpExpense").toString(), QString("E2"));

        // The periods of 2006, period 1 current, the day boundaries kept.
        QCOMPARE(book.Count("aPeriod"), 12);
        QCOMPARE(book.Count("aPeriod", "\"Year\"=2006 and Flag=0"), 12);
        QCOMPARE(book.Count("aPeriod", "isCurrentPeriod=1 and Period=1"), 1);
        QCOMPARE(book.Scalar("select \"Begin\"||' '||\"End\" from aPeriod where Period=1").toString(),
                 QString("2006-1-1 2006-1-31"));
        QCOMPARE(book.Scalar("select \"End\" from aPeriod where Period=2").toString(), QString("2006-2-28"));
        QVERIFY(!book.Conn().TableExists("NewPeriod"));
        QVERIFY(!book.Conn().TableExists("aAccBalBak"));
        VERIFY_BALANCES(book.Conn());
    }

    // A backup the user cancelled says so; one that failed says it failed,
    // and why, before the closing stops.
    void backupRefusedStopsTheYearEnd_data() {
        QTest::addColumn<QString>("target"); // "" cancels; "book" the open book itself; else a path in its folder
        QTest::addColumn<QString>("told");
        QTest::newRow("cancelled") << ""
                                   << "备份数据取消，中止结账!";
        QTest::newRow("the open book itself") << "book"
                                              << "备份数据失败：备份文件不能是当前账套文件本身，中止结账!";
        QTest::newRow("no such folder") << "no/such/folder/x.kv"
                                        << "备份数据失败：不能打开或建立文件，请检查文件所在的文件夹是否存在、能否写入"
                                           "（unable to open database file），中止结账!";
        // The system refuses to let a file grow past 64 KB while the copy
        // is written, as a full disk would stop it midway.
        QTest::newRow("stopped midway") << "limited.kv"
                                        << "备份数据失败：读写账套文件时出错，请检查磁盘（disk I/O error），中止结账!";
    }
    void backupRefusedStopsTheYearEnd() {
        QFETCH(QString, target);
        QFETCH(QString, told);
        ClosingBook book(12);
        const QString before = book.Digest();
        const QString path = target.isEmpty()   ? QString()
                             : target == "book" ? book.Path()
                                                : book.Folder() + "/" + target;
        const bool limited = target == "limited.kv";
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        const auto sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
        RaceScript ui;
        ui.act = [&] {
            rlimit small = unlimited;
            small.rlim_cur = 64 * 1024;
            if (limited) setrlimit(RLIMIT_FSIZE, &small);
        };
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kBackupNote).ExpectSaveFile(path);
        ui.ExpectMessage(told);
        const ClosingOutcome outcome = CloseMonth(book.Conn());
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, sigxfsz);
        QCOMPARE(outcome, ClosingOutcome::Stopped);
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages().last(), told);
        QCOMPARE(book.Digest(), before);
        QCOMPARE(gCurYear, short(2005));
        if (limited) QVERIFY(!QFile::exists(path)); // no half copy is left
    }

    void failureAtAnyStatementLeavesTheBook_data() {
        QTest::addColumn<int>("current");
        QTest::newRow("month end") << 3;
        QTest::newRow("year end") << 12;
    }
    void failureAtAnyStatementLeavesTheBook() {
        QFETCH(int, current);
        int statements = 0;
        {
            ClosingBook book{short(current)};
            statements = CloseFailingAt(book, 0, book.Folder() + "/b.kv");
        }
        QVERIFY(statements > 6);
        for (int k = 1; k <= statements; ++k) {
            ClosingBook book{short(current)};
            const QString before = book.Digest();
            CloseFailingAt(book, k, book.Folder() + "/b.kv");
            QVERIFY2(book.Digest() == before, qPrintable(QString("statement %1").arg(k)));
            QCOMPARE(gCurPeriod, short(current));
            QCOMPARE(gCurYear, short(2005));
        }
    }

    void anArchiveOfTheYearStopsTheYearEnd() {
        ClosingBook book(12);
        book.Exec("create table \"2005_aPeriod\" (x)");
        const QString before = book.Digest();
        UiScript ui;
        ui.SetFailOnUnexpected(false);
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kBackupNote).ExpectSaveFile(book.Folder() + "/b.kv");
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Failed);
        QVERIFY(ui.Unexpected().join("").contains("already exists"));
        QCOMPARE(book.Digest(), before);
    }

    // Another copy of the program saves a voucher, or closes the period,
    // while this one stands at the income-statement question or the year-end
    // backup dialog. The closing checks again inside its transaction: a
    // voucher not posted, or a period closed meanwhile, refuses it; a voucher
    // posted meanwhile is carried with the balances.
    void aSecondCopyWhileTheClosingWaits_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("empty");        // the period had no voucher before
        QTest::addColumn<QString>("meanwhile"); // saved, posted, closed, or a sub-account's code
        QTest::addColumn<QString>("message");   // the closing's last message
        QTest::newRow("saved at the question") << 3 << false << "saved"
                                               << "尚有未登账的凭证,不能结账!";
        QTest::newRow("posted at the question") << 3 << false << "posted"
                                                << "月末结账完成！";
        QTest::newRow("closed at the question") << 3 << false << "closed"
                                                << "当前月份已结账!";
        QTest::newRow("posted at the empty-period question") << 3 << true << "posted"
                                                             << "月末结账完成！";
        QTest::newRow("saved at the backup") << 12 << false << "saved"
                                             << "尚有未登账的凭证,不能结账!";
        QTest::newRow("posted at the backup") << 12 << false << "posted"
                                              << "月末结账完成！";
        // The other copy gives an account a sub-account: one the period's
        // voucher stands on, or one with a balance.
        QTest::newRow("voucher's account given a sub-account at the question")
            << 3 << false << "3101001"
            << "尚有有误的凭证,不能结账!\n凭证 记-1：该凭证第2行的科目“3101”已有下级科目，不是末级科目";
        QTest::newRow("account with a balance given a sub-account at the question")
            << 3 << false << "2121001"
            << "试算不平衡,请检查!\n科目 2121 应付账款：期末余额 3000.00，下级科目合计 0.00";
        QTest::newRow("voucher's account given a sub-account at the backup")
            << 12 << false << "3101001"
            << "尚有有误的凭证,不能结账!\n凭证 记-1：该凭证第2行的科目“3101”已有下级科目，不是末级科目";
    }
    void aSecondCopyWhileTheClosingWaits() {
        QFETCH(int, current);
        QFETCH(bool, empty);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        ClosingBook book{short(current)};
        book.CheckIntegrityAtEnd();
        if (empty) book.Exec("delete from aVoucher");
        const bool yearEnd = current == 12;
        const short next = yearEnd ? 1 : short(current + 1), nextYear = yearEnd ? 2006 : 2005;
        const QString nextRows = QString("\"Year\"=%1 and Period=%2").arg(nextYear).arg(next);
        const int nextCount = book.Count("aMyAccList", nextRows);
        Connection other;
        other.Open(book.Path());
        const QString kEmpty = QStringLiteral("当前会计期间无业务发生,确实要结账吗?");
        RaceScript ui;
        ui.at = empty ? kEmpty : yearEnd ? QString() : kIncome;
        ui.act = [&] {
            if (meanwhile.startsWith("3101") || meanwhile.startsWith("2121")) {
                // The account editor no longer offers a parent with money on
                // it; the chart is put in that state directly, as the closing
                // must refuse it however it came about.
                other.Execute(QStringLiteral("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,"
                                             "MonthBeginBal,CurrentBal,DC,\"Year\",Period) values(?,'下级',?,?,1,0,0,0,2005,?)"),
                              {meanwhile, meanwhile.startsWith("3") ? QStringLiteral("权益") : QStringLiteral("负债"),
                               meanwhile.left(4), current});
                other.Execute(QStringLiteral("update aMyAccList set LastLevel=0 where AccID=?"), {meanwhile.left(4)});
                return;
            }
            if (meanwhile == "closed") {
                other.Execute(QStringLiteral("update aPeriod set Flag=1,isCurrentPeriod=0 where Period=3;"
                                             "update aPeriod set isCurrentPeriod=1 where Period=4"));
                return;
            }
            const QString refused = SaveTen(other, 2005, short(current), meanwhile == "posted");
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
        };
        if (empty) ui.ExpectMessage(kEmpty, ui::vbYes);
        ui.ExpectMessage(kIncome, ui::vbYes);
        if (yearEnd) ui.ExpectMessage(kBackupNote).ExpectSaveFile(book.Folder() + "/b.kv");
        ui.ExpectMessage(message);
        const ClosingOutcome outcome = CloseMonth(book.Conn());
        QVERIFY(ui.Verify());
        QVERIFY(!ui.act); // the other copy did act
        if (meanwhile != "posted") {
            QCOMPARE(outcome, ClosingOutcome::Stopped);
            QCOMPARE(gCurPeriod, short(current));
            QCOMPARE(gCurYear, short(2005));
            // Nothing was carried: the next period's rows are as they were.
            QCOMPARE(book.Count("aMyAccList", nextRows), nextCount);
            // The voucher stays in its period, unposted, for the next closing.
            if (meanwhile == "saved")
                QCOMPARE(book.Count("aVoucher", QString("Period=%1 and ISPost=0").arg(current)), 2);
            return;
        }
        QCOMPARE(outcome, ClosingOutcome::Closed);
        // The ten carried into the next period with every other figure.
        QCOMPARE(book.Figures("1001", nextYear, next).section('|', 0, 0), empty ? QString("4010") : QString("5010"));
        QCOMPARE(book.Figures("3101", nextYear, next).section('|', 0, 0), empty ? QString("3010") : QString("4010"));
        VERIFY_BALANCES(book.Conn());
    }

    // After the closing, a voucher the other copy saves into the closed
    // period is refused, and one of the new current period lands there.
    void aVoucherAfterTheClosingLandsInTheNextPeriod() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        Connection other;
        other.Open(book.Path());
        UiScript ui;
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kDone);
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Closed);
        QVERIFY(ui.Verify());
        QVERIFY(SaveTen(other, 2005, 3, false).contains("已不是当前期间"));
        QCOMPARE(book.Count("aVoucher", "Period=3"), 2);
        QCOMPARE(SaveTen(other, 2005, 4, true), QString());
        QCOMPARE(book.Count("aVoucher", "Period=4 and ISPost=1"), 2);
    }

    void nextYearDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("expected");
        QTest::newRow("into a leap year") << "2007-2-28" << 2008 << "2008-02-29";
        QTest::newRow("wizard spelling into a leap year") << "2007年2月28日" << 2008 << "2008-02-29";
        QTest::newRow("leap day, wizard spelling") << "2008年2月29日" << 2009 << "2009-02-28";
        QTest::newRow("leap day, padded") << "2008-02-29" << 2009 << "2009-02-28";
        QTest::newRow("2100 is no leap year") << "2099-2-28" << 2100 << "2100-2-28";
        QTest::newRow("2000 is one") << "1999年02月28日" << 2000 << "2000-02-29";
        QTest::newRow("other days") << "2007-3-31" << 2008 << "2008-3-31";
        QTest::newRow("first day") << "2005年01月01日" << 2006 << "2006-1-1";
    }
    void nextYearDates() {
        QFETCH(QString, text);
        QFETCH(int, next);
        QFETCH(QString, expected);
        QCOMPARE(NextYearPeriodDate(text, short(next)), expected);
    }

    void closingALeapYearKeepsEveryDay() {
        ClosingBook book(12, 2008);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kBackupNote).ExpectSaveFile(book.Folder() + "/b.kv");
        ui.ExpectMessage(kDone);
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Closed);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar("select \"End\" from aPeriod where Period=2").toString(), QString("2009-02-28"));
        QCOMPARE(book.Scalar("select \"Begin\" from aPeriod where Period=3").toString(), QString("2009-3-1"));
        VERIFY_BALANCES(book.Conn());
    }
};

QTEST_MAIN(TestClosing)
#include "test_closing.moc"
