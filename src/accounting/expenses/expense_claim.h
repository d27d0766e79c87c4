#pragma once
// frmAExpense "费用报销": one expense claim at a time: its number, date,
// employee, category, claimed amount and attached documents; the offsets
// against the employee's open advances and the cash repaid on them; and the
// expense voucher proposed from posting rule "4003", which the user may
// change. Two states: editing a new claim, and browsing a saved one.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QVector>

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;
struct OffsetLine;
struct VoucherGridRow;

class frmAExpense : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAExpense(QWidget* parent = nullptr);
    ~frmAExpense() override;

    kvText* kvtExpenseID = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtEmpID = nullptr; // text: the name; tag: the code
    QLabel* lblEmpID = nullptr;
    QLineEdit* txtAmount = nullptr; // tag: the amount as "0.00"
    QLineEdit* txtAmtInvoice = nullptr;
    kvText* kvtExpType = nullptr; // text: the name; tag: the code
    QLabel* LblExpType = nullptr;
    FlexGrid* vsFGVoucher = nullptr;
    QLabel* LblExpense = nullptr; // tag: the net amount as a plain number
    QLabel* lblVoucher = nullptr;
    FlexGrid* vsFGLoan = nullptr;

    bool blnLocked = false;
    bool blnNewNumber = true;
    bool blnRuleOn = false;
    bool blnVoucherActive = false;
    QString strVoucherWord, strVoucherNo;
    QString strRuleAccID, strRuleAccName;
    QString strCatAccID, strCatAccName;
    QString strCashAccID, strBankAccID;
    QString strEnterCellText;

    // Shows a saved claim; an empty number closes the window.
    Q_INVOKABLE void pubShowMe(const QString& number);
    void kvbGroup_Click(int index) override;

    void ExpenseClear();
    void ExpenseLock(bool locked);
    void CommitActiveEdit();
    bool OffsetsWithinAmount();
    void ExpenseTotals();
    QString ExpenseIDNew();
    void PostRuleHeaderLoad();
    QString DefaultVoucherDate();
    void AdvancesLoad(const QString& empID);
    void CategoryAccountLoad(const QString& category);
    void DefaultVoucherFill(const QString& category);
    void ExpenseLoad(const QString& number);
    void OffsetLinesLoad(const QString& number);
    void VoucherLinesLoad(const QString& word, const QString& number, int year, int period);
    bool ExpenseSave();
    short VoucherWordKind() const;
    bool VoucherCheck();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ExpenseClear without taking the focus.
    void StartNew();
    bool IsComplete() const;
    bool ExpenseIDValidate();
    void ExpenseIDLeft();
    void DateLeft();
    bool EmpValidate();
    bool ExpTypeValidate();
    void AmountLeft();
    void PickExpenseID();
    void PickEmp();
    void PickExpType();
    void LoanGridClear();
    void LoanGridFormat();
    void LoanGridFill(const QVector<OffsetLine>& lines, bool saved);
    void VoucherGridClear();
    void VoucherGridFormat();
    void VoucherGridFill(const QVector<VoucherGridRow>& rows);
    QVector<VoucherGridRow> VoucherRows() const;
    double OffsetTotal() const;
    void LoanCellEntered();
    void LoanCellValidate(int row, int col, bool& cancel);
    void LoanKeyDown(int& keyCode, int shift);
    bool VoucherLinesOpen() const;
    bool VoucherCellTakesKey(int row, int col) const;
    void VoucherCellEntered();
    void VoucherCellButton(int row, int col);
    void VoucherCellValidate(int row, int col, bool& cancel);
    void VoucherKeyDown(int& keyCode, int shift);
    void PickSummary(int row);
    void PickAccount(int row);
    QString AccountSetSql() const;
    void AppendLineIfLast(FlexGrid* grid);

    LoadedRows loaded_; // the employee's stored advances the offsets were typed against, as loaded
    QString loadedEmp_; // and his code
};
