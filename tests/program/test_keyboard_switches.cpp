// A save never passes a value still asked for, and a switch between work
// windows or a menu runs no check, in the real program under a window
// manager (see support/real_desk.h): each case types real keys and reads the
// book's rows with a connection of its own. The pictures go to
// build/shots/keyboard_switches (or $KV_SHOTS_DIR).
#include "keyboard_clerk.h"

class TestKeyboardSwitches : public QObject, protected KeyboardClerk {
    Q_OBJECT

    // The message in front, if any: its text.
    QString Modal(const QJsonObject& state) { return ModalWindow(state)[u"text"].toString(); }

    // The box named holds text; a fault otherwise.
    void ExpectBox(const QString& name, const QString& expected) {
        const QString got = BoxText(name);
        if (got != expected) Fault(QStringLiteral("the box %1 holds \"%2\", not \"%3\"").arg(name, got, expected));
    }

private slots:
    void initTestCase() { QVERIFY(BeginRun(QStringLiteral("keyboard_switches"))); }

    // 订单付款: an amount above what the order owes is refused and the
    // message answered; the Window menu opened by Alt+W and left by Escape
    // runs no check of the amount (no message, twice or once), and the
    // program lives on with the amount still in its box.
    void paymentAmountThenWindowMenu() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("订单付款"), QStringLiteral("frmPPay")).isEmpty(), "订单付款 did not open");
        Field(QStringLiteral("kvtRevNo"), QString());
        Field(QStringLiteral("kvtMan"), QStringLiteral("004"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtVendor"), QStringLiteral("S003"));
        Field(QStringLiteral("txtInvoice"), QString());
        Field(QStringLiteral("kvtPayMethod"), QStringLiteral("03"));
        Field(QStringLiteral("txtPayNo"), QString());
        Field(QStringLiteral("kvtPOrderNo"), QStringLiteral("CG20261203002"));
        Field(QStringLiteral("txtPayment"), QStringLiteral("99999"));
        if (!Answer(QStringLiteral("请确认金额是否正确!"), QStringLiteral("Return"), QString())) return Report();
        Calm();
        desk_.Key(QStringLiteral("alt+w"));
        const QJsonObject menu = Calm();
        Shoot(Tag() + QStringLiteral("-menu"));
        if (!Modal(menu).isEmpty()) Fault(QStringLiteral("Alt+W brought up \"%1\"").arg(Modal(menu)));
        desk_.Key(QStringLiteral("Escape"));
        desk_.Key(QStringLiteral("Escape"));
        const QJsonObject after = Calm();
        if (Lost()) return Report();
        Shoot(Tag() + QStringLiteral("-after"));
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the menu: \"%1\"").arg(Modal(after)));
        ExpectBox(QStringLiteral("txtPayment"), QStringLiteral("99999.00"));
        Report();
    }

    void cleanupTestCase() { EndRun(); }
};

QTEST_MAIN(TestKeyboardSwitches)
#include "test_keyboard_switches.moc"
