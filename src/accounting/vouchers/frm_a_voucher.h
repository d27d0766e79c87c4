#pragma once
// frmAVoucher: the voucher window in its three modes, chosen by
// lngAddCheckPost before it loads: entry (1, "凭证录入"), audit (2, "凭证审核")
// and posting (3, "凭证登账"). It shows one voucher of the current year: the
// header, the line grid vsF1, the totals and the maker, auditor and poster.
// Several instances can be open at once (the batch lists open their own);
// each keeps its own state and is told apart by its caption.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QLabel>

class FlexGrid;
class kvText;
class QCheckBox;
class QGroupBox;
class QLineEdit;

// A label whose caption, when set from code, tells its watcher, as the
// window's handlers expect of the source word of a red-ink reversal.
class RedWordLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
signals:
    void CaptionChanged();
};

class frmAVoucher : public WorkWindow {
    Q_OBJECT
    Q_PROPERTY(int lngAddCheckPost READ AddCheckPost WRITE SetAddCheckPost)
public:
    explicit frmAVoucher(QWidget* parent = nullptr);
    ~frmAVoucher() override;

    // ---- public members other windows use by name ----
    int lngAddCheckPost = 1;
    bool blnEditPermit = true;
    int lngCurPeriod = 0;
    void pubShowMe(const QString& strWord, const QString& strNumber, int lngPeriod);
    void Read_Data();
    void If_Edit(bool mIf);
    void kvbGroup_Click(int index) override;
    // True while the window holds an entry that a close would ask about, so
    // the ledgers' drill-down opens a further instance instead of this one.
    bool HasUnsavedEntry() const;

    int AddCheckPost() const { return lngAddCheckPost; }
    void SetAddCheckPost(int mode) { lngAddCheckPost = mode; }

    // ---- controls ----
    kvText* kvtVoucherTypeID = nullptr;
    kvText* kvtVoucherNo = nullptr;
    kvText* kvtDate = nullptr;
    QLineEdit* txtNumber = nullptr;
    QGroupBox* fraRed = nullptr;
    QCheckBox* ChkRed = nullptr;
    QLabel* lblRedWordNo = nullptr;
    RedWordLabel* lblRedWord = nullptr;
    kvText* kvtRedNo = nullptr;
    QGroupBox* fraPost = nullptr;
    QCheckBox* ChkPost = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* LblVoucherTypeID = nullptr;
    QLabel* lblVoucherNo = nullptr;
    QLabel* lblReportDate = nullptr;
    QLabel* Lbl1 = nullptr;
    QLabel* LblTotalDebit = nullptr;
    QLabel* Lbl2 = nullptr;
    QLabel* LblTotalCredit = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblChecker = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblPostMan = nullptr;
    FlexGrid* vsFG = nullptr;         // hidden: the voucher numbers of the word and period
    FlexGrid* VSFGForPrint = nullptr; // hidden: the print row of the shown voucher

    // ---- procedures ----
    void InitVoucherGrid(bool blnClear);
    void LoadVoucherNoList();
    void NewVoucher();
    QString GetVoucherNo(const QString& word);
    void CalcVoucherTotals();
    void SetDefaultDate();
    // False when nothing was stored; *refused then tells the voucher's own
    // checks refused it (a required field, the balance, the word's rules) from
    // the book failing to write it.
    bool SaveVoucher(bool* refused = nullptr);
    void CommitActiveEdit();
    bool CheckVoucherWordRules();
    bool WriteVoucherLines();
    int GetWordKind() const;
    void LoadCashBankCodes();
    void LoadRedSourceLines();
    void DeleteVoucher();
    void ShowPrevVoucher();
    void ShowNextVoucher();

    // State read by tests and the lists.
    bool NewVoucherFlag() const { return blnNewVoucher; }
    int ListPos() const { return lngListPos; }
    QString strSQL;

    void Form_KeyPress(int& keyAscii) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void BuildControls();
    void ClearToNew(); // the common steps of 删除 and 清除
    void ShowListRow(int row);
    QString DefaultWord() const;
    QVector<struct VoucherLine> GridLines() const;
    bool EditableCell(int row, int col) const;
    void OpenAccountPicker(int row);
    void ColourAmounts();
    void AddGridRow();

    // handlers
    void WordGotFocus();
    void WordLostFocus();
    void WordButton();
    void NumberGotFocus();
    void NumberLostFocus();
    void NumberButton();
    void DateButton();
    void DateLostFocus();
    void RedClicked();
    void RedWordChanged();
    void RedNoButton();
    void GridEnterCell();
    void GridEnterMoves();
    void GridKeyDown(int& keyCode, int shift);
    void GridKeyPressEdit(int row, int col, int& keyAscii);
    void GridValidateEdit(int row, int col, bool& cancel);
    void GridCellButton(int row, int col);
    void GridLeaveCell();

    bool loaded_ = false;
    bool closing_ = false;
    bool blnNewVoucher = false;
    bool blnPosted = false;
    bool blnChecked = false;
    bool blnRedVoucher = false;
    QString strCashAccID;
    QString strBankAccID;
    int lngListPos = 0;
    // The word and number the voucher shown is set up for (begun, read, or
    // taken from the boxes as they were left); never the text a box had as
    // it took the keyboard, which may be one put back after a refusal.
    QString wordTag_;
    QString numberTag_;
    int redPeriod_ = 0; // the Tag of kvtRedNo
    QString readWord_;  // the stored voucher the window read
    QString readNumber_;
    LoadedRows stamp_; // its stored rows, as read or last audited or posted here
    bool cellEditable_ = false;
    QString usedUpTold_; // the word whose used-up numbers the user was last told of
};

// The voucher window of audit (2) or posting (3) mode for the batch lists: the
// loaded one captioned "凭证审核" or "凭证登账", else a further instance,
// working under the key of the audit ("aVoucherCheck") or the posting
// ("aVoucherPost").
frmAVoucher* VoucherWindowOfMode(int mode);
// The program-wide instance (entry mode for the menu and the query list).
frmAVoucher* DefaultVoucherWindow();
// The voucher window for the ledgers' drill-down: the program-wide instance,
// unless it holds an unsaved entry; then a further browsing instance, so
// the entry is never dropped.
frmAVoucher* VoucherWindowForBrowsing();
// Each of the three gives nullptr, after the message, to a user who may not
// open the voucher window (WindowRegistry::MayOpen).

// Registers the makers of the voucher windows with the window registry, so
// the menu dispatch and the lists can load them by class name.
void RegisterVoucherWindows();
