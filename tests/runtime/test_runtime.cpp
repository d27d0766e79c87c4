// The old runtime's conversions the program relies on: how typed text reads as
// a number or a date, number-to-text, Format patterns, rounding of the integer
// conversions and GBK byte lengths.
#include "platform/runtime/runtime.h"

#include <QtTest>

#include <cmath>
#include <cstdint>

// Checks the rt:: conversions in two ways: against tables of exact expected results, and, for
// number text and money formats, against Qt's own conversion or a second path of the same runtime
// over thousands of computed values. Qt Test calls a slot ending in _data first, then runs the
// slot of the same name once per row, fetching the columns by name. The expected values fix the
// runtime's rules, so a row that stops matching means program behaviour has changed. The slots
// share no members; the one state that outlasts a call is the clock set through rt::SetToday,
// which the last slot hands back to the system.
class TestRuntime : public QObject {
    Q_OBJECT
private slots:
    void numberRecognition_data();
    void numberRecognition();
    void val_data();
    void val();
    void dateRecognition_data();
    void dateRecognition();
    void storedDateForms_data();
    void storedDateForms();
    void typedDates_data();
    void typedDates();
    // The table is bound to numberText by its name, not by its place in this list, so the slots
    // declared between the two do not receive its rows. Renaming one of a pair means renaming the
    // other.
    void numberText_data();
    void numberTextOfCents();
    void numberText();
    void numberTextAgreesWithTheFullConversion();
    void numberTextFastPathIsTheGeneralText();
    void plainDecimalsReadAsTheirValue();
    void singleText();
    void toText();
    void formatNumber_data();
    void formatNumber();
    void formatNumberOfCents();
    void formatDate_data();
    void formatDate();
    void formatTextAndOtherValues();
    void integerConversions();
    void gbk_data();
    void gbk();
    // Qt Test runs the slots in the order declared here, so the slot that replaces the current
    // time comes after all the others.
    void clock();
};

void TestRuntime::numberRecognition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");
    QTest::newRow("digits") << "123" << true << 123.0;
    QTest::newRow("blanks around") << "  12.5 " << true << 12.5;
    // A comma is accepted between digits of the whole part. The rows further down refuse it when
    // it is doubled, leading, trailing or after the point.
    QTest::newRow("grouped negative") << "-1,234.50" << true << -1234.5;
    QTest::newRow("money") << "￥1,234.50" << true << 1234.5;
    // The minus may stand on either side of the yuan sign: this row and the next both read as
    // negative numbers.
    QTest::newRow("money sign after yuan") << "￥-1,234.50" << true << -1234.5;
    QTest::newRow("sign before yuan") << "-￥5" << true << -5.0;
    QTest::newRow("plus") << "+5" << true << 5.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent") << "1E+20" << true << 1e20;
    QTest::newRow("small exponent") << "1.5e-3" << true << 0.0015;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks") << "   " << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("number then word") << "12abc" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("lone sign") << "-" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("inner blank") << "1 2" << false << 0.0;
    QTest::newRow("double comma") << "1,,2" << false << 0.0;
    QTest::newRow("trailing comma") << "12," << false << 0.0;
    QTest::newRow("leading comma") << ",12" << false << 0.0;
    QTest::newRow("comma in fraction") << "1.2,5" << false << 0.0;
    QTest::newRow("bare exponent") << "1e" << false << 0.0;
    // 1e400 is well formed but beyond the range of a double, whose largest value is about 1.8e308.
    // It counts as no number instead of reading as infinity.
    QTest::newRow("overflow") << "1e400" << false << 0.0;
    QTest::newRow("two signs") << "--5" << false << 0.0;
    // A date must not pass as a number, so that code which tries both readings can tell the two
    // apart.
    QTest::newRow("date") << "2024-03-05" << false << 0.0;
    QTest::newRow("yuan only") << "￥" << false << 0.0;
}

void TestRuntime::numberRecognition() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    QCOMPARE(rt::IsNumeric(text), numeric);
    // QCOMPARE compares doubles with qFuzzyCompare, under which an expected 0.0 is met only by
    // zero itself. A refused text must therefore give exactly 0.
    QCOMPARE(rt::ToDouble(text), value);
    // The value -7 appears in no row, so it shows whether ReadNumber wrote to its output. On
    // refused text the caller's variable has to keep what it held.
    double read = -7;
    QCOMPARE(rt::ReadNumber(text, &read), numeric);
    QCOMPARE(read, numeric ? value : -7.0);
}

// Unlike the strict reading above, Val takes the longest number at the start of the text and
// ignores the rest, giving 0 if there is none. So "12abc" is 12 here but no number there, and
// "1,234" is 1 because the comma ends it.
void TestRuntime::val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number then letters") << "12abc" << 12.0;
    QTest::newRow("comma ends the number") << "1,234" << 1.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone sign") << "-" << 0.0;
    QTest::newRow("leading blanks and sign") << "  -3.5kg" << -3.5;
    // Blanks are skipped even between digits, so "1 2 3" is 123, while IsNumeric refuses "1 2".
    QTest::newRow("inner blanks ignored") << "1 2 3" << 123.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("centimetres") << "2.5cm" << 2.5;
    QTest::newRow("exponent") << "1e3x" << 1000.0;
    // An e with no digits after it is not part of the number: "1e" gives 1, whereas "1e3x" takes
    // the exponent and gives 1000.
    QTest::newRow("incomplete exponent") << "1e" << 1.0;
    QTest::newRow("plus") << "+7" << 7.0;
    // The prefixes switch the base: &H10 is 1*16 + 0 = 16, and &O17 in the next row is 1*8 + 7 =
    // 15.
    QTest::newRow("hex") << "&H10" << 16.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("yuan is no digit") << "￥5" << 0.0;
}

void TestRuntime::val() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(rt::Val(text), value);
}

// An invalid QDateTime in the value column stands for refused text. A date without a time is
// expected at midnight.
void TestRuntime::dateRecognition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value"); // invalid: no date
    const QDateTime mar5(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("chinese") << "2024年3月5日" << mar5;
    QTest::newRow("chinese padded") << "2024年03月05日" << mar5;
    QTest::newRow("chinese without day sign") << "2024年03月05" << mar5;
    QTest::newRow("dashes") << "2024-3-5" << mar5;
    QTest::newRow("slashes padded") << "2024/03/05" << mar5;
    QTest::newRow("blanks around") << " 2024-03-05 " << mar5;
    QTest::newRow("with time") << "2024-03-05 14:30" << QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    QTest::newRow("chinese with seconds") << "2024年03月05日 8:05:09" << QDateTime(QDate(2024, 3, 5), QTime(8, 5, 9));
    // The day sign ends the day, so the time may follow it directly. After a plain digit a blank
    // is required, which is why "2024-03-0512:00" is refused further down.
    QTest::newRow("time right after day sign") << "2024年3月5日12:30" << QDateTime(QDate(2024, 3, 5), QTime(12, 30));
    QTest::newRow("leap day") << "2024-02-29" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("no leap day") << "2023-02-29" << QDateTime();
    QTest::newRow("february 30") << "2024-02-30" << QDateTime();
    QTest::newRow("month 13") << "2024-13-01" << QDateTime();
    QTest::newRow("day 0") << "2024-01-00" << QDateTime();
    // Both separators must be the same character; a dash followed by a slash is no date.
    QTest::newRow("mixed separators") << "2024-3/5" << QDateTime();
    QTest::newRow("two-digit year") << "24-3-5" << QDateTime();
    QTest::newRow("digits only") << "20240305" << QDateTime();
    QTest::newRow("hour 25") << "2024-03-05 25:00" << QDateTime();
    QTest::newRow("minute 60") << "2024-03-05 10:60" << QDateTime();
    QTest::newRow("time glued to digits") << "2024-03-0512:00" << QDateTime();
    QTest::newRow("trailing text") << "2024-03-05 abc" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("word") << "abc" << QDateTime();
    // A bare number is not read as a date even though 45356 is the day serial of 2024-03-05. Only
    // Format crosses from numbers to dates, and it does so for numeric values.
    QTest::newRow("number") << "45356" << QDateTime();
}

// All three functions must agree on each text: where IsDate says no, ToDateTime returns an invalid
// value and ToDate a null date.
void TestRuntime::dateRecognition() {
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    QCOMPARE(rt::IsDate(text), value.isValid());
    QCOMPARE(rt::ToDateTime(text), value);
    QCOMPARE(rt::ToDate(text), value.isValid() ? value.date() : QDate());
}

// What a person types into a date box: the forms every date reading takes,
// and eight digits, which only a date box reads as a date.
void TestRuntime::typedDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    const QDate mar5(2024, 3, 5);
    QTest::newRow("eight digits") << "20240305" << mar5;
    QTest::newRow("eight digits, blanks around") << " 20240305 " << mar5;
    QTest::newRow("dashes") << "2024-3-5" << mar5;
    QTest::newRow("slashes padded") << "2024/03/05" << mar5;
    QTest::newRow("chinese unpadded") << "2024年3月5日" << mar5;
    // Eight digits are split as year, month and day and must then name a real day: 19991345 would
    // be month 13, day 45.
    QTest::newRow("eight digits, month 13") << "19991345" << QDate();
    QTest::newRow("eight digits, february 30") << "20240230" << QDate();
    // The year would be 99. Padding it with zeros to four digits does not make it acceptable.
    QTest::newRow("eight digits, year 99") << "00990305" << QDate();
    QTest::newRow("seven digits") << "2024035" << QDate();
    QTest::newRow("nine digits") << "202403051" << QDate();
    QTest::newRow("digits and a word") << "2024030x" << QDate();
}

// A refused text has to come back as a null QDate, the only sign of failure TypedDate gives.
void TestRuntime::typedDates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(rt::TypedDate(text), date);
}

// What stored values and the old engine's #date# literals may hold: read
// only with storedForms, never as a typed date.
void TestRuntime::storedDateForms_data() {
    QTest::addColumn<QString>("text");
    // Rows with typed false but a valid value are the forms that only the stored reading accepts.
    // IsDate must go on refusing them.
    QTest::addColumn<bool>("typed");      // IsDate reads it too
    QTest::addColumn<QDateTime>("value"); // invalid: no date even so
    QTest::addColumn<bool>("hasTime");
    const QDate mar5(2024, 3, 5);
    QTest::newRow("plain date") << "2024-03-05" << true << QDateTime(mar5, QTime(0, 0)) << false;
    QTest::newRow("chinese with time") << "2024年3月5日 8:05" << true << QDateTime(mar5, QTime(8, 5)) << true;
    // The value equals that of the plain date row. Only hasTime tells a midnight that was written
    // out from a time that was left off.
    QTest::newRow("midnight given") << "2024-03-05 00:00:00" << true << QDateTime(mar5, QTime(0, 0)) << true;
    QTest::newRow("points") << "2024.3.5" << false << QDateTime(mar5, QTime(0, 0)) << false;
    // With slashes and the year last, the month comes first: 3/5/2024 is 5 March, not 3 May.
    QTest::newRow("month first") << "3/5/2024" << false << QDateTime(mar5, QTime(0, 0)) << false;
    QTest::newRow("month first with time") << "03/05/2024 14:30" << false << QDateTime(mar5, QTime(14, 30)) << true;
    QTest::newRow("T before the time") << "2024-03-05T14:30:00" << false << QDateTime(mar5, QTime(14, 30)) << true;
    // The fraction is cut off, not rounded or kept: 14:30:00.250 is expected as 14:30:00 exactly.
    QTest::newRow("fractions dropped") << "2024-03-05 14:30:00.250" << false << QDateTime(mar5, QTime(14, 30)) << true;
    // Line breaks around the date are tolerated in the stored reading only, while plain blanks are
    // accepted by IsDate as well.
    QTest::newRow("line break around") << "\n2024-03-05\r\n" << false << QDateTime(mar5, QTime(0, 0)) << false;
    QTest::newRow("two-digit year, month first") << "3/5/24" << false << QDateTime() << false;
    QTest::newRow("mixed points") << "2024.3-5" << false << QDateTime() << false;
    QTest::newRow("no such day") << "2/30/2024" << false << QDateTime() << false;
    QTest::newRow("five-digit year") << "3/5/20245" << false << QDateTime() << false;
    QTest::newRow("glued time") << "2024-03-0514:30" << false << QDateTime() << false;
}

void TestRuntime::storedDateForms() {
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QDateTime, value);
    QFETCH(bool, hasTime);
    QCOMPARE(rt::IsDate(text), typed);
    QDate date;
    QTime time;
    // Starts as the opposite of the expected flag, so the comparison below passes only if
    // ReadDateTime really sets it, to true or to false.
    bool timeGiven = !hasTime;
    // The last argument turns on the stored forms. When the text is refused the outputs are not
    // examined, so nothing is promised here about what they then hold.
    QCOMPARE(rt::ReadDateTime(text, &date, &time, &timeGiven, true), value.isValid());
    if (value.isValid()) {
        QCOMPARE(QDateTime(date, time), value);
        QCOMPARE(timeGiven, hasTime);
    }
}

// Numbers are written with at most 15 significant digits and without trailing zeros. The sum 0.1 +
// 0.2 is 0.30000000000000004 as a double and becomes "0.3" at that precision.
void TestRuntime::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.17*100") << 0.17 * 100 << "17";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    // The exponent form begins where the whole part would need 16 digits: 999999999999999 is still
    // written out, 1e15 is not.
    QTest::newRow("1e15") << 1e15 << "1E+15";
    QTest::newRow("1e20") << 1e20 << "1E+20";
    QTest::newRow("1.5e-10") << 1.5e-10 << "1.5E-10";
    QTest::newRow("0.0001") << 0.0001 << "0.0001";
    // On the small side the switch comes below 0.0001. The exponent is padded to two digits, hence
    // "1E-05".
    QTest::newRow("0.00001") << 0.00001 << "1E-05";
    // The sign of a negative zero must not reach the text.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -1.5 << "-1.5";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("negative whole") << -42.0 << "-42";
    QTest::newRow("largest whole without exponent") << 999999999999999.0 << "999999999999999";
    QTest::newRow("negative 1e15") << -1e15 << "-1E+15";
    QTest::newRow("money") << 1234.5 << "1234.5";
    QTest::newRow("cents") << 1234.57 << "1234.57";
    QTest::newRow("negative cents") << -0.05 << "-0.05";
    QTest::newRow("negative amount") << -1234.07 << "-1234.07";
    // Thirteen digits before the point and two after it make 15, the most the precision can hold,
    // so this is the largest amount whose cents are still written in full.
    QTest::newRow("13 digits and cents") << 9999999999999.99 << "9999999999999.99";
    QTest::newRow("sum of cents") << 0.07 + 0.01 << "0.08";
}

// Amounts in cents are written the way the general conversion writes them,
// over a spread of magnitudes and signs.
void TestRuntime::numberTextOfCents() {
    // The step 997 shares no factor with 100, so the last two digits run through the different
    // cent endings. The steps pass over 0 itself, going from -21 to 976.
    for (qint64 c = -2000003; c <= 2000003; c += 997) {
        for (const qint64 scale : {qint64(1), qint64(1000003), qint64(4999999999)}) {
            const double value = double(c * scale) / 100;
            // Below 1e13 an amount with its cents fits in 15 digits. It also keeps the count of
            // cents under 2^53, so the conversion to double is exact before the division by 100.
            if (std::fabs(value) >= 1e13) continue;
            QCOMPARE(rt::NumberText(value), QString::number(value, 'G', 15));
        }
    }
    // Sums that leave a hair off their cents (100 + 0.07) read as the cents,
    // on the short path as on the general one.
    for (qint64 a = -300007; a <= 300007; a += 7919) {
        for (qint64 b = 1; b <= 99; b += 7) {
            const double value = double(a) / 100 + double(b) / 100;
            const QString general = QString::number(value, 'G', 15);
            QCOMPARE(rt::NumberText(value), general);
            char16_t room[rt::kNumberTextRoom];
            // NumberTextInto returns the length it wrote, or 0 when it leaves the value to the
            // general conversion. A 0 is acceptable here because NumberText has already been
            // compared.
            if (const int n = rt::NumberTextInto(value, room))
                QCOMPARE(QString(reinterpret_cast<const QChar*>(room), n), general);
        }
    }
    char16_t room[rt::kNumberTextRoom];
    // No test for 0 here: the short path itself has to take this value, since a length of 0 would
    // give an empty text and fail the comparison.
    const int n = rt::NumberTextInto(100 + 0.07, room);
    QCOMPARE(QString(reinterpret_cast<const QChar*>(room), n), QStringLiteral("100.07"));
}

void TestRuntime::numberText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(rt::NumberText(value), text);
}

// Numbers of every size and precision (prices, quotients, amounts in cents,
// long fractions) give the text of the exact fifteen-digit conversion.
void TestRuntime::numberTextAgreesWithTheFullConversion() {
    quint64 seed = 12345;
    // A linear congruential generator with a fixed start, so a failing value turns up again on the
    // next run. The multiplication wraps at 64 bits by design, and the shift drops the weak low
    // bits, leaving 53, which a double holds exactly.
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 11;
    };
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        double v = 0;
        // Each kind of number gets a quarter of the rounds. In cases 1 and 3 the remainder is cast
        // to int before the exponent goes negative, because unsigned arithmetic would wrap to a
        // huge power of ten.
        switch (i % 4) {
            case 0: v = double(next() % 100000000) / 100; break; // money
            case 1: v = double(next()) / double(1ull << 53) * std::pow(10.0, int(next() % 22) - 6); break;
            case 2: v = double(next() % 1000 + 1) / double(next() % 997 + 1); break; // quotients
            case 3: v = double(next() % 10000000000000000ull) * std::pow(10.0, -int(next() % 20)); break;
        }
        if (next() % 2) v = -v;
        // Zero is left to the table of numberText, which fixes its text as "0" even with a
        // negative sign.
        if (v == 0) continue;
        const QString full = QString::number(v, 'G', 15);
        if (full.contains(u'E')) continue; // the exponent form has its own cases above
        QCOMPARE(rt::NumberText(v), full);
        ++checked;
    }
    // Values in exponent form are skipped above, so this makes sure the loop still compared more
    // than three quarters of its 200000 rounds.
    QVERIFY(checked > 150000);
}

// The fast path of NumberText gives what the general conversion gives for
// every value it takes: money, quantities, quotients and sums of all sizes.
void TestRuntime::numberTextFastPathIsTheGeneralText() {
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        // A whole number below 10^11 divided by 1 to 1000; the added 1 keeps the divisor from
        // being 0. The scale below then moves it by 10^-8 to 10^15, which also reaches sizes the
        // fast path may decline.
        const double mantissa = double(next() % 100000000000ull) / double(1 + next() % 1000);
        const double scale = std::pow(10.0, int(next() % 24) - 8);
        double value = mantissa * scale;
        // Every third value is replaced by an amount in whole cents below 100 million.
        if (i % 3 == 0) value = double(qint64(next() % 10000000000ull)) / 100.0; // money in cents
        if (i % 2) value = -value;
        char16_t room[rt::kNumberTextRoom];
        const int n = rt::NumberTextInto(value, room);
        // A length of 0 means the fast path declined the value, which is allowed; the claim covers
        // only the values it takes.
        if (n == 0) continue;
        ++checked;
        const QString general = QString::number(value, 'G', 15);
        // Compared by hand instead of with QCOMPARE so that the message can show the number with
        // 17 digits, enough to identify the exact double.
        if (QStringView(room, n) != general)
            QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                 .arg(value, 0, 'g', 17)
                                 .arg(QString(reinterpret_cast<const QChar*>(room), n), general)));
        QCOMPARE(rt::NumberText(value), general);
    }
    // If the fast path declined nearly everything, the loop would pass without comparing much. At
    // least a quarter of the values must have been taken, and the message shows the count if not.
    QVERIFY2(checked > 50000, qPrintable(QString::number(checked)));
}

// Plain decimals, which ReadNumber reads on a short path, give the value
// the full rules give (the text's own double).
void TestRuntime::plainDecimalsReadAsTheirValue() {
    std::uint64_t state = 777;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    for (int i = 0; i < 50000; ++i) {
        QString text = QString::number(next() % 1000000000000ull);
        // The point may fall anywhere, including before the first digit and after the last. For
        // "123" the remainder runs from 0 to 4, so point is -1 to 3, giving "123", ".123", "1.23",
        // "12.3" or "123.".
        const int point = int(next() % (text.size() + 2)) - 1; // -1: no point
        if (point >= 0) text.insert(point, u'.');
        if (next() % 2) text.prepend(u'-');
        if (text == QStringLiteral(".") || text == QStringLiteral("-.")) continue;
        double v = -1;
        QVERIFY2(rt::ReadNumber(text, &v), qPrintable(text));
        QCOMPARE(v, text.toDouble());
    }
    // Texts at the edge of the plain form: signs, blanks, commas, exponents and malformed ones.
    // Only agreement is asserted, so that ReadNumber's short path never accepts or refuses
    // something IsNumeric judges otherwise.
    for (const char* text : {"1e5", " 12.5", "+5", "1,234.5", "--5", "5-", "1.2.3", ".", "-", "0x10"}) {
        double fast = 0;
        QCOMPARE(rt::ReadNumber(QString::fromLatin1(text), &fast), rt::IsNumeric(QString::fromLatin1(text)));
    }
}

// Singles are written with 7 significant digits. At the 15 digits used for doubles, 0.1f would
// show its rounding error as 0.100000001490116. Eight whole digits no longer fit, so 12345678 is
// rounded and takes the exponent form.
void TestRuntime::singleText() {
    QCOMPARE(rt::SingleText(0.1f), QStringLiteral("0.1"));
    QCOMPARE(rt::SingleText(1.0f / 3), QStringLiteral("0.3333333"));
    QCOMPARE(rt::SingleText(1234567.0f), QStringLiteral("1234567"));
    QCOMPARE(rt::SingleText(12345678.0f), QStringLiteral("1.234568E+07"));
}

void TestRuntime::toText() {
    QCOMPARE(rt::ToText(QVariant()), QString());
    QCOMPARE(rt::ToText(true), QStringLiteral("True"));
    QCOMPARE(rt::ToText(false), QStringLiteral("False"));
    QCOMPARE(rt::ToText(42), QStringLiteral("42"));
    QCOMPARE(rt::ToText(qint64(-9000000000)), QStringLiteral("-9000000000"));
    QCOMPARE(rt::ToText(0.17 * 100), QStringLiteral("17"));
    // The variant holds a float, and its type must select the 7-digit text; widening it to double
    // first would bring out the stray digits.
    QCOMPARE(rt::ToText(QVariant(0.1f)), QStringLiteral("0.1"));
    QCOMPARE(rt::ToText(QDate(2024, 3, 5)), QStringLiteral("2024-3-5"));
    // A time of exactly midnight is left out, so a date and a date-time at midnight give the same
    // text. Month, day and hour are not padded, while minutes and seconds are.
    QCOMPARE(rt::ToText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("2024-3-5"));
    QCOMPARE(rt::ToText(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))), QStringLiteral("2024-3-5 14:05:09"));
    QCOMPARE(rt::ToText(QTime(8, 5, 9)), QStringLiteral("8:05:09"));
    QCOMPARE(rt::ToText(QStringLiteral(" 代码 ")), QStringLiteral(" 代码 "));
    // The short date text reads back as the same date.
    QCOMPARE(rt::ToDate(rt::ToText(QDate(2024, 12, 31))), QDate(2024, 12, 31));
}

// A pattern has up to three sections divided by semicolons: positive, negative and zero. The rows
// cover grouping, rounding, optional digits, scaling, literals and the choice of section.
void TestRuntime::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << 1234.5 << "#,##0.00"
                             << "1,234.50";
    QTest::newRow("grouped millions") << 1234567.891 << "#,##0.00"
                                      << "1,234,567.89";
    QTest::newRow("grouped zero") << 0.0 << "#,##0.00"
                                  << "0.00";
    QTest::newRow("grouped negative") << -1234.5 << "#,##0.00"
                                      << "-1,234.50";
    QTest::newRow("grouped small negative") << -0.5 << "#,##0.00"
                                            << "-0.50";
    // Rounding comes before grouping: the carry turns 999.995 into 1000.00, which then needs a
    // comma that 999 did not.
    QTest::newRow("carry into new group") << 999.995 << "#,##0.00"
                                          << "1,000.00";
    // 1e20 is too large for a 64-bit integer, so the digits cannot be produced by way of one.
    QTest::newRow("huge") << 1e20 << "#,##0"
                          << "100,000,000,000,000,000,000";
    QTest::newRow("yuan") << 1234.5 << "￥#,##0.00"
                          << "￥1,234.50";
    // With a single section the minus goes in front of everything, the yuan sign included. With a
    // negative section of its own, as two rows below, the pattern places the sign and the number
    // is written without one.
    QTest::newRow("yuan negative, one section") << -1234.5 << "￥#,##0.00"
                                                << "-￥1,234.50";
    QTest::newRow("yuan sections positive") << 1234.5 << "￥#,##0.00;￥-#,##0.00"
                                            << "￥1,234.50";
    QTest::newRow("yuan sections negative") << -1234.5 << "￥#,##0.00;￥-#,##0.00"
                                            << "￥-1,234.50";
    QTest::newRow("yuan plain") << 3.0 << "￥0.00"
                                << "￥3.00";
    // A # writes nothing for a missing digit, so the whole part of zero disappears; a 0 in that
    // place would keep it.
    QTest::newRow("no leading zero") << 0.0 << "###,###.00"
                                     << ".00";
    QTest::newRow("no leading zero, yuan") << 0.0 << "￥###,###.00"
                                           << "￥.00";
    QTest::newRow("hash groups") << 1234.5 << "###,###.00"
                                 << "1,234.50";
    QTest::newRow("point only, below 1") << 0.5 << ".00"
                                         << ".50";
    QTest::newRow("point only, above 1") << 12.5 << ".00"
                                         << "12.50";
    // Rounding works on the decimal digits, not on the binary value. The double nearest 2.675 lies
    // slightly below it and would round to 2.67; read as 2.675, it gives 2.68.
    QTest::newRow("2.675") << 2.675 << "0.00"
                           << "2.68";
    QTest::newRow("1.005") << 1.005 << "0.00"
                           << "1.01";
    QTest::newRow("0.125") << 0.125 << "0.00"
                           << "0.13";
    QTest::newRow("0.17*100") << 0.17 * 100 << "0"
                              << "17";
    QTest::newRow("half up") << 2.5 << "0"
                             << "3";
    // Halves go away from zero, so -2.5 becomes -3. CInt, checked further down, sends the same
    // value to -2.
    QTest::newRow("half away from zero") << -2.5 << "0"
                                         << "-3";
    QTest::newRow("half to one") << 0.5 << "0"
                                 << "1";
    QTest::newRow("below half") << 0.4 << "0"
                                << "0";
    QTest::newRow("negative rounds to zero") << -0.001 << "0.00"
                                             << "0.00";
    // The section is chosen by the rounded number: -0.001 becomes 0.00 and uses the first section,
    // so no minus appears.
    QTest::newRow("negative rounds to zero, sections") << -0.001 << "￥#,##0.00;￥-#,##0.00"
                                                       << "￥0.00";
    QTest::newRow("zero padding") << 7.0 << "000"
                                  << "007";
    QTest::newRow("more digits than placeholders") << 1234.0 << "00"
                                                   << "1234";
    QTest::newRow("percent") << 0.1234 << "0.00%"
                             << "12.34%";
    // The percent sign multiplies by 100 before rounding: 0.175 becomes 17.5 and then 18.
    QTest::newRow("percent rounds on decimals") << 0.175 << "0%"
                                                << "18%";
    // The point is a fixed part of the pattern and stays even when no decimals follow it. For
    // zero, where the # signs write nothing either, it is all that remains.
    QTest::newRow("trailing point kept") << 5.0 << "#,###.##"
                                         << "5.";
    QTest::newRow("zero is a point") << 0.0 << "#,###.##"
                                     << ".";
    QTest::newRow("optional decimals") << 1234.5 << "#,###.##"
                                       << "1,234.5";
    QTest::newRow("centimetres whole") << 2.0 << "#0.####"
                                       << "2.";
    QTest::newRow("centimetres") << 1000 / 567.0 << "#0.####"
                                 << "1.7637";
    QTest::newRow("centimetres zero") << 0.0 << "#0.####"
                                      << "0.";
    QTest::newRow("grouped no decimals") << 1234.5 << "#,##0"
                                         << "1,235";
    QTest::newRow("grouped bare point") << 1234.5 << "#,##0."
                                        << "1,235.";
    QTest::newRow("wide group") << 123456789.126 << "###,###,##0.00"
                                << "123,456,789.13";
    // Digits fill the placeholders from the right and the literal keeps its place among them: 4567
    // takes the last four, then comes the dash, then 123.
    QTest::newRow("literal inside digits") << 1234567.0 << "000-0000"
                                           << "123-4567";
    // A comma after the last digit placeholder divides by 1000 instead of grouping: 1234567
    // becomes 1234.567 and rounds to 1235.
    QTest::newRow("thousands scaling") << 1234567.0 << "0,"
                                       << "1235";
    QTest::newRow("quoted suffix") << 12.0 << "0\"元\""
                                   << "12元";
    QTest::newRow("escaped literal") << 12.0 << "0\\#"
                                     << "12#";
    QTest::newRow("zero section") << 0.0 << "0.00;-0.00;\"零\""
                                  << "零";
    // The negative section replaces the minus sign altogether; the brackets alone mark the number
    // as negative.
    QTest::newRow("negative section") << -5.0 << "0;(0)"
                                      << "(5)";
    // An empty negative section falls back to the first one, with the minus put in front.
    QTest::newRow("empty negative section") << -5.0 << "0;;\"零\""
                                            << "-5";
}

void TestRuntime::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(rt::Format(value, pattern), text);
}

// Amounts in cents come out digit for digit as their cents say, over a spread
// of magnitudes and signs; percent and scaling move the point on them.
void TestRuntime::formatNumberOfCents() {
    // Builds the expected grouping without the code under test. Commas go in from the right so
    // that the positions still to come do not shift: 1234567 gets one at 4 and then at 1, giving
    // 1,234,567. Three digits or fewer get none.
    const auto grouped = [](qint64 whole) {
        QString digits = QString::number(whole);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
        return digits;
    };
    for (qint64 c = -3000017; c <= 3000017; c += 1009) {
        for (const qint64 scale : {qint64(1), qint64(999983), qint64(3999999999)}) {
            const qint64 cents = c * scale;
            const double value = double(cents) / 100;
            if (std::fabs(value) >= 1e13 || cents == 0) continue;
            // Division and remainder need the magnitude, since a negative count would give a
            // negative remainder. For -3000017 cents the parts are "-", 30000 and "17", so the
            // texts are "-30,000.17" and "-30000.17".
            const qint64 a = cents < 0 ? -cents : cents;
            const QString frac = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
            const QString sign = cents < 0 ? QStringLiteral("-") : QString();
            QCOMPARE(rt::Format(value, QStringLiteral("#,##0.00")), sign + grouped(a / 100) + u'.' + frac);
            QCOMPARE(rt::Format(value, QStringLiteral("0.00")), sign + QString::number(a / 100) + u'.' + frac);
        }
    }
    // The money pattern has a path of its own for whole cents; it writes what
    // the general path (reached here through an explicit negative section)
    // writes, for cents, for values between cents and at the limits.
    for (const double value : {0.01,        -0.01,           0.004,
                               -0.004,      0.005,           -0.005,
                               0.015,       2.675,           1.005,
                               0.1 + 0.2,   99.999,          999.995,
                               1234567.891, 1e13 - 0.01,     9999999999999.99,
                               1e15,        123456789012.34, -123456789012.34,
                               1e-7,        5e14 + 0.5})
        QCOMPARE(rt::Format(value, QStringLiteral("#,##0.00")),
                 rt::Format(value, QStringLiteral("#,##0.00;-#,##0.00")));
    for (qint64 c = -200003; c <= 200003; c += 7)
        QCOMPARE(rt::Format(double(c) / 100, QStringLiteral("#,##0.00")),
                 rt::Format(double(c) / 100, QStringLiteral("#,##0.00;-#,##0.00")));
    QCOMPARE(rt::Format(12.34, QStringLiteral("0.0%")), QStringLiteral("1234.0%"));
    // The two commas play different parts: the inner one groups, the last one divides by 1000. So
    // 1234.56789 is rounded to 1235 and written as "1,235".
    QCOMPARE(rt::Format(1234567.89, QStringLiteral("#,##0,")), QStringLiteral("1,235"));
    QCOMPARE(rt::Format(0.05, QStringLiteral("0.0")), QStringLiteral("0.1"));
}

// The expected texts all belong to 2024-03-05 14:07:09, the moment set in formatDate. Letters
// count the same in upper and lower case.
void TestRuntime::formatDate_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese") << "yyyy年mm月dd日"
                             << "2024年03月05日";
    QTest::newRow("chinese upper") << "YYYY年MM月DD日"
                                   << "2024年03月05日";
    QTest::newRow("chinese mixed case") << "yyyy年MM月dd日"
                                        << "2024年03月05日";
    // Digits in a date pattern are literals, so "01" gives the first of the month whatever the day
    // of the value.
    QTest::newRow("first of month") << "yyyy年mm月01日"
                                    << "2024年03月01日";
    QTest::newRow("without day sign") << "yyyy年mm月dd"
                                      << "2024年03月05";
    QTest::newRow("iso") << "yyyy-mm-dd"
                         << "2024-03-05";
    QTest::newRow("iso upper") << "YYYY-MM-DD"
                               << "2024-03-05";
    QTest::newRow("compact") << "yyyymmdd"
                             << "20240305";
    // m means the month unless it follows the hours. Here the first mm gives 03 and the one after
    // hh gives 07.
    QTest::newRow("stamp: mm after hh is minutes") << "yyyymmddhhmmss"
                                                   << "20240305140709";
    QTest::newRow("time") << "hh:mm:ss"
                          << "14:07:09";
    QTest::newRow("n is minutes") << "h:nn"
                                  << "14:07";
    QTest::newRow("short parts") << "yy-m-d"
                                 << "24-3-5";
    QTest::newRow("quarter") << "q"
                             << "1";
    // Weekdays count from Sunday as 1, so this Tuesday is 3.
    QTest::newRow("weekday number") << "w"
                                    << "3";
    QTest::newRow("weekday name") << "dddd"
                                  << "星期二";
    // A single y is the day of the year: 31 + 29 + 5 = 65 in a leap year.
    QTest::newRow("day of year") << "y"
                                 << "65";
    QTest::newRow("quoted letters") << "yyyy\"年度\""
                                    << "2024年度";
}

void TestRuntime::formatDate() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    // The month (3) and the minute (7) differ, so a pattern that mixes up the two meanings of m
    // cannot pass by chance.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    QCOMPARE(rt::Format(at, pattern), text);
    // Text that reads as a date is formatted as that date.
    QCOMPARE(rt::Format(QStringLiteral("2024-3-5 14:07:09"), pattern), text);
}

// Text is first tried as a number or a date and then formatted as such. Text that is neither comes
// back unchanged, and an empty or null value gives empty text, not a formatted zero.
void TestRuntime::formatTextAndOtherValues() {
    QCOMPARE(rt::Format(QStringLiteral("1,234.5"), "#,##0.00"), QStringLiteral("1,234.50"));
    QCOMPARE(rt::Format(QStringLiteral("￥1,234.50"), "0.00"), QStringLiteral("1234.50"));
    QCOMPARE(rt::Format(QStringLiteral("abc"), "0.00"), QStringLiteral("abc"));
    QCOMPARE(rt::Format(QStringLiteral("abc"), "yyyy-mm-dd"), QStringLiteral("abc"));
    QCOMPARE(rt::Format(QString(), "0.00"), QString());
    QCOMPARE(rt::Format(QVariant(), "0.00"), QString());
    QCOMPARE(rt::Format(QStringLiteral("2024年3月5日"), "yyyy-mm-dd"), QStringLiteral("2024-03-05"));
    QCOMPARE(rt::Format(QDate(2024, 3, 5), "yyyymmdd"), QStringLiteral("20240305"));
    QCOMPARE(rt::Format(42, "000"), QStringLiteral("042"));
    QCOMPARE(rt::Format(qint64(1234567), "#,##0"), QStringLiteral("1,234,567"));
    // Numbers and dates cross over through the day serial (1899-12-30 is day 0).
    QCOMPARE(rt::Format(45356.5, "yyyy-mm-dd hh:nn"), QStringLiteral("2024-03-05 12:00"));
    // The crossing works in the other direction too: a numeric pattern turns the date into its day
    // serial.
    QCOMPARE(rt::Format(QDate(2024, 3, 5), "0"), QStringLiteral("45356"));
    // No pattern: the plain text of the value.
    QCOMPARE(rt::Format(0.17 * 100, QString()), QStringLiteral("17"));
}

// The conversions differ only in how they drop the fraction. CInt and CLng round to the nearest
// whole number with halves going to the even one, Int goes down, and Fix cuts towards zero. For
// -2.5 that gives -2, -3 and -2, and for -3.5 it gives -4, -4 and -3.
void TestRuntime::integerConversions() {
    struct Case {
        double v;
        int cint;
        double intv;
        double fix;
    };
    const Case cases[] = {
        {2.5, 2, 2, 2}, {3.5, 4, 3, 3}, {-2.5, -2, -3, -2}, {-3.5, -4, -4, -3}, {0.5, 0, 0, 0},
        {1.5, 2, 1, 1}, {2.4, 2, 2, 2}, {2.6, 3, 2, 2},     {-2.6, -3, -3, -2}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QCOMPARE(rt::CInt(c.v), c.cint);
        QCOMPARE(rt::CLng(c.v), qint64(c.cint));
        QCOMPARE(rt::Int(c.v), c.intv);
        QCOMPARE(rt::Fix(c.v), c.fix);
    }
    // The value is beyond 32 bits and lies exactly halfway, so it goes to the even neighbour
    // below.
    QCOMPARE(rt::CLng(1e12 + 0.5), qint64(1000000000000));
    // Out of range, CInt stops at the largest int instead of wrapping. NaN, in the next line,
    // becomes 0.
    QCOMPARE(rt::CInt(1e12), std::numeric_limits<int>::max());
    QCOMPARE(rt::CInt(std::nan("")), 0);
}

// length is the byte count of the whole text, bytes the limit given to LeftGbk, and head what must
// be left. An ASCII character counts as 1 byte, a Chinese one as 2.
void TestRuntime::gbk_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("head");
    QTest::newRow("ascii") << "abc" << 3 << 2 << "ab";
    QTest::newRow("chinese") << "中文" << 4 << 3 << "中";
    // With 2 bytes, "a" leaves room for only half of the next character, so the cut falls before
    // it and the result is shorter than the limit.
    QTest::newRow("no half character") << "a中文" << 5 << 2 << "a";
    QTest::newRow("exact fit") << "a中文" << 5 << 3 << "a中";
    QTest::newRow("limit above length") << "中文" << 4 << 10 << "中文";
    QTest::newRow("zero bytes") << "abc" << 3 << 0 << "";
    QTest::newRow("negative bytes") << "abc" << 3 << -1 << "";
    QTest::newRow("full-width yuan") << "￥5" << 3 << 2 << "￥";
    // The two UTF-16 units of a surrogate pair count as one character of 2 bytes. With a limit of
    // 1 nothing is returned, so the pair is never split.
    QTest::newRow("surrogate pair is one character") << "😀a" << 3 << 1 << "";
    QTest::newRow("surrogate pair kept whole") << "😀a" << 3 << 2 << "😀";
    QTest::newRow("empty") << "" << 0 << 5 << "";
}

void TestRuntime::gbk() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, bytes);
    QFETCH(QString, head);
    QCOMPARE(rt::GbkLength(text), length);
    QCOMPARE(rt::LeftGbk(text, bytes), head);
}

void TestRuntime::clock() {
    const QDateTime fixed(QDate(2024, 3, 15), QTime(10, 20, 30));
    rt::SetToday(fixed);
    QCOMPARE(rt::Today(), QDate(2024, 3, 15));
    QCOMPARE(rt::Now(), fixed);
    // An invalid date-time ends the fixed clock and returns Now to the system time. Without this
    // step the process would go on living in March 2024.
    rt::SetToday(QDateTime());
    const QDateTime now = QDateTime::currentDateTime();
    // The two clock readings are taken one after the other, so a few seconds of difference are
    // allowed in either direction.
    QVERIFY(qAbs(rt::Now().secsTo(now)) < 5);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestRuntime)
#include "test_runtime.moc"
