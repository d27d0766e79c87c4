// Pictures of the expense windows over the sample book, for looking at them:
// run under xvfb-run with the folder to write into (expense_shots /work/shots);
// writes expenses-<window>.png.
#include "accounting/expenses/emp_expense.h"
#include "accounting/expenses/expense_claim.h"
#include "accounting/expenses/expense_list.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/expenses/expense_setup.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

// Fills the book with posting settings, categories, two loans and one claim, then opens the
// windows one after another and hands each to Shoot with its picture name. The data has to be
// complete first, since the windows load it by category, employee and claim id.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("expenses"));

    Connection& c = *gConn;
    c.Execute(QStringLiteral("update aPostSet set IsAutoPost=1,SRVoucher='记' where PostID in "
                             "('4001','4002','4003','4004')"));
    CategorySave(c,
                 {QStringLiteral("01"),
                  QStringLiteral("办公费"),
                  {},
                  QStringLiteral("5501"),
                  QStringLiteral("2000"),
                  QStringLiteral("24000"),
                  {}},
                 true);
    // Names "01" as its parent, so it is saved after that category.
    CategorySave(c, {QStringLiteral("0101"), QStringLiteral("文具用品"), QStringLiteral("01"), {}, {}, {}, {}}, true);
    CategorySave(c, {QStringLiteral("0102"), QStringLiteral("邮寄快递"), QStringLiteral("01"), {}, {}, {}, {}}, true);
    CategorySave(
        c,
        {QStringLiteral("02"), QStringLiteral("差旅费"), {}, QStringLiteral("5501"), {}, QStringLiteral("60000"), {}},
        true);
    c.Execute(QStringLiteral("update aExpenseCat set catAcc='5501' where catin='01'"));
    // The month is padded to two digits: year 2005 and period 3 give 2005年03月03日, a day inside the
    // current period.
    const QString day = QStringLiteral("%1年%2月03日").arg(gCurYear).arg(gCurPeriod, 2, 10, QChar(u'0'));
    LoanSave(c, {QStringLiteral("001"), QStringLiteral("01"), day, QStringLiteral("出差预借"), 3000, 5000, true});
    LoanSave(c, {QStringLiteral("001"), QStringLiteral("01"), day, QStringLiteral("采购备用金"), 800, 5000, true});
    ExpenseClaim claim;
    // The id is taken before saving and used again below to load the same claim into its window.
    claim.id = ExpenseIDNew(c);
    claim.date = day;
    claim.empID = QStringLiteral("001");
    claim.category = QStringLiteral("02");
    claim.catAccID = QStringLiteral("5501");
    claim.amount = 2680.5;
    // What remains of 2680.5 after the 2000 set against the advance further down; change one and
    // the other must follow, as must the voucher amounts.
    claim.net = 680.5;
    const QVector<OffsetLine> open = AdvancesLoad(c, QStringLiteral("001"));
    // first() needs a list that isn't empty, so the loans for employee 001 must have been saved
    // before this.
    OffsetLine l = open.first();
    l.wash = 2000;
    l.fact = 500;
    claim.offsets = {l};
    claim.ruleOn = claim.voucherActive = true;
    claim.voucherWord = QStringLiteral("记");
    // Two lines with 680.5 on opposite sides, so the voucher balances at the net amount.
    claim.voucher = {
        {QStringLiteral("费用报销"),
         QStringLiteral("5501"),
         QStringLiteral("营业费用&5501"),
         QStringLiteral("680.5"),
         {}},
        {QStringLiteral("费用报销"), QStringLiteral("1001"), QStringLiteral("现金&1001"), {}, QStringLiteral("680.5")}};
    ExpenseSave(c, claim);

    {
        // Each window lives in its own block and is destroyed before the next one is made.
        frmAExpenseSetup w;
        w.show();
        w.CategoryRead(QStringLiteral("02"));
        shots.Shoot(&w, QStringLiteral("frmAExpenseSetup"));
    }
    {
        frmAEmpExpense w;
        w.show();
        w.pubShowMe(QStringLiteral("001"));
        // The entries are filled in after pubShowMe, so that its loading can't replace them.
        w.kvtDate->SetText(day);
        w.TxtMoneyJ->setText(QStringLiteral("￥600.00"));
        w.txtNote->setText(QStringLiteral("参加展会"));
        shots.Shoot(&w, QStringLiteral("frmAEmpExpense"));
    }
    {
        frmAExpense w;
        w.show();
        w.ExpenseLoad(claim.id);
        shots.Shoot(&w, QStringLiteral("frmAExpense"));
    }
    {
        frmAExpenseList w;
        w.ExpenseQueryRun();
        shots.Shoot(&w, QStringLiteral("frmAExpenseList"));
        // The same window is shot twice; the query runs again after the switch so that the grid
        // matches the chosen option.
        w.OptEmpExp->setChecked(true);
        w.ExpenseQueryRun();
        shots.Shoot(&w, QStringLiteral("frmAExpenseList-advances"));
    }
    return 0;
}
