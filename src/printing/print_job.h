#pragma once
// The print job and the layout store. A print entry (PrintGrid,
// PrintVoucherList) fills the job's program-wide variables and shows the
// modal preview; the preview and its renderers read them. The layout of a
// print key lives in the book: gReport, gPrintText, gPrintOthers and
// gReportMerge, with the lookup tables gprinter and gpaper.
//
// gPrintReportID, gReportType, gPrintModule, gPrintMode, gPrintCompany and
// gAutoPaperType belong to the login state (common/login_state.h).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Connection;
class PageCanvas;
struct DbError;

// Body cells and their alignments: [column][row], both from 0.
using PrintCellArray = QVector<QVector<QVariant>>;
using PrintAlignArray = QVector<QVector<int>>;

// One free text of the layout as the preview uses it.
struct PrintTextSpot {
    QString text;     // without a final ";"
    QString left;     // twips as decimal text
    QString top;      // twips; below the body: from the table's bottom
    QString place;    // 0 above the body, 1 below, 3 the title and table anchors
    QString rowSpace; // not filled by the loader
    QString line;     // line group
};

// One voucher of the voucher print job.
struct VoucherToPrint {
    QString word;
    QString number;
    QString period;
};

extern bool gPrintingVouchers;
extern bool gPrintSumOn;
extern QString gPrintSumCols;
extern QString gPrintHeadSpans;
extern PrintCellArray gPrintCells;
extern PrintAlignArray gPrintCellAligns;
extern QVector<int> gPrintHeadAligns;
extern QString gPrintColNames;
extern QString gPrintColAligns;
extern QVector<QStringList> gPrintHeadCells; // [column][heading row]
extern int gPrintFixedRows;
extern QStringList gPrintTexts;
extern QVector<PrintTextSpot> gPrintTextSpots;
extern QVector<VoucherToPrint> gVoucherPrintList;
extern double gPrintRowHeight;

// The preview's copy of the job's gReport row, with its defaults.
struct ReportLayoutRow {
    int TotalCols = 0;
    QString ReportName;
    QString Description;
    QString FieldesWidth;
    int MultiName = 0;
    double RowHeight = 375;
    double rowspace = 0;
    QString NameFontName = QStringLiteral("宋体");
    double NameFontSize = 24;
    bool NameFontBold = false, NameFontItalic = false;
    QString HeadFontName = QStringLiteral("宋体");
    double HeadFontSize = 9;
    bool HeadFontBold = false, HeadFontItalic = false;
    QString BodyFontName = QStringLiteral("宋体");
    double BodyFontSize = 9;
    bool BodyFontBold = false, BodyFontItalic = false;
    int HFExist = 0;
    int PaperSize = 9;
    double PaperWidth = 27388.8 / 2.3;
    double PaperHeight = 38721.6 / 2.3;
    int Orientation = 0;
    double MarginLeft = 1440, MarginRight = 1440, MarginTop = 1440, MarginBottom = 1440;
    double MarginHeader = 0, MarginFooter = 0;
    QString Printer;
    int AutoPaperType = 0;
    int PageBodyTabRows = 0;
    int SeriesPageNumber = 3;
};

// Empties the job's arrays: cells, texts, vouchers, heading and cell alignments.
void ErasePrintJobArrays();

// "错误号： n\r\n错误描述:text" in an information box titled "提示".
void ShowPrintError(int number, const QString& description);
void ShowPrintError(const DbError& e);

// Substitutes the Chinese print fonts once at start-up: "宋体" by Noto Serif
// CJK SC, "黑体" by Noto Sans CJK SC.
void InstallPrintFonts();

// ---- layout store ----------------------------------------------------------

// Adds the gReport and gPrintOthers columns older books lack. Throws DbError.
void PrintTablesUpgrade(Connection& conn);
// Resets the layout of printKey and gReportType: no free texts or companion
// rows, MultiName 0, the widths reset mark " ". Reports its own failure.
void ResetReportDef(const QString& printKey);

// ---- free texts ------------------------------------------------------------

// Normalises a text template so that every piece, empty ones too, stays a piece.
QString ParsePrintText(const QString& templ);
// Writes the template's pieces into the job layout's gPrintText rows (with
// the title and table anchors) and fills gPrintTexts. One transaction;
// a failure rolls it back and is reported.
void LoadPrintTexts(int textCount, const QString& texts);
// Reads the job layout's gPrintText rows into gPrintTextSpots; returns
// whether a stored position is not 0 (the texts are fixed).
bool PrintTextsLoad();

// ---- printers and papers ----------------------------------------------------

void SavePrinters(PageCanvas& canvas);
void SavePapers(PageCanvas& canvas);
bool GetReportPrinter(const QString& printerName);
int GetPaper(int paperCode);
QString GetPaperName(int paperCode);

// Whether the system can print at all (a printer installed, or the built-in "PDF").
bool PrinterInstalled();
