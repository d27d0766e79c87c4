#pragma once
// Registers the makers of the sales price windows (price plans, price
// adjustment, price list) with WindowRegistry, so that the menu keys
// "sPricePlan", "sPriceAdjust" and "sPriceList" open them.
void RegisterPriceWindows();
