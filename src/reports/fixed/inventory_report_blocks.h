#pragma once
// The eleven fixed inventory reports. The plain ones are report blocks for the
// frame; the stock movement detail (iii11) and the stock summary (iii12) are
// built in memory and put into the grid in one step.
#include "reports/frame/report_frame.h"

#include <QString>

class Connection;
class FlexGrid;

struct InventoryReportInput {
    QString reportName; // tells iii1 from iii2 and iii5 from iii6
    QString dateFrom;   // "yyyy年MM月dd日" or empty
    QString dateTo;
    QString wareHouse; // iii11 and iii12 only; empty for all
    QString item;
    int qtyDecimals = 0;
    int priceDecimals = 2;
};

// The block of a plain report (iii1 to iii10, compared exactly); false for
// any other ID, iii11 and iii12 included (they are built in memory).
bool InventoryReportBlock(const QString& reportID, const InventoryReportInput& in, ReportBlock* block);

// Builds the report of reportID (compared exactly) into the grid; false when
// no block has that ID (the grid is then untouched). Throws DbError when the
// book refuses a statement.
bool BuildInventoryBlock(Connection& conn, FlexGrid* grid, const QString& reportID, const InventoryReportInput& in);

// The name of a movement kind shown in the stock movement detail: the
// TypeID's name for its direction, or the number itself when it has none.
QString MovementKindName(const QString& activityType, const QString& typeID);
