#pragma once
// The messages of the program's string table that many windows share. Each
// text lives here once; a window adds only its own title, icon and buttons.
#include <QString>

namespace msg {
// The data is locked: 101, a line break, 102.
QString Locked();
// The delete question: 103, two line breaks, 104.
QString ConfirmDelete();
QString Title();           // 105 "提示"
QString EditAllowed();     // 106
QString RequiredMissing(); // 107
// The user may not open the window of a menu key.
QString NoRight();
} // namespace msg
