#include "printing/frm_g_preview.h"

#include <QCoreApplication>

#include "pickers/pop_picker.h"

#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/picture_box.h"
#include "common/kit/toolbar.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace {

// Drawing in steps. The window shows when this many pages are drawn (a
// shorter job is drawn whole); then the rest is drawn in slices of about
// kSliceMs between the window's events, a table kRowsPerStep rows at a time.
constexpr int kFirstPages = 20;
constexpr qint64 kSliceMs = 25;
constexpr int kRowsPerStep = 40;
// Work on the whole document shows its progress after this long.
constexpr qint64 kProgressAfterMs = 1000;

bool gDrawInSteps = true;

// The progress of work on the whole document, with 取消.
class PrintProgress : public QDialog {
public:
    explicit PrintProgress(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("PrintProgress"));
        setWindowTitle(QStringLiteral("打印预览"));
        setWindowModality(Qt::ApplicationModal);
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("lblProgress"));
        bar_ = new QProgressBar(this);
        bar_->setTextVisible(false);
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled = true; });
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(text_);
        lay->addWidget(bar_);
        lay->addWidget(cancel, 0, Qt::AlignRight);
        setMinimumWidth(360);
    }
    void Show(const QString& text, int done, int total) {
        text_->setText(text);
        bar_->setRange(0, std::max(0, total));
        bar_->setValue(total > 0 ? done : 0);
    }
    bool cancelled = false;

protected:
    void reject() override { cancelled = true; }

private:
    QLabel* text_;
    QProgressBar* bar_;
};

// Work on the whole document the user waits for: the busy pointer from its
// first step, and from a second on a progress window whose 取消 stops it.
// Meanwhile the window keeps painting; its preview is busy, so it takes no
// command.
class LongWork {
public:
    explicit LongWork(QWidget* owner) : owner_(owner) {}
    ~LongWork() {
        delete progress_;
        if (started_) QApplication::restoreOverrideCursor();
    }
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;
    // Reports how far the work has come; false once 取消 was pressed.
    bool Going(const QString& text, int done = 0, int total = 0) {
        if (!started_) {
            started_ = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            start_ = ui::TickCount();
            events_.start();
        }
        if (!progress_ && ui::TickCount() - start_ >= kProgressAfterMs) {
            progress_ = new PrintProgress(owner_);
            progress_->Show(text, done, total);
            progress_->show();
            QCoreApplication::processEvents();
            events_.restart();
        }
        if (events_.elapsed() >= kSliceMs) {
            if (progress_) progress_->Show(text, done, total);
            QCoreApplication::processEvents();
            events_.restart();
        }
        return !(progress_ && progress_->cancelled);
    }

private:
    QWidget* owner_;
    PrintProgress* progress_ = nullptr;
    bool started_ = false;
    qint64 start_ = 0;
    QElapsedTimer events_;
};

QHash<QString, std::function<QWidget*()>>& Makers() {
    static QHash<QString, std::function<QWidget*()>> makers;
    return makers;
}

// The loaded window of a class, else one made by its registered maker.
QWidget* OpenPrintWindow(const QString& className) {
    if (QWidget* w = WindowRegistry::Find(className)) return w;
    auto it = Makers().constFind(className);
    if (it == Makers().constEnd() || !it.value()) return nullptr;
    QWidget* w = it.value()();
    if (w) WindowRegistry::Register(w, className);
    return w;
}

// Runs a window modally and unloads it after, so the next use loads it afresh.
void RunAndUnload(QWidget* w) {
    QPointer<QWidget> guard = w;
    ui::ExecModal(w);
    if (guard) {
        guard->close();
        delete guard.data();
    }
}

QString StrNum(double v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v, 'g', 15); }
double Num(const QString& text) { return rt::Val(text.trimmed()); }

// Takes the number at the head of a "|"-separated list and drops it with its bar.
int TakeAlign(QString& list) {
    int bar = int(list.indexOf(QLatin1Char('|')));
    QString head = bar < 0 ? list : list.left(bar);
    list = bar < 0 ? QString() : list.mid(bar + 1);
    return int(rt::Val(head));
}

// A free text is drawn in a box this much wider than the text (twips); the
// automatic layout starts the next text of a line past that box, so two texts
// never touch.
constexpr double kTextBoxRoom = 360;

bool PagedMode(int mode) { return mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 7 || mode == 10; }

// A money cell as a number: formatted "0.00", read back, rounded to cents.
double CellAmount(const QVariant& v) {
    return RoundTo(rt::ToDouble(rt::Format(v.toString(), QStringLiteral("0.00"))), 2);
}

QString Footer(int pages) {
    return QStringLiteral("|共") + QStringLiteral(" ") + QString::number(pages) + QStringLiteral("页") +
           QStringLiteral("     第 %d 页|") + QStringLiteral("制表时间: ") +
           rt::Format(QVariant(rt::Today()), QStringLiteral("yyyy年mm月dd日"));
}

} // namespace

void frmGPreview::SetDrawingInSteps(bool inSteps) { gDrawInSteps = inSteps; }

void RegisterPrintWindowMaker(const QString& className, std::function<QWidget*()> maker) {
    Makers().insert(className, std::move(maker));
}

bool PrintWindowMakerRegistered(const QString& className) { return Makers().contains(className); }

void ShowPrintPreview() {
    QPointer<frmGPreview> w = new frmGPreview();
    WindowRegistry::Register(w, QStringLiteral("frmGPreview"));
    ui::ExecModal(w);
    if (w) {
        w->close();
        delete w.data();
    }
    // However the modal run ended, the job's arrays go with the preview.
    ErasePrintJobArrays();
    gPrintingVouchers = false;
}

frmGPreview::frmGPreview(QWidget* parent) : WorkDialog(parent) {
    setObjectName(QStringLiteral("frmGPreview"));
    VSP1 = new PageCanvas(this);
    kvtZoom = new kvText(this);
    kvtZoom->setObjectName(QStringLiteral("kvtZoom"));
    kvtPercent = new kvText(this);
    kvtPercent->setObjectName(QStringLiteral("kvtPercent"));
    LblZoommode = new QLabel(QStringLiteral("缩放模式"), this);
    LblZoommode->setObjectName(QStringLiteral("LblZoommode"));
    LblPercent = new QLabel(QStringLiteral("比例"), this);
    LblPercent->setObjectName(QStringLiteral("LblPercent"));
    ChkPrnCurPage = new QCheckBox(QStringLiteral("打印当前页"), this);
    ChkPrnCurPage->setObjectName(QStringLiteral("ChkPrnCurPage"));
    LblCaption = new QLabel(PicTop);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    LblCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    geom::SetGeometry(LblZoommode, 150, 757, 800, 270);
    geom::SetGeometry(kvtZoom, 1000, 720, 1500, 300);
    geom::SetGeometry(LblPercent, 2700, 757, 500, 270);
    geom::SetGeometry(kvtPercent, 3250, 720, 1200, 300);
    geom::SetGeometry(ChkPrnCurPage, 4700, 720, 1600, 300);
    geom::SetGeometry(LblCaption, 0, 200, 3600, 270);
    connect(kvtZoom, &kvText::BtnClick, this, &frmGPreview::PickZoomMode);
    connect(kvtPercent, &kvText::BtnClick, this, &frmGPreview::PickPercent);
    connect(VSP1, &PageCanvas::EndDocEvent, this, &frmGPreview::OnDocumentFinished);
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, &frmGPreview::DrawSlice);
    Form_Load();
}

frmGPreview::~frmGPreview() { StopDrawing(); }

void frmGPreview::Form_Load() {
    SetFormHelpContextID(this, 900017);
    try {
        if (gConn) PrintTablesUpgrade(*gConn);
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
    PreviewSetup();
    SavePrinters(*VSP1);
    PreviewRefresh();
}

void frmGPreview::PreviewSetup() {
    ApplyFormStyle(gPrintModule, this, QStringLiteral("打印预览"));
    FillToolbar(gMenuKey, gPrintModule, QStringLiteral("首页上页下页末页打印页面字体帮助"), this);
    setProperty("Tag", gPrintModule);
    kvtPercent->SetEnabled(false);
    kvtZoom->SetLocked(true);
    kvtPercent->SetLocked(true);
    blnTextsFixed = false;
    setSizeGripEnabled(false);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QScreen* screen = QGuiApplication::primaryScreen();
    QSize size = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    move(0, 0);
    resize(size.width(), std::max(400, size.height() - 30));
}

void frmGPreview::resizeEvent(QResizeEvent* event) {
    WorkDialog::resizeEvent(event);
    const int w = geom::Width(this), h = geom::Height(this);
    if (PicTop) {
        geom::SetHeight(PicTop, 580);
        geom::SetWidth(PicTop, w);
    }
    if (Line1) geom::SetGeometry(Line1, 0, 590, w, 15);
    geom::SetGeometry(VSP1, 50, 1100, std::max(300, w - 50 - 100), std::max(300, h - 1100 - 450));
    if (LblCaption && PicTop)
        geom::Move(LblCaption, w - geom::Width(LblCaption) - 300, 580 - geom::Height(LblCaption) - 100);
}

void frmGPreview::PreviewBusy(bool busy) {
    busy_ = busy;
    if (PicTop) PicTop->setEnabled(!busy);
    VSP1->setEnabled(!busy);
    LblCaption->setText(busy ? QStringLiteral("正在刷新打印内容…………") : QString());
}

void frmGPreview::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    StopDrawing();
    ErasePrintJobArrays();
    gPrintingVouchers = false;
    WorkDialog::closeEvent(event);
}

void frmGPreview::kvbGroup_Click(int index) {
    // A command waits for the work under way (a print, the rest of the drawing).
    if (busy_) return;
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("首页")) {
        VSP1->SetPreviewPage(1);
    } else if (word == QStringLiteral("上页")) {
        if (VSP1->PreviewPage() != 1) VSP1->SetPreviewPage(VSP1->PreviewPage() - 1);
    } else if (word == QStringLiteral("下页")) {
        DrawUntilPage(VSP1->PreviewPage() + 1);
        if (VSP1->PreviewPage() != VSP1->ShownPages()) VSP1->SetPreviewPage(VSP1->PreviewPage() + 1);
    } else if (word == QStringLiteral("末页")) {
        if (DrawToEnd()) VSP1->SetPreviewPage(VSP1->PageCount());
    } else if (word == QStringLiteral("打印")) {
        if (VSP1->NDevices() <= 0) {
            ui::MsgBox(QStringLiteral("请添加打印机"), ui::vbInformation);
            return;
        }
        // The footers carry the page count: the whole job is drawn first.
        if (!DrawToEnd()) return;
        if (VSP1->PageCount() == 0) return;
        PrintPages();
    } else if (word == QStringLiteral("页面") || word == QStringLiteral("字体")) {
        if (GetPaper(9) == 0) return;
        QWidget* w = OpenPrintWindow(word == QStringLiteral("页面") ? QStringLiteral("frmGPageSetting")
                                                                    : QStringLiteral("frmGPrintFont"));
        if (!w) return;
        // The drawing stores widths and positions: it stops before the window
        // edits them, and the refresh after draws the job afresh.
        StopDrawing();
        RunAndUnload(w);
        PreviewRefresh();
    } else {
        WorkDialog::kvbGroup_Click(index);
    }
}

void frmGPreview::PrintPages() {
    PreviewBusy(true);
    QString failure;
    {
        LongWork work(this);
        const auto progress = [&work](int done, int total) {
            return work.Going(QStringLiteral("正在打印第 %1 页，共 %2 页").arg(done + 1).arg(total), done, total);
        };
        failure = ChkPrnCurPage->isChecked()
                      ? VSP1->PrintDoc(false, VSP1->PreviewPage(), VSP1->PreviewPage(), nullptr, progress)
                      : VSP1->PrintDoc(true, 1, 0, nullptr, progress);
    }
    PreviewBusy(false);
    if (!failure.isEmpty()) ui::MsgBox(failure, ui::vbInformation);
}

void frmGPreview::PickPercent() {
    if (busy_) return;
    gPopSQL = QStringLiteral("SELECT Percent as 比例 FROM gPercent");
    ShowPopPicker(this);
    if (!gPopResult.isEmpty() && gPopResult.value(0).toBool()) {
        kvtPercent->SetText(gPopResult.value(1).toString());
        VSP1->SetZoom(int(rt::Val(kvtPercent->Text())));
    }
}

void frmGPreview::PickZoomMode() {
    if (busy_) return;
    gPopSQL = QStringLiteral("SELECT modeid as 方式编号,modename as 方式名称 FROM gzoommode");
    ShowPopPicker(this);
    if (gPopResult.isEmpty() || !gPopResult.value(0).toBool()) return;
    kvtZoom->SetText(gPopResult.value(2).toString());
    kvtZoom->setProperty("Tag", gPopResult.value(1));
    const int mode = int(rt::Val(gPopResult.value(1).toString()));
    VSP1->SetZoomMode(mode);
    if (mode != 0) {
        kvtPercent->SetEnabled(false);
    } else {
        kvtPercent->SetEnabled(true);
        kvtPercent->SetText(QStringLiteral("100%"));
        VSP1->SetZoom(100);
    }
}

// ---- layout ---------------------------------------------------------------------

void frmGPreview::ReportLayoutLoad() {
    ::ReportLayoutLoad(ReportLayout, *VSP1, LayoutVariant::Preview, isVisible());
    gPrintRowHeight = ReportLayout.RowHeight;
}

// ---- refresh and dispatch -----------------------------------------------------------

void frmGPreview::PreviewRefresh() {
    StopDrawing();
    setUpdatesEnabled(false);
    PreviewBusy(true);
    ReportLayoutLoad();
    if (!gPrintingVouchers) {
        blnTextsFixed = PrintTextsLoad();
        ClearPreview();
        PageSettingsApply();
    }
    drawing_ = Drawing();
    DrawFirstPages();
    PreviewBusy(false);
    setUpdatesEnabled(true);
    ShowDrawing();
}

namespace {

// What a drawing draws from besides the job: the texts' positions and the
// column widths, which the first drawing of a layout stores.
struct DrawnFrom {
    bool textsFixed;
    QString widths;
    QVector<PrintTextSpot> spots;
    bool operator==(const DrawnFrom&) const = default;
};

} // namespace

// The refresh's drawing. The first drawing gives the page count that the
// footers then carry. The drawing after it draws the same job again from
// what the first one stored, so where the first stored nothing (positions
// and widths known before it) it would draw the same pages, and it is left
// out. A paper of the user's own size is fitted to the body and the job
// drawn on it.
RenderSteps frmGPreview::Drawing() {
    for (bool fitted = false;; fitted = true) {
        const auto drawnFrom = [this] { return DrawnFrom{blnTextsFixed, ReportLayout.FieldesWidth, gPrintTextSpots}; };
        const DrawnFrom before = drawnFrom();
        secondDrawingDue_ = false;
        for (RenderSteps first = PreviewRender(); first.Resume();) co_yield kRenderStep;
        if (secondDrawingDue_) {
            if (!gDrawInSteps || gPrintingVouchers || !(drawnFrom() == before)) {
                for (RenderSteps second = PreviewRender(); second.Resume();) co_yield kRenderStep;
            } else {
                intRenderPass = 0;
            }
        }
        if (fitted || gPrintingVouchers || !AutoPaperSize()) break;
    }
}

RenderSteps frmGPreview::PreviewRender() {
    dblBlockTop = 0;
    VSP1->FileTitle = TrimSpaces(ReportLayout.ReportName);
    if (ReportLayout.PageBodyTabRows > 1 && PagedMode(gPrintMode)) {
        if (ReportLayout.SeriesPageNumber > 0 && gPrintingVouchers) return VoucherRender();
        return PagedRender();
    }
    return TableRender();
}

void frmGPreview::OnDocumentFinished() {
    if (intRenderPass == 1) {
        intRenderPass = 0;
        return;
    }
    const int pages = VSP1->PageCount();
    for (int i = 1; i <= pages; ++i) {
        VSP1->StartOverlay(i, true);
        switch (ReportLayout.HFExist) {
            case 1:
            case 3: VSP1->SetFooter(QString()); break;
            case 0:
            case 2: VSP1->SetFooter(Footer(pages)); break;
            default: break;
        }
        VSP1->EndOverlay();
    }
    VSP1->RefreshDisplay();
    intRenderPass += 1;
    // The drawing draws the job again once this one has ended.
    secondDrawingDue_ = true;
}

bool frmGPreview::AutoPaperSize() {
    if (ReportLayout.PaperSize != 256) return false;
    const double v = VSP1->MarginTop + VSP1->MarginBottom;
    const int r = VSP1->TableCell(tcRows).toInt();
    const int c = VSP1->TableCell(tcCols).toInt();
    const double h = VSP1->TableCell(tcRowHeight, r, c).toDouble();
    double bodyWidth = 0;
    for (int k = 1; k <= c; ++k) bodyWidth += VSP1->TableCell(tcColWidth, 1, k).toDouble();
    const bool length = gAutoPaperType == 1 || gAutoPaperType == 3;
    const bool width = gAutoPaperType == 2 || gAutoPaperType == 3;
    if (!length && !width) return false;
    if (length) ReportLayout.PaperHeight = v + dblTopTextsBottom + dblBottomTextsBottom + (r + 3) * h;
    // The width holds the margins and the body table's columns.
    if (width) ReportLayout.PaperWidth = VSP1->MarginLeft + VSP1->MarginRight + bodyWidth;
    ClearPreview();
    PageSettingsApply();
    return true;
}

// ---- drawing in steps ---------------------------------------------------------------

// The first pages are drawn before the window shows: a short job whole, a
// long one as far as its first pages; the rest follows between events.
void frmGPreview::DrawFirstPages() {
    if (!gDrawInSteps) {
        drawing_.Finish();
        return;
    }
    while (VSP1->CompletePages() < kFirstPages && drawing_.Resume()) {}
}

void frmGPreview::DrawSlice() {
    // A message a step shows runs events: the step goes on when it is answered.
    if (drawing_.Running()) return;
    QElapsedTimer slice;
    slice.start();
    while (drawing_.Resume() && slice.elapsed() < kSliceMs) {}
    ShowDrawing();
}

// The rest of the job, for work that needs all of it; false when the user
// stopped it (the drawing then goes on between events).
bool frmGPreview::DrawToEnd() {
    if (drawing_.Done()) return true;
    if (drawing_.Running()) return false;
    stepTimer_->stop();
    PreviewBusy(true);
    bool stopped = false;
    {
        LongWork work(this);
        while (drawing_.Resume()) {
            const QString drawn = QStringLiteral("正在排版，已排 %1 页").arg(VSP1->CompletePages());
            if (!work.Going(drawn)) {
                stopped = true;
                break;
            }
        }
    }
    PreviewBusy(false);
    ShowDrawing();
    return !stopped;
}

// Draws on until page `page` can be shown or the job ends.
void frmGPreview::DrawUntilPage(int page) {
    if (drawing_.Running()) return;
    stepTimer_->stop();
    while (VSP1->ShownPages() < page && drawing_.Resume()) {}
    ShowDrawing();
}

void frmGPreview::StopDrawing() {
    drawing_.Stop();
    if (stepTimer_) stepTimer_->stop();
}

// The page shown, the caption with the pages drawn so far, and the next
// slice of drawing while steps are left.
void frmGPreview::ShowDrawing() {
    VSP1->RefreshDisplay();
    if (busy_) return;
    if (drawing_.Done()) {
        LblCaption->setText(QString());
        return;
    }
    LblCaption->setText(QStringLiteral("正在刷新打印内容………… 已排 %1 页").arg(VSP1->CompletePages()));
    stepTimer_->start();
}

// ---- page frame ------------------------------------------------------------------------

void frmGPreview::ClearPreview() {
    VSP1->ClearTime = 0;
    VSP1->StartDoc();
    VSP1->KillDoc();
}

void frmGPreview::PageSettingsApply() { ::PageSettingsApply(*VSP1, ReportLayout); }

void frmGPreview::BodyFontApply() {
    VSP1->Font.bold = ReportLayout.BodyFontBold;
    VSP1->Font.italic = ReportLayout.BodyFontItalic;
    VSP1->Font.name = ReportLayout.BodyFontName;
    VSP1->Font.size = std::max(1.0, ReportLayout.BodyFontSize);
}

void frmGPreview::TextSpotDraw(const PrintTextSpot& s, double x, double y, const QString& pageText) {
    VSP1->DocName = s.text;
    BodyFontApply();
    QString shown = s.text;
    shown.replace(QStringLiteral("{#####}"), pageText);
    VSP1->TextBox(shown, x, y, VSP1->TextWidth(s.text) + kTextBoxRoom, 0);
}

// The first, automatic layout of the texts of one place: from the left
// margin, the texts of one line each past the box of the one before it, a
// wider gap after every second text, and the position each got kept (its top
// from topBase) so the next pages repeat it. The texts above count the second
// by their place in the list, those below by how many of them were drawn.
void frmGPreview::TextSpotsFlow(int place, double topBase, const QString& pageText, bool pairByIndex) {
    QVector<PrintTextSpot>& spots = gPrintTextSpots;
    VSP1->CurrentX = VSP1->MarginLeft;
    bool lineEnded = false;
    int drawn = 0;
    for (int i = 0; i < spots.size(); ++i) {
        PrintTextSpot& s = spots[i];
        if (Num(s.place) != place) continue;
        const double x = VSP1->CurrentX, y = VSP1->CurrentY;
        TextSpotDraw(s, x, y, pageText);
        ++drawn;
        VSP1->CurrentY = y;
        s.left = StrNum(x);
        s.top = StrNum(y - topBase);
        if (i < spots.size() - 1) {
            if (Num(spots[i + 1].line) != Num(s.line)) {
                VSP1->CurrentX = VSP1->MarginLeft;
                VSP1->CurrentY += 360;
                lineEnded = true;
            } else {
                BodyFontApply();
                const bool wide = pairByIndex ? i % 2 == 1 : drawn % 2 == 0;
                VSP1->CurrentX += VSP1->TextWidth(s.text) + kTextBoxRoom + (wide ? 720 : 0);
                lineEnded = false;
            }
        }
    }
    if (!lineEnded) VSP1->CurrentY += 360;
}

void frmGPreview::TopTextsRender(const QString& pageText) {
    QVector<PrintTextSpot>& spots = gPrintTextSpots;
    if (spots.size() <= 1) return;
    auto draw = [&](const PrintTextSpot& s, double x, double y) { TextSpotDraw(s, x, y, pageText); };
    if (blnTextsFixed) {
        for (const PrintTextSpot& s : spots) {
            if (Num(s.place) != 0) continue;
            draw(s, Num(s.left), Num(s.top));
            dblTopTextsBottom = Num(s.top) + VSP1->TextHeight(s.text);
        }
        return;
    }
    TextSpotsFlow(0, 0, pageText, true);
    VSP1->CurrentX = VSP1->MarginLeft;
}

void frmGPreview::BottomTextsRender(const QString& pageText) {
    QVector<PrintTextSpot>& spots = gPrintTextSpots;
    auto draw = [&](const PrintTextSpot& s, double x, double y) { TextSpotDraw(s, x, y, pageText); };
    const bool wasFixed = blnTextsFixed;
    if (blnTextsFixed) {
        double lowest = VSP1->CurrentY;
        for (const PrintTextSpot& s : spots) {
            if (Num(s.place) != 1) continue;
            VSP1->FillColor = QColor(Qt::white);
            draw(s, Num(s.left), Num(s.top) + dblTableBottom);
            dblBottomTextsBottom = Num(s.top) + dblTableBottom;
            lowest = std::max(lowest, dblBottomTextsBottom + 360);
        }
        VSP1->FillColor = QColor();
        // What follows (the next voucher block) starts below the texts, as
        // it does after their first, automatic layout.
        VSP1->CurrentY = lowest;
    } else {
        TextSpotsFlow(1, dblTableBottom, pageText, false);
    }
    dblBlockTop = VSP1->CurrentY;
    if (!wasFixed) {
        PrintTextPosSave();
        blnTextsFixed = true;
    }
    VSP1->CurrentX = VSP1->MarginLeft;
}

void frmGPreview::PrintTextPosSave() {
    if (!gConn) return;
    try {
        Transaction tx(*gConn);
        for (int i = 0; i < gPrintTextSpots.size(); ++i) {
            const PrintTextSpot& s = gPrintTextSpots[i];
            gConn->Execute(QStringLiteral("UPDATE gPrintText SET TextLeft=?,TextTop=?,rowspace=?,PrintText=? "
                                          "WHERE ReportID=? AND [Type]=? AND TextID=?"),
                           {Num(s.left), Num(s.top), Num(s.rowSpace), s.text, gPrintReportID, gReportType, i});
        }
        tx.Commit();
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
}

void frmGPreview::ColumnWidthsSave() { ::ColumnWidthsSave(ReportLayout, false); }

// ---- shared renderer steps --------------------------------------------------------------

void frmGPreview::PageSetup(bool tableRenderer) {
    const ReportLayoutRow& L = ReportLayout;
    strTableHeader = gPrintColNames;
    VSP1->SetZoomMode(3);
    kvtZoom->SetText(QStringLiteral("整页"));
    const QString company = QStringLiteral("单位名称:") + gPrintCompany + QStringLiteral("  ||制表人:") + gUserName;
    switch (L.HFExist) {
        case 0: VSP1->SetHeader(company), VSP1->SetHdrFtrRules(3); break;
        case 1: VSP1->SetHeader(QString()), VSP1->SetHdrFtrRules(0); break;
        case 2: VSP1->SetHeader(QString()), VSP1->SetHdrFtrRules(1); break;
        case 3: VSP1->SetHeader(company), VSP1->SetHdrFtrRules(2); break;
        default: break;
    }
    VSP1->HdrFont =
        CanvasFont{L.BodyFontName, L.HeadFontSize < 1 ? 1 : L.HeadFontSize, L.BodyFontBold, L.BodyFontItalic};
    VSP1->Font.size = L.BodyFontSize < 1 ? 1 : L.BodyFontSize;
    VSP1->Paragraph(QString());
    VSP1->TextAlign = 7;
    VSP1->Font.bold = L.BodyFontBold;
    VSP1->Font.italic = L.BodyFontItalic;
    VSP1->Font.name = L.BodyFontName;
    VSP1->TextAlign = tableRenderer ? 6 : 0;
}

double frmGPreview::BodyWidth() const {
    if (VSP1->PaperSize() == 256) return VSP1->Orientation() == 1 ? VSP1->PaperHeight() : VSP1->PaperWidth();
    return VSP1->PageWidth();
}

QString frmGPreview::WidthsText() const {
    QString w = ReportLayout.FieldesWidth;
    if (TrimSpaces(w).isEmpty()) w = QString(std::max(0, ReportLayout.TotalCols), QLatin1Char('|'));
    if (!IsBlank(w)) w.chop(1);
    return w;
}

void frmGPreview::PlaceAnchor(int fromEnd, double offsetY) {
    const int i = int(gPrintTextSpots.size()) - fromEnd;
    if (gPrintTextSpots.size() < 2 || i < 0) return;
    PrintTextSpot& s = gPrintTextSpots[i];
    if (blnTextsFixed) {
        VSP1->CurrentX = Num(s.left);
        VSP1->CurrentY = Num(s.top) + offsetY;
    } else {
        s.left = StrNum(VSP1->CurrentX);
        s.top = StrNum(VSP1->CurrentY - offsetY);
    }
}

void frmGPreview::TitleBlock() {
    const ReportLayoutRow& L = ReportLayout;
    VSP1->StartTable();
    VSP1->TableBorder = 0;
    VSP1->AddTable(QStringLiteral("^+") + StrNum(BodyWidth() - VSP1->MarginLeft - VSP1->MarginRight), L.ReportName,
                   QStringLiteral(";"));
    VSP1->SetTableCell(tcFontBold, 0, 1, L.NameFontBold);
    VSP1->SetTableCell(tcFontItalic, 0, 1, L.NameFontItalic);
    VSP1->SetTableCell(tcFontName, 0, 1, L.NameFontName);
    VSP1->SetTableCell(tcFontSize, 0, 1, L.NameFontSize);
    VSP1->EndTable();
}

void frmGPreview::ApplySpans(int align, bool headFont) {
    const ReportLayoutRow& L = ReportLayout;
    QString rest = gPrintHeadSpans;
    while (rest.contains(QLatin1Char('|'))) {
        int bar = int(rest.indexOf(QLatin1Char('|')));
        QStringList item = rest.left(bar).split(QLatin1Char(','));
        rest = rest.mid(bar + 1);
        if (item.size() < 4) continue;
        int row = int(rt::Val(item[0])), col = int(rt::Val(item[1]));
        int cs = int(rt::Val(item[2])), rs = int(rt::Val(item[3]));
        if (cs > 1) VSP1->SetTableCell(tcColSpan, row, col, cs);
        if (rs > 1) VSP1->SetTableCell(tcRowSpan, row, col, rs);
        VSP1->SetTableCell(tcAlign, row, col, align);
        if (headFont) {
            VSP1->SetTableCell(tcFontBold, row, col, L.HeadFontBold);
            VSP1->SetTableCell(tcFontItalic, row, col, L.HeadFontItalic);
            VSP1->SetTableCell(tcFontName, row, col, L.HeadFontName);
            VSP1->SetTableCell(tcFontSize, row, col, L.HeadFontSize);
        }
    }
}

// Fonts, row heights and the header row of the body table just added.
static void FormatBodyTable(PageCanvas* c, const ReportLayoutRow& L, int rows) {
    const int cols = c->TableCell(tcCols).toInt();
    c->SetTableCell(tcFontName, 0, 1, rows, cols, L.BodyFontName);
    c->SetTableCell(tcFontSize, 0, 1, rows, cols, L.BodyFontSize);
    c->DocName = QStringLiteral("Lumera软件");
    c->SetTableCell(tcFontItalic, 0, 1, rows, cols, L.BodyFontItalic);
    c->SetTableCell(tcFontBold, 0, 1, rows, cols, L.BodyFontBold);
    const double line = c->LineHeight();
    if (rows >= 1) c->SetTableCell(tcRowHeight, 1, 1, rows, 1, line > gPrintRowHeight ? line : gPrintRowHeight);
    c->SetTableCell(tcFontBold, 0, 1, 0, cols, L.HeadFontBold);
    c->SetTableCell(tcFontItalic, 0, 1, 0, cols, L.HeadFontItalic);
    c->SetTableCell(tcFontName, 0, 1, 0, cols, L.HeadFontName);
    c->SetTableCell(tcFontSize, 0, 1, 0, cols, L.HeadFontSize);
}

// ---- table renderer ---------------------------------------------------------------------

RenderSteps frmGPreview::TableRender() {
    ReportLayoutRow& L = ReportLayout;
    PageSetup(true);
    QString aligns = gPrintColAligns;
    const QString format = WidthsText();
    VSP1->StartDoc();
    PlaceAnchor(2, 0);
    TitleBlock();
    const int mode = gPrintMode;
    if (mode == 2 || mode == 5 || mode == 10) TopTextsRender(QString());
    VSP1->TextAlign = 6;
    PlaceAnchor(1, 0);
    PrintCellArray body = gPrintCells;
    if (mode == 5) {
        strTableHeader.clear();
        const int h = gPrintHeadCells.isEmpty() ? 0 : int(gPrintHeadCells[0].size());
        for (int c = 0; c < body.size(); ++c) {
            QVector<QVariant> col;
            for (int r = 0; r < h; ++r)
                col.append(c < gPrintHeadCells.size() ? QVariant(gPrintHeadCells[c].value(r)) : QVariant(QString()));
            col += body[c];
            body[c] = col;
        }
    }
    VSP1->StartTable();
    VSP1->TableBorder = 7;
    VSP1->AddTableArray(format, strTableHeader, body);
    const int rows = VSP1->TableCell(tcRows).toInt();
    if (mode == 10) {
        for (int c = 1; c <= L.TotalCols; ++c) {
            if (c - 1 < gPrintCellAligns.size())
                for (int r = 0; r < gPrintCellAligns[c - 1].size(); ++r)
                    VSP1->SetTableCell(tcAlign, r + 1, c, gPrintCellAligns[c - 1][r]);
        }
        for (int c = 1; c <= L.TotalCols && c - 1 < gPrintHeadAligns.size(); ++c)
            VSP1->SetTableCell(tcAlign, 0, c, gPrintHeadAligns[c - 1]);
    } else {
        for (int c = 1; c <= L.TotalCols; ++c) VSP1->SetTableCell(tcAlign, 0, c, rows, c, TakeAlign(aligns));
        VSP1->SetTableCell(tcAlign, 0, 1, 0, VSP1->TableCell(tcCols).toInt(), 7);
    }
    if (TrimSpaces(L.FieldesWidth).isEmpty()) {
        QString widths;
        for (int c = 1; c <= L.TotalCols; ++c) {
            QVariant w = VSP1->TableCell(tcColWidth, 1, c);
            if (!w.isValid()) w = VSP1->TableCell(tcColWidth, 0, c);
            if (w.isValid()) widths += StrNum(std::round(w.toDouble())) + QLatin1Char('|');
        }
        L.FieldesWidth = widths;
        ColumnWidthsSave();
    }
    FormatBodyTable(VSP1, L, rows);
    if (!gPrintHeadSpans.isEmpty() && (mode == 5 || mode == 8)) ApplySpans(mode == 8 ? 6 : 7, mode == 5);
    // The canvas continues the body over as many pages as it needs; a long
    // body is laid out a number of rows at a time.
    VSP1->EndTableInSteps();
    while (!VSP1->LayoutTableRows(kRowsPerStep)) co_yield kRenderStep;
    dblTableBottom = VSP1->CurrentY + (mode == 5 ? 2 * gPrintRowHeight : 0);
    BottomTextsRender(QString());
    VSP1->EndDoc();
}

// ---- paged renderer -------------------------------------------------------------------------

RenderSteps frmGPreview::PagedRender() {
    ReportLayoutRow& L = ReportLayout;
    PageSetup(false);
    const int mode = gPrintMode;
    if (!PagedMode(mode)) co_return;
    const QString format = WidthsText();
    const int cols = int(gPrintCells.size());
    int labelCol = -1;
    QVector<bool> summed(cols, false);
    QVector<double> sums(cols, 0);
    if (gPrintSumOn) {
        QStringList items = gPrintSumCols.split(QLatin1Char('|'));
        if (gPrintSumCols.contains(QLatin1Char('|'))) {
            labelCol = int(rt::Val(items.value(0))) - 1;
            for (int i = 1; i < items.size(); ++i) {
                if (IsBlank(items[i])) continue;
                int c = int(rt::Val(items[i])) - 1;
                if (c >= 0 && c < cols) summed[c] = true;
            }
        } else {
            labelCol = 0;
        }
    }
    VSP1->StartDoc();
    // Rows per page are settled once for the refresh, so both drawings of it
    // lay out the same pages: the heading rows and at least one body row.
    const int h = std::max(0, gPrintFixedRows);
    const int R = std::max(L.PageBodyTabRows, h + 1);
    const bool headingRows = mode == 5 || h > 1;
    const int arrayRows = headingRows ? R : R - h;
    const int offset = h > 1 ? h : 0;
    int sumRow = -1, P = 0;
    if (gPrintSumOn) {
        sumRow = h > 1 ? R - 1 : R - 2;
        P = h > 1 ? R - h - 1 : R - 2;
    } else {
        P = R - (h > 1 ? h : (headingRows ? 0 : h));
    }
    const int N = cols == 0 ? 0 : int(gPrintCells[0].size());
    const int pages = (P <= 0 || N == 0) ? 0 : (N + P - 1) / P;
    PrintCellArray page(cols, QVector<QVariant>(std::max(0, arrayRows)));
    for (int k = 1; k <= pages; ++k) {
        QString aligns = gPrintColAligns;
        for (auto& col : page) col.fill(QStringLiteral(" "));
        const int first = (k - 1) * P;
        const int last = std::min(k * P, N) - 1;
        if (h > 1)
            for (int c = 0; c < cols && c < gPrintHeadCells.size(); ++c)
                for (int r = 0; r < h && r < arrayRows; ++r) page[c][r] = gPrintHeadCells[c].value(r);
        for (int i = 0; first + i <= last && offset + i < arrayRows; ++i) {
            for (int c = 0; c < cols; ++c) {
                const QVariant& v = gPrintCells[c].value(first + i);
                page[c][offset + i] = v;
                if (gPrintSumOn && summed[c]) sums[c] += CellAmount(v);
            }
        }
        if (gPrintSumOn && sumRow >= 0 && sumRow < arrayRows) {
            for (int c = 0; c < cols; ++c)
                if (summed[c]) page[c][sumRow] = rt::Format(sums[c], QStringLiteral("#,##0.00"));
            if (labelCol >= 0 && labelCol < cols)
                page[labelCol][sumRow] = k == pages ? QStringLiteral("总计") : QStringLiteral("小计");
        }
        const QString pageText = QString::number(k) + QLatin1Char('/') + QString::number(pages);
        PlaceAnchor(2, 0);
        TitleBlock();
        if (mode == 2 || mode == 5 || mode == 10) TopTextsRender(pageText);
        VSP1->TextAlign = 6;
        PlaceAnchor(1, 0);
        if (headingRows) strTableHeader.clear();
        VSP1->StartTable();
        VSP1->TableBorder = 7;
        VSP1->AddTableArray(format, strTableHeader, page);
        const int rows = VSP1->TableCell(tcRows).toInt();
        if (mode == 10) {
            for (int c = 1; c <= L.TotalCols; ++c) {
                for (int i = 0; first + i <= last; ++i)
                    if (c - 1 < gPrintCellAligns.size() && first + i < gPrintCellAligns[c - 1].size())
                        VSP1->SetTableCell(tcAlign, offset + i + 1, c, gPrintCellAligns[c - 1][first + i]);
                if (c - 1 < gPrintHeadAligns.size()) VSP1->SetTableCell(tcAlign, 0, c, gPrintHeadAligns[c - 1]);
            }
        } else {
            for (int c = 1; c <= L.TotalCols; ++c) VSP1->SetTableCell(tcAlign, 0, c, rows, c, TakeAlign(aligns));
            VSP1->SetTableCell(tcAlign, 0, 1, 0, VSP1->TableCell(tcCols).toInt(), 7);
        }
        if (TrimSpaces(L.FieldesWidth).isEmpty()) {
            QString widths;
            for (int c = 1; c <= L.TotalCols; ++c) {
                QVariant w = VSP1->TableCell(tcColWidth, 1, c);
                if (w.isValid()) widths += StrNum(std::round(w.toDouble())) + QLatin1Char('|');
            }
            L.FieldesWidth = widths;
            ColumnWidthsSave();
        }
        FormatBodyTable(VSP1, L, rows);
        if (!gPrintHeadSpans.isEmpty()) ApplySpans(7, true);
        VSP1->EndTable();
        dblTableBottom = VSP1->CurrentY + (mode == 5 ? 2 * gPrintRowHeight : 0);
        BottomTextsRender(pageText);
        if (k < pages) VSP1->NewPage();
        co_yield kRenderStep;
    }
    VSP1->EndDoc();
}

// ---- voucher renderer --------------------------------------------------------------------------

void frmGPreview::VoucherTopTextsRender(const QString& pageText) {
    QVector<PrintTextSpot>& spots = gPrintTextSpots;
    if (spots.size() <= 1) return;
    if (!blnTextsFixed) {
        // The first block lays the texts out from the block's top (0).
        TopTextsRender(pageText);
        return;
    }
    for (const PrintTextSpot& s : spots)
        if (Num(s.place) == 0) TextSpotDraw(s, Num(s.left), Num(s.top) + dblBlockTop, pageText);
    VSP1->CurrentX = VSP1->MarginLeft;
}

RenderSteps frmGPreview::VoucherRender() {
    ReportLayoutRow& L = ReportLayout;
    ClearPreview();
    PageSettingsApply();
    dblBlockTop = 0;
    int blocks = 0;
    PageSetup(true);
    strTableHeader = QStringLiteral("摘  要|科目代码|科目名称|借方金额|贷方金额");
    const int mode = gPrintMode;
    if (!(mode == 2 || mode == 4 || mode == 5 || mode == 7 || mode == 10)) co_return;
    const QString format = WidthsText();
    gPrintColAligns = QStringLiteral("6|6|6|8|8|");
    gPrintColNames = strTableHeader;
    const int R = std::max(3, L.PageBodyTabRows);
    const int S = std::max(1, L.SeriesPageNumber);
    const int lines = R - 2;
    AccountNames names;
    try {
        names = ReadAccountNames();
    } catch (const DbError&) {}
    VSP1->StartDoc();
    dblBlockTop = 0;
    bool anyBlock = false;
    double nextTop = 0;
    // Each voucher writes its texts into the layout: the vouchers of a step
    // are read and written as one unit of work, and none is open between
    // steps, so the book is free while the window waits for its events.
    std::optional<Transaction> tx;
    QElapsedTimer step;
    const auto commit = [&tx] {
        std::optional<DbError> failure;
        try {
            if (tx) tx->Commit();
        } catch (const DbError& e) {
            failure = e;
        }
        tx.reset(); // rolled back when it failed, before the message waits for the user
        if (failure) ShowPrintError(*failure);
    };
    for (int v = 0; v < gVoucherPrintList.size(); ++v) {
        if (!tx) {
            try {
                tx.emplace(*gConn);
            } catch (const DbError&) {}
            step.start();
        }
        const VoucherToPrint& voucher = gVoucherPrintList[v];
        QVector<double> sums(5, 0);
        try {
            BuildVoucherPage(voucher.word, voucher.number, int(rt::Val(voucher.period)), &names);
        } catch (const DbError&) {
            gPrintCells.clear();
        }
        blnTextsFixed = PrintTextsLoad();
        // A voucher without a readable line draws no block.
        if (gPrintCells.size() < 5 || gPrintCells[0].isEmpty()) continue;
        const int m = int(gPrintCells[0].size());
        const int P = (m + lines - 1) / lines;
        PrintCellArray page(5, QVector<QVariant>(R - 1));
        for (int k = 1; k <= P; ++k) {
            if (anyBlock && blocks >= S) {
                VSP1->NewPage();
                dblBlockTop = 0;
                blocks = 0;
            }
            anyBlock = true;
            const int pagesBefore = VSP1->PageCount();
            QString aligns = gPrintColAligns;
            for (auto& col : page) col.fill(QStringLiteral(" "));
            const int first = (k - 1) * lines;
            const int last = std::min(k * lines, m) - 1;
            for (int i = 0; first + i <= last; ++i)
                for (int c = 0; c < 5; ++c) {
                    page[c][i] = gPrintCells[c][first + i];
                    if (c == 3 || c == 4) sums[c] += CellAmount(gPrintCells[c][first + i]);
                }
            page[3][R - 2] = rt::Format(sums[3], QStringLiteral("#,##0.00"));
            page[4][R - 2] = rt::Format(sums[4], QStringLiteral("#,##0.00"));
            page[1][R - 2] = k == P ? QStringLiteral("总计") : QStringLiteral("小计");
            const QString pageText = QString::number(k) + QLatin1Char('/') + QString::number(P);
            // Positions of a block count from the first block's top: a later
            // block on the sheet stands right under the one before it.
            dblBlockTop = blocks == 0 ? 0 : nextTop - VSP1->MarginTop;
            VSP1->CurrentX = VSP1->MarginLeft;
            VSP1->CurrentY = VSP1->MarginTop + dblBlockTop;
            PlaceAnchor(2, dblBlockTop);
            TitleBlock();
            VoucherTopTextsRender(pageText);
            VSP1->TextAlign = 6;
            PlaceAnchor(1, dblBlockTop);
            VSP1->StartTable();
            VSP1->TableBorder = 7;
            VSP1->AddTableArray(format, strTableHeader, page);
            const int rows = VSP1->TableCell(tcRows).toInt();
            for (int c = 1; c <= L.TotalCols; ++c) VSP1->SetTableCell(tcAlign, 0, c, rows, c, TakeAlign(aligns));
            VSP1->SetTableCell(tcAlign, 0, 1, 0, VSP1->TableCell(tcCols).toInt(), 7);
            if (TrimSpaces(L.FieldesWidth).isEmpty()) {
                QString widths;
                for (int c = 1; c <= L.TotalCols; ++c) {
                    QVariant w = VSP1->TableCell(tcColWidth, 1, c);
                    if (w.isValid()) widths += StrNum(std::round(w.toDouble())) + QLatin1Char('|');
                }
                L.FieldesWidth = widths;
                ColumnWidthsSave();
            }
            FormatBodyTable(VSP1, L, rows);
            VSP1->EndTable();
            dblTableBottom = VSP1->CurrentY;
            BottomTextsRender(pageText);
            dblBlockTop = VSP1->CurrentY;
            nextTop = VSP1->CurrentY;
            // A block that ran over the sheet continues on the next one and
            // opens that sheet's count.
            blocks = VSP1->PageCount() > pagesBefore ? 1 : blocks + 1;
        }
        if (step.elapsed() >= kSliceMs) {
            commit();
            co_yield kRenderStep;
        }
    }
    commit();
    VSP1->EndDoc();
    dblBlockTop = 0;
}
