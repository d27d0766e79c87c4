#pragma once
// frmSCollectionList "销售收款浏览": the receipts from customers of all dates
// or of a date range, newest first, with their count and total; prints the
// list and opens a double-clicked receipt in the collection window.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmSCollectionList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSCollectionList(QWidget* parent = nullptr);
    ~frmSCollectionList() override;

    QRadioButton* optAllDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    QLabel* lblDate = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblTotal = nullptr;

    void kvbGroup_Click(int index) override;
    // The where-clause of the current date choice.
    QString FilterDate() const;
    void CollectionListQuery();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void AllDatesChosen();
    void DateRangeChosen();
    void OpenReceipt();
};
