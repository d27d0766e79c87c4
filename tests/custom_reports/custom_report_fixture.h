#pragma once
// The custom report tests count and place reports from a book without any:
// the statements the template ships are removed first.
#include "support/test_book.h"

inline void WithoutShippedReports(TestBook& book) {
    book.Exec(QStringLiteral("delete from ACustomReportData"));
    book.Exec(QStringLiteral("delete from ACustomReportColWidth"));
    book.Exec(QStringLiteral("delete from ACustomReport"));
    book.Exec(QStringLiteral("delete from gReport where Type=1"));
}
