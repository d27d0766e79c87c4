/*
 * Edits a package note as a grid of conversions, one "1 unit = factor smaller unit" in a row. Load
 * turns strNo into rows, myResize fits the window to the grid and places it by the active control
 * of mForm, and closing builds the note again into strmulti and strubound. Set strNo, appMod and
 * mForm before the first load or resize, since loading happens once. The same timer object as in
 * the other pop-ups closes it when the pointer stays away.
 */
#include "pickers/multi_package.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/module_colors.h"
#include "common/kit/picture_box.h"
#include "common/kit/window_registry.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <cmath>

namespace {
constexpr int kDesignRows = 5; // the header and four conversions
constexpr int kUnitCol = 1;
constexpr int kFactorCol = 3;
constexpr int kSmallerCol = 4;

int RoundPx(double v) { return int(std::nearbyint(v)); }
} // namespace

frmImulti::frmImulti(QWidget* parent) : WorkDialog(parent) {
    setObjectName(QStringLiteral("frmImulti"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    focusColoring = false;
    PicTop->hide();
    Line1->hide();

    vsFlexGrid1 = new FlexGrid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    vsFlexGrid1->SetFixedCols(0);
    vsFlexGrid1->SetCols(5);
    vsFlexGrid1->SetRows(kDesignRows);
    vsFlexGrid1->SetTabBehavior(flexTabCells);
    geom::SetGeometry(vsFlexGrid1, 30, 30, 4000, 1500);

    closer_ = new DropDownTimer(this, 1000, [this] { close(); });
    // The window is listed too, so its border around the grid counts as inside.
    closer_->SetInside({this, vsFlexGrid1});
    Timer1 = closer_->Timer();
    // The factor column takes digits only: Escape there is dropped with the
    // other keys instead of closing the note.
    closer_->SetEscapeCloses([this] { return vsFlexGrid1->Col() != kFactorCol; });

    // Columns 0 and 2 hold the fixed "1" and "=" of every conversion.
    connect(vsFlexGrid1, &FlexGrid::BeforeEdit, this, [](int, int col, bool& cancel) {
        if (col == 0 || col == 2) cancel = true;
    });
    connect(vsFlexGrid1, &FlexGrid::DblClick, this, [this] { close(); });
}

frmImulti* frmImulti::Instance() { return PopupInstance<frmImulti>(); }

qint64 frmImulti::LastInsideTime() const { return closer_->LastInsideTime(); }

// Splits the note into units and factors, then pairs neighbours. "箱#1~盒#10~个#12~" becomes 1 箱 = 10
// 盒 and 1 盒 = 12 个: a factor belongs to the smaller unit, and the first one is not shown. A note
// with a single unit fills no row.
void frmImulti::FillFromNote(const QString& note) {
    QStringList units, factors;
    QString text = note;
    while (text.contains(QLatin1Char('~'))) {
        const int tilde = text.indexOf(QLatin1Char('~'));
        const QString entry = text.left(tilde);
        text = text.mid(tilde + 1);
        const int hash = entry.indexOf(QLatin1Char('#'));
        units << (hash >= 0 ? entry.left(hash) : entry);
        factors << (hash >= 0 ? entry.mid(hash + 1) : QString());
    }
    FlexGrid* g = vsFlexGrid1;
    const int n = int(units.size());
    // n units need n - 1 conversions and the header, thus n rows. The grid only grows here, so a
    // short note keeps blank rows for further conversions.
    if (g->Rows() < n) g->SetRows(n);
    for (int j = 1; j <= n - 1; ++j) {
        g->SetTextMatrix(j, 0, QStringLiteral("1"));
        g->SetTextMatrix(j, 1, units[j - 1]);
        g->SetTextMatrix(j, 2, QStringLiteral("="));
        g->SetTextMatrix(j, 3, factors[j]);
        g->SetTextMatrix(j, 4, units[j]);
    }
}

void frmImulti::Load() {
    if (loaded_) return;
    loaded_ = true;
    FlexGrid* g = vsFlexGrid1;
    if (!strNo.isEmpty()) FillFromNote(strNo);
    // Rows the note did not reach get the fixed texts as well, because BeforeEdit keeps the user
    // from typing in those columns.
    for (int r = 1; r < g->Rows(); ++r) {
        g->SetTextMatrix(r, 0, QStringLiteral("1"));
        g->SetTextMatrix(r, 2, QStringLiteral("="));
    }
    g->SetEditable(true);
    g->SetFormatString(QStringLiteral("^  1|^     箱|^ =|^     20|^     瓶"));
    for (int c = 0; c < g->Cols(); ++c) g->SetFixedAlignment(c, flexAlignCenterCenter);
    g->SetColAlignment(kUnitCol, flexAlignCenterCenter);
    g->SetExtendLastCol(true);
    g->SetColWidth(0, 900);
    g->SetColWidth(1, 540);
    g->SetScrollBars(flexScrollBarNone);
    g->SetRowHeight(0, 270);

    const QColor strong = OleToColor(GetModuleForeColor(appMod).value_or(0));
    const QColor light = OleToColor(GetModuleBackColor(appMod).value_or(0));
    g->SetBackColorFixed(strong);
    g->SetForeColorFixed(OleToColor(kvcolor::kLightGrey));
    g->SetBackColor(OleToColor(kvcolor::kLightGrey));
    g->SetGridColor(OleToColor(kvcolor::kLightGrey));
    g->SetBackColorAlternate(light);
    g->SetBackColorBkg(light);
    g->SetBackColorSel(strong);
    // The stamp comes before the start, so the first tick measures from the load and not from 0.
    closer_->Stamp();
    Timer1->start();
}

// Sizes the grid and the window first and places the window afterwards, because the edge tests
// need the final width and height. The argument is not used.
void frmImulti::myResize(int) {
    Load();
    FlexGrid* g = vsFlexGrid1;
    g->SetEditable(true);
    const int line = twips::FromPixels(g->GridLineWidth());
    int width = 0;
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->ColHidden(c)) width += g->ColWidth(c);
    width += (g->Cols() + 2) * line;
    // The header's height stands for that of each row.
    const int height = g->Rows() * g->RowHeight(0) + (g->Rows() + 2) * line;
    geom::SetGeometry(g, 30, 30, width, height);
    // The grid starts at 30, so 55 leaves 25 twips free on the right and at the bottom, where
    // paintEvent draws the edge.
    geom::Resize(this, width + 55, height + 55);
    update();

    // Without a calling window there is nothing to drop from, so the pop-up closes.
    if (!mForm) {
        close();
        return;
    }
    myctrl = ActiveControl(mForm);
    DropAnchor a;
    if (!DropAnchorOf(myctrl, &a)) return;
    const int tx = twips::kPerPixel, ty = twips::kPerPixel;
    int innerWidth = 0, innerHeight = 0;
    MainClientSize(myctrl, &innerWidth, &innerHeight);
    const int w = geom::Width(this), h = geom::Height(this);
    int x = a.x, y = a.y;
    // Lines the right edges up: a window of 4000 twips at a cell of 900 moves left by 3100.
    if (x * tx + w > innerWidth) x = RoundPx(x - double(w - a.refWidth) / tx);
    if (y * ty + h > innerHeight) y = RoundPx(y - double(h + a.refHeight - 30) / ty);
    // The shifts above can lead past the left or top edge of the coordinates, so the limit at 0
    // comes after them.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    geom::Move(this, x * tx, y * ty);
    // Into the pop-up, so that it does not close before the user gets there.
    MovePointerInto(this, w / 2, h / 2);
}

void frmImulti::Timer1_Timer() { closer_->Tick(); }

void frmImulti::Form_KeyDown(int&, int&) {}

void frmImulti::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Enter moves on as Tab does; the Enter itself still reaches the grid.
        QMetaObject::invokeMethod(
            this,
            [] {
                if (QWidget* f = QApplication::focusWidget()) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
                    QCoreApplication::sendEvent(f, &press);
                    QCoreApplication::sendEvent(f, &release);
                }
            },
            Qt::QueuedConnection);
    }
    // Setting the key to 0 drops it. In the factor column digits and Backspace (8) pass; Enter is
    // dropped there too, but its Tab is already queued.
    if (vsFlexGrid1->Col() == kFactorCol && !(keyAscii >= '0' && keyAscii <= '9') && keyAscii != 8) keyAscii = 0;
}

void frmImulti::keyPressEvent(QKeyEvent* event) {
    // Escape closes the pop-up outside the factor column (its closing, drop_down.h); Enter is the grid's.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted here, so that the base dialog does not handle these keys in its own way.
        event->accept();
        return;
    }
    WorkDialog::keyPressEvent(event);
}

// Puts the rows back together as a note. The rows 1 箱 = 10 盒 and 1 盒 = 12 个 give "箱#1~盒#10~个#12~"
// in strmulti and 个 in strubound.
void frmImulti::BuildNote() {
    FlexGrid* g = vsFlexGrid1;
    // A cell still being edited is committed first, or its text would be missing from the note.
    if (g->IsEditing()) g->FinishEditing();
    if (g->Rows() > 1) g->Select(1, 0);
    int complete = 0;
    // Searched from the bottom for the last row with unit, factor and smaller unit. The rows above
    // it go into the note as they are, without this test.
    for (int r = g->Rows() - 1; r >= 1; --r) {
        if (!g->TextMatrix(r, kUnitCol).isEmpty() && !g->TextMatrix(r, kFactorCol).isEmpty() &&
            !g->TextMatrix(r, kSmallerCol).isEmpty()) {
            complete = r;
            break;
        }
    }
    // With no complete row strmulti and strubound keep the values they had.
    if (complete == 0) return;
    QString note = g->TextMatrix(1, kUnitCol) + QStringLiteral("#1~");
    // The larger unit is read from row 1 alone; further down the chain follows the smaller units.
    for (int j = 1; j <= complete; ++j)
        note += g->TextMatrix(j, kSmallerCol) + QLatin1Char('#') + g->TextMatrix(j, kFactorCol) + QLatin1Char('~');
    strmulti = note;
    strubound = g->TextMatrix(complete, kSmallerCol);
}

void frmImulti::closeEvent(QCloseEvent* event) {
    // The note is built at the first close event; a repeated one goes straight to the base class.
    if (!unloaded_) {
        unloaded_ = true;
        Timer1->stop();
        BuildNote();
    }
    WorkDialog::closeEvent(event);
    if (event->isAccepted()) MarkUnloaded(this);
}

void frmImulti::paintEvent(QPaintEvent*) {
    // A raised edge around the pop-up.
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the light lines, so the two corners they share come out dark.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

int frmImulti::exec() {
    // exec and setVisible both load, so the grid is filled and the timer running however the
    // window is opened; a second call returns at once.
    Load();
    return WorkDialog::exec();
}

void frmImulti::setVisible(bool visible) {
    if (visible) Load();
    WorkDialog::setVisible(visible);
}
