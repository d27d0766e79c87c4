#pragma once
// Registers the page setting window (frmGPageSetting) and the print font
// window (frmGPrintFont) where the preview's "页面" and "字体" find them,
// each unless a maker is registered for it already. The program calls it
// once at start-up (after InstallPrintFonts); calling it again does no harm.
void RegisterPrintSetupWindows();
