#pragma once
// frmMNoSnSet "业务自动单号设置": the numbering rules of the documents, edited
// in the grid and written all at once by "保存".
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;

class frmMNoSnSet : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMNoSnSet(QWidget* parent = nullptr);

    FlexGrid* vsF = nullptr;

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;
    // Checks the steps and writes every row; true when saved.
    bool SaveRules();

    enum Column { colId = 0, colName, colPrefix, colByDate, colRule, colValue, colStep, colLevel };

private:
    void LoadRules();
    bool IsRuleRow(int row) const;
    // Whether the cell takes a key: on a rule row, the prefix and the date
    // switch, and the counter and its step while the rule is not by date.
    bool TakesKey(int row, int col) const;
    void SetCellEditable();
    void AfterCellEdit(int row, int col);

    LoadedRows loaded_; // the stored rules shown, as loaded or last saved here
};
