#pragma once
// frmHEmpSalaryItem "工资及相关费用组成": the list of salary items in sheet
// order with the order buttons, and the definition of one item on the page of
// its property (A and B "工资项定义", C "公司费用定义", D "所得税定义").
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <array>

class FlexGrid;
class IndexTab;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class kvButton;
class kvText;

class frmHEmpSalaryItem : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHEmpSalaryItem(QWidget* parent = nullptr);

    kvText* kvtSalaryID = nullptr;
    kvText* kvtItemProperty = nullptr; // text: property name; tag: "A" to "D"
    QLineEdit* TxtSalaryName = nullptr;
    kvText* kvtEmpType = nullptr; // text: type name; tag: type number
    IndexTab* vsT = nullptr;
    FlexGrid* vsFGSalary = nullptr;
    kvButton* kvbUp = nullptr;
    kvButton* kvbDown = nullptr;
    QWidget* fraPlusMinus = nullptr;
    QRadioButton* optPlus = nullptr;
    QRadioButton* optMinus = nullptr;
    QWidget* fraOnSheet = nullptr;
    QRadioButton* optOnSheet = nullptr;
    QRadioButton* optNotOnSheet = nullptr;
    QWidget* fraOption1 = nullptr;
    QRadioButton* optCustom1 = nullptr;
    QRadioButton* optFixedValue1 = nullptr;
    QRadioButton* optFixedRate1 = nullptr;
    QRadioButton* optFormula1 = nullptr;
    QLineEdit* txtFixedValue1 = nullptr;
    kvText* kvtSalaryItem1 = nullptr;
    QLineEdit* txtPercent1 = nullptr;
    QPlainTextEdit* txtFormula1 = nullptr;
    QGroupBox* fraFormula1 = nullptr;
    std::array<kvButton*, 6> kvbOperator1{};
    kvText* kvtSalaryItem2 = nullptr;
    QWidget* fraOption2 = nullptr;
    QRadioButton* OptCustom2 = nullptr;
    QRadioButton* optFixedValue2 = nullptr;
    QRadioButton* optFixedRate2 = nullptr;
    QRadioButton* optFormula2 = nullptr;
    QLineEdit* txtFixedValue2 = nullptr;
    kvText* kvtSalaryItem3 = nullptr;
    QLineEdit* txtPercent2 = nullptr;
    QPlainTextEdit* txtFormula2 = nullptr;
    QGroupBox* fraFormula2 = nullptr;
    std::array<kvButton*, 6> kvbOperator2{};
    kvText* kvtSalaryItem4 = nullptr;
    kvText* kvtIncomeTax = nullptr;
    QLabel* lblIncomeName = nullptr;
    QPlainTextEdit* txtFormula3 = nullptr;
    QGroupBox* fraFormula3 = nullptr;
    std::array<kvButton*, 6> kvbOperator3{};
    kvText* kvtSalaryItem5 = nullptr;
    std::array<QCheckBox*, 3> chkActive{};

    void kvbGroup_Click(int index) override;

    void SalaryItemList();
    void SalaryItemGridFormat();
    void SalaryItemLoad(const QString& code);
    void SalaryItemClear();
    // True when the item was saved.
    bool SalaryItemSave();
    bool SaveFromToolbar();
    void SalaryItemDelete();
    void SalaryItemEdit();
    void MoveUp();
    void MoveDown();

    bool IsEditing() const { return blnEditing; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PropertySetup(const QString& property);
    void PropertyCheck();
    void PickProperty();
    void EmpTypeCheck();
    void PickEmpType();
    void IncomeTaxCheck();
    void PickIncomeTax();
    void PickCode();
    void RateBaseCheck(kvText* box);
    void PickRateBase(kvText* box);
    void PickFormulaItem(QPlainTextEdit* box);
    void OperatorClick(QPlainTextEdit* box, const QString& caption);
    void KindChosen(int pane, int kind);
    void MoveTo(int from, int to);

    bool blnEditing = true;
    QString loadedCode_; // the item shown by SalaryItemLoad (empty for a new item)
    LoadedRows loaded_;  // its stored row, as loaded
};
