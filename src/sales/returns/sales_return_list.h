#pragma once
// frmSReturnList "销售退货浏览": the sales returns of all dates or of a date
// range, how many, how many customers have returns and the total of all
// returns; a double-click opens the return in the sales return window.
#include "common/kit/work_window.h"
#include "pickers/date_range_bar.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmSReturnList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSReturnList(QWidget* parent = nullptr);
    ~frmSReturnList() override;

    QRadioButton* optDateRange = nullptr;
    QRadioButton* optAll = nullptr;
    QLabel* lblDate = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    FlexGrid* vsfReturnList = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblcust = nullptr;
    QLabel* lblsum = nullptr;

    void ReturnListQuery();
    void OpenListReturn();
    void kvbGroup_Click(int index) override;

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DateRangeChosen(bool range);
    DateRangeBar dates_;
    void RowDoubleClicked();
};

// The list's SELECT text and bound values for the date choice.
QString ReturnListSql(bool allDates, const QString& from, const QString& to, QVariantList* params);

// frmSReturnQuery "销售退货查询": the lines of the sales returns, split by
// the returns' state flag.
class frmSReturnQuery : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSReturnQuery(QWidget* parent = nullptr);
    ~frmSReturnQuery() override;

    QRadioButton* optChecKOn = nullptr;
    QRadioButton* optCheckOff = nullptr;
    FlexGrid* vsfReturnList = nullptr;
    QLabel* lblCount = nullptr;

    void QueryReturnsStateFalse();
    void QueryReturnsStateTrue();
    void kvbGroup_Click(int index) override;

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void QueryReturns(bool state);
    void GridSetUp();
    void RowDoubleClicked();
};
