#include "common/report_catalogue.h"

#include "common/login_state.h"
#include "common/text_procs.h"

// Texts are trimmed of spaces as the quoting of literals trims them, then bound.
namespace {
bool fixedEntryExists(const QString& key) {
    return gConn->Exists(QStringLiteral("select 1 from greport where ReportID=? and type=0"), {key});
}
} // namespace

void AddReport(const QString& reportId, const QString& reportName, const QString& description) {
    const QString key = TrimSpaces(reportId);
    if (fixedEntryExists(key)) return;
    gConn->Execute(QStringLiteral("insert into greport(reportid,type,reportname,description) values(?,0,?,?)"),
                   {key, TrimSpaces(reportName), TrimSpaces(description)});
}

void UpdateReport(const QString& reportId, const QString& reportName, const QString& description) {
    const QString key = TrimSpaces(reportId);
    if (!fixedEntryExists(key)) return;
    gConn->Execute(QStringLiteral("update greport set reportname=?, description=? where reportid=? and type=0"),
                   {TrimSpaces(reportName), TrimSpaces(description), key});
}

void DeleteReport(const QString& reportId) {
    gConn->Execute(QStringLiteral("delete from greport where ReportID=? and type=0"), {TrimSpaces(reportId)});
}
