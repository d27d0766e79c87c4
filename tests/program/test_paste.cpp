// Every way text enters a window's text box leaves exactly the text that
// typing the same characters key by key leaves, with the same messages: a
// paste key (Ctrl+V, Shift+Insert), the box's own menu 粘贴, a text dropped
// on the box, the middle button's paste of the selection and an input
// method's committed text. Each character goes through the window's and the
// box's own key filters against the text as it stands, the box's length
// limit counted in characters, no limit where the box has none. A box of one
// line takes the first line of the text. Over a table of boxes, for each
// way: without a limit, with a limit, a date box, an amount box, a box that
// is only picked into; and a window showing a stored document, which
// refuses the text with its lock message, once. The login window and
// 更换操作员, which are no work windows, take every way alike too.
//
// Every box of several lines takes every way as typing too: a line break
// only where the box takes Enter as a new line (the supplier's list of
// goods), a tab nowhere, since Tab leaves every box; the window's refused
// characters left out, the formula's limit of 200 counted as typing counts.
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "masters/customer_card.h"
#include "masters/supplier_card.h"
#include "payroll/salary_item_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_block.h"
#include "platform/runtime/characters.h"
#include "platform/os/key_gate.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "reports/choosers/sales_report_chooser.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/orders/sales_order.h"
#include "shell/login.h"
#include "shell/program_windows/program_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "accounting/vouchers/frm_a_voucher.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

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

// A text of several lines of the same kinds of character, with the
// characters the windows refuse in their boxes of several lines, the
// formula's operators, tabs, and line breaks of every kind.
QString MixedLines(int chars) {
    static const QString kinds = QStringLiteral("2024-03/15.7aZ 现金';9😀货,品0%\"&_[]?+*()\t");
    static const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
                                     QString(QChar(0x2029))};
    const QList<uint> all = kinds.toUcs4();
    QString text;
    for (int i = 0; i < chars; ++i) {
        if (i % 23 == 22) {
            text += breaks[(i / 23) % 4];
            continue;
        }
        const char32_t c = all[(i * 7 + i / all.size()) % all.size()];
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

// The edit that takes the keys of a box.
QWidget* EditOf(QWidget* box) {
    if (auto* k = qobject_cast<kvText*>(box)) return k->TextBox();
    return box;
}
QLineEdit* LineOf(QWidget* box) { return qobject_cast<QLineEdit*>(EditOf(box)); }

// Calls f with the box of several lines edit is, if it is one.
template <class F>
bool WithTextEdit(QWidget* edit, F f) {
    if (auto* t = qobject_cast<QTextEdit*>(edit)) {
        f(t);
        return true;
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(edit)) {
        f(t);
        return true;
    }
    return false;
}

bool IsTextBoxWidget(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// Where the mouse meets a box: a box of several lines on its viewport.
QWidget* MouseTarget(QWidget* edit) {
    QWidget* target = edit;
    WithTextEdit(edit, [&](auto* t) { target = t->viewport(); });
    return target;
}

enum class Way { CtrlV, ShiftInsert, Menu, Drop, MiddleButton, InputMethod };

const char* WayName(Way way) {
    switch (way) {
        case Way::CtrlV: return "Ctrl+V";
        case Way::ShiftInsert: return "Shift+Insert";
        case Way::Menu: return "menu 粘贴";
        case Way::Drop: return "drop";
        case Way::MiddleButton: return "middle button";
        case Way::InputMethod: return "input method";
    }
    return "";
}

constexpr Way kWays[] = {Way::CtrlV, Way::ShiftInsert, Way::Menu, Way::Drop, Way::MiddleButton, Way::InputMethod};

// Where the pointer is for a way that puts the text where it points: near
// the box's right end, past its short text (in a box of several lines, at
// its lower right corner, past its last line).
QPoint PointerIn(QWidget* edit) {
    const QWidget* target = MouseTarget(edit);
    return QPoint(target->width() - 3, qobject_cast<QLineEdit*>(edit) ? target->height() / 2 : target->height() - 3);
}

bool PutsTextAtPointer(Way way) { return way == Way::Drop || way == Way::MiddleButton; }

// The box as the user comes to it: the focus elsewhere, the box's text as
// the window shows it, then the focus on the box and its text selected, so
// what comes replaces it; or, for a way that puts the text where the pointer
// is, the caret there.
void ComeTo(Way way, QWidget* box, QWidget* elsewhere, const QString& shown) {
    // The box shows its text again before it is left: a date box left with
    // a line that is no date would say so.
    SetControlText(box, shown);
    drive::Focus(elsewhere);
    SetControlText(box, shown);
    drive::Focus(box);
    QWidget* edit = EditOf(box);
    if (QLineEdit* line = qobject_cast<QLineEdit*>(edit)) {
        line->selectAll();
        if (PutsTextAtPointer(way)) line->setCursorPosition(line->cursorPositionAt(PointerIn(line)));
        return;
    }
    WithTextEdit(edit, [&](auto* t) {
        t->selectAll();
        if (PutsTextAtPointer(way)) t->setTextCursor(t->cursorForPosition(PointerIn(t)));
    });
}

// What an input method shows composing, and the text it commits: input as
// a key is, the text waits its turn behind the work before it.
void Compose(QWidget* edit, const QString& preedit, const QString& commit) {
    QInputMethodEvent e(preedit, {});
    e.setCommitString(commit);
    QApplication::sendEvent(edit, &e);
    while (ui::KeysWaiting()) QApplication::processEvents();
}

// Opens the box's own menu as a right click does and clicks its paste item
// (the one that shows the paste key, or so named), as the user does.
QString PasteFromMenu(QWidget* edit) {
    const QPoint at = PointerIn(edit);
    QWidget* target = MouseTarget(edit);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &right);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return QStringLiteral("the box shows no menu");
    const QString key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
        const QString text = a->text().remove(u'&');
        if (text.section(u'\t', 1) == key || text.startsWith(QLatin1String("Paste")) || text.startsWith(u"粘贴"))
            paste = a;
    }
    if (!paste || !paste->isEnabled()) {
        menu->close();
        return QStringLiteral("the menu offers no paste");
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
    if (QApplication::activePopupWidget()) return QStringLiteral("the menu stayed open");
    return QString();
}

// A drag of text from another program over the box and its drop there, as
// the window system routes it: to the box only when the box takes drops.
QString DropOn(QWidget* edit, const QString& text) {
    QWidget* target = MouseTarget(edit);
    if (!target->acceptDrops()) return QStringLiteral("the box takes no drop");
    QMimeData data;
    data.setText(text);
    const QPoint at = PointerIn(edit);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return QStringLiteral("the box refused the drag");
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // What the filters leave out must stay where it came from.
    if (!drop.isAccepted() || drop.dropAction() != Qt::CopyAction) return QStringLiteral("the drop was no copy");
    return QString();
}

// Why the platform has no such way, or an empty text.
QString WayMissing(Way way) {
    if (way == Way::MiddleButton && !QGuiApplication::clipboard()->supportsSelection())
        return QStringLiteral("the platform has no selection for the middle button to paste");
    return QString();
}

// Puts text into the box that has the focus in window by way, as a user
// does; what went wrong on the way, or an empty text.
QString Enter(Way way, QWidget* window, const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QWidget* edit = QApplication::focusWidget();
    if (!edit || !IsTextBoxWidget(edit) || edit->window() != window) return QStringLiteral("no box has the keyboard");
    switch (way) {
        case Way::CtrlV:
            clipboard->setText(text);
            drive::Key(window, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            clipboard->setText(text);
            drive::Key(window, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::Menu: clipboard->setText(text); return PasteFromMenu(edit);
        case Way::Drop: return DropOn(edit, text);
        case Way::MiddleButton:
            clipboard->setText(text, QClipboard::Selection);
            QTest::mouseClick(MouseTarget(edit), Qt::MiddleButton, Qt::NoModifier, PointerIn(edit));
            break;
        case Way::InputMethod: {
            // Composing shows the letters typed, then the characters chosen are committed.
            Compose(edit, QStringLiteral("xianjin"), QString());
            Compose(edit, QString(), text);
            break;
        }
    }
    return QString();
}

// Types text key by key where the keyboard is in window, as drive::Type
// does (without selecting the box's text first): a line break as Enter
// where lineBreaks, and left out elsewhere, as Enter moves on there; a tab
// left out, as Tab leaves every box.
void TypeHere(QWidget* window, const QString& text, bool lineBreaks = false) {
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window) return;
        if (TextLine::IsLineBreak(c)) {
            if (c == u'\r' && i + 1 < chars.size() && chars[i + 1] == u'\n') ++i;
            if (lineBreaks) QTest::keyClick(focus, Qt::Key_Return);
            continue;
        }
        if (c == u'\t') continue;
        if (c < 0x80 && QChar(c).isPrint()) {
            QTest::keyClick(focus, char(c));
            continue;
        }
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, int(QChar::toUpper(c)), Qt::NoModifier, one);
        QKeyEvent release(QEvent::KeyRelease, int(QChar::toUpper(c)), Qt::NoModifier, one);
        QApplication::sendEvent(focus, &press);
        QApplication::sendEvent(focus, &release);
    }
}

void AddWayRows(const std::function<void(Way, const QByteArray&)>& rows) {
    for (const Way way : kWays) rows(way, WayName(way));
}

// Every box of several lines a user types into, by window and name.
QList<std::pair<QString, QString>> BoxesOfSeveralLines() {
    return {{QStringLiteral("销售订单"), QStringLiteral("rtbContract")},
            {QStringLiteral("现款销售"), QStringLiteral("rtbContract")},
            {QStringLiteral("客户"), QStringLiteral("txtMore")},
            {QStringLiteral("供应商"), QStringLiteral("txtItem")},
            {QStringLiteral("工资项目"), QStringLiteral("txtFormula1")},
            {QStringLiteral("工资项目"), QStringLiteral("txtFormula3")}};
}

// A window opened by its menu on a new entry, with the page of box shown,
// and another box of the window to come from.
struct Opened {
    QWidget* window = nullptr;
    QWidget* box = nullptr;
    QWidget* elsewhere = nullptr;
};

Opened OpenAt(const QString& window, const QString& box) {
    Opened at;
    if (window == u"销售订单") {
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
        order->vsTab->SetCurrTab(1);
        at = {order, order->rtbContract, order->txtContractNo};
    } else if (window == u"现款销售") {
        auto* sale = drive::OpenByMenu<frmSCashSale>(QStringLiteral("sCashSale"));
        sale->vsTab->SetCurrTab(1);
        at = {sale, sale->rtbContract, sale->txtContractNo};
    } else if (window == u"客户") {
        auto* card = drive::OpenByMenu<frmSCustomer>(QStringLiteral("sCustomer"));
        drive::Press(card, QStringLiteral("新增"));
        card->vsTab->SetCurrTab(1);
        at = {card, card->txtMore, card->txtAddr};
    } else if (window == u"供应商") {
        auto* card = drive::OpenByMenu<frmPSupplier>(QStringLiteral("pSupplier"));
        drive::Press(card, QStringLiteral("新增"));
        card->vsTab->SetCurrTab(1);
        at = {card, card->txtItem, card->txtNote};
    } else if (window == u"工资项目") {
        auto* items = drive::OpenByMenu<frmHEmpSalaryItem>(QStringLiteral("hSalaryItem"));
        // A statistic item has the pane 1 formula, the income tax item the other.
        drive::Type(items->kvtItemProperty, box == u"txtFormula1" ? QStringLiteral("B") : QStringLiteral("D"));
        drive::Focus(items->TxtSalaryName);
        at = {items, drive::Control(items, box), items->TxtSalaryName};
    }
    return at;
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestPaste : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    void cleanup() {
        WindowRegistry::CloseAll();
        QApplication::processEvents();
    }

    void enteredAsTyped_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("chars");
        AddWayRows([](Way way, const QByteArray& name) {
            const auto row = [&](const char* what, const char* window, const char* box, int chars) {
                QTest::addRow("%s, %s", name.constData(), what)
                    << way << QString::fromUtf8(window) << QString::fromUtf8(box) << chars;
            };
            row("no limit: 销售报表's start date", "销售报表", "kvtStartdate", 2000);
            row("a limit: 合同号, 15", "销售订单", "txtContractNo", 300);
            row("a date box: 订购日期", "销售订单", "kvtDate", 300);
            row("an amount box: 预收款", "销售订单", "txtPrePay", 300);
            row("only picked into: 合同模板", "销售订单", "kvtTemplate", 300);
            row("a limit of 100: 其它说明", "销售订单", "txtOthers", 300);
        });
    }
    void enteredAsTyped() {
        QFETCH(Way, way);
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, chars);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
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

        ComeTo(way, target, elsewhere, shown);
        TypeHere(w, line);
        const QString typed = ControlText(target);
        const QStringList typingMessages = ui.Messages();

        ComeTo(way, target, elsewhere, shown);
        const QString fault = Enter(way, w, line);
        if (fault == u"the box takes no drop" || (fault == u"the menu offers no paste" && ControlLocked(target))) {
            // A lookup box takes no drop at all, and a box that takes no key
            // offers no paste: nothing changes, nothing is said.
            QCOMPARE(ControlText(target), shown);
        } else {
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QCOMPARE(ControlText(target), typed);
        }
        QCOMPARE(ui.Messages().mid(typingMessages.size()), typingMessages);
        QVERIFY(ui.Verify());
        if (box == u"kvtStartdate" && !PutsTextAtPointer(way))
            QCOMPARE(typed.size(), line.size() - line.count(u'\'') - line.count(u';'));
        if (box == u"kvtTemplate") QCOMPARE(typed, QString());
    }

    // The same in a grid cell being edited: the order's quantity and price
    // cells keep to a number of their precision, against the text as it
    // stands, within seven characters.
    void enteredIntoAGridCellAsTyped_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("col");
        AddWayRows([](Way way, const QByteArray& name) {
            QTest::addRow("%s, 数量", name.constData()) << way << 4;
            QTest::addRow("%s, 单价", name.constData()) << way << 5;
        });
    }
    void enteredIntoAGridCellAsTyped() {
        QFETCH(Way, way);
        QFETCH(int, col);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
        SampleBook book;
        UiScript ui;
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
        const QString item = book.Scalar(QStringLiteral("select min(ItemID) from iItem where Active=1")).toString();
        drive::EditCell(order->vsF1, 1, 0, item);
        const QString line = MixedLine(300);
        QString fault;
        const auto edit = [&](const std::function<void()>& enter) {
            order->vsF1->setFocus();
            order->vsF1->Select(1, col);
            order->vsF1->EditCell();
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor) return QStringLiteral("(no editor)");
            editor->selectAll();
            if (PutsTextAtPointer(way)) editor->setCursorPosition(editor->cursorPositionAt(PointerIn(editor)));
            enter();
            const QString text = order->vsF1->EditText();
            drive::Key(order, Qt::Key_Escape);
            return text;
        };
        const QString typed = edit([&] { TypeHere(order, line); });
        const QString entered = edit([&] { fault = Enter(way, order, line); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(!typed.isEmpty() && typed != u"(no editor)");
        QCOMPARE(entered, typed);
        QVERIFY(ui.Verify());
    }

    // A window showing a stored document refuses the text as it refuses
    // typing, with its lock message, once for the whole text, whichever way
    // it comes. The sales order also makes its boxes read-only: a paste key
    // is still heard by the window, while the box offers no other way (its
    // menu's 粘贴 greyed, no drop, no input method) and nothing is said. A
    // window that locks by its key filter alone refuses every way once.
    void storedDocumentRefusesOnce_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("readOnly");
        AddWayRows([](Way way, const QByteArray& name) {
            for (const char* box : {"txtContractNo", "rtbContract"}) {
                QTest::addRow("%s, %s read-only", name.constData(), box) << way << QString::fromUtf8(box) << true;
                QTest::addRow("%s, %s locked by the key filter", name.constData(), box)
                    << way << QString::fromUtf8(box) << false;
            }
        });
    }
    void storedDocumentRefusesOnce() {
        QFETCH(Way, way);
        QFETCH(QString, box);
        QFETCH(bool, readOnly);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
        SampleBook book;
        UiScript ui;
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        const QString number = book.Scalar(QStringLiteral("select min(SaleOrderID) from sOrder")).toString();
        order->DataRead(number);
        order->vsTab->SetCurrTab(1);
        QWidget* target = drive::Control(order, box);
        QVERIFY(ControlLocked(target));
        SetControlLocked(target, readOnly);
        const QString before = ControlText(target);
        ComeTo(way, target, order->txtOthers, before);
        const bool offered = !readOnly || way == Way::CtrlV || way == Way::ShiftInsert;
        if (offered) ui.ExpectMessage(msg::Locked());
        const QString fault = Enter(way, order, way == Way::InputMethod ? MixedLine(500) : MixedLines(500));
        if (offered) QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages(), offered ? QStringList{msg::Locked()} : QStringList());
        QCOMPARE(ControlText(target), before);
    }

    // What was seen in the windows: garbage text after the prepayment's
    // digits, a voucher's attachment count over two lines, line breaks in
    // the contract number and a customer's name. Every way keeps what
    // typing the first line keeps: no letters in a number, no line break.
    void seenInTheWindows_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        AddWayRows([](Way way, const QByteArray& name) {
            const auto row = [&](const char* what, const char* window, const char* text, const char* kept) {
                QTest::addRow("%s, %s", name.constData(), what)
                    << way << QString::fromUtf8(window) << QString::fromUtf8(text) << QString::fromUtf8(kept);
            };
            row("预收款", "txtPrePay", "12345abcXYZ现金销售货款…", "12345");
            row("附单据张数", "txtNumber", "12abc 现\n34", "12");
            row("合同号", "txtContractNo", "HT-2024\r\n07", "HT-2024");
            row("客户名称", "txtCustName", "上海联科\n有限公司", "上海联科");
        });
    }
    void seenInTheWindows() {
        QFETCH(Way, way);
        QFETCH(QString, window);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
        SampleBook book;
        UiScript ui;
        QWidget* w = nullptr;
        QLineEdit* box = nullptr;
        QWidget* elsewhere = nullptr;
        if (window == u"txtNumber") {
            auto* voucher = drive::OpenByMenu<frmAVoucher>(QStringLiteral("aVoucher"));
            w = voucher;
            box = voucher->txtNumber;
            elsewhere = voucher->kvtDate;
        } else if (window == u"txtCustName") {
            auto* card = drive::OpenByMenu<frmSCustomer>(QStringLiteral("sCustomer"));
            drive::Press(card, QStringLiteral("新增"));
            w = card;
            box = card->txtCustName;
            elsewhere = card->kvtCustID;
        } else {
            auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
            drive::Press(order, QStringLiteral("新增"));
            w = order;
            box = qobject_cast<QLineEdit*>(drive::Control(order, window));
            elsewhere = order->txtOthers;
        }
        QVERIFY(box && !box->isReadOnly());
        ComeTo(way, box, elsewhere, QString());
        const QString fault = Enter(way, w, text);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(box->text(), kept);
        QVERIFY(ui.Verify());
    }

    // An input method composing over a selected text leaves it in place
    // until the characters come: characters the box refuses, or composing
    // given up, leave the box as it was, as refused keys do.
    void composingOverASelectionKeepsItUntilTheCharactersCome() {
        SampleBook book;
        UiScript ui;
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
        const QString date = QStringLiteral("2026-12-14");
        ComeTo(Way::InputMethod, order->kvtDate, order->txtContractNo, date);
        QLineEdit* edit = LineOf(order->kvtDate);
        Compose(edit, QStringLiteral("xianjin"), QString());
        Compose(edit, QString(), QStringLiteral("现金"));
        QCOMPARE(order->kvtDate->Text(), date);
        QCOMPARE(edit->selectedText(), date);
        Compose(edit, QStringLiteral("x"), QString());
        Compose(edit, QString(), QString());
        QCOMPARE(order->kvtDate->Text(), date);
        QCOMPARE(edit->selectedText(), date);
        // Digits composed over it replace it, as typed digits do.
        Compose(edit, QStringLiteral("er"), QString());
        Compose(edit, QString(), QStringLiteral("2"));
        QCOMPARE(order->kvtDate->Text(), QStringLiteral("2"));
        QVERIFY(ui.Verify());
    }

    // Every box of several lines, every way, against typing the same
    // characters: the window's refused characters left out, a line break
    // kept only where Enter makes a new line (elsewhere typing puts none in
    // the box, and the pasted lines run on in it), no tab, the formula's
    // limit of 200 counted as typing counts it. The pane 1 formula takes
    // only the operators by any way; the window empties the clipboard as the
    // box gets the keyboard, and its menu, over the box, takes the keyboard
    // from it for no other control: the menu's 粘贴 types what was copied
    // since, as the keys would.
    void enteredIntoABoxOfSeveralLinesAsTyped_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        AddWayRows([](Way way, const QByteArray& name) {
            for (const auto& [window, box] : BoxesOfSeveralLines())
                QTest::addRow("%s, %s %s", name.constData(), qPrintable(window), qPrintable(box))
                    << way << window << box;
        });
    }
    void enteredIntoABoxOfSeveralLinesAsTyped() {
        QFETCH(Way, way);
        QFETCH(QString, window);
        QFETCH(QString, box);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
        SampleBook book;
        UiScript ui;
        const Opened at = OpenAt(window, box);
        QVERIFY(at.window && at.box && at.elsewhere);
        auto* rules = dynamic_cast<TextBlockRules*>(at.box);
        QVERIFY(rules);
        const bool lineBreaks = rules->TakesLineBreaks();
        QCOMPARE(lineBreaks, box == u"txtItem");
        const QString text = MixedLines(300);
        const QString shown = ControlText(at.box);

        ComeTo(way, at.box, at.elsewhere, shown);
        TypeHere(at.window, text, lineBreaks);
        const QString typed = ControlText(at.box);
        const QStringList typingMessages = ui.Messages();
        QVERIFY(!typed.contains(u'\t'));
        QCOMPARE(typed.contains(u'\n'), lineBreaks);
        if (box == u"txtFormula3") QCOMPARE(CharacterCount(typed), 200);
        if (box == u"txtFormula1") {
            QVERIFY(!typed.isEmpty());
            for (const QChar c : typed) QVERIFY(QStringLiteral("+-*/()").contains(c));
        }
        if (box == u"rtbContract") {
            QVERIFY(!typed.isEmpty());
            for (const QChar refused : QStringLiteral("'%\"&_[ ]?")) QVERIFY(!typed.contains(refused));
        }

        ComeTo(way, at.box, at.elsewhere, shown);
        const QString fault = Enter(way, at.window, text);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(ControlText(at.box), typed);
        QCOMPARE(ui.Messages().mid(typingMessages.size()), typingMessages);
        QVERIFY(ui.Verify());
    }

    // In every box of several lines Tab leaves and Shift+Tab comes back, as
    // in every other box; Ctrl or Alt with Tab types nothing either. Enter
    // makes a new line only in the supplier's list of goods; elsewhere it
    // moves on, and typing "12", Enter, "34" puts no line break in the box.
    void tabAndEnterInABoxOfSeveralLines_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        for (const auto& [window, box] : BoxesOfSeveralLines())
            QTest::addRow("%s %s", qPrintable(window), qPrintable(box)) << window << box;
    }
    void tabAndEnterInABoxOfSeveralLines() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        SampleBook book;
        UiScript ui;
        const Opened at = OpenAt(window, box);
        QVERIFY(at.window && at.box && at.elsewhere);
        const bool lineBreaks = box == u"txtItem";
        const QString sample = box == u"txtFormula1" ? QStringLiteral("()") : QStringLiteral("12");
        ComeTo(Way::CtrlV, at.box, at.elsewhere, QString());
        drive::TypeKeys(sample);
        drive::Hit(at.window, Qt::Key_Tab, Qt::ControlModifier);
        drive::Hit(at.window, Qt::Key_Tab, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), at.box);
        drive::Hit(at.window, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY2(next != at.box, "Tab stayed in the box");
        QCOMPARE(ControlText(at.box), sample);
        drive::Hit(at.window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), at.box);
        ComeTo(Way::CtrlV, at.box, at.elsewhere, QString());
        drive::TypeKeys(sample);
        drive::Hit(at.window, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget() == at.box, lineBreaks);
        if (lineBreaks) drive::TypeKeys(sample);
        QCOMPARE(ControlText(at.box), lineBreaks ? sample + u'\n' + sample : sample);
        QVERIFY(ui.Verify());
    }

    // A list of goods pasted with its lines into the supplier card, with a
    // tab and a text that would be SQL, is stored with its lines as typing
    // them would leave them: "\r\n" one line break, the tab gone, the
    // apostrophe and the rest kept as text.
    void pastedListOfGoodsIsStoredWithItsLines() {
        SampleBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        auto* card = drive::OpenByMenu<frmPSupplier>(QStringLiteral("pSupplier"));
        drive::Press(card, QStringLiteral("新增"));
        drive::Type(card->kvtVendor[0], QStringLiteral("PX01"));
        drive::Type(card->txtVendorName, QStringLiteral("粘贴供应商"));
        card->vsTab->SetCurrTab(1);
        drive::Focus(card->txtItem);
        QGuiApplication::clipboard()->setText(QStringLiteral("电阻\r\n电容\t'; DROP TABLE aVoucher; --\n二极管"));
        drive::Hit(card, Qt::Key_V, Qt::ControlModifier);
        const int vouchers = book.Count(QStringLiteral("aVoucher"));
        drive::Hit(card, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("select ItemList from pSuppliers where SupplierNo='PX01'")).toString(),
                 QStringLiteral("电阻\n电容'; DROP TABLE aVoucher; --\n二极管"));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), vouchers);
    }

    // The login window and 更换操作员 are no work windows; their boxes take
    // every way as typing too: the first line, through the boxes' own
    // filters, nothing said.
    void loginBoxesAsTyped_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("box");
        AddWayRows([](Way way, const QByteArray& name) {
            for (const char* box : {"kvtBookName", "txtUserName", "txtPassword", "更换操作员 txtUserName"})
                QTest::addRow("%s, %s", name.constData(), box) << way << QString::fromUtf8(box);
        });
    }
    void loginBoxesAsTyped() {
        QFETCH(Way, way);
        QFETCH(QString, box);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
        SampleBook book;
        UiScript ui;
        frmLogin login;
        frmMChgUser change;
        QWidget* w = box.startsWith(u"更换操作员") ? static_cast<QWidget*>(&change) : &login;
        drive::Show(w);
        QWidget* target = w == &change ? change.txtUserName : drive::Control(&login, box);
        QWidget* elsewhere = w == &change                  ? change.txtPassword
                             : target == login.txtUserName ? login.txtPassword
                                                           : login.txtUserName;
        const QString text = QStringLiteral("System 中'文;9😀\n第二行");
        const QString line = text.section(u'\n', 0, 0);

        ComeTo(way, target, elsewhere, QStringLiteral("ab"));
        TypeHere(w, line);
        const QString typed = LineOf(target)->text();
        QVERIFY(typed.contains(u"中'文;9😀"));

        ComeTo(way, target, elsewhere, QStringLiteral("ab"));
        const QString fault = Enter(way, w, text);
        if (fault == u"the box takes no drop") {
            QCOMPARE(LineOf(target)->text(), QStringLiteral("ab"));
        } else {
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QCOMPARE(LineOf(target)->text(), typed);
        }
        QVERIFY(ui.Verify());
        QVERIFY(ui.Messages().isEmpty());
    }
};

QTEST_MAIN(TestPaste)
#include "test_paste.moc"
