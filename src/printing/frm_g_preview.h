#pragma once
// frmGPreview: the print preview of every print job. Made by the print
// entries, it loads the job's layout and draws the job on its page canvas
// VSP1, lets the user page, zoom and print, and opens the page setting and
// print font windows, after which it draws the job again.
//
// A job is drawn in steps on the interface thread: its first pages while the
// window is made (a short job whole), the rest between the window's events,
// so a long list shows its first page at once and the window stays usable.
// What needs the whole document (the last page, printing) first draws the
// rest, with the busy pointer and, after a second, a progress with 取消.
#include "common/kit/work_window.h"
#include "printing/print_job.h"
#include "printing/render_steps.h"

#include <QString>
#include <functional>

class PageCanvas;
class kvText;
class QCheckBox;
class QLabel;
class QTimer;

class frmGPreview : public WorkDialog {
    Q_OBJECT
public:
    explicit frmGPreview(QWidget* parent = nullptr);
    ~frmGPreview() override;

    PageCanvas* VSP1 = nullptr;
    kvText* kvtZoom = nullptr;
    kvText* kvtPercent = nullptr;
    QLabel* LblZoommode = nullptr;
    QLabel* LblPercent = nullptr;
    QCheckBox* ChkPrnCurPage = nullptr;
    QLabel* LblCaption = nullptr;

    // The job's gReport row as loaded, with its defaults.
    ReportLayoutRow ReportLayout;
    bool blnTextsFixed = false;
    double dblTableBottom = 0;
    double dblBlockTop = 0;
    QString strTableHeader;
    double dblTopTextsBottom = 0;
    double dblBottomTextsBottom = 0;
    int intRenderPass = 0;

    void kvbGroup_Click(int index) override;
    void ClearPreview();
    void ReportLayoutLoad();
    bool IsBusy() const { return busy_; }
    // Whether the job is drawn to its end.
    bool DrawingDone() const { return drawing_.Done(); }

    // False: every job is drawn whole before its window shows, both
    // drawings of a refresh, as one piece of work (the tests compare the
    // document drawn in steps with it).
    static void SetDrawingInSteps(bool inSteps);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void PreviewSetup();
    void PreviewRefresh();
    RenderSteps Drawing();
    RenderSteps PreviewRender();
    bool AutoPaperSize();
    void PreviewBusy(bool busy);
    void OnDocumentFinished();
    void PickPercent();
    void PickZoomMode();

    // drawing in steps
    void DrawFirstPages();
    void DrawSlice();
    bool DrawToEnd();
    void DrawUntilPage(int page);
    void StopDrawing();
    void ShowDrawing();
    void PrintPages();

    // renderers
    RenderSteps TableRender();
    RenderSteps PagedRender();
    RenderSteps VoucherRender();
    void VoucherTopTextsRender(const QString& pageText);
    void PageSetup(bool pagedAlign);
    double BodyWidth() const;
    QString WidthsText() const;
    void TitleBlock();
    void PlaceAnchor(int slotFromEnd, double offsetY);
    void ApplySpans(int align, bool headFont);

    // page frame
    void TopTextsRender(const QString& pageText);
    void BottomTextsRender(const QString& pageText);
    void TextSpotDraw(const PrintTextSpot& s, double x, double y, const QString& pageText);
    void TextSpotsFlow(int place, double topBase, const QString& pageText, bool pairByIndex);
    void PrintTextPosSave();
    void ColumnWidthsSave();
    void PageSettingsApply();
    void BodyFontApply();

    bool busy_ = false;
    RenderSteps drawing_;         // the refresh's drawing, while steps of it are left
    QTimer* stepTimer_ = nullptr; // draws the next steps between events
    bool secondDrawingDue_ = false;
};

// Makes the preview of the job now set, draws it and runs it modally.
void ShowPrintPreview();

// The page setting and print font windows (frmGPageSetting, frmGPrintFont)
// and the picker frmPop come from other libraries: each registers how it is
// made here; until then the preview's words for them do nothing.
void RegisterPrintWindowMaker(const QString& className, std::function<QWidget*()> maker);
// Whether a maker is registered for the class.
bool PrintWindowMakerRegistered(const QString& className);
