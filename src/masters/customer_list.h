#pragma once
// frmSCustomerList "客户浏览": the customers with their telephone, contact,
// receivable and sales representative, by one of three filters, with the
// count and the receivable total; a double click opens the customer card.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;

class frmSCustomerList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSCustomerList(QWidget* parent = nullptr);

    void kvbGroup_Click(int index) override;

    QRadioButton* OptAll = nullptr;
    QRadioButton* OptActive = nullptr;
    QRadioButton* OptUncheck = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCustCount = nullptr;
    QLabel* lblReceivable = nullptr;

    // The list's query for the chosen option (also measured by the benchmark).
    static QString ListQuery(const QString& filter);

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void LoadCustomerList();
    void OpenCustomer();
};
