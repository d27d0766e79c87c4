#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/about_box.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvana"));

    // The controls' about boxes go through the program's dialog seam like every other message.
    const auto about = [](const QString& name) {
        ui::MsgBox(kvctl::AboutText(name), ui::vbInformation, kvctl::AboutTitle(name));
    };
    kvText::AboutBoxHook = about;
    kvButton::AboutBoxHook = about;

    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.setWindowTitle(QStringLiteral("Lumera软件"));
    main.setCentralWidget(new QMdiArea(&main));
    main.resize(1024, 720);
    main.show();
    return app.exec();
}
