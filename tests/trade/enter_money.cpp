// The window-driven trade's entries of: 存取款 借支 费用报销.
//
// The cashier's slip is typed line by line (account, settlement method,
// amount in or out), saved, then called up by its number and audited, as
// the audit is done on a saved slip. An advance is typed for the employee
// with the ceiling the firm allows him; an expense claim by its employee,
// amount and category, with the employee's open advances offset in their
// grid and the expense voucher's summary picked from the book's phrases.
#include "accounting/cashbank/bank_access.h"
#include "accounting/expenses/emp_expense.h"
#include "accounting/expenses/expense_claim.h"
#include "common/kit/form_controls.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "window_trade.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

QString TypedDate(const QString& dateText) { return rt::ToDate(dateText).toString(QStringLiteral("yyyy-M-d")); }

// Money as a user types it: "1234.5", no sign of currency.
QString TypedMoney(double amount) { return rt::NumberText(RoundTo(amount, 2)); }

void Fill(QWidget* window, QWidget* box, const QString& text) {
    drive::Type(box, text);
    drive::Key(window, Qt::Key_Tab);
}

// The lines of a grid as its save reads them: from row 1 down to the first
// row whose column `col` is empty.
int Lines(FlexGrid* grid, int col) {
    int n = 0;
    while (n + 1 < grid->Rows() && !grid->TextMatrix(n + 1, col).isEmpty()) ++n;
    return n;
}

void EnterBankAccess(const WindowStep& step) {
    const BankAccessDoc& d = std::get<BankAccessDoc>(step.trade->doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmABankAccess>(QStringLiteral("aBankAccess"));
    QVERIFY(w);
    // The number left empty draws the day's next one.
    drive::Focus(w->kvtOrderID);
    drive::Key(w, Qt::Key_Tab);
    Fill(w, w->kvtDate, TypedDate(d.date));
    QCOMPARE(w->kvtDate->Text(), d.date);
    QCOMPARE(w->kvtOrderID->Text(), d.orderID);
    int row = 0;
    for (const BankAccessLine& l : d.lines) {
        ++row;
        // The account picked with the cell's button: its name is Chinese, and
        // a cell that shows a button takes no text from an input method yet.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(l.cbName));
        drive::PressCellButton(w->vsFG, row, 0);
        QCOMPARE(drive::Cell(w->vsFG, row, 0), l.cbName);
        if (!l.payMentID.isEmpty()) drive::TypeCell(w->vsFG, row, 4, l.payMentID);
        QCOMPARE(drive::Cell(w->vsFG, row, 3), l.payMentID);
        if (!l.billID.isEmpty()) drive::TypeCell(w->vsFG, row, 5, l.billID);
        if (l.gotoIn != 0) drive::TypeCell(w->vsFG, row, 6, TypedMoney(l.gotoIn));
        if (l.gotoOut != 0) drive::TypeCell(w->vsFG, row, 7, TypedMoney(l.gotoOut));
    }
    QCOMPARE(MoneyValue(ControlTag(w->LblTotalIn)), d.totalIn);
    QCOMPARE(MoneyValue(ControlTag(w->LblTotalOut)), d.totalOut);
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(w->kvtOrderID->Text(), QString());
    // The saved slip called up by its number and audited.
    Fill(w, w->kvtOrderID, d.orderID);
    QVERIFY(w->IsLocked());
    QVERIFY(!w->ChkIsCheck->isChecked());
    drive::Press(w, QStringLiteral("审核"));
    QVERIFY(!w->IsLocked());
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

void EnterAdvance(const WindowStep& step) {
    const LoanEntry& e = std::get<LoanEntry>(step.trade->doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmAEmpExpense>(QStringLiteral("aInner"));
    QVERIFY(w);
    Fill(w, w->kvtEmpID, e.empID);
    // The employee's department comes with him.
    QCOMPARE(w->kvtDeptID->Text(), e.deptID);
    Fill(w, w->kvtDate, TypedDate(e.date));
    QCOMPARE(w->kvtDate->Text(), e.date);
    Fill(w, w->TxtMoneyJ, TypedMoney(e.amount));
    Fill(w, w->TxtMax, TypedMoney(e.ceiling));
    Fill(w, w->txtNote, e.note);
    QCOMPARE(w->ChkPZ->isChecked(), e.voucherTicked);
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(w->kvtEmpID->Text(), QString());
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

void EnterClaim(const WindowStep& step) {
    const ExpenseClaim& c = std::get<ExpenseClaim>(step.trade->doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmAExpense>(QStringLiteral("aExpense"));
    QVERIFY(w);
    drive::Focus(w->kvtExpenseID);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->kvtExpenseID->Text(), c.id);
    Fill(w, w->kvtDate, TypedDate(c.date));
    QCOMPARE(w->kvtDate->Text(), c.date);
    Fill(w, w->kvtEmpID, c.empID);
    Fill(w, w->txtAmount, TypedMoney(c.amount));
    Fill(w, w->txtAmtInvoice, c.amtInvoice);
    Fill(w, w->kvtExpType, c.category);
    // The employee's open advances, each offset as far as the claim covers it.
    QCOMPARE(Lines(w->vsFGLoan, 6), int(c.offsets.size()));
    for (const OffsetLine& l : c.offsets) {
        QCOMPARE(w->vsFGLoan->TextMatrix(l.row, 6), QString::number(l.expID));
        if (l.wash != 0) drive::TypeCell(w->vsFGLoan, l.row, 3, TypedMoney(l.wash));
        if (l.fact != 0) drive::TypeCell(w->vsFGLoan, l.row, 4, TypedMoney(l.fact));
    }
    QCOMPARE(MoneyValue(ControlTag(w->LblExpense)), c.net);
    // The voucher the rule proposes for what the advances leave, its summary typed over.
    QCOMPARE(w->blnVoucherActive, c.voucherActive);
    if (c.voucherActive) {
        QCOMPARE(Lines(w->vsFGVoucher, 2), int(c.voucher.size()));
        for (int i = 0; i < c.voucher.size(); ++i) {
            const VoucherGridRow& v = c.voucher[i];
            QCOMPARE(w->vsFGVoucher->TextMatrix(i + 1, 1), v.accID);
            QCOMPARE(MoneyValue(w->vsFGVoucher->TextMatrix(i + 1, 3)), MoneyValue(v.debit));
            QCOMPARE(MoneyValue(w->vsFGVoucher->TextMatrix(i + 1, 4)), MoneyValue(v.credit));
            if (w->vsFGVoucher->TextMatrix(i + 1, 0) == v.summary) continue;
            // The summary phrase picked from the book's phrases.
            ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(v.summary));
            drive::PressCellButton(w->vsFGVoucher, i + 1, 0);
            QCOMPARE(w->vsFGVoucher->TextMatrix(i + 1, 0), v.summary);
        }
    }
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(w->kvtExpenseID->Text(), QString());
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

} // namespace

void AddMoneyEntries(WindowEntries& entries) {
    entries.insert(QStringLiteral("存取款"), EnterBankAccess);
    entries.insert(QStringLiteral("借支"), EnterAdvance);
    entries.insert(QStringLiteral("费用报销"), EnterClaim);
}
