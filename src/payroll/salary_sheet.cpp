/*
 * Loads, fills, calculates, saves and deletes the salary sheet of one number, year and month.
 * Employees are rows and salary items are columns: cell i of a row belongs to item i, so the item
 * list must not be reordered while cells are in use. SalarySheetLoad takes the stored amounts, or
 * the starting values if nothing is stored; SalaryCalcEmp then works on the cells in memory, and
 * SalarySheetSave writes them back. Saving and deleting first ask SheetWriteRefusal inside their
 * transaction and return its text, an empty text meaning success.
 */
#include "payroll/salary_sheet.h"

#include "common/amount_range.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QSet>

#include <sqlite3.h>

#include <vector>

namespace {

// Both parts are lowered, so lookups ignore case. The separator keeps pairs apart: "a1" with "2"
// and "a" with "12" would otherwise give the same key.
QString Key(const QString& empId, const QString& item) { return empId.toLower() + QChar(0x1F) + item.toLower(); }

// Tax items share account type 3 with ordinary formulas and differ only by this property, so the
// formula passes have to leave them out explicitly.
bool IsTaxItem(const SalaryListItem& item) { return item.accountType == 3 && item.property == QLatin1String("D"); }

// A text column's bytes as the engine holds them (empty for Null).
QByteArrayView ColumnView(sqlite3_stmt* st, int col) {
    // The view points into SQLite's own memory and lasts only until the statement steps on or the
    // column is converted; copy the bytes to keep them. The text must be fetched before its byte
    // count, which the conditional below ensures.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? QByteArrayView(text, sqlite3_column_bytes(st, col)) : QByteArrayView();
}

// An amount column's text as a result's value reads (a number in the
// general form, a text as stored, Null empty).
QString AmountText(sqlite3_stmt* st, int col) {
    // The type is asked before the value is read, because SQLite no longer defines it after a
    // conversion.
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return QString();
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return rt::NumberText(sqlite3_column_double(st, col));
        default: {
            const QByteArrayView bytes = ColumnView(st, col);
            return QString::fromUtf8(bytes.data(), bytes.size());
        }
    }
}

} // namespace

// Returns the active items only; their RankInSheet order becomes the column order of the sheet.
QList<SalaryListItem> SalarySheetItems(Connection& conn) {
    QList<SalaryListItem> items;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT SalaryItemID,SalaryItem,EmpTypeID,AccountType,FixedMoney,Formula,ItemProperty,"
                       "Percent,TaxTypeID FROM hSalaryItems WHERE Active<>0 ORDER BY RankInSheet"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SalaryListItem item;
        item.id = rt::ToText(rs.Value(0));
        item.name = rt::ToText(rs.Value(1));
        item.empTypeId = rs.Value(2).toInt();
        item.accountType = rs.Value(3).toInt();
        item.fixedMoney = rs.Value(4).toDouble();
        item.formula = rt::ToText(rs.Value(5));
        item.property = rt::ToText(rs.Value(6));
        item.percent = rs.Value(7).toDouble();
        item.taxTypeId = rt::ToText(rs.Value(8));
        items.append(item);
    }
    return items;
}

// ---- income tax ---------------------------------------------------------------

TaxBrackets LoadTaxBrackets(Connection& conn, const QString& taxTypeId) {
    TaxBrackets rows;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT LowPoint,HighPoint,TaxRate,DeductNumber,IncomeNumber,IsIncomeRate,IncomeRate "
                       "FROM hSalaryTaxConfine WHERE TaxTypeID=? ORDER BY rowid"),
        {taxTypeId});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TaxBracketRow r;
        r.low = rs.Value(0).toDouble();
        r.high = rs.Value(1).toDouble();
        r.rate = rs.Value(2).toDouble();
        r.deduct = rs.Value(3).toDouble();
        r.allowance = rs.Value(4).toDouble();
        r.flat = rs.Value(5).toInt() != 0;
        r.flatRate = rs.Value(6).toDouble();
        rows.append(r);
    }
    return rows;
}

// Takes the first bracket that applies, after subtracting that row's own allowance. With allowance
// 5000, bounds 3000 to 12000, rate 10 and deduction 210, an income of 10000 leaves 5000 taxable
// and gives 500 - 210 = 290. The lower bound is excluded and the upper included, so exactly 3000
// taxable belongs to the bracket below. No matching bracket means no tax.
double IncomeTaxCalc(const TaxBrackets& rows, double income) {
    for (const TaxBracketRow& r : rows) {
        const double taxable = income - r.allowance;
        // A flat row ends the search whatever the income, so rows after it are not reached. With
        // allowance 800 and rate 20, an income of 1800 gives 200, and 800 or less gives 0.
        if (r.flat) return taxable > 0 ? RoundTo(taxable * r.flatRate / 100, 2) : 0;
        // An open bracket covers what lies above its lower bound only, so
        // stored before the others it does not tax every income at the top rate.
        const bool applies = r.high != 0 ? (r.low < taxable && taxable <= r.high) : (taxable > 0 && taxable > r.low);
        if (applies) return RoundTo(taxable * r.rate / 100 - r.deduct, 2);
    }
    return 0;
}

// Reads the brackets from the database on each call; for many employees, TaxBracketCache avoids
// the repeated query.
double IncomeTaxCalc(Connection& conn, double income, const QString& taxTypeId) {
    return IncomeTaxCalc(LoadTaxBrackets(conn, taxTypeId), income);
}

// ---- starting values and the calculation -------------------------------------------

StandingAmounts StandingAmounts::Load(Connection& conn) {
    // The whole table is read once into a map, so filling a sheet needs no query per cell.
    StandingAmounts s;
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT EmpID,SalaryItem,SalaryMoney FROM HSalaryAffirm"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = Key(rt::ToText(rs.Value(0)), rt::ToText(rs.Value(1)));
        // The first stored row of a pair is the one a lookup finds.
        if (!s.amounts_.contains(key)) s.amounts_.insert(key, rt::ToText(rs.Value(2)));
    }
    return s;
}

// A pair without a stored amount gives a null text, which StandingValuesFill turns into a blank
// cell.
QString StandingAmounts::Find(const QString& empId, const QString& item) const {
    const auto it = amounts_.constFind(Key(empId, item));
    return it == amounts_.constEnd() ? QString() : *it;
}

// Rows without an employee code are skipped. If there are no standing amounts at all, cells keep
// their content except for the fixed items; otherwise each cell is overwritten, with a blank where
// the pair has no amount.
void StandingValuesFill(const StandingAmounts& standing, SalarySheet& sheet) {
    const int n = int(sheet.items.size());
    for (SalarySheetRow& row : sheet.rows) {
        if (row.empId.trimmed().isEmpty()) continue;
        while (row.cells.size() < n) row.cells.append(QString());
        if (!standing.IsEmpty())
            for (int i = 0; i < n; ++i) {
                const QString found = standing.Find(row.empId, sheet.items[i].name.trimmed());
                row.cells[i] = found.isNull() ? QString() : found;
            }
        // Fixed amounts go in last, so for an item of account type 1 they win over a standing
        // amount.
        for (int i = 0; i < n; ++i)
            if (sheet.items[i].accountType == 1) row.cells[i] = rt::NumberText(sheet.items[i].fixedMoney);
    }
}

void StandingValuesFill(Connection& conn, SalarySheet& sheet) {
    StandingValuesFill(StandingAmounts::Load(conn), sheet);
}

// Checks only the items that use a formula, types 2 and 3, and reports the first one that fails;
// an empty text means that none did.
QString SalaryFormulaFault(Connection& conn, const QList<SalaryListItem>& items) {
    for (const SalaryListItem& item : items) {
        if (item.id.trimmed().isEmpty() || (item.accountType != 2 && item.accountType != 3)) continue;
        if (FormulaNestCheck(conn, item.name.trimmed(), item.formula.trimmed()) != kFormulaOk)
            return QStringLiteral("工资项") + item.name.trimmed() + QStringLiteral("的计算公式有误！");
    }
    return QString();
}

// Each tax type is queried once, and a type without brackets is kept as an empty list too. Changes
// made to the brackets afterwards are not seen by this cache.
const TaxBrackets& TaxBracketCache::Get(const QString& taxTypeId) {
    auto it = kinds_.find(taxTypeId);
    if (it == kinds_.end()) it = kinds_.insert(taxTypeId, LoadTaxBrackets(conn_, taxTypeId));
    return *it;
}

// Works in passes over the same cells, so each pass reads what the earlier ones wrote, and their
// order matters. Say gross is a formula, tax depends on gross, and net is gross minus tax: the
// first formula pass gives gross 10000 but net still uses the old tax cell; the tax pass writes
// 290; the second formula pass brings net to 9710. Items of other account types are only read.
void SalaryCalcEmp(const QList<SalaryListItem>& items, SalarySheetRow& row, TaxBracketCache& taxes,
                   QList<SalaryCalcGap>* gaps) {
    const int n = int(items.size());
    while (row.cells.size() < n) row.cells.append(QString());
    QSet<int> failed; // cells whose expression did not evaluate in the latest pass that computed them
    const auto eval = [&](int i) { return FormulaEval(items, row.cells, items[i].formula, items[i].name); };
    const auto formulas = [&] {
        for (int i = 0; i < n; ++i) {
            if (items[i].id.trimmed().isEmpty() || items[i].accountType != 3 || IsTaxItem(items[i])) continue;
            // The result is stored at once, even when empty, so an old amount does not survive a
            // formula that no longer evaluates.
            row.cells[i] = eval(i);
            if (row.cells[i].isEmpty())
                failed.insert(i);
            else
                failed.remove(i);
        }
    };
    // 1. Fixed rates: a base that does not evaluate leaves the cell empty.
    for (int i = 0; i < n; ++i) {
        if (items[i].id.trimmed().isEmpty() || items[i].accountType != 2) continue;
        const QString base = eval(i);
        if (base.isEmpty()) {
            row.cells[i].clear();
            failed.insert(i);
        } else {
            // The percent is a whole number of hundredths: 8 on a base of 5000 gives 400.
            row.cells[i] = rt::NumberText(items[i].percent * rt::Val(base) / 100);
        }
    }
    // 2. Formulas.
    formulas();
    // 3. Income tax; a taxable formula that does not evaluate leaves the cell empty.
    for (int i = 0; i < n; ++i) {
        if (items[i].id.trimmed().isEmpty() || !IsTaxItem(items[i])) continue;
        const QString income = eval(i);
        if (income.isEmpty()) {
            row.cells[i].clear();
            failed.insert(i);
        } else {
            row.cells[i] = rt::NumberText(IncomeTaxCalc(taxes.Get(items[i].taxTypeId.trimmed()), rt::Val(income)));
        }
    }
    // 4. Formulas again, with the taxes in place.
    formulas();
    // A formula that failed in the first pass but evaluated once the taxes were in place has left
    // the set, so it is not reported.
    if (gaps)
        for (int i = 0; i < n; ++i)
            if (failed.contains(i) && row.cells[i].isEmpty()) gaps->append({row.empName, items[i].name.trimmed()});
}

// Lists at most 20 gaps and counts the rest: 23 gaps give 20 lines and a last line for the other
// 3.
QString SalaryCalcGapMessage(const QList<SalaryCalcGap>& gaps) {
    if (gaps.isEmpty()) return QString();
    QString text = QStringLiteral("以下员工的工资项无法计算，请检查计算公式：");
    const int shown = std::min<int>(20, int(gaps.size()));
    for (int i = 0; i < shown; ++i) text += u'\n' + gaps[i].empName + QStringLiteral("：") + gaps[i].item;
    if (gaps.size() > shown) text += QStringLiteral("\n……另有 %1 项").arg(gaps.size() - shown);
    return text;
}

// ---- loading, saving, deleting ----------------------------------------------

bool SalaryMonthPaid(Connection& conn, int year, int month) {
    // The sheet number is not part of the condition, so a single paid row counts for the whole
    // month and stops writes to each of its sheets.
    return conn.Exists(
        QStringLiteral("SELECT 1 FROM hSalaryMonthDetail WHERE TheYear=? AND TheMonth=? AND Payed<>0 LIMIT 1"),
        {year, month});
}

QString SalaryPaidRefusal(const QString& action) { return QStringLiteral("工资已经支付，不需") + action + u'!'; }

namespace {

// What stops a write to a sheet, read inside the write's transaction: a
// payment of the month (another copy may have marked it since the window
// decided its lock), then another copy's change to the sheet as loaded.
QString SheetWriteRefusal(Connection& conn, const SalarySheetKey& key, const LoadedRows* loaded,
                          const QString& action) {
    if (SalaryMonthPaid(conn, key.year, key.month)) return SalaryPaidRefusal(action);
    // Without loaded rows only the payment is checked, and another copy's changes go unnoticed.
    return loaded ? loaded->Refusal(conn) : QString();
}

} // namespace

// Returns whether the sheet has stored rows. Stored rows count even if none matches a listed
// employee or item, and then the cells stay blank instead of taking starting values.
bool SalarySheetLoad(Connection& conn, const SalarySheetKey& key, SalarySheet& sheet) {
    const int n = int(sheet.items.size());
    for (SalarySheetRow& row : sheet.rows) row.cells = QStringList(n, QString());
    // Where a stored amount goes: the listed rows by employee code and the
    // columns by item name, each compared as the book compares them. The
    // stored rows of one employee follow each other and the items come in
    // the same order for each, so a row mostly finds both without a lookup.
    QHash<QString, int> firstRow;
    // Rows with the same employee code form a chain: firstRow holds the first and nextRow the
    // following one, -1 ending it. Walking backwards puts the chain in ascending order: for rows
    // 0, 3 and 5, firstRow gives 0, nextRow[0] is 3, nextRow[3] is 5 and nextRow[5] is -1.
    std::vector<int> nextRow(size_t(sheet.rows.size()), -1);
    for (int r = int(sheet.rows.size()) - 1; r >= 0; --r) {
        const SalarySheetRow& row = sheet.rows[r];
        if (row.empId.trimmed().isEmpty()) continue;
        const QString code = row.empId.toLower();
        const auto at = firstRow.constFind(code);
        if (at != firstRow.constEnd()) nextRow[size_t(r)] = *at;
        firstRow.insert(code, r);
    }
    QStringList itemNames;
    for (const SalaryListItem& item : sheet.items) itemNames.append(item.name.trimmed().toLower());
    struct StoredItem {
        QByteArray bytes;      // as stored
        std::vector<int> cols; // the sheet's columns of that name
    };
    std::vector<StoredItem> storedItems;
    size_t guess = 0;
    // Starts the search just after the last hit. With three names stored, finding the second sets
    // guess to 2, so the third matches at the first try; guess then becomes 3 and wraps to 0 for
    // the next employee. A name without a column is stored too, so its text is converted only
    // once. The returned reference holds only until the next call, which may grow the vector.
    auto columnsOf = [&](QByteArrayView bytes) -> const std::vector<int>& {
        for (size_t k = 0; k < storedItems.size(); ++k) {
            const size_t at = (guess + k) % storedItems.size();
            if (storedItems[at].bytes == bytes) {
                guess = at + 1;
                return storedItems[at].cols;
            }
        }
        StoredItem added{bytes.toByteArray(), {}};
        const QString name = QString::fromUtf8(bytes.data(), bytes.size()).trimmed().toLower();
        for (int i = 0; i < n; ++i)
            if (itemNames[i] == name) added.cols.push_back(i);
        storedItems.push_back(std::move(added));
        guess = storedItems.size();
        return storedItems.back().cols;
    };

    bool any = false;
    QByteArray lastEmp;
    int lastRow = -1;
    bool haveLast = false;
    conn.StepRows(QStringLiteral("SELECT EmpID,SalaryItem,SalaryMoney FROM hSalaryMonthDetail "
                                 "WHERE TheYear=? AND TheMonth=? AND InputID=?"),
                  {key.year, key.month, key.inputId.trimmed()}, [&](sqlite3_stmt* st) {
                      any = true;
                      const QByteArrayView emp = ColumnView(st, 0);
                      // haveLast is needed because an empty code in the very first row would equal
                      // the initial lastEmp. The code is copied since the view does not outlive
                      // the step.
                      if (!haveLast || emp != QByteArrayView(lastEmp)) {
                          lastEmp = emp.toByteArray();
                          lastRow = firstRow.value(QString::fromUtf8(emp.data(), emp.size()).toLower(), -1);
                          haveLast = true;
                      }
                      // Amounts of employees not listed, and below of items not on the sheet, are
                      // passed over.
                      if (lastRow < 0) return;
                      const std::vector<int>& cols = columnsOf(ColumnView(st, 1));
                      if (cols.empty()) return;
                      const QString amount = AmountText(st, 2);
                      // A later row of the same employee and item replaces an earlier one.
                      for (int r = lastRow; r >= 0; r = nextRow[size_t(r)])
                          for (int c : cols) sheet.rows[r].cells[c] = amount;
                  });
    if (!any) StandingValuesFill(conn, sheet);
    return any;
}

// The fixed order lets two reads of unchanged rows give the same sequence, and with Payed among
// the columns a payment mark shows up as a difference too.
QVector<RowsRead> SalarySheetRows(const SalarySheetKey& key) {
    const QVariantList where = {key.inputId.trimmed(), key.year, key.month};
    return {{QStringLiteral("SELECT InputID FROM hSalaryMonth WHERE InputID=? AND TheYear=? AND TheMonth=?"), where},
            {QStringLiteral("SELECT EmpID,SalaryItem,SalaryMoney,Payed FROM hSalaryMonthDetail WHERE InputID=? AND "
                            "TheYear=? AND TheMonth=? ORDER BY EmpID,SalaryItem,rowid"),
             where}};
}

// A refusal returns before the first write. Only employees with a row on the sheet are touched;
// stored amounts of others under the same key remain.
QString SalarySheetSave(Connection& conn, const SalarySheetKey& key, const SalarySheet& sheet,
                        const LoadedRows* loaded) {
    const QString number = key.inputId.trimmed();
    Transaction tx(conn);
    const QString refusal = SheetWriteRefusal(conn, key, loaded, QStringLiteral("保存"));
    if (!refusal.isEmpty()) return refusal;
    // Saving a sheet again finds its head row already there, which is not an error.
    conn.Execute(QStringLiteral("INSERT INTO hSalaryMonth (InputID,TheYear,TheMonth) VALUES (?,?,?) "
                                "ON CONFLICT (InputID,TheYear,TheMonth) DO NOTHING"),
                 {number, key.year, key.month});
    for (const SalarySheetRow& row : sheet.rows) {
        if (row.empId.trimmed().isEmpty()) continue;
        for (int i = 0; i < sheet.items.size(); ++i) {
            const QString item = sheet.items[i].name;
            // A row with fewer cells than items counts as blank at the end, so stored amounts for
            // those items are deleted.
            const QString cell = i < row.cells.size() ? row.cells[i].trimmed() : QString();
            if (cell.isEmpty()) {
                // What the sheet shows is what is stored: a blank cell has no amount.
                conn.Execute(QStringLiteral("DELETE FROM hSalaryMonthDetail WHERE InputID=? AND TheYear=? AND "
                                            "TheMonth=? AND EmpID=? AND SalaryItem=?"),
                             {number, key.year, key.month, row.empId, item.trimmed()});
                continue;
            }
            const double money = rt::Val(cell);
            RefuseAmountsOutOfRange({money});
            // A new row starts as unpaid, while an existing one changes only its amount and keeps
            // its Payed value.
            conn.Execute(QStringLiteral("INSERT INTO hSalaryMonthDetail (EmpID,TheYear,TheMonth,InputID,SalaryItem,"
                                        "SalaryMoney,Payed) VALUES (?,?,?,?,?,?,0) "
                                        "ON CONFLICT (InputID,TheYear,TheMonth,EmpID,SalaryItem) "
                                        "DO UPDATE SET SalaryMoney=excluded.SalaryMoney"),
                         {row.empId, key.year, key.month, number, item, money});
        }
    }
    tx.Commit();
    return QString();
}

// Head and detail rows go in one transaction, so no amounts stay behind without their sheet. The
// whole sheet is deleted, whichever employees a window lists.
QString SalarySheetDelete(Connection& conn, const SalarySheetKey& key, const LoadedRows* loaded) {
    const QVariantList where = {key.inputId.trimmed(), key.year, key.month};
    Transaction tx(conn);
    const QString refusal = SheetWriteRefusal(conn, key, loaded, QStringLiteral("删除"));
    if (!refusal.isEmpty()) return refusal;
    conn.Execute(QStringLiteral("DELETE FROM hSalaryMonth WHERE InputID=? AND TheYear=? AND TheMonth=?"), where);
    conn.Execute(QStringLiteral("DELETE FROM hSalaryMonthDetail WHERE InputID=? AND TheYear=? AND TheMonth=?"), where);
    tx.Commit();
    return QString();
}

// Reads the head rows, so a sheet saved with nothing but blank cells is listed as well.
QStringList SalarySheetNumbers(Connection& conn, int year, int month) {
    QStringList numbers;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT InputID FROM hSalaryMonth WHERE TheYear=? AND TheMonth=? ORDER BY InputID"),
        {year, month});
    for (; !rs.IsEOF(); rs.MoveNext()) numbers.append(rt::ToText(rs.Value(0)));
    return numbers;
}
