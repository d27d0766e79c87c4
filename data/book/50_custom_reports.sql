-- Custom reports: their sheets, cells and column widths.

-- Custom reports: a spreadsheet of Rows x Cols cells; ReportID keys its cells,
-- its column widths and, as text, its print layout.
CREATE TABLE ACustomReport (
  ReportID INTEGER PRIMARY KEY AUTOINCREMENT,
  ReportName VARCHAR(50) COLLATE NOCASE,
  "Rows" SHORT DEFAULT 10,
  Cols SHORT DEFAULT 10,
  Description VARCHAR(100) COLLATE NOCASE
);
CREATE INDEX ACustomReport_ReportName ON ACustomReport (ReportName);

-- One row per cell of a custom report: the shown value, the formula and the alignment.
CREATE TABLE ACustomReportData (
  ReportID LONG,
  "Row" SHORT,
  Col SHORT,
  Value VARCHAR(255) COLLATE NOCASE,
  Formula VARCHAR(255) COLLATE NOCASE,
  AlignStyle VARCHAR(2) COLLATE NOCASE DEFAULT '左'
);
CREATE INDEX ACustomReportData_Cell ON ACustomReportData (ReportID, "Row", Col);

-- The screen width in twips of each column of a custom report.
CREATE TABLE ACustomReportColWidth (
  ReportID LONG,
  Col SHORT,
  ColWidth DOUBLE DEFAULT 1200
);
CREATE INDEX ACustomReportColWidth_Col ON ACustomReportColWidth (ReportID, Col);
