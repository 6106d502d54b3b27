#include "kvsofapieceworks.h"

#include "kvdbglobal.h"
#include "kvdbtransaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace KVSofaPieceWorks {

namespace {

int assignOnce(int orderId, int workTypeId, int staffId, const QDate &date, const QList<int> &pieceIds)
{
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return -1;
    }
    // One workstation at a time assigns pieces of an order: the states of its lines and of the
    // order are then computed from rows nobody else is changing.
    QSqlQuery order(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(order, QStringLiteral("SELECT f_id FROM t_orders WHERE f_id = ? FOR UPDATE"), { orderId }))
        return -1;
    // The ids are numbers read from the list, bound one by one.
    QStringList marks;
    QVariantList idValues;
    for (int id : pieceIds) {
        marks << QStringLiteral("?");
        idValues << id;
    }
    const QString inList = QStringLiteral("(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    QStringList detailIds;
    KVDBGlobal::getSQLStringList(
        QStringLiteral("SELECT DISTINCT f_orderdetailid FROM t_orderdetailwork WHERE f_id IN ") + inList,
        QStringLiteral("f_orderdetailid"), detailIds, idValues);

    QVariantList values { date.toString(QStringLiteral("yyyy-MM-dd 12:00:00")), staffId, orderId, workTypeId };
    values << idValues;
    QSqlQuery update(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(update,
            QStringLiteral("UPDATE t_orderdetailwork SET f_workcompletetime = ?, f_staffid = ? "
                           "WHERE f_orderid = ? AND f_worktypeid = ? AND f_staffid = 0 "
                           "AND f_monthid = 0 AND f_id IN ")
                + inList,
            values))
        return -1;
    const int taken = update.numRowsAffected();
    for (const QString &detail : detailIds) {
        if (!KVDBGlobal::updateOrderDetailWorkState(detail.toInt()))
            return -1;
    }
    if (!KVDBGlobal::updateOrderState(orderId, true))
        return -1;
    if (!tx.commit()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return -1;
    }
    return taken;
}

} // namespace

int assignQuick(int orderId, int workTypeId, int staffId, const QDate &date, const QList<int> &pieceIds)
{
    if (pieceIds.isEmpty())
        return 0;
    const int taken = KVDBTransaction::retrying([&] { return assignOnce(orderId, workTypeId, staffId, date, pieceIds); });
    if (taken < 0)
        return taken;
    int monthId = 0;
    if (KVDBGlobal::getSalaryMonthId(date, monthId) && monthId >= 1) {
        KVDBGlobal::recalcStaffMonthSalary(monthId, staffId);
        KVDBGlobal::emitStaffSalaryChanged();
    }
    return taken;
}

} // namespace KVSofaPieceWorks
