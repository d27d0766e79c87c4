// Editing in the grid as a user does it: keys and clicks, and the events a
// window hooks to allow, filter, check and follow up an edit.
#include "platform/grid/flexgrid.h"
#include "platform/os/key_gate.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// A text the desktop's input method commits: input as a key is, it waits
// behind the work of what was typed before it.
void CommitText(QWidget* to, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(to, &commit);
    while (ui::KeysWaiting()) QApplication::processEvents();
}

// A shown grid of 5 rows x 4 columns with the focus, editable, Tab moving
// between cells, and a log of its events.
struct GridFixture {
    FlexGrid grid;
    QStringList log;

    GridFixture() {
        grid.resize(480, 240);
        grid.SetCols(4);
        grid.SetRows(5);
        grid.SetEditable(flexEDKbdMouse);
        grid.SetTabBehavior(flexTabCells);
        for (int c = 0; c < 4; ++c) grid.SetColWidth(c, 1500);
        QObject::connect(&grid, &FlexGrid::BeforeEdit,
                         [this](int r, int c, bool&) { log << QStringLiteral("BeforeEdit %1,%2").arg(r).arg(c); });
        QObject::connect(&grid, &FlexGrid::KeyPress, [this](int& k) { log << QStringLiteral("KeyPress %1").arg(k); });
        QObject::connect(&grid, &FlexGrid::KeyPressEdit,
                         [this](int, int, int& k) { log << QStringLiteral("KeyPressEdit %1").arg(k); });
        QObject::connect(&grid, &FlexGrid::ValidateEdit,
                         [this](int r, int c, bool&) { log << QStringLiteral("ValidateEdit %1,%2").arg(r).arg(c); });
        QObject::connect(&grid, &FlexGrid::AfterEdit,
                         [this](int r, int c) { log << QStringLiteral("AfterEdit %1,%2").arg(r).arg(c); });
        QObject::connect(&grid, &FlexGrid::LeaveCell,
                         [this]() { log << QStringLiteral("LeaveCell %1,%2").arg(grid.Row()).arg(grid.Col()); });
        QObject::connect(&grid, &FlexGrid::EnterCell,
                         [this]() { log << QStringLiteral("EnterCell %1,%2").arg(grid.Row()).arg(grid.Col()); });
        grid.show();
        grid.activateWindow();
        grid.setFocus();
    }
    bool Ready() { return QTest::qWaitForWindowActive(&grid); }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    QTableView* View() const { return grid.findChild<QTableView*>(); }
    QPoint CellCenter(int r, int c) const {
        const QPoint p(grid.Cell(flexcpLeft, r, c).toInt() / 15 + 5, grid.Cell(flexcpTop, r, c).toInt() / 15 + 5);
        return View()->viewport()->mapFrom(&grid, p);
    }
    QLineEdit* Editor() const {
        for (QLineEdit* e : grid.findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
};

} // namespace

class TestFlexGridEdit : public QObject {
    Q_OBJECT
private slots:
    void typingEditsTheCellThroughItsEvents() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.Select(1, 1);
        f.log.clear();
        QTest::keyClicks(f.Focus(), QStringLiteral("ab"));
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.EditText(), QStringLiteral("ab"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("ab"));
        QCOMPARE(f.log, (QStringList{"KeyPress 97", "BeforeEdit 1,1", "KeyPressEdit 97", "KeyPressEdit 98",
                                     "KeyPressEdit 13", "ValidateEdit 1,1", "AfterEdit 1,1"}));
        // The typed character replaces the old text; F2 keeps it for editing.
        QTest::keyClick(f.Focus(), Qt::Key_F2);
        QVERIFY(f.grid.IsEditing());
        QTest::keyClick(f.Focus(), Qt::Key_End);
        QTest::keyClicks(f.Focus(), QStringLiteral("c"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("abc"));
    }

    void beforeEditCancelKeepsTheCellClosed() {
        GridFixture f;
        QVERIFY(f.Ready());
        QObject::connect(&f.grid, &FlexGrid::BeforeEdit, [](int, int c, bool& cancel) { cancel = c == 2; });
        f.grid.SetTextMatrix(1, 2, QStringLiteral("old"));
        f.grid.Select(1, 2);
        QTest::keyClicks(f.Focus(), QStringLiteral("x"));
        QVERIFY(!f.grid.IsEditing());
        f.grid.EditCell();
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(1, 2), QStringLiteral("old"));
        // Not editable at all: no editor and no BeforeEdit.
        f.grid.Select(1, 1);
        f.grid.SetEditable(flexEDNone);
        f.log.clear();
        QTest::keyClicks(f.Focus(), QStringLiteral("x"));
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.log, QStringList{"KeyPress 120"});
    }

    void validateEditRefusalKeepsEditorAndOldText() {
        GridFixture f;
        QVERIFY(f.Ready());
        int afterEdits = 0;
        QObject::connect(&f.grid, &FlexGrid::ValidateEdit,
                         [&](int, int, bool& cancel) { cancel = f.grid.EditText() == QStringLiteral("bad"); });
        QObject::connect(&f.grid, &FlexGrid::AfterEdit, [&](int, int) { ++afterEdits; });
        f.grid.SetTextMatrix(2, 1, QStringLiteral("old"));
        f.grid.Select(2, 1);
        QTest::keyClicks(f.Focus(), QStringLiteral("bad"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(2, 1), QStringLiteral("old"));
        // Moving away is refused too while the text is refused.
        QTest::keyClick(f.Focus(), Qt::Key_Tab);
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.Col(), 1);
        QCOMPARE(afterEdits, 0);
        f.grid.SetEditText(QStringLiteral("good"));
        QTest::keyClick(f.Focus(), Qt::Key_Tab);
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(2, 1), QStringLiteral("good"));
        QCOMPARE(f.grid.Col(), 2);
        QCOMPARE(afterEdits, 1);
        // A handler may rewrite the text before it is stored.
        QObject::connect(&f.grid, &FlexGrid::ValidateEdit,
                         [&](int, int, bool&) { f.grid.SetEditText(f.grid.EditText().trimmed()); });
        QTest::keyClicks(f.Focus(), QStringLiteral(" 7 "));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(2, 2), QStringLiteral("7"));
    }

    void keyPressEditCanChangeOrDropAKey() {
        GridFixture f;
        QVERIFY(f.Ready());
        QObject::connect(&f.grid, &FlexGrid::KeyPressEdit, [](int, int, int& key) {
            if (key == 'a')
                key = 'b';
            else if (key == 'x')
                key = 0;
        });
        f.grid.Select(1, 0);
        QTest::keyClicks(f.Focus(), QStringLiteral("axa1"));
        QCOMPARE(f.grid.EditText(), QStringLiteral("bb1"));
        QTest::keyClick(f.Focus(), Qt::Key_Escape);
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(1, 0), QString());
        // A key dropped on the grid itself opens nothing.
        QObject::connect(&f.grid, &FlexGrid::KeyPress, [](int& key) {
            if (key == 'q') key = 0;
        });
        QTest::keyClicks(f.Focus(), QStringLiteral("q"));
        QVERIFY(!f.grid.IsEditing());
    }

    void enterSentOnAsTabMovesToTheNextShownCell() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.SetColHidden(2, true);
        // The windows drop Enter in the editor and send a Tab keystroke instead.
        QObject::connect(&f.grid, &FlexGrid::KeyPressEdit, [](int, int, int& key) {
            if (key != 13) return;
            key = 0;
            QCoreApplication::postEvent(
                QApplication::focusWidget(),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
        });
        f.grid.Select(1, 1);
        QTest::keyClicks(f.Focus(), QStringLiteral("5"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("5"));
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.Col(), 3);
        // Tab at the end of a row goes on to the next row; Shift+Tab comes back.
        QTest::keyClick(f.Focus(), Qt::Key_Tab);
        QCOMPARE(f.grid.Row(), 2);
        QCOMPARE(f.grid.Col(), 0);
        QTest::keyClick(f.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.Col(), 3);
    }

    void cellEventsOnMoves() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.Select(1, 0);
        int changes = 0;
        QObject::connect(&f.grid, &FlexGrid::RowColChange, [&]() { ++changes; });
        f.log.clear();
        QTest::keyClick(f.Focus(), Qt::Key_Down);
        QTest::keyClick(f.Focus(), Qt::Key_Right);
        f.grid.SetCol(3);
        QCOMPARE(f.log, (QStringList{"LeaveCell 1,0", "EnterCell 2,0", "LeaveCell 2,0", "EnterCell 2,1",
                                     "LeaveCell 2,1", "EnterCell 2,3"}));
        QCOMPARE(changes, 3);
        // Up stops at the first data row: the heading row is never current by key.
        QTest::keyClick(f.Focus(), Qt::Key_Up);
        QTest::keyClick(f.Focus(), Qt::Key_Up);
        QCOMPARE(f.grid.Row(), 1);
        // KeyDown can swallow a key.
        QObject::connect(&f.grid, &FlexGrid::KeyDown, [](int& key, int) {
            if (key == 40) key = 0;
        });
        QTest::keyClick(f.Focus(), Qt::Key_Down);
        QCOMPARE(f.grid.Row(), 1);
    }

    // An entry grid's lines end at their first blank row, where the next
    // line is typed: Down, on the cell or in its editor, PageDown and
    // Ctrl+End never go onto a blank row below it (the row after would send
    // the keyboard out of the lines, or drop the next key); Down from a line
    // to that row, and from a blank row to a line below, still moves. A
    // sheet's blank rows are cells like any other, and so are a list's.
    void downStopsAtTheEndOfAnEntryGridsLines_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<int>("kind"); // 0 entry grid, 1 sheet, 2 list
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Down on the only blank line") << int(Qt::Key_Down) << false << 0 << 1 << 1;
        QTest::newRow("Down in its editor") << int(Qt::Key_Down) << true << 0 << 1 << 1;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << false << 0 << 1 << 1;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << false << 0 << 1 << 1;
        QTest::newRow("Down from a line") << int(Qt::Key_Down) << false << 0 << -2 << 3;
        QTest::newRow("Down on the line after the lines") << int(Qt::Key_Down) << false << 0 << -3 << 3;
        QTest::newRow("Down from a blank line to a line") << int(Qt::Key_Down) << false << 0 << -1 << 2;
        QTest::newRow("sheet") << int(Qt::Key_Down) << false << 1 << 1 << 2;
        QTest::newRow("list") << int(Qt::Key_Down) << false << 2 << 1 << 2;
    }

    void downStopsAtTheEndOfAnEntryGridsLines() {
        QFETCH(int, key);
        QFETCH(bool, inEditor);
        QFETCH(int, kind);
        QFETCH(int, from);
        QFETCH(int, to);
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.SetEntryGrid(kind != 2);
        f.grid.SetSheet(kind == 1);
        f.grid.SetRows(8);
        // A negative start: rows 2 and 3 hold lines (row 1 blank between
        // them and the heading), the start row is -from.
        if (from < 0) {
            f.grid.SetTextMatrix(2, 0, QStringLiteral("A"));
            from = -from;
        }
        f.grid.Select(from, 0);
        if (inEditor) {
            QTest::keyClick(f.Focus(), Qt::Key_F2);
            QVERIFY(f.grid.IsEditing());
        }
        QTest::keyClick(f.Focus(), Qt::Key(key), key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(f.grid.Row(), to);
        QVERIFY(f.grid.IsActiveControl());
    }

    // The windows decide on entering a cell whether it may be edited, and
    // some open the editor there at once; the decision holds for the keys,
    // Tabs and clicks that follow.
    void editableDecidedOnEnteringEachCell() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.SetEditable(flexEDNone);
        QObject::connect(&f.grid, &FlexGrid::EnterCell, [&f]() {
            const int c = f.grid.Col();
            f.grid.SetEditable(c == 1 || c == 3 ? flexEDKbdMouse : flexEDNone);
            if (c == 3) f.grid.EditCell();
        });
        f.grid.Select(1, 0);
        QTest::keyClicks(f.Focus(), QStringLiteral("x"));
        QVERIFY(!f.grid.IsEditing());
        QTest::keyClick(f.Focus(), Qt::Key_Tab);
        QCOMPARE(f.grid.Col(), 1);
        QTest::keyClicks(f.Focus(), QStringLiteral("ab"));
        QVERIFY(f.grid.IsEditing());
        // Tab out of the editor into a closed cell: typing there changes nothing.
        QTest::keyClick(f.Focus(), Qt::Key_Tab);
        QCOMPARE(f.grid.Col(), 2);
        QVERIFY(!f.grid.IsEditing());
        QTest::keyClicks(f.Focus(), QStringLiteral("y"));
        QVERIFY(!f.grid.IsEditing());
        // Into a cell whose handler opens the editor itself.
        QTest::keyClick(f.Focus(), Qt::Key_Tab);
        QCOMPARE(f.grid.Col(), 3);
        QVERIFY(f.grid.IsEditing());
        QTest::keyClicks(f.Focus(), QStringLiteral("9"));
        // A click on a closed cell ends that edit and opens nothing.
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellCenter(2, 0));
        QVERIFY(!f.grid.IsEditing());
        QTest::keyClicks(f.Focus(), QStringLiteral("z"));
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(1, 0), QString());
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("ab"));
        QCOMPARE(f.grid.TextMatrix(1, 2), QString());
        QCOMPARE(f.grid.TextMatrix(1, 3), QStringLiteral("9"));
        QCOMPARE(f.grid.TextMatrix(2, 0), QString());
    }

    // An editor the window opens as its cell is entered holds the cell's text
    // selected; until typing begins there, Left and Right go on from cell to
    // cell as on a cell without an editor. Once typed into, or opened by the
    // user (F2), they move the caret.
    void arrowsLeaveAnEditorTheWindowOpenedUntilTypingBegins() {
        GridFixture f;
        QVERIFY(f.Ready());
        QObject::connect(&f.grid, &FlexGrid::EnterCell, [&f]() {
            if (f.grid.Col() >= 1) f.grid.EditCell();
        });
        f.grid.SetTextMatrix(1, 2, QStringLiteral("500"));
        f.grid.Select(1, 2);
        QVERIFY(f.grid.IsEditing());
        QTest::keyClick(f.Focus(), Qt::Key_Left);
        QCOMPARE(f.grid.Col(), 1);
        QVERIFY(f.grid.IsEditing());
        QTest::keyClick(f.Focus(), Qt::Key_Left);
        QCOMPARE(f.grid.Col(), 0);
        QTest::keyClick(f.Focus(), Qt::Key_Right);
        QTest::keyClick(f.Focus(), Qt::Key_Right);
        QCOMPARE(f.grid.Col(), 2);
        QCOMPARE(f.grid.TextMatrix(1, 2), QStringLiteral("500")); // passed by, unchanged
        // Typing has begun: the arrows are the caret's.
        QTest::keyClicks(f.Focus(), QStringLiteral("12"));
        QTest::keyClick(f.Focus(), Qt::Key_Left);
        QTest::keyClicks(f.Focus(), QStringLiteral("3"));
        QCOMPARE(f.grid.Col(), 2);
        QCOMPARE(f.grid.EditText(), QStringLiteral("132"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 2), QStringLiteral("132"));
        // Opened by F2, the editor is the user's at once.
        f.grid.Select(1, 0);
        QTest::keyClick(f.Focus(), Qt::Key_F2);
        QVERIFY(f.grid.IsEditing());
        QTest::keyClick(f.Focus(), Qt::Key_Right);
        QCOMPARE(f.grid.Col(), 0);
    }

    // A window that opens the editor on a key (any key starts editing) gets
    // that key into it: a BackSpace on a cell not being edited empties it.
    void backSpaceThatOpensTheEditorActsInIt() {
        GridFixture f;
        QVERIFY(f.Ready());
        QObject::connect(&f.grid, &FlexGrid::KeyDown, [&f](int& k, int) {
            if (k == 8 || k >= 32) f.grid.EditCell();
        });
        f.grid.SetTextMatrix(1, 1, QStringLiteral("old"));
        f.grid.Select(1, 1);
        QVERIFY(!f.grid.IsEditing());
        QTest::keyClick(f.Focus(), Qt::Key_Backspace);
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.EditText(), QString());
        QTest::keyClicks(f.Focus(), QStringLiteral("new"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("new"));
    }

    void editorLengthLimitSetBeforeEdit() {
        GridFixture f;
        QVERIFY(f.Ready());
        QObject::connect(&f.grid, &FlexGrid::BeforeEdit,
                         [&](int, int c, bool&) { f.grid.SetEditMaxLength(c == 1 ? 3 : 0); });
        f.grid.Select(1, 1);
        QTest::keyClicks(f.Focus(), QStringLiteral("12345"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("123"));
        f.grid.Select(1, 2);
        QTest::keyClicks(f.Focus(), QStringLiteral("12345"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 2), QStringLiteral("12345"));
    }

    void cellButtonOfAnEllipsisColumn() {
        GridFixture f;
        QVERIFY(f.Ready());
        QList<QPoint> pressed;
        QObject::connect(&f.grid, &FlexGrid::CellButtonClick, [&](int r, int c) { pressed << QPoint(c, r); });
        f.grid.SetColComboList(0, QStringLiteral("..."));
        f.grid.Select(2, 0);
        // Typing does not reach the cell while it shows its button...
        QTest::keyClicks(f.Focus(), QStringLiteral("7"));
        QVERIFY(!f.grid.IsEditing());
        // ...the button raises the event...
        const int right = (f.grid.Cell(flexcpLeft, 2, 0).toInt() + f.grid.Cell(flexcpWidth, 2, 0).toInt()) / 15;
        const QPoint onButton =
            f.View()->viewport()->mapFrom(&f.grid, QPoint(right - 6, f.grid.Cell(flexcpTop, 2, 0).toInt() / 15 + 8));
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
        QCOMPARE(pressed, QList<QPoint>{QPoint(0, 2)});
        QVERIFY(!f.grid.IsEditing());
        // ...and a window that empties the list on KeyDown lets the key through.
        QObject::connect(&f.grid, &FlexGrid::KeyDown, [&](int&, int) { f.grid.SetColComboList(0, QString()); });
        QTest::keyClicks(f.Focus(), QStringLiteral("7"));
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.EditText(), QStringLiteral("7"));
    }

    void mouseSelectsClicksAndDoubleClickEdits() {
        GridFixture f;
        QVERIFY(f.Ready());
        int clicks = 0, doubles = 0;
        QObject::connect(&f.grid, &FlexGrid::Click, [&]() { ++clicks; });
        QObject::connect(&f.grid, &FlexGrid::DblClick, [&]() { ++doubles; });
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellCenter(3, 2));
        QCOMPARE(f.grid.Row(), 3);
        QCOMPARE(f.grid.Col(), 2);
        QCOMPARE(clicks, 1);
        QVERIFY(!f.grid.IsEditing());
        QTest::mouseDClick(f.View()->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellCenter(3, 2));
        QCOMPARE(doubles, 1);
        QVERIFY(f.grid.IsEditing());
        // A click elsewhere ends the edit first.
        QTest::keyClicks(f.Focus(), QStringLiteral("z"));
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellCenter(1, 0));
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(3, 2), QStringLiteral("z"));
        QCOMPARE(f.grid.Row(), 1);
    }

    void booleanColumnTogglesByClickAndSpace() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.SetColDataType(3, flexDTBoolean);
        f.grid.SetTextMatrix(1, 3, QStringLiteral("False"));
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellCenter(1, 3));
        QCOMPARE(f.grid.TextMatrix(1, 3), QStringLiteral("True"));
        QTest::keyClick(f.Focus(), Qt::Key_Space);
        QCOMPARE(f.grid.TextMatrix(1, 3), QStringLiteral("False"));
        QVERIFY(!f.grid.IsEditing());
        f.grid.SetEditable(flexEDNone);
        QTest::keyClick(f.Focus(), Qt::Key_Space);
        QCOMPARE(f.grid.TextMatrix(1, 3), QStringLiteral("False"));
    }

    void focusLeavingTheGridEndsTheEdit() {
        QWidget window;
        auto* grid = new FlexGrid(&window);
        auto* other = new QLineEdit(&window);
        grid->setGeometry(0, 0, 300, 150);
        other->setGeometry(0, 160, 100, 20);
        grid->SetEditable(true);
        int lost = 0;
        QObject::connect(grid, &FlexGrid::LostFocus, [&]() { ++lost; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->Select(1, 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k"));
        QVERIFY(grid->IsEditing());
        other->setFocus();
        QVERIFY(!grid->IsEditing());
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("k"));
        QCOMPARE(lost, 1);
    }

    // A window writing the cell whose editor is open (a clear after a save):
    // the editor shows what was written, and the keyboard leaving the grid
    // does not put back what had been typed there.
    void aCellWrittenUnderItsEditorKeepsWhatWasWritten_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("written");
        QTest::newRow("its text set") << 0 << "5";
        QTest::newRow("its text emptied") << 0 << "";
        QTest::newRow("the grid's text cleared") << 1 << "";
        QTest::newRow("the cells cleared") << 2 << "";
    }
    void aCellWrittenUnderItsEditorKeepsWhatWasWritten() {
        QFETCH(int, how);
        QFETCH(QString, written);
        QWidget window;
        auto* grid = new FlexGrid(&window);
        auto* other = new QLineEdit(&window);
        grid->setGeometry(0, 0, 300, 150);
        other->setGeometry(0, 160, 100, 20);
        grid->SetEditable(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->Select(1, 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("300"));
        QVERIFY(grid->IsEditing());
        if (how == 0) grid->SetTextMatrix(1, 1, written);
        if (how == 1) grid->Clear(flexClearScrollable, flexClearText);
        if (how == 2) grid->Clear();
        QCOMPARE(grid->EditText(), written);
        other->setFocus();
        QVERIFY(!grid->IsEditing());
        QCOMPARE(grid->TextMatrix(1, 1), written);
    }

    // Keys the cell editor does not take (Shift before a capital, F-keys,
    // PgUp, PgDn) once went from the editor up to the grid and back into the
    // editor until the stack ran out: the second capital letter typed into a
    // cell ended the program.
    void keysTheEditorDoesNotTakeGoOnToTheWindowOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift of a capital") << int(Qt::Key_B) << int(Qt::ShiftModifier);
        for (int key : {int(Qt::Key_F1), int(Qt::Key_F3), int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F7),
                        int(Qt::Key_PageUp), int(Qt::Key_PageDown)})
            QTest::newRow(qPrintable(QKeySequence(key).toString())) << key << int(Qt::NoModifier);
    }
    void keysTheEditorDoesNotTakeGoOnToTheWindowOnce() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The window around the grid sees what the grid leaves to it.
        class Window : public QWidget {
        public:
            QList<int> keys;

        protected:
            void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
        } window;
        auto* grid = new FlexGrid(&window);
        grid->setGeometry(0, 0, 400, 200);
        grid->SetCols(3);
        grid->SetRows(12);
        grid->SetEditable(true);
        QList<int> editKeys;
        QObject::connect(grid, &FlexGrid::KeyDownEdit, [&](int, int, int& code, int) { editKeys << code; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->Select(1, 1);
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, QStringLiteral("A"),
                            Qt::ShiftModifier);
        QVERIFY(grid->IsEditing());
        editKeys.clear();
        window.keys.clear();
        // As a keyboard sends it: Shift pressed before the capital.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key),
                            key == Qt::Key_B ? QStringLiteral("B") : QString(), Qt::KeyboardModifiers(modifiers));
        QVERIFY(grid->IsEditing());
        const QList<int> once = {key == Qt::Key_B ? int(Qt::Key_Shift) : key};
        QCOMPARE(window.keys, once);
        QCOMPARE(editKeys.size(), key == Qt::Key_B ? 2 : 1); // Shift, then B
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid->TextMatrix(1, 1), key == Qt::Key_B ? QStringLiteral("AB") : QStringLiteral("A"));
    }

    // The two rules of every cell that asks for a value: an editor the
    // keyboard reaches has its text selected, so what is typed replaces the
    // value (the window giving the grid the keyboard once it opened the
    // editor, as its 修改 does; the cell asked again after its check
    // refused what was typed), and a refusal asked again keeps the value the
    // cell held until one is taken.
    void anEditorTheKeyboardReachesHasItsTextSelected_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("the grid given the keyboard by its window") << false;
        QTest::newRow("the cell asked again after a refusal") << true;
    }
    void anEditorTheKeyboardReachesHasItsTextSelected() {
        QFETCH(bool, refused);
        GridFixture f;
        QVERIFY(f.Ready());
        QObject::connect(&f.grid, &FlexGrid::ValidateEdit, [&](int, int, bool& cancel) {
            if (f.grid.EditText() != QStringLiteral("99")) return;
            cancel = true;
            f.grid.RefuseEdit();
        });
        f.grid.SetTextMatrix(1, 1, QStringLiteral("800"));
        f.grid.Select(1, 1);
        if (refused) {
            QTest::keyClicks(f.Focus(), QStringLiteral("99"));
            QTest::keyClick(f.Focus(), Qt::Key_Return);
            QCoreApplication::processEvents(); // the key's work done: the cell is asked again
            QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("800"));
        } else {
            f.grid.EditCell();
            f.grid.setFocus();
        }
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.Focus(), f.Editor());
        QCOMPARE(f.Editor()->selectedText(), f.Editor()->text());
        QTest::keyClicks(f.Focus(), QStringLiteral("5100"));
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QVERIFY(!f.grid.IsEditing());
        QCOMPARE(f.grid.TextMatrix(1, 1), QStringLiteral("5100"));
    }

    // The editor covers the cell as it is drawn, the last column stretched to
    // the grid's edge included: the cell's own text never shows beside what is
    // typed.
    void anEditorCoversTheCellAsDrawn() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.SetExtendLastCol(true);
        f.grid.SetTextMatrix(1, 3, QStringLiteral("800.00"));
        QCoreApplication::processEvents();
        const int drawn = f.View()->horizontalHeader()->sectionSize(3);
        QVERIFY(drawn > 100); // wider than its 1500 twips
        f.grid.Select(1, 3);
        f.grid.EditCell();
        QVERIFY(f.Editor());
        QVERIFY2(f.Editor()->width() >= drawn - 1,
                 qPrintable(QStringLiteral("editor %1 px, cell %2 px").arg(f.Editor()->width()).arg(drawn)));
    }

    // A key sent to the grid itself while a cell is edited is the editor's.
    void aKeySentToTheGridWhileEditingGoesToTheEditor() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.Select(1, 1);
        QTest::keyClicks(f.Focus(), QStringLiteral("a"));
        QVERIFY(f.grid.IsEditing());
        f.log.clear();
        QTest::keyClicks(f.View(), QStringLiteral("b"));
        QTest::keyClick(f.View(), Qt::Key_F5);
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.EditText(), QStringLiteral("ab"));
        QCOMPARE(f.log, (QStringList{"KeyPressEdit 98"}));
    }

    // A character of any script goes into the cell, typed on the grid before
    // the cell is edited and into its editor while it is, whichever way the
    // window system delivers it: a key event that carries the character
    // (X11 gives a key it has no keyboard key for the character's upper-case
    // code, a driver may give 0) or an input method's committed text.
    void aCharacterOfAnyScriptGoesIntoTheCell_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");
        const QString mixed = QStringLiteral("AbCdEF'中x9");
        const QString scripts = QStringLiteral("Ωж한あ\U0001F600𠀀é");
        for (int way = 0; way < 3; ++way) {
            const char* name[] = {"key as X11 names it", "key without a code", "input method"};
            QTest::addRow("mixed, %s", name[way]) << mixed << way;
            QTest::addRow("scripts, %s", name[way]) << scripts << way;
        }
    }
    void aCharacterOfAnyScriptGoesIntoTheCell() {
        QFETCH(QString, typed);
        QFETCH(int, way);
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.Select(1, 1);
        f.log.clear();
        QStringList pressed;
        for (const uint c : typed.toUcs4()) {
            const char32_t ch = c;
            const QString one = QString::fromUcs4(&ch, 1);
            // The first key, on the grid, opens the editor and goes into it.
            if (pressed.isEmpty() && way != 2) pressed << QStringLiteral("KeyPress %1").arg(c);
            pressed << QStringLiteral("KeyPressEdit %1").arg(c);
            if (way == 2) {
                CommitText(f.Focus(), one);
                continue;
            }
            const int key = c < 0x80 || way == 0 ? int(QChar::toUpper(c)) : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
            QApplication::sendEvent(f.Focus(), &press);
            QApplication::sendEvent(f.Focus(), &release);
        }
        QVERIFY(f.grid.IsEditing());
        QCOMPARE(f.grid.EditText(), typed);
        QTest::keyClick(f.Focus(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 1), typed);
        // Every character passed the grid's key events.
        f.log.removeIf([](const QString& l) { return !l.startsWith(QStringLiteral("KeyPress")); });
        pressed << QStringLiteral("KeyPressEdit 13");
        QCOMPARE(f.log, pressed);
    }

    // A grid cut to its headings and filled again (a new document, a list
    // refilled) shows no current cell while the keyboard is elsewhere, and
    // is entered on its first data row: the keys typed there land in it, not
    // on the heading. A row the window names after the fill stands; a hidden
    // heading column gives way to the first column that shows.
    void aRefilledGridTakesTheKeyboardOnItsFirstDataRow_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("rows set") << "rows" << 1 << 2;
        QTest::newRow("rows added one by one") << "additem" << 1 << 2;
        QTest::newRow("first row and the column hidden") << "hidden" << 2 << 0;
        QTest::newRow("a row the window names") << "named" << 3 << 1;
        QTest::newRow("named on a hidden heading column") << "fixed" << 2 << 1;
        QTest::newRow("cut without headings, its row made one") << "headings" << 1 << 2;
    }
    void aRefilledGridTakesTheKeyboardOnItsFirstDataRow() {
        QFETCH(QString, fill);
        QFETCH(int, row);
        QFETCH(int, col);
        QWidget window;
        auto* grid = new FlexGrid(&window);
        auto* other = new QLineEdit(&window);
        grid->setGeometry(0, 0, 400, 150);
        other->setGeometry(0, 160, 100, 20);
        grid->SetCols(4);
        grid->SetRows(4);
        grid->SetEditable(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        grid->Select(3, 3);
        if (fill == u"headings") grid->SetFixedRows(0);
        grid->SetRows(1);
        QCOMPARE(grid->Row(), 0);
        if (fill == u"headings") grid->SetFixedRows(1);
        grid->SetCol(2);
        if (fill == u"additem") {
            for (int i = 0; i < 3; ++i) grid->AddItem(QString());
        } else {
            grid->SetRows(4);
        }
        if (fill == u"hidden") {
            grid->SetRowHidden(1, true);
            grid->SetColHidden(2, true);
        }
        if (fill == u"named") grid->Select(3, 1);
        if (fill == u"fixed") {
            grid->SetFixedCols(1);
            grid->SetColHidden(0, true);
            grid->Select(2, 0);
        }
        // While the keyboard is elsewhere the refilled list shows as before.
        QCOMPARE(grid->Row(), fill == u"named" ? 3 : fill == u"fixed" ? 2 : 0);
        int seen = -1;
        const auto entry = QObject::connect(grid, &FlexGrid::GotFocus, [&] { seen = grid->Row(); });
        QTest::keyClick(other, Qt::Key_Tab);
        QObject::disconnect(entry);
        QCOMPARE(seen, row); // the window's own entry sees the data row
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), col);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid->TextMatrix(row, col), QStringLiteral("zz"));
        QCOMPARE(grid->TextMatrix(0, col), QString());
        // Moving on from there and back keeps the user's row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        other->setFocus();
        grid->setFocus();
        QCOMPARE(grid->Row(), grid->Rows() - 1 > row ? row + 1 : row);
    }

    // Cut and filled again while it has the keyboard (查询 pressed by its key
    // on a list), the grid stands on its first data row once the filling is
    // over, with the events of a move, so the window follows it; a grid with
    // nothing but headings stays there, and takes its first row when one
    // comes.
    void aGridRefilledWhileItHasTheKeyboardMovesToItsFirstDataRow() {
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.Select(4, 1);
        int changes = 0;
        QObject::connect(&f.grid, &FlexGrid::RowColChange, [&] { ++changes; });
        f.log.clear();
        f.grid.SetRows(1);
        f.grid.SetRows(3);
        f.grid.SetTextMatrix(1, 1, QStringLiteral("a"));
        QCOMPARE(f.grid.Row(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.Col(), 0);
        QCOMPARE(f.log, QStringList{"EnterCell 1,0"});
        QCOMPARE(changes, 1);

        // A row the window names once the fill is done stands.
        f.grid.SetRows(1);
        f.grid.SetRows(4);
        f.grid.Select(2, 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.grid.Row(), 2);

        // Nothing but headings: no data row to go to, until one is added.
        f.grid.SetRows(1);
        QCoreApplication::processEvents();
        QCOMPARE(f.grid.Row(), 0);
        f.grid.AddItem(QStringLiteral("x"));
        QCoreApplication::processEvents();
        QCOMPARE(f.grid.Row(), 1);
    }

    // Such a character is heard as a key first (the code an input method's
    // key has), as windows that take a cell's button away on any key and
    // start the edit themselves expect; a window may refuse it there.
    void aCharacterWithoutAKeyIsHeardAsAKeyDown_data() {
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<bool>("refused");
        QTest::newRow("key") << false << false;
        QTest::newRow("input method") << true << false;
        QTest::newRow("key refused") << false << true;
        QTest::newRow("input method refused") << true << true;
    }
    void aCharacterWithoutAKeyIsHeardAsAKeyDown() {
        QFETCH(bool, inputMethod);
        QFETCH(bool, refused);
        GridFixture f;
        QVERIFY(f.Ready());
        f.grid.SetColComboList(1, QStringLiteral("..."));
        QList<int> downs;
        QObject::connect(&f.grid, &FlexGrid::KeyDown, [&](int& code, int) {
            downs << code;
            if (refused) {
                code = 0;
            } else if (code >= 32) {
                f.grid.SetColComboList(1, QString());
                f.grid.EditCell();
            }
        });
        f.grid.Select(1, 1);
        if (inputMethod) {
            CommitText(f.Focus(), QStringLiteral("中"));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0x4E2D, Qt::NoModifier, QStringLiteral("中"));
            QApplication::sendEvent(f.Focus(), &press);
        }
        QCOMPARE(downs, QList<int>{229});
        QCOMPARE(f.grid.IsEditing(), !refused);
        if (!refused) QCOMPARE(f.grid.EditText(), QStringLiteral("中"));
    }
};

QTEST_MAIN(TestFlexGridEdit)
#include "test_flexgrid_edit.moc"
