#pragma once
// frmAccStockAdjust "财务库存调整": an adjustment of the stock ledger by
// value, in or out, per item by a quantity and an amount, optionally with a
// two-line voucher over its total. A saved adjustment is shown read-only.
#include "accounting/stock_ledger.h"
#include "common/kit/work_window.h"

#include <QHash>

class FlexGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class kvText;
struct Adjustment;

class frmAccStockAdjust : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAccStockAdjust(QWidget* parent = nullptr);
    ~frmAccStockAdjust() override;

    kvText* kvtOrderID = nullptr;
    kvText* kvtDate = nullptr;
    QFrame* FraInOut = nullptr;
    QRadioButton* OptIn = nullptr;
    QRadioButton* OptOut = nullptr;
    QFrame* FraVoucher = nullptr;
    QCheckBox* ChkVoucher = nullptr;
    QLabel* lblWord = nullptr;
    QLabel* lblNo = nullptr;
    kvText* kvTAccDebit = nullptr;
    kvText* kvTAccCredit = nullptr;
    FlexGrid* vsFG = nullptr;

    bool blnNewAdjustment = true;
    bool blnLocked = false;

    void kvbGroup_Click(int index) override;
    // Shows a saved adjustment; a blank number closes the window.
    Q_INVOKABLE void pubShowMe(QString strValue);

    void NewAdjustment();
    void LoadAdjustment(const QString& orderID);
    void LockAdjustment(bool locked);
    void SetVoucherDefaults(bool clear);
    QString NextAdjustmentNo(const QString& dateText);
    void SetDefaultDate();
    void LoadDefaultAccounts();
    void FormatAdjustGrid();
    bool IsAdjustmentComplete();
    void ValidateActiveInput();
    bool CheckAdjustment();
    double AdjustmentTotal();
    // True when the adjustment was saved (the window then holds a new one).
    bool SaveAdjustment();

    bool ItemAlreadyListed(const QString& code, const QString& name);
    // The validation of an edited line cell, with the editor's text.
    void vsFG_ValidateEdit(int row, int col, QString& text);
    void kvtOrderID_Validate();
    void kvtDate_Validate();
    void Account_Validate(kvText* box);
    void Direction_Click();
    void ChkVoucher_Click();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PickAccount(kvText* box);
    void PickNumber();
    void CellEntered();
    void CellButton(int row, int col);
    void GridKeyDown(int& keyCode, int shift);
    // Whether a line cell past the code takes a key: the quantity unless a
    // value-only line has its amount, the cost of a line with a quantity,
    // the amount of a line without one.
    bool CellTakesKey(int row, int col) const;
    QString Exclusion() const;
    Adjustment FromWindow() const;
    int lastRow() const;
    // Notes the item's ledger balance as the line takes the item: what its
    // quantity and amount are decided against, and what the save compares.
    void TakeReading(const QString& itemId);

    QString strCashAccID_, strBankAccID_;
    QString strDebitAccID_, strDebitAccName_, strCreditAccID_, strCreditAccName_;
    int qtyDigits_ = 2;
    QHash<QString, LedgerBalance> readings_; // by item code; each item stands on one line
};
