/*
 * Turns one month's stored salary rows into tables of text cells, and writes the confirmation's
 * standing amounts back. SalaryReportBuild clears the report, reads the item list once and hands
 * both to one of three builders. Each builder lays out the header and blank rows first, then scans
 * the month through StepMonth, adding amounts as whole ten-thousandths, and finally turns the sums
 * into text with SalaryMoneyText. Cells therefore stay blank when the month has no row. The
 * summary's total is worked out from the finished cells, so it has to come last.
 */
#include "payroll/salary_report.h"

#include "common/amount_range.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QHash>

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace {

// The two sumStyle values that ReadGroups knows; any other text gives no groups. The caller's text
// must be exactly one of these.
const QString kByDept = QStringLiteral("部门");
const QString kByType = QStringLiteral("员工");

qint64 ToTenThousandths(double value) { return std::llround(ToMoney(value) * 10000.0); }

// Every amount of the month read once, summed as money by group and item.
// Keys are UTF-8 folded as the book folds them (ASCII letters), so the
// month's many rows are summed straight from the engine's text.
using Sums = QHash<QByteArray, qint64>;

// Bytes of a multi-byte UTF-8 character lie outside A to Z, so Chinese text passes through
// unchanged.
QByteArray LowerAscii(QByteArray bytes) {
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return bytes;
}

// A NULL column gives an empty key. The text is fetched before its length so that the length is
// that of the UTF-8 form, and it is copied because the engine's buffer does not outlive the next
// step.
QByteArray ColumnKey(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? LowerAscii(QByteArray(text, sqlite3_column_bytes(st, col))) : QByteArray();
}

// Must build the key exactly as ReadGroupSums does. The separator keeps code "1" with item "2x"
// apart from code "12" with item "x".
QByteArray SumKey(const QString& code, const QString& item) {
    return LowerAscii(code.toUtf8()) + '\x1f' + LowerAscii(item.toUtf8());
}

// Steps the month's rows (year and month bound as 1 and 2); false when there is none.
template <class Row>
bool StepMonth(Connection& conn, const char* sql, int year, int month, Row&& row) {
    sqlite3* db = conn.Handle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) kvdb::ThrowError(db, rc);
    sqlite3_bind_int(st, 1, year);
    sqlite3_bind_int(st, 2, month);
    // Tells whether the month has rows, not whether the caller could use them: a month whose rows
    // all miss the report still counts, and its cells then read "0" instead of blank.
    bool any = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        any = true;
        row(st);
    }
    // rc still holds the result of the last step, so the statement can be released before an error
    // is thrown.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) kvdb::ThrowError(db, rc);
    return any;
}

struct Group {
    QString key;  // the code the amounts are matched by
    QString name; // the title shown
};

QList<Group> ReadGroups(Connection& conn, const QString& style) {
    QList<Group> groups;
    if (style == kByDept) {
        Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT DeptID,DeptName FROM gDept WHERE LowestDept<>0"));
        for (; !rs.IsEOF(); rs.MoveNext()) groups.append({rt::ToText(rs.Value(0)), rt::ToText(rs.Value(1))});
    } else if (style == kByType) {
        Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT EmpTypeID,EmpTypeName FROM hEmployeeType"));
        // The type number is brought to plain integer text, the same form ReadGroupSums gives its
        // key, so that the two compare equal.
        for (; !rs.IsEOF(); rs.MoveNext())
            groups.append({QString::number(qint64(rt::Val(rt::ToText(rs.Value(0))))), rt::ToText(rs.Value(1))});
    }
    return groups;
}

// The month's amounts by group code and item; false when the month has no row.
bool ReadGroupSums(Connection& conn, const SalaryReportArgs& args, Sums& sums) {
    // Anything but the department style is summed by type. Callers come here only when ReadGroups
    // found groups, so the style is one of the two.
    const bool byDept = args.sumStyle == kByDept;
    return StepMonth(conn,
                     "SELECT d.SalaryItem,d.SalaryMoney,e.DeptID,e.EmpTypeID FROM hSalaryMonthDetail AS d "
                     "INNER JOIN gEmployee AS e ON d.EmpID=e.EmpID WHERE d.TheYear=? AND d.TheMonth=?",
                     args.year, args.month, [&](sqlite3_stmt* st) {
                         // The group comes from the employee record as it stands now, not from the
                         // month's row, so moving an employee also moves his amounts of past
                         // months. Rows without an employee record drop out in the join.
                         const QByteArray group =
                             byDept ? ColumnKey(st, 2) : QByteArray::number(sqlite3_column_int64(st, 3));
                         sums[group + '\x1f' + ColumnKey(st, 0)] += ToTenThousandths(sqlite3_column_double(st, 1));
                     });
}

// Makes one row per employee who passes the filters, then fills the item columns from a single
// scan of the month. Employees without amounts keep their row.
void BuildByEmployee(Connection& conn, const SalaryReportArgs& args, const QList<SalaryListItem>& items,
                     SalaryReport& report) {
    report.header = {QStringLiteral("员工代码"), QStringLiteral("员工姓名"), QStringLiteral("员工类型"),
                     QStringLiteral("部门名称")};
    for (const SalaryListItem& it : items) report.header << it.name;
    // Matches the four employee columns above; the row layout and the 4 + i when the cells are
    // filled depend on the same number.
    report.firstAmountCol = 4;

    // Each condition starts with its own blank, because the text is joined directly behind "
    // WHERE" or behind the condition before it.
    QString where;
    QVariantList params;
    if (!args.empType.trimmed().isEmpty()) {
        where = QStringLiteral(" EmpTypeID=?");
        params << qint64(rt::Val(args.empType.trimmed()));
    }
    if (!args.deptId.trimmed().isEmpty()) {
        where += where.isEmpty() ? QStringLiteral(" DeptID=?") : QStringLiteral(" AND DeptID=?");
        params << args.deptId.trimmed();
    }
    QString sql = QStringLiteral("SELECT EmpID,EmpName,EmpTypeName,DeptName FROM gEmployee");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE") + where;
    // With both boxes ticked the employee code leads and the department only orders equal codes.
    // With neither there is no ORDER BY, and the order is left to the engine.
    if (args.byEmp && args.byDept)
        sql += QStringLiteral(" ORDER BY EmpID,DeptID");
    else if (args.byEmp)
        sql += QStringLiteral(" ORDER BY EmpID");
    else if (args.byDept)
        sql += QStringLiteral(" ORDER BY DeptID");
    Recordset emps = conn.OpenRecordset(sql, params);
    for (; !emps.IsEOF(); emps.MoveNext()) {
        QStringList row;
        for (int c = 0; c < 4; ++c) row << rt::ToText(emps.Value(c));
        for (int i = 0; i < items.size(); ++i) row << QString();
        report.rows.append(row);
    }

    // The month's amounts summed straight into a table by employee and
    // column: the stored rows of one employee follow each other and bring
    // the items in the same order, so a row mostly finds both without a lookup.
    const int n = int(items.size());
    // Gives each distinct employee code a dense index for the sum table, and rowEmp leads each
    // report row to it. Codes "A01", "" and "a01" give 0, -1 and 0: case is folded, and a blank
    // code gets no amounts.
    QHash<QByteArray, int> empIndex;
    std::vector<int> rowEmp(size_t(report.rows.size()), -1);
    for (int r = 0; r < report.rows.size(); ++r) {
        const QString& code = report.rows[r][0];
        if (code.trimmed().isEmpty()) continue;
        const QByteArray key = LowerAscii(code.toUtf8());
        const auto at = empIndex.constFind(key);
        rowEmp[size_t(r)] = at != empIndex.constEnd() ? *at : int(empIndex.size());
        if (at == empIndex.constEnd()) empIndex.insert(key, rowEmp[size_t(r)]);
    }
    // Folded once here so that a stored name needs only a byte comparison against each report
    // item.
    std::vector<QByteArray> itemKeys;
    for (const SalaryListItem& it : items) itemKeys.push_back(LowerAscii(it.name.trimmed().toUtf8()));
    struct StoredItem {
        QByteArray bytes;      // as stored
        std::vector<int> cols; // the report's items of that name
    };
    // One entry per distinct stored spelling, including names the report does not show: those keep
    // an empty column list, so they too are folded and matched only once.
    std::vector<StoredItem> storedItems;
    size_t guess = 0;
    // Starts the search just behind the last hit. With three entries met in the same order for
    // each employee, guess is 3 after the last one, wraps to 0 and hits the first entry at once.
    // The reference returned holds only until the next call, since adding an entry may move the
    // others.
    auto columnsOf = [&](QByteArrayView bytes) -> const std::vector<int>& {
        for (size_t k = 0; k < storedItems.size(); ++k) {
            const size_t at = (guess + k) % storedItems.size();
            if (storedItems[at].bytes == bytes) {
                guess = at + 1;
                return storedItems[at].cols;
            }
        }
        StoredItem added{bytes.toByteArray(), {}};
        const QByteArray folded = LowerAscii(added.bytes);
        for (int i = 0; i < n; ++i)
            if (itemKeys[size_t(i)] == folded) added.cols.push_back(i);
        storedItems.push_back(std::move(added));
        guess = storedItems.size();
        return storedItems.back().cols;
    };
    // One flat table, employee index times n plus column. Report rows that share an employee index
    // read the same sums.
    std::vector<qint64> sums(size_t(empIndex.size()) * size_t(n), 0);
    QByteArray lastEmp;
    int lastIndex = -1;
    bool haveLast = false;
    const bool any =
        StepMonth(conn, "SELECT EmpID,SalaryItem,SalaryMoney FROM hSalaryMonthDetail WHERE TheYear=? AND TheMonth=?",
                  args.year, args.month, [&](sqlite3_stmt* st) {
                      const auto* emp = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                      const QByteArrayView empView(emp, emp ? sqlite3_column_bytes(st, 0) : 0);
                      if (!haveLast || empView != QByteArrayView(lastEmp)) {
                          // A copy is needed for the comparison with the next row, whose step
                          // invalidates the engine's text.
                          lastEmp = empView.toByteArray();
                          lastIndex = empIndex.value(LowerAscii(lastEmp), -1);
                          haveLast = true;
                      }
                      // The scan covers the whole month, so rows of employees left out by the
                      // filters, or without a record, are passed over here.
                      if (lastIndex < 0) return;
                      const auto* item = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                      const std::vector<int>& cols =
                          columnsOf(QByteArrayView(item, item ? sqlite3_column_bytes(st, 1) : 0));
                      if (cols.empty()) return;
                      const qint64 amount = ToTenThousandths(sqlite3_column_double(st, 2));
                      // Two report items of the same name both receive the full amount.
                      for (int c : cols) sums[size_t(lastIndex) * size_t(n) + size_t(c)] += amount;
                  });
    // Without any row in the month the cells stay blank; otherwise each row with an employee code
    // gets text in all its item cells, "0" where nothing was summed.
    if (!any) return;
    for (int r = 0; r < report.rows.size(); ++r) {
        const int e = rowEmp[size_t(r)];
        if (e < 0) continue;
        QStringList& row = report.rows[r];
        for (int i = 0; i < n; ++i) row[4 + i] = SalaryMoneyText(sums[size_t(e) * size_t(n) + size_t(i)]);
    }
}

// Lays out one row per group with its head count, then fills the item columns from the sums by
// group and item, and adds the total row.
void BuildSummary(Connection& conn, const SalaryReportArgs& args, const QList<SalaryListItem>& items,
                  SalaryReport& report) {
    if (args.sumStyle == kByDept)
        report.header = {QStringLiteral("部门名称"), QStringLiteral("人数")};
    else if (args.sumStyle == kByType)
        report.header = {QStringLiteral("员工类别"), QStringLiteral("人数")};
    else
        report.header = {QString()};
    for (const SalaryListItem& it : items) report.header << it.name;
    report.firstAmountCol = 2;
    report.hasTotal = true;

    const QList<Group> groups = ReadGroups(conn, args.sumStyle);
    // Heads are counted from the employee records, so employees without amounts in the month count
    // as well.
    QHash<QString, qint64> heads;
    if (!groups.isEmpty()) {
        const bool byDept = args.sumStyle == kByDept;
        Recordset rs = conn.OpenRecordset(
            byDept ? QStringLiteral("SELECT DeptID,COUNT(EmpID) FROM gEmployee GROUP BY DeptID")
                   : QStringLiteral("SELECT EmpTypeID,COUNT(EmpID) FROM gEmployee GROUP BY EmpTypeID"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString code =
                byDept ? rt::ToText(rs.Value(0)).toLower() : QString::number(qint64(rt::Val(rt::ToText(rs.Value(0)))));
            // Added rather than set, because codes that differ only in case fall together: 3 heads
            // under "D1" and 2 under "d1" make 5.
            heads[code] += rs.Value(1).toLongLong();
        }
    }
    // Groups are matched by their code, as the head count is: two
    // departments of one name keep their own amounts.
    QList<QString> keys;
    // keys runs parallel to report.rows, since the rows show only the group's name while the sums
    // are found by its code.
    for (const Group& g : groups) {
        QStringList row{g.name, QString::number(heads.value(g.key.toLower()))};
        for (int i = 0; i < items.size(); ++i) row << QString();
        report.rows.append(row);
        keys << g.key;
    }
    Sums sums;
    if (!groups.isEmpty() && ReadGroupSums(conn, args, sums)) {
        for (int r = 0; r < report.rows.size(); ++r) {
            if (report.rows[r][0].trimmed().isEmpty()) continue;
            for (int i = 0; i < items.size(); ++i)
                report.rows[r][2 + i] = SalaryMoneyText(sums.value(SumKey(keys[r], items[i].name.trimmed())));
        }
    }
    // Reads the cells just written, so it must follow them. It also runs when there are no groups
    // or amounts.
    report.total = SalaryReportTotal(report);
}

// The summary turned on its side: items are the rows and groups the columns, both taken from the
// same sums.
void BuildStatistics(Connection& conn, const SalaryReportArgs& args, const QList<SalaryListItem>& items,
                     SalaryReport& report) {
    report.header = {QStringLiteral("工资项代码"), QStringLiteral("工资项名称")};
    report.firstAmountCol = 2;
    const QList<Group> groups = ReadGroups(conn, args.sumStyle);
    for (const Group& g : groups) report.header << g.name;
    for (const SalaryListItem& it : items) {
        QStringList row{it.id, it.name};
        for (int i = 0; i < groups.size(); ++i) row << QString();
        report.rows.append(row);
    }
    Sums sums;
    if (groups.isEmpty() || !ReadGroupSums(conn, args, sums)) return;
    for (QStringList& row : report.rows) {
        if (row[1].trimmed().isEmpty()) continue;
        for (int g = 0; g < groups.size(); ++g)
            row[2 + g] = SalaryMoneyText(sums.value(SumKey(groups[g].key, row[1].trimmed())));
    }
}

} // namespace

// Works from the right-hand end. For 123450 the fraction 3450 shrinks to 345 with three digits,
// giving "12.345"; for 10500 it shrinks to 5 with two digits, and the loop supplies the lost zero,
// giving "1.05".
QString SalaryMoneyText(qint64 tenThousandths) {
    const bool negative = tenThousandths < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    // Written backwards into a buffer: the whole part, then up to four decimals without trailing zeros.
    char16_t buf[32];
    char16_t* end = buf + 32;
    char16_t* p = end;
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int k = 0; k < digits; ++k, fraction /= 10) *--p = char16_t(u'0' + fraction % 10);
        *--p = u'.';
    }
    // Runs at least once, so 0 gives "0" and -5000 gives "-0.5".
    quint64 whole = magnitude / 10000;
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(end - p));
}

QStringList SalaryReportTotal(const SalaryReport& report) {
    QStringList total;
    const int cols = int(report.header.size());
    for (int c = 0; c < cols; ++c) total << QString();
    if (cols == 0) return total;
    total[0] = QStringLiteral("合计");
    if (cols > 1) {
        double heads = 0;
        for (const QStringList& row : report.rows) heads += rt::ToDouble(row.value(1));
        const qint64 whole = std::llround(heads);
        if (whole != 0) total[1] = QString::number(whole);
    }
    for (int c = 2; c < cols; ++c) {
        double sum = 0;
        // Each cell is rounded before it is added, so the total agrees with cells shown to two
        // decimals: 1.004 and 1.004 make 2, not 2.01.
        for (const QStringList& row : report.rows) sum += RoundTo(rt::ToDouble(row.value(c)), 2);
        if (sum != 0) total[c] = rt::NumberText(sum);
    }
    return total;
}

void SalaryReportBuild(Connection& conn, const SalaryReportArgs& args, SalaryReport& report) {
    // Cleared before the kind is tested, so even a kind that builds nothing leaves no earlier
    // report behind.
    report = SalaryReport();
    if (args.kind < kSalarySlip || args.kind > kSalaryStatistics) return;
    const QList<SalaryListItem> items = SalarySheetItems(conn);
    switch (args.kind) {
        case kSalarySlip:
        case kSalaryPayout: BuildByEmployee(conn, args, items, report); break;
        case kSalarySummary: BuildSummary(conn, args, items, report); break;
        default: BuildStatistics(conn, args, items, report); break;
    }
}

QVector<RowsRead> VerifyAmountRows() {
    // placeholder
    return {
        {QStringLiteral("SELECT EmpID,SalaryItem,SalaryMoney FROM HSalaryAffirm ORDER BY EmpID,SalaryItem,rowid"), {}}};
}

void VerifyAmountsSave(Connection& conn, const QStringList& items, const QVector<SalarySheetRow>& rows) {
    Transaction tx(conn);
    for (const SalarySheetRow& row : rows) {
        if (row.empId.trimmed().isEmpty()) continue;
        for (int i = 0; i < items.size(); ++i) {
            const QString item = items[i];
            if (item.trimmed().isEmpty()) continue;
            // A row with fewer cells than there are items reads as empty here, which removes the
            // stored amounts of the missing columns.
            const QString cell = row.cells.value(i).trimmed();
            // What the grid shows is what is stored: an emptied cell removes the amount.
            if (cell.isEmpty()) {
                conn.Execute(QStringLiteral("DELETE FROM HSalaryAffirm WHERE EmpID=? AND SalaryItem=?"),
                             {row.empId, item.trimmed()});
                continue;
            }
            const double money = rt::ToDouble(cell);
            // Tested before this cell is written. An exception here leaves the transaction
            // uncommitted, so the cells already written are undone too.
            RefuseAmountsOutOfRange({money});
            // The upsert relies on a unique key over EmpID and SalaryItem; without one the engine
            // rejects the statement.
            conn.Execute(QStringLiteral("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES(?,?,?) "
                                        "ON CONFLICT(EmpID,SalaryItem) DO UPDATE SET SalaryMoney=excluded.SalaryMoney"),
                         {row.empId, item, money});
        }
    }
    tx.Commit();
}
