/*
 * Shows one custom report as an editable sheet: a grid, a box with the text or formula of the
 * current cell, and tick and cross buttons while an edit is pending. Leaving a cell, ending its
 * edit, the tick or Enter in the box leads to SheetSaveCell, which evaluates a formula and stores
 * the cell. Inserting or deleting a row or column is written to the book first, and
 * RefreshAfterChange then rebuilds the grid from it. lngReportID is -1 while no report is loaded,
 * which turns storing and recalculating off.
 */
#include "reports/custom/custom_report_sheet.h"

#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/grid_format.h"
#include "common/kit/control_geometry.h"
#include "platform/os/text_line.h"
#include "platform/os/twips.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "reports/custom/custom_report_formulas.h"
#include "reports/custom/custom_report_records.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

#include <sqlite3.h>

namespace {

const QString kClass = QStringLiteral("frmACustomReportData");

// The grid as the formulas see it: grid cell (r, c) is sheet cell (r, c).
class GridSheet : public SheetCells {
public:
    explicit GridSheet(FlexGrid* g) : g_(g) {}
    // The grid's row 0 and column 0 are headings and not cells, so a grid of 11 by 11 is a sheet
    // of 10 by 10.
    int SheetRows() const override { return g_->Rows() - 1; }
    int SheetCols() const override { return g_->Cols() - 1; }
    QString CellText(int row, int col) const override { return g_->TextMatrix(row, col); }
    void SetCellText(int row, int col, const QString& text) override { g_->SetTextMatrix(row, col, text); }

private:
    FlexGrid* g_;
};

// Turns the stored alignment word into the grid's number; any other text, the empty one included,
// counts as left.
int AlignOf(const QString& style) {
    if (style == QStringLiteral("中")) return 4; // centre centre
    if (style == QStringLiteral("右")) return 7; // right centre
    return 1;                                    // left centre
}

// The same for the stored text as the book gives it (UTF-8 bytes).
int AlignOfUtf8(const unsigned char* text, int bytes) {
    // A Null has no text pointer; length 0 then gives an empty view, which falls through to left.
    const QByteArrayView stored(text, text ? bytes : 0);
    if (stored == QByteArrayView("中")) return 4;
    if (stored == QByteArrayView("右")) return 7;
    return 1;
}

QToolButton* BarButton(QWidget* parent, const QString& name, const QString& text, const QString& colour) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setStyleSheet(QStringLiteral("QToolButton{color:%1;font-weight:bold;}").arg(colour));
    // A click must not take the focus away from the box or the cell editor, where an edit may be
    // in progress.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The controls and the frame are made before the handlers that reach them through members, and the
// stored sheet is loaded last. gReportName must already hold the name, since the caption and the
// query both use it.
frmACustomReportData::frmACustomReportData(QWidget* parent) : WorkDialog(parent) {
    setObjectName(kClass);
    txtPosition = new TextLine(this);
    txtPosition->setObjectName(QStringLiteral("txtPosition"));
    txtPosition->setReadOnly(true);
    txtPosition->setFocusPolicy(Qt::NoFocus); // it only names the current cell
    cmdCancel = BarButton(this, QStringLiteral("cmdCancel"), QStringLiteral("✗"), QStringLiteral("#C00000"));
    cmdTick = BarButton(this, QStringLiteral("cmdTick"), QStringLiteral("✓"), QStringLiteral("#008000"));
    cmdEqual = BarButton(this, QStringLiteral("cmdEqual"), QStringLiteral("="), QStringLiteral("#000000"));
    txtData = new TextLine(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    vsF = new FlexGrid(this);
    vsF->setObjectName(QStringLiteral("vsF"));
    vsF->SetEntryGrid(true);
    vsF->SetSheet(true); // a spreadsheet's blank rows are cells like any other
    geom::SetGeometry(txtPosition, 0, 720, 1452, 320);
    geom::SetGeometry(cmdCancel, 1440, 720, 372, 320);
    geom::SetGeometry(cmdTick, 1800, 720, 372, 320);
    geom::SetGeometry(cmdEqual, 2160, 720, 372, 320);
    geom::SetGeometry(txtData, 2520, 720, 4000, 320);
    geom::SetGeometry(vsF, 0, 1200, 9000, 5000);

    const QString caption = QStringLiteral("自定义报表数据-") + gReportName;
    // The words in this text are the captions that kvbGroup_Click compares with.
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("增行删行增列删列居左居中居右打印帮助"), this,
             caption);

    // As a child of the viewport the frame lies over the cells and is clipped with them; Qt gives
    // the viewport this object name. If it is not found, the grid itself becomes the parent, and
    // PlaceCellFrame copes with both. The ?: without a middle operand is an extension of GCC and
    // Clang.
    shpRectangle = new QFrame(vsF->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")) ?: vsF);
    shpRectangle->setObjectName(QStringLiteral("shpRectangle"));
    shpRectangle->setFrameShape(QFrame::Box);
    shpRectangle->setLineWidth(2);
    shpRectangle->setStyleSheet(QStringLiteral("QFrame{border:2px solid black;background:transparent;}"));
    // The frame covers the current cell, so mouse clicks have to pass through it to the grid.
    shpRectangle->setAttribute(Qt::WA_TransparentForMouseEvents);

    SheetGridSetup();
    ShowButtons(false);
    shpRectangle->hide();

    // Relies on Row and Col still naming the cell being left, to which the text in the box
    // belongs.
    connect(vsF, &FlexGrid::LeaveCell, this, [this] {
        if (leaving_) return; // the grid is being rebuilt from the stored sheet
        if (vsF->Row() >= 1 && vsF->Col() >= 1) SheetSaveCell();
        ShowButtons(false);
    });
    connect(vsF, &FlexGrid::EnterCell, this, &frmACustomReportData::vsF_EnterCell);
    connect(vsF, &FlexGrid::BeforeEdit, this, [this](int, int, bool&) { vsF->SetEditMaxLength(50); });
    connect(vsF, &FlexGrid::KeyPressEdit, this, [this](int, int, int&) { ShowButtons(true); });
    // Enter stores the cell (leaving it, or ending its edit) and goes on.
    connect(vsF, &FlexGrid::KeyDown, this, [this](int& k, int) {
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return;
        k = 0;
        EnterToNextCell();
    });
    connect(vsF, &FlexGrid::KeyDownEdit, this, [this](int, int, int& k, int) {
        if (k != Qt::Key_Return && k != Qt::Key_Enter && k != 13) return;
        k = 0;
        EnterFromCellEditor(vsF, [this](int&) { EnterToNextCell(); });
    });
    // The box follows the cell editor key by key, because SheetSaveCell stores the text of the box
    // and not that of the grid.
    connect(vsF, &FlexGrid::KeyUpEdit, this, [this](int, int, int&, int) { txtData->setText(vsF->EditText()); });
    connect(vsF, &FlexGrid::ChangeEdit, this, [this] { txtData->setText(vsF->EditText()); });
    // The cell is stored before the recalculation, which works from the stored formulas. If
    // storing fails, the tick and cross stay visible and nothing is recalculated.
    connect(vsF, &FlexGrid::AfterEdit, this, [this](int, int) {
        txtData->setText(vsF->TextMatrix(vsF->Row(), vsF->Col()));
        if (!SheetSaveCell()) return;
        ShowButtons(false);
        RecalcSheet();
    });
    connect(vsF, &FlexGrid::DblClick, this, [this] {
        if (vsF->Row() < 1 || vsF->Col() < 1) return;
        // The editor opens on the grid's text, so the formula is put there first; otherwise a cell
        // would be edited as its result.
        vsF->SetTextMatrix(vsF->Row(), vsF->Col(), txtData->text());
        vsF->EditCell();
    });
    // Runs for a resized row as well, though only column widths are stored. The cell edges may
    // have moved, so the frame is placed anew, or hidden when its column is scrolled out of view.
    connect(vsF, &FlexGrid::AfterUserResize, this, [this](int, int) {
        SheetSaveColWidths();
        if (vsF->Row() >= 1 && vsF->Col() >= 1) {
            if (vsF->ColIsVisible(vsF->Col())) {
                shpRectangle->show();
                PlaceCellFrame();
            } else {
                shpRectangle->hide();
            }
        }
    });
    txtData->installEventFilter(this);
    connect(txtData, &QLineEdit::textEdited, this, [this](const QString& t) {
        ShowButtons(true);
        // Plain text shows in the cell while it is typed. A formula does not, because the cell is
        // to show its result, which SheetSaveCell puts there.
        if (!t.startsWith(QLatin1Char('=')) && vsF->Row() >= 1 && vsF->Col() >= 1)
            vsF->SetTextMatrix(vsF->Row(), vsF->Col(), t);
    });
    // A cell that was not stored stays a pending edit, its text in the box.
    connect(cmdTick, &QToolButton::clicked, this, [this] {
        if (SheetSaveCell()) ShowButtons(false);
    });
    connect(cmdEqual, &QToolButton::clicked, this, [this] {
        txtData->setText(QStringLiteral("="));
        if (vsF->Row() >= 1 && vsF->Col() >= 1) vsF->SetTextMatrix(vsF->Row(), vsF->Col(), QStringLiteral("="));
        // The cell's editor, open on the figure, would write it back over the "=" when it closes.
        if (vsF->IsEditing()) vsF->SetEditText(QStringLiteral("="));
        ShowButtons(true);
    });
    // Undoes a pending edit by rereading the cell from the book: the stored value goes into the
    // grid, and the formula, if there is one, into the box. A cell without a stored row is emptied
    // in both places.
    connect(cmdCancel, &QToolButton::clicked, this, [this] {
        const int r = vsF->Row(), c = vsF->Col();
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select Value,Formula from ACustomReportData where ReportID=? and Col=? and \"Row\"=?"),
            {lngReportID, c, r});
        if (rs.IsEOF()) {
            txtData->clear();
            if (r >= 1 && c >= 1) vsF->SetTextMatrix(r, c, QString());
        } else {
            const QString value = FieldValue(rs.Fields(0)).toString();
            const QString formula = FieldValue(rs.Fields(1)).toString();
            vsF->SetTextMatrix(r, c, value);
            txtData->setText(formula.isEmpty() ? value : formula);
        }
        ShowButtons(false);
    });

    try {
        SheetLoad();
    } catch (const DbError& e) {
        // A sheet that cannot be read says why; its opener then closes it.
        ShowCustomReportError(e);
        // ShowSheet reads this flag after construction and deletes the window. The id of -1 keeps
        // handlers that still run from storing anything of a partly loaded sheet.
        loadFailed_ = true;
        lngReportID = -1;
        return;
    }
    if (vsF->Cols() > 1 && vsF->Rows() > 1) {
        vsF->Select(1, 1);
        // Called directly, so that filling the position, the box and the frame does not depend on
        // Select raising EnterCell.
        vsF_EnterCell();
    }
    vsF->setFocus(); // the sheet opens on its first cell, ready for typing
    const QSize screen =
        QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize() : QSize(1280, 800);
    // The sheet takes the screen's width and its height less 450 twips and
    // keeps that size; the common set-up had fixed the standard size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // At 96 dots per inch 450 twips are 30 pixels, so an available height of 1040 gives a window
    // of 1010; 300 is the lower limit.
    setFixedSize(screen.width(), std::max(300, screen.height() - twips::ToPixels(450)));
}

frmACustomReportData::~frmACustomReportData() = default;

// Hands back the window only when it is shown without a modal loop. A failed load gives null, and
// so does a modal run, which has ended by the time this returns.
frmACustomReportData* frmACustomReportData::ShowSheet(bool modal) {
    // The one sheet window: a request while it is open reopens it for the
    // requested report, so it never shows a report other than the one asked.
    if (QWidget* open = WindowRegistry::Find(kClass)) {
        open->close();
        delete open;
    }
    auto* w = new frmACustomReportData;
    if (w->loadFailed_) {
        delete w;
        return nullptr;
    }
    // Registered only after a successful load, so a sheet that could not be read is not found by
    // its class name.
    WindowRegistry::Register(w, kClass);
    if (modal) {
        ui::ExecModal(w);
        // The window is looked up again and not reached through w, because it may have been
        // destroyed during the modal loop, leaving w dangling.
        if (QWidget* still = WindowRegistry::Find(kClass)) {
            still->close();
            delete still;
        }
        return nullptr;
    }
    WindowRegistry::BringForward(w);
    return w;
}

// The visible tick and cross are themselves the record of a pending edit; no separate flag is
// kept, and EditPending reads the state back from the tick.
void frmACustomReportData::ShowButtons(bool on) {
    cmdCancel->setVisible(on);
    cmdTick->setVisible(on);
}

// Qt reports a button as not visible while its window is hidden, so the answer counts only for a
// shown sheet.
bool frmACustomReportData::EditPending() const { return cmdTick->isVisible(); }

// Sets what does not depend on the report, so it runs once, before loading.
void frmACustomReportData::SheetGridSetup() {
    vsF->SetFixedRows(1);
    vsF->SetFixedCols(1);
    vsF->SetEditable(true);
    vsF->SetAllowUserResizing(3); // columns and rows
    vsF->SetBackColor(palette().color(QPalette::Base));
    vsF->SetBackColorFixed(palette().color(QPalette::Button));
    vsF->SetForeColorFixed(Qt::black);
    vsF->SetBackColorAlternate(QColor());
    vsF->SetGridLines(1);
    vsF->SetGridLinesFixed(1);
    vsF->SetGridColor(palette().color(QPalette::Button));
    vsF->SetGridColorFixed(palette().color(QPalette::Dark));
    vsF->SetRowHeight(-1, 300);
}

// Writes row numbers into column 0 and column letters into row 0. vsF_EnterCell reads both back to
// name the current cell, so they must be rewritten whenever the grid's size changes. The checks
// avoid a cell range from 1 to 0 when the sheet has no rows or columns.
void frmACustomReportData::WriteHeadings() {
    for (int r = 1; r < vsF->Rows(); ++r) vsF->SetTextMatrix(r, 0, QString::number(r));
    if (vsF->Rows() > 1) {
        vsF->SetCell(flexcpFontBold, 1, 0, vsF->Rows() - 1, 0, true);
        vsF->SetCell(flexcpAlignment, 1, 0, vsF->Rows() - 1, 0, 4);
    }
    for (int c = 1; c < vsF->Cols(); ++c) vsF->SetTextMatrix(0, c, ColumnLetters(c));
    if (vsF->Cols() > 1) {
        vsF->SetCell(flexcpFontBold, 0, 1, 0, vsF->Cols() - 1, true);
        vsF->SetCell(flexcpAlignment, 0, 1, 0, vsF->Cols() - 1, 4);
    }
}

// The grid gets its size first, because widths and cells outside it are skipped on loading, and
// the recalculation comes last, because formulas read the cells as shown.
void frmACustomReportData::SheetLoad() {
    int rows = 0, cols = 0;
    // Reset before the query, so that no earlier id survives when the name is not found. The grid
    // then shrinks to its headings, and the recalculation does nothing.
    lngReportID = -1;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select ReportID,\"Rows\",Cols from ACustomReport where ReportName=?"), {gReportName});
    if (!rs.IsEOF()) {
        lngReportID = FieldValue(rs.Fields(0)).toInt();
        rows = FieldValue(rs.Fields(1)).toInt();
        cols = FieldValue(rs.Fields(2)).toInt();
    }
    vsF->SetRows(rows + 1);
    vsF->SetCols(cols + 1);
    WriteHeadings();
    SheetLoadColWidths();
    SheetLoadCells();
    RecalcSheet();
}

void frmACustomReportData::SheetLoadColWidths() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select Col,ColWidth from ACustomReportColWidth where ReportID=?"), {lngReportID});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int c = FieldValue(rs.Fields(0)).toInt();
        // A stored width for a column the grid does not have is skipped; a fraction of a twip is
        // cut off.
        if (c >= 1 && c < vsF->Cols()) vsF->SetColWidth(c, int(FieldValue(rs.Fields(1)).toDouble()));
    }
}

void frmACustomReportData::SheetLoadCells() {
    // A sheet holds thousands of cells: they go from the statement's rows
    // straight into the grid, with its drawing off, rather than through a
    // recordset of variants first.
    sqlite3* db = gConn->Handle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "select \"Row\",Col,Value,AlignStyle from ACustomReportData where ReportID=? "
                                "order by \"Row\",Col",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK) kvdb::ThrowError(db, rc);
    // Releases the statement on every way out, also when binding or stepping throws.
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{st};
    kvdb::BindParams(st, {lngReportID});
    const int rows = vsF->Rows(), cols = vsF->Cols();
    vsF->SetRedraw(false);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A Null row or column reads 0, outside the sheet like any stored
        // cell that has no place in the grid.
        const int r = sqlite3_column_int(st, 0);
        const int c = sqlite3_column_int(st, 1);
        // The grid's counts include the headings: with 11 grid rows, stored rows 1 to 10 have a
        // place.
        if (r < 1 || c < 1 || r >= rows || c >= cols) continue;
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        // SQLite's text pointer lasts only until the next step, and fromUtf8 makes a copy of the
        // text. A Null gives a null pointer, read with length 0 as an empty text.
        vsF->SetTextMatrix(r, c, QString::fromUtf8(value, value ? sqlite3_column_bytes(st, 2) : 0));
        vsF->SetCell(flexcpAlignment, r, c, AlignOfUtf8(sqlite3_column_text(st, 3), sqlite3_column_bytes(st, 3)));
    }
    // Drawing is switched on again before the result is checked, so a read error does not leave
    // the grid frozen.
    vsF->SetRedraw(true);
    if (rc != SQLITE_DONE) kvdb::ThrowError(db, rc);
}

void frmACustomReportData::PlaceCellFrame() {
    const int r = vsF->Row(), c = vsF->Col();
    if (r < 0 || c < 0) return;
    const int left = vsF->Cell(flexcpLeft, r, c).toInt() - 10;
    const int top = vsF->Cell(flexcpTop, r, c).toInt() - 10;
    // The 10 twips added here make up for the shift to the left: a cell at 1000 that is 1200 wide
    // gets a frame from 990 to 2200, which is the cell's own right edge. The height works the same
    // way.
    const int width = vsF->ColWidth(c) + 10;
    const int height = vsF->RowHeight(r) + 10;
    // The frame lives in the grid's viewport; the grid's twips count from the
    // grid's own corner, which is the viewport's for a frameless grid.
    QWidget* host = shpRectangle->parentWidget();
    const QPoint origin = host == vsF ? QPoint() : host->mapTo(vsF, QPoint());
    shpRectangle->setGeometry(twips::ToPixels(left) - origin.x(), twips::ToPixels(top) - origin.y(),
                              twips::ToPixels(width), twips::ToPixels(height));
    shpRectangle->raise();
}

// Has the same name as the free function that does the work, so the call needs its leading ::, or
// the member would hide that function. An error is shown here and not passed on, so callers carry
// on with the figures in the grid.
void frmACustomReportData::RecalcSheet() {
    if (lngReportID < 0) return;
    GridSheet sheet(vsF);
    try {
        ::RecalcSheet(*gConn, lngReportID, sheet, gCurYear, gReportPeriod);
    } catch (const DbError& e) {
        ShowCustomReportError(e);
    }
}

void frmACustomReportData::vsF_EnterCell() {
    const int r = vsF->Row(), c = vsF->Col();
    if (r < 1 && c < 1) return;
    // Column letters from the heading row and the number from the heading column make the name:
    // column 2 and row 7 give "B7".
    txtPosition->setText(vsF->TextMatrix(0, std::max(c, 0)) + vsF->TextMatrix(std::max(r, 0), 0));
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select Formula from ACustomReportData where ReportID=? and Col=? and \"Row\"=?"),
        {lngReportID, c, r});
    if (rs.IsEOF()) {
        txtData->clear();
    } else {
        const QString formula = FieldValue(rs.Fields(0)).toString();
        // The formula takes precedence over the shown result, because leaving the cell stores
        // whatever the box holds; with the result in the box, merely passing through the cell
        // would replace its formula by a fixed figure.
        txtData->setText(formula.isEmpty() ? vsF->TextMatrix(r, c) : formula);
    }
    if (r >= 1 && c >= 1) {
        shpRectangle->show();
        PlaceCellFrame();
    }
}

// Runs one storing call and turns both ways of failing, a thrown DbError and a returned refusal
// text, into a message box and false. True means that the call was not refused, so the caller may
// bring the grid into line.
template <class F>
bool frmACustomReportData::Store(F work) {
    QString refused;
    try {
        refused = work();
    } catch (const DbError& e) {
        ShowCustomReportError(e);
        return false;
    }
    if (refused.isEmpty()) return true;
    ui::MsgBox(refused, ui::vbInformation, QStringLiteral("提示"));
    return false;
}

// Stores the box's text for the current cell. Plain text becomes the value with an empty formula,
// which also removes a formula stored earlier. Text beginning with "=" is evaluated and stored
// with its result: "=1+2" gives the formula "=1+2" and the value "3.00". Other cells that refer to
// this one change only when RecalcSheet runs.
bool frmACustomReportData::SheetSaveCell() {
    const int r = vsF->Row(), c = vsF->Col();
    // With no data cell or no report there is nothing to store; true keeps callers from treating
    // this as a failed store.
    if (r < 1 || c < 1 || lngReportID < 0) return true;
    const QString t = txtData->text();
    QString value = t;
    QString formula;
    if (t.startsWith(QLatin1Char('='))) {
        // The context lives for this one evaluation, so account figures are read afresh and not
        // carried over from an earlier edit.
        FormulaContext ctx;
        ctx.conn = gConn.get();
        ctx.year = gCurYear;
        ctx.period = gReportPeriod;
        GridSheet sheet(vsF);
        value = CellFormulaEval(ctx, sheet, t.mid(1));
        formula = t;
        vsF->SetTextMatrix(r, c, value);
    }
    return Store([&] { return SheetStoreCell(*gConn, lngReportID, r, c, value, formula); });
}

void frmACustomReportData::SheetSetAlignment(const QString& alignWord) {
    const int r = vsF->Row(), c = vsF->Col();
    if (r < 1 || c < 1 || lngReportID < 0) return;
    // The grid changes only after the book has accepted the alignment, so the two agree when the
    // change is refused.
    if (Store([&] { return SheetStoreAlignment(*gConn, lngReportID, r, c, alignWord); }))
        vsF->SetCell(flexcpAlignment, r, c, AlignOf(alignWord));
}

void frmACustomReportData::SheetSaveColWidths() {
    QList<int> widths;
    // All data columns are collected, because the store replaces the whole set; the heading column
    // 0 has no stored width.
    for (int c = 1; c < vsF->Cols(); ++c) widths << vsF->ColWidth(c);
    Store([&] { return SheetStoreColWidths(*gConn, lngReportID, widths); });
}

void frmACustomReportData::RefreshAfterChange() {
    // The stored sheet is what counts: reread it as the grid must show it.
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("select \"Rows\",Cols from ACustomReport where ReportID=?"), {lngReportID});
    if (rs.IsEOF()) return;
    // Set before the grid is cleared and resized. Otherwise a LeaveCell raised by that would store
    // the box's old text under a row and column that now belong to another cell.
    leaving_ = true;
    vsF->SetRedraw(false);
    vsF->Clear(flexClearScrollable, flexClearEverything);
    vsF->SetRows(FieldValue(rs.Fields(0)).toInt() + 1);
    vsF->SetCols(FieldValue(rs.Fields(1)).toInt() + 1);
    WriteHeadings();
    SheetLoadColWidths();
    SheetLoadCells();
    // Rows may have been added, so the height is given to the whole grid again.
    vsF->SetRowHeight(-1, 300);
    vsF->SetRedraw(true);
    leaving_ = false;
    // The edit box must hold what the current cell now stores, or leaving the
    // cell would write the text of the cell that moved away into it.
    ShowButtons(false);
    if (vsF->Row() >= 1 && vsF->Col() >= 1) vsF_EnterCell();
}

void frmACustomReportData::SheetInsertRow() {
    if (lngReportID < 0) return;
    // Without a current data row the new row goes in at the top.
    const int r = std::max(1, vsF->Row());
    if (Store([&] { return SheetStoreInsertRow(*gConn, lngReportID, r); })) RefreshAfterChange();
}

void frmACustomReportData::SheetDeleteRow() {
    if (lngReportID < 0) return;
    const int r = vsF->Row();
    if (r < 1 || vsF->Col() < 1) return; // no data cell current: nothing to delete
    if (Store([&] { return SheetStoreDeleteRow(*gConn, lngReportID, r); })) {
        RefreshAfterChange();
        if (vsF->Rows() > 1) {
            // The selection stays on the same number, which now holds the row that moved up, or
            // goes to the new last row: after deleting row 10 of 10 it is row 9.
            vsF->Select(std::min(r, vsF->Rows() - 1), std::max(1, vsF->Col()));
            vsF_EnterCell();
        } else {
            // The last row is gone, so the frame, the position and the box have no cell left to
            // describe.
            shpRectangle->hide();
            txtPosition->clear();
            txtData->clear();
        }
    }
}

void frmACustomReportData::SheetInsertColumn() {
    if (lngReportID < 0) return;
    const int c = std::max(1, vsF->Col());
    if (Store([&] { return SheetStoreInsertColumn(*gConn, lngReportID, c); })) {
        RefreshAfterChange();
        if (vsF->Row() >= 1 && vsF->Col() >= 1) PlaceCellFrame();
    }
}

void frmACustomReportData::SheetDeleteColumn() {
    if (lngReportID < 0) return;
    const int c = vsF->Col();
    if (c < 1) return;
    if (Store([&] { return SheetStoreDeleteColumn(*gConn, lngReportID, c); })) {
        // Hidden first, as the framed column no longer exists; RefreshAfterChange brings the frame
        // back through vsF_EnterCell if a data cell is still current.
        shpRectangle->hide();
        RefreshAfterChange();
    }
}

void frmACustomReportData::SheetPrint() {
    // The row numbers and the frame belong to the screen and not to the printed report; both are
    // restored after PrintGrid returns.
    vsF->SetColHidden(0, true);
    shpRectangle->hide();
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select Company from cMyinfo"));
    // Without a company row the global keeps the name it already had.
    if (!rs.IsEOF()) gPrintCompany = FieldValue(rs.Fields(0)).toString();
    // The month is the period the figures are computed for.
    const QString header = QStringLiteral("编制单位:") + gPrintCompany + QStringLiteral("|") +
                           QString::number(gCurYear) + QStringLiteral("年") + QString::number(gReportPeriod) +
                           QStringLiteral("月|单位:元|");
    // For year 2024 and period 5 the header has the company after "编制单位:", then "2024年5月", then
    // "单位:元", parted by bars.
    PrintGrid(QString::number(lngReportID), QStringLiteral("Account"), 10, vsF, 0, 3, header, 0, QString(), QString(),
              false, false, 1, false, QString(), QString());
    vsF->SetColHidden(0, false);
    if (vsF->Row() >= 1 && vsF->Col() >= 1) {
        shpRectangle->show();
        PlaceCellFrame();
    }
}

// The three alignment buttons hand on the very words kept in AlignStyle, which AlignOf
// understands. The help button is caught here and does nothing, and captions not listed go to the
// base class.
void frmACustomReportData::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("增行"))
        SheetInsertRow();
    else if (word == QStringLiteral("删行"))
        SheetDeleteRow();
    else if (word == QStringLiteral("增列"))
        SheetInsertColumn();
    else if (word == QStringLiteral("删列"))
        SheetDeleteColumn();
    else if (word == QStringLiteral("居左"))
        SheetSetAlignment(QStringLiteral("左"));
    else if (word == QStringLiteral("居中"))
        SheetSetAlignment(QStringLiteral("中"));
    else if (word == QStringLiteral("居右"))
        SheetSetAlignment(QStringLiteral("右"));
    else if (word == QStringLiteral("打印"))
        SheetPrint();
    else if (word != QStringLiteral("帮助"))
        WorkDialog::kvbGroup_Click(index);
}

void frmACustomReportData::Form_KeyDown(int& keyCode, int& shift) {
    // Other letters with this shift bit stop here and do not reach the base class; keys without
    // the bit go on as usual.
    if ((shift & 2) && keyCode != 'P' && keyCode != 'Q') return; // only 打印 and 退出 have letters here
    WorkDialog::Form_KeyDown(keyCode, shift);
}

// Goes right, then to column 1 of the next row: in a sheet of 10 by 10, J3 leads to A4. From the
// last cell the focus goes to the edit box, since there is no cell to follow. The cell being left
// is stored by the LeaveCell handler.
void frmACustomReportData::EnterToNextCell() {
    const int row = std::max(1, vsF->Row()), col = std::max(1, vsF->Col());
    if (col + 1 < vsF->Cols())
        vsF->Select(row, col + 1);
    else if (row + 1 < vsF->Rows())
        vsF->Select(row + 1, 1);
    else
        txtData->setFocus();
}

bool frmACustomReportData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtData && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Stored, the next cell takes the keyboard; a cell not stored
            // stays a pending edit in the box.
            if (SheetSaveCell()) {
                ShowButtons(false);
                EnterToNextCell();
                vsF->setFocus();
            }
            // Enter counts as handled whether or not the cell was stored, so neither the box nor
            // the base class acts on it again.
            return true;
        }
    }
    return WorkDialog::eventFilter(watched, event);
}

void frmACustomReportData::resizeEvent(QResizeEvent* event) {
    WorkDialog::resizeEvent(event);
    const int w = geom::Width(this);
    const int h = geom::Height(this);
    if (Line1) geom::SetWidth(Line1, w);
    geom::SetWidth(vsF, std::max(600, w - 50));
    // The box runs from its own left edge to the grid's right edge: in a window 9000 wide, with
    // the box at 2520, it gets 6430 and the grid 8950. The lower limits keep sizes positive in a
    // very small window.
    geom::SetWidth(txtData, std::max(300, w - 50 - geom::Left(txtData)));
    geom::SetHeight(vsF, std::max(600, h - geom::Top(vsF) - 400));
    // A hidden frame stays hidden; a visible one is placed anew, because the cells may have
    // shifted with the new size.
    if (shpRectangle->isVisible()) PlaceCellFrame();
}
