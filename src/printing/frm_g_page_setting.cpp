/*
 * Edits one print layout in memory while a canvas beside the tabs previews it. Leaving a box,
 * stepping a spinner or changing a grid cell runs a method that reads the text by its leading
 * number, brings it into range, stores it in PageLayout() or Setup.LayoutTexts and calls
 * PageSettingsRefresh. The refresh renders the sample and copies what the canvas settled on back
 * into the layout. Edits reach gReport and gPrintText in PageSettingsSave, in one transaction.
 * editing_ separates browsing from editing, and a spinner's Tag keeps its last value to tell which
 * way it was turned.
 */
#include "printing/frm_g_page_setting.h"

#include "common/kit/page_focus.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/picture_box.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/transaction.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "printing/cm_units.h"
#include "printing/page_canvas.h"
#include "printing/spinner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <algorithm>
#include <limits>

namespace {

constexpr double kStep = 0.023;     // centimetres per spinner click
constexpr int kSpinnerWidth = 255;  // twips
constexpr int kSpinnerHeight = 300; // twips; also the grids' row height

// A count box's text as a whole number, however long the typed number is.
int WholeNumber(const QString& text) {
    const double n = rt::Val(MoneyToNumText(text));
    // The clamp comes before the cast, because converting a double beyond the range of int is
    // undefined. A negative count becomes 0, and 3000000000 becomes 2147483647.
    return int(std::clamp(n, 0.0, double(std::numeric_limits<int>::max())));
}

// A length of a paper of the user's own size: it holds at least its two
// margins and some room, and at most the largest paper.
double CustomPaperLength(double length, double margins) {
    const double least = margins + kLeastPrintedSpan;
    // The upper limit is applied last, so it wins even if the margins alone ask for more than the
    // largest paper.
    return std::min(length <= least ? least : length, kLargestPaper);
}

// The fewest rows a page is printed with once it is paged at all.
int LeastPagedRows() { return gPrintReportID == QStringLiteral("30") ? 3 : 2; }

// Positions and sizes passed to these helpers are twips. The parent widget deletes the control, so
// the form has nothing to release itself.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width = 900) {
    auto* l = new QLabel(text, parent);
    geom::SetGeometry(l, left, top, width, 270);
    return l;
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, int left, int top, int width = 1300) {
    auto* e = new TextLine(parent);
    e->setObjectName(name);
    geom::SetGeometry(e, left, top, width, kSpinnerHeight);
    return e;
}

Spinner* MakeSpinner(QWidget* parent, const QString& name, QWidget* beside) {
    auto* s = new Spinner(parent);
    s->setObjectName(name);
    // The spinners of the two grids have no box beside them. They get a size here and a place
    // later, from PlaceSpinnerAtCell.
    if (beside)
        geom::SetGeometry(s, geom::Left(beside) + geom::Width(beside) + 15, geom::Top(beside), kSpinnerWidth,
                          kSpinnerHeight);
    else
        geom::Resize(s, kSpinnerWidth, kSpinnerHeight);
    return s;
}

// The picture of an orientation: a page with a text line, upright or on its side.
// A lookup box wears the window kit's find picture on its button, as lookup
// boxes do everywhere else.
kvText* MakeLookup(QWidget* parent, const QString& name, int left, int top) {
    auto* k = new kvText(parent);
    k->setObjectName(name);
    geom::SetGeometry(k, left, top, 3900, 300);
    k->SetbtnPicture(LoadResPicture(QStringLiteral("t-find0")));
    k->SetbtnPictureHot(LoadResPicture(QStringLiteral("t-find1")));
    return k;
}

QPixmap OrientPicture(bool landscape) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page = landscape ? QRectF(3, 9, 34, 24) : QRectF(9, 3, 24, 34);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(Qt::darkGray, 1));
    for (int i = 0; i < 4; ++i) {
        // The lines lie 6, 11, 16 and 21 below the top edge, so they fit the lying page of height
        // 24 as well as the upright one of 34.
        const double y = page.top() + 6 + i * 5;
        p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
    }
    return pm;
}

// The print modes in which the rows per page can be set. Mode 8 is treated apart, in
// PageSettingsLock and AutoPaperOptionRule, where both counts are forced to 0.
bool PagedMode(int mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 10; }

// A step of a cell or box: its number moved by the step, written plainly with "cm".
QString Stepped(double n) { return PlainNumber(n) + QStringLiteral("cm"); }

} // namespace

frmGPageSetting::frmGPageSetting(QWidget* parent) : WorkDialog(parent) {
    setObjectName(QStringLiteral("frmGPageSetting"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    // The variant has to stand before Form_Load, which hands Setup to SetupLayoutLoad. The
    // controls have to exist by then too, because Form_Load fills them.
    Setup.variant = LayoutVariant::PageWindow;
    BuildControls();
    Form_Load();
}

frmGPageSetting::~frmGPageSetting() = default;

void frmGPageSetting::BuildControls() {
    vsIndexTab1 = new IndexTab(this);
    vsIndexTab1->setObjectName(QStringLiteral("vsIndexTab1"));
    vsIndexTab1->SetCaption(QStringLiteral("边距与打印机|表格设置|文本|其它"));
    VSP1 = new PageCanvas(this);
    VSP1->SetClickFocusOnly();

    // ---- 边距与打印机
    QWidget* p0 = vsIndexTab1->Page(0);
    MakeLabel(p0, QStringLiteral("页边距"), 150, 150);
    // Left and right, top and bottom, header and footer in pairs.
    const int order[6][3] = {{1, 0, 0}, {3, 1, 0}, {0, 0, 1}, {2, 1, 1}, {4, 0, 2}, {5, 1, 2}};
    const QString labels[6] = {QStringLiteral("上"), QStringLiteral("左"),   QStringLiteral("下"),
                               QStringLiteral("右"), QStringLiteral("页眉"), QStringLiteral("页脚")};
    // An entry holds the margin's index, its column and its row. {3, 1, 0} puts the right margin
    // at 2700, 450, and {2, 1, 1} the bottom margin at 2700, 850; row 2, header and footer, stands
    // apart at 1600. Creation order is also Qt's tab order, so it runs left, right, top, bottom,
    // header, footer.
    for (const auto& o : order) {
        const int i = o[0];
        const int left = o[1] == 0 ? 150 : 2700;
        const int top = o[2] < 2 ? 450 + o[2] * 400 : 1600;
        MakeLabel(p0, labels[i], left, top + 15, 500);
        txtMargin[i] = MakeBox(p0, QStringLiteral("txtMargin_%1").arg(i), left + 600, top);
        fsbUpDownMargin[i] = MakeSpinner(p0, QStringLiteral("fsbUpDownMargin_%1").arg(i), txtMargin[i]);
    }
    MakeLabel(p0, QStringLiteral("距边界"), 150, 1300);
    MakeLabel(p0, QStringLiteral("打印机设置"), 150, 2150, 1500);
    MakeLabel(p0, QStringLiteral("打印机"), 150, 2465);
    kvtPrinter = MakeLookup(p0, QStringLiteral("kvtPrinter"), 1100, 2450);
    MakeLabel(p0, QStringLiteral("纸型名称"), 150, 2865);
    kvtPaper = MakeLookup(p0, QStringLiteral("kvtPaper"), 1100, 2850);
    MakeLabel(p0, QStringLiteral("宽度"), 150, 3265);
    txtPaperSize[0] = MakeBox(p0, QStringLiteral("txtPaperSize_0"), 750, 3250);
    fsbUpDownPaper[0] = MakeSpinner(p0, QStringLiteral("fsbUpDownPaper_0"), txtPaperSize[0]);
    MakeLabel(p0, QStringLiteral("高度"), 2700, 3265);
    txtPaperSize[1] = MakeBox(p0, QStringLiteral("txtPaperSize_1"), 3300, 3250);
    fsbUpDownPaper[1] = MakeSpinner(p0, QStringLiteral("fsbUpDownPaper_1"), txtPaperSize[1]);
    for (int i = 0; i < 2; ++i) {
        opOrient[i] = new QRadioButton(i == 0 ? QStringLiteral("纵向") : QStringLiteral("横向"), p0);
        opOrient[i]->setObjectName(QStringLiteral("opOrient_%1").arg(i));
        geom::SetGeometry(opOrient[i], 750, 3750 + i * 400, 1200, 300);
        imgOrient[i] = new QLabel(p0);
        imgOrient[i]->setObjectName(QStringLiteral("imgOrient_%1").arg(i));
        imgOrient[i]->setPixmap(OrientPicture(i == 1));
        geom::SetGeometry(imgOrient[i], 2200, 3750, 700, 700);
        // clicked comes from the user and not from setChecked. PageSettingsRefresh can therefore
        // check the button without calling OrientClick, which would start another refresh.
        connect(opOrient[i], &QRadioButton::clicked, this, [this, i] { OrientClick(i); });
    }

    // ---- 表格设置
    QWidget* p1 = vsIndexTab1->Page(1);
    MakeLabel(p1, QStringLiteral("行间距"), 150, 315);
    txtRowSpace = MakeBox(p1, QStringLiteral("txtRowSpace"), 900, 300, 1100);
    fsbUPDownRowSpace = MakeSpinner(p1, QStringLiteral("fsbUPDownRowSpace"), txtRowSpace);
    MakeLabel(p1, QStringLiteral("行高"), 2600, 315, 600);
    TxtRowHeight = MakeBox(p1, QStringLiteral("TxtRowHeight"), 3200, 300, 1100);
    fsbUPDownRow = MakeSpinner(p1, QStringLiteral("fsbUPDownRow"), TxtRowHeight);
    MakeLabel(p1, QStringLiteral("列宽设置"), 150, 800, 1500);
    vsF1 = new FlexGrid(p1);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 150, 1100, 4900, 3900);
    fsbUpDownCol = MakeSpinner(p1, QStringLiteral("fsbUpDownCol"), nullptr);

    // ---- 文本
    QWidget* p2 = vsIndexTab1->Page(2);
    vsF2 = new FlexGrid(p2);
    vsF2->setObjectName(QStringLiteral("vsF2"));
    geom::SetGeometry(vsF2, 150, 300, 3600, 4300);
    fsbUpDownText = MakeSpinner(p2, QStringLiteral("fsbUpDownText"), nullptr);
    Chk2 = new QCheckBox(QStringLiteral("绑定调整位置"), p2);
    Chk2->setObjectName(QStringLiteral("Chk2"));
    geom::SetGeometry(Chk2, 3850, 300, 1500, 300);
    chkAll2 = new QCheckBox(QStringLiteral("全选"), p2);
    chkAll2->setObjectName(QStringLiteral("chkAll2"));
    geom::SetGeometry(chkAll2, 3850, 700, 1500, 300);
    MakeLabel(p2, QStringLiteral("文本打印位置调整"), 150, 4700, 2500);

    // ---- 其它
    QWidget* p3 = vsIndexTab1->Page(3);
    FraPagination = new QGroupBox(QStringLiteral("分页打印"), p3);
    FraPagination->setObjectName(QStringLiteral("FraPagination"));
    geom::SetGeometry(FraPagination, 150, 200, 5000, 1700);
    MakeLabel(FraPagination, QStringLiteral("表格行数"), 200, 400, 1300);
    txtPageBodyRows = MakeBox(FraPagination, QStringLiteral("txtPageBodyRows"), 1600, 385, 1200);
    MakeLabel(FraPagination, QStringLiteral("单页等分份数"), 200, 850, 1300);
    txtSeriesPage = MakeBox(FraPagination, QStringLiteral("txtSeriesPage"), 1600, 835, 1200);
    MakeLabel(FraPagination, QStringLiteral("说明：单页纸可以等分的份数"), 200, 1300, 4000);
    FraOtherOption = new QGroupBox(QStringLiteral("自动设置纸型"), p3);
    FraOtherOption->setObjectName(QStringLiteral("FraOtherOption"));
    geom::SetGeometry(FraOtherOption, 150, 2100, 5000, 2100);
    auto option = [&](const QString& caption, const QString& name, int top) {
        auto* o = new QRadioButton(caption, FraOtherOption);
        o->setObjectName(name);
        geom::SetGeometry(o, 300, top, 3000, 300);
        connect(o, &QRadioButton::clicked, this, &frmGPageSetting::AutoPaperOptionRule);
        return o;
    };
    OptHeight = option(QStringLiteral("自动设置纸长"), QStringLiteral("OptHeight"), 350);
    OptWidth = option(QStringLiteral("自动设置纸宽"), QStringLiteral("OptWidth"), 750);
    OptAll = option(QStringLiteral("自动设置纸长与宽"), QStringLiteral("OptAll"), 1150);
    OptNotSet = option(QStringLiteral("不自动设置纸型"), QStringLiteral("OptNotSet"), 1550);

    // ---- events
    QLineEdit* watched[] = {txtMargin[0],    txtMargin[1],    txtMargin[2], txtMargin[3],    txtMargin[4], txtMargin[5],
                            txtPaperSize[0], txtPaperSize[1], TxtRowHeight, txtPageBodyRows, txtSeriesPage};
    // Typing in these boxes has no effect of its own: a value is taken when the focus leaves the
    // box, in eventFilter. txtRowSpace is not among them because it stays disabled.
    for (QLineEdit* e : watched) e->installEventFilter(this);
    for (int i = 0; i < 6; ++i) connect(fsbUpDownMargin[i], &Spinner::Change, this, [this, i] { MarginSpin(i); });
    for (int i = 0; i < 2; ++i) connect(fsbUpDownPaper[i], &Spinner::Change, this, [this, i] { PaperSizeSpin(i); });
    connect(fsbUPDownRow, &Spinner::Change, this, &frmGPageSetting::RowHeightSpin);
    connect(fsbUpDownCol, &Spinner::Change, this, &frmGPageSetting::ColumnsSpin);
    connect(fsbUpDownText, &Spinner::Change, this, &frmGPageSetting::TextsSpin);
    connect(kvtPrinter, &kvText::BtnClick, this, &frmGPageSetting::PickPrinter);
    connect(kvtPaper, &kvText::BtnClick, this, &frmGPageSetting::PickPaper);
    // The paper box keeps the paper's code in its tag. 256 is the user's own size, and the
    // automatic paper options are open for that code alone.
    connect(kvtPaper, &kvText::LostFocus, this,
            [this] { FraOtherOption->setEnabled(ControlTag(kvtPaper) == QStringLiteral("256")); });
    // The widths and the texts' places take keys, the names never: whichever
    // cell is current, Enter stops on the grids while editing.
    for (FlexGrid* g : {vsF1, vsF2})
        NoteKeyCells(g, [this](int row, int col) { return editing_ && row >= 1 && col != 0; });
    connect(vsF1, &FlexGrid::RowColChange, this, &frmGPageSetting::ColumnsCellChange);
    connect(vsF1, &FlexGrid::Click, this, &frmGPageSetting::ColumnsCellChange);
    connect(vsF1, &FlexGrid::GotFocus, this, &frmGPageSetting::ColumnsCellChange);
    connect(vsF1, &FlexGrid::AfterEdit, this, [this](int, int) { ColumnsAfterEdit(); });
    // Codes 46 to 57 run from the point to the digit 9. Another key, or a key in the name column,
    // is set to 0, as Form_KeyPress does with a key it has used up.
    auto columnKeys = [this](FlexGrid* g, int& key) {
        if (g->Col() == 0 || key < 46 || key > 57) key = 0;
    };
    connect(vsF1, &FlexGrid::KeyPress, this, [this, columnKeys](int& k) { columnKeys(vsF1, k); });
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this, columnKeys](int, int, int& k) { columnKeys(vsF1, k); });
    connect(vsF2, &FlexGrid::RowColChange, this, [this] {
        TextsCellChange();
        TextsEnterCell();
    });
    connect(vsF2, &FlexGrid::Click, this, &frmGPageSetting::TextsCellChange);
    connect(vsF2, &FlexGrid::GotFocus, this, &frmGPageSetting::TextsCellChange);
    connect(vsF2, &FlexGrid::DblClick, this, &frmGPageSetting::TextsDblClick);
    connect(vsF2, &FlexGrid::AfterEdit, this, &frmGPageSetting::TextsAfterEdit);
    connect(vsF2, &FlexGrid::KeyPress, this, [this, columnKeys](int& k) { columnKeys(vsF2, k); });
    connect(vsF2, &FlexGrid::KeyPressEdit, this, [this, columnKeys](int, int, int& k) { columnKeys(vsF2, k); });
    connect(Chk2, &QCheckBox::clicked, this, &frmGPageSetting::Chk2Click);
    connect(chkAll2, &QCheckBox::clicked, this, &frmGPageSetting::ChkAll2Click);
    connect(vsIndexTab1, &IndexTab::Click, this, &frmGPageSetting::TabClick);
}

void frmGPageSetting::Form_Load() {
    try {
        // An error here is shown and loading goes on, so the window still opens.
        if (gConn) PrintTablesUpgrade(*gConn);
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
    SavePrinters(*VSP1);
    SavePapers(*VSP1);
    // The layout is loaded before PageSettingsSetup, which fills the canvas, the boxes and the
    // columns grid from PageLayout().
    SetupLayoutLoad(Setup, *VSP1);
    ClearPreview();
    PageSettingsSetup();
    // The counts go in before the refresh, because its AutoPaperOptionRule may have to set them
    // back to 0 for an automatic paper size.
    txtPageBodyRows->setText(QString::number(PageLayout().PageBodyTabRows));
    txtSeriesPage->setText(QString::number(PageLayout().SeriesPageNumber));
    PageSettingsLock(true);
    PageSettingsRefresh();
    TextsGridSetup();
    AutoPaperTypeShow();
}

void frmGPageSetting::ClearPreview() { ::ClearPreview(*VSP1); }

// ---- set-up, refresh and lock ---------------------------------------------------

void frmGPageSetting::PageSettingsSetup() {
    ApplyFormStyle(gPrintModule, this, QStringLiteral("页面设置"));
    FillToolbar(gMenuKey, gPrintModule, QStringLiteral("保存修改帮助"), this);
    geom::Resize(this, 12600, 7700);
    setFixedSize(size());
    geom::SetGeometry(PicTop, 0, 0, geom::Width(this), 580);
    SetControlTag(this, gPrintModule);
    geom::SetGeometry(Line1, 0, 590, geom::Width(this), 15);
    geom::SetGeometry(vsIndexTab1, 100, 700, 5500, geom::Height(this) - 700 - 150);
    geom::SetGeometry(VSP1, 5700, 700, geom::Width(this) - 5700 - 150, geom::Height(this) - 700 - 150);
    VSP1->SetZoomMode(3);

    Spinner* spinners[] = {fsbUpDownMargin[0], fsbUpDownMargin[1], fsbUpDownMargin[2], fsbUpDownMargin[3],
                           fsbUpDownMargin[4], fsbUpDownMargin[5], fsbUpDownPaper[0],  fsbUpDownPaper[1],
                           fsbUPDownRow,       fsbUpDownCol,       fsbUpDownText};
    for (Spinner* s : spinners) {
        // The spinners serve to show a direction, not a length, so their values may run far below
        // zero. Tag starts equal to the value, which gives the first click something to compare
        // with. They stay hidden until a box or cell that uses them becomes current.
        s->Min = -2000;
        s->Tag = QString::number(s->Value());
        s->setVisible(false);
    }
    fsbUpDownCol->SetValue(0);
    fsbUpDownCol->Tag = QStringLiteral("0");
    fsbUpDownText->SetValue(0);
    fsbUpDownText->Tag = QStringLiteral("0");
    chkAll2->setEnabled(false);
    chkAll2->setChecked(false);
    kvtPrinter->SetLocked(true);
    kvtPaper->SetLocked(true);

    const ReportLayoutRow& L = PageLayout();
    // Here the layout sets up the canvas. PageSettingsRefresh later copies the other way, so a
    // field left out here would be overwritten in the layout with whatever the canvas holds.
    VSP1->MarginLeft = L.MarginLeft;
    VSP1->MarginRight = L.MarginRight;
    VSP1->MarginTop = L.MarginTop;
    VSP1->MarginBottom = L.MarginBottom;
    VSP1->MarginHeader = L.MarginHeader;
    VSP1->MarginFooter = L.MarginFooter;
    VSP1->SetPaperSize(L.PaperSize);
    VSP1->SetDevice(L.Printer);
    VSP1->SetOrientation(L.Orientation);

    TxtRowHeight->setText(TwipsToCm(L.RowHeight));
    txtRowSpace->setText(TwipsToCm(L.rowspace));

    // The printed columns: name and width of each, TotalCols rows. A row
    // beyond the names or the stored widths shows an empty name, or the width
    // the sample measures for it.
    vsF1->Clear();
    vsF1->SetCols(2);
    vsF1->SetFixedCols(0);
    vsF1->SetRows(1);
    vsF1->SetFixedRows(1);
    vsF1->SetTextMatrix(0, 0, QStringLiteral("打印列名"));
    vsF1->SetTextMatrix(0, 1, QStringLiteral("打印列宽"));
    const QStringList names = (gPrintColNames + QLatin1Char('|')).split(QLatin1Char('|'));
    // The widths are twips joined by bars: "1134|567|" shows as "2cm" and "1cm". A blank string
    // gives an empty list, and value(i) past the end of either list gives an empty string, so a
    // short list needs no check.
    const QStringList widths = TrimSpaces(L.FieldesWidth).isEmpty() ? QStringList() : L.FieldesWidth.split(u'|');
    for (int i = 0; i < std::max(0, L.TotalCols); ++i) {
        vsF1->SetRows(i + 2);
        vsF1->SetTextMatrix(i + 1, 0, names.value(i));
        const QString w = widths.value(i);
        // A missing width stays blank rather than "0cm". The blank is the sign by which
        // ColumnWidthsShowMeasured finds the rows to fill.
        vsF1->SetTextMatrix(i + 1, 1, IsBlank(w) ? QString() : TwipsToCm(LeadingNumber(w)));
    }
    vsF1->SetColAlignment(-1, 1);
    vsF1->SetFixedAlignment(0, 1);
    vsF1->SetFixedAlignment(1, 1);
    vsF1->SetColWidth(0, 1500);
    vsF1->SetColWidth(1, 1500);
    vsF1->SetRowHeight(-1, kSpinnerHeight);
    vsF1->SetEditable(false);
}

// Each margin box shows the canvas's margin, rewritten only where it differs.
void frmGPageSetting::ShowMargins() {
    for (int i = 0; i < 6; ++i) {
        const QString shown = TwipsToCm(CanvasMargin(i));
        // setText moves the cursor and drops the selection, so a box that already shows the right
        // text is left alone.
        if (TrimSpaces(txtMargin[i]->text()) != shown) txtMargin[i]->setText(shown);
    }
}

void frmGPageSetting::PageSettingsRefresh() {
    // Runs start to end without letting other events in: a change made
    // meanwhile is handled after it, on what the refresh has settled.
    ReportLayoutRow& L = PageLayout();
    kvtPrinter->SetText(VSP1->Device());
    // The stored size is passed on when both the layout asks for the user's own size and the
    // canvas supports it. fabs turns a negative stored length into a usable one.
    if (L.PaperSize == 256 && VSP1->PaperSupported(256)) {
        VSP1->SetPaperWidth(std::fabs(L.PaperWidth));
        VSP1->SetPaperHeight(std::fabs(L.PaperHeight));
    }
    ShowMargins();
    // Taken from the canvas and not from the layout, since the canvas's paper is the one drawn,
    // and the one copied into L further down.
    const bool custom = VSP1->PaperSize() == 256;
    for (int i = 0; i < 2; ++i) {
        txtPaperSize[i]->setEnabled(custom);
        fsbUpDownPaper[i]->setEnabled(custom);
    }
    const int orient = VSP1->Orientation();
    opOrient[orient]->setChecked(true);
    imgOrient[orient]->setVisible(true);
    imgOrient[1 - orient]->setVisible(false);
    const QString paperName = GetPaperName(VSP1->PaperSize());
    // Name and tag change together, so the tag keeps matching the paper shown.
    if (paperName != kvtPaper->Text()) {
        kvtPaper->SetText(paperName);
        SetControlTag(kvtPaper, QString::number(VSP1->PaperSize()));
    }
    const double w = custom ? VSP1->PaperWidth() : VSP1->PageWidth();
    const double h = custom ? VSP1->PaperHeight() : VSP1->PageHeight();
    if (TrimSpaces(txtPaperSize[0]->text()) != TwipsToCm(w)) txtPaperSize[0]->setText(TwipsToCm(w));
    if (TrimSpaces(txtPaperSize[1]->text()) != TwipsToCm(h)) txtPaperSize[1]->setText(TwipsToCm(h));

    SetupPreviewRender(*VSP1, Setup);
    // Has to follow the render, which lays out the table whose column widths are read here.
    ColumnWidthsShowMeasured();

    // Whatever the canvas made of the values becomes the layout, so that a save stores what the
    // preview shows.
    L.PaperWidth = custom ? VSP1->PaperWidth() : VSP1->PageWidth();
    L.PaperHeight = custom ? VSP1->PaperHeight() : VSP1->PageHeight();
    L.PaperSize = VSP1->PaperSize();
    L.Orientation = VSP1->Orientation();
    L.MarginBottom = VSP1->MarginBottom;
    L.MarginTop = VSP1->MarginTop;
    L.MarginLeft = VSP1->MarginLeft;
    L.MarginRight = VSP1->MarginRight;
    L.MarginHeader = VSP1->MarginHeader;
    L.MarginFooter = VSP1->MarginFooter;
    L.Printer = VSP1->Device();
    unsetCursor();
    // The buttons are set from gAutoPaperType first, because the rule after it reads the buttons
    // and not the variable.
    AutoPaperTypeShow();
    AutoPaperOptionRule();
}

void frmGPageSetting::PageSettingsLock(bool locked) {
    for (int i = 0; i < 6; ++i) {
        txtMargin[i]->setReadOnly(locked);
        fsbUpDownMargin[i]->setEnabled(!locked);
    }
    for (int i = 0; i < 2; ++i) {
        txtPaperSize[i]->setReadOnly(locked);
        fsbUpDownPaper[i]->setEnabled(!locked);
        opOrient[i]->setEnabled(!locked);
    }
    kvtPrinter->SetEnabled(!locked);
    kvtPaper->SetEnabled(!locked);
    fsbUpDownCol->setEnabled(!locked);
    fsbUpDownText->setEnabled(!locked);
    vsF1->setEnabled(!locked);
    vsF2->setEnabled(!locked);
    // Row height is open when the grid has at least one printed column below its header row.
    TxtRowHeight->setEnabled(vsF1->Rows() > 1);
    TxtRowHeight->setReadOnly(locked);
    fsbUPDownRow->setEnabled(!locked);
    // The row spacing is shown but not edited here, in either state.
    txtRowSpace->setEnabled(false);
    fsbUPDownRowSpace->setEnabled(false);
    // Moving texts together needs at least two of them.
    Chk2->setEnabled(!locked && Setup.LayoutTexts.size() > 1);
    const int hf = PageLayout().HFExist;
    // HFExist 0 opens both boxes, 1 neither, 2 the footer and 3 the header. With a value outside 0
    // to 3 the four controls keep the state set above.
    const bool headerOn = hf == 0 || hf == 3, footerOn = hf == 0 || hf == 2;
    if (hf >= 0 && hf <= 3) {
        txtMargin[4]->setEnabled(headerOn);
        fsbUpDownMargin[4]->setEnabled(headerOn && !locked);
        txtMargin[5]->setEnabled(footerOn);
        fsbUpDownMargin[5]->setEnabled(footerOn && !locked);
    }
    FraOtherOption->setEnabled(ControlTag(kvtPaper) == QStringLiteral("256") && !locked);
    const int mode = gPrintMode;
    if (PagedMode(mode)) {
        FraPagination->setEnabled(!locked);
        txtPageBodyRows->setEnabled(!locked);
        // Unlocking opens the series count when a row count above 0 is present, and then for
        // vouchers alone. With a row count of 0 the box keeps its state until PageBodyRowsCommit.
        if (locked)
            txtSeriesPage->setEnabled(false);
        else if (rt::Val(MoneyToNumText(txtPageBodyRows->text())) > 0)
            txtSeriesPage->setEnabled(gPrintingVouchers);
    } else if (mode == 8) {
        FraPagination->setEnabled(false);
        txtPageBodyRows->setEnabled(false);
        txtSeriesPage->setEnabled(false);
        txtPageBodyRows->setText(QStringLiteral("0"));
        txtSeriesPage->setText(QStringLiteral("0"));
    }
    // The focus, spin and key handlers test this flag, so it changes together with the controls'
    // state.
    editing_ = !locked;
}

// ---- toolbar, keys, save and close --------------------------------------------------

void frmGPageSetting::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!editing_) {
            ui::MsgBox(EditStateMessage(QStringLiteral("保存")), ui::vbInformation);
            return;
        }
        // After a failed save the window stays in editing, with the user's values still in the
        // boxes.
        if (!PageSettingsSave()) return;
        // Saved: back to browsing, locked as at opening.
        PageSettingsLock(true);
        ui::MsgBox(QStringLiteral("保存完毕！"), ui::vbInformation);
    } else if (word == QStringLiteral("修改")) {
        if (editing_) {
            ui::MsgBox(EditStateMessage(QStringLiteral("修改")), ui::vbInformation);
            return;
        }
        PageSettingsLock(false);
        ui::MsgBox(msg::EditAllowed(), ui::vbInformation);
    } else {
        WorkDialog::kvbGroup_Click(index);
    }
}

void frmGPageSetting::Form_KeyDown(int& keyCode, int& shift) {
    // Esc closes as "退出" does, so the close question is asked while the
    // window is still shown.
    if (keyCode == 27 && shift == 0) {
        keyCode = 0;
        CloseForm();
        return;
    }
    WorkDialog::Form_KeyDown(keyCode, shift);
}

void frmGPageSetting::Form_KeyPress(int& keyAscii) {
    // While browsing, a key typed anywhere in the window is dropped and answered with the locked
    // message, Enter included.
    if (!editing_) {
        keyAscii = 0;
        ui::MsgBox(msg::Locked(), ui::vbInformation);
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        // Past a page's last field Enter goes on into the next page.
        FocusNextField(this, vsIndexTab1);
        return;
    }
    QWidget* f = focusWidget();
    if (f == txtPageBodyRows || f == txtSeriesPage) {
        auto* e = static_cast<QLineEdit*>(f);
        // A typed digit replaces the selection, so the filter is told where the selection starts
        // and how long it is. Without a selection that is the cursor position and 0.
        const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        const int length = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
        keyAscii = DbAccess::FilterNumberKey(keyAscii, e->text(), 0, start, length, false);
    }
}

bool frmGPageSetting::PageSettingsSave() {
    if (!gConn) return false;
    ReportLayoutRow& L = PageLayout();
    // AutoPaperTypeTake changes a global, which a failed transaction does not restore. The old
    // value is kept for the catch block.
    const int autoTypeBefore = gAutoPaperType;
    try {
        // The text rows and the layout row belong together, so they share one transaction, which
        // is committed after both have been written.
        Transaction tx(*gConn);
        // The free texts, every row by its number.
        for (int t = 0; t < Setup.LayoutTexts.size(); ++t) {
            const PrintTextSpot& s = Setup.LayoutTexts[t];
            gConn->Execute(QStringLiteral("UPDATE gPrintText SET PrintText=?,TextLeft=?,TextTop=? "
                                          "WHERE ReportID=? AND [Type]=? AND TextID=?"),
                           {s.text, LeadingNumber(s.left), LeadingNumber(s.top), gPrintReportID, gReportType, t});
        }
        // The choice among the option buttons is taken over here, before the UPDATE that stores
        // gAutoPaperType.
        AutoPaperTypeTake();
        if (L.rowspace < 240) L.rowspace = 240;
        // What the page holds, against the paper and fonts as they are now;
        // the window shows what is saved.
        KeepMarginsOnPaper(L);
        // KeepMarginsOnPaper may have changed the layout's margins, and the canvas has to follow,
        // since ShowMargins fills the boxes from the canvas.
        for (int i = 0; i < 6; ++i) SetCanvasMargin(i, LayoutMargin(i));
        // Comes after the margins are settled, because they are part of the layout that decides
        // how many rows fit.
        const int bodyRows = KeepRowsOnPage(L, WholeNumber(txtPageBodyRows->text()), LeastPagedRows());
        if (bodyRows != WholeNumber(txtPageBodyRows->text())) txtPageBodyRows->setText(QString::number(bodyRows));
        const int series = WholeNumber(txtSeriesPage->text());
        // Values are bound by position: 31 columns in the order of the SET list, then the report
        // and its type for the WHERE. A new column needs its value at the same place in the list.
        gConn->Execute(
            QStringLiteral("UPDATE gReport SET MarginLeft=?,MarginRight=?,MarginHeader=?,MarginTop=?,MarginBottom=?,"
                           "MarginFooter=?,rowspace=?,PaperWidth=?,PaperHeight=?,PaperSize=?,Orientation=?,"
                           "ReportName=?,NameFontName=?,NameFontSize=?,NameFontBold=?,NameFontItalic=?,"
                           "HeadFontName=?,HeadFontSize=?,HeadFontBold=?,HeadFontItalic=?,BodyFontName=?,"
                           "BodyFontSize=?,BodyFontBold=?,BodyFontItalic=?,Description=?,FieldesWidth=?,RowHeight=?,"
                           "Printer=?,AutoPaperType=?,PageBodyTabRows=?,SeriesPageNumber=? "
                           "WHERE ReportID=? AND [Type]=?"),
            {L.MarginLeft,     L.MarginRight,       L.MarginHeader,      L.MarginTop,         L.MarginBottom,
             L.MarginFooter,   L.rowspace,          L.PaperWidth,        L.PaperHeight,       L.PaperSize,
             L.Orientation,    L.ReportName,        L.NameFontName,      int(L.NameFontSize), L.NameFontBold,
             L.NameFontItalic, L.HeadFontName,      int(L.HeadFontSize), L.HeadFontBold,      L.HeadFontItalic,
             L.BodyFontName,   int(L.BodyFontSize), L.BodyFontBold,      L.BodyFontItalic,    L.Description,
             L.FieldesWidth,   L.RowHeight,         L.Printer,           gAutoPaperType,      bodyRows,
             series,           gPrintReportID,      gReportType});
        tx.Commit();
        ShowMargins();
    } catch (const DbError& e) {
        gAutoPaperType = autoTypeBefore;
        ShowPrintError(e);
        return false;
    }
    return true;
}

void frmGPageSetting::closeEvent(QCloseEvent* event) {
    if (editing_) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // Cancel, or Yes with a save that fails, keeps the window open. No closes it without
        // storing the edits.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !PageSettingsSave())) {
            event->ignore();
            return;
        }
        // Cleared so that another close event does not ask again.
        editing_ = false;
    }
    WorkDialog::closeEvent(event);
}

bool frmGPageSetting::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn, out = event->type() == QEvent::FocusOut;
    if (!in && !out) return WorkDialog::eventFilter(watched, event);
    // The focus moving between the window's own controls, not to a message
    // box or another window and back.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A commit may itself open a message box, as CmToTwips does for a number too large. Without
    // this test, the focus going to that box and back would run the commit again.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    for (int i = 0; i < 6; ++i)
        if (watched == txtMargin[i]) {
            in ? MarginGotFocus(i) : MarginCommit(i);
            return false;
        }
    for (int i = 0; i < 2; ++i)
        if (watched == txtPaperSize[i]) {
            in ? PaperSizeGotFocus(i) : PaperSizeCommit(i);
            return false;
        }
    if (watched == TxtRowHeight) {
        in ? RowHeightGotFocus() : RowHeightCommit();
    } else if (watched == txtPageBodyRows || watched == txtSeriesPage) {
        auto* e = static_cast<QLineEdit*>(watched);
        // Nine digits, at most 999999999, still fit an int.
        SetTextLimit(e, 9);
        SetFocusColor(this);
        // The series count has no commit of its own; PageSettingsSave reads it from its box.
        if (out && watched == txtPageBodyRows) PageBodyRowsCommit();
    }
    return false;
}

// ---- measures ------------------------------------------------------------------------

double frmGPageSetting::CanvasMargin(int i) const {
    // Margins are numbered 0 top, 1 left, 2 bottom, 3 right, 4 header, 5 footer. The boxes, the
    // spinners, the labels and the switches below share this order, so a change to one has to be
    // made in the others.
    switch (i) {
        case 0: return VSP1->MarginTop;
        case 1: return VSP1->MarginLeft;
        case 2: return VSP1->MarginBottom;
        case 3: return VSP1->MarginRight;
        case 4: return VSP1->MarginHeader;
        default: return VSP1->MarginFooter;
    }
}

double frmGPageSetting::MarginRoomOnCanvas(int i) const {
    switch (i) {
        // A margin is limited by the one across from it on the same axis: top and bottom share the
        // page height, left and right its width.
        case 0: return MarginRoom(VSP1->PageHeight(), VSP1->MarginBottom);
        case 1: return MarginRoom(VSP1->PageWidth(), VSP1->MarginRight);
        case 2: return MarginRoom(VSP1->PageHeight(), VSP1->MarginTop);
        case 3: return MarginRoom(VSP1->PageWidth(), VSP1->MarginLeft);
        default: return kLargestPaper; // the header and footer keep within their margins below
    }
}

void frmGPageSetting::SetCanvasMargin(int i, double v) {
    switch (i) {
        case 0: VSP1->MarginTop = v; break;
        case 1: VSP1->MarginLeft = v; break;
        case 2: VSP1->MarginBottom = v; break;
        case 3: VSP1->MarginRight = v; break;
        case 4: VSP1->MarginHeader = v; break;
        default: VSP1->MarginFooter = v; break;
    }
}

double frmGPageSetting::LayoutMargin(int i) {
    const ReportLayoutRow& L = PageLayout();
    switch (i) {
        case 0: return L.MarginTop;
        case 1: return L.MarginLeft;
        case 2: return L.MarginBottom;
        case 3: return L.MarginRight;
        case 4: return L.MarginHeader;
        default: return L.MarginFooter;
    }
}

void frmGPageSetting::SetLayoutMargin(int i, double v) {
    ReportLayoutRow& L = PageLayout();
    switch (i) {
        case 0: L.MarginTop = v; break;
        case 1: L.MarginLeft = v; break;
        case 2: L.MarginBottom = v; break;
        case 3: L.MarginRight = v; break;
        case 4: L.MarginHeader = v; break;
        default: L.MarginFooter = v; break;
    }
}

void frmGPageSetting::MarginGotFocus(int i) {
    txtMargin[i]->selectAll();
    // A locked box still has its text selected, but it gets no spinner.
    if (!editing_) return;
    // The six spinners are hidden first, so that the box with the focus is the one that shows its
    // own.
    for (Spinner* s : fsbUpDownMargin) s->setVisible(false);
    SetFocusColor(this);
    fsbUpDownMargin[i]->setVisible(true);
}

void frmGPageSetting::MarginCommit(int i) {
    if (editing_) SetFocusColor(this);
    double v = CmToTwips(txtMargin[i]->text());
    // Zero, a negative number or a text without a number becomes 0.1 twips, so a margin stays
    // above zero.
    if (v <= 0) v = 0.1;
    // A margin stays on the paper: the page between it and the margin across
    // from it keeps some room. A value cut here shows as cut.
    const double room = MarginRoomOnCanvas(i);
    const bool cut = v > room;
    // The inner limit covers a page on which the opposite margin leaves no room at all.
    if (cut) v = std::max(0.1, room);
    // An unchanged margin ends here, without a new render. A cut one has to be written back at
    // this point, since the refresh that would do it is not reached.
    if (v == CanvasMargin(i)) {
        if (cut) txtMargin[i]->setText(TwipsToCm(v));
        return;
    }
    // The header lies within the top margin, the footer within the bottom one.
    if (i == 4 && v > VSP1->MarginTop) v = VSP1->MarginTop;
    if (i == 5 && v > VSP1->MarginBottom) v = VSP1->MarginBottom;
    SetCanvasMargin(i, v);
    SetLayoutMargin(i, CanvasMargin(i));
    if (gPrintMode == 2) TextsGridSetup();
    ClearPreview();
    PageSettingsRefresh();
    // The table never starts left of the left margin or above the top margin.
    const int last = vsF2->Rows() - 1;
    if (last >= 1 && (i == 1 || i == 0)) {
        // Column 1 of the texts grid is the left distance and column 2 the top one. A left margin
        // of 2cm raises a last row at 1.5cm to 2cm and leaves one at 3cm alone.
        const int col = i == 1 ? 1 : 2;
        if (LeadingNumber(txtMargin[i]->text()) > LeadingNumber(vsF2->TextMatrix(last, col)))
            vsF2->SetTextMatrix(last, col, TrimSpaces(txtMargin[i]->text()));
    }
}

void frmGPageSetting::MarginSpin(int i) {
    Spinner* s = fsbUpDownMargin[i];
    // The spinner is off while its step is handled, so a second click cannot come in during the
    // render.
    s->setEnabled(false);
    const double n = LeadingNumber(txtMargin[i]->text());
    // A falling value means a larger length: with Tag at 0 and the value now -1, up is true. The
    // other spinners are read in the same way.
    const bool up = rt::Val(s->Tag) > s->Value();
    bool stepped = false;
    if (up) {
        // Steps up stop once the margin is above 10 cm, so 10 still goes to 10.023. Steps down are
        // refused here for the bottom margin below 0.2; for the others MarginCommit catches a
        // result of zero or less.
        if (n <= 10) {
            txtMargin[i]->setText(PlainNumber(n + kStep));
            stepped = true;
        }
    } else if (!(i == 2 && n < 0.2)) {
        txtMargin[i]->setText(PlainNumber(n - kStep));
        stepped = true;
    }
    // Updated even when no step was made, or the next click would be compared with an old value.
    s->Tag = QString::number(s->Value());
    if (stepped) {
        // Setting the focus on a box that already has it sends no event, so the two handlers are
        // called directly.
        txtMargin[i]->setFocus();
        MarginGotFocus(i);
        MarginCommit(i);
    }
    s->setEnabled(true);
}

void frmGPageSetting::RowHeightGotFocus() {
    TxtRowHeight->selectAll();
    if (!editing_) return;
    SetFocusColor(this);
    fsbUPDownRow->setVisible(true);
}

void frmGPageSetting::RowHeightCommit() {
    if (editing_) SetFocusColor(this);
    const double n = LeadingNumber(TxtRowHeight->text());
    // The text takes the Str() form, so 0.5 becomes " .5cm". LeadingNumber skips the blank when
    // the box is read again.
    TxtRowHeight->setText(StrNumber(n) + QStringLiteral("cm"));
    double v = n * 567;
    // A row is above 10 twips and at most 6000 high; anything else is 600.
    if (v <= 10 || v > 6000) {
        // An empty box or "0" thus ends as 600 twips, shown as "1.0582cm".
        TxtRowHeight->setText(TwipsToCm(600));
        v = 600;
    }
    // Leaving the box without a change costs no render.
    if (v != PageLayout().RowHeight) {
        PageLayout().RowHeight = v;
        ClearPreview();
        PageSettingsRefresh();
    }
}

void frmGPageSetting::RowHeightSpin() {
    Spinner* s = fsbUPDownRow;
    s->setEnabled(false);
    const double n = LeadingNumber(TxtRowHeight->text());
    const bool up = rt::Val(s->Tag) > s->Value();
    // This text just carries the number to RowHeightCommit, which checks its range and writes it
    // again with "cm".
    TxtRowHeight->setText(StrNumber(up ? n + kStep : n - kStep) + QStringLiteral("Cm"));
    if (LeadingNumber(txtRowSpace->text()) == 0) txtRowSpace->setText(PlainNumber(RoundTo(276.0 / 1440, 4)));
    s->Tag = QString::number(s->Value());
    RowHeightCommit();
    s->setEnabled(true);
}

void frmGPageSetting::PageBodyRowsCommit() {
    const int rows = WholeNumber(txtPageBodyRows->text());
    if (rows > 0) txtSeriesPage->setEnabled(gPrintingVouchers);
    // No more rows than the page holds.
    const int kept = KeepRowsOnPage(PageLayout(), rows, LeastPagedRows());
    // KeepRowsOnPage also receives the least count, 3 for report "30" and 2 otherwise. The box is
    // rewritten when the count it returns differs from the typed one.
    if (kept != rows) txtPageBodyRows->setText(QString::number(kept));
}

// ---- printer, paper and orientation --------------------------------------------------------

void frmGPageSetting::PickPrinter() {
    gPopSQL = QStringLiteral("SELECT printer as 打印机型号 FROM gprinter");
    ShowPopPicker(this);
    // The picker answers in gPopResult: entry 0 tells whether a row was picked, and the columns of
    // the query follow from entry 1. An empty list or a false first entry leaves everything as it
    // was.
    if (gPopResult.isEmpty() || !gPopResult.value(0).toBool()) return;
    kvtPrinter->SetText(gPopResult.value(1).toString());
    const QString name = TrimSpaces(gPopResult.value(1).toString());
    if (name == VSP1->Device()) return;
    ReportLayoutRow& L = PageLayout();
    VSP1->SetDevice(name);
    // Read back from the canvas, so the layout names the device the canvas reports and not just
    // the name picked.
    L.Printer = VSP1->Device();
    // The papers are saved again after the device is set, since they are those of the new printer.
    // GetPaper then gives the code to go on with, and that code goes to the tag, the layout and
    // the canvas alike.
    SavePapers(*VSP1);
    const int code = GetPaper(int(rt::Val(ControlTag(kvtPaper))));
    SetControlTag(kvtPaper, QString::number(code));
    kvtPaper->SetText(GetPaperName(code));
    L.PaperSize = code;
    VSP1->SetPaperSize(code);
    PageSettingsRefresh();
}

void frmGPageSetting::PickPaper() {
    gPopSQL = QStringLiteral("SELECT papercode as 纸型编号,papername as 纸型名称 FROM gpaper");
    ShowPopPicker(this);
    if (gPopResult.isEmpty() || !gPopResult.value(0).toBool()) return;
    kvtPaper->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtPaper, gPopResult.value(1).toString());
    const int code = int(rt::Val(gPopResult.value(1).toString()));
    // Picking the paper already in use changes nothing, so the size typed for it stays.
    if (code == VSP1->PaperSize()) return;
    ReportLayoutRow& L = PageLayout();
    ClearPreview();
    L.PaperSize = code;
    VSP1->SetPaperSize(code);
    for (int i = 0; i < 2; ++i) {
        txtPaperSize[i]->setEnabled(code == 256);
        fsbUpDownPaper[i]->setEnabled(code == 256);
    }
    if (code == 256) {
        // The custom size starts at the size the boxes show.
        L.PaperWidth = CustomPaperLength(CmToTwips(txtPaperSize[0]->text()), VSP1->MarginLeft + VSP1->MarginRight);
        L.PaperHeight = CustomPaperLength(CmToTwips(txtPaperSize[1]->text()), VSP1->MarginTop + VSP1->MarginBottom);
    }
    PageSettingsRefresh();
}

void frmGPageSetting::PaperSizeGotFocus(int i) {
    txtPaperSize[i]->selectAll();
    if (!editing_) return;
    SetFocusColor(this);
    fsbUpDownPaper[0]->setVisible(false);
    fsbUpDownPaper[1]->setVisible(false);
    fsbUpDownPaper[i]->setVisible(true);
}

void frmGPageSetting::PaperSizeCommit(int i) {
    if (editing_) SetFocusColor(this);
    const double length = LeadingNumber(txtPaperSize[i]->text()) * 567;
    // Unlike a margin, a paper length is rendered again even if it did not change. The box can
    // have the focus for the user's own size alone, as it is disabled for other papers.
    ClearPreview();
    ReportLayoutRow& L = PageLayout();
    if (i == 0)
        L.PaperWidth = CustomPaperLength(length, VSP1->MarginLeft + VSP1->MarginRight);
    else
        L.PaperHeight = CustomPaperLength(length, VSP1->MarginTop + VSP1->MarginBottom);
    PageSettingsRefresh();
}

void frmGPageSetting::PaperSizeSpin(int i) {
    Spinner* s = fsbUpDownPaper[i];
    s->setEnabled(false);
    const double n = LeadingNumber(txtPaperSize[i]->text());
    const bool up = rt::Val(s->Tag) > s->Value();
    // The unit is left out here: the refresh rewrites a box whose text differs from the canvas's
    // size, "cm" included.
    txtPaperSize[i]->setText(PlainNumber(up ? n + kStep : n - kStep));
    s->Tag = QString::number(s->Value());
    PaperSizeCommit(i);
    s->setEnabled(true);
}

void frmGPageSetting::OrientClick(int i) {
    // A radio button that is already checked still sends clicked, so the same orientation is
    // turned away here.
    if (VSP1->Orientation() == i) return;
    ClearPreview();
    VSP1->SetOrientation(i);
    PageLayout().Orientation = i;
    PageSettingsRefresh();
}

void frmGPageSetting::AutoPaperTypeShow() {
    // 0 sets no size automatically, 1 the length, 2 the width, 3 both. A stored code outside these
    // shows as none. AutoPaperTypeTake is the reverse and has to keep the same numbers.
    switch (gAutoPaperType) {
        case 0: OptNotSet->setChecked(true); break;
        case 1: OptHeight->setChecked(true); break;
        case 2: OptWidth->setChecked(true); break;
        case 3: OptAll->setChecked(true); break;
        default: OptNotSet->setChecked(true); break;
    }
}

void frmGPageSetting::AutoPaperTypeTake() {
    if (OptNotSet->isChecked())
        gAutoPaperType = 0;
    else if (OptHeight->isChecked())
        gAutoPaperType = 1;
    else if (OptWidth->isChecked())
        gAutoPaperType = 2;
    else if (OptAll->isChecked())
        gAutoPaperType = 3;
}

void frmGPageSetting::AutoPaperOptionRule() {
    // Rows per page and an automatic paper size exclude each other.
    const int mode = gPrintMode;
    if (mode == 8) {
        txtPageBodyRows->setText(QStringLiteral("0"));
        txtSeriesPage->setText(QStringLiteral("0"));
        FraPagination->setEnabled(false);
    } else if (PagedMode(mode)) {
        // An automatic size wins over typed counts: both go to 0, and the frame stays closed until
        // OptNotSet is chosen again.
        if (!OptNotSet->isChecked()) {
            txtPageBodyRows->setText(QStringLiteral("0"));
            txtSeriesPage->setText(QStringLiteral("0"));
        }
        FraPagination->setEnabled(OptNotSet->isChecked());
    }
    // Closed in whichever mode; PageBodyRowsCommit opens it again once a row count above 0 is
    // entered for vouchers.
    txtSeriesPage->setEnabled(false);
}

// ---- printed columns grid -----------------------------------------------------------------

void frmGPageSetting::PlaceSpinnerAtCell(Spinner* s, FlexGrid* grid, int gap) {
    // Cell positions count from the grid's corner, while the spinner is a sibling of the grid, so
    // the grid's own place is added. For a grid at 150 with a cell at 1500 that is 1500 wide, a
    // spinner of 255 and a gap of 8 give 2887, just inside the cell's right edge.
    const int left = geom::Left(grid) + grid->CellLeft() + grid->CellWidth() - geom::Width(s) - gap;
    geom::Move(s, left, geom::Top(grid) + grid->CellTop());
    // The spinner lies over the grid and would be hidden behind it without this.
    s->raise();
    s->setVisible(true);
}

void frmGPageSetting::ColumnsCellChange() {
    // Column 0 holds the names, which are not edited.
    vsF1->SetEditable(vsF1->Col() != 0);
    if (vsF1->Editable() && vsF1->Col() > 0 && vsF1->Row() >= 1) PlaceSpinnerAtCell(fsbUpDownCol, vsF1, 8);
}

void frmGPageSetting::ColumnWidthsTakeBack() {
    QString widths;
    // The whole string is rebuilt from the grid, so "2cm" and "1cm" give "1134|567|". A blank cell
    // would be stored as 0, which is why measured widths are put into blank cells beforehand.
    for (int r = 1; r < vsF1->Rows(); ++r) widths += PlainNumber(CmToTwips(vsF1->TextMatrix(r, 1))) + QLatin1Char('|');
    PageLayout().FieldesWidth = widths;
}

void frmGPageSetting::ColumnWidthsShowMeasured() {
    // Widths the sample measured for a layout without widths, or for columns
    // beyond the stored ones, show in their rows, so that an edit changes only
    // the column it touches.
    for (int r = 1; r < vsF1->Rows(); ++r) {
        if (!IsBlank(vsF1->TextMatrix(r, 1))) continue;
        // Row r of the grid stands for column r of the sample table, both counted from 1. Without
        // a measured width the cell stays blank.
        const QVariant w = VSP1->TableCell(tcColWidth, 1, r);
        if (w.isValid()) vsF1->SetTextMatrix(r, 1, TwipsToCm(std::round(w.toDouble())));
    }
}

void frmGPageSetting::ColumnsAfterEdit() {
    const int r = vsF1->Row();
    if (r < 1) return;
    const double n = LeadingNumber(vsF1->TextMatrix(r, 1));
    // "2.50" becomes "2.5cm"; zero, a negative number or a text without a number becomes "1cm".
    vsF1->SetTextMatrix(r, 1, n <= 0 ? QStringLiteral("1cm") : Stepped(n));
    ColumnWidthsTakeBack();
    ClearPreview();
    PageSettingsRefresh();
}

void frmGPageSetting::ColumnsSpin() {
    Spinner* s = fsbUpDownCol;
    // Outside editing the widths stay, but Tag follows the value so that the next real click is
    // compared correctly.
    if (!editing_) {
        s->Tag = QString::number(s->Value());
        return;
    }
    s->setEnabled(false);
    const int r = vsF1->Row();
    const bool up = rt::Val(s->Tag) > s->Value();
    if (r >= 1) {
        const double n = LeadingNumber(vsF1->TextMatrix(r, 1));
        if (up) {
            vsF1->SetTextMatrix(r, 1, Stepped(n + kStep));
        } else {
            vsF1->SetTextMatrix(r, 1, Stepped(n - kStep));
            // From 0.02 a step down gives -0.003, so the column goes to 1cm and not to nothing.
            if (LeadingNumber(vsF1->TextMatrix(r, 1)) <= 0) vsF1->SetTextMatrix(r, 1, QStringLiteral("1cm"));
        }
    }
    s->Tag = QString::number(s->Value());
    // The grid goes into FieldesWidth before the refresh, which renders from the layout and not
    // from the grid.
    ColumnWidthsTakeBack();
    PageSettingsRefresh();
    s->setEnabled(true);
}

// ---- print texts grid ----------------------------------------------------------------------

void frmGPageSetting::TextsGridSetup() {
    // Filling the grid can move its current cell. The flag keeps TextsCellChange and
    // TextsEnterCell from acting on a grid that is half built.
    filling_ = true;
    vsF2->Clear();
    vsF2->SetCols(3);
    vsF2->SetFixedCols(0);
    vsF2->SetRows(1);
    vsF2->SetFixedRows(1);
    vsF2->SetTextMatrix(0, 0, QStringLiteral("打印文本"));
    vsF2->SetTextMatrix(0, 1, QStringLiteral("左边距"));
    vsF2->SetTextMatrix(0, 2, QStringLiteral("上边距"));
    for (int c = 0; c < 3; ++c) vsF2->SetFixedAlignment(c, 4);
    vsF2->SetColAlignment(-1, 1);
    Chk2->setEnabled(Setup.LayoutTexts.size() >= 2);
    for (int t = 0; t < Setup.LayoutTexts.size(); ++t) {
        const PrintTextSpot& s = Setup.LayoutTexts[t];
        const int row = t + 1;
        vsF2->SetRows(row + 1);
        vsF2->SetTextMatrix(row, 0, Setup.StoredTexts.value(t));
        vsF2->SetTextMatrix(row, 1, TwipsToCm(LeadingNumber(s.left)));
        // A text with place 1 stores its top counted from the table's lower edge, and the grid
        // shows it from the top of the page. A top of 567 with the edge at 5670 shows as "11cm".
        // TextsTakeBack takes the same amount off again.
        const double below = LeadingNumber(s.place) == 1 ? Setup.TableBottom : 0;
        vsF2->SetTextMatrix(row, 2, TwipsToCm(LeadingNumber(s.top) + below));
    }
    vsF2->SetRowHeight(-1, kSpinnerHeight);
    vsF2->SetColWidth(0, 1200);
    vsF2->SetColWidth(1, 1000);
    vsF2->SetColWidth(2, 1000);
    vsF2->SetEditable(false);
    filling_ = false;
}

void frmGPageSetting::TextsCellChange() {
    if (filling_) return;
    vsF2->SetEditable(vsF2->Col() != 0);
    if (vsF2->Editable() && vsF2->Col() > 0 && vsF2->Row() >= 1) {
        const QColor colour = vsF2->Cell(flexcpBackColor, vsF2->Row(), 0).value<QColor>();
        // When texts are bound, the spinner appears on coloured rows alone, since it moves the
        // bound rows and not the current one.
        if (Chk2->isChecked() && colour != MarkedTextColor())
            fsbUpDownText->setVisible(false);
        else
            PlaceSpinnerAtCell(fsbUpDownText, vsF2, 0);
    } else {
        fsbUpDownText->setVisible(false);
    }
}

void frmGPageSetting::TextsEnterCell() {
    if (filling_ || Chk2->isChecked() || vsF2->Row() < 1) return;
    const int t = vsF2->Row() - 1;
    // Moving to another column of the same text finds it marked already and saves a render.
    if (t >= Setup.LayoutTexts.size() || Setup.LayoutTexts[t].mark == QStringLiteral("1")) return;
    // Without binding, one text at a time carries the mark, so the old mark goes before the new
    // one is set.
    ClearMarks();
    Setup.LayoutTexts[t].mark = QStringLiteral("1");
    ClearPreview();
    PageSettingsRefresh();
}

void frmGPageSetting::ClearMarks() {
    for (PrintTextSpot& s : Setup.LayoutTexts) s.mark.clear();
}

void frmGPageSetting::TextsDblClick() {
    if (!Chk2->isChecked() || vsF2->Row() < 1) return;
    const int row = vsF2->Row(), t = row - 1;
    if (t >= Setup.LayoutTexts.size()) return;
    const QString entry = QString::number(row) + QLatin1Char('|');
    const QColor colour = vsF2->Cell(flexcpBackColor, row, 0).value<QColor>();
    // The cell's colour tells the state: no valid colour means the row is not bound yet, and the
    // double click binds it; otherwise it is released.
    if (!colour.isValid()) {
        vsF2->SetCell(flexcpBackColor, row, 0, row, 2, MarkedTextColor());
        BoundRows += entry;
        // The text of the current row may carry the mark already, from TextsEnterCell or
        // Chk2Click. The preview then needs no new render.
        if (Setup.LayoutTexts[t].mark == QStringLiteral("1")) return;
        Setup.LayoutTexts[t].mark = QStringLiteral("1");
    } else {
        vsF2->SetCell(flexcpBackColor, row, 0, row, 2, QColor());
        QStringList rows = BoundRows.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        rows.removeAll(QString::number(row));
        // The bar at the end is kept, because new rows are simply appended: "2|5|" without row 2
        // is "5|", and adding 7 gives "5|7|".
        BoundRows = rows.isEmpty() ? QString() : rows.join(QLatin1Char('|')) + QLatin1Char('|');
        if (Setup.LayoutTexts[t].mark != QStringLiteral("1")) return;
        Setup.LayoutTexts[t].mark.clear();
    }
    ClearPreview();
    PageSettingsRefresh();
}

void frmGPageSetting::TextsMarginRule(int row, int col) {
    QLineEdit* box = col == 1 ? txtMargin[1] : txtMargin[0];
    // The margin is a lower limit: with a left margin of 2cm a text at 1.5cm moves to 2cm, and one
    // at 3cm stays.
    if (LeadingNumber(box->text()) > LeadingNumber(vsF2->TextMatrix(row, col)))
        vsF2->SetTextMatrix(row, col, TrimSpaces(box->text()));
}

void frmGPageSetting::TextsTakeBack(bool replaceByHeader) {
    for (int row = 1; row < vsF2->Rows(); ++row) {
        const int t = row - 1;
        if (t >= Setup.LayoutTexts.size()) break;
        PrintTextSpot& s = Setup.LayoutTexts[t];
        s.text = vsF2->TextMatrix(row, 0);
        // After an edit, a text that differs from the one in gPrintTexts is replaced by it.
        // TextsSpin passes false and keeps the grid's text.
        if (replaceByHeader && t < gPrintTexts.size() && TrimSpaces(gPrintTexts[t]) != TrimSpaces(s.text))
            s.text = TrimSpaces(gPrintTexts[t]);
        s.left = PlainNumber(CmToTwips(vsF2->TextMatrix(row, 1)));
        const double below = LeadingNumber(s.place) == 1 ? Setup.TableBottom : 0;
        // The reverse of TextsGridSetup: "11cm" is 6237, less a table edge of 5670 gives 567. If
        // one side changed alone, texts below the table would shift with each edit.
        s.top = PlainNumber(CmToTwips(vsF2->TextMatrix(row, 2)) - below);
    }
}

void frmGPageSetting::TextsAfterEdit(int row, int col) {
    if (row < 1 || col < 1) return;
    // The margin rule may replace the cell's text, so it has to run before the number is read.
    TextsMarginRule(row, col);
    const double n = LeadingNumber(vsF2->TextMatrix(row, col));
    const QString value = n <= 0 ? QStringLiteral("1cm") : Stepped(n);
    if (Chk2->isChecked()) {
        // An edit gives the bound rows one common value and so lines them up in this column; the
        // spinner moves them by steps instead.
        for (const QString& r : BoundRows.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            vsF2->SetTextMatrix(int(rt::Val(r)), col, value);
    } else {
        vsF2->SetTextMatrix(row, col, value);
    }
    TextsTakeBack(true);
    ClearPreview();
    PageSettingsRefresh();
}

void frmGPageSetting::TextsSpin() {
    Spinner* s = fsbUpDownText;
    const int row = vsF2->Row();
    if (!editing_ || row < 1) {
        s->Tag = QString::number(s->Value());
        return;
    }
    s->setEnabled(false);
    TextsMarginRule(row, 1);
    TextsMarginRule(row, 2);
    const bool up = rt::Val(s->Tag) > s->Value();
    const int col = vsF2->Col();
    auto step = [&](int r) {
        // A row steps from its own number, so bound texts keep their distances from one another.
        // The exception is a row that would reach zero, which goes to 1cm.
        const double n = LeadingNumber(vsF2->TextMatrix(r, col));
        vsF2->SetTextMatrix(r, col, Stepped(up ? n + kStep : n - kStep));
        if (!up && LeadingNumber(vsF2->TextMatrix(r, col)) <= 0) vsF2->SetTextMatrix(r, col, QStringLiteral("1cm"));
    };
    // In the name column there is nothing to step, though the margin rule above has still been
    // applied.
    if (col != 0) {
        if (Chk2->isChecked()) {
            for (const QString& r : BoundRows.split(QLatin1Char('|'), Qt::SkipEmptyParts)) step(int(rt::Val(r)));
        } else {
            step(row);
        }
    }
    s->Tag = QString::number(s->Value());
    TextsTakeBack(false);
    ClearPreview();
    PageSettingsRefresh();
    s->setEnabled(true);
}

void frmGPageSetting::Chk2Click() {
    const int row = vsF2->Row();
    if (row < 1) return;
    if (Chk2->isChecked()) {
        BoundRows.clear();
        // Binding starts with the current row alone: it gets the mark, the colour and the single
        // entry in BoundRows. These three describe the same choice and have to change together.
        if (row - 1 < Setup.LayoutTexts.size()) Setup.LayoutTexts[row - 1].mark = QStringLiteral("1");
        vsF2->SetCell(flexcpBackColor, row, 0, row, 2, MarkedTextColor());
        BoundRows = QString::number(row) + QLatin1Char('|');
        chkAll2->setEnabled(true);
        return;
    }
    if (chkAll2->isChecked()) {
        // setChecked sends no clicked, so the handler is called by hand to undo the full
        // selection.
        chkAll2->setChecked(false);
        ChkAll2Click();
    }
    chkAll2->setEnabled(false);
    chkAll2->setChecked(false);
    ClearMarks();
    BoundRows.clear();
    // With a header row and nothing below it, the range from row 1 to the last row would run
    // backwards, hence the test.
    if (vsF2->Rows() > 1) vsF2->SetCell(flexcpBackColor, 1, 0, vsF2->Rows() - 1, vsF2->Cols() - 1, QColor());
    ClearPreview();
    PageSettingsRefresh();
}

void frmGPageSetting::ChkAll2Click() {
    BoundRows.clear();
    if (chkAll2->isChecked()) {
        for (int t = 0; t < Setup.LayoutTexts.size(); ++t) {
            Setup.LayoutTexts[t].mark = QStringLiteral("1");
            vsF2->SetCell(flexcpBackColor, t + 1, 0, t + 1, 2, MarkedTextColor());
            // Rows count from 1 and texts from 0, so three texts give "1|2|3|".
            BoundRows += QString::number(t + 1) + QLatin1Char('|');
        }
    } else {
        ClearMarks();
        if (vsF2->Rows() > 1) vsF2->SetCell(flexcpBackColor, 1, 0, vsF2->Rows() - 1, vsF2->Cols() - 1, QColor());
        fsbUpDownText->setVisible(false);
    }
    ClearPreview();
    PageSettingsRefresh();
}

void frmGPageSetting::TabClick() {
    if (!editing_) return;
    const QString now = QString::number(vsIndexTab1->CurrTab());
    QString tag = ControlTag(vsIndexTab1);
    // The tag holds the tab shown before this click. On the first click it is empty, and taking
    // the present tab means that no tab counts as left.
    if (tag.isEmpty()) tag = now;
    // Leaving tab 2 or 3 for another clears the marks and hides the grid spinners, and the preview
    // is drawn again without marks. A click on the tab already shown does nothing.
    if ((tag == QStringLiteral("2") || tag == QStringLiteral("3")) && tag != now) {
        ClearMarks();
        fsbUpDownText->setVisible(false);
        fsbUpDownCol->setVisible(false);
        ClearPreview();
        PageSettingsRefresh();
    }
    SetControlTag(vsIndexTab1, now);
}
