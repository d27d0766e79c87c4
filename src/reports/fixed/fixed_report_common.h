#pragma once
// What the two fixed report windows share besides the block frame.
#include <QString>

class Connection;
class QLabel;
class QWidget;

// Help pages of the report windows.
constexpr int kSalesReportHelp = 109011;
constexpr int kInventoryReportHelp = 406011;

// The ReportID of the fixed report (Type 0) named name, as stored; a null
// text when the catalogue has no such row. The name is bound, not pasted.
QString CatalogueReportID(Connection& conn, const QString& name);

// The heading label under the toolbar that shows the report's name.
QLabel* MakeReportHead(QWidget* window, const QString& name = QStringLiteral("lblHead"));
