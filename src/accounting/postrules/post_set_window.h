#pragma once
// frmAPostSet "转账设置": which business documents make automatic vouchers,
// with which voucher words and default accounts. Four pages: the sales,
// purchasing and expense rules with a switch and lookup boxes each, and the
// stock rules as rows of a grid. Opens browsing; "修改" edits, "保存" stores.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QHash>

class Elastic;
class FlexGrid;
class IndexTab;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class kvText;

class frmAPostSet : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAPostSet(QWidget* parent = nullptr);
    ~frmAPostSet() override;

    IndexTab* vsTab = nullptr;
    Elastic* vsE1 = nullptr;
    Elastic* vsE2 = nullptr;
    Elastic* vsE3 = nullptr;
    Elastic* vsE4 = nullptr;
    QGroupBox* FraS = nullptr;
    QGroupBox* FraP = nullptr;
    QGroupBox* FraE = nullptr;
    QGroupBox* FraW = nullptr;
    QGroupBox* FraCost = nullptr;
    QGroupBox* FraPCost = nullptr;
    QCheckBox* ChkCashSale = nullptr;
    QCheckBox* ChkSExec = nullptr;
    QCheckBox* ChkSCollection = nullptr;
    QCheckBox* ChkSReturn = nullptr;
    QCheckBox* ChkPExec = nullptr;
    QCheckBox* ChkPInburse = nullptr;
    QCheckBox* ChkPReturn = nullptr;
    QCheckBox* ChkELoan = nullptr;
    QCheckBox* ChkIncome = nullptr;
    QCheckBox* ChkExpense = nullptr;
    QCheckBox* ChkWIn = nullptr;
    QCheckBox* ChkWOut = nullptr;
    QRadioButton* OptSOrder = nullptr;
    QRadioButton* OptSExec = nullptr;
    QRadioButton* OptPOrder = nullptr;
    QRadioButton* OptPExec = nullptr;
    QLabel* lblPStock = nullptr;
    kvText* kvTVoucherType[18] = {}; // kvTVoucherType1 .. kvTVoucherType17
    kvText* kvtCCost = nullptr;
    kvText* kvtCStock = nullptr;
    kvText* kvtSCash = nullptr;
    kvText* kvtPStock = nullptr;
    kvText* kvtPCStock = nullptr;
    kvText* kvtPCCost = nullptr;
    kvText* kvtPDue = nullptr;
    kvText* kvtPReturn = nullptr;
    kvText* kvtWInStock = nullptr;
    kvText* kvtWInProfitAndLoss = nullptr;
    kvText* kvtWOutStock = nullptr;
    kvText* kvtWOutProfitAndLoss = nullptr;
    kvText* kvtELoanReceivable = nullptr;
    kvText* kvtELoanCashBank = nullptr;
    kvText* kvtIncCashBank = nullptr;
    kvText* kvtIncReceivable = nullptr;
    kvText* kvtIAExpReceivable = nullptr;
    kvText* kvtExpCashBank = nullptr;
    FlexGrid* vsF1 = nullptr;

    void kvbGroup_Click(int index) override;
    bool IsLocked() const { return blnLocked; }
    QString CashAccID() const { return strCashAccID; }
    QString BankAccID() const { return strBankAccID; }

    // Shows the rules as the book holds them (the pages and the grid).
    void PostSetLoad();
    void PostSetLock(bool locked);
    bool PostSetComplete();
    bool PostSetCheck();
    bool PostSetSave();

    // The lookups of the boxes; a check returns true (cancel) when it
    // refused the typed value (said, and the box asked again with the value
    // it held before, or emptied).
    void PickVoucherWord(kvText* box);
    bool CheckVoucherWord(kvText* box);
    void PickPostAccount(kvText* box, const QString& word);
    bool CheckPostAccount(kvText* box, const QString& word);

    // Events of the stock grid.
    void GridEnterCell();
    void GridKeyDown(int& keyCode, int shift);
    void GridClick();
    void GridCellButton(int row, int col);
    void GridValidateEdit(int row, int col, bool& cancel);
    void GridAfterEdit(int row, int col);
    void GridLeaveCell();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void PostSetInit();
    void LoadCashBankCodes();
    bool ValidateActiveBox();
    void SwitchClicked(QCheckBox* chk);
    void CostFrameRule();
    void OptPOrderClicked();
    void OptPExecClicked();
    void PaneClicked();
    void EmptyBox(kvText* box);
    void SetBoxes(const QList<kvText*>& boxes, bool on);
    void FillAccount(kvText* box, const QString& code, const QString& name);
    // A word box shows the word and keeps it in its tag as the word it took
    // last: a text unchanged from it is not looked up again, and a word
    // refused brings it back.
    void FillWord(kvText* box, const QString& word);
    bool FailBox(kvText* box, int page, bool account);
    kvText* WordBoxOf(kvText* accountBox) const;

    QString strCashAccID;
    QString strBankAccID;
    bool blnLocked = false;
    QHash<QCheckBox*, QList<kvText*>> switchBoxes_;
    QHash<kvText*, kvText*> wordBoxOf_;
    LoadedRows loaded_; // the stored rules shown, as loaded or last saved here
};
