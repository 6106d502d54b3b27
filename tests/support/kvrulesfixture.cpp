/*
 * Builds the rows that the business rule tests start from and simulates two troubles: a write the
 * server refuses and a second workstation with an open transaction. The add functions format one
 * statement and pass it to insert(), which runs it on the test connection; ids go from parent to
 * child, as style, order, line, work. A test usually starts from clearBusinessTables(), which
 * leaves the lookup tables and customer 1 in place. OtherStation works in its own thread on its
 * own connection and is ended with finish().
 */
#include "kvrulesfixture.h"

#include "kvlockgate.h"
#include "kvtest.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

namespace KVRulesFixture {

namespace {
    // Shared by orders and send-outs, and not reset between tests: an order, a send-out and an
    // order get F-1, S-2 and F-3.
    int g_orderCounter = 0;
    // Counted up before use, so the first send-out line gets 1000001 and no later line repeats a
    // value.
    int g_randCounter = 1000000;

    // Doubles single quotes so that a name cannot end the SQL literal: O'Neil becomes 'O''Neil'.
    QString quoted(const QString& value)
    {
        QString escaped = value;
        escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }

    // A valid day becomes noon of that day, 2021-09-01 giving '2021-09-01 12:00:00' with its
    // quotes. An invalid date becomes the bare word null, so callers must not quote the result
    // again.
    QString dateTime(const QDate& date)
    {
        return date.isValid() ? quoted(date.toString(QStringLiteral("yyyy-MM-dd 12:00:00")))
                              : QStringLiteral("null");
    }
} // namespace

// Stops at the first table that cannot be emptied and returns false. The working days setting is
// put back to 26 because t_config is not emptied and a test may have changed it.
bool clearBusinessTables()
{
    const QStringList tables { QStringLiteral("t_orders"), QStringLiteral("t_orderno"),
        QStringLiteral("t_orderdetail"), QStringLiteral("t_orderdetailwork"),
        QStringLiteral("t_orderworkadjust"), QStringLiteral("t_sendouts"), QStringLiteral("t_sendoutno"),
        QStringLiteral("t_sendoutdetail"), QStringLiteral("t_sendoutrecvmoney"),
        QStringLiteral("t_goodsback"), QStringLiteral("t_customer_advancemoney"),
        QStringLiteral("t_styleworks"), QStringLiteral("t_stylecolors"), QStringLiteral("t_sofastyles"),
        QStringLiteral("t_staffs"), QStringLiteral("t_staffworktype"), QStringLiteral("t_staffsalarymonth"),
        QStringLiteral("t_staffsalarys"), QStringLiteral("t_staffdeduct"), QStringLiteral("t_purchases"),
        QStringLiteral("t_suppliers"), QStringLiteral("t_accounts") };
    for (const QString& table : tables) {
        if (!KVTestDb::exec(QStringLiteral("delete from ") + table))
            return false;
    }
    // Only the seeded factory-stock customer stays.
    return KVTestDb::exec(QStringLiteral("delete from t_customers where f_autonumber<>1"))
        && KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='26' where f_id='WORKDAYOFMONTH'"));
}

FailingWrites::FailingWrites(const QString& table, const QString& event, const QString& condition)
    : m_name(QStringLiteral("kvt_refuse_%1_%2").arg(event, table))
{
    // A trigger is schema: it commits implicitly, so it is never made inside a rule's transaction.
    m_ready = KVTestDb::exec(QStringLiteral("drop trigger if exists ") + m_name)
        && KVTestDb::exec(QStringLiteral("create trigger %1 before %2 on %3 for each row "
                                         "if (%4) then signal sqlstate '45000' "
                                         "set message_text = 'write refused by the test'; end if")
                              .arg(m_name, event, table, condition));
    // The constructor can only warn, so a test has to check isReady() before it relies on the
    // refusal. The trigger name holds just event and table: a second object for the same pair
    // replaces the trigger of the first.
    if (!m_ready)
        qWarning() << "failing trigger not made:" << KVTestDb::lastError();
}

// The "if exists" lets this pass when the trigger was never made.
FailingWrites::~FailingWrites() { KVTestDb::exec(QStringLiteral("drop trigger if exists ") + m_name); }

// The id is the one the server generated for the row. Since 0 means failure, a test can check the
// result before using it as a parent id.
int insert(const QString& sql)
{
    QSqlQuery q(KVTestDb::db());
    if (!q.exec(sql)) {
        qWarning() << "fixture insert failed:" << sql << q.lastError().text();
        return 0;
    }
    return q.lastInsertId().toInt();
}

// A failed query, no row and NULL all give 0 here, and an empty string in text(). Where that
// difference matters, the SQL has to show it, for example with count(*).
qint64 number(const QString& sql) { return KVTestDb::scalar(sql).toLongLong(); }

QString text(const QString& sql) { return KVTestDb::scalar(sql).toString(); }

int addStyle(const QString& name, int width, int deepth)
{
    return insert(QStringLiteral(
        "insert into t_sofastyles(f_stylename,f_width,f_deepth,f_addtime) values(%1,%2,%3,now())")
                      .arg(quoted(name))
                      .arg(width)
                      .arg(deepth));
}

int addStyleColor(int styleId, const QString& color)
{
    return insert(QStringLiteral("insert into t_stylecolors(f_styleid,f_color) values(%1,%2)")
                      .arg(styleId)
                      .arg(quoted(color)));
}

int addStyleWork(int styleId, int workTypeId, int price)
{
    return insert(QStringLiteral("insert into t_styleworks(f_styleid,f_worktypeid,f_price) values(%1,%2,%3)")
                      .arg(styleId)
                      .arg(workTypeId)
                      .arg(price));
}

// Takes the highest number plus 1: with only customer 1 left after clearing, the next one is 2.
int addCustomer(const QString& name)
{
    const int next = int(number(QStringLiteral("select coalesce(max(f_autonumber),0)+1 from t_customers")));
    return insert(QStringLiteral("insert into t_customers(f_autonumber,f_name,f_addtime) values(%1,%2,now())")
                      .arg(next)
                      .arg(quoted(name)));
}

// An empty orderNo takes the next F- number; a given one is used as it is. The size is fixed at
// 200 x 100 whatever the style has, and the colour text stays empty while colorId carries the
// colour.
int addOrder(int styleId, int colorId, int state, int workNumber, int onePrice, const QString& orderNo)
{
    const QString no = orderNo.isEmpty() ? QStringLiteral("F-%1").arg(++g_orderCounter) : orderNo;
    return insert(QStringLiteral(
        "insert into t_orders(f_orderno,f_addtime,f_styleid,f_stylecolorid,f_color,f_worknumber,"
        "f_width,f_deepth,f_oneprice,f_state) values(%1,now(),%2,%3,'',%4,200,100,%5,%6)")
                      .arg(quoted(no))
                      .arg(styleId)
                      .arg(colorId)
                      .arg(workNumber)
                      .arg(onePrice)
                      .arg(state));
}

// The line holds one piece, so the order's unit price is also the price of the line.
int addLine(int orderId, int customerId, int direction)
{
    return insert(
        QStringLiteral("insert into t_orderdetail(f_orderid,f_princessdirection,f_number,f_customerid) "
                       "values(%1,%2,1,%3)")
            .arg(orderId)
            .arg(direction)
            .arg(customerId));
}

// The one workPrice fills both price columns, as %4 appears twice. With the defaults the row has
// staff 0 and a null completion time, which is work not yet assigned.
int addWork(int orderId, int detailId, int workTypeId, int workPrice, int staffId, const QDate& completed)
{
    return insert(
        QStringLiteral("insert into t_orderdetailwork(f_orderid,f_orderdetailid,f_worknumber,f_worktypeid,"
                       "f_worktypeprice,f_workprice,f_staffid,f_workcompletetime,f_addtime) "
                       "values(%1,%2,100,%3,%4,%4,%5,%6,now())")
            .arg(orderId)
            .arg(detailId)
            .arg(workTypeId)
            .arg(workPrice)
            .arg(staffId)
            .arg(dateTime(completed)));
}

// The worker is inserted as enabled, and each salary part that is left out is 0.
int addStaff(const QString& name, int salaryMin, int base, int allowance, int overHour, int foodFee)
{
    return insert(QStringLiteral(
        "insert into t_staffs(f_username,f_salarymin,f_salarybase,f_salaryallowance,"
        "f_salaryoverhour,f_salaryfoodfee,f_addtime,f_enable) values(%1,%2,%3,%4,%5,%6,now(),1)")
                      .arg(quoted(name))
                      .arg(salaryMin)
                      .arg(base)
                      .arg(allowance)
                      .arg(overHour)
                      .arg(foodFee));
}

int addSendout(int customerId, int state, int moneyFree)
{
    return insert(
        QStringLiteral("insert into t_sendouts(f_sendoutno,f_customerid,f_moneyfree,f_state,f_addtime) "
                       "values(%1,%2,%3,%4,now())")
            .arg(quoted(QStringLiteral("S-%1").arg(++g_orderCounter)))
            .arg(customerId)
            .arg(moneyFree)
            .arg(state));
}

// The number is 1, so the one price fills both the unit price and the total.
int addSendoutLine(int sendoutId, int prices)
{
    return insert(
        QStringLiteral("insert into t_sendoutdetail(f_sendoutid,f_number,f_oneprice,f_prices,f_randfornew) "
                       "values(%1,1,%2,%2,%3)")
            .arg(sendoutId)
            .arg(prices)
            .arg(++g_randCounter));
}

// addTime is placed in the SQL without quotes: now() works as it stands, a fixed time is passed as
// '2021-09-01 08:00:00' including the quotes.
int addReceipt(int sendoutId, int customerId, int money, const QString& addTime)
{
    return insert(QStringLiteral(
        "insert into t_sendoutrecvmoney(f_sendoutid,f_customerid,f_recvmoney,f_addtime,f_recvtype) "
        "values(%1,%2,%3,%4,1)")
                      .arg(sendoutId)
                      .arg(customerId)
                      .arg(money)
                      .arg(addTime));
}

// The day is stored at noon through dateTime(); an invalid date stores null.
int addDeduct(int staffId, int amount, const QDate& date, int type)
{
    return insert(
        QStringLiteral("insert into t_staffdeduct(f_staffid,f_deducttype,f_amount,f_deducttime,f_addtime) "
                       "values(%1,%2,%3,%4,now())")
            .arg(staffId)
            .arg(type)
            .arg(amount)
            .arg(dateTime(date)));
}

// The constructor returns once the insert has run but before its commit. From then on, for about
// holdMs, the test connection works against the uncommitted row. The thread uses this object's
// flags, so the object must stay in place until finish() was called.
OtherStation::OtherStation(const QString& insertSql, int holdMs)
    : m_thread([this, insertSql, holdMs] {
        const QString name = QStringLiteral("otherstation");
        {
            // The connection is opened inside the thread because a Qt database connection belongs
            // to the thread that made it. The inner block ends the database and query objects
            // before removeDatabase(), which needs the connection unused.
            QSqlDatabase db = KVLockGate::openStation(name);
            QSqlQuery q(db);
            if (!db.isOpen() || !db.transaction() || !q.exec(insertSql)) {
                // m_ready is set on failure too, or the constructor would wait for ever; m_failed
                // tells the two cases apart.
                m_failed = true;
                m_ready = true;
            } else {
                // Set before the pause, so the test goes on while the row is still locked. With
                // holdMs 500, a write on the same key waits for up to about half a second.
                m_ready = true;
                QThread::msleep(holdMs);
                db.commit();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    })
{
    while (!m_ready)
        QThread::msleep(5);
}

// Must be called before the object is destroyed, because destroying a std::thread that was not
// joined ends the program. A second call skips the join and gives the same answer.
bool OtherStation::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return !m_failed;
}

} // namespace KVRulesFixture
