/*
 * Runs the two grid windows in which account balances are typed before a book is started: one for
 * the start period, one for the periods before it. Their common base keeps the figures in rows_
 * and shows entry i in grid row i + 2, below two heading rows. A typed amount passes ValidateEdit,
 * then AfterEdit stores it in rows_, has the parent sums worked out and writes the moved rows back
 * to the grid. BookStarted and EditMode decide whether a cell opens, and DataChanged whether
 * closing asks to save. Each load takes a stamp before it reads, and the save passes that stamp to
 * SaveLoadedRows, whose non-empty answer means the save was refused.
 */
#include "accounting/newbook/balance_windows.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "common/login_state.h"
#include "common/report_catalogue.h"
#include "common/text_procs.h"
#include "platform/runtime/runtime.h"
#include "common/work_log.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "masters/partner_accounts.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVarLengthArray>

#include <cmath>
#include <optional>
#include <utility>

namespace {

const QString kMerges = QStringLiteral("1,1,0,2|1,2,0,2|1,3,0,2|1,4,0,2|1,5,2,0|1,7,0,2|2,5,0,0|2,6,0,0|");

// Room for an amount's text written by AmountTextInto.
constexpr int kAmountRoom = rt::kNumberTextRoom;

// An amount as the grid takes it: empty for 0, else its fifteen-digit text
// written into out when the common fast path can (nearly every amount),
// giving the length; anything else gives -1 and goes the general way.
int AmountTextInto(double v, char16_t* out) {
    // Length 0 is a valid result and leaves the cell empty, so callers must test for a negative
    // length, not for zero, before taking the general way.
    if (v == 0) return 0;
    const int n = rt::NumberTextInto(v, out);
    return n > 0 ? n : -1;
}

// Writes the amount into a cell without a string of its own.
void PutAmount(FlexGrid* g, int row, int col, double v) {
    char16_t buf[kAmountRoom];
    const int n = AmountTextInto(v, buf);
    if (n < 0)
        g->SetTextMatrix(row, col, QString::number(v, 'g', 15));
    else
        g->SetTextMatrixView(row, col, QStringView(buf, n));
}

int FirstLevelLength() {
    // The first character of the structure is the length: "4222" gives 4. An empty text or a first
    // character that is no digit makes toInt return 0, and 4 is used instead.
    const int n = gAccStruct.left(1).toInt();
    return n > 0 ? n : 4;
}

void Info(const QString& text) { FormParts::Info(text); }

} // namespace

// ---- the grid ----------------------------------------------------------------

BalanceWindow::BalanceWindow(QWidget* parent) : WorkWindow(parent) {
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 120, 1000, 8655, 5900);
    vsF1->SetEditable(false);
    // Both signals are needed: coming back to the grid on the same cell changes no row or column,
    // yet the cell has to open again.
    connect(vsF1, &FlexGrid::RowColChange, this, [this] { EnterCell(); });
    connect(vsF1, &FlexGrid::GotFocus, this, [this] { EnterCell(); });
    // EnterCell has already decided whether this cell may be edited, so a click merely reopens an
    // editor that was closed without leaving the cell.
    connect(vsF1, &FlexGrid::Click, this, [this] {
        if (vsF1->Editable() && !vsF1->IsEditing()) vsF1->EditCell();
    });
    connect(vsF1, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF1->SetEditMaxLength(col >= 3 && col <= 5 ? 14 : 0); });
    AmountCells(vsF1, [](int col) { return col >= 3 && col <= 5; });
    // Setting the key to 0 drops the character. The minus sign passes before the filter and can
    // therefore land anywhere in the text; ValidateEdit empties whatever does not read as a
    // number.
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& key) {
        if (BookStarted) return;
        if (!EditMode) {
            Info(QStringLiteral("请点击修改后进行数据录入操作"));
            key = 0;
            return;
        }
        if (key == '-') return;
        if (col >= 3 && col <= 5)
            key =
                DbAccess::FilterNumberKey(key, vsF1->EditText(), 2, vsF1->EditSelStart(), vsF1->EditSelLength(), false);
    });
    connect(vsF1, &FlexGrid::ChangeEdit, this, [this] {
        if (EditMode) DataChanged = true;
    });
    // Text that is no number, and a plain "0", become an empty cell. "0.00" passes here and turns
    // empty when AfterEdit has the row written again, since PutAmount writes nothing for 0.
    connect(vsF1, &FlexGrid::ValidateEdit, this, [this](int, int col, bool&) {
        if (BookStarted || col < 3 || col > 5) return;
        bool numeric = false;
        const QString num = MoneyToNumText(vsF1->EditText());
        num.toDouble(&numeric);
        vsF1->SetEditText(numeric && num != QStringLiteral("0") ? num : QString());
    });
    connect(vsF1, &FlexGrid::AfterEdit, this, [this](int row, int col) {
        if (BookStarted || col < 3 || col > 5 || row < 2 || row - 2 >= rows_.size()) return;
        // The figure must be in rows_ before the recalculation, because the sums are built from
        // rows_ and not from the grid's texts.
        rows_[row - 2].col(col) = vsF1->ValueMatrix(row, col);
        RecalcParentTotals(vsF1->TextMatrix(row, 0), row);
    });
    connect(vsF1, &FlexGrid::KeyDown, this, [this](int& key, int) {
        if (key != 13) return;
        key = 0;
        EnterMove();
    });
    // A cell opens its editor as it is entered, so Enter nearly always meets
    // one: the amount is taken, then the cursor moves as Enter on the grid
    // moves it, before the next key is read. Tab goes the same way.
    connect(vsF1, &FlexGrid::KeyDownEdit, this, [this](int, int, int& key, int shift) {
        // Tab with the shift bit set is left to the grid, so going backwards keeps its usual way.
        if (key != 13 && !(key == 9 && !(shift & 1))) return;
        key = 0;
        // When the editor refuses to close, the cursor stays, so that the text can be corrected in
        // its own cell.
        if (vsF1->FinishEditing()) EnterMove();
    });
}

void BalanceWindow::EnterMove() {
    if (EditMode && !BookStarted) {
        // Entering, Enter goes only to cells that take an amount: a parent
        // account's row, whose figures are its children's sums, is passed by.
        SelectNextKeyCell(vsF1, [this](int row, int col) { return row - 2 < rows_.size() && CellOpens(row, col); });
        return;
    }
    // Column 3, then 4 and 5 of the same row, then column 3 of the next row;
    // hidden columns (4 and 5 of period 1) are passed by.
    const int r = vsF1->Row();
    int c = vsF1->Col();
    if (c < 3 || c > 5) return;
    // In period 1, starting from column 3, columns 4 and 5 are hidden, c ends at 6, and the cursor
    // goes to column 3 of the next row. On the last row it stays where it is.
    do {
        ++c;
    } while (c <= 5 && vsF1->ColHidden(c));
    if (c <= 5)
        vsF1->Select(r, c);
    else if (r + 1 < vsF1->Rows())
        vsF1->Select(r + 1, 3);
}

// Sets up headings, formats, hidden columns and widths without touching the body texts, and turns
// drawing on again at its end. ShowRows relies on that last step, having turned drawing off
// itself.
void BalanceWindow::FormatBalanceGrid(bool periodOne) {
    FlexGrid* g = vsF1;
    g->SetRedraw(false);
    g->SetFixedRows(2);
    if (g->Cols() != 7) g->SetCols(7);
    g->SetFixedCols(0);
    // Merging is confined to the fixed heading rows, so neighbouring accounts with equal texts or
    // amounts keep their own cells.
    g->SetMergeCells(flexMergeFixedOnly);
    // These columns carry the same heading in both rows and merge downwards. Columns 4 and 5 share
    // their upper text instead and merge across row 0, above the debit and credit headings.
    for (int c : {0, 1, 2, 3, 6}) g->SetMergeCol(c, true);
    g->SetMergeRow(0, true);
    const QStringList top{QStringLiteral("科目代码"), QStringLiteral("科目名称"),     QStringLiteral("方向"),
                          QStringLiteral("年初余额"), QStringLiteral("本年累计发生"), QStringLiteral("本年累计发生"),
                          QStringLiteral("期初余额")};
    const QStringList second{QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("方向"),
                             QStringLiteral("年初余额"), QStringLiteral("借方"),     QStringLiteral("贷方"),
                             QStringLiteral("期初余额")};
    for (int c = 0; c < 7; ++c) {
        g->SetTextMatrix(0, c, top[c]);
        g->SetTextMatrix(1, c, second[c]);
    }
    for (int c = 3; c <= 6; ++c) {
        g->SetColDataType(c, flexDTCurrency);
        g->SetColFormat(c, QStringLiteral("#,##0.00"));
    }
    // At the start of period 1 nothing has accumulated in the year and the period's opening
    // balance is the year's, so the year's opening column is enough.
    for (int c = 4; c <= 6; ++c) g->SetColHidden(c, periodOne);
    SetGridFormat(g, QStringLiteral("<<^>>>>"), false);
    // Column -1 stands for all columns, so the general width has to come before the three single
    // ones, which it would otherwise overwrite.
    g->SetColWidth(-1, 1000);
    g->SetColWidth(0, 1500);
    g->SetColWidth(1, 1500);
    g->SetColWidth(2, 600);
    g->SetRedraw(true);
}

// Replaces everything shown by the given rows and ends with editing off and nothing marked as
// changed. A caller that wants entry to go on must set EditMode after this call.
void BalanceWindow::ShowRows(BalanceRows rows, bool periodOne) {
    rows_ = std::move(rows);
    FlexGrid* g = vsF1;
    g->SetRedraw(false);
    // The headings are merged again once the rows stand (FormatBalanceGrid);
    // meanwhile no cell written needs the merges worked out.
    g->SetMergeCells(flexMergeNever);
    // Going down to the two heading rows first drops the earlier body rows, so none of their
    // contents can remain under the new ones.
    g->SetRows(2);
    g->SetCols(7);
    g->SetRows(2 + rows_.size());
    // Every row is an outline node at its account's level, set for all rows
    // in one step; the amounts are written without a string per cell.
    QVector<FlexRowOutline> outline(rows_.size());
    qsizetype characters = 0;
    // An estimate per row: code, name, one character for the side and ten for each of the four
    // amounts. A code of 4 and a name of 6 characters count 4 + 6 + 1 + 40 = 51.
    for (const BalanceRow& r : std::as_const(rows_)) characters += r.code.size() + r.name.size() + 1 + 4 * 10;
    g->ReserveText(characters);
    // Levels already worked out, indexed by code length, with -1 for a length not met yet.
    // Accounts with codes of equal length thus share one call of GetAccLevel.
    QVarLengthArray<short, 32> levelOfLength;
    for (int i = 0; i < rows_.size(); ++i) {
        const BalanceRow& r = std::as_const(rows_)[i];
        const int gr = i + 2;
        // The cells below are views into these buffers and into general, so both must live until
        // SetRowTextsView has run for the row. Passing a view of a temporary string instead would
        // leave it dangling.
        char16_t amounts[4][kAmountRoom];
        QString general[4];
        QStringView cells[7] = {r.code, r.name, r.side};
        for (int c = 3; c <= 6; ++c) {
            const int n = AmountTextInto(r.col(c), amounts[c - 3]);
            if (n >= 0) {
                cells[c] = QStringView(amounts[c - 3], n);
            } else {
                general[c - 3] = QString::number(r.col(c), 'g', 15);
                cells[c] = general[c - 3];
            }
        }
        g->SetRowTextsView(gr, 0, cells, 7);
        outline[i].node = true;
        // The level follows from the code's length alone.
        const qsizetype length = r.code.size();
        if (length >= levelOfLength.size()) levelOfLength.resize(length + 1, -1);
        if (levelOfLength[length] < 0) levelOfLength[length] = GetAccLevel(r.code);
        outline[i].level = levelOfLength[length];
    }
    g->SetRowOutlines(2, outline);
    // This also brings back the heading merges and the drawing switched off above, so it has to
    // follow the last cell written.
    FormatBalanceGrid(periodOne);
    EditMode = false;
    DataChanged = false;
}

void BalanceWindow::ClearRows(bool periodOne) {
    rows_.clear();
    vsF1->SetRows(2);
    // Leaving a single column makes FormatBalanceGrid find a count other than 7 and lay out the
    // columns anew.
    vsF1->SetCols(1);
    FormatBalanceGrid(periodOne);
}

// Column 6 does not open for typing, and neither does a parent account's row, whose figures come
// from the rows below it. The grid row is turned into an index of rows_ by taking off the two
// heading rows.
bool BalanceWindow::CellOpens(int row, int col) const { return col >= 3 && col <= 5 && !IsParentRow(rows_, row - 2); }

void BalanceWindow::EnterCell() {
    if (BookStarted) return;
    // The grid is closed first and opened again only after every test below has passed, so a cell
    // left through one of the returns cannot be typed into.
    vsF1->SetEditable(false);
    // While entering, Tab goes from cell to cell rather than out of the grid
    // and back into the cell it left.
    vsF1->SetTabBehavior(EditMode ? flexTabCells : flexTabControls);
    if (!EditMode) return;
    const int r = vsF1->Row(), c = vsF1->Col();
    if (r < 2 || r - 2 >= rows_.size() || !CellOpens(r, c)) return;
    vsF1->SetEditable(true);
    if (!vsF1->IsEditing()) vsF1->EditCell();
}

// Takes a grid row, not an index of rows_, and ignores rows outside the body. The parents are
// found from the row's place in rows_, so the code passed in plays no part.
void BalanceWindow::RecalcParentTotals(const QString& code, int row) {
    Q_UNUSED(code);
    if (row < 2 || row - 2 >= rows_.size()) return;
    int first = 0, last = 0;
    // Receives the indexes of the rows whose figures moved. The leading :: in the call below is
    // required: without it the name would mean this member, which hides the free function.
    QVector<int> changed;
    ::RecalcParentTotals(rows_, row - 2, FirstLevelLength(), &first, &last, &changed);
    // Only the rows whose figures moved are written again, the entered row
    // always (its typed text takes the grid's format).
    vsF1->SetRedraw(false);
    // If the entered row is already listed, it is simply written twice with the same figures.
    changed.append(row - 2);
    for (int i : changed)
        for (int c = 3; c <= 6; ++c) PutAmount(vsF1, i + 2, c, rows_[i].col(c));
    vsF1->SetRedraw(true);
}

// Writes the rows from first to last, both included, counted as indexes of rows_. There is no
// range check, so the caller must keep within the list; a last of -1, as for an empty list, writes
// nothing.
void BalanceWindow::ShowGroup(int first, int last) {
    vsF1->SetRedraw(false);
    for (int i = first; i <= last; ++i)
        for (int c = 3; c <= 6; ++c) PutAmount(vsF1, i + 2, c, rows_[i].col(c));
    vsF1->SetRedraw(true);
}

// The sums are taken from rows_, so an amount still in an open editor does not count. The button
// handlers finish the editor before they come here.
void BalanceWindow::CheckBalances() { Info(BalanceCheckMessage(CheckBalanceSums(rows_, FirstLevelLength()))); }

// EditMode must be set before this call, since EnterCell opens no cell without it.
void BalanceWindow::StartEntry() {
    // The keyboard goes to the grid, on the amount cell it stands on when that
    // one takes an amount, else on the first that does.
    const int r = vsF1->Row(), c = vsF1->Col();
    if (!(r >= 2 && r - 2 < rows_.size() && !vsF1->ColHidden(c) && CellOpens(r, c))) {
        // Looks row by row for the first visible cell that opens, and found ends both loops. If
        // there is none, the selection stays and EnterCell opens nothing.
        bool found = false;
        for (int i = 0; i < rows_.size() && !found; ++i)
            for (int col = 3; col <= 5 && !found; ++col)
                if (!vsF1->ColHidden(col) && CellOpens(i + 2, col)) {
                    vsF1->Select(i + 2, col);
                    found = true;
                }
    }
    vsF1->setFocus();
    // Called directly as well, because a grid that already has the focus gets no new focus signal
    // from setFocus.
    EnterCell();
}

void BalanceWindow::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Enter as Tab, but in the grid, which moves by Enter itself.
        QWidget* f = QApplication::focusWidget();
        // The cell editor may hold the focus in place of the grid, hence the second test for
        // widgets inside it.
        if (f && (f == vsF1 || vsF1->isAncestorOf(f))) return;
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    if (keyAscii == '\'') keyAscii = 0;
}

void BalanceWindow::closeEvent(QCloseEvent* event) {
    // The open cell is finished before the question, so that its amount has reached rows_ if the
    // answer is to save.
    if (vsF1->IsEditing()) vsF1->FinishEditing();
    // The closing_ flag is set once a close goes through, so a further close event does not ask a
    // second time.
    if (EditMode && DataChanged && !closing_) {
        const int a = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (a == ui::vbCancel) {
            event->ignore();
            return;
        }
        if (a == ui::vbYes && !SaveEntries()) {
            event->ignore(); // a refused or failed save keeps the entries open
            return;
        }
    }
    closing_ = true;
    WriteWorkLog(caption_, 18);
    WorkWindow::closeEvent(event);
}

// ---- opening balances --------------------------------------------------------

frmAccInitialize::frmAccInitialize(QWidget* parent) : BalanceWindow(parent) {
    setObjectName(QStringLiteral("frmAccInitialize"));
    caption_ = QStringLiteral("科目余额初始化");
    // The load reads the book once and writes its two log rows together:
    // one commit, one wait for the disk.
    std::optional<Transaction> load;
    try {
        if (gConn && gConn->IsOpen()) load.emplace(*gConn);
    } catch (const DbError&) {}
    // If the flag cannot be read, the book counts as not started and the window gets the full set
    // of buttons.
    bool started = false;
    try {
        started = GetStartFlag();
    } catch (const DbError&) {}
    // The captions are strung together, two characters each: a started book gets 打印 and 帮助, any
    // other also 保存, 清除, 修改 and 检验.
    InitForm(QStringLiteral("Others"), gMenuKey,
             started ? QStringLiteral("打印帮助") : QStringLiteral("保存打印清除修改检验帮助"), this, caption_);
    geom::Resize(this, 9010, 7470);
    geom::SetGeometry(vsF1, 120, 700, 8655, 6300);
    LayoutFrame();
    // The start period and BookStarted must stand before the load: the period selects the rows and
    // the hidden columns, and the flag governs the cells.
    StartPeriod = GetStartMonth();
    BookStarted = started;
    LoadOpeningGrid();
    EditMode = false;
    DataChanged = false;
    WriteOpeningLog(this, caption_);
    try {
        if (load) load->Commit();
    } catch (const DbError&) {}
}

void frmAccInitialize::LoadOpeningGrid() {
    BalanceRows rows;
    try {
        // The stamp is taken before the rows are read, so a change between
        // the two refuses the save rather than slip under it.
        loaded_.Take(*gConn, PeriodBalanceRows(gCurYear, StartPeriod));
        rows = LoadOpeningRows(*gConn, gCurYear, StartPeriod, GetStartFlag());
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    // After a failed read rows is still empty, so the window shows bare headings rather than
    // figures from an earlier load.
    ShowRows(std::move(rows), StartPeriod == 1);
}

// Returns true only when the rows were written. After a database error or a refusal EditMode and
// DataChanged stay as they were, so the entries can be saved again or are asked about on closing.
bool frmAccInitialize::SaveOpeningBalances() {
    if (vsF1->IsEditing() && !vsF1->FinishEditing()) return false;
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 0);
    QString stale;
    try {
        // The write is handed over as a lambda together with the stamp taken at load, which lets
        // SaveLoadedRows refuse rows changed in the meantime. Its text is empty when there is
        // nothing to refuse.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            ::SaveOpeningBalances(*gConn, rows_, gCurYear, StartPeriod, gIsCombine, GetArApAccID(*gConn, true),
                                  GetArApAccID(*gConn, false));
            return true;
        });
    } catch (const DbError& e) {
        // The progress prompt is taken down before the message appears; the refusal and the normal
        // end below do the same.
        frmPrompt::pubShowMe(QString(), false, false, 0);
        Info(OpeningErrorText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        Info(stale);
        return false;
    }
    EditMode = false;
    DataChanged = false;
    vsF1->SetEditable(false);
    frmPrompt::pubShowMe(QString(), false, false, 0);
    return true;
}

void frmAccInitialize::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    // The open amount is taken into rows_ before a button acts on it. 退出 is left out because
    // closeEvent finishes the editor itself.
    if (vsF1->IsEditing() && word != QStringLiteral("退出")) vsF1->FinishEditing();
    if (word == QStringLiteral("清除")) {
        if (BookStarted) return;
        // Parents and children are set to 0 alike, so the sums still agree without a
        // recalculation. The stored balances keep their figures until 保存.
        for (BalanceRow& r : rows_)
            for (double& a : r.amount) a = 0;
        ShowGroup(0, int(rows_.size()) - 1);
        EditMode = true;
        StartEntry();
    } else if (word == QStringLiteral("修改")) {
        if (EditMode)
            Info(EditStateMessage(word));
        else {
            Info(msg::EditAllowed());
            EditMode = true;
            if (!BookStarted) StartEntry();
        }
    } else if (word == QStringLiteral("保存")) {
        if (!EditMode)
            Info(EditStateMessage(word));
        else if (!BookStarted)
            SaveOpeningBalances();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aInit"), QStringLiteral("Others"), 5, vsF1, 2, 0, QString(), 0, QString(), QString(),
                  false, false, 0, false, QString(), kMerges);
    } else if (word == QStringLiteral("检验")) {
        CheckBalances();
    } else {
        BalanceWindow::kvbGroup_Click(index);
    }
}

// ---- balances of earlier periods ----------------------------------------------

frmAccIniBalEdit::frmAccIniBalEdit(QWidget* parent) : BalanceWindow(parent) {
    setObjectName(QStringLiteral("frmAccIniBalEdit"));
    caption_ = QStringLiteral("以往期间余额");
    bool started = false;
    try {
        started = GetStartFlag();
    } catch (const DbError&) {}
    FormParts::Caption(this, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 240, 765);
    kvTPeriod = FormParts::LookupBox(this, QStringLiteral("kvTPeriod"), 2, 1080, 735, 900);
    setTabOrder(kvTPeriod, vsF1); // the period above, then its grid
    InitForm(QStringLiteral("Account"), gMenuKey,
             started ? QStringLiteral("打印清除帮助") : QStringLiteral("保存打印删除清除修改检验帮助"), this, caption_);
    geom::Resize(this, 9010, 7470);
    geom::SetGeometry(vsF1, 120, 1200, 8655, 5800);
    LayoutFrame();
    BookStarted = started;
    StartPeriod = GetStartMonth();
    // The box is filled before its signals are connected, and periodTag_ notes the period whose
    // rows the grid shows. The first load is therefore the explicit one further down.
    kvTPeriod->SetText(QStringLiteral("1"));
    periodTag_ = kvTPeriod->Text();
    try {
        AddReport(QStringLiteral("aElapsedBal"), caption_, caption_);
    } catch (const DbError&) {}
    connect(kvTPeriod, &kvText::GotFocus, this, [this] { kvTPeriod->SetMaxLength(2); });
    connect(kvTPeriod, &kvText::KeyPress, this, [this](int& k) {
        k = DbAccess::FilterNumberKey(k, kvTPeriod->Text(), 0, kvTPeriod->SelStart(), kvTPeriod->SelLength(), false);
    });
    // Validation comes first because it may rewrite or refuse the text. Rows are read again only
    // if the period differs from the one shown, so merely passing through the box does not discard
    // typed amounts.
    connect(kvTPeriod, &kvText::LostFocus, this, [this] {
        PeriodValidate();
        if (kvTPeriod->Text() != periodTag_) LoadPeriodGrid();
        periodTag_ = kvTPeriod->Text();
    });
    connect(kvTPeriod, &kvText::BtnClick, this, [this] { PeriodLookup(); });
    LoadPeriodGrid();
    DataChanged = false;
    EditMode = false;
    WriteOpeningLog(this, caption_);
}

// A blank box, or a text that is no number, gives 0.
int frmAccIniBalEdit::Period() const { return int(MoneyToNumText(kvTPeriod->Text()).toDouble()); }

// Offers only periods before the start period. Field 0 of the picker's result tells whether a row
// was chosen and field 1 holds its period, which is then loaded under the same test as a typed
// one.
void frmAccIniBalEdit::PeriodLookup() {
    gPopSQL = QStringLiteral("Select period as 会计期间 From aPeriod Where Year=") + QString::number(gCurYear) +
              QStringLiteral(" and Period<") + QString::number(StartPeriod);
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) {
        kvTPeriod->SetText(gPopResult.value(1).toString());
        if (kvTPeriod->Text() != periodTag_) LoadPeriodGrid();
        periodTag_ = kvTPeriod->Text();
    }
}

// Accepts a period that lies before the start period and stands in aPeriod for the current year.
// With a start period of 5, "3" is accepted if the table holds it, while "5" is refused without a
// query.
void frmAccIniBalEdit::PeriodValidate() {
    const QString t = kvTPeriod->Text().trimmed();
    const int p = Period();
    if (!t.isEmpty() && p < StartPeriod) {
        try {
            const QVariant v = gConn->Scalar(QStringLiteral("Select Period From aPeriod Where \"Year\"=? And Period=?"),
                                             {int(gCurYear), p});
            if (v.isValid()) {
                // The stored number replaces the typed text, so "03" becomes "3" and compares
                // equal to periodTag_ when period 3 is already shown.
                kvTPeriod->SetText(v.toString());
                return;
            }
        } catch (const DbError&) {}
    }
    // The start month itself is shown at load of a book that starts in January.
    if (!(StartPeriod == 1 && p == 1 && t == QStringLiteral("1"))) RefuseCode(kvTPeriod);
}

void frmAccIniBalEdit::LoadPeriodGrid() {
    if (kvTPeriod->Text().trimmed().isEmpty()) {
        FormatBalanceGrid(false);
        return;
    }
    const int p = Period();
    BalanceRows rows;
    try {
        loaded_.Take(*gConn, PeriodBalanceRows(gCurYear, p)); // before the read, as above
        rows = LoadPeriodRows(*gConn, gCurYear, p, StartPeriod);
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    ShowRows(std::move(rows), p == 1);
}

// The year's opening balance can be typed in period 1 alone, where columns 4 and 5 are hidden. In
// later periods those two columns take the amounts under the base rule.
bool frmAccIniBalEdit::CellOpens(int row, int col) const {
    if (col == 3) return Period() == 1;
    return BalanceWindow::CellOpens(row, col);
}

// Forgetting periodTag_ along with the text makes the next period typed count as different, even
// the same one again, so its rows are loaded. The box is enabled here because 修改 locks it.
void frmAccIniBalEdit::ClearPeriodWindow() {
    kvTPeriod->SetText(QString());
    periodTag_.clear();
    ClearRows(false);
    EditMode = false;
    kvTPeriod->setEnabled(true);
}

bool frmAccIniBalEdit::SavePeriodBalances() {
    if (vsF1->IsEditing() && !vsF1->FinishEditing()) return false;
    if (kvTPeriod->Text().trimmed().isEmpty()) {
        Info(QStringLiteral("会计期间不能为空。"));
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 0);
    // Only the period loaded is compared: one typed since has nothing of its own stored to compare.
    if (kvTPeriod->Text() != periodTag_) loaded_.Forget();
    QString stale;
    try {
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            ::SavePeriodBalances(*gConn, rows_, gCurYear, Period(), StartPeriod);
            return true;
        });
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        Info(OpeningErrorText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        Info(stale);
        return false;
    }
    DataChanged = false;
    EditMode = false;
    // The box is emptied only after the write, which reads its period from there. Unlike the
    // opening window, this one ends a save without rows, ready for another period.
    ClearPeriodWindow();
    frmPrompt::pubShowMe(QString(), false, false, 0);
    return true;
}

bool frmAccIniBalEdit::DeletePeriodBalances() {
    if (kvTPeriod->Text().trimmed().isEmpty()) {
        Info(QStringLiteral("会计期间不能为空。"));
        return false;
    }
    // Anything but OK, closing the question included, leaves the stored balances alone.
    if (ui::MsgBox(msg::ConfirmDelete(), ui::vbOKCancel | ui::vbInformation, msg::Title()) != ui::vbOK) return false;
    frmPrompt::pubShowMe(QStringLiteral("正在删除数据......"), false, true, 0);
    try {
        ::DeletePeriodBalances(*gConn, gCurYear, Period(), StartPeriod);
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        Info(OpeningErrorText(e));
        return false;
    }
    // Comes after the deletion for the same reason as in the save: Period() would give 0 once the
    // box is empty.
    ClearPeriodWindow();
    frmPrompt::pubShowMe(QString(), false, false, 0);
    return true;
}

void frmAccIniBalEdit::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (vsF1->IsEditing() && word != QStringLiteral("退出")) vsF1->FinishEditing();
    if (word == QStringLiteral("清除")) {
        ClearPeriodWindow();
    } else if (word == QStringLiteral("修改")) {
        if (EditMode)
            Info(EditStateMessage(word));
        else {
            Info(msg::EditAllowed());
            EditMode = true;
            // The period is locked while amounts are typed, since leaving the box with another
            // period would load that period's rows over the entries.
            kvTPeriod->setEnabled(false);
            if (!BookStarted) StartEntry();
        }
    } else if (word == QStringLiteral("保存")) {
        if (EditMode)
            SavePeriodBalances();
        else
            Info(EditStateMessage(word));
    } else if (word == QStringLiteral("删除")) {
        // Deleting is refused while an edit is open; 保存 or 清除 ends the edit first.
        if (EditMode)
            Info(EditStateMessage(word));
        else
            DeletePeriodBalances();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aElapsedBal"), QStringLiteral("Account"), 5, vsF1, 2, 1,
                  QStringLiteral("会计期间 ") + MoneyToNumText(kvTPeriod->Text()), 0, QString(), QString(), false,
                  false, 0, false, QString(), kMerges);
    } else if (word == QStringLiteral("检验")) {
        if (BookStarted) return;
        // Moves the cursor one row up, but not above grid row 3: from row 10 to 9, from 4 to 3,
        // while rows 2 and 3 both end on 3. At least two body rows are needed for row 3 to exist.
        if (rows_.size() >= 2) {
            int r = vsF1->Row();
            if (r != 2) r = qMax(2, r - 1);
            if (r == 2) r = 3;
            vsF1->SetRow(r);
        }
        CheckBalances();
    } else {
        BalanceWindow::kvbGroup_Click(index);
    }
}
