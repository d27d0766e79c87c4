#pragma once
// The one-line text box of every window, of the lookup box and of the grid's
// cell editor: a QLineEdit that takes a typed character without a key of its
// own the short way.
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
// Header only: the lookup box library, which links Qt alone, uses it as the
// grid and the windows do.
#include <QKeyEvent>
#include <QLineEdit>

class TextLine : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // A key that carries only its text.
    static bool IsTextOnly(const QKeyEvent* e) {
        return e->key() == Qt::Key_unknown && e->modifiers() == Qt::NoModifier && !e->text().isEmpty();
    }

protected:
    bool event(QEvent* e) override {
        // QLineEdit claims no such key as a shortcut of its own; the shortcut
        // check goes on to the box's parents and the window as before.
        if (e->type() == QEvent::ShortcutOverride && IsTextOnly(static_cast<QKeyEvent*>(e))) return QWidget::event(e);
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (IsTextOnly(e) && !isReadOnly() && !completer() && echoMode() != PasswordEchoOnEdit && Takes(e->text())) {
            insert(e->text());
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    // Whether QLineEdit takes the text of a key without modifiers: its first
    // character printable, a formatting character, for private use, or a
    // whole character beyond the basic plane.
    static bool Takes(const QString& text) {
        const QChar c = text.at(0);
        return c.category() == QChar::Other_Format || c.isPrint() || c.category() == QChar::Other_PrivateUse ||
               (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
    }
};
