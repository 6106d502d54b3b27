// The stored list counters: the triggers keep each equal to the COUNT(*) of its rows through
// inserts, state changes, deletes and rolled-back transactions, also when two connections write at
// once; the check finds a counter that is off and the fill mends it.
#include "kvlistcounts.h"
#include "kvrulesfixture.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>

using namespace KVRulesFixture;

namespace {
// The stored value of one counter, or -1 when its row is missing or the query fails, so that a
// missing counter is not taken for one that stands at 0.
qint64 counter(const QString& name)
{
    QSqlQuery q(KVTestDb::db());
    q.prepare(QStringLiteral("SELECT f_count FROM t_listcounts WHERE f_name = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The number of counters that differ from their rows; a missing counter row counts as wrong too.
// Tests call it beside a check of one counter, to catch a change that mended one and spoiled
// another.
qint64 wrongCounters() { return KVTestDb::scalar(KVListCounts::checkStatement()).toLongLong(); }

// A test machine under load may take a while; the waits below end as soon as their state shows.
const int kPatienceMs = 60000;

// Waits until the session's transaction waits for a row lock; false when it never does.
bool waitsForLock(qint64 connectionId)
{
    // Polls InnoDB's transaction list from the main test connection, so the waiting session needs
    // no part in it. A failed query counts as "not waiting yet" and is tried again until the time
    // is up.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kPatienceMs) {
        QSqlQuery q(KVTestDb::db());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx "
                                 "WHERE trx_state = 'LOCK WAIT' AND trx_mysql_thread_id = ?"));
        q.addBindValue(connectionId);
        if (q.exec() && q.next() && q.value(0).toInt() > 0)
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Closes a station's session on every way out of a test, which rolls back what it left open, so
// that a failed test does not hold rows that the next one needs.
class StationGuard {
public:
    // Declare the guard before the QSqlDatabase and QSqlQuery of its station. Locals are destroyed
    // in reverse order, so those handles are gone when the guard closes the session, as Qt asks
    // before a connection is removed.
    explicit StationGuard(const QString& name)
        : m_name(name)
    {
    }
    ~StationGuard() { KVTestDb::closeStation(m_name); }

private:
    // A copy would close the session as soon as it went out of scope, while the test still uses
    // it.
    Q_DISABLE_COPY(StationGuard)
    QString m_name;
};

// Waits for a station's thread on every way out of a test, after the sessions it waits for closed.
class ThreadGuard {
public:
    // Takes over the thread: the guard deletes it, and nobody else may.
    explicit ThreadGuard(QThread* thread)
        : m_thread(thread)
    {
    }
    ~ThreadGuard()
    {
        // Deleting a QThread that still runs aborts the program, so the wait comes first. For a
        // thread that was never started wait() returns at once, so a test may fail before start()
        // without hanging here.
        m_thread->wait();
        delete m_thread;
    }

private:
    Q_DISABLE_COPY(ThreadGuard)
    QThread* m_thread;
};
} // namespace

class TestListCounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void newDatabaseHasEveryCounter();
    void followsWrites_data();
    void followsWrites();
    void checkFindsAndFillMends();
    void twoStationsChangeStatesAtOnce();
    void otherChangesLeaveTheCountersUnlocked();
};

// Runs once before all tests. When the schema cannot be created the check fails here, and Qt Test
// skips the tests instead of failing each of them.
void TestListCounts::initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }

// Runs before every test and every data row, which is why the rows can use the same fixed ids,
// such as order 1, again and again.
void TestListCounts::init() { QVERIFY(clearBusinessTables()); }

void TestListCounts::newDatabaseHasEveryCounter()
{
    QStringList names = KVListCounts::names();
    names.sort();
    // Comparing the whole sorted list finds a counter that was never created as well as one that
    // the program does not know. Both sides are sorted, so the order of names() does not matter.
    QCOMPARE(KVTestDb::rows("SELECT f_name FROM t_listcounts ORDER BY f_name"), names.join(QLatin1Char('|')));
    QCOMPARE(wrongCounters(), qint64(0));
    // The seeded factory-stock customer is counted from the start.
    QCOMPARE(counter(KVListCounts::activeCustomers()), qint64(1));
}

// Each row runs its setup, then its writes in one transaction that is committed or rolled back,
// and names the one counter to read afterwards with its expected value.
void TestListCounts::followsWrites_data()
{
    QTest::addColumn<QStringList>("setup"); // committed before the writes
    QTest::addColumn<QStringList>("writes"); // one transaction
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<qint64>("expected");

    // arg() replaces every occurrence of a marker, so order.arg(1).arg(2) gives id 1, number 'N1'
    // and state 2.
    const QString order = QStringLiteral("INSERT INTO t_orders (f_id, f_orderno, f_state) VALUES (%1, 'N%1', %2)");
    const QString sendout
        = QStringLiteral("INSERT INTO t_sendouts (f_id, f_sendoutno, f_customerid, f_state) VALUES (%1, 'S%1', 1, %2)");
    // %1 fills both the id and f_randfornew, %2 is the order and %3 the enabled flag; the order
    // decides which kind of goods the row counts as.
    const QString goods = QStringLiteral("INSERT INTO t_goodsback (f_id, f_randfornew, f_sendoutdetailid, f_customerid, "
                                         "f_orderid, f_goodsenable) VALUES (%1, %1, 0, 1, %2, %3)");
    const QString state2 = KVListCounts::orderState(2);

    QTest::newRow("order inserted") << QStringList() << QStringList { order.arg(1).arg(2) } << true << state2
                                    << qint64(1);
    // One statement has to count row by row: 'A' and 'B' bring state 4 to 2, while 'C' goes to
    // state 2.
    QTest::newRow("orders in one multi-row insert")
        << QStringList()
        << QStringList { "INSERT INTO t_orders (f_orderno, f_state) VALUES ('A', 4), ('B', 4), ('C', 2)" } << true
        << KVListCounts::orderState(4) << qint64(2);
    QTest::newRow("order state changed") << QStringList { order.arg(1).arg(2) }
                                         << QStringList { "UPDATE t_orders SET f_state = 4 WHERE f_id = 1" } << true
                                         << state2 << qint64(0);
    QTest::newRow("order changed, its state kept")
        << QStringList { order.arg(1).arg(2) } << QStringList { "UPDATE t_orders SET f_prices = 5 WHERE f_id = 1" }
        << true << state2 << qint64(1);
    // Only the old state has a counter here, so it drops from 1 to 0 and nothing rises in
    // exchange.
    QTest::newRow("order to a state no list counts")
        << QStringList { order.arg(1).arg(2) } << QStringList { "UPDATE t_orders SET f_state = 0 WHERE f_id = 1" }
        << true << state2 << qint64(0);
    // The old state is NULL, and in SQL a comparison with NULL is never true. The change must
    // still be noticed and raise the counter of state 3.
    QTest::newRow("order from no state to one")
        << QStringList { order.arg(1).arg("NULL") }
        << QStringList { "UPDATE t_orders SET f_state = 3 WHERE f_id = 1" } << true << KVListCounts::orderState(3)
        << qint64(1);
    QTest::newRow("orders deleted") << QStringList { order.arg(1).arg(5), order.arg(2).arg(5) }
                                    << QStringList { "DELETE FROM t_orders WHERE f_id = 1" } << true
                                    << KVListCounts::orderState(5) << qint64(1);
    QTest::newRow("order insert rolled back")
        << QStringList() << QStringList { order.arg(1).arg(2) } << false << state2 << qint64(0);
    // Inside the transaction the order moves from 2 to 3 and is then deleted. The rollback has to
    // undo the counter changes along with the row, so state 2 stands at 1 again.
    QTest::newRow("state change rolled back")
        << QStringList { order.arg(1).arg(2) }
        << QStringList { "UPDATE t_orders SET f_state = 3 WHERE f_id = 1", "DELETE FROM t_orders WHERE f_id = 1" }
        << false << state2 << qint64(1);

    QTest::newRow("send-out paid") << QStringList { sendout.arg(1).arg(2) }
                                   << QStringList { "UPDATE t_sendouts SET f_state = 4 WHERE f_id = 1" } << true
                                   << KVListCounts::sendoutState(4) << qint64(1);
    QTest::newRow("send-out deleted") << QStringList { sendout.arg(1).arg(1) }
                                      << QStringList { "DELETE FROM t_sendouts WHERE f_id = 1" } << true
                                      << KVListCounts::sendoutState(1) << qint64(0);

    // The seeded customer is counted as well, so adding number 50 gives 2, and marking or removing
    // it gives 1.
    const QString customer = QStringLiteral("INSERT INTO t_customers (f_id, f_name, f_autonumber) VALUES (50, 'K', 50)");
    QTest::newRow("customer inserted") << QStringList() << QStringList { customer } << true
                                       << KVListCounts::activeCustomers() << qint64(2);
    // The row stays in the table; f_delete = 1 alone takes it out of the count.
    QTest::newRow("customer marked deleted")
        << QStringList { customer } << QStringList { "UPDATE t_customers SET f_delete = 1 WHERE f_id = 50" } << true
        << KVListCounts::activeCustomers() << qint64(1);
    QTest::newRow("customer removed") << QStringList { customer }
                                      << QStringList { "DELETE FROM t_customers WHERE f_id = 50" } << true
                                      << KVListCounts::activeCustomers() << qint64(1);

    using G = KVListCounts::Goods;
    QTest::newRow("returned goods taken out of use")
        << QStringList { goods.arg(1).arg(0).arg(1) }
        << QStringList { "UPDATE t_goodsback SET f_goodsenable = 0 WHERE f_id = 1" } << true
        << KVListCounts::goods(G::Returned, true) << qint64(0);
    // Order 0 stands for returned goods. Setting order 9 moves the row to the goods from orders,
    // and it stays enabled.
    QTest::newRow("goods given an order") << QStringList { goods.arg(1).arg(0).arg(1) }
                                          << QStringList { "UPDATE t_goodsback SET f_orderid = 9 WHERE f_id = 1" }
                                          << true << KVListCounts::goods(G::FromOrders, true) << qint64(1);
    // NULL is not the same as 0: goods with a NULL order count as Other, and a NULL flag counts as
    // not enabled.
    QTest::newRow("goods of no order") << QStringList() << QStringList { goods.arg(1).arg("NULL").arg("NULL") }
                                       << true << KVListCounts::goods(G::Other, false) << qint64(1);
    QTest::newRow("goods of an order deleted")
        << QStringList { goods.arg(1).arg(3).arg(1), goods.arg(2).arg(3).arg(1) }
        << QStringList { "DELETE FROM t_goodsback WHERE f_id = 2" } << true << KVListCounts::goods(G::FromOrders, true)
        << qint64(1);

    const QString advance
        = QStringLiteral("INSERT INTO t_customer_advancemoney (f_id, f_customerid, f_advancemoney) VALUES (%1, 1, 100)");
    // The setup leaves one movement, the transaction adds a second and removes the first: 1 + 1 -
    // 1 = 1.
    QTest::newRow("advance money booked, one movement removed")
        << QStringList { advance.arg(1) } << QStringList { advance.arg(2), "DELETE FROM t_customer_advancemoney WHERE f_id = 1" }
        << true << KVListCounts::advanceMoney() << qint64(1);
    // No f_id is given, so the database assigns one and the same statement can run twice in a row.
    const QString purchase = QStringLiteral("INSERT INTO t_purchases (f_supplierid, f_amount) VALUES (1, 100)");
    QTest::newRow("purchase booked") << QStringList() << QStringList { purchase, purchase } << true
                                     << KVListCounts::purchases() << qint64(2);
    QTest::newRow("purchase rolled back") << QStringList { purchase } << QStringList { purchase } << false
                                          << KVListCounts::purchases() << qint64(1);
}

void TestListCounts::followsWrites()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, writes);
    QFETCH(bool, commit);
    QFETCH(QString, counter);
    QFETCH(qint64, expected);

    for (const QString& sql : setup)
        QVERIFY2(KVTestDb::exec(sql), qPrintable(KVTestDb::lastError()));
    QSqlQuery q(KVTestDb::db());
    // The transaction is opened in SQL on the connection that counter() reads from, so the values
    // checked below are those left after the COMMIT or ROLLBACK.
    QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
    for (const QString& sql : writes)
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")));

    // The fetched variable named counter hides the function, hence the leading "::".
    QCOMPARE(::counter(counter), expected);
    // The row names only one counter. This check covers its counterpart: after a change from state
    // 2 to 4, for example, state 4 must have risen as well.
    QCOMPARE(wrongCounters(), qint64(0));
}

void TestListCounts::checkFindsAndFillMends()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_purchases (f_supplierid, f_amount) VALUES (1, 100)"));
    // Writing to t_listcounts directly goes past the triggers. With one purchase in the table, 7
    // is wrong; the row deleted next is the other kind of fault.
    QVERIFY(KVTestDb::exec("UPDATE t_listcounts SET f_count = 7 WHERE f_name = 'purchases'"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_listcounts WHERE f_name = 'advancemoney'"));
    QCOMPARE(wrongCounters(), qint64(2));

    QString error;
    QVERIFY2(KVListCounts::fill(KVTestDb::db(), &error), qPrintable(error));
    QCOMPARE(wrongCounters(), qint64(0));
    QCOMPARE(counter(KVListCounts::purchases()), qint64(1));
    // 0 and not -1: fill() has put the missing row back, besides correcting the wrong number.
    QCOMPARE(counter(KVListCounts::advanceMoney()), qint64(0));
}

// Station A moves an order from 2 to 3 and holds its transaction open; station B moves another
// from 3 to 2, so it needs the same two counter rows the other way round. B waits for A instead
// of deadlocking, and once both committed the counters are right.
void TestListCounts::twoStationsChangeStatesAtOnce()
{
    // The start is one order in state 2 and two in state 3. A and B change different orders, so
    // only the counter rows can make them wait for each other.
    QVERIFY(KVTestDb::exec("INSERT INTO t_orders (f_id, f_orderno, f_state) VALUES (1, 'A', 2), (2, 'B', 3), (3, 'C', 3)"));
    // 0 while B is connecting, -1 when it could not, otherwise its MySQL connection id. Both
    // threads use it, hence atomic.
    std::atomic<qint64> connectionB { 0 };
    std::atomic<bool> doneB { false };
    QString errorB = QStringLiteral("not run");
    QThread* stationB = QThread::create([&connectionB, &doneB, &errorB]() {
        const QString nameB = QStringLiteral("kvt_station_b");
        {
            // Opened inside the thread, because Qt allows a connection to be used only by the
            // thread that created it. The inner block destroys the query and the handle before
            // closeStation() runs.
            QSqlDatabase b = KVTestDb::openStation(nameB);
            QSqlQuery q(b);
            if (!b.isOpen() || !q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next()) {
                errorB = b.lastError().text();
                connectionB = -1;
            } else {
                const qint64 id = q.value(0).toLongLong();
                // B waits for A as long as this test looks for the wait, not the program's
                // shorter limit, which a loaded machine can outlast between two looks.
                q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 120"));
                // Set only after the longer lock limit is in place, since the main thread takes
                // the id as the sign that B is ready.
                connectionB = id;
                if (q.exec(QStringLiteral("START TRANSACTION"))
                    && q.exec(QStringLiteral("UPDATE t_orders SET f_state = 2 WHERE f_id = 2"))
                    && q.exec(QStringLiteral("COMMIT")))
                    errorB.clear();
                else
                    errorB = q.lastError().text();
            }
        }
        KVTestDb::closeStation(nameB);
        // Must stay last: errorB is a plain QString, which the main thread reads only once doneB
        // shows that B no longer writes it.
        doneB = true;
    });
    // Declared after the variables that the thread refers to, and before closeA. On a failed check
    // A's session closes first and frees its locks, then B is waited for, and only then do the
    // shared variables go.
    const ThreadGuard joinB(stationB);

    const QString nameA = QStringLiteral("kvt_station_a");
    const StationGuard closeA(nameA);
    QSqlDatabase a = KVTestDb::openStation(nameA);
    QVERIFY2(a.isOpen(), qPrintable(a.lastError().text()));
    QSqlQuery qa(a);
    QVERIFY(qa.exec(QStringLiteral("START TRANSACTION")));
    QVERIFY(qa.exec(QStringLiteral("UPDATE t_orders SET f_state = 3 WHERE f_id = 1")));

    // B starts only when A already holds its counter rows; started earlier, B could take them
    // first and there would be no wait to see.
    stationB->start();
    QElapsedTimer started;
    started.start();
    while (connectionB == 0 && started.elapsed() < kPatienceMs)
        QThread::msleep(5);
    // Covers both failures: still 0 when the time ran out, and -1 when B reported an error.
    QVERIFY2(connectionB > 0, "station B could not connect");
    QVERIFY2(waitsForLock(connectionB),
        qPrintable(QStringLiteral("station B never waited for station A's counter rows (%1)")
                       .arg(doneB ? QStringLiteral("B ended: ") + errorB : QStringLiteral("B still running"))));

    // A goes on while B waits, and commits.
    QVERIFY(qa.exec(QStringLiteral("UPDATE t_orders SET f_state = 4 WHERE f_id = 3")));
    QVERIFY(qa.exec(QStringLiteral("COMMIT")));
    // The clock has run since B was started, so the doubled limit includes the time already spent
    // on waiting for the lock.
    while (!doneB && started.elapsed() < 2 * kPatienceMs)
        QThread::msleep(5);
    QVERIFY2(doneB, "station B did not finish after station A committed");
    QVERIFY2(errorB.isEmpty(), qPrintable(errorB));
    // Order 1 went from 2 to 3, order 2 from 3 to 2 and order 3 from 3 to 4, which leaves one
    // order in each state.
    QCOMPARE(counter(KVListCounts::orderState(2)), qint64(1));
    QCOMPARE(counter(KVListCounts::orderState(3)), qint64(1));
    QCOMPARE(counter(KVListCounts::orderState(4)), qint64(1));
    QCOMPARE(wrongCounters(), qint64(0));
}

// A write that changes no counted column touches no counter row: it does not wait for another
// station's open state change, which holds those rows until it commits.
void TestListCounts::otherChangesLeaveTheCountersUnlocked()
{
    // Two orders in the same state: A locks the first and the main connection writes the second,
    // so the order rows do not collide and only a shared counter row could block.
    QVERIFY(KVTestDb::exec("INSERT INTO t_orders (f_id, f_orderno, f_state) VALUES (1, 'A', 2), (2, 'B', 2)"));
    QVERIFY(KVTestDb::exec("INSERT INTO t_goodsback (f_id, f_randfornew, f_sendoutdetailid, f_customerid, f_orderid) "
                           "VALUES (1, 1, 0, 1, 0), (2, 2, 0, 1, 0)"));
    const QString nameA = QStringLiteral("kvt_station_a");
    const StationGuard closeA(nameA);
    QSqlDatabase a = KVTestDb::openStation(nameA);
    QVERIFY2(a.isOpen(), qPrintable(a.lastError().text()));
    QSqlQuery qa(a);
    QVERIFY(qa.exec(QStringLiteral("START TRANSACTION")));
    QVERIFY(qa.exec(QStringLiteral("UPDATE t_orders SET f_state = 3 WHERE f_id = 1")));
    QVERIFY(qa.exec(QStringLiteral("UPDATE t_goodsback SET f_goodsenable = 0 WHERE f_id = 1")));

    // A lock wait would end in an error after a second instead of passing.
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
    // f_state is named in the SET list but keeps its value 2. The triggers must compare the old
    // and the new state; reacting to every update would run into A's lock.
    QVERIFY2(q.exec(QStringLiteral("UPDATE t_orders SET f_prices = 100, f_state = 2 WHERE f_id = 2")),
        qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("UPDATE t_goodsback SET f_reoutid = 5 WHERE f_id = 2")),
        qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("COMMIT")));
    // The main connection is shared with the other tests, so the one-second limit must not stay on
    // it.
    QVERIFY(q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT")));

    // A commits only now, so the writes above passed while its counter rows were still locked.
    QVERIFY(qa.exec(QStringLiteral("COMMIT")));
    QCOMPARE(wrongCounters(), qint64(0));
}

KV_TEST_MAIN(TestListCounts)
#include "tst_listcounts.moc"
