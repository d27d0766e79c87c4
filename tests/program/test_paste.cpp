// A paste (Ctrl+V) into a window's text box leaves exactly the text that
// typing the same characters key by key leaves: each character through the
// window's and the box's own key filters against the text as it stands, the
// box's length limit counted in characters, no limit where the box has none.
// Over a table of boxes: without a limit, with a limit, a date box, an
// amount box, a box that is only picked into; and a window showing a stored
// document, which refuses the paste with its lock message, once.
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "reports/choosers/sales_report_chooser.h"
#include "sales/orders/sales_order.h"
#include "shell/program_windows/program_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// A line of every kind of character the filters tell apart: digits, the
// date and amount signs, letters of both cases, blanks, the apostrophe and
// semicolon windows refuse, Chinese, a character beyond the basic plane.
QString MixedLine(int chars) {
    static const QString kinds = QStringLiteral("2024-03/15.7aZ 现金';9😀货,品0");
    const QList<uint> all = kinds.toUcs4();
    QString line;
    for (int i = 0; i < chars; ++i) {
        const char32_t c = all[(i * 7 + i / all.size()) % all.size()];
        line += QString::fromUcs4(&c, 1);
    }
    return line;
}

// The edit that takes the keys of a box.
QLineEdit* EditOf(QWidget* box) {
    if (auto* k = qobject_cast<kvText*>(box)) return qobject_cast<QLineEdit*>(k->TextBox());
    return qobject_cast<QLineEdit*>(box);
}

// The box as the user comes to it: the focus elsewhere, the box's text as
// the window shows it, then the focus on the box and its text selected, so
// what comes replaces it.
void ComeTo(QWidget* box, QWidget* elsewhere, const QString& shown) {
    drive::Focus(elsewhere);
    SetControlText(box, shown);
    drive::Focus(box);
    EditOf(box)->selectAll();
}

void Paste(QWidget* window, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    drive::Key(window, Qt::Key_V, Qt::ControlModifier);
}

// The sample book, logged in as the program does.
struct SampleBook : TestBook {
    SampleBook() : TestBook(TestBook::Sample) {
        LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
    }
};

} // namespace

class TestPaste : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    void cleanup() {
        WindowRegistry::CloseAll();
        QApplication::processEvents();
    }

    void pastedAsTyped_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("chars");
        const auto row = [](const char* name, const char* window, const char* box, int chars) {
            QTest::newRow(name) << QString::fromUtf8(window) << QString::fromUtf8(box) << chars;
        };
        row("no limit: 销售报表's start date", "销售报表", "kvtStartdate", 2000);
        row("a limit: 合同号, 15", "销售订单", "txtContractNo", 300);
        row("a date box: 订购日期", "销售订单", "kvtDate", 300);
        row("an amount box: 预收款", "销售订单", "txtPrePay", 300);
        row("only picked into: 合同模板", "销售订单", "kvtTemplate", 300);
        row("a limit of 100: 其它说明", "销售订单", "txtOthers", 300);
    }
    void pastedAsTyped() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, chars);
        SampleBook book;
        UiScript ui;
        QWidget* w = nullptr;
        QWidget* elsewhere = nullptr;
        if (window == u"销售报表") {
            auto* chooser = drive::OpenByMenu<frmSfixreport>(QStringLiteral("sReportFixed"));
            w = chooser;
            elsewhere = chooser->kvtEnddate;
        } else {
            auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
            drive::Press(order, QStringLiteral("新增"));
            w = order;
            elsewhere = order->txtContractNo == drive::Control(order, box) ? static_cast<QWidget*>(order->txtOthers)
                                                                           : order->txtContractNo;
        }
        QWidget* target = drive::Control(w, box);
        QVERIFY(target && elsewhere);
        const QString line = MixedLine(chars);
        const QString shown = ControlText(target);

        ComeTo(target, elsewhere, shown);
        drive::Type(target, line);
        const QString typed = ControlText(target);
        const QStringList typingMessages = ui.Messages();

        ComeTo(target, elsewhere, shown);
        Paste(w, line);
        QCOMPARE(ControlText(target), typed);
        QCOMPARE(ui.Messages().mid(typingMessages.size()), typingMessages);
        QVERIFY(ui.Verify());
        if (box == u"kvtStartdate") QCOMPARE(typed.size(), line.size() - line.count(u'\'') - line.count(u';'));
        if (box == u"kvtTemplate") QCOMPARE(typed, QString());
    }

    // The same in a grid cell being edited: the order's quantity and price
    // cells keep to a number of their precision, against the text as it
    // stands, within seven characters.
    void pastedIntoAGridCellAsTyped_data() {
        QTest::addColumn<int>("col");
        QTest::newRow("数量") << 4;
        QTest::newRow("单价") << 5;
    }
    void pastedIntoAGridCellAsTyped() {
        QFETCH(int, col);
        SampleBook book;
        UiScript ui;
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
        const QString item = book.Scalar(QStringLiteral("select min(ItemID) from iItem where Active=1")).toString();
        drive::EditCell(order->vsF1, 1, 0, item);
        const QString line = MixedLine(300);
        const auto edit = [&](const std::function<void(QLineEdit*)>& enter) {
            order->vsF1->setFocus();
            order->vsF1->Select(1, col);
            order->vsF1->EditCell();
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor) return QStringLiteral("(no editor)");
            editor->selectAll();
            enter(editor);
            const QString text = order->vsF1->EditText();
            drive::Key(order, Qt::Key_Escape);
            return text;
        };
        const QString typed = edit([&](QLineEdit* editor) { drive::Type(editor, line); });
        const QString pasted = edit([&](QLineEdit*) { Paste(order, line); });
        QVERIFY(!typed.isEmpty() && typed != u"(no editor)");
        QCOMPARE(pasted, typed);
        QVERIFY(ui.Verify());
    }

    // A window showing a stored document refuses the paste as it refuses
    // typing, with its lock message, once for the whole paste.
    void storedDocumentRefusesThePaste() {
        SampleBook book;
        UiScript ui;
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        const QString number = book.Scalar(QStringLiteral("select min(SaleOrderID) from sOrder")).toString();
        order->DataRead(number);
        const QString before = order->txtContractNo->text();
        drive::Focus(order->txtContractNo);
        ui.ExpectMessage(msg::Locked());
        Paste(order, MixedLine(500));
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages(), QStringList{msg::Locked()});
        QCOMPARE(order->txtContractNo->text(), before);
    }
};

QTEST_MAIN(TestPaste)
#include "test_paste.moc"
