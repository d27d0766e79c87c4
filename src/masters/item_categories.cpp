/*
 * Keeps the tree of item categories: a form for one category above an outlined list of the stored
 * ones. The parent's level and the book's rule fix how many characters a category's own part of
 * the code has; the full code is the parent's code followed by that part. subfind loads a stored
 * category and turns the form to browsing, while ClearEntry brings back a blank new entry.
 * editing_ decides whether saving, modifying and deleting are allowed, findFlag_ silences the
 * leaving checks while boxes are filled by code, and loaded_ goes with a save so that a changed
 * row can be refused.
 */
#include "masters/item_categories.h"

#include "common/error_text.h"

#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_category_records.h"
#include "masters/item_form_parts.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The book has no category rule: no code can be made, so nothing is saved.
const char* const kNoRule = "本账套没有设定货品类别的编码方式,不能保存货品类别!";

// Finds a typed parent for ParentLeft. Categories that hold items are left out, because a child
// would turn an item's category into one that is no longer last-level. The IS NOT NULL matters: in
// SQL a single NULL inside a NOT IN list leaves no row that passes, so one item without a category
// would empty the whole result.
const char* const kParentLookup = "SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称, iCat.Level as 级别 "
                                  "From iCat WHERE catcode not in (SELECT CatCode FROM iItem WHERE CatCode IS NOT "
                                  "NULL) ORDER BY iCat.CatCode";

} // namespace

frmIitemkind::frmIitemkind(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIitemkind"));
    using P = ItemFormParts;
    P::Caption(this, QStringLiteral("lblName"), QStringLiteral("类别名称"), 300, 760);
    txtName = P::TextBox(this, QStringLiteral("txtName"), 20, 1700, 760, 2400);
    P::Star(this, 4150, 760);
    P::Caption(this, QStringLiteral("lblItem"), QStringLiteral("隶属于上级类别"), 300, 1120);
    kvtItem = P::LookupBox(this, QStringLiteral("kvtItem"), 20, 1700, 1120, 2400);
    lblSuperCatName = P::Caption(this, QStringLiteral("lblSuperCatName"), QString(), 4300, 1120, 3000);
    P::Caption(this, QStringLiteral("lblNo"), QStringLiteral("类别代码"), 300, 1480);
    kvtNo = P::LookupBox(this, QStringLiteral("kvtNo"), 20, 1700, 1480, 2400);
    P::Star(this, 4150, 1480);
    lblmode =
        P::Caption(this, QStringLiteral("lblmode"), QStringLiteral("您在账套初始化中选择的编码方式为"), 300, 1840);
    lblIdMode = P::Caption(this, QStringLiteral("lblIdMode"), QStringLiteral("XX XX XX"), 3300, 1840, 2500);
    P::Caption(this, QStringLiteral("lblCatNote"), QStringLiteral("类别说明"), 300, 2200);
    txtCatNote = P::TextBox(this, QStringLiteral("txtCatNote"), 30, 1700, 2200, 5600);
    P::Caption(this, QStringLiteral("lblList"), QStringLiteral("已建类别一览表"), 300, 2580);
    vsitem = new FlexGrid(this);
    vsitem->setObjectName(QStringLiteral("vsitem"));
    geom::SetGeometry(vsitem, 100, 2880, 7285, 2560);
    lblCount = P::Caption(this, QStringLiteral("lblCount"), QString(), 300, 5520, 7000);
    setTabOrder(txtName, kvtItem);
    // The parent comes before the code, since its level decides how many characters CodeEntered
    // lets the user type.
    setTabOrder(kvtItem, kvtNo);
    setTabOrder(kvtNo, txtCatNote);

    connect(kvtItem, &kvText::BtnClick, this, &frmIitemkind::PickParent);
    // A parent not on file, or one that holds items, is emptied and asked again.
    CheckOnLeaving(this, kvtItem, [this] { return ParentLeft(); });
    // These two work as a pair: entering strips the parent's code from the box and leaving puts it
    // back. CodeLeft's answer is dropped here because it has already shown its message and asked
    // for the code again.
    connect(kvtNo, &kvText::GotFocus, this, &frmIitemkind::CodeEntered);
    connect(kvtNo, &kvText::LostFocus, this, [this] { CodeLeft(); });
    connect(kvtNo, &kvText::BtnClick, this, &frmIitemkind::PickCode);
    connect(vsitem, &FlexGrid::DblClick, this, &frmIitemkind::TakeListRow);

    // Load.
    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存删除打印清除修改帮助"), this,
             QStringLiteral("货品类别"));
    // Without a rule, rule_ is empty and GetRuleDigit gives 0 at each level. The window still
    // opens for looking at categories, and SaveCategory refuses on hasRule_.
    rule_ = ReadItemCategoryRule(*gConn, &hasRule_);
    if (hasRule_)
        lblIdMode->setText(CategoryRulePattern(rule_));
    else
        ItemFormParts::Info(QString::fromUtf8(kNoRule));
    ClearEntry();
    FillList();
}

// Reads the list again from the table. Ordering by code puts a parent ahead of its descendants,
// because a child's code starts with its parent's; the outline relies on that order to nest the
// rows.
void frmIitemkind::FillList() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT iCat.CatCode AS 类别代码, iCat.CatName AS 类别名称, iCat.Level, iCat.SuperCatID, "
                       "iCat.LastLevel, iCat.CatNote AS 类别说明 FROM iCat ORDER BY iCat.CatCode"));
    vsitem->SetRedraw(false);
    vsitem->SetFixedCols(0);
    vsitem->SetDataSource(rs);
    vsitem->SetEditable(false);
    vsitem->SetRowHeight(-1, 300);
    vsitem->SetOutlineCol(0);
    vsitem->SetOutlineBar(flexOutlineBarComplete);
    // Each row becomes an outline node at the depth held in column 2, Level: 0103 at level 2 folds
    // under 01 at level 1. That is why Level is selected and then hidden below instead of being
    // left out of the query.
    for (int r = vsitem->FixedRows(); r < vsitem->Rows(); ++r) {
        vsitem->SetIsSubtotal(r, true);
        vsitem->SetRowOutlineLevel(r, int(vsitem->ValueMatrix(r, 2)));
    }
    vsitem->SetColWidth(0, 1000);
    vsitem->SetColWidth(1, 1500);
    for (int c = 2; c <= 4; ++c) vsitem->SetColHidden(c, true);
    SetGridFormat(vsitem, QStringLiteral("<<<<<<"), false);
    vsitem->SetRedraw(true);
    const QString count = CategoryCountLine(*gConn);
    if (!count.isEmpty()) lblCount->setText(count);
}

// Returns to the new entry state from any other. It has to undo the locks of both subfind and
// ModifyCategory, so a box closed in either of them must be opened again here.
void frmIitemkind::ClearEntry() {
    lblSuperCatName->clear();
    kvtItem->SetText(QString());
    SetControlTag(kvtItem, QString());
    kvtNo->SetText(QString());
    txtName->clear();
    txtCatNote->clear();
    kvtItem->SetLocked(false);
    kvtItem->SetEnabled(true);
    kvtNo->SetLocked(false);
    kvtNo->SetEnabled(true);
    txtName->setReadOnly(false);
    txtName->setEnabled(true);
    txtCatNote->setReadOnly(false);
    editing_ = true;
    parentLevel_ = 0;
    // The stamp belongs to the category that was shown. If it stayed, the next save would be
    // judged against rows that have nothing to do with the new entry.
    loaded_.Forget();
}

void frmIitemkind::PickParent() {
    if (!kvtItem->Enabled() || kvtItem->Locked()) return;
    // Categories at the deepest level of the rule are not offered, as the rule has no digit for a
    // level below them: with rule 223 those at level 3 are left out. Categories that hold items
    // are left out as well.
    gPopSQL = QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称, iCat.Level as 级别 From "
                             "iCat WHERE level<> ") +
              QString::number(rule_.size()) +
              QStringLiteral(" and catcode not in (SELECT CatCode FROM iItem WHERE CatCode IS NOT NULL) ORDER BY "
                             "iCat.CatCode");
    kvtItem->setFocus();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    lblSuperCatName->setText(gPopResult.value(2).toString());
    kvtItem->SetText(gPopResult.value(1).toString());
    SetControlTag(kvtItem, gPopResult.value(1).toString());
    // A picked parent goes through the same check as a typed one, which is also what sets
    // parentLevel_.
    ParentLeft();
}

// Takes a code or a name and replaces it with the stored code, keeping the text, the tag, the name
// label and parentLevel_ in step. While findFlag_ is set or the box is closed it answers true
// without looking, because the parent is then not the user's to change.
bool frmIitemkind::ParentLeft() {
    if (findFlag_ == QLatin1String("find") || !kvtItem->Enabled() || kvtItem->Locked()) return true;
    if (kvtItem->Text().isEmpty()) {
        // No parent means a top-level category: level 0 selects the first digit of the rule.
        parentLevel_ = 0;
        lblSuperCatName->clear();
        return true;
    }
    bool found = true;
    Recordset rs = gConn->OpenRecordset(QString::fromUtf8(kParentLookup));
    if (FindCodeOrName(rs, kvtItem->Text(), QStringLiteral("类别代码"), QStringLiteral("类别名称"))) {
        kvtItem->SetText(FieldValue(rs.Fields(QStringLiteral("类别代码"))).toString());
        lblSuperCatName->setText(FieldValue(rs.Fields(QStringLiteral("类别名称"))).toString());
        parentLevel_ = short(FieldValue(rs.Fields(QStringLiteral("级别"))).toInt());
    } else {
        kvtItem->SetText(QString());
        lblSuperCatName->clear();
        parentLevel_ = 0;
        found = false;
    }
    SetControlTag(kvtItem, kvtItem->Text());
    return found;
}

// With parent 01, the code 0105 gives 05. A code that does not start with the parent's is returned
// whole.
QString frmIitemkind::OwnPart() const {
    const QString code = kvtNo->Text();
    const QString parent = kvtItem->Text();
    if (!parent.isEmpty() && code.startsWith(parent)) return code.mid(parent.size());
    return code;
}

void frmIitemkind::CodeEntered() {
    if (!editing_ || kvtNo->Locked()) return;
    // Only the category's own characters are edited; the parent's code goes in front again on leaving.
    kvtNo->SetText(OwnPart());
    // The limit also tells CodeLeft which length to demand. With rule 223 and a parent at level 1
    // it is the second digit, 2.
    kvtNo->SetMaxLength(GetRuleDigit(rule_, parentLevel_));
}

bool frmIitemkind::CodeLeft() {
    if (!editing_ || kvtNo->Locked() || !kvtNo->Enabled() || findFlag_ == QLatin1String("find")) return true;
    // This is the limit set by CodeEntered, so it must be read before it is reset below. With a
    // limit of 3, the entry 07 is refused and the box emptied.
    const int n = kvtNo->MaxLength();
    const QString typed = kvtNo->Text();
    if (!typed.isEmpty() && typed.size() < n) {
        ItemFormParts::Info(QStringLiteral("请输入 ") + QLatin1Char(' ') + QString::number(n) +
                            QStringLiteral(" 位代码!"));
        kvtNo->SetText(QString());
        AskAgain(kvtNo);
        return false;
    }
    // The limit fitted the own part only; the full code put in next is longer whenever there is a
    // parent.
    kvtNo->SetMaxLength(0);
    const int digits = GetRuleDigit(rule_, parentLevel_);
    // Parent 01 and typed 05 give 0105.
    kvtNo->SetText(kvtItem->Text() + (digits > 0 ? typed.right(digits) : QString()));
    // A code already on file switches the form to that category in the browse state; an unknown
    // one leaves the new entry as it is.
    subfind();
    return true;
}

void frmIitemkind::PickCode() {
    if (!kvtNo->Enabled()) return;
    gPopSQL = QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称, iCat.Level as 级别 From "
                             "iCat  ORDER BY iCat.CatCode");
    findFlag_ = QStringLiteral("find"); // the picker takes the focus: no validation of the half-typed code
    ShowPopPicker(this);
    findFlag_.clear();
    if (!gPopResult.value(0).toBool()) return;
    // A limit left by CodeEntered would be too short for the full code from the picker.
    kvtNo->SetMaxLength(0);
    kvtNo->SetText(gPopResult.value(1).toString());
    txtName->setText(gPopResult.value(2).toString());
    if (!kvtNo->Text().isEmpty()) subfind();
}

void frmIitemkind::ShowParentName() {
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT CatName FROM iCat WHERE CatCode = ?"),
                                        {TrimSpaces(kvtItem->Text())});
    lblSuperCatName->setText(rs.IsEOF() ? QString() : FieldValue(rs.Fields(0)).toString());
}

// Fills the form from the stored row and locks it. When the code is not on file it returns before
// touching a box, the stamp or findFlag_, so a new entry goes on undisturbed.
void frmIitemkind::subfind(const QVariant&) {
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, ItemCategoryRows(kvtNo->Text()));
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT * FROM iCat WHERE CatCode = ?"), {TrimSpaces(kvtNo->Text())});
    if (rs.IsEOF()) return;
    loaded_ = stamp;
    // Keeps ParentLeft and CodeLeft quiet while the boxes change and close below, as closing a box
    // can move the focus and set off its leaving check.
    findFlag_ = QStringLiteral("find");
    kvtItem->SetText(FieldValue(rs.Fields(QStringLiteral("SuperCatID"))).toString());
    SetControlTag(kvtItem, kvtItem->Text());
    txtName->setText(FieldValue(rs.Fields(QStringLiteral("CatName"))).toString());
    kvtNo->SetText(FieldValue(rs.Fields(QStringLiteral("CatCode"))).toString());
    txtCatNote->setText(FieldValue(rs.Fields(QStringLiteral("CatNote"))).toString());
    // parentLevel_ is one less than the category's own level, so a level 3 category gives 2.
    // SaveCategory and closeEvent need it to find the length of the own part.
    parentLevel_ = short(rs.Value(QStringLiteral("Level")).toInt() - 1);
    ShowParentName();
    editing_ = false;
    kvtItem->SetEnabled(false);
    kvtNo->SetLocked(true);
    kvtNo->SetMaxLength(0);
    txtName->setReadOnly(true);
    txtCatNote->setReadOnly(true);
    findFlag_.clear();
}

void frmIitemkind::TakeListRow() {
    const int row = vsitem->Row();
    if (row < vsitem->FixedRows() || vsitem->TextMatrix(row, 0).isEmpty()) return;
    // The category is shown as stored now, with its stamp, not as the list
    // was read: another copy may have changed it since (or deleted it: the
    // entry is then blank).
    const QString code = vsitem->TextMatrix(row, 0);
    // Opens the boxes and drops the former category's values and stamp first, so nothing of it
    // remains if subfind finds no row.
    ClearEntry();
    findFlag_ = QStringLiteral("find");
    kvtNo->SetMaxLength(0);
    kvtNo->SetText(code);
    subfind();
    kvtNo->SetMaxLength(20);
    findFlag_.clear();
}

bool frmIitemkind::SaveCategory() {
    if (!hasRule_) {
        ItemFormParts::Info(QString::fromUtf8(kNoRule));
        return false;
    }
    if (IsBlank(txtName->text())) {
        ItemFormParts::Info(msg::RequiredMissing());
        txtName->setFocus();
        return false;
    }
    if (IsBlank(kvtNo->Text())) {
        ItemFormParts::Info(msg::RequiredMissing());
        kvtNo->setFocus();
        return false;
    }
    // CodeEntered may have left a limit that fits the own part only, and the full code has to fit
    // now.
    kvtNo->SetMaxLength(20);
    const int digits = GetRuleDigit(rule_, parentLevel_);
    // Rebuilding is harmless when the box already holds the full code, since only its last
    // characters are taken: with parent 01 and two digits, both 05 and 0105 give 0105. It also
    // replaces the prefix of an earlier parent: 0105 under parent 02 becomes 0205.
    kvtNo->SetText(kvtItem->Text() + (digits > 0 ? kvtNo->Text().right(digits) : QString()));
    frmPrompt::pubShowMe(QStringLiteral("正在保存......"), true, false, 0);
    ItemCategoryEntry entry;
    entry.code = kvtNo->Text();
    entry.parentCode = kvtItem->Text();
    entry.parentLevel = parentLevel_;
    entry.name = txtName->text();
    entry.note = txtCatNote->text();
    QString stale;
    try {
        // A refusal comes back as text, among others from SaveItemCategory when the parent was
        // deleted or given items meanwhile. On a refusal or a database error the entry stays on
        // the form, so the user can correct it.
        stale = SaveLoadedText(*gConn, loaded_, [&] { return SaveItemCategory(*gConn, entry); });
    } catch (const DbError& e) {
        ItemFormParts::Info(ErrorDescriptionText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        ItemFormParts::Info(stale);
        return false;
    }
    FillList();
    ClearEntry();
    parentLevel_ = 0;
    txtName->setFocus();
    return true;
}

// Checks twice: once before the question, so the user is not asked about a category that cannot
// go, and again inside DeleteItemCategory, because another copy may add a child or an item while
// the question is open.
void frmIitemkind::DeleteCategory() {
    const QString code = kvtNo->Text();
    try {
        switch (CheckItemCategoryDelete(*gConn, code)) {
            case CategoryDeleteCheck::NotFound: return;
            case CategoryDeleteCheck::HasChildren:
                ItemFormParts::Info(QStringLiteral("非末级类别代码,不能删除!"));
                return;
            case CategoryDeleteCheck::HasItems:
                ItemFormParts::Info(QStringLiteral("此类别下已存在货品,不能删除!"));
                return;
            case CategoryDeleteCheck::Deletable: break;
        }
        if (ItemFormParts::Info(QStringLiteral("你现在要删除一类别,确定吗?"), ui::vbOKCancel) != ui::vbOK) return;
        switch (DeleteItemCategory(*gConn, code)) {
            case CategoryDeleteCheck::HasChildren:
                ItemFormParts::Info(QStringLiteral("非末级类别代码,不能删除!"));
                return;
            case CategoryDeleteCheck::HasItems:
                ItemFormParts::Info(QStringLiteral("此类别下已存在货品,不能删除!"));
                return;
            // This covers a finished delete and also NotFound, when another copy deleted the
            // category first. Either way it is gone, so the form and the list are refreshed.
            default: break;
        }
    } catch (const DbError& e) {
        ItemFormParts::Info(ErrorDescriptionText(e));
        return;
    }
    ClearEntry();
    FillList();
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmIitemkind::SaveFromToolbar() {
    // Only the box that still has the keyboard needs checking, as the others were checked when
    // they were left.
    QWidget* active = ActiveControl(this);
    // A refused parent is asked again: the category is not saved at the top level in its place.
    if (active == kvtItem && !CheckBeforeSave(kvtItem, [this] { return ParentLeft(); })) return false;
    if (active == kvtNo && !SaveMayGoOn([this] { CodeLeft(); })) return false;
    return SaveCategory();
}

// Asks only when both name and code are filled. After a yes nothing is cleared here: SaveCategory
// clears the form itself on success, and after a refusal the entry must stay.
void frmIitemkind::NewCategory() {
    if (editing_ && !IsBlank(txtName->text()) && !IsBlank(kvtNo->Text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        if (answer == ui::vbYes)
            SaveFromToolbar();
        else if (answer == ui::vbNo)
            ClearEntry();
        return;
    }
    ClearEntry();
}

void frmIitemkind::ModifyCategory() {
    if (editing_) {
        ItemFormParts::Info(EditStateMessage(QStringLiteral("修改")));
        return;
    }
    editing_ = true;
    txtName->setEnabled(true);
    txtName->setReadOnly(false);
    txtCatNote->setReadOnly(false);
    // The parent box was already disabled by subfind, so the category keeps its place in the tree.
    // The code stays locked too, which makes CodeEntered and CodeLeft do nothing.
    kvtNo->SetEnabled(false);
    ItemFormParts::Info(msg::EditAllowed());
    txtName->setFocus();
}

// Buttons are told apart by their caption, not their index, so the words here must match those
// passed to InitForm. Deleting needs the browse state and saving needs an open entry; words not
// handled here go to the base window.
void frmIitemkind::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        NewCategory();
    } else if (word == QStringLiteral("修改")) {
        ModifyCategory();
    } else if (word == QStringLiteral("删除")) {
        if (editing_)
            ItemFormParts::Info(EditStateMessage(word));
        else
            DeleteCategory();
    } else if (word == QStringLiteral("保存")) {
        if (!editing_) {
            ItemFormParts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("gitemkind"), ControlTag(this), 1, vsitem);
    } else if (word == QStringLiteral("清除")) {
        ClearEntry();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmIitemkind::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, editing_, keyAscii)) return;
}

void frmIitemkind::closeEvent(QCloseEvent* event) {
    // The question is asked only for an entry with a name and an own part of the full length:
    // under parent 01 with two digits, 0105 counts and 010 does not. Other entries are dropped
    // without a question.
    if (editing_ && !kvtNo->Text().isEmpty() && !txtName->text().isEmpty() &&
        OwnPart().size() == GetRuleDigit(rule_, parentLevel_)) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // A save that was refused keeps the window open just as cancel does, otherwise the entry
        // would be lost with it.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
