// Null-safe field reading, SQL literals and positioning a lookup recordset on
// a typed code or name.
#include "common/field_value.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Checks how field values are read without Nulls reaching the caller, how typed text becomes an
// SQL literal, and how a lookup recordset is moved to a matching row. Most tests use recordsets
// built in memory from column descriptions and rows, so column types and cursor positions can be
// chosen freely. The last test joins the three: it writes literals into a SQLite file, reads them
// back through FieldValue and searches the result.
ColumnInfo Col(const QString& name, int type) {
    ColumnInfo c;
    c.name = name;
    c.type = type;
    return c;
}

// A lookup of settlement methods: text code, text name and an integer id,
// with one row whose id is Null.
Recordset Lookup() {
    // A fresh recordset is built on each call, so a test can move its cursor without affecting
    // another. The codes are unique, which lets Code() tell which row is current.
    return Recordset({Col(QStringLiteral("代码"), adVarWChar), Col(QStringLiteral("名称"), adVarWChar),
                      Col(QStringLiteral("EmpId"), adInteger)},
                     {{QStringLiteral("01"), QStringLiteral("现金"), 1},
                      {QStringLiteral("02"), QStringLiteral("银行"), 2},
                      {QStringLiteral("03"), QStringLiteral("it's"), 3},
                      {QStringLiteral("04"), QStringLiteral("空"), QVariant()}});
}

QString Code(const Recordset& rs) { return rs.Value(QStringLiteral("代码")).toString(); }

} // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from the one of the same
// name ending in _data, once per row.
class TestFieldValue : public QObject {
    Q_OBJECT
private slots:
    void nullDefaultsByType_data();
    void nullDefaultsByType();
    void valuesAndFailures();
    void toSqlValue_data();
    void toSqlValue();
    void findCodeOrName();
    void findCodeOrNameRestoresPosition();
    void literalsRoundTripThroughTheDatabase();
};

void TestFieldValue::nullDefaultsByType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");
    // A Null 16-bit integer reads as empty text, unlike the 32-bit one, which reads as 0. The
    // SHORT column in the database test depends on the same rule.
    QTest::newRow("16-bit integer") << int(adSmallInt) << QVariant(QString());
    QTest::newRow("32-bit integer") << int(adInteger) << QVariant(0);
    // The expected 0 is an int even for floating-point and currency columns, and the type is
    // compared as well as the value.
    QTest::newRow("single") << int(adSingle) << QVariant(0);
    QTest::newRow("double") << int(adDouble) << QVariant(0);
    QTest::newRow("currency") << int(adCurrency) << QVariant(0);
    QTest::newRow("byte") << int(adUnsignedTinyInt) << QVariant(0);
    QTest::newRow("decimal") << int(adNumeric) << QVariant(0);
    // A Null date comes back as the text 0:00, not as a date value, so callers must be ready for a
    // string here.
    QTest::newRow("date") << int(adDate) << QVariant(QStringLiteral("0:00"));
    QTest::newRow("db date") << int(adDBDate) << QVariant(QStringLiteral("0:00"));
    QTest::newRow("db time") << int(adDBTime) << QVariant(QStringLiteral("0:00"));
    QTest::newRow("timestamp") << int(adDBTimeStamp) << QVariant(QStringLiteral("0:00"));
    QTest::newRow("yes/no") << int(adBoolean) << QVariant(false);
    QTest::newRow("text") << int(adVarWChar) << QVariant(QString());
    QTest::newRow("memo") << int(adLongVarWChar) << QVariant(QString());
    QTest::newRow("binary") << int(adLongVarBinary) << QVariant(QString());
}

void TestFieldValue::nullDefaultsByType() {
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    Recordset rs({Col(QStringLiteral("f"), type)}, {{QVariant()}});
    const QVariant v = FieldValue(rs.Fields(0));
    // The type is checked separately because QVariant equality converts between numeric types: an
    // int 0 and a double 0.0 would compare equal.
    QCOMPARE(v.typeId(), expected.typeId());
    QCOMPARE(v, expected);
}

void TestFieldValue::valuesAndFailures() {
    Recordset rs({Col(QStringLiteral("Qty"), adInteger), Col(QStringLiteral("Name"), adVarWChar),
                  Col(QStringLiteral("Done"), adBoolean), Col(QStringLiteral("Price"), adDouble)},
                 {{5, QStringLiteral("  abc "), 1, 2.5}, {0, QString(), 0, QVariant()}});
    // The column is declared as Qty, so this also shows that field names are found regardless of
    // case.
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("qty"))), QVariant(5));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Name"))), QVariant(QStringLiteral("  abc ")));
    // The cell holds the integer 1; it is the column type adBoolean that makes it read as true.
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Done"))), QVariant(true));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Price"))), QVariant(2.5));
    rs.MoveNext();
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Done"))), QVariant(false));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Price"))), QVariant(0));

    // Reading where there is no row, or a column that does not exist, gives the empty text.
    const QVariant empty(QString{});
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("NoSuchColumn"))), empty);
    QCOMPARE(FieldValue(Field()), empty);
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
    // The type default applies to a Null in an existing row. With no current row even an integer
    // column gives empty text instead of 0, and the yes/no column below does the same instead of
    // false.
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Qty"))), empty);
    rs.MoveFirst();
    rs.MovePrevious();
    QVERIFY(rs.IsBOF());
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Done"))), empty);
    Recordset none({Col(QStringLiteral("Qty"), adInteger)}, {});
    QCOMPARE(FieldValue(none.Fields(0)), empty);
}

void TestFieldValue::toSqlValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("literal");
    // Emptiness is decided before the kind is looked at: kind 7 gives Null here, while a non-empty
    // value of an unknown kind, such as 4 below, gives an empty string.
    for (int kind : {0, 1, 2, 3, 7}) QTest::addRow("empty, kind %d", kind) << "" << kind << 0 << "Null";
    QTest::newRow("apostrophe") << "it's" << 0 << 0 << "'it''s'";
    QTest::newRow("not trimmed") << "  a " << 0 << 0 << "'  a '";
    QTest::newRow("blank is a value") << " " << 0 << 0 << "' '";
    // The limit counts bytes, and a character that doesn't fit whole is dropped. At two bytes per
    // Chinese character 中 fits into 3 and 文 would need 4.
    QTest::newRow("cut to bytes") << "中文abc" << 0 << 3 << "'中'";
    // The cut leaves a' and the apostrophe is doubled afterwards. Doubling first could let the cut
    // split a pair and leave the literal open.
    QTest::newRow("cut before doubling") << "a'b'c" << 0 << 2 << "'a'''";
    QTest::newRow("negative limit keeps all") << "abc" << 0 << -1 << "'abc'";
    QTest::newRow("number") << "12.50" << 1 << 0 << "12.5";
    QTest::newRow("money number") << "￥1,234.50" << 1 << 0 << "1234.5";
    QTest::newRow("number with blanks") << " 7 " << 1 << 0 << "7";
    QTest::newRow("no number") << "abc" << 1 << 0 << "Null";
    // The text has to be a number as a whole; taking its leading 1 or passing it on unquoted would
    // let the rest into the statement.
    QTest::newRow("injection as number") << "1 or 1=1" << 1 << 0 << "Null";
    QTest::newRow("dotted date") << "2024.3.5" << 2 << 0 << "'2024-03-05'";
    QTest::newRow("chinese date") << "2024年3月5日" << 2 << 0 << "'2024-03-05'";
    QTest::newRow("impossible date") << "2024-02-30" << 2 << 0 << "Null";
    QTest::newRow("no date") << "abc" << 2 << 0 << "Null";
    QTest::newRow("TRUE") << "TRUE" << 3 << 0 << "1";
    QTest::newRow("false") << "false" << 3 << 0 << "0";
    QTest::newRow("zero") << "0" << 3 << 0 << "0";
    QTest::newRow("minus one") << "-1" << 3 << 0 << "1";
    // Any number other than 0 counts as yes, so 0.5 must not be truncated to 0 first.
    QTest::newRow("fraction") << "0.5" << 3 << 0 << "1";
    QTest::newRow("yes is no yes/no") << "yes" << 3 << 0 << "Null";
    // Only the words themselves count; a number may stand between blanks.
    QTest::newRow("true between blanks") << " true " << 3 << 0 << "Null";
    QTest::newRow("number between blanks") << " 0 " << 3 << 0 << "0";
    QTest::newRow("other kind") << "abc" << 4 << 0 << "";
    QTest::newRow("negative kind") << "abc" << -1 << 0 << "";
}

void TestFieldValue::toSqlValue() {
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(QString, literal);
    QCOMPARE(ToSqlValue(value, kind, limit), literal);
}

void TestFieldValue::findCodeOrName() {
    Recordset rs = Lookup();
    QVERIFY(FindCodeOrName(rs, QStringLiteral("02"), QStringLiteral("代码"), QStringLiteral("名称")));
    QCOMPARE(Code(rs), QStringLiteral("02"));
    // Not a code: found by name.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("现金"), QStringLiteral("代码"), QStringLiteral("名称")));
    QCOMPARE(Code(rs), QStringLiteral("01"));
    // The pair the other way round; the search always starts at the first row.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("04"), QStringLiteral("名称"), QStringLiteral("代码")));
    QCOMPARE(Code(rs), QStringLiteral("04"));
    // The cursor is on row 04, behind the row wanted, so a search running forward from the current
    // row would miss it. The empty second column name is simply not searched.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("01"), QStringLiteral("代码"), QString()));
    QCOMPARE(Code(rs), QStringLiteral("01"));
    // An apostrophe in the typed text is matched, not taken as SQL.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("it's"), QStringLiteral("名称"), QString()));
    QCOMPARE(Code(rs), QStringLiteral("03"));
    // An integer column: a number is matched as a number ...
    QVERIFY(FindCodeOrName(rs, QStringLiteral("3.0"), QStringLiteral("EmpId"), QStringLiteral("名称")));
    QCOMPARE(Code(rs), QStringLiteral("03"));
    // ... and a text that is no number matches no row there (not the row whose
    // id is Null), so the second column is searched.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("银行"), QStringLiteral("EmpId"), QStringLiteral("名称")));
    QCOMPARE(Code(rs), QStringLiteral("02"));
    // A first column that does not exist is passed over.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("银行"), QStringLiteral("NoSuch"), QStringLiteral("名称")));
    QCOMPARE(Code(rs), QStringLiteral("02"));
}

void TestFieldValue::findCodeOrNameRestoresPosition() {
    Recordset rs = Lookup();
    // On a row.
    rs.MoveFirst();
    rs.MoveNext();
    // The failed search has gone through both columns by now, so staying on row 02 means the
    // starting position was put back.
    QVERIFY(!FindCodeOrName(rs, QStringLiteral("zz"), QStringLiteral("代码"), QStringLiteral("名称")));
    QCOMPARE(Code(rs), QStringLiteral("02"));
    // Both column names empty: nothing moves.
    QVERIFY(!FindCodeOrName(rs, QStringLiteral("01"), QString(), QString()));
    QCOMPARE(Code(rs), QStringLiteral("02"));
    // An empty typed value finds nothing, not even a row with Null.
    QVERIFY(!FindCodeOrName(rs, QString(), QStringLiteral("EmpId"), QString()));
    QCOMPARE(Code(rs), QStringLiteral("02"));
    // After the last row.
    rs.MoveLast();
    rs.MoveNext();
    QVERIFY(!FindCodeOrName(rs, QStringLiteral("zz"), QStringLiteral("代码"), QStringLiteral("名称")));
    QVERIFY(rs.IsEOF());
    // Both flags are checked because an empty recordset has both set; after the last row of a
    // filled one just EOF may be.
    QVERIFY(!rs.IsBOF());
    // Before the first row.
    rs.MoveFirst();
    rs.MovePrevious();
    QVERIFY(!FindCodeOrName(rs, QStringLiteral("zz"), QStringLiteral("代码"), QStringLiteral("名称")));
    QVERIFY(rs.IsBOF());
    QVERIFY(!rs.IsEOF());
    // An empty recordset.
    Recordset none({Col(QStringLiteral("代码"), adVarWChar)}, {});
    QVERIFY(!FindCodeOrName(none, QStringLiteral("01"), QStringLiteral("代码"), QString()));
    QVERIFY(none.IsEOF() && none.IsBOF());
}

void TestFieldValue::literalsRoundTripThroughTheDatabase() {
    // The directory deletes itself when it goes out of scope. It is declared before the
    // connection, so the connection is destroyed first and no longer holds the file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.kv"));
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // SQLite doesn't enforce the length in VARCHAR(6), so the 6-byte names read back later come
    // from the limit given to ToSqlValue.
    QCOMPARE(sqlite3_exec(raw,
                          "CREATE TABLE t (n INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(6) COLLATE NOCASE, "
                          "Amount DOUBLE, Day DATETIME, Done BIT, Small SHORT)",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // The raw handle is needed just to create the table and is closed before Connection opens the
    // same file.
    sqlite3_close(raw);

    Connection conn;
    conn.Open(path);
    // The placeholders stand without quotes because ToSqlValue adds them itself or returns Null.
    // Passing the four texts in a single arg() call replaces them in one pass, so a %1 inside a
    // value isn't expanded.
    auto insert = [&conn](const QString& name, const QString& amount, const QString& day, const QString& done) {
        conn.Execute(QStringLiteral("INSERT INTO t (Name, Amount, Day, Done) VALUES (%1, %2, %3, %4)")
                         .arg(ToSqlValue(name, kSqlText, 6), ToSqlValue(amount, kSqlNumber), ToSqlValue(day, kSqlDate),
                              ToSqlValue(done, kSqlYesNo)));
    };
    // A name that tries to end the literal stays one value, cut to 6 bytes.
    insert(QStringLiteral("O'Neil'); DELETE FROM t; --"), QStringLiteral("￥1,234.50"), QStringLiteral("2024.3.5"),
           QStringLiteral("True"));
    // The amount and the date can't be read and become Null, while 0 is a valid no. The name has
    // five characters and is cut to three at two bytes each.
    insert(QStringLiteral("张三丰先生"), QStringLiteral("abc"), QStringLiteral("no date"), QStringLiteral("0"));
    insert(QString(), QString(), QString(), QString());

    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT * FROM t ORDER BY n"));
    // Three rows also show that the DELETE inside the first name never ran, since it would have
    // removed that row.
    QCOMPARE(rs.RecordCount(), 3);
    // O'Neil is exactly 6 bytes: the doubled apostrophe exists in the literal alone and doesn't
    // count towards the limit.
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Name"))), QVariant(QStringLiteral("O'Neil")));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Amount"))).toDouble(), 1234.5);
    QCOMPARE(rt::ToDate(rt::ToText(FieldValue(rs.Fields(QStringLiteral("Day"))))), QDate(2024, 3, 5));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Done"))), QVariant(true));
    rs.MoveNext();
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Name"))), QVariant(QStringLiteral("张三丰")));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Amount"))), QVariant(0)); // Null number
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Day"))), QVariant(QStringLiteral("0:00")));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Done"))), QVariant(false));
    rs.MoveNext();
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Name"))), QVariant(QString()));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Done"))), QVariant(false));
    // Small is missing from the insert's column list, so it is Null in each row and reads as empty
    // text, as a 16-bit integer does.
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("Small"))), QVariant(QString()));

    // The lookup finds the typed name in the table's own recordset.
    rs.MoveFirst();
    // The integer column n is searched first and can't match a text that is no number, so the row
    // is found through Name.
    QVERIFY(FindCodeOrName(rs, QStringLiteral("张三丰"), QStringLiteral("n"), QStringLiteral("Name")));
    QCOMPARE(FieldValue(rs.Fields(QStringLiteral("n"))).toInt(), 2);
}

// Generates main() for this test class; the .moc include that follows holds the meta-object code
// its Q_OBJECT needs.
QTEST_MAIN(TestFieldValue)
#include "test_field_value.moc"
