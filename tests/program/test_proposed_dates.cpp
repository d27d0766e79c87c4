// The dates windows propose lie in the book's open period. The sample book
// has December 2026 open; with the clock in January 2027 (a month not yet
// opened) every window proposes December's last day, or December itself for
// a month, and with the clock before December its first day.
#include "accounting/cashbank/bank_access.h"
#include "accounting/cashbank/bank_access_list.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/salary_input_window.h"
#include "payroll/salary_month_pair.h"
#include "payroll/salary_post_window.h"
#include "platform/runtime/runtime.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/purchase_return.h"
#include "sales/cashsale/cash_sale.h"
#include "shell/program_windows/program_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Joins the two boxes' text as shown, with no padding or parsing, so a row expecting "2026/12"
// also checks how the boxes write the year and the month.
QString Month(const QLineEdit* year, const kvText* month) { return year->text() + u'/' + month->Text(); }

// A window opened by its menu key and brought to propose its date; gives
// what it proposed.
using Proposal = std::function<QString(TestBook&)>;

} // namespace

class TestProposedDates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    // Qt Test calls this after every data row, failed ones included, so the day one row pins does
    // not carry over into the next.
    void cleanup() { rt::SetToday(QDateTime()); }

    void proposedDayLiesInTheOpenPeriod_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("proposed");
        QTest::newRow("today in the period") << QDate(2026, 12, 14) << QDate(2026, 12, 14);
        QTest::newRow("today later: the last day") << QDate(2027, 1, 15) << QDate(2026, 12, 31);
        QTest::newRow("today earlier: the first day") << QDate(2026, 11, 20) << QDate(2026, 12, 1);
    }
    void proposedDayLiesInTheOpenPeriod() {
        QFETCH(QDate, today);
        QFETCH(QDate, proposed);
        TestBook book(TestBook::Sample);
        // The period is loaded from this row's book before the proposal is asked for, since the
        // proposal depends on it.
        LoadCurrentPeriod();
        rt::SetToday(QDateTime(today, QTime(9, 0)));
        QCOMPARE(ProposedDate(), proposed);
        // Empty text falls back to the proposed day, written with two-digit month and day: the row
        // for 20 November 2026 expects 2026年12月01日.
        QCOMPARE(DateTextOrProposed(QString()), proposed.toString(QStringLiteral("yyyy年MM月dd日")));
        // A typed date stays as typed, in the stored form, in any form typed.
        QCOMPARE(DateTextOrProposed(QStringLiteral("2027-2-3")), QStringLiteral("2027年02月03日"));
        // Eight digits without separators are read as year, month and day. 3 February 2027 lies
        // outside the open December, so this also shows that typed text is not moved into the
        // period.
        QCOMPARE(DateTextOrProposed(QStringLiteral("20270203")), QStringLiteral("2027年02月03日"));
    }

    void windowsProposeTheOpenPeriod_data() {
        QTest::addColumn<Proposal>("proposal");
        QTest::addColumn<QString>("expected");
        const QString last = QStringLiteral("2026年12月31日");
        // The lambda is wrapped in Proposal because Qt Test matches a row's values to the column
        // by exact type, and a bare lambda has a type of its own.
        QTest::newRow("验收登记: a received order's date") << Proposal([](TestBook& book) {
            auto* w = drive::OpenByMenu<frmPCheck>(QStringLiteral("pCheck"));
            const QString order =
                book.Scalar(QStringLiteral("select POrderID from pOrder where CheckFlag<>0 order by POrderID desc"))
                    .toString();
            // This text can equal no expected date, so a book without such an order fails the
            // comparison and shows the reason.
            if (order.isEmpty()) return QStringLiteral("no audited order");
            w->FindOrder(order);
            return w->kvDate->Text();
        }) << last;
        QTest::newRow("采购退货: the date as the supplier is entered") << Proposal([](TestBook&) {
            auto* w = drive::OpenByMenu<frmPReturn>(QStringLiteral("pReturn"));
            drive::Focus(w->kvtVendor);
            return w->kvtDate->Text();
        }) << last;
        QTest::newRow("银行存取款 after 新增") << Proposal([](TestBook&) {
            auto* w = drive::OpenByMenu<frmABankAccess>(QStringLiteral("aBankAccess"));
            drive::Press(w, QStringLiteral("新增"));
            return w->kvtDate->Text();
        }) << last;
        QTest::newRow("现款销售: an empty date box left") << Proposal([](TestBook&) {
            auto* w = drive::OpenByMenu<frmSCashSale>(QStringLiteral("sCashSale"));
            drive::Focus(w->kvtDate);
            // Moving the focus on makes the user leave the date box empty; the text is read only
            // after that.
            drive::Focus(w->kvtCustID);
            return w->kvtDate->Text();
        }) << last;
        QTest::newRow("现金银行明细: the range") << Proposal([](TestBook&) {
            auto* w = drive::OpenByMenu<frmABankAccessList>(QStringLiteral("aBankAccessList"));
            // Both ends are joined into one text, so a single comparison covers the first and the
            // last day.
            return w->kvtDateFr->Text() + u'-' + w->kvtDateTo->Text();
        }) << QStringLiteral("2026年12月01日-2026年12月31日");
        QTest::newRow("工资数据录入: the month") << Proposal([](TestBook&) {
            auto* w = drive::OpenByMenu<frmHSalaryInput>(QStringLiteral("hSalaryInput"));
            return Month(w->txtYear, w->kvTPeriod);
        }) << QStringLiteral("2026/12");
        QTest::newRow("工资费用分配: the month") << Proposal([](TestBook&) {
            auto* w = drive::OpenByMenu<frmHSalaryPost>(QStringLiteral("hSalaryPost"));
            return Month(w->month->txtYear, w->month->kvTPeriod);
        }) << QStringLiteral("2026/12");
    }
    void windowsProposeTheOpenPeriod() {
        QFETCH(Proposal, proposal);
        QFETCH(QString, expected);
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        // This day is past the open period, so a window that took the clock's day would show
        // 2027年01月15日 and match no row.
        rt::SetToday(QDateTime(QDate(2027, 1, 15), QTime(9, 0)));
        // Locals are destroyed in reverse order: the guard below closes the windows, then ui goes,
        // then the book. The guard does not own the book; it holds its address only because
        // unique_ptr skips the deleter for a null pointer.
        UiScript ui;
        // The windows go before the book does, however the test ends.
        const std::unique_ptr<void, void (*)(void*)> windows(&book, [](void*) { WindowRegistry::CloseAll(); });
        // A mismatch returns from the function here, so Verify is not reached, but the guard still
        // closes the windows.
        QCOMPARE(proposal(book), expected);
        QVERIFY(ui.Verify());
    }
};

QTEST_MAIN(TestProposedDates)
#include "test_proposed_dates.moc"
