-- Print layouts and the report catalogue. A layout is keyed by its print key
-- ReportID and its Type (0 a window or fixed report, 1 a custom report whose
-- ReportID is the custom report's number as text). Lengths are twips (567 to
-- the centimetre), font sizes points. A row added with only its key, name and
-- description (a fixed report registered later, a new custom report) takes the
-- defaults below: A4 portrait, 2 cm margins, the house fonts; a RowHeight of 0
-- lets the first print take the grid's row height.
CREATE TABLE gReport (
  ReportID VARCHAR(50) COLLATE NOCASE,
  Type LONG DEFAULT 0,
  ReportName VARCHAR(100) COLLATE NOCASE,
  Description VARCHAR(255) COLLATE NOCASE,
  TotalCols SHORT DEFAULT 0,
  FieldesWidth TEXT COLLATE NOCASE,
  MultiName SHORT DEFAULT 0,
  RowHeight DOUBLE DEFAULT 0,
  rowspace DOUBLE DEFAULT 240,
  NameFontName VARCHAR(50) COLLATE NOCASE DEFAULT '宋体',
  NameFontSize SHORT DEFAULT 18,
  NameFontBold BIT DEFAULT 1,
  NameFontItalic BIT DEFAULT 0,
  HeadFontName VARCHAR(50) COLLATE NOCASE DEFAULT '宋体',
  HeadFontSize SHORT DEFAULT 10,
  HeadFontBold BIT DEFAULT 1,
  HeadFontItalic BIT DEFAULT 0,
  BodyFontName VARCHAR(50) COLLATE NOCASE DEFAULT '宋体',
  BodyFontSize SHORT DEFAULT 10,
  BodyFontBold BIT DEFAULT 0,
  BodyFontItalic BIT DEFAULT 0,
  HFExist SHORT DEFAULT 0,
  PaperSize SHORT DEFAULT 9,
  PaperWidth DOUBLE DEFAULT 11906,
  PaperHeight DOUBLE DEFAULT 16838,
  Orientation SHORT DEFAULT 0,
  MarginLeft DOUBLE DEFAULT 1134,
  MarginRight DOUBLE DEFAULT 1134,
  MarginTop DOUBLE DEFAULT 1134,
  MarginBottom DOUBLE DEFAULT 1134,
  MarginHeader DOUBLE DEFAULT 567,
  MarginFooter DOUBLE DEFAULT 567,
  Printer VARCHAR(255) COLLATE NOCASE,
  AutoPaperType SHORT DEFAULT 0,
  PageBodyTabRows LONG DEFAULT 0,
  SeriesPageNumber LONG DEFAULT 0
);
CREATE INDEX gReport_ReportID ON gReport (ReportID, Type);
CREATE INDEX gReport_Type ON gReport (Type);
CREATE INDEX gReport_ReportName ON gReport (ReportName);

-- The free texts of a layout: TextID 0..n-1 the window's pieces, n the title
-- anchor "报表标题", n+1 the table anchor "表  格". TopBottom 0 above the table,
-- 1 below it (its top counted from the table's bottom), 3 an anchor.
CREATE TABLE gPrintText (
  ReportID VARCHAR(50) COLLATE NOCASE,
  Type LONG DEFAULT 0,
  TextID SHORT DEFAULT 0,
  PrintText VARCHAR(255) COLLATE NOCASE,
  TextLeft DOUBLE DEFAULT 0,
  TextTop DOUBLE DEFAULT 0,
  rowspace DOUBLE DEFAULT 0,
  TopBottom SHORT DEFAULT 0,
  NewLine SHORT DEFAULT 0
);
CREATE INDEX gPrintText_ReportID ON gPrintText (ReportID, Type, TextID);

-- Companion tables of a layout; the program only deletes their rows with it.
CREATE TABLE gPrintOthers (
  ReportID VARCHAR(50) COLLATE NOCASE,
  Type LONG DEFAULT 0,
  CellsCol VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX gPrintOthers_ReportID ON gPrintOthers (ReportID, Type);

CREATE TABLE gReportMerge (
  ReportID VARCHAR(50) COLLATE NOCASE,
  Type LONG DEFAULT 0
);
CREATE INDEX gReportMerge_ReportID ON gReportMerge (ReportID, Type);

-- The installed printers and the papers of the current printer, refilled from
-- the computer whenever a print window opens or the printer changes.
CREATE TABLE gprinter (
  Printer VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE gpaper (
  PaperCode SHORT,
  PaperName VARCHAR(64) COLLATE NOCASE
);

-- The zoom lists of the print preview.
CREATE TABLE gPercent (
  Percent VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE gzoommode (
  modeid LONG,
  modename VARCHAR(20) COLLATE NOCASE
);
