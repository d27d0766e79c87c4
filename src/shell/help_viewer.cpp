/*
 * Shows help pages in a single viewer window that later requests use again. Both public Show
 * functions build a path in the help folder and hand it to ShowFile, which makes the viewer if
 * there is none, loads the page and brings the window to the front.
 */
#include "shell/help_viewer.h"

#include "common/kit/form_controls.h"
#include "common/login_state.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class frmHelp : public QWidget {
public:
    frmHelp() : QWidget(nullptr, Qt::Window) {
        setObjectName(QStringLiteral("frmHelp"));
        // Closing destroys the window, which turns the QPointer in Viewer() null; the next
        // ShowFile then builds a new one instead of using a dead pointer.
        setAttribute(Qt::WA_DeleteOnClose, true);
        setWindowTitle(QStringLiteral("Lumera 帮助"));
        browser = new QTextBrowser(this);
        browser->setObjectName(QStringLiteral("txtHelp"));
        browser->setOpenLinks(true);
        browser->setSearchPaths({HelpFolder()});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        resize(720, 560);
    }
    QTextBrowser* browser;
};

QPointer<frmHelp>& Viewer() {
    static QPointer<frmHelp> v;
    return v;
}

void ShowFile(const QString& path) {
    if (!Viewer()) Viewer() = new frmHelp;
    frmHelp* v = Viewer();
    v->browser->setSource(QUrl::fromLocalFile(path));
    v->show();
    v->raise();
    v->activateWindow();
}

} // namespace

QString HelpFolder() { return ProgramFolder() + QStringLiteral("/help"); }

QString HelpPagePath(int helpContextId) {
    const QDir dir(HelpFolder());
    if (helpContextId > 0) {
        const QString own = dir.filePath(QString::number(helpContextId) + QStringLiteral(".html"));
        if (QFileInfo::exists(own)) return own;
        // Integer division drops the last four digits: 23456 / 10000 * 10000 is 20000, so the page
        // is "20000.html".
        const QString module = dir.filePath(QString::number(helpContextId / 10000 * 10000) + QStringLiteral(".html"));
        if (QFileInfo::exists(module)) return module;
    }
    // Returned without a look whether it exists, unlike the two pages above.
    return dir.filePath(QStringLiteral("contents.html"));
}

void ShowHelpContext(int helpContextId) { ShowFile(HelpPagePath(helpContextId)); }

void ShowHelpPage(const QString& fileName) { ShowFile(QDir(HelpFolder()).filePath(fileName)); }

int HelpContextOf(const QWidget* window) {
    // Starts with the window itself and climbs; an id of 0 or less counts as none. The 0 returned
    // at the top leads HelpPagePath to the contents page.
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        const int id = FormHelpContextID(w);
        if (id > 0) return id;
    }
    return 0;
}

QWidget* HelpViewer() { return Viewer().data(); }
