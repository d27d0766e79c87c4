#pragma once
// The one-page sample of the layout windows (page setting and print font):
// each window keeps its own copy of the job's layout and free texts and
// draws a sample of the report on its canvas after every change, as the
// preview's continuous table renderer does, with at most 11 rows of the job.
#include "printing/print_job.h"

#include <QString>
#include <QStringList>
#include <QVector>

class PageCanvas;

// What a layout window keeps of the layout it edits.
struct SetupLayout {
    ReportLayoutRow layout;             // PageLayout or FontLayout
    QVector<PrintTextSpot> LayoutTexts; // one row per gPrintText row, TextId order
    QStringList StoredTexts;            // page window: the stored texts, trimmed
    bool TextPositionsSet = false;      // a text was loaded with a position
    double TableBottom = 0;             // below the sample table
    double LastTopTextBottom = 0;       // font window: lower edge of the last text above the table
    double LastBottomTextTop = 0;       // font window: top of the last text below the table
    LayoutVariant variant = LayoutVariant::PageWindow;
};

// Loads the job's layout and texts into the window's copy (the window is
// loading and not yet shown, so a failing read is silent).
void SetupLayoutLoad(SetupLayout& s, PageCanvas& canvas);

// Leaves the canvas holding an empty document.
void ClearPreview(PageCanvas& canvas);

// Draws the sample of the layout: page header and footer by HFExist, the
// title and the sample table at their anchors (or records where they were
// placed), the free texts above and below it. Measures and stores the column
// widths when the layout has none.
void SetupPreviewRender(PageCanvas& canvas, SetupLayout& s);
void TopTextsDraw(PageCanvas& canvas, SetupLayout& s);
void BottomTextsDraw(PageCanvas& canvas, SetupLayout& s);

// The number of a "|"-list entry: the leading number of a text cell.
double CellNumber(const QString& text);

// The highlight of a marked text in the page window (&HC0E0FF).
QColor MarkedTextColor();
