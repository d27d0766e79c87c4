// Every window the menus name, opened by its menu key in the main window on
// the sample book, as a user sees it: its frame in the work area shows the
// whole window at its designed size, lies inside the work area and comes to
// the front with the keyboard; a fixed window's frame can be neither resized
// nor maximised, and a resizable window's contents follow its frame.
#include "common/kit/edit_state.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "shell/prompt.h"
#include "program/menu_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// What is wrong with the frame of an open window, or an empty text.
QString FrameProblem(QWidget* window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame) return QStringLiteral("not in the work area");
    const QRect area = frame->mdiArea()->viewport()->rect();
    if (!area.contains(frame->geometry())) return QStringLiteral("frame outside the work area");
    if (!frame->contentsRect().contains(window->geometry()))
        return QStringLiteral("window %1x%2 cut by its frame %3x%4")
            .arg(window->width())
            .arg(window->height())
            .arg(frame->width())
            .arg(frame->height());
    if (window->width() < window->minimumWidth() || window->height() < window->minimumHeight())
        return QStringLiteral("window smaller than designed");
    if (window->minimumSize() == window->maximumSize()) {
        if (frame->minimumSize() != frame->maximumSize()) return QStringLiteral("fixed window in a resizable frame");
        if (frame->windowFlags() & Qt::WindowMaximizeButtonHint)
            return QStringLiteral("fixed window offers to maximise");
    } else {
        // Resizable: the window follows its frame, and back.
        const QSize before = window->size();
        frame->resize(frame->size() + QSize(60, 40));
        if (window->size() != before + QSize(60, 40)) return QStringLiteral("contents do not follow the frame");
        frame->resize(frame->size() - QSize(60, 40));
    }
    if (frame->mdiArea()->activeSubWindow() != frame) return QStringLiteral("not the active window");
    if (frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).constLast() != frame)
        return QStringLiteral("behind another window");
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus)) return QStringLiteral("without the keyboard focus");
    // A grid lies whole inside the window, the tab page or the panel that holds it.
    for (FlexGrid* grid : window->findChildren<FlexGrid*>()) {
        if (!grid->isVisibleTo(window)) continue;
        for (QWidget* w = grid; w != window; w = w->parentWidget())
            if (!w->parentWidget()->rect().contains(w->geometry()))
                return grid->objectName() + QStringLiteral(" cut by ") + w->parentWidget()->metaObject()->className();
    }
    for (kvText* box : window->findChildren<kvText*>())
        if (box->isVisible() && box->Text() == u"Text1") return box->objectName() + QStringLiteral(" shows Text1");
    return QString();
}

} // namespace

class TestWindowGeometry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void everyWindowOpensWholeInTheWorkArea_data() {
        // A menu key of the navigation tree, or the name of a main window menu item.
        TestBook book(TestBook::Sample);
        // The menu items that open their windows without a menu key of the catalogue.
        AddMenuWindowRows({
            {"MNUArea", "frmMArea"},
            {"mnuIncomeTax", "frmMTax2"},
            {"mnuCrpIncomeTax", "frmMTax1"},
            {"ReportCenter", "frmreportCenter"},
            {"mnuMMyInfo", "frmMMyInfo"},
            {"mnuMNumberSetup", "frmMNoSnSet"},
            {"mnuFUserRight", "frmMUserSet"},
            {"mnuFUser", "frmMUser"},
            {"mnuMLog", "frmMLog"},
            {"mnuBeginBalance", "frmAccInitialize"},
            {"mnuAccIniBalEdit", "frmAccIniBalEdit"},
            {"mnuHelpNew", "frmMNewInfo"},
            {"mnuH", "frmMAbout"},
        });
    }

    void everyWindowOpensWholeInTheWorkArea() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        SampleBook book;
        UiScript ui;
        frmMain main;
        main.resize(1280, 960);
        drive::Show(&main);
        // The user was busy in another window when he opened this one.
        auto* other = new QLineEdit;
        other->setWindowTitle(QStringLiteral("other"));
        WindowRegistry::Register(other, QStringLiteral("OtherWindow"));
        WindowRegistry::BringForward(other);
        QVERIFY(other->hasFocus());

        if (QAction* item = main.MenuItem(menuKey))
            item->trigger();
        else
            main.OpenMenuKey(menuKey);
        drive::Settle();
        QWidget* w = WindowRegistry::Find(className);
        QVERIFY2(w && w->isVisible(), qPrintable(className));
        const QString problem = FrameProblem(w);
        QVERIFY2(problem.isEmpty(), qPrintable(className + QStringLiteral(": ") + problem));

        // The allocation set-up opens editing while it has no rows, and
        // closing while editing asks.
        if (className == QLatin1String("frmHSalaryExpMatch") &&
            book.Scalar(QStringLiteral("select count(*) from hSalaryInterfix")).toInt() == 0)
            ui.ExpectMessage(EditStateMessage(QStringLiteral("退出")), ui::vbNo);
        WindowRegistry::CloseAll();
        frmPrompt::pubShowMe(QString(), false, false, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(ui.Verify(), qPrintable(ui.Unexpected().join(u'\n')));
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
