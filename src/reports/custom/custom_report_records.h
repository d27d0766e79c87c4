#pragma once
// The rows of a custom report: one ACustomReport row, one ACustomReportData
// row per cell, one ACustomReportColWidth row per column and the report's
// print catalogue row in gReport (Type 1, keyed by the id as text). Every
// whole-report operation and every change of the sheet is one transaction.
#include <QList>
#include <QString>

class Connection;

// Creates a 10 by 10 sheet. A name another report has (looked up inside the
// transaction) is refused with "报表名称不能重复！". On a failure the work is
// rolled back, the error box ("错误号: ..." titled "提示") is shown and false
// returned.
bool CustomReportCreate(Connection& conn, const QString& name, const QString& description);
// Removes the report of that name with its cells, widths, catalogue row and
// layout rows of Type 1 (a Type 0 layout of the same id text stays). A name
// no report has removes nothing. Failures as CustomReportCreate.
bool CustomReportDelete(Connection& conn, const QString& name);

// Removes, in one transaction, every report whose formulas name an account
// code the book's chart lacks: the book's statements are laid out over one
// industry's chart, and a book of another keeps only those its chart can
// compute. Throws DbError after rolling back.
void DropReportsOutsideChart(Connection& conn);

// The report's id, or -1 when no report has that name.
int CustomReportId(Connection& conn, const QString& name);
bool CustomReportNameUsed(Connection& conn, const QString& name);

// Changes of one open sheet; each is one transaction and throws DbError
// after rolling back. They do nothing for an id below 0. Each answers empty
// when done, else with its refusal, nothing written: a report no longer on
// file, or a cell no longer in it, is "数据已被其他用户删除！".
QString SheetStoreCell(Connection& conn, int reportId, int row, int col, const QString& value, const QString& formula);
QString SheetStoreAlignment(Connection& conn, int reportId, int row, int col, const QString& align);
// Replaces the report's widths by these (column 1 first), whole twips.
QString SheetStoreColWidths(Connection& conn, int reportId, const QList<int>& twips);
// Inserts an empty row above row (rows below move down); deletes row.
QString SheetStoreInsertRow(Connection& conn, int reportId, int row);
QString SheetStoreDeleteRow(Connection& conn, int reportId, int row);
// Inserts an empty column (width 1200) left of col; deletes col.
QString SheetStoreInsertColumn(Connection& conn, int reportId, int col);
QString SheetStoreDeleteColumn(Connection& conn, int reportId, int col);

// The error box of the custom reports: "错误号: n  错误描述: text", "提示".
struct DbError;
void ShowCustomReportError(const DbError& e);
