#pragma once
// The one-line text box of every window, of the lookup box and of the grid's
// cell editor: a QLineEdit that takes a typed character without a key of its
// own the short way, and takes every other text the user puts in as typing.
//
// A key event that carries only text (Qt::Key_unknown, no modifier: the
// characters of a paste, which a window types one by one through its key
// filters, a character a filter put in place of the typed one, a character
// the keyboard has no key for) is no editing key and no shortcut. QLineEdit
// finds that out by comparing the key with each of the platform's key
// bindings, about fifty look-ups of the whole binding table per character
// (its shortcut check and its key handling); a long paste spent most of its
// time there. Here such a key is inserted at once, exactly as QLineEdit
// inserts it after those look-ups: the same text at the same place, through
// the box's validator (its length limit, its checks), with the same signals.
// Every other key, and this key whenever QLineEdit would do something else
// with it (a read-only or disabled box, a completer, an echo mode that
// clears on editing, text it does not take), goes to QLineEdit.
//
// Text that reaches a box by any other way than its keys (a paste key, the
// box's menu 粘贴, a text dropped on it, the middle button's paste of the
// selection, an input method's committed text) is typed: the window is asked
// once, as with the character a paste key types (EntryAsk), then the text's
// first line goes in character by character as keys that carry only their
// text, each through the window's and the box's own key filters (TypeLine).
// The box ends with exactly what typing those characters leaves, with the
// same messages, and a window that refuses the text says so once. QLineEdit
// would insert such text whole, past every filter, line breaks included.
// A box of several lines types the same way, its line breaks as its window
// takes the Enter key (TextBlockOf, text_block.h).
//
// Header only: the lookup box library, which links Qt alone, uses it as the
// grid and the windows do.
#include "platform/os/key_codes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <utility>
#include <vector>

class TextLine : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // A key that carries only its text.
    static bool IsTextOnly(const QKeyEvent* e) {
        return e->key() == Qt::Key_unknown && e->modifiers() == Qt::NoModifier && !e->text().isEmpty();
    }

    // Sent to a box before a text that is no typed key goes into it. The
    // window kit answers it for the box's window as it answers a paste key:
    // the window hears the character Ctrl+V types (22) and may refuse it (a
    // window showing a stored document, with its lock message). Known by its
    // number, as the lookup box library holds its own copy of this class.
    class EntryAsk : public QEvent {
    public:
        static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 177);
        EntryAsk() : QEvent(kType) {}
        bool refused = false;
    };

    // The first line of a text, as a paste takes it.
    static QString FirstLine(QString text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
                text.truncate(i);
                break;
            }
        }
        return text;
    }

    // Sent to a box, once its window has taken a text given to it another way
    // than by its keys (EntryAsk), to type that text. A box of several lines
    // accepts it and types the text its own way (TextBlockOf); any other box
    // leaves it, and the text's first line is typed (TypeInto).
    class TypeAsk : public QEvent {
    public:
        static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 178);
        explicit TypeAsk(QString text) : QEvent(kType), text(std::move(text)) { setAccepted(false); }
        const QString text;
    };

    // Types text into box as the box takes a text given to it.
    static void TypeInto(QWidget* box, const QString& text) {
        QPointer<QWidget> self(box);
        TypeAsk ask(text);
        QCoreApplication::sendEvent(box, &ask);
        if (!ask.isAccepted() && self) TypeLine(box, FirstLine(text));
    }

    // Types line into the window of box as keys that carry only their text,
    // each where the keyboard focus is then (a filter may move it); control
    // characters are no text and are left out. While a long line types, the
    // boxes it types into echo nothing (QuietBoxes). A short one, as an input
    // method commits, leaves them alone: a box without echo takes no input
    // method, and turning it off and on under a composing input method could
    // upset it.
    static void TypeLine(QWidget* box, const QString& line) { TypeText(box, line, false); }

    // Whether c ends a line: a carriage return, a line feed, or the line and
    // paragraph separators.
    static bool IsLineBreak(char32_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

    // TypeLine for a text of several lines: each line break (a carriage
    // return with the line feed after it is one) goes in as the Enter key
    // where lineBreaks, and is left out elsewhere.
    static void TypeText(QWidget* box, const QString& text, bool lineBreaks) {
        constexpr qsizetype kQuietFrom = 256;
        QPointer<QWidget> self(box);
        QPointer<QWidget> window(box->window());
        QuietBoxes quiet;
        const bool quietly = text.size() >= kQuietFrom;
        const QList<uint> chars = text.toUcs4();
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            const bool lineBreak = IsLineBreak(c);
            if (lineBreak && c == u'\r' && i + 1 < chars.size() && chars[i + 1] == u'\n') ++i;
            if (lineBreak ? !lineBreaks : c < 32 || !keys::IsTypedCharacter(c)) continue;
            if (!self || !window) break;
            QPointer<QWidget> target = FocusIn(window);
            if (!target) break;
            if (quietly) quiet.Add(target);
            const int key = lineBreak ? int(Qt::Key_Return) : int(Qt::Key_unknown);
            const QString one = lineBreak ? QStringLiteral("\r") : QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
            QCoreApplication::sendEvent(target, &press);
            if (target) QCoreApplication::sendEvent(target, &release);
        }
    }

    // The widget that has the keyboard in window: the program's focus while
    // it is there; the window's own focus while no window of the program is
    // active (a text dropped from another program).
    static QWidget* FocusIn(const QWidget* window) {
        if (QWidget* focus = QApplication::focusWidget()) return focus->window() == window ? focus : nullptr;
        return window->focusWidget();
    }

    // The keyboard in box, as a click gives it (the window's own focus
    // handling runs); false when it went elsewhere.
    static bool TakeFocus(QWidget* box, Qt::FocusReason reason) {
        QPointer<QWidget> self(box);
        if (FocusIn(box->window()) != box) box->setFocus(reason);
        return self && FocusIn(box->window()) == box;
    }

    // Whether a text box takes the text of a key without modifiers: its
    // first character printable, a formatting character, for private use, or
    // a whole character beyond the basic plane.
    static bool Takes(const QString& text) {
        const QChar c = text.at(0);
        return c.category() == QChar::Other_Format || c.isPrint() || c.category() == QChar::Other_PrivateUse ||
               (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
    }

    // A drag over a box that types what is dropped is offered as a copy only.
    static void CopyOnly(QDropEvent* e) {
        if (!e->isAccepted()) return;
        if (e->possibleActions() & Qt::CopyAction)
            e->setDropAction(Qt::CopyAction);
        else
            e->ignore();
    }

    // A line edit lays its whole text out again after every change, so a
    // paste typed into it one character at a time would lay out each longer
    // text in turn: a cost growing with the square of the paste. While a
    // paste types, the boxes it types into echo nothing, which costs the same
    // for every character; each box shows its text again when the paste is
    // over, laid out once. Their editing does not depend on the echo: the
    // same text, the same checks, the same undo.
    class QuietBoxes {
    public:
        QuietBoxes() = default;
        QuietBoxes(const QuietBoxes&) = delete;
        QuietBoxes& operator=(const QuietBoxes&) = delete;
        ~QuietBoxes() {
            for (const Kept& k : kept_) {
                if (!k.box) continue;
                k.box->setEchoMode(k.echo);
                k.box->setInputMethodHints(k.hints);
            }
        }
        void Add(QWidget* target) {
            if (target == last_) return;
            last_ = target;
            auto* box = qobject_cast<QLineEdit*>(target);
            if (!box || box->echoMode() == QLineEdit::NoEcho) return;
            kept_.push_back({box, box->echoMode(), box->inputMethodHints()});
            box->setEchoMode(QLineEdit::NoEcho);
        }

    private:
        struct Kept {
            QPointer<QLineEdit> box;
            QLineEdit::EchoMode echo;
            Qt::InputMethodHints hints;
        };
        std::vector<Kept> kept_;
        const QWidget* last_ = nullptr;
    };

protected:
    bool event(QEvent* e) override {
        // QLineEdit claims no such key as a shortcut of its own; the shortcut
        // check goes on to the box's parents and the window as before.
        if (e->type() == QEvent::ShortcutOverride && IsTextOnly(static_cast<QKeyEvent*>(e))) return QWidget::event(e);
        if (e->type() == QEvent::InputMethod) return InputMethod(static_cast<QInputMethodEvent*>(e));
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (IsTextOnly(e)) {
            if (!isReadOnly() && !completer() && echoMode() != PasswordEchoOnEdit && Takes(e->text())) {
                insert(e->text());
                e->accept();
                return;
            }
        } else if (e->matches(QKeySequence::Paste)) {
            // Where no window kit typed the paste already (the login window).
            e->accept();
            Enter(QGuiApplication::clipboard()->text());
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

    // The box's own menu, whose 粘贴 types the clipboard. A submenu (Qt's
    // Unicode control characters, where it offers them) puts in characters
    // no key types: the box does not offer it.
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                menu->removeAction(a);
            } else if (QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste()))) {
                QObject::connect(a, &QAction::triggered, this, [this] {
                    if (TakeFocus(Qt::PopupFocusReason)) Enter(QGuiApplication::clipboard()->text());
                });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

    // A dropped text is typed where it is dropped. It is copied, never moved:
    // what the filters leave out of it must not be lost where it came from.
    void dragEnterEvent(QDragEnterEvent* e) override {
        QLineEdit::dragEnterEvent(e);
        CopyOnly(e);
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        QLineEdit::dragMoveEvent(e);
        CopyOnly(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (isReadOnly() || !e->mimeData()->hasText() || !(e->possibleActions() & Qt::CopyAction)) {
            e->ignore();
            return;
        }
        const QString text = e->mimeData()->text();
        e->setDropAction(Qt::CopyAction);
        e->accept();
        QDragLeaveEvent leave; // ends the drag's own caret
        QLineEdit::dragLeaveEvent(&leave);
        if (!TakeFocus(Qt::MouseFocusReason)) return;
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        Enter(text);
    }

    // The middle button pastes the selection where the platform has one.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
            e->accept();
            deselect();
            if (TakeFocus(Qt::MouseFocusReason)) Enter(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }

    void focusOutEvent(QFocusEvent* e) override {
        composing_ = false;
        kept_ = Kept();
        QLineEdit::focusOutEvent(e);
    }

private:
    bool TakeFocus(Qt::FocusReason reason) { return TakeFocus(this, reason); }

    // The text goes in as typed, once its window has taken it.
    void Enter(const QString& text) {
        if (isReadOnly()) return;
        QPointer<TextLine> self(this);
        EntryAsk ask;
        QCoreApplication::sendEvent(this, &ask);
        if (!self || ask.refused) return;
        TypeLine(this, FirstLine(text));
    }

    // An input method shows what is being composed in the box and then
    // commits the characters chosen, which are typed. QLineEdit would take
    // the selection out as soon as composing begins; it stays until the
    // characters come, so that a text the filters refuse leaves the box as
    // it was, as refused keys do, and so does composing given up.
    bool InputMethod(QInputMethodEvent* e) {
        if (isReadOnly()) {
            e->ignore();
            return true;
        }
        const bool wasComposing = composing_;
        composing_ = !e->preeditString().isEmpty();
        if (e->commitString().isEmpty()) {
            if (composing_ && !wasComposing && hasSelectedText()) {
                kept_ = {selectionStart(), int(selectedText().size()), text()};
                const int cursor = cursorPosition();
                deselect();
                setCursorPosition(cursor);
            }
            const bool handled = QLineEdit::event(e);
            if (!composing_) RestoreSelection();
            return handled;
        }
        QPointer<TextLine> self(this);
        QInputMethodEvent rest(e->preeditString(), e->attributes());
        rest.setCommitString(QString(), e->replacementStart(), e->replacementLength());
        QLineEdit::event(&rest);
        if (!self) return true;
        RestoreSelection();
        e->accept();
        if (TakeFocus(Qt::OtherFocusReason)) Enter(e->commitString());
        return true;
    }

    void RestoreSelection() {
        const Kept kept = kept_;
        kept_ = Kept();
        if (kept.length > 0 && text() == kept.text) setSelection(kept.start, kept.length);
    }

    struct Kept {
        int start = 0;
        int length = 0;
        QString text;
    };
    bool composing_ = false;
    Kept kept_; // the selection composing began over
};
