// Blank test, SQL quoting, LIKE patterns of typed text, number test, money texts, rounding and date texts.
#include "common/text_procs.h"
#include "common/kit/control_dates.h"
#include "platform/runtime/runtime.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <sqlite3.h>

// Checks the text helpers against fixed inputs, mostly through QtTest tables in which a slot
// ending in _data supplies the rows for the slot named before it. The clock is pinned to 15 March
// 2024 before a test runs, so texts that fall back to today or to the first of the month can be
// written as constants. LIKE patterns are judged by running them in an in-memory SQLite database
// rather than by comparing pattern text. The date helpers are tried with plain strings and then
// with widgets as their source.
class TestTextProcs : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each data row as well, not just once per function, so no row
    // depends on a date left by another.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 30))); }
    void cleanup() { rt::SetToday(QDateTime()); }
    void blankQuoteNumber();
    void likePatterns_data();
    void likePatterns();
    void moneyToNumText_data();
    void moneyToNumText();
    void roundTo_data();
    void roundTo();
    void dateTexts_data();
    void dateTexts();
    void dateTextsFromControls();
};

void TestTextProcs::blankQuoteNumber() {
    QVERIFY(IsBlank(QString()));
    QVERIFY(IsBlank(QStringLiteral("   ")));
    QVERIFY(!IsBlank(QStringLiteral(" a ")));
    QVERIFY(!IsBlank(QStringLiteral("\t"))); // only the space counts

    // The outer blanks are dropped and the apostrophe is doubled, but no enclosing quotes are
    // added: the result is the inside of a literal.
    QCOMPARE(SqlQuote(QStringLiteral("  it's  ")), QStringLiteral("it''s"));
    QCOMPARE(SqlQuote(QStringLiteral("' or ''='")), QStringLiteral("'' or ''''=''"));
    // QString equality treats null and empty as the same, so either result passes here.
    QCOMPARE(SqlQuote(QString()), QString());

    QVERIFY(IsNumber(QStringLiteral("12")));
    QVERIFY(IsNumber(QStringLiteral(" -3.5 ")));
    // A leading currency sign and digit grouping are accepted, while the trailing unit in the last
    // check below makes the text no number.
    QVERIFY(IsNumber(QStringLiteral("￥1,234.50")));
    QVERIFY(!IsNumber(QStringLiteral("   ")));
    QVERIFY(!IsNumber(QString()));
    QVERIFY(!IsNumber(QStringLiteral("abc")));
    QVERIFY(!IsNumber(QStringLiteral("12元")));
}

void TestTextProcs::likePatterns_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("startsWith");
    QTest::newRow("% found") << "打50%折" << "%" << true << false;
    QTest::newRow("% finds no other text") << "打50折" << "%" << false << false;
    QTest::newRow("_ found") << "a_b" << "_" << true << false;
    QTest::newRow("_ finds no other character") << "ab" << "_" << false << false;
    QTest::newRow("escape found") << "C:\\dir" << "\\" << true << false;
    QTest::newRow("escape at the start") << "C:\\dir" << "C:\\" << true << true;
    QTest::newRow("escape before %") << "a\\%b" << "\\%" << true << false;
    // Both typed characters need escaping. With backslash as the escape and just the % escaped,
    // the pattern would hold \\%, a literal backslash followed by a wildcard, and would wrongly
    // find a\b.
    QTest::newRow("escape before % finds no plain \\") << "a\\b" << "\\%" << false << false;
    QTest::newRow("whole value") << "100%" << "100%" << true << true;
    // Left as a wildcard, the typed % would let 100% match 1000.
    QTest::newRow("wildcard as typed only") << "1000" << "100%" << false << false;
    QTest::newRow("letters without case, as before") << "Ab_c" << "ab_" << true << true;
    QTest::newRow("plain text") << "仓库一" << "库" << true << false;
}

// The patterns asked of the engine itself, with the escape the statements name.
void TestTextProcs::likePatterns() {
    QFETCH(QString, value);
    QFETCH(QString, typed);
    QFETCH(bool, contains);
    QFETCH(bool, startsWith);
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Appends LikeEscape() to the statement, so the pattern and its escape clause are tested as a
    // pair. Value and pattern are bound, not spliced in, so quotes or backslashes in a row cannot
    // disturb the SQL itself.
    const auto matches = [&](const QString& pattern) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT ? LIKE ?") + LikeEscape()).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const QByteArray v = value.toUtf8(), p = pattern.toUtf8();
        sqlite3_bind_text(st, 1, v.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, p.constData(), -1, SQLITE_TRANSIENT);
        // LIKE yields the integer 1 or 0, so a match needs both a result row and a 1 in its first
        // column.
        const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        sqlite3_finalize(st);
        return found;
    };
    QCOMPARE(matches(LikeContains(typed)), contains);
    QCOMPARE(matches(LikeStartsWith(typed)), startsWith);
    sqlite3_close(db);
}

void TestTextProcs::moneyToNumText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // The trailing zero survives, so the expected result is the cleaned text and not a number
    // printed again.
    QTest::newRow("shown money") << "￥1,234.50"
                                 << "1234.50";
    QTest::newRow("negative grouped") << "-1,000"
                                      << "-1000";
    QTest::newRow("negative money") << "￥-1,234.50"
                                    << "-1234.50";
    QTest::newRow("plain") << "12.5"
                           << "12.5";
    // Text that is no number gives "0" rather than an empty string, which keeps the later
    // conversion to a number valid.
    QTest::newRow("word") << "abc"
                          << "0";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("blanks") << "   "
                            << "0";
    // A comma with no digits after it is not grouping: the whole text is refused and gives "0",
    // not "12".
    QTest::newRow("misplaced comma") << "12,"
                                     << "0";
}

void TestTextProcs::moneyToNumText() {
    QFETCH(QString, text);
    QFETCH(QString, plain);
    const QString result = MoneyToNumText(text);
    QCOMPARE(result, plain);
    // Callers turn the result into a number.
    QCOMPARE(result.trimmed().toDouble(), plain.toDouble());
}

void TestTextProcs::roundTo_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("rounded");
    // The product is used as the double it is: 1.005 * 100 is 100.49999999999999.
    QTest::newRow("1.005") << 1.005 << 2 << 1.00;
    // The scaled value decides: 0.285 * 100 is 28.499999999999996 and goes down to 28, while 2.675
    // * 100 comes out as exactly 267.5 and goes up to 268.
    QTest::newRow("0.285") << 0.285 << 2 << 0.28;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
    // 12.5 is an exact half and goes to 13. Halves move away from zero, as -2.5 to -3 below also
    // shows; rounding to even would give 0.12 and -2.
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    QTest::newRow("8.325") << 8.325 << 2 << 8.32;
    QTest::newRow("2.5 whole") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5 whole") << -2.5 << 0 << -3.0;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
    QTest::newRow("-1.005") << -1.005 << 2 << -1.00;
    QTest::newRow("three digits") << 1234.5678 << 3 << 1234.568;
    QTest::newRow("1.15 one digit") << 1.15 << 1 << 1.2;
    // Negative digits round left of the decimal point: -2 keeps whole hundreds.
    QTest::newRow("tens") << 12345.6789 << -2 << 12300.0;
    // Scaling these by 100 overflows; they have no decimals left to round, so
    // they come back unchanged instead of as infinity.
    QTest::newRow("1e307") << 1e307 << 2 << 1e307;
    QTest::newRow("-1e307") << -1e307 << 2 << -1e307;
    QTest::newRow("largest double") << 1.7976931348623157e308 << 4 << 1.7976931348623157e308;
}

void TestTextProcs::roundTo() {
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, rounded);
    // QCOMPARE allows doubles a tiny relative difference, so noise in the last bits passes but a
    // step of 0.01 in these rows does not.
    QCOMPARE(RoundTo(value, digits), rounded);
}

// Readable dates give the same text in both result columns. The columns differ for unreadable
// input: today for one helper, the first of the current month for the other.
void TestTextProcs::dateTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("orToday");
    QTest::addColumn<QString>("normalized");
    const QString today = QStringLiteral("2024年03月15日");
    const QString first = QStringLiteral("2024年03月01日");
    QTest::newRow("empty") << "" << today << first;
    QTest::newRow("blanks") << "   " << today << first;
    QTest::newRow("dashes") << "2024-3-5"
                            << "2024年03月05日"
                            << "2024年03月05日";
    QTest::newRow("slashes with blanks") << " 2023/12/31 "
                                         << "2023年12月31日"
                                         << "2023年12月31日";
    QTest::newRow("chinese unpadded") << "2024年3月5日"
                                      << "2024年03月05日"
                                      << "2024年03月05日";
    QTest::newRow("with time") << "2024-03-05 10:20"
                               << "2024年03月05日"
                               << "2024年03月05日";
    QTest::newRow("eight digits") << "20240305"
                                  << "2024年03月05日"
                                  << "2024年03月05日";
    QTest::newRow("eight digits") << "20240305"
                                  << "2024年03月05日"
                                  << "2024年03月05日";
    // A day that does not exist counts as unreadable; it is not carried over into March.
    QTest::newRow("impossible day") << "2024-02-30" << today << first;
    QTest::newRow("eight digits, month 13") << "20241305" << today << first;
    QTest::newRow("eight digits, month 13") << "20241305" << today << first;
    QTest::newRow("word") << "abc" << today << first;
}

void TestTextProcs::dateTexts() {
    QFETCH(QString, text);
    QFETCH(QString, orToday);
    QFETCH(QString, normalized);
    QCOMPARE(DateTextOrToday(text), orToday);
    QCOMPARE(NormalizeDateText(text), normalized);
}

void TestTextProcs::dateTextsFromControls() {
    QLineEdit edit(QStringLiteral("2024-3-5"));
    QCOMPARE(DateTextOrToday(&edit), QStringLiteral("2024年03月05日"));
    QCOMPARE(edit.text(), QStringLiteral("2024-3-5")); // the control is not changed
    edit.setText(QString());
    QCOMPARE(NormalizeDateText(&edit), QStringLiteral("2024年03月01日"));

    // Text controls of our own publish their text as a "Text" property.
    QWidget box;
    // QWidget declares no property of this name, so setProperty adds a dynamic one. Property names
    // are case-sensitive, which makes this different from the "text" property of QLineEdit and
    // QLabel.
    box.setProperty("Text", QStringLiteral("2024/1/2"));
    QCOMPARE(DateTextOrToday(&box), QStringLiteral("2024年01月02日"));
    QLabel label(QStringLiteral("2024-1-3"));
    QCOMPARE(NormalizeDateText(&label), QStringLiteral("2024年01月03日"));

    // A control without readable text counts as no date.
    QWidget plain;
    QCOMPARE(DateTextOrToday(&plain), QStringLiteral("2024年03月15日"));
    QCOMPARE(NormalizeDateText(static_cast<const QWidget*>(nullptr)), QStringLiteral("2024年03月01日"));
}

// With Qt Widgets in use this creates the QApplication that the widgets above need. The moc
// include follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTextProcs)
#include "test_text_procs.moc"
