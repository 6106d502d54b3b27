#include "kvlistcounts.h"

#include "kvlistpaging.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace {
struct Counter {
    QString name;
    QString table;
    QString condition; // on the table's columns, true for the rows the counter counts
};

QString originText(KVListCounts::Goods origin)
{
    switch (origin) {
    case KVListCounts::Goods::Returned:
        return QStringLiteral("returned");
    case KVListCounts::Goods::FromOrders:
        return QStringLiteral("stock");
    case KVListCounts::Goods::Other:
        break;
    }
    return QStringLiteral("other");
}

// What each counter counts. The triggers of the schema script say the same in their own words:
// a row of a partitioned table (by state, by deletion, by origin and use) is in exactly one of its
// counters, so that a write moves one count from the old row's counter to the new one's.
const QVector<Counter>& counters()
{
    static const QVector<Counter> all = [] {
        QVector<Counter> list;
        for (int state = 1; state <= 5; ++state)
            list << Counter { KVListCounts::orderState(state), QStringLiteral("t_orders"),
                QStringLiteral("f_state = %1").arg(state) };
        for (int state = 1; state <= 5; ++state)
            list << Counter { KVListCounts::sendoutState(state), QStringLiteral("t_sendouts"),
                QStringLiteral("f_state = %1").arg(state) };
        list << Counter { KVListCounts::activeCustomers(), QStringLiteral("t_customers"), QStringLiteral("f_delete = 0") };
        list << Counter { QStringLiteral("customers.deleted"), QStringLiteral("t_customers"),
            QStringLiteral("NOT (f_delete <=> 0)") };
        list << Counter { KVListCounts::advanceMoney(), QStringLiteral("t_customer_advancemoney"), QStringLiteral("1") };
        list << Counter { KVListCounts::purchases(), QStringLiteral("t_purchases"), QStringLiteral("1") };
        const QString origins[] = { QStringLiteral("f_orderid = 0"), QStringLiteral("f_orderid > 0"),
            QStringLiteral("(f_orderid < 0 OR f_orderid IS NULL)") };
        const KVListCounts::Goods kinds[]
            = { KVListCounts::Goods::Returned, KVListCounts::Goods::FromOrders, KVListCounts::Goods::Other };
        for (int i = 0; i < 3; ++i) {
            list << Counter { KVListCounts::goods(kinds[i], true), QStringLiteral("t_goodsback"),
                origins[i] + QStringLiteral(" AND f_goodsenable = 1") };
            list << Counter { KVListCounts::goods(kinds[i], false), QStringLiteral("t_goodsback"),
                origins[i] + QStringLiteral(" AND NOT (f_goodsenable <=> 1)") };
        }
        return list;
    }();
    return all;
}

// "?, ?, ..." for the names, which are appended to values.
QString placeholders(const QStringList& names, QVariantList& values)
{
    QStringList marks;
    for (const QString& name : names) {
        marks << QStringLiteral("?");
        values << name;
    }
    return marks.join(QStringLiteral(", "));
}

// One row per counter: its name and the COUNT(*) of its rows now.
QString expectedRows()
{
    QStringList parts;
    for (const Counter& c : counters())
        parts << QStringLiteral("SELECT '%1' AS f_name, (SELECT COUNT(*) FROM %2 WHERE %3) AS f_count")
                     .arg(c.name, c.table, c.condition);
    return parts.join(QStringLiteral(" UNION ALL "));
}
} // namespace

namespace KVListCounts {

QString orderState(int state) { return QStringLiteral("orders.state.%1").arg(state); }

QString sendoutState(int state) { return QStringLiteral("sendouts.state.%1").arg(state); }

QString activeCustomers() { return QStringLiteral("customers.active"); }

QString advanceMoney() { return QStringLiteral("advancemoney"); }

QString purchases() { return QStringLiteral("purchases"); }

QString goods(Goods origin, bool enabled)
{
    return QStringLiteral("goodsback.%1.%2")
        .arg(originText(origin), enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
}

QStringList names()
{
    QStringList list;
    for (const Counter& c : counters())
        list << c.name;
    return list;
}

QString sumStatement(const QStringList& counters, QVariantList& values)
{
    // SUM of no row is NULL: a list with no counter row reads 0.
    return QStringLiteral("SELECT COALESCE(SUM(f_count), 0) AS NUM FROM t_listcounts WHERE f_name IN (%1)")
        .arg(placeholders(counters, values));
}

void recountPages(const QStringList& counters, int pageSize, int& pageCount, int& currentPage, KVWaitCursor& wait,
    QWidget* parent)
{
    QVariantList values;
    const QString sql = sumStatement(counters, values);
    KVListPaging::recountPages(sql, values, pageSize, pageCount, currentPage, wait, parent);
}

QString readStatement(const QStringList& counters, QVariantList& values)
{
    return QStringLiteral("SELECT f_name, f_count FROM t_listcounts WHERE f_name IN (%1)")
        .arg(placeholders(counters, values));
}

QString checkStatement()
{
    return QStringLiteral("SELECT COUNT(*) FROM (") + expectedRows()
        + QStringLiteral(") e LEFT JOIN t_listcounts l ON l.f_name = e.f_name WHERE NOT (l.f_count <=> e.f_count)");
}

bool fill(const QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("INSERT INTO t_listcounts (f_name, f_count) SELECT f_name, f_count FROM (")
            + expectedRows() + QStringLiteral(") e ON DUPLICATE KEY UPDATE f_count = VALUES(f_count)")))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

} // namespace KVListCounts
