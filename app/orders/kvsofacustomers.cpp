#include "kvsofacustomers.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvpinyinhelper.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace KVSofaCustomers {

namespace {
const int kMaxPlaceholderTries = 20;
const int kMaxNamePinyin = 10;

Result removeOnce(int customerId)
{
    // The check reads what other workstations committed while this one waited for the lock.
    KVDBTransaction tx(KVDBGlobal::database(), KVDBTransaction::ReadCommitted);
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    QSqlQuery lock(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(lock, QStringLiteral("SELECT f_id FROM t_customers WHERE f_id = ? FOR UPDATE"),
            { customerId }))
        return Result::Failed;
    if (!lock.next())
        return Result::Done; // deleted elsewhere already: what was asked for holds
    // A check that could not be read (its error shown) refuses as well.
    if (!KVDBGlobal::canDeleteCustomer(customerId))
        return Result::InUse;
    if (!KVDBGlobal::execSQL(QStringLiteral("DELETE FROM t_customers WHERE f_id = ?"), true, { customerId }))
        return Result::Failed;
    if (!tx.commit()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    return Result::Done;
}
} // namespace

int addPlaceholder(const QString &name, const QString &pinyin)
{
    QSqlQuery insert(KVDBGlobal::database());
    bool inserted = false;
    // Another workstation may take the same number or name at the same moment: retry with a
    // suffix, a bounded number of times.
    for (int attempt = 0; attempt <= kMaxPlaceholderTries && !inserted; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QString::number(attempt);
        const QDateTime now = KVClock::currentDateTime();
        insert.prepare(QStringLiteral("INSERT INTO t_customers (f_autonumber, f_name, f_namepinyin, f_addtime, "
                                      "f_lastusetime) VALUES (?, ?, ?, ?, ?)"));
        insert.addBindValue(KVDBGlobal::getMaxCustomerAutoNumber() + 1);
        insert.addBindValue(name + suffix);
        insert.addBindValue(pinyin + suffix);
        insert.addBindValue(now);
        insert.addBindValue(now);
        inserted = insert.exec();
        // Only a taken number or name is worth another try; any other failure is reported at once.
        if (!inserted && insert.lastError().nativeErrorCode() != QLatin1String("1062"))
            break;
    }
    if (!inserted) {
        KVDBGlobal::showQueryError(insert);
        return 0;
    }
    // The row of this insert, not the newest one: another workstation may have added a customer since.
    return insert.lastInsertId().toInt();
}

Result save(const Customer &customer)
{
    QSqlQuery update(KVDBGlobal::database());
    const bool done = KVDBGlobal::execQuery(update,
        QStringLiteral("UPDATE t_customers SET f_name = ?, f_namepinyin = ?, f_tel = ?, f_address = ?, "
                       "f_goodsrecvaddress = ?, f_remark = ?, f_blacklist = ? WHERE f_id = ?"),
        { customer.name, KVPinYinHelper::GetFirstLettersChineseSpell(customer.name).left(kMaxNamePinyin),
            customer.tel, customer.address, customer.goodsRecvAddress, customer.remark,
            customer.blackList ? 1 : 0, customer.id },
        false);
    return done ? Result::Done : Result::Failed;
}

Result remove(int customerId)
{
    return KVDBTransaction::retrying([customerId] { return removeOnce(customerId); });
}

} // namespace KVSofaCustomers
