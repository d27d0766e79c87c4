/*
 * Adds, rewrites and deletes the type 0 rows of greport; every statement names that type. An add
 * writes only when the trimmed ID is absent and an update only when it is present, so the two Keep
 * functions can run again on the same book and leave the same entries. The overloads without a
 * connection pass on *gConn, which must be set by then.
 */
#include "common/report_catalogue.h"

#include "common/login_state.h"
#include "common/text_procs.h"

// Texts are trimmed of spaces as the quoting of literals trims them, then bound.
namespace {
// The key is bound as it stands, so callers trim it first. A type 1 row with the same ID does not
// count as a match.
bool fixedEntryExists(Connection& conn, const QString& key) {
    return conn.Exists(QStringLiteral("select 1 from greport where ReportID=? and type=0"), {key});
}
} // namespace

void AddReport(Connection& conn, const QString& reportId, const QString& reportName, const QString& description) {
    const QString key = TrimSpaces(reportId);
    // An entry already there keeps its name and description, even where they differ from the
    // arguments; UpdateReport is what overwrites them.
    if (fixedEntryExists(conn, key)) return;
    conn.Execute(QStringLiteral("insert into greport(reportid,type,reportname,description) values(?,0,?,?)"),
                 {key, TrimSpaces(reportName), TrimSpaces(description)});
}

void AddReport(const QString& reportId, const QString& reportName, const QString& description) {
    AddReport(*gConn, reportId, reportName, description);
}

void UpdateReport(Connection& conn, const QString& reportId, const QString& reportName, const QString& description) {
    const QString key = TrimSpaces(reportId);
    if (!fixedEntryExists(conn, key)) return;
    // Values are bound by position: the key comes last here but first in the insert.
    conn.Execute(QStringLiteral("update greport set reportname=?, description=? where reportid=? and type=0"),
                 {TrimSpaces(reportName), TrimSpaces(description), key});
}

void UpdateReport(const QString& reportId, const QString& reportName, const QString& description) {
    UpdateReport(*gConn, reportId, reportName, description);
}

void DeleteReport(Connection& conn, const QString& reportId) {
    // Needs no test beforehand: a delete that matches no row changes nothing.
    conn.Execute(QStringLiteral("delete from greport where ReportID=? and type=0"), {TrimSpaces(reportId)});
}

void DeleteReport(const QString& reportId) { DeleteReport(*gConn, reportId); }

void KeepSalesReportCatalogue(Connection& conn) {
    AddReport(conn, QStringLiteral("SSS14"), QStringLiteral("客户销售订单汇总表"),
              QStringLiteral("统计一段时间客户销售订单汇总情况"));
    AddReport(conn, QStringLiteral("SSS15"), QStringLiteral("客户销售订单明细表"),
              QStringLiteral("统计一段时间客户销售订单明细情况"));
    AddReport(conn, QStringLiteral("SSS16"), QStringLiteral("货品销售订单汇总表"),
              QStringLiteral("统计一段时间货品销售订单汇总情况"));
    AddReport(conn, QStringLiteral("SSS17"), QStringLiteral("货品销售订单明细表"),
              QStringLiteral("统计一段时间货品销售订单明细情况"));
    UpdateReport(conn, QStringLiteral("SSS12"), QStringLiteral("客户销售订单欠款表"),
                 QStringLiteral("统计一段时间客户销售订单欠款情况"));
    DeleteReport(conn, QStringLiteral("SSS13"));
    DeleteReport(conn, QStringLiteral("SSS10"));
}

void KeepPurchaseReportCatalogue(Connection& conn) {
    UpdateReport(conn, QStringLiteral("PPP12"), QStringLiteral("供应商采购订单欠款表"),
                 QStringLiteral("统计一段时间供应商采购订单欠款情况"));
}
