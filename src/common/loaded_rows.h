#pragma once
// What a window loaded of the stored rows it may save back (a card, a
// document's head and lines, a setting), kept as a stamp: a fingerprint of
// the stored values. Two copies of the program may work on one book, and
// other windows and procedures write the same rows, so a window's save must
// not put back what it loaded over what another copy saved meanwhile.
//
// The window takes the stamp when it loads the record (before it fills its
// controls, so a change between the two can only refuse a save, never slip
// through), forgets it when it goes to a blank new record, and saves through
// SaveLoadedRows, which compares the stamp with the book inside the save's
// transaction and moves it with the window's own save.
//
// The reads name the columns the window writes back, not running figures
// other work moves (a customer's balance, an order's receipts): a change
// there is no lost update.
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

class Connection;

// One read of stored rows: a select and its bound key.
struct RowsRead {
    QString sql;
    QVariantList params;
};

class LoadedRows {
public:
    enum class State { Unchanged, Changed, Gone };

    // Describes the rows and takes their stamp now. The first read is the
    // record's own row: when it found a row then and finds none now, the
    // record is gone. Further reads (lines, addresses) belong to it and are
    // stamped with it. A set of rows without a head (an employee's amounts)
    // may be empty when taken; rows found later are a change.
    void Take(Connection& conn, QVector<RowsRead> reads);
    // Takes the stamp of the same rows again.
    void Retake(Connection& conn);
    // A blank new record: nothing loaded, nothing to compare.
    void Forget();
    bool IsTaken() const { return !reads_.isEmpty(); }

    // The stored rows now against the stamp.
    State Compare(Connection& conn) const;
    // Empty while the rows are as loaded; else the refusal to show:
    // "数据已被其他用户修改，请重新打开后再修改！" or "数据已被其他用户删除！".
    QString Refusal(Connection& conn) const;

private:
    QVector<RowsRead> reads_;
    QByteArray stamp_;
    bool found_ = false; // the first read found its row when taken
};

// Saves back what a window loaded, in one transaction: the stored rows are
// compared with the window's stamp first, and a changed or deleted record
// refuses the save (the refusal is returned; nothing is written, the window
// keeps what was typed). Then save runs (the record procedure joins the
// transaction); when it returns true the stamp is taken again before the
// commit, so the window's next save or audit is measured against its own
// save, else everything is rolled back. A failure thrown by save rolls back
// and goes on to the caller. Without a stamp (a new record) save runs as it
// is. Show nothing from inside save: the book is locked until it returns.
QString SaveLoadedRows(Connection& conn, LoadedRows& loaded, const std::function<bool()>& save);

// The same for a record procedure that answers with its refusal, empty when
// saved: the answer is the procedure's refusal or the changed rows' one.
QString SaveLoadedText(Connection& conn, LoadedRows& loaded, const std::function<QString()>& save);
