#include "kvsofausers.h"

#include "kvdbglobal.h"
#include "kvdbwrite.h"

#include <QSqlQuery>

namespace {
// MySQL's "duplicate entry": the login name is taken.
const QString kDuplicateKey = QStringLiteral("1062");
// New login names are "100" followed by a number; past this many the column is long full anyway.
constexpr int kMaxNewUserAttempts = 100000;

KVSofaUsers::Result failed(const QSqlError& cause, QSqlError* error)
{
    if (error)
        *error = cause;
    return KVSofaUsers::DatabaseError;
}

bool run(const QString& sql, const QVariantList& values, QSqlError* error)
{
    QSqlQuery query(KVDBGlobal::database());
    if (KVDBGlobal::execQuery(query, sql, values, false))
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

/** Locks the user's row; Done when it is there and still carries the name shown. */
KVSofaUsers::Result lockUser(const QString& login, const QString* shownName, QSqlError* error)
{
    QSqlQuery lock(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(lock,
            QStringLiteral("SELECT f_username FROM t_user WHERE f_loginname = ? FOR UPDATE"), { login },
            false))
        return failed(lock.lastError(), error);
    if (!lock.next() || (shownName && lock.value(0).toString() != *shownName))
        return KVSofaUsers::Changed;
    return KVSofaUsers::Done;
}

/** Runs `write` in a transaction of its own (repeated after a deadlock). */
template <typename Write> KVSofaUsers::Result inTransaction(QSqlError* error, Write write)
{
    return kvWriteInTransaction(
        KVDBGlobal::database(), KVSofaUsers::Done, KVSofaUsers::DatabaseError, error, write);
}

/** Stores the digest of the permission rows as this transaction sees them. */
KVSofaUsers::Result writePowerHash(const QString& login, QSqlError* error)
{
    const QString digest = KVDBGlobal::getUserPowerHash(login);
    if (digest.isEmpty())
        return KVSofaUsers::DatabaseError; // the database layer showed its error
    return run(QStringLiteral("update t_user set f_userpowerhash=? where f_loginname=?"), { digest, login },
               error)
        ? KVSofaUsers::Done
        : KVSofaUsers::DatabaseError;
}
} // namespace

namespace KVSofaUsers {

QString adminLogin() { return QStringLiteral("admin"); }

Result addUser(const QString& firstName, const QString& namePrefix, const QString& passwordDigest,
    QString& login, QString& name, QSqlError* error)
{
    login = QStringLiteral("1001");
    name = firstName;
    for (int n = 1;; ++n) {
        if (n > 1) {
            login = QStringLiteral("100") + QString::number(n);
            name = namePrefix + QString::number(n);
        }
        QSqlQuery query(KVDBGlobal::database());
        if (KVDBGlobal::execQuery(query,
                QStringLiteral("insert into t_user(f_loginname,f_username,f_password)values(?,?,?)"),
                { login, name, passwordDigest }, false))
            return Done;
        // Only a taken name is cured by the next number; anything else (a lost connection) ends here.
        if (query.lastError().nativeErrorCode() != kDuplicateKey || n >= kMaxNewUserAttempts)
            return failed(query.lastError(), error);
    }
}

Result deleteUser(const QString& login, const QString& shownName, QSqlError* error)
{
    if (login == adminLogin())
        return Protected;
    return inTransaction(error, [&]() -> Result {
        const Result locked = lockUser(login, &shownName, error);
        if (locked != Done)
            return locked;
        // Permission rows first, so a failure never leaves a user without them, or them without a user.
        if (!run(QStringLiteral("delete from t_userpower where f_loginname=?"), { login }, error)
            || !run(QStringLiteral("delete from t_user where f_loginname=?"), { login }, error))
            return DatabaseError;
        return Done;
    });
}

Result saveUser(const QString& oldLogin, const QString& shownName, const QString& newLogin,
    const QString& newName, QSqlError* error)
{
    if (oldLogin == adminLogin() && newLogin != oldLogin)
        return Protected;
    return inTransaction(error, [&]() -> Result {
        const Result locked = lockUser(oldLogin, &shownName, error);
        if (locked != Done)
            return locked;
        if (newLogin == oldLogin)
            return run(QStringLiteral("update t_user set f_username=? where f_loginname=?"),
                       { newName, oldLogin }, error)
                ? Done
                : DatabaseError;
        // The permission rows move with the login name: they belong to the user, not to the name, and
        // a later user of the old name must not inherit them. Leftover rows of the new name go first,
        // unless the server holds both names for one (they differ only in case or trailing blanks):
        // those rows are the user's own.
        QSqlError cause;
        if (!run(QStringLiteral("update t_user set f_username=?,f_loginname=? where f_loginname=?"),
                { newName, newLogin, oldLogin }, &cause)) {
            if (error)
                *error = cause;
            return cause.nativeErrorCode() == kDuplicateKey ? NameTaken : DatabaseError;
        }
        if (!run(QStringLiteral("delete from t_userpower where f_loginname=? and not (f_loginname=?)"),
                { newLogin, oldLogin }, error)
            || !run(QStringLiteral("update t_userpower set f_loginname=? where f_loginname=?"),
                { newLogin, oldLogin }, error))
            return DatabaseError;
        return Done;
    });
}

Result resetPassword(
    const QString& login, const QString& shownName, const QString& passwordDigest, QSqlError* error)
{
    return inTransaction(error, [&]() -> Result {
        const Result locked = lockUser(login, &shownName, error);
        if (locked != Done)
            return locked;
        return run(QStringLiteral("update t_user set f_password=? where f_loginname=?"),
                   { passwordDigest, login }, error)
            ? Done
            : DatabaseError;
    });
}

Result changePassword(
    const QString& login, const QString& oldDigest, const QString& newDigest, QSqlError* error)
{
    return inTransaction(error, [&]() -> Result {
        QSqlQuery lock(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(lock,
                // Compared as the login check compares it.
                QStringLiteral("SELECT f_password = ? FROM t_user WHERE f_loginname = ? FOR UPDATE"),
                { oldDigest, login }, false))
            return failed(lock.lastError(), error);
        if (!lock.next())
            return Changed;
        // Reset or changed on another workstation since the old password was checked.
        if (lock.value(0).toInt() != 1)
            return WrongPassword;
        return run(QStringLiteral("update t_user set f_password=? where f_loginname=?"), { newDigest, login },
                   error)
            ? Done
            : DatabaseError;
    });
}

Result togglePower(const QString& login, const QString& powerId, bool held, QSqlError* error)
{
    if (login == adminLogin())
        return Protected;
    return inTransaction(error, [&]() -> Result {
        const Result locked = lockUser(login, nullptr, error);
        if (locked != Done)
            return locked;
        QSqlQuery now(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(now,
                QStringLiteral(
                    "SELECT EXISTS(SELECT 1 FROM t_userpower WHERE f_loginname = ? AND f_powerid = ?)"),
                { login, powerId }, false)
            || !now.next())
            return failed(now.lastError(), error);
        if ((now.value(0).toInt() != 0) != held)
            return Changed;
        const QString sql = held
            ? QStringLiteral("delete from t_userpower where f_loginname=? and f_powerid=?")
            : QStringLiteral("insert into t_userpower(f_loginname,f_powerid)values(?,?)");
        if (!run(sql, { login, powerId }, error))
            return DatabaseError;
        return writePowerHash(login, error);
    });
}

Result storePowerHash(const QString& login, QSqlError* error) { return writePowerHash(login, error); }

} // namespace KVSofaUsers
