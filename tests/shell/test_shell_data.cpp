// The shell's data procedures: the period check before a start, the layout
// rules of the main window and the navigator, keys and file names, the last
// login and the navigation layout.
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/widgets/listbar.h"
#include "shell/help_viewer.h"
#include "shell/shell_data.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Qt Test runs the private slots one after another and calls init() before each, so the current
// year and the account structure are set anew every time. The tests write rows with known figures
// into a TestBook of their own, call the shell's procedure directly and compare its result.
// Messages the procedure may show go through a UiScript.
class ShellDataTest : public QObject {
    Q_OBJECT

    // One account row of aMyAccList for the current year.
    static void Acc(TestBook& b, const QString& id, int period, bool debit, double end, double yearBegin,
                    double monthBegin = 0) {
        // The year is taken from gCurYear at the moment of the call, so init() must have run
        // first. DC is written as 1 for a debit account and 0 for a credit account.
        b.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID, Year, Period, DC, CurrentBal, yrBegining, MonthBeginBal) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {id, int(gCurYear), period, debit ? 1 : 0, end, yearBegin, monthBegin});
    }
    // A balanced pair of first-level accounts in a period: cash (debit) and capital (credit).
    static void Balanced(TestBook& b, int period, double amount, double opening) {
        // Both rows carry the same amount and the same opening, and a year opening of 0, so the
        // period agrees within itself. To agree with the period before, the opening has to repeat
        // that period's amount, as in (1, 100, 0) followed by (2, 100, 100).
        Acc(b, QStringLiteral("1001"), period, true, amount, 0, opening);
        Acc(b, QStringLiteral("4001"), period, false, amount, 0, opening);
    }

private slots:
    void init() {
        gCurYear = 2024;
        gAccStruct = QStringLiteral("43222");
    }

    void periodCheckStartInFirstMonthOrWithoutEarlierRows() {
        TestBook book;
        book.Exec(QStringLiteral("DELETE FROM aMyAccList"));
        UiScript ui;
        QVERIFY(CheckPeriodData(book.Conn(), 1));
        // The opening of 100 in period 5 has no period 4 to match. The check still passes, as
        // there is nothing before the start to compare with.
        Balanced(book, 5, 100, 100);
        QVERIFY(CheckPeriodData(book.Conn(), 5)); // rows only from the start period on
        QVERIFY(ui.Verify());
    }

    void periodCheckReportsFirstFault() {
        struct Case {
            const char* name;
            int start;
            std::function<void(TestBook&)> fill;
            QString message;
        };
        const QList<Case> cases{
            {"period without first-level accounts", 4,
             [](TestBook& b) {
                 // Start 4 brings periods 1 to 3 under the check. Period 2 has a row, but its
                 // six-digit code is not of the first level, so the period counts as missing.
                 Balanced(b, 1, 100, 0);
                 Acc(b, QStringLiteral("100101"), 2, true, 100, 0); // second level only
                 Balanced(b, 3, 100, 100);
             },
             QStringLiteral("会计期间第2期间的数据不完整。")},
            {"debit exceeds credit by a cent", 4,
             [](TestBook& b) {
                 // The openings of period 3 repeat the 100 of period 2, which leaves the cent
                 // between 100.01 and 100 as the one difference to be found.
                 Balanced(b, 1, 100, 0);
                 Balanced(b, 2, 100, 100);
                 Acc(b, QStringLiteral("1001"), 3, true, 100.01, 0, 100);
                 Acc(b, QStringLiteral("4001"), 3, false, 100, 0, 100);
             },
             QStringLiteral("会计期间第3期间的数据不完整。")},
            {"year-opening balances differ", 2,
             [](TestBook& b) {
                 // The balances agree at 100 on both sides. Only the year openings, 50 against 40,
                 // can bring the message.
                 Acc(b, QStringLiteral("1001"), 1, true, 100, 50);
                 Acc(b, QStringLiteral("4001"), 1, false, 100, 40);
             },
             QStringLiteral("会计期间第1期间的数据不完整。")},
            {"end of period 2 does not open period 3", 3,
             [](TestBook& b) {
                 // Periods 1 and 2 agree within themselves, and so does period 3 with 90 on both
                 // sides. The fault lies between 100 at the end of period 2 and 90 at the opening
                 // of period 3, so the comparison reaches into the start period itself.
                 Balanced(b, 1, 100, 0);
                 Balanced(b, 2, 100, 100);
                 Acc(b, QStringLiteral("1001"), 3, true, 90, 0, 90);
                 Acc(b, QStringLiteral("4001"), 3, false, 90, 0, 90);
             },
             QStringLiteral("会计期间第2期间的期末余额与第3期间的期初余额不相符。")},
        };
        for (const Case& c : cases) {
            TestBook book;
            book.Exec(QStringLiteral("DELETE FROM aMyAccList"));
            c.fill(book);
            UiScript ui;
            // The message has to be announced before the call, because it comes up while
            // CheckPeriodData is running.
            ui.ExpectMessage(c.message);
            QVERIFY2(!CheckPeriodData(book.Conn(), c.start), c.name);
            QVERIFY2(ui.Verify(), c.name);
        }
    }

    void periodCheckPassesBalancedBookDespiteBinaryFractions() {
        TestBook book;
        book.Exec(QStringLiteral("DELETE FROM aMyAccList"));
        // 0.1 + 0.2 on one side, 0.3 on the other: equal in cents, not in binary.
        for (int p = 1; p <= 2; ++p) {
            const double open = p == 1 ? 0 : 0.1 + 0.2;
            Acc(book, QStringLiteral("1001"), p, true, 0.1, 0, open);
            Acc(book, QStringLiteral("1002"), p, true, 0.2, 0, open);
            Acc(book, QStringLiteral("4001"), p, false, 0.3, 0, open);
        }
        // Replaces the provisional openings. Both periods hold the same CurrentBal for each
        // account, so afterwards the openings of period 2 are 0.1, 0.2 and 0.3, equal to the ends
        // of period 1 account by account.
        book.Exec(QStringLiteral("UPDATE aMyAccList SET MonthBeginBal=CurrentBal WHERE Period=2"));
        // An account only in period 1 is not compared with period 2.
        Acc(book, QStringLiteral("100201"), 1, true, 5, 0);
        UiScript ui;
        // The six-digit account adds a debit of 5 with no credit against it, and the check must
        // pass all the same.
        QVERIFY(CheckPeriodData(book.Conn(), 2));
        QVERIFY(ui.Verify());
    }

    // Two copies of the program on one book: this copy checked the opening
    // figures and asked its question; meanwhile the other copy changed a
    // figure, or started the book itself and posted. The start reads both
    // again inside its transaction and refuses, leaving the flag and the
    // snapshot as they were.
    void startReadsTheFiguresAndTheFlagAgain() {
        TestBook book;
        book.Exec(QStringLiteral("DELETE FROM aMyAccList"));
        book.Exec(QStringLiteral("DELETE FROM aGLInfo"));
        book.Exec(QStringLiteral("INSERT INTO aGLInfo (StartYear, StartMonth, AccStruct, StartFlag) VALUES (?, 1, ?, 0)"),
                  {int(gCurYear), gAccStruct});
        book.Exec(QStringLiteral("DELETE FROM aMyAccIni"));
        Balanced(book, 1, 100, 100);
        QCOMPARE(ReadStartSums(book.Conn(), gAccStruct, gCurYear, 1).debitBal, 100.0);
        QVERIFY(ReadStartSums(book.Conn(), gAccStruct, gCurYear, 1).Balanced());
        // A second connection on the same file plays the other copy of the program.
        Connection other;
        other.Open(book.Path());
        other.Execute(QStringLiteral("UPDATE aMyAccList SET CurrentBal=150 WHERE AccID='1001'"));
        // The sums read above were still 100 against 100; now the debit side is 150. The refusal
        // therefore depends on reading the figures again. The returned text gives the reason for a
        // refusal and is empty on success.
        const QString unbalanced = WriteBookStart(book.Conn(), gAccStruct, gCurYear, 1);
        QVERIFY2(unbalanced.contains(QStringLiteral("不平衡")), qPrintable(unbalanced));
        QCOMPARE(book.Count(QStringLiteral("aMyAccIni")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT StartFlag FROM aGLInfo")).toInt(), 0);

        other.Execute(QStringLiteral("UPDATE aMyAccList SET CurrentBal=100 WHERE AccID='1001'"));
        QCOMPARE(WriteBookStart(other, gAccStruct, gCurYear, 1), QString());
        other.Execute(QStringLiteral("UPDATE aMyAccList SET YDebit=40 WHERE AccID='1001'")); // a posting
        // The figures balance again here, so it is the flag set through the other connection that
        // must stop this start.
        QCOMPARE(WriteBookStart(book.Conn(), gAccStruct, gCurYear, 1), AlreadyStartedText());
        QCOMPARE(book.Count(QStringLiteral("aMyAccIni")), 2);
        // The snapshot keeps one row for each of the two accounts, and the 40 posted after the
        // start has not entered it.
        QCOMPARE(book.Count(QStringLiteral("aMyAccIni"), QStringLiteral("ifnull(cDebit,0)<>0")), 0);
    }

    void modulePicturesStandInSixEqualGaps() {
        const std::array<int, 5> w{1830, 1830, 1830, 1830, 1830};
        auto lefts = ModulePictureLefts(12000, w);
        QVERIFY(lefts.has_value());
        // The pictures take 5 * 1830 = 9150 of 12000, and the remaining 2850 makes six gaps of
        // 475. Each left edge is the one before plus 1830 + 475, so the second stands at 2780.
        QCOMPARE(*lefts, (std::array<int, 5>{475, 2780, 5085, 7390, 9695}));
        QCOMPARE((*ModulePictureLefts(9150 + 2415, w))[0], 402); // 402.5 to the even neighbour
        QCOMPARE((*ModulePictureLefts(9150 + 2421, w))[0], 404); // 403.5
        // With no width left over for gaps there is no layout, and the caller gets an empty
        // optional.
        QVERIFY(!ModulePictureLefts(9150, w).has_value());
    }

    void balloonPlacementAndTail() {
        // Exactly fitting: the anchor's left edge, tail at 50 pixels.
        QCOMPARE(MenuSetPlaceOf(2000, 10485, 12485), 2000);
        QCOMPARE(MenuTailXOf(2000, 1830, 10485, 12485), 50);
        // Near the right edge: 800 twips inside, the tail on the anchor's centre.
        QCOMPARE(MenuSetPlaceOf(9000, 10485, 15000), 15000 - 10485 - 800);
        // The balloon now stands at 3715 and the anchor's centre at 9000 + 915 = 9915. The 6200
        // twips between them, divided by 15.15, give 409.24, so the tail is at 409.
        QCOMPARE(MenuTailXOf(9000, 1830, 10485, 15000),
                 RoundHalfEven((9000 + 800 + 10485 - 15000) / 15.15 + 1830 / 15.15 / 2));
    }

    void keysAndNames() {
        QCOMPARE(StripKeyPrefix(QStringLiteral("AB")), QStringLiteral("AB"));
        QCOMPARE(StripKeyPrefix(QStringLiteral("20240102030405_AB")), QStringLiteral("AB"));
        // The cut is made at the first underscore; later ones belong to the key.
        QCOMPARE(StripKeyPrefix(QStringLiteral("1_a_b")), QStringLiteral("a_b"));
        // The parts are joined without leading zeros: 2005, 1, 2, then minute 5 and second 7. The
        // hour 10 does not appear.
        QCOMPARE(BackupFileName(QDateTime(QDate(2005, 1, 2), QTime(10, 5, 7))), QStringLiteral("20051257.kv"));
        QCOMPARE(LoginRetryMessage(1), QStringLiteral("登录信息有误，请重新输入,这是第1次,还有4次机会"));
    }

    void layoutStringAndItsRow() {
        TestBook book(TestBook::Sample);
        ListBar bar;
        bar.AddGroup(QStringLiteral("A"), QStringLiteral("销售"))->AddItem(QStringLiteral("AA"), QStringLiteral("x"));
        bar.Group(1)->AddItem(QStringLiteral("AB"), QStringLiteral("y"));
        bar.AddGroup(QStringLiteral("B"), QStringLiteral("财务"))->AddItem(QStringLiteral("BA"), QStringLiteral("z"));
        bar.AddGroup(QStringLiteral("C"), QStringLiteral("采购"));
        // A bar stands before each group key and a slash before each item key. Captions are left
        // out, and a group without items still appears.
        QCOMPARE(MenuPathText(bar), QStringLiteral("|A/AA/AB|B/BA|C"));
        book.Exec(
            QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('O''Neil', '自定义组', '')"));
        // The path and the user name are both passed with blanks around them, and the row must be
        // found and filled without them. The System row checked below shows that the update keeps
        // to the one user.
        StoreMenuPath(book.Conn(), QStringLiteral("  |A/AA  "), QStringLiteral(" O'Neil "));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MenuPath FROM gUser WHERE UserName='O''Neil'")).toString(),
                 QStringLiteral("|A/AA"));
        QVERIFY(book.Scalar(QStringLiteral("SELECT MenuPath FROM gUser WHERE UserName='System'")).toString().isEmpty());
    }

    void lastLoginIsStoredWithItsApostrophes() {
        TestBook book;
        // With the row gone, storing the user name has to create it, including the description in
        // SysNam that is checked at the end.
        gSysConn->Execute(QStringLiteral("DELETE FROM gSystem WHERE SysID='LastUserName'"));
        StoreLastLogin(*gSysConn, QStringLiteral("/data/o'brien/a.kv"), QStringLiteral("张三"));
        QCOMPARE(ReadSysVal(*gSysConn, QStringLiteral("LastBookName")), QStringLiteral("/data/o'brien/a.kv"));
        QCOMPARE(ReadSysVal(*gSysConn, QStringLiteral("LastUserName")), QStringLiteral("张三"));
        QCOMPARE(gSysConn->Scalar(QStringLiteral("SELECT SysNam FROM gSystem WHERE SysID='LastUserName'")).toString(),
                 QStringLiteral("最近打开账套用户名"));
    }

    void helpPageFallsBackToModuleThenContents() {
        TestBook book; // its folder is the program folder
        QDir(book.Folder()).mkpath(QStringLiteral("help"));
        // Empty files are enough, since HelpPagePath is judged here by the path it returns.
        for (const char* name : {"contents.html", "10000.html", "10201.html"}) {
            QFile f(book.Folder() + QStringLiteral("/help/") + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(HelpPagePath(10201).endsWith(QStringLiteral("/10201.html")));
        // 10202 has no page of its own and falls back to its module's 10000. For 20101 there is no
        // 20000 page either, so the contents page is the last resort, as it is for 0.
        QVERIFY(HelpPagePath(10202).endsWith(QStringLiteral("/10000.html")));
        QVERIFY(HelpPagePath(20101).endsWith(QStringLiteral("/contents.html")));
        QVERIFY(HelpPagePath(0).endsWith(QStringLiteral("/contents.html")));
    }
};

QTEST_MAIN(ShellDataTest)
#include "test_shell_data.moc"
