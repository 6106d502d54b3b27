#include "kvsofatypetrees.h"

#include "kvdbglobal.h"
#include "kvdbwrite.h"

#include <QSqlQuery>

namespace {
struct TreeTables {
    const char* types;
    const char* users; ///< the rows that use a type
    const char* userColumn;
};

TreeTables tables(KVSofaTypeTrees::Tree tree)
{
    if (tree == KVSofaTypeTrees::AccountTypes)
        return { "t_accounttype", "t_accounts", "f_type" };
    return { "t_purchasetype", "t_purchases", "f_purchasetypeid" };
}

/** The statement with %1 the type table, %2 the table that uses the types, %3 its type column. */
QString sql(const char* pattern, const TreeTables& t)
{
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("%1"), QLatin1String(t.types))
        .replace(QLatin1String("%2"), QLatin1String(t.users))
        .replace(QLatin1String("%3"), QLatin1String(t.userColumn));
}

KVSofaTypeTrees::Result failed(const QSqlError& cause, QSqlError* error)
{
    if (error)
        *error = cause;
    return KVSofaTypeTrees::DatabaseError;
}

} // namespace

namespace KVSofaTypeTrees {

Result lockForUse(QSqlDatabase db, Tree tree, int typeId, QSqlError* error)
{
    QSqlQuery lock(db);
    if (!KVDBGlobal::execQuery(lock,
            sql("SELECT f_typeid FROM %1 WHERE f_typeid = ? LOCK IN SHARE MODE", tables(tree)), { typeId },
            false))
        return failed(lock.lastError(), error);
    return lock.next() ? Done : Gone;
}

// How often a new type's id is counted again after another workstation took it.
constexpr int kMaxIdTries = 10;

Result newType(Tree tree, int parentId, const QString& name, int& newId, QSqlError* error)
{
    newId = 0;
    const TreeTables t = tables(tree);
    return kvWriteInTransaction(KVDBGlobal::database(), Done, DatabaseError, error, [&]() -> Result {
        // A parent deleted on another workstation meanwhile would leave the new type hanging.
        if (parentId > 0) {
            const Result parent = lockForUse(KVDBGlobal::database(), tree, parentId, error);
            if (parent != Done)
                return parent;
        }
        // Another workstation adding a type at the same moment takes the same next id: its row
        // shows once committed, and the next try counts from it.
        QSqlError last;
        for (int attempt = 0; attempt < kMaxIdTries; ++attempt) {
            QSqlQuery next(KVDBGlobal::database());
            if (!KVDBGlobal::execQuery(next, sql("SELECT COALESCE(MAX(f_typeid), 0) + 1 FROM %1", t), {}, false)
                || !next.next())
                return failed(next.lastError(), error);
            const int id = next.value(0).toInt();
            QSqlQuery insert(KVDBGlobal::database());
            if (KVDBGlobal::execQuery(insert,
                    sql("INSERT INTO %1 (f_typeid, f_typename, f_typeremark, f_parent, f_order) VALUES (?, ?, ?, "
                        "?, ?)",
                        t),
                    { id, name, QStringLiteral(""), parentId, id }, false)) {
                newId = id;
                return Done;
            }
            last = insert.lastError();
            if (last.nativeErrorCode() != QLatin1String("1062"))
                break;
        }
        return failed(last, error);
    });
}

Result saveType(Tree tree, int typeId, const QString& name, const QString& remark, QSqlError* error)
{
    const TreeTables t = tables(tree);
    return kvWriteInTransaction(KVDBGlobal::database(), Done, DatabaseError, error, [&]() -> Result {
        QSqlQuery lock(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(
                lock, sql("SELECT f_typeid FROM %1 WHERE f_typeid = ? FOR UPDATE", t), { typeId }, false))
            return failed(lock.lastError(), error);
        if (!lock.next())
            return Gone;
        QSqlQuery update(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(update,
                sql("UPDATE %1 SET f_typename = ?, f_typeremark = ? WHERE f_typeid = ?", t),
                { name, remark, typeId }, false))
            return failed(update.lastError(), error);
        return Done;
    });
}

Result deleteType(Tree tree, int typeId, QSqlError* error)
{
    const TreeTables t = tables(tree);
    return kvWriteInTransaction(KVDBGlobal::database(), Done, DatabaseError, error, [&]() -> Result {
        // Every row that comes to use the type, and every new sub-type, takes this row's lock
        // first: under it, what the checks read stays true until the delete is committed.
        QSqlQuery lock(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(
                lock, sql("SELECT f_system FROM %1 WHERE f_typeid = ? FOR UPDATE", t), { typeId }, false))
            return failed(lock.lastError(), error);
        if (!lock.next())
            return Gone;
        if (lock.value(0).toInt() != 0)
            return InUse;
        QSqlQuery used(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(used,
                sql("SELECT EXISTS(SELECT 1 FROM %2 WHERE %3 = ?), EXISTS(SELECT 1 FROM %1 WHERE f_parent = "
                    "?)",
                    t),
                { typeId, typeId }, false)
            || !used.next())
            return failed(used.lastError(), error);
        if (used.value(0).toInt() != 0)
            return InUse;
        if (used.value(1).toInt() != 0)
            return HasSubTypes;
        QSqlQuery del(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(del, sql("DELETE FROM %1 WHERE f_typeid = ?", t), { typeId }, false))
            return failed(del.lastError(), error);
        return Done;
    });
}

} // namespace KVSofaTypeTrees
