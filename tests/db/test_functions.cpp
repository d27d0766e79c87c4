// The old engine's SQL functions registered on every connection, alone and in
// the shapes the program's queries use them.
#include "db_fixture.h"
#include "platform/db/connection.h"

#include <QtTest>

// Sends SQL text through a real connection and checks the values that come back. Qt Test calls
// initTestCase first; it builds a small database in a temporary folder and opens the connection
// that the other slots share. One slot evaluates single expressions from a table of rows, the
// others run whole queries with joins, filters, sorting and grouping. After the setup the seeded
// tables are only read, so the expected counts and sums hold in any order of the slots.
class TestFunctions : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Must stay declared after dir_: members are destroyed in reverse order, so the connection
    // goes before the temporary folder with its database file is deleted.
    Connection conn_;

private slots:
    void initTestCase() {
        const QString path = dir_.filePath(QStringLiteral("f.kv"));
        // On failure QVERIFY leaves the slot before Open, and Qt Test then skips the remaining
        // test slots.
        QVERIFY(CreateDatabase(path,
                               "create table iItem (ItemID VARCHAR(20) COLLATE NOCASE, CurrentQty DOUBLE, "
                               "highestpoint DOUBLE, active BIT);"
                               "insert into iItem values ('01', 12, 10, 1), ('02', null, 5, 1), ('03', 20, null, 1),"
                               " ('04', 30, 10, 0), ('05', 3, 10, 1);"
                               "create table gReport (ReportID VARCHAR(10), Type SHORT);"
                               "insert into gReport values ('SSS10', 0), ('SSS2', 0), ('ppp1', 0), ('SSS1', 0);"
                               "create table aVoucher (stampDate DATETIME, Debit CURRENCY);"
                               "insert into aVoucher values ('2005-03-01', 1.25), ('2005-03-01', 2), "
                               "('2005-03-02', 2.675);"));
        conn_.Open(path);
    }

    // The type of the expected value picks the comparison in functions(): an invalid QVariant
    // stands for Null, a double also demands a double result, and qint64 and text are compared
    // after conversion. Write 12.0 or qint64(8) accordingly.
    void functions_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QVariant>("expected");
        const QVariant null;
        QTest::newRow("Val leading number") << "Val('12abc')" << QVariant(12.0);
        QTest::newRow("Val no number") << "Val('abc')" << QVariant(0.0);
        QTest::newRow("Val of number") << "Val(7)" << QVariant(7.0);
        QTest::newRow("Val Null") << "Val(Null)" << null;
        QTest::newRow("val lower case") << "val(mid('SSS12',4,2))" << QVariant(12.0);
        QTest::newRow("Left") << "Left('abcdef',3)" << QVariant(QStringLiteral("abc"));
        QTest::newRow("Left longer") << "Left('ab',5)" << QVariant(QStringLiteral("ab"));
        QTest::newRow("Left Chinese") << "Left('货品代码',2)" << QVariant(QStringLiteral("货品"));
        QTest::newRow("Left of number") << "Left(20050301,4)" << QVariant(QStringLiteral("2005"));
        QTest::newRow("Left Null") << "Left(Null,2)" << null;
        QTest::newRow("Mid") << "Mid('abcdef',2,3)" << QVariant(QStringLiteral("bcd"));
        QTest::newRow("Mid to end") << "Mid('abcdef',4)" << QVariant(QStringLiteral("def"));
        // Positions start at 1 and count characters, not bytes: "2005年" fills 1 to 5, so 6 is the
        // "0" of "03".
        QTest::newRow("Mid Chinese") << "Mid('2005年03月',6,2)" << QVariant(QStringLiteral("03"));
        // QVariant(QString()) is a valid variant holding empty text, so this row takes the text
        // branch and not the one for Null.
        QTest::newRow("Mid past end") << "Mid('abc',5,2)" << QVariant(QString());
        QTest::newRow("Len") << "Len('20050301')" << QVariant(qint64(8));
        QTest::newRow("Len of number") << "Len(20050301)+len('P')" << QVariant(qint64(9));
        QTest::newRow("Len Chinese") << "len('货品')" << QVariant(qint64(2));
        QTest::newRow("Len Null") << "Len(Null)" << null;
        // Both this row and the next match scaling in double arithmetic before rounding: 2.675 *
        // 100 gives 267.5 and goes up to 268, but 1.005 * 100 gives 100.49999999999999 and drops
        // to 100.
        QTest::newRow("Round half up") << "Round(2.675,2)" << QVariant(2.68);
        QTest::newRow("Round 1.005") << "Round(1.005,2)" << QVariant(1.0);
        // 0.125 is exact in binary, so this is a true tie: 12.5 becomes 13, where rounding to even
        // would give 12. The two rows below show ties moving away from zero on both sides.
        QTest::newRow("Round half away") << "Round(0.125,2)" << QVariant(0.13);
        QTest::newRow("Round negative") << "Round(-2.5)" << QVariant(-3.0);
        QTest::newRow("Round whole") << "Round(2.5)" << QVariant(3.0);
        QTest::newRow("Round sum") << "Round(0.1+0.2,2)" << QVariant(0.3);
        QTest::newRow("Round Null") << "Round(Null,2)" << null;
        // The text date has a one-digit month and day, and the pattern pads them to "03" and "01".
        QTest::newRow("Format date text")
            << "Format('2005年3月1日','yyyy年mm月dd')" << QVariant(QStringLiteral("2005年03月01"));
        QTest::newRow("Format upper pattern")
            << "Format('2005-03-01','YYYY年MM月DD日')" << QVariant(QStringLiteral("2005年03月01日"));
        QTest::newRow("Format number") << "Format(1234.5,'0.00')" << QVariant(QStringLiteral("1234.50"));
        QTest::newRow("Format Null") << "Format(Null,'0.00')" << null;
        QTest::newRow("IsNull Null") << "IsNull(Null)" << QVariant(qint64(1));
        QTest::newRow("IsNull empty") << "IsNull('')" << QVariant(qint64(0));
        QTest::newRow("CStr real") << "CStr(17.0)" << QVariant(QStringLiteral("17"));
        // The double sum is 0.30000000000000004; the text must not show that tail.
        QTest::newRow("CStr sum") << "cstr(0.1+0.2)" << QVariant(QStringLiteral("0.3"));
        QTest::newRow("CStr text") << "CStr('2005年03月01日')" << QVariant(QStringLiteral("2005年03月01日"));
        // Four decimals are kept, so 1.23456 becomes 1.2346.
        QTest::newRow("CCur") << "CCur(1.23456)" << QVariant(1.2346);
        QTest::newRow("CCur text") << "CCur('12.5')" << QVariant(12.5);
        QTest::newRow("IIf") << "IIf(2>1,'a','b')" << QVariant(QStringLiteral("a"));
        QTest::newRow("IIf Null") << "iif(isnull(Null),0,5)" << QVariant(qint64(0));
        QTest::newRow("True keyword") << "(1=1)=True" << QVariant(qint64(1));
    }
    void functions() {
        QFETCH(QString, expr);
        QFETCH(QVariant, expected);
        const QVariant got = conn_.Scalar(QStringLiteral("select ") + expr);
        if (!expected.isValid()) {
            QVERIFY2(!got.isValid(), qPrintable(got.toString()));
        } else if (expected.typeId() == QMetaType::Double) {
            QCOMPARE(got.typeId(), int(QMetaType::Double));
            QCOMPARE(got.toDouble(), expected.toDouble());
        } else if (expected.typeId() == QMetaType::LongLong) {
            QCOMPARE(got.toLongLong(), expected.toLongLong());
        } else {
            QCOMPARE(got.toString(), expected.toString());
        }
    }

    void keywordNamedFunctionsParse() {
        // LEFT and ISNULL are keywords of the engine; as calls they still work,
        // while joins, literals, quoted names and comments stay as written.
        conn_.Execute(QStringLiteral("create table j (\"left\" TEXT, k TEXT)"));
        // Both values look like calls but are data, and must come back exactly as stored.
        conn_.Execute(QStringLiteral("insert into j values ('Left(x)', 'isnull(1)')"));
        Recordset rs = conn_.OpenRecordset(QStringLiteral(
            "select LEFT (a.k, 3) as l, isnull(b.k) as n, a.[left], a.\"left\" as q, 'Left(' as t -- left(\n"
            "from j as a left join j as b on b.k = left(a.k, 1) where IsNull (a.k) = 0"));
        // left(a.k, 1) is "i", which equals no k, so the left join keeps the single row of a with
        // b.k Null. That is why n is 1 below. The line break in the query ends its comment;
        // without it the from clause would be lost.
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Value(QStringLiteral("l")).toString(), QStringLiteral("isn"));
        QCOMPARE(rs.Value(QStringLiteral("n")).toInt(), 1);
        // Read by index, counted from 0, because this column has no alias.
        QCOMPARE(rs.Value(2).toString(), QStringLiteral("Left(x)"));
        QCOMPARE(rs.Value(QStringLiteral("q")).toString(), QStringLiteral("Left(x)"));
        QCOMPARE(rs.Value(QStringLiteral("t")).toString(), QStringLiteral("Left("));
        QCOMPARE(
            conn_.Scalar(QStringLiteral("select count(*) from iItem where left(ItemID, 1) = ?"), {QStringLiteral("0")})
                .toInt(),
            5);
    }

    void queriesOfTheReports() {
        // Items over their maximum stock, with Null figures read as 0 and only active items.
        Recordset over = conn_.OpenRecordset(QStringLiteral(
            "SELECT ItemID as 货品代码, CurrentQty-highestpoint as 超出数量 From iItem "
            "WHERE (((val(iif(isnull(CurrentQty),0,CurrentQty)))>val(iif(isnull([highestpoint]),0,highestpoint)))"
            " AND (active=true)) order by ItemID"));
        QStringList ids;
        for (; !over.IsEOF(); over.MoveNext()) ids << over.Value(0).toString();
        // 01 has 12 over 10, and 03 has 20 over a Null maximum read as 0. 02 drops out with 0
        // against 5, 05 with 3 against 10, and 04 is over its maximum but not active.
        QCOMPARE(ids, (QStringList{"01", "03"}));

        // Reports in the order of the number inside their ID.
        Recordset reports = conn_.OpenRecordset(QStringLiteral(
            "select * from gReport where left(ReportID,3)='SSS' and [Type]=0 order by val(mid(ReportID,4,2))"));
        // The list is reused, so the item IDs must go before the report IDs are added.
        ids.clear();
        for (; !reports.IsEOF(); reports.MoveNext()) ids << reports.Value(0).toString();
        // Sorted as text, SSS10 would come before SSS2; val() compares 1, 2 and 10. The prefix
        // test drops ppp1.
        QCOMPARE(ids, (QStringList{"SSS1", "SSS2", "SSS10"}));

        // Grouping on a formatted date, with amounts rounded by the database.
        Recordset days = conn_.OpenRecordset(
            QStringLiteral("Select Format(stampDate,'YYYY年MM月DD日') as d, Round(Sum(Debit),2) as s From aVoucher "
                           "Group By Format(stampDate,'YYYY年MM月DD日') Order By 1"));
        // Three vouchers fall on two days. Sorting by the formatted text keeps date order because
        // the year comes first and month and day are padded.
        QCOMPARE(days.RecordCount(), 2);
        QCOMPARE(days.Value(0).toString(), QStringLiteral("2005年03月01日"));
        // 1.25 + 2 from the two vouchers of the first day.
        QCOMPARE(days.Value(1).toDouble(), 3.25);
        days.MoveNext();
        // The second day has one voucher of 2.675, rounded up to 2.68 as in the Round row above.
        QCOMPARE(days.Value(1).toDouble(), 2.68);
    }
};

// Like any Q_OBJECT class in a .cpp file, this one needs the .moc include that follows.
QTEST_GUILESS_MAIN(TestFunctions)
#include "test_functions.moc"
