#pragma once
// Driving a report chooser as a user does: a report row double-clicked with
// the mouse, or made current and Enter pressed.
#include <QString>

class ReportChooser;

namespace chooser {

// The list row holding the report name; -1 when the list has none.
int RowOf(ReportChooser* c, const QString& name);
// Double-clicks the report's row; fails the test when it is not listed.
void DoubleClick(ReportChooser* c, const QString& name);
// Clicks the report's row, making it current.
void Click(ReportChooser* c, const QString& name);

} // namespace chooser
