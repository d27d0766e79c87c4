// Where the keyboard is after a message, a question or a picker that a grid
// cell's editing opened: back in that grid, on the cell the window leaves
// current, so that the keys typed next land there and in no other box. The
// scripted messages and pickers take the keyboard while they are answered
// and hand it back as the program's real ones do (UiScript::
// SetModalsTakeKeyboard): the window made active again gives it to its focus
// control, or to its first control when that one went meanwhile.
#include "accounting/vouchers/frm_a_voucher.h"
#include "common/kit/edit_state.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "purchase/orders/purchase_order.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/orders/sales_order.h"
#include "sales_orders/sales_order_fixture.h"
#include "shell/program_windows/program_windows.h"
#include "support/posting_book.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "vouchers/close_voucher_windows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Where the keys typed now go: the window system has done its work first.
QWidget* Focus() {
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

// The grid or its cell editor has the keyboard.
bool InGrid(FlexGrid* g) {
    QWidget* f = Focus();
    return f && (f == g || g->isAncestorOf(f));
}

QString Where() {
    QWidget* f = Focus();
    return f ? QStringLiteral("%1 (%2)").arg(f->objectName(), QString::fromLatin1(f->metaObject()->className()))
             : QStringLiteral("nothing");
}

void Keys(const QString& text) { QTest::keyClicks(Focus(), text); }
void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Focus(), Qt::Key(key), m); }

frmAVoucher* OpenVoucher() {
    gMenuKey = QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = 1;
    drive::Show(v);
    return v;
}

// A cell made current as a click makes it, the grid with the keyboard.
void ComeTo(FlexGrid* g, int row, int col) {
    g->setFocus();
    g->Select(row, col);
    QVERIFY2(InGrid(g), qPrintable(Where()));
}

// The next key typed opens the editor of a cell of the grid: on the cell the
// window left current, or, where that one takes nothing (a name column the
// Enter moved on to), on the line's first cell.
void NextKeyEditsTheGrid(FlexGrid* g) {
    Keys(QStringLiteral("7"));
    if (!g->IsEditing()) {
        Key(Qt::Key_Home);
        Keys(QStringLiteral("7"));
    }
    QVERIFY2(InGrid(g), qPrintable(Where()));
    QVERIFY2(g->IsEditing(), qPrintable(QStringLiteral("cell %1,%2").arg(g->Row()).arg(g->Col())));
    QVERIFY2(g->EditText().endsWith(u'7'), qPrintable(g->EditText()));
    Key(Qt::Key_Escape);
}

} // namespace

class TestKeyboardAfterMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    void closeQuestionCancelled_data();
    void closeQuestionCancelled();
    void voucherAmountBeyondTheCeiling();
    void voucherAccountPicker_data();
    void voucherAccountPicker();
    void salesOrderQuestions_data();
    void salesOrderQuestions();
    void unknownItemCodeAnsweredNo_data();
    void unknownItemCodeAnsweredNo();
};

void TestKeyboardAfterMessages::closeQuestionCancelled_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QStringList>("typed"); // box, text, box, text ...
    QTest::addColumn<QString>("table");     // where the entry would be stored
    QTest::addColumn<QString>("box");       // where Ctrl+Q is pressed
    QTest::newRow("仓库") << QStringLiteral("frmIWareHouse") << QStringLiteral("iWarehouse")
                          << QStringList{QStringLiteral("kvtWareId"),        QStringLiteral("88"),
                                         QStringLiteral("txtWareHouseName"), QStringLiteral("仓库八八"),
                                         QStringLiteral("kvtPrincipal"),     QStringLiteral("张三")}
                          << QStringLiteral("iWareHouse") << QStringLiteral("txtWareHouseName");
    QTest::newRow("部门") << QStringLiteral("frmHDept") << QStringLiteral("hDept")
                          << QStringList{QStringLiteral("kvtDeptID"), QStringLiteral("88"),
                                         QStringLiteral("txtDeptName"), QStringLiteral("部门八八")}
                          << QStringLiteral("gDept") << QStringLiteral("txtDeptName");
    QTest::newRow("地区") << QStringLiteral("frmMArea") << QString()
                          << QStringList{QStringLiteral("kvtAreaID"), QStringLiteral("88"),
                                         QStringLiteral("kvtAreaName"), QStringLiteral("地区八八")}
                          << QStringLiteral("cProvince") << QStringLiteral("kvtAreaName");
}

// The question before an entry is left unsaved, Ctrl+Q pressed in a box and
// answered 取消: the window stays with the entry, the keys typed next go on
// in that box, and nothing is stored.
void TestKeyboardAfterMessages::closeQuestionCancelled() {
    QFETCH(QString, window);
    QFETCH(QString, menuKey);
    QFETCH(QStringList, typed);
    QFETCH(QString, table);
    QFETCH(QString, box);
    TestBook book;
    book.LoginAs();
    book.Exec(QStringLiteral("INSERT INTO gEmployee (EmpID, EmpName) VALUES ('E88', '张三')"));
    const int stored = book.Count(table);
    UiScript script;
    script.SetModalsTakeKeyboard(true);
    gMenuKey = menuKey;
    QPointer<QWidget> w = WindowRegistry::GetByName(window);
    QVERIFY(w);
    drive::Show(w);
    for (int i = 0; i + 1 < typed.size(); i += 2) drive::Type(w, typed[i], typed[i + 1]);
    drive::Focus(drive::Control(w, box));
    const QString before = drive::Control(w, box)->property("text").toString();
    script.ExpectMessage(EditStateMessage(QStringLiteral("退出")), ui::vbCancel);
    drive::Hit(w, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(script.Verify());
    QVERIFY(w && w->isVisible());
    QCOMPARE(drive::FocusName(w), box);
    drive::Hit(w, Qt::Key_End);
    drive::TypeKeys(QStringLiteral("九"));
    QCOMPARE(drive::Control(w, box)->property("text").toString(), before + QStringLiteral("九"));
    QCOMPARE(book.Count(table), stored);
    script.ExpectMessage(EditStateMessage(QStringLiteral("退出")), ui::vbNo);
    w->close();
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(table), stored);
}

// Thirteen digits in a debit cell: the fault message, and after it the same
// cell has the keyboard, so what is typed next corrects it.
void TestKeyboardAfterMessages::voucherAmountBeyondTheCeiling() {
    PostingBook book;
    UiScript script;
    CloseWindows closer{script};
    script.SetModalsTakeKeyboard(true);
    frmAVoucher* v = OpenVoucher();
    FlexGrid* g = v->vsF1;
    const QString number = v->txtNumber->text();
    ComeTo(g, 1, 0);
    Keys(QStringLiteral("cash"));
    Key(Qt::Key_Return);
    ComeTo(g, 1, 1);
    Keys(QStringLiteral("1001"));
    Key(Qt::Key_Return);
    ComeTo(g, 1, 3);
    for (const QString& next : {QStringLiteral("555"), QStringLiteral("123.45")}) { // every time, not only the first
        script.ExpectMessage(QStringLiteral("金额超出范围"));
        Keys(QStringLiteral("1234567890123"));
        QCoreApplication::processEvents(); // the message waits for the key to be done with
        QVERIFY(script.Verify());
        QVERIFY2(InGrid(g), qPrintable(Where()));
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->Col(), 3);
        Keys(next);
        Key(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 3), next);
        QVERIFY2(InGrid(g), qPrintable(Where()));
        ComeTo(g, 1, 3);
    }
    QCOMPARE(v->LblTotalDebit->text(), QStringLiteral("￥123.45"));
    QCOMPARE(v->txtNumber->text(), number);
}

void TestKeyboardAfterMessages::voucherAccountPicker_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pick");
    QTest::newRow("not last level, picked") << QStringLiteral("1002") << true;
    QTest::newRow("unknown, picked") << QStringLiteral("9999") << true;
    QTest::newRow("not last level, 退出") << QStringLiteral("1002") << false;
    QTest::newRow("unknown, 退出") << QStringLiteral("9999") << false;
}

// An account that is no last-level one opens the account picker; after the
// pick, and after the picker is left without one, the keys typed next go on
// in the grid's line.
void TestKeyboardAfterMessages::voucherAccountPicker() {
    QFETCH(QString, typed);
    QFETCH(bool, pick);
    PostingBook book;
    UiScript script;
    CloseWindows closer{script};
    script.SetModalsTakeKeyboard(true);
    frmAVoucher* v = OpenVoucher();
    FlexGrid* g = v->vsF1;
    const QString word = v->kvtVoucherTypeID->Text();
    const QString number = v->txtNumber->text();
    ComeTo(g, 1, 0);
    Keys(QStringLiteral("cash"));
    Key(Qt::Key_Return);
    ComeTo(g, 1, 1);
    if (pick)
        script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("1001")));
    else
        script.ExpectModal(QStringLiteral("frmPop"));
    Keys(typed);
    Key(Qt::Key_Return);
    QVERIFY(script.Verify());
    QVERIFY2(InGrid(g), qPrintable(Where()));
    QCOMPARE(g->Row(), 1);
    QCOMPARE(g->TextMatrix(1, 1), pick ? QStringLiteral("1001") : QString());
    // The keys typed now go on in the line: after a pick, at once past the
    // account's name, which takes no key, to the debit; without one, the keyboard stayed on the
    // emptied account, which takes the code typed next.
    if (pick) {
        QCOMPARE(g->Col(), 3);
        Keys(QStringLiteral("88"));
        Key(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("88"));
    } else {
        QCOMPARE(g->Col(), 1);
        Keys(QStringLiteral("1001"));
        Key(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("1001"));
    }
    QVERIFY2(InGrid(g), qPrintable(Where()));
    QCOMPARE(v->kvtVoucherTypeID->Text(), word);
    QCOMPARE(v->txtNumber->text(), number);
}

void TestKeyboardAfterMessages::salesOrderQuestions_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("back"); // the Enter moved on past the cell to correct
    QTest::newRow("quantity above the stock, 是")
        << 4 << QStringLiteral("11") << QStringLiteral("确认数量正确吗") << int(ui::vbYes) << false;
    QTest::newRow("quantity above the stock, 否")
        << 4 << QStringLiteral("11") << QStringLiteral("确认数量正确吗") << int(ui::vbNo) << false;
    QTest::newRow("price below cost, 是")
        << 5 << QStringLiteral("40") << QStringLiteral("当前售价低于成本价") << int(ui::vbYes) << false;
    QTest::newRow("unknown item, 否") << 0 << QStringLiteral("Z999") << QStringLiteral("仓库中尚无此货品")
                                      << int(ui::vbNo) << false;
}

// The order's questions on a line: after the answer the keyboard is in the
// grid, the next key typed opens the editor of the cell the window leaves
// current, and 结算方式 keeps its 现金.
void TestKeyboardAfterMessages::salesOrderQuestions() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(bool, back);
    PostingBook book;
    PrepareSalesBook(book);
    UiScript script;
    script.SetModalsTakeKeyboard(true);
    frmSOrder w;
    drive::Show(&w);
    FlexGrid* g = w.vsF1;
    const QString payMethod = w.kvtPayMethod->Text();
    QVERIFY(!payMethod.isEmpty());
    if (col != 0) {
        ComeTo(g, 1, 0);
        Keys(QStringLiteral("A001"));
        Key(Qt::Key_Return);
    }
    ComeTo(g, 1, col);
    script.ExpectMessage(question, answer);
    Keys(typed);
    Key(Qt::Key_Return);
    QVERIFY(script.Verify());
    QVERIFY2(InGrid(g), qPrintable(Where()));
    if (back) Key(Qt::Key_Left);
    Keys(QStringLiteral("7"));
    QVERIFY2(InGrid(g), qPrintable(Where()));
    QVERIFY2(g->IsEditing(), qPrintable(QStringLiteral("cell %1,%2").arg(g->Row()).arg(g->Col())));
    QVERIFY2(g->EditText().endsWith(u'7'), qPrintable(g->EditText()));
    QCOMPARE(w.kvtPayMethod->Text(), payMethod);
    Key(Qt::Key_Escape);
}

void TestKeyboardAfterMessages::unknownItemCodeAnsweredNo_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("现款销售") << QStringLiteral("frmSCashSale");
    QTest::newRow("采购订单") << QStringLiteral("frmPOrder");
}

// A code that names no item, answered 否: the row is emptied and the keyboard
// stays in the lines, whatever the window's other boxes are.
void TestKeyboardAfterMessages::unknownItemCodeAnsweredNo() {
    QFETCH(QString, window);
    PostingBook book;
    book.Exec(QStringLiteral("update iItem set Active=1"));
    UiScript script;
    script.SetModalsTakeKeyboard(true);
    std::unique_ptr<QWidget> w;
    FlexGrid* g = nullptr;
    if (window == u"frmSCashSale") {
        auto* sale = new frmSCashSale;
        w.reset(sale);
        g = sale->vsF1;
    } else {
        auto* order = new frmPOrder;
        w.reset(order);
        g = order->vsflgItem;
    }
    drive::Show(w.get());
    ComeTo(g, 1, 0);
    script.ExpectMessage(QStringLiteral("仓库中尚无此货品"), ui::vbNo);
    Keys(QStringLiteral("ZZZ"));
    Key(Qt::Key_Return);
    QCoreApplication::processEvents(); // the question may wait for the key to be done with
    QVERIFY(script.Verify());
    QVERIFY2(InGrid(g), qPrintable(Where()));
    QCOMPARE(g->TextMatrix(1, 0), QString());
    NextKeyEditsTheGrid(g);
    script.SetFailOnUnexpected(false); // the closing question, if any
    w.reset();
}

QTEST_MAIN(TestKeyboardAfterMessages)
#include "test_keyboard_after_messages.moc"
