/*
 * Loads, recomputes, checks and stores the account balances held in aMyAccList for the start
 * period and the periods before it. A load fills BalanceRows in code order, RecalcParentTotals
 * brings the parents up to date after a change, CheckBalanceSums adds up the first level, and a
 * save writes the rows back. The parent search and the totals rely on that code order. Each writer
 * opens its transaction before it reads the start flag and commits as its last step.
 */
#include "accounting/newbook/opening_balances.h"

#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QHash>
#include <sqlite3.h>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Column 3 is the opening figure, 4 the debits and 5 the credits. With 100, 50 and 20 a debit
// account gives 130 and a credit account 70. LoadPeriodRows uses the same sum for a period's
// closing.
double Opening(const BalanceRow& r) {
    return r.Debit() ? r.col(3) + r.col(4) - r.col(5) : r.col(3) - r.col(4) + r.col(5);
}

// The rows read through a recordset: the general way, for values stored in
// other types than the columns declare.
BalanceRows ReadRowsAsValues(Connection& conn, const QString& sql, const QVariantList& params) {
    BalanceRows rows;
    Recordset rs = conn.OpenRecordset(sql, params);
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        BalanceRow r;
        r.code = rs.Value(0).toString();
        r.name = rs.Value(1).toString();
        r.side = rs.Value(2).toInt() != 0 ? QStringLiteral("借") : QStringLiteral("贷");
        // Stops at the last field the query has; amounts without a field stay 0.
        for (int c = 0; c < 4 && 3 + c < rs.FieldCount(); ++c) r.amount[c] = rs.Value(3 + c).toDouble();
        rows << r;
    }
    return rows;
}

// A code or name column as the recordset gives it as text.
QString ColumnText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return QString();
        case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return rt::NumberText(sqlite3_value_double(v));
        default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

// Code, name, side and up to four amounts per row. The rows of a chart are
// read straight from the statement (a chart may hold tens of thousands of
// accounts); a side or amount stored as text sends the read the general way.
BalanceRows ReadRows(Connection& conn, const QString& sql, const QVariantList& params) {
    BalanceRows rows;
    // The callback returns nothing and so cannot end the stepping; once this is set, the remaining
    // rows are skipped.
    bool asValues = false;
    const QString debit = QStringLiteral("借"), credit = QStringLiteral("贷");
    conn.StepRows(sql, params, [&](sqlite3_stmt* st) {
        if (asValues) return;
        // Seven is the code, the name, the side and the four amounts of a BalanceRow; further
        // columns would have no place in v or amount.
        const int n = qMin(sqlite3_column_count(st), 7);
        sqlite3_value* v[7] = {};
        for (int c = 0; c < n; ++c) {
            v[c] = sqlite3_column_value(st, c);
            const int type = sqlite3_value_type(v[c]);
            // Code and name may be text, so the test starts at the side. NULL passes it and reads
            // as 0: a credit side or an empty amount.
            if (c >= 2 && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
                asValues = true;
                return;
            }
        }
        BalanceRow& r = rows.emplace_back();
        r.code = ColumnText(v[0]);
        r.name = ColumnText(v[1]);
        r.side = sqlite3_value_double(v[2]) != 0 ? debit : credit;
        for (int c = 3; c < n; ++c) r.amount[c - 3] = sqlite3_value_double(v[c]);
    });
    // The general way runs the query again from its first row, so the rows gathered so far are
    // dropped, not continued.
    return asValues ? ReadRowsAsValues(conn, sql, params) : rows;
}

// With start period 4, periods 1 to 3 pass; with start period 1 none does. Callers run this before
// they open a transaction.
void RefuseLaterPeriod(int period, int startPeriod) {
    if (period < 1 || period >= startPeriod)
        throw DbError(DbError::kFail, QStringLiteral("只能处理启用期间以前的会计期间。"));
}

// Inside the writer's transaction: the flag as the book holds it now.
void RefuseStartedBook(Connection& conn) {
    if (GetStartFlag(conn)) throw DbError(kBookStartedError, msg::BookStarted());
}

} // namespace

QString OpeningErrorText(const DbError& e) {
    return e.number == kBookStartedError ? e.description : ErrorNumberText(e);
}

// Looks at one neighbour only, which is enough because in code order the first sub-account
// directly follows its parent: 1001 before 100101. The last row and a row followed by an equal
// code are no parents.
bool IsParentRow(const BalanceRows& rows, int i) {
    if (i < 0 || i + 1 >= rows.size()) return false;
    const QString me = rows[i].code.trimmed();
    const QString next = rows[i + 1].code.trimmed();
    return next.size() > me.size() && next.left(me.size()) == me;
}

// Take debit parent 1001 with a debit child of 100, 50, 20 and a credit child of 30, 0, 10 in
// columns 3 to 5. The parent gets 100 - 30 = 70, then 50 and 30, so its opening is 70 + 50 - 30 =
// 90. That equals the children's openings, 130 less 40. Amounts typed into a parent are
// overwritten.
void RecalcParentTotals(BalanceRows& rows, int row, int firstLevelLength, int* first, int* last,
                        QVector<int>* changed) {
    if (row < 0 || row >= rows.size()) return;
    // With a first-level length of 4, 100101 gives 1001. This is a view into the row's own text,
    // which holds because only amounts are changed below.
    const QStringView top = QStringView(rows[row].code).trimmed().left(firstLevelLength);
    auto code = [&rows](int i) { return QStringView(rows[i].code).trimmed(); };
    auto descends = [](QStringView parent, QStringView c) {
        return parent.size() < c.size() &&
               std::char_traits<char16_t>::compare(parent.utf16(), c.utf16(), size_t(parent.size())) == 0;
    };
    // The group's first row, the first-level account: found by halving over
    // the code-sorted rows, else by walking back from the row.
    int start = -1;
    {
        // The first-level code begins the row's code and so sorts no later than it; the search
        // need not look past row. It ends on the first code not less than top.
        int lo = 0, hi = row;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (code(mid).compare(top) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (code(lo) == top) start = lo;
        // Runs only when halving did not land on the account, either because it is missing or
        // because the rows are not sorted the way this comparison sorts.
        for (int i = row; start < 0 && i >= 0; --i) {
            const QStringView c = code(i);
            if (c == top)
                start = i;
            else if (!c.startsWith(top))
                break; // left the group: its first-level account is missing
        }
    }
    // Cleared before either way out, so the caller never sees rows of an earlier call. Leaves are
    // noted as they are met and parents when they close, so the list is not in row order.
    if (changed) changed->clear();
    const auto note = [changed](int i) {
        if (changed) changed->append(i);
    };
    if (start < 0) {
        // Alone: only the row's own opening follows its amounts.
        BalanceRow& me = rows[row];
        const double open = Opening(me);
        if (open != me.col(6)) note(row);
        me.col(6) = open;
        if (first) *first = row;
        if (last) *last = row;
        return;
    }
    // One pass in code order with the stack of the open ancestors: a parent
    // (the next row is one of its sub-accounts) is emptied, and every other
    // row adds into the ancestors above it. A parent's opening and whether
    // it changed are settled when it leaves the stack.
    struct Open {
        int index;
        QStringView code;
        bool debit;
        // The amounts before emptying, kept so that close can tell whether the new totals differ.
        double before[4];
    };
    // The pointer and the code views stay valid because no row is added, removed or renamed during
    // the pass.
    BalanceRow* data = rows.data();
    const int count = int(rows.size());
    // The code without surrounding blanks; codes rarely have any, so the
    // common case costs two character tests.
    const auto view = [data](int i) {
        const QString& t = data[i].code;
        if (t.isEmpty() || (!t.front().isSpace() && !t.back().isSpace())) return QStringView(t);
        return QStringView(t).trimmed();
    };
    QVarLengthArray<Open, 16> stack;
    // Runs once all sub-accounts have been added in; only then can the opening be taken from the
    // totals. A parent whose four figures come out as they were is not reported.
    const auto close = [&](const Open& o) {
        BalanceRow& r = data[o.index];
        r.col(6) = Opening(r);
        if (!std::equal(std::begin(r.amount), std::end(r.amount), std::begin(o.before))) note(o.index);
    };
    int end = start;
    QStringView c = view(start);
    for (int r = start; r < count; ++r) {
        // Going from 10010102 to 100102 closes 100101 but keeps 1001 open.
        while (!stack.isEmpty() && !descends(stack.last().code, c)) {
            close(stack.last());
            stack.removeLast();
        }
        // The first row meets an empty stack too, hence the test against start. A first-level
        // account without sub-accounts is handled as a leaf, and the loop ends at the row after
        // it.
        if (stack.isEmpty() && r > start) break; // past the group
        BalanceRow& me = data[r];
        end = r;
        // Past the last row this is empty, which descends from nothing, so the last row counts as
        // a leaf.
        const QStringView next = r + 1 < count ? view(r + 1) : QStringView();
        const bool debit = me.side.size() == 1 && me.side.at(0) == QChar(u'借'); // Debit(), without a compare

        if (descends(c, next)) {
            // A parent starts from nothing; its sub-accounts fill it.
            Open o{r, c, debit, {0, 0, 0, 0}};
            std::copy(std::begin(me.amount), std::end(me.amount), std::begin(o.before));
            for (double& x : me.amount) x = 0;
            stack.append(o);
            c = next;
            // The parent adds nothing upwards itself: its leaves add into every open ancestor, and
            // adding its total as well would count them twice.
            continue;
        }
        const double open = debit ? me.col(3) + me.col(4) - me.col(5) : me.col(3) - me.col(4) + me.col(5);
        if (open != me.col(6)) note(r);
        me.col(6) = open;
        for (const Open& o : stack) {
            BalanceRow& up = data[o.index];
            // A credit leaf of 30 lowers a debit parent by 30. Debits and credits mean the same on
            // both sides, so the next two columns need no sign.
            up.col(3) += o.debit == debit ? me.col(3) : -me.col(3);
            up.col(4) += me.col(4);
            up.col(5) += me.col(5);
        }
        c = next;
    }
    // A group that reaches the end of the rows has no following row to close its parents. After
    // the break above the stack is already empty.
    while (!stack.isEmpty()) {
        close(stack.last());
        stack.removeLast();
    }
    if (first) *first = start;
    if (last) *last = end;
}

// Needs the parents' totals to be current. Deeper rows are left out because the first-level rows
// already contain them.
BalanceSums CheckBalanceSums(const BalanceRows& rows, int firstLevelLength) {
    BalanceSums s;
    for (const BalanceRow& r : rows) {
        if (r.code.size() != firstLevelLength) continue;
        if (r.Debit()) {
            // Rounding after each addition keeps binary remainders out, since Balanced compares
            // with ==: 0.1 + 0.2 becomes 0.3 and matches a 0.3 on the other side.
            s.debitOpening = RoundTo(s.debitOpening + r.col(6), 2);
            s.debitYear = RoundTo(s.debitYear + r.col(3), 2);
        } else {
            s.creditOpening = RoundTo(s.creditOpening + r.col(6), 2);
            s.creditYear = RoundTo(s.creditYear + r.col(3), 2);
        }
    }
    return s;
}

QString BalanceCheckMessage(const BalanceSums& s) {
    const QString f = QStringLiteral("#,##0.00");
    // Both pairs, the openings and the year openings, must agree for the favourable wording.
    const bool ok = s.Balanced();
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("当前信息:    ") + nl +
           (ok ? QStringLiteral("期初余额   借方:    ") : QStringLiteral("期初余额   借方:")) +
           rt::Format(s.debitOpening, f) + QStringLiteral("  贷方:") + rt::Format(s.creditOpening, f) + nl +
           (ok ? QStringLiteral("年初余额   借方:    ") : QStringLiteral("年初余额   借方:")) +
           rt::Format(s.debitYear, f) + QStringLiteral("  贷方:") + rt::Format(s.creditYear, f) + nl +
           (ok ? QStringLiteral("初始设置的借贷金额已经平衡,可以启用")
               : QStringLiteral("初始设置的借贷金额不平衡,不可以启用"));
}

BalanceRows LoadOpeningRows(Connection& conn, int year, int startPeriod, bool started) {
    const QString table = started ? QStringLiteral("aMyAccIni") : QStringLiteral("aMyAccList");
    // The field order is what ReadRows expects: the side third, then the amounts for columns 3 to
    // 6. Here 4 and 5 are the year's debits and credits.
    return ReadRows(conn,
                    QStringLiteral("Select AccID, AccName, DC, yrBegining, YDebit, YCredit, MonthBeginBal From ") +
                        table + QStringLiteral(" Where \"Year\"=? And Period=? Order By AccID"),
                    {year, startPeriod});
}

QVector<RowsRead> PeriodBalanceRows(int year, int period) {
    // rowid settles the order of rows with the same code, so two reads of unchanged data compare
    // equal.
    return {{QStringLiteral("Select AccID, yrBegining, MonthBeginBal, CurrentBal, cDebit, cCredit, YDebit, YCredit "
                            "From aMyAccList Where \"Year\"=? And Period=? Order By AccID, rowid"),
             {year, period}}};
}

void SaveOpeningBalances(Connection& conn, const BalanceRows& rows, int year, int startPeriod, bool combine,
                         const QString& receivables, const QString& payables) {
    Transaction tx(conn);
    RefuseStartedBook(conn);
    // The whole grid is checked before the first update.
    for (const BalanceRow& r : rows) RefuseAmountsOutOfRange({r.amount[0], r.amount[1], r.amount[2], r.amount[3]});
    const QString acc = QStringLiteral("Update aMyAccList Set yrBegining=?, MonthBeginBal=?, CurrentBal=?, YDebit=?, "
                                       "YCredit=? Where AccID=? And \"Year\"=? And Period=?");
    const QString cust = QStringLiteral("Update sCustomers Set BeginBal=?, CurrentBal=? Where AccReceivable=?");
    const QString supp = QStringLiteral("Update pSuppliers Set BeginBal=?, PayBal=? Where GLAccNo=?");
    for (const BalanceRow& r : rows) {
        // Column 6 goes into both the period's opening and its current balance. An update creates
        // no rows: a code that the start period lacks is passed over.
        conn.Execute(acc, {r.col(3), r.col(6), r.col(6), r.col(4), r.col(5), r.code, year, startPeriod});
        if (!combine) continue;
        // Under control account 1131, 113101 qualifies but 1131 itself does not. The empty test is
        // needed because every code starts with an empty text.
        if (!receivables.isEmpty() && r.code.startsWith(receivables) && r.code.size() > receivables.size())
            conn.Execute(cust, {r.col(6), r.col(6), r.code});
        if (!payables.isEmpty() && r.code.startsWith(payables) && r.code.size() > payables.size())
            conn.Execute(supp, {r.col(6), r.col(6), r.code});
    }
    tx.Commit();
}

BalanceRows LoadPeriodRows(Connection& conn, int year, int period, int startPeriod) {
    // Unlike the start period's load, columns 4 and 5 are the movement of this one period and
    // column 6 is its closing.
    const QString sel = QStringLiteral("Select AccID, AccName, DC, yrBegining, cDebit, cCredit, CurrentBal "
                                       "From aMyAccList Where \"Year\"=? And Period=? Order By AccID");
    BalanceRows rows = ReadRows(conn, sel, {year, period});
    if (rows.isEmpty()) {
        rows = ReadRows(conn, sel, {year, startPeriod});
        for (BalanceRow& r : rows)
            for (double& a : r.amount) a = 0;
    }
    // Period 1 has no period before it in the year and keeps its figures as read.
    if (period > 1) {
        // The opening is the closing of the period before, account by account.
        QHash<QString, double> closing;
        Recordset rs =
            conn.OpenRecordset(QStringLiteral("Select AccID, CurrentBal From aMyAccList Where \"Year\"=? And Period=?"),
                               {year, period - 1});
        if (rs.IsEOF())
            rs = conn.OpenRecordset(
                QStringLiteral("Select AccID, CurrentBal From aMyAccList Where \"Year\"=? And Period=?"),
                {year, startPeriod});
        // Upper case on both sides makes the match ignore case; an account without a closing opens
        // at 0.
        for (; !rs.IsEOF(); rs.MoveNext()) closing.insert(rs.Value(0).toString().toUpper(), rs.Value(1).toDouble());
        // The closing follows the opening it now shows: a period saved
        // without movement closes on its opening, never on 0.
        for (BalanceRow& r : rows) {
            r.col(3) = closing.value(r.code.toUpper(), 0.0);
            r.col(6) = Opening(r);
        }
    }
    return rows;
}

void SavePeriodBalances(Connection& conn, const BalanceRows& rows, int year, int period, int startPeriod) {
    RefuseLaterPeriod(period, startPeriod);
    Transaction tx(conn);
    RefuseStartedBook(conn);
    for (const BalanceRow& r : rows) RefuseAmountsOutOfRange({r.amount[0], r.amount[1], r.amount[2], r.amount[3]});
    // The period check above guarantees that this does not delete the start period's rows, from
    // which the next statement copies.
    conn.Execute(QStringLiteral("Delete From aMyAccList Where \"Year\"=? And Period=?"), {year, period});
    // The copy has the accounts' attributes but zero amounts. Accounts missing from the grid
    // therefore stay at 0, and grid rows unknown to the start period are not stored. The first
    // parameter is the new period, the other two pick the source.
    conn.Execute(QStringLiteral(
                     "Insert Into aMyAccList (AccID,AccName,AccType,SuperAcc,Note,AccLevel,LastLevel,DC,"
                     "BeginingDebit,BeginingCredit,CMType,CMChg,yrBegining,Number1,CurrentBal,MonthBeginBal,Recedit,"
                     "ReportGroup,ReportLine,Active,cDebit,cCredit,\"Year\",Period,YDebit,YCredit,SuperAccName) "
                     "Select AccID,AccName,AccType,SuperAcc,Note,AccLevel,LastLevel,DC,0,0,CMType,CMChg,0,Number1,0,0,"
                     "Recedit,ReportGroup,ReportLine,Active,0,0,\"Year\",?,0,0,SuperAccName From aMyAccList "
                     "Where \"Year\"=? And Period=?"),
                 {period, year, startPeriod});
    // Year totals carry on from the period before; the year opening is
    // period 1's opening as stored for period 1.
    QHash<QString, QPair<double, double>> before;
    QHash<QString, double> yearOpening;
    if (period > 1) {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("Select AccID, YDebit, YCredit From aMyAccList Where \"Year\"=? And Period=?"),
            {year, period - 1});
        for (; !rs.IsEOF(); rs.MoveNext())
            before.insert(rs.Value(0).toString().toUpper(), {rs.Value(1).toDouble(), rs.Value(2).toDouble()});
        Recordset yo = conn.OpenRecordset(
            QStringLiteral("Select AccID, yrBegining From aMyAccList Where \"Year\"=? And Period=1"), {year});
        for (; !yo.IsEOF(); yo.MoveNext()) yearOpening.insert(yo.Value(0).toString().toUpper(), yo.Value(1).toDouble());
    }
    const QString upd = QStringLiteral(
        "Update aMyAccList Set yrBegining=?, MonthBeginBal=?, CurrentBal=?, cDebit=?, cCredit=?, YDebit=?, YCredit=? "
        "Where AccID=? And \"Year\"=? And Period=?");
    for (const BalanceRow& r : rows) {
        const QString key = r.code.toUpper();
        // With 300 of debits up to the period before and 50 in this one, YDebit becomes 350. In
        // period 1 both maps are empty, so the year totals equal the period's own movement.
        const auto prev = before.value(key, {0.0, 0.0});
        const double yrOpen = period == 1 ? r.col(3) : yearOpening.value(key, 0.0);
        conn.Execute(upd, {RoundTo(yrOpen, 2), RoundTo(r.col(3), 2), RoundTo(r.col(6), 2), RoundTo(r.col(4), 2),
                           RoundTo(r.col(5), 2), RoundTo(prev.first + r.col(4), 2), RoundTo(prev.second + r.col(5), 2),
                           r.code, year, period});
    }
    tx.Commit();
}

// Afterwards LoadPeriodRows finds no rows for the period and offers the start period's accounts
// with empty amounts again.
void DeletePeriodBalances(Connection& conn, int year, int period, int startPeriod) {
    RefuseLaterPeriod(period, startPeriod);
    Transaction tx(conn);
    RefuseStartedBook(conn);
    conn.Execute(QStringLiteral("Delete From aMyAccList Where \"Year\"=? And Period=?"), {year, period});
    tx.Commit();
}
