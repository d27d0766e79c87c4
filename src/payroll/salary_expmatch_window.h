#pragma once
// frmHSalaryExpMatch "工资费用分配设置": for each employee type the salary
// item allocated, the expense account charged and the salary account
// credited; "保存" replaces the whole set-up, "删除" empties it.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;

class frmHSalaryExpMatch : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHSalaryExpMatch(QWidget* parent = nullptr);
    ~frmHSalaryExpMatch() override;

    FlexGrid* vsF1 = nullptr;

    void kvbGroup_Click(int index) override;
    void InterfixGridSetup();
    void InterfixLoad();
    // True when the set-up was stored.
    bool InterfixSave();
    void InterfixDelete();
    bool IsEditing() const { return blnEditing; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool EditableCell(int row, int col) const;
    void CellEntered();
    void CellLeft();
    void CellValidate(int row, int col, bool& cancel);
    void CellPick(int row, int col);
    void SetEditing(bool editing);

    bool blnEditing = false;
    LoadedRows loaded_; // the stored set-up shown, as loaded or last saved here
};
