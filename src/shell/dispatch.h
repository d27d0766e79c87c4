#pragma once
// Opening work windows by menu key, and the limit of open windows.
#include <QString>

class QWidget;

// The window class a dispatch table gives for a key (exact comparison), or an
// empty text. table is the key's first letter in lower case: s, a, p, i, h.
QString DispatchWindowClass(QChar table, const QString& menuKey);

// Gives every window the dispatch tables name its menu key in the window
// registry (WindowRegistry::SetMenuKey), with the windows that are part of
// one of them: by whatever path a window opens, it works under its own key.
void RegisterWindowMenuKeys();

// The five dispatch procedures: gMenuKey = menuKey, then the window of the
// key, when its table has one and the window exists in this program, is
// loaded when needed, shown inside the main window, brought to the front and
// set to its normal state. "aVoucher" sets the voucher window's
// lngAddCheckPost to 1 first.
void OpenSaleForm(const QString& menuKey);
void OpenAccForm(const QString& menuKey);
void OpenPurForm(const QString& menuKey);
void OpenInvForm(const QString& menuKey);
void OpenHrForm(const QString& menuKey);

// Loads the window of that class (through its registered maker) and shows it
// as a work window; nullptr when the class is not part of the program.
QWidget* ShowWorkWindow(const QString& className);
// gMenuKey = menuKey, then ShowWorkWindow.
QWidget* OpenWorkWindow(const QString& className, const QString& menuKey);

// Windows of the program loaded now: the main window, every window of the
// registry (work windows, the navigator, the about box ...) and the
// please-wait box while it is up.
int LoadedWindowCount();
// The limit of the main window's window menu (4, 2 or 0).
int WindowLimit();
// True, after the message, when no further window may open now.
bool WindowLimitReached(bool calledFromNavigator);
