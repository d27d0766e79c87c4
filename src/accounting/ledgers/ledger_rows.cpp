/*
 * Turns account-balance rows and voucher lines into ready-to-show ledger rows: the balance table,
 * general ledger, detail ledger, trial balance, trial profit grid and journal. CurrentYearTables
 * or ChooseBookYear supplies the table names and year that most builders query; the journal names
 * the unprefixed tables itself. Each builder reads its boxes with BoxNumber or TrimSpaces, runs
 * bound SQL, and writes amounts through AmountCell, NumberCell or YuanText. Cells are text, and
 * LedgerCellNumber reads them back when totals must agree with what is shown. BuildTrialProfit and
 * IsTrialBalanced work on rows of the trial balance layout, so cell positions are a contract
 * between them and BuildTrialBalance.
 */
#include "accounting/ledgers/ledger_rows.h"

#include "common/book_settings.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"

#include <QDate>
#include <QHash>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <utility>

namespace {

// These words are both what the cells show and what IsDebitSide compares with, so a side passed in
// by a caller has to match them exactly.
const QString kDebitWord = QStringLiteral("借");
const QString kCreditWord = QStringLiteral("贷");

// Archive table names begin with a digit, such as 2020_aVoucher, and SQL accepts such a name only
// when it is quoted.
QString Quoted(const QString& table) { return QLatin1Char('"') + table + QLatin1Char('"'); }

// The upper bound of the codes that begin with code: every such code sorts
// at or above code and below code followed by the largest character, so a
// range on AccID reads them through its index where "Like 'code%'" cannot.
QString PrefixEnd(const QString& code) {
    // U+10FFFF is the highest code point there is. For "1001" the range therefore takes in "1001"
    // and "100101" and stops before "1002".
    const char32_t top = 0x10FFFF;
    return code + QString::fromUcs4(&top, 1);
}

// The whole number a box's text holds (text that is no number counts 0).
int BoxNumber(const QString& text) {
    // A fraction is cut off, so "3.7" gives 3. The range test comes before the cast because
    // converting an infinite or too large double to int is undefined; such input counts as 0,
    // which the balance table and general ledger take as "no limit".
    const double v = MoneyToNumText(text).toDouble();
    if (!std::isfinite(v) || v > 32767 || v < -32768) return 0;
    return int(v);
}

double Num(const Recordset& rs, int col) {
    // A Null amount counts as 0, so it adds nothing to a sum and AmountCell leaves its cell empty.
    const QVariant v = rs.Value(col);
    return v.isNull() ? 0.0 : v.toDouble();
}

// A text of the result in storage of its own: the result keeps its texts in
// shared blocks, and a string appended to while it shares one would copy
// the whole block.
QString Text(const Recordset& rs, int col) {
    const QVariant v = rs.Value(col);
    if (v.isNull()) return QString();
    // Building the string from pointer and length forces a deep copy; returning s itself would
    // keep sharing its storage.
    const QString s = v.toString();
    return QString(s.constData(), s.size());
}

// A text of the result that is only stored, never appended to.
QString SharedText(const Recordset& rs, int col) {
    const QVariant v = rs.Value(col);
    return v.isNull() ? QString() : v.toString();
}

// A cell of a stepped row read as a result's value of its column reads
// (texts and numbers in the columns' own kinds; Null empty or 0).
QString StepText(sqlite3_stmt* st, int col) {
    // Whole numbers fall to the default branch, where SQLite itself writes them as decimal text.
    // The bytes are copied into the QString because SQLite's pointer is valid only until the next
    // step or conversion of the column.
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return QString();
        case SQLITE_FLOAT: return rt::NumberText(sqlite3_column_double(st, col));
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                     sqlite3_column_bytes(st, col));
    }
}

// Text in a number column is parsed, and text that is no number gives 0 instead of failing.
double StepNum(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_column_double(st, col);
        default: return QVariant(StepText(st, col)).toDouble();
    }
}

// Each kind goes through QVariant's own conversion instead of a C++ cast, to agree with the
// rs.Value(n).toInt() calls the other builders use on the same columns.
int StepInt(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, col))).toInt();
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, col)).toInt();
        default: return QVariant(StepText(st, col)).toInt();
    }
}

// A yes/no column: a number is yes when not 0, the words True and False in
// any case as themselves, another text as a text's yes/no value.
bool StepBool(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return false;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_column_double(st, col) != 0;
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            if (sqlite3_stricmp(p, "true") == 0) return true;
            if (sqlite3_stricmp(p, "false") == 0) return false;
            // By QVariant's rule an empty text and "0" are no, and other texts reaching this
            // point, such as "2" or "yes", are yes.
            return QVariant(StepText(st, col)).toBool();
        }
    }
}

// Anything but the exact debit word, an empty side included, is treated as the credit side.
bool IsDebitSide(const QString& side) { return side == kDebitWord; }

// The balance after a line, from the signed balance before it.
double MoveBalance(double before, double debit, double credit, const QString& side) {
    // The balance is signed towards the account's own side. From 100 with debit 30 and credit 50,
    // a debit account moves to 80 and a credit account to 120. Rounding at every step keeps binary
    // residues from piling up over a long run of lines.
    return IsDebitSide(side) ? RoundTo(before + debit - credit, 2) : RoundTo(before + credit - debit, 2);
}

// A Null value converts to false and so gives the credit word.
QString SideWord(const QVariant& dc) { return dc.toBool() ? kDebitWord : kCreditWord; }

// Joins the three parts that identify a voucher within a year. The control character between them
// keeps period 1 with word "12" apart from period 11 with word "2", and lower-casing makes lookups
// ignore case. Whoever fills or reads a hash of vouchers must build the key here.
QString VoucherKey(int period, const QString& word, const QString& number) {
    return QString::number(period) + QLatin1Char('\x1f') + word.toLower() + QLatin1Char('\x1f') + number.toLower();
}

// The text starts with AND, so it can only follow an existing WHERE condition, and the alias must
// be the one that query gives the voucher table.
QString PostedFilter(const QString& alias, bool includeUnposted) {
    return includeUnposted ? QString() : QStringLiteral(" AND ") + alias + QStringLiteral(".ISPost<>0");
}

// The first lines of the vouchers that touch the account (or one of its
// sub-accounts) in the periods, by period, word and number: their summary
// is the summary of every line of the voucher.
QHash<QString, QString> FirstLineSummaries(Connection& conn, const QString& voucherTable, int year, int from, int to,
                                           const QString& accID, bool includeUnposted) {
    // The inner query finds the distinct vouchers with a line on the account, and the join then
    // fetches line '1' of each, which may belong to a quite different account. The unary plus on
    // Year and Period stops SQLite from using an index for those terms, leaving the AccID range to
    // drive the search.
    const QString vt = Quoted(voucherTable);
    const QString sql =
        QStringLiteral("SELECT F.Period, F.VoucherType, F.TransID, F.Description FROM "
                       "(SELECT DISTINCT Period, VoucherType, TransID FROM ") +
        vt +
        QStringLiteral(" AS A WHERE A.AccID>=? AND A.AccID<? AND +A.\"Year\"=? AND +A.Period>=? AND +A.Period<=? "
                       "AND A.ISCheck<>0") +
        PostedFilter(QStringLiteral("A"), includeUnposted) + QStringLiteral(") AS K JOIN ") + vt +
        QStringLiteral(" AS F ON F.\"Year\"=? AND F.Period=K.Period AND F.VoucherType=K.VoucherType "
                       "AND F.TransID=K.TransID WHERE F.Line='1' AND F.ISCheck<>0") +
        PostedFilter(QStringLiteral("F"), includeUnposted) + QStringLiteral(" ORDER BY F.AutoID");
    // The values follow the order of the question marks; year is bound twice, once for the inner
    // query and once for the join.
    Recordset rs = conn.OpenRecordset(sql, {accID, PrefixEnd(accID), year, from, to, year});
    QHash<QString, QString> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = VoucherKey(rs.Value(0).toInt(), Text(rs, 1), Text(rs, 2));
        // Rows come in AutoID order and the first one for a key is kept, so a voucher with two
        // lines numbered '1' takes the summary of the lower AutoID.
        if (!out.contains(key)) out.insert(key, Text(rs, 3));
    }
    return out;
}

// Gives the first day of the month with the period's number. A period that is no month, such as
// 13, makes the date invalid and yields an empty text.
QString PeriodDate(int year, int period) {
    const QDate d(year, period, 1);
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

// The cells exist from the start as empty strings, so builders assign by index and whatever they
// leave alone shows blank.
LedgerRow MakeRow(int cols) {
    LedgerRow r;
    r.cells.resize(cols);
    return r;
}

// "￥#,##0.00" of an amount of whole cents (a loss as "-￥500.00").
QString YuanText(double value) {
    const double v = RoundTo(value, 2);
    // Written as a negated comparison so that NaN, for which every comparison is false, takes this
    // way out too and never reaches the integer conversion.
    if (!(std::fabs(v) < 1e13)) return rt::Format(v, QStringLiteral("￥#,##0.00"));
    const qint64 cents = qint64(std::llround(std::fabs(v) * 100));
    const QString whole = QString::number(cents / 100);
    QString s;
    if (v < 0 && cents != 0) s += QLatin1Char('-');
    s += QStringLiteral("￥");
    // A comma goes in wherever a multiple of three digits is still to come. For 1234567.5 the
    // whole part has seven digits, so commas fall before index 1 and index 4, giving
    // ￥1,234,567.50.
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) s += QLatin1Char(',');
        s += whole.at(i);
    }
    const int c = int(cents % 100);
    s += QLatin1Char('.');
    s += QLatin1Char(char('0' + c / 10));
    s += QLatin1Char(char('0' + c % 10));
    return s;
}

} // namespace

// The builders that show a direction pair this word with the absolute amount, so the sign lives in
// the word alone. A balance of -50 on a debit account shows the credit word beside 50.00, and zero
// has a word of its own.
QString BalanceDirectionText(double value, const QString& side) {
    if (value == 0) return QStringLiteral("平");
    if (IsDebitSide(side)) return value > 0 ? kDebitWord : kCreditWord;
    return value > 0 ? kCreditWord : kDebitWord;
}

namespace {

// The text of an amount already rounded to cents (below 10^13, where
// rounding it again would change nothing).
QString CentsText(double v) {
    // Whole cents, written without the general number formatting and with
    // one allocation: the ledgers write several amounts per row of a large
    // book.
    const qint64 cents = qint64(std::llround(std::fabs(v) * 100));
    // Below 10^13 the cents stay under about 10^15, which a double holds exactly, and sign,
    // digits, point and two decimals fit the buffer with room to spare. That is why the result of
    // to_chars is used without a check.
    char buf[32];
    char* at = buf;
    // The test on cents keeps a value that comes to no cents from being written as "-0.00".
    if (v < 0 && cents != 0) *at++ = '-';
    at = std::to_chars(at, buf + sizeof buf, cents / 100).ptr;
    const int c = int(cents % 100);
    *at++ = '.';
    *at++ = char('0' + c / 10);
    *at++ = char('0' + c % 10);
    return QString::fromLatin1(buf, at - buf);
}

} // namespace

// A zero is an empty cell here, where NumberCell writes "0.00". The test follows the rounding, so
// an amount that rounds to nothing is blank too.
QString AmountCell(double value) {
    const double v = RoundTo(value, 2);
    if (v == 0) return QString();
    return std::fabs(v) < 1e13 ? CentsText(v) : NumberCell(v);
}

QString NumberCell(double value) {
    const double v = RoundTo(value, 2);
    // Values too large for whole cents, infinities and NaN go to Qt's formatting, since CentsText
    // converts to a 64-bit integer.
    if (!(std::fabs(v) < 1e13)) return QString::number(v, 'f', 2);
    return CentsText(v);
}

double LedgerCellNumber(const QString& cell) {
    if (cell.isEmpty()) return 0;
    bool ok = false;
    const double v = cell.toDouble(&ok); // the cells the builders write
    return ok ? v : rt::Val(cell);
}

LedgerTables CurrentYearTables(int curYear) {
    LedgerTables t;
    t.year = curYear;
    t.accTable = QStringLiteral("aMyAccList");
    t.voucherTable = QStringLiteral("aVoucher");
    t.periodTable = QStringLiteral("aPeriod");
    return t;
}

// Only a year above 0 and below the current one is tried as an archive; any other text, and an
// archive that cannot be opened, falls back to the current tables. Queries must take the year from
// the result, since after a fallback it is curYear and not the year typed.
LedgerTables ChooseBookYear(Connection& conn, const QString& yearText, int curYear) {
    const double typed = MoneyToNumText(yearText).toDouble();
    if (typed != 0 && typed < curYear && typed > 0 && typed < 100000) {
        // The names are built from this integer, so "2020.5" leads to the tables of 2020 and none
        // of the typed text enters the SQL.
        const int year = int(typed);
        LedgerTables t;
        t.year = year;
        t.accTable = QString::number(year) + QStringLiteral("_aMyAccList");
        t.voucherTable = QString::number(year) + QStringLiteral("_aVoucher");
        t.periodTable = QString::number(year) + QStringLiteral("_aPeriod");
        t.archive = true;
        try {
            // The probe reads no row; a missing archive fails to prepare.
            conn.OpenRecordset(QStringLiteral("SELECT * FROM ") + Quoted(t.periodTable) + QStringLiteral(" LIMIT 0"));
            return t;
        } catch (const DbError&) {}
    }
    return CurrentYearTables(curYear);
}

// Returns 0 when the period table has no such period in the year. Unlike BoxNumber this keeps a
// fraction, so "3.5" equals no whole period instead of turning into 3.
int LookUpPeriod(Connection& conn, const LedgerTables& tables, const QString& periodText) {
    const QVariant v = conn.Scalar(QStringLiteral("SELECT Period FROM ") + Quoted(tables.periodTable) +
                                       QStringLiteral(" WHERE \"Year\"=? AND Period=?"),
                                   {tables.year, MoneyToNumText(periodText).toDouble()});
    return v.isValid() ? v.toInt() : 0;
}

// ---- account balance table -------------------------------------------------------

LedgerRows QueryBalanceTable(Connection& conn, const LedgerTables& tables, const QString& periodText, bool notBuy) {
    QString where = QStringLiteral(" WHERE \"Year\"=?");
    QVariantList params{tables.year};
    const int period = BoxNumber(periodText);
    // Without a positive period the rows of all periods of the year are listed, the periods of one
    // account one after another.
    if (period > 0) {
        where += QStringLiteral(" AND Period=?");
        params << period;
    }
    if (notBuy) where += QStringLiteral(" AND (cDebit<>0 OR cCredit<>0)");
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT AccID, AccName, cDebit, cCredit, YDebit, YCredit, DC, MonthBeginBal, CurrentBal FROM ") +
            Quoted(tables.accTable) + where + QStringLiteral(" ORDER BY AccID, Period"),
        params);
    LedgerRows rows;
    // One more than the result holds, for the total row that is added even when the query finds
    // nothing.
    rows.reserve(rs.RecordCount() + 1);
    double totals[4] = {0, 0, 0, 0};
    for (; !rs.IsEOF(); rs.MoveNext()) {
        LedgerRow r;
        const QString code = Text(rs, 0);
        // The cells are, in order: code, name, period debit and credit, year debit and credit,
        // side, opening balance and closing balance. The two balances keep their sign here instead
        // of being split into a direction and an absolute amount.
        r.cells << code << Text(rs, 1);
        for (int c = 2; c <= 5; ++c) r.cells << AmountCell(Num(rs, c));
        r.cells << SideWord(rs.Value(6)) << AmountCell(Num(rs, 7)) << AmountCell(Num(rs, 8));
        r.level = GetAccLevel(code);
        r.node = true;
        // Only first-level rows enter the totals: a parent already holds
        // what its sub-accounts hold.
        if (r.level == 1)
            for (int i = 0; i < 4; ++i) totals[i] = RoundTo(totals[i] + LedgerCellNumber(r.cells[2 + i]), 2);
        rows.append(std::move(r));
    }
    LedgerRow total = MakeRow(9);
    total.cells[0] = QStringLiteral("合计");
    for (int i = 0; i < 4; ++i) total.cells[2 + i] = AmountCell(totals[i]);
    total.level = 1;
    total.node = true;
    rows.append(std::move(total));
    return rows;
}

// ---- general ledger ----------------------------------------------------------------

LedgerRows BuildGeneralLedger(Connection& conn, const LedgerTables& tables, const GeneralLedgerChoice& choice) {
    // Conditions and parameters grow side by side, and each added question mark needs its value
    // appended in the same order. A period box that holds no positive number adds no condition.
    QString where = QStringLiteral(" WHERE \"Year\"=?");
    QVariantList params{tables.year};
    if (BoxNumber(choice.fromPeriod) > 0) {
        where += QStringLiteral(" AND Period>=?");
        params << BoxNumber(choice.fromPeriod);
    }
    if (BoxNumber(choice.toPeriod) > 0) {
        where += QStringLiteral(" AND Period<=?");
        params << BoxNumber(choice.toPeriod);
    }
    // Codes compare as text, so "1001" to "1002" holds 100101 but not 100201.
    if (!TrimSpaces(choice.fromAcc).isEmpty()) {
        where += QStringLiteral(" AND AccID>=?");
        params << TrimSpaces(choice.fromAcc);
    }
    // The end code is compared as it stands, so its own sub-accounts, which sort after it, lie
    // outside the range.
    if (!TrimSpaces(choice.toAcc).isEmpty()) {
        where += QStringLiteral(" AND AccID<=?");
        params << TrimSpaces(choice.toAcc);
    }
    const QString len = MoneyToNumText(choice.codeLength);
    // Only a text that comes out as exactly "0" leaves the depth open; otherwise codes longer than
    // the number are dropped. With 4, "1001" stays and "100101" goes.
    if (len != QStringLiteral("0")) {
        where += QStringLiteral(" AND length(AccID)<=?");
        params << BoxNumber(len);
    }
    if (choice.notBuy) where += QStringLiteral(" AND (cDebit<>0 OR cCredit<>0)");
    LedgerRows rows;
    // These two live outside the callback because it runs once per row and must know the account
    // of the row before. The flag covers the first row, where comparing with the still empty text
    // would not be enough if the code itself were empty.
    QString last;
    bool first = true;
    // The few period numbers are written once and shared by every row of them.
    QString periodTexts[16];
    // The rows are read straight from the engine (a ledger of every account
    // has three rows for each account and period), each value as a result's
    // value reads.
    conn.StepRows(
        QStringLiteral("SELECT AccID, AccName, cDebit, cCredit, DC, MonthBeginBal, CurrentBal, AccType, Period, "
                       "YDebit, YCredit FROM ") +
            Quoted(tables.accTable) + where + QStringLiteral(" ORDER BY AccID, Period, AccType"),
        params, [&](sqlite3_stmt* rs) {
            const QString code = StepText(rs, 0);
            const QString side = StepBool(rs, 4) ? kDebitWord : kCreditWord;
            const int periodNumber = StepInt(rs, 8);
            QString period;
            if (periodNumber >= 0 && periodNumber < 16) {
                QString& known = periodTexts[periodNumber];
                // A null string marks a slot not filled yet; a written number is never null.
                if (known.isNull()) known = QString::number(periodNumber);
                period = known;
            } else {
                period = QString::number(periodNumber);
            }
            // The opening row is written once per account, from the first of its rows in the
            // chosen range. This relies on the query sorting by AccID first, which keeps the rows
            // of one account together.
            if (first || code != last) {
                LedgerRow& open = rows.emplace_back();
                open.cells.resize(9);
                const double begin = StepNum(rs, 5);
                open.cells[0] = code;
                open.cells[1] = StepText(rs, 1);
                open.cells[2] = period;
                open.cells[3] = QStringLiteral("期初余额");
                // The word is taken from the signed balance before its sign is dropped. The side
                // is stored on the opening row alone.
                open.cells[6] = BalanceDirectionText(begin, side);
                open.cells[7] = AmountCell(std::fabs(begin));
                open.side = side;
                open.level = GetAccLevel(code);
                open.node = true;
            }
            LedgerRow& month = rows.emplace_back();
            month.cells.resize(9);
            const double bal = StepNum(rs, 6);
            month.cells[2] = period;
            month.cells[3] = QStringLiteral("本期合计");
            month.cells[4] = AmountCell(StepNum(rs, 2));
            month.cells[5] = AmountCell(StepNum(rs, 3));
            month.cells[6] = BalanceDirectionText(bal, side);
            month.cells[7] = AmountCell(std::fabs(bal));
            // Adding this row may move the vector's storage and leave the reference to the month
            // row dangling, so the month row must be complete by now.
            LedgerRow& year = rows.emplace_back();
            year.cells.resize(9);
            year.cells[2] = period;
            year.cells[3] = QStringLiteral("本年累计");
            year.cells[4] = AmountCell(StepNum(rs, 9));
            year.cells[5] = AmountCell(StepNum(rs, 10));
            last = code;
            first = false;
        });
    return rows;
}

// ---- detail ledger -------------------------------------------------------------------

LedgerRows BuildDetailLedger(Connection& conn, const LedgerTables& tables, const DetailLedgerChoice& choice) {
    LedgerRows rows;
    const QString acc = TrimSpaces(choice.accID);
    // Without an account code the prefix range would begin at the empty string and take in the
    // lines of all accounts.
    if (acc.isEmpty()) return rows;
    const int from = BoxNumber(choice.fromPeriod);
    const int to = BoxNumber(choice.toPeriod);
    if (to < from) return rows;
    const QString side = choice.side;

    struct AccRow {
        double begin = 0, cDebit = 0, cCredit = 0, yDebit = 0, yCredit = 0;
    };
    // One balance row per period, for exactly this account code, whereas the voucher lines further
    // down include sub-accounts. If no period has such a row, the ledger is empty even when
    // vouchers exist.
    QHash<int, AccRow> accRows;
    {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("SELECT Period, MonthBeginBal, cDebit, cCredit, YDebit, "
                           "YCredit FROM ") +
                Quoted(tables.accTable) + QStringLiteral(" WHERE \"Year\"=? AND Period>=? AND Period<=? AND AccID=?"),
            {tables.year, from, to, acc});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int p = rs.Value(0).toInt();
            // The first row found for a period is the one kept.
            if (accRows.contains(p)) continue;
            accRows.insert(p, AccRow{Num(rs, 1), Num(rs, 2), Num(rs, 3), Num(rs, 4), Num(rs, 5)});
        }
    }
    if (accRows.isEmpty()) return rows;

    struct Line {
        QString date, word, number;
        double debit, credit;
    };
    // Lines are grouped by period, and within a period keep the AutoID order in which the query
    // returns them.
    QHash<int, QVector<Line>> lines;
    {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("SELECT StampDate, VoucherType, TransID, Debit, Credit, Period FROM ") +
                Quoted(tables.voucherTable) +
                QStringLiteral(
                    " AS A WHERE A.AccID>=? AND A.AccID<? AND +A.\"Year\"=? AND +A.Period>=? AND +A.Period<=? "
                    "AND A.ISCheck<>0") +
                PostedFilter(QStringLiteral("A"), choice.includeUnposted) +
                QStringLiteral(" ORDER BY A.Period, A.AutoID"),
            {acc, PrefixEnd(acc), tables.year, from, to});
        for (; !rs.IsEOF(); rs.MoveNext())
            lines[rs.Value(5).toInt()].append(Line{Text(rs, 0), Text(rs, 1), Text(rs, 2), Num(rs, 3), Num(rs, 4)});
    }
    const QHash<QString, QString> summaries =
        lines.isEmpty()
            ? QHash<QString, QString>()
            : FirstLineSummaries(conn, tables.voucherTable, tables.year, from, to, acc, choice.includeUnposted);

    // Reserved once: growing a vector of rows step by step copies it over
    // and over on a busy account.
    qsizetype lineCount = 0;
    for (const auto& l : lines) lineCount += l.size();
    // Four per period is enough for the opening, month and year rows.
    rows.reserve(lineCount + 4 * accRows.size());
    for (int p = from; p <= to; ++p) {
        const auto found = accRows.constFind(p);
        // A period without a balance row is left out whole, together with any lines it has,
        // because there is no opening balance to start from.
        if (found == accRows.constEnd()) continue;
        const AccRow& ar = *found;
        LedgerRow open = MakeRow(7);
        open.cells[0] = PeriodDate(tables.year, p);
        open.cells[2] = QStringLiteral("期初余额");
        open.cells[5] = BalanceDirectionText(ar.begin, side);
        open.cells[6] = AmountCell(std::fabs(ar.begin));
        rows.append(std::move(open));

        // Each period starts again from its own stored opening balance; nothing is carried over
        // from the lines of the period before.
        double balance = RoundTo(ar.begin, 2);
        double periodDebit = 0, periodCredit = 0;
        for (const Line& l : lines.value(p)) {
            LedgerRow r = MakeRow(7);
            r.cells[0] = l.date;
            r.cells[1] = l.word + QLatin1Char('_') + l.number;
            // value() gives an empty summary when the voucher has no first line among those
            // selected.
            r.cells[2] = summaries.value(VoucherKey(p, l.word, l.number));
            r.cells[3] = AmountCell(l.debit);
            r.cells[4] = AmountCell(l.credit);
            r.period = p;
            periodDebit += RoundTo(l.debit, 2);
            periodCredit += RoundTo(l.credit, 2);
            // The signed balance is carried from line to line, and only its direction and absolute
            // size go into the cells.
            balance = MoveBalance(balance, l.debit, l.credit, side);
            r.cells[5] = BalanceDirectionText(balance, side);
            r.cells[6] = AmountCell(std::fabs(balance));
            rows.append(std::move(r));
        }
        LedgerRow month = MakeRow(7);
        month.cells[2] = QStringLiteral("本期合计");
        month.cells[3] = AmountCell(periodDebit);
        month.cells[4] = AmountCell(periodCredit);
        // The last row is the period's last voucher line, or the opening row if there was none, so
        // the month row shows the closing balance either way.
        month.cells[5] = rows.last().cells[5];
        month.cells[6] = rows.last().cells[6];
        rows.append(std::move(month));
        // The year before the period is what its own row holds less the
        // period itself; in the start period of a book begun mid-year that is
        // the figures entered for the months before the start.
        const double priorDebit = RoundTo(ar.yDebit - ar.cDebit, 2);
        const double priorCredit = RoundTo(ar.yCredit - ar.cCredit, 2);
        LedgerRow year = MakeRow(7);
        year.cells[2] = QStringLiteral("本年累计");
        // With 500 for the year and 200 for the period in the balance row, 300 lies before the
        // period. If the listed lines add up to 250, the cell shows 550, so unposted lines that
        // are included count here as well.
        year.cells[3] = AmountCell(priorDebit + periodDebit);
        year.cells[4] = AmountCell(priorCredit + periodCredit);
        rows.append(std::move(year));
    }
    return rows;
}

// ---- trial balance ------------------------------------------------------------------

int FirstLevelLength(const QString& accStruct) {
    // Only the first character counts: "4-2-2" gives 4. Blank text or a start that is no digit
    // gives 0, a length no actual account code has.
    const QString s = TrimSpaces(accStruct);
    if (s.isEmpty() || !s.at(0).isDigit()) return 0;
    return s.at(0).digitValue();
}

LedgerRows BuildTrialBalance(Connection& conn, const LedgerTables& tables, const QString& periodText,
                             bool includeUnposted, int firstLevelLength) {
    const int period = BoxNumber(periodText);
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT AccID, AccName, DC, cDebit, cCredit, MonthBeginBal, AccType FROM ") +
            Quoted(tables.accTable) +
            QStringLiteral(" WHERE \"Year\"=? AND Period=? AND length(AccID)=? ORDER BY Period, AccID, AccType"),
        {tables.year, period, firstLevelLength});
    // The voucher sums of the period by first-level code, only for a trial
    // with every line of the period.
    QHash<QString, QPair<double, double>> sums;
    // These sums take in sub-accounts by cutting each code to the first-level length, so lines on
    // 100101 and 100102 both count for 1001 when that length is 4.
    if (includeUnposted) {
        Recordset vs = conn.OpenRecordset(QStringLiteral("SELECT substr(AccID,1,?) AS Code, sum(Debit), sum(Credit) "
                                                         "FROM ") +
                                              Quoted(tables.voucherTable) +
                                              QStringLiteral(" WHERE \"Year\"=? AND Period=? GROUP BY 1"),
                                          {firstLevelLength, tables.year, period});
        for (; !vs.IsEOF(); vs.MoveNext()) sums.insert(Text(vs, 0).toLower(), {Num(vs, 1), Num(vs, 2)});
    }

    LedgerRows rows;
    double classSums[6] = {0, 0, 0, 0, 0, 0};
    double grandSums[6] = {0, 0, 0, 0, 0, 0};
    QString prevType;
    // Writes the sums of the class just finished and resets them for the next. Its type cell,
    // number 9, stays empty, which is what makes IsTrialBalanced pass over subtotals instead of
    // counting them a second time.
    auto subtotal = [&](const QString& type) {
        LedgerRow r = MakeRow(10);
        r.cells[0] = type + QStringLiteral("合计");
        for (int i = 0; i < 6; ++i) {
            r.cells[3 + i] = AmountCell(classSums[i]);
            classSums[i] = 0;
        }
        rows.append(std::move(r));
    };
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString type = Text(rs, 6);
        // A subtotal closes a run of neighbouring rows of one type; the rows test keeps it from
        // firing before the first account.
        if (!rows.isEmpty() && type != prevType) subtotal(prevType);
        prevType = type;
        LedgerRow r = MakeRow(10);
        const QString code = Text(rs, 0);
        const QString side = SideWord(rs.Value(2));
        r.cells[0] = code;
        r.cells[1] = Text(rs, 1);
        r.cells[2] = side;
        const double begin = RoundTo(Num(rs, 5), 2);
        // The six amounts as the cells show them (rounded, 0 for an empty
        // cell), kept as numbers for the closing balance and the sums.
        double v[6] = {0, 0, 0, 0, 0, 0};
        // Slots 0 and 1 are the opening debit and credit, 2 and 3 the period's movement, 4 and 5
        // the closing debit and credit; they become cells 3 to 8. An account fills only the
        // opening and closing slot of its own side.
        v[side == kDebitWord ? 0 : 1] = begin;
        double debit = RoundTo(Num(rs, 3), 2), credit = RoundTo(Num(rs, 4), 2);
        if (includeUnposted) {
            const auto s = sums.constFind(code.toLower());
            // An account with no voucher lines in the period keeps the figures of its balance row.
            if (s != sums.constEnd()) {
                debit = RoundTo(s->first, 2);
                credit = RoundTo(s->second, 2);
            }
        }
        v[2] = debit;
        v[3] = credit;
        // Opening 100, debit 50 and credit 30 close at 120 for a debit account and at 80 for a
        // credit account. A balance that turns against its side stays in the same column as a
        // negative number.
        if (side == kDebitWord)
            v[4] = RoundTo(v[0] + v[2] - v[3], 2);
        else
            v[5] = RoundTo(v[1] + v[3] - v[2], 2);
        for (int i = 0; i < 6; ++i) {
            r.cells[3 + i] = AmountCell(v[i]);
            classSums[i] = RoundTo(classSums[i] + v[i], 2);
            grandSums[i] = RoundTo(grandSums[i] + v[i], 2);
        }
        r.cells[9] = type;
        rows.append(std::move(r));
    }
    // The loop writes a subtotal only when the type changes, so the last class is closed here.
    // With no accounts prevType is still empty and only the grand total row follows.
    if (!IsBlank(prevType)) subtotal(prevType);
    LedgerRow grand = MakeRow(10);
    grand.cells[0] = QStringLiteral("本期累计");
    for (int i = 0; i < 6; ++i) grand.cells[3 + i] = AmountCell(grandSums[i]);
    rows.append(std::move(grand));
    return rows;
}

// Checks closing balances: assets, costs and the debits of profit and loss accounts must equal
// liabilities, equity and the credits of profit and loss accounts. Assets of 120 against
// liabilities of 70 and equity of 50 balance. Rows without figures of a known kind add nothing, so
// an empty list counts as balanced.
bool IsTrialBalanced(const LedgerRows& rows) {
    double assets = 0, liabilities = 0, equity = 0, costs = 0, plDebit = 0, plCredit = 0;
    for (const LedgerRow& r : rows) {
        if (r.cells.size() < 10) continue;
        // The kind is the first two characters of the type cell, so a longer type name with the
        // same beginning falls in the same group.
        const QString kind = r.cells[9].left(2);
        const double d = LedgerCellNumber(r.cells[7]), c = LedgerCellNumber(r.cells[8]);
        if (kind == QStringLiteral("资产"))
            assets += RoundTo(d - c, 2);
        else if (kind == QStringLiteral("负债"))
            liabilities += RoundTo(c - d, 2);
        else if (kind == QStringLiteral("权益"))
            equity += RoundTo(c - d, 2);
        else if (kind == QStringLiteral("成本"))
            costs += RoundTo(d - c, 2);
        else if (kind == QStringLiteral("损益")) {
            plDebit += RoundTo(d, 2);
            plCredit += RoundTo(c, 2);
        }
    }
    // Both sides are rounded before the exact comparison; otherwise residues of binary addition
    // could make equal sums differ.
    return RoundTo(plCredit + (equity + liabilities), 2) == RoundTo(plDebit + (assets + costs), 2);
}

// ---- trial profit -----------------------------------------------------------------------

QString LoadIncomeTaxRate(Connection& conn) {
    // The left join still returns the row when its tax code matches no rate; the rate is then Null
    // and "0" is returned, as it is when there is no row at all.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT A.CrpIncomTax, B.TaxRate FROM cMyInfo AS A LEFT JOIN gCorporationIncomeTax AS B "
                       "ON A.CrpIncomTax=B.TaxCode LIMIT 1"));
    if (rs.IsEOF()) return QStringLiteral("0");
    const QVariant v = rs.Value(1);
    if (v.isNull()) return QStringLiteral("0");
    return QString::number(v.toDouble(), 'g', 15);
}

QString RatePercentText(const QString& incomeTaxRate) {
    const double rate = MoneyToNumText(incomeTaxRate).toDouble();
    // Fifteen significant digits hide the noise of the multiplication: 0.07 * 100 is slightly
    // above 7 in binary but is written "7%".
    return QString::number(rate * 100, 'g', 15) + QLatin1Char('%');
}

QVector<QStringList> BuildTrialProfit(const LedgerRows& trialRows, const QString& incomeTaxRate) {
    // Four rows of six cells: labels in columns 0, 2 and 4, with their values to the right in 1, 3
    // and 5. While the figures are worked out the value cells hold plain number text.
    QVector<QStringList> g(4, QStringList{QString(), QString(), QString(), QString(), QString(), QString()});
    g[0][0] = QStringLiteral("主营业务收入");
    g[1][0] = QStringLiteral("其他业务收入");
    g[2][0] = QStringLiteral("投资收益");
    g[3][0] = QStringLiteral("营业外收入");
    g[0][2] = QStringLiteral("主营业务成本");
    g[1][2] = QStringLiteral("主营业务税金及附加");
    g[2][2] = QStringLiteral("经营费用等");
    g[0][4] = QStringLiteral("试算利润");
    g[1][4] = QStringLiteral("所得税率");
    g[2][4] = QStringLiteral("试算所得税");
    g[3][4] = QStringLiteral("试算净利润");
    g[1][5] = RatePercentText(incomeTaxRate);
    auto num = [](double v) { return QString::number(v, 'g', 15); };
    for (const LedgerRow& r : trialRows) {
        // Cells 5 and 6 are the period's debit and credit in the trial balance layout. Subtotal
        // rows are long enough to pass this test but hold a title instead of a code, so they match
        // none of the branches.
        if (r.cells.size() < 7) continue;
        const QString code = r.cells[0];
        const double debit = LedgerCellNumber(r.cells[5]), credit = LedgerCellNumber(r.cells[6]);
        // Income accounts count credit less debit and cost accounts the reverse, so normal
        // movements of both kinds come out positive.
        const double income = RoundTo(credit - debit, 2), cost = RoundTo(debit - credit, 2);
        if (code == QStringLiteral("5101"))
            g[0][1] = num(income);
        else if (code == QStringLiteral("5102"))
            g[1][1] = num(income);
        else if (code == QStringLiteral("5201"))
            g[2][1] = num(income);
        else if (code == QStringLiteral("5301"))
            g[3][1] = num(income);
        else if (code == QStringLiteral("5401"))
            g[0][3] = num(cost);
        else if (code == QStringLiteral("5402"))
            g[1][3] = num(cost);
        else if (code == QStringLiteral("5405") || code == QStringLiteral("5501") || code == QStringLiteral("5502") ||
                 code == QStringLiteral("5503"))
            g[2][3] = num(RoundTo(LedgerCellNumber(g[2][3]), 2) + cost);
    }
    double income = 0, costs = 0;
    for (int r = 0; r < 4; ++r) income += LedgerCellNumber(g[r][1]);
    for (int r = 0; r < 3; ++r) costs += LedgerCellNumber(g[r][3]);
    const double profit = RoundTo(income - costs, 2);
    g[0][5] = num(profit);
    const double rate = MoneyToNumText(incomeTaxRate).toDouble();
    // Tax falls only on a profit. Income 1000 and costs 600 at a rate of 0.25 give profit 400, tax
    // 100 and net 300, while a loss of 500 bears no tax and stays -500 in the net cell.
    const double tax = profit > 0 ? RoundTo(profit * rate, 2) : 0.0;
    g[2][5] = profit > 0 ? num(tax) : QStringLiteral("0.00");
    g[3][5] = num(RoundTo(profit - tax, 2));
    // The cells to turn into currency text. This has to come last, because the sums above read the
    // same cells back as plain numbers. Cell (1, 5) is left out because it holds the percentage. A
    // zero, the tax of a loss included, ends up blank.
    const int cells[10][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 3}, {1, 3}, {2, 3}, {0, 5}, {2, 5}, {3, 5}};
    for (const auto& c : cells) {
        QString& t = g[c[0]][c[1]];
        const double v = LedgerCellNumber(t);
        t = v == 0 ? QString() : YuanText(v);
    }
    return g;
}

// ---- journal ----------------------------------------------------------------------------

LedgerRows BuildJournal(Connection& conn, int curYear, const JournalChoice& choice) {
    LedgerRows rows;
    const QString acc = TrimSpaces(choice.accID);
    if (acc.isEmpty()) return rows;
    const int from = BoxNumber(choice.fromPeriod);
    const int to = BoxNumber(choice.toPeriod);
    const QString side = choice.side;

    Recordset open = conn.OpenRecordset(
        QStringLiteral("SELECT MonthBeginBal FROM aMyAccList WHERE \"Year\"=? AND Period>=? AND Period<=? AND AccID=? "
                       "ORDER BY Period LIMIT 1"),
        {curYear, from, to, acc});
    // A range whose end lies before its start matches no row, so it ends here as well, as does an
    // account without a balance row in the range.
    if (open.IsEOF()) return rows;
    // The opening balance is that of the earliest period found; from there the balance runs on
    // through all the lines, without a fresh start at each period as in the detail ledger.
    const double begin = Num(open, 0);
    LedgerRow first = MakeRow(10);
    first.cells[2] = QStringLiteral("期初余额");
    first.cells[6] = BalanceDirectionText(begin, side);
    first.cells[7] = AmountCell(std::fabs(begin));
    // The mark tells the kinds of row apart: 1 for the opening and voucher lines, 2 for day, 3 for
    // period and 4 for year totals. Counter rows carry none.
    first.cells[8] = first.mark = QStringLiteral("1");
    if (choice.showCounter) {
        first.level = 1;
        first.node = true;
    }
    rows.append(std::move(first));

    struct Line {
        QString date, word, number, summary, accName;
        double debit, credit;
        int period;
    };
    QVector<Line> lines;
    {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("SELECT StampDate, VoucherType, TransID, Debit, Credit, Period FROM aVoucher AS A "
                           "WHERE A.AccID>=? AND A.AccID<? AND +A.\"Year\"=? AND +A.Period>=? AND +A.Period<=? "
                           "AND A.ISCheck<>0") +
                PostedFilter(QStringLiteral("A"), choice.includeUnposted) +
                QStringLiteral(" ORDER BY A.Period, A.StampDate, A.AutoID"),
            {acc, PrefixEnd(acc), curYear, from, to});
        lines.reserve(rs.RecordCount());
        for (; !rs.IsEOF(); rs.MoveNext())
            lines.append(Line{Text(rs, 0), Text(rs, 1), Text(rs, 2), QString(), QString(), Num(rs, 3), Num(rs, 4),
                              rs.Value(5).toInt()});
    }
    // The closing totals copy from the last voucher line, so with no lines the journal has to end
    // with the opening row alone.
    if (lines.isEmpty()) return rows;
    rows.reserve(1 + lines.size() * (choice.showCounter ? 4 : 2) + 24);
    const QHash<QString, QString> summaries =
        FirstLineSummaries(conn, QStringLiteral("aVoucher"), curYear, from, to, acc, choice.includeUnposted);

    // The lines of the vouchers that touch the account, for the counter rows.
    QHash<QString, QVector<Line>> counters;
    if (choice.showCounter) {
        const QString posted = PostedFilter(QStringLiteral("A"), choice.includeUnposted);
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("SELECT F.StampDate, F.VoucherType, F.TransID, F.Description, "
                           "COALESCE((SELECT B.AccName FROM aMyAccList AS B WHERE B.AccID=F.AccID AND "
                           "B.\"Year\"=F.\"Year\" AND B.Period=F.Period), (SELECT max(B.AccName) FROM aMyAccList AS B "
                           "WHERE B.AccID=F.AccID)), F.Debit, F.Credit, F.Period FROM "
                           "(SELECT DISTINCT Period, VoucherType, TransID FROM aVoucher AS A WHERE A.AccID>=? AND "
                           "A.AccID<? AND +A.\"Year\"=? AND +A.Period>=? AND +A.Period<=? AND A.ISCheck<>0") +
                posted +
                QStringLiteral(") AS K JOIN aVoucher AS F ON F.\"Year\"=? AND F.Period=K.Period AND "
                               "F.VoucherType=K.VoucherType AND F.TransID=K.TransID WHERE F.ISCheck<>0") +
                PostedFilter(QStringLiteral("F"), choice.includeUnposted) +
                QStringLiteral(" ORDER BY F.Period, F.VoucherType, F.TransID, CAST(F.Line AS INTEGER), F.AutoID"),
            {acc, PrefixEnd(acc), curYear, from, to, curYear});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int p = rs.Value(7).toInt();
            // The key is the one the lines of the account are looked up by later, so both sides
            // must take period, word and number in the same form.
            counters[VoucherKey(p, Text(rs, 1), Text(rs, 2))].append(
                Line{Text(rs, 0), Text(rs, 1), Text(rs, 2), Text(rs, 3), Text(rs, 4), Num(rs, 5), Num(rs, 6), p});
        }
    }

    const int level = choice.showCounter ? 1 : 0;
    double dayDebit = 0, dayCredit = 0, periodDebit = 0, periodCredit = 0, yearDebit = 0, yearCredit = 0;
    const LedgerRow* lastLine = nullptr;
    // An index is kept because appending rows can move them in memory, and because the last row
    // may be a counter row, whose balance cells are empty.
    int lastLineIndex = -1;
    auto totalRow = [&](const QString& title, const QString& mark, const QString& debit, const QString& credit) {
        // The balance, direction and period come from the last voucher line. The reference is used
        // only before the append, which may invalidate it.
        const LedgerRow& l = rows[lastLineIndex];
        LedgerRow r = MakeRow(10);
        r.cells[0] = title;
        r.cells[4] = debit;
        r.cells[5] = credit;
        r.cells[6] = l.cells[6];
        r.cells[7] = l.cells[7];
        r.cells[8] = r.mark = mark;
        r.cells[9] = l.cells[9];
        r.period = l.period;
        r.bold = true;
        r.level = level;
        r.node = choice.showCounter;
        rows.append(std::move(r));
    };
    // Writes the day row, adds the day to the period and clears it. The last day of the journal
    // leaves a zero side blank, while earlier days show "0.00".
    auto closeDay = [&](bool final) {
        totalRow(QStringLiteral("本日合计"), QStringLiteral("2"), final ? AmountCell(dayDebit) : NumberCell(dayDebit),
                 final ? AmountCell(dayCredit) : NumberCell(dayCredit));
        periodDebit = RoundTo(periodDebit + dayDebit, 2);
        periodCredit = RoundTo(periodCredit + dayCredit, 2);
        dayDebit = dayCredit = 0;
    };
    // Must run after closeDay, which is what brings the last day into the period sums; it passes
    // them on to the year in the same way.
    auto closePeriod = [&] {
        totalRow(QStringLiteral("本期合计"), QStringLiteral("3"), NumberCell(periodDebit), NumberCell(periodCredit));
        yearDebit = RoundTo(yearDebit + periodDebit, 2);
        yearCredit = RoundTo(yearCredit + periodCredit, 2);
        periodDebit = periodCredit = 0;
    };

    double balance = RoundTo(begin, 2);
    for (const Line& l : lines) {
        if (lastLine) {
            // A new period closes the day as well, so no day total spans two periods.
            const bool newPeriod = lastLine->period != l.period;
            // Comparing with the line before is enough because the query sorts by period and then
            // date. Both tests read lastLine before closeDay appends, since the append may move
            // the row it points to.
            if (newPeriod || lastLine->cells[0] != l.date) closeDay(false);
            if (newPeriod) closePeriod();
        }
        LedgerRow r = MakeRow(10);
        r.cells[0] = l.date;
        r.cells[1] = l.word + QLatin1Char('_') + l.number;
        r.cells[2] = summaries.value(VoucherKey(l.period, l.word, l.number));
        r.cells[4] = AmountCell(l.debit);
        r.cells[5] = AmountCell(l.credit);
        // Balance and day sums use the amounts as the cells show them, so the printed column can
        // be added up by hand to the printed totals.
        balance = MoveBalance(balance, LedgerCellNumber(r.cells[4]), LedgerCellNumber(r.cells[5]), side);
        r.cells[6] = BalanceDirectionText(balance, side);
        r.cells[7] = AmountCell(std::fabs(balance));
        r.cells[8] = r.mark = QStringLiteral("1");
        r.cells[9] = QString::number(l.period);
        r.period = l.period;
        r.level = level;
        r.node = choice.showCounter;
        dayDebit = RoundTo(dayDebit + LedgerCellNumber(r.cells[4]), 2);
        dayCredit = RoundTo(dayCredit + LedgerCellNumber(r.cells[5]), 2);
        // Saved before the row is moved into the list; the counter rows repeat this voucher text.
        const QString voucherCell = r.cells[1];
        rows.append(std::move(r));
        lastLineIndex = rows.size() - 1;
        if (choice.showCounter) {
            // Every line of the voucher on the other side of this one.
            const bool debitLine = l.debit >= l.credit;
            for (const Line& c : counters.value(VoucherKey(l.period, l.word, l.number))) {
                // Beside a debit line stand the lines whose credit is at least their debit, beside
                // a credit line those with the larger debit. If 1001 is debited 100 and 5101
                // credited 100, the journal of 1001 shows the 5101 line under its own.
                if (debitLine ? !(c.credit >= c.debit) : !(c.credit < c.debit)) continue;
                LedgerRow cr = MakeRow(10);
                cr.cells[0] = c.date;
                cr.cells[1] = voucherCell;
                cr.cells[2] = c.summary;
                cr.cells[3] = c.accName;
                cr.cells[9] = QString::number(c.period);
                cr.period = c.period;
                // Level 2 places counter rows beneath the voucher line they follow, which is at
                // level 1.
                cr.level = 2;
                cr.node = true;
                rows.append(std::move(cr));
            }
        }
        // Taken only now, after the counter rows are appended, because each append may have moved
        // the rows; the pointer then stays good until the next line is compared.
        lastLine = &rows[lastLineIndex];
    }
    // The order matters: the day feeds the period and the period feeds the year, so the year row
    // shows complete sums only after both have been closed.
    closeDay(true);
    closePeriod();
    totalRow(QStringLiteral("本年累计"), QStringLiteral("4"), AmountCell(yearDebit), AmountCell(yearCredit));
    return rows;
}
