/*
 * Inserts, updates and deletes supplier rows and reports each outcome as a Result. save and remove
 * share one pattern: inside a transaction they first lock the supplier's row, which also shows
 * whether it still exists, and then write. addPlaceholder has no row to lock, so it relies on the
 * database refusing duplicates and tries again with another name and number.
 */
#include "kvsofasuppliers.h"

#include "kvdbglobal.h"
#include "kvdbwrite.h"
#include "kvpinyinhelper.h"

#include <QSqlQuery>

namespace {
const int kMaxNameChars = 10;
const int kMaxPinyinChars = 10;
const int kMaxPlaceholderTries = 20;

// 1062 is MySQL's error code for a duplicate entry in a unique key; Qt delivers it as a string.
bool isDuplicateKey(const QSqlError& error) { return error.nativeErrorCode() == QLatin1String("1062"); }

KVSofaSuppliers::Result failed(const QSqlError& cause, QSqlError* error)
{
    if (error)
        *error = cause;
    return KVSofaSuppliers::DatabaseError;
}

/** Locks the supplier's row: Done, Gone or DatabaseError. */
KVSofaSuppliers::Result lockSupplier(int supplierId, QSqlError* error)
{
    // The row lock lasts until the transaction ends, so this must run inside the caller's
    // transaction on the same connection.
    QSqlQuery lock(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(lock, QStringLiteral("SELECT f_id FROM t_suppliers WHERE f_id = ? FOR UPDATE"),
            { supplierId }, false))
        return failed(lock.lastError(), error);
    return lock.next() ? KVSofaSuppliers::Done : KVSofaSuppliers::Gone;
}
} // namespace

namespace KVSofaSuppliers {

Result addPlaceholder(const QString& placeholder, QSqlError* error)
{
    // The placeholder and its retry number must fit the name column together.
    auto placeholderName = [&placeholder](const QString& suffix) {
        // The suffix takes its room from the end of the name: untranslated, the placeholder gives
        // xingongyin at first and xingongyi1 on the first retry, both ten characters.
        return placeholder.left(kMaxNameChars - suffix.size()) + suffix;
    };
    // The default of -1 means no row was found. A placeholder still bearing the plain name has to
    // be renamed before another can be added.
    if (KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_autonumber FROM t_suppliers WHERE f_name = ?"),
            QStringLiteral("f_autonumber"), -1, { placeholderName(QString()) })
        != -1)
        return PlaceholderExists;
    QSqlQuery insert(KVDBGlobal::database());
    // Another workstation may take the same number or name at the same moment: retry with a
    // suffix, a bounded number of times.
    for (int attempt = 0; attempt <= kMaxPlaceholderTries; ++attempt) {
        // Attempt 0 uses the plain name and attempts 1 to 20 use their number, so there are at
        // most 21 inserts. The supplier number is read afresh for each one.
        const QString suffix = attempt == 0 ? QString() : QString::number(attempt);
        insert.prepare(
            QStringLiteral("INSERT INTO t_suppliers (f_autonumber, f_name, f_namepinyin, f_addtime, "
                           "f_lastusetime) VALUES (?, ?, ?, NOW(), NOW())"));
        insert.addBindValue(KVDBGlobal::getMaxSupplierAutoNumber() + 1);
        insert.addBindValue(placeholderName(suffix));
        insert.addBindValue((QStringLiteral("xgys") + suffix).left(kMaxPinyinChars));
        if (insert.exec())
            return Done;
        // Only a taken number or name is worth another try; any other failure is reported at once.
        if (!isDuplicateKey(insert.lastError()))
            break;
    }
    // When all attempts hit duplicates, the last one is reported as DatabaseError, not as
    // NameTaken.
    return failed(insert.lastError(), error);
}

Result save(int supplierId, const Supplier& supplier, QSqlError* error)
{
    return kvWriteInTransaction(KVDBGlobal::database(), Done, DatabaseError, error, [&]() -> Result {
        const Result locked = lockSupplier(supplierId, error);
        if (locked != Done)
            return locked;
        QSqlQuery update(KVDBGlobal::database());
        // The pinyin initials are derived again from the name on each save, so they follow a
        // rename.
        if (!KVDBGlobal::execQuery(update,
                QStringLiteral("UPDATE t_suppliers SET f_name = ?, f_namepinyin = ?, f_tel = ?, "
                               "f_address = ?, f_remark = ?, f_blacklist = ? WHERE f_id = ?"),
                { supplier.name,
                    KVPinYinHelper::GetFirstLettersChineseSpell(supplier.name).left(kMaxPinyinChars),
                    supplier.tel, supplier.address, supplier.remark, supplier.blackList ? 1 : 0, supplierId },
                false)) {
            if (isDuplicateKey(update.lastError()))
                return NameTaken;
            return failed(update.lastError(), error);
        }
        return Done;
    });
}

Result remove(int supplierId, QSqlError* error)
{
    return kvWriteInTransaction(KVDBGlobal::database(), Done, DatabaseError, error, [&]() -> Result {
        const Result locked = lockSupplier(supplierId, error);
        if (locked != Done)
            return locked;
        // Bookings lock the supplier's row before inserting a purchase. With that lock held here,
        // none can slip in between this check and the delete.
        QSqlQuery used(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(used,
                QStringLiteral("SELECT EXISTS(SELECT 1 FROM t_purchases WHERE f_supplierid = ?)"),
                { supplierId }, false)
            || !used.next())
            return failed(used.lastError(), error);
        if (used.value(0).toInt() != 0)
            return InUse;
        QSqlQuery del(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(
                del, QStringLiteral("DELETE FROM t_suppliers WHERE f_id = ?"), { supplierId }, false))
            return failed(del.lastError(), error);
        return Done;
    });
}

} // namespace KVSofaSuppliers
