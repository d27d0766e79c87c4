// Pictures of the cash and bank windows over the sample book, for looking at
// them: run under xvfb-run with the folder to write into
// (cashbank_shots /work/shots); writes cashbank-<window>.png.
#include "accounting/cashbank/bank_access.h"
#include "accounting/cashbank/bank_access_list.h"
#include "accounting/cashbank/cash_bank.h"
#include "accounting/cashbank/cashbank_records.h"
#include "accounting/cashbank/pay_terms.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("cashbank"));

    // Two audited slips of the current period for the journal and the slip window.
    const QString day = QStringLiteral("%1年%2月05日").arg(gCurYear).arg(gCurPeriod, 2, 10, QChar(u'0'));
    BankAccessDoc a;
    a.orderID = GetNextBankOrderID(*gConn, day);
    a.date = day;
    a.lines = {{QStringLiteral("工商银行"), {}, {}, QStringLiteral("02"), {}, QStringLiteral("ZP0012"), 0, 5000},
               {QStringLiteral("现金"), {}, {}, QStringLiteral("01"), {}, {}, 5000, 0}};
    BankAccessSave(*gConn, a, true, true);
    BankAccessDoc b;
    b.orderID = GetNextBankOrderID(*gConn, day);
    b.date = day;
    b.lines = {{QStringLiteral("现金"), {}, {}, QStringLiteral("01"), {}, {}, 0, 1280.5}};
    BankAccessSave(*gConn, b, true, true);

    {
        frmACashBank w;
        w.kvtCBName->SetText(QStringLiteral("工商银行"));
        w.CashBankRead();
        shots.Shoot(&w, QStringLiteral("frmACashBank"));
    }
    {
        frmAPayTerms w;
        w.kvtPMID->SetText(QStringLiteral("02"));
        w.PayTermRead();
        shots.Shoot(&w, QStringLiteral("frmAPayTerms"));
    }
    {
        frmABankAccess w;
        w.show();
        w.BankAccessRead(a.orderID);
        shots.Shoot(&w, QStringLiteral("frmABankAccess"));
    }
    {
        frmABankAccessList w;
        w.optAllDate->click();
        w.JournalLoad();
        shots.Shoot(&w, QStringLiteral("frmABankAccessList"));
    }
    return 0;
}
