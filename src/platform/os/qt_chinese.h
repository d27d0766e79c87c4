#pragma once
// Qt draws some windows itself: the file open and save dialogs, the printer,
// colour and font dialogs, the input box and the buttons of its own message
// boxes. In a Chinese program they speak Chinese too.
#include <QString>

// Makes Chinese (China) Qt's default locale and loads Qt's own Simplified
// Chinese texts (Debian's qt6-translations-l10n) from folder, Qt's
// translations folder when empty, keeping them for the rest of the run.
// Without the files Qt's texts stay in English: true only when they were
// loaded. A second call loads nothing more.
bool InstallQtChinese(const QString& folder = QString());
