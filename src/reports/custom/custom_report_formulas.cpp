#include "reports/custom/custom_report_formulas.h"

#include "common/field_value.h"
#include "common/text_procs.h"
#include "platform/awk/vs_awk.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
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

namespace {

// The first digit of a reference, or -1.
qsizetype FirstDigitOf(QStringView ref) {
    for (qsizetype i = 0; i < ref.size(); ++i)
        if (ref[i].unicode() >= u'0' && ref[i].unicode() <= u'9') return i;
    return -1;
}

int RowOf(QStringView ref) {
    if (ref.isEmpty()) return -1;
    const qsizetype start = FirstDigitOf(ref);
    if (start < 0) return 0;
    // The digits from the first one, blanks skipped, with at most one point.
    char buffer[64];
    qsizetype n = 0;
    bool point = false;
    bool longer = false;
    QString number;
    for (qsizetype i = start; i < ref.size(); ++i) {
        const QChar ch = ref[i];
        if (ch == QLatin1Char(' ')) continue;
        const bool digit = ch.unicode() >= u'0' && ch.unicode() <= u'9';
        if (!digit && !(ch == QLatin1Char('.') && !point)) break;
        if (ch == QLatin1Char('.')) point = true;
        if (n < qsizetype(sizeof buffer)) buffer[n] = char(ch.unicode());
        else longer = true;
        ++n;
        if (longer) number += ch;
    }
    double value = 0;
    if (!longer) {
        const auto [end, ec] = std::from_chars(buffer, buffer + n, value);
        if (ec != std::errc() || end != buffer + n) value = QString::fromLatin1(buffer, n).toDouble();
    } else {
        value = (QString::fromLatin1(buffer, sizeof buffer) + number).toDouble();
    }
    value = std::round(value);
    if (!(value <= std::numeric_limits<int>::max())) return 0;
    return int(value);
}

int ColOf(QStringView ref) {
    if (ref.isEmpty()) return -1;
    const qsizetype start = FirstDigitOf(ref);
    if (start < 0) return 0;
    // Letters count in either case; any other character by its upper case.
    bool ascii = true;
    for (qsizetype k = 0; k < start; ++k) ascii = ascii && ref[k].unicode() < 128;
    const QString upper = ascii ? QString() : ref.left(start).toString().toUpper();
    double col = 0;
    double place = 1;
    for (qsizetype k = (ascii ? start : upper.size()) - 1; k >= 0; --k) {
        char16_t c = ascii ? ref[k].unicode() : upper[k].unicode();
        if (ascii && c >= u'a' && c <= u'z') c -= 32;
        col += (int(c) - 64) * place;
        place *= 26;
    }
    if (col > std::numeric_limits<int>::max() || col < std::numeric_limits<int>::min()) return 0;
    return int(col);
}

} // namespace

int CellRowOf(const QString& ref) { return RowOf(ref); }

int CellColOf(const QString& ref) { return ColOf(ref); }

namespace {

const char16_t* const kItemWords[8] = {u"年借", u"年贷", u"借余", u"贷余", u"借累", u"贷累", u"借发", u"贷发"};

// The place of an item word in kItemWords, or -1.
int ItemIndex(QStringView item) {
    for (int i = 0; i < 8; ++i)
        if (item == QStringView(kItemWords[i])) return i;
    return -1;
}

// A Null figure of an account row read as doubles.
const double kNullFigure = std::numeric_limits<double>::quiet_NaN();

// The figure of the item word (its place in kItemWords) from an account row
// read as DC, yrBegining, CurrentBal, YDebit, YCredit, cDebit, cCredit (Null
// as kNullFigure).
QString ItemFigure(const double (&row)[7], int item) {
    struct Word {
        int column;
        int side; // 1 debit side only, 0 credit side only, -1 either
    };
    static const Word words[8] = {{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, -1}, {4, -1}, {5, -1}, {6, -1}};
    if (item < 0) return QStringLiteral("无效取数对象");
    const Word& w = words[item];
    if (w.side >= 0) {
        const bool debit = !std::isnan(row[0]) && row[0] != 0;
        if (debit != (w.side == 1)) return QString();
    }
    const double figure = std::isnan(row[w.column]) ? 0.0 : row[w.column];
    return Plain(RoundTo(figure, 2));
}

const char* const kAccountSql = "select DC,yrBegining,CurrentBal,YDebit,YCredit,cDebit,cCredit from aMyAccList "
                                "where AccID=? and \"Year\"=? and Period=?";

// The account's row of the pass's period, read on first use.
AccountFigures& AccountRow(FormulaContext& ctx, QStringView accId) {
    const std::u16string_view key(accId.utf16(), size_t(accId.size()));
    auto cached = ctx.accounts.find(key);
    if (cached != ctx.accounts.end()) return cached->second;
    if (ctx.accounts.empty()) ctx.accounts.reserve(1024);
    AccountFigures figures;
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
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(st);
        kvdb::ThrowError(db, rc);
    }
    if (rc == SQLITE_ROW) {
        figures.found = true;
        for (int i = 0; i < 7; ++i)
            figures.figures[i] = sqlite3_column_type(st, i) == SQLITE_NULL ? kNullFigure : sqlite3_column_double(st, i);
    }
    sqlite3_reset(st);
    return ctx.accounts.emplace(std::u16string(key), std::move(figures)).first->second;
}

// AccountItemValue over the pass's prepared lookup: each account's row read
// once, each figure's text made once in the pass.
QString AccountFigure(FormulaContext& ctx, QStringView accId, QStringView item) {
    AccountFigures& row = AccountRow(ctx, accId);
    if (!row.found) return QStringLiteral("无效科目");
    const int i = ItemIndex(item);
    if (i < 0) return QStringLiteral("无效取数对象");
    if (!(row.textKnown & (1u << i))) {
        row.texts[i] = ItemFigure(row.figures, i);
        row.textKnown |= (1u << i);
    }
    return row.texts[i];
}

} // namespace

FormulaContext::~FormulaContext() {
    if (accountLookup) sqlite3_finalize(accountLookup);
}

QString AccountItemValue(Connection& conn, const QString& accId, const QString& item, int year, int period) {
    Recordset rs = conn.OpenRecordset(QString::fromLatin1(kAccountSql), {accId, year, period});
    if (rs.IsEOF()) return QStringLiteral("无效科目");
    double row[7];
    for (int i = 0; i < 7; ++i) {
        const QVariant v = FieldValue(rs.Fields(i));
        row[i] = v.isValid() && !v.isNull() ? v.toDouble() : kNullFigure;
    }
    return ItemFigure(row, ItemIndex(item));
}

namespace {
QString RangeSumOver(FormulaContext* ctx, const SheetCells& sheet, QStringView first, QStringView second);
} // namespace

QString RangeSum(const SheetCells& sheet, const QString& first, const QString& second) {
    return RangeSumOver(nullptr, sheet, first, second);
}

QString RangeSum(FormulaContext& ctx, const SheetCells& sheet, const QString& first, const QString& second) {
    return RangeSumOver(&ctx, sheet, first, second);
}

namespace {

QString RangeSumOver(FormulaContext* ctx, const SheetCells& sheet, QStringView first, QStringView second) {
    const int r1 = RowOf(first), c1 = ColOf(first);
    if (!InSheet(sheet, r1, c1)) return kInvalidRange;
    const int r2 = RowOf(second), c2 = ColOf(second);
    if (!InSheet(sheet, r2, c2)) return kInvalidRange;
    double total = 0;
    if (!ctx) {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) total += CellNumber(sheet, r, c);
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

// The three replacement passes. Each pass, as the notation defines it,
// finds its first token, replaces that token wherever it occurs and starts
// again from the beginning, until none is left. The passes below give the
// same text in one walk from left to right: a replaced figure, sum or cell
// never holds the characters its pass looks for, so the text before the walk
// never changes again.

const QString kBraceError = QStringLiteral("{}不匹配");
const QString kBracketError = QStringLiteral("[]不匹配");

// Account figures: "{account.item}" by figure(account, item), "{text}"
// without a point by the text. A brace pair closes on the last "{" before the
// first "}"; a "}" with no "{" before it is an error, a "{" never closed stays.
template <class Figure>
bool FiguresWalk(QStringView in, QString& out, QString* error, Figure&& figure) {
    out.resize(0);
    if (!in.contains(QLatin1Char('}'))) {
        out.append(in);
        return true;
    }
    // The places in out of the "{"s not yet closed.
    qsizetype opens[64];
    std::vector<qsizetype> moreOpens;
    int depth = 0;
    const qsizetype size = in.size();
    for (qsizetype i = 0; i < size; ++i) {
        // The text up to the next brace is copied as it stands.
        qsizetype j = i;
        while (j < size && in[j] != QLatin1Char('{') && in[j] != QLatin1Char('}')) ++j;
        out.append(in.mid(i, j - i));
        if (j == size) break;
        i = j;
        const QChar ch = in[i];
        if (ch == QLatin1Char('{')) {
            if (depth < 64) opens[depth] = out.size();
            else moreOpens.push_back(out.size());
            ++depth;
            out.append(ch);
        } else if (ch == QLatin1Char('}')) {
            if (depth == 0) {
                *error = kBraceError;
                return false;
            }
            --depth;
            qsizetype open;
            if (depth < 64) {
                open = opens[depth];
            } else {
                open = moreOpens.back();
                moreOpens.pop_back();
            }
            const QStringView inner = QStringView(out).mid(open + 1);
            const qsizetype dot = inner.indexOf(QLatin1Char('.'));
            if (dot < 0) {
                out.remove(open, 1);
            } else {
                const QString value = figure(inner.left(dot), inner.mid(dot + 1));
                out.truncate(open);
                out.append(value);
            }
        }
    }
    return true;
}

bool FiguresPass(FormulaContext& ctx, QStringView in, QString& out, QString* error) {
    return FiguresWalk(in, out, error,
                       [&](QStringView account, QStringView item) { return AccountFigure(ctx, account, item); });
}

// Range sums: "sum(" in lower case, up to the first ")" after it, by the sum
// of the range before and after its first ":", or by the text inside. The
// text left by a sum without ":" may join its neighbours into a new "sum",
// and a "sum" inside another one's brackets may be replaced before it: those
// rare formulas take the passes as written (SumsPassRescanning).
enum class SumsResult { Done, Error, Rescan };

SumsResult SumsPass(FormulaContext& ctx, const SheetCells& sheet, QStringView in, QString& out) {
    out.resize(0);
    const QLatin1String sum("sum");
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = in.indexOf(sum, pos);
        if (at < 0) break;
        if (at + 3 >= in.size() || in[at + 3] != QLatin1Char('(')) return SumsResult::Error;
        const qsizetype close = in.indexOf(QLatin1Char(')'), at);
        if (close < 0) return SumsResult::Error;
        const QStringView inner = in.mid(at + 4, close - at - 4);
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        if (colon < 0 || inner.contains(sum)) return SumsResult::Rescan;
        out.append(in.mid(pos, at - pos));
        out.append(RangeSumOver(&ctx, sheet, inner.left(colon), inner.mid(colon + 1)));
        pos = close + 1;
    }
    out.append(in.mid(pos));
    return SumsResult::Done;
}

bool SumsPassRescanning(FormulaContext& ctx, const SheetCells& sheet, QString& f) {
    while (f.contains(QLatin1String("sum"))) {
        const qsizetype at = f.indexOf(QLatin1String("sum"));
        if (at + 3 >= f.size() || f[at + 3] != QLatin1Char('(')) return false;
        const qsizetype close = f.indexOf(QLatin1Char(')'), at);
        if (close < 0) return false;
        const QString token = f.mid(at, close - at + 1);
        const QString inner = f.mid(at + 4, close - at - 4);
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        f.replace(token, colon >= 0 ? RangeSumOver(&ctx, sheet, QStringView(inner).left(colon),
                                                   QStringView(inner).mid(colon + 1))
                                    : inner);
    }
    return true;
}

// Cell references: "[ref]" by the cell's number, "无效单元" outside the
// sheet; a bracket pair closes on the last "[" before the first "]".
bool CellsPass(FormulaContext& ctx, const SheetCells& sheet, QStringView in, QString& out, QString* error) {
    out.resize(0);
    if (!in.contains(QLatin1Char(']'))) {
        out.append(in);
        return true;
    }
    qsizetype lastOpen = -1; // the last "[" not yet closed, in out
    const qsizetype size = in.size();
    for (qsizetype i = 0; i < size; ++i) {
        // The text up to the next bracket is copied as it stands.
        qsizetype j = i;
        while (j < size && in[j] != QLatin1Char('[') && in[j] != QLatin1Char(']')) ++j;
        out.append(in.mid(i, j - i));
        if (j == size) break;
        i = j;
        const QChar ch = in[i];
        if (ch == QLatin1Char(']')) {
            if (lastOpen < 0) lastOpen = QStringView(out).lastIndexOf(QLatin1Char('['));
            if (lastOpen < 0) {
                *error = kBracketError;
                return false;
            }
            const QStringView ref = QStringView(out).mid(lastOpen + 1);
            const int row = RowOf(ref), col = ColOf(ref);
            const QString value = InSheet(sheet, row, col) ? Plain(CellNumber(&ctx, sheet, row, col)) : kInvalidCell;
            out.truncate(lastOpen);
            out.append(value);
            lastOpen = -1;
        } else {
            if (ch == QLatin1Char('[')) lastOpen = out.size();
            out.append(ch);
        }
    }
    return true;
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

namespace {

QString FormulaEval(FormulaContext& ctx, const SheetCells& sheet, QStringView formula) {
    QString& a = ctx.passText[0];
    QString& b = ctx.passText[1];
    QString error;
    if (!FiguresPass(ctx, formula, a, &error)) return error;
    switch (SumsPass(ctx, sheet, a, b)) {
        case SumsResult::Error: return kSumError;
        case SumsResult::Rescan:
            b = a;
            if (!SumsPassRescanning(ctx, sheet, b)) return kSumError;
            break;
        case SumsResult::Done: break;
    }
    if (!CellsPass(ctx, sheet, b, a, &error)) return error;
    VsAwk awk;
    awk.SetExpression(a);
    const QString message = EvaluatorMessage(awk.ErrorCode());
    if (!message.isEmpty()) return message;
    return rt::Format(awk.Value(), QStringLiteral("#,##0.00"));
}

} // namespace

QString CellFormulaEval(FormulaContext& ctx, const SheetCells& sheet, const QString& formula) {
    return FormulaEval(ctx, sheet, formula);
}

QStringList FormulaAccountCodes(const QString& formula) {
    QStringList codes;
    QString rest, error;
    FiguresWalk(formula, rest, &error, [&](QStringView account, QStringView) {
        if (!codes.contains(account)) codes.append(account.toString());
        return QString();
    });
    return codes;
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
        const QString result = FormulaEval(ctx, sheet, QStringView(formula).mid(1));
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

MemorySheet ComputeReport(Connection& conn, const QString& name, int year, int period) {
    Recordset size = conn.OpenRecordset(
        QStringLiteral("select ReportID,\"Rows\",Cols from ACustomReport where ReportName=?"), {name});
    if (size.IsEOF()) return MemorySheet(0, 0);
    const int id = size.Value(0).toInt();
    MemorySheet sheet(size.Value(1).toInt(), size.Value(2).toInt());
    Recordset cells = conn.OpenRecordset(
        QStringLiteral("select \"Row\",Col,Value from ACustomReportData where ReportID=?"), {id});
    for (; !cells.IsEOF(); cells.MoveNext())
        sheet.SetCellText(cells.Value(0).toInt(), cells.Value(1).toInt(), cells.Value(2).toString());
    RecalcSheet(conn, id, sheet, year, period);
    return sheet;
}
