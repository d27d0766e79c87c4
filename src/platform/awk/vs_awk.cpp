/*
 * Evaluates arithmetic text while reading it, in one pass and without building a tree.
 * SetExpression rejects unbalanced brackets, then gives the text to a Parser, whose Run descends
 * through Expr, Term, Unary, Primary and Number, one level for each rank of precedence. The levels
 * share one read position and one error code, and the operator loops stop once that code is set. A
 * Parser's state is not reset, so each text needs a new one.
 */
#include "vs_awk.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

bool IsOperatorChar(QChar c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')'; }

// Recursive descent over the expression; the first error found decides,
// except that a division by zero is only kept when the text parses.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    double Run(int* error) {
        SkipBlanks();
        if (pos_ >= s_.size()) {
            *error = VsAwk::kSyntax;
            return 0;
        }
        double v = Expr();
        SkipBlanks();
        // Text left over after a whole expression is an error: "2(3)" and "2 3" give kSyntax, as
        // no multiplication is implied, while "2 a" gives kUndefinedName.
        if (error_ == VsAwk::kNone && pos_ < s_.size())
            Fail(IsOperatorChar(s_[pos_]) || s_[pos_].isDigit() || s_[pos_] == '.' ? VsAwk::kSyntax
                                                                                   : VsAwk::kUndefinedName);
        if (error_ == VsAwk::kNone && divZero_) error_ = VsAwk::kDivisionByZero;
        // Catches results that grew too large in the arithmetic, such as 1E308*10, where each
        // number alone was in range.
        if (error_ == VsAwk::kNone && !std::isfinite(v)) error_ = VsAwk::kOverflow;
        *error = error_;
        return error_ == VsAwk::kNone ? v : 0;
    }

private:
    void Fail(int code) {
        if (error_ == VsAwk::kNone) error_ = code;
    }
    void SkipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }
    bool Take(QChar c) {
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    double Expr() {
        double v = Term();
        // Looping, not recursing, groups from the left: 10-4-3 is (10-4)-3 = 3.
        while (error_ == VsAwk::kNone) {
            if (Take('+'))
                v += Term();
            else if (Take('-'))
                v -= Term();
            else
                break;
        }
        return v;
    }

    double Term() {
        double v = Unary();
        while (error_ == VsAwk::kNone) {
            if (Take('*')) {
                v *= Unary();
            } else if (Take('/')) {
                double d = Unary();
                if (d == 0) {
                    divZero_ = true;
                    v = 0;
                } else {
                    v /= d;
                }
            } else {
                break;
            }
        }
        return v;
    }

    double Unary() {
        // Recursing lets signs pile up and follow another operator: --3 is 3 and 2*-3 is -6.
        if (Take('-')) return -Unary();
        if (Take('+')) return Unary();
        return Primary();
    }

    double Primary() {
        SkipBlanks();
        if (pos_ >= s_.size()) {
            Fail(VsAwk::kSyntax);
            return 0;
        }
        QChar c = s_[pos_];
        if (c == '(') {
            ++pos_;
            double v = Expr();
            // Balanced text can still fail here: in "(2 3)" Expr stops before the 3, so kBrackets
            // is reported.
            if (!Take(')')) Fail(VsAwk::kBrackets);
            return v;
        }
        if (c.isDigit() || c == '.') return Number();
        Fail(IsOperatorChar(c) ? VsAwk::kSyntax : VsAwk::kUndefinedName);
        return 0;
    }

    // digits [. digits] [E [sign] digits]; at least one digit in the mantissa.
    double Number() {
        qsizetype start = pos_;
        // Counts digits on both sides of the point, so "5." and ".5" pass but "." alone does not.
        int digits = 0;
        // isDigit also accepts digits of other scripts; the limit of 128 keeps them out of the
        // token, which is later narrowed to char.
        while (pos_ < s_.size() && s_[pos_].isDigit() && s_[pos_].unicode() < 128) {
            ++pos_;
            ++digits;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit() && s_[pos_].unicode() < 128) {
                ++pos_;
                ++digits;
            }
        }
        if (digits == 0) {
            Fail(VsAwk::kSyntax);
            return 0;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'E' || s_[pos_] == 'e')) {
            // Looks ahead with p, so pos_ moves past the exponent only once it has a digit; "2E+"
            // fails.
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
            qsizetype expStart = p;
            while (p < s_.size() && s_[p].isDigit() && s_[p].unicode() < 128) ++p;
            if (p == expStart) {
                Fail(VsAwk::kUndefinedName);
                return 0;
            }
            pos_ = p;
        }
        // A number must end at a blank, an operator or the end of the text: "1.2.3" gives kSyntax,
        // "2x" kUndefinedName.
        if (pos_ < s_.size() && !s_[pos_].isSpace() && !IsOperatorChar(s_[pos_])) {
            Fail(s_[pos_].isDigit() || s_[pos_] == '.' ? VsAwk::kSyntax : VsAwk::kUndefinedName);
            return 0;
        }
        const QStringView token = QStringView(s_).mid(start, pos_ - start);
        // The token is plain ASCII: read it straight from its characters (the
        // same correctly rounded value); anything out of the ordinary, such
        // as a number beyond the range of a double, takes the general way.
        char buffer[64];
        if (token.size() < qsizetype(sizeof buffer)) {
            for (qsizetype k = 0; k < token.size(); ++k) buffer[k] = char(token[k].unicode());
            double v = 0;
            const auto [end, ec] = std::from_chars(buffer, buffer + token.size(), v);
            if (ec == std::errc() && end == buffer + token.size()) return v;
        }
        bool ok = false;
        double v = QLocale::c().toDouble(token, &ok);
        if (!ok && error_ == VsAwk::kNone) error_ = VsAwk::kOverflow; // a number beyond the range of a double
        return v;
    }

    QString s_;
    qsizetype pos_ = 0;
    int error_ = VsAwk::kNone;
    bool divZero_ = false;
};

// Unbalanced brackets are reported before anything else in the text.
bool BracketsBalance(const QString& text) {
    // A depth below zero fails at once, so ")(" is refused although its counts match. Empty text
    // passes and gets kSyntax from Run.
    int depth = 0;
    for (QChar c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

void VsAwk::SetExpression(const QString& expression) {
    expression_ = expression;
    // Cleared before the early return, so a refused text does not keep the previous value.
    value_ = 0;
    if (!BracketsBalance(expression)) {
        error_ = kBrackets;
        return;
    }
    Parser parser(expression);
    value_ = parser.Run(&error_);
}
