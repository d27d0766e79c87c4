#pragma once
// frmreportCenter "报表中心": one window that opens every report of the book.
// The user picks a kind (sales, purchase, custom, inventory, salary), a report
// of that kind and its parameters; a double-click hands them over through the
// report globals and opens the report window of the kind by class name.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmreportCenter : public WorkWindow {
    Q_OBJECT
public:
    enum Kind { kSales = 0, kPurchase, kCustom, kInventory, kSalary };
    // The centre opens under whatever menu key is current, so it names its
    // own help page.
    static constexpr int kHelpContext = 900018;

    explicit frmreportCenter(QWidget* parent = nullptr);
    ~frmreportCenter() override;

    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;
    FlexGrid* vsReport = nullptr;
    QLabel* lblDescription = nullptr;
    IndexTab* vsIndexTab1 = nullptr;
    kvText* kvtStartdate = nullptr;
    kvText* kvtEnddate = nullptr;
    QLabel* Label6 = nullptr;
    kvText* kvtWareHouse = nullptr;
    QLabel* Label5 = nullptr;
    kvText* kvtItem = nullptr;
    QLineEdit* txtPeriod = nullptr;
    kvText* kvTDept = nullptr;
    kvText* kvtEmpType = nullptr;
    QCheckBox* ChkEmp1 = nullptr;
    QCheckBox* ChkDept1 = nullptr;
    QRadioButton* OptTotalDept = nullptr;
    QRadioButton* OptTotalEmpType = nullptr;
    QFrame* Frame1 = nullptr;
    QLineEdit* txtYear = nullptr;
    kvText* kvTPeriod = nullptr;

    bool HasRight() const { return blnHasRight_; }
    Kind CurrentKind() const;

    void kvbGroup_Click(int index) override;
    void SelectFirstKind();
    void FillReportList();
    void FillReportRows();
    void ResetParameters();
    // The list's current row has changed: describe it and set the panel.
    void ChooseReport();
    // The double-click: opens the report of the current row.
    void OpenReport();

    // The date in the box's text as "yyyy年mm月dd日"; "" for a blank text or no date.
    Q_INVOKABLE QString funDateString(QWidget* ctrlBox, QWidget* frmMe = nullptr, const QString& strAppMod = QString());

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void BuildControls();
    void KindChosen(Kind kind);
    void SetPanel(bool tabShown, int page);
    void ShowStockBoxes(bool on);
    // A box's code and the name shown for it; editing the text drops the code.
    void SetLookup(kvText* box, const QString& code, const QString& name);
    void WatchLookup(kvText* box);
    void PickWareHouse();
    void PickItem();
    void PickDept();
    void PickEmpType();
    void PickMonth();
    void WareHouseValidate();
    void ItemValidate();
    void DeptValidate();
    void EmpTypeValidate();
    bool RunPicker(const QString& sql);

    bool blnHasRight_ = false;
    Kind kind_ = kSales;
};
