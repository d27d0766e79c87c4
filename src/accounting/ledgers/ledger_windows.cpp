/*
 * Hands the window registry one maker per ledger window, each a lambda that builds a new window
 * when it is called, so registering creates no window by itself; the text given with each maker is
 * the key it is registered under.
 */
#include "accounting/ledgers/ledger_windows.h"

#include "accounting/ledgers/frm_a_book_bal.h"
#include "accounting/ledgers/frm_a_book_gl.h"
#include "accounting/ledgers/frm_a_book_sgl.h"
#include "accounting/ledgers/frm_a_journal.h"
#include "accounting/ledgers/frm_a_trial_bal.h"
#include "common/kit/window_registry.h"

void RegisterLedgerWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmABookBal"), [] { return new frmABookBal; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmABookGL"), [] { return new frmABookGL; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmABookSGL"), [] { return new frmABookSGL; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAJournal"), [] { return new frmAJournal; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmATrialBal"), [] { return new frmATrialBal; });
}
