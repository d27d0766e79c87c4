#pragma once
// frmIitemkind "货品类别": the item categories as a tree of codes after the
// book's category rule. States: new entry (name, parent and code open), browse
// (a category shown, every box locked) and modify (only name and note open).
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmIitemkind : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIitemkind(QWidget* parent = nullptr);

    QLineEdit* txtName = nullptr;
    kvText* kvtItem = nullptr; // the parent's code
    QLabel* lblSuperCatName = nullptr;
    kvText* kvtNo = nullptr; // the category's code
    QLabel* lblmode = nullptr;
    QLabel* lblIdMode = nullptr;
    QLineEdit* txtCatNote = nullptr;
    FlexGrid* vsitem = nullptr;
    QLabel* lblCount = nullptr;

    void kvbGroup_Click(int index) override;
    // Shows the category whose code stands in kvtNo, in the browse state.
    void subfind(const QVariant& code = QVariant());

    bool IsEditing() const { return editing_; }
    short ParentLevel() const { return parentLevel_; }
    QString Rule() const { return rule_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillList();
    void ClearEntry();
    // False when the parent typed is refused (not on file, or holding items): the box is emptied.
    bool ParentLeft();
    void PickParent();
    void CodeEntered();
    // False when the code's own part is too short (the message was shown).
    bool CodeLeft();
    void PickCode();
    bool SaveCategory();
    bool SaveFromToolbar();
    void DeleteCategory();
    void TakeListRow();
    void ShowParentName();
    void NewCategory();
    void ModifyCategory();
    QString OwnPart() const;

    QString rule_;
    bool hasRule_ = false;
    short parentLevel_ = 0;
    bool editing_ = true;
    QString findFlag_;
    LoadedRows loaded_; // the stored category shown, as loaded
};
