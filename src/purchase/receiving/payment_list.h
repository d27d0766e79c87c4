#pragma once
// frmPpayList "付款查询": the payments to suppliers of all dates or of a date
// range, their count and total; a double-click opens one in the payment window.
#include "common/kit/work_window.h"
#include "pickers/date_range_bar.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmPpayList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPpayList(QWidget* parent = nullptr);
    ~frmPpayList() override;

    QRadioButton* optAllDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    QLabel* lblDate = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    FlexGrid* vsFlgList = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblTotal = nullptr;
    QString PpayNO;

    // The where-clause of the date choice (bound values in params).
    QString FilterDate(QVariantList* params = nullptr);
    void PayListQuery();

protected:
    // Enter in the date options: from 全部时间 to 时间范围, from 时间范围 on to the first date box.
    void Form_KeyPress(int& keyAscii) override;
    void OpenRow();
    void kvbGroup_Click(int index) override;

private:
    void DateRangeChosen(bool range);
    DateRangeBar dates_;
};

// The payments listed by the query: the SELECT text and its bound values.
QString PayListSql(bool allDates, const QString& from, const QString& to, QVariantList* params);
