/*
 * Shows and edits the opening quantity, cost and total of stock items for the current period, and
 * hands them to SaveStockIniRows. LoadIniGrid lists all items or one category; the by-item option
 * starts from an emptied grid whose lines FillItemRow completes from a typed or picked code.
 * blnIniConfirmed bars changes, blnIniLocked keeps the cells closed until the modify button opens
 * them, and blnIniChanged makes closing ask about saving. CellEntered decides cell by cell what
 * may be edited, vsFG_ValidateEdit takes the entry and works out the total, and GridKeyDown moves
 * on. A save relies on the stamp LoadIniGrid took in loaded_.
 */
#include "inventory/ledger/stock_ini_window.h"
#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "inventory/ledger/stock_ledger_window.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QHash>
#include <QRadioButton>
#include <unordered_map>

namespace {

const QString kCaption = QStringLiteral("财务库存初始化");

// Zero is shown as a blank cell. ValueMatrix reads the figures back for the save, so the grid text
// need not carry a 0.
QString EmptyIfZero(double v) { return v == 0 ? QString() : rt::NumberText(v); }

} // namespace

frmAccStockIni::frmAccStockIni(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAccStockIni"));
    using FP = FormParts;
    OptAll = FP::Option(this, QStringLiteral("OptAll"), QStringLiteral("全部"), 200, 790, 800);
    OptCat = FP::Option(this, QStringLiteral("OptCat"), QStringLiteral("按类别"), 1100, 790, 1000);
    optItem = FP::Option(this, QStringLiteral("optItem"), QStringLiteral("按货品"), 2200, 790, 1000);
    kvtItem = FP::LookupBox(this, QStringLiteral("kvtItem"), 50, 3300, 760, 2400);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    vsFG->SetEntryGrid(true);
    vsFG->SetLineCodeCol(0);
    geom::SetGeometry(vsFG, 100, 1250, 7300, 4800);

    connect(OptAll, &QRadioButton::clicked, this, &frmAccStockIni::OptAll_Click);
    connect(OptCat, &QRadioButton::clicked, this, &frmAccStockIni::OptCat_Click);
    connect(optItem, &QRadioButton::clicked, this, &frmAccStockIni::optItem_Click);
    connect(kvtItem, &kvText::LostFocus, this, &frmAccStockIni::kvtItem_Validate);
    connect(kvtItem, &kvText::BtnClick, this, &frmAccStockIni::PickCategory);
    connect(vsFG, &FlexGrid::GotFocus, this, &frmAccStockIni::CellEntered);
    connect(vsFG, &FlexGrid::EnterCell, this, &frmAccStockIni::CellEntered);
    connect(vsFG, &FlexGrid::CellButtonClick, this, &frmAccStockIni::CellButton);
    connect(vsFG, &FlexGrid::KeyDown, this, &frmAccStockIni::GridKeyDown);
    // CellEntered sets the grid's editable state for the current cell, so a click opens the editor
    // only where that method allowed it.
    connect(vsFG, &FlexGrid::Click, this, [this] {
        if (!blnIniLocked && vsFG->Editable() && (vsFG->Col() == 3 || vsFG->Col() == 4)) vsFG->EditCell();
    });
    // The length limit depends on the column: 9 characters for a quantity, 14 for a cost, 20 for a
    // code, the last only where items are typed in.
    connect(vsFG, &FlexGrid::BeforeEdit, this, [this](int, int col, bool&) {
        if (blnIniLocked) return;
        vsFG->SetEditMaxLength(col == 3 ? 9 : col == 4 ? 14 : (col == 0 && optItem->isChecked()) ? 20 : 0);
    });
    AmountCells(vsFG, [](int col) { return col == 4 || col == 5; });
    // Setting the key to 0 swallows it. Figures pass through a filter that allows qtyDigits_
    // decimals in the quantity but 2 in the cost, matching the two decimals the cost is stored
    // with.
    connect(vsFG, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (blnIniLocked || !vsFG->Editable()) {
            k = 0;
            return;
        }
        if (k == 13) {
            // Enter takes the edit, then moves on as Enter on the cell does: quantity, cost, the next item.
            k = 0;
            EnterFromCellEditor(vsFG, [this](int& key) { GridKeyDown(key, 0); });
            return;
        }
        if (col == 3 || col == 4)
            k = DbAccess::FilterNumberKey(k, vsFG->EditText(), col == 3 ? qtyDigits_ : 2, vsFG->EditSelStart(),
                                          vsFG->EditSelLength(), false);
    });
    // The validation works on a copy of the editor's text and may replace it, for instance a typed
    // item name by its code. Writing the copy back is what makes the replacement reach the cell.
    connect(vsFG, &FlexGrid::ValidateEdit, this, [this](int row, int col, bool&) {
        QString text = vsFG->EditText();
        vsFG_ValidateEdit(row, col, text);
        vsFG->SetEditText(text);
    });

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("保存打印修改帮助"), this, kCaption);
    geom::Resize(this, 7600, 6600);
    LayoutFrame();
    ReadStockIniFlag();
    // Replaces the default of 2 with the precision set for the book; the key filter for the
    // quantity column reads it at each key press.
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    // setChecked does not emit clicked, so the handler is called by hand to fill the grid the
    // first time. This first load also takes the stamp that a later save is checked against.
    OptAll->setChecked(true);
    OptAll_Click();
    WriteOpeningLog(this, kCaption);
}

frmAccStockIni::~frmAccStockIni() = default;

void frmAccStockIni::ReadStockIniFlag() { blnIniConfirmed = StockIniConfirmed(*gConn); }

void frmAccStockIni::FormatIniGrid() {
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    vsFG->SetFormatString(QStringLiteral("货品代码|货品名称|单位|期初库存|平均成本|期初总金额"));
    vsFG->SetColWidth(-1, 1000);
    vsFG->SetColWidth(2, 800);
    vsFG->SetColFormat(4, QStringLiteral("#,##0.00"));
    vsFG->SetColFormat(5, QStringLiteral("#,##0.00"));
    SetGridFormat(vsFG, QStringLiteral("<<<>>>"), false);
    vsFG->SetRedraw(true);
}

// Refills the grid from the database and drops whatever was typed: it ends locked and unchanged,
// so the modify button has to be pressed again. Callers must set the options, the category text
// and its tag beforehand, because the filter is read from them.
void frmAccStockIni::LoadIniGrid() {
    // PickCategory and kvtItem_Validate compare the box with this text to tell whether the list
    // really has to be loaded again.
    remembered_ = kvtItem->Text();
    QString where;
    QVariantList params;
    // The box shows the category's name while its tag holds the code, and the query filters by the
    // tag. A blank box means no filter, whatever the tag still holds.
    if (OptCat->isChecked() && !IsBlank(kvtItem->Text())) {
        where = QStringLiteral(" Where CatCode=? ");
        params << ControlTag(kvtItem);
    }
    struct Figures {
        double qty, cost, total;
    };
    std::unordered_map<QString, Figures, ItemCodeHash> figures;
    // The stamp is taken before the figures are read, so a change between
    // the two refuses the save rather than slip under it.
    loaded_.Take(*gConn, StockIniRows(gCurYear, gCurPeriod));
    {
        // The period's figures are read in one query and looked up by item code below, instead of
        // one query for each item listed. Cost and total arrive rounded to 2 decimals, as the grid
        // shows them.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select BeginQty,Round(iCost,2),Round(BeginTotal,2),ItemID From aAccItems Where iYear=? "
                           "and iPeriod=?"),
            {int(gCurYear), int(gCurPeriod)});
        figures.reserve(size_t(rs.RecordCount()));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString id = FieldValue(rs.Fields(3)).toString();
            // The first row of an item counts.
            figures.try_emplace(id, Figures{FieldValue(rs.Fields(0)).toDouble(), FieldValue(rs.Fields(1)).toDouble(),
                                            FieldValue(rs.Fields(2)).toDouble()});
        }
    }
    Recordset rs = gConn->OpenRecordset(QStringLiteral("Select ItemID,ItemName,[Unit] From iItem ") + where +
                                            QStringLiteral(" Order By ItemID"),
                                        params);
    // Sized once and written without drawing.
    vsFG->SetRedraw(false);
    // Cutting the grid down to its heading first throws away the old lines. That matters because
    // put skips empty texts and would otherwise leave an earlier item's figure standing in a cell.
    vsFG->SetRows(1);
    vsFG->SetCols(6);
    vsFG->SetRows(1 + rs.RecordCount());
    const auto put = [&](int row, int col, const QString& text) {
        if (!text.isEmpty()) vsFG->SetTextMatrix(row, col, text);
    };
    int row = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ++row;
        const QString id = FieldValue(rs.Fields(0)).toString();
        put(row, 0, id);
        put(row, 1, FieldValue(rs.Fields(1)).toString());
        put(row, 2, FieldValue(rs.Fields(2)).toString());
        const auto found = figures.find(id);
        // An item without a stored row for this period is still listed, with its three figures
        // blank, so that they can be entered.
        if (found == figures.end()) continue;
        const Figures* f = &found->second;
        put(row, 3, EmptyIfZero(f->qty));
        put(row, 4, EmptyIfZero(f->cost));
        put(row, 5, EmptyIfZero(f->total));
    }
    // The row count follows the lines actually written, in case the record count announced a
    // different number.
    vsFG->SetRows(1 + row);
    vsFG->SetEditable(true);
    FormatIniGrid();
    vsFG->SetEditable(false);
    blnIniLocked = true;
    blnIniChanged = false;
    EnterOnFirstLine();
}

void frmAccStockIni::EnterOnFirstLine() {
    // The grid is entered on the first item's quantity, or its code where items are typed in.
    StartOnFirstLine(vsFG, optItem->isChecked() ? 0 : 3);
}

// Gives the last line of the unbroken run that bears a code, or 0 when the first line is blank.
// With codes in rows 1 to 3 and row 4 blank it returns 3, and a code further down would not be
// seen by the duplicate check or the save.
int frmAccStockIni::lastRow() const {
    int r = 1;
    while (r < vsFG->Rows() && !IsBlank(vsFG->TextMatrix(r, 0))) ++r;
    return r - 1;
}

// Fills the grid's current row, not a row passed in, so the cursor must still be on the line being
// entered. The duplicate check skips that row, since it may already hold the same code.
void frmAccStockIni::FillItemRow(const QString& code) {
    if (IsBlank(code)) return;
    const int current = vsFG->Row();
    for (int r = 1; r <= lastRow(); ++r) {
        if (r != current && vsFG->TextMatrix(r, 0) == code) {
            FormParts::Info(QStringLiteral("初始化时,货品不能重复录入."));
            // The code cell asks for another item.
            vsFG->RefuseEdit();
            return;
        }
    }
    Recordset rs = gConn->OpenRecordset(QStringLiteral("Select ItemID,ItemName,[Unit] From iItem Where ItemID=?"),
                                        {code.trimmed()});
    if (rs.IsEOF()) return;
    // The code is written as the item table spells it, and the figures are then looked up by that
    // spelling.
    const QString id = FieldValue(rs.Fields(0)).toString();
    vsFG->SetTextMatrix(current, 0, id);
    vsFG->SetTextMatrix(current, 1, FieldValue(rs.Fields(1)).toString());
    vsFG->SetTextMatrix(current, 2, FieldValue(rs.Fields(2)).toString());
    Recordset f = gConn->OpenRecordset(
        QStringLiteral("Select BeginQty,Round(iCost,2),Round(BeginTotal,2) From aAccItems Where iYear=? and iPeriod=? "
                       "and ItemID=?"),
        {int(gCurYear), int(gCurPeriod), id});
    if (f.IsEOF()) return;
    for (int c = 0; c < 3; ++c) vsFG->SetTextMatrix(current, 3 + c, EmptyIfZero(FieldValue(f.Fields(c)).toDouble()));
}

// The answer to the question decides only whether the openings become final: with no, the figures
// are saved all the same and stay open to later changes. Returns false after a refusal or a
// database error, leaving lock, changed flag and typed figures as they were.
bool frmAccStockIni::SaveStockIni() {
    const bool confirm = FormParts::Info(QStringLiteral("是否确定财务库存初始化完毕?"), ui::vbYesNo) == ui::vbYes;
    QList<StockIniLine> lines;
    for (int r = 1; r <= lastRow(); ++r)
        lines.append(
            {vsFG->TextMatrix(r, 0), vsFG->ValueMatrix(r, 3), vsFG->ValueMatrix(r, 4), vsFG->ValueMatrix(r, 5)});
    frmPrompt::pubShowMe(QStringLiteral("正在保存初始化数据......"), false, true, 0);
    QString refusal;
    try {
        // A refusal comes back as text and an empty text means the rows were committed; database
        // failures arrive as DbError instead. Both ways out take down the progress prompt before a
        // message is shown.
        refusal = SaveLoadedText(*gConn, loaded_,
                                 [&] { return SaveStockIniRows(*gConn, gCurYear, gCurPeriod, lines, confirm); });
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        FormParts::Info(FailureText(e, QStringLiteral("初始化保存失败.")));
        return false;
    }
    frmPrompt::pubShowMe(QString(), false, false, 0);
    if (!refusal.isEmpty()) {
        FormParts::Info(refusal);
        return false;
    }
    // Confirmed only once the commit has kept it.
    blnIniConfirmed = confirm;
    blnIniLocked = true;
    blnIniChanged = false;
    vsFG->SetEditable(false);
    // A ledger window that is open and visible still shows the old openings, so it rereads the
    // confirmation state and its data.
    if (auto* ledger = WindowRegistry::Find<frmAccStock>(); ledger && ledger->isVisible()) {
        ledger->CheckStockIni();
        ledger->DataShow();
    }
    return true;
}

// Buttons are told apart by their caption. Confirmation is tested before the lock, because a
// confirmed window is locked too and would otherwise be unlocked by the modify button.
void frmAccStockIni::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (blnIniConfirmed)
            FormParts::Info(StockIniConfirmedText());
        else if (blnIniLocked)
            FormParts::Info(EditStateMessage(word));
        else
            SaveStockIni();
    } else if (word == QStringLiteral("修改")) {
        if (blnIniConfirmed) {
            FormParts::Info(StockIniConfirmedText());
        } else if (blnIniLocked) {
            FormParts::Info(QStringLiteral("现在已允许您修改数据了"));
            blnIniLocked = false;
            // The cell that has the keyboard takes the figure typed next.
            if (vsFG->IsActiveControl()) CellEntered();
        } else {
            FormParts::Info(EditStateMessage(word));
        }
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aAccStockIni"), QStringLiteral("Account"), 1, vsFG);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAccStockIni::OptAll_Click() {
    kvtItem->SetText(QString());
    SetControlTag(kvtItem, QString());
    kvtItem->setVisible(false);
    LoadIniGrid();
}

// With the box just emptied LoadIniGrid applies no filter, so all items are listed until a
// category is chosen.
void frmAccStockIni::OptCat_Click() {
    kvtItem->SetText(QString());
    SetControlTag(kvtItem, QString());
    kvtItem->setVisible(true);
    LoadIniGrid();
}

// Reads no stored figures here; FillItemRow fetches them item by item. loaded_ keeps the stamp of
// the last list loaded, which covers the whole period and so also the items typed in here.
void frmAccStockIni::optItem_Click() {
    kvtItem->SetText(QString());
    SetControlTag(kvtItem, QString());
    kvtItem->setVisible(false);
    vsFG->SetRedraw(false);
    vsFG->SetRows(1);
    vsFG->SetCols(1);
    FormatIniGrid();
    vsFG->SetRedraw(true);
    EnterOnFirstLine();
}

// The picker takes its query from gPopSQL, so that is set before the call. In the result, value 0
// tells whether a choice was made, 1 is the code for the tag and 2 the name for the box.
void frmAccStockIni::PickCategory() {
    gPopSQL =
        QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称  From iCat  where lastlevel=true "
                       "order by catcode ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtItem, gPopResult.value(1).toString());
    kvtItem->SetText(gPopResult.value(2).toString());
    if (kvtItem->Text() != remembered_) LoadIniGrid();
}

// Runs whenever the box loses the focus and accepts a category's code or its name. Either is
// turned into the name as text and the code as tag, the pair LoadIniGrid expects.
void frmAccStockIni::kvtItem_Validate() {
    const QString t = kvtItem->Text();
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT CatCode,CatName From iCat where lastlevel=true and "
                                                       "(CatCode=? or CatName=?) order by catcode"),
                                        {t, t});
    if (rs.IsEOF()) {
        RefuseCode(kvtItem);
        // A category of none is said and asked for again; the grid keeps
        // the category it shows meanwhile. A box emptied shows every item.
        if (!IsBlank(t)) return;
    } else {
        SetControlTag(kvtItem, FieldValue(rs.Fields(0)).toString());
        kvtItem->SetText(FieldValue(rs.Fields(1)).toString());
    }
    // Without this comparison merely passing through the box would reload the grid, lock it and
    // lose the figures typed.
    if (kvtItem->Text() != remembered_) LoadIniGrid();
}

// Starts by closing the grid and opens it again only for a cell that may be changed, so a right
// granted to the previous cell does not carry over.
void frmAccStockIni::CellEntered() {
    vsFG->SetEditable(false);
    vsFG->SetColComboList(0, QString());
    if (blnIniLocked) return;
    const int row = vsFG->Row(), col = vsFG->Col();
    if (row < 1) return;
    if (col == 0) {
        // A code may be entered only under a line that has one. This keeps the lines free of gaps,
        // which lastRow depends on.
        if (!optItem->isChecked() || (row > 1 && IsBlank(vsFG->TextMatrix(row - 1, 0)))) return;
        vsFG->SetEditable(true);
        vsFG->SetColComboList(0, QStringLiteral("..."));
        // Entering the code cell of the last row appends a blank row, so there is a next line to
        // move to.
        if (row == vsFG->Rows() - 1) {
            vsFG->SetRows(vsFG->Rows() + 1);
            vsFG->SetRowHeight(vsFG->Rows() - 1, vsFG->RowHeight(0));
        }
    } else if (col == 3 || col == 4) {
        if (IsBlank(vsFG->TextMatrix(row, 0))) return;
        vsFG->SetEditable(true);
        if (vsFG->isVisible()) vsFG->EditCell();
    }
}

void frmAccStockIni::CellButton(int row, int col) {
    Q_UNUSED(row);
    if (col != 0 || blnIniLocked || !vsFG->Editable()) return;
    gPopSQL = QStringLiteral("Select ItemID as 货品代码,ItemName as 货品名称 From iItem Order By ItemID");
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) {
        FillItemRow(gPopResult.value(1).toString());
        blnIniChanged = true;
    }
}

void frmAccStockIni::GridKeyDown(int& keyCode, int shift) {
    Q_UNUSED(shift);
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    const int row = vsFG->Row(), col = vsFG->Col();
    if (!enter) {
        // The first ordinary key on a code cell removes the pick button and opens the plain
        // editor, so that a code can be typed. CellEntered brings the button back when a code cell
        // is next entered.
        if (!blnIniLocked && vsFG->Editable() && col == 0 && optItem->isChecked()) {
            vsFG->SetColComboList(0, QString());
            vsFG->EditCell();
        }
        return;
    }
    keyCode = 0;
    // Enter on a cell that takes no key leaves the grid, past the options
    // (which take no typed text) to a box that takes a key; with none, the
    // keyboard stays.
    if (blnIniLocked || !vsFG->Editable() || row < 1) {
        FocusNextField(this);
        return;
    }
    // Enter goes along the cells that take a key: the quantity, the cost, the next item's quantity; where items are
    // typed in, the next line's code, where another is. Past the lines the keyboard stays where it is: the box
    // above the grid chooses what it lists, and a text typed there would load another list over the figures typed.
    const bool byItem = optItem->isChecked();
    // From the code in row 2 the steps are quantity, then cost, then row 3: its code where items
    // are typed in, its quantity otherwise. The first function accepts a cell as a stop, and
    // figures are accepted only on a line that has a code.
    EnterAlongLines(
        vsFG, [this](int r, int c) { return c == 0 || ((c == 3 || c == 4) && !IsBlank(vsFG->TextMatrix(r, 0))); },
        [this, byItem](int& r, int& c) {
            if (c < 4) {
                c = c < 3 ? 3 : 4;
                return true;
            }
            if (++r >= vsFG->Rows()) return false;
            c = byItem ? 0 : 3;
            return true;
        },
        [this](int r) { return IsBlank(vsFG->TextMatrix(r, 0)); }, nullptr);
    if (!vsFG->IsActiveControl()) vsFG->setFocus();
}

void frmAccStockIni::vsFG_ValidateEdit(int row, int col, QString& text) {
    if (blnIniLocked || row < 1) return;
    if (col == 0) {
        if (IsBlank(text)) {
            // The editor's text goes into this row after the line has been removed, when the next
            // line has moved up into it. With A, B, C in rows 1 to 3, blanking B must therefore
            // leave C as the text, read before RemoveItem shifts the rows. The row added
            // afterwards keeps the row count unchanged.
            text = row + 1 < vsFG->Rows() ? vsFG->TextMatrix(row + 1, 0) : QString();
            vsFG->RemoveItem(row);
            vsFG->SetRows(vsFG->Rows() + 1);
            vsFG->SetRowHeight(vsFG->Rows() - 1, vsFG->RowHeight(0));
            blnIniChanged = true;
            return;
        }
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select ItemID,ItemName From iItem Where ItemID=? Or ItemName=? Order By ItemID"),
            {text.trimmed(), text.trimmed()});
        if (!rs.IsEOF()) {
            FillItemRow(FieldValue(rs.Fields(0)).toString());
            blnIniChanged = true;
        } else {
            // A code no item bears is said, puts the cell back as it was and
            // asks again.
            bool unused = false;
            RefuseCellCode(vsFG, row, col, unused);
        }
        // The cell already holds the outcome, the item's code or what stood there before a
        // refusal, and the editor must not overwrite it with the raw entry.
        text = vsFG->TextMatrix(row, 0);
        return;
    }
    if (col != 3 && col != 4) return;
    text = MoneyToNumText(text);
    // A figure passed by Enter, or typed again as it stood, changes nothing: the
    // value stays the one stored, not quantity times the cost shown to the cent.
    if (rt::Val(text) == vsFG->ValueMatrix(row, col)) {
        // For 3 pieces worth 10.00 the cost shows as 3.33; multiplying again would turn the total
        // into 9.99.
        text = vsFG->TextMatrix(row, col);
        return;
    }
    // The edited figure is still only in the editor, so it comes from text and the other factor
    // from the grid. A quantity of 3 at a cost of 2.35 gives 7.05; a blank factor counts as zero
    // and blanks the total.
    const double other = vsFG->ValueMatrix(row, col == 3 ? 4 : 3);
    const double value = RoundTo(rt::Val(text) * other, 2);
    vsFG->SetTextMatrix(row, 5, value == 0 ? QString() : rt::NumberText(value));
    if (text == QLatin1String("0")) text.clear();
    blnIniChanged = true;
}

void frmAccStockIni::Form_KeyPress(int& keyAscii) {
    // Enter moves on to the next field; the grid handles its own.
    if (keyAscii == 13 && ActiveControl(this) != vsFG) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

// The question comes only when the grid is open and something was changed. No closes the window
// and drops the entry, while cancel keeps it open.
void frmAccStockIni::closeEvent(QCloseEvent* event) {
    if (!blnIniLocked && blnIniChanged) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A save the user asked for and that did not go through keeps the entry.
        if (answer == ui::vbYes && !SaveStockIni()) {
            event->ignore();
            return;
        }
    }
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
