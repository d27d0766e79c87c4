/*
 * Builds and runs the drop-down list pickers: PopListWindow does the work, while frmPop and
 * frmGPop supply the rows, the search column and their own handling of Enter and focus. A caller
 * sets gPopSQL, appMod and myForm, then shows the window; exec, setVisible and MenuPopup all go
 * through Load, which resets the result, makes the buttons, fills the grid, sizes and places the
 * window and starts the closing timer. The outcome travels back through the shared gPopResult,
 * which a pick overwrites just before the window closes. The free functions at the end wrap that
 * sequence for a form and a text box.
 */
#include "pickers/pop_picker.h"

#include "common/error_text.h"

#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/module_colors.h"
#include "common/kit/picture_box.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar.h"
#include "controls/kvtext/kvtext.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_line.h"
#include "platform/os/twips.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QTimer>

namespace {

// Heights here are in twips, the unit SetRowHeight and the geom calls take; SizeAndPlace derives
// the grid's height from this row height.
constexpr int kRowHeight = 255;
constexpr int kSearchStripHeight = 420;
constexpr int kButtonStripHeight = 580;

// An area without a colour of its own falls back to the colour value 0.
QColor AreaColor(const std::optional<quint32>& c) { return OleToColor(c.value_or(0)); }

// The alignment of a column's data cells by its field type.
int AlignmentOfType(int type) {
    // Numbers line up on the right and booleans in the centre; a type not named here, such as a
    // text or a date, goes to the left.
    switch (type) {
        case adInteger:
        case adSingle:
        case adDouble:
        case adCurrency:
        case adUnsignedTinyInt:
        case adNumeric: return flexAlignRightCenter;
        case adBoolean: return flexAlignCenterCenter;
        default: return flexAlignLeftCenter;
    }
}

// Every column as wide as the widest of its title and its cells, as
// FlexGrid::AutoSize makes it, measured once over all rows. Long lists hold
// 10^5 rows, so a text's width is the sum of its characters' advances, each
// character measured once.
void FitColumnsToText(FlexGrid* g) {
    const QFontMetrics fm(g->font());
    // One slot for each UTF-16 code unit, where -1 means not measured yet.
    std::vector<int> advance(0x10000, -1);
    auto widthOf = [&](const QString& text) {
        int w = 0;
        for (const QChar ch : text) {
            // A surrogate is half a character and has no advance of its own, so such a text is
            // measured whole and the sum so far is dropped.
            if (ch.isSurrogate()) return fm.horizontalAdvance(text);
            int& a = advance[ch.unicode()];
            if (a < 0) a = fm.horizontalAdvance(ch);
            w += a;
        }
        return w;
    };
    for (int c = 0; c < g->Cols(); ++c) {
        int widest = 0;
        // Row 0 holds the titles, so starting there lets a long title widen its column. Three
        // characters of 12, 12 and 6 pixels sum to 30, and the column gets 38 with the 8 pixels of
        // padding.
        for (int r = 0; r < g->Rows(); ++r) widest = qMax(widest, widthOf(g->TextMatrix(r, c)));
        g->SetColWidth(c, twips::FromPixels(widest + 8));
    }
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->adjustSize();
    geom::Move(l, left, top);
    return l;
}

// A frame drawn on the window: only its outline shows around Picture1.
QFrame* MakeShape(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Box);
    // The frames span the window, so they must let mouse events through to what lies beneath them.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

} // namespace

void SetPopNotPicked() { gPopResult = QVariantList{false, QString()}; }

PopListWindow::PopListWindow(int widthLimit, QWidget* parent) : WorkDialog(parent), widthLimit_(widthLimit) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    focusColoring = false;

    Shape1 = MakeShape(this, "Shape1");
    Shape2 = MakeShape(this, "Shape2");

    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    geom::Move(Picture1, 50, 50);

    vsFG = new FlexGrid(Picture1);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    QFont listFont;
    listFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    listFont.setPointSize(9);
    vsFG->setFont(listFont);
    vsFG->SetFixedCols(0);
    vsFG->SetFixedRows(1);
    // The current row is the one Enter picks: the whole of it is shown
    // selected. A list with rows opens on its first (the grid puts a list
    // refilled after its headings alone there).
    vsFG->SetSelectionMode(flexSelectionByRow);

    Picture2 = new PictureBox(Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    geom::SetHeight(Picture2, kSearchStripHeight);
    lblBy = MakeLabel(Picture2, "lblBy", QStringLiteral("根据第"), 60, 120);
    txtBy = new TextLine(Picture2);
    txtBy->setObjectName(QStringLiteral("txtBy"));
    txtBy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two characters limit the column number to 99.
    SetTextLimit(txtBy, 2);
    geom::SetGeometry(txtBy, 660, 60, 360, 270);
    lblColumn = MakeLabel(Picture2, "lblColumn", QStringLiteral("列"), 1140, 120);
    lblSearch = MakeLabel(Picture2, "lblSearch", QStringLiteral("查找内容"), 1440, 120);
    txtContent = new TextLine(Picture2);
    txtContent->setObjectName(QStringLiteral("txtContent"));
    geom::SetGeometry(txtContent, 2280, 60, 1095, 270);
    setTabOrder(txtBy, txtContent);

    // The kit's top bar is the button strip under the search strip.
    PicTop->setParent(Picture1);
    // PicTop and Line1 come from the window kit; they move into Picture1 so that the coordinates
    // SizeAndPlace gives them share the grid's origin.
    Line1->setParent(Picture1);
    geom::SetHeight(PicTop, kButtonStripHeight);

    // The automatic closing sets the not-picked result before it closes, so the caller never reads
    // a pick from it.
    closer_ = new DropDownTimer(this, 3000, [this] {
        SetPopNotPicked();
        Unload();
    });
    Timer1 = closer_->Timer();
    // The three buttons do not exist yet; SetUpButtons passes this list again with them added.
    closer_->SetInside({this, vsFG, Picture2, PicTop, txtBy, txtContent}, {Picture1});
    // A list picker is left by a pick, "退出", Ctrl+Q or the pointer leaving
    // it; Escape leaves it open.
    closer_->SetEscapeCloses([] { return false; });

    txtBy->installEventFilter(this);
    txtContent->installEventFilter(this);
    connect(vsFG, &FlexGrid::DblClick, this, [this] {
        PopSetResult();
        Unload();
    });
    connect(vsFG, &FlexGrid::KeyPress, this, [this](int& keyAscii) {
        if (keyAscii != 13) return;
        // The key is zeroed once handled, so the Enter that picks is not passed on as a character.
        keyAscii = 0;
        PopSetResult();
        Unload();
    });
}

qint64 PopListWindow::LastInsideTime() const { return closer_->LastInsideTime(); }

// Needs closer_ from the constructor and runs once, from Load. Button 0 leaves, 1 searches and 2
// clears, the same indexes kvbGroup_Click switches on.
void PopListWindow::SetUpButtons() {
    kvButton* exit = LoadButton(0);
    exit->SetCaption(QStringLiteral("退出"));
    SetButtonPictures(appMod, exit);
    exit->SetPicture(LoadResPicture(QStringLiteral("t-exit0")));
    exit->SetHotPicture(LoadResPicture(QStringLiteral("t-exit1")));
    const QString words[] = {QStringLiteral("查找"), QStringLiteral("清除")};
    for (int i = 1; i <= 2; ++i) {
        kvButton* b = LoadButton(i);
        b->SetCaption(words[i - 1]);
        SetButtonPictures(appMod, b);
    }
    for (kvButton* b : kvbGroup) {
        // Without a focus policy a click on a button leaves the focus in the list or the search
        // box where the user was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setVisible(true);
    }
    // This has to follow the LoadButton calls, because it reads all three entries of kvbGroup.
    closer_->SetInside({this, vsFG, Picture2, PicTop, txtBy, txtContent, kvbGroup[0], kvbGroup[1], kvbGroup[2]},
                       {Picture1});
    geom::SetHeight(PicTop, kButtonStripHeight);
}

void PopListWindow::Load() {
    // loading_ stops a second entry while the first is still filling or placing the window, and
    // loaded_ makes later calls do nothing.
    if (loaded_ || loading_) return;
    loading_ = true;
    // Resetting first means that each way out without a pick, a failed fill included, leaves the
    // not-picked result instead of the previous picker's row.
    SetPopNotPicked();
    SetUpButtons();
    if (!FillList()) {
        failed_ = true;
        loading_ = false;
        // A failed load counts as loaded too, so showing the window does not run the SELECT again;
        // exec, setVisible and MenuPopup test failed_ instead.
        loaded_ = true;
        return;
    }
    SizeAndPlace();
    loading_ = false;
    loaded_ = true;
    raise();
    // The time is stamped just before the timer starts, so the first tick measures from now and
    // not from before a slow fill.
    closer_->Stamp();
    searchRow_ = 0;
    Timer1->start();
}

// Works in order: column widths, grid size, window size, strips, position. The grid must be filled
// before, since all sizes follow from its rows and columns, and the window must have its final
// size before it is placed under the field.
void PopListWindow::SizeAndPlace() {
    FlexGrid* g = vsFG;
    const int cols = g->Cols();
    const int n = g->Rows() - 1;
    const int limit = widthLimit_;

    FitColumnsToText(g);
    g->SetAppearance(0);
    g->SetEditable(false);

    // The control is needed here for its width; the placing at the end sets target_ again in full.
    target_.control = ActiveControl(myForm);
    const int fieldWidth = target_.control ? geom::Width(target_.control) : 0;

    // The widths from the first column until they reach the limit.
    int w = 0;
    bool early = false;
    for (int c = 0; c < cols; ++c) {
        w += g->ColWidth(c);
        // With a limit of 4500 and columns of 1000, 2000, 2500 and 800, the sum reaches 5500 at
        // the third column and stops; early is true because a fourth column is still to come. If
        // the last column is the one that reaches the limit, early stays false.
        if (w >= limit) {
            early = c < cols - 1;
            break;
        }
    }
    const int last = cols - 1;
    int gridWidth, gridHeight, windowHeight;
    // From 10 data rows on the height is fixed at ten rows, 2550 plus any extra, and the rest
    // scrolls. Below that the grid is as tall as its rows and the title: 4 rows whose widths reach
    // the limit give 5 * 255 + 270 = 1545, and a window of 1645.
    if (n >= 10) {
        if (early) {
            gridWidth = w;
            gridHeight = kRowHeight * 10 + 270;
            windowHeight = gridHeight + 100;
        } else if (w >= limit) {
            gridWidth = w + 20;
            gridHeight = kRowHeight * 10;
            windowHeight = gridHeight + 50;
        } else {
            // The last column takes what is missing to the limit: 3000 of 4500 adds 1500.
            g->SetColWidth(last, g->ColWidth(last) + limit - w);
            gridWidth = limit;
            gridHeight = kRowHeight * 10;
            windowHeight = gridHeight + 50;
        }
    } else if (w >= limit) {
        gridWidth = limit;
        gridHeight = (n + 1) * kRowHeight + 270;
        windowHeight = gridHeight + 100;
    } else {
        // A short, narrow list grows to the width of the field it drops from, provided that is
        // within the limit. With columns of 1500 under a field of 2000 the last column gains 490
        // and the grid is 2000 wide.
        if (w < fieldWidth && fieldWidth <= limit) {
            g->SetColWidth(last, g->ColWidth(last) + fieldWidth - w - 10);
            gridWidth = fieldWidth;
        } else {
            gridWidth = w + 20;
        }
        gridHeight = (n + 1) * kRowHeight + 50;
        windowHeight = gridHeight + 50;
    }
    // A long list shows a vertical scroll bar inside the grid: without room
    // of its own it would cover the last column ("当前库存" cut in half).
    if (n >= 10) gridWidth += twips::FromPixels(g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g));
    geom::SetGeometry(g, 0, 0, gridWidth, gridHeight);
    int windowWidth = gridWidth + 100;
    // The last column's own width is halved and the grid then stretches that column over the room
    // left, so what it shows depends on the other columns rather than on the width worked out
    // above.
    g->SetColWidth(last, g->ColWidth(last) / 2);
    g->SetExtendLastCol(true);

    // Look.
    const QColor strong = AreaColor(GetModuleForeColor(appMod));
    const QColor light = AreaColor(GetModuleBackColor(appMod));
    g->SetBackColorFixed(strong);
    g->SetForeColorFixed(OleToColor(kvcolor::kLightGrey));
    g->SetBackColor(OleToColor(kvcolor::kLightGrey));
    g->SetBackColorSel(strong);
    g->SetBackColorBkg(light);
    g->SetRowHeight(-1, kRowHeight);

    txtBy->setText(FirstSearchColumn(cols));

    // Only a list of 11 rows or more gets a window tall enough for the search and button strips.
    // The 1090 covers the gap of 10 and the strips of 420 and 580, with 80 over for the frame. For
    // a shorter list the strips are still laid out, but below the window's edge.
    if (n >= 11) {
        g->SetScrollBars(flexScrollBarVertical);
        windowHeight = gridHeight + 1090;
        if (windowWidth < limit) windowWidth = limit;
    } else {
        g->SetScrollBars(flexScrollBarBoth);
    }
    geom::Resize(this, windowWidth, windowHeight);

    // Layout of the strips under the list.
    geom::SetGeometry(Picture1, 50, 50, windowWidth - 90, windowHeight - 90);
    const int stripTop = geom::Top(g) + geom::Height(g) + 10;
    geom::SetGeometry(Picture2, 0, stripTop, windowWidth, kSearchStripHeight);
    geom::SetGeometry(Line1, 0, stripTop - 10, geom::Width(Picture1), 15);
    geom::SetGeometry(PicTop, 0, stripTop + kSearchStripHeight, windowWidth, kButtonStripHeight);
    const quint32 back = GetModuleBackColor(appMod).value_or(0);
    for (QWidget* w2 : {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(PicTop), static_cast<QWidget*>(lblBy),
                        static_cast<QWidget*>(lblColumn), static_cast<QWidget*>(lblSearch)})
        SetControlBackColor(w2, back);
    geom::SetGeometry(Shape1, 0, 0, windowWidth, windowHeight);
    geom::SetGeometry(Shape2, 0, 0, windowWidth - 30, windowHeight - 30);
    // Both frames go behind Picture1, otherwise they would cover its border area.
    Shape1->lower();
    Shape2->lower();

    // The global function is meant; without the :: the member of the same name would be found.
    target_ = ::MenuPopup(this, myForm);
    // The pointer is put in the middle of the grid, so the closing timer does not start out with
    // the pointer away from the picker.
    MovePointerInto(this, gridWidth / 2, gridHeight / 2);
}

void PopListWindow::MenuPopup() {
    Load();
    if (failed_) return;
    // Load has already placed a fresh window; this call places one again that was loaded earlier.
    target_ = ::MenuPopup(this, myForm);
}

int PopListWindow::exec() {
    Load();
    if (failed_) {
        // Qt sends a close event to a window that was never shown too, so closeEvent still marks
        // this one unloaded, and the caller gets Rejected without a modal loop.
        close();
        return Rejected;
    }
    return WorkDialog::exec();
}

void PopListWindow::setVisible(bool visible) {
    // Loading comes before the base class shows the window, so it appears filled, sized and in
    // place.
    if (visible && !loaded_) Load();
    if (visible && failed_) {
        // Nothing to pick from: the window closes without showing.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    WorkDialog::setVisible(visible);
}

void PopListWindow::PopSetResult() {
    const int row = vsFG->Row();
    // Row 0 is the title row and cannot be picked. A row with the cells 03 and Sea gives true, 03,
    // Sea and an empty text, so column c stands at index c + 1.
    if (row >= 1 && row < vsFG->Rows()) {
        QVariantList result{true};
        for (int c = 0; c < vsFG->Cols(); ++c) result << vsFG->TextMatrix(row, c);
        result << QString();
        gPopResult = result;
    } else {
        SetPopNotPicked();
    }
}

void PopListWindow::Unload() { close(); }

void PopListWindow::kvbGroup_Click(int index) {
    // The box counts columns from 1 and the grid from 0: 2 becomes 1, and 0 becomes -1, which
    // Search rejects. Search reads only searchCol_, so it has to be reached through this method to
    // see what the user typed.
    searchCol_ = rt::CInt(rt::Val(txtBy->text())) - 1;
    switch (index) {
        case 0:
            SetPopNotPicked();
            Unload();
            break;
        case 1: Search(); break;
        case 2: txtContent->clear(); break;
        default: break;
    }
}

// Looks from the row after searchRow_ down to the last and does not wrap within one call: with 12
// rows and searchRow_ at 5 it tests 6 to 12. A miss, or a column out of range, shows the message
// and sets searchRow_ to 0, so the next search begins at row 1.
void PopListWindow::Search() {
    const int n = vsFG->Rows() - 1;
    const QString needle = TrimSpaces(txtContent->text());
    const bool columnOk = searchCol_ >= 0 && searchCol_ < vsFG->Cols();
    int r = searchRow_ + 1;
    // After a hit on the last row the next search starts over at the first without the message.
    if (r == n + 1) r = 1;
    for (; columnOk && r <= n; ++r) {
        const QString cell = vsFG->TextMatrix(r, searchCol_);
        // Empty cells are passed over, but an empty search text is contained in any other cell, so
        // the button then steps from one filled cell to the next.
        if (cell.isEmpty() || !cell.contains(needle, Qt::CaseInsensitive)) continue;
        searchRow_ = r;
        vsFG->SetTopRow(r);
        vsFG->SetRow(r);
        // With the focus in the list, Enter picks the row just found.
        vsFG->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The automatic closing may close the picker behind the message box.
    QPointer<PopListWindow> self(this);
    ui::MsgBox(QStringLiteral("已经找到记录尾，按查找重新开始"), ui::vbInformation, msg::Title());
    if (self) searchRow_ = 0;
}

void PopListWindow::Timer1_Timer() { closer_->Tick(); }

void PopListWindow::Form_KeyPress(int& keyAscii) {
    // EnterPicks is false unless a subclass overrides it, so in frmPop the key is left alone here.
    if (keyAscii != 13 || !EnterPicks()) return;
    // Enter anywhere closes the picker with the row it leaves current: a
    // search typed into txtContent runs first.
    QWidget* focus = QApplication::focusWidget();
    // A hit moves the current row, and that row is picked below. When the search finds nothing the
    // current row is unchanged, and it is the one picked.
    if (focus == txtContent && !IsBlank(txtContent->text())) kvbGroup_Click(1);
    keyAscii = 0;
    PopSetResult();
    Unload();
}

void PopListWindow::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the picker open, and Enter is the list's own.
    switch (event->key()) {
        // A Qt dialog would otherwise close on Escape and press its default button on Enter;
        // accepting the event here stops both.
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: event->accept(); return;
        default: WorkDialog::keyPressEvent(event);
    }
}

bool PopListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtBy || watched == txtContent) {
        if (event->type() == QEvent::FocusIn) {
            // Once the user searches, the picker stays until closed by hand.
            Timer1->stop();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter in the column box moves on to the search text, and there it searches. On a
                // blank text it does nothing, but it is still swallowed so that it cannot reach
                // the dialog.
                if (watched == txtBy)
                    txtContent->setFocus(Qt::TabFocusReason);
                else if (!IsBlank(txtContent->text()))
                    kvbGroup_Click(1);
                return true;
            }
        }
    }
    return WorkDialog::eventFilter(watched, event);
}

void PopListWindow::closeEvent(QCloseEvent* event) {
    // The timer stops before the base class handles the close, so no tick can ask for a second
    // one.
    Timer1->stop();
    WorkDialog::closeEvent(event);
    // Only an accepted close gives up the instance; after a refused one the window stays
    // registered.
    if (event->isAccepted()) MarkUnloaded(this);
}

// ---------------------------------------------------------------------------

frmPop::frmPop(QWidget* parent) : PopListWindow(4500, parent) { setObjectName(QStringLiteral("frmPop")); }

frmPop* frmPop::Instance() { return PopupInstance<frmPop>(); }

void frmPop::PopLoad() { Load(); }

// Returns false for a blank SELECT, a missing connection or a database error, and only the last of
// these shows a message. All of them return before redrawing is switched off, so the grid is never
// left frozen.
bool frmPop::FillList() {
    if (IsBlank(gPopSQL) || !gConn) {
        qWarning("frmPop: no SELECT to list");
        return false;
    }
    Recordset rs;
    try {
        rs = gConn->OpenRecordset(gPopSQL);
    } catch (const DbError& e) {
        ui::MsgBox(ErrorDescriptionText(e), ui::vbCritical, msg::Title());
        return false;
    }
    FlexGrid* g = vsFG;
    const int n = rs.RecordCount();
    const int cols = rs.FieldCount();
    const QVector<ColumnInfo>& fields = rs.Columns();
    g->SetRedraw(false);
    // Cutting the grid down to its title row drops old rows before the column count changes, and
    // lets the refilled list open on its first data row.
    g->SetRows(1);
    g->SetCols(cols);
    g->SetRows(n + 1);
    for (int c = 0; c < cols; ++c) g->SetTextMatrix(0, c, fields[c].name);
    // An empty result has no first record to move to; the grid then keeps only its titles.
    if (n > 0) rs.MoveFirst();
    for (int r = 1; r <= n; ++r) {
        for (int c = 0; c < cols; ++c) {
            // A text is shown as it is; anything else (Null included) as the
            // text of FieldValue.
            const QVariant v = rs.Value(c);
            // A boolean field goes through FieldValue even when the driver delivers it as text.
            if (v.typeId() == QMetaType::QString && fields[c].type != adBoolean)
                g->SetTextMatrix(r, c, v.toString());
            else
                g->SetTextMatrix(r, c, rt::ToText(FieldValue(rs.Fields(c))));
        }
        rs.MoveNext();
    }
    for (int c = 0; c < cols; ++c) {
        g->SetFixedAlignment(c, flexAlignCenterCenter);
        if (n >= 1) g->SetColAlignment(c, AlignmentOfType(fields[c].type));
    }
    g->SetRedraw(true);
    return true;
}

QString frmPop::FirstSearchColumn(int columns) const {
    // Lists are usually code first and name second, so the search starts on the name, unless there
    // is only one column.
    return columns >= 2 ? QStringLiteral("2") : QStringLiteral("1");
}

// ---------------------------------------------------------------------------

frmGPop::frmGPop(QWidget* parent) : PopListWindow(3400, parent) {
    setObjectName(QStringLiteral("frmGPop"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The window takes the palette's Base colour, the one text fields use as background.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    // The next search starts after the row the user is on: one moved to
    // or searched to. The first row, current as the list opens, is not yet
    // one the user is on, so a search from the top still finds it.
    connect(vsFG, &FlexGrid::RowColChange, this, [this] { rowChosen_ = true; });
    connect(vsFG, &FlexGrid::GotFocus, this, [this] {
        // With the user on row 4 the next search starts at row 5.
        if (rowChosen_) searchRow_ = vsFG->Row();
    });
}

frmGPop* frmGPop::Instance() { return PopupInstance<frmGPop>(); }

void frmGPop::GPopLoad() { Load(); }

// Differs from frmPop in that the grid binds to the recordset itself, so titles and cell texts
// come from the binding and data columns get no alignment by type here.
bool frmGPop::FillList() {
    if (IsBlank(gPopSQL) || !gSysConn) {
        qWarning("frmGPop: no SELECT to list");
        return false;
    }
    Recordset rs;
    try {
        rs = gSysConn->OpenRecordset(gPopSQL);
    } catch (const DbError& e) {
        ui::MsgBox(ErrorDescriptionText(e), ui::vbCritical, msg::Title());
        return false;
    }
    vsFG->SetRows(1);
    vsFG->SetCols(1);
    vsFG->SetDataSource(rs);
    // The column count is known only after the binding, so the titles are centred last.
    for (int c = 0; c < vsFG->Cols(); ++c) vsFG->SetFixedAlignment(c, flexAlignCenterCenter);
    return true;
}

QString frmGPop::FirstSearchColumn(int) const { return QStringLiteral("1"); }

void frmGPop::closeEvent(QCloseEvent* event) {
    // The caller is forgotten on closing, so myForm has to be set again before another load.
    myForm = nullptr;
    PopListWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------

void ShowPopPicker(QWidget* form) {
    if (!form) return;
    frmPop* pop = frmPop::Instance();
    // A picker already on screen is left as it is, and gPopResult with it.
    if (pop->isVisible()) return;
    pop->appMod = ControlTag(form);
    pop->myForm = form;
    // appMod, myForm and gPopSQL must be set by now, because showing the window loads it.
    ui::ExecModal(pop);
}

bool PickCodeAndName(QWidget* form, kvText* box, const QString& sql) {
    gPopSQL = sql;
    ShowPopPicker(form);
    // value() yields an invalid variant, read as false, when the list is empty, so this holds even
    // before any picker has run.
    if (!gPopResult.value(0).toBool()) return false;
    // Index 2 is the second column. If the SELECT has only one column, it is the closing empty
    // text, and the box is emptied while the tag still gets the code.
    box->SetText(gPopResult.value(2).toString());
    SetControlTag(box, gPopResult.value(1).toString());
    return true;
}

void TakeFirstCodeAndName(kvText* box, const QString& sql) {
    // Expects an open gConn and a SELECT of at least two columns. A DbError is not caught here but
    // reaches the caller, with the box still unchanged.
    Recordset rs = gConn->OpenRecordset(sql);
    box->SetText(rs.IsEOF() ? QString() : FieldValue(rs.Fields(1)).toString());
    SetControlTag(box, rs.IsEOF() ? QString() : FieldValue(rs.Fields(0)).toString());
}
