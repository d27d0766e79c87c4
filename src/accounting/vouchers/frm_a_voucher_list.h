#pragma once
// frmAVoucherList ("凭证查询"): the vouchers of the current year by a date
// range, a period, one state and, if wanted, only the incomplete ones; prints
// the list, prints the listed vouchers one after the other, and opens a
// voucher in the entry window on a double-click.
#include "common/kit/work_window.h"

class FlexGrid;
class kvText;
class QCheckBox;
class QLabel;
class QRadioButton;

class frmAVoucherList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAVoucherList(QWidget* parent = nullptr);
    kvText* kvtMonth = nullptr;
    kvText* kvtDateUp = nullptr;
    kvText* kvtDateDown = nullptr;
    QRadioButton* optIsAll = nullptr;
    QRadioButton* OptRed = nullptr;
    QRadioButton* optIsLogout = nullptr;
    QRadioButton* optISCheck = nullptr;
    QRadioButton* optNoCheck = nullptr;
    QRadioButton* optISPost = nullptr;
    QRadioButton* optNoPost = nullptr;
    QCheckBox* ChkFalseVoucher = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblYear = nullptr;
    QLabel* lblNumbers = nullptr;
    QLabel* LblCaption = nullptr;

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;
    void LoadList();
    void FormatGrid(bool empty);
    void OpenRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    bool loaded_ = false;
};
