/*
 * Records a cash advance to an employee and shows the advances that employee already has. Choosing
 * an employee, by typing, picker or pubShowMe, runs LoanEmpLoad, which fills the grid, the totals
 * and the ceiling and empties the entry boxes, so the employee has to come before the rest. The
 * outstanding total is kept in the tag of lblSumMoney, and LoanSave tests the ceiling with it. The
 * stamp in loaded_ belongs to the employee in loadedEmp_ and goes with the save to detect changes
 * made meanwhile.
 */
#include "accounting/expenses/emp_expense.h"

#include "accounting/expenses/expense_parts.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/posting_messages.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("费用借支");
// The form an amount box takes when it is not being edited: 1234.5 shows as ￥1,234.50.
const QString kMoney = QStringLiteral("￥#,##0.00");

} // namespace

frmAEmpExpense::frmAEmpExpense(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAEmpExpense"));
    FormParts::Caption(this, QStringLiteral("lblEmp"), QStringLiteral("员工代码"), 200, 760);
    kvtEmpID = FormParts::LookupBox(this, QStringLiteral("kvtEmpID"), 10, 1100, 740, 1500);
    lblempname = FormParts::Caption(this, QStringLiteral("lblempname"), QString(), 2700, 760, 1500);
    FormParts::Caption(this, QStringLiteral("lblDept"), QStringLiteral("所属部门"), 4400, 760);
    kvtDeptID = FormParts::LookupBox(this, QStringLiteral("kvtDeptID"), 20, 5300, 740, 1300);
    LblDept = FormParts::Caption(this, QStringLiteral("LblDept"), QString(), 6700, 760, 1700);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("借款日期"), 200, 1140);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 11, 1100, 1120, 1900);
    FormParts::Caption(this, QStringLiteral("lblMoneyJ"), QStringLiteral("借款金额"), 3200, 1140);
    TxtMoneyJ = FormParts::TextBox(this, QStringLiteral("TxtMoneyJ"), 14, 4100, 1120, 1500);
    FormParts::Caption(this, QStringLiteral("lblMax"), QStringLiteral("借款上限"), 5800, 1140);
    TxtMax = FormParts::TextBox(this, QStringLiteral("TxtMax"), 14, 6700, 1120, 1500);
    for (QLineEdit* box : {TxtMoneyJ, TxtMax}) AmountBox(box);
    FormParts::Caption(this, QStringLiteral("lblNote"), QStringLiteral("借款事由"), 200, 1520);
    txtNote = FormParts::TextBox(this, QStringLiteral("txtNote"), 50, 1100, 1500, 5100);
    ChkPZ = FormParts::CheckBox(this, QStringLiteral("ChkPZ"), QStringLiteral("生成凭证"), 6700, 1520, 1300);
    fam1 = new QGroupBox(this);
    fam1->setObjectName(QStringLiteral("fam1"));
    geom::SetGeometry(fam1, 100, 1900, 8200, 450);
    FormParts::Caption(fam1, QStringLiteral("lblAccKind"), QStringLiteral("对应科目"), 100, 120);
    Option1 = FormParts::Option(fam1, QStringLiteral("Option1"), QStringLiteral("现金"), 1000, 100, 900);
    Option2 = FormParts::Option(fam1, QStringLiteral("Option2"), QStringLiteral("银行存款"), 2000, 100, 1200);
    FormParts::Caption(fam1, QStringLiteral("lblVoucherKind"), QStringLiteral("凭证类型"), 3600, 120);
    for (QLineEdit* box : {TxtMoneyJ, TxtMax}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->installEventFilter(this);
    }
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 1950, 8200, 3300);
    FormParts::Caption(this, QStringLiteral("lblCSCaption"), QStringLiteral("借款次数"), 200, 5380);
    lblCS = FormParts::Caption(this, QStringLiteral("lblCS"), QString(), 1100, 5380, 800);
    FormParts::Caption(this, QStringLiteral("lblCountCaption"), QStringLiteral("累计借款金额"), 2100, 5380);
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 3300, 5380, 1600);
    FormParts::Caption(this, QStringLiteral("lblSumCaption"), QStringLiteral("累计未还金额"), 5100, 5380);
    lblSumMoney = FormParts::Caption(this, QStringLiteral("lblSumMoney"), QString(), 6300, 5380, 1600);

    connect(kvtEmpID, &kvText::GotFocus, this, [this] { kvtEmpID->SetMaxLength(10); });
    connect(kvtEmpID, &kvText::BtnClick, this, &frmAEmpExpense::PickEmp);
    // An employee or department typed that names none is said, emptied and
    // asked for again in its box.
    CheckOnLeaving(this, kvtEmpID, [this] { return EmpValidate(); });
    connect(kvtDeptID, &kvText::GotFocus, this, [this] { kvtDeptID->SetMaxLength(20); });
    connect(kvtDeptID, &kvText::BtnClick, this, &frmAEmpExpense::PickDept);
    CheckOnLeaving(this, kvtDeptID, [this] { return DeptValidate(); });
    connect(kvtDate, &kvText::GotFocus, this, [this] { kvtDate->SetMaxLength(11); });
    connect(kvtDate, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    connect(kvtDate, &kvText::BtnClick, this, [this] { ShowDatePicker(this, ControlTag(this)); });
    connect(kvtDate, &kvText::LostFocus, this, &frmAEmpExpense::DateValidate);
    connect(ChkPZ, &QCheckBox::clicked, this, [this] { fam1->setEnabled(ChkPZ->isChecked()); });
    connect(vsF1, &FlexGrid::DblClick, this, &frmAEmpExpense::ShowAdvance);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 8520, 5900);
    LayoutFrame();
    // Nothing reads the frame's options: the voucher's accounts come from the
    // posting rule alone.
    ChkPZ->setChecked(true);
    fam1->hide();
    Option1->setChecked(true);
    vsF1->SetRows(1);
    vsF1->SetCols(5);
    vsF1->SetFormatString(QStringLiteral("借款日期|借款金额|已还金额|应还金额"));
    vsF1->SetColWidth(-1, 1000);
    vsF1->SetColWidth(0, 1500);
    vsF1->SetColHidden(4, true);
    SetGridFormat(vsF1, QStringLiteral("<^>>>"), true);
    vsF1->SetEditable(false);
    WriteOpeningLog(this, kCaption);
}

frmAEmpExpense::~frmAEmpExpense() = default;

// Opens the window on an employee chosen by the caller. The code goes through EmpValidate like a
// typed one, so an unknown code leaves the box empty and the window still opens. A blank code
// closes the window instead.
void frmAEmpExpense::pubShowMe(const QString& empCode) {
    if (IsBlank(empCode)) {
        CloseForm();
        return;
    }
    kvtEmpID->SetText(empCode);
    EmpValidate();
    show();
    raise();
}

void frmAEmpExpense::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, not by index, so one may move without a change here.
    // Captions not handled below go to the base window.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        LoanSave();
    } else if (word == QStringLiteral("新增")) {
        if (IsComplete() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo | ui::vbQuestion), [this] { return LoanSave(); }))
            return; // a refused save keeps the entry
        LoanClear();
    } else if (word == QStringLiteral("清除")) {
        LoanClear();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aEmpExpense"), ControlTag(this), 1, vsF1);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Decides whether there is an entry worth asking about, so it looks for text and says nothing.
// LoanSave is stricter: text that is no date counts as filled here but is refused there.
bool frmAEmpExpense::IsComplete() const {
    return !kvtDate->Text().isEmpty() && !kvtEmpID->Text().isEmpty() && !TxtMax->text().isEmpty() &&
           !TxtMoneyJ->text().isEmpty();
}

void frmAEmpExpense::LoanEmpLoad() {
    const QString emp = TrimSpaces(kvtEmpID->Text());
    // The inner join finds a department only when the employee's own is on file; otherwise both
    // fields are emptied rather than left from the employee before.
    Recordset dept = gConn->OpenRecordset(
        QStringLiteral("select D.DeptID,D.DeptName from gDept D inner join gEmployee E on D.DeptID=E.DeptID "
                       "where E.EmpID=? limit 1"),
        {emp});
    kvtDeptID->SetText(dept.IsEOF() ? QString() : FieldValue(dept.Fields(0)).toString());
    LblDept->setText(dept.IsEOF() ? QString() : FieldValue(dept.Fields(1)).toString());

    // The stamp is taken before the advances are read, so a change between
    // the two refuses the save rather than slip under it.
    loaded_.Take(*gConn, EmpAdvanceRows(emp));
    loadedEmp_ = emp;
    Recordset rs = LoanRows(*gConn, emp);
    const int count = rs.RecordCount();
    vsF1->SetRedraw(false);
    vsF1->SetFixedCols(0);
    vsF1->SetDataSource(rs);
    // The headings first: they size their columns by their captions, which
    // would leave the dates' column as narrow as "借款日期".
    vsF1->SetFormatString(QStringLiteral("借款日期|借款金额|已还金额|应还金额|借款单号"));
    vsF1->SetColWidth(-1, 1000);
    vsF1->SetColWidth(0, 1500);
    vsF1->SetColFormat(0, QStringLiteral("YYYY年MM月DD日"));
    for (int c = 1; c <= 3; ++c) vsF1->SetColFormat(c, QStringLiteral("###,##0.00"));
    // The hidden column carries the number by which ShowAdvance finds the advance again.
    vsF1->SetColHidden(4, true);
    lblCS->setText(QString::number(count));
    SetGridFormat(vsF1, QStringLiteral("<>>>"), true);
    vsF1->SetEditable(false);
    vsF1->SetRedraw(true);

    // No row and a null amount both count as a ceiling of 0, so TxtMax shows ￥0.00 rather than
    // staying blank.
    const QVariant ceiling =
        gConn->Scalar(QStringLiteral("select maxmoney as 借款上限 from aEmpmoney where [EmpID]=?"), {emp});
    TxtMax->setText(rt::Format(ceiling.isValid() && !ceiling.isNull() ? ceiling.toDouble() : 0.0, kMoney));
    // An amount, date or note typed for the employee before must not be saved under this one. The
    // totals come last because they are summed from the grid filled above.
    TxtMoneyJ->clear();
    kvtDate->SetText(QString());
    txtNote->clear();
    LoanTotals();
}

// Sums the amounts lent (column 1) and still owed (column 3). Rounding after each addition keeps
// binary fractions from piling up: 0.1 + 0.2 gives 0.30000000000000004, rounded to 0.3. Advances
// of 1,000.00 with 400.00 owed and 500.00 with 500.00 owed give 1,500.00 and 900.00.
void frmAEmpExpense::LoanTotals() {
    double total = 0, owed = 0;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        // Rows that LoanClear has blanked are still in the grid; their empty date leaves them out.
        if (vsF1->TextMatrix(r, 0).isEmpty()) continue;
        total = RoundTo(total + vsF1->ValueMatrix(r, 1), 2);
        owed = RoundTo(owed + vsF1->ValueMatrix(r, 3), 2);
    }
    lblCount->setText(rt::Format(total, QStringLiteral("￥###,###.00")));
    lblSumMoney->setText(rt::Format(owed, QStringLiteral("￥###,###.00")));
    // The label's text is for reading; the tag keeps the plain number that LoanSave and
    // LoanCeilingMark calculate with.
    SetControlTag(lblSumMoney, rt::NumberText(owed));
}

// Turns the outstanding total red when it exceeds the ceiling. The comparison is in cents, so
// stray fractions do not count: 900.00 owed under a ceiling of 900.00 stays black, 900.01 turns
// red. The amount about to be lent is left out here; LoanSave passes it to LoanWithinCeiling.
void frmAEmpExpense::LoanCeilingMark() {
    LoanTotals();
    const bool over = Cents(MoneyValue(TxtMax->text())) < Cents(MoneyValue(ControlTag(lblSumMoney)));
    lblSumMoney->setStyleSheet(over ? QStringLiteral("color: #ff0000") : QStringLiteral("color: #000000"));
}

// Saving or closing can start while the focus is still in a box whose leaving check has not run on
// its latest text. Both call this first. The amount boxes are absent because LoanSave tests their
// text itself.
void frmAEmpExpense::LoanValidateActive() {
    QWidget* active = ActiveControl(this);
    if (active == kvtEmpID)
        CheckBeforeSave(kvtEmpID, [this] { return EmpValidate(); });
    else if (active == kvtDate)
        DateValidate();
    else if (active == kvtDeptID)
        CheckBeforeSave(kvtDeptID, [this] { return DeptValidate(); });
}

bool frmAEmpExpense::LoanSave() {
    if (!SaveMayGoOn([this] { LoanValidateActive(); })) return false;
    // The order here is the order of asking: the first box found missing gets the message and the
    // focus. The date must be readable as a date, not merely filled, and a missing department is
    // not refused here.
    const std::pair<QWidget*, bool> required[] = {{kvtEmpID, kvtEmpID->Text().isEmpty()},
                                                  {kvtDate, !rt::IsDate(kvtDate->Text())},
                                                  {TxtMoneyJ, TxtMoneyJ->text().isEmpty()},
                                                  {TxtMax, TxtMax->text().isEmpty()}};
    for (const auto& [box, missing] : required) {
        if (missing) {
            FormParts::Info(msg::RequiredMissing());
            box->setFocus();
            return false;
        }
    }
    // The boxes usually hold the money form, such as ￥1,234.50, so the text is turned into number
    // text before the test.
    if (!IsNumber(MoneyToNumText(TxtMoneyJ->text())) || !IsNumber(MoneyToNumText(TxtMax->text()))) {
        FormParts::Info(QStringLiteral("数据保存失败。"));
        return false;
    }
    LoanEntry e;
    e.empID = kvtEmpID->Text();
    e.deptID = kvtDeptID->Text();
    e.date = kvtDate->Text();
    e.note = txtNote->text();
    e.amount = MoneyValue(TxtMoneyJ->text());
    e.ceiling = MoneyValue(TxtMax->text());
    e.voucherTicked = ChkPZ->isChecked();
    // A first test on the figures shown, before anything is written. The record procedure can
    // answer with the same refusal, so its text is compared again after the save to bring the user
    // back to TxtMax in that case too.
    if (!LoanWithinCeiling(MoneyValue(ControlTag(lblSumMoney)), e.amount, e.ceiling)) {
        FormParts::Info(LoanCeilingRefusal());
        AskAgain(TxtMax);
        return false;
    }
    // The outstanding total and the ceiling checked are those shown: another
    // copy's advance or ceiling since refuses the save. The advance and its
    // voucher are one unit: a refused voucher rolls both back.
    if (TrimSpaces(e.empID) != loadedEmp_) loaded_.Forget();
    QString refused;
    bool done = false;
    {
        // The voucher's messages wait until the whole save has ended.
        PostingMessageDefer messages;
        // Two outcomes are kept apart: the answer of RunSave, and the refusal text, which can be
        // filled even when RunSave answers true. Both must pass before the form is emptied.
        done =
            exparts::RunSave([&] { refused = SaveLoadedText(*gConn, loaded_, [&] { return ::LoanSave(*gConn, e); }); });
    }
    if (!done) return false;
    if (!refused.isEmpty()) {
        FormParts::Info(refused);
        if (refused == LoanCeilingRefusal()) AskAgain(TxtMax);
        return false;
    }

    for (kvText* box : {kvtEmpID, kvtDeptID, kvtDate}) box->SetText(QString());
    for (QLineEdit* box : {txtNote, TxtMoneyJ, TxtMax}) box->clear();
    for (QLabel* label : {lblempname, LblDept, lblCS, lblCount, lblSumMoney}) label->clear();
    // With the old tag left in place, typing the same employee again would pass EmpValidate as
    // unchanged and the grid would stay empty. Emptied, it makes the next entry load the advances
    // and a fresh stamp.
    SetControlTag(kvtEmpID, QString());
    SetControlTag(lblSumMoney, QString());
    GridReset();
    if (isVisible()) kvtEmpID->setFocus();
    return true;
}

// Unlike LoanClear, this drops the rows themselves. It leaves four columns, without the advance's
// number, and ShowAdvance tests for that before reading column 4.
void frmAEmpExpense::GridReset() {
    vsF1->SetRedraw(false);
    vsF1->SetRows(1);
    vsF1->SetCols(4);
    vsF1->SetFormatString(QStringLiteral("借款日期|借款金额|已还金额|应还金额"));
    vsF1->SetColWidth(-1, 1000);
    vsF1->SetColWidth(0, 1500);
    SetGridFormat(vsF1, QStringLiteral("<>>>"), true);
    vsF1->SetRedraw(true);
}

// Empties the entry without saving. The grid keeps its rows with columns 0 to 3 blanked, and the
// emptied employee tag lets the same code be loaded again.
void frmAEmpExpense::LoanClear() {
    for (kvText* box : {kvtEmpID, kvtDeptID, kvtDate}) box->SetText(QString());
    for (QLineEdit* box : {txtNote, TxtMoneyJ, TxtMax}) box->clear();
    for (QLabel* label : {lblempname, LblDept, lblCS, lblCount, lblSumMoney}) label->clear();
    SetControlTag(kvtEmpID, QString());
    SetControlTag(lblSumMoney, QString());
    for (int r = 1; r < vsF1->Rows(); ++r)
        for (int c = 0; c <= 3 && c < vsF1->Cols(); ++c) vsF1->SetTextMatrix(r, c, QString());
    if (isVisible()) kvtEmpID->setFocus();
}

// ---- the boxes -----------------------------------------------------------

bool frmAEmpExpense::EmpValidate() {
    // A code equal to the tag belongs to the employee already loaded. Returning early keeps the
    // amount, date and note typed so far, which LoanEmpLoad would empty each time the box was
    // left.
    const QString typed = TrimSpaces(kvtEmpID->Text());
    if (typed.isEmpty() || typed == ControlTag(kvtEmpID)) return true;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select EmpId as 代码,EmpName as 姓名 from gEmployee where EmpID=? limit 1"), {typed});
    if (rs.IsEOF()) {
        kvtEmpID->SetText(QString());
        lblempname->clear();
        return false;
    }
    kvtEmpID->SetText(FieldValue(rs.Fields(0)).toString());
    lblempname->setText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(kvtEmpID, kvtEmpID->Text());
    LoanEmpLoad();
    return true;
}

bool frmAEmpExpense::DeptValidate() {
    // Looked up each time, with no tag to compare: the advances do not depend on the department,
    // so a new one replaces just the code and name. Blank passes, as LoanSave does not demand a
    // department.
    const QString typed = TrimSpaces(kvtDeptID->Text());
    if (typed.isEmpty()) return true;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select DeptId as 部门代码,DeptName as 部门名称 from gDept where DeptId=? limit 1"), {typed});
    if (rs.IsEOF()) {
        kvtDeptID->SetText(QString());
        LblDept->clear();
        return false;
    }
    kvtDeptID->SetText(FieldValue(rs.Fields(0)).toString());
    LblDept->setText(FieldValue(rs.Fields(1)).toString());
    return true;
}

void frmAEmpExpense::DateValidate() { PutDateText(kvtDate, DateTextOrProposed); }

// Does the work of EmpValidate without its lookup, since the row picked comes from the same table.
// Picking the employee already loaded leaves the entry and the grid alone.
void frmAEmpExpense::PickEmp() {
    gPopSQL = QStringLiteral("SELECT EmpId as 代码,EmpName as 姓名 FROM gEmployee");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString code = gPopResult.value(1).toString();
    kvtEmpID->SetText(code);
    lblempname->setText(gPopResult.value(2).toString());
    if (code != ControlTag(kvtEmpID)) {
        SetControlTag(kvtEmpID, code);
        LoanEmpLoad();
    }
}

void frmAEmpExpense::PickDept() {
    gPopSQL = QStringLiteral("SELECT DeptId as 部门代码, DeptName as 部门名称 FROM gdept");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtDeptID->SetText(gPopResult.value(1).toString());
    LblDept->setText(gPopResult.value(2).toString());
}

// Copies an earlier advance into the entry boxes, leaving the employee and the ceiling as they
// are. The heading, a grid without the hidden column and a row without a number are passed over.
void frmAEmpExpense::ShowAdvance() {
    const int row = vsF1->Row();
    if (row < 1 || vsF1->Cols() < 5 || IsBlank(vsF1->TextMatrix(row, 4))) return;
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("select DeptName,money,date1,note from aEmpExpense where empEid=?"),
                             {vsF1->TextMatrix(row, 4).toLongLong()});
    // The advance can have been deleted since the grid was read; the boxes are then emptied rather
    // than left showing another one.
    if (rs.IsEOF()) {
        kvtDeptID->SetText(QString());
        LblDept->clear();
        TxtMoneyJ->clear();
        kvtDate->SetText(QString());
        txtNote->clear();
        return;
    }
    // The advance's DeptName column is matched against DeptID, so its value serves as a department
    // code here; the name shown is read from gDept.
    Recordset dept = gConn->OpenRecordset(QStringLiteral("select DeptID,DeptName from gDept where DeptID=? limit 1"),
                                          {FieldValue(rs.Fields(0)).toString()});
    kvtDeptID->SetText(dept.IsEOF() ? QString() : FieldValue(dept.Fields(0)).toString());
    LblDept->setText(dept.IsEOF() ? QString() : FieldValue(dept.Fields(1)).toString());
    TxtMoneyJ->setText(rt::Format(FieldValue(rs.Fields(1)).toDouble(), kMoney));
    kvtDate->SetText(FieldValue(rs.Fields(2)).toString());
    txtNote->setText(FieldValue(rs.Fields(3)).toString());
}

// ---- keys and closing ----------------------------------------------------

bool frmAEmpExpense::eventFilter(QObject* watched, QEvent* event) {
    // Gives the amount boxes two forms: 1234.50 while the focus is inside, ￥1,234.50 once it has
    // left. An empty box stays empty, so LoanSave still finds it missing. Focus events go on to
    // the base class afterwards; a key that DropNumberKey rejects ends here and does not reach the
    // box.
    if (watched == TxtMoneyJ || watched == TxtMax) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            SetTextLimit(box, 14);
            if (!box->text().isEmpty()) box->setText(rt::Format(MoneyValue(box->text()), QStringLiteral("0.00")));
        } else if (event->type() == QEvent::FocusOut) {
            if (!box->text().isEmpty()) box->setText(rt::Format(MoneyValue(box->text()), kMoney));
            // The ceiling may just have been retyped, so the red mark is worked out again.
            if (box == TxtMax) LoanCeilingMark();
        } else if (event->type() == QEvent::KeyPress &&
                   exparts::DropNumberKey(static_cast<QKeyEvent*>(event), box, 2)) {
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void frmAEmpExpense::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}

void frmAEmpExpense::closeEvent(QCloseEvent* event) {
    // The box the keyboard is in is checked first, as 保存 checks it: a
    // refusal, said, keeps the window open with its entry, unasked.
    if (!SaveMayGoOn([this] { LoanValidateActive(); }) ||
        !exparts::MayClose(this, IsComplete(), [this] { return LoanSave(); })) {
        event->ignore();
        return;
    }
    // Reached when neither test above refused, so a close that was called off leaves no entry in
    // the work log.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
