#pragma once
// Income tax kinds (hSalaryTaxConfine): one row per bracket of a progressive
// kind, one row for a flat kind. The rows of a kind are kept and read in
// stored (rowid) order, which the save's inserts give in grid order.

#include "common/loaded_rows.h"

#include <QList>
#include <QString>
#include <optional>

class Connection;

struct TaxBracket {
    double low = 0;
    double high = 0; // 0: no upper bound
    double rate = 0; // percent
    double deduct = 0;
};

struct TaxKind {
    QString code;
    QString name;
    QString bureau;
    QString description;
    double threshold = 0; // IncomeNumber
    bool flat = false;    // IsIncomeRate
    double flatRate = 0;  // IncomeRate, percent
    QList<TaxBracket> brackets;
};

// What the window holds when "保存" is pressed: the bracket grid's texts row by row.
struct TaxKindEntry {
    QString loadedCode; // code of the kind loaded (and then "修改"); empty for a new entry
    QString code;
    QString name;
    QString bureau;
    QString description;
    QString thresholdText;
    bool flat = false;
    QString flatRateText;
    QList<QStringList> bracketRows; // lower, upper, rate, deduction as typed
};

enum class TaxKindField { None, Name, Code, Bureau, Brackets };

struct TaxKindSaveResult {
    bool saved = false;
    QString message;
    TaxKindField focus = TaxKindField::None;
    // A bracket refused: its grid row (1 for the first bracket) and the cell to correct.
    int row = 0;
    int col = 0;
};

// The kind with this code; when no code matches, the first kind in stored
// order with this name. Nothing when neither matches.
std::optional<TaxKind> TaxTypeLoad(Connection& conn, const QString& codeOrName);
// The stored rows of a kind that the window loads and saves back.
QVector<RowsRead> TaxKindRows(const QString& code);
// Replaces every row of the code by the entry's rows in one transaction. A
// progressive kind's brackets are refused, naming the row, where a row with
// figures has no lower bound (it would be dropped), where an open upper bound
// stands above further brackets (every amount above it would take its rate),
// where an upper bound is below its row's lower bound, and where a row with
// a lower bound has no rate (a bound carried down from the last bracket's
// upper bound would tax every amount above it at 0 %).
TaxKindSaveResult TaxTypeSave(Connection& conn, const TaxKindEntry& entry);
// Deletes the kind unless a salary item names it; the message to show, empty when deleted.
QString TaxTypeDelete(Connection& conn, const QString& code);
