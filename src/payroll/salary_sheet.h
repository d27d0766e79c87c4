#pragma once
// Monthly salary sheets (hSalaryMonth, hSalaryMonthDetail): a numbered set
// of amounts of one year and month, one per employee and salary item (the
// item by its name). The sheet window holds a sheet as a grid; the work on
// it (starting values, the calculation, loading, saving, deleting) is done
// here on a SalarySheet, so it runs and is tested without the window.

#include "common/loaded_rows.h"
#include "payroll/salary_formula.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// One employee row of a sheet: cells[i] is the amount of items[i] as text
// (empty: no amount).
struct SalarySheetRow {
    QString empId;
    QString empName;
    QStringList cells;
};

struct SalarySheet {
    QList<SalaryListItem> items; // the active items in sheet order
    QVector<SalarySheetRow> rows;
};

// The active salary items in sheet order (the sheet's hidden item list).
QList<SalaryListItem> SalarySheetItems(Connection& conn);

// The sheet's key: year, month and the number as the user typed it (stored
// and looked up trimmed).
struct SalarySheetKey {
    int year = 0;
    int month = 0;
    QString inputId;
};

// ---- income tax ---------------------------------------------------------------

// The rows of one income tax kind as the calculation reads them, in stored
// order; each carries its own allowance (IncomeNumber).
struct TaxBracketRow {
    double low = 0;
    double high = 0; // 0: no upper limit
    double rate = 0; // percent
    double deduct = 0;
    double allowance = 0;
    bool flat = false;   // IsIncomeRate: the kind is taxed at one rate
    double flatRate = 0; // IncomeRate, percent
};
using TaxBrackets = QVector<TaxBracketRow>;

TaxBrackets LoadTaxBrackets(Connection& conn, const QString& taxTypeId);
// The tax on an income by a kind's rows: the first row that applies gives
// RoundTo(taxable x rate / 100 - deduction, 2), taxable being the income
// less that row's allowance. A bounded row applies when low < taxable <=
// high, an open row (high 0) when taxable is above its low point and above
// 0. A flat kind is taxed RoundTo(taxable x its rate / 100, 2) for a
// positive taxable amount. No row or none applying: 0.
double IncomeTaxCalc(const TaxBrackets& rows, double income);
double IncomeTaxCalc(Connection& conn, double income, const QString& taxTypeId);

// ---- starting values and the calculation -------------------------------------------

// The standing amounts (HSalaryAffirm) by employee and item, compared
// without regard to case as the book compares them.
class StandingAmounts {
public:
    static StandingAmounts Load(Connection& conn);
    bool IsEmpty() const { return amounts_.isEmpty(); }
    // The stored amount as text, or a null string when there is none.
    QString Find(const QString& empId, const QString& item) const;

private:
    QHash<QString, QString> amounts_;
};

// Every listed employee's cells get the standing amounts (cells without one
// are emptied) when any standing amount is stored, then the fixed-value
// items their FixedMoney.
void StandingValuesFill(Connection& conn, SalarySheet& sheet);
void StandingValuesFill(const StandingAmounts& standing, SalarySheet& sheet);

// "工资项" + name + "的计算公式有误！" for the first fixed-rate or formula
// item whose formula reaches itself; empty when every one is sound.
QString SalaryFormulaFault(Connection& conn, const QList<SalaryListItem>& items);

// A cell the calculation should have filled and left empty: its expression
// could not be evaluated, or its base or taxable formula could not.
struct SalaryCalcGap {
    QString empName;
    QString item;
};

// The tax rows each tax kind of a run needs, read once per run.
class TaxBracketCache {
public:
    explicit TaxBracketCache(Connection& conn) : conn_(conn) {}
    const TaxBrackets& Get(const QString& taxTypeId);

private:
    Connection& conn_;
    QHash<QString, TaxBrackets> kinds_;
};

// The four passes for one employee: fixed rates, formulas, income tax,
// formulas again; the cells of items entered or fixed are not touched.
// Cells left empty that should hold a result are added to gaps.
void SalaryCalcEmp(const QList<SalaryListItem>& items, SalarySheetRow& row, TaxBracketCache& taxes,
                   QList<SalaryCalcGap>* gaps);

// The message naming the cells the calculation could not fill (the first 20
// and a count of the rest); empty when there are none.
QString SalaryCalcGapMessage(const QList<SalaryCalcGap>& gaps);

// ---- loading, saving, deleting ----------------------------------------------

// True when any amount of the year and month, of any sheet, is paid.
bool SalaryMonthPaid(Connection& conn, int year, int month);
// The refusal of an action ("保存", "删除", "计算", ...) on a sheet of a paid
// month: "工资已经支付，不需" + action + "!".
QString SalaryPaidRefusal(const QString& action);

// Fills the sheet's rows with the stored amounts of the sheet and answers
// true; when the number holds no amounts, empties every cell, puts in the
// starting values and answers false (a new sheet).
bool SalarySheetLoad(Connection& conn, const SalarySheetKey& key, SalarySheet& sheet);

// The stored rows of a sheet that its window loads and saves back: the
// header and the amounts with their paid marks.
QVector<RowsRead> SalarySheetRows(const SalarySheetKey& key);

// Writes the sheet in one transaction: its header row when new, for every
// listed employee and item the amount of a filled cell (added or
// overwritten) and the removal of a stored amount whose cell is blank. The
// rows of employees not listed stay as they are; Payed is never written.
// Inside the transaction, before anything is written, a month with a paid
// amount (of any sheet) refuses with SalaryPaidRefusal("保存"), and a sheet
// whose stored rows are no longer as loaded (when given a stamp) with the
// stamp's refusal. Answers the refusal, empty when saved. Throws DbError
// after rolling back.
QString SalarySheetSave(Connection& conn, const SalarySheetKey& key, const SalarySheet& sheet,
                        const LoadedRows* loaded = nullptr);

// Deletes the sheet's header and all its amounts in one transaction, under
// the same refusals as the save (SalaryPaidRefusal("删除") for a paid month).
// Answers the refusal, empty when deleted. Throws DbError after rolling back.
QString SalarySheetDelete(Connection& conn, const SalarySheetKey& key, const LoadedRows* loaded = nullptr);

// The sheet numbers of a year and month, in order.
QStringList SalarySheetNumbers(Connection& conn, int year, int month);
