#pragma once
// The expression evaluator of the salary formulas and the custom reports:
// numbers, + - * /, brackets and unary signs, read in the C locale. Set an
// expression, then read its value and its error code (0 when it evaluated).

#include <QString>

class VsAwk {
public:
    enum Error {
        kNone = 0,
        kSyntax = 6,
        kUndefinedName = 7,
        kBrackets = 8,
        kDivisionByZero = 9,
        kOverflow = 12,
    };

    void SetExpression(const QString& expression);
    QString Expression() const { return expression_; }
    // The value of the expression set last; 0 when it has an error.
    double Value() const { return value_; }
    // The error of the expression set last (an Error code).
    int ErrorCode() const { return error_; }

private:
    QString expression_;
    double value_ = 0;
    int error_ = kNone;
};
