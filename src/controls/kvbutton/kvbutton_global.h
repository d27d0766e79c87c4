#pragma once
// Export of the kvButton control library (libkvbutton.so).
#include <QtGlobal>

#if defined(KVBUTTON_LIBRARY)
#define KVBUTTON_EXPORT Q_DECL_EXPORT
#else
#define KVBUTTON_EXPORT Q_DECL_IMPORT
#endif
