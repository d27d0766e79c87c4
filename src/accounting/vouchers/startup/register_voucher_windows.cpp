// Makes the voucher windows known to the window registry when the program
// starts, so the menu dispatch finds them by class name. Linked into the
// program as an object of its own (a static library would drop it).
#include "accounting/vouchers/frm_a_voucher.h"

namespace {
const bool registered = [] {
    RegisterVoucherWindows();
    return true;
}();
} // namespace
