/*
 * Reads and changes the stored rows of custom reports over the connection the caller passes. The
 * functions that change an open sheet follow one pattern: open a transaction, confirm that the
 * report is still on file, write, commit. Leaving before Commit, through a refusal or an
 * exception, gives up what the transaction wrote. The counts in ACustomReport, the cells and the
 * column widths have to change together, because the sheet sizes its grid by the counts and places
 * cells by their numbers. Creating and deleting a report show database errors themselves, while
 * the other functions let DbError through.
 */
#include "reports/custom/custom_report_records.h"

#include "common/error_text.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "reports/custom/custom_report_formulas.h"
#include "platform/os/ui.h"

#include <QVariant>

void ShowCustomReportError(const DbError& e) {
    ui::MsgBox(ErrorNumberText(e), ui::vbInformation, QStringLiteral("提示"));
}

int CustomReportId(Connection& conn, const QString& name) {
    const QVariant id = conn.Scalar(QStringLiteral("select ReportID from ACustomReport where ReportName=?"), {name});
    // A missing report must not come out as 0, which toInt would give, because the sheet functions
    // treat only ids below 0 as no report.
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

bool CustomReportNameUsed(Connection& conn, const QString& name) {
    return conn.Exists(QStringLiteral("select 1 from ACustomReport where ReportName=?"), {name});
}

bool CustomReportCreate(Connection& conn, const QString& name, const QString& description) {
    // Declared outside the try block because the message about a taken name is shown after the
    // transaction has ended.
    bool taken = false;
    try {
        Transaction tx(conn);
        // The list checked the name before the user's last keys; another copy
        // may have made a report of the name since.
        taken = CustomReportNameUsed(conn, name);
        if (!taken) {
            // The counts 10 and 10 must agree with the loops below, which write the cells and
            // widths. Rows is quoted because it is also an SQL keyword, as Row is in the cell
            // statements.
            conn.Execute(
                QStringLiteral("insert into ACustomReport(ReportName,\"Rows\",Cols,Description) values(?,10,10,?)"),
                {name, description});
            // The new id is read back as the highest one. This has to stay inside the transaction
            // and after the insert, so that no report of another copy comes in between.
            const int id = conn.Scalar(QStringLiteral("select max(ReportID) as RID from ACustomReport")).toInt();
            // Every cell gets a row at once, 100 in all, because SheetStoreCell and
            // SheetStoreAlignment only update and refuse when they find no row for the cell.
            for (int r = 1; r <= 10; ++r)
                for (int c = 1; c <= 10; ++c)
                    conn.Execute(QStringLiteral("insert into ACustomReportData(ReportID,\"Row\",Col,Value,AlignStyle) "
                                                "values(?,?,?,'','左')"),
                                 {id, r, c});
            for (int c = 1; c <= 10; ++c)
                conn.Execute(
                    QStringLiteral("insert into ACustomReportColWidth(ReportID,Col,ColWidth) values(?,?,1200.00)"),
                    {id, c});
            // The id goes in as text, the form in which RemoveCustomReport looks for it in this
            // table.
            conn.Execute(QStringLiteral("insert into gReport(ReportID,Type,ReportName,Description) values(?,1,?,?)"),
                         {QString::number(id), name, description});
            tx.Commit();
        }
    } catch (const DbError& e) {
        ShowCustomReportError(e);
        return false;
    }
    // Told once the transaction is over, not while it holds the book.
    if (taken) ui::MsgBox(QStringLiteral("报表名称不能重复！"), ui::vbInformation, QStringLiteral("提示"));
    return !taken;
}

namespace {

// Removes the report's cells, widths, report row, catalogue row and layout
// rows of Type 1, inside the caller's transaction.
void RemoveCustomReport(Connection& conn, int id) {
    // The id is needed in two forms: as a number for the three ACustomReport tables and as text
    // for the catalogue and layout tables.
    const QString key = QString::number(id);
    conn.Execute(QStringLiteral("delete from ACustomReportData where ReportID=?"), {id});
    conn.Execute(QStringLiteral("delete from ACustomReport where ReportID=?"), {id});
    conn.Execute(QStringLiteral("delete from ACustomReportColWidth where ReportID=?"), {id});
    // A table name cannot be an SQL parameter, so it is put into the statement from this fixed
    // list; the id is still bound.
    for (const char* table : {"gReport", "gPrintText", "gPrintOthers", "gReportMerge"})
        conn.Execute(QStringLiteral("delete from %1 where ReportID=? and Type=1").arg(QLatin1String(table)), {key});
}

} // namespace

bool CustomReportDelete(Connection& conn, const QString& name) {
    try {
        // An unknown name gives -1, for which the deletes find no rows, and the answer is still
        // true.
        const int id = CustomReportId(conn, name);
        Transaction tx(conn);
        RemoveCustomReport(conn, id);
        tx.Commit();
        return true;
    } catch (const DbError& e) {
        ShowCustomReportError(e);
        return false;
    }
}

void DropReportsOutsideChart(Connection& conn) {
    // The ids are gathered first and the reports removed afterwards, so that no rows are deleted
    // while the recordset over the same table is being read.
    QList<int> outside;
    {
        // The pattern takes formulas that begin with "=" and hold a pair of braces, such as
        // "={1001.借余}". With distinct, a formula repeated within a report is examined once.
        Recordset rs = conn.OpenRecordset(QStringLiteral(
            "select distinct d.ReportID, d.Formula from ACustomReportData d where d.Formula like '=%{%}%'"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int id = rs.Fields(0).Value().toInt();
            // One missing code is enough to drop a report, so its remaining formulas need no look.
            if (outside.contains(id)) continue;
            for (const QString& code : FormulaAccountCodes(rs.Fields(1).Value().toString())) {
                if (!conn.Exists(QStringLiteral("select 1 from aMyAccList where AccID=?"), {code})) {
                    outside.append(id);
                    break;
                }
            }
        }
    }
    Transaction tx(conn);
    for (int id : outside) RemoveCustomReport(conn, id);
    tx.Commit();
}

namespace {

// What every change of an open sheet reads first, inside its transaction:
// another copy may have deleted the report since the sheet was opened, and
// a change written then would vanish unseen or leave rows of no report.
struct Size {
    bool onFile = false;
    int rows = 0;
    int cols = 0;
};

// Gives the default Size, with onFile false, when the report row is gone. The counts come from the
// book and not from the caller's grid, so inserts and deletes work on the size that is stored now.
Size ReadSize(Connection& conn, int reportId) {
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("select \"Rows\",Cols from ACustomReport where ReportID=?"), {reportId});
    if (rs.IsEOF()) return {};
    return {true, rs.Fields(0).Value().toInt(), rs.Fields(1).Value().toInt()};
}

} // namespace

QString SheetStoreCell(Connection& conn, int reportId, int row, int col, const QString& value, const QString& formula) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    if (!ReadSize(conn, reportId).onFile) return msg::DeletedByOther();
    // The cell itself may be gone with a row or column another copy deleted.
    if (conn.Execute(
            QStringLiteral("update ACustomReportData set Value=?,Formula=? where ReportID=? and \"Row\"=? and Col=?"),
            {value, formula, reportId, row, col}) == 0)
        return msg::DeletedByOther();
    tx.Commit();
    return QString();
}

QString SheetStoreAlignment(Connection& conn, int reportId, int row, int col, const QString& align) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    if (!ReadSize(conn, reportId).onFile) return msg::DeletedByOther();
    // Execute answers with the number of rows changed; 0 means that the cell has no row any more.
    if (conn.Execute(
            QStringLiteral("update ACustomReportData set AlignStyle=? where ReportID=? and \"Row\"=? and Col=?"),
            {align, reportId, row, col}) == 0)
        return msg::DeletedByOther();
    tx.Commit();
    return QString();
}

QString SheetStoreColWidths(Connection& conn, int reportId, const QList<int>& twips) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    if (!ReadSize(conn, reportId).onFile) return msg::DeletedByOther();
    // The whole set is replaced, so the list must hold a width for each column of the sheet; a
    // column left out would end up without a stored width.
    conn.Execute(QStringLiteral("delete from ACustomReportColWidth where ReportID=?"), {reportId});
    for (int c = 0; c < twips.size(); ++c)
        conn.Execute(QStringLiteral("insert into ACustomReportColWidth(ReportID,Col,ColWidth) values(?,?,?)"),
                     {reportId, c + 1, twips[c]});
    tx.Commit();
    return QString();
}

QString SheetStoreInsertRow(Connection& conn, int reportId, int row) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    const Size s = ReadSize(conn, reportId);
    if (!s.onFile) return msg::DeletedByOther();
    // One past the last row is allowed and appends: a sheet of 10 rows takes 1 to 11. Outside that
    // range nothing is written and the answer is empty, which callers read as no refusal.
    if (row < 1 || row > s.rows + 1) return QString();
    // Room is made before the new cells go in. Inserting at 3 in a sheet of 10 rows turns rows 3
    // to 10 into 4 to 11, and place 3 is then free.
    conn.Execute(QStringLiteral("update ACustomReportData set \"Row\"=\"Row\"+1 where ReportID=? and \"Row\">=?"),
                 {reportId, row});
    // The new row needs a cell in each column, or a later store into it would be refused.
    for (int c = 1; c <= s.cols; ++c)
        conn.Execute(QStringLiteral("insert into ACustomReportData(ReportID,\"Row\",Col,Value,AlignStyle) "
                                    "values(?,?,?,'','左')"),
                     {reportId, row, c});
    conn.Execute(QStringLiteral("update ACustomReport set \"Rows\"=? where ReportID=?"), {s.rows + 1, reportId});
    tx.Commit();
    return QString();
}

QString SheetStoreDeleteRow(Connection& conn, int reportId, int row) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    const Size s = ReadSize(conn, reportId);
    if (!s.onFile) return msg::DeletedByOther();
    if (row < 1 || row > s.rows) return QString();
    // The cells go before the later rows move up. Deleting row 3 of 10 moves rows 4 to 10 onto 3
    // to 9; in the other order, old row 4 would already stand at 3 and be deleted too.
    conn.Execute(QStringLiteral("delete from ACustomReportData where ReportID=? and \"Row\"=?"), {reportId, row});
    conn.Execute(QStringLiteral("update ACustomReportData set \"Row\"=\"Row\"-1 where ReportID=? and \"Row\">?"),
                 {reportId, row});
    conn.Execute(QStringLiteral("update ACustomReport set \"Rows\"=? where ReportID=?"), {s.rows - 1, reportId});
    tx.Commit();
    return QString();
}

QString SheetStoreInsertColumn(Connection& conn, int reportId, int col) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    const Size s = ReadSize(conn, reportId);
    if (!s.onFile) return msg::DeletedByOther();
    if (col < 1 || col > s.cols + 1) return QString();
    conn.Execute(QStringLiteral("update ACustomReportData set Col=Col+1 where ReportID=? and Col>=?"), {reportId, col});
    // Widths belong to column numbers, so they move along with the cells; otherwise each column to
    // the right would take over its neighbour's width.
    conn.Execute(QStringLiteral("update ACustomReportColWidth set Col=Col+1 where ReportID=? and Col>=?"),
                 {reportId, col});
    for (int r = 1; r <= s.rows; ++r)
        conn.Execute(QStringLiteral("insert into ACustomReportData(ReportID,\"Row\",Col,Value,AlignStyle) "
                                    "values(?,?,?,'','左')"),
                     {reportId, r, col});
    // The new column gets the same width as the columns of a newly created report.
    conn.Execute(QStringLiteral("insert into ACustomReportColWidth(ReportID,Col,ColWidth) values(?,?,1200)"),
                 {reportId, col});
    conn.Execute(QStringLiteral("update ACustomReport set Cols=? where ReportID=?"), {s.cols + 1, reportId});
    tx.Commit();
    return QString();
}

QString SheetStoreDeleteColumn(Connection& conn, int reportId, int col) {
    if (reportId < 0) return QString();
    Transaction tx(conn);
    const Size s = ReadSize(conn, reportId);
    if (!s.onFile) return msg::DeletedByOther();
    if (col < 1 || col > s.cols) return QString();
    // Cells and widths of the column are both removed before anything moves left, or the neighbour
    // would be removed with them. Deleting column 2 of 5 turns columns 3 to 5 into 2 to 4.
    conn.Execute(QStringLiteral("delete from ACustomReportData where ReportID=? and Col=?"), {reportId, col});
    conn.Execute(QStringLiteral("delete from ACustomReportColWidth where ReportID=? and Col=?"), {reportId, col});
    conn.Execute(QStringLiteral("update ACustomReportData set Col=Col-1 where ReportID=? and Col>?"), {reportId, col});
    conn.Execute(QStringLiteral("update ACustomReportColWidth set Col=Col-1 where ReportID=? and Col>?"),
                 {reportId, col});
    conn.Execute(QStringLiteral("update ACustomReport set Cols=? where ReportID=?"), {s.cols - 1, reportId});
    tx.Commit();
    return QString();
}
