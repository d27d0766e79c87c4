/*
 * Ties two window names to lambdas that construct the window only when called, and tests each name
 * first so an earlier registration stays in force.
 */
#include "printing/setup_windows.h"

#include "printing/frm_g_page_setting.h"
#include "printing/frm_g_preview.h"
#include "printing/frm_g_print_font.h"

void RegisterPrintSetupWindows() {
    if (!PrintWindowMakerRegistered(QStringLiteral("frmGPageSetting")))
        RegisterPrintWindowMaker(QStringLiteral("frmGPageSetting"), [] { return new frmGPageSetting(); });
    if (!PrintWindowMakerRegistered(QStringLiteral("frmGPrintFont")))
        RegisterPrintWindowMaker(QStringLiteral("frmGPrintFont"), [] { return new frmGPrintFont(); });
}
