#include "payroll/tax_window.h"

#include "common/error_text.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/entry_cells.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/tax_kinds.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {
using P = PayrollFormParts;
constexpr int kBracketRows = 19;

QString Cell(double v) { return rt::NumberText(v); }
} // namespace

frmMTax2::frmMTax2(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMTax2"));
    P::Caption(this, "lblTaxName", "税种名称", 200, 760);
    txtTaxName = P::TextBox(this, "txtTaxName", 10, 1400, 760, 1800);
    P::Caption(this, "lblTaxCode", "税种代码", 3500, 760);
    kvtTaxCode = P::LookupBox(this, "kvtTaxCode", 10, 4700, 760, 1800);
    P::Caption(this, "lblTaxBureau", "纳税机关", 200, 1120);
    kvtTaxBureau = P::LookupBox(this, "kvtTaxBureau", 10, 1400, 1120, 1800);
    P::Caption(this, "lblNote", "适合类型说明", 3500, 1120);
    txtNote = P::TextBox(this, "txtNote", 100, 4700, 1120, 5000);
    P::Caption(this, "lblRateType", "税率类型", 200, 1480);
    optProgress = P::Option(this, "optProgress", "累进税率", 1400, 1480, 1200);
    OptScale = P::Option(this, "OptScale", "比例税率", 2600, 1480, 1200);
    P::Caption(this, "lblIncomeRate", "比例税税率(%)", 4000, 1480);
    txtIncomeRate = P::TextBox(this, "txtIncomeRate", 10, 5500, 1480, 1200);
    P::Caption(this, "lblIncomeNumber", "起征点", 200, 1840);
    txtIncomeNumber = P::TextBox(this, "txtIncomeNumber", 14, 1400, 1840, 1800);
    AmountBox(txtIncomeNumber);
    P::Caption(this, "lblIncomeNote", "以下均指纳税工资", 3500, 1840);
    txtIncomeRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtIncomeNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    P::Caption(this, "lblBrackets", "累进制税率表", 200, 2250);
    // Each grid stands in a panel of its own size, so the grid set-up keeps it in place.
    auto* bracketPanel = new QWidget(this);
    geom::SetGeometry(bracketPanel, 200, 2550, 4700, 3600);
    vsF = new FlexGrid(bracketPanel);
    vsF->setObjectName(QStringLiteral("vsF"));
    vsF->SetEntryGrid(true);
    geom::SetGeometry(vsF, 0, 0, 4700, 3600);
    P::Caption(this, "lblKinds", "个人所得税一览表", 5100, 2250);
    auto* kindPanel = new QWidget(this);
    geom::SetGeometry(kindPanel, 5100, 2550, 5600, 3600);
    vsFTaxType = new FlexGrid(kindPanel);
    vsFTaxType->setObjectName(QStringLiteral("vsFTaxType"));
    geom::SetGeometry(vsFTaxType, 0, 0, 5600, 3600);

    connect(optProgress, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        txtIncomeRate->clear();
        txtIncomeRate->setEnabled(false);
        vsF->setEnabled(true);
    });
    connect(OptScale, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        txtIncomeRate->setEnabled(true);
        vsF->setEnabled(false);
    });
    connect(kvtTaxCode, &kvText::BtnClick, this, [this] {
        gPopSQL = QStringLiteral(
            "Select TaxTypeID as 代码,Max(TaxType) as 所得税类型 From hSalaryTaxConfine Group By TaxTypeID");
        ShowPopPicker(this);
        if (!gPopResult.value(0).toBool()) return;
        kvtTaxCode->SetText(gPopResult.value(1).toString());
        txtTaxName->setText(gPopResult.value(2).toString());
        TaxTypeLoad(kvtTaxCode->Text());
    });
    connect(kvtTaxCode, &kvText::LostFocus, this, [this] {
        if (editing_ && !kvtTaxCode->Locked() && !kvtTaxCode->Text().trimmed().isEmpty())
            TaxTypeLoad(kvtTaxCode->Text().trimmed());
    });
    connect(kvtTaxBureau, &kvText::BtnClick, this, [this] {
        gPopSQL = QStringLiteral("Select RatePayingBureau as  纳税机关 From GRatePayingBureau ");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtTaxBureau->SetText(gPopResult.value(1).toString());
    });
    connect(kvtTaxBureau, &kvText::LostFocus, this, [this] {
        if (editing_) BureauCheck();
    });
    // The threshold is typed plain ("0.00") and shown as money otherwise.
    FormParts::OnFocus(txtIncomeNumber, [this](bool in) {
        const QString text = txtIncomeNumber->text();
        if (text.trimmed().isEmpty()) return;
        const double value = rt::ToDouble(text);
        txtIncomeNumber->setText(rt::Format(value, in ? QStringLiteral("0.00") : QStringLiteral("￥#,##0.00")));
    });
    connect(vsF, &FlexGrid::KeyPressEdit, this, [this](int, int, int& keyAscii) {
        if (keyAscii == 13) return;
        keyAscii =
            DbAccess::FilterNumberKey(keyAscii, vsF->EditText(), 2, vsF->EditSelStart(), vsF->EditSelLength(), false);
    });
    connect(vsF, &FlexGrid::AfterEdit, this, &frmMTax2::BoundEdited);
    connect(vsF, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF->SetEditMaxLength(col == 2 ? 7 : 13); });
    AmountCells(vsF, [](int col) { return col != 2; });
    // Brackets are typed from the top: a row is entered only when it or the row above has a lower bound.
    // The cell being entered shows grey; past the first empty row the focus
    // leaves the grid as Enter goes, past the kind list, which only shows, round
    // to the kind's first box. A row holding figures without its lower bound is
    // entered all the same: the save refuses it and asks for that bound.
    const auto enterCell = [this] {
        const int r = vsF->Row();
        if (r > 1 && CellsBlank(vsF, r, 4) && CellsBlank(vsF, r - 1, 1)) {
            FocusNextField(this);
            return;
        }
        PaintEntryCell(vsF, r, vsF->Col(), 0x808080);
    };
    connect(vsF, &FlexGrid::EnterCell, this, enterCell);
    connect(vsF, &FlexGrid::GotFocus, this, enterCell);
    // Enter and Tab go along the brackets cell by cell; past the first empty
    // row the cell's entering sends the keyboard on out of the grid.
    MoveAlongKeyCells(this, vsF, [this](int row, int) { return editing_ && row >= 1; });
    const auto leaveCell = [this] { RestoreEntryCell(vsF, vsF->Row(), vsF->Col()); };
    connect(vsF, &FlexGrid::LeaveCell, this, leaveCell);
    connect(vsF, &FlexGrid::LostFocus, this, leaveCell);
    connect(vsFTaxType, &FlexGrid::DblClick, this, [this] {
        const int row = vsFTaxType->Row();
        if (row >= 1 && !vsFTaxType->TextMatrix(row, 0).trimmed().isEmpty())
            TaxTypeLoad(vsFTaxType->TextMatrix(row, 0).trimmed());
    });

    // Opened from its menu item, which carries no menu key of its own.
    InitForm(QStringLiteral("Others"), QString(), QStringLiteral("新增保存删除清除修改帮助"), this,
             QStringLiteral("个人所得税设置"));
    SetFormHelpContextID(this, 900012);
    // Wide enough for the kind list's four columns at their own widths.
    geom::Resize(this, 10900, 6500);
    setFixedSize(size());
    LayoutFrame();
    TaxFormClear();
    TaxTypeListLoad();
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmMTax2::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            if (ActiveControl(this) == kvtTaxBureau) BureauCheck();
        }))
        return false;
    // A bound being typed is taken in first, with its check.
    if (vsF->IsEditing() && !vsF->FinishEditing()) return false;
    return TaxTypeSave();
}

void frmMTax2::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        if (editing_ && FieldsFilled() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return SaveFromToolbar(); }))
            return; // the entry stays when its save is refused
        TaxFormClear();
        txtTaxName->setFocus();
    } else if (word == QStringLiteral("保存")) {
        if (!editing_) {
            P::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        if (editing_) {
            P::Info(EditStateMessage(word));
            return;
        }
        TaxTypeDelete();
        txtTaxName->setFocus();
    } else if (word == QStringLiteral("清除")) {
        TaxFormClear();
        txtTaxName->setFocus();
    } else if (word == QStringLiteral("修改")) {
        if (editing_) {
            P::Info(EditStateMessage(word));
            return;
        }
        LockControls(this, false);
        vsFTaxType->SetEditable(false);
        kvtTaxCode->SetLocked(true);
        if (OptScale->isChecked()) {
            txtIncomeRate->setReadOnly(false);
            txtIncomeRate->setEnabled(true);
            vsF->setEnabled(false);
        } else {
            vsF->setEnabled(true);
            vsF->SetEditable(true);
        }
        editing_ = true;
        P::Info(msg::EditAllowed());
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

bool frmMTax2::FieldsFilled() const {
    return !kvtTaxCode->Text().trimmed().isEmpty() && !txtTaxName->text().trimmed().isEmpty() &&
           !kvtTaxBureau->Text().trimmed().isEmpty();
}

void frmMTax2::TaxTypeListLoad() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select TaxTypeID as 税种代码,max(TaxType) as 税种名称,max(RatePayingBureau) as 纳税机关 ,"
                       "max(TaxDescription) as 说明 From hSalaryTaxConfine where TaxTypeID<>'' Group BY TaxTypeID "));
    vsFTaxType->SetFixedCols(0);
    vsFTaxType->SetDataSource(rs);
    vsFTaxType->SetFormatString(QStringLiteral("税种代码|税种名称|纳税机关|说明"));
    const int widths[4] = {1000, 1500, 1000, 2000};
    for (int c = 0; c < 4; ++c) vsFTaxType->SetColWidth(c, widths[c]);
    SetGridFormat(vsFTaxType, QStringLiteral("<<<<"), false);
    vsFTaxType->SetEditable(false);
}

void frmMTax2::BracketGridSetup() {
    vsF->SetCols(4);
    vsF->SetFixedCols(0);
    vsF->SetFixedRows(1);
    vsF->SetRows(kBracketRows + 1);
    vsF->SetFormatString(QStringLiteral("超过范围|不超过范围|税率(%)|速算扣除数"));
    for (int c : {0, 1, 3}) vsF->SetColFormat(c, QStringLiteral("#,##0.00"));
    vsF->SetColFormat(2, DbAccess::NumberFormat(2));
    // Bounds up to 100,000.00 shown whole; the rate needs less room.
    const int widths[4] = {1300, 1300, 850, 1250};
    for (int c = 0; c < 4; ++c) vsF->SetColWidth(c, widths[c]);
    SetGridFormat(vsF, QStringLiteral(">>>>"), false);
    vsF->SetEditable(editing_ && optProgress->isChecked());
}

void frmMTax2::TaxFormClear() {
    for (QLineEdit* e : {txtTaxName, txtNote, txtIncomeRate, txtIncomeNumber}) e->clear();
    kvtTaxCode->SetText(QString());
    kvtTaxBureau->SetText(QString());
    vsF->Clear(flexClearScrollable, flexClearText);
    optProgress->setEnabled(true);
    OptScale->setEnabled(true);
    optProgress->setChecked(true);
    txtIncomeRate->setEnabled(false);
    vsF->setEnabled(true);
    editing_ = true;
    loadedCode_.clear();
    loaded_.Forget();
    LockControls(this, false);
    BracketGridSetup();
    StartOnFirstBracket();
    vsFTaxType->SetEditable(false);
}

// The brackets of a new or loaded kind are entered from the first one,
// wherever the kind before left the grid's current cell: below the first
// empty row the grid would send the keyboard on to the kind list.
void frmMTax2::StartOnFirstBracket() {
    RestoreEntryCell(vsF, vsF->Row(), vsF->Col());
    StartOnFirstLine(vsF);
}

void frmMTax2::TaxTypeLoad(const QString& codeOrName) {
    std::optional<TaxKind> k = ::TaxTypeLoad(*gConn, codeOrName);
    LoadedRows stamp;
    if (k) {
        // The kind is read again after its stamp, so a change between the
        // two refuses the save rather than slip under it.
        stamp.Take(*gConn, TaxKindRows(k->code));
        k = ::TaxTypeLoad(*gConn, k->code);
    }
    if (!k) {
        editing_ = true;
        BracketGridSetup();
        return;
    }
    vsF->Clear(flexClearScrollable, flexClearText);
    for (int i = 0; i < k->brackets.size() && i < kBracketRows; ++i) {
        const TaxBracket& b = k->brackets[i];
        vsF->SetTextMatrix(i + 1, 0, Cell(b.low));
        vsF->SetTextMatrix(i + 1, 1, Cell(b.high));
        vsF->SetTextMatrix(i + 1, 2, Cell(b.rate));
        vsF->SetTextMatrix(i + 1, 3, Cell(b.deduct));
    }
    kvtTaxCode->SetText(k->code);
    txtTaxName->setText(k->name);
    kvtTaxBureau->SetText(k->bureau);
    txtNote->setText(k->description);
    txtIncomeNumber->setText(rt::Format(k->threshold, QStringLiteral("￥#,##0.00")));
    if (k->flat) {
        OptScale->setChecked(true);
        txtIncomeRate->setText(Cell(k->flatRate));
        txtIncomeRate->setEnabled(false);
        vsF->Clear(flexClearScrollable, flexClearText);
    } else {
        optProgress->setChecked(true);
    }
    LockControls(this, true);
    optProgress->setEnabled(false);
    OptScale->setEnabled(false);
    editing_ = false;
    loadedCode_ = k->code;
    loaded_ = stamp;
    BracketGridSetup();
    StartOnFirstBracket();
    vsFTaxType->SetEditable(false);
}

bool frmMTax2::TaxTypeSave() {
    TaxKindEntry e;
    e.loadedCode = loadedCode_;
    e.code = kvtTaxCode->Text();
    e.name = txtTaxName->text();
    e.bureau = kvtTaxBureau->Text();
    e.description = txtNote->text();
    e.thresholdText = txtIncomeNumber->text();
    e.flat = OptScale->isChecked();
    e.flatRateText = txtIncomeRate->text();
    for (int r = 1; r <= kBracketRows && r < vsF->Rows(); ++r)
        e.bracketRows << QStringList{vsF->TextMatrix(r, 0), vsF->TextMatrix(r, 1), vsF->TextMatrix(r, 2),
                                     vsF->TextMatrix(r, 3)};
    if (FieldsFilled()) frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    TaxKindSaveResult r;
    if (loadedCode_.isEmpty()) loaded_.Forget(); // a new kind has nothing stored to compare
    try {
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            r = ::TaxTypeSave(*gConn, e);
            return r.saved;
        });
        if (!stale.isEmpty()) r = {false, stale, TaxKindField::None};
    } catch (const DbError& err) {
        r = {false, ErrorDescriptionText(err), TaxKindField::None};
    }
    if (!r.saved) {
        P::Info(r.message);
        switch (r.focus) {
            case TaxKindField::Name: txtTaxName->setFocus(); break;
            case TaxKindField::Code: kvtTaxCode->setFocus(); break;
            case TaxKindField::Bureau: kvtTaxBureau->setFocus(); break;
            case TaxKindField::Brackets:
                // The bound asked for, in its row, its editor open.
                vsF->Select(r.row, r.col);
                vsF->RefuseEdit();
                break;
            case TaxKindField::None: break;
        }
        return false;
    }
    TaxTypeListLoad();
    TaxFormClear();
    // The next kind is typed at once, from its name.
    txtTaxName->setFocus();
    return true;
}

void frmMTax2::TaxTypeDelete() {
    if (kvtTaxCode->Text().trimmed().isEmpty()) return;
    if (P::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    const QString message = ::TaxTypeDelete(*gConn, kvtTaxCode->Text());
    if (!message.isEmpty()) {
        P::Info(message);
        return;
    }
    TaxTypeListLoad();
    TaxFormClear();
}

void frmMTax2::BureauCheck() {
    const QString t = kvtTaxBureau->Text().trimmed();
    if (t.isEmpty()) return;
    // A bureau not on file is said and asked again, never emptied unseen.
    if (!gConn->Exists(QStringLiteral("SELECT 1 FROM GRatePayingBureau WHERE RatePayingBureau=?"), {t}))
        RefuseCode(kvtTaxBureau);
}

// The upper bound of a row becomes the lower bound of the next, and the lower
// bound the upper bound of the row before. A bound refused is emptied and
// asked for again in its cell: what is typed next is that bound, not the
// rate or the next row's.
void frmMTax2::BoundEdited(int row, int col) {
    const QString low = vsF->TextMatrix(row, 0);
    const QString high = vsF->TextMatrix(row, 1);
    if (col == 1) {
        const bool refused = !high.trimmed().isEmpty() && rt::ToDouble(low) > rt::ToDouble(high);
        if (refused) {
            P::Info(QStringLiteral("下限不能小于上限"));
            vsF->SetTextMatrix(row, 1, QString());
        }
        if (row < kBracketRows) vsF->SetTextMatrix(row + 1, 0, vsF->TextMatrix(row, 1));
        if (refused) vsF->RefuseEdit();
    } else if (col == 0) {
        const bool refused = rt::ToDouble(high) < rt::ToDouble(low) && rt::ToDouble(high) != 0;
        if (refused) {
            P::Info(QStringLiteral("上限不能小于下限"));
            vsF->SetTextMatrix(row, 0, QString());
        }
        if (row > 1) vsF->SetTextMatrix(row - 1, 1, vsF->TextMatrix(row, 0));
        if (refused) vsF->RefuseEdit();
    }
}

void frmMTax2::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, editing_, keyAscii)) return;
    QWidget* active = ActiveControl(this);
    if (keyAscii && (active == txtIncomeNumber || active == txtIncomeRate)) {
        auto* e = static_cast<QLineEdit*>(active);
        keyAscii = DbAccess::FilterNumberKey(keyAscii, e->text(), 2, e->cursorPosition(), int(e->selectedText().size()),
                                             false);
    }
}

void frmMTax2::closeEvent(QCloseEvent* event) {
    if (editing_ && FieldsFilled()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A refused or failed save keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
