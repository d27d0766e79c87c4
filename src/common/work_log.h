#pragma once
// The book's short log of what its users did (cWorkingLog).
#include <QString>

class Connection;
struct DbError;

enum WorkOp {
    opLogin = 0,
    opLogout = 1,
    opAdd = 2,
    opEdit = 3,
    opBrowse = 4,
    opDelete = 5,
    opClear = 6,
    opExport = 7,
    opImport = 8,
    opBackup = 9,
    opRestore = 10,
    opAudit = 11,
    opFind = 12,
    opPrint = 13,
    opView = 14,
    opUndo = 15,
    opOther = 16,
    opOpenForm = 17,
    opCloseForm = 18
};

// The text of an operation code; "其它操作" for any code outside the table.
QString WorkOpText(int opCode);

// Writes one row in its own savepoint, so a failed write never touches the
// caller's work and is never reported. A blank result becomes "操作成功" (and
// the caller's variable is set to it). When the log then holds more than
// 1000 rows, the rows of its oldest day are deleted.
void WriteWorkLog(const QString& objectText, int opCode, QString& resultText);
void WriteWorkLog(Connection& conn, const QString& objectText, int opCode, QString& resultText);
void WriteWorkLog(const QString& objectText, int opCode);
// A failure: the log row records the error's number, text and the statement
// or document it failed on.
void WriteWorkLog(Connection& conn, const QString& objectText, int opCode, const DbError& error);
