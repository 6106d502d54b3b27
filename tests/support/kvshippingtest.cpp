/*
 * Puts finished and returned pieces into stock, reads back their send-out links, and disturbs the
 * shipping code with a failing trigger or a change from a second connection. finishedItem() goes
 * through the program's own stock rule, while returnedItem() writes the stock row directly. The
 * trigger has one fixed name, so one failure can be set at a time, and clearFailure() has to end
 * it before other tests write to that table.
 */
#include "kvshippingtest.h"

#include "kvdbglobal.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvtest.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace KVShippingTest {

namespace {
// Runs on through the whole executable, so items without a given name get 款式1, 款式2 and so on, each
// a style of its own.
int g_styleCounter = 0;
}

void loginAdmin()
{
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
    KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
    KVSofaGlobal::setCurrentUserId(1);
}

int finishedItem(int customerId, int onePriceFen, const QString &styleName)
{
    using namespace KVRulesFixture;
    const QString name = styleName.isEmpty() ? QStringLiteral("款式%1").arg(++g_styleCounter) : styleName;
    // A style of that name is reused, the newest if there are several; 0 means there is none yet.
    // The colour below is added on each call, also for a reused style.
    int styleId = int(number(QStringLiteral("select coalesce(max(f_id),0) from t_sofastyles where f_stylename='%1'").arg(name)));
    if (styleId == 0)
        styleId = addStyle(name);
    const int colorId = addStyleColor(styleId, QStringLiteral("红"));
    const int orderId = addOrder(styleId, colorId, 2, 100, onePriceFen);
    const int lineId = addLine(orderId, customerId);
    // The rule only reports success, so the stock id is looked up afterwards by the order line.
    if (!KVDBGlobal::addOrderDetailToStock(lineId))
        return 0;
    return int(number(QStringLiteral("select f_id from t_goodsback where f_orderdetailid=%1").arg(lineId)));
}

int returnedItem(int customerId, int oldPriceFen, const QString &goodsName)
{
    // Static, so that f_randfornew differs for each returned piece of the run, starting at
    // 5000001.
    static int key = 5000000;
    // Goods come back into stock only with their style.
    const QString style = QStringLiteral("退货款式");
    int styleId = int(KVRulesFixture::number(
        QStringLiteral("select coalesce(max(f_id),0) from t_sofastyles where f_stylename='%1'").arg(style)));
    if (styleId == 0)
        styleId = KVRulesFixture::addStyle(style);
    // The zeros for order, send-out and send-out line mark a piece that came from none of them.
    // %5, the style, stands second in the values but is filled last.
    return KVRulesFixture::insert(
        QStringLiteral("insert into t_goodsback(f_sendoutid,f_sendoutdetailid,f_customerid,f_styleid,f_number,"
                       "f_oldprices,f_goodsname,f_goodstypename,f_backtime,f_randfornew,f_structureinfo,f_orderid,"
                       "f_goodsenable) values(0,0,%1,%5,1,%2,'%3','退货',now(),%4,'三人位',0,1)")
            .arg(customerId)
            .arg(oldPriceFen)
            .arg(goodsName)
            .arg(++key)
            .arg(styleId));
}

// NULL shows as ~, so a piece with no link values that can be sent out reads "~,~,1". An unknown
// id gives an empty string.
QString links(int goodsId)
{
    return KVTestDb::rows(
        QStringLiteral("select f_reoutid,f_reoutdetailid,f_goodsenable from t_goodsback where f_id=%1").arg(goodsId));
}

// The comparison is the null-safe <=>: a change from NULL to 5 is refused too, where a plain <>
// would give NULL and let it pass. An update that writes the old value again is let through.
bool failOnChange(const QString &table, const QString &column)
{
    return clearFailure()
        && KVTestDb::exec(QStringLiteral("create trigger kv_fail before update on %1 for each row begin "
                                         "if not (new.%2 <=> old.%2) then signal sqlstate '45000' "
                                         "set message_text='injected failure'; end if; end")
                              .arg(table, column));
}

bool clearFailure() { return KVTestDb::exec(QStringLiteral("drop trigger if exists kv_fail")); }

bool otherStationExec(const QString &sql)
{
    const QString name = QStringLiteral("kv_shipping_otherstation");
    // The connection stays registered after the first call and is used again. The false keeps
    // database() from opening it by itself, so the open below can report its error.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    if (!db.isOpen()) {
        db.setHostName(KVTestDb::host());
        db.setPort(KVTestDb::port());
        db.setUserName(KVTestDb::user());
        db.setPassword(KVTestDb::password());
        db.setDatabaseName(KVTestDb::databaseName());
        if (!db.open()) {
            qWarning() << "other station:" << db.lastError().text();
            return false;
        }
        // Sets the character set of this session, so that Chinese text in the statement is stored
        // correctly.
        QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    }
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning() << "other station:" << q.lastError().text() << sql;
        return false;
    }
    return true;
}

} // namespace KVShippingTest
