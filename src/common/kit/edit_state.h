#pragma once
#include <QString>

// The text a window shows when a toolbar word is pressed in an editing state
// where it cannot simply act; empty for words that need no message.
QString EditStateMessage(const QString& word);

// The messages of the program's string table shared by the windows.
namespace msg {
QString Locked();          // 101 and 102 joined: the data is locked
QString ConfirmDelete();   // 103 and 104 joined
QString Title();           // 105 "提示"
QString EditAllowed();     // 106
QString RequiredMissing(); // 107
} // namespace msg
