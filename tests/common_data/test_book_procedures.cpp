// Book settings, current period, numbering, report catalogue, work log,
// edit-state texts and the schema upgrade, on a fresh copy of the template.
#include "common/book_settings.h"
#include "common/doc_numbering.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "common/report_catalogue.h"
#include "common/schema_upgrade.h"
#include "common/work_log.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QTest>

// Runs the shared bookkeeping procedures against a real SQLite book and checks what they return,
// store in rows or leave in globals. A test that needs a book creates its own TestBook, shapes the
// case with plain SQL, calls the procedure, and reads the outcome back with a query. Some
// procedures are called with the connection as an argument, others without one, so the settings
// test also moves gConn aside. Globals such as gAccStruct and gCurPeriod outlive a single test,
// which is why tests set the ones they depend on first. Slots ending in _data feed the slot of the
// same name, which then runs once per row.
class TestBookProcedures : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and again before each data row. The expected
    // texts hang on this day: XS20240315001 in the date numbers and 2024年03月15日 in the work log
    // both come from it.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 0))); }
    void cleanup() { rt::SetToday(QDateTime()); }

    void bookSettingsAndDefaults() {
        TestBook book;
        book.Exec(QStringLiteral("delete from aGLInfo"));
        book.Exec(QStringLiteral("delete from aVoucherType"));
        // Both globals start with values that differ from the defaults, so a load that left them
        // alone on an empty book would fail the checks below.
        gAccStruct = QStringLiteral("x");
        gIsCombine = false;
        LoadBookSettings();
        QCOMPARE(gAccStruct, QStringLiteral("43222"));
        QCOMPARE(gIsCombine, true);
        QCOMPARE(gVoucherWordScheme, 1);

        // Must-check 1 and combine 0 are the opposite of the defaults, so the checks below can
        // tell values read from this row from values fallen back to. The structure of three spaces
        // is the exception and still yields 43222.
        book.Exec(QStringLiteral("insert into aGLInfo(AccStruct,IsMustCheck,IsSameMan,IsCombine,StartFlag,StartMonth) "
                                 "values('   ',1,0,0,1,3)"));
        // Both words have two characters, which gives scheme 3, as 现付 does in the word table of
        // the next test.
        book.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('银付'),('银收')"));
        LoadBookSettings();
        QCOMPARE(gAccStruct, QStringLiteral("43222")); // blank structure
        QCOMPARE(gMustCheck, true);
        QCOMPARE(gIsCombine, false);
        QCOMPARE(gVoucherWordScheme, 3);
        QVERIFY(GetStartFlag());

        // A structure that is not blank is taken as it stands. Being different from 43222, it also
        // makes the fallback after the connection is closed visible.
        book.Exec(QStringLiteral("update aGLInfo set AccStruct='4322'"));
        LoadBookSettings();
        QCOMPARE(gAccStruct, QStringLiteral("4322"));

        // A book that cannot be read runs with the defaults.
        book.Conn().Close();
        // Before this call the globals hold 4322, true, false and 3 from the book. A failed load
        // has to put the defaults back, not leave the previous values standing.
        LoadBookSettings();
        QCOMPARE(gAccStruct, QStringLiteral("43222"));
        QCOMPARE(gMustCheck, false);
        QCOMPARE(gIsCombine, true);
        QCOMPARE(gVoucherWordScheme, 1);
        // This second handle lets the connection be put back after gConn is emptied. Without it
        // the rest of the test would have no book to read.
        const ConnectionPtr open = gConn;
        gConn.reset();
        // The previous load already left 43222 here, so the value is spoiled again to prove that a
        // load without any connection writes the default itself.
        gAccStruct = QStringLiteral("x");
        LoadBookSettings();
        QCOMPARE(gAccStruct, QStringLiteral("43222"));
        gConn = open;
        // The connection was closed earlier in this test and has to be open again for the start
        // month. The 3 expected in period 5 is the StartMonth of the row inserted above.
        gConn->Open();

        // The start month is 1 in period 1 whatever the book says.
        gCurPeriod = 1;
        QCOMPARE(GetStartMonth(), short(1));
        gCurPeriod = 5;
        QCOMPARE(GetStartMonth(), short(3));
    }

    // The whole word decides, not its first character: 转 alone gives scheme 2 while 转账 gives 3. 记
    // gives 1, and so does 凭, which stands for a word that fits none of the schemes.
    void voucherWordSchemes_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("scheme");
        QTest::newRow("记") << QStringLiteral("记") << 1;
        QTest::newRow("收") << QStringLiteral("收") << 2;
        QTest::newRow("转") << QStringLiteral("转") << 2;
        QTest::newRow("转账") << QStringLiteral("转账") << 3;
        QTest::newRow("现付") << QStringLiteral("现付") << 3;
        QTest::newRow("other") << QStringLiteral("凭") << 1;
    }
    void voucherWordSchemes() {
        QFETCH(QString, word);
        QFETCH(int, scheme);
        QCOMPARE(VoucherWordSchemeOf(word), scheme);
    }

    void currentPeriod() {
        TestBook book;
        book.Exec(QStringLiteral("delete from aPeriod"));
        // The sevens are marks: year 7 must still be there after a load that finds no current row,
        // and that load reports period 0.
        gCurYear = 7;
        gCurPeriod = 7;
        QCOMPARE(LoadCurrentPeriod(), short(0));
        QCOMPARE(gCurYear, short(7)); // unchanged without a current row
        QVERIFY(!IsInCurrentPeriod(QStringLiteral("2024年03月15日")));
        // The February row comes first and has Flag set but is not current. A load that took the
        // first row, or went by Flag, would return 2 instead of 3.
        book.Exec(QStringLiteral("insert into aPeriod(\"Year\",Period,\"Begin\",\"End\",Flag,isCurrentPeriod) values "
                                 "(2024,2,'2024-02-01','2024-02-29',1,0),(2024,3,'2024-03-01','2024-03-31',0,1)"));
        QCOMPARE(LoadCurrentPeriod(), short(3));
        QCOMPARE(gCurYear, short(2024));
        QCOMPARE(gCurrencySymbol, QStringLiteral("￥"));
        // Both ends of the period belong to it, and the date may be written in the Chinese form or
        // with dashes and a single-digit month. 29 February is a real date in 2024, so it is
        // refused for lying before 1 March; text that is no date gives false and raises no error.
        QVERIFY(IsInCurrentPeriod(QStringLiteral("2024年03月01日")));
        QVERIFY(IsInCurrentPeriod(QStringLiteral("2024-3-31")));
        QVERIFY(!IsInCurrentPeriod(QStringLiteral("2024年02月29日")));
        QVERIFY(!IsInCurrentPeriod(QStringLiteral("不是日期")));
    }

    void settingsAndHelpContext() {
        TestBook book;
        // Deleting first makes sure that the inserted row is the one answering for this key,
        // whatever the template holds.
        book.Exec(QStringLiteral("delete from gSystem where SysID='QuantityPrecision'"));
        book.Exec(QStringLiteral("insert into gSystem(SysID,SysValue) values('QuantityPrecision','3')"));
        QCOMPARE(GetSysValue(QStringLiteral("QuantityPrecision")), QStringLiteral("3"));
        QCOMPARE(GetSysValue(QStringLiteral("NoSuchKey")), QString());
        QCOMPARE(GetSysValue(QStringLiteral("it's")), QString()); // an apostrophe cannot break the query
        // The number itself belongs to the template's data, so the test asks just for a positive
        // one. A name that is not found gives 0, also when it contains an apostrophe.
        const int help = GetHelpContextID(QStringLiteral("sOrder"));
        QVERIFY(help > 0);
        QCOMPARE(GetHelpContextID(QStringLiteral("x'y")), 0);
    }

    // With structure 43222 the levels end at lengths 4, 7, 9, 11 and 13. A code belongs to the
    // first level whose end reaches its length, so a half-typed code counts as the level being
    // typed: 6 characters give level 2 and 8 give level 3. An empty code gives 1, and codes longer
    // than 13, such as those of 14 and 20, stay at 5.
    void accountLevels_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("level");
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("4") << QStringLiteral("1001") << 1;
        QTest::newRow("6") << QStringLiteral("100101") << 2;
        QTest::newRow("7") << QStringLiteral("1001011") << 2;
        QTest::newRow("8") << QStringLiteral("10010101") << 3;
        QTest::newRow("9") << QStringLiteral("100101011") << 3;
        QTest::newRow("14") << QStringLiteral("10010101010101") << 5;
        QTest::newRow("20") << QStringLiteral("10010101010101010101") << 5;
    }
    void accountLevels() {
        QFETCH(QString, code);
        QFETCH(int, level);
        // GetAccLevel receives just the code, so the structure is set here;
        // bookSettingsAndDefaults may have left another one in the global.
        gAccStruct = QStringLiteral("43222");
        QCOMPARE(int(GetAccLevel(code)), level);
    }

    // A date number is the prefix, the day as eight digits and a three-digit sequence. The next
    // one follows from the highest sequence stored for that prefix and day.
    void dateNumbers_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none today") << QStringList{QStringLiteral("XS20240314005")} << QStringLiteral("XS")
                                    << QStringLiteral("XS20240315001");
        // The highest number counts, not how many there are or which was stored last: 009 and 002
        // lead to 010, where counting rows would give 003.
        QTest::newRow("009") << QStringList{QStringLiteral("XS20240315009"), QStringLiteral("XS20240315002")}
                             << QStringLiteral("XS") << QStringLiteral("XS20240315010");
        // 999 is the last number a day can give; dateNumbersRunOut covers the request after it.
        QTest::newRow("998") << QStringList{QStringLiteral("XS20240315998")} << QStringLiteral("XS")
                             << QStringLiteral("XS20240315999");
        // The number of 16 March sorts after today's, so taking the highest number of the whole
        // table would go wrong. The one of 14 March has a sequence of two digits. Just 004 counts,
        // which gives 005.
        QTest::newRow("other days not counted")
            << QStringList{QStringLiteral("XS20240316003"), QStringLiteral("XS20240315004"),
                           QStringLiteral("XS2024031499")}
            << QStringLiteral("XS") << QStringLiteral("XS20240315005");
        // XSA20240315007 also begins with XS, but the day does not follow directly after the
        // prefix, so the series starts at 001.
        QTest::newRow("longer prefix not counted")
            << QStringList{QStringLiteral("XSA20240315007")} << QStringLiteral("XS") << QStringLiteral("XS20240315001");
        QTest::newRow("apostrophe") << QStringList{QStringLiteral("X'20240315004")} << QStringLiteral("X'")
                                    << QStringLiteral("X'20240315005");
        // Numbers compare without regard to case, as the book's keys do.
        QTest::newRow("stored in other case")
            << QStringList{QStringLiteral("xs20240315004"), QStringLiteral("XS20240315002")} << QStringLiteral("XS")
            << QStringLiteral("xs20240315005");
    }
    void dateNumbers() {
        QFETCH(QStringList, stored);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        TestBook book;
        for (const QString& no : stored) book.Exec(QStringLiteral("insert into sOrder(SaleOrderID) values(?)"), {no});
        // The column is passed as saleorderid although the table spells it SaleOrderID, because
        // SQLite ignores case in names. In the row stored in other case the answer begins with xs,
        // so it continues the stored number's spelling and not that of the prefix passed in.
        QCOMPARE(NextDateNumber(QStringLiteral("sOrder"), QStringLiteral("saleorderid"), prefix), expected);
    }

    // The day's numbers used up: no number and no message of its own (a save
    // may be asking inside its transaction); a rule's number for a document
    // refuses with the book's text for it, which every window shows as it is.
    void dateNumbersRunOut() {
        TestBook book;
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID) values('XS20240315999')"));
        // Switches the rule to date mode with the same prefix, so RuleNumber meets the same
        // used-up series as the direct call to NextDateNumber.
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=1,sysPreNo='XS' where sysID='ACSOrderNo'"));
        UiScript script;
        QCOMPARE(NextDateNumber(QStringLiteral("sOrder"), QStringLiteral("saleorderid"), QStringLiteral("XS")),
                 QString());
        const Recordset rule = NumberRule(book.Conn(), QStringLiteral("ACSOrderNo"));
        // Without a document name RuleNumber answers with an empty string, which the caller has to
        // check for. With a name, as in the next call, it throws a DbError instead.
        QCOMPARE(RuleNumber(book.Conn(), rule, QStringLiteral("sOrder"), QStringLiteral("saleorderid")), QString());
        try {
            RuleNumber(book.Conn(), rule, QStringLiteral("sOrder"), QStringLiteral("saleorderid"),
                       QStringLiteral("销售订单"));
            // Reached when nothing is thrown. The catch below takes DbError alone, so another kind
            // of exception would not pass for the expected refusal.
            QFAIL("a number was given");
        } catch (const DbError& e) {
            QVERIFY(e.ByBook());
            QCOMPARE(e.description, QStringLiteral("销售订单的编号已经用完,无法保存!"));
            // An error raised by the book's own rules is shown by its description alone, without
            // an error number added.
            QCOMPARE(ErrorNumberText(e), e.description);
        }
        QVERIFY(script.Verify());
    }

    // The counter is stored without its prefix, while the used document numbers carry it, so
    // CG0099 uses up counter 0099. The update steps on until it finds a free number: from 0099
    // past 0100 and 0101 to 0102, or by fives from 010 past 015 to 020. Leading zeros are kept, 9
    // may grow to 10, and a counter whose number is still free does not move.
    void counterNumbers_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QString>("expected");
        QTest::newRow("width kept") << QStringLiteral("0099") << 1
                                    << QStringList{QStringLiteral("CG0099"), QStringLiteral("CG0100"),
                                                   QStringLiteral("CG0101")}
                                    << QStringLiteral("0102");
        QTest::newRow("grows") << QStringLiteral("9") << 1 << QStringList{QStringLiteral("CG9")}
                               << QStringLiteral("10");
        QTest::newRow("free stays") << QStringLiteral("0005") << 1 << QStringList{QStringLiteral("CG0001")}
                                    << QStringLiteral("0005");
        QTest::newRow("step 5") << QStringLiteral("010") << 5
                                << QStringList{QStringLiteral("CG010"), QStringLiteral("CG015")}
                                << QStringLiteral("020");
    }
    void counterNumbers() {
        QFETCH(QString, start);
        QFETCH(int, step);
        QFETCH(QStringList, used);
        QFETCH(QString, expected);
        TestBook book;
        // blnTime=0 selects the running counter; with 1 the rule builds numbers from the date and
        // sysValue stays as it is.
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=0, sysPreNo='CG', sysValue=?, Increment=? "
                                 "where SysID='CBPorder'"),
                  {start, step});
        for (const QString& no : used) book.Exec(QStringLiteral("insert into pOrder(POrderID) values(?)"), {no});
        UpdateAutoNumber(QStringLiteral("CBPorder"), QStringLiteral("porder"), QStringLiteral("porderID"));
        QCOMPARE(book.Scalar(QStringLiteral("select sysValue from gAutoOddNumber where SysID='CBPorder'")).toString(),
                 expected);
    }

    // The numbering rule is kept between reads, but a counter moved on this
    // connection or committed by another one is read afresh.
    void numberRuleSeesEveryChange() {
        TestBook book;
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=0, sysPreNo='CG', sysValue='0005', Increment=1 "
                                 "where SysID='CBPorder'"));
        // Each call asks NumberRule again and does not hold on to a recordset, so the checks see
        // what a later caller in the program would get.
        auto counter = [&book] {
            return FieldValue(NumberRule(book.Conn(), QStringLiteral("CBPorder")).Fields(QStringLiteral("sysValue")))
                .toString();
        };
        QCOMPARE(counter(), QStringLiteral("0005"));
        // Uses up CG0005. Without this order the counter would still be free and UpdateAutoNumber
        // would leave it at 0005.
        book.Exec(QStringLiteral("insert into pOrder(POrderID) values('CG0005')"));
        UpdateAutoNumber(book.Conn(), QStringLiteral("CBPorder"), QStringLiteral("porder"), QStringLiteral("porderID"));
        QCOMPARE(counter(), QStringLiteral("0006"));
        // A second connection to the same file stands for another running copy of the program. Its
        // change goes past book.Conn(), so the kept rule has to notice a commit it had no part in.
        Connection other;
        other.Open(book.Path());
        other.Execute(QStringLiteral("update gAutoOddNumber set sysValue='0042' where SysID='CBPorder'"));
        QCOMPARE(counter(), QStringLiteral("0042"));
        // An unknown rule comes back as a recordset at its end, without an exception, so callers
        // test IsEOF before reading a field.
        QVERIFY(NumberRule(book.Conn(), QStringLiteral("NoSuchRule")).IsEOF());
    }

    // A counter that would pass nine characters stays where it is, without a
    // message: the save that calls it still holds the book's write lock.
    void counterPastNineCharactersStays() {
        TestBook book;
        book.Exec(
            QStringLiteral("update gAutoOddNumber set blnTime=0, sysPreNo='CG', sysValue='999999999', Increment=1 "
                           "where SysID='CBPorder'"));
        // Uses up 999999999, so the next step would be 1000000000, which has ten characters.
        book.Exec(QStringLiteral("insert into pOrder(POrderID) values('CG999999999')"));
        UiScript script;
        {
            // The call runs inside an open transaction, as it does during a save. The commit
            // afterwards has to succeed, so giving up on the counter must not end the caller's
            // transaction.
            Transaction tx(book.Conn());
            UpdateAutoNumber(QStringLiteral("CBPorder"), QStringLiteral("porder"), QStringLiteral("porderID"));
            tx.Commit();
        }
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("select sysValue from gAutoOddNumber where SysID='CBPorder'")).toString(),
                 QStringLiteral("999999999"));
        // A date-mode rule is never written.
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=1, sysValue='7' where SysID='CBPorder'"));
        // With CG7 in use, a running counter would move on to 8. The value staying at 7 is
        // therefore due to the date mode and not to a free number.
        book.Exec(QStringLiteral("insert into pOrder(POrderID) values('CG7')"));
        UpdateAutoNumber(QStringLiteral("CBPorder"), QStringLiteral("porder"), QStringLiteral("porderID"));
        QCOMPARE(book.Scalar(QStringLiteral("select sysValue from gAutoOddNumber where SysID='CBPorder'")).toString(),
                 QStringLiteral("7"));
    }

    void reportCatalogue() {
        TestBook book;
        book.Exec(QStringLiteral("delete from gReport where ReportID='ZZ1'"));
        // This entry has Type 1 and shares its ID with the fixed entry, of Type 0, that AddReport
        // makes. The rest of the test depends on the catalogue procedures working on Type 0 and
        // leaving this row alone.
        book.Exec(QStringLiteral("insert into gReport(ReportID,Type,ReportName) values('ZZ1',1,'自定义')"));
        AddReport(QStringLiteral(" ZZ1 "), QStringLiteral("固定报表 "), QStringLiteral("说明"));
        // The ID already has a fixed entry, because the spaces around ZZ1 were trimmed in the call
        // before. This call therefore adds nothing and keeps the first name, and the count of 2 is
        // one row of each type.
        AddReport(QStringLiteral("ZZ1"), QStringLiteral("另一个名字"), QStringLiteral("x"));
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='ZZ1'")), 2);
        QCOMPARE(
            book.Scalar(QStringLiteral("select ReportName from gReport where ReportID='ZZ1' and Type=0")).toString(),
            QStringLiteral("固定报表"));
        UpdateReport(QStringLiteral("ZZ1"), QStringLiteral("新名"), QStringLiteral("新说明"));
        QCOMPARE(
            book.Scalar(QStringLiteral("select ReportName from gReport where ReportID='ZZ1' and Type=1")).toString(),
            QStringLiteral("自定义"));
        QCOMPARE(
            book.Scalar(QStringLiteral("select Description from gReport where ReportID='ZZ1' and Type=0")).toString(),
            QStringLiteral("新说明"));
        // Only spaces are trimmed, as the quoting of a literal trims them.
        AddReport(QStringLiteral("ZZ2"), QStringLiteral("\t名称 "), QString());
        QCOMPARE(book.Scalar(QStringLiteral("select ReportName from gReport where ReportID='ZZ2'")).toString(),
                 QStringLiteral("\t名称"));
        // Takes away the fixed entry; the one row left is the entry of Type 1.
        DeleteReport(QStringLiteral("ZZ1"));
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='ZZ1'")), 1);
        UpdateReport(QStringLiteral("ZZ1"), QStringLiteral("不存在"), QString()); // no fixed entry: no change
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='ZZ1' and Type=0")), 0);
    }

    // The wording depends on the action: leaving asks whether to save, while 审核 is refused
    // outright. An empty string means that there is no text for the action, as for 打印; 保存 followed
    // by a space gives one too.
    void editStateTexts() {
        QCOMPARE(EditStateMessage(QStringLiteral("退出")), QStringLiteral("当前编辑数据尚未保存,是否保存退出?"));
        QCOMPARE(EditStateMessage(QStringLiteral("审核")), QStringLiteral("您现在处于数据编辑状态,无法进行审核"));
        QCOMPARE(EditStateMessage(QStringLiteral("保存 ")), QString());
        QCOMPARE(EditStateMessage(QStringLiteral("打印")), QString());
    }

    void workLogRows() {
        TestBook book;
        // The apostrophe in the user name has to reach the log row unchanged, which the check on
        // column 1 confirms.
        book.LoginAs(QStringLiteral("O'Neil"));
        book.Exec(QStringLiteral("delete from cWorkingLog"));
        // The result goes in by reference: when it is blank, WriteWorkLog fills in 操作成功, and the
        // caller sees that text afterwards.
        QString result;
        WriteWorkLog(QStringLiteral("销售订单"), opOpenForm, result);
        QCOMPARE(result, QStringLiteral("操作成功"));
        // An empty sort and an operation code without a text of its own are both logged as 其它操作.
        // The next call shows that a sort of one space is kept, unlike a result made of spaces.
        WriteWorkLog(QString(), 19);
        WriteWorkLog(QStringLiteral(" "), -1);
        WriteWorkLog(QStringLiteral("打印"), opPrint);
        // Only spaces make a result blank.
        QString blanks = QStringLiteral("   ");
        WriteWorkLog(QStringLiteral("x"), opAdd, blanks);
        QCOMPARE(blanks, QStringLiteral("操作成功"));
        QString tab = QStringLiteral("\t");
        WriteWorkLog(QStringLiteral("x"), opAdd, tab);
        QCOMPARE(tab, QStringLiteral("\t"));
        // Ordering by rowid returns the rows in the order of the six calls above, so each MoveNext
        // steps to the next call's row.
        Recordset rs = book.Conn().OpenRecordset(
            QStringLiteral("select workdate,username,worksort,workstate,workerr from cWorkingLog order by rowid"));
        QCOMPARE(rs.RecordCount(), 6);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("2024年03月15日"));
        QCOMPARE(rs.Value(1).toString(), QStringLiteral("O'Neil"));
        QCOMPARE(rs.Value(3).toString(), QStringLiteral("打开窗体"));
        QCOMPARE(rs.Value(4).toString(), QStringLiteral("操作成功"));
        rs.MoveNext();
        QCOMPARE(rs.Value(2).toString(), QStringLiteral("其它操作"));
        QCOMPARE(rs.Value(3).toString(), QStringLiteral("其它操作"));
        rs.MoveNext();
        QCOMPARE(rs.Value(2).toString(), QStringLiteral(" "));
        rs.MoveNext();
        QCOMPARE(rs.Value(3).toString(), QStringLiteral("打印数据"));
        rs.MoveNext();
        QCOMPARE(rs.Value(4).toString(), QStringLiteral("操作成功"));
        rs.MoveNext();
        QCOMPARE(rs.Value(4).toString(), QStringLiteral("\t"));
    }

    void workLogTrimsTheOldestDay() {
        TestBook book;
        book.LoginAs();
        book.Exec(QStringLiteral("delete from cWorkingLog"));
        book.Exec(QStringLiteral(
            "insert into cWorkingLog(workdate,worksort) values('2024年01月01日','a'),('2024年01月01日','b')"));
        // 997 rows of February and the two of January make 999. The first write brings the log to
        // 1000, which is still allowed; the second makes 1001 and both January rows go together,
        // leaving 999. The new rows carry the pinned day in March, so they are not the oldest.
        book.Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<997) "
                                 "insert into cWorkingLog(workdate,worksort) select '2024年02月01日','x' from n"));
        WriteWorkLog(QStringLiteral("w"), opOther); // 1000 rows: nothing is trimmed
        QCOMPARE(book.Count(QStringLiteral("cWorkingLog")), 1000);
        WriteWorkLog(QStringLiteral("w"), opOther); // 1001: the oldest day goes
        QCOMPARE(book.Count(QStringLiteral("cWorkingLog")), 999);
        QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("workdate='2024年01月01日'")), 0);
    }

    void workLogNeverTouchesTheCallersWork() {
        TestBook book;
        book.LoginAs();
        book.Conn().BeginTrans();
        book.Exec(QStringLiteral("insert into gReport(ReportID,Type) values('KEEP',0)"));
        // Renaming the table makes the log write fail while the caller's transaction is open. The
        // KEEP row must survive the commit, so the failure may neither reach the caller as an
        // exception nor roll back its work.
        book.Exec(QStringLiteral("alter table cWorkingLog rename to cWorkingLogGone"));
        WriteWorkLog(QStringLiteral("x"), opOther); // fails quietly
        book.Conn().CommitTrans();
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='KEEP'")), 1);
    }

    void workLogRecordsAFailuresStatement() {
        TestBook book;
        book.LoginAs();
        try {
            book.Conn().Execute(QStringLiteral("update nowhere set a=1"));
        } catch (const DbError& e) {
            // The error carries the failed statement, and WithContext puts the item in front of
            // it; the log keeps both within one pair of brackets. If the update did not throw, no
            // row would be written and the check on the logged text would fail, so no QFAIL is
            // needed.
            WriteWorkLog(book.Conn(), QStringLiteral("货品档案"), opEdit, e.WithContext(QStringLiteral("货品 A001")));
        }
        const QString logged =
            book.Scalar(QStringLiteral("select workerr from cWorkingLog where worksort='货品档案'")).toString();
        QVERIFY2(logged.contains(QStringLiteral("[货品 A001: update nowhere set a=1]")), qPrintable(logged));
    }

    void upgradeOfAnUpToDateBookFillsOnlyItemValues() {
        TestBook book;
        // Item A has no amount and gets 2.5 × 3 = 7.5. Item B already holds 7, although cost times
        // quantity is 1, and must keep it: the upgrade fills gaps and does not recompute.
        book.Exec(
            QStringLiteral("insert into iItem(ItemID,Cost,CurrentQty,costAmount) values('A',2.5,3,null),('B',1,1,7)"));
        // Joins the SQL of all schema objects into one text, so any table, column or index that
        // the upgrade added or rebuilt would show as a difference.
        const QString schemaBefore =
            book.Scalar(QStringLiteral("select group_concat(sql) from sqlite_master")).toString();
        UpgradeBook();
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(sql) from sqlite_master")).toString(), schemaBefore);
        QCOMPARE(book.Scalar(QStringLiteral("select costAmount from iItem where ItemID='A'")).toDouble(), 7.5);
        QCOMPARE(book.Scalar(QStringLiteral("select costAmount from iItem where ItemID='B'")).toDouble(), 7.0);
        QCOMPARE(book.Count(QStringLiteral("aPostSet"), QStringLiteral("PostID between '3003' and '3007'")), 5);
    }

    void upgradeAddsWarehouseValuesAndRules() {
        TestBook book;
        // Without this column the book counts as an old one, and the upgrade has to add it and
        // work out the values per warehouse.
        book.Exec(QStringLiteral("alter table iInv drop column ISumMoney"));
        book.Exec(QStringLiteral("delete from aPostSet where PostID between '3003' and '3007'"));
        // The unit price comes from the item's amount and quantity, not from its Cost of 0: A
        // gives 10 / 4 = 2.5, and 2 in stock are worth 5. Z has an amount of 5 but a quantity of
        // 0, so there is nothing to divide by and its warehouse value becomes 0.
        book.Exec(
            QStringLiteral("insert into iItem(ItemID,Cost,CurrentQty,costAmount) values('A',0,4,10),('Z',0,0,5)"));
        book.Exec(
            QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock) values('01','A',2),('02','Z',3)"));
        UpgradeBook();
        QCOMPARE(book.Scalar(QStringLiteral("select ISumMoney from iInv where ItemID='A'")).toDouble(), 5.0);
        QCOMPARE(book.Scalar(QStringLiteral("select ItemPrice from iInv where ItemID='A'")).toDouble(), 2.5);
        QCOMPARE(book.Scalar(QStringLiteral("select ISumMoney from iInv where ItemID='Z'")).toDouble(), 0.0);
        QCOMPARE(book.Scalar(QStringLiteral("select PostName from aPostSet where PostID='3006'")).toString(),
                 QStringLiteral("公司自用出库"));
        QCOMPARE(book.Scalar(QStringLiteral("select IsAutoPost from aPostSet where PostID='3004'")).toInt(), 0);
    }

    // A book made before the voucher list's index gets it, as the template has it.
    void upgradeAddsTheVoucherListIndex() {
        TestBook book;
        // Describes the index by column name, collation and direction. Expression columns have no
        // name, and in SQLite joining null to text gives null, which group_concat leaves out;
        // coalesce keeps them in the comparison.
        const QString columns = QStringLiteral("select group_concat(coalesce(name,'expr')||' '||coll||' '||desc) from "
                                               "pragma_index_xinfo('aVoucher_List')");
        const QString templateColumns = book.Scalar(columns).toString();
        // Also guards the comparison at the end: if the template had no such index, two empty
        // texts would count as equal.
        QVERIFY(templateColumns.startsWith(QStringLiteral("Year BINARY 0,VoucherType NOCASE 0,expr NOCASE 0")));
        book.Exec(QStringLiteral("drop index aVoucher_List"));
        UpgradeBook();
        QCOMPARE(book.Scalar(columns).toString(), templateColumns);
    }

    // A book made before the delivery numbers' indexes, or the index of a
    // period's lines, gets them as the template has them.
    void upgradeAddsTheIndexesItLacks_data() {
        QTest::addColumn<QString>("index");
        QTest::newRow("plain numbers") << QStringLiteral("sOrderRun_DigitNo");
        QTest::newRow("other numbers") << QStringLiteral("sOrderRun_OtherNo");
        QTest::newRow("a period's lines") << QStringLiteral("aVoucher_PeriodLines");
    }
    void upgradeAddsTheIndexesItLacks() {
        QFETCH(QString, index);
        TestBook book;
        const QString sql = QStringLiteral("select sql from sqlite_master where type='index' and name='%1'").arg(index);
        // SQLite keeps the text of the create statement as it was written. Collapsing the white
        // space lets the upgrade's statement be laid out differently from the template's.
        const QString made = book.Scalar(sql).toString().simplified();
        QVERIFY(!made.isEmpty());
        book.Exec(QStringLiteral("drop index %1").arg(index));
        UpgradeBook();
        QCOMPARE(book.Scalar(sql).toString().simplified(), made);
    }

    void upgradeWithRule3003KeepsTheOthersMissing() {
        TestBook book;
        // Rule 3003 stays in the book, and its presence alone tells the upgrade that the rules
        // were added before. The other four are not put back, so the count remains 1.
        book.Exec(QStringLiteral("delete from aPostSet where PostID between '3004' and '3007'"));
        UpgradeBook();
        QCOMPARE(book.Count(QStringLiteral("aPostSet"), QStringLiteral("PostID between '3003' and '3007'")), 1);
    }

    void failedUpgradeRollsBackAndTellsTheUser() {
        TestBook book;
        book.Exec(QStringLiteral("alter table iInv drop column ISumMoney"));
        // Sets this upgrade apart from the successful one above: the stock row names an item that
        // iItem does not have.
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock) values('01','NOITEM',2)"));
        book.Exec(QStringLiteral("delete from aPostSet where PostID='3003'"));
        UiScript script;
        // The expected message is announced before the upgrade runs, because UpgradeBook reports
        // the failure itself and returns normally.
        script.ExpectMessage(QStringLiteral("错误描述："));
        UpgradeBook();
        QVERIFY(script.Verify());
        QVERIFY(script.Messages().first().contains(QStringLiteral("错误号码：")));
        // The column and the rule must both be missing again. Finding either would mean that part
        // of the upgrade stayed in the book after the failure.
        QVERIFY(!book.Conn().ColumnExists(QStringLiteral("iInv"), QStringLiteral("ISumMoney")));
        QCOMPARE(book.Count(QStringLiteral("aPostSet"), QStringLiteral("PostID='3003'")), 0);
    }
};

// The moc include after this line has to stay: the class with Q_OBJECT is defined in a source
// file, so its generated code is compiled as part of this one, and linking fails without it.
QTEST_MAIN(TestBookProcedures)
#include "test_book_procedures.moc"
