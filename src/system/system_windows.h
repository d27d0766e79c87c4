#pragma once
// Registers the makers of the system settings windows with WindowRegistry
// under their class names, so the main window's dispatch opens them by key:
// frmMUserSet, frmMUser, frmMLog, frmMNoSnSet, frmMMyInfo, frmMTax1 and
// frmMBookParameter (modal).
void RegisterSystemWindows();
