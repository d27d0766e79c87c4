#pragma once
// A box whose value the window refused, its message answered (an amount
// above what is owed, a code not on file): the keyboard goes back to the box
// with its text selected, so that what is typed next replaces what it holds.
// A grid cell is asked again by FlexGrid::RefuseEdit.
#include <QString>
#include <functional>

class FlexGrid;
class QWidget;
class kvText;

// At once, and again once the work of the key or of the leaving that
// refused it is done: a leaving box's check runs while Qt moves the keyboard
// on to the next box, and keys typed ahead must not land there.
void AskAgain(QWidget* box);

// A save about to read form (保存, by its button or Ctrl+S, and the save
// the question before 新增 or closing offers): a grid cell still asked again
// (refused, its message answered, and nothing taken there since) is checked
// as it now stands, with the cell's own check, and so is the edit open in
// the grid the keyboard is in. A value the check takes goes on to the save;
// one it refuses says so and stops the save, the keyboard back in that cell
// with its text selected, and the window writes nothing. A box asked again
// keeps the keyboard, and the window's save checks the box the keyboard is
// in as it now stands (SaveMayGoOn). Returns whether the save stops.
bool StopsAtRefusal(QWidget* form);
// What the kit checks before every save reads form: a value still asked
// again stops it (StopsAtRefusal); else the save runs from here until the
// work of its key is done (ui::SaveRunsUntilDone), and a line of its grids
// without its code stops it too (StopsAtLineWithoutCode). Run by 保存 and
// by the 是 of the question before 新增 or closing. Returns whether the save
// stops.
bool StopsBeforeSave(QWidget* form);
// A save's window brought to the front, where it is not, for the keyboard to
// go to what the save asks.
void SaveWindowToFront(QWidget* form);
// The cells of form asked again are asked no more: the entry they belonged
// to is gone (a new one begun, a stored record shown locked).
void ForgetRefusals(QWidget* form);

// Whether a box was asked again since the watch began: the checks a save
// runs first on the box the keyboard is in (as its leaving would) refused
// what it holds, and the save stops there, the keyboard in that box, rather
// than saving the record without what was typed.
class RefusalWatch {
public:
    RefusalWatch();
    bool Refused() const;

private:
    int mark_;
};

// A save pressed while the keyboard is in a box of its window runs first
// the check leaving that box would run (check: the window's checks of its
// boxes, for the one the keyboard is in). A check that refuses what the box
// holds (a code not on file, a date that is none) asks the box again and
// says why: the save stops there, writes nothing and says nothing more, the
// keyboard in the box with its text selected. Returns whether the save goes
// on.
bool SaveMayGoOn(const std::function<void()>& check);

// The check of a lookup box run as the keyboard leaves it for another
// control of form (a message or a picker taking the keyboard runs nothing).
// A check that refuses what was typed returns false (a code not on file,
// emptied, or left as typed when its picker is left without a pick): the box
// is asked again, so that the keys typed next land in it and not in the box
// the keyboard was going to. The moves of asking again run no check.
void CheckOnLeaving(QWidget* form, kvText* box, std::function<bool()> check);

// A refusal that keeps the keyboard says so. Taken as a check of a box
// begins (the text it holds, and what has been said so far); Tell, once the
// check refused the box, says msg::NoSuchCode with that text unless the
// check said something of its own (a message: a date refused says that it
// is none) or nothing was typed.
class RefusalTold {
public:
    explicit RefusalTold(QWidget* box);
    void Tell() const;

private:
    QString typed_;
    int said_;
};

// The check of the box the keyboard is in, run by a save pressed there as
// its leaving would run it: a refusal says so (as RefusalTold tells it) and
// the box is asked again. Returns whether the check took what the box holds.
bool CheckBeforeSave(QWidget* box, const std::function<bool()>& check);

// A code or name typed into a lookup box that names nothing the box offers:
// the box is emptied (its text, and the code it keeps in its tag) and asked
// again, so the good value typed next lands there, never in the box the
// keyboard was moving to. A window that offers its picker then passes it as
// pick: a row picked fills the box and the keyboard goes on; the picker left
// without a pick leaves the box empty, and it is asked again. Without a
// picker the refusal says so (msg::NoSuchCode, naming what was typed). A box left
// blank is emptied, picked from where the window offers it, and not held.
// Returns whether the box holds a value.
bool RefuseCode(QWidget* box, const std::function<void()>& pick = {});

// The same for a box whose window keeps the code it held before on such a
// refusal (in its tag, the code the save stores): the box shows that code
// again as kept, the text the window gives for it (the code itself, or its
// name), so the screen shows what a save would store, and is asked again
// with it selected, so the good value typed next replaces it, and the
// refusal says so (msg::NoSuchCode, naming what was typed). A box that
// kept no code is emptied as RefuseCode empties it. A box left blank, or a
// locked one (a stored record shown, where nothing was typed), is not held.
// Returns false: what was typed is not taken.
bool RefuseKeepingCode(QWidget* box, const QString& kept);

// A code or name typed into a grid cell that names nothing the cell offers,
// found by the cell's check (its ValidateEdit handler, whose cancel this
// sets): the cell keeps what it held, shown again in its editor, the refusal
// says so (msg::NoSuchCode, naming what was typed), and the cell is asked
// again with that text selected (FlexGrid::RefuseEdit), so the code typed
// next replaces it and a save from there stops. The window calls it for a
// text the person typed: a cell passed unchanged is no refusal to tell.
void RefuseCellCode(FlexGrid* grid, int row, int col, bool& cancel);

// What a box held before the person typed in it: the text it had as the
// keyboard reached it from another control of its window, or the one the
// program gave it since (a record shown, a value picked or taken and put in
// its form, the card cleared). The keyboard given back to the box after a
// message, picker or dialog of the program is no arrival: the text typed
// before it is still the person's, to be checked as the box is left.
QString HeldText(QWidget* box);

// The leaving check of a date box: a text typed as a date (rt::TypedDate:
// "20261210", "2026-12-10", "2026/12/10", "2026年12月10日", leading zeros or
// not) is put in the window's form by put; a box left blank takes the
// window's day from put (today, the proposed day, the first of the month, or
// blank) and the keyboard goes on. A text that reads as no date is put back
// to what the box held before the person typed (the stored date, or empty:
// never a day the person did not give), said (msg::NotADate, naming what was
// typed) and the box asked again with that text selected, so that the date
// typed next lands there and not in the box the keyboard was going to.
// Nothing is said or asked while a message or a picker has the keyboard.
// Returns whether the text was taken: blank or a date.
bool PutDateText(QWidget* box, QString (*put)(const QString&));

// The same for a grid cell that takes typed dates, from the cell's check (its
// ValidateEdit handler, whose cancel this sets for a text that is no date): a
// date typed is put in the editor in the window's form by put; a text that is
// no date is refused as RefuseCellCode refuses a code, with msg::NotADate;
// a cell left blank takes the window's day from put. Returns whether the
// text was taken.
bool PutDateCell(FlexGrid* grid, int row, int col, bool& cancel, QString (*put)(const QString&));
