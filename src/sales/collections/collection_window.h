#pragma once
// frmSCollection "收款登记": one payment received from a customer, settling
// one open sales order of the customer or part of the customer's opening
// balance. A saved receipt is shown read-only (RevDetail) and never changed.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class kvText;
struct CollectionEntry;

class frmSCollection : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSCollection(QWidget* parent = nullptr);
    ~frmSCollection() override;

    kvText* kvtRevNo = nullptr;
    kvText* kvtSaleRep = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtCustID = nullptr;
    QLabel* lblCustName = nullptr;
    QLineEdit* txtPayment = nullptr;
    kvText* kvtRType = nullptr;
    kvText* kvtPayMethod = nullptr;
    QLineEdit* txtPayNo = nullptr;
    QCheckBox* chkBookBegining = nullptr;
    kvText* kvtOrderID = nullptr;
    QLabel* lblOrderR = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* lblLeftAfter = nullptr;
    QLabel* lblLeft = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblBeginingLeft = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* lblReceivable = nullptr;
    QLabel* Label4_1 = nullptr;
    QLabel* lblCurrBal = nullptr;

    void kvbGroup_Click(int index) override;
    // Back to an empty entry state.
    Q_INVOKABLE void dataclear();
    // Shows the saved receipt of the number read-only; a number of no
    // receipt changes nothing.
    Q_INVOKABLE void RevDetail(const QString& strNo);

    bool IsEditing() const { return editing_; }
    double OrderOutstanding() const { return orderOutstanding_; }

    // The handlers the window runs when a field is left (public so that the
    // save can run the one of the active field first).
    void RevNoLeft();
    void CustomerValidate();
    void SaleRepValidate();
    void PayMethodValidate();
    void RTypeValidate();
    void OrderValidate();
    void DateValidate();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void CollectionNew();
    bool CollectionSave();
    bool SaveFromToolbar();
    void CollectionDefaultsLoad();
    void CustomerFill();
    void OrderGridLayout();
    void OrderLinesLoad();
    void ClearGridCells();
    void BookBeginingClicked();
    void PaymentChanged();
    void PaymentLeft();
    void PickCustomer();
    void PickSaleRep();
    void PickPayMethod();
    void PickRType();
    void PickOrder();
    void PickRevNo();
    void ValidateActive();
    void ShowFigureLabels(bool visible);
    bool HasPendingEntry() const;
    CollectionEntry EntryFromWindow() const;
    double Amount() const;
    double Receivable() const;

    bool editing_ = true;
    double orderOutstanding_ = 0;
    QString proposedNo_;
    bool filling_ = false;
};
