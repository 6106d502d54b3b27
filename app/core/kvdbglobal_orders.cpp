// Order rules: month numbering of orders and send-outs, line numbers, totals, order and line
// states derived from piecework, the piecework rows of a line, copying an order, small getters.

#include "kvdbglobal.h"
#include "kvdbglobal_rules_p.h"

#include "kvclock.h"
#include "kvsofaglobal.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

using namespace KVDBRules;

namespace {

int currentMonthKey()
{
    const QDate today = KVClock::currentDate();
    return today.year() * 100 + today.month();
}

QString monthNumberText(int monthKey, int counter)
{
    return QStringLiteral("%1-%2%3")
        .arg(monthKey / 100)
        .arg(monthKey % 100, 2, 10, QLatin1Char('0'))
        .arg(counter, 2, 10, QLatin1Char('0'));
}

// t_orderno and t_sendoutno share one layout; the table and counter names are constants here.
QString nextMonthNumber(const QString& table, const QString& counterColumn)
{
    const int key = currentMonthKey();
    // Locked until the caller's transaction ends: two workstations numbering at once take turns
    // instead of both reading the same counter (the second would then fail on the unique number).
    const QString select = QStringLiteral("select %1 from %2 where f_yearid=? for update").arg(counterColumn, table);
    bool ok = false;
    int counter = valueInt(select, { key }, 0, &ok);
    if (!ok)
        return QString(); // a failed read is no "first number of the month"
    // The month's first number: another workstation may be creating the row at the same moment
    // (its insert wins, ours takes its row), or creating it and then rolling back (ours is tried
    // again). The insert skips a taken key instead of failing: a failed statement would doom the
    // caller's transaction.
    for (int attempt = 0; counter == 0 && attempt < 3; ++attempt) {
        QSqlQuery insert = query();
        if (!run(insert, QStringLiteral("insert ignore into %1(f_yearid,%2) values(?,1)").arg(table, counterColumn),
                { key }))
            return QString();
        if (insert.numRowsAffected() == 1) {
            counter = 1;
            break;
        }
        counter = valueInt(select, { key }, 0, &ok);
        if (!ok)
            return QString();
    }
    if (counter == 0)
        counter = 1;
    return monthNumberText(key, counter);
}

// Inserts an unfinished order under a "T" number of the time; two workstations in the same second
// get "-2", "-3" ... on the second one's number. `insert` runs an "insert ignore" with the number
// bound first, so that a taken number skips the row instead of failing the statement (which would
// doom the caller's transaction). The new order's id, 0 when the insert failed (error shown).
int insertTempOrder(const QDateTime& now, const std::function<bool(QSqlQuery&, const QString&)>& insert)
{
    const QString base = QStringLiteral("T") + now.toString(QStringLiteral("yyyyMMddhhmmss"));
    for (int attempt = 1; attempt <= 50; ++attempt) {
        const QString number = attempt == 1 ? base : base + QStringLiteral("-%1").arg(attempt);
        QSqlQuery q = query();
        if (!insert(q, number))
            return 0;
        if (q.numRowsAffected() == 1)
            return q.lastInsertId().toInt();
    }
    KVDBGlobal::showSqlError(QSqlError(QString(), QStringLiteral("no free order number for %1").arg(base),
        QSqlError::StatementError));
    return 0;
}

// Copies the rows of one order in a table (by f_orderid, in f_id order) to another order.
bool copyOrderRows(const QString& table, const QStringList& columns, int fromOrderId, int toOrderId)
{
    QSqlQuery rows = query();
    if (!run(rows,
            QStringLiteral("select %1 from %2 where f_orderid=? order by f_id").arg(columns.join(QLatin1Char(',')), table),
            { fromOrderId }))
        return false;
    QList<QVariantList> copies;
    while (rows.next()) {
        QVariantList values { toOrderId };
        for (int i = 0; i < columns.size(); ++i)
            values << rows.value(i);
        copies << values;
    }
    const QString insert = QStringLiteral("insert into %1(f_orderid,%2) values(?%3)")
                               .arg(table, columns.join(QLatin1Char(',')), QStringLiteral(",?").repeated(columns.size()));
    for (const QVariantList& values : copies) {
        if (!exec(insert, values))
            return false;
    }
    return true;
}

bool incMonthNumber(const QString& table, const QString& counterColumn)
{
    return exec(QStringLiteral("update %1 set %2=%2+1 where f_yearid=?").arg(table, counterColumn),
        { currentMonthKey() });
}

struct AssignCounts {
    bool ok = false;
    qint64 first = 0;
    qint64 second = 0;
};

// Two conditional counts in one statement, so a failed read never mixes with a good one.
AssignCounts twoCounts(const QString& sql, const QVariantList& binds)
{
    AssignCounts counts;
    QSqlQuery q = query();
    if (!run(q, sql, binds))
        return counts;
    counts.ok = true;
    if (q.next()) {
        counts.first = toInt64(q.value(0));
        counts.second = toInt64(q.value(1));
    }
    return counts;
}

// The lines of an order (or of one new-row key) go together: all re-priced, or none.
bool rebuildDetailsWhere(const QString& condition, const QVariant& value)
{
    return inTransaction([&] {
        QSqlQuery q = query();
        if (!run(q, QStringLiteral("select f_id from t_orderdetail where %1=? order by f_id").arg(condition),
                { value }))
            return false;
        QList<int> ids;
        while (q.next())
            ids.append(q.value(0).toInt());
        for (int id : ids) {
            if (!KVDBGlobal::rebuildDetailPieceWorks(id))
                return false;
        }
        return true;
    });
}

int workAdjust(int orderId, int workTypeId, bool* ok)
{
    return valueInt(
        QStringLiteral("select f_priceadjust from t_orderworkadjust where f_orderid=? and f_worktypeid=? "
                       "order by f_id limit 1"),
        { orderId, workTypeId }, 0, ok);
}

bool renumberDetails(int orderId)
{
    bool ok = false;
    const QString orderNo
        = valueText(QStringLiteral("select f_orderno from t_orders where f_id=?"), { orderId }, &ok);
    if (!ok)
        return false;
    if (orderNo.isEmpty())
        return true;
    QSqlQuery q = query();
    // f_id last only makes lines equal in side and customer keep their entry order.
    if (!run(q,
            QStringLiteral("select f_id from t_orderdetail where f_orderid=? "
                           "order by f_princessdirection asc, f_customerid asc, f_id asc"),
            { orderId }))
        return false;
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    int counter = 1;
    for (int id : ids) {
        const QString detailNo
            = orderNo + QLatin1Char('-') + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
        if (!exec(QStringLiteral("update t_orderdetail set f_detailno=? where f_id=?"), { detailNo, id }))
            return false;
        ++counter;
    }
    return true;
}

bool rebuildLineWorks(int detailId)
{
    QSqlQuery line = query();
    if (!run(line,
            QStringLiteral("select d.f_id, o.f_styleid, o.f_id, o.f_worknumber from t_orderdetail d "
                           "join t_orders o on o.f_id=d.f_orderid where d.f_id=?"),
            { detailId }))
        return false;
    if (!line.next())
        return true; // no such line: nothing to build
    const int styleId = line.value(1).toInt();
    const int orderId = line.value(2).toInt();
    const int ratio = line.value(3).toInt();

    bool ok = false;
    const qint64 taken
        = value64(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=? "
                                 "and (f_staffid<>0 or f_staffidprepare<>0)"),
            { detailId }, 0, &ok);
    if (!ok)
        return false; // never rebuild (delete) rows whose assignment could not be read

    if (taken == 0) {
        // A new line has no rows: no delete then, whose scan would wait on the rows other
        // workstations are assigning.
        const qint64 existing = value64(
            QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=?"), { detailId }, 0, &ok);
        if (!ok)
            return false;
        if (existing > 0
            && !exec(QStringLiteral("delete from t_orderdetailwork where f_orderdetailid=?"), { detailId }))
            return false;
        QSqlQuery steps = query();
        if (!run(steps,
                QStringLiteral(
                    "select f_worktypeid, f_price from t_styleworks where f_styleid=? order by f_id"),
                { styleId }))
            return false;
        QList<QPair<int, int>> typeAndPrice;
        while (steps.next())
            typeAndPrice.append(qMakePair(steps.value(0).toInt(), steps.value(1).toInt()));
        for (const auto& step : typeAndPrice) {
            const int workTypeId = step.first;
            const int price = step.second;
            const int adjust = workAdjust(orderId, workTypeId, &ok);
            if (!ok)
                return false;
            if (!exec(QStringLiteral(
                          "insert into t_orderdetailwork(f_addtime,f_orderid,f_orderdetailid,f_worknumber,"
                          "f_worktypeid,f_worktypeprice,f_workprice,f_loginname,f_username,"
                          "f_workadjustprice) values(now(),?,?,?,?,?,?,?,?,?)"),
                    { orderId, detailId, ratio, workTypeId, price,
                        KVDBGlobal::pieceWorkPrice(price, ratio, adjust), KVSofaGlobal::currentLoginName(),
                        KVSofaGlobal::currentUserName(), adjust }))
                return false;
        }
        return true;
    }

    const qint64 paid = value64(
        QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=? and f_monthid<>0"),
        { detailId }, 0, &ok);
    if (!ok)
        return false;
    if (paid > 0)
        return true; // work in a completed salary is never re-priced

    QSqlQuery rows = query();
    if (!run(rows,
            QStringLiteral(
                "select f_id, f_worktypeid, f_worktypeprice from t_orderdetailwork where f_orderdetailid=?"),
            { detailId }))
        return false;
    struct Row {
        int id;
        int workTypeId;
        int price;
    };
    QList<Row> list;
    while (rows.next())
        list.append({ rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt() });
    QHash<int, int> adjustByType;
    for (const Row& row : list) {
        if (!adjustByType.contains(row.workTypeId)) {
            adjustByType.insert(row.workTypeId, workAdjust(orderId, row.workTypeId, &ok));
            if (!ok)
                return false;
        }
        // f_workadjustprice keeps the adjustment the row was created with.
        if (!exec(QStringLiteral("update t_orderdetailwork set f_worknumber=?, f_workprice=? where f_id=?"),
                { ratio, KVDBGlobal::pieceWorkPrice(row.price, ratio, adjustByType.value(row.workTypeId)),
                    row.id }))
            return false;
    }

    QSqlQuery pairs = query();
    if (!run(pairs,
            QStringLiteral("select distinct f_monthidprepare, f_staffid from t_orderdetailwork "
                           "where f_orderdetailid=? and f_monthidprepare>0 and f_staffid>0"),
            { detailId }))
        return false;
    QList<QPair<int, int>> touched;
    while (pairs.next())
        touched.append(qMakePair(pairs.value(0).toInt(), pairs.value(1).toInt()));
    for (const auto& pair : touched) {
        if (!KVDBGlobal::recalcStaffMonthSalary(pair.first, pair.second))
            return false;
    }
    return true;
}

} // namespace

QString KVDBGlobal::getCurrentYearNextOrderNo()
{
    return nextMonthNumber(QStringLiteral("t_orderno"), QStringLiteral("f_orderno"));
}

bool KVDBGlobal::incCurrentYearOrderNo()
{
    return incMonthNumber(QStringLiteral("t_orderno"), QStringLiteral("f_orderno"));
}

QString KVDBGlobal::getCurrentYearNextSendoutNo()
{
    return nextMonthNumber(QStringLiteral("t_sendoutno"), QStringLiteral("f_sendoutno"));
}

bool KVDBGlobal::incCurrentYearSendoutNo()
{
    return incMonthNumber(QStringLiteral("t_sendoutno"), QStringLiteral("f_sendoutno"));
}

bool KVDBGlobal::renumberOrderDetails(int orderId)
{
    // All numbers or none: a line left behind would share its number with the next one.
    return inTransaction([orderId] { return renumberDetails(orderId); });
}

bool KVDBGlobal::updateOrderPrices(int orderId)
{
    bool ok = false;
    const qint64 lines = value64(
        QStringLiteral("select count(*) from t_orderdetail where f_orderid=?"), { orderId }, 0, &ok);
    if (!ok)
        return false;
    return exec(QStringLiteral("update t_orders set f_prices=f_oneprice*? where f_id=?"), { lines, orderId });
}

bool KVDBGlobal::updateOrderState(int orderId, bool emitSignal)
{
    // The order is locked first: two workstations finishing lines of one order take turns, and a
    // write that reads committed rows (KVDBTransaction::retrying) then counts the other's lines.
    QSqlQuery lock = query();
    if (!run(lock, QStringLiteral("select f_state from t_orders where f_id=? for update"), { orderId }))
        return false;
    const AssignCounts counts
        = twoCounts(QStringLiteral("select sum(f_workcomplete in (0,1)), sum(f_workcomplete=2) from "
                                   "t_orderdetail where f_orderid=?"),
            { orderId });
    if (!counts.ok)
        return false;
    const qint64 open = counts.first;
    const qint64 done = counts.second;
    int state = 0;
    if (done > 0)
        state = open == 0 ? 4 : 3;
    else if (open == 0)
        return true; // an order without lines keeps its state
    else
        state = 2;
    // Editing (1), complete (4) and cancelled (5) orders are never moved by piecework.
    if (!exec(QStringLiteral("update t_orders set f_state=? where f_id=? and f_state in (2,3)"),
            { state, orderId }))
        return false;
    if (emitSignal)
        KVDBTransaction::afterCommit([orderId] { emit instance()->onOrderStateUpdated(orderId); });
    return true;
}

bool KVDBGlobal::updateOrderDetailWorkState(int detailId)
{
    // The line first, locked, then its piecework (see updateOrderState).
    bool ok = false;
    const int oldState = valueInt(
        QStringLiteral("select f_workcomplete from t_orderdetail where f_id=? for update"), { detailId }, -1, &ok);
    if (!ok)
        return false;
    if (oldState < 0)
        return true; // no such line (deleted meanwhile): nothing to derive
    const AssignCounts counts = twoCounts(
        QStringLiteral(
            "select sum(f_staffid=0), sum(f_staffid<>0) from t_orderdetailwork where f_orderdetailid=?"),
        { detailId });
    if (!counts.ok)
        return false;
    const qint64 unassigned = counts.first;
    const qint64 assigned = counts.second;
    if (unassigned == 0 && assigned == 0)
        return true;

    int state = 0;
    QString names;
    if (assigned > 0) {
        state = unassigned == 0 ? 2 : 1;
        QSqlQuery q = query();
        if (!run(q,
                QStringLiteral(
                    "select w.f_name from t_orderdetailwork d left join t_worktype w on "
                    "w.f_id=d.f_worktypeid "
                    "where d.f_orderdetailid=? and d.f_staffid<>0 order by d.f_worktypeid, d.f_id"),
                { detailId }))
            return false;
        QStringList list;
        while (q.next())
            list.append(q.value(0).toString());
        names = fitColumn(list.join(QLatin1Char(',')), 100);
    }
    if (!exec(QStringLiteral("update t_orderdetail set f_workcomplete=?, f_workcompletename=? where f_id=?"),
            { state, names, detailId }))
        return false;
    if (state != 2 || (oldState != 0 && oldState != 1))
        return true;
    // A line enters stock once: going 2, 1, 2 again finds its first stock row and adds none.
    const qint64 stockRows = value64(
        QStringLiteral("select count(*) from t_goodsback where f_orderdetailid=?"), { detailId }, 0, &ok);
    if (!ok)
        return false;
    return stockRows > 0 || addOrderDetailToStock(detailId);
}

int KVDBGlobal::pieceWorkPrice(int price, int ratio, int adjust)
{
    // Hundredths of a fen rounded half up, in integers so that 0.5 never becomes 0.4999.
    const qint64 scaled = qint64(price) * ratio + 50;
    qint64 wage = scaled / 100;
    if (scaled % 100 < 0)
        --wage; // floor for negative products
    return int(wage) + adjust;
}

bool KVDBGlobal::rebuildDetailPieceWorks(int detailId)
{
    // The delete and the re-inserts land together: a line never keeps part of its steps.
    return inTransaction([detailId] { return rebuildLineWorks(detailId); });
}

bool KVDBGlobal::rebuildOrderPieceWorks(int orderId)
{
    return rebuildDetailsWhere(QStringLiteral("f_orderid"), orderId);
}

bool KVDBGlobal::rebuildNewDetailPieceWorks(int randForNew)
{
    return rebuildDetailsWhere(QStringLiteral("f_randfornew"), randForNew);
}

bool KVDBGlobal::copyOrder(int orderId)
{
    const QDateTime now = KVClock::currentDateTime();
    // The copy is whole or absent: an order without its lines, adjustments or piecework rows
    // would be priced and paid wrong.
    return inTransaction([&] {
        // No source row means no copy (id 0): never take an older order of the same number for it.
        // Rows are read, then inserted one by one with their values: an INSERT ... SELECT would
        // hold the table's auto-increment lock for the whole statement, and the other
        // workstations' inserts into the same table fell into deadlocks with it.
        const QStringList orderColumns { QStringLiteral("f_prices"), QStringLiteral("f_styleid"),
            QStringLiteral("f_stylecolorid"), QStringLiteral("f_color"), QStringLiteral("f_worknumber"),
            QStringLiteral("f_width"), QStringLiteral("f_deepth"), QStringLiteral("f_oneprice"),
            QStringLiteral("f_detail"), QStringLiteral("f_remark"), QStringLiteral("f_structureinfo") };
        QSqlQuery source = query();
        if (!run(source,
                QStringLiteral("select %1 from t_orders where f_id=?").arg(orderColumns.join(QLatin1Char(','))),
                { orderId }))
            return false;
        if (!source.next())
            return false; // no source row means no copy
        QVariantList orderValues;
        for (int i = 0; i < orderColumns.size(); ++i)
            orderValues << source.value(i);
        const int newId = insertTempOrder(now, [&](QSqlQuery& q, const QString& tempNo) {
            return run(q,
                QStringLiteral("insert ignore into t_orders(f_orderno,%1,f_addtime,f_state,f_userstate,f_sendtime,"
                               "f_printcount) values(?,%2,now(),1,?,?,0)")
                    .arg(orderColumns.join(QLatin1Char(',')), QStringLiteral("?,").repeated(orderColumns.size()).chopped(1)),
                QVariantList { tempNo } + orderValues
                    + QVariantList { KVSofaGlobal::currentUserId(),
                          now.addDays(7).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) });
        });
        if (newId < 1)
            return false;
        if (!copyOrderRows(QStringLiteral("t_orderdetail"),
                { QStringLiteral("f_princessdirection"), QStringLiteral("f_number"), QStringLiteral("f_prices"),
                    QStringLiteral("f_remark"), QStringLiteral("f_customerid") },
                orderId, newId)
            || !copyOrderRows(QStringLiteral("t_orderworkadjust"),
                { QStringLiteral("f_worktypeid"), QStringLiteral("f_priceadjust") }, orderId, newId))
            return false;
        return renumberOrderDetails(newId) && rebuildOrderPieceWorks(newId);
    });
}

int KVDBGlobal::newUserOrder()
{
    const QDateTime now = KVClock::currentDateTime();
    return insertTempOrder(now, [&](QSqlQuery& q, const QString& tempNo) {
        return run(q,
            QStringLiteral("insert ignore into t_orders(f_orderno, f_addtime, f_state, f_userstate, "
                           "f_worknumber, f_sendtime) values(?, now(), 1, ?, 0, ?)"),
            { tempNo, KVSofaGlobal::currentUserId(), now.addDays(7).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) });
    });
}

bool KVDBGlobal::incOrderPrintCount(int orderId)
{
    return exec(QStringLiteral("update t_orders set f_printcount=f_printcount+1 where f_id=?"), { orderId });
}

int KVDBGlobal::getOrderStateOfDetail(int detailId)
{
    return valueInt(
        QStringLiteral(
            "select o.f_state from t_orderdetail d join t_orders o on o.f_id=d.f_orderid where d.f_id=?"),
        { detailId });
}

qint64 KVDBGlobal::getStyleWorkPriceSum(int styleId)
{
    return value64(QStringLiteral("select sum(f_price) from t_styleworks where f_styleid=?"), { styleId });
}

qint64 KVDBGlobal::getOrderWorkAdjustSum(int orderId)
{
    return value64(
        QStringLiteral("select sum(f_priceadjust) from t_orderworkadjust where f_orderid=?"), { orderId });
}

int KVDBGlobal::getOrderWorkAdjust(int orderId, int workTypeId)
{
    return workAdjust(orderId, workTypeId, nullptr);
}

int KVDBGlobal::getStyleColorCount(int styleId)
{
    return valueInt(QStringLiteral("select count(*) from t_stylecolors where f_styleid=?"), { styleId });
}

int KVDBGlobal::getStyleWorkCount(int styleId)
{
    return valueInt(QStringLiteral("select count(*) from t_styleworks where f_styleid=?"), { styleId });
}

// Both guard paid or started work against re-pricing: an unreadable answer blocks, like the checks.
bool KVDBGlobal::hasSalaryCompletedPieceWork(int orderId)
{
    bool ok = false;
    const int id = valueInt(
        QStringLiteral("select f_id from t_orderdetailwork where f_orderid=? and f_monthid<>0 limit 1"),
        { orderId }, 0, &ok);
    return !ok || id > 0;
}

bool KVDBGlobal::hasOrderWorkComplete(int orderId)
{
    bool ok = false;
    const int id = valueInt(
        QStringLiteral("select f_id from t_orderdetail where f_orderid=? and f_workcomplete<>0 limit 1"),
        { orderId }, 0, &ok);
    return !ok || id > 0;
}
