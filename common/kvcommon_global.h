/*
 * Marks classes as exported while building with KVCOMMON_LIBRARY, otherwise as imported.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(KVCOMMON_LIBRARY)
#define KVCOMMON_EXPORT Q_DECL_EXPORT
#else
#define KVCOMMON_EXPORT Q_DECL_IMPORT
#endif
