#pragma once
// The seventeen fixed sales reports as report blocks: statement, header,
// formats, total rows, dressing, alignment marks, widths and hidden columns.
#include "reports/frame/report_frame.h"

#include <QString>

struct SalesReportInput {
    QString dateFrom; // "yyyy年mm月dd日" or empty
    QString dateTo;
    int qtyDecimals = 2;
    int priceDecimals = 2;
};

// The block of the report ID (compared upper-cased, "SSS1" to "SSS17");
// false for any other ID.
bool SalesReportBlock(const QString& reportID, const SalesReportInput& in, ReportBlock* block);
