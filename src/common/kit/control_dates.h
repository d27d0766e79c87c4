#pragma once
// The date procedures of the text library applied to what a control shows.
#include <QString>

class QWidget;

// DateTextOrToday of a control's text (a line edit, a kvText box or any widget
// with a "Text" or "text" property); a control whose text cannot be read
// counts as no date. The control is not changed.
QString DateTextOrToday(const QWidget* control);

// NormalizeDateText of a control's text; the control is not changed.
QString NormalizeDateText(const QWidget* control);
