#pragma once
// The text box of several lines of every window (a contract, a note, a
// supplier's list of goods, a salary formula): a QTextEdit or QPlainTextEdit
// that takes every text the user puts in as typing, as TextLine does for the
// boxes of one line. TextBlock is the plain one; RichTextBox is built on the
// other.
//
// Tab leaves the box and Shift+Tab goes back, as in every other box: no tab
// character is ever typed into it, and a tab in a pasted text is left out.
//
// The box takes Enter as a new line only where its window says so
// (SetTakesLineBreaks: the supplier's list of goods); everywhere else the
// window's Enter moves on to the next field, and a line break reaches the
// box by no key. What typing gives decides what a line break in a pasted
// text becomes: where Enter makes a new line it is typed as Enter, through
// the window's key filter; where Enter moves on, typing leaves no line
// break in the box, so a pasted one is left out, and the lines run on in
// the box the text was put into ("12\n34" gives "1234"). The rest of the
// text is never typed into the field Enter would move to, which the user did
// not choose.
//
// Every other character of a text that reaches the box another way than by
// its keys (a paste key, the box's menu 粘贴, a text dropped on it, the
// middle button's paste of the selection, an input method's committed text)
// goes in as TextLine types it: the window is asked once (EntryAsk), then
// each character comes as a key that carries only its text, through the
// window's and the box's own key filters (TextLine::TypeText). A box's length
// limit counts characters as typing counts them (SetMaxChars).
//
// A paste of any length costs about its length: while it types, the box's
// document holds its layout, its signals and its undo step back (one edit
// block), so each character goes in without the whole paragraph being laid
// out again; the box shows the text once, when the paste is over.
//
// Header only, as TextLine is.
#include "platform/os/text_line.h"
#include "platform/runtime/characters.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

// What every box of several lines is, whichever edit it is built on.
class TextBlockRules {
public:
    virtual ~TextBlockRules() = default;

    // Whether Enter makes a new line in the box (false: the window's Enter
    // moves on, and the box takes no line break).
    bool TakesLineBreaks() const { return takesLineBreaks_; }
    void SetTakesLineBreaks(bool takes) { takesLineBreaks_ = takes; }
    // The most characters the user may put in; 0 for no limit. Text the
    // program sets is kept whole.
    int MaxChars() const { return maxChars_; }
    void SetMaxChars(int chars) { maxChars_ = std::max(0, chars); }

    // Types text into the box's window as its keys would: each line break
    // as Enter where the box takes it, and each other character through the
    // window's and the box's filters.
    virtual void Type(const QString& text) = 0;

protected:
    bool takesLineBreaks_ = false;
    int maxChars_ = 0;
};

template <class Edit>
class TextBlockOf : public Edit, public TextBlockRules {
public:
    explicit TextBlockOf(QWidget* parent = nullptr) : Edit(parent) { this->setTabChangesFocus(true); }

    void Type(const QString& text) override {
        QPointer<QWidget> self(this);
        QTextCursor block(this->document());
        block.beginEditBlock();
        const bool wasTyping = typing_;
        typing_ = true;
        TextLine::TypeText(this, text, takesLineBreaks_);
        block.endEditBlock(); // safe on a document gone with its box
        if (!self) return;
        typing_ = wasTyping;
        this->ensureCursorVisible();
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == TextLine::TypeAsk::kType) {
            e->accept();
            Type(static_cast<TextLine::TypeAsk*>(e)->text);
            return true;
        }
        // The edit claims no such key as a shortcut of its own; the shortcut
        // check goes on to the box's parents and the window as before.
        if (e->type() == QEvent::ShortcutOverride && TextLine::IsTextOnly(static_cast<QKeyEvent*>(e)))
            return QWidget::event(e);
        return Edit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        const bool editable = !this->isReadOnly();
        if (editable && TextLine::IsTextOnly(e)) {
            // A character of a paste, or one the keyboard has no key for:
            // inserted at once, without the edit's look-ups of every key
            // binding; what no text box takes is left out.
            e->accept();
            if (TextLine::Takes(e->text())) Insert(e->text());
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (!takesLineBreaks_) {
                e->ignore();
                return;
            }
            if (editable && !Fits(QStringLiteral("\n"))) {
                e->accept();
                return;
            }
            if (editable && typing_ && e->modifiers() == Qt::NoModifier) {
                e->accept();
                Insert(QStringLiteral("\n"));
                return;
            }
        } else if (e->text().contains(u'\t')) {
            // Tab leaves the box; with Alt held it would be typed.
            e->ignore();
            return;
        } else if (editable && AddsText(e) && !Fits(e->text())) {
            e->accept();
            return;
        }
        Edit::keyPressEvent(e);
    }

    // The edit's paste (its menu's 粘贴, a paste key where no window kit
    // typed it) and the middle button's paste of the selection, once the
    // caret is where the text goes.
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText()) Enter(source->text(), Qt::MouseFocusReason);
    }

    // The box's own menu. A submenu (Qt's Unicode control characters, where
    // it offers them) puts in characters no key types: the box does not
    // offer it.
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = this->createStandardContextMenu();
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->menu()) menu->removeAction(a);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

    // A dropped text is typed where it is dropped. It is copied, never moved:
    // what the filters leave out of it must not be lost where it came from.
    void dragEnterEvent(QDragEnterEvent* e) override {
        Edit::dragEnterEvent(e);
        TextLine::CopyOnly(e);
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        Edit::dragMoveEvent(e);
        TextLine::CopyOnly(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (this->isReadOnly() || !e->mimeData()->hasText() || !(e->possibleActions() & Qt::CopyAction)) {
            e->ignore();
            return;
        }
        const QString text = e->mimeData()->text();
        const QTextCursor at = this->cursorForPosition(e->position().toPoint());
        e->setDropAction(Qt::CopyAction);
        e->accept();
        QDragLeaveEvent leave; // ends the drag's own caret
        Edit::dragLeaveEvent(&leave);
        QPointer<QWidget> self(this);
        if (!TextLine::TakeFocus(this, Qt::MouseFocusReason) || !self) return;
        this->setTextCursor(at);
        Enter(text, Qt::MouseFocusReason);
    }

    // An input method shows what is being composed in the box and then
    // commits the characters chosen, which are typed. The edit would take
    // the selection out as soon as composing begins; it stays until the
    // characters come, so that a text the filters refuse leaves the box as
    // it was, as refused keys do, and so does composing given up.
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (this->isReadOnly()) {
            e->ignore();
            return;
        }
        const bool wasComposing = composing_;
        composing_ = !e->preeditString().isEmpty();
        if (e->commitString().isEmpty()) {
            const QTextCursor cursor = this->textCursor();
            if (composing_ && !wasComposing && cursor.hasSelection()) {
                kept_ = {cursor.anchor(), cursor.position(), this->toPlainText()};
                QTextCursor caret = cursor;
                caret.clearSelection();
                this->setTextCursor(caret);
            }
            Edit::inputMethodEvent(e);
            if (!composing_) RestoreSelection();
            return;
        }
        QPointer<QWidget> self(this);
        QInputMethodEvent rest(e->preeditString(), e->attributes());
        rest.setCommitString(QString(), e->replacementStart(), e->replacementLength());
        Edit::inputMethodEvent(&rest);
        if (!self) return;
        RestoreSelection();
        e->accept();
        Enter(e->commitString(), Qt::OtherFocusReason);
    }

    void focusOutEvent(QFocusEvent* e) override {
        composing_ = false;
        kept_ = Kept();
        Edit::focusOutEvent(e);
    }

private:
    // The text goes in as typed, once the box has the keyboard and its
    // window has taken the text.
    void Enter(const QString& text, Qt::FocusReason reason) {
        if (this->isReadOnly()) return;
        QPointer<QWidget> self(this);
        if (!TextLine::TakeFocus(this, reason) || !self) return;
        TextLine::EntryAsk ask;
        QCoreApplication::sendEvent(this, &ask);
        if (!self || ask.refused) return;
        Type(text);
    }

    // Puts text at the caret, over the selection, when it fits the limit.
    // While a paste types, the caret is shown once at its end.
    void Insert(const QString& text) {
        if (!Fits(text)) return;
        this->insertPlainText(text);
        if (!typing_) this->ensureCursorVisible();
    }

    // Whether the edit would insert the text of this key (as QInputControl
    // decides for a text box: a character it takes, Ctrl not held).
    static bool AddsText(const QKeyEvent* e) {
        if (e->text().isEmpty() || !TextLine::Takes(e->text())) return false;
        const Qt::KeyboardModifiers m = e->modifiers();
        return m != Qt::ControlModifier && m != (Qt::ShiftModifier | Qt::ControlModifier);
    }

    // Whether text put at the caret, over the selection, keeps the box
    // within its limit, counted in characters as the user sees them.
    bool Fits(const QString& text) const {
        if (maxChars_ <= 0) return true;
        const QTextCursor cursor = this->textCursor();
        const QString before = this->toPlainText();
        const QString after = before.left(cursor.selectionStart()) + text + before.mid(cursor.selectionEnd());
        return FitChange(before, after, maxChars_) == after;
    }

    void RestoreSelection() {
        const Kept kept = kept_;
        kept_ = Kept();
        if (kept.anchor == kept.position || this->toPlainText() != kept.text) return;
        QTextCursor cursor = this->textCursor();
        cursor.setPosition(kept.anchor);
        cursor.setPosition(kept.position, QTextCursor::KeepAnchor);
        this->setTextCursor(cursor);
    }

    struct Kept {
        int anchor = 0;
        int position = 0;
        QString text;
    };
    bool typing_ = false;    // a text is being typed (Type)
    bool composing_ = false; // an input method is composing
    Kept kept_;              // the selection composing began over
};

using TextBlock = TextBlockOf<QPlainTextEdit>;
