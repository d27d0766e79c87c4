/*
 * Ties four window class names to lambdas that build a new window at each call, so that code
 * knowing a window only by its name can have it made through WindowRegistry.
 */
#include "purchase/receiving/receiving_windows.h"

#include "common/kit/window_registry.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/payment.h"
#include "purchase/receiving/payment_list.h"
#include "purchase/receiving/purchase_return.h"

void RegisterReceivingWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmPCheck"), [] { return new frmPCheck; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPReturn"), [] { return new frmPReturn; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPPay"), [] { return new frmPPay; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPpayList"), [] { return new frmPpayList; });
}
