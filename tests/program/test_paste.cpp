// Every way text enters a window's one-line box leaves exactly the text that
// typing the same characters key by key leaves, with the same messages: a
// paste key (Ctrl+V, Shift+Insert), the box's own menu 粘贴, a text dropped
// on the box, the middle button's paste of the selection and an input
// method's committed text. Each character goes through the window's and the
// box's own key filters against the text as it stands, the box's length
// limit counted in characters, no limit where the box has none; only the
// first line of the text goes in. Over a table of boxes, for each way:
// without a limit, with a limit, a date box, an amount box, a box that is
// only picked into; and a window showing a stored document, which refuses
// the text with its lock message, once. The login window and 更换操作员,
// which are no work windows, take every way alike too.
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "masters/customer_card.h"
#include "platform/grid/flexgrid.h"
#include "reports/choosers/sales_report_chooser.h"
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
// the box's right end, past its short text.
QPoint PointerIn(const QLineEdit* edit) { return QPoint(edit->width() - 3, edit->height() / 2); }

bool PutsTextAtPointer(Way way) { return way == Way::Drop || way == Way::MiddleButton; }

// The box as the user comes to it: the focus elsewhere, the box's text as
// the window shows it, then the focus on the box and its text selected, so
// what comes replaces it; or, for a way that puts the text where the pointer
// is, the caret there.
void ComeTo(Way way, QWidget* box, QWidget* elsewhere, const QString& shown) {
    drive::Focus(elsewhere);
    SetControlText(box, shown);
    drive::Focus(box);
    QLineEdit* edit = EditOf(box);
    edit->selectAll();
    if (PutsTextAtPointer(way)) edit->setCursorPosition(edit->cursorPositionAt(PointerIn(edit)));
}

// Opens the box's own menu as a right click does and clicks its paste item
// (the one that shows the paste key, or so named), as the user does.
QString PasteFromMenu(QLineEdit* edit) {
    const QPoint at = PointerIn(edit);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &right);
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
QString DropOn(QLineEdit* edit, const QString& text) {
    if (!edit->acceptDrops()) return QStringLiteral("the box takes no drop");
    QMimeData data;
    data.setText(text);
    const QPoint at = PointerIn(edit);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    if (!enter.isAccepted()) return QStringLiteral("the box refused the drag");
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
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
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit || edit->window() != window) return QStringLiteral("no box has the keyboard");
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
            QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, PointerIn(edit));
            break;
        case Way::InputMethod: {
            // Composing shows the letters typed, then the characters chosen are committed.
            QInputMethodEvent composing(QStringLiteral("xianjin"), {});
            QApplication::sendEvent(edit, &composing);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
            break;
        }
    }
    return QString();
}

// Types line key by key where the keyboard is in window, as drive::Type
// does (without selecting the box's text first).
void TypeHere(QWidget* window, const QString& line) {
    for (const char32_t c : line.toUcs4()) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window) return;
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

// The sample book, logged in as the program does.
struct SampleBook : TestBook {
    SampleBook() : TestBook(TestBook::Sample) {
        LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
    }
};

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
        if (fault == u"the box takes no drop") {
            // A lookup box takes no drop at all: nothing changes, nothing is said.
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
        QTest::addColumn<bool>("readOnly");
        AddWayRows([](Way way, const QByteArray& name) {
            QTest::addRow("%s, the box read-only", name.constData()) << way << true;
            QTest::addRow("%s, locked by the key filter", name.constData()) << way << false;
        });
    }
    void storedDocumentRefusesOnce() {
        QFETCH(Way, way);
        QFETCH(bool, readOnly);
        if (const QString missing = WayMissing(way); !missing.isEmpty()) QSKIP(qPrintable(missing));
        SampleBook book;
        UiScript ui;
        auto* order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        const QString number = book.Scalar(QStringLiteral("select min(SaleOrderID) from sOrder")).toString();
        order->DataRead(number);
        QLineEdit* box = order->txtContractNo;
        QVERIFY(box->isReadOnly());
        box->setReadOnly(readOnly);
        const QString before = box->text();
        ComeTo(way, box, order->txtOthers, before);
        const bool offered = !readOnly || way == Way::CtrlV || way == Way::ShiftInsert;
        if (offered) ui.ExpectMessage(msg::Locked());
        const QString fault = Enter(way, order, MixedLine(500));
        if (offered) QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages(), offered ? QStringList{msg::Locked()} : QStringList());
        QCOMPARE(box->text(), before);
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
        QLineEdit* edit = EditOf(order->kvtDate);
        const auto compose = [&](const QString& preedit, const QString& commit) {
            QInputMethodEvent e(preedit, {});
            e.setCommitString(commit);
            QApplication::sendEvent(edit, &e);
        };
        compose(QStringLiteral("xianjin"), QString());
        compose(QString(), QStringLiteral("现金"));
        QCOMPARE(order->kvtDate->Text(), date);
        QCOMPARE(edit->selectedText(), date);
        compose(QStringLiteral("x"), QString());
        compose(QString(), QString());
        QCOMPARE(order->kvtDate->Text(), date);
        QCOMPARE(edit->selectedText(), date);
        // Digits composed over it replace it, as typed digits do.
        compose(QStringLiteral("er"), QString());
        compose(QString(), QStringLiteral("2"));
        QCOMPARE(order->kvtDate->Text(), QStringLiteral("2"));
        QVERIFY(ui.Verify());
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
        const QString typed = EditOf(target)->text();
        QVERIFY(typed.contains(u"中'文;9😀"));

        ComeTo(way, target, elsewhere, QStringLiteral("ab"));
        const QString fault = Enter(way, w, text);
        if (fault == u"the box takes no drop") {
            QCOMPARE(EditOf(target)->text(), QStringLiteral("ab"));
        } else {
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QCOMPARE(EditOf(target)->text(), typed);
        }
        QVERIFY(ui.Verify());
        QVERIFY(ui.Messages().isEmpty());
    }
};

QTEST_MAIN(TestPaste)
#include "test_paste.moc"
