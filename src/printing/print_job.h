#pragma once
// The print job and the layout store. A print entry (PrintGrid,
// PrintVoucherList) fills the job's program-wide variables and shows the
// modal preview; the preview and its renderers read them. The layout of a
// print key lives in the book: gReport, gPrintText, gPrintOthers and
// gReportMerge, with the lookup tables gprinter and gpaper.
//
// gPrintReportID, gReportType, gPrintModule, gPrintMode, gPrintCompany and
// gAutoPaperType belong to the login state (common/login_state.h).
#include <QSizeF>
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
    QString mark;     // the layout windows' highlight mark: "1" for a marked text
    bool operator==(const PrintTextSpot&) const = default;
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

// Whose copy of the layout a loader fills. The preview, the page setting
// window and the print font window load the same gReport and gPrintText rows
// with a few differences of their own:
//   NameFontSize 0       24 (preview, page window), 16 (font window)
//   MultiName            read by the preview and the font window only
//   rowspace             the font window raises it to at least 240
//   printer and gpaper   the preview and the font window select the layout's
//                        printer on the canvas and refill gpaper; the page
//                        window has refilled gpaper before it loads
//   PageBodyTabRows      the preview raises a value other than 0 to 2 (3 for
//                        the voucher layout "30", where 0 becomes 3)
//   SeriesPageNumber     3 when 0 (preview, page window); the font window
//                        leaves it alone
//   numbers              the font window reads every number through
//                        MoneyToNumText, so one that is not a number is 0
enum class LayoutVariant { Preview, PageWindow, FontWindow };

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

// Loads the job's layout row (gPrintReportID, gReportType) into layout with
// the defaults of the variant, and gAutoPaperType. A failing read stops the
// load: the fields not yet read keep their values; the failure is shown when
// showErrors. Returns whether the whole row was read.
bool ReportLayoutLoad(ReportLayoutRow& layout, PageCanvas& canvas, LayoutVariant variant, bool showErrors);
// Stores the layout's column widths in its gReport row (inTransaction: under
// the transaction guard). A failure is shown; the widths stay in layout.
void ColumnWidthsSave(const ReportLayoutRow& layout, bool inTransaction);
// Gives a layout's margins, orientation, paper and printer to a canvas.
void PageSettingsApply(PageCanvas& canvas, const ReportLayoutRow& layout);

// ---- what a page holds -------------------------------------------------------
// However a layout was stored or typed, the preview draws it on one sheet of
// its paper: these limits are applied silently when a layout is read and when
// the page setting window takes or saves a value.

// Opposite margins leave at least this much of the paper between them, the
// same room a paper of the user's own size keeps (twips).
constexpr double kLeastPrintedSpan = 100;
// A paper of the user's own size is at most 200 inches each way, the largest
// page a PDF file holds (twips).
constexpr double kLargestPaper = 288000;

// The page of a layout as printed (orientation applied), in twips: its own
// size for paper 256, the size of its paper code otherwise (A4 when the code
// is unknown).
QSizeF LayoutPageSize(const ReportLayoutRow& layout);
// The largest a margin may be on a page `span` twips across, with `opposite`
// the margin across from it.
double MarginRoom(double span, double opposite);
// Keeps the paper of the user's own size within kLargestPaper, opposite
// margins kLeastPrintedSpan apart on the paper (the larger of two is cut),
// the header within the top margin and the footer within the bottom margin.
void KeepMarginsOnPaper(ReportLayoutRow& layout);
// The table rows the printed part of the page holds: below the title block,
// a header row of two lines and as many body rows of one line as fit between
// the margins, a body row being at least the layout's row height (or a line
// of the body font when that is taller). Cells that wrap to more lines can
// still push a page's last rows on to a further sheet.
int PageRowsLimit(const ReportLayoutRow& layout);
// rows per page, cut to what the page holds but never below `least`, the
// fewest rows paged printing takes; 0 (no paging) stays 0.
int KeepRowsOnPage(const ReportLayoutRow& layout, int rows, int least = 2);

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
// The loader behind it, for any table of texts: spots gets one row per stored
// text (one empty row when there is none); stored, when given, the stored
// texts trimmed, before the job's header texts replace them. A failing read
// stops the load and is shown when showErrors.
bool PrintTextsLoad(QVector<PrintTextSpot>& spots, QStringList* stored, bool showErrors);

// ---- printers and papers ----------------------------------------------------

void SavePrinters(PageCanvas& canvas);
void SavePapers(PageCanvas& canvas);
bool GetReportPrinter(const QString& printerName);
int GetPaper(int paperCode);
QString GetPaperName(int paperCode);

// Whether the system can print at all (a printer installed, or the built-in "PDF").
bool PrinterInstalled();
