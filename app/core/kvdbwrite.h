#pragma once

#include "kvdbtransaction.h"

#include <QSqlDatabase>
#include <QSqlError>

/**
 * Runs one write of a store module in a transaction of its own on `db`: `write` runs the
 * statements (locking what it checks first) and returns `done` or the store's refusal or failure.
 * Only `done` is committed; anything else rolls back. The transaction reads committed rows, so a
 * check made under a lock sees what another workstation committed meanwhile, and the write is
 * repeated after a deadlock. A failed start or commit returns `failed` with the error in *error.
 */
template <typename Result, typename Write>
Result kvWriteInTransaction(QSqlDatabase db, Result done, Result failed, QSqlError* error, Write write)
{
    return KVDBTransaction::retrying([&]() -> Result {
        KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
        if (!tx.isOpen()) {
            if (error)
                *error = tx.lastError();
            return failed;
        }
        const Result result = write();
        if (result != done)
            return result; // tx rolls back
        if (tx.commit())
            return done;
        if (error)
            *error = tx.lastError();
        return failed;
    });
}
