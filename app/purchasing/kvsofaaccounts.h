#pragma once

#include <QDateTime>
#include <QSqlError>
#include <QString>

/**
 * The writes of the factory's own account entries (t_accounts): an entry is added valid (state
 * 0) and is afterwards only cancelled (state 1) or restored (state 0). Nothing here shows a
 * message box or writes the operation log: the account dialog does.
 */
namespace KVSofaAccounts {

enum Result {
    Done,
    NoType, ///< the account type was deleted meanwhile: nothing added
    DatabaseError ///< a statement failed: nothing written (see error)
};

struct Entry {
    int typeId = 0; ///< t_accounttype.f_typeid
    qint64 amountFen = 0;
    QString remark; ///< cut to 500 characters
    QString loginName;
    QString userName;
    QDateTime time;
};

/** Adds the entry under a lock on its type, so that the type cannot be deleted meanwhile. */
Result add(const Entry& entry, QSqlError* error = nullptr);

/** Sets the state of the entry: 1 cancelled, 0 valid. */
Result setState(qint64 accountId, int state, QSqlError* error = nullptr);

} // namespace KVSofaAccounts
