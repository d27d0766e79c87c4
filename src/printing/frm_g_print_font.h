#pragma once
// frmGPrintFont "打印字体设置": the title, the description and the three
// fonts (title, table header row, table body with the page header and
// footer) of the layout the preview shows, whether the page header and
// footer are printed and whether the title is printed on every page. Opened
// modally by the preview's "字体"; a sample page redraws after each font or
// header and footer change; "保存" writes them to the layout's gReport row.
#include "common/kit/work_window.h"
#include "printing/setup_preview.h"

class PageCanvas;
class QCheckBox;
class QLabel;
class QLineEdit;
class kvButton;

class frmGPrintFont : public WorkDialog {
    Q_OBJECT
public:
    explicit frmGPrintFont(QWidget* parent = nullptr);
    ~frmGPrintFont() override;

    QLineEdit* TxtReportName = nullptr;
    QLineEdit* TxtDescription = nullptr;
    kvButton* kvBName = nullptr;
    kvButton* kvBHead = nullptr;
    kvButton* kvBBody = nullptr;
    QCheckBox* chkHeader = nullptr;
    QCheckBox* chkFooter = nullptr;
    QCheckBox* chk1 = nullptr;
    PageCanvas* VSP1 = nullptr;

    // The window's copy of the layout (FontLayout) and its texts.
    SetupLayout Setup;
    ReportLayoutRow& FontLayout() { return Setup.layout; }
    bool Editing() const { return editing_; }

    void kvbGroup_Click(int index) override;
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void ClearPreview();

    void FontSettingsSetup();
    void FontSettingsLock(bool locked);
    void FontSettingsCollect();
    // Writes title, fonts, flags and description in one transaction; false
    // (after showing the failure) when it was rolled back.
    bool FontSettingsSave();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void PickFont(int which); // 0 title, 1 header row, 2 body
    void HeaderFooterClick();
    void AutoPaperSize();
    bool editing_ = false;
};
