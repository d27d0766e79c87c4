/*
 * Looks for broken rules in an open book with plain select statements and writes nothing to it.
 * Each check adds its findings as text to one shared list, and none stops the others, so a single
 * run can report several kinds of damage. Most queries return just the offending rows, which the
 * loops turn into lines; the line-number check instead fetches every voucher's counts and judges
 * them here. Tables that a book may lack are tested for before some of the checks.
 */
#include "support/book_integrity.h"

#include "platform/db/connection.h"

namespace {

// Reads the first four columns of the current row as year, period, word and number, so a query
// whose rows are named this way must select them first and in that order.
QString voucherName(const Recordset& rs) {
    return QStringLiteral("%1年%2期 %3字%4号")
        .arg(rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(), rs.Fields(2).Value().toString(),
             rs.Fields(3).Value().toString());
}

// Sums are compared in whole cents, so debits of 0.1 and 0.2 balance a credit of 0.3 in spite of
// binary fractions. The ifnull inside the sums matters: with all credits NULL the sum would be
// NULL, the comparison too, and the voucher would slip through; as 0 it is reported.
void unbalancedVouchers(Connection& conn, QStringList& problems) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select \"Year\",Period,VoucherType,TransID,sum(Debit),sum(Credit) from aVoucher "
                       "where ifnull(IsFalse,0)=0 group by \"Year\",Period,VoucherType,TransID "
                       "having round(sum(ifnull(Debit,0))*100)<>round(sum(ifnull(Credit,0))*100)"));
    for (; !rs.IsEOF(); rs.MoveNext())
        problems << QStringLiteral("凭证 %1 借贷不平：借 %2，贷 %3")
                        .arg(voucherName(rs), rs.Fields(4).Value().toString(), rs.Fields(5).Value().toString());
}

void badLineNumbers(Connection& conn, QStringList& problems) {
    Recordset rs = conn.OpenRecordset(QStringLiteral(
        "select \"Year\",Period,VoucherType,TransID,count(*),count(distinct cast(Line as integer)),"
        "min(cast(Line as integer)),max(cast(Line as integer)),count(distinct ifnull(DataSourceID,'')),"
        "count(distinct ifnull(StampDate,'')) from aVoucher group by \"Year\",Period,VoucherType,TransID"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qint64 lines = rs.Fields(4).Value().toLongLong();
        const bool numbered = rs.Fields(5).Value().toLongLong() == lines && rs.Fields(6).Value().toLongLong() == 1 &&
                              rs.Fields(7).Value().toLongLong() == lines;
        if (!numbered) problems << QStringLiteral("凭证 %1 的分录行号不连续或重复").arg(voucherName(rs));
        // Two sources or two dates under one number mean two vouchers. The query turns NULL into
        // an empty text because count(distinct) skips NULL, which would hide a line without a
        // source among lines that have one.
        if (rs.Fields(8).Value().toLongLong() > 1 || rs.Fields(9).Value().toLongLong() > 1)
            problems << QStringLiteral("凭证号 %1 被两张凭证共用").arg(voucherName(rs));
    }
}

void duplicateDocumentNumbers(Connection& conn, QStringList& problems) {
    static const char* const keys[][2] = {
        {"sOrder", "SaleOrderID"},     {"sCollection", "CollectId"}, {"sReturn", "SaleReturnID"},
        {"pOrder", "POrderID"},        {"pPayBill", "PaybillId"},    {"pReturn", "ReturnNO"},
        {"iActivities", "ActivityID"}, {"Icheck", "StockCheckID"},   {"aExpense", "ExpenseID"}};
    for (const auto& key : keys) {
        const QString table = QString::fromLatin1(key[0]), column = QString::fromLatin1(key[1]);
        // A book without the table or column has nothing to repeat, and querying it would be an
        // error.
        if (!conn.TableExists(table) || !conn.ColumnExists(table, column)) continue;
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select %2,count(*) from %1 where ifnull(%2,'')<>'' group by %2 having count(*)>1")
                .arg(table, column));
        for (; !rs.IsEOF(); rs.MoveNext())
            problems << QStringLiteral("%1 中单据编号“%2”出现 %3 次")
                            .arg(table, rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString());
    }
}

// A movement with an empty word or number counts as not yet posted and is passed over. The rest
// must match a voucher on all four parts of its key. There is one line per movement, so three
// movements naming the same lost voucher give three lines.
void movementsWithoutVoucher(Connection& conn, QStringList& problems) {
    Recordset rs = conn.OpenRecordset(QStringLiteral(
        "select a.iYear,a.iPeriod,a.VoucherWord,a.VoucherID from aAccActivities a "
        "where ifnull(a.VoucherWord,'')<>'' and ifnull(a.VoucherID,'')<>'' and not exists("
        "select 1 from aVoucher v where v.\"Year\"=a.iYear and v.Period=a.iPeriod and v.VoucherType=a.VoucherWord "
        "and v.TransID=a.VoucherID)"));
    for (; !rs.IsEOF(); rs.MoveNext())
        problems << QStringLiteral("存货核算记录指向不存在的凭证 %1").arg(voucherName(rs));
}

// The category tree: every parent on file, and items filed only on a
// category without children.
void brokenCategoryTree(Connection& conn, QStringList& problems) {
    if (!conn.TableExists(QStringLiteral("iCat"))) return;
    // An empty SuperCatID marks a top category, which needs no parent.
    Recordset orphans =
        conn.OpenRecordset(QStringLiteral("select c.CatCode,c.SuperCatID from iCat c where ifnull(c.SuperCatID,'')<>'' "
                                          "and not exists(select 1 from iCat p where p.CatCode=c.SuperCatID)"));
    for (; !orphans.IsEOF(); orphans.MoveNext())
        problems << QStringLiteral("货品类别“%1”的上级类别“%2”不存在")
                        .arg(orphans.Fields(0).Value().toString(), orphans.Fields(1).Value().toString());
    Recordset parents = conn.OpenRecordset(
        QStringLiteral("select p.CatCode from iCat p where exists(select 1 from iCat c where c.SuperCatID=p.CatCode) "
                       "and exists(select 1 from iItem i where i.CatCode=p.CatCode)"));
    for (; !parents.IsEOF(); parents.MoveNext())
        problems << QStringLiteral("货品类别“%1”既有下级类别又有货品").arg(parents.Fields(0).Value().toString());
}

// Cells, column widths and catalogue rows of a custom report belong to a
// report on file.
void rowsOfNoCustomReport(Connection& conn, QStringList& problems) {
    if (!conn.TableExists(QStringLiteral("ACustomReport"))) return;
    // Each pair is the table to name in the message and the query for its stray report numbers.
    // Distinct gives one line per lost report rather than one per cell. In gReport only rows of
    // Type 1 are held to this rule, and the report number is cast to text there so that 12 matches
    // "12".
    static const char* const queries[][2] = {
        {"ACustomReportData", "select distinct ReportID from ACustomReportData where ReportID not in "
                              "(select ReportID from ACustomReport)"},
        {"ACustomReportColWidth", "select distinct ReportID from ACustomReportColWidth where ReportID not in "
                                  "(select ReportID from ACustomReport)"},
        {"gReport", "select ReportID from gReport where Type=1 and ReportID not in "
                    "(select cast(ReportID as text) from ACustomReport)"},
    };
    for (const auto& q : queries) {
        Recordset rs = conn.OpenRecordset(QString::fromLatin1(q[1]));
        for (; !rs.IsEOF(); rs.MoveNext())
            problems << QStringLiteral("%1 中有已不存在的自定义报表 %2 的行")
                            .arg(QString::fromLatin1(q[0]), rs.Fields(0).Value().toString());
    }
}

} // namespace

QStringList BookIntegrityProblems(Connection& conn) {
    QStringList problems;
    unbalancedVouchers(conn, problems);
    badLineNumbers(conn, problems);
    duplicateDocumentNumbers(conn, problems);
    movementsWithoutVoucher(conn, problems);
    brokenCategoryTree(conn, problems);
    rowsOfNoCustomReport(conn, problems);
    return problems;
}
