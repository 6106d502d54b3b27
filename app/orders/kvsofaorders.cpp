#include "kvsofaorders.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QTime>
#include <QVariant>

namespace KVSofaOrders {

namespace {

bool commit(KVDBTransaction &tx, QString *errorText = nullptr)
{
    if (tx.commit())
        return true;
    KVDBGlobal::showSqlError(tx.lastError());
    if (errorText)
        *errorText = tx.lastError().text();
    return false;
}

// Runs the statement; on failure the error box, and its text for the caller when asked.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *errorText = nullptr)
{
    if (KVDBGlobal::execQuery(q, sql, values))
        return true;
    if (errorText)
        *errorText = q.lastError().text();
    return false;
}

// The order row, locked for the rest of the transaction: lines are never added to, and the form
// never stored into, an order that another workstation deleted meanwhile.
Result lockOrder(QSqlQuery &q, int orderId, const QString &columns, QString *errorText = nullptr)
{
    if (!run(q, QStringLiteral("select %1 from t_orders where f_id=? for update").arg(columns), { orderId },
            errorText))
        return Result::Failed;
    return q.next() ? Result::Done : Result::Vanished;
}

Result saveOrderOnce(const Order &order, bool final)
{
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    QSqlQuery stored(KVDBGlobal::database());
    const Result locked = lockOrder(stored, order.id, QStringLiteral("f_styleid, f_state, f_worknumber"));
    if (locked != Result::Done)
        return locked;
    // The adjustments are per work step of the old style.
    if (stored.value(0).toInt() != order.styleId
        && !KVDBGlobal::execSQL(QStringLiteral("delete from t_orderworkadjust where f_orderid=?"), true, { order.id }))
        return Result::Failed;
    const bool numbering = final && stored.value(1).toInt() == 1;
    const bool workNumberChanged = stored.value(2).toInt() != order.workNumber;

    QString sql = QStringLiteral("update t_orders set f_remark=?, f_styleid=?, f_stylecolorid=?, f_worknumber=?, "
                                 "f_width=?, f_deepth=?, f_oneprice=?, f_detail=?, f_sendtime=?");
    QVariantList values { order.remark, order.styleId, order.styleColorId, order.workNumber, order.width,
        order.deepth, order.onePriceFen, order.detail, QDateTime(order.sendDate, QTime(0, 0)) };
    if (numbering) {
        sql += QStringLiteral(", f_orderno=?, f_state=2, f_userstate=0");
        const QString number = KVDBGlobal::getCurrentYearNextOrderNo();
        if (number.isEmpty())
            return Result::Failed; // the error was shown; the order keeps its temporary number
        values << number;
    }
    sql += QStringLiteral(", f_color=?, f_structureinfo=? where f_id=?");
    values << order.color << order.structureInfo << order.id;
    QSqlQuery update(KVDBGlobal::database());
    if (!run(update, sql, values))
        return Result::Failed;
    if (numbering && (!KVDBGlobal::incCurrentYearOrderNo() || !KVDBGlobal::renumberOrderDetails(order.id)))
        return Result::Failed;
    if (!KVDBGlobal::updateOrderPrices(order.id))
        return Result::Failed;
    if (workNumberChanged && !KVDBGlobal::rebuildOrderPieceWorks(order.id))
        return Result::Failed;
    return commit(tx) ? Result::Done : Result::Failed;
}

Result saveLinesOnce(const Lines &lines, QString *errorText)
{
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        if (errorText)
            *errorText = tx.lastError().text();
        return Result::Failed;
    }
    QSqlQuery order(KVDBGlobal::database());
    const Result locked = lockOrder(order, lines.orderId, QStringLiteral("f_id"), errorText);
    if (locked != Result::Done)
        return locked;
    // The customer too: its delete checks its lines under this lock, so a line is never stored for
    // a customer another workstation deleted meanwhile.
    if (lines.customerId > 0) {
        QSqlQuery customer(KVDBGlobal::database());
        if (!run(customer, QStringLiteral("select f_id from t_customers where f_id=? for update"),
                { lines.customerId }, errorText))
            return Result::Failed;
        if (!customer.next())
            return Result::CustomerVanished;
    }

    if (lines.lineId > 0) {
        // Locked and checked first: the update alone cannot tell a line deleted elsewhere from a
        // line saved unchanged, both touch no row.
        QSqlQuery lock(KVDBGlobal::database());
        if (!run(lock, QStringLiteral("select f_id from t_orderdetail where f_id=? for update"), { lines.lineId },
                errorText))
            return Result::Failed;
        if (!lock.next())
            return Result::LineVanished;
        QSqlQuery update(KVDBGlobal::database());
        if (!run(update,
                QStringLiteral("update t_orderdetail set f_customerid=?, f_princessdirection=?, "
                               "f_number=?, f_remark=? where f_id=?"),
                { lines.customerId, lines.direction, lines.number, lines.remark, lines.lineId }, errorText))
            return Result::Failed;
        if (!KVDBGlobal::rebuildDetailPieceWorks(lines.lineId))
            return Result::Failed;
    } else {
        int key = 0;
        if (!takeInsertKey(key))
            return Result::NoKey;
        for (int i = 0; i < lines.number; ++i) {
            QSqlQuery insert(KVDBGlobal::database());
            if (!run(insert,
                    QStringLiteral("insert into t_orderdetail(f_orderid, f_customerid, "
                                   "f_princessdirection, f_number, f_remark, f_randfornew) "
                                   "values(?,?,?,1,?,?)"),
                    { lines.orderId, lines.customerId, lines.direction, lines.remark, key }, errorText))
                return Result::Failed;
        }
        if (!KVDBGlobal::rebuildNewDetailPieceWorks(key) || !KVDBGlobal::touchCustomerLastUseTime(lines.customerId)
            || !KVDBGlobal::updateOrderPrices(lines.orderId))
            return Result::Failed;
    }
    if (!KVDBGlobal::renumberOrderDetails(lines.orderId))
        return Result::Failed;
    return commit(tx, errorText) ? Result::Done : Result::Failed;
}

Result deleteLineOnce(int orderId, int lineId)
{
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return Result::Failed;
    }
    // The order first, as the assignments and the state updates take it before the piecework rows:
    // holding the rows while waiting for the order would deadlock with an assignment of them.
    QSqlQuery order(KVDBGlobal::database());
    const Result locked = lockOrder(order, orderId, QStringLiteral("f_id"));
    if (locked == Result::Failed)
        return locked;
    // The check before the caller's question may be stale: work of the line taken on another
    // workstation meanwhile is kept. The line's piecework rows stay locked until the delete is done.
    QSqlQuery lock(KVDBGlobal::database());
    if (!run(lock, QStringLiteral("select f_id from t_orderdetailwork where f_orderdetailid=? for update"),
            { lineId }))
        return Result::Failed;
    if (!KVDBGlobal::canEditOrderDetail(lineId))
        return Result::InUse;
    if (!KVDBGlobal::execSQL(QStringLiteral("delete from t_orderdetail where f_id=?"), true, { lineId })
        || !KVDBGlobal::execSQL(
            QStringLiteral("delete from t_orderdetailwork where f_orderdetailid=?"), true, { lineId }))
        return Result::Failed;
    // The total must not count the deleted line: a refused update leaves the line in place.
    if (!KVDBGlobal::renumberOrderDetails(orderId) || !KVDBGlobal::updateOrderPrices(orderId)
        || !KVDBGlobal::updateOrderState(orderId, false))
        return Result::Failed;
    return commit(tx) ? Result::Done : Result::Failed;
}

// The order goes with its piecework rows, lines and price adjustments, or nothing goes: the
// work-type delete check counts adjustments, so orphans would block it for ever.
Result deleteOrderOnce(int orderId)
{
    KVDBTransaction tx;
    if (!tx.isOpen())
        return Result::Failed;
    QSqlQuery lock(KVDBGlobal::database());
    if (!run(lock, QStringLiteral("select f_state from t_orders where f_id=? for update"), { orderId }))
        return Result::Failed;
    if (!lock.next() || lock.value(0).toInt() != 1)
        return Result::InUse;
    const QStringList statements {
        QStringLiteral("delete from t_orderdetailwork where f_orderdetailid in "
                       "(select f_id from t_orderdetail where f_orderid=?)"),
        QStringLiteral("delete from t_orderdetail where f_orderid=?"),
        QStringLiteral("delete from t_orderworkadjust where f_orderid=?"),
        QStringLiteral("delete from t_orders where f_id=?"),
    };
    for (const QString &sql : statements) {
        QSqlQuery q(KVDBGlobal::database());
        if (!run(q, sql, { orderId }))
            return Result::Failed;
    }
    return commit(tx) ? Result::Done : Result::Failed;
}

} // namespace

Result saveOrder(const Order &order, bool final)
{
    return KVDBTransaction::retrying([&] { return saveOrderOnce(order, final); });
}

Result saveLines(const Lines &lines, QString *errorText)
{
    return KVDBTransaction::retrying([&] {
        if (errorText)
            errorText->clear(); // only the last attempt's failure is reported
        return saveLinesOnce(lines, errorText);
    });
}

bool takeInsertKey(int &key)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        key = KVClock::currentDateTime().time().msecsSinceStartOfDay();
        bool ok = false;
        QSqlQuery q(KVDBGlobal::database());
        if (KVDBGlobal::execQuery(q, QStringLiteral("select count(*) from t_orderdetail where f_randfornew=?"),
                { key })
            && q.next()) {
            ok = true;
            if (q.value(0).toLongLong() == 0)
                return true;
        }
        // A fixed clock (or a failing server) would otherwise keep the save waiting for ever.
        if (!ok || waited.elapsed() > 1000)
            return false;
        QThread::msleep(10);
    }
}

Result deleteLine(int orderId, int lineId)
{
    return KVDBTransaction::retrying([&] { return deleteLineOnce(orderId, lineId); });
}

Result cancelOrder(int orderId)
{
    // One statement: the check that no work was taken and the state change cannot be split by
    // another workstation, and the state work gave the order is never overwritten.
    QSqlQuery cancel(KVDBGlobal::database());
    if (!run(cancel,
            QStringLiteral("update t_orders set f_state=?,f_userstate=0 where f_id=? and f_state=2 "
                           "and not exists(select 1 from t_orderdetailwork where f_orderid=? "
                           "and (f_staffid<>0 or f_staffidprepare<>0))"),
            { 5, orderId, orderId }))
        return Result::Failed;
    return cancel.numRowsAffected() < 1 ? Result::InUse : Result::Done;
}

Result deleteOrder(int orderId)
{
    return KVDBTransaction::retrying([&] { return deleteOrderOnce(orderId); });
}

} // namespace KVSofaOrders
