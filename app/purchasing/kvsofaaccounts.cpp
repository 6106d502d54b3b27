/*
 * Writes account entries and changes their state, and hands the database error to the caller
 * instead of showing it. An add needs two steps in one transaction, first the lock on the type and
 * then the insert; a state change is a single UPDATE.
 */
#include "kvsofaaccounts.h"

#include "kvdbglobal.h"
#include "kvdbwrite.h"
#include "kvsofatypetrees.h"

#include <QSqlQuery>

namespace {
const int kMaxRemark = 500;

// The error pointer is optional: a caller that passes null still gets DatabaseError.
KVSofaAccounts::Result failed(const QSqlError& cause, QSqlError* error)
{
    if (error)
        *error = cause;
    return KVSofaAccounts::DatabaseError;
}
} // namespace

namespace KVSofaAccounts {

Result add(const Entry& entry, QSqlError* error)
{
    return kvWriteInTransaction(KVDBGlobal::database(), Done, DatabaseError, error, [&]() -> Result {
        switch (KVSofaTypeTrees::lockForUse(
            KVDBGlobal::database(), KVSofaTypeTrees::AccountTypes, entry.typeId, error)) {
        case KVSofaTypeTrees::Done:
            break;
        case KVSofaTypeTrees::DatabaseError:
            return DatabaseError;
        // Any other answer means the type cannot be used, so the insert is not tried.
        default:
            return NoType;
        }
        QSqlQuery insert(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(insert,
                QStringLiteral(
                    "INSERT INTO t_accounts (f_type, f_amount, f_remark, f_loginname, f_username, f_time) "
                    "VALUES (?, ?, ?, ?, ?, ?)"),
                { entry.typeId, entry.amountFen, entry.remark.left(kMaxRemark), entry.loginName,
                    entry.userName, entry.time },
                false))
            return failed(insert.lastError(), error);
        return Done;
    });
}

// An id that matches no row also gives Done, since the number of changed rows is not looked at.
Result setState(qint64 accountId, int state, QSqlError* error)
{
    QSqlQuery update(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(update, QStringLiteral("UPDATE t_accounts SET f_state = ? WHERE f_id = ?"),
            { state, accountId }, false))
        return failed(update.lastError(), error);
    return Done;
}

} // namespace KVSofaAccounts
