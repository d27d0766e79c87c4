#pragma once
// frmSReportFixed "统计查询报表": an ad-hoc sales query under a grid of
// conditions, by customer (one row per audited order with what is still
// owed) or by item (net quantity, sales, cost and gross profit of sales less
// returns). It writes nothing to the book.
#include "common/kit/work_window.h"
#include "reports/queries/sales_query_records.h"

class Connection;
class FlexGrid;
class QLabel;
class QRadioButton;

// Runs the statement of the mode on the connection and shows its rows in the
// result grid with the mode's captions, alignment, widths and formats (the
// quantity column with qtyDecimals decimals), in one step with redraw off.
// Throws DbError when the book refuses the statement; the grid is then as
// it was.
void ShowSalesQuery(Connection& conn, FlexGrid* grid, SalesQueryMode mode, const QVector<QueryCondition>& conditions,
                    int qtyDecimals);

// The result grid emptied for the mode: 13 rows, the mode's columns.
void ResultGridReset(FlexGrid* grid, SalesQueryMode mode);

class frmSReportFixed : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSReportFixed(QWidget* parent = nullptr);
    ~frmSReportFixed() override;

    QLabel* Label1 = nullptr;
    QRadioButton* optClient = nullptr;
    QRadioButton* optItem = nullptr;
    FlexGrid* vsDefineFind = nullptr;
    QLabel* Label2 = nullptr;
    FlexGrid* vsFGReport = nullptr;

    Q_INVOKABLE void kvbGroup_Click(int index) override;

    SalesQueryMode Mode() const;
    void ConditionGridInit();
    void ResultGridInit();
    void SalesQueryRun();
    void ConditionDatePick();
    // The date text a date row's value becomes at the end of its edit: the
    // typed date (any form a date box reads) as "yyyy年mm月dd日", or the
    // row's default (the first of the month in row 1, today in row 2) for
    // blanks. A text that is no date is refused before it comes here.
    static QString ConditionDateText(const QString& text, int row);
    // The conditions as the grid holds them (element 0 is row 1).
    QVector<QueryCondition> Conditions() const;

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void ModeChosen();
    void CellEntered();
    void GridKeyDown(int& keyCode, int shift);
    void EditKeyPress(int row, int col, int& keyAscii);
    void EditValidate(int row, int col, bool& cancel);
    void CellButton(int row, int col);
    // Enter in the condition grid: from value to value down the rows (a
    // comparison row's operator before its value), out of the grid after the
    // last row's value.
    void EnterInConditions();
    // Opens the lookup picker of the row; the picked text, or a null text
    // when the picker was closed without a choice.
    QString PickLookup(int row);

    int intQtyPrecision = 0;
};
