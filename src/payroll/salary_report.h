#pragma once
// The salary reports of one year and month over the stored sheets (every
// sheet, paid or not): pay slips and the payout sheet (one row per
// employee), the summary (one row per leaf department or employee type, with
// a total row) and the statistics (one row per item, one column per group);
// and the confirmation's save of many employees' standing amounts.
#include "payroll/salary_sheet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// The four report kinds, as the callers pass them.
enum SalaryReportKind { kSalarySlip = 0, kSalaryPayout = 1, kSalarySummary = 2, kSalaryStatistics = 3 };

struct SalaryReportArgs {
    int kind = kSalaryPayout;
    int year = 0;
    int month = 0;
    QString deptId;  // kinds 0 and 1: blank for every department
    QString empType; // kinds 0 and 1: an employee type number as text; blank for every type
    bool byEmp = false;
    bool byDept = false;
    QString sumStyle; // kinds 2 and 3: "部门" or "员工"
};

// A report as text cells. Amount cells hold the plain decimal text of the
// sum (four-decimal money); "0" where the month has rows but none match.
struct SalaryReport {
    QStringList header;
    QVector<QStringList> rows;
    int firstAmountCol = 0; // kinds 0/1: 4, kind 2: 2, kind 3: 2
    bool hasTotal = false;
    QStringList total; // kind 2: "合计", the head count, the item sums (empty when 0)
};

// Builds the report into report, row by row. Throws DbError; report then
// holds what was built before the failure. A kind outside 0 to 3 builds
// nothing.
void SalaryReportBuild(Connection& conn, const SalaryReportArgs& args, SalaryReport& report);

// The "合计" row of a summary: the head count summed to a whole number and
// each item column's cells, each rounded to 2 decimals, summed; a sum of 0
// leaves its cell empty.
QStringList SalaryReportTotal(const SalaryReport& report);

// Money text: the plain decimal text of a four-decimal sum.
QString SalaryMoneyText(qint64 tenThousandths);

// The stored standing amounts of every employee, as the confirmation loads
// and saves them back.
QVector<RowsRead> VerifyAmountRows();

// Writes the confirmation's amounts of the listed employees (rows with a
// blank code are skipped) in one transaction: a filled cell is stored (0 as
// 0), a blank one removes the employee's stored amount of that item. items
// are the column headers (item names). Throws DbError after rolling back.
void VerifyAmountsSave(Connection& conn, const QStringList& items, const QVector<SalarySheetRow>& rows);
