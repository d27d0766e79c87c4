// Month-end and year-end closing without the window: the carry-forward, the
// checks and their messages, the backup, the archives, the next year's
// periods, and a failure at any statement leaving the book as it was.
#include "accounting/accounts/closing.h"
#include "accounts/closing_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "support/balances_check.h"
#include "support/ui_script.h"

#include <QFile>
#include <QTest>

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
        const bool copied = CopyBookTo(book.Conn(), target, &error);
        if (way == "transaction") {
            QVERIFY(!copied);
            QVERIFY(!QFile::exists(target));
            QCOMPARE(book.Conn().TransDepth(), 1);
            book.Conn().CommitTrans();
            return;
        }
        QVERIFY2(copied, qPrintable(error));
        QVERIFY(!QFile::exists(target + QStringLiteral(".new")));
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
               "insert into aMyAccList(AccID,AccName,AccType,DC,CurrentBal,\"Year\",Period) values"
               "('101','现金','资产',1,100,2005,3),('201','应付','负债',0,50,2005,3)"
            << "试算不平衡,请检查!";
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
        QCOMPARE(book.Digest(), before);
        QCOMPARE(gCurPeriod, short(3));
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

    void backupRefusedStopsTheYearEnd_data() {
        QTest::addColumn<QString>(
            "target"); // "" cancels; "book" the open book itself; else a path in the book's folder
        QTest::newRow("cancelled") << "";
        QTest::newRow("the open book itself") << "book";
        QTest::newRow("copy fails") << "no/such/folder/x.kv";
    }
    void backupRefusedStopsTheYearEnd() {
        QFETCH(QString, target);
        ClosingBook book(12);
        const QString before = book.Digest();
        const QString path = target.isEmpty()   ? QString()
                             : target == "book" ? book.Path()
                                                : book.Folder() + "/" + target;
        UiScript ui;
        ui.ExpectMessage(kIncome, ui::vbYes).ExpectMessage(kBackupNote).ExpectSaveFile(path);
        ui.ExpectMessage("备份数据取消，中止结账!");
        QCOMPARE(CloseMonth(book.Conn()), ClosingOutcome::Stopped);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Digest(), before);
        QCOMPARE(gCurYear, short(2005));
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
