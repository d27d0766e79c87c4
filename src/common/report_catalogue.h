#pragma once
// Keeps the fixed entries (type 0) of the report catalogue gReport in line
// with the reports the program offers. Custom reports (type 1) are never touched.
#include <QString>

class Connection;

void AddReport(const QString& reportId, const QString& reportName, const QString& description);
void AddReport(Connection& conn, const QString& reportId, const QString& reportName, const QString& description);
void UpdateReport(const QString& reportId, const QString& reportName, const QString& description);
void UpdateReport(Connection& conn, const QString& reportId, const QString& reportName, const QString& description);
void DeleteReport(const QString& reportId);
void DeleteReport(Connection& conn, const QString& reportId);

// The catalogue of the fixed sales reports as the program offers them: the
// order reports SSS14 to SSS17 added, SSS12 named anew, SSS10 and SSS13
// withdrawn. The sales report chooser and the report centre keep it so.
void KeepSalesReportCatalogue(Connection& conn);
// The purchase reports' catalogue: ppp12 named anew.
void KeepPurchaseReportCatalogue(Connection& conn);
