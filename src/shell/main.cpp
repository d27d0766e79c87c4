#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvana"));
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.setWindowTitle(QStringLiteral("Lumera软件"));
    main.setCentralWidget(new QMdiArea(&main));
    main.resize(1024, 720);
    main.show();
    return app.exec();
}
