#include "common/package_units.h"

#include "platform/runtime/runtime.h"

#include <QVector>
#include <cmath>

namespace {

struct Entry {
    QString unit;
    double worth = 1;
};

// Complete entries of the note with their worth in base units. Text after the
// last "~" is not read; an entry without "#" is skipped (the note editor never
// writes one).
QVector<Entry> entriesOf(const QString& note) {
    QVector<Entry> entries;
    QVector<double> factors;
    const int lastTilde = note.lastIndexOf(QLatin1Char('~'));
    if (lastTilde < 0) return entries;
    const QStringList parts = note.left(lastTilde).split(QLatin1Char('~'));
    for (const QString& part : parts) {
        const int hash = part.indexOf(QLatin1Char('#'));
        if (hash < 0) continue;
        entries.append(Entry{part.left(hash), 1});
        factors.append(rt::Val(part.mid(hash + 1)));
    }
    // The worth of an entry is the product of the factors of all entries after it.
    double worth = 1;
    for (int i = entries.size() - 1; i >= 0; --i) {
        entries[i].worth = worth;
        worth *= factors[i];
    }
    return entries;
}

} // namespace

float GetUnitFactor(const QString& unit, const QString& packageNote) {
    if (!packageNote.contains(QLatin1Char('#'))) return 1.0f;
    const QVector<Entry> entries = entriesOf(packageNote);
    for (const Entry& e : entries) {
        if (!e.unit.isEmpty() && unit.endsWith(e.unit)) return e.worth == 0 ? 1.0f : float(e.worth);
    }
    return 1.0f;
}

QString ConvertPackageQty(double quantity, const QString& packageNote) {
    const QString sign = quantity < 0 ? QStringLiteral("-") : QString();
    if (!packageNote.contains(QLatin1Char('~'))) return sign + rt::NumberText(std::fabs(quantity)) + packageNote;
    QString out;
    qint64 rest = rt::CLng(std::fabs(quantity));
    for (const Entry& e : entriesOf(packageNote)) {
        const qint64 worth = rt::CLng(e.worth);
        // A factor of 0 would make the unit worth nothing: no count can be given in it.
        if (worth == 0) continue;
        const qint64 count = rest / worth;
        if (count != 0) out += QString::number(count) + e.unit;
        rest %= worth;
    }
    return sign + out;
}
