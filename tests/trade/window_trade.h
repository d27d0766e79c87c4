#pragma once
// The window-driven trade: every step of a seeded mixed trade is saved by
// the trade driver through the record procedures on one copy of the sample
// book, and entered again through its own window, as a user enters it, on a
// twin copy; after each step the two books must be equal.
//
// An entry works on the open book (gConn and the login state are the
// windows' book while it runs) at the driver's clock. It opens the window the
// menu opens, types what a user types (codes into the header boxes, pickers
// answered, quantities and prices into grid cells), presses the toolbar's
// words and answers every message through a UiScript of its own; it checks
// what the window shows where the user would look (the number proposed, the
// order's lines) and fails the running test (QTest) with the step named when
// the window refuses or shows something else than the record procedure took.
#include "payroll/salary_sheet.h"
#include "trade/trade_document.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The month's payroll, which the driver leaves to its hooks: the salary
// sheet of the month with the figures typed for each employee (item name to
// the text typed), calculated and saved, allocated to the costs by the
// allocation voucher and marked paid for the employees paid.
struct TradePayroll {
    int year = 0;
    int month = 0;
    SalarySheetKey key;
    QVector<QPair<QString, QMap<QString, QString>>> typed; // EmpID, item name -> text
    QStringList paid;                                      // EmpIDs marked paid
};

// A step the twin book gets, as the test hands it to an entry.
struct WindowStep {
    const TradeDocument* trade = nullptr;  // a step of the driver
    const TradePayroll* payroll = nullptr; // or the month's payroll
    QString kind;
};

using WindowEntry = std::function<void(const WindowStep&)>;
using WindowEntries = QMap<QString, WindowEntry>; // by the step's kind

// Each family of windows adds the kinds it enters (the report's words of
// trade_document.h, "工资" for the payroll). A kind no family enters goes
// through its record procedure instead (RecordStep), so a family can be
// worked on while the others are not there yet; the test then says so and
// fails.
void AddPurchasingEntries(WindowEntries& entries); // 采购订单 收货 采购退货 付款
void AddSalesEntries(WindowEntries& entries);      // 销售订单 发货 中止订单 恢复订单
void AddSalesMoneyEntries(WindowEntries& entries); // 现款销售 销售退货 收款
void AddStockEntries(WindowEntries& entries);      // 入库单 出库单 盘点
void AddMoneyEntries(WindowEntries& entries);      // 存取款 借支 费用报销
void AddAccountingEntries(WindowEntries& entries); // 凭证 结转损益 凭证审核 批量审核 批量登账 结账 工资

// The window a menu key opens, made as the menu's dispatch makes it
// (gMenuKey set first) and shown; fails the test when it cannot be opened.
QWidget* OpenMenuWindow(const QString& menuKey, const QString& className);
template <class W>
W* OpenMenuWindow(const QString& menuKey) {
    return qobject_cast<W*>(OpenMenuWindow(menuKey, QString::fromLatin1(W::staticMetaObject.className())));
}
// Closes the window as its close box does and lets it go.
void CloseMenuWindow(QWidget* window);

// The step saved through the record procedures on the open book, as the
// driver saved it on its own (the payroll as the test's hook saved it):
// the twin of a kind no window enters yet. Returns the refusal, if any.
QString RecordStep(const WindowStep& step);

// The payroll of a month saved through the record procedures on the open
// book: the test's hook makes it on the driver's book and hands it on.
QString RecordPayroll(const TradePayroll& payroll);

// What the entries of the sales windows type and read, as the clerk does.
class IndexTab;
namespace trade_entry {
// A date as the clerk types it into a date box: digits and hyphens.
QString Typed(const QString& dateText);
// A number as the clerk types it: no trailing zeros, no group separators.
QString Typed(double v);
// Types into a box and leaves it with Tab, as the clerk moves on.
void Enter(QWidget* window, QWidget* box, const QString& text);
// An amount as a label shows it ("￥1,234.50"), read back.
double Shown(const QString& text);
// Brings a page of the tab strip to the front with a click on its tab.
void ClickTab(IndexTab* tabs, int tab);
} // namespace trade_entry
