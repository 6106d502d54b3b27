// Every list that pages by key from the page beside it shows, page by page, exactly the rows of
// the page asked for by offset; a row another workstation adds between two clicks neither repeats
// nor hides a row that was there.

#include "kvlistpaging.h"
#include "kvrulesfixture.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include "kvsofabackgoodslistdialog.h"
#include "kvsofacustomeradvancemoneylistdialog.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaorderlistdialog.h"
#include "kvsofapurchaseaccountlistdialog.h"
#include "kvsofasendoutslistdialog.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastylelistdialog.h"
#include "kvsofasupplierlistdialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Must equal the length of seq_0_to_249, the MariaDB sequence table the fills select from. The
// "1/3" labels and the loops up to 3 in the tests depend on it as well.
const int kRows = 250; // three pages of 100, 100 and 50

// A list as the tests drive it. The fills give the sort columns long runs of equal values and,
// where the column allows it, NULLs (every fourth row) that sort last and cross a page boundary.
struct ListCase {
    QString fill; // rows from seq_0_to_249 as s
    // Inserted while a dialog is already open. Its numbers, such as 9999, stay clear of the 100 to
    // 349 that the fills use.
    QString first; // one row that sorts before every other
    // Carries the same filter as the dialog's own list; if the two differ, the page comparison
    // fails even though the paging is right.
    QString order; // the whole list by offset: its ids in the list's order
    // Hands over a new dialog that the caller owns. It queries at once, so the table must be
    // filled before the call.
    std::function<QDialog*()> open; // the dialog showing its first page
};

// Builds the map anew on each call. The names are also the test data tags, and
// clickedSortShowsEveryRowOnce_data spells two of them out, so a renamed list has to be renamed
// there too: value() answers an unknown name with an empty case.
QMap<QString, ListCase> cases()
{
    // Seven consecutive numbers share a day and each fourth is NULL, which leaves 187 dated rows
    // and 63 NULLs. Newest first, days 17 and later hold 98 rows, so the five rows of day 16 are
    // split two and three between pages 1 and 2. Page 2 then takes the remaining 87 dated rows and
    // 13 NULLs, and page 3 holds 50 NULLs. Both boundaries therefore fall inside a run of equal
    // values, where only f_id decides.
    const QString lastUse = QStringLiteral("IF(s.seq % 4 = 0, NULL, '2025-01-01' + INTERVAL s.seq DIV 7 DAY)");
    QMap<QString, ListCase> c;
    c.insert(QStringLiteral("customers"),
        { QStringLiteral("INSERT INTO t_customers (f_autonumber, f_name, f_namepinyin, f_addtime, f_lastusetime) "
                         "SELECT 100 + s.seq, CONCAT('c', s.seq), CONCAT('c', s.seq), NOW(), %1 FROM seq_0_to_249 s")
                .arg(lastUse),
            QStringLiteral("INSERT INTO t_customers (f_autonumber, f_name, f_namepinyin, f_addtime, f_lastusetime) "
                           "VALUES (9999, 'newcomer', 'newcomer', NOW(), '2030-01-01')"),
            QStringLiteral("SELECT f_id FROM t_customers WHERE f_delete = 0 ORDER BY f_lastusetime DESC, f_id DESC"),
            [] {
                auto* d = new KVSofaCustomerListDialog;
                d->queryCustomers({}, true, true, true, false);
                return d;
            } });
    // The fill does not set f_nomoreuse, so the filter below relies on the column's default being
    // 0; f_delete works the same way for customers and suppliers.
    c.insert(QStringLiteral("styles"),
        { QStringLiteral("INSERT INTO t_sofastyles (f_stylename, f_stylenamepinyin, f_addtime, f_lastusetime) "
                         "SELECT CONCAT('style', s.seq), CONCAT('s', s.seq), NOW(), %1 FROM seq_0_to_249 s")
                .arg(lastUse),
            QStringLiteral("INSERT INTO t_sofastyles (f_stylename, f_addtime, f_lastusetime) "
                           "VALUES ('newcomer', NOW(), '2030-01-01')"),
            QStringLiteral("SELECT f_id FROM t_sofastyles WHERE f_nomoreuse = 0 ORDER BY f_lastusetime DESC, f_id DESC"),
            [] {
                auto* d = new KVSofaStyleListDialog;
                d->queryStyles({}, true, true, true);
                return d;
            } });
    c.insert(QStringLiteral("suppliers"),
        { QStringLiteral("INSERT INTO t_suppliers (f_autonumber, f_name, f_namepinyin, f_addtime, f_lastusetime) "
                         "SELECT 100 + s.seq, CONCAT('p', s.seq), CONCAT('p', s.seq), NOW(), %1 FROM seq_0_to_249 s")
                .arg(lastUse),
            QStringLiteral("INSERT INTO t_suppliers (f_autonumber, f_name, f_namepinyin, f_addtime, f_lastusetime) "
                           "VALUES (9999, 'newcomer', 'newcomer', NOW(), '2030-01-01')"),
            QStringLiteral("SELECT f_id FROM t_suppliers WHERE f_delete = 0 ORDER BY f_lastusetime DESC, f_id DESC"),
            [] {
                auto* d = new KVSofaSupplierListDialog;
                d->querySuppliers(true, true, true);
                return d;
            } });
    // The states cycle through 1, 2 and 3, so every row passes the filter. The times follow the
    // pattern of lastUse in hours instead of days, which puts ties and NULLs on the page
    // boundaries here as well.
    c.insert(QStringLiteral("orders not finished"),
        { QStringLiteral("INSERT INTO t_orders (f_orderno, f_state, f_addtime) SELECT CONCAT('D', s.seq), "
                         "1 + s.seq % 3, IF(s.seq % 4 = 0, NULL, '2025-01-01 08:00:00' + INTERVAL s.seq DIV 7 HOUR) "
                         "FROM seq_0_to_249 s"),
            QStringLiteral("INSERT INTO t_orders (f_orderno, f_state, f_addtime) VALUES ('Dnew', 2, '2030-01-01')"),
            QStringLiteral("SELECT f_id FROM t_orders WHERE f_state IN (1, 2, 3) ORDER BY f_addtime DESC, f_id DESC"),
            [] {
                auto* d = new KVSofaOrderListDialog;
                d->queryOrders(true, true, true);
                return d;
            } });
    // Sorted by f_id alone, so there are no ties. The late row comes first simply because it is
    // inserted last and gets the highest id; purchases, returned goods, send-outs and staff work
    // the same way.
    c.insert(QStringLiteral("advance money"),
        { QStringLiteral("INSERT INTO t_customer_advancemoney (f_addtime, f_advancetime, f_customerid, "
                         "f_advancemoney, f_advancemoneycount, f_paymenttypeid) "
                         "SELECT NOW(), NOW(), 0, s.seq, s.seq, 1 FROM seq_0_to_249 s"),
            QStringLiteral("INSERT INTO t_customer_advancemoney (f_addtime, f_advancetime, f_customerid, "
                           "f_advancemoney) VALUES (NOW(), NOW(), 0, 1)"),
            QStringLiteral("SELECT f_id FROM t_customer_advancemoney ORDER BY f_id DESC"),
            [] {
                auto* d = new KVSofaCustomerAdvanceMoneyListDialog;
                d->queryAdvanceMoney(true, true, true);
                return d;
            } });
    c.insert(QStringLiteral("purchases"),
        { QStringLiteral("INSERT INTO t_purchases (f_addtime, f_purchasetime, f_amount) "
                         "SELECT NOW(), NOW(), s.seq FROM seq_0_to_249 s"),
            QStringLiteral("INSERT INTO t_purchases (f_addtime, f_purchasetime, f_amount) VALUES (NOW(), NOW(), 1)"),
            QStringLiteral("SELECT f_id FROM t_purchases ORDER BY f_id DESC"),
            [] {
                auto* d = new KVSofaPurchaseAccountListDialog;
                d->queryPurchases(false, true, true);
                return d;
            } });
    // f_orderid and f_goodsenable are left to their defaults, which must be 0 and 1 for the rows
    // to pass the filter.
    c.insert(QStringLiteral("returned-goods stock"),
        { QStringLiteral("INSERT INTO t_goodsback (f_sendoutdetailid, f_customerid, f_randfornew, f_goodsno, "
                         "f_backtime) SELECT 0, 0, 1 + s.seq, CONCAT('G', s.seq), NOW() FROM seq_0_to_249 s"),
            QStringLiteral("INSERT INTO t_goodsback (f_sendoutdetailid, f_customerid, f_randfornew, f_goodsno) "
                           "VALUES (0, 0, 9999, 'Gnew')"),
            QStringLiteral("SELECT f_id FROM t_goodsback WHERE f_orderid = 0 AND f_goodsenable = 1 ORDER BY f_id DESC"),
            [] {
                auto* d = new KVSofaBackGoodsListDialog;
                d->queryBackGoods(true, true, true);
                return d;
            } });
    // States 1 to 3 in turn keep all rows within the filter, as with the orders.
    c.insert(QStringLiteral("send-outs not finished"),
        { QStringLiteral("INSERT INTO t_sendouts (f_sendoutno, f_customerid, f_state, f_addtime) "
                         "SELECT CONCAT('S', s.seq), 0, 1 + s.seq % 3, NOW() FROM seq_0_to_249 s"),
            QStringLiteral("INSERT INTO t_sendouts (f_sendoutno, f_customerid, f_state, f_addtime) "
                           "VALUES ('Snew', 0, 1, NOW())"),
            QStringLiteral("SELECT f_id FROM t_sendouts WHERE f_state IN (1, 2, 3) ORDER BY f_id DESC"),
            [] {
                auto* d = new KVSofaSendOutsListDialog;
                d->querySendouts(true, true, true);
                return d;
            } });
    c.insert(QStringLiteral("staff"),
        { QStringLiteral("INSERT INTO t_staffs (f_username, f_unamefirstpinyin, f_addtime) "
                         "SELECT CONCAT('w', s.seq), CONCAT('w', s.seq), NOW() FROM seq_0_to_249 s"),
            QStringLiteral("INSERT INTO t_staffs (f_username, f_unamefirstpinyin, f_addtime) "
                           "VALUES ('newcomer', 'n', NOW())"),
            QStringLiteral("SELECT f_id FROM t_staffs WHERE f_enable = 1 ORDER BY f_id DESC"),
            [] {
                auto* d = new KVSofaStaffListDialog;
                d->queryStaffs({}, true, true, true);
                return d;
            } });
    return c;
}

// A failed statement is logged and gives an empty list, which the callers notice because they
// compare the result with kRows or with the rows shown.
QList<qint64> ids(const QString& sql)
{
    QList<qint64> out;
    QSqlQuery q(KVTestDb::db());
    if (!q.exec(sql))
        qWarning() << q.lastError().text() << sql;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// Found by object name, which the nine dialogs have to share for these tests to drive them alike.
QTableView* tableOf(QDialog* d) { return d->findChild<QTableView*>(QStringLiteral("tableView")); }

// Reads the ids from column 0 of the view's model in display order, so a comparison with the
// expected page checks the order as well as the rows.
QList<qint64> shown(QDialog* d)
{
    QList<qint64> out;
    const QAbstractItemModel* m = tableOf(d)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data(Qt::EditRole).toLongLong();
    return out;
}

// The dialogs use one of two names for the page label. With neither present the empty text fails
// the comparison with "1/3".
QString label(QDialog* d)
{
    for (const char* name : { "lblPageInfo", "lblPageNumber" })
        if (auto* l = d->findChild<QLabel*>(QString::fromLatin1(name)))
            return l->text();
    return QString();
}

// A QVERIFY2 that fails in here returns only from this helper: the test is marked as failed, but
// its body runs on to the next comparison.
void click(QDialog* d, const char* button)
{
    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    QVERIFY2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Another workstation's statement, on a connection of its own.
bool onStation(const QString& sql)
{
    const QString name = QStringLiteral("otherstation");
    bool done = false;
    {
        // The inner block ends the life of the connection object before removeDatabase, which
        // would otherwise warn that the connection is still in use. The result is kept in a
        // variable outside for the same reason.
        QSqlDatabase db = KVTestDb::addConnection(name);
        done = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace

// The schema is created once, while init empties the tables before each test function and each of
// its data rows. The tests count on that: they expect exactly the rows they insert themselves.
class TestKeyedPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init()
    {
        QVERIFY(KVRulesFixture::clearBusinessTables());
        // conditionFollowsTheOrder reads the customers without a filter and expects 30 of them, so
        // a single leftover row would break it.
        QVERIFY(KVTestDb::exec(QStringLiteral("DELETE FROM t_customers")));
    }

    void pagesMatchOffsetPages_data()
    {
        QTest::addColumn<QString>("list");
        // keys() returns a list of its own, so the loop may outlive the temporary map. Only the
        // name travels as test data; the test looks the case up again.
        for (const QString& name : cases().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    // Walks through the three pages and back twice, first on an unchanged table and then with one
    // more row at the top. The expected pages are cut from a single list of ids.
    void pagesMatchOffsetPages()
    {
        QFETCH(QString, list);
        const ListCase c = cases().value(list);
        QVERIFY2(KVTestDb::exec(c.fill), qPrintable(KVTestDb::lastError()));
        // Read before the late row exists and not refreshed, so the second walk is still compared
        // with the original 250 rows.
        const QList<qint64> all = ids(c.order);
        QCOMPARE(all.size(), kRows);
        // mid stops at the end of the list: page(2) is rows 200 to 249, just 50 of them.
        auto page = [&all](int k) { return all.mid(k * 100, 100); };

        std::unique_ptr<QDialog> d(c.open());
        QCOMPARE(label(d.get()), QStringLiteral("1/3"));
        QCOMPARE(shown(d.get()), page(0));
        // Forward to the end and back to the start, each page by key from the one before.
        for (int k = 1; k < 3; ++k) {
            // With k at 1 this leads to the second page, whose label reads "2/3".
            click(d.get(), "btnNextPage");
            QCOMPARE(label(d.get()), QStringLiteral("%1/3").arg(k + 1));
            QCOMPARE(shown(d.get()), page(k));
        }
        // Starts from page 3, so the first click leads to page(1) and the second to page(0).
        for (int k = 1; k >= 0; --k) {
            click(d.get(), "btnPrevPage");
            QCOMPARE(label(d.get()), QStringLiteral("%1/3").arg(k + 1));
            QCOMPARE(shown(d.get()), page(k));
        }

        // A row that sorts first arrives between two clicks: by offset the next page would repeat
        // the last row of this one, and on the way back a row would be skipped.
        QVERIFY(onStation(c.first));
        // Page 1 is on screen with old rows 0 to 99. Continuing after row 99 gives rows 100 to
        // 199, whatever has been inserted above.
        for (int k = 1; k < 3; ++k) {
            click(d.get(), "btnNextPage");
            QCOMPARE(shown(d.get()), page(k));
        }
        // The last click asks for the 100 rows before old row 100. Those are rows 99 down to 0,
        // which fill the page, so the late row stays out of sight and page(0) still matches.
        for (int k = 1; k >= 0; --k) {
            click(d.get(), "btnPrevPage");
            QCOMPARE(shown(d.get()), page(k));
        }
    }

    // A clicked column pages by offset; with only two values in it, every row must still show on
    // exactly one page.
    void clickedSortShowsEveryRowOnce_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("column");
        // The number is the column's position in the dialog's table; it has to change here if
        // columns are moved there.
        QTest::newRow("orders by print count") << QStringLiteral("orders not finished") << 13;
        QTest::newRow("send-outs by print count") << QStringLiteral("send-outs not finished") << 12;
    }
    void clickedSortShowsEveryRowOnce()
    {
        QFETCH(QString, list);
        QFETCH(int, column);
        const ListCase c = cases().value(list);
        QVERIFY2(KVTestDb::exec(c.fill), qPrintable(KVTestDb::lastError()));
        // Gives all rows the same print count, so the clicked column settles nothing and only a
        // further sort column can keep the pages apart. Both tables are updated whichever list is
        // tested; the other one is empty.
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_orders SET f_printcount = 0")));
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_sendouts SET f_printcount = 0")));
        std::unique_ptr<QDialog> d(c.open());
        // Stands in for the click on the header: changing the indicator emits the same signal. The
        // first page is read only after this, since the sort changes which rows it holds.
        tableOf(d.get())->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        QList<qint64> seen = shown(d.get());
        for (int k = 1; k < 3; ++k) {
            click(d.get(), "btnNextPage");
            seen << shown(d.get());
        }
        // The length and the set work together: 250 rows shown that cover 250 different ids leave
        // no room for a repeat. The order is not compared.
        QCOMPARE(seen.size(), kRows);
        const QList<qint64> all = ids(c.order);
        QCOMPARE(QSet<qint64>(seen.begin(), seen.end()), QSet<qint64>(all.begin(), all.end()));
    }

    // The boundary conditions themselves, NULLs included, against the server: after every row
    // of a list with runs of ties, both ways, the rows that follow by key are those by offset.
    void conditionFollowsTheOrder_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::newRow("descending") << true;
        QTest::newRow("ascending") << false;
    }
    // Takes each of the 30 rows in turn as the boundary, asks for the rows after it and before it,
    // and compares them with the slices of the fully sorted list.
    void conditionFollowsTheOrder()
    {
        QFETCH(bool, descending);
        // Ten rows are NULL and the other twenty share four days, so most boundaries have
        // neighbours with an equal value, and some lie between dated rows and NULLs.
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "INSERT INTO t_customers (f_autonumber, f_name, f_lastusetime) SELECT 100 + s.seq, CONCAT('c', s.seq), "
            "IF(s.seq % 3 = 0, NULL, '2025-01-01' + INTERVAL s.seq % 4 DAY) FROM seq_0_to_29 s")));
        // The last number says where the column's value stands in the boundary row: 0 for
        // f_lastusetime and 1 for f_id, matching the SELECT below. The third is true for the
        // column that holds NULLs.
        const QVector<KVListPaging::SortColumn> sort { { QStringLiteral("f_lastusetime"), descending, true, 0 },
            { QStringLiteral("f_id"), descending, false, 1 } };
        const QString dir = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        // The reversed direction, used to read away from the boundary row towards the start of the
        // list.
        const QString rdir = descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        QSqlQuery all(KVTestDb::db());
        // A single arg fills both %1 marks, so the two columns run in the same direction.
        QVERIFY(all.exec(QStringLiteral("SELECT f_lastusetime, f_id FROM t_customers ORDER BY f_lastusetime%1, f_id%1")
                             .arg(dir)));
        QList<QVariantList> rows;
        while (all.next())
            rows << QVariantList { all.value(0), all.value(1) };
        QCOMPARE(rows.size(), 30);
        QList<qint64> order;
        for (const QVariantList& r : rows)
            order << r.at(1).toLongLong();
        for (int i = 0; i < rows.size(); ++i) {
            for (bool backwards : { false, true }) {
                QVariantList values;
                // values comes back with one entry for each placeholder of the condition, in their
                // order, so the binding below must keep that order.
                const QString cond = KVListPaging::afterCondition(sort, rows.at(i), backwards, values);
                QList<qint64> got;
                QSqlQuery q(KVTestDb::db());
                // arg applies only to the ORDER BY literal, because the call binds before the
                // plus; the condition's text is left alone.
                q.prepare(QStringLiteral("SELECT f_id FROM t_customers WHERE ") + cond
                    + QStringLiteral(" ORDER BY f_lastusetime%1, f_id%1").arg(backwards ? rdir : dir));
                for (const QVariant& v : values)
                    q.addBindValue(v);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                while (q.next())
                    got << q.value(0).toLongLong();
                // For row 2 the rows before are 0 and 1. At the ends, row 0 backwards and row 29
                // forwards, the expected list is empty and the condition must match nothing.
                QList<qint64> expected = backwards ? order.mid(0, i) : order.mid(i + 1);
                // The backwards query returns the nearest row first, so rows 0 and 1 are expected
                // as 1, 0.
                if (backwards)
                    std::reverse(expected.begin(), expected.end());
                QCOMPARE(got, expected);
            }
        }
    }

    // Only the page beside the one shown, with the same conditions, is asked for by key.
    void keysOnlyFromTheNeighbour()
    {
        // Here the last number is a column of the model filled below: the date stands in column 1
        // and the id in column 0.
        KVListPaging::PageKeys keys { { QStringLiteral("c.f_lastusetime"), true, true, 1 },
            { QStringLiteral("c.f_id"), true, false, 0 } };
        // A page of three rows, newest first: ids 30, 29, 28 with the dates 2025-01-03, 2025-01-02
        // and 2025-01-01. The first and last rows supply the keys expected further down.
        QStandardItemModel model(3, 2);
        for (int r = 0; r < 3; ++r) {
            model.setData(model.index(r, 0), 30 - r);
            model.setData(model.index(r, 1), QStringLiteral("2025-01-0%1").arg(3 - r));
        }
        const QString select = QStringLiteral("SELECT c.f_id FROM t_customers c");
        const QString table = QStringLiteral("t_customers c");
        const QString key = QStringLiteral("c.f_id");
        // The OR is there on purpose: without brackets around it, an AND added behind would bind
        // to its second half only. The placeholder shows that the list's own values stay in front
        // of the key values.
        const QString where = QStringLiteral(" WHERE c.f_delete = 0 OR c.f_id = ?");
        auto ask = [&](int page, QVariantList& values) {
            // The 3 is the page size and pages count from 0, so page 2 by offset starts at row 6.
            return keys.page(select, table, key, where, values, 3, page);
        };
        // values goes in with the list's own value and may come back with key values added, so it
        // is set afresh before each later request.
        QVariantList values { 7 };
        // No page has been remembered yet, so there is no key to start from and the offset is
        // used.
        QVERIFY(ask(2, values).contains(QLatin1String("OFFSET 6")));
        // The sequence for a page by key is a query, remember with the rows shown and their page
        // number, turned with the direction, then the next query.
        keys.remember(&model, 2);

        // Next: after the last row, the conditions kept as one group.
        keys.turned(1);
        values = { 7 };
        QString sql = ask(3, values);
        QVERIFY2(!sql.contains(QLatin1String("OFFSET")), qPrintable(sql));
        QVERIFY2(sql.contains(QLatin1String("WHERE (c.f_delete = 0 OR c.f_id = ?) AND ")), qPrintable(sql));
        // The bracket after the limit shows that the limited, sorted read sits in a subselect.
        QVERIFY2(sql.contains(QLatin1String(" ORDER BY c.f_lastusetime DESC, c.f_id DESC LIMIT 3)")), qPrintable(sql));
        // The list's 7 comes first, then the last row's date twice and its id 28 to settle equal
        // dates.
        QCOMPARE(values, (QVariantList { 7, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-01"), 28 }));

        // Previous: before the first row, read backwards.
        keys.remember(&model, 2);
        // Each attempt remembers page 2 again and makes its own turn, so it does not lean on what
        // the one before left behind.
        keys.turned(-1);
        values = { 7 };
        sql = ask(1, values);
        // Both directions are flipped so that the limit keeps the three rows nearest to the
        // current page; in list order it would keep the first three of the whole list.
        QVERIFY2(sql.contains(QLatin1String(" ORDER BY c.f_lastusetime ASC, c.f_id ASC LIMIT 3)")), qPrintable(sql));
        // Now the keys come from the first row of the model: 2025-01-03 and id 30.
        QCOMPARE(values, (QVariantList { 7, QStringLiteral("2025-01-03"), QStringLiteral("2025-01-03"), 30 }));

        // Other conditions, a page that is not the neighbour, or no turn at all: by offset.
        keys.remember(&model, 2);
        keys.turned(1);
        // Page 3 is the neighbour, but 8 in place of 7 makes it a different list, so the
        // remembered row is no valid starting point.
        values = { 8 };
        QVERIFY(ask(3, values).contains(QLatin1String("OFFSET 9")));
        keys.remember(&model, 2);
        keys.turned(1);
        values = { 7 };
        // The turn pointed forward from page 2 to page 3, yet page 2 itself is requested again, as
        // in a reload.
        QVERIFY(ask(2, values).contains(QLatin1String("OFFSET 6")));
        keys.remember(&model, 2);
        values = { 7 };
        // Page 3 lies beside page 2, but without a call to turned that alone is not enough.
        QVERIFY(ask(3, values).contains(QLatin1String("OFFSET 9")));

        // An empty page leaves nothing to continue from.
        QStandardItemModel empty(0, 2);
        // With no rows there is neither a first nor a last one to take a key from, even though the
        // turn and the page number fit.
        keys.remember(&empty, 2);
        keys.turned(1);
        values = { 7 };
        QVERIFY(ask(3, values).contains(QLatin1String("OFFSET 9")));
    }
};

KV_TEST_MAIN(TestKeyedPages)
#include "tst_keyedpages.moc"
