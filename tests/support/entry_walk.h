#pragma once
// A window entered whole by keys alone, as a person who works by Enter enters
// it: from the window's opening, the keyboard goes from stop to stop in the
// window's own order. At each stop the walk first checks that the keyboard is
// there (the control, and for a grid its current cell), types the stop's text
// key by key and presses the key that leaves it; a message or a picker the
// key brings up is answered as the person answers it. Then the window's save
// key, what the save says, and the book's rows read field by field.
//
// A window's walk is one row of a table:
//
//   walk::Walk w;
//   w.menuKey = "iIn"; w.windowClass = "frmIIn";
//   w.stops = {{"txtinno", "RK9"}, {"cboInType", ""}, ...,
//              {"vsFlgList@1,0", "A001"}, {"vsFlgList@1,3", "5"}, ...};
//   w.checks = {{"select ...", "..."}};
//   walk::Run(w);
#include "support/test_book.h"

#include <QString>
#include <QVector>
#include <functional>

class QWidget;
class UiScript;

namespace walk {

// What a key brings up, set as UiScript expectations before the key.
using Expect = std::function<void(UiScript&)>;

struct Stop {
    // Where the keyboard must be as the walk reaches the stop: the control's
    // name as drive::FocusName gives it (a lookup box by its own name, a grid
    // by the grid's), and for a grid its current cell: "vsFlgList@1,0" is
    // row 1, column 0 of the grid vsFlgList. Empty: not checked.
    QString at;
    // Typed there key by key (characters beyond ASCII as keys that carry them).
    // "{book}" stands for the path of the walk's book (a login types it).
    QString typed;
    // The key that leaves the stop; 0 for none.
    int key = Qt::Key_Return;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The messages and pickers the typing and the key bring up, in order.
    Expect expect;
    // After the typing, before the key: the stop's lookup button is pressed
    // with the mouse (the button of the lookup box that has the keyboard, or
    // of the grid's current cell), for a picker no key opens. Its picker is
    // one of expect's.
    bool button = false;
    // After the typing, before the key: the lookup button of the box of that
    // name pressed with the mouse, the keyboard staying where it is (a box
    // no key enters, filled by its button only). Its picker is one of
    // expect's.
    QString buttonOf;
    // After the typing, before the key: the current cell of the grid that
    // has the keyboard is double-clicked with the mouse (a document opened
    // from a list, which no key opens).
    bool doubleClick = false;
    // A button of the window clicked after the key (a word the window gives
    // no key at this stop: the wizard's 下一步), or empty.
    QString press;
    // A window the key brings forward (the item card from a line's code, a
    // card from a lookup, a document from a list), by its class; empty for
    // none. It must come to the front; `inOpened` then acts in it (without
    // one, Ctrl+Q closes it), and the walk goes on in the walked window,
    // where the keyboard must be back in the control the window was opened
    // from.
    QString opens;
    std::function<void(QWidget*)> inOpened;
    // A control clicked with the mouse as the stop begins, before the `at`
    // check (a box, or a grid's cell "vsF1@2,5"), as a person who goes there
    // by the mouse; empty for none. The keyboard must then be at `at` (where
    // the click leaves it: in the box clicked, or still in a box whose
    // leaving check asked it again). What the click brings up is the stop's
    // expect, with what the typing and the key bring up. Typed ahead, the
    // keys before it are handed on first, as a person waits to click.
    QString click;
    // The cell the keyboard is on takes no key, and is a stop all the same
    // (a cell reached by Tab, which may visit every cell). A grid stop reached
    // by Enter must take a key: what is typed there would be lost.
    bool noKey = false;
};

// A list the window shows after the walk, read instead of the book (a list
// filter's row): the texts of one column of the grid's data rows, joined by
// blanks, as shown.
struct Shown {
    QString grid;
    int col = 0;
    QString expected;
    // The window that shows the list, by its class, when it is another than
    // the walked one (the report a chooser opened); empty: the walked window.
    QString window;
};

// One value the book holds after the save: a query giving one value
// (group_concat for several rows) and the text it must read, on the book the
// window worked on (the one a window made and logged into, when it made one).
struct Check {
    QString sql;
    QString expected;
};

struct Walk {
    // The window, opened as its menu item opens it (the key, then the class
    // the registry makes); or by `open`, for a window no menu item opens.
    QString menuKey;
    QString windowClass;
    std::function<QWidget*()> open;
    TestBook::Source source = TestBook::Sample;
    // Before the window opens, on the logged-in book.
    std::function<void(TestBook&)> fixture;
    // What the opening brings up.
    Expect opened;
    // A toolbar word pressed first ("新增", "修改"), or empty; and what it
    // brings up.
    QString firstWord;
    Expect first;
    QVector<Stop> stops;
    // The window's save key (Ctrl+S for 保存) and what the save brings up;
    // saveKey 0: nothing is saved (a setting window saved at a stop).
    int saveKey = Qt::Key_S;
    Qt::KeyboardModifiers saveModifiers = Qt::ControlModifier;
    // A toolbar word pressed in place of the save key (a list's 查询, which
    // has no key); empty: the key.
    QString saveWord;
    Expect saved;
    // A control clicked with the mouse before the save key, as a person who
    // clicks a box and saves from there ("kvtPowerMan", a grid's cell
    // "vsFG@2,3"); empty: the save is given where the last stop left the
    // keyboard.
    QString saveFrom;
    // Where the next entry starts after the save, as a stop names the place:
    // the keyboard must be there, and one character typed next (at a person's
    // pace, or in the burst queued with the save key) must land in that box or
    // open that grid cell's editor with it. Empty: the first stop, where the
    // new entry the window starts after its save begins. A list's 查询 (a
    // save word) starts no entry and is not followed by a key.
    QString afterSave;
    // The character typed there: a digit, which every first box takes, unless
    // the row names another.
    QString typedAfterSave = QStringLiteral("1");
    // Why no key follows the save (the window keeps what it saved, or the
    // keyboard stays where the row's window puts it for a reason of its own);
    // empty: one does.
    QString noKeyAfterSave;
    QVector<Check> checks;
    // Queries read on the book before the window opens that must read the
    // same after the save: a stored record walked after 修改 by Enter alone
    // and saved keeps every column.
    QStringList unchanged;
    QVector<Shown> shown;
    // What the window leaves beside the book (who is logged in), checked
    // after the book's rows with the test's own comparisons.
    std::function<void()> state;
    // What closing the window after the walk brings up: the question before
    // an entry the walk leaves unsaved (its save stopped), answered.
    Expect closed;
};

// Stops as a row names them: typed at `at` and left by Enter (what the
// typing and the key bring up in expect); left by another key (an arrow
// between options, a shortcut) or by none (key 0).
Stop At(const QString& at, const QString& typed = QString(), Expect expect = {});
Stop Key(const QString& at, const QString& typed, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         Expect expect = {});
// A code or name of nothing typed at `at` and left by key: refused with
// "“<typed>”不存在！", answered, and asked again there.
Stop Unknown(const QString& at, const QString& typed, int key = Qt::Key_Return,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A text that is no date typed at `at` and left by key: refused with
// "“<said>”不是有效的日期！" (said: what the box's key filter let in, the
// typed text where it passes whole), answered, and asked again there.
Stop NoDate(const QString& at, const QString& typed, const QString& said = QString(), int key = Qt::Key_Return);
// A stop reached on purpose where no key is taken (a list shown to be read,
// a cell of a line that takes none), left by key (0: by none).
Stop NoKey(const QString& at, int key = Qt::Key_Return);

// The walk with stops inserted before its stop at (refused values typed and
// left first: each must keep the keyboard in its box, so the good value typed
// next lands there and is saved).
Walk RefusedBefore(Walk w, const QString& at, const QVector<Stop>& refused);

// A family's table of walks, one row per window: its name and its walk.
struct Row {
    const char* name;
    Walk (*make)();
};

// The table as a data-driven test: its rows as the test's data (an "index"
// column), and the walk of the row that runs.
void AddRows(const Row* rows, int count);
void RunRow(const Row* rows);

// Runs the walk on a fresh book (the book-integrity check on at its end),
// failing the running test at the first stop where the keyboard is not where
// the row says, where the window in front has no control of its own with the
// keyboard (after every stop, message and the save), at any message or picker
// not expected, and at every value the book does not hold as typed. Then it
// runs the walk again on another fresh book as a burst: the keys of the stops
// are queued before the first of them is handled, as a person typing ahead
// of the window sends them (up to each stop that brings up a message, a
// picker or a window, or presses a button, which the person waits for); the
// book must read the same.
void Run(const Walk& walk);
// Then it runs the walk again, once for each number of rounds of the event
// loop from one on, each key handed on that many rounds after the one
// before (wherever the work of that key has got to), until every key comes
// after the work of the one before is done (kMostRounds at most); each run
// on a fresh book, which must read the same.
constexpr int kMostRounds = 12;
// One of the runs (Arriving: each key one round after the one before).
enum class Typing { Paced, Burst, Arriving };
void Run(const Walk& walk, Typing typing);

// Where the keyboard is in window, as a stop names it ("txtMemo",
// "vsFlgList@2,3"); empty when it is not in the window.
QString Where(QWidget* window);
// Whether the window in front has a control of its own with the keyboard (or
// holds it itself, having no field); else what is wrong.
QString KeyboardFault();

// Picker answers for UiScript::ExpectModal: Enter on the list as it opened
// (its first data row, shown selected), Down then Enter (the second row), and
// 退出 (nothing picked).
// A stop whose lookup button is pressed, its picker answered by the row of
// code (in the list's first column).
Stop Picked(const QString& at, const QString& code, int key = Qt::Key_Return);
// At the stop at, with no key: the lookup button of box pressed, its picker
// answered by the row of code; the keyboard stays at at.
Stop PickedBy(const QString& at, const QString& box, const QString& code);

std::function<int(QWidget*)> PickFirst();
std::function<int(QWidget*)> PickSecond();
std::function<int(QWidget*)> LeavePicker();

} // namespace walk
