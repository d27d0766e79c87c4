#pragma once
// Registers the new-book wizard (frmMNew) and the two opening-balance
// windows (frmAccInitialize, frmAccIniBalEdit) with the window registry.
void RegisterNewBookWindows();
