#pragma once
// frmMTax1 "企业税目设置": the company's tax items with kind, rate, tax office
// and payable account, guarded against change and deletion while in use.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmMTax1 : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMTax1(QWidget* parent = nullptr);

    QLineEdit* txtTaxName = nullptr;
    kvText* kvtTaxCode = nullptr;
    kvText* kvtTaxBureau = nullptr;
    QLineEdit* txtNote = nullptr;
    QGroupBox* FraFallInot = nullptr;
    QRadioButton* OptValueAddedTax = nullptr;
    QRadioButton* OptScale = nullptr;
    QLineEdit* txtTaxRate = nullptr;
    kvText* kvtAcc = nullptr;
    QLabel* lblAccName = nullptr;
    FlexGrid* vsFG = nullptr;

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;

    bool Editing() const { return editing_; }
    bool NewItem() const { return newItem_; }

    void TaxItemNew();
    void TaxItemLock(bool lock);
    bool TaxItemComplete() const;
    bool TaxItemCheck();
    bool TaxItemSave();
    bool SaveFromToolbar();
    void TaxItemDelete();
    void TaxItemLoad(const QString& code);
    void TaxListLoad();
    void TaxListFormat();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CodeLeft();
    void BureauLeft();
    void AccLeft();
    void RateLeft();
    void PickCode();
    void PickBureau();
    void PickAcc();

    bool editing_ = true;
    bool newItem_ = true;
    QString loadedCode_; // the code of the item shown, as loaded
    LoadedRows loaded_;  // its stored row, as loaded
    bool closed_ = false;
};
