/*
 * Replays one step of a trade or a month's payroll on the open book through the record procedures,
 * and gives the window entries their helpers for opening, typing, clicking and closing. RecordStep
 * is the way in: it hands a payroll to RecordPayroll and a trade document to Record, which picks
 * the procedure by the type the document holds. Both report in the same way: an empty string means
 * the step went through, other text is the refusal. They work on gConn and the login globals, so
 * the book must be open and the user set beforehand.
 */
#include <QCoreApplication>
#include <QRegularExpression>
#include <QDate>
#include "platform/widgets/indextab.h"
#include "window_trade.h"

#include "accounting/accounts/closing.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "inventory/slips/stock_movement.h"
#include "payroll/salary_posting.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include "support/window_driver.h"

namespace {

// Answers the closing's question as the bookkeeper does and puts the
// year-end backup beside the book.
class ClosingAnswers : public ui::QuietBackend {
public:
    // Puts this object in charge of messages and file boxes for as long as it lives, so it belongs
    // on the stack around the one call it answers for.
    explicit ClosingAnswers(QString backup) : backup_(std::move(backup)), previous_(&ui::CurrentBackend()) {
        ui::SetBackend(this);
    }
    // The real backend is restored by passing nullptr, any other by its own pointer. Two of these
    // must go away in reverse order of their making, or a dead one would be put back.
    ~ClosingAnswers() override { ui::SetBackend(previous_ == &ui::RealBackend() ? nullptr : previous_); }
    int Message(const ui::MessageRequest& r) override {
        // The mask keeps the low four bits, where the button set is, so a question with icon flags
        // added still compares equal to vbYesNo.
        return (r.style & 0xF) == ui::vbYesNo || (r.style & 0xF) == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK;
    }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return backup_; }

private:
    QString backup_;
    ui::Backend* previous_;
};

// A refusal that brings no message gets a fixed text, because an empty string would read as
// success to the caller.
QString Saved(bool saved, const QString& message) {
    return saved ? QString() : (message.isEmpty() ? QStringLiteral("未保存") : message);
}

// Tries each document type in turn; get_if gives null for a type the variant does not hold, so one
// branch at most runs. A DbError is not caught here but in RecordStep.
QString Record(const TradeDocument& t) {
    Connection& conn = *gConn;
    const QString& kind = t.kind;
    if (const auto* d = std::get_if<PurchaseOrderDoc>(&t.doc)) {
        const QString refused = SavePurchaseOrder(conn, *d, QString());
        // The audit follows only a saved order that the step marks as audited; a refusal to save
        // is returned first.
        if (!refused.isEmpty() || !t.audited) return refused;
        return AuditPurchaseOrder(conn, d->number, d->checkManId, nullptr);
    }
    if (const auto* d = std::get_if<ReceiptDoc>(&t.doc)) {
        const ReceivingOutcome r = SaveGoodsReceipt(conn, *d);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<PReturnDoc>(&t.doc)) {
        const ReceivingOutcome r = SavePurchaseReturn(conn, *d);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<PaymentDoc>(&t.doc)) {
        const ReceivingOutcome r = SavePayment(conn, *d);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<SalesOrderDoc>(&t.doc)) {
        if (SaveSalesOrder(conn, *d, true) != SalesOrderSaveResult::Saved) return QStringLiteral("单号已经使用");
        if (!t.audited) return {};
        const SalesOrderAuditResult r = AuditSalesOrder(conn, d->orderNo);
        return r == SalesOrderAuditResult::Audited ? QString() : QStringLiteral("审核结果 %1").arg(int(r));
    }
    if (const auto* d = std::get_if<Delivery>(&t.doc)) {
        const DeliveryResult r = SaveDelivery(conn, *d, gUserName);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<TradeStop>(&t.doc)) {
        const SalesOrderStopResult r = StopSalesOrder(conn, d->orderId, d->stop);
        // These two outcomes alone count as refusals; every other result of the stop or resume is
        // taken as done.
        return r == SalesOrderStopResult::Unchanged || r == SalesOrderStopResult::VoucherRefused
                   ? QStringLiteral("结果 %1").arg(int(r))
                   : QString();
    }
    if (const auto* d = std::get_if<CashSaleDoc>(&t.doc)) {
        const CashSaleSaveResult r = SaveCashSale(conn, *d, PriceDigits(conn));
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<SReturnDoc>(&t.doc)) {
        const SReturnOutcome r = SaveSalesReturn(conn, *d);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<CollectionEntry>(&t.doc)) {
        const CollectionRefusal r = SaveCollection(conn, *d);
        return r.Saved() ? QString() : r.message;
    }
    if (const auto* d = std::get_if<StockSlip>(&t.doc)) {
        // Both slips share one type, so the step's kind decides the direction: anything but 入库单 is
        // saved as a stock-out slip.
        const SlipSaveResult r = kind == QStringLiteral("入库单") ? SaveStockInSlip(conn, *d, gUserName, true)
                                                                  : SaveStockOutSlip(conn, *d, true);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<TradeCount>(&t.doc)) {
        const CountResult saved = SaveCountSheet(conn, d->sheet);
        if (!saved.ok) return saved.message;
        // The surplus and shortage are posted after the sheet is saved, so a refusal here leaves a
        // saved count sheet behind.
        const PostResult posted = PostSurplusShortage(conn, d->post);
        return posted.ok ? QString() : posted.message;
    }
    if (const auto* d = std::get_if<BankAccessDoc>(&t.doc)) {
        // The procedure gets a copy, which keeps the const step unchanged for a later reader.
        BankAccessDoc doc = *d;
        return BankAccessSave(conn, doc, true, true);
    }
    if (const auto* d = std::get_if<LoanEntry>(&t.doc)) return LoanSave(conn, *d);
    if (const auto* d = std::get_if<ExpenseClaim>(&t.doc)) {
        ExpenseClaim claim = *d;
        const ExpenseSaveResult r = ExpenseSave(conn, claim);
        return r.kind == ExpenseSaveResult::Saved ? QString() : r.text;
    }
    if (const auto* d = std::get_if<TradeVoucher>(&t.doc)) {
        const VoucherSaveResult r = WriteVoucher(conn, d->draft);
        return Saved(r.saved, r.message);
    }
    if (const auto* d = std::get_if<TradeMonthEnd>(&t.doc)) {
        int count = 0;
        DbError error;
        switch (d->step) {
            case TradeMonthEnd::AuditOne:
                AuditVoucher(conn, d->year, d->period, d->word, d->number, gUserName);
                return {};
            case TradeMonthEnd::AuditAll:
                return ApplyAuditChoices(conn, d->year, d->choices, gUserName, &count, &error) ==
                               BatchOutcome::FlagsFailed
                           ? error.description
                           : QString();
            case TradeMonthEnd::PostAll: {
                const BatchOutcome r =
                    ApplyPostChoices(conn, d->year, d->choices, gUserName, TodayPostDate(), &count, &error);
                return r == BatchOutcome::FlagsFailed || r == BatchOutcome::RebuildFailed ? error.description
                                                                                          : QString();
            }
            case TradeMonthEnd::Close: {
                // Keeps only the file name of the step's backup path and sets it in the open
                // book's folder, so the twin book does not write over the driver's backup. With
                // the book at /b/twin.db and the path /a/y.bak, the result is /b/y.bak.
                const QString backup =
                    d->backupPath.isEmpty()
                        ? QString()
                        : QFileInfo(gBookPath).absolutePath() + QLatin1Char('/') + QFileInfo(d->backupPath).fileName();
                // Must be alive while CloseMonth runs, since the closing asks its questions
                // through the current backend; either return below puts the former one back.
                ClosingAnswers answers(backup);
                if (CloseMonth(conn, {}) != ClosingOutcome::Closed) return QStringLiteral("不能结账");
                LoadCurrentPeriod(conn);
                return {};
            }
        }
    }
    // Reached when no type above matched, or when a month-end step has a value outside the switch.
    return QStringLiteral("不认识的步骤 ") + kind;
}

} // namespace

QWidget* OpenMenuWindow(const QString& menuKey, const QString& className) {
    gMenuKey = menuKey;
    QWidget* w = WindowRegistry::GetByName(className);
    if (!w) {
        // qFail records the failure but does not leave the function, so callers must be ready for
        // a null window.
        QTest::qFail(qPrintable(QStringLiteral("菜单 %1 打不开窗口 %2").arg(menuKey, className)), __FILE__, __LINE__);
        return nullptr;
    }
    drive::Show(w);
    return w;
}

void CloseMenuWindow(QWidget* window) {
    if (!window) return;
    window->close();
    // Objects given to deleteLater normally wait for the event loop, and processEvents alone may
    // leave them waiting. This deletes them now, for all objects and not just this window, so the
    // caller must not use the pointer afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The payroll wins if both pointers are set. A database error comes back as its description, like
// any other refusal.
QString RecordStep(const WindowStep& step) {
    try {
        if (step.payroll) return RecordPayroll(*step.payroll);
        if (step.trade) return Record(*step.trade);
    } catch (const DbError& e) {
        return e.description;
    }
    return QStringLiteral("空步骤");
}

// Builds the sheet in memory, calculates it, and only then saves, allocates and marks it paid.
// Called directly, it lets a DbError through to the caller.
QString RecordPayroll(const TradePayroll& p) {
    Connection& conn = *gConn;
    SalarySheet sheet;
    sheet.items = SalarySheetItems(conn);
    for (const auto& [empId, typed] : p.typed) {
        SalarySheetRow row;
        row.empId = empId;
        row.empName = conn.Scalar(QStringLiteral("select EmpName from gEmployee where EmpID=?"), {empId}).toString();
        // One cell per item, so that cells[i] belongs to items[i] in the loops below.
        row.cells = QStringList(sheet.items.size(), QString());
        sheet.rows.append(row);
    }
    // Has to come before the typed figures, which then replace the standing values in their cells.
    StandingValuesFill(conn, sheet);
    TaxBracketCache taxes(conn);
    QList<SalaryCalcGap> gaps;
    // Rows were added in the order of p.typed, so index r means the same employee in both lists.
    for (int r = 0; r < sheet.rows.size(); ++r) {
        SalarySheetRow& row = sheet.rows[r];
        for (auto it = p.typed[r].second.begin(); it != p.typed[r].second.end(); ++it)
            for (int i = 0; i < sheet.items.size(); ++i)
                if (sheet.items[i].name == it.key()) row.cells[i] = it.value();
        SalaryCalcEmp(sheet.items, row, taxes, &gaps);
    }
    // Gaps are gathered over all employees before this check, so one gap anywhere keeps the whole
    // sheet from being saved.
    if (!gaps.isEmpty()) return SalaryCalcGapMessage(gaps);
    SalarySheetSave(conn, p.key, sheet);
    const AllocationVoucherOutcome allocated = AllocationVoucherSave(
        conn, AllocationLinesBuild(conn, p.year, p.month, false), p.year, p.month, [] { return false; });
    // By now the sheet is saved but nobody is marked paid. The prefix keeps the text from being
    // empty even without a message.
    if (!allocated.written) return QStringLiteral("工资费用分配：") + allocated.message;
    PaymentMarksSave(conn, p.year, p.month, p.paid);
    return {};
}

namespace trade_entry {

// A date as the clerk types it into a date box: digits and hyphens.
QString Typed(const QString& dateText) {
    // "2024年03月05日" becomes "2024-03-05"; text that does not parse gives an empty string.
    return QDate::fromString(dateText, QStringLiteral("yyyy年MM月dd日")).toString(QStringLiteral("yyyy-MM-dd"));
}

// A number as the clerk types it: no trailing zeros, no group separators.
QString Typed(double v) { return QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// Types into a box and leaves it with Tab, as the clerk moves on.
void Enter(QWidget* window, QWidget* box, const QString& text) {
    drive::Type(box, text);
    drive::Key(window, Qt::Key_Tab);
}

// An amount as a label shows it ("￥1,234.50"), read back.
double Shown(const QString& text) {
    // "￥1,234.50" is stripped to "1234.50" and read as 1234.5. Text that is no number gives 0, so
    // an empty label cannot be told from a zero amount.
    QString t = text;
    t.remove(QChar(u'￥')).remove(u',');
    return t.trimmed().toDouble();
}

// Brings a page of the tab strip to the front with a click on its tab.
void ClickTab(IndexTab* tabs, int tab) {
    // TabRect is in the strip's own coordinates, as mouseClick expects; the events run next so the
    // page has changed before the caller reads it.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->TabRect(tab).center());
    QCoreApplication::processEvents();
}

} // namespace trade_entry
