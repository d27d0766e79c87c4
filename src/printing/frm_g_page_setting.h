#pragma once
// frmGPageSetting "页面设置": the page settings of the layout the preview
// shows: printer, paper, orientation, margins, row height, rows per page,
// the printed columns' widths and the free texts' positions. Opened modally
// by the preview's "页面". The window keeps its own copy of the layout
// (PageLayout) and of the texts (LayoutTexts); its canvas VSP1 holds the live
// printer, paper, orientation and margins, and shows a sample page that is
// drawn again after every change. "保存" writes the texts and the layout row
// in one transaction.
#include "common/kit/work_window.h"
#include "printing/setup_preview.h"

#include <QString>

class FlexGrid;
class IndexTab;
class PageCanvas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class Spinner;
class kvText;

class frmGPageSetting : public WorkDialog {
    Q_OBJECT
public:
    explicit frmGPageSetting(QWidget* parent = nullptr);
    ~frmGPageSetting() override;

    IndexTab* vsIndexTab1 = nullptr;
    PageCanvas* VSP1 = nullptr;
    // "边距与打印机": margins 0 top, 1 left, 2 bottom, 3 right, 4 header, 5 footer
    QLineEdit* txtMargin[6] = {};
    Spinner* fsbUpDownMargin[6] = {};
    kvText* kvtPrinter = nullptr;
    kvText* kvtPaper = nullptr;
    QLineEdit* txtPaperSize[2] = {}; // 0 width, 1 height
    Spinner* fsbUpDownPaper[2] = {};
    QRadioButton* opOrient[2] = {}; // 0 portrait, 1 landscape
    QLabel* imgOrient[2] = {};
    // "表格设置"
    QLineEdit* txtRowSpace = nullptr;
    Spinner* fsbUPDownRowSpace = nullptr;
    QLineEdit* TxtRowHeight = nullptr;
    Spinner* fsbUPDownRow = nullptr;
    FlexGrid* vsF1 = nullptr;
    Spinner* fsbUpDownCol = nullptr;
    // "文本"
    FlexGrid* vsF2 = nullptr;
    QCheckBox* chkAll2 = nullptr;
    QCheckBox* Chk2 = nullptr;
    Spinner* fsbUpDownText = nullptr;
    // "其它"
    QGroupBox* FraPagination = nullptr;
    QLineEdit* txtPageBodyRows = nullptr;
    QLineEdit* txtSeriesPage = nullptr;
    QGroupBox* FraOtherOption = nullptr;
    QRadioButton* OptHeight = nullptr;
    QRadioButton* OptWidth = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptNotSet = nullptr;

    SetupLayout Setup;
    ReportLayoutRow& PageLayout() { return Setup.layout; }
    QString BoundRows; // the bound rows of vsF2, each followed by "|"
    bool Editing() const { return editing_; }

    void kvbGroup_Click(int index) override;
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void ClearPreview();

    void PageSettingsSetup();
    void PageSettingsRefresh();
    void PageSettingsLock(bool locked);
    // Writes the texts and the layout row in one transaction; false (after
    // showing the failure) when it was rolled back.
    bool PageSettingsSave();
    void AutoPaperTypeShow();
    void AutoPaperTypeTake();
    void TextsGridSetup();

    // The handlers, as the controls' events run them.
    void MarginGotFocus(int i);
    void MarginCommit(int i);
    void MarginSpin(int i);
    void RowHeightGotFocus();
    void RowHeightCommit();
    void RowHeightSpin();
    void PageBodyRowsCommit();
    void PickPrinter();
    void PickPaper();
    void PaperSizeGotFocus(int i);
    void PaperSizeCommit(int i);
    void PaperSizeSpin(int i);
    void OrientClick(int i);
    void AutoPaperOptionRule();
    void ColumnsCellChange();
    void ColumnsAfterEdit();
    void ColumnsSpin();
    void TextsCellChange();
    void TextsEnterCell();
    void TextsDblClick();
    void TextsAfterEdit(int row, int col);
    void TextsSpin();
    void Chk2Click();
    void ChkAll2Click();
    void TabClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void BuildControls();
    double CanvasMargin(int i) const;
    // The largest margin i may be on the canvas's page, given the margin across.
    double MarginRoomOnCanvas(int i) const;
    void SetCanvasMargin(int i, double v);
    void ShowMargins();
    double LayoutMargin(int i);
    void SetLayoutMargin(int i, double v);
    void ColumnWidthsTakeBack();
    void ColumnWidthsShowMeasured();
    void TextsTakeBack(bool replaceByHeader);
    void TextsMarginRule(int row, int col);
    void ClearMarks();
    void PlaceSpinnerAtCell(Spinner* s, FlexGrid* grid, int gap);
    bool editing_ = false;
    bool filling_ = false;
};
