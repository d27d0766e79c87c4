/*
 * Runs the choosers' SQL on the table gReport. The upkeep changes an area's rows inside one
 * transaction, while the list and the lookup by name only read and share ReadReport to turn a row
 * into a ChooserReport. The upkeep has to run before the list is read, or the list shows the rows
 * as they were.
 */
#include "reports/choosers/chooser_catalogue.h"

#include "common/field_value.h"
#include "common/report_catalogue.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace {

QString Prefix(ChooserArea area) {
    switch (area) {
        case ChooserArea::Purchase: return QStringLiteral("ppp");
        case ChooserArea::Sales: return QStringLiteral("SSS");
        case ChooserArea::Inventory: break;
    }
    return QStringLiteral("iii");
}

// The key prefix is a computed text, which carries no collation of its own:
// "PPP12" must count as a purchase report like "ppp12".
QString AreaCondition(ChooserArea area) {
    return QStringLiteral("substr(ReportID,1,3)='%1' collate nocase and Type=0").arg(Prefix(area));
}

ChooserReport ReadReport(Recordset& rs) {
    return {FieldValue(rs.Fields(QStringLiteral("ReportID"))).toString(),
            FieldValue(rs.Fields(QStringLiteral("ReportName"))).toString(),
            FieldValue(rs.Fields(QStringLiteral("Description"))).toString()};
}

void InventoryUpkeep(Connection& conn) {
    // Written again at every upkeep, so a description edited by hand in these three rows does not
    // last. A row the book lacks stays missing, as an update adds none.
    conn.Execute(QStringLiteral("update greport set description='统计库存数量明细表情况' where reportid='iii1'"));
    conn.Execute(QStringLiteral("update greport set description='统计货品数量明细表情况' where reportid='iii2'"));
    conn.Execute(QStringLiteral("update greport set description='统计超额货品报警表情况' where reportid='iii3'"));
    // Only a book that has neither gets both: one present means a book whose
    // catalogue someone keeps by hand.
    if (conn.Exists(QStringLiteral("select 1 from greport where (ReportID='iii11' or ReportID='iii12') and type=0")))
        return;
    // Both rows must arrive together: the check above stops at either one, so a lone iii11 would
    // keep iii12 out for good. The caller's transaction covers the pair.
    conn.Execute(QStringLiteral("insert into greport(reportid,type,reportname,description) "
                                "values('iii11',0,'库存明细表','统计某一时间段内库存明细表')"));
    conn.Execute(QStringLiteral("insert into greport(reportid,type,reportname,description) "
                                "values('iii12',0,'库存汇总表','统计某一时间段内库存汇总表')"));
}

} // namespace

void ChooserCatalogueUpkeep(Connection& conn, ChooserArea area) {
    Transaction tx(conn);
    switch (area) {
        case ChooserArea::Purchase: KeepPurchaseReportCatalogue(conn); break;
        case ChooserArea::Sales: KeepSalesReportCatalogue(conn); break;
        case ChooserArea::Inventory: InventoryUpkeep(conn); break;
    }
    tx.Commit();
}

QVector<ChooserReport> ChooserReportList(Connection& conn, ChooserArea area) {
    // For purchase and sales the sort reads at most two digits after the prefix: ppp2 gives 2 and
    // ppp10 gives 10, while a ppp100 would also count as 10.
    QString sql = QStringLiteral("select ReportID,ReportName,Description from gReport where ") + AreaCondition(area);
    if (area == ChooserArea::Inventory)
        sql += QStringLiteral(" and ReportID<>'iii10' order by rowid");
    else
        // ppp2 before ppp10: the number after the prefix, not the text.
        sql += QStringLiteral(" order by Val(Mid(ReportID,4,2)),rowid");
    QVector<ChooserReport> out;
    for (Recordset rs = conn.OpenRecordset(sql); !rs.IsEOF(); rs.MoveNext()) out.append(ReadReport(rs));
    return out;
}

bool ChooserReportByName(Connection& conn, ChooserArea area, const QString& name, ChooserReport* found) {
    // The wider inventory search also finds iii10, which the list leaves out. Where several rows
    // bear the name, the lowest rowid wins.
    const QString where = area == ChooserArea::Inventory ? QStringLiteral("Type=0") : AreaCondition(area);
    Recordset rs = conn.OpenRecordset(QStringLiteral("select ReportID,ReportName,Description from gReport where ") +
                                          where + QStringLiteral(" and ReportName=? order by rowid"),
                                      {name});
    // On false, found keeps what it held; a caller that only asks whether the name exists may pass
    // null.
    if (rs.IsEOF()) return false;
    if (found) *found = ReadReport(rs);
    return true;
}
