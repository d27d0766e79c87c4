/*
 * Sums the structure's digits level by level and measures account codes against those lengths,
 * without reading the chart itself.
 */
#include "accounting/accounts/account_code.h"

#include "common/text_procs.h"

QVector<int> AccStructWidths(const QString& accStruct) {
    QVector<int> widths;
    widths.reserve(accStruct.size());
    for (QChar c : accStruct) widths.append(c.isDigit() ? c.digitValue() : 0);
    return widths;
}

int AccCodeLength(const QString& accStruct, int level) {
    const QVector<int> widths = AccStructWidths(accStruct);
    int sum = 0;
    for (int i = 0; i < widths.size() && i < level; ++i) sum += widths[i];
    return sum;
}

QStringList AccAncestorCodes(const QString& accStruct, const QString& accID) {
    QStringList codes;
    const QVector<int> widths = AccStructWidths(accStruct);
    int sum = 0;
    for (int w : widths) {
        sum += w;
        // A zero width would list the ancestor before it twice, or an empty code at the start.
        if (w <= 0) continue;
        // Stops at the code's own length: under "43222" a 9-character code yields its first 7
        // characters, then its first 4.
        if (sum >= accID.size()) break;
        codes.prepend(accID.left(sum));
    }
    return codes;
}

bool CheckSubject(const QString& strSubject, const QString& strSuperSub, const QString& strsub) {
    const QVector<int> widths = AccStructWidths(strSubject);
    if (widths.isEmpty()) return false;
    const int first = widths[0];
    const int codeLength = strsub.size();
    if (IsBlank(strSuperSub)) return codeLength == first;
    // With a second width of 0 the loop below would otherwise accept a code as long as its parent.
    if (codeLength == first) return false;
    const int parentLength = strSuperSub.size();
    int sum = 0;
    // The bound keeps widths[i + 1] inside the vector.
    for (int i = 0; i + 1 < widths.size(); ++i) {
        sum += widths[i];
        if (parentLength == sum && codeLength == sum + widths[i + 1]) return true;
    }
    return false;
}
