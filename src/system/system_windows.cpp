/*
 * Hands the window registry one maker per settings window, keyed by the class name Qt's
 * meta-object reports; a maker builds a new window without a parent each time it is called.
 */
#include "system/system_windows.h"

#include "common/kit/window_registry.h"
#include "system/frm_m_book_parameter.h"
#include "system/frm_m_log.h"
#include "system/frm_m_my_info.h"
#include "system/frm_m_no_sn_set.h"
#include "system/frm_m_tax1.h"
#include "system/frm_m_user.h"
#include "system/frm_m_user_set.h"

#include <functional>

namespace {

// Registers where the registry keeps makers by class name.
template <class Registry = WindowRegistry>
void RegisterMakerOf(const QString& className, std::function<QWidget*()> maker) {
    // The test depends on the template parameter, so a registry without RegisterMaker still
    // compiles and the call does nothing.
    if constexpr (requires { Registry::RegisterMaker(className, maker); }) Registry::RegisterMaker(className, maker);
}

template <class T>
void Register() {
    RegisterMakerOf(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; });
}

} // namespace

void RegisterSystemWindows() {
    Register<frmMUserSet>();
    Register<frmMUser>();
    Register<frmMLog>();
    Register<frmMNoSnSet>();
    Register<frmMMyInfo>();
    Register<frmMTax1>();
    Register<frmMBookParameter>();
}
