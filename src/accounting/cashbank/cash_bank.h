#pragma once
// frmACashBank "现金银行设置": the card of one cash box or bank account above
// the list of the accounts of the current period. Three states: a new
// account, a stored one shown read-only (browsing), and a stored one changed
// after "修改" while it has one row and no slip names it.
#include "common/kit/work_window.h"

class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmACashBank : public WorkWindow {
    Q_OBJECT
public:
    explicit frmACashBank(QWidget* parent = nullptr);
    ~frmACashBank() override;

    kvText* kvtCBName = nullptr;
    QFrame* FraCB = nullptr;
    QRadioButton* OptCash = nullptr;
    QRadioButton* OptBank = nullptr;
    kvText* kvtAccID = nullptr;
    QLabel* lblAccName = nullptr;
    QLineEdit* txtBankName = nullptr;
    QLineEdit* txtBankAccounts = nullptr;
    QLineEdit* txtBeginBal = nullptr; // tag: the plain number saved
    FlexGrid* vsFG = nullptr;

    void kvbGroup_Click(int index) override;

    void CashBankGetParents();
    void CashBanksLoad();
    void CashBankRead();
    void CashBankClear();
    void CashBankLock(bool locked);
    bool CashBankIsComplete() const;
    void CashBankValidateActive();
    bool CashBankCheck();
    bool CashBankSave();
    bool CashBankInUse();
    void CashBankDelete();

    bool IsLocked() const { return locked_; }
    bool IsNew() const { return new_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the card without taking the focus (the validation never holds it).
    void ResetCard();
    void NameValidate();
    bool AccValidate();
    void BeginBalLeft();
    void PickName();
    void PickAcc();
    void KindChosen(bool cash);
    void TakeListRow();
    QString AccSetSql() const;

    bool locked_ = false;
    bool new_ = true;
    QString cashParent_;
    QString bankParent_;
};
