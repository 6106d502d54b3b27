/*
 * Runs KVDBGlobal's send-out, balance and stock functions against a real test database and checks
 * the rows they leave behind. A test typically fills tables through the fixture helpers, calls the
 * function and reads the result back with plain SQL, while a KVMessageRecorder counts the message
 * boxes and a QSignalSpy the refresh signals. The tests share one database connection and one
 * clock setting, so both are put back to a known state around each test. Some tests also change
 * the schema or occupy keys to force errors, and undo the schema change before checking the
 * outcome.
 */
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTime>

using namespace KVRulesFixture;

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around each test
// and each of its data rows. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestSendoutRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendoutMoney_data();
    void sendoutMoney();
    void expressNo_data();
    void expressNo();
    void expressNoNeverWithoutShipping();
    void expressNoWaitsForACancelElsewhere();
    void moneySignalWaitsForTheCommit();
    void unpaidByState_data();
    void unpaidByState();
    void todayReceipts();
    void sumsPastTwoToThe31();
    void failedReadLeavesMoneyAlone();
    void balancesAndNumbers();
    void goodsColorSizeText();
    void stockInsertRetriesTakenKey();
    void stockInsertGivesUpAfterHundredTakenKeys();
    void stockInsertStopsAtOtherErrors();
    void migrateLinksOnce();

private:
    int finishedLine(int customer);
    static qint64 executedStatements();
    void takeKeys(int from, int count);
};

// A failure here keeps Qt Test from running any of the tests, so none of them has to check for a
// missing schema.
void TestSendoutRules::initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestDb::lastError())); }

void TestSendoutRules::init()
{
    QVERIFY(clearBusinessTables());
    // This fixes only what is read through KVClock. QTime::currentTime() and the server's now() go
    // on running, and the key and date tests below depend on those.
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 9, 14), QTime(10, 30, 15)));
}

// Qt Test calls this after a failed test too, so a fixed time does not outlive the test that set
// it.
void TestSendoutRules::cleanup() { KVClock::reset(); }

// Builds style, colour, order and line, then marks the line as complete with f_workcomplete=2, the
// value that lets it become a stock entry. Returns the id of the line.
int TestSendoutRules::finishedLine(int customer)
{
    // Static, so it counts on through the whole run: successive calls create "Roma 1", "Roma 2"
    // and so on, even within one test.
    static int styles = 0;
    const int style = addStyle(QStringLiteral("Roma %1").arg(++styles));
    const int color = addStyleColor(style, QStringLiteral("Sand"));
    const int order = addOrder(style, color);
    const int line = addLine(order, customer);
    KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_detailno='2021-0901-01', f_workcomplete=2 where f_id=%1")
            .arg(line));
    return line;
}

// Tells how many prepared statements this connection has executed. Tests take the difference of
// two readings to learn how many statements a KVDBGlobal call needed, which reveals retries that
// leave no other trace.
qint64 TestSendoutRules::executedStatements()
{
    // The counter belongs to the session, so it must be read on the connection that does the work.
    // The query is sent as plain text, not prepared, and so does not raise the count itself.
    QSqlQuery q(KVTestDb::db());
    q.exec(QStringLiteral("show session status like 'Com_stmt_execute'"));
    return q.next() ? q.value(1).toLongLong() : -1;
}

// The keys count the milliseconds of the day: a window of them must not wrap at midnight.
static void waitPastMidnight(int windowMs)
{
    // With a window of 5000 the limit is 86395000. At 86398000 the wait is 2100 ms, which ends
    // about 100 ms into the new day; at 86390000 there is no wait.
    const int now = QTime::currentTime().msecsSinceStartOfDay();
    if (now > 86400000 - windowMs)
        QTest::qWait(86400000 - now + 100);
}

// Occupies the new-row keys of the next milliseconds, as other workstations' inserts would.
void TestSendoutRules::takeKeys(int from, int count)
{
    // MariaDB cuts a recursive query off at this many steps. The limit has to exceed count, or
    // fewer keys than asked for would be occupied.
    QVERIFY(KVTestDb::exec(QStringLiteral("set session max_recursive_iterations=%1").arg(count + 10)));
    // The recursion yields n from 0 to count-1, one row per key: takeKeys(now, 80) occupies now to
    // now+79. The rows name no order line, so queries on f_orderdetailid can tell them from real
    // stock entries.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_randfornew,f_goodsenable) "
                       "with recursive s(n) as (select 0 union all select n+1 from s where n<%2) "
                       "select 0,0,%1+n,0 from s")
            .arg(from)
            .arg(count - 1)));
}

void TestSendoutRules::sendoutMoney_data()
{
    // The amount left is the sum of lines minus discount minus the sum of receipts. The state
    // column is the one before the update, expectedState the one after it.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<int>>("receipts");
    QTest::addColumn<int>("discount");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("expectedState");

    // 6000+4000-1000-4000 leaves 5000, so the shipped send-out moves from state 2 to 3.
    QTest::newRow("part paid") << QList<int> { 6000, 4000 } << QList<int> { 4000 } << 1000 << 2 << 4000
                               << 5000 << 3;
    // 10000-1000-9000 leaves exactly 0, which turns state 3 into 4.
    QTest::newRow("paid in full") << QList<int> { 6000, 4000 } << QList<int> { 4000, 5000 } << 1000 << 3
                                  << 9000 << 0 << 4;
    // Without lines the money is still worked out, 0-100-300 = -400, but the receipt does not move
    // the state.
    QTest::newRow("no lines keeps state")
        << QList<int> {} << QList<int> { 300 } << 100 << 2 << 300 << -400 << 2;
    QTest::newRow("nothing received, unshipped")
        << QList<int> { 10000 } << QList<int> {} << 0 << 1 << 0 << 10000 << 1;
    QTest::newRow("nothing received, shipped")
        << QList<int> { 10000 } << QList<int> {} << 0 << 2 << 0 << 10000 << 2;
    // 10000-12000 leaves -2000. Only a remainder of exactly 0 gives state 4 in these rows; an
    // overpaid send-out ends in state 3.
    QTest::newRow("more received than due")
        << QList<int> { 10000 } << QList<int> { 12000 } << 0 << 2 << 12000 << -2000 << 3;
    // 5000-5000 leaves 0 with no receipt at all, and that is enough for state 4.
    QTest::newRow("discount covers all") << QList<int> { 5000 } << QList<int> {} << 5000 << 2 << 0 << 0 << 4;
}

void TestSendoutRules::sendoutMoney()
{
    QFETCH(QList<int>, lines);
    QFETCH(QList<int>, receipts);
    QFETCH(int, discount);
    QFETCH(int, state);
    QFETCH(int, received);
    QFETCH(int, left);
    QFETCH(int, expectedState);

    const int customer = addCustomer(QStringLiteral("Lin"));
    const int sendout = addSendout(customer, state, discount);
    // A second send-out of the same customer that is not recalculated. Its line of 777 would show
    // up in the totals if the sums were taken by customer instead of by send-out.
    const int other = addSendout(customer, 2);
    addSendoutLine(other, 777);
    int receivable = 0;
    for (int prices : lines) {
        addSendoutLine(sendout, prices);
        receivable += prices;
    }
    for (int money : receipts)
        addReceipt(sendout, customer, money);

    // The spy has to exist before the call, as it records only signals emitted after its creation.
    QSignalSpy spy(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh);
    QVERIFY(KVDBGlobal::updateSendoutMoney(sendout));
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec(
        QStringLiteral("select f_prices, f_moneyreceive, f_moneyleft, f_state from t_sendouts where f_id=%1")
            .arg(sendout)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), receivable);
    QCOMPARE(q.value(1).toInt(), received);
    QCOMPARE(q.value(2).toInt(), left);
    QCOMPARE(q.value(3).toInt(), expectedState);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), sendout);
    // f_prices is still 0 although a line exists, so the update wrote to the requested row alone.
    QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(other)), qint64(0));
}

void TestSendoutRules::expressNo_data()
{
    // The shipped column is both the expected return value and the answer to whether number and
    // time are stored; the two must agree.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<int>("expectedState");
    // Only this row changes state, from 1 to 2. A send-out in state 3 has already shipped and just
    // gets its number replaced.
    QTest::newRow("waiting to ship") << 1 << true << true << true << 2;
    QTest::newRow("part paid takes a new number, keeps its state") << 3 << true << true << true << 3;
    // Cancelled, emptied or finished elsewhere after the button was offered: nothing is stored.
    QTest::newRow("cancelled") << 5 << true << true << false << 5;
    QTest::newRow("without lines") << 1 << true << false << false << 1;
    QTest::newRow("without customer") << 1 << false << true << false << 1;
    QTest::newRow("complete") << 4 << true << true << false << 4;
}

void TestSendoutRules::expressNo()
{
    QFETCH(int, state);
    QFETCH(bool, withCustomer);
    QFETCH(bool, withLine);
    QFETCH(bool, shipped);
    QFETCH(int, expectedState);
    KVMessageRecorder boxes;
    const int sendout = addSendout(withCustomer ? addCustomer(QStringLiteral("Lin")) : 0, state);
    if (withLine)
        addSendoutLine(sendout, 5000);
    // The quote and the semicolon must come back from the column unchanged. Text pasted into the
    // statement would end at the quote and fail.
    const QString express = QStringLiteral("SF 1234'5; drop table t_sendouts");
    const QDateTime when(QDate(2021, 9, 13), QTime(8, 0));
    QCOMPARE(KVDBGlobal::setSendoutExpressNo(sendout, express, when), shipped);
    // A refused send-out is an ordinary outcome here: the call returns false without showing a
    // message box.
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)),
        qint64(expectedState));
    // A refused row may hold null or an empty text. ifnull() makes both read as '', which compares
    // equal to QString().
    QCOMPARE(text(QStringLiteral("select ifnull(f_expressno,'') from t_sendouts where f_id=%1").arg(sendout)),
        shipped ? express : QString());
    // A null column converts to an invalid QDateTime, which equals the default-constructed one
    // expected for refused rows.
    QCOMPARE(
        KVTestDb::scalar(QStringLiteral("select f_expresstime from t_sendouts where f_id=%1").arg(sendout))
            .toDateTime(),
        shipped ? when : QDateTime());
}

// Number, time and state have to be stored together or not at all, even when the database fails
// during the change.
void TestSendoutRules::expressNoNeverWithoutShipping()
{
    const int sendout = addSendout(addCustomer(QStringLiteral("Lin")), 1);
    addSendoutLine(sendout, 5000);
    KVMessageRecorder boxes;
    {
        // While this object lives, an update that would set f_state to 2 fails. The inner scope
        // ends that before the row is read back.
        FailingWrites failing(QStringLiteral("t_sendouts"), QStringLiteral("update"), QStringLiteral("NEW.f_state=2"));
        QVERIFY(failing.isReady());
        QVERIFY(!KVDBGlobal::setSendoutExpressNo(
            sendout, QStringLiteral("SF 1"), QDateTime(QDate(2021, 9, 13), QTime(8, 0))));
    }
    // A database error is reported with one box, unlike the silent refusals in expressNo().
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state, ifnull(f_expressno,''), ifnull(f_expresstime,'') "
                                           "from t_sendouts where f_id=%1")
                                .arg(sendout)),
        QStringLiteral("1,,"));
}

void TestSendoutRules::expressNoWaitsForACancelElsewhere()
{
    const int sendout = addSendout(addCustomer(QStringLiteral("Lin")), 1);
    addSendoutLine(sendout, 5000);
    KVMessageRecorder boxes;
    // Another workstation cancels the send-out and commits a little later: shipping waits on the
    // row and then finds it cancelled.
    OtherStation other(
        QStringLiteral("update t_sendouts set f_state=5, f_userstate=0 where f_id=%1 and f_state=1").arg(sendout), 400);
    // At the start of the call the row may still read as state 1. A check made before waiting for
    // the other commit would ship a cancelled send-out.
    QVERIFY(!KVDBGlobal::setSendoutExpressNo(sendout, QStringLiteral("SF 2"), QDateTime(QDate(2021, 9, 13), QTime(8, 0))));
    QVERIFY(other.finish());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state, ifnull(f_expressno,''), ifnull(f_expresstime,'') "
                                           "from t_sendouts where f_id=%1")
                                .arg(sendout)),
        QStringLiteral("5,,"));
}

void TestSendoutRules::moneySignalWaitsForTheCommit()
{
    const int customer = addCustomer(QStringLiteral("Lin"));
    const int sendout = addSendout(customer, 2);
    addSendoutLine(sendout, 1000);
    QSignalSpy spy(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh);
    {
        // Left without commit(), the transaction rolls back in its destructor at the closing
        // brace. The update succeeds inside it, yet its signal must be held back.
        KVDBTransaction tx;
        QVERIFY(KVDBGlobal::updateSendoutMoney(sendout));
        QCOMPARE(spy.count(), 0);
    } // rolled back: the lists are not told of money that was never stored
    QCOMPARE(spy.count(), 0);
    QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), qint64(0));
    {
        // The same update again, this time committed, to show that the held signal is delivered
        // once the money is stored.
        KVDBTransaction tx;
        QVERIFY(KVDBGlobal::updateSendoutMoney(sendout));
        QVERIFY(tx.commit());
    }
    // Exactly one signal in total: the one from the rolled-back round was dropped and not kept for
    // the next commit.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), sendout);
}

void TestSendoutRules::unpaidByState_data()
{
    // The expected sums are built from one digit per state, see the amounts in unpaidByState().
    // 1110 therefore means states 2, 3 and 4 were counted.
    QTest::addColumn<bool>("withState1");
    QTest::addColumn<int>("exceptState"); // 0: none left out
    QTest::addColumn<qint64>("expected");
    QTest::newRow("shipped only") << false << 0 << qint64(1110);
    QTest::newRow("with unshipped") << true << 0 << qint64(1111);
    // Leaving out the send-out in state 3 removes its 100: 10+1000 = 1010.
    QTest::newRow("except the part-paid one") << false << 3 << qint64(1010);
    // State 1 is asked for, but its only send-out is the exception, so the sum falls from 1111
    // back to 1110.
    QTest::newRow("except the unshipped one, with unshipped") << true << 1 << qint64(1110);
}

void TestSendoutRules::unpaidByState()
{
    QFETCH(bool, withState1);
    QFETCH(int, exceptState);
    QFETCH(qint64, expected);

    const int customer = addCustomer(QStringLiteral("Lin"));
    const int stranger = addCustomer(QStringLiteral("Amy"));
    int except = 0;
    // Each amount is a different power of ten, so the sum shows which states went into it. The
    // 10000 of state 5 appears in no expected value.
    const QList<int> left { 1, 10, 100, 1000, 10000 }; // states 1 to 5
    for (int state = 1; state <= 5; ++state) {
        const int id = addSendout(customer, state);
        KVTestDb::exec(QStringLiteral("update t_sendouts set f_moneyleft=%1 where f_id=%2")
                           .arg(left[state - 1])
                           .arg(id));
        if (state == exceptState)
            except = id;
        // Another customer owes 5 in every state. Counting any of it would put a digit into the
        // sum that no expected value has.
        KVTestDb::exec(QStringLiteral("update t_sendouts set f_moneyleft=5 where f_id=%1")
                           .arg(addSendout(stranger, state)));
    }
    if (exceptState == 0)
        QCOMPARE(KVDBGlobal::getCustomerUnpaidMoney(customer, withState1), expected);
    else
        QCOMPARE(KVDBGlobal::getCustomerUnpaidMoneyExcept(customer, except, withState1), expected);
}

void TestSendoutRules::todayReceipts()
{
    // The server's date decides "today".
    const int customer = addCustomer(QStringLiteral("Lin"));
    const int stranger = addCustomer(QStringLiteral("Amy"));
    const int sendout = addSendout(customer, 2);
    addReceipt(sendout, customer, 300);
    // The day starts at midnight inclusive: a receipt at exactly curdate() counts, giving 300+200
    // = 500.
    addReceipt(sendout, customer, 200, QStringLiteral("curdate()"));
    // One second before midnight is yesterday, and the next line's midnight is already tomorrow.
    // The amounts 1000 and 2000 would stand out in the sum if either bound were off.
    addReceipt(sendout, customer, 1000, QStringLiteral("curdate() - interval 1 second"));
    addReceipt(sendout, customer, 2000, QStringLiteral("curdate() + interval 1 day"));
    addReceipt(addSendout(stranger, 2), stranger, 50);
    QCOMPARE(KVDBGlobal::getCustomerTodayReceipts(customer), qint64(500));
    QCOMPARE(KVDBGlobal::getCustomerTodayReceipts(addCustomer(QStringLiteral("Nobody"))), qint64(0));
}

void TestSendoutRules::sumsPastTwoToThe31()
{
    const int customer = addCustomer(QStringLiteral("Lin"));
    for (int i = 0; i < 2; ++i) {
        const int sendout = addSendout(customer, 2);
        // Each amount fits a 32-bit int, whose maximum is 2147483647, but the two together do not.
        // Both sums have to be 64-bit on the way from SQL to the return value.
        KVTestDb::exec(
            QStringLiteral("update t_sendouts set f_moneyleft=2000000000 where f_id=%1").arg(sendout));
        addReceipt(sendout, customer, 2000000000);
    }
    QCOMPARE(KVDBGlobal::getCustomerUnpaidMoney(customer), qint64(4000000000LL));
    QCOMPARE(KVDBGlobal::getCustomerTodayReceipts(customer), qint64(4000000000LL));
}

void TestSendoutRules::failedReadLeavesMoneyAlone()
{
    // Without its receipts the send-out would read as unpaid: nothing is written instead.
    const int customer = addCustomer(QStringLiteral("Lin"));
    const int sendout = addSendout(customer, 3);
    addSendoutLine(sendout, 10000);
    addReceipt(sendout, customer, 10000);
    // Brings the row to its fully paid state first, so that any write by the failing call below
    // would be visible.
    QVERIFY(KVDBGlobal::updateSendoutMoney(sendout));
    QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), qint64(4));

    // With the table gone under its name, reading the receipts fails while the rest of the
    // database still works.
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_sendoutrecvmoney to t_sendoutrecvmoney_off")));
    KVMessageRecorder boxes;
    QSignalSpy spy(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh);
    const bool updated = KVDBGlobal::updateSendoutMoney(sendout);
    // The name is restored before the result is checked. A failing QVERIFY leaves the function at
    // once and would otherwise take the table away from the following tests.
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_sendoutrecvmoney_off to t_sendoutrecvmoney")));
    QVERIFY(!updated);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(
        text(QStringLiteral(
            "select concat_ws(',',f_prices,f_moneyreceive,f_moneyleft,f_state) from t_sendouts where f_id=%1")
                 .arg(sendout)),
        QStringLiteral("10000,10000,0,4"));
}

void TestSendoutRules::balancesAndNumbers()
{
    const int customer = addCustomer(QStringLiteral("Lin"));
    QCOMPARE(KVDBGlobal::getCustomerAdvanceMoney(customer), 0);
    // The balances are running totals, and the last row inserted holds the current one: 250, not
    // the highest value 300 or the sum 650.
    for (int balance : { 100, 300, 250 })
        insert(QStringLiteral(
            "insert into t_customer_advancemoney(f_customerid,f_advancemoney,f_advancemoneycount) "
            "values(%1,1,%2)")
                   .arg(customer)
                   .arg(balance));
    // A newer row of another customer id, to show that the last row is looked up per customer and
    // not in the whole table.
    insert(
        QStringLiteral("insert into t_customer_advancemoney(f_customerid,f_advancemoneycount) values(%1,999)")
            .arg(customer + 1));
    QCOMPARE(KVDBGlobal::getCustomerAdvanceMoney(customer), 250);

    // Supplier balances are bigint: past 2^31 fen they still read whole.
    QCOMPARE(KVDBGlobal::getSupplierMoneyLeft(3), qint64(0));
    // Again the last row counts. A sum for supplier 3 would give 3000000070, and the newest row
    // overall belongs to supplier 4.
    insert(QStringLiteral(
        "insert into t_purchases(f_supplierid,f_totalmoneyleft) values(3,70),(3,3000000000),(4,1)"));
    QCOMPARE(KVDBGlobal::getSupplierMoneyLeft(3), qint64(3000000000LL));

    QCOMPARE(KVDBGlobal::getMaxSupplierAutoNumber(), 0);
    insert(QStringLiteral("insert into t_suppliers(f_autonumber,f_name) values(41,'a'),(7,'b')"));
    // Here the highest number decides, not the newest row, which has 7.
    QCOMPARE(KVDBGlobal::getMaxSupplierAutoNumber(), 41);
    QCOMPARE(KVDBGlobal::getMaxCustomerAutoNumber(), 2); // the factory-stock customer and Lin

    // An old date makes the change visible. The check then compares with the server's now(), so
    // the time fixed in KVClock would fail it.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_customers set f_lastusetime='2001-01-01' where f_id=%1").arg(customer)));
    QVERIFY(KVDBGlobal::touchCustomerLastUseTime(customer));
    QVERIFY(number(QStringLiteral(
                "select timestampdiff(second, f_lastusetime, now()) from t_customers where f_id=%1")
                       .arg(customer))
        < 5);
}

void TestSendoutRules::goodsColorSizeText()
{
    const int style = addStyle(QStringLiteral("Roma"));
    const int color = addStyleColor(style, QStringLiteral("Grey"));
    // The two goods differ in f_randfornew because that column takes no duplicates. This one has a
    // style colour, so its text is that colour's name followed by f_color: "Grey" and "-x".
    const int goods = insert(
        QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_stylecolorid,f_color,"
                       "f_width,f_deepth,f_randfornew) values(0,1,%1,'-x',200,100,1)")
            .arg(color));
    const int loose = insert(
        QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_stylecolorid,f_color,"
                       "f_width,f_deepth,f_randfornew) values(0,1,0,'plain',0,95,2)"));
    QCOMPARE(KVDBGlobal::getGoodsColorSizeText(goods), QStringLiteral("Grey-x200*100cm"));
    // Without a style colour f_color stands alone, and a width of 0 is left out together with its
    // "*", giving "95cm". An unknown id gives an empty text.
    QCOMPARE(KVDBGlobal::getGoodsColorSizeText(loose), QStringLiteral("plain95cm"));
    QCOMPARE(KVDBGlobal::getGoodsColorSizeText(999), QString());
}

void TestSendoutRules::stockInsertRetriesTakenKey()
{
    const int customer = addCustomer(QStringLiteral("Lin"));
    const int first = finishedLine(customer);
    const int second = finishedLine(customer);
    // The keys are milliseconds of the wall clock: a machine so busy that the stock entry starts
    // after the taken window has passed meets no taken key at all. Such a round proves nothing
    // about the retry, so it is run again with a fresh window.
    for (int round = 0; round < 5; ++round) {
        // Removes the taken keys and stock entries of the round before, so the two lines can be
        // entered again and the counts start from zero.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_goodsback")));
        waitPastMidnight(5000);
        const int now = QTime::currentTime().msecsSinceStartOfDay();
        // 80 ms of keys are short enough to be outlasted by retrying, well below the hundred
        // attempts after which the insert gives up.
        takeKeys(now, 80);

        KVMessageRecorder boxes;
        const qint64 before = executedStatements();
        QVERIFY(KVDBGlobal::addOrderDetailToStock(first));
        QVERIFY(KVDBGlobal::addOrderDetailToStock(second));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number(QStringLiteral("select count(*) from t_goodsback where f_orderdetailid in (%1,%2)")
                            .arg(first)
                            .arg(second)),
            qint64(2));
        // Both entries must have landed behind the taken window. The condition on f_orderdetailid
        // leaves out the rows made by takeKeys(), which hold the smaller keys.
        QVERIFY(number(QStringLiteral("select min(f_randfornew) from t_goodsback where f_orderdetailid>0"))
            >= now + 80);
        // Two entries without a retry take four statements, a read and an insert each. A fifth
        // means that at least one insert hit a taken key.
        if (executedStatements() - before > 4)
            return; // the taken keys were retried
    }
    QFAIL("the machine is too busy: every stock entry started after its window of taken keys");
}

void TestSendoutRules::stockInsertGivesUpAfterHundredTakenKeys()
{
    const int line = finishedLine(addCustomer(QStringLiteral("Lin")));
    waitPastMidnight(20000);
    const int now = QTime::currentTime().msecsSinceStartOfDay();
    // Ten seconds of taken keys, so that a hundred attempts run out before the clock leaves the
    // window.
    takeKeys(now, 10000);

    KVMessageRecorder boxes;
    const qint64 before = executedStatements();
    QVERIFY(!KVDBGlobal::addOrderDetailToStock(line));
    QCOMPARE(executedStatements() - before, qint64(101)); // the line's read and 100 inserts
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("tip"));
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Database Error:")), qPrintable(boxes.last().text));
    // The server's own text for a duplicate key has to reach the user once the attempts are used
    // up.
    QVERIFY(boxes.last().text.contains(QStringLiteral("Duplicate")));
    QCOMPARE(number(QStringLiteral("select count(*) from t_goodsback where f_orderdetailid=%1").arg(line)),
        qint64(0));
}

void TestSendoutRules::stockInsertStopsAtOtherErrors()
{
    const int line = finishedLine(addCustomer(QStringLiteral("Lin")));
    // Five characters are too few for the goods number, so the insert fails with an error other
    // than a duplicate key.
    QVERIFY(KVTestDb::exec(QStringLiteral("alter table t_goodsback modify f_goodsno varchar(5)")));
    KVMessageRecorder boxes;
    const qint64 before = executedStatements();
    const bool added = KVDBGlobal::addOrderDetailToStock(line);
    // Taken before the column is restored and before any check can leave the function, so it
    // covers just the one call.
    const qint64 executed = executedStatements() - before;
    QVERIFY(KVTestDb::exec(QStringLiteral("alter table t_goodsback modify f_goodsno varchar(50)")));
    QVERIFY(!added);
    // One read and one insert: only a taken key is worth another attempt, as repeating would not
    // cure this error.
    QCOMPARE(executed, qint64(2));
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Database Error:")), qPrintable(boxes.last().text));
}

// Sets up four order lines in different situations and migrates twice. The second run must find
// everything linked and leave the same rows.
void TestSendoutRules::migrateLinksOnce()
{
    const int customer = addCustomer(QStringLiteral("Lin"));
    const int shippedLine = finishedLine(customer);
    const int stockLine = finishedLine(customer);
    const int knownLine = finishedLine(customer);
    const int openLine = finishedLine(customer);
    // This line is not complete and must not get a stock entry in either run.
    KVTestDb::exec(QStringLiteral("update t_orderdetail set f_workcomplete=1 where f_id=%1").arg(openLine));

    const int sendout = addSendout(customer, 4);
    const int shippedDetail = addSendoutLine(sendout, 100);
    // The line has been shipped but has no goods entry yet, so the migration has to create one and
    // link it with the send-out detail in both directions.
    KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_sendoutid=%1, f_sendoutdetailid=%2 where f_id=%3")
            .arg(sendout)
            .arg(shippedDetail)
            .arg(shippedLine));
    // An entry that already exists for its line. The migration must use it instead of adding a
    // second one.
    const int known = insert(
        QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_orderdetailid,f_randfornew) "
                       "values(0,%1,%2,7)")
            .arg(customer)
            .arg(knownLine));
    const int laterSendout = addSendout(customer, 2);
    const int linkedDetail = addSendoutLine(laterSendout, 100);
    // The detail points to the goods, but the goods do not point back yet; that missing half is
    // what the migration fills in.
    KVTestDb::exec(QStringLiteral("update t_sendoutdetail set f_sendgoodsbackid=%1 where f_id=%2")
                       .arg(known)
                       .arg(linkedDetail));

    KVMessageRecorder boxes;
    for (int run = 0; run < 2; ++run) {
        QVERIFY(KVDBGlobal::migrateBackGoodsLinks());
        // Three entries: new ones for shippedLine and stockLine, plus the existing one for
        // knownLine. A second run that inserted again would raise the count.
        QCOMPARE(number(QStringLiteral("select count(*) from t_goodsback")), qint64(3));
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_goodsback where f_orderdetailid=%1").arg(openLine)),
            qint64(0));

        const int shippedGoods = int(
            number(QStringLiteral("select f_id from t_goodsback where f_orderdetailid=%1").arg(shippedLine)));
        QVERIFY(shippedGoods > 0);
        QCOMPARE(number(QStringLiteral("select f_sendgoodsbackid from t_sendoutdetail where f_id=%1")
                            .arg(shippedDetail)),
            qint64(shippedGoods));
        // Goods that went out carry the send-out and its detail, and f_goodsenable 0 takes them
        // out of stock.
        QCOMPARE(text(QStringLiteral("select concat_ws(',',f_reoutid,f_reoutdetailid,f_goodsenable) from "
                                     "t_goodsback where f_id=%1")
                          .arg(shippedGoods)),
            QStringLiteral("%1,%2,0").arg(sendout).arg(shippedDetail));
        // Complete but not shipped: no send-out is linked and the goods are available, hence
        // "0,0,1".
        QCOMPARE(text(QStringLiteral(
                     "select concat_ws(',',f_reoutid,f_reoutdetailid,f_goodsenable) from t_goodsback "
                     "where f_orderdetailid=%1")
                          .arg(stockLine)),
            QStringLiteral("0,0,1"));
        QCOMPARE(text(QStringLiteral("select concat_ws(',',f_reoutid,f_reoutdetailid,f_goodsenable) from "
                                     "t_goodsback where f_id=%1")
                          .arg(known)),
            QStringLiteral("%1,%2,0").arg(laterSendout).arg(linkedDetail));
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

KV_TEST_MAIN(TestSendoutRules)
#include "tst_sendoutrules.moc"
