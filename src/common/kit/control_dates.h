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

// The characters a date box takes: the digits and the signs every form of a
// typed date is written with ("20261210", "2026-12-10", "2026/12/10",
// "2026年12月10日").
QString DateBoxChars();
// A key typed into a date box through DbAccess::FilterCharKey with those
// characters only: any other character is dropped (0); keys that type
// nothing (Enter, Backspace) pass.
int FilterDateKey(int keyAscii);
