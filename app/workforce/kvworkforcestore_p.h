#pragma once

// Small helpers shared by the store modules of the workforce area.

#include "kvdbglobal.h"
#include "kvdbtransaction.h"

namespace KVWorkforceStore {

/** The transaction started; otherwise the connection's error is shown. */
inline bool started(const KVDBTransaction& tx)
{
    if (tx.isOpen())
        return true;
    KVDBGlobal::showSqlError(tx.lastError());
    return false;
}

/** The transaction committed; otherwise the connection's error is shown. */
inline bool committed(KVDBTransaction& tx)
{
    if (tx.commit())
        return true;
    KVDBGlobal::showSqlError(tx.lastError());
    return false;
}

} // namespace KVWorkforceStore
