// Pictures of the ledger windows over the ledger test book, for looking at
// them: run under xvfb-run with the folder to write into
// (ledgers_shots /work/shots/ledgers); writes ledgers-<window>.png.
#include "accounting/ledgers/frm_a_book_bal.h"
#include "accounting/ledgers/frm_a_book_gl.h"
#include "accounting/ledgers/frm_a_book_sgl.h"
#include "accounting/ledgers/frm_a_journal.h"
#include "accounting/ledgers/frm_a_trial_bal.h"
#include "accounting/ledgers/ledger_windows.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "ledgers/ledger_book.h"
#include "platform/grid/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>

namespace {

// Handling one event can queue others, such as layout and paint requests after a show, so the
// queue is worked off several times.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The window is shown and its events handled before the grab, so that the picture has the final
// layout.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/ledgers-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument the pictures go into the current directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    RegisterLedgerWindows();
    RegisterVoucherWindows();
    LedgerBook book;
    if (!book.Ready()) return 1;
    // Company and tax rate are linked by the code '33'; the row tests use the same rows to get the
    // rate 0.33. The old company row goes first so that one remains.
    book.Exec(QStringLiteral("insert into gCorporationIncomeTax(TaxCode,TaxName,TaxType,TaxRate) "
                             "values('33','所得税','3',0.33)"));
    book.Exec(QStringLiteral("delete from cMyInfo"));
    book.Exec(QStringLiteral("insert into cMyInfo(Company,CrpIncomTax) values('甲公司','33')"));
    {
        // The menu key is global and is set before the window is constructed, here and below. The
        // block destroys each window before the next one opens and before the book goes.
        gMenuKey = QStringLiteral("aTrialBal");
        frmATrialBal w;
        shoot(&w, folder, QStringLiteral("frmATrialBal"));
    }
    {
        gMenuKey = QStringLiteral("aJournal");
        frmAJournal w;
        // The account is entered and checked first, then the range and counter rows are chosen,
        // and the journal is built last from these settings.
        w.kvtJType->SetText(QStringLiteral("100101"));
        w.CheckAccount();
        w.kvTPeriod[0]->SetText(QStringLiteral("1"));
        w.ChkWhiplash->setChecked(true);
        w.BuildJournal(QStringLiteral("100101"));
        shoot(&w, folder, QStringLiteral("frmAJournal"));
    }
    {
        gMenuKey = QStringLiteral("aGSL");
        frmABookSGL w;
        // Opens the parent account, whose lines are those of 100101, for periods 1 to 5.
        w.pubShowMe(QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("借"), 2006, 1, 5);
        shoot(&w, folder, QStringLiteral("frmABookSGL"));
    }
    {
        gMenuKey = QStringLiteral("aGL");
        frmABookGL w;
        w.kvtFromPeriod->SetText(QStringLiteral("1"));
        w.RefreshGeneralLedger();
        shoot(&w, folder, QStringLiteral("frmABookGL"));
    }
    {
        gMenuKey = QStringLiteral("aBalance");
        frmABookBal w;
        shoot(&w, folder, QStringLiteral("frmABookBal"));
    }
    return 0;
}
