#pragma once
// frmACustomReportData "自定义报表数据": one custom report as a sheet, with a
// formula bar above it. Every change is stored at once; the sheet has no save
// command. The report is the one named by gReportName when the window loads,
// computed for gCurYear and gReportPeriod.
#include "common/kit/work_window.h"

class FlexGrid;
class QFrame;
class QLineEdit;
class QToolButton;

class frmACustomReportData : public WorkDialog {
    Q_OBJECT
public:
    explicit frmACustomReportData(QWidget* parent = nullptr);
    ~frmACustomReportData() override;

    // Shows the one sheet window for gReportName and gReportPeriod: modally
    // (the list waits) or modeless (the report centre). A sheet already open
    // is closed first, storing nothing, and opened for the requested report.
    static frmACustomReportData* ShowSheet(bool modal);

    QLineEdit* txtPosition = nullptr;
    QToolButton* cmdCancel = nullptr;
    QToolButton* cmdTick = nullptr;
    QToolButton* cmdEqual = nullptr;
    QLineEdit* txtData = nullptr;
    FlexGrid* vsF = nullptr;
    QFrame* shpRectangle = nullptr;

    int lngReportID = -1;

    void kvbGroup_Click(int index) override;

    void SheetGridSetup();
    void SheetLoad();
    void SheetLoadColWidths();
    void SheetLoadCells();
    void PlaceCellFrame();
    void RecalcSheet();

    void vsF_EnterCell();
    // False when the cell was not stored (the box keeps what was typed).
    bool SheetSaveCell();
    void SheetSetAlignment(const QString& alignWord);
    void SheetInsertRow();
    void SheetDeleteRow();
    void SheetInsertColumn();
    void SheetDeleteColumn();
    void SheetSaveColWidths();
    void SheetPrint();

    bool EditPending() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Form_KeyDown(int& keyCode, int& shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowButtons(bool on);
    // Enter goes from cell to cell along the row, then to the next row's
    // first cell; after the sheet's last cell, on to the edit box.
    void EnterToNextCell();
    void WriteHeadings();
    void RefreshAfterChange();
    // Runs one stored change; a refusal or a failure is shown after its
    // rollback, and false returned.
    template <class F>
    bool Store(F work);
    bool leaving_ = false;
    bool loadFailed_ = false;
};
