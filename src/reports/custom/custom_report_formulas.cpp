#include "reports/custom/custom_report_formulas.h"

#include "common/field_value.h"
#include "common/text_procs.h"
#include "platform/awk/vs_awk.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

const QString kInvalidCell = QStringLiteral("无效单元");
const QString kInvalidRange = QStringLiteral("无效区域");
const QString kSumError = QStringLiteral("求和表达式有误");

// The first digit of a reference, or -1.
int FirstDigit(const QString& ref) {
    for (int i = 0; i < ref.size(); ++i)
        if (ref[i].isDigit() && ref[i].unicode() < 128) return i;
    return -1;
}

// The value of digits with at most one point, as the general conversion
// reads them (0 for none); short ones are read straight from their characters.
double DigitsValue(const QString& number) {
    char buffer[64];
    const qsizetype n = number.size();
    if (n > 0 && n < qsizetype(sizeof buffer)) {
        for (qsizetype k = 0; k < n; ++k) buffer[k] = char(number[k].unicode());
        double v = 0;
        const auto [end, ec] = std::from_chars(buffer, buffer + n, v);
        if (ec == std::errc() && end == buffer + n) return v;
    }
    return number.toDouble();
}

bool InSheet(const SheetCells& sheet, int row, int col) {
    return row >= 1 && col >= 1 && row <= sheet.SheetRows() && col <= sheet.SheetCols();
}

// A cell read as a number: "0.00" applied to the shown text (a number,
// separators included, rounds to two decimals), then its leading number.
double CellNumber(const SheetCells& sheet, int row, int col);

// The place of a cell in the pass's cache, sized to the sheet on first use;
// -1 for a cell outside it.
long long CachedCellIndex(FormulaContext& ctx, const SheetCells& sheet, int row, int col) {
    if (!InSheet(sheet, row, col)) return -1;
    const int cols = sheet.SheetCols();
    const size_t cells = size_t(sheet.SheetRows() + 1) * size_t(cols + 1);
    if (ctx.cellCols != cols || ctx.cellKnown.size() != cells) {
        ctx.cellCols = cols;
        ctx.cellKnown.assign(cells, 0);
        ctx.cellNumbers.assign(cells, 0.0);
    }
    return (long long)(row) * (cols + 1) + col;
}

double CellNumber(FormulaContext* ctx, const SheetCells& sheet, int row, int col) {
    if (!ctx) return CellNumber(sheet, row, col);
    const long long i = CachedCellIndex(*ctx, sheet, row, col);
    if (i < 0) return CellNumber(sheet, row, col);
    if (ctx->cellKnown[size_t(i)]) return ctx->cellNumbers[size_t(i)];
    const double v = CellNumber(sheet, row, col);
    ctx->cellNumbers[size_t(i)] = v;
    ctx->cellKnown[size_t(i)] = 1;
    return v;
}

void ForgetCell(FormulaContext& ctx, const SheetCells& sheet, int row, int col) {
    const long long i = CachedCellIndex(ctx, sheet, row, col);
    if (i >= 0) ctx.cellKnown[size_t(i)] = 0;
}

double CellNumber(const SheetCells& sheet, int row, int col) {
    const QString text = sheet.CellText(row, col);
    if (text.isEmpty()) return 0;
    // Numbers, the common case of range sums, are read once and rounded as
    // "0.00" rounds them; other texts (dates, words) take the long way.
    double value = 0;
    if (rt::ReadNumber(text, &value)) return RoundTo(value, 2);
    return rt::Val(rt::Format(text, QStringLiteral("0.00")));
}

QString Plain(double value) { return rt::NumberText(value); }

} // namespace

QString ColumnLetters(int col) {
    if (col <= 0) return QString();
    QString letters;
    while (col > 0) {
        const int r = col % 26;
        col /= 26;
        if (r == 0) {
            letters.prepend(QLatin1Char('Z'));
            col -= 1;
        } else {
            letters.prepend(QChar('A' + r - 1));
        }
    }
    return letters;
}

int CellRowOf(const QString& ref) {
    if (ref.isEmpty()) return -1;
    const int start = FirstDigit(ref);
    if (start < 0) return 0;
    QString number;
    bool point = false;
    for (int i = start; i < ref.size(); ++i) {
        const QChar ch = ref[i];
        if (ch == QLatin1Char(' ')) continue;
        if (ch.isDigit() && ch.unicode() < 128) {
            number += ch;
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
            number += ch;
        } else {
            break;
        }
    }
    const double value = std::round(DigitsValue(number));
    if (!(value <= std::numeric_limits<int>::max())) return 0;
    return int(value);
}

int CellColOf(const QString& ref) {
    if (ref.isEmpty()) return -1;
    const int start = FirstDigit(ref);
    if (start < 0) return 0;
    const QString letters = ref.left(start).toUpper();
    double col = 0;
    double place = 1;
    for (int k = letters.size() - 1; k >= 0; --k) {
        col += (letters[k].unicode() - 64) * place;
        place *= 26;
    }
    if (col > std::numeric_limits<int>::max() || col < std::numeric_limits<int>::min()) return 0;
    return int(col);
}

namespace {

// The figure of the item word from an account row read as DC, yrBegining,
// CurrentBal, YDebit, YCredit, cDebit, cCredit (missing values as given).
QString ItemFigure(const QVariant (&row)[7], const QString& item) {
    struct Word {
        const char16_t* word;
        int column;
        int side; // 1 debit side only, 0 credit side only, -1 either
    };
    static const Word words[] = {
        {u"年借", 1, 1},  {u"年贷", 1, 0},  {u"借余", 2, 1},  {u"贷余", 2, 0},
        {u"借累", 3, -1}, {u"贷累", 4, -1}, {u"借发", 5, -1}, {u"贷发", 6, -1},
    };
    for (const Word& w : words) {
        if (QStringView(item) != QStringView(w.word)) continue;
        if (w.side >= 0) {
            const QVariant& dc = row[0];
            const bool debit = dc.isValid() && !dc.isNull() && dc.toDouble() != 0;
            if (debit != (w.side == 1)) return QString();
        }
        const QVariant& v = row[w.column];
        const double figure = v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
        return Plain(RoundTo(figure, 2));
    }
    return QStringLiteral("无效取数对象");
}

const char* const kAccountSql = "select DC,yrBegining,CurrentBal,YDebit,YCredit,cDebit,cCredit from aMyAccList "
                                "where AccID=? and \"Year\"=? and Period=?";

// A null figure in a cached account row.
const double kNullFigure = std::numeric_limits<double>::quiet_NaN();

// AccountItemValue over the pass's prepared lookup, each account's row read
// once in the pass.
QString AccountFigure(FormulaContext& ctx, const QString& accId, const QString& item) {
    auto cached = ctx.accountRows.constFind(accId);
    if (cached == ctx.accountRows.constEnd()) {
        QVector<double> figures;
        sqlite3* db = ctx.conn->Handle();
        if (!ctx.accountLookup) {
            const int rc = sqlite3_prepare_v2(db, kAccountSql, -1, &ctx.accountLookup, nullptr);
            if (rc != SQLITE_OK) kvdb::ThrowError(db, rc);
        }
        sqlite3_stmt* st = ctx.accountLookup;
        sqlite3_reset(st);
        // Bound directly: a pass looks up hundreds of accounts.
        sqlite3_bind_text16(st, 1, accId.utf16(), int(accId.size() * sizeof(char16_t)), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, ctx.year);
        sqlite3_bind_int(st, 3, ctx.period);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) kvdb::ThrowError(db, rc);
        if (rc == SQLITE_ROW) {
            figures.resize(7);
            for (int i = 0; i < 7; ++i)
                figures[i] = sqlite3_column_type(st, i) == SQLITE_NULL ? kNullFigure : sqlite3_column_double(st, i);
        }
        sqlite3_reset(st);
        cached = ctx.accountRows.insert(accId, figures);
    }
    if (cached->isEmpty()) return QStringLiteral("无效科目");
    QVariant row[7];
    for (int i = 0; i < 7; ++i)
        if (!std::isnan((*cached)[i])) row[i] = (*cached)[i];
    return ItemFigure(row, item);
}

} // namespace

FormulaContext::~FormulaContext() {
    if (accountLookup) sqlite3_finalize(accountLookup);
}

QString AccountItemValue(Connection& conn, const QString& accId, const QString& item, int year, int period) {
    Recordset rs = conn.OpenRecordset(QString::fromLatin1(kAccountSql), {accId, year, period});
    if (rs.IsEOF()) return QStringLiteral("无效科目");
    QVariant row[7];
    for (int i = 0; i < 7; ++i) row[i] = FieldValue(rs.Fields(i));
    return ItemFigure(row, item);
}

namespace {
QString RangeSumOver(FormulaContext* ctx, const SheetCells& sheet, const QString& first, const QString& second);
} // namespace

QString RangeSum(const SheetCells& sheet, const QString& first, const QString& second) {
    FormulaContext* none = nullptr;
    return RangeSumOver(none, sheet, first, second);
}

QString RangeSum(FormulaContext& ctx, const SheetCells& sheet, const QString& first, const QString& second) {
    FormulaContext* with = &ctx;
    return RangeSumOver(with, sheet, first, second);
}

namespace {

QString RangeSumOver(FormulaContext* ctx, const SheetCells& sheet, const QString& first, const QString& second) {
    const int r1 = CellRowOf(first), c1 = CellColOf(first);
    if (!InSheet(sheet, r1, c1)) return kInvalidRange;
    const int r2 = CellRowOf(second), c2 = CellColOf(second);
    if (!InSheet(sheet, r2, c2)) return kInvalidRange;
    double total = 0;
    if (!ctx) {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) total += CellNumber(ctx, sheet, r, c);
        return Plain(RoundTo(total, 2));
    }
    // Both corners lie in the sheet, so every cell between has its place in
    // the pass's table.
    CachedCellIndex(*ctx, sheet, r1, c1);
    const size_t stride = size_t(ctx->cellCols) + 1;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const size_t i = size_t(r) * stride + size_t(c);
            if (!ctx->cellKnown[i]) {
                ctx->cellNumbers[i] = CellNumber(sheet, r, c);
                ctx->cellKnown[i] = 1;
            }
            total += ctx->cellNumbers[i];
        }
    return Plain(RoundTo(total, 2));
}

} // namespace

QString EvaluatorMessage(int code) {
    switch (code) {
        case 6: return QStringLiteral("表达式语法有误");
        case 7: return QStringLiteral("表达式有未定义的变量");
        case 8: return QStringLiteral("括号不平衡");
        case 9: return QStringLiteral("除数为零");
        case 10: return QStringLiteral("参数取值超出范围");
        case 11: return QStringLiteral("异常");
        case 12: return QStringLiteral("溢出");
        case 13:
        case 14: return QStringLiteral("精度损失");
        case 15: return QStringLiteral("结果太小");
        default: return QString();
    }
}

QString CellFormulaEval(FormulaContext& ctx, const SheetCells& sheet, const QString& formula) {
    QString f = formula;
    // Account figures.
    while (f.contains(QLatin1Char('}'))) {
        const int close = f.indexOf(QLatin1Char('}'));
        const int open = f.lastIndexOf(QLatin1Char('{'), close);
        if (open < 0) return QStringLiteral("{}不匹配");
        const QString token = f.mid(open, close - open + 1);
        const QString inner = f.mid(open + 1, close - open - 1);
        QString value = inner;
        const int dot = inner.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QString key = inner;
            auto hit = ctx.accountCache.constFind(key);
            if (hit != ctx.accountCache.constEnd()) {
                value = *hit;
            } else {
                value = AccountFigure(ctx, inner.left(dot), inner.mid(dot + 1));
                ctx.accountCache.insert(key, value);
            }
        }
        f.replace(token, value);
    }
    // Range sums; "sum" in lower case only.
    while (f.contains(QLatin1String("sum"))) {
        const int at = f.indexOf(QLatin1String("sum"));
        if (at + 3 >= f.size() || f[at + 3] != QLatin1Char('(')) return kSumError;
        const int close = f.indexOf(QLatin1Char(')'), at);
        if (close < 0) return kSumError;
        const QString token = f.mid(at, close - at + 1);
        const QString inner = f.mid(at + 4, close - at - 4);
        const int colon = inner.indexOf(QLatin1Char(':'));
        f.replace(token, colon >= 0 ? RangeSum(ctx, sheet, inner.left(colon), inner.mid(colon + 1)) : inner);
    }
    // Cell references.
    while (f.contains(QLatin1Char(']'))) {
        const int close = f.indexOf(QLatin1Char(']'));
        const int open = f.lastIndexOf(QLatin1Char('['), close);
        if (open < 0) return QStringLiteral("[]不匹配");
        const QString token = f.mid(open, close - open + 1);
        const QString ref = f.mid(open + 1, close - open - 1);
        const int row = CellRowOf(ref), col = CellColOf(ref);
        f.replace(token, InSheet(sheet, row, col) ? Plain(CellNumber(&ctx, sheet, row, col)) : kInvalidCell);
    }
    VsAwk awk;
    awk.SetExpression(f);
    const QString message = EvaluatorMessage(awk.ErrorCode());
    if (!message.isEmpty()) return message;
    return rt::Format(awk.Value(), QStringLiteral("#,##0.00"));
}

namespace {

struct StoredFormula {
    int row = 0;
    int col = 0;
    QString formula;
};

// A stored row or column number as the program reads a field (Null is 0).
int StoredPlace(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER: return sqlite3_column_int(st, i);
        default: return QVariant(sqlite3_column_double(st, i)).toInt();
    }
}

// The sheet's formulas in row order, read to the end before the pass writes.
std::vector<StoredFormula> ReadFormulas(sqlite3* db, int reportId) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "select \"Row\",Col,Formula from ACustomReportData where ReportID=? and Formula "
                                "like '=%' order by \"Row\"",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK) kvdb::ThrowError(db, rc);
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } guard{st};
    kvdb::BindParams(st, {reportId});
    std::vector<StoredFormula> formulas;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        formulas.push_back(
            {StoredPlace(st, 0), StoredPlace(st, 1), QString::fromUtf8(text, text ? sqlite3_column_bytes(st, 2) : 0)});
    }
    if (rc != SQLITE_DONE) kvdb::ThrowError(db, rc);
    return formulas;
}

} // namespace

void RecalcSheet(Connection& conn, int reportId, SheetCells& sheet, int year, int period) {
    const std::vector<StoredFormula> formulas = ReadFormulas(conn.Handle(), reportId);
    FormulaContext ctx;
    ctx.conn = &conn;
    ctx.year = year;
    ctx.period = period;
    Transaction tx(conn);
    sqlite3* db = conn.Handle();
    sqlite3_stmt* stmt = nullptr;
    const int prc = sqlite3_prepare_v2(
        db, "update ACustomReportData set Value=? where ReportID=? and \"Row\"=? and Col=?", -1, &stmt, nullptr);
    if (prc != SQLITE_OK) kvdb::ThrowError(db, prc);
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } guard{stmt};
    for (const StoredFormula& stored : formulas) {
        const QString& formula = stored.formula;
        if (!formula.startsWith(QLatin1Char('='))) continue;
        const int row = stored.row;
        const int col = stored.col;
        const QString result = CellFormulaEval(ctx, sheet, formula.mid(1));
        if (row >= 1 && col >= 1 && row <= sheet.SheetRows() && col <= sheet.SheetCols()) {
            sheet.SetCellText(row, col, result);
            ForgetCell(ctx, sheet, row, col);
        }
        sqlite3_bind_text16(stmt, 1, result.utf16(), int(result.size() * sizeof(char16_t)), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, reportId);
        sqlite3_bind_int(stmt, 3, row);
        sqlite3_bind_int(stmt, 4, col);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) kvdb::ThrowError(db, rc);
        sqlite3_reset(stmt);
    }
    tx.Commit();
}
