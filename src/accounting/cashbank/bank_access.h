#pragma once
// frmABankAccess "银行存取款": one deposit, withdrawal or transfer slip at a
// time: the number and date, the entry grid of lines, the totals, the maker
// and the audit mark. A slip can be changed and deleted until it is audited.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class kvText;
struct BankAccessDoc;

class frmABankAccess : public WorkWindow {
    Q_OBJECT
public:
    explicit frmABankAccess(QWidget* parent = nullptr);
    ~frmABankAccess() override;

    kvText* kvtOrderID = nullptr;
    kvText* kvtDate = nullptr;
    FlexGrid* vsFG = nullptr;
    QLabel* LblTotalIn = nullptr;
    QLabel* LblTotalOut = nullptr;
    QLabel* LblRegestMan = nullptr;
    QGroupBox* FraIsCheck = nullptr;
    QCheckBox* ChkIsCheck = nullptr;

    void pubShowMe(const QString& number);
    void kvbGroup_Click(int index) override;

    void BankAccessClear();
    void BankAccessLock(bool locked);
    bool BankAccessIsComplete();
    void BankAccessGridFormat();
    void BankAccessValidateActive();
    bool BankAccessRead(const QString& orderID);
    void BankAccessTotals();
    bool BankAccessCheck();
    bool BankAccessSave(bool post);
    void BankAccessDelete();

    bool IsLocked() const { return locked_; }
    bool IsNew() const { return new_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // BankAccessClear without taking the focus (the validation never holds it).
    void StartNew();
    BankAccessDoc DocFromWindow() const;
    void OrderValidate();
    void OrderLeft();
    void DateLeft();
    void PickOrder();
    bool CellTakesKey(int row, int col) const;
    void CellEntered();
    void CellButton(int row, int col);
    void CellValidate(int row, int col, bool& cancel);
    void GridKeyDown(int& keyCode, int shift);
    void EnterMoves();
    void AccountIntoRow(int row, const QString& name, const QString& kind, const QString& accID);
    void PickAccount(int row);
    void PickMethod(int row);
    void AppendRowIfLast();

    bool locked_ = false;
    bool new_ = true;
    LoadedRows loaded_; // the stored slip shown, as loaded
};

// Shows the transfer window on one slip (the journal's double-click).
void OpenBankAccessSlip(const QString& orderID);
