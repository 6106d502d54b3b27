#include "kvsofapieceworks.h"

#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvworkforcestore_p.h"

#include <QPair>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace KVSofaPieceWorks {

namespace {

    // "(?,?,?)" for an IN list of n bound numbers.
    QString marks(int n)
    {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << QStringLiteral("?");
        return QStringLiteral("(") + parts.join(QLatin1Char(',')) + QStringLiteral(")");
    }

    int assignOnce(
        int orderId, int workTypeId, int staffId, const QDate& date, const QList<int>& pieceIds, int monthId)
    {
        KVDBTransaction tx;
        if (!KVWorkforceStore::started(tx))
            return kFailed;
        // The month and the worker's sheet first, as the completion of a salary takes them: the
        // dialog's check of the date may be stale by now.
        const Result open = KVSofaSalarySheets::lockOpenSheet(monthId, staffId);
        if (open != Result::Done)
            return open == Result::Closed ? kClosed : kFailed;
        // One workstation at a time assigns pieces of an order: the states of its lines and of the
        // order are then computed from rows nobody else is changing.
        QSqlQuery order(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(
                order, QStringLiteral("SELECT f_id FROM t_orders WHERE f_id = ? FOR UPDATE"), { orderId }))
            return kFailed;
        // The ids are numbers read from the list, bound one by one.
        QVariantList idValues;
        for (int id : pieceIds)
            idValues << id;
        const QString inList = marks(pieceIds.size());
        QStringList detailIds;
        KVDBGlobal::getSQLStringList(
            QStringLiteral("SELECT DISTINCT f_orderdetailid FROM t_orderdetailwork WHERE f_id IN ") + inList,
            QStringLiteral("f_orderdetailid"), detailIds, idValues);

        QVariantList values { date.toString(QStringLiteral("yyyy-MM-dd 12:00:00")), staffId, orderId,
            workTypeId };
        values << idValues;
        QSqlQuery update(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(update,
                QStringLiteral("UPDATE t_orderdetailwork SET f_workcompletetime = ?, f_staffid = ? "
                               "WHERE f_orderid = ? AND f_worktypeid = ? AND f_staffid = 0 "
                               "AND f_monthid = 0 AND f_id IN ")
                    + inList,
                values))
            return kFailed;
        const int taken = update.numRowsAffected();
        for (const QString& detail : detailIds) {
            if (!KVDBGlobal::updateOrderDetailWorkState(detail.toInt()))
                return kFailed;
        }
        if (!KVDBGlobal::updateOrderState(orderId, true))
            return kFailed;
        if (!KVDBGlobal::recalcStaffMonthSalary(monthId, staffId))
            return kFailed;
        if (!KVWorkforceStore::committed(tx))
            return kFailed;
        return taken;
    }

    Result assignToStaffOnce(int staffId, const QDate& date, const QVariantList& ids, int monthId)
    {
        // The assignment, the sheets it changes and the states of lines and orders land together.
        KVDBTransaction tx;
        if (!KVWorkforceStore::started(tx))
            return Result::Failed;
        const QString in = marks(ids.size());

        // The previous owners and the month each row was last counted into: their sheets change too.
        QList<QPair<int, int>> sheets;
        QSqlQuery owners(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(owners,
                QStringLiteral("SELECT DISTINCT f_staffid, f_monthidprepare FROM t_orderdetailwork "
                               "WHERE f_monthid = 0 AND f_id IN ")
                    + in,
                ids))
            return Result::Failed;
        while (owners.next()) {
            if (owners.value(0).toInt() > 0)
                sheets << qMakePair(owners.value(1).toInt(), owners.value(0).toInt());
        }
        if (!sheets.contains(qMakePair(monthId, staffId)))
            sheets << qMakePair(monthId, staffId);
        // Every sheet that changes is locked before the pieces, in the order of the bookings: the
        // previous owners' sheets taken after the pieces deadlocked with their own bookings.
        if (KVSofaSalarySheets::lockSheets(sheets) == Result::Failed)
            return Result::Failed;
        // Checked again under the month's and the sheet's locks: the month may have been completed
        // on another workstation while the overwrite question was open.
        const Result open = KVSofaSalarySheets::lockOpenSheet(monthId, staffId);
        if (open != Result::Done)
            return open;
        QList<int> lines;
        QList<int> orders;
        QSqlQuery touched(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(touched,
                QStringLiteral(
                    "SELECT DISTINCT f_orderdetailid, f_orderid FROM t_orderdetailwork WHERE f_id IN ")
                    + in,
                ids))
            return Result::Failed;
        while (touched.next()) {
            const int line = touched.value(0).toInt();
            const int order = touched.value(1).toInt();
            if (line > 0 && !lines.contains(line))
                lines << line;
            if (order > 0 && !orders.contains(order))
                orders << order;
        }
        // The orders before their piecework rows, as quick piecework and the line writes take
        // them: holding the rows while waiting for an order would deadlock with those writes.
        std::sort(orders.begin(), orders.end());
        for (int order : orders) {
            QSqlQuery lock(KVDBGlobal::database());
            if (!KVDBGlobal::execQuery(
                    lock, QStringLiteral("SELECT f_id FROM t_orders WHERE f_id = ? FOR UPDATE"), { order }))
                return Result::Failed;
        }

        // The owners read again under the pieces' locks: another workstation may have given a piece
        // to somebody else since the read above, and that worker's sheet, which counts it now, must
        // be recomputed too.
        QSqlQuery current(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(current,
                QStringLiteral("SELECT DISTINCT f_staffid, f_monthidprepare FROM t_orderdetailwork "
                               "WHERE f_monthid = 0 AND f_id IN ")
                    + in + QStringLiteral(" FOR UPDATE"),
                ids))
            return Result::Failed;
        QList<QPair<int, int>> moved;
        while (current.next()) {
            const QPair<int, int> sheet(current.value(1).toInt(), current.value(0).toInt());
            if (sheet.second > 0 && !sheets.contains(sheet))
                moved << sheet;
        }
        if (KVSofaSalarySheets::lockSheets(moved) == Result::Failed)
            return Result::Failed;
        sheets << moved;

        QVariantList values { staffId, date.toString(QStringLiteral("yyyy-MM-dd 12:00:00")) };
        values << ids;
        // Rows paid with a completed salary keep their owner. The counted mark is cleared: only the
        // new owner's recomputation may count the row again, so completion never books it unpaid.
        if (!KVDBGlobal::execSQL(
                QStringLiteral("UPDATE t_orderdetailwork SET f_staffid = ?, f_workcompletetime = ?, "
                               "f_monthidprepare = 0 WHERE f_monthid = 0 AND f_id IN ")
                    + in,
                true, values))
            return Result::Failed;
        for (const auto& sheet : sheets) {
            if (sheet.first > 0 && !KVDBGlobal::recalcStaffMonthSalary(sheet.first, sheet.second))
                return Result::Failed;
        }
        for (int line : lines) {
            if (!KVDBGlobal::updateOrderDetailWorkState(line))
                return Result::Failed;
        }
        for (int order : orders) {
            if (!KVDBGlobal::updateOrderState(order, false))
                return Result::Failed;
        }
        if (!KVWorkforceStore::committed(tx))
            return Result::Failed;
        KVDBGlobal::emitStaffSalaryChanged();
        if (!orders.isEmpty())
            emit KVDBGlobal::instance()->onOrderStateUpdated(orders.last());
        return Result::Done;
    }

    // The stored change and the pieces it re-prices land together, repeated after a deadlock:
    // the re-pricing meets the bookings and sheet computations on the same piece rows.
    Result repriced(int orderId, const std::function<bool()>& store)
    {
        return KVDBTransaction::retrying([&] {
            // Reads after the locks see what other workstations committed before them.
            KVDBTransaction tx(KVDBGlobal::database(), KVDBTransaction::ReadCommitted);
            if (!KVWorkforceStore::started(tx))
                return Result::Failed;
            // The sheets the re-pricing recomputes are locked first, in the order of the bookings
            // (month, then sheet, then pieces): taken after the pieces, a booking holding a sheet
            // and waiting for the pieces deadlocked with it again and again.
            QSqlQuery owners(KVDBGlobal::database());
            if (!KVDBGlobal::execQuery(owners,
                    QStringLiteral("SELECT DISTINCT f_monthidprepare, f_staffid FROM t_orderdetailwork "
                                   "WHERE f_orderid = ? AND f_monthidprepare > 0 AND f_staffid > 0 AND f_monthid = 0"),
                    { orderId }))
                return Result::Failed;
            QList<QPair<int, int>> sheets;
            while (owners.next())
                sheets << qMakePair(owners.value(0).toInt(), owners.value(1).toInt());
            if (KVSofaSalarySheets::lockSheets(sheets) == Result::Failed)
                return Result::Failed;
            // Then the order's pieces: the rebuild replaces the rows of a line nobody has taken, and
            // a piece taken meanwhile on another workstation must be seen taken, not replaced.
            QSqlQuery pieces(KVDBGlobal::database());
            if (!KVDBGlobal::execQuery(pieces,
                    QStringLiteral("SELECT f_id FROM t_orderdetailwork WHERE f_orderid = ? FOR UPDATE"), { orderId }))
                return Result::Failed;
            if (!store() || !KVDBGlobal::rebuildOrderPieceWorks(orderId))
                return Result::Failed;
            if (!KVWorkforceStore::committed(tx))
                return Result::Failed;
            return Result::Done;
        });
    }

} // namespace

int assignQuick(int orderId, int workTypeId, int staffId, const QDate& date, const QList<int>& pieceIds)
{
    if (pieceIds.isEmpty())
        return 0;
    int monthId = 0;
    if (!KVDBGlobal::getSalaryMonthId(date, monthId) || monthId < 1)
        return kFailed;
    const int taken = KVDBTransaction::retrying(
        [&] { return assignOnce(orderId, workTypeId, staffId, date, pieceIds, monthId); });
    if (taken >= 0)
        KVDBGlobal::emitStaffSalaryChanged();
    return taken;
}

Result assignToStaff(int staffId, const QDate& date, const QVariantList& pieceIds)
{
    if (pieceIds.isEmpty())
        return Result::Done;
    int monthId = 0;
    if (!KVDBGlobal::getSalaryMonthId(date, monthId) || monthId < 1)
        return Result::Failed;
    return KVDBTransaction::retrying([&] { return assignToStaffOnce(staffId, date, pieceIds, monthId); });
}

Result setWorkAdjust(int orderId, int workTypeId, int adjustFen)
{
    return repriced(orderId, [&] {
        QSqlQuery lookup(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(lookup,
                QStringLiteral("SELECT f_id FROM t_orderworkadjust WHERE f_orderid = ? AND f_worktypeid = ?"),
                { orderId, workTypeId }))
            return false;
        if (lookup.next())
            return KVDBGlobal::execSQL(QStringLiteral("UPDATE t_orderworkadjust SET f_priceadjust = ? WHERE "
                                                      "f_orderid = ? AND f_worktypeid = ?"),
                true, { adjustFen, orderId, workTypeId });
        return KVDBGlobal::execSQL(
            QStringLiteral(
                "INSERT INTO t_orderworkadjust (f_orderid, f_worktypeid, f_priceadjust) VALUES (?, ?, ?)"),
            true, { orderId, workTypeId, adjustFen });
    });
}

Result setWorkNumber(int orderId, int workNumber)
{
    return repriced(orderId, [&] {
        return KVDBGlobal::execSQL(QStringLiteral("UPDATE t_orders SET f_worknumber = ? WHERE f_id = ?"),
            true, { workNumber, orderId });
    });
}

} // namespace KVSofaPieceWorks
