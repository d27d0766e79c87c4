#pragma once
// frmAPayTerms "结算方式": the card of one settlement method above the list of
// every method. Three states: a new method, a stored one shown read-only,
// and a stored one changed after "修改" (only while no document uses it).
#include "accounting/cashbank/cashbank_parts.h"

class FlexGrid;
class QLineEdit;
class kvText;

class frmAPayTerms : public cbparts::CardListWindow {
    Q_OBJECT
public:
    explicit frmAPayTerms(QWidget* parent = nullptr);
    ~frmAPayTerms() override;

    kvText* kvtPMID = nullptr;
    QLineEdit* txtPMName = nullptr;
    kvText* kvtAccID = nullptr; // text: the account's name; tag: its code
    FlexGrid* vsFG = nullptr;

    void PayTermsLoad();
    void PayTermRead();
    void PayTermClear();
    void PayTermLock(bool locked);
    bool PayTermIsComplete() const;
    bool PayTermCheck();
    bool PayTermSave();
    bool PayTermInUse(const QString& code);
    void PayTermDelete();

    bool IsNew() const { return new_; }

private:
    QString CardCode() const override;
    bool CardPending() const override { return PayTermIsComplete(); }
    bool CardSave() override { return PayTermSave(); }
    void CardClear() override { PayTermClear(); }
    void CardListLoad() override { PayTermsLoad(); }
    bool CardInUse() override;
    void CardUnlock() override { PayTermLock(false); }
    void CardDelete() override { PayTermDelete(); }

    // Empties the card without taking the focus (the validation never holds it).
    void ResetCard();
    void CodeValidate();
    bool AccValidate();
    void PickCode();
    void PickAcc();
    void TakeListRow();
    QString AccSetSql() const;

    bool new_ = false;
};
