// Makes the account windows known to the window registry when the program
// starts, so the menu dispatch finds them by class name. Linked into the
// program as an object of its own (a static library would drop it).
#include "accounting/accounts/windows/frm_acc_edit.h"

namespace {
const bool registered = [] {
    RegisterAccountWindows();
    return true;
}();
} // namespace
