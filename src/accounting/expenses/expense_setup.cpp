/*
 * Runs the window where expense categories are listed, shown, entered, changed and deleted. A pick
 * or a code that is already stored goes to CategoryRead, which fills the boxes and locks them; the
 * change button opens them again, and CategoryClear starts a new entry. Three members carry the
 * state between these steps: editing_ (boxes open), new_ (insert or change) and loaded_ (the rows
 * as read, handed over when saving). CategorySave first runs the check of the box that has the
 * keyboard, then passes the entry to the record procedure of the same name, called with a leading
 * :: because the plain name is the member here. After a save or a delete the list is loaded again
 * and the boxes are cleared.
 */
#include "accounting/expenses/expense_setup.h"

#include "common/error_text.h"
#include "accounting/expenses/expense_parts.h"
#include "accounting/expenses/expense_records.h"
#include "common/field_value.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("费用种类设置");
// The shown form of amounts: 1234.5 reads ￥1,234.50. The sign is taken off while a box is being
// typed in, see eventFilter.
const QString kMoney = QStringLiteral("￥#,##0.00");

// Empty text answers false, so a caller need not test for it apart.
bool AllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

frmAExpenseSetup::frmAExpenseSetup(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAExpenseSetup"));
    FormParts::Caption(this, QStringLiteral("lblCode"), QStringLiteral("费用代码"), 200, 760);
    kvtCode = FormParts::LookupBox(this, QStringLiteral("kvtCode"), 4, 1800, 740, 1200);
    MarkEntryName(kvtCode);
    FormParts::Caption(this, QStringLiteral("lblCodeRule"), QStringLiteral("编码方式 ** **"), 3100, 760);
    FormParts::Caption(this, QStringLiteral("lblName"), QStringLiteral("费用名称"), 4700, 760);
    txtName = FormParts::TextBox(this, QStringLiteral("txtName"), 50, 5600, 740, 3100);
    FormParts::Caption(this, QStringLiteral("lblExpense"), QStringLiteral("所属上级费用类别"), 200, 1140);
    kvtExpense = FormParts::LookupBox(this, QStringLiteral("kvtExpense"), 2, 1800, 1120, 1200);
    lblExpenseName = FormParts::Caption(this, QStringLiteral("lblExpenseName"), QString(), 3100, 1140, 1500);
    FormParts::Caption(this, QStringLiteral("lblAcc"), QStringLiteral("所属科目"), 4700, 1140);
    kvAcc = FormParts::LookupBox(this, QStringLiteral("kvAcc"), 50, 5600, 1120, 1400);
    lblAccName = FormParts::Caption(this, QStringLiteral("lblAccName"), QString(), 7100, 1140, 1700);
    FormParts::Caption(this, QStringLiteral("lblMonthBudget"), QStringLiteral("月预算"), 200, 1520);
    TxtMonthBudget = FormParts::TextBox(this, QStringLiteral("TxtMonthBudget"), 14, 1800, 1500, 1200);
    FormParts::Caption(this, QStringLiteral("lblYearBudget"), QStringLiteral("年预算"), 3100, 1520);
    TxtYearBudget = FormParts::TextBox(this, QStringLiteral("TxtYearBudget"), 14, 3700, 1500, 1400);
    FormParts::Caption(this, QStringLiteral("lblStartBalance"), QStringLiteral("初始余额"), 5300, 1520);
    TxtStartBalance = FormParts::TextBox(this, QStringLiteral("TxtStartBalance"), 14, 6200, 1500, 1400);
    for (QLineEdit* box : {TxtMonthBudget, TxtYearBudget, TxtStartBalance}) AmountBox(box);
    for (QLineEdit* box : {TxtMonthBudget, TxtYearBudget, TxtStartBalance}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Lets eventFilter see the focus and key events of these three boxes; without it the
        // amounts would be neither formatted on leaving nor limited while typing.
        box->installEventFilter(this);
    }
    lblTotalMonth = FormParts::Caption(this, QStringLiteral("lblTotalMonth"), QString(), 200, 1900, 3000);
    lblTotalYear = FormParts::Caption(this, QStringLiteral("lblTotalYear"), QString(), 3400, 1900, 3000);
    FormParts::Caption(this, QStringLiteral("lblList"), QStringLiteral("费用种类一览表"), 200, 2280);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 2560, 8700, 3500);
    // The list is read and picked from with the mouse; it takes no typed key.
    PassByEnter(vsF1);

    // The box's tag is the code of the category shown (read, or none), never
    // its text as the keyboard comes to it; the box shows the category's own
    // two digits while it has the keyboard.
    connect(kvtCode, &kvText::GotFocus, this, [this] {
        // A stored "0102" becomes "02" here, and CodeLeft puts the parent's digits back on
        // leaving. The text is cut before the limit drops to two, so the limit does not meet a
        // longer text.
        kvtCode->SetText(TrimSpaces(kvtCode->Text()).right(2));
        kvtCode->SetMaxLength(2);
    });
    connect(kvtCode, &kvText::KeyPress, this,
            [](int& k) { k = DbAccess::FilterCharKey(k, QStringLiteral("0123456789"), true, true); });
    connect(kvtCode, &kvText::BtnClick, this, &frmAExpenseSetup::PickCode);
    connect(kvtCode, &kvText::LostFocus, this, [this] {
        // The lookup comes first: when the code is stored, CategoryRead locks the box and CodeLeft
        // then only resets the length limit, leaving the code as read.
        CodeValidate();
        CodeLeft();
    });
    connect(kvtExpense, &kvText::BtnClick, this, &frmAExpenseSetup::PickParent);
    // A parent or account typed that names none is said, emptied and asked
    // for again.
    CheckOnLeaving(this, kvtExpense, [this] {
        if (!ParentValidate()) return false;
        // Only an accepted parent may be put in front of the code; a refused one has already been
        // emptied by ParentValidate.
        ParentLeft();
        return true;
    });
    connect(kvAcc, &kvText::GotFocus, this, [this] {
        if (IsBlank(kvtExpense->Text())) kvAcc->SetMaxLength(50);
    });
    connect(kvAcc, &kvText::KeyPress, this, [this](int& k) {
        // Under a parent the account is the parent's, so a typed key is dropped by setting it to
        // 0.
        if (!IsBlank(kvtExpense->Text())) k = 0;
    });
    connect(kvAcc, &kvText::BtnClick, this, &frmAExpenseSetup::PickAcc);
    CheckOnLeaving(this, kvAcc, [this] { return AccValidate(); });
    connect(vsF1, &FlexGrid::DblClick, this, [this] {
        const int row = vsF1->Row();
        // Row 0 is the heading, and a row without a code has no category to read.
        if (row >= 1 && !IsBlank(vsF1->TextMatrix(row, 0))) CategoryRead(vsF1->TextMatrix(row, 0));
    });

    // The button words given here are the ones kvbGroup_Click compares with, so a word changed in
    // one place must be changed in the other.
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存删除打印清除修改帮助"), this, kCaption);
    geom::Resize(this, 8940, 6300);
    LayoutFrame();
    CategoryListLoad();
    // Needs all the boxes built above, and leaves the window open for a new entry.
    CategoryClear();
    WriteOpeningLog(this, kCaption);
}

frmAExpenseSetup::~frmAExpenseSetup() = default;

// Chooses by the button's caption, not its index; a word not handled here goes on to the base
// window.
void frmAExpenseSetup::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // Only an entry with code, name and account is worth the question; a less complete one is
        // dropped without asking. Answering no falls through to the clearing, and yes returns at
        // once because a successful CategorySave has cleared the boxes itself.
        if (editing_ && IsComplete()) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo | ui::vbQuestion);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                CategorySave(); // a refused save keeps the entry
                return;
            }
        }
        CategoryClear();
    } else if (word == QStringLiteral("保存")) {
        if (editing_)
            CategorySave();
        else
            FormParts::Info(EditStateMessage(word));
    } else if (word == QStringLiteral("删除")) {
        // Deleting is for a stored category shown locked, so an open entry gets the message
        // instead.
        if (editing_)
            FormParts::Info(EditStateMessage(word));
        else
            CategoryDelete();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aExpenseSetup"), ControlTag(this), 1, vsF1);
    } else if (word == QStringLiteral("清除")) {
        CategoryClear();
    } else if (word == QStringLiteral("修改")) {
        if (editing_) {
            FormParts::Info(EditStateMessage(word));
        } else if (!IsBlank(kvtCode->Text())) {
            // An early answer for the user; the record procedure tests this again inside its
            // transaction, as the category may come into use while it is being edited.
            if (CategoryInUse()) {
                FormParts::Info(QStringLiteral("当前的费用类别正被使用，不能编辑。"));
            } else {
                // Opens everything first, then locks parent and code again, since together they
                // form the key of the stored row. In the other order CategoryEnable would undo the
                // locks. The account opens only for a category without a parent.
                CategoryEnable(true);
                kvtExpense->SetEnabled(false);
                kvtCode->SetEnabled(false);
                new_ = false;
                FormParts::Info(msg::EditAllowed());
            }
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Puts the window into the state of a new, open entry. The parent must be emptied before
// CategoryEnable, which reads it to decide whether the account box opens.
void frmAExpenseSetup::CategoryClear() {
    kvtCode->SetText(QString());
    SetControlTag(kvtCode, QString());
    txtName->clear();
    kvtExpense->SetText(QString());
    kvAcc->SetText(QString());
    for (QLineEdit* box : {TxtMonthBudget, TxtYearBudget, TxtStartBalance}) {
        box->clear();
        SetControlTag(box, QString());
    }
    lblExpenseName->clear();
    lblAccName->clear();
    lblTotalMonth->setText(QStringLiteral("本期累计 "));
    lblTotalYear->setText(QStringLiteral("本年累计 "));
    SetControlTag(lblTotalMonth, QString());
    SetControlTag(lblTotalYear, QString());
    new_ = true;
    // Drops the rows of the category shown before, so that a new entry is not held against them.
    loaded_.Forget();
    CategoryEnable(true);
    // The constructor calls this before the window is shown, when there is no focus to move.
    if (isVisible()) txtName->setFocus();
}

void frmAExpenseSetup::CategoryEnable(bool enabled) {
    kvtCode->SetEnabled(enabled);
    txtName->setEnabled(enabled);
    kvtExpense->SetEnabled(enabled);
    for (QLineEdit* box : {TxtMonthBudget, TxtYearBudget, TxtStartBalance}) box->setEnabled(enabled);
    // A sub-category takes its parent's account, so the box opens only without a parent. Callers
    // must therefore set the parent's text before calling this.
    kvAcc->SetEnabled(enabled && IsBlank(kvtExpense->Text()));
    editing_ = enabled;
}

// A save can start while the keyboard is still in a box, whose check on leaving has then not run;
// this runs it. The code's check may find a stored category and show it, which turns editing_ off.
void frmAExpenseSetup::CategoryValidateActive() {
    QWidget* active = ActiveControl(this);
    if (active == kvtExpense)
        CheckBeforeSave(kvtExpense, [this] { return ParentValidate(); });
    else if (active == kvtCode)
        CodeValidate();
    else if (active == kvAcc && kvAcc->isEnabled())
        CheckBeforeSave(kvAcc, [this] { return AccValidate(); });
}

// Gives the same code whether or not the box already carries the parent's digits: parent "01" with
// "02" or with "0102" both make "0102". Without a parent, "03" stays "03".
QString frmAExpenseSetup::FullCode() const {
    return TrimSpaces(kvtExpense->Text()) + TrimSpaces(kvtCode->Text()).right(2);
}

bool frmAExpenseSetup::IsComplete() const {
    return !IsBlank(kvtCode->Text()) && !IsBlank(txtName->text()) && !IsBlank(kvAcc->Text());
}

// True only when the category was written; on every other way out nothing is cleared by the save
// itself, and closeEvent relies on the answer.
bool frmAExpenseSetup::CategorySave() {
    if (!SaveMayGoOn([this] { CategoryValidateActive(); })) return false;
    if (!editing_) return false; // the code named a stored category: it is shown, nothing is written
    // The order decides which empty box is named first by the focus. A locked account box is not
    // asked for, because the user could not fill it.
    const std::pair<QWidget*, bool> required[] = {{kvtCode, IsBlank(kvtCode->Text())},
                                                  {txtName, IsBlank(txtName->text())},
                                                  {kvAcc, kvAcc->isEnabled() && IsBlank(kvAcc->Text())}};
    for (const auto& [box, missing] : required) {
        if (missing) {
            FormParts::Info(msg::RequiredMissing());
            box->setFocus();
            return false;
        }
    }
    CategoryEntry e;
    e.code = FullCode();
    e.name = txtName->text();
    e.parent = kvtExpense->Text();
    e.account = kvAcc->Text();
    e.monthBudget = TxtMonthBudget->text();
    e.yearBudget = TxtYearBudget->text();
    e.startBalance = TxtStartBalance->text();
    QString refusal;
    // Two kinds of failure come back apart: a database error is shown by the second lambda and
    // makes done false, while a refusal arrives as text with done true. Both leave the entry in
    // the boxes to be corrected.
    const bool done = exparts::RunSave(
        [&] { refusal = SaveLoadedText(*gConn, loaded_, [&] { return ::CategorySave(*gConn, e, new_); }); },
        [](const DbError& err) {
            ui::MsgBox(FailureText(err, QStringLiteral("保存失败！错误号:") + QString::number(err.number) +
                                            QStringLiteral("\n错误信息:") + err.description),
                       ui::vbOKOnly, QStringLiteral(" "));
        });
    if (!done) return false;
    if (!refusal.isEmpty()) {
        FormParts::Info(refusal);
        return false;
    }
    CategoryListLoad();
    CategoryClear();
    return true;
}

bool frmAExpenseSetup::CategoryHasChildren(const QString& code) { return ::CategoryHasChildren(*gConn, code); }

// Asks about the text in the box, which is the full stored code once CategoryRead has filled and
// locked it.
bool frmAExpenseSetup::CategoryInUse() { return ::CategoryInUse(*gConn, kvtCode->Text()); }

void frmAExpenseSetup::CategoryDelete() {
    if (IsBlank(kvtCode->Text())) return;
    // Tested before the question, so the user is not asked to confirm what will be refused. The
    // record procedure can still refuse afterwards, which is why its answer is shown too.
    if (CategoryInUse()) {
        FormParts::Info(QStringLiteral("当前的费用类别正被使用，不能删除。"));
        return;
    }
    if (FormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    QString refusal;
    try {
        refusal = ::CategoryDelete(*gConn, kvtCode->Text());
    } catch (const DbError& e) {
        FormParts::Info(FailureText(e, QStringLiteral("记录删除失败!")));
        return;
    }
    if (!refusal.isEmpty()) {
        FormParts::Info(refusal);
        return;
    }
    CategoryListLoad();
    CategoryClear();
}

void frmAExpenseSetup::CategoryListLoad() {
    Recordset rs = CategoryListRows(*gConn);
    vsF1->SetRedraw(false);
    vsF1->SetFixedCols(0);
    vsF1->SetDataSource(rs);
    vsF1->SetFormatString(QStringLiteral("费用代码|费用名称|基础类别|所属科目"));
    // Counted before SetGridFormat, whose padding rows are cut off again below with this number
    // plus the heading.
    const int count = vsF1->Rows() - 1;
    for (int r = 1; r <= count; ++r) {
        vsF1->SetIsSubtotal(r, true);
        // Whole-number division turns the code length into the level: "01" gives 2 / 4 = 0, "0102"
        // gives 4 / 4 = 1, so sub-categories fold under their parent. This relies on the list
        // being ordered by code.
        vsF1->SetRowOutlineLevel(r, int(vsF1->TextMatrix(r, 0).size() / 4));
    }
    vsF1->SetColWidth(-1, 2000);
    vsF1->SetColWidth(2, 1000);
    SetGridFormat(vsF1, QStringLiteral("<<^<"), false);
    // The padding rows would show empty check boxes in the base-flag column
    // and give the last category an outline button as if it had children.
    vsF1->SetRows(count + 1);
    vsF1->SetEditable(false);
    vsF1->SetRedraw(true);
}

void frmAExpenseSetup::CategoryRead(const QString& code) {
    if (IsBlank(code)) return;
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, CategoryRows(code));
    const CategoryDetail d = ::CategoryRead(*gConn, code);
    if (!d.found) {
        // The category may be gone, or its account may have no row in the chart of the current
        // period; either way the window falls back to a new entry and loaded_ is not set.
        CategoryClear();
        return;
    }
    loaded_ = stamp;
    kvtCode->SetText(d.code);
    // CodeValidate and PickCode compare with this tag, so a category already shown is not read
    // again.
    SetControlTag(kvtCode, d.code);
    kvtCode->SetMaxLength(4);
    txtName->setText(d.name);
    kvtExpense->SetText(d.parent);
    lblExpenseName->setText(d.parentName);
    kvAcc->SetText(d.account);
    lblAccName->setText(d.accountName);
    const std::pair<QLineEdit*, double> money[] = {
        {TxtMonthBudget, d.monthBudget}, {TxtYearBudget, d.yearBudget}, {TxtStartBalance, d.startBalance}};
    for (const auto& [box, value] : money) {
        // The tag keeps the plain number, the box its formatted text.
        SetControlTag(box, rt::NumberText(value));
        box->setText(rt::Format(value, kMoney));
    }
    SetControlTag(lblTotalMonth, rt::NumberText(d.totalPeriod));
    lblTotalMonth->setText(QStringLiteral("本期累计 ") + rt::Format(d.totalPeriod, kMoney));
    SetControlTag(lblTotalYear, rt::NumberText(d.totalYear));
    lblTotalYear->setText(QStringLiteral("本年累计 ") + rt::Format(d.totalYear, kMoney));
    new_ = false;
    // Comes last because it reads the parent set above; it also turns editing_ off, so the
    // category can be changed only after the change button.
    CategoryEnable(false);
}

// Copies the parent's account and locks the box; with a blank parent, or one whose account is not
// found, it empties the account and opens the box if the entry is open.
void frmAExpenseSetup::CategoryParentAccount(const QString& parentCode) {
    QString acc, name;
    if (!IsBlank(parentCode) && ::CategoryParentAccount(*gConn, parentCode, &acc, &name)) {
        kvAcc->SetText(acc);
        lblAccName->setText(name);
        kvAcc->SetEnabled(false);
        return;
    }
    kvAcc->SetText(QString());
    lblAccName->clear();
    kvAcc->SetEnabled(editing_);
}

// ---- the fields ----------------------------------------------------------

void frmAExpenseSetup::CodeValidate() {
    // Looks whether the typed code is already stored. No hit means the code is free and the entry
    // goes on; a hit replaces the entry by the stored category, shown locked.
    if (!editing_ || !kvtCode->isEnabled() || IsBlank(kvtCode->Text())) return;
    const QString parent = TrimSpaces(kvtExpense->Text());
    const QString own = TrimSpaces(kvtCode->Text());
    QString look = own;
    QString sql = QStringLiteral("select CatID,Category from aExpenseCat where CatID=? limit 1");
    // Under parent "01" an own code "02", or a box already reading "0102", is looked up as "0102",
    // and only among base categories. Without a parent the text is looked up as it stands.
    if (!parent.isEmpty() && !own.isEmpty()) {
        look = parent + own.right(2);
        sql = QStringLiteral("select CatID,Category from aExpenseCat where CatID=? and catBase<>0 limit 1");
    }
    Recordset rs = gConn->OpenRecordset(sql, {look});
    if (rs.IsEOF()) return;
    txtName->setText(FieldValue(rs.Fields(1)).toString());
    if (look != ControlTag(kvtCode)) CategoryRead(look);
}

void frmAExpenseSetup::CodeLeft() {
    // Back to four before any return, since the full code of a sub-category has four digits.
    kvtCode->SetMaxLength(4);
    if (!kvtCode->isEnabled()) return;
    const QString text = TrimSpaces(kvtCode->Text());
    if (text.isEmpty()) return;
    if (!AllDigits(text)) {
        kvtCode->SetText(QString());
        return;
    }
    if (text.size() < 2) {
        FormParts::Info(QStringLiteral("费用代码不能少于2位。\n代码规则：2-2"));
        kvtCode->SetText(QString());
        AskAgain(kvtCode);
        return;
    }
    // With parent "01", "02" becomes "0102"; without a parent "02" stays as it is. Taking the last
    // two digits keeps a prefix from being added twice.
    kvtCode->SetText(TrimSpaces(kvtExpense->Text()) + text.right(2));
}

// An empty or locked parent counts as valid. A parent not found is emptied together with its name
// and the account that came with it, and false makes the caller ask again.
bool frmAExpenseSetup::ParentValidate() {
    if (!editing_ || !kvtExpense->isEnabled() || TrimSpaces(kvtExpense->Text()).isEmpty()) return true;
    // Wraps the picker's own SELECT, so a typed parent must meet the same conditions as a picked
    // one.
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from (") + CategoryParentCandidatesSql() +
                                            QStringLiteral(") where 类别代码=?"),
                                        {TrimSpaces(kvtExpense->Text())});
    if (rs.IsEOF()) {
        kvtExpense->SetText(QString());
        lblExpenseName->clear();
        CategoryParentAccount(QString());
        return false;
    }
    const QString code = FieldValue(rs.Fields(0)).toString();
    kvtExpense->SetText(code);
    lblExpenseName->setText(FieldValue(rs.Fields(1)).toString());
    CategoryParentAccount(code);
    // Only a bare two-digit code gets the prefix here. A four-digit one is handled by ParentLeft:
    // "0102" moved under "03" becomes "0302".
    if (TrimSpaces(kvtCode->Text()).size() == 2) kvtCode->SetText(code + TrimSpaces(kvtCode->Text()));
    return true;
}

void frmAExpenseSetup::ParentLeft() {
    kvtCode->SetMaxLength(4);
    if (!kvtCode->isEnabled() || IsBlank(kvtCode->Text())) return;
    // An emptied parent also takes its digits off again: "0102" becomes "02".
    kvtCode->SetText(TrimSpaces(kvtExpense->Text()) + TrimSpaces(kvtCode->Text()).right(2));
}

// Ends inside the WHERE clause on purpose: AccValidate appends a further condition and PickAcc an
// ordering. Only last-level accounts of the current year and period qualify.
QString frmAExpenseSetup::AccountSetSql() const {
    return QStringLiteral("select AccID as 科目代码,AccName as 科目名称 from aMyAccList where \"Year\"=%1 and "
                          "Period=%2 and LastLevel<>0")
        .arg(gCurYear)
        .arg(gCurPeriod);
}

bool frmAExpenseSetup::AccValidate() {
    // An account under a parent is not checked, because CategoryParentAccount supplied it.
    if (!editing_ || !kvAcc->isEnabled() || kvAcc->Text().isEmpty() || !IsBlank(kvtExpense->Text())) return true;
    Recordset rs = gConn->OpenRecordset(AccountSetSql() + QStringLiteral(" and AccID=?"), {kvAcc->Text()});
    if (rs.IsEOF()) {
        kvAcc->SetText(QString());
        lblAccName->clear();
        return false;
    }
    kvAcc->SetText(FieldValue(rs.Fields(0)).toString());
    lblAccName->setText(FieldValue(rs.Fields(1)).toString());
    return true;
}

void frmAExpenseSetup::PickCode() {
    if (!kvtCode->isEnabled()) return;
    if (IsBlank(kvtExpense->Text())) {
        gPopSQL = QStringLiteral("select CatID as 类别代码,Category as 类别名称 from aExpenseCat");
    } else {
        gPopSQL = QStringLiteral("select CatID as 类别代码,Category as 类别名称 from aExpenseCat where catBase<>0 "
                                 "and CatID='%1'")
                      .arg(SqlQuote(kvtCode->Text()));
    }
    // The picker works through two globals: it reads gPopSQL and leaves its answer in gPopResult,
    // first whether a row was chosen, then the row's columns. Without a choice the boxes stay as
    // they were.
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString code = gPopResult.value(1).toString();
    kvtCode->SetText(code);
    txtName->setText(gPopResult.value(2).toString());
    if (code != ControlTag(kvtCode)) CategoryRead(code);
}

void frmAExpenseSetup::PickParent() {
    if (!editing_ || !kvtExpense->isEnabled()) return;
    gPopSQL = CategoryParentCandidatesSql();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtExpense->SetText(gPopResult.value(1).toString());
    lblExpenseName->setText(gPopResult.value(2).toString());
    // The list already holds only allowed parents, so just the account is fetched here; the code
    // gets its new prefix when the keyboard leaves the parent box.
    CategoryParentAccount(kvtExpense->Text());
}

void frmAExpenseSetup::PickAcc() {
    if (!editing_ || !IsBlank(kvtExpense->Text()) || !kvAcc->isEnabled()) return;
    gPopSQL = AccountSetSql() + QStringLiteral(" order by AccID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvAcc->SetText(gPopResult.value(1).toString());
    lblAccName->setText(gPopResult.value(2).toString());
}

// ---- keys and closing ----------------------------------------------------

bool frmAExpenseSetup::eventFilter(QObject* watched, QEvent* event) {
    for (QLineEdit* box : {TxtMonthBudget, TxtYearBudget, TxtStartBalance}) {
        if (watched != box) continue;
        if (event->type() == QEvent::FocusIn) {
            SetTextLimit(box, 14);
            // "￥1,234.50" is edited as "1,234.50"; the thousands separators stay.
            box->setText(box->text().remove(QStringLiteral("￥")));
        } else if (event->type() == QEvent::FocusOut) {
            // "12.3" becomes "￥12.30", and text that is no number becomes "￥0.00". A blank box
            // stays blank, though the record procedure stores it as 0.
            if (!IsBlank(box->text())) box->setText(rt::Format(MoneyValue(box->text()), kMoney));
        } else if (event->type() == QEvent::KeyPress &&
                   exparts::DropNumberKey(static_cast<QKeyEvent*>(event), box, 2)) {
            // Only a refused key is swallowed; focus events go on to the base class, so the box
            // still handles them itself.
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void frmAExpenseSetup::Form_KeyPress(int& keyAscii) {
    // While a category is shown locked, the key is dropped and the user is told why.
    if (!editing_) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}

void frmAExpenseSetup::closeEvent(QCloseEvent* event) {
    // Unsaved input is asked about only when the entry is open and complete. An ignored event
    // keeps the window open, and the closing is logged only once it really goes ahead.
    if (!exparts::MayClose(this, editing_ && IsComplete(), [this] { return CategorySave(); })) {
        event->ignore();
        return;
    }
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
