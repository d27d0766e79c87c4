#pragma once
// The program's help: HTML pages in the help folder of the program folder,
// one per help context ("<id>.html"), with contents.html and index.html,
// shown in the program's own help viewer.
#include <QString>

class QWidget;

// The page of a help context: its own page, else its module's page
// (id rounded down to ten thousands), else the contents page.
QString HelpPagePath(int helpContextId);
QString HelpFolder();

// Shows the page of the help context in the help viewer (0: the contents).
void ShowHelpContext(int helpContextId);
// Shows a page of the help folder by file name ("contents.html", "index.html").
void ShowHelpPage(const QString& fileName);
// The help context of a window: its own, else that of the window it stands in.
int HelpContextOf(const QWidget* window);
// The viewer window while it is open, or nullptr.
QWidget* HelpViewer();
