/*
 * Carries the behaviour shared by windows that show a ledger: choosing the book year, picking and
 * checking periods, dispatching buttons, filling grids, and logging the close. A derived window
 * makes its controls, calls SetUpFrame, and supplies RunQuery and PrintLedger, which the buttons
 * reach through kvbGroup_Click. The year and table names are shared state: they have to be set
 * before Tables(), the period picker or the period check is used. Derived builds hold building_
 * true while they work, and the query and print buttons then do nothing.
 */
#include "accounting/ledgers/ledger_frame.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QSignalBlocker>
#include <QLineEdit>

LedgerWindow::LedgerWindow(QWidget* parent) : WorkWindow(parent) {}

LedgerWindow::~LedgerWindow() = default;

LedgerTables LedgerWindow::Tables() const {
    LedgerTables t;
    t.year = BookYear;
    t.accTable = AccTableName;
    t.voucherTable = VoucherTableName;
    t.periodTable = PeriodTableName;
    // A book counts as archive as soon as its year differs from the current one.
    t.archive = BookYear != gCurYear;
    return t;
}

void LedgerWindow::SetUpFrame(const QString& caption, const QString& words, const std::function<void()>& beforeSizing) {
    // Kept because closeEvent writes it to the work log.
    caption_ = caption;
    InitForm(QStringLiteral("Account"), gMenuKey, words, this, caption);
    if (beforeSizing) beforeSizing();
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
}

void LedgerWindow::MakeYearBox(int left, int top) {
    FormParts::Caption(this, QStringLiteral("lblYear"), QStringLiteral("会计年度"), left, top);
    txtYear = FormParts::TextBox(this, QStringLiteral("txtYear"), 4, left + 840, top, 615);
    connect(txtYear, &QLineEdit::editingFinished, this, [this] { ChooseBookYear(); });
}

kvText* LedgerWindow::MakePeriodBox(const QString& name, int left, int top, int width) {
    kvText* box = FormParts::LookupBox(this, name, 2, left, top, width);
    connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(2); });
    connect(box, &kvText::KeyPress, this, [box](int& k) {
        k = DbAccess::FilterNumberKey(k, box->Text(), 0, box->SelStart(), box->SelLength(), false);
    });
    connect(box, &kvText::BtnClick, this, [this, box] { PickPeriod(box); });
    return box;
}

void LedgerWindow::ChooseBookYear() {
    // The current year's tables are the fallback when the lookup throws, and also when the window
    // has no year box and an empty text is passed.
    LedgerTables t = CurrentYearTables(gCurYear);
    try {
        t = ::ChooseBookYear(*gConn, txtYear ? txtYear->text() : QString(), gCurYear);
    } catch (const DbError&) {
        t = CurrentYearTables(gCurYear);
    }
    BookYear = t.year;
    AccTableName = t.accTable;
    VoucherTableName = t.voucherTable;
    PeriodTableName = t.periodTable;
    // Without an archive the typed text is overwritten, so the box does not show a year other than
    // the one being read.
    if (!t.archive && txtYear) txtYear->setText(QString::number(gCurYear));
}

void LedgerWindow::PickPeriod(kvText* box) {
    // The list comes from the chosen book's own period table, so an archive year offers its own
    // periods.
    gPopSQL = QStringLiteral("Select period as 会计期间 From \"") + PeriodTableName + QStringLiteral("\" Where Year=") +
              QString::number(BookYear);
    box->setFocus();
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) box->SetText(gPopResult.value(1).toString());
}

void LedgerWindow::CheckPeriod(kvText* box, int lastPeriod) {
    if (IsBlank(box->Text())) {
        box->SetText(QString::number(lastPeriod));
        return;
    }
    const RefusalTold told(box);
    int found = 0;
    // Tells a failed read from a period that is not there: both leave found at 0, but only the
    // second is refused with a message.
    bool read = true;
    try {
        found = LookUpPeriod(*gConn, Tables(), box->Text());
    } catch (const DbError&) {
        found = 0;
        read = false;
    }
    // If 13 is typed, the book has no such period and lastPeriod is 5, the box goes back to 5
    // before the message appears.
    box->SetText(QString::number(found > 0 ? found : lastPeriod));
    // A period the book has not is said, put back, and asked for again (a
    // year whose periods cannot be read refuses nothing typed).
    if (found <= 0 && read) {
        told.Tell();
        AskAgain(box);
    }
}

void LedgerWindow::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // The Enter is the window's: the box asked again by the leaving
        // check (its message answered) must not take it too.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    // txtYear stays null in a window without a year box, so it is tested first; only keys typed
    // into that box are filtered.
    if (txtYear && ActiveControl(this) == txtYear)
        keyAscii = DbAccess::FilterNumberKey(keyAscii, txtYear->text(), 0, txtYear->selectionStart(),
                                             txtYear->selectedText().size(), false);
}

void LedgerWindow::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, not index, because each window passes its own button
    // words to SetUpFrame and positions may differ.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        if (building_) return;
        RunQuery();
    } else if (word == QStringLiteral("打印")) {
        if (building_) return;
        PrintLedger();
    } else {
        // Words not handled here, such as "帮助", go to the base class.
        WorkWindow::kvbGroup_Click(index);
    }
}

// With firstRow 2 and five built rows the grid gets 7 rows, and rows 2 to 6 are written. Empty
// texts are skipped, so callers must cut the grid back to its headings first.
void LedgerWindow::FillRows(FlexGrid* grid, int firstRow, const LedgerRows& rows, int cols) {
    grid->SetRows(firstRow + rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        const int row = firstRow + i;
        for (int c = 0; c < cols && c < r.cells.size(); ++c)
            if (!r.cells[c].isEmpty()) grid->SetTextMatrix(row, c, r.cells[c]);
        // Node rows become outline subtotals at the level the builder gave them; other rows stay
        // plain.
        if (r.node) {
            grid->SetIsSubtotal(row, true);
            grid->SetRowOutlineLevel(row, r.level);
        }
        if (r.bold) grid->SetCell(flexcpFontBold, row, 0, row, cols - 1, true);
    }
    // The list is entered on its first row, below both heading rows where it
    // has two; quietly, as the building is no move of the user's.
    if (grid->Row() < firstRow && grid->Rows() > firstRow) {
        // The blocker silences the grid's signals until the end of this block, so selecting the
        // first row triggers no handlers.
        const QSignalBlocker quiet(grid);
        grid->Select(firstRow, 0);
    }
}

void LedgerWindow::FormatAmountColumns(FlexGrid* grid, std::initializer_list<int> cols) {
    for (int c : cols) grid->SetColFormat(c, QStringLiteral("#,##0.00"));
}

void LedgerWindow::ShowQueryError(const DbError& e) { FormParts::Info(ErrorNumberText(e)); }

void LedgerWindow::HandToPrinter(const QString& key, int mode, FlexGrid* grid, int headingRows, int textCount,
                                 const QString& texts, const QString& merges) {
    PrintGrid(key, QStringLiteral("Account"), mode, grid, headingRows, textCount, texts, 0, QString(), QString(), false,
              false, 0, false, QString(), merges);
}

void LedgerWindow::closeEvent(QCloseEvent* event) {
    // The log row is written before the base class handles the close.
    WriteWorkLog(caption_, 18);
    WorkWindow::closeEvent(event);
}
