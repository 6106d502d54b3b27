// Send-out, stock and money rules: stock entry of finished order lines, the stock links of old
// databases, shipping, send-out money and state, customer and supplier balances and numbers.

#include "kvdbglobal.h"
#include "kvdbglobal_rules_p.h"
#include "kvdbtransaction.h"

#include "kvclock.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QList>
#include <QSet>
#include <QThread>
#include <QTime>

using namespace KVDBRules;

namespace {

// MariaDB's "Duplicate entry" error: for the stock insert only the new-row key can be taken.
bool isDuplicateKey(const QSqlError& error) { return error.nativeErrorCode() == QLatin1String("1062"); }

// The new-row key is a uniqueness token, not a business time: it comes from the real clock so
// that a retry after 1 ms really gets a new value even while the business clock is fixed.
int millisecondsOfDay() { return QTime::currentTime().msecsSinceStartOfDay(); }

qint64 unpaidMoney(int customerId, int exceptSendoutId, bool withState1)
{
    QString sql
        = QStringLiteral("select sum(f_moneyleft) from t_sendouts where f_customerid=? and f_state in (%1)")
              .arg(withState1 ? QStringLiteral("1,2,3,4") : QStringLiteral("2,3,4"));
    QVariantList binds { customerId };
    if (exceptSendoutId != 0) {
        sql += QStringLiteral(" and f_id<>?");
        binds.append(exceptSendoutId);
    }
    return value64(sql, binds);
}

} // namespace

bool KVDBGlobal::addOrderDetailToStock(int detailId)
{
    const QString sql = QStringLiteral(
        "select d.f_customerid, d.f_princessdirection, d.f_number, d.f_remark, d.f_orderid, d.f_id, "
        "d.f_detailno, "
        "o.f_styleid, o.f_stylecolorid, o.f_color, o.f_width, o.f_deepth, o.f_oneprice, o.f_structureinfo, "
        "s.f_stylename, c.f_color from t_orderdetail d "
        "left join t_orders o on o.f_id=d.f_orderid "
        "left join t_sofastyles s on s.f_id=o.f_styleid "
        "left join t_stylecolors c on c.f_id=o.f_stylecolorid where d.f_id=?");
    QSqlQuery line = query();
    if (!run(line, sql, { detailId }))
        return false;
    if (!line.next())
        return false;

    const int width = line.value(10).toInt();
    const int deepth = line.value(11).toInt();
    const QString goodsName
        = line.value(15).toString() + line.value(9).toString() + KVSofaGlobal::sofaSizeText(width, deepth);
    // Wider sources than the stock columns are cut, so the insert never fails on length.
    QVariantList binds { line.value(0).toInt(), line.value(7).toInt(), line.value(8).toInt(),
        fitColumn(line.value(9).toString(), 50), line.value(1).toInt(), line.value(2).toInt(),
        line.value(12).toInt(), fitColumn(goodsName, 50), fitColumn(line.value(14).toString(), 20),
        fitColumn(line.value(3).toString(), 100), KVClock::currentDateTime(), 0,
        fitColumn(line.value(13).toString(), 50), line.value(4).toInt(), line.value(5).toInt(), width, deepth,
        fitColumn(line.value(6).toString(), 50) };
    const int keyIndex = 11;
    const QString insert = QStringLiteral(
        "insert into t_goodsback(f_sendoutid,f_sendoutdetailid,f_customerid,f_styleid,f_stylecolorid,f_color,"
        "f_princessdirection,f_number,f_oldprices,f_goodsname,f_goodstypename,f_remark,f_backtime,f_"
        "randfornew,"
        "f_structureinfo,f_orderid,f_orderdetailid,f_width,f_deepth,f_goodsno,f_goodsenable) "
        "values(0,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)");

    QString lastError;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0)
            QThread::msleep(1);
        binds[keyIndex] = millisecondsOfDay();
        QSqlQuery q = query();
        if (run(q, insert, binds, false))
            return true;
        if (!isDuplicateKey(q.lastError())) {
            KVDBGlobal::showQueryError(q, nullptr);
            return false;
        }
        lastError = q.lastError().text();
    }
    KVMessage::warning(KVGlobal::getAppMainWindowWidget(), tr("tip"), tr("Database Error:") + lastError);
    return false;
}

bool KVDBGlobal::migrateBackGoodsLinks()
{
    struct Link {
        int id;
        int sendoutId;
        int sendoutDetailId;
    };

    // All or nothing: a line given its stock row without its links would be passed over by the
    // next run, which leaves lines that have a stock row alone.
    KVDBTransaction tx;
    if (!tx.isOpen())
        return false;
    QSqlQuery lines = query();
    if (!run(lines,
            QStringLiteral("select f_id, f_sendoutid, f_sendoutdetailid from t_orderdetail "
                           "where f_workcomplete=2 order by f_id"),
            {}, false))
        return false;
    QList<Link> finished;
    while (lines.next())
        finished.append({ lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toInt() });
    QSet<int> inStock;
    QSqlQuery stock = query();
    if (!run(stock, QStringLiteral("select distinct f_orderdetailid from t_goodsback where f_orderdetailid>0"),
            {}, false))
        return false;
    while (stock.next())
        inStock.insert(stock.value(0).toInt());
    for (const Link& link : finished) {
        if (inStock.contains(link.id))
            continue; // a line with a stock row is left alone, so a second run adds nothing
        if (!addOrderDetailToStock(link.id))
            return false;
        const int goodsId = valueInt(
            QStringLiteral("select f_id from t_goodsback where f_orderdetailid=? order by f_id desc limit 1"),
            { link.id });
        if (goodsId > 0 && link.sendoutId > 0 && link.sendoutDetailId > 0) {
            if (!exec(QStringLiteral("update t_sendoutdetail set f_sendgoodsbackid=? where f_id=?"),
                    { goodsId, link.sendoutDetailId })
                || !exec(QStringLiteral("update t_goodsback set f_reoutid=?, f_reoutdetailid=?, "
                                        "f_goodsenable=0 where f_id=?"),
                    { link.sendoutId, link.sendoutDetailId, goodsId }))
                return false;
        }
    }

    QSqlQuery shipped = query();
    if (!run(shipped,
            QStringLiteral("select f_id, f_sendoutid, f_sendgoodsbackid from t_sendoutdetail "
                           "where f_sendgoodsbackid>0 order by f_id"),
            {}, false))
        return false;
    QList<Link> links;
    while (shipped.next())
        links.append({ shipped.value(0).toInt(), shipped.value(1).toInt(), shipped.value(2).toInt() });
    for (const Link& link : links) {
        if (link.sendoutId > 0 && link.id > 0
            && !exec(QStringLiteral(
                         "update t_goodsback set f_reoutid=?, f_reoutdetailid=?, f_goodsenable=0 where f_id=?"),
                { link.sendoutId, link.id, link.sendoutDetailId }))
            return false;
    }
    return tx.commit();
}

QString KVDBGlobal::getGoodsColorSizeText(int goodsId)
{
    QSqlQuery q = query();
    if (!run(q,
            QStringLiteral("select c.f_color, g.f_color, g.f_width, g.f_deepth from t_goodsback g "
                           "left join t_stylecolors c on c.f_id=g.f_stylecolorid where g.f_id=? limit 1"),
            { goodsId }))
        return QString();
    if (!q.next())
        return QString();
    return q.value(0).toString() + q.value(1).toString()
        + KVSofaGlobal::sofaSizeText(q.value(2).toInt(), q.value(3).toInt());
}

bool KVDBGlobal::setSendoutExpressNo(int sendoutId, const QString& expressNo, const QDateTime& sendTime)
{
    // The caller checked before its express box; another workstation may have cancelled the
    // send-out, emptied it or seen it paid meanwhile. The check runs again under the row's lock,
    // which the line and cancel writes take too, and reads what they committed. A send-out that
    // can no longer be shipped gets nothing and no box: the caller tells the user.
    return KVDBTransaction::retrying([&] {
        KVDBTransaction tx(database(), KVDBTransaction::ReadCommitted);
        if (!tx.isOpen())
            return showSqlError(tx.lastError());
        QSqlQuery lock = query();
        if (!run(lock, QStringLiteral("select f_id from t_sendouts where f_id=? for update"), { sendoutId }))
            return false;
        if (!lock.next() || !sendoutHasDetails(sendoutId))
            return false;
        // One statement: the express number is never stored while the state stays unshipped.
        if (!exec(QStringLiteral("update t_sendouts set f_expressno=?, f_expresstime=?, "
                                 "f_state=if(f_state=1, 2, f_state) where f_id=?"),
                { expressNo, sendTime, sendoutId }))
            return false;
        return tx.commit() || showSqlError(tx.lastError());
    });
}

bool KVDBGlobal::updateSendoutMoney(int sendoutId, bool emitRefresh)
{
    // A failed read would write wrong money and a wrong state: stop instead of counting it as 0.
    bool ok = false;
    const qint64 discount
        = value64(QStringLiteral("select f_moneyfree from t_sendouts where f_id=?"), { sendoutId }, 0, &ok);
    if (!ok)
        return false;
    const qint64 receivable
        = value64(QStringLiteral("select sum(f_prices) from t_sendoutdetail where f_sendoutid=?"),
            { sendoutId }, 0, &ok);
    if (!ok)
        return false;
    const qint64 received
        = value64(QStringLiteral("select sum(f_recvmoney) from t_sendoutrecvmoney where f_sendoutid=?"),
            { sendoutId }, 0, &ok);
    if (!ok)
        return false;
    const qint64 outstanding = receivable - received - discount;
    int state = 0; // 0 keeps the state
    if (receivable > 0 && outstanding == 0)
        state = 4;
    else if (receivable > 0 && outstanding != 0 && received > 0)
        state = 3;
    if (!exec(QStringLiteral("update t_sendouts set f_prices=?, f_moneyreceive=?, f_moneyleft=?, "
                             "f_state=if(?>0, ?, f_state) where f_id=?"),
            { receivable, received, outstanding, state, state, sendoutId }))
        return false;
    if (emitRefresh)
        emitSendoutNeedRefresh(sendoutId);
    return true;
}

void KVDBGlobal::emitSendoutNeedRefresh(int sendoutId)
{
    KVDBTransaction::afterCommit([sendoutId] { emit instance()->onSendoutNeedRefresh(sendoutId); });
}

int KVDBGlobal::getCustomerAdvanceMoney(int customerId)
{
    return valueInt(
        QStringLiteral("select f_advancemoneycount from t_customer_advancemoney where f_customerid=? "
                       "order by f_id desc limit 1"),
        { customerId });
}

qint64 KVDBGlobal::getCustomerTodayReceipts(int customerId)
{
    return value64(QStringLiteral("select sum(f_recvmoney) from t_sendoutrecvmoney where f_customerid=? "
                                  "and f_addtime>=curdate() and f_addtime<curdate() + interval 1 day"),
        { customerId });
}

qint64 KVDBGlobal::getCustomerUnpaidMoney(int customerId, bool withState1)
{
    return unpaidMoney(customerId, 0, withState1);
}

qint64 KVDBGlobal::getCustomerUnpaidMoneyExcept(int customerId, int sendoutId, bool withState1)
{
    return unpaidMoney(customerId, sendoutId, withState1);
}

qint64 KVDBGlobal::getSupplierMoneyLeft(int supplierId)
{
    return value64(
        QStringLiteral(
            "select f_totalmoneyleft from t_purchases where f_supplierid=? order by f_id desc limit 1"),
        { supplierId });
}

bool KVDBGlobal::touchCustomerLastUseTime(int customerId)
{
    return exec(QStringLiteral("update t_customers set f_lastusetime=now() where f_id=?"), { customerId });
}

int KVDBGlobal::getMaxCustomerAutoNumber()
{
    return valueInt(QStringLiteral("select max(f_autonumber) from t_customers"), {});
}

int KVDBGlobal::getMaxSupplierAutoNumber()
{
    return valueInt(QStringLiteral("select max(f_autonumber) from t_suppliers"), {});
}
