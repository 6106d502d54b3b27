#include "kvsofacommongoodsnames.h"

#include "kvdbglobal.h"
#include "kvdbtransaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace KVSofaCommonGoodsNames {

static Result addOnce(const QString &name)
{
    QSqlDatabase db = KVDBGlobal::database();
    KVDBTransaction tx(db);
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    // A locking count holds the table's rows and the gap after them until the commit: another
    // workstation's add waits here and then counts this one's name too.
    QSqlQuery count(db);
    if (!KVDBGlobal::execQuery(count, QStringLiteral("SELECT COUNT(*) FROM t_commongoodsnames FOR UPDATE"), {}))
        return Result::Failed;
    if (count.next() && count.value(0).toInt() >= kMaxNames)
        return Result::TooMany;
    QSqlQuery insert(db);
    // The form tells the user about a duplicate or over-long name itself; a deadlock (which dooms
    // the transaction) is told apart by the retry.
    if (!KVDBGlobal::execQuery(
            insert, QStringLiteral("INSERT INTO t_commongoodsnames (f_name) VALUES (?)"), { name }, false))
        return KVDBTransaction::isRetryable(insert.lastError()) ? Result::Failed : Result::Refused;
    if (!tx.commit()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    return Result::Done;
}

static Result removeOnce(int id)
{
    QSqlDatabase db = KVDBGlobal::database();
    KVDBTransaction tx(db);
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    QSqlQuery row(db);
    if (!KVDBGlobal::execQuery(row, QStringLiteral("SELECT f_system FROM t_commongoodsnames WHERE f_id = ? FOR UPDATE"), { id }))
        return Result::Failed;
    if (!row.next())
        return Result::Vanished;
    if (row.value(0).toInt() >= 1)
        return Result::SystemName;
    QSqlQuery del(db);
    if (!KVDBGlobal::execQuery(del, QStringLiteral("DELETE FROM t_commongoodsnames WHERE f_id = ?"), { id }))
        return Result::Failed;
    if (!tx.commit()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    return Result::Done;
}

Result add(const QString &name)
{
    return KVDBTransaction::retrying([&] { return addOnce(name); });
}

Result remove(int id)
{
    return KVDBTransaction::retrying([&] { return removeOnce(id); });
}

} // namespace KVSofaCommonGoodsNames
