#pragma once
// frmAVoucherSeries: one voucher of the current year read by word, number and
// period into a window that is loaded hidden and never shown. A red-ink
// reversal keeps its stored, negative amounts in the ordinary colour.
#include <QWidget>

class FlexGrid;
class kvText;
class QCheckBox;
class QLabel;
class QLineEdit;

class frmAVoucherSeries : public QWidget {
    Q_OBJECT
public:
    explicit frmAVoucherSeries(QWidget* parent = nullptr);

    // Loads the window hidden (made on first use) and reads the voucher; does
    // nothing, and loads nothing, for a blank word or number or period 0.
    static void pubShowMeSerise(const QString& strWord, const QString& strNumber, int lngPeriod);
    static frmAVoucherSeries* Instance(); // the loaded window, or nullptr
    void Read_Data();

    bool blnEditPermit = true;
    short lngCurPeriod = 0;

    kvText* kvtVoucherTypeID = nullptr;
    kvText* kvtVoucherNo = nullptr;
    kvText* kvTPeriod = nullptr;
    kvText* kvtDate = nullptr;
    QLineEdit* txtNumber = nullptr;
    QCheckBox* ChkRed = nullptr;
    QCheckBox* ChkPost = nullptr;
    QLabel* lblRedWord = nullptr;
    kvText* kvtRedNo = nullptr;
    QLabel* LblTotalDebit = nullptr;
    QLabel* LblTotalCredit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblChecker = nullptr;
    QLabel* lblPostMan = nullptr;
    FlexGrid* vsF1 = nullptr;

    void NewVoucher();
    void SetDefaultDate();
    void InitVoucherGrid(bool blnClear);
    void CalcVoucherTotals();
};
