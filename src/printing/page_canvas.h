#pragma once
// PageCanvas: the page canvas of the print preview and of the layout windows.
// A retained document of pages of drawn items, all lengths in twips (1440 to
// the inch): text boxes, table cells with their borders, rules, and the page
// header and footer. A table layout engine lays tables out (column widths
// from the format text or measured, spans, alignments, per-cell fonts, least
// row heights, wrapped cells) and continues a body table over pages.
//
// Text is measured at one fixed resolution, so the preview, a PDF and paper
// break pages alike. The document is painted with QPainter to the canvas's
// own zoomable page view, to PDF files and to printers.
//
// Tables: row 0 is the header row (present when the header text is not
// empty), body rows and columns count from 1.
#include <QColor>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QScrollArea;
class CanvasPageView;

// A font as the canvas keeps it per item.
struct CanvasFont {
    QString name = QStringLiteral("宋体");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const CanvasFont& o) const {
        return name == o.name && size == o.size && bold == o.bold && italic == o.italic;
    }
};

// One drawn item of a page.
struct CanvasItem {
    enum Kind { Text, Cell, Rule };
    Kind kind = Text;
    QRectF rect; // twips on the page
    QString text;
    CanvasFont font;
    int align = 6;        // canvas alignment code
    int borders = 0;      // cells: 1 left, 2 top, 4 right, 8 bottom
    QColor fill;          // invalid: none
    bool heading = false; // a header-row cell
};

// Its members move by a plain copy of their bytes, so a page's list of items
// grows without copying each item.
Q_DECLARE_TYPEINFO(CanvasFont, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(CanvasItem, Q_RELOCATABLE_TYPE);

struct CanvasPage {
    double width = 11906; // paper, twips, as oriented
    double height = 16838;
    double marginLeft = 1440, marginRight = 1440, marginTop = 1440, marginBottom = 1440;
    double marginHeader = 0, marginFooter = 0;
    QString header; // "left|centre|right", %d the page number
    QString footer;
    int rules = 0; // 0 none, 1 footer, 2 header, 3 both
    CanvasFont hfFont;
    QVector<CanvasItem> items;
};
Q_DECLARE_TYPEINFO(CanvasPage, Q_RELOCATABLE_TYPE);

// Table cell settings (TableCell codes).
enum CanvasTableSetting {
    tcRows = 1,
    tcCols = 2,
    tcRowHeight = 7,
    tcColWidth = 13,
    tcColSpan = 17,
    tcAlign = 19,
    tcFontName = 23,
    tcFontSize = 24,
    tcFontBold = 25,
    tcFontItalic = 26,
    tcRowSpan = 41
};

// Told before each page of a print: pages done and pages in all. Answers
// false to stop the print.
using CanvasProgress = std::function<bool(int done, int total)>;

// The papers the canvas knows by their printer codes.
struct CanvasPaper {
    int code;
    QString name;
};

class PageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PageCanvas(QWidget* parent = nullptr);
    ~PageCanvas() override;
    // A sample page that is only looked at (the layout windows'): reached by
    // a click, never a stop of Enter or Tab.
    void SetClickFocusOnly();

    // ---- Paper ----------------------------------------------------------
    int PaperSize() const { return paperSize_; }
    void SetPaperSize(int code); // 256: PaperWidth x PaperHeight
    double PaperWidth() const;   // of the paper, unrotated
    void SetPaperWidth(double tw);
    double PaperHeight() const;
    void SetPaperHeight(double tw);
    int Orientation() const { return orientation_; }
    void SetOrientation(int o); // 0 portrait, 1 landscape
    double PageWidth() const;   // as oriented
    double PageHeight() const;
    double MarginLeft = 1440, MarginRight = 1440, MarginTop = 1440, MarginBottom = 1440;
    double MarginHeader = 0, MarginFooter = 0;

    // Size in twips of a paper code (portrait); invalid for an unknown code.
    static QSizeF PaperSizeTwips(int code);
    static QPageSize::PageSizeId PaperSizeId(int code);

    // ---- Printers -----------------------------------------------------------
    // The system's printers and the built-in "PDF" (unless hidden).
    static QStringList PrinterNames();
    // Hides "PDF" (also by the environment variable KV_HIDE_PDF_PRINTER=1),
    // so a machine without printers reaches the no-printer path.
    static void SetPdfPrinterHidden(bool hidden);
    static bool PdfPrinterHidden();
    int NDevices() const { return PrinterNames().size(); }
    QString Devices(int index) const;
    QString Device() const { return device_; }
    void SetDevice(const QString& name); // unknown names are refused (kept)
    QString Port() const;
    bool PaperSupported(int code) const;
    // The papers of the current printer in the driver's order.
    QVector<CanvasPaper> Papers() const;

    // ---- Document -------------------------------------------------------------
    void StartDoc();
    void EndDoc(); // emits EndDocEvent
    void KillDoc();
    void NewPage();
    int PageCount() const { return int(pages_.size()); }
    // The pages nothing more will be drawn on: all of an ended document, all
    // but the last of one still being drawn.
    int CompletePages() const { return docOpen_ ? std::max(0, PageCount() - 1) : PageCount(); }
    bool IsDocOpen() const { return docOpen_; }
    // The pages the view can show: those drawn whole and, while a document
    // is drawn again over an ended one, the ended one's pages that the new
    // one has not reached yet.
    int ShownPages() const { return std::max(CompletePages(), int(previous_.size())); }
    // The page the view shows (0-based): the preview page among those; -1
    // while there is none.
    int ShownPage() const;
    const CanvasPage& ShownPageAt(int index) const {
        return index < CompletePages() ? pages_[index] : previous_[index];
    }
    // Repaints the view when the page it shows has changed (a page completed
    // since, the document drawn afresh, the footers stamped).
    void RefreshDisplay();
    void StartOverlay(int page, bool on = true); // opens a finished page (1-based)
    void EndOverlay();
    int PreviewPage() const { return previewPage_; }
    void SetPreviewPage(int page);
    int ClearTime = 0;
    QString DocName;
    // What the document is: the name a PDF of it is proposed under and the
    // PDF's title. DocName cannot serve: it follows every free text drawn,
    // so it ends as the last one (the company's telephone, say).
    QString FileTitle;

    // Header and footer in force for pages made from now on (and for a page
    // opened with StartOverlay).
    QString Header() const { return header_; }
    void SetHeader(const QString& text);
    QString Footer() const { return footer_; }
    void SetFooter(const QString& text);
    int HdrFtrRules() const { return rules_; }
    void SetHdrFtrRules(int rules);
    CanvasFont HdrFont;

    // ---- Text -------------------------------------------------------------
    CanvasFont Font;
    double CurrentX = 1440;
    double CurrentY = 1440;
    int TextAlign = 0;
    QColor FillColor;
    void Paragraph(const QString& text);
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    double LineHeight() const;
    static double LineHeight(const CanvasFont& font);
    // The height of a table cell that holds one line in the font.
    static double LineCellHeight(const CanvasFont& font);
    // Draws text in a box; height 0 sizes the box to the text.
    void TextBox(const QString& text, double x, double y, double width, double height);

    // ---- Tables ---------------------------------------------------------------
    void StartTable();
    // Ends the table and lays it out whole (continued over pages).
    void EndTable();
    // Ends the table and lays out its header row; LayoutTableRows places its
    // body rows a number at a time, so a long table can be laid out between
    // the window's events. The document is the same as EndTable's. Anything
    // drawn before the rows are all placed places them first.
    void EndTableInSteps();
    // Places up to `rows` more body rows of the table being laid out; true
    // once all are placed (the table is then ended as by EndTable).
    bool LayoutTableRows(int rows);
    int TableBorder = 7; // 0 none, anything else all lines
    // Format: one entry per column split at "|": optional "<", ">", "^"
    // (alignment), "+" and a width in twips; no width: measured.
    // Body: rows split at ";", cells at "|".
    void AddTable(const QString& format, const QString& header, const QString& body);
    // cells[col][row]
    void AddTableArray(const QString& format, const QString& header, const QVector<QVector<QVariant>>& cells);
    QVariant TableCell(int setting, int row1 = -1, int col1 = -1, int row2 = -1, int col2 = -1);
    void SetTableCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value);
    void SetTableCell(int setting, int row, int col, const QVariant& value) {
        SetTableCell(setting, row, col, row, col, value);
    }

    // ---- Preview and printing ---------------------------------------------------
    int ZoomMode() const { return zoomMode_; } // 0 percent, 1 page width, 3 whole page
    void SetZoomMode(int mode);
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    // Prints all pages, or first..last (1-based). "PDF" asks for a file name
    // through the UI seam. Returns an empty text on success, "" also when the
    // user cancelled the file name or the progress (*cancelled set), else the
    // reason it could not start or finish. progress hears of each page
    // before it is printed and stops the print by answering false; a
    // stopped PDF leaves no file, a stopped printer job is aborted.
    QString PrintDoc(bool all = true, int first = 1, int last = 0, bool* cancelled = nullptr,
                     const CanvasProgress& progress = {});
    // Writes pages first..last (all when last < first) to a PDF file, which
    // appears only whole: false (the file as it was) when it cannot be
    // written or progress stopped it (*cancelled set).
    bool ExportPdf(const QString& path, int first = 1, int last = 0, const CanvasProgress& progress = {},
                   bool* cancelled = nullptr);

    // ---- Reading the document ----------------------------------------------------
    const CanvasPage& Page(int index) const { return pages_[index]; } // 0-based
    QStringList PageTexts(int index) const;                           // texts of items in order
    // Paints page index (0-based) with the painter in twips.
    void RenderPage(QPainter& p, int index) const;
    static QFont QtFont(const CanvasFont& f); // pixel size in twips

signals:
    void EndDocEvent();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TableCellData {
        QString text;
        CanvasFont font;
        int align = -1; // -1: column's
        int colSpan = 0;
        int rowSpan = 0;
        bool fontSet = false;
        mutable double natural = -1; // measured width of the text
        mutable CanvasFont measuredFont;
    };
    struct PendingTable {
        bool open = false;
        bool hasHeader = false;
        int cols = 0;
        int bodyRows = 0;
        QVector<double> widths; // -1 measured
        QVector<int> colAlign;
        QVector<TableCellData> cells; // (rows+1) x cols, row 0 header
        QVector<double> leastHeight;  // per row
        int border = 7;
        bool measured = false;
        // Laying out (EndTableInSteps): cells covered by another's span, the
        // last row each row's spans reach, the row heights known so far (-1
        // not yet), where the table stands and the next row to place.
        QVector<char> covered;
        QVector<int> spanEnd;
        QVector<double> height;
        double x0 = 0, y = 0;
        int nextRow = 1;
        bool rowsOnPage = false;
        TableCellData& at(int r, int c) { return cells[r * cols + c]; }
        const TableCellData& at(int r, int c) const { return cells[r * cols + c]; }
    };
    void AddPending(const QString& format, const QStringList& header, int rows,
                    const std::function<QString(int, int)>& cell);
    void MeasureWidths(PendingTable& t) const;
    void KeepNumbersWhole(PendingTable& t) const;
    double CellNatural(const TableCellData& cell) const;
    double CellTextHeight(const TableCellData& cell, double width) const;
    PendingTable& ReadTable();
    void BeginTableLayout();
    void FinishTableLayout();
    double SpanWidth(const PendingTable& t, int c, int cs) const;
    void RowHeights(PendingTable& t, int first, int last) const;
    void SpanHeights(PendingTable& t, int r) const;
    void DrawTableRow(const PendingTable& t, int r, double top, int lastRow);
    void OpenDocument();
    void AddPage();
    bool PaintPages(QPagedPaintDevice& device, double resolution, bool exactSizes, int first, int last,
                    const CanvasProgress& progress, bool* cancelled) const;
    CanvasPage MakePage() const;
    CanvasPage& DrawPage();
    void AddItem(const CanvasItem& item);
    void UpdateView();

    int paperSize_ = 9;
    double paperWidth_ = 11906;
    double paperHeight_ = 16838;
    int orientation_ = 0;
    QString device_;
    QString header_;
    QString footer_;
    int rules_ = 0;

    QVector<CanvasPage> pages_;
    QVector<CanvasPage> previous_; // the ended document, on show while the next is drawn
    bool docOpen_ = false;
    int current_ = -1; // page being drawn
    int overlay_ = -1;
    int previewPage_ = 1;
    PendingTable table_;
    PendingTable laying_; // ended in steps, its rows being placed
    bool layingOut_ = false;
    PendingTable lastTable_;
    int generation_ = 0; // counts the changes of drawn pages the view must show
    int zoomMode_ = 3;
    int zoom_ = 100;

    QScrollArea* scroll_ = nullptr;
    CanvasPageView* view_ = nullptr;
    friend class CanvasPageView;
};
