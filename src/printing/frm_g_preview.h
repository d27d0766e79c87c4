#pragma once
// frmGPreview: the print preview of every print job. Made by the print
// entries, it loads the job's layout and draws the job on its page canvas
// VSP1 while it is created (so it is drawn before it runs modally), lets the
// user page, zoom and print, and opens the page setting and print font
// windows, after which it draws the job again.
#include "common/kit/work_window.h"
#include "printing/print_job.h"

#include <QString>
#include <functional>

class PageCanvas;
class kvText;
class QCheckBox;
class QLabel;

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void PreviewSetup();
    void PreviewRefresh();
    void PreviewRender();
    void AutoPaperSize();
    void PreviewBusy(bool busy);
    void OnDocumentFinished();
    void PickPercent();
    void PickZoomMode();

    // renderers
    void TableRender();
    void PagedRender();
    void VoucherRender();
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
};

// Makes the preview of the job now set, draws it and runs it modally.
void ShowPrintPreview();

// The page setting and print font windows (frmGPageSetting, frmGPrintFont)
// and the picker frmPop come from other libraries: each registers how it is
// made here; until then the preview's words for them do nothing.
void RegisterPrintWindowMaker(const QString& className, std::function<QWidget*()> maker);
// Whether a maker is registered for the class.
bool PrintWindowMakerRegistered(const QString& className);
