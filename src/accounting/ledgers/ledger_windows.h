#pragma once
// Registers the makers of the ledger windows (frmABookBal, frmABookGL,
// frmABookSGL, frmAJournal, frmATrialBal) with WindowRegistry, so that their
// menu keys open them. Called once by the program at start.
void RegisterLedgerWindows();
