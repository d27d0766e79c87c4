#pragma once
// frmAccStock "财务库存": the stock ledger by value of one period of the
// current year, as a summary per item and as a detail list per item with its
// opening row, its movements and the period total. The ledger total is held
// against the balance of the stock account. A double click on a movement
// opens the document it came from.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QLabel;
class QRadioButton;
class kvButton;
class kvText;

class frmAccStock : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAccStock(QWidget* parent = nullptr);
    ~frmAccStock() override;

    kvText* kvTPeriod = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptCat = nullptr;
    QRadioButton* optItem = nullptr;
    kvText* kvtItem = nullptr;
    IndexTab* vsIT = nullptr;
    FlexGrid* vsFG = nullptr;
    FlexGrid* vsFGList = nullptr;
    QLabel* LblStock = nullptr;
    QLabel* LblAccItem = nullptr;
    kvButton* kvTIni = nullptr;

    void kvbGroup_Click(int index) override;
    // The summary of the period and filter, the ledger total and the stock
    // account's balance, with the warning when they differ.
    Q_INVOKABLE void DataShow();
    // The detail list: per item its opening row, movements and period total.
    void DetailShow();
    void CheckStockIni();
    void kvTIni_Click();
    // The drill-down of the current detail row.
    void vsFGList_DblClick();
    void kvTPeriod_Validate();
    void kvtItem_Validate();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString Condition(bool forSummary, bool yearToDate) const;
    void FormatSummaryGrid();
    void FormatDetailGrid();
    void OptionClicked();
    void PickPeriod();
    void PickItem();
    void ShowDbError(const class DbError& e);
    int qtyDigits_ = 2;
};

// Opens the source document of a ledger movement of the kind and number, each
// window under its own menu key when the user may open it ("此用户没有权限"
// otherwise). Kinds 15, 16 and any other value, and a blank number, open nothing.
void OpenLedgerSource(int kind, const QString& number);
