#pragma once
// frmAVoucherAgo ("往年凭证"): one voucher of a closed year read-only from the
// year archives (or of the current year from the working tables), with the
// other vouchers of its word a step away, and the shown voucher printed. It
// stays on the period it was opened on.
#include "common/kit/work_window.h"

class FlexGrid;
class kvText;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class frmAVoucherAgo : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAVoucherAgo(QWidget* parent = nullptr);

    void pubShowMe(const QString& strWord, const QString& strNumber, int lngCurYear, int lngCurPeriod);
    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;

    kvText* kvtVoucherTypeID = nullptr;
    kvText* kvtVoucherNo = nullptr;
    QLineEdit* TxtDate = nullptr;
    QLineEdit* txtNumber = nullptr;
    QGroupBox* fraRed = nullptr;
    QCheckBox* ChkRed = nullptr;
    QLabel* lblRedWordNo = nullptr;
    QLabel* lblRedWord = nullptr;
    QLineEdit* TxtRedNo = nullptr;
    QGroupBox* fraPost = nullptr;
    QCheckBox* ChkPost = nullptr;
    FlexGrid* vsF1 = nullptr;
    FlexGrid* vsFG = nullptr;
    QLabel* LblTotalDebit = nullptr;
    QLabel* LblTotalCredit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblChecker = nullptr;
    QLabel* lblPostMan = nullptr;

    void InitVoucherGrid(bool blnClear);
    void LoadVoucherNoList();
    void SyncVoucherNoList();
    void ReadVoucher();
    void CalcVoucherTotals();
    void LockVoucherFields();
    void ClearVoucher();
    void ShowPrevVoucher();
    void ShowNextVoucher();

    int ViewYear() const { return lngViewYear; }
    int ViewPeriod() const { return lngViewPeriod; }
    QString VoucherTable() const { return strVoucherTable; }
    QString AccTable() const { return strAccTable; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ShowListRow();
    QString DefaultWord() const;
    bool loaded_ = false;
    int lngViewYear = 0;
    int lngViewPeriod = 0;
    QString strVoucherTable;
    QString strAccTable;
    // The word whose numbers the list holds and the number read, never the
    // boxes' texts as the keyboard comes to them.
    QString wordTag_;
    QString numberTag_;
};
