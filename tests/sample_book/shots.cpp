// Pictures of the sample company's year, for looking at it: the lists, the
// fixed reports, the ledgers, the trial balance, the stock ledger, the
// payroll and the month-end statements from the report centre, each opened by
// its menu key as the menus open it and shown as the user asks for it. Run
// under xvfb-run with the folder to write into (sample_shots /work/shots);
// writes sample-<window>.png.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "shell/dispatch.h"
#include "shell/program_windows/program_windows.h"
#include "support/shots.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QWidget>

#include <functional>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterProgramWindows();
    ShotBook book(argc, argv, QStringLiteral("sample"));
    // Windows with nothing to ask answer nothing; a message would spoil the
    // picture and is printed instead.
    UiScript ui;
    ui.SetFailOnUnexpected(false);

    const auto open = [&](const QString& key, const QString& name, const std::function<void(QWidget*)>& ask = {}) {
        gMenuKey = key;
        const QString cls = DispatchWindowClass(key.at(0).toLower(), key);
        QWidget* w = WindowRegistry::GetByName(cls);
        if (!w) {
            qWarning("no window for %s", qPrintable(key));
            return;
        }
        w->resize(1180, 720);
        w->show();
        SettleEvents();
        if (ask) ask(w);
        book.Shoot(w, name);
        WindowRegistry::CloseAll();
        SettleEvents();
    };
    const auto query = [](QWidget* w) { drive::Press(w, QStringLiteral("查询")); };

    open(QStringLiteral("sOrderList"), QStringLiteral("sales-orders"), query);
    open(QStringLiteral("pOrderQuery"), QStringLiteral("purchase-orders"), query);
    open(QStringLiteral("aVoucherQuery"), QStringLiteral("vouchers"), query);
    open(QStringLiteral("sReceivable"), QStringLiteral("receivables"), query);
    open(QStringLiteral("aGL"), QStringLiteral("general-ledger"), query);
    open(QStringLiteral("aGSL"), QStringLiteral("detail-ledger"), query);
    open(QStringLiteral("aTrialBal"), QStringLiteral("trial-balance"));
    open(QStringLiteral("aBalance"), QStringLiteral("balance-table"), query);
    open(QStringLiteral("aAccStock"), QStringLiteral("stock-ledger"));
    // December's payroll is not made yet: November's sheet, calculated and paid.
    open(QStringLiteral("hSalaryInput"), QStringLiteral("salary-sheet"), [](QWidget* w) {
        drive::Type(w, QStringLiteral("kvTPeriod"), QStringLiteral("11"));
        drive::Type(w, QStringLiteral("kvtSalaryInputID"), QStringLiteral("01"));
        drive::Focus(drive::Control(w, QStringLiteral("vsFGSalary")));
    });
    open(QStringLiteral("hSalaryPay"), QStringLiteral("salary-payment"), [](QWidget* w) {
        drive::Type(w, QStringLiteral("kvTPeriod"), QStringLiteral("11"));
        drive::Focus(drive::Control(w, QStringLiteral("txtYear")));
    });

    for (const QString& m : ui.Messages()) qWarning("message: %s", qPrintable(m));
    return 0;
}
