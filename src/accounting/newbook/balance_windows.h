#pragma once
// The two windows of balances entered before a book is started, on one
// balance entry grid: frmAccInitialize "科目余额初始化" (the opening balances
// of the start period) and frmAccIniBalEdit "以往期间余额" (the periods
// before it).
#include "accounting/newbook/opening_balances.h"
#include "common/kit/work_window.h"

class FlexGrid;
class kvText;

// The grid and its handlers, shared by both windows.
class BalanceWindow : public WorkWindow {
    Q_OBJECT
public:
    explicit BalanceWindow(QWidget* parent = nullptr);

    FlexGrid* vsF1 = nullptr;
    bool BookStarted = false;
    bool EditMode = false;
    bool DataChanged = false;
    int StartPeriod = 1;

    // The grid's layout: two heading rows, merged headings, widths, formats;
    // columns 4 to 6 hidden for period 1.
    void FormatBalanceGrid(bool periodOne);
    // Recomputes the first-level group of a row and shows it.
    void RecalcParentTotals(const QString& code, int row);
    // The balance check with its four-line message.
    void CheckBalances();
    // The rows as the grid holds them.
    const BalanceRows& Rows() const { return rows_; }

protected:
    void ShowRows(BalanceRows rows, bool periodOne);
    void ClearRows(bool periodOne);
    // Whether the cell may open (window rules).
    virtual bool CellOpens(int row, int col) const;
    virtual bool SaveEntries() = 0;
    void closeEvent(QCloseEvent* event) override;
    void Form_KeyPress(int& keyAscii) override;
    QString caption_;
    BalanceRows rows_;
    LoadedRows loaded_; // the stored amounts shown, as loaded or last saved here

    void ShowGroup(int first, int last);
    // Into the grid for entering, on an amount cell that takes one.
    void StartEntry();

private:
    void EnterCell();
    // Enter's move from an amount cell.
    void EnterMove();
    bool closing_ = false;
};

class frmAccInitialize : public BalanceWindow {
    Q_OBJECT
public:
    explicit frmAccInitialize(QWidget* parent = nullptr);
    void LoadOpeningGrid();
    bool SaveOpeningBalances();
    void kvbGroup_Click(int index) override;

protected:
    bool SaveEntries() override { return SaveOpeningBalances(); }
};

class frmAccIniBalEdit : public BalanceWindow {
    Q_OBJECT
public:
    explicit frmAccIniBalEdit(QWidget* parent = nullptr);
    kvText* kvTPeriod = nullptr;
    void ClearPeriodWindow();
    void LoadPeriodGrid();
    bool SavePeriodBalances();
    bool DeletePeriodBalances();
    void kvbGroup_Click(int index) override;
    int Period() const;

protected:
    bool CellOpens(int row, int col) const override;
    bool SaveEntries() override { return SavePeriodBalances(); }

private:
    void PeriodLookup();
    void PeriodValidate();
    // The period whose balances the grid shows (loaded as the window opened,
    // picked, or taken as its box was left), never the box's text as the
    // keyboard came to it.
    QString periodTag_;
};
