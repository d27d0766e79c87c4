#pragma once
// frmACashBank "现金银行设置": the card of one cash box or bank account above
// the list of the accounts of the current period. Three states: a new
// account, a stored one shown read-only (browsing), and a stored one changed
// after "修改" while it has one row and no slip names it.
#include "accounting/cashbank/cashbank_parts.h"

class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmACashBank : public cbparts::CardListWindow {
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

    bool IsNew() const { return new_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString CardCode() const override;
    bool CardPending() const override;
    bool CardSave() override { return CashBankSave(); }
    void CardClear() override { CashBankClear(); }
    void CardListLoad() override { CashBanksLoad(); }
    bool CardInUse() override { return CashBankInUse(); }
    void CardUnlock() override { CashBankLock(false); }
    void CardDelete() override { CashBankDelete(); }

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

    bool new_ = true;
    QString cashParent_;
    QString bankParent_;
};
