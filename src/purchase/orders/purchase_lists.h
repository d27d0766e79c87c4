#pragma once
// The purchasing lists: purchase orders (frmPOrderList), the lines of audited
// orders with what has been received (frmPCheckList), purchase returns
// (frmPReturnList) and suppliers (frmPSupplierList). Each is read-only: it
// lists, counts, totals and prints, and a double-click opens the record in
// its own window and closes the list.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

// What the four lists share: the toolbar "打印查询帮助", the query run at load
// and on "查询", printing in list mode, and the date range boxes.
class PurchaseListWindow : public WorkWindow {
    Q_OBJECT
public:
    void kvbGroup_Click(int index) override;
    // Runs the statement of the chosen options and fills the grid, the count
    // and the total.
    virtual void Query() = 0;
    FlexGrid* Grid() const { return grid_; }

protected:
    PurchaseListWindow(const QString& name, const QString& caption, const QString& printKey, QWidget* parent);
    // Builds the toolbar and the frame; the derived window builds its controls first.
    void Init();
    // The date boxes: lookup buttons, leaving checks, shown with the range option.
    void SetUpDateBoxes(kvText* from, kvText* to, QWidget* label, QRadioButton* rangeOption, QRadioButton* allOption);
    // Shows or hides the range boxes; fill writes this month's first day and today.
    void ShowRange(bool range, bool fill);
    virtual void OpenCurrent() = 0;
    void closeEvent(QCloseEvent* event) override;

    FlexGrid* grid_ = nullptr;
    kvText* from_ = nullptr;
    kvText* to_ = nullptr;
    QWidget* rangeLabel_ = nullptr;
    QString caption_;
    QString printKey_;
};

class frmPOrderList : public PurchaseListWindow {
    Q_OBJECT
public:
    explicit frmPOrderList(QWidget* parent = nullptr);
    QRadioButton* OptAll = nullptr;
    QRadioButton* optCheck = nullptr;
    QRadioButton* OptUncheck = nullptr;
    QRadioButton* optAllTime = nullptr;
    QRadioButton* optPartTime = nullptr;
    QLabel* Label6 = nullptr;
    kvText* kvttime1 = nullptr;
    kvText* kvttime2 = nullptr;
    FlexGrid* vsFlgList = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblTotal = nullptr;
    void Query() override;

protected:
    void OpenCurrent() override;
    void Form_KeyPress(int& keyAscii) override;
};

class frmPCheckList : public PurchaseListWindow {
    Q_OBJECT
public:
    explicit frmPCheckList(QWidget* parent = nullptr);
    QRadioButton* optAll = nullptr;
    QRadioButton* optNot = nullptr;
    QRadioButton* optEnd = nullptr;
    QRadioButton* optAllDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    QLabel* lblDate = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblInfo = nullptr;
    // The audit-date restriction of the current date option (empty for all dates).
    QString FilterDate() const;
    void Query() override;

protected:
    void OpenCurrent() override;
    void Form_KeyPress(int& keyAscii) override;

private:
    int qtyPrecision_ = 0;
};

class frmPReturnList : public PurchaseListWindow {
    Q_OBJECT
public:
    explicit frmPReturnList(QWidget* parent = nullptr);
    // True once the list has opened a return; the return window reads it.
    static bool blnShow;
    Q_INVOKABLE bool ShownFromList() const { return blnShow; }
    QRadioButton* OptAll = nullptr;
    QRadioButton* optDateRange = nullptr;
    QLabel* Label6 = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    FlexGrid* vsFlgList = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblTotal = nullptr;
    void Query() override;

protected:
    void OpenCurrent() override;
    void Form_KeyPress(int& keyAscii) override;
};

class frmPSupplierList : public PurchaseListWindow {
    Q_OBJECT
public:
    explicit frmPSupplierList(QWidget* parent = nullptr);
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptActive = nullptr;
    QRadioButton* OptUncheck = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblTotal = nullptr;
    void Query() override;

protected:
    void OpenCurrent() override;
};
