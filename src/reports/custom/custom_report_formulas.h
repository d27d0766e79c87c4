#pragma once
// The formulas of custom report cells. A cell whose formula begins with "="
// shows the result of the text after it: account figures "{1001.借余}",
// range sums "sum(A1:B3)" and cell references "[B7]" are replaced by numbers
// in that order, then the expression evaluator judges what is left. The
// sheet is read as it is shown, through SheetCells, so no window is needed.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Connection;
struct sqlite3_stmt;

// The shown cells of a sheet; rows and columns count from 1.
class SheetCells {
public:
    virtual ~SheetCells() = default;
    virtual int SheetRows() const = 0;
    virtual int SheetCols() const = 0;
    virtual QString CellText(int row, int col) const = 0;
    virtual void SetCellText(int row, int col, const QString& text) = 0;
};

// A sheet held in memory (tests, the benchmark, callers without a grid).
class MemorySheet : public SheetCells {
public:
    MemorySheet(int rows, int cols) : rows_(rows), cols_(cols) {}
    int SheetRows() const override { return rows_; }
    int SheetCols() const override { return cols_; }
    QString CellText(int row, int col) const override { return cells_.value(Key(row, col)); }
    void SetCellText(int row, int col, const QString& text) override { cells_.insert(Key(row, col), text); }

private:
    static qint64 Key(int row, int col) { return (qint64(row) << 32) | quint32(col); }
    int rows_;
    int cols_;
    QHash<qint64, QString> cells_;
};

// The figures of one account row of the pass's period, read once: DC,
// yrBegining, CurrentBal, YDebit, YCredit, cDebit, cCredit (NaN for Null),
// and the text of each item word once asked for.
struct AccountFigures {
    bool found = false;
    double figures[7] = {};
    QString texts[8];
    unsigned char textKnown = 0; // a bit per item word
};

// Account codes hashed as UTF-16 text, looked up by view without a copy.
struct AccountKeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const noexcept { return std::hash<std::u16string_view>()(key); }
};

// Where the account figures come from: the book, the year and the period,
// and the account rows already read, which live as long as the context, one
// recalculation pass.
struct FormulaContext {
    Connection* conn = nullptr;
    int year = 0;
    int period = 0;
    std::unordered_map<std::u16string, AccountFigures, AccountKeyHash, std::equal_to<>> accounts;
    // Cells already read as numbers in this pass, row by row over the sheet
    // (range sums read the same cells again and again); the pass forgets a
    // cell when it writes it.
    std::vector<double> cellNumbers;
    std::vector<unsigned char> cellKnown;
    int cellCols = 0;
    // The texts a formula passes through, kept to reuse their room.
    QString passText[2];
    FormulaContext() = default;
    FormulaContext(const FormulaContext&) = delete;
    FormulaContext& operator=(const FormulaContext&) = delete;
    ~FormulaContext();
    // The prepared account lookup of this pass (made on first use).
    sqlite3_stmt* accountLookup = nullptr;
};

// 1 -> "A", 26 -> "Z", 27 -> "AA", 702 -> "ZZ", 703 -> "AAA"; 0 -> "".
QString ColumnLetters(int col);
// Row and column of a cell reference ("B7", "ac12"); -1 for the empty text.
// A reference without a digit, or whose number does not fit 32 bits, gives 0,
// which lies outside every sheet.
int CellRowOf(const QString& ref);
int CellColOf(const QString& ref);

// The figure of the item word for the account in the year and period, as
// plain text rounded to 2 decimals; "" when the side does not match,
// "无效科目" without an account row, "无效取数对象" for an unknown word.
QString AccountItemValue(Connection& conn, const QString& accId, const QString& item, int year, int period);
// Sum of the rectangle between two corners as plain text, "无效区域" when a
// corner lies outside the sheet, "0" when the second lies before the first.
QString RangeSum(const SheetCells& sheet, const QString& first, const QString& second);
QString RangeSum(FormulaContext& ctx, const SheetCells& sheet, const QString& first, const QString& second);
// What a formula cell shows: the formula (without "=") evaluated, formatted
// "#,##0.00", or a message.
QString CellFormulaEval(FormulaContext& ctx, const SheetCells& sheet, const QString& formula);
// The account codes the account figures of a formula name, each once, in
// the order the evaluation meets them ("{1131.借余}-{1141.贷余}" names 1131
// and 1141).
QStringList FormulaAccountCodes(const QString& formula);
// The evaluator's message for an error code 6 to 15; "" for any other code.
QString EvaluatorMessage(int code);

// The report of that name as stored, recomputed for the year and period as
// the sheet window does when it opens it (the results are stored too), held
// in memory: for callers that read a statement's figures without a window.
// A name no report has gives an empty sheet. Throws DbError.
MemorySheet ComputeReport(Connection& conn, const QString& name, int year, int period);

// Recomputes every formula cell of the report in Row order: shows the result
// in the sheet and stores it in Value, in one transaction with one prepared
// update. Throws DbError after rolling back.
void RecalcSheet(Connection& conn, int reportId, SheetCells& sheet, int year, int period);
