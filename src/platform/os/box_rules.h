#pragma once
// The rules a one-line text box applies to what the user enters: its length
// limit, counted in characters as they are seen, and a check a window may add
// (an amount kept within range). One validator on the box carries them. It
// acts on the user's own changes only (typing, pasting, dropping, an input
// method's text, and the box's insert and backspace the program makes for a
// typed key); text the program sets is kept whole, as the stored value it
// usually is, and a longer stored value is not lost by a later save.
//
// The limit counts characters as platform/runtime/characters.h defines them;
// text that arrives longer than the limit is cut after the last whole
// character that fits.
//
// Header only: the lookup box library, which links Qt alone, uses it as the
// grid and the windows do. A box's validator is set before its limit (the
// rules keep that validator and ask it after their own).
#include "platform/runtime/characters.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QValidator>

#include <algorithm>
#include <functional>

class TextBoxRules : public QValidator {
public:
    // A check of each change the user makes, after the length limit: false
    // undoes the change.
    using Check = std::function<bool(const QString& before, const QString& after)>;

    // The rules of box, made on first use (keeping a validator it has).
    static TextBoxRules* Of(QLineEdit* box) {
        if (const TextBoxRules* rules = Find(box)) return const_cast<TextBoxRules*>(rules);
        auto* rules = new TextBoxRules(box, const_cast<QValidator*>(box->validator()));
        box->setValidator(rules);
        return rules;
    }
    // The rules of box, or nullptr while it has none. (Found by name: the
    // lookup box library holds its own copy of this class.)
    static const TextBoxRules* Find(const QLineEdit* box) {
        const QValidator* v = box->validator();
        return v && v->objectName() == Name() ? static_cast<const TextBoxRules*>(v) : nullptr;
    }

    int MaxChars() const { return maxChars_; }
    // 0: no limit. The box's own limit of UTF-16 units is lifted: it would
    // split a character.
    void SetMaxChars(int chars) {
        maxChars_ = std::max(0, chars);
        if (box_ && box_->maxLength() < 32767) box_->setMaxLength(32767);
    }
    void SetCheck(Check check) { check_ = std::move(check); }

    State validate(QString& input, int& pos) const override {
        // The box's undo history says who changed it: the program's setText
        // starts it afresh (not modified), every change of the user's adds to it.
        if (box_ && box_->isModified() && input != before_) {
            QString kept = input;
            int cursor = pos;
            if (maxChars_ > 0) kept = FitChange(before_, input, maxChars_, &cursor);
            if (kept == before_) return Invalid; // nothing of the change fits: undone whole
            if (check_ && !check_(before_, kept)) return Invalid;
            if (kept != input) {
                input = kept;
                pos = cursor;
            }
        }
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override {
        if (inner_) inner_->fixup(input);
    }

private:
    static QString Name() { return QStringLiteral("kvTextBoxRules"); }

    TextBoxRules(QLineEdit* box, QValidator* inner) : QValidator(box), box_(box), inner_(inner), before_(box->text()) {
        setObjectName(Name());
        QObject::connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    }

    QPointer<QLineEdit> box_;
    QPointer<QValidator> inner_;
    QString before_; // the text before the change being validated
    int maxChars_ = 0;
    Check check_;
};

// The box takes at most chars characters from the user; 0 for no limit.
inline void SetTextLimit(QLineEdit* box, int chars) { TextBoxRules::Of(box)->SetMaxChars(chars); }
inline int TextLimit(const QLineEdit* box) {
    const TextBoxRules* rules = TextBoxRules::Find(box);
    return rules ? rules->MaxChars() : 0;
}
