#pragma once
// Helpers shared by the runtime's own source files; not for other modules.
#include <QDateTime>
#include <QString>

namespace rt {

// The strict number reading behind IsNumeric/ToDouble.
bool ParsePlainNumber(const QString& text, double* value);
// The date reading behind IsDate/ToDateTime (time 0:00 when none is given).
bool ParseDate(const QString& text, QDateTime* value);

} // namespace rt
