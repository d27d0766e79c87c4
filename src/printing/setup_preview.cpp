/*
 * Draws the sample page shown while a layout is being set up: title, free texts and a table of a
 * few rows taken from the job's cells. SetupLayoutLoad fills a SetupLayout from the stored layout,
 * then SetupPreviewRender draws it on the canvas using that layout and the job's program-wide
 * variables. Drawing also writes back into the SetupLayout: anchor positions while none are fixed,
 * column widths when the layout has none, and the table's bottom, which the texts below the table
 * are placed from.
 */
#include "printing/setup_preview.h"

#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/runtime/runtime.h"
#include "printing/cm_units.h"
#include "printing/page_canvas.h"

#include <QColor>
#include <QDate>
#include <cmath>

namespace {

// A number as the layout's text cells hold it: a blank before a number that is not negative.
QString StrNum(double v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v, 'g', 15); }

// Takes the first code off the list and shortens the caller's string, so successive calls yield
// successive columns: "6|7|1" returns 6 and leaves "7|1". A last code without a bar leaves the
// list empty.
int TakeAlign(QString& list) {
    int bar = int(list.indexOf(QLatin1Char('|')));
    QString head = bar < 0 ? list : list.left(bar);
    list = bar < 0 ? QString() : list.mid(bar + 1);
    return int(rt::Val(head));
}

// The anchor rows: the title anchor before the table anchor, last.
PrintTextSpot* Anchor(SetupLayout& s, int fromEnd) {
    // fromEnd counts back from the last row: 1 is the table anchor, 2 the title anchor. With fewer
    // than two rows there is no anchor, and the drawing stays where the cursor is.
    const int i = int(s.LayoutTexts.size()) - fromEnd;
    if (s.LayoutTexts.size() < 2 || i < 0) return nullptr;
    return &s.LayoutTexts[i];
}

// Works in two directions. Fixed positions move the cursor to the anchor; otherwise the anchor
// records where the cursor stands, again on each drawing, so the layout knows where the title and
// table fell. It has to run before StartTable, while the cursor still marks the table's start.
void PlaceAtAnchor(PageCanvas& c, SetupLayout& s, int fromEnd) {
    PrintTextSpot* a = Anchor(s, fromEnd);
    if (!a) return;
    if (s.TextPositionsSet) {
        c.CurrentX = CellNumber(a->left);
        c.CurrentY = CellNumber(a->top);
    } else {
        a->left = StrNum(c.CurrentX);
        a->top = StrNum(c.CurrentY);
    }
}

QString Today() { return rt::Format(QVariant(rt::Today()), QStringLiteral("yyyy年mm月dd")); }

} // namespace

double CellNumber(const QString& text) { return LeadingNumber(text); }

QColor MarkedTextColor() { return QColor(0xFF, 0xE0, 0xC0); }

void SetupLayoutLoad(SetupLayout& s, PageCanvas& canvas) {
    ReportLayoutLoad(s.layout, canvas, s.variant, false);
    // Only the page window keeps the stored texts as well, because LayoutTexts may hold the job's
    // header texts in their place. Both loads run without showing errors.
    s.TextPositionsSet =
        PrintTextsLoad(s.LayoutTexts, s.variant == LayoutVariant::PageWindow ? &s.StoredTexts : nullptr, false);
}

void ClearPreview(PageCanvas& canvas) {
    canvas.ClearTime = 0;
    canvas.StartDoc();
    canvas.KillDoc();
}

// SetupPreviewRender calls this in modes 2 and 5, and in mode 10 for the page window alone.
// Positions are absolute twips, unlike those of the texts below the table.
void TopTextsDraw(PageCanvas& c, SetupLayout& s) {
    const bool page = s.variant == LayoutVariant::PageWindow;
    for (const PrintTextSpot& t : s.LayoutTexts) {
        if (CellNumber(t.place) != 0) continue;
        const double top = CellNumber(t.top);
        c.DocName = t.text;
        if (page) c.FillColor = t.mark == QStringLiteral("1") ? MarkedTextColor() : QColor(Qt::white);
        c.TextBox(t.text, CellNumber(t.left), top, c.TextWidth(t.text) + 360, 0);
        // Each text drawn overwrites the value, so it ends as the bottom of the last one in list
        // order, not necessarily the lowest.
        if (!page) s.LastTopTextBottom = top + c.TextHeight(t.text);
    }
    // Resets the fill so that what is drawn next does not inherit a text's background.
    c.FillColor = QColor();
}

// Needs s.TableBottom from the current drawing, since stored tops count from it: a top of 200
// under a table ending at 5000 is drawn at 5200.
void BottomTextsDraw(PageCanvas& c, SetupLayout& s) {
    const bool page = s.variant == LayoutVariant::PageWindow;
    for (const PrintTextSpot& t : s.LayoutTexts) {
        if (CellNumber(t.place) != 1) continue;
        const double top = CellNumber(t.top) + s.TableBottom;
        c.DocName = t.text;
        c.FillColor = page && t.mark == QStringLiteral("1") ? MarkedTextColor() : QColor(Qt::white);
        c.TextBox(t.text, CellNumber(t.left), top, c.TextWidth(t.text) + 360, 0);
        if (!page) s.LastBottomTextTop = top;
    }
    c.FillColor = QColor();
}

void SetupPreviewRender(PageCanvas& c, SetupLayout& s) {
    ReportLayoutRow& L = s.layout;
    const int mode = gPrintMode;
    const bool pageWindow = s.variant == LayoutVariant::PageWindow;
    // 1. The caption copy and the alignment codes.
    QString captions = gPrintColNames;
    // A working copy, because TakeAlign eats the list; the job's own string must survive for the
    // next drawing.
    QString aligns = gPrintColAligns;

    // 2. Page header and footer; the page count is that of the document the
    // canvas holds now, before the sample's own starts.
    const QString header = QStringLiteral("单位名称:") + gPrintCompany + QStringLiteral("  ||制表人:") + gUserName;
    const QString footer = QStringLiteral("|共") + StrNum(c.PageCount()) + QStringLiteral("页") +
                           QStringLiteral("     第 %d 页|") + QStringLiteral("制表时间: ") + Today();
    // 0 prints both header and footer, 1 neither, 2 the footer only and 3 the header only. Another
    // value leaves the canvas as it was set before.
    switch (L.HFExist) {
        case 0: c.SetHeader(header), c.SetFooter(footer), c.SetHdrFtrRules(3); break;
        case 1: c.SetHeader(QString()), c.SetFooter(QString()), c.SetHdrFtrRules(0); break;
        case 2: c.SetHeader(QString()), c.SetFooter(footer), c.SetHdrFtrRules(1); break;
        case 3: c.SetHeader(header), c.SetFooter(QString()), c.SetHdrFtrRules(2); break;
        default: break;
    }

    // 3. Header, footer and text fonts from the body font.
    const double bodySize = L.BodyFontSize < 1 ? 1 : L.BodyFontSize;
    c.HdrFont = CanvasFont{L.BodyFontName, bodySize, L.BodyFontBold, L.BodyFontItalic};
    c.Font.size = bodySize;
    c.TextAlign = 7;
    c.Font.bold = L.BodyFontBold;
    c.Font.italic = L.BodyFontItalic;
    c.Font.name = L.BodyFontName;
    c.TextAlign = 6;

    // 5. The width the title spans.
    double width;
    // A paper of the user's own size keeps its unrotated measures, so orientation 1 takes the
    // height as the width: 8000 by 12000 gives 12000.
    if (c.PaperSize() == 256)
        width = c.Orientation() == 1 ? c.PaperHeight() : c.PaperWidth();
    else
        width = c.PageWidth();

    // 6. The column format.
    QString format =
        TrimSpaces(L.FieldesWidth).isEmpty() ? QString(std::max(0, L.TotalCols), QLatin1Char('|')) : L.FieldesWidth;
    // Drops the closing bar, as bars only separate columns here. Three columns without widths give
    // "|||", cut to "||"; stored widths end in a bar too.
    if (!IsBlank(format)) format.chop(1);

    // 7. The document.
    c.StartDoc();

    // 8. The sample: at most 11 rows, the heading rows first.
    const int cols = int(gPrintCells.size());
    const int n = cols == 0 ? 0 : int(gPrintCells[0].size());
    // More than 11 job rows give a sample of 11, fewer give 7, with unused rows left blank.
    // Heading rows count towards it: 20 job rows and 2 heading rows show 2 headings and the first
    // 9 body rows.
    const int sampleRows = n > 11 ? 11 : 7;
    const int last = n >= 1 && n <= 10 ? n - 1 : 10;
    PrintCellArray sample(cols, QVector<QVariant>(sampleRows, QString()));
    int h = 0;
    if (gPrintFixedRows > 1) {
        for (int col = 0; col < cols; ++col)
            for (int r = 0; r < gPrintFixedRows && r < sampleRows; ++r)
                sample[col][r] = col < gPrintHeadCells.size() ? QVariant(gPrintHeadCells[col].value(r)) : QVariant();
        h = gPrintFixedRows;
    }
    // With no job rows, last is 10 and r < n stops the loop. value(r) yields an empty cell where a
    // column is shorter than the first.
    for (int r = 0; r <= last && r < n && r + h < sampleRows; ++r)
        for (int col = 0; col < cols; ++col) sample[col][r + h] = gPrintCells[col].value(r);

    // 9. The title.
    PlaceAtAnchor(c, s, 2);
    c.StartTable();
    c.TableBorder = 0;
    c.AddTable(QStringLiteral("^+") + StrNum(width - c.MarginLeft - c.MarginRight), L.ReportName, QStringLiteral(";"));
    c.SetTableCell(tcFontBold, 0, 1, L.NameFontBold);
    c.SetTableCell(tcFontItalic, 0, 1, L.NameFontItalic);
    c.SetTableCell(tcFontName, 0, 1, L.NameFontName);
    c.SetTableCell(tcFontSize, 0, 1, L.NameFontSize);
    c.EndTable();

    // 10. Texts above the table.
    if (mode == 2 || mode == 5 || (pageWindow && mode == 10)) TopTextsDraw(c, s);

    // 11. The table at its anchor.
    c.TextAlign = 6;
    PlaceAtAnchor(c, s, 1);
    // 12. Heading rows take the place of the captions in mode 5.
    if (mode == 5) captions.clear();

    // 13. The table.
    c.StartTable();
    c.TableBorder = 7;
    c.AddTableArray(format, captions, sample);
    const int rows = c.TableCell(tcRows).toInt();
    // 14, 15. Alignments.
    if (mode == 10) {
        // The job's arrays count from 0 while table columns count from 1 and row 0 is the caption
        // row, so gPrintCellAligns[2][0] lands in row 1, column 3.
        for (int col = 1; col <= L.TotalCols && col - 1 < gPrintCellAligns.size(); ++col)
            for (int k = 0; k < gPrintCellAligns[col - 1].size(); ++k)
                c.SetTableCell(tcAlign, k + 1, col, gPrintCellAligns[col - 1][k]);
        for (int col = 1; col <= L.TotalCols && col - 1 < gPrintHeadAligns.size(); ++col)
            c.SetTableCell(tcAlign, 0, col, gPrintHeadAligns[col - 1]);
    } else {
        // Each code covers its whole column, caption included; the next call then centres the
        // caption row, so the order matters.
        for (int col = 1; col <= L.TotalCols; ++col) c.SetTableCell(tcAlign, 0, col, rows, col, TakeAlign(aligns));
        c.SetTableCell(tcAlign, 0, 1, 0, c.TableCell(tcCols).toInt(), 7);
    }
    // 16. Widths measured for a layout that has none, and stored.
    if (TrimSpaces(L.FieldesWidth).isEmpty()) {
        // Row 1 is measured first and the caption row serves when it has no width. The result,
        // such as " 1200| 900|", is kept in the layout, so the next drawing uses it instead of
        // measuring again.
        QString widths;
        for (int col = 1; col <= L.TotalCols; ++col) {
            QVariant w = c.TableCell(tcColWidth, 1, col);
            if (!w.isValid()) w = c.TableCell(tcColWidth, 0, col);
            widths += StrNum(w.isValid() ? std::round(w.toDouble()) : 0) + QLatin1Char('|');
        }
        L.FieldesWidth = widths;
        ColumnWidthsSave(L, true);
    }
    // 17. Table font.
    const int tableCols = c.TableCell(tcCols).toInt();
    // Covers the caption row as well, which step 19 then overrides with the heading font; swapping
    // the two would lose that font.
    c.SetTableCell(tcFontName, 0, 1, rows, tableCols, L.BodyFontName);
    c.SetTableCell(tcFontSize, 0, 1, rows, tableCols, L.BodyFontSize);
    c.SetTableCell(tcFontItalic, 0, 1, rows, tableCols, L.BodyFontItalic);
    c.SetTableCell(tcFontBold, 0, 1, rows, tableCols, L.BodyFontBold);
    // 18. Row height.
    c.Font.name = L.BodyFontName;
    c.Font.size = bodySize;
    const double line = c.LineHeight();
    // LineHeight is measured in the body font set just above. The taller value wins: a line of 300
    // with a row height of 375 gives 375.
    if (rows >= 1) c.SetTableCell(tcRowHeight, 1, 1, rows, 1, line > L.RowHeight ? line : L.RowHeight);
    // 19. Header row font.
    c.SetTableCell(tcFontBold, 0, 1, 0, tableCols, L.HeadFontBold);
    c.SetTableCell(tcFontItalic, 0, 1, 0, tableCols, L.HeadFontItalic);
    c.SetTableCell(tcFontName, 0, 1, 0, tableCols, L.HeadFontName);
    c.SetTableCell(tcFontSize, 0, 1, 0, tableCols, L.HeadFontSize);
    // 20. Merged cells: left in mode 8, else centred in the header font.
    if (!gPrintHeadSpans.isEmpty()) {
        // Items read "row,column,columns,rows|": "0,2,3,1|" merges three columns from column 2 of
        // the caption row. An item without its closing bar is not read, and one with fewer than
        // four fields is skipped. This follows the alignment and font steps because it overrides
        // them for the merged cells.
        QString rest = gPrintHeadSpans;
        while (rest.contains(QLatin1Char('|'))) {
            const int bar = int(rest.indexOf(QLatin1Char('|')));
            const QStringList item = rest.left(bar).split(QLatin1Char(','));
            rest = rest.mid(bar + 1);
            if (item.size() < 4) continue;
            const int row = int(rt::Val(item[0])), col = int(rt::Val(item[1]));
            const int cs = int(rt::Val(item[2])), rs = int(rt::Val(item[3]));
            if (cs > 1) c.SetTableCell(tcColSpan, row, col, cs);
            if (rs > 1) c.SetTableCell(tcRowSpan, row, col, rs);
            if (mode == 8) {
                c.SetTableCell(tcAlign, row, col, 6);
            } else {
                c.SetTableCell(tcAlign, row, col, 7);
                c.SetTableCell(tcFontBold, row, col, L.HeadFontBold);
                c.SetTableCell(tcFontItalic, row, col, L.HeadFontItalic);
                c.SetTableCell(tcFontName, row, col, L.HeadFontName);
                c.SetTableCell(tcFontSize, row, col, L.HeadFontSize);
            }
        }
    }
    // 21, 22. The table's bottom.
    c.EndTable();
    // Read after EndTable, when the cursor is below the table. Mode 5 leaves two more row heights
    // free, 750 twips at a row height of 375, before the texts underneath.
    s.TableBottom = c.CurrentY + (mode == 5 ? 2 * L.RowHeight : 0);
    // 23, 24.
    BottomTextsDraw(c, s);
    c.EndDoc();
}
