/*
 * Drives the program's windows from tests by keys, clicks and cell entries, and reads back what
 * they show. The typing helpers look the focus up again for each character, since a key may move
 * it, and pass the character to one internal function that makes the key events. KeyFromDesk
 * instead enters through the window system, so its keys go to whichever window has the keyboard. A
 * control or button that is not found fails the running test, but the call still returns, so the
 * test's code runs on.
 */
#include "support/window_driver.h"

#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/key_gate.h"
#include "platform/os/later.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <algorithm>

// The window system's way into a window, which QtGui offers its tests.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autoRepeat, ushort count);

namespace drive {

namespace {

// The widget that takes the keys of a control: its focus proxy chain
// (a kvText types into its inner edit).
QWidget* keyTarget(QWidget* control) {
    QWidget* w = control;
    while (w->focusProxy()) w = w->focusProxy();
    // For a kvText its inner edit is taken, whatever the proxy chain led to.
    if (auto* t = qobject_cast<kvText*>(control)) w = t->TextBox();
    return w;
}

// Falls back in steps: the focused widget if it lies in this window, then the widget the window
// remembers as its focus, then the window itself. A window that is not active therefore still gets
// its keys.
QWidget* focusIn(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    if (f && (f == window || window->isAncestorOf(f))) return f;
    f = window->focusWidget();
    return f ? f : window;
}

void sendText(QWidget* target, char32_t c) {
    if (c < 0x80 && (QChar(c).isPrint() || c == u' ')) {
        QTest::keyClick(target, char(c));
        return;
    }
    // Beyond ASCII: the key carries the character, as the window system
    // delivers a character the keyboard has no key for (X11 names the key by
    // the character's upper-case code).
    const QString text = QString::fromUcs4(&c, 1);
    // For example é (U+00E9) goes out with the key code of É, 0xC9, and the text é.
    QKeyEvent press(QEvent::KeyPress, int(QChar::toUpper(c)), Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, int(QChar::toUpper(c)), Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace

void Show(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window->window());
    // A window that stays inactive gives only a warning; the test goes on after the wait times
    // out.
    if (!QTest::qWaitForWindowActive(window->window())) qWarning("the window did not become active");
    // What the program does once a window is on screen (its opening log rows) runs now.
    QCoreApplication::processEvents();
}

void Settle() {
    // Several passes, because handling one event may post others.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QWidget* Control(QWidget* window, const QString& name) {
    QWidget* w = window ? window->findChild<QWidget*>(name) : nullptr;
    // qFail does not stop the test, so null goes back to the caller; Focus and Type accept it and
    // do nothing.
    if (!w) QTest::qFail(qPrintable(QStringLiteral("no control named ") + name), __FILE__, __LINE__);
    return w;
}

void Focus(QWidget* control) {
    if (!control) return;
    // A click is taken only after the work the last key or click held (a
    // refused box taking the keyboard back), as on the desktop.
    ui::RunLater();
    // Comes before setFocus, which in an inactive window only notes the widget and leaves the
    // keyboard elsewhere.
    if (!control->window()->isActiveWindow()) Show(control->window());
    keyTarget(control)->setFocus(Qt::OtherFocusReason);
}

void Type(QWidget* control, const QString& text) {
    if (!control) return;
    Focus(control);
    QWidget* target = keyTarget(control);
    // With the old text selected, the first character replaces it. An empty text sends no key, so
    // the old text stays.
    if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
    for (const char32_t ch : text.toUcs4()) {
        // The control may move the focus while typing (Enter to the next field).
        sendText(QApplication::focusWidget() ? QApplication::focusWidget() : target, ch);
    }
}

void Type(QWidget* window, const QString& name, const QString& text) { Type(Control(window, name), text); }

void KeyFromDesk(int key, Qt::KeyboardModifiers modifiers, const QString& given) {
    // While no window has the focus, the active widget's window is used instead.
    QWindow* to = QGuiApplication::focusWindow();
    if (!to)
        if (QWidget* active = QApplication::activeWindow()) to = active->windowHandle();
    if (!to) {
        QTest::qFail("no window has the keyboard", __FILE__, __LINE__);
        return;
    }
    // A given text is sent as it is, even an empty one; only a null one is worked out from the
    // key. Key_C becomes "c", or "C" with Shift ('A' + 2), and with Ctrl the text stays null.
    QString text = given;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (text.isNull() && key >= Qt::Key_A && key <= Qt::Key_Z && !ctrl)
        text = QChar(char16_t((modifiers & Qt::ShiftModifier ? u'A' : u'a') + (key - Qt::Key_A)));
    else if (const char ascii = QTest::keyToAscii(Qt::Key(key)); text.isNull() && ascii && !ctrl)
        text = QChar::fromLatin1(ascii);
    qt_handleKeyEvent(to, QEvent::KeyPress, key, modifiers, text, false, 1);
    qt_handleKeyEvent(to, QEvent::KeyRelease, key, modifiers, text, false, 1);
    // Keys may be held back by the key gate, so events run until none waits. The bound keeps a key
    // that is never let through from hanging the test.
    for (int i = 0; i < 100000 && ui::KeysWaiting(); ++i) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void TypeHere(QWidget* window, const QString& text) {
    for (const char32_t ch : text.toUcs4()) sendText(focusIn(window), ch);
}

QString FocusName(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    if (!f || !window || (f != window && !window->isAncestorOf(f))) return QString();
    // Climbs from the focused widget towards the window, so the inner edit of a kvText or the cell
    // editor inside a grid is reported under the name of the control around it.
    for (QWidget* w = f; w && w != window; w = w->parentWidget())
        if (qobject_cast<kvText*>(w) || qobject_cast<FlexGrid*>(w)) return w->objectName();
    return f->objectName();
}

void TypeKeys(const QString& text) {
    for (const char32_t ch : text.toUcs4()) {
        // Goes wherever the application's focus is, in whatever window. A character that finds no
        // focused widget is dropped.
        if (QWidget* target = QApplication::focusWidget()) sendText(target, ch);
        QCoreApplication::processEvents();
    }
}

void Hit(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    Key(window, key, modifiers);
    QCoreApplication::processEvents();
}

void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focusIn(window), Qt::Key(key), modifiers);
}

kvButton* ToolbarButton(QWidget* window, const QString& word) {
    if (!window) return nullptr;
    kvButton* found = nullptr;
    for (kvButton* b : window->findChildren<kvButton*>()) {
        // isVisibleTo asks whether the button would show if the window did, so this also works on
        // a window not yet shown.
        if (b->Caption() != word || !b->isVisibleTo(window)) continue;
        // Of several with the same caption the leftmost wins: x 80 found first gives way to x 10.
        // The x is relative to each button's own parent.
        if (!found || b->x() < found->x()) found = b;
    }
    return found;
}

void Press(QWidget* window, const QString& word) {
    kvButton* b = ToolbarButton(window, word);
    if (!b) {
        QTest::qFail(qPrintable(QStringLiteral("no toolbar button ") + word), __FILE__, __LINE__);
        return;
    }
    const QPoint centre = b->rect().center();
    QTest::mouseMove(b, centre);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList ToolbarWords(QWidget* window) {
    QList<kvButton*> shown;
    // Takes only direct children of PicTop, a narrower choice than ToolbarButton makes.
    for (kvButton* b : window->findChildren<kvButton*>())
        if (b->isVisibleTo(window) && b->parentWidget() && b->parentWidget()->objectName() == u"PicTop") shown << b;
    std::sort(shown.begin(), shown.end(), [](kvButton* a, kvButton* b) { return a->x() < b->x(); });
    QStringList words;
    for (kvButton* b : shown) words << b->Caption();
    return words;
}

std::function<int(QWidget*)> PickCode(const QString& code, int col) {
    // Captured by value, as the action runs later, when UiScript::ExecModal calls it. Its 0 says
    // nothing of the choice, which the Enter key has to make in the picker itself.
    return [code, col](QWidget* window) {
        auto* list = window ? window->findChild<FlexGrid*>(QStringLiteral("vsFG")) : nullptr;
        if (!list) {
            QTest::qFail("the picker has no list vsFG", __FILE__, __LINE__);
            return 0;
        }
        int row = -1;
        // Starts below the heading rows and stops at the first match, so of duplicate codes the
        // upper one is picked.
        for (int r = list->FixedRows(); r < list->Rows() && row < 0; ++r)
            if (list->TextMatrix(r, col) == code) row = r;
        if (row < 0) {
            QTest::qFail(qPrintable(QStringLiteral("no row with the code ") + code), __FILE__, __LINE__);
            return 0;
        }
        // The code may stand in a fixed column: with col 0 and one fixed column, column 1 is
        // selected.
        list->Select(row, qMax(col, list->FixedCols()));
        Focus(list);
        Key(window, Qt::Key_Return);
        return 0;
    };
}

void EditCell(FlexGrid* grid, int row, int col, const QString& text) {
    grid->SetRow(row);
    grid->SetCol(col);
    // Editing is switched on here and stays on, so this also writes to a grid the program keeps
    // read-only. TypeCell leaves that setting alone and fails if no editor opens.
    grid->SetEditable(true);
    grid->EditCell();
    grid->SetEditText(text);
    grid->FinishEditing();
}

void TypeCell(FlexGrid* grid, int row, int col, const QString& text) {
    QWidget* window = grid->window();
    grid->setFocus(Qt::MouseFocusReason);
    grid->SetRow(row);
    grid->SetCol(col);
    QCoreApplication::processEvents();
    if (text.isEmpty()) {
        // An empty cell: the cell's editor opened and its text taken away.
        QTest::keyClick(focusIn(window), Qt::Key_F2);
        if (!grid->IsEditing()) {
            QTest::qFail(qPrintable(QStringLiteral("第%1行第%2列不能录入").arg(row).arg(col)), __FILE__, __LINE__);
            return;
        }
        QWidget* editor = focusIn(window);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
    } else {
        // Key by key; a character beyond ASCII as a key that carries it.
        for (const char32_t ch : text.toUcs4()) {
            // The first character goes to the grid and has to open the editor; focusIn then finds
            // that editor for the rest.
            sendText(focusIn(window), ch);
            if (!grid->IsEditing()) {
                QTest::qFail(qPrintable(QStringLiteral("第%1行第%2列不能录入").arg(row).arg(col)), __FILE__, __LINE__);
                return;
            }
        }
    }
    // Enter ends the entry, and the focus is looked up again because it now lies in the editor.
    QTest::keyClick(focusIn(window), Qt::Key_Return);
    QCoreApplication::processEvents();
}

void PressCellButton(FlexGrid* grid, int row, int col) {
    grid->setFocus(Qt::MouseFocusReason);
    grid->SetRow(row);
    grid->SetCol(col);
    QCoreApplication::processEvents();
    if (grid->ColComboList(col) != QStringLiteral("...")) {
        QTest::qFail(qPrintable(QStringLiteral("第%1行第%2列没有按钮").arg(row).arg(col)), __FILE__, __LINE__);
        return;
    }
    auto* view = grid->findChild<QAbstractScrollArea*>();
    // The button stands at the cell's right edge (cell positions are in twips).
    const int right = (grid->Cell(flexcpLeft, row, col).toInt() + grid->Cell(flexcpWidth, row, col).toInt()) / 15;
    // Divided by 15 twips to the pixel: top 300 and height 270 give (300 + 135) / 15 = 29. The
    // click lands 6 pixels inside the right edge.
    const int middle = (grid->Cell(flexcpTop, row, col).toInt() + grid->Cell(flexcpHeight, row, col).toInt() / 2) / 15;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->viewport()->mapFrom(grid, QPoint(right - 6, middle)));
    QCoreApplication::processEvents();
}

QString Cell(FlexGrid* grid, int row, int col) { return grid ? grid->TextMatrix(row, col) : QString(); }

QStringList Row(FlexGrid* grid, int row) {
    QStringList cells;
    if (!grid) return cells;
    for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(row, c);
    return cells;
}

// Reads the text as displayed, where Cell reads TextMatrix.
QString Shown(FlexGrid* grid, int row, int col) {
    return grid ? grid->Cell(flexcpTextDisplay, row, col).toString() : QString();
}

QStringList ShownRow(FlexGrid* grid, int row) {
    QStringList cells;
    if (!grid) return cells;
    for (int c = 0; c < grid->Cols(); ++c) cells << Shown(grid, row, c);
    return cells;
}

bool RowEmpty(FlexGrid* grid, int row) {
    // Fixed columns count too, so a row with only a row heading is not empty.
    for (int c = 0; c < grid->Cols(); ++c)
        if (!grid->TextMatrix(row, c).isEmpty()) return false;
    return true;
}

int DataEnd(FlexGrid* grid) {
    // Returns the index after the last filled row: 10 rows with the last 3 empty give 7. Empty
    // rows between filled ones stay counted, and row 0 is never tested, so a grid with rows gives
    // at least 1.
    int end = grid->Rows();
    while (end > 1 && RowEmpty(grid, end - 1)) --end;
    return end;
}

} // namespace drive
