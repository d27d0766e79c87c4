#include "support/book_integrity.h"

#include "platform/db/connection.h"

namespace {

QString voucherName(const Recordset& rs) {
    return QStringLiteral("%1年%2期 %3字%4号")
        .arg(rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(), rs.Fields(2).Value().toString(),
             rs.Fields(3).Value().toString());
}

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
        if (!conn.TableExists(table) || !conn.ColumnExists(table, column)) continue;
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select %2,count(*) from %1 where ifnull(%2,'')<>'' group by %2 having count(*)>1")
                .arg(table, column));
        for (; !rs.IsEOF(); rs.MoveNext())
            problems << QStringLiteral("%1 中单据编号“%2”出现 %3 次")
                            .arg(table, rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString());
    }
}

void movementsWithoutVoucher(Connection& conn, QStringList& problems) {
    Recordset rs = conn.OpenRecordset(QStringLiteral(
        "select a.iYear,a.iPeriod,a.VoucherWord,a.VoucherID from aAccActivities a "
        "where ifnull(a.VoucherWord,'')<>'' and ifnull(a.VoucherID,'')<>'' and not exists("
        "select 1 from aVoucher v where v.\"Year\"=a.iYear and v.Period=a.iPeriod and v.VoucherType=a.VoucherWord "
        "and v.TransID=a.VoucherID)"));
    for (; !rs.IsEOF(); rs.MoveNext())
        problems << QStringLiteral("存货核算记录指向不存在的凭证 %1").arg(voucherName(rs));
}

} // namespace

QStringList BookIntegrityProblems(Connection& conn) {
    QStringList problems;
    unbalancedVouchers(conn, problems);
    badLineNumbers(conn, problems);
    duplicateDocumentNumbers(conn, problems);
    movementsWithoutVoucher(conn, problems);
    return problems;
}
