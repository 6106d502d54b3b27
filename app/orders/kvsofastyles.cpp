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
 * Deletes what `remove` deletes for one row whose delete check ran before the caller's question:
 * the row is locked and `stillFree` asked again in the transaction, which reads what other
 * workstations committed meanwhile. A row already gone counts as deleted.
 */
Result deleteChecked(const QString &table, int id, const std::function<bool()> &stillFree,
    const std::function<Result()> &remove)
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
        const Result result = remove();
        if (result != Result::Done)
            return result; // tx rolls back
        return commit(tx) ? Result::Done : Result::Failed;
    });
}

/** A remove() of deleteChecked: one statement with the id bound. */
std::function<Result()> statement(const QString &sql, int id)
{
    return [sql, id] { return KVDBGlobal::execSQL(sql, true, { id }) ? Result::Done : Result::Failed; };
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
    // The style, its colours and its work steps go together or not at all.
    return deleteChecked(QStringLiteral("t_sofastyles"), styleId, [styleId] { return KVDBGlobal::canDeleteStyle(styleId); },
        [styleId] {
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
                || !KVDBGlobal::execSQL(
                    QStringLiteral("DELETE FROM t_styleworks WHERE f_styleid = ?"), true, { styleId }))
                return Result::Failed;
            return Result::Done;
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
        statement(QStringLiteral("DELETE FROM t_stylecolors WHERE f_id = ?"), colorId));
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
        statement(QStringLiteral("DELETE FROM t_worktype WHERE f_id = ? AND f_system = 0"), workTypeId));
}

} // namespace KVSofaStyles
