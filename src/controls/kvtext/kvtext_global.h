#pragma once
// Export of the kvText control library (libkvtext.so).
#include <QtGlobal>

#if defined(KVTEXT_LIBRARY)
#define KVTEXT_EXPORT Q_DECL_EXPORT
#else
#define KVTEXT_EXPORT Q_DECL_IMPORT
#endif
