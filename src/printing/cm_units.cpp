/*
 * Converts between the centimetre texts of the boxes and twips, and writes numbers as plain text.
 * Typed text goes through LeadingNumber, and CmToTwips reports a number that is too large; the
 * other way, trailing zeros are cut off.
 */
#include "printing/cm_units.h"

#include "platform/os/ui.h"
#include "printing/print_job.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwipsPerCm = 567;
constexpr int kOverflow = 6; // the runtime's number of an overflow
} // namespace

double LeadingNumber(const QString& text, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            digits = true;
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    // Digits beyond the range of a double fail here; a text without digits has already left with 0
    // and no flag.
    if (!ok || !std::isfinite(v)) {
        if (tooLarge) *tooLarge = true;
        return 0;
    }
    return v;
}

QString TwipsToCm(double twips) {
    QString t = QString::number(twips / kTwipsPerCm, 'f', 4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // A tiny negative such as -0.01 twips rounds to "-0.0000" and is trimmed to "-0".
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t + QStringLiteral("cm");
}

double CmToTwips(const QString& text) {
    bool tooLarge = false;
    const double n = LeadingNumber(text, &tooLarge);
    // A number that fits a double can still overflow in this product, hence the second check.
    const double v = n * kTwipsPerCm;
    if (tooLarge || !std::isfinite(v)) {
        ShowPrintError(kOverflow, QStringLiteral("溢出"));
        return 0;
    }
    return v;
}

QString PlainNumber(double value) {
    // Zero has no logarithm, so it leaves first.
    if (value == 0) return QStringLiteral("0");
    // Up to 15 significant digits, without trailing zeros.
    const double mag = std::floor(std::log10(std::fabs(value)));
    // mag is the power of ten of the first digit. 123456789.5 has mag 8 and gets 6 decimals;
    // 1417.5 has mag 3, which would give 11, and is held to 10.
    const int decimals = std::clamp(14 - int(mag), 0, 10);
    QString t = QString::number(value, 'f', decimals);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}

QString StrNumber(double value) {
    QString t = PlainNumber(value);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    return (value >= 0 ? QStringLiteral(" ") : QString()) + t;
}
