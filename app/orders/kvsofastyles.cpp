#include "kvsofastyles.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvpinyinhelper.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace KVSofaStyles {

namespace {
const int kMaxDetail = 1000;
const int kMaxPinyin = 50;

bool commit(KVDBTransaction &tx)
{
    if (tx.commit())
        return true;
    KVDBGlobal::showSqlError(tx.lastError());
    return false;
}

/**
 * Deletes one row whose delete check ran before the caller's question: the row is locked and
 * `stillFree` asked again in the transaction, which reads what other workstations committed
 * meanwhile. A row already gone counts as deleted.
 */
Result deleteChecked(const QString &table, int id, const std::function<bool()> &stillFree, const QString &del)
{
    return KVDBTransaction::retrying([&] {
        KVDBTransaction tx(KVDBGlobal::database(), KVDBTransaction::ReadCommitted);
        if (!tx.isOpen()) {
            KVDBGlobal::showSqlError(tx.lastError());
            return Result::Failed;
        }
        // The table is one of the names fixed below.
        QSqlQuery lock(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(lock, QStringLiteral("SELECT f_id FROM %1 WHERE f_id = ? FOR UPDATE").arg(table), { id }))
            return Result::Failed;
        if (!lock.next())
            return Result::Done;
        // A check that could not be read (its error shown) refuses as well.
        if (!stillFree())
            return Result::InUse;
        if (!KVDBGlobal::execSQL(del, true, { id }))
            return Result::Failed;
        return commit(tx) ? Result::Done : Result::Failed;
    });
}
} // namespace

int addEmptyStyle(const QString &detail, const QStringList &colors)
{
    return KVDBTransaction::retrying([&] {
        // The style and its default colours are one unit: a style without them could not be saved.
        KVDBTransaction tx;
        if (!tx.isOpen()) {
            KVDBGlobal::showSqlError(tx.lastError());
            return 0;
        }
        const QDateTime now = KVClock::currentDateTime();
        QSqlQuery insert(KVDBGlobal::database());
        // The column holds 1000 characters; a longer template must not make every new style fail.
        if (!KVDBGlobal::execQuery(insert,
                QStringLiteral("INSERT INTO t_sofastyles (f_stylename, f_stylenamepinyin, f_addtime, "
                               "f_lastusetime, f_detail) VALUES ('', '', ?, ?, ?)"),
                { now, now, detail.left(kMaxDetail) }))
            return 0;
        const int styleId = insert.lastInsertId().toInt();
        if (styleId <= 0)
            return 0;
        for (const QString &color : colors) {
            if (!addColor(styleId, color))
                return 0;
        }
        return commit(tx) ? styleId : 0;
    });
}

Result purgeEmptyStyle(int styleId)
{
    return KVDBTransaction::retrying([&] {
        // The style, its colours and its work steps go together or not at all.
        KVDBTransaction tx(KVDBGlobal::database(), KVDBTransaction::ReadCommitted);
        if (!tx.isOpen()) {
            KVDBGlobal::showSqlError(tx.lastError());
            return Result::Failed;
        }
        QSqlQuery lock(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(
                lock, QStringLiteral("SELECT f_id FROM t_sofastyles WHERE f_id = ? FOR UPDATE"), { styleId }))
            return Result::Failed;
        if (!KVDBGlobal::canDeleteStyle(styleId))
            return Result::InUse;
        QSqlQuery del(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(del,
                QStringLiteral(
                    "DELETE FROM t_sofastyles WHERE f_id = ? AND (f_stylename IS NULL OR f_stylename = '')"),
                { styleId }))
            return Result::Failed;
        // Named meanwhile on another workstation: it is a real style now, keep its colours and steps.
        if (del.numRowsAffected() < 1)
            return Result::Named;
        if (!KVDBGlobal::execSQL(QStringLiteral("DELETE FROM t_stylecolors WHERE f_styleid = ?"), true, { styleId })
            || !KVDBGlobal::execSQL(QStringLiteral("DELETE FROM t_styleworks WHERE f_styleid = ?"), true, { styleId }))
            return Result::Failed;
        return commit(tx) ? Result::Done : Result::Failed;
    });
}

bool setStyleDisabled(int styleId, bool disabled)
{
    return KVDBGlobal::execSQL(
        QStringLiteral("UPDATE t_sofastyles SET f_nomoreuse = ? WHERE f_id = ?"), true, { disabled ? 1 : 0, styleId });
}

Result saveStyle(const Style &style)
{
    QSqlQuery update(KVDBGlobal::database());
    const bool done = KVDBGlobal::execQuery(update,
        QStringLiteral("UPDATE t_sofastyles SET f_stylename = ?, f_stylenamepinyin = ?, f_width = ?, "
                       "f_deepth = ?, f_oneprice = ?, f_remark = ?, f_detail = ?, f_structureinfo = ? "
                       "WHERE f_id = ?"),
        // Characters outside GB 2312 come out as two bytes each: keep the letters inside the column.
        { style.name, KVPinYinHelper::GetFirstLettersChineseSpell(style.name).left(kMaxPinyin), style.width,
            style.deepth, style.onePriceFen, style.remark, style.detail, style.structureInfo, style.id },
        false);
    return done ? Result::Done : Result::Failed;
}

bool addColor(int styleId, const QString &color)
{
    return KVDBGlobal::execSQL(
        QStringLiteral("INSERT INTO t_stylecolors (f_styleid, f_color) VALUES (?, ?)"), true, { styleId, color });
}

Result deleteColor(int colorId)
{
    return deleteChecked(QStringLiteral("t_stylecolors"), colorId,
        [colorId] { return KVDBGlobal::canDeleteStyleColor(colorId); },
        QStringLiteral("DELETE FROM t_stylecolors WHERE f_id = ?"));
}

bool addWork(int styleId, int workTypeId, int priceFen, const QString &remark)
{
    return KVDBGlobal::execSQL(QStringLiteral("INSERT INTO t_styleworks (f_styleid, f_worktypeid, f_price, f_remark) "
                                              "VALUES (?, ?, ?, ?)"),
        true, { styleId, workTypeId, priceFen, remark });
}

bool deleteWork(int stepId)
{
    return KVDBGlobal::execSQL(QStringLiteral("DELETE FROM t_styleworks WHERE f_id = ?"), true, { stepId });
}

Result addWorkType(const QString &name)
{
    return KVDBGlobal::execSQL(QStringLiteral("INSERT INTO t_worktype (f_name) VALUES (?)"), false, { name })
        ? Result::Done
        : Result::Failed;
}

Result deleteWorkType(int workTypeId)
{
    return deleteChecked(QStringLiteral("t_worktype"), workTypeId,
        [workTypeId] { return KVDBGlobal::canDeleteWorkType(workTypeId); },
        QStringLiteral("DELETE FROM t_worktype WHERE f_id = ? AND f_system = 0"));
}

} // namespace KVSofaStyles
