#pragma once
// The start of the program: one running copy, the system database, the
// splash, the main window, then the start page or the login window.
class frmMain;

// Runs the start; returns the main window, or nullptr when the program is to
// end at once (a second copy, or no usable system database).
frmMain* Main();
