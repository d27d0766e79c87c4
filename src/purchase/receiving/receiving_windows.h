#pragma once
// Registers the makers of the goods receipt, purchase return, payment and
// payment query windows with WindowRegistry, so the menu keys open them.
void RegisterReceivingWindows();
