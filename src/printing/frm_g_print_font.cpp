/*
 * Shows a window for a report's name, description, three fonts, header and footer choice and
 * repeated title, with a sample page beside them. The settings live in one layout row inside
 * Setup, reached through FontLayout(). Fonts and check boxes write to that row at once, while the
 * two texts are copied into it when saving. The window opens locked; 修改 unlocks it and sets
 * editing_, which the save, font, key and close handlers test. Saving writes the row to gReport,
 * and closing while editing asks first.
 */
#include "printing/frm_g_print_font.h"

#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/picture_box.h"
#include "common/kit/toolbar.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "printing/page_canvas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {

// The label belongs to its parent, which deletes it. All labels share the height 270, so callers
// give just the place and width.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    geom::SetGeometry(l, left, top, width, 270);
    return l;
}

} // namespace

frmGPrintFont::frmGPrintFont(QWidget* parent) : WorkDialog(parent) {
    setObjectName(QStringLiteral("frmGPrintFont"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    MakeLabel(this, QStringLiteral("报表名称"), 200, 800, 1500);
    TxtReportName = new TextLine(this);
    TxtReportName->setObjectName(QStringLiteral("TxtReportName"));
    geom::SetGeometry(TxtReportName, 200, 1100, 3600, 300);
    MakeLabel(this, QStringLiteral("报表描述"), 200, 1550, 1500);
    TxtDescription = new TextLine(this);
    TxtDescription->setObjectName(QStringLiteral("TxtDescription"));
    geom::SetGeometry(TxtDescription, 200, 1850, 3600, 300);

    // Builds one label and button pair. The label sits 30 below the button's top because it is
    // lower in height than the button.
    auto fontRow = [&](const QString& label, const QString& name, int top) {
        MakeLabel(this, label, 200, top + 30, 2200);
        auto* b = new kvButton(this);
        b->setObjectName(name);
        b->SetCaption(QStringLiteral("设置"));
        // Reached by Tab and Enter between the description and the check
        // boxes, pressed by Space: the fonts are set without the mouse.
        b->setFocusPolicy(Qt::TabFocus);
        geom::SetGeometry(b, 2800, top, 1000, 330);
        return b;
    };
    kvBName = fontRow(QStringLiteral("报表名称字体"), QStringLiteral("kvBName"), 2400);
    kvBHead = fontRow(QStringLiteral("表格表头字体"), QStringLiteral("kvBHead"), 2900);
    kvBBody = fontRow(QStringLiteral("正文及其它字体"), QStringLiteral("kvBBody"), 3400);
    // The number passed picks the font group in PickFont: 0 the report name, 1 the table head, 2
    // the body.
    connect(kvBName, &kvButton::Click, this, [this] { PickFont(0); });
    connect(kvBHead, &kvButton::Click, this, [this] { PickFont(1); });
    connect(kvBBody, &kvButton::Click, this, [this] { PickFont(2); });

    chkHeader = new QCheckBox(QStringLiteral("是否显示页眉"), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    geom::SetGeometry(chkHeader, 200, 4000, 2400, 300);
    chkFooter = new QCheckBox(QStringLiteral("是否显示页脚"), this);
    chkFooter->setObjectName(QStringLiteral("chkFooter"));
    geom::SetGeometry(chkFooter, 200, 4400, 2400, 300);
    chk1 = new QCheckBox(QStringLiteral("每页显示标题"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    geom::SetGeometry(chk1, 200, 4800, 2400, 300);
    // clicked, unlike toggled, is not sent by setChecked, so filling the boxes in
    // FontSettingsSetup neither rewrites HFExist nor draws the sample.
    connect(chkHeader, &QCheckBox::clicked, this, &frmGPrintFont::HeaderFooterClick);
    connect(chkFooter, &QCheckBox::clicked, this, &frmGPrintFont::HeaderFooterClick);
    connect(chk1, &QCheckBox::clicked, this, [this] { FontLayout().MultiName = chk1->isChecked() ? 1 : 0; });

    VSP1 = new PageCanvas(this);
    VSP1->SetClickFocusOnly();
    // Must be set before Form_Load, which hands Setup to the layout loader and the renderer.
    Setup.variant = LayoutVariant::FontWindow;
    Form_Load();
}

frmGPrintFont::~frmGPrintFont() = default;

// The order matters: the layout is loaded before the controls are filled from it, and the sample
// is drawn before AutoPaperSize, which measures the drawn table. A failed table upgrade is shown
// and loading goes on; without a connection the upgrade is skipped.
void frmGPrintFont::Form_Load() {
    try {
        if (gConn) PrintTablesUpgrade(*gConn);
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
    SavePrinters(*VSP1);
    SetupLayoutLoad(Setup, *VSP1);
    ClearPreview();
    FontSettingsSetup();
    FontSettingsLock(true);
    SetupPreviewRender(*VSP1, Setup);
    if (FontLayout().PaperSize == 256 && gAutoPaperType != 0) AutoPaperSize();
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no canvas.
void frmGPrintFont::ClearPreview() { ::ClearPreview(*VSP1); }

void frmGPrintFont::FontSettingsSetup() {
    ApplyFormStyle(gPrintModule, this, QStringLiteral("打印字体设置"));
    FillToolbar(gMenuKey, gPrintModule, QStringLiteral("保存修改帮助"), this);
    geom::Resize(this, 11000, 6600);
    // Fixed after the resize, so the user cannot stretch the window; the controls are placed once
    // from its size and not moved later.
    setFixedSize(size());
    geom::SetGeometry(PicTop, 0, 0, geom::Width(this), 580);
    SetControlTag(this, gPrintModule);
    geom::SetGeometry(Line1, 0, 590, geom::Width(this), 15);
    // The canvas takes what is left beside the fields: with a window of 11000 by 6600, about 6750
    // wide (11000 - 4100 - 150) and 5750 high (6600 - 700 - 150).
    geom::SetGeometry(VSP1, 4100, 700, geom::Width(this) - 4100 - 150, geom::Height(this) - 700 - 150);
    VSP1->SetZoomMode(3);
    const quint32 back = ControlBackColor(this);
    kvBName->SetBackColor(back);
    kvBHead->SetBackColor(back);
    kvBBody->SetBackColor(back);
    const ReportLayoutRow& L = FontLayout();
    TxtDescription->setText(L.Description);
    PageSettingsApply(*VSP1, L);
    TxtReportName->setText(L.ReportName);
    chk1->setChecked(L.MultiName == 1);
    // HFExist codes both boxes in one number: 0 both shown, 1 neither, 2 footer alone, 3 header
    // alone. HeaderFooterClick holds the reverse mapping, so change the two together. Another
    // value leaves the boxes as they are.
    switch (L.HFExist) {
        case 0: chkHeader->setChecked(true), chkFooter->setChecked(true); break;
        case 1: chkHeader->setChecked(false), chkFooter->setChecked(false); break;
        case 2: chkHeader->setChecked(false), chkFooter->setChecked(true); break;
        case 3: chkHeader->setChecked(true), chkFooter->setChecked(false); break;
        default: break;
    }
}

// Sets editing_ together with the controls, so the handlers and the visible state agree. Call it
// after the fields are filled.
void frmGPrintFont::FontSettingsLock(bool locked) {
    TxtReportName->setReadOnly(locked);
    TxtDescription->setReadOnly(locked);
    kvBName->SetEnable(!locked);
    kvBHead->SetEnable(!locked);
    kvBBody->SetEnable(!locked);
    editing_ = !locked;
    const int mode = gPrintMode;
    // In print modes 4, 6 and 8 the repeated title stays disabled even while editing, so MultiName
    // keeps its loaded value.
    chk1->setEnabled(!locked && mode != 4 && mode != 6 && mode != 8);
    chkHeader->setEnabled(!locked);
    chkFooter->setEnabled(!locked);
}

// Only the two texts need collecting, trimmed of spaces; the other settings are already in the
// layout row.
void frmGPrintFont::FontSettingsCollect() {
    FontLayout().ReportName = TrimSpaces(TxtReportName->text());
    FontLayout().Description = TrimSpaces(TxtDescription->text());
}

// Returns true once the update is committed. False, for a missing connection or a database error,
// makes the callers keep the window open with editing still on.
bool frmGPrintFont::FontSettingsSave() {
    if (!gConn) return false;
    try {
        Transaction tx(*gConn);
        FontSettingsCollect();
        const ReportLayoutRow& L = FontLayout();
        // The values must follow the order of the question marks, with the two keys last. int()
        // drops any fraction of a size; sizes picked in PickFont are already whole. The paper size
        // worked out by AutoPaperSize is not among the columns.
        gConn->Execute(QStringLiteral("UPDATE gReport SET ReportName=?,NameFontName=?,NameFontSize=?,NameFontBold=?,"
                                      "NameFontItalic=?,HFExist=?,HeadFontName=?,HeadFontSize=?,HeadFontBold=?,"
                                      "HeadFontItalic=?,BodyFontName=?,MultiName=?,BodyFontSize=?,BodyFontBold=?,"
                                      "BodyFontItalic=?,Description=? WHERE ReportID=? AND [Type]=?"),
                       {L.ReportName, L.NameFontName, int(L.NameFontSize), L.NameFontBold, L.NameFontItalic, L.HFExist,
                        L.HeadFontName, int(L.HeadFontSize), L.HeadFontBold, L.HeadFontItalic, L.BodyFontName,
                        L.MultiName, int(L.BodyFontSize), L.BodyFontBold, L.BodyFontItalic, L.Description,
                        gPrintReportID, gReportType});
        tx.Commit();
    } catch (const DbError& e) {
        ShowPrintError(e);
        return false;
    }
    return true;
}

void frmGPrintFont::PickFont(int which) {
    if (!editing_) return;
    ReportLayoutRow& L = FontLayout();
    // The pointers lead into the layout row itself, so one piece of code serves all three groups
    // and the result is stored without a further copy step.
    QString* name = which == 0 ? &L.NameFontName : which == 1 ? &L.HeadFontName : &L.BodyFontName;
    double* size = which == 0 ? &L.NameFontSize : which == 1 ? &L.HeadFontSize : &L.BodyFontSize;
    bool* bold = which == 0 ? &L.NameFontBold : which == 1 ? &L.HeadFontBold : &L.BodyFontBold;
    bool* italic = which == 0 ? &L.NameFontItalic : which == 1 ? &L.HeadFontItalic : &L.BodyFontItalic;
    ui::FontRequest font{*name, *size, *bold, *italic};
    // Cancelled, the dialog gives the font back as it received it.
    ui::ShowFontDialog(this, font);
    *bold = font.bold;
    *italic = font.italic;
    *name = font.name;
    // Whole points, a half to the even neighbour (10.5 gives 10).
    *size = std::nearbyint(font.size);
    SetupPreviewRender(*VSP1, Setup);
}

void frmGPrintFont::HeaderFooterClick() {
    const bool h = chkHeader->isChecked(), f = chkFooter->isChecked();
    // Header ticked alone gives 3, footer alone 2, both 0, neither 1.
    FontLayout().HFExist = h && f ? 0 : h ? 3 : f ? 2 : 1;
    SetupPreviewRender(*VSP1, Setup);
}

// Fits the paper to the sample table when PaperSize is 256. gAutoPaperType chooses what changes: 1
// the height, 2 the width, 3 both, 0 nothing. It reads rows and columns from the canvas, so the
// sample must have been drawn before.
void frmGPrintFont::AutoPaperSize() {
    ReportLayoutRow& L = FontLayout();
    if (L.PaperSize != 256) return;
    const double v = VSP1->MarginTop + VSP1->MarginBottom;
    const double margins = VSP1->MarginLeft + VSP1->MarginRight;
    const int r = VSP1->TableCell(tcRows).toInt();
    const int c = VSP1->TableCell(tcCols).toInt();
    // The height of the last row stands for every row in the sum below.
    const double h = VSP1->TableCell(tcRowHeight, r, c).toDouble();
    double bodyWidth = 0;
    for (int k = 1; k <= c; ++k) bodyWidth += VSP1->TableCell(tcColWidth, 1, k).toDouble();
    const int type = gAutoPaperType;
    if (type == 0) return;
    // Three extra rows are added to the table's own. With 10 rows of 300, margins of 2000 together
    // and text bounds of 400 and 300, the height is 13 * 300 + 2000 + 700 = 6600.
    if (type == 1 || type == 3) L.PaperHeight = (r + 3) * h + v + Setup.LastTopTextBottom + Setup.LastBottomTextTop;
    // The width holds the margins and the sample table's columns, as the preview sizes it.
    if (type == 2 || type == 3) L.PaperWidth = margins + bodyWidth;
    // The new size must be applied before the sample is drawn again, or the page would keep its
    // former measures.
    ClearPreview();
    PageSettingsApply(*VSP1, L);
    SetupPreviewRender(*VSP1, Setup);
}

// Buttons are told apart by their caption, so the words here must match those given to
// FillToolbar. Words not handled here go to the base class.
void frmGPrintFont::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!editing_) return;
        if (!FontSettingsSave()) return;
        if (ui::MsgBox(QStringLiteral("保存完毕,退出吗?"), ui::vbYesNo | ui::vbInformation) == ui::vbYes) {
            // Cleared before closing so that closeEvent does not ask about saving what was just
            // saved. Answering no leaves the window open and still in editing.
            editing_ = false;
            CloseForm();
        }
    } else if (word == QStringLiteral("修改")) {
        if (editing_) return;
        FontSettingsLock(false);
        ui::MsgBox(msg::EditAllowed(), ui::vbInformation);
    } else {
        WorkDialog::kvbGroup_Click(index);
    }
}

void frmGPrintFont::Form_KeyDown(int& keyCode, int& shift) {
    // Esc closes as "退出" does, so the close question is asked while the
    // window is still shown.
    if (keyCode == 27 && shift == 0) {
        keyCode = 0;
        CloseForm();
        return;
    }
    WorkDialog::Form_KeyDown(keyCode, shift);
}

// While locked, a typed key is dropped and the user is told why. While editing, Enter (13) is used
// up to move to the next field.
void frmGPrintFont::Form_KeyPress(int& keyAscii) {
    if (!editing_) {
        keyAscii = 0;
        ui::MsgBox(msg::Locked(), ui::vbInformation);
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

// While editing, cancel keeps the window open, and so does yes when the save fails. No closes
// without writing the layout to the database.
void frmGPrintFont::closeEvent(QCloseEvent* event) {
    if (editing_) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel || (answer == ui::vbYes && !FontSettingsSave())) {
            event->ignore();
            return;
        }
        editing_ = false;
    }
    WorkDialog::closeEvent(event);
}
