#pragma once
// frmAExpenseSetup "费用种类设置": the detail of one expense category above
// the outline list of all categories. Codes have two levels of two digits;
// the code box shows only the category's own two digits while it has the
// focus. Three states: entering a new category, showing a stored one
// read-only, and changing a stored one after "修改".
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmAExpenseSetup : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAExpenseSetup(QWidget* parent = nullptr);
    ~frmAExpenseSetup() override;

    kvText* kvtCode = nullptr;
    QLineEdit* txtName = nullptr;
    kvText* kvtExpense = nullptr;
    QLabel* lblExpenseName = nullptr;
    kvText* kvAcc = nullptr;
    QLabel* lblAccName = nullptr;
    QLineEdit* TxtMonthBudget = nullptr;
    QLineEdit* TxtYearBudget = nullptr;
    QLineEdit* TxtStartBalance = nullptr;
    QLabel* lblTotalMonth = nullptr;
    QLabel* lblTotalYear = nullptr;
    FlexGrid* vsF1 = nullptr;

    void kvbGroup_Click(int index) override;

    void CategoryClear();
    void CategoryEnable(bool enabled);
    void CategoryValidateActive();
    bool CategorySave();
    bool CategoryHasChildren(const QString& code);
    bool CategoryInUse();
    void CategoryDelete();
    void CategoryListLoad();
    void CategoryRead(const QString& code);
    void CategoryParentAccount(const QString& parentCode);

    bool IsEditing() const { return editing_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CodeValidate();
    void CodeLeft();
    bool ParentValidate();
    void ParentLeft();
    bool AccValidate();
    void PickCode();
    void PickParent();
    void PickAcc();
    bool IsComplete() const;
    QString FullCode() const;
    QString AccountSetSql() const;

    bool editing_ = true;
    bool new_ = true;
    LoadedRows loaded_; // the stored category shown, as loaded
};
