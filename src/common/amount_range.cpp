#include "common/amount_range.h"

#include "common/messages.h"
#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"

#include <cmath>

bool AmountInRange(double value) {
    if (!std::isfinite(value)) return false;
    // In cents, where the largest amount is a whole number a double holds exactly.
    return std::fabs(value) * 100.0 < kLargestAmount * 100.0 + 0.5;
}

double AmountOfText(const QString& text) {
    QString plain = text;
    plain.remove(QChar(u'￥')).remove(QChar(u'¥')).remove(QLatin1Char(','));
    return rt::Val(plain);
}

void RefuseAmountsOutOfRange(std::initializer_list<double> amounts) {
    for (double a : amounts)
        if (!AmountInRange(a)) throw DbError(kAmountOutOfRangeError, msg::AmountOutOfRange());
}
