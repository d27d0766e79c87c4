#pragma once
// The report catalogue as the three report choosers see it: the upkeep each
// runs when it opens, the list of an area's fixed reports and the lookup of
// one report by its name. Free functions on a connection, so tests reach
// them without a window.
#include <QString>
#include <QVector>

class Connection;

enum class ChooserArea { Purchase, Sales, Inventory };

struct ChooserReport {
    QString id; // ReportID as stored
    QString name;
    QString description; // empty for a Null description
};

// Brings the catalogue rows of the area up to date, in one transaction:
// purchase renames ppp12; sales adds SSS14 to SSS17 where missing, renames
// SSS12 and deletes SSS13 and SSS10; inventory describes iii1 to iii3 and
// adds iii11 and iii12 when the book has neither.
void ChooserCatalogueUpkeep(Connection& conn, ChooserArea area);

// The fixed reports of the area in list order: purchase and sales by the
// number after the prefix, inventory in the book's order without iii10.
// The prefix is compared without regard to letter case.
QVector<ChooserReport> ChooserReportList(Connection& conn, ChooserArea area);

// The fixed report named name: among the area's reports for purchase and
// sales, among every fixed report for inventory. False when there is none.
bool ChooserReportByName(Connection& conn, ChooserArea area, const QString& name, ChooserReport* found);
