// The expression evaluator: values of good expressions and the error code of
// each kind of bad one.
#include "platform/awk/vs_awk.h"

#include <QTest>

// Qt Test runs values and errors once for each row of the _data slot named after them, each time
// with a new evaluator. The expression is set first, then its code is read, 0 meaning accepted.
// The last test keeps one evaluator for two expressions, so an error left over from the first
// would show.
class TestVsAwk : public QObject {
    Q_OBJECT
private slots:
    void values_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<double>("value");
        QTest::newRow("sum") << "800+80" << 880.0;
        QTest::newRow("precedence") << "2+3*4" << 14.0;
        QTest::newRow("brackets") << "(2+3)*4" << 20.0;
        // Grouped from the right, 100/(4/5) would give 125.
        QTest::newRow("left to right") << "100/4/5" << 5.0;
        // The second minus is a sign: 800-(-100).
        QTest::newRow("minus of negative") << "800--100" << 900.0;
        QTest::newRow("times negative") << "10*-2" << -20.0;
        QTest::newRow("leading sign") << "-5+2" << -3.0;
        QTest::newRow("blanks") << " 1 + 2 " << 3.0;
        QTest::newRow("decimal") << "0.5*3" << 1.5;
        QTest::newRow("exponent up") << "1E+20/1E+19" << 10.0;
        QTest::newRow("exponent down") << "1E-05*100000" << 1.0;
        // Only the middle minus is an operator; each plus belongs to its exponent. An expected 0.0
        // matches nothing but an exact zero.
        QTest::newRow("exponent minus") << "1E+20-1E+20" << 0.0;
    }
    void values() {
        QFETCH(QString, expr);
        QFETCH(double, value);
        VsAwk awk;
        awk.SetExpression(expr);
        // Compared first, as a failed QCOMPARE leaves the slot: a refused expression then reports
        // its code, not a puzzling value.
        QCOMPARE(awk.ErrorCode(), 0);
        QCOMPARE(awk.Value(), value);
    }

    void errors_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<int>("code");
        QTest::newRow("empty") << "" << 6;
        QTest::newRow("blank") << "   " << 6;
        QTest::newRow("dangling operator") << "800*" << 6;
        QTest::newRow("two operators") << "1*/2" << 6;
        QTest::newRow("groups side by side") << "(1)(2)" << 6;
        QTest::newRow("numbers side by side") << "1 2" << 6;
        QTest::newRow("name") << "A+1" << 7;
        QTest::newRow("name after number") << "1x" << 7;
        QTest::newRow("times sign") << "2×3" << 7;
        QTest::newRow("open bracket") << "(1+2" << 8;
        QTest::newRow("close bracket") << "1+2)" << 8;
        // The brackets balance in number, so counting them is not enough; their order decides.
        QTest::newRow("reversed") << ")1+2(" << 8;
        QTest::newRow("division by zero") << "1/(2-2)" << 9;
        // Each factor fits a double, whose limit is near 1.8E+308; the product, 1E+600, does not.
        QTest::newRow("overflow") << "1E+300*1E+300" << 12;
    }
    void errors() {
        QFETCH(QString, expr);
        QFETCH(int, code);
        VsAwk awk;
        awk.SetExpression(expr);
        QCOMPARE(awk.ErrorCode(), code);
    }

    // The code read is always that of the expression set last.
    void errorFollowsExpression() {
        VsAwk awk;
        awk.SetExpression("1/0");
        QCOMPARE(awk.ErrorCode(), 9);
        awk.SetExpression("1");
        QCOMPARE(awk.ErrorCode(), 0);
        QCOMPARE(awk.Value(), 1.0);
    }
};

QTEST_APPLESS_MAIN(TestVsAwk)
#include "test_vs_awk.moc"
