// Every window the menus open that saves (its toolbar has 保存): a box of
// it (or, in a window of grids, a cell) refused and asked again, then
// Ctrl+S, as a person presses it with the refusal still asking: the save
// stops there. Nothing is written, no message
// is shown (the window's own save never runs), and the keyboard is in the
// box that asks, its text selected for the value typed next.
#include "common/book_settings.h"
#include "common/kit/ask_again.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "program/menu_windows.h"
#include "shell/program_windows/program_windows.h"
#include "support/book_snapshot.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The first box of the window a person can type into, as its lookup box or
// its line: shown, enabled and not read-only.
QWidget* TypingBox(QWidget* window) {
    for (QWidget* w : FormControls(window)) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto* lookup = qobject_cast<kvText*>(w); lookup && !lookup->Locked()) return lookup;
        if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isReadOnly()) return line;
    }
    return nullptr;
}

// A grid of the window with a cell a person can type into, that cell made
// current and its editor open; nullptr when it has none.
FlexGrid* TypingCell(QWidget* window) {
    for (FlexGrid* grid : window->findChildren<FlexGrid*>()) {
        if (!grid->isVisible() || !grid->isEnabled() || !grid->Editable()) continue;
        grid->setFocus(Qt::OtherFocusReason);
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
                if (grid->ColHidden(c)) continue;
                grid->Select(r, c);
                grid->EditCell();
                if (grid->IsEditing()) return grid;
            }
    }
    return nullptr;
}

QLineEdit* EditOf(QWidget* box) {
    if (auto* lookup = qobject_cast<kvText*>(box)) return lookup->TextBox();
    return qobject_cast<QLineEdit*>(box);
}

} // namespace

class TestSaveStops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void atTheBoxStillAsked_data() {
        TestBook book(TestBook::Sample);
        AddMenuWindowRows();
    }

    void atTheBoxStillAsked() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        UiScript ui;
        // What a window says as it opens is its own business here.
        ui.SetFailOnUnexpected(false);
        gMenuKey = menuKey;
        QWidget* w = WindowRegistry::GetByName(className);
        QVERIFY(w);
        drive::Show(w);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const bool saves = drive::ToolbarWords(w).contains(QStringLiteral("保存"));
        // A window that shows what it keeps locked is opened by 修改 first.
        if (saves && !TypingBox(w) && drive::ToolbarWords(w).contains(QStringLiteral("修改"))) {
            drive::Press(w, QStringLiteral("修改"));
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        }
        QWidget* box = saves ? TypingBox(w) : nullptr;
        FlexGrid* grid = saves && !box ? TypingCell(w) : nullptr;
        if (!box && !grid) {
            w->close();
            WindowRegistry::CloseAll();
            QSKIP("no 保存, or no box or cell to type into");
        }
        if (box) {
            EditOf(box)->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            AskAgain(box);
        } else {
            // The cell's value refused as its edit is taken, and asked again.
            grid->RefuseEdit();
        }
        QApplication::processEvents();
        QLineEdit* edit = box ? EditOf(box) : qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(edit);
        const QString asked = edit->text();
        BookSnapshot before(book.Conn());
        const qsizetype said = ui.Unexpected().size();
        drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCOMPARE(ui.Unexpected().mid(said), QStringList());
        QCOMPARE(before.Changes(), QStringList());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        if (grid) QVERIFY(grid->IsEditing());
        QCOMPARE(edit->text(), asked);
        QCOMPARE(edit->selectedText(), asked);
        w->close();
        WindowRegistry::CloseAll();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};

QTEST_MAIN(TestSaveStops)
#include "test_save_stops.moc"
