// Recordset: values and type codes from declared column types, navigation,
// bookmarks, Find and Filter.
#include "db_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset_data.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Five rows whose differences the tests lean on: Note is text, Null, then an empty string; the
// fourth row has nothing but its two names; Made is stored in three spellings. Counter is left out
// of the insert, so SQLite numbers the rows 1 to 5 in this order. Changing a value here shifts
// expected results in several tests below.
const char* kSchema =
    "create table iItem (ItemID VARCHAR(20) COLLATE NOCASE, ItemName TEXT COLLATE NOCASE, Qty LONG, "
    "Price DOUBLE, Rate SINGLE, Amount CURRENCY, Active BIT, Small SHORT, Tiny BYTE, Dec DECIMAL(18,4), "
    "Made DATETIME, Note MEMO, Pic BLOB, Counter INTEGER PRIMARY KEY AUTOINCREMENT, Remark MEMO TEXT, "
    "Code2 char(4));"
    "insert into iItem (ItemID, ItemName, Qty, Price, Rate, Amount, Active, Small, Tiny, Dec, Made, Note, Pic) values "
    "('01', '螺钉', 10, 2.5, 0.17, 25, 1, 1, 1, 1.5, '2005-03-01', 'it''s', x'0102'),"
    "('02', 'Bolt', 3, 1.25, 0.13, 3.75, 0, 2, 2, 2.5, '2005-03-02 08:30:00', null, null),"
    "('03', '螺母', 0, 0.5, 0, 0, 1, 3, 3, 0, '2005-04-01', '', null),"
    "('a''b', 'BOLT large', null, null, null, null, null, null, null, null, null, null, null),"
    "('05', '垫片', 8, 4, 0, 32, 1, 5, 5, 4, '2005年03月15日', 'x', null);";

} // namespace

// Qt Test runs the private slots one by one on a single object, so all of them share one
// connection and one iItem table. Tests that need other data create their own tables (lengths, d)
// or build a Recordset in memory, which leaves the five iItem rows as the other tests expect them.
class TestRecordset : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first, before the temporary folder that holds its
    // database file is removed.
    Connection conn_;

    // Sorting by Counter gives insertion order, so AbsolutePosition n is the nth row of kSchema.
    // The order text is pasted into the SQL as it stands and must be a valid order-by term.
    Recordset items(const QString& order = QStringLiteral("Counter")) {
        return conn_.OpenRecordset(QStringLiteral("select * from iItem order by ") + order);
    }

private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. A failed QVERIFY
    // returns at once, so Open is not reached without a database.
    void initTestCase() {
        const QString path = dir_.filePath(QStringLiteral("rs.kv"));
        QVERIFY(CreateDatabase(path, kSchema));
        conn_.Open(path);
    }

    // One row per declared type. Text columns report the declared length, or 255 when none is
    // given; memo columns report 536870910; the remaining types report 0.
    void typeCodesFromDeclaredTypes_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("VARCHAR(20)") << "ItemID" << int(adVarWChar) << 20;
        QTest::newRow("TEXT") << "ItemName" << int(adVarWChar) << 255;
        QTest::newRow("LONG") << "Qty" << int(adInteger) << 0;
        QTest::newRow("DOUBLE") << "Price" << int(adDouble) << 0;
        QTest::newRow("SINGLE") << "Rate" << int(adSingle) << 0;
        QTest::newRow("CURRENCY") << "Amount" << int(adCurrency) << 0;
        QTest::newRow("BIT") << "Active" << int(adBoolean) << 0;
        QTest::newRow("SHORT") << "Small" << int(adSmallInt) << 0;
        QTest::newRow("BYTE") << "Tiny" << int(adUnsignedTinyInt) << 0;
        // The (18,4) is not taken for a size: a numeric column still reports 0, unlike the 20 of
        // VARCHAR(20).
        QTest::newRow("DECIMAL") << "Dec" << int(adNumeric) << 0;
        QTest::newRow("DATETIME") << "Made" << int(adDate) << 0;
        QTest::newRow("MEMO") << "Note" << int(adLongVarWChar) << 536870910;
        QTest::newRow("BLOB") << "Pic" << int(adLongVarBinary) << 0;
        QTest::newRow("INTEGER key") << "Counter" << int(adInteger) << 0;
        // Both words of this type name a text type; MEMO has to win, or the size would come out as
        // 255.
        QTest::newRow("MEMO TEXT") << "Remark" << int(adLongVarWChar) << 536870910;
        QTest::newRow("char(4)") << "Code2" << int(adVarWChar) << 4;
    }
    void typeCodesFromDeclaredTypes() {
        QFETCH(QString, column);
        QFETCH(int, type);
        QFETCH(int, size);
        // Through an alias the declared type still counts.
        Recordset rs = conn_.OpenRecordset(QStringLiteral("select i.%1 as 别名 from iItem as i").arg(column));
        QCOMPARE(rs.Fields(0).Name(), QStringLiteral("别名"));
        QCOMPARE(rs.Fields(0).Type(), type);
        QCOMPARE(rs.Fields(0).DefinedSize(), size);
    }

    // Expressions have no declared type, so the type has to come from the values. Grouping by
    // "Active is null" in descending order puts the lone row with a Null Active first, and the
    // other four rows form the second group.
    void expressionColumnsTakeTheirFirstValue() {
        Recordset rs = conn_.OpenRecordset(
            QStringLiteral("select count(*), sum(Price), 'x' || ItemID, null, max(case when Qty > 5 then 1 end), "
                           "min(case when Qty is null then null else Price end) from iItem group by Active is null "
                           "order by Active is null desc"));
        // In the first group sum(Price), max and min are Null; the second gives 8.25, 1 and 0.5,
        // hence double, integer and double. The fourth column is Null in both groups and falls
        // back to text.
        const int expected[] = {adInteger, adDouble, adVarWChar, adVarWChar, adInteger, adDouble};
        for (int c = 0; c < 6; ++c) QCOMPARE(rs.Fields(c).Type(), expected[c]);
        QVERIFY(!rs.Value(4).isValid()); // the first row's value is Null; the second row decides
        QCOMPARE(rs.RecordCount(), 2);
    }

    // Walks the five rows in order, each MoveNext leading to the next set of special cases. The
    // typeId checks matter because a converted comparison would also pass for a number held in the
    // wrong type.
    void valuesByDeclaredType() {
        Recordset rs = items();
        QCOMPARE(rs.Value(QStringLiteral("ItemID")), QVariant(QStringLiteral("01")));
        QCOMPARE(rs.Value(QStringLiteral("Qty")).typeId(), int(QMetaType::Int));
        QCOMPARE(rs.Value(QStringLiteral("Qty")).toInt(), 10);
        QCOMPARE(rs.Value(QStringLiteral("Price")).typeId(), int(QMetaType::Double));
        QCOMPARE(rs.Value(QStringLiteral("Amount")).typeId(), int(QMetaType::Double)); // stored as integer 25
        QCOMPARE(rs.Value(QStringLiteral("Active")), QVariant(true));
        // A stored date without a time is expected as a QDate; the second row, with 08:30:00, is
        // expected as a QDateTime.
        QCOMPARE(rs.Value(QStringLiteral("Made")), QVariant(QDate(2005, 3, 1)));
        QCOMPARE(rs.Value(QStringLiteral("Note")).toString(), QStringLiteral("it's"));
        // The length is passed explicitly so that the bytes are compared as binary data, not as a
        // C string.
        QCOMPARE(rs.Value(QStringLiteral("Pic")).toByteArray(), QByteArray("\x01\x02", 2));
        rs.MoveNext();
        QCOMPARE(rs.Value(QStringLiteral("Active")), QVariant(false));
        QCOMPARE(rs.Value(QStringLiteral("Made")), QVariant(QDateTime(QDate(2005, 3, 2), QTime(8, 30))));
        QVERIFY(!rs.Value(QStringLiteral("Note")).isValid());
        QVERIFY(rs.Fields(QStringLiteral("Note")).IsNull());
        rs.MoveNext();
        // The third row stores an empty string, which must stay distinct from Null: a valid
        // variant here, an invalid one in the row before. The toString comparison alone can't tell
        // them apart, since an empty and a null QString compare equal.
        const QVariant empty = rs.Value(QStringLiteral("Note"));
        QVERIFY(empty.isValid());
        QCOMPARE(empty.toString(), QString());
        rs.MoveNext();
        // The fourth row is Null in these columns whatever their type, so no zero, false or
        // default date may stand in for it.
        for (const char* col : {"Qty", "Price", "Active", "Made"})
            QVERIFY2(!rs.Value(QString::fromLatin1(col)).isValid(), col);
        rs.MoveNext();
        QCOMPARE(rs.Value(QStringLiteral("Made")), QVariant(QDate(2005, 3, 15)));
    }

    void namesMatchInAnyCase() {
        Recordset rs = conn_.OpenRecordset(QStringLiteral("select ItemID as 代码, ItemName as Name from iItem"));
        QCOMPARE(rs.ColumnIndex(QStringLiteral("代码")), 0);
        QCOMPARE(rs.ColumnIndex(QStringLiteral("NAME")), 1);
        QCOMPARE(rs.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("螺钉"));
        // Once a column has an alias, the name from the table no longer finds it, and an unknown
        // name gives -1.
        QCOMPARE(rs.ColumnIndex(QStringLiteral("ItemID")), -1);
        // Asking for an unknown field doesn't throw by itself; it gives a field that reports
        // itself invalid. Reading a value through it does throw, as does Value with the same name.
        QVERIFY(!rs.Fields(QStringLiteral("nosuch")).IsValid());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Value(QStringLiteral("nosuch")));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Fields(QStringLiteral("nosuch")).Value());
    }

    // Covers the two places outside the rows, before the first and after the last. Reading a value
    // in either one throws, and a move beyond either end stops there.
    void navigation() {
        Recordset none = conn_.OpenRecordset(QStringLiteral("select * from iItem where 1 = 0"));
        QVERIFY(none.IsOpen());
        QVERIFY(none.IsEOF() && none.IsBOF());
        QCOMPARE(none.RecordCount(), 0);
        // With no rows, moving changes nothing: both ends stay true at once, which doesn't happen
        // in a recordset that has rows.
        none.MoveFirst();
        none.MoveNext();
        QVERIFY(none.IsEOF() && none.IsBOF());
        QVERIFY_THROWS_EXCEPTION(DbError, none.Value(0));

        Recordset rs = items();
        QCOMPARE(rs.RecordCount(), 5); // right before anything is read
        QVERIFY(!rs.IsBOF() && !rs.IsEOF());
        QCOMPARE(rs.AbsolutePosition(), 1);
        rs.MovePrevious();
        QVERIFY(rs.IsBOF() && !rs.IsEOF());
        // Rows count from 1, so 0 is the place before the first row.
        QCOMPARE(rs.AbsolutePosition(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Value(0));
        rs.MovePrevious(); // stays before the first row
        QVERIFY(rs.IsBOF());
        rs.MoveNext();
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("01"));
        rs.MoveLast();
        QCOMPARE(rs.AbsolutePosition(), 5);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("05"));
        rs.MoveNext();
        QVERIFY(rs.IsEOF() && !rs.IsBOF());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Fields(0).Value());
        rs.MoveNext();
        QVERIFY(rs.IsEOF());
        // One step back from the end lands on the last row, not on the one before it.
        rs.MovePrevious();
        QCOMPARE(rs.AbsolutePosition(), 5);
        // From row 5, three back is row 2. The two long moves that follow overshoot: 2 + 10 stops
        // after the last row, and 10 back from there stops before the first.
        rs.Move(-3);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("02"));
        rs.Move(10);
        QVERIFY(rs.IsEOF());
        rs.Move(-10);
        QVERIFY(rs.IsBOF());

        int walked = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) ++walked;
        QCOMPARE(walked, 5);

        // A copy shares the rows but moves on its own.
        rs.MoveFirst();
        Recordset copy = rs;
        copy.MoveLast();
        QCOMPARE(rs.AbsolutePosition(), 1);
        // Closing one recordset must not take the shared rows away from its copy, which still
        // reads its own last row.
        rs.Close();
        QVERIFY(!rs.IsOpen());
        QCOMPARE(copy.Value(0).toString(), QStringLiteral("05"));
    }

    // Each criterion is run from the first row of items(), so the expected ItemID is the first
    // match in insertion order even where several rows fit.
    void find_data() {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("found"); // ItemID of the row found, empty for none
        QTest::newRow("text") << "ItemID = '02'"
                              << "02";
        // Two apostrophes inside the quotes stand for one. This row also covers a lower-case
        // column name and an equals sign without blanks.
        QTest::newRow("doubled apostrophe") << "itemid='a''b'"
                                            << "a'b";
        // Equality ignores letter case but compares the whole text: 'bolt' finds "Bolt" in the
        // second row and would not fit "BOLT large".
        QTest::newRow("letter case") << "ItemName = 'bolt'"
                                     << "02";
        QTest::newRow("bracketed name") << "[ItemName]= 'BOLT LARGE'"
                                        << "a'b";
        QTest::newRow("leading blank") << " Qty = 3"
                                       << "02";
        // The quoted literal is compared with an integer column as a number, so '8' finds the row
        // whose Qty is 8.
        QTest::newRow("number as text") << "Qty = '8'"
                                        << "05";
        QTest::newRow("greater") << "Qty > 9"
                                 << "01";
        QTest::newRow("less or equal") << "Price <= 0.5"
                                       << "03";
        QTest::newRow("not equal") << "ItemID <> '01'"
                                   << "02";
        QTest::newRow("like star") << "ItemName like '螺*'"
                                   << "01";
        QTest::newRow("like percent") << "ItemName LIKE '%large'"
                                      << "a'b";
        // The star works at both ends. "Bolt" and "BOLT large" both contain "ol", and the earlier
        // row is found.
        QTest::newRow("like inner") << "ItemName like '*ol*'"
                                    << "02";
        QTest::newRow("date literal") << "Made = #2005-4-1#"
                                      << "03";
        // The stored dates run 1 March, 2 March 08:30, 1 April, so the third row is the first on
        // or after 10 March.
        QTest::newRow("date from text") << "Made >= #2005/3/10#"
                                        << "03";
        QTest::newRow("date as text") << "Made = '2005-03-02 08:30:00'"
                                      << "02";
        QTest::newRow("yes/no") << "Active = false"
                                << "02";
        QTest::newRow("yes/no as number") << "Active = 1"
                                          << "01";
        // Unlike SQL, where a comparison with Null is never true, "= Null" here finds the empty
        // cell and "<> null" finds a filled one.
        QTest::newRow("null") << "Qty = Null"
                              << "a'b";
        QTest::newRow("not null") << "Note <> null"
                                  << "01";
        QTest::newRow("nothing") << "ItemID = '99'"
                                 << "";
        // The fourth row's Null Qty must not count as smaller than a number, or it would be found
        // here.
        QTest::newRow("negative") << "Qty < -1"
                                  << "";
    }
    // A freshly opened recordset stands on its first row, and the search includes that row: "Qty >
    // 9" finds "01". A forward search without a match ends after the last row.
    void find() {
        QFETCH(QString, criteria);
        QFETCH(QString, found);
        Recordset rs = items();
        rs.Find(criteria);
        if (found.isEmpty()) {
            QVERIFY(rs.IsEOF());
        } else {
            QVERIFY(!rs.IsEOF());
            QCOMPARE(rs.Value(QStringLiteral("ItemID")).toString(), found);
        }
    }

    void findByAliasAndRestore() {
        // As a lookup does it: remember the row, search from the first, come back when nothing matches.
        Recordset rs =
            conn_.OpenRecordset(QStringLiteral("select ItemID as 代码, ItemName as 名称 from iItem order by ItemID"));
        rs.MoveFirst();
        rs.Find(QStringLiteral("代码 = '05'"));
        QCOMPARE(rs.Value(QStringLiteral("名称")).toString(), QStringLiteral("垫片"));
        // The mark has to be taken while standing on the row, because the failed search below
        // leaves the recordset at its end, with no current row to return to.
        const int mark = rs.Bookmark();
        rs.MoveFirst();
        rs.Find(QStringLiteral("名称 = '没有'"));
        QVERIFY(rs.IsEOF());
        rs.SetBookmark(mark);
        QCOMPARE(rs.Value(QStringLiteral("代码")).toString(), QStringLiteral("05"));

        // From the current row on, skipping rows, and backwards.
        rs.MoveFirst();
        rs.Find(QStringLiteral("名称 like '螺*'"));
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("01"));
        rs.Find(QStringLiteral("名称 like '螺*'")); // the current row matches again
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("01"));
        // Skipping one row starts the search at the second, "Bolt", and so reaches the next match,
        // "03". Without the skip a repeated Find would stay on the same row.
        rs.Find(QStringLiteral("名称 like '螺*'"), 1);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("03"));
        rs.MoveLast();
        // Backwards from the last row, "a'b" and "05" don't fit, so "03" is found. The next call
        // skips it and reaches "01".
        rs.Find(QStringLiteral("名称 like '螺*'"), 0, false);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("03"));
        rs.Find(QStringLiteral("名称 like '螺*'"), 1, false);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("01"));
        // Skipping back from the first row leaves nothing to look at. A backward search that fails
        // ends before the first row, not after the last.
        rs.Find(QStringLiteral("名称 like '螺*'"), 1, false);
        QVERIFY(rs.IsBOF());

        // Three kinds of bad criteria must throw rather than count as no match: an unknown column,
        // a quote that is not closed and a missing operator.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Find(QStringLiteral("nosuch = 1")));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Find(QStringLiteral("代码 = 'open")));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.Find(QStringLiteral("代码 '01'")));
    }

    void filter_data() {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one") << "ItemID='02'" << QStringList{"02"};
        QTest::newRow("or") << "ItemName='螺钉' or ItemID='05'" << QStringList{"01", "05"};
        QTest::newRow("and") << " [Active]= true and Qty > 5 " << QStringList{"01", "05"};
        // The brackets pick "02" and "03", and the price test then drops "03" at 0.5. The next row
        // has the same text without brackets: "and" binds tighter than "or", so "03" passes on Qty
        // = 0 alone.
        QTest::newRow("brackets") << "(Qty = 0 or Qty = 3) and Price > 0.6" << QStringList{"02"};
        QTest::newRow("precedence") << "Qty = 0 or Qty = 3 and Price > 0.6" << QStringList{"02", "03"};
        // The pattern leaves out just "a'b", the one code that doesn't start with 0.
        QTest::newRow("like") << " ItemID like '0*'" << QStringList{"01", "02", "03", "05"};
        QTest::newRow("none") << "ItemID = 'zz'" << QStringList{};
    }
    void filter() {
        QFETCH(QString, criteria);
        QFETCH(QStringList, rows);
        Recordset rs = items();
        rs.SetFilter(criteria);
        QCOMPARE(rs.Filter(), criteria);
        // While a filter is set the count covers the visible rows, not all five.
        QCOMPARE(rs.RecordCount(), rows.size());
        QStringList seen;
        // The loop has no MoveFirst, so it also proves that SetFilter stands on the first visible
        // row, or at the end when none fits.
        for (; !rs.IsEOF(); rs.MoveNext()) seen << rs.Value(0).toString();
        QCOMPARE(seen, rows);
        // Clearing the filter brings all five rows back and returns to the first of them, although
        // the loop had run to the end.
        rs.SetFilter(QString());
        QCOMPARE(rs.RecordCount(), 5);
        QCOMPARE(rs.AbsolutePosition(), 1);
    }

    // A bookmark names a row, not a position. "05" is third among the rows with Active true and
    // fifth among all, and the same mark finds it in both views.
    void bookmarksSurviveFilters() {
        Recordset rs = items();
        rs.SetFilter(QStringLiteral("Active = true"));
        QCOMPARE(rs.RecordCount(), 3);
        rs.MoveLast();
        const int last = rs.Bookmark();
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("05"));
        rs.SetFilter(QString());
        rs.SetBookmark(last);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("05"));
        QCOMPARE(rs.AbsolutePosition(), 5);
        rs.MoveFirst();
        rs.MoveNext();
        const int second = rs.Bookmark(); // "02", hidden by the next filter
        rs.SetFilter(QStringLiteral("Active = true"));
        // A mark for a row the filter hides throws instead of moving to a neighbour; the mark
        // itself isn't spoilt by filtering, as "last" shows next.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.SetBookmark(second));
        rs.SetBookmark(last);
        QCOMPARE(rs.AbsolutePosition(), 3);
        // Find looks only at the rows the filter shows.
        rs.MoveFirst();
        rs.Find(QStringLiteral("ItemID = '02'"));
        QVERIFY(rs.IsEOF());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.SetFilter(QStringLiteral("nosuch = 1")));
    }

    void textAndLargeResults() {
        // Characters beyond the basic plane, malformed bytes, empty and Null text.
        Recordset odd = conn_.OpenRecordset(
            QStringLiteral("select '𠀀字a', cast(x'ff41' as text), '', null, 'ab' || char(0) || 'c'"));
        QCOMPARE(odd.Value(0).toString(), QString::fromUtf8("𠀀字a"));
        // The byte FF can't begin a UTF-8 character and becomes one U+FFFD; the 41 after it is
        // still read as "A".
        QCOMPARE(odd.Value(1).toString(), QString(QChar(0xFFFD)) + u'A');
        QVERIFY(odd.Value(2).isValid());
        // An empty SQL text must give a QString that is empty but not null, while SQL Null gives
        // an invalid variant.
        QVERIFY(!odd.Value(2).toString().isNull());
        QVERIFY(odd.Value(2).toString().isEmpty());
        QVERIFY(!odd.Value(3).isValid());
        // The length of 4 is needed because the text holds a zero character, which must not cut
        // the value short.
        QCOMPARE(odd.Value(4).toString(), QString::fromUtf16(u"ab\0c", 4));

        // Results large and small, one after another and side by side, keep every value.
        const QString series = QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "select i, 'row ' || i || ' 货品' || (i % 7), i * 0.5, case when i % 3 = 0 then null else i % 2 end "
            "from n");
        // A large, a tiny and a middle size follow each other, so anything kept from one result
        // for the next would show up as wrong values.
        for (int size : {20000, 3, 5000}) {
            Recordset big = conn_.OpenRecordset(series.arg(size));
            // Opened before big is read, so the two results overlap; small is checked after the
            // walk to prove it kept its rows.
            Recordset small = conn_.OpenRecordset(series.arg(2));
            QCOMPARE(big.RecordCount(), size);
            int i = 0;
            for (; !big.IsEOF(); big.MoveNext()) {
                ++i;
                // The last test fails when validity equals "i is a multiple of 3", that is, when a
                // Null is missing or one stands where a number belongs.
                if (big.Value(0).toInt() != i ||
                    big.Value(1).toString() != QStringLiteral("row %1 货品%2").arg(i).arg(i % 7) ||
                    big.Value(2).toDouble() != i * 0.5 || big.Value(3).isValid() == (i % 3 == 0)) {
                    QFAIL(qPrintable(QStringLiteral("row %1 of %2 reads wrong").arg(i).arg(size)));
                }
            }
            QCOMPARE(i, size);
            QCOMPARE(small.RecordCount(), 2);
            small.MoveLast();
            QCOMPARE(small.Value(1).toString(), QStringLiteral("row 2 货品2"));
        }
    }

    // Many results held at once, released in another order than they were
    // read, and read again: each keeps its own values, and a value read from
    // a small result holds little memory.
    void resultsHeldTogether() {
        // One arg call replaces each %1, so the number, the text and the product of a row all come
        // from the same i.
        const QString row = QStringLiteral("select %1, 'text %1 货品', %1 * 0.25, null");
        // Pointers let single results be released and replaced while the others stay open in their
        // slots.
        std::vector<std::unique_ptr<Recordset>> held;
        auto check = [&](const Recordset& rs, int i) {
            return rs.Value(0).toInt() == i && rs.Value(1).toString() == QStringLiteral("text %1 货品").arg(i) &&
                   rs.Value(2).toDouble() == i * 0.25 && !rs.Value(3).isValid();
        };
        for (int i = 0; i < 20; ++i) held.push_back(std::make_unique<Recordset>(conn_.OpenRecordset(row.arg(i))));
        for (int i : {3, 0, 19, 7, 8, 12, 1}) held[size_t(i)].reset();
        // Refills the same seven slots with the same numbers, so slot i must again hold the values
        // for i and the check below can run over all twenty.
        for (int i : {3, 0, 19, 7, 8, 12, 1}) held[size_t(i)] = std::make_unique<Recordset>(conn_.OpenRecordset(row.arg(i)));
        for (int i = 0; i < 20; ++i) QVERIFY2(check(*held[size_t(i)], i), qPrintable(QString::number(i)));

        // The recordset is a temporary that is gone after this line, and held is cleared next; the
        // text must outlive them both.
        const QString text = conn_.OpenRecordset(row.arg(5)).Value(1).toString();
        held.clear();
        QCOMPARE(text, QStringLiteral("text 5 货品"));
        // The text has 9 characters. A much larger capacity would mean that it holds on to a
        // buffer meant for more than this one value.
        QVERIFY2(text.capacity() < 256, qPrintable(QString::number(text.capacity())));
    }

    // Texts of every length about the steps the copy and the decoding take
    // (4, 8, 16 and 32 bytes), and ASCII runs broken at every place by a
    // character of two, three or four bytes, read back as they were written.
    void textsOfEveryLength() {
        const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ");
        QStringList texts;
        // Lengths 0 to 40 pass each step size from below, exactly and from above; the source has
        // 46 characters, so none comes out short.
        for (int length = 0; length <= 40; ++length) texts << ascii.left(length);
        // The odd character goes in at each place from 0 to 18 of an 18-letter run, with two more
        // at the end. At 4 with 货 this gives "abcd货efghijklmnopqr货货".
        for (const QString odd : {QStringLiteral("é"), QStringLiteral("货"), QStringLiteral("𠀀")})
            for (int at = 0; at <= 18; ++at) texts << ascii.left(at) + odd + ascii.mid(at, 18 - at) + odd + odd;
        conn_.Execute(QStringLiteral("create table lengths (n LONG, t VARCHAR(80))"));
        // The texts go in as bound parameters, and n keeps their list position, so that "order by
        // n" returns them in the order of the loop below.
        for (int i = 0; i < texts.size(); ++i)
            conn_.Execute(QStringLiteral("insert into lengths values (?, ?)"), {i, texts[i]});
        Recordset rs = conn_.OpenRecordset(QStringLiteral("select t, n from lengths order by n"));
        QCOMPARE(rs.RecordCount(), int(texts.size()));
        for (const QString& text : texts) {
            QCOMPARE(rs.Value(0).toString(), text);
            rs.MoveNext();
        }
    }

    // Each malformed byte becomes U+FFFD, and the decoding never writes more
    // units than the bytes it was given.
    void decodeUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII over two chunks")
            << QByteArray("abcdefghijklmnopq") << QStringLiteral("abcdefghijklmnopq");
        QTest::newRow("chunk broken by Chinese")
            << QByteArray("ab货品cdefghij规格") << QStringLiteral("ab货品cdefghij规格");
        // Four bytes become two UTF-16 units, a surrogate pair.
        QTest::newRow("four bytes") << QByteArray("x\xf0\xa0\x80\x80y") << QString::fromUtf8("x𠀀y");
        QTest::newRow("cut at the end") << QByteArray("abcdefg\xe8\xb4") << QStringLiteral("abcdefg\uFFFD");
        // The literal is split because a hex escape takes in each hex digit that follows:
        // "\xb4abc" would be read as one oversized escape. The same holds for "\xff" before "def"
        // below.
        QTest::newRow("cut before ASCII")
            << QByteArray("\xe8\xb4") + "abcdefgh" << QStringLiteral("\uFFFD\uFFFDabcdefgh");
        QTest::newRow("bad byte in a chunk")
            << QByteArray("abc\xff") + "defghijk" << QStringLiteral("abc\uFFFDdefghijk");
        // E0 80 80 spells a character longer than allowed, and ED A0 80 encodes a surrogate; both
        // are invalid in UTF-8. Each of the six bytes is replaced by itself.
        QTest::newRow("overlong and surrogate") << QByteArray("\xe0\x80\x80\xed\xa0\x80") << QString(6, QChar(0xFFFD));
        // C3 A9 is a good é. C0 AF is overlong and F4 90 80 80 lies beyond U+10FFFF, which makes 2
        // + 4 = 6 replacements before the z.
        QTest::newRow("two bytes, overlong, beyond the range")
            << QByteArray("\xc3\xa9\xc0\xaf\xf4\x90\x80\x80z")
            << QStringLiteral("é\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz");
    }
    void decodeUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Eight spare units filled with '#' follow the space for one unit per byte, to show any
        // write beyond it.
        std::vector<char16_t> out(size_t(bytes.size()) + 8, u'#');
        const char16_t* end = kvdb::DecodeUtf8(bytes.constData(), bytes.size(), out.data());
        QCOMPARE(QString(reinterpret_cast<const QChar*>(out.data()), end - out.data()), text);
        // The check starts at the byte count, not at the returned end. For the 6 bytes of "x𠀀y"
        // the text takes 4 units, units 4 and 5 may hold anything, and units 6 to 13 must be
        // untouched.
        for (size_t i = size_t(bytes.size()); i < out.size(); ++i) QVERIFY(out[i] == u'#');
    }

    // Text cells against number literals read the text as the runtime reads
    // a typed number (money texts included); words such as "nan" are no number.
    void textAgainstNumberLiterals_data() {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("found"); // the code found, empty for none
        QTest::newRow("zero matches no word") << "code = 0"
                                              << "";
        QTest::newRow("money text") << "code = 1234.5"
                                    << "￥1,234.50";
        // "0x10" stands two rows before "16", so reading it as hexadecimal would stop the search
        // too early.
        QTest::newRow("plain digits, not hex") << "code = 16"
                                               << "16";
        QTest::newRow("exponent literal") << "n > 1E+3"
                                          << "￥1,234.50";
        // The signs belong to the exponents and to the number, not to separate terms. Of the n
        // values 0, 1, 16 and 1234.5, just 0 lies between the bounds.
        QTest::newRow("small exponent literals") << "n < 1E-05 and n > -1.5E-05"
                                                 << "nan";
        QTest::newRow("number column, money text literal") << "n = '￥1,234.50'"
                                                           << "￥1,234.50";
        QTest::newRow("yes/no from a number text") << "flag = '1'"
                                                   << "16";
    }
    void textAgainstNumberLiterals() {
        QFETCH(QString, criteria);
        QFETCH(QString, found);
        // Built in memory from columns (name, type, size) and rows, without a database. The n
        // column tells the rows apart by number where the code column holds words.
        Recordset rs({{QStringLiteral("code"), adVarWChar, 20},
                      {QStringLiteral("n"), adDouble, 0},
                      {QStringLiteral("flag"), adBoolean, 0}},
                     {{QStringLiteral("nan"), 0.0, false},
                      {QStringLiteral("inf"), 1.0, false},
                      {QStringLiteral("0x10"), 16.0, false},
                      {QStringLiteral("￥1,234.50"), 1234.5, false},
                      {QStringLiteral("16"), 16.0, true}});
        rs.Find(criteria);
        if (found.isEmpty()) {
            QVERIFY(rs.IsEOF());
        } else {
            QVERIFY(!rs.IsEOF());
            QCOMPARE(rs.Value(0).toString(), found);
        }
    }

    // DATETIME cells hold what the runtime's date reading makes of them,
    // stored forms included; anything else stays text.
    void storedDateTexts() {
        conn_.Execute(QStringLiteral("create table d (n LONG, Made DATETIME)"));
        // Several spellings of 2 March 2005, one word and some edge dates. February 30 and 29
        // February 1900 don't exist, so they stay text; 29 February 2000 does, since 2000 is a
        // leap year.
        conn_.Execute(QStringLiteral("insert into d values (1, '2005-03-02T08:30:00.500'), (2, '3/2/2005'), "
                                     "(3, '2005.03.02'), (4, '2005年3月2日 8:30'), (5, 'soon'), (6, '2005-02-30'), "
                                     "(7, '2000-02-29'), (8, '1900-02-29'), (9, '1601-01-01'), "
                                     "(10, '2024-12-31 23:59:59')"));
        Recordset rs = conn_.OpenRecordset(QStringLiteral("select Made from d order by n"));
        // The half second of the first row is dropped, and 3/2/2005 is read with the month first.
        const QVariant expected[] = {QDateTime(QDate(2005, 3, 2), QTime(8, 30)),
                                     QDate(2005, 3, 2),
                                     QDate(2005, 3, 2),
                                     QDateTime(QDate(2005, 3, 2), QTime(8, 30)),
                                     QStringLiteral("soon"),
                                     QStringLiteral("2005-02-30"),
                                     QDate(2000, 2, 29),
                                     QStringLiteral("1900-02-29"),
                                     QDate(1601, 1, 1),
                                     QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))};
        for (const QVariant& v : expected) {
            QCOMPARE(rs.Value(0), v);
            rs.MoveNext();
        }
        rs.MoveFirst();
        // The first row is the same day but at 08:30, so it doesn't equal the plain date; the
        // second row does.
        rs.Find(QStringLiteral("Made = #3/2/2005#"));
        QCOMPARE(rs.AbsolutePosition(), 2);
        // Rows 1 and 4, both at 08:30, fit. Rows 2 and 3 count as midnight and fall before 08:00,
        // and the cells left as text don't match.
        rs.SetFilter(QStringLiteral("Made >= #2005-3-2 08:00# and Made < '2005/3/3'"));
        QCOMPARE(rs.RecordCount(), 2);
    }

    void builtFromRows() {
        Recordset rs({{QStringLiteral("a"), adInteger, 0}, {QStringLiteral("b"), adVarWChar, 10}},
                     {{1, QStringLiteral("x")}, {2, QStringLiteral("y")}});
        QCOMPARE(rs.RecordCount(), 2);
        // Names and texts match in any letter case in a recordset built by hand too, just as in
        // one read from a table.
        rs.Find(QStringLiteral("B = 'Y'"));
        QCOMPARE(rs.Value(QStringLiteral("a")).toInt(), 2);
        QCOMPARE(rs.Fields(1).DefinedSize(), 10);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordset)
#include "test_recordset.moc"
