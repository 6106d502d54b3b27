/*
 * Checks the order rules of KVDBGlobal against a test database: monthly numbers, line numbers,
 * totals, states, piecework wages, stock entry and order copies. A test typically builds its rows
 * with makeOrder and the fixture helpers, calls one rule and reads the tables back with its own
 * SQL, so the stored result is compared and not just the return value. The tests share the
 * database, the current user and the fixed clock, which is why init clears the tables and sets the
 * time before each run. Failure cases refuse one chosen write while KVMessageRecorder collects the
 * messages, then compare the tables with their earlier content.
 */
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QSignalSpy>

#include <memory>

using namespace KVRulesFixture;

// Qt Test runs the private slots as tests, apart from initTestCase, init and cleanup, and calls a
// slot once for each row of the slot with the same name plus "_data". The two names must therefore
// stay in step when a test is renamed.
class TestOrderRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void monthNumbers_data();
    void monthNumbers();
    void numberMonthChangesBetweenReadAndIncrement();
    void numberMonthRowCreatedElsewhereMeanwhile_data();
    void numberMonthRowCreatedElsewhereMeanwhile();
    void renumberOrdersBySideThenCustomer();
    void orderTotal();
    void orderState_data();
    void orderState();
    void lineWorkState_data();
    void lineWorkState();
    void finishedLineEntersStockOnce();
    void refusedWriteIsReported_data();
    void refusedWriteIsReported();
    void stockRowCutsWideValues();
    void pieceWage_data();
    void pieceWage();
    void rebuildFreshLine();
    void rebuildAssignedLineOnlyReprices();
    void rebuildLeavesPaidWorkAlone();
    void repricingRecomputesCountedSalary();
    void copyOrder();
    void rebuildFailureKeepsTheLine_data();
    void rebuildFailureKeepsTheLine();
    void copyOrderFailureLeavesNoCopy_data();
    void copyOrderFailureLeavesNoCopy();
    void renumberFailureKeepsTheNumbers();
    void rulesJoinTheCallersTransaction();
    void stateSignalWaitsForTheCommit();
    void workChecksBlockWhenUnreadable();
    void getters();

private:
    // Row ids of one prepared order and the rows it needs. The customer is created alongside but
    // is not attached to the order; it is there for the tests to pass to addLine.
    struct Order {
        int style = 0;
        int color = 0;
        int order = 0;
        int customer = 0;
    };
    // The state and ratio defaults give an order in progress at 100 percent, so wages equal the
    // step prices unless a test asks for another ratio.
    Order makeOrder(int state = 2, int ratio = 100);
};

// Runs once before the tests. The user set here turns up in later expectations: rebuilt piecework
// rows must carry "tester" and "Tester", and the copied order's f_userstate is expected to be 7,
// the same number as the user id.
void TestOrderRules::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestDb::lastError()));
    KVSofaGlobal::setCurrentUserId(7);
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("tester"));
    KVSofaGlobal::setCurrentUserName(QStringLiteral("Tester"));
}

// Runs before every test function and again before every data row. The fixed time is part of the
// expected results: a copied order is numbered T20210914103015 and a stock row's f_backtime is
// 10:30:15 on that day, so changing it means changing those tests too.
void TestOrderRules::init()
{
    QVERIFY(clearBusinessTables());
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 9, 14), QTime(10, 30, 15)));
}

// Runs after each test or data row, even a failed one, so a clock moved by a test does not carry
// over.
void TestOrderRules::cleanup() { KVClock::reset(); }

// The style gets three work steps, types 1, 3 and 6, priced 2500, 1000 and 500. Later tests count
// on exactly these: three piecework rows per line, a wage sum of 4000 at 100 percent, and type 6
// as the last step, whose refused write comes after others have gone through. No order line is
// added here.
TestOrderRules::Order TestOrderRules::makeOrder(int state, int ratio)
{
    Order o;
    o.style = addStyle(QStringLiteral("Milano"));
    o.color = addStyleColor(o.style, QStringLiteral("Grey"));
    addStyleWork(o.style, 1, 2500);
    addStyleWork(o.style, 3, 1000);
    addStyleWork(o.style, 6, 500);
    o.order = addOrder(o.style, o.color, state, ratio);
    o.customer = addCustomer(QStringLiteral("Lin"));
    return o;
}

void TestOrderRules::monthNumbers_data()
{
    QTest::addColumn<bool>("sendout");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("storedCounter"); // 0: the month has no row yet
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("counterAfterInc");

    // Order and send-out numbers live in separate tables but follow the same rules, so each case
    // is run for both.
    for (bool sendout : { false, true }) {
        const char* kind = sendout ? "send-out" : "order";
        QTest::addRow("%s: first of the month", kind)
            << sendout << QDate(2021, 9, 3) << 0 << "2021-0901" << 2;
        QTest::addRow("%s: twelfth", kind) << sendout << QDate(2021, 9, 30) << 12 << "2021-0912" << 13;
        // Two digits are the least width of the running part, not a limit: counter 100 gives
        // "2021-09100" instead of being cut or starting over.
        QTest::addRow("%s: counter past 99", kind)
            << sendout << QDate(2021, 9, 1) << 100 << "2021-09100" << 101;
        QTest::addRow("%s: January", kind) << sendout << QDate(2022, 1, 31) << 0 << "2022-0101" << 2;
    }
}

// The stored counter is the next number to hand out. A read formats it without using it up, and
// the increment afterwards moves it on: stored 12 gives "2021-0912" and leaves 13.
void TestOrderRules::monthNumbers()
{
    QFETCH(bool, sendout);
    QFETCH(QDate, today);
    QFETCH(int, storedCounter);
    QFETCH(QString, expected);
    QFETCH(int, counterAfterInc);

    const QString table = sendout ? QStringLiteral("t_sendoutno") : QStringLiteral("t_orderno");
    const QString column = sendout ? QStringLiteral("f_sendoutno") : QStringLiteral("f_orderno");
    // Year and month form the row key, for example 2021 * 100 + 9 = 202109.
    const int key = today.year() * 100 + today.month();
    // A row of the month before must not be touched.
    QVERIFY(KVTestDb::exec(QStringLiteral("insert into %1 values(%2,55)").arg(table).arg(key - 1)));
    // With a stored counter of 0 no row is written, so the first read has to start the month
    // itself. That is why the number ends in 01 and the counter stands at 2 after one increment.
    if (storedCounter > 0)
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into %1 values(%2,%3)").arg(table).arg(key).arg(storedCounter)));
    // The last second of the day, so that a date taken a moment later than the clock says would
    // land in the next day and, on the 30th or 31st used here, in the next month.
    KVClock::setFixedDateTime(QDateTime(today, QTime(23, 59, 59)));

    KVMessageRecorder boxes;
    const auto next = [&] {
        return sendout ? KVDBGlobal::getCurrentYearNextSendoutNo() : KVDBGlobal::getCurrentYearNextOrderNo();
    };
    QCOMPARE(next(), expected);
    QCOMPARE(next(), expected); // reading does not advance
    QVERIFY(sendout ? KVDBGlobal::incCurrentYearSendoutNo() : KVDBGlobal::incCurrentYearOrderNo());
    QCOMPARE(number(QStringLiteral("select %1 from %2 where f_yearid=%3").arg(column, table).arg(key)),
        qint64(counterAfterInc));
    QCOMPARE(number(QStringLiteral("select %1 from %2 where f_yearid=%3").arg(column, table).arg(key - 1)),
        qint64(55));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

// The read on 31 August creates the August row with counter 1. The increment runs two seconds
// later and looks for the September key: it finds no row, still reports success, and neither moves
// August on nor creates September. The next read then starts September at 01, so no number is
// skipped.
void TestOrderRules::numberMonthChangesBetweenReadAndIncrement()
{
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 8, 31), QTime(23, 59, 59)));
    QCOMPARE(KVDBGlobal::getCurrentYearNextOrderNo(), QStringLiteral("2021-0801"));
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 9, 1), QTime(0, 0, 1)));
    QVERIFY(KVDBGlobal::incCurrentYearOrderNo()); // no September row yet: nothing to advance
    QCOMPARE(number(QStringLiteral("select f_orderno from t_orderno where f_yearid=202108")), qint64(1));
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderno where f_yearid=202109")), qint64(0));
    QCOMPARE(KVDBGlobal::getCurrentYearNextOrderNo(), QStringLiteral("2021-0901"));
}

void TestOrderRules::numberMonthRowCreatedElsewhereMeanwhile_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("alone") << false;
    // As the order save numbers: the taken key must not fail a statement of the save.
    QTest::newRow("in the caller's transaction") << true;
}

// Another connection creates the September row with counter 4 while this one asks for its number.
// The read must settle on that row and return "2021-0904"; starting the month itself would have
// given "2021-0901", and a clash over the key must not show a message.
void TestOrderRules::numberMonthRowCreatedElsewhereMeanwhile()
{
    QFETCH(bool, inTransaction);
    OtherStation other(QStringLiteral("insert into t_sendoutno(f_yearid,f_sendoutno) values(202109,4)"), 400);
    KVMessageRecorder boxes;
    // Without the transaction the pointer stays null and the read runs on its own. With it, the
    // same read is one statement among the caller's.
    std::unique_ptr<KVDBTransaction> tx(inTransaction ? new KVDBTransaction : nullptr);
    const QString next = KVDBGlobal::getCurrentYearNextSendoutNo();
    QVERIFY(other.finish());
    QCOMPARE(next, QStringLiteral("2021-0904"));
    // A failed rule would doom the open transaction, as rulesJoinTheCallersTransaction shows, so a
    // successful commit here proves that the taken key was not counted as a failure.
    if (tx)
        QVERIFY(KVDBGlobal::incCurrentYearSendoutNo() && tx->commit());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

// Lines are numbered by f_princessdirection first and by customer id within the same side. They
// are added in a different order, side 3 first, so numbering by insertion would be noticed.
void TestOrderRules::renumberOrdersBySideThenCustomer()
{
    const Order o = makeOrder();
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orders set f_orderno='2021-0901' where f_id=%1").arg(o.order)));
    const int other = addCustomer(QStringLiteral("Amy"));
    const int right = addLine(o.order, o.customer, 3);
    const int noneB = addLine(o.order, other, 1);
    const int noneA = addLine(o.order, o.customer, 1);
    // This line belongs to a second order and has a number of its own, which must survive when the
    // first order is renumbered.
    const int foreign = addLine(addOrder(o.style, o.color), o.customer, 1);
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_detailno='keep' where f_id=%1").arg(foreign)));

    KVDBGlobal::renumberOrderDetails(o.order);
    const auto detailNo = [](int id) {
        return text(QStringLiteral("select f_detailno from t_orderdetail where f_id=%1").arg(id));
    };
    // The order within one side depends on the ids the database gave the two customers, so the
    // expectation is worked out from them and not assumed. Names do not decide it: Amy would come
    // before Lin.
    const bool firstCustomerFirst = o.customer < other;
    QCOMPARE(detailNo(firstCustomerFirst ? noneA : noneB), QStringLiteral("2021-0901-01"));
    QCOMPARE(detailNo(firstCustomerFirst ? noneB : noneA), QStringLiteral("2021-0901-02"));
    QCOMPARE(detailNo(right), QStringLiteral("2021-0901-03"));
    QCOMPARE(detailNo(foreign), QStringLiteral("keep"));

    // A temporary order's lines carry its "T" number; a missing order changes nothing.
    const int temp = addOrder(o.style, o.color, 1, 100, 100, QStringLiteral("T20210914103015"));
    const int tempLine = addLine(temp, o.customer, 2);
    KVDBGlobal::renumberOrderDetails(temp);
    QCOMPARE(detailNo(tempLine), QStringLiteral("T20210914103015-01"));
    KVDBGlobal::renumberOrderDetails(999999);
    QCOMPARE(detailNo(right), QStringLiteral("2021-0901-03"));
}

// The total is the single price times the number of lines: 123456 * 3 = 370368. The 9 stored
// beforehand is a wrong total that must be replaced, not added to. An order whose lines are all
// gone goes back to 0.
void TestOrderRules::orderTotal()
{
    const Order o = makeOrder();
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orders set f_oneprice=123456, f_prices=9 where f_id=%1").arg(o.order)));
    for (int i = 0; i < 3; ++i)
        addLine(o.order, o.customer);
    KVDBGlobal::updateOrderPrices(o.order);
    QCOMPARE(
        number(QStringLiteral("select f_prices from t_orders where f_id=%1").arg(o.order)), qint64(370368));
    QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_orderdetail")));
    KVDBGlobal::updateOrderPrices(o.order);
    QCOMPARE(number(QStringLiteral("select f_prices from t_orders where f_id=%1").arg(o.order)), qint64(0));
}

// Each row gives the order's state, the f_workcomplete value of each of its lines, and what must
// come out. As the row names tell, 1 is editing, 2 in progress, 3 part complete, 4 complete and 5
// cancelled. Only states 2 and 3 move here: all lines at 2 give 4, some at 2 give 3, none at 2
// give 2.
void TestOrderRules::orderState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<bool>("emitSignal");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("emitted");

    QTest::newRow("in progress, all done") << 2 << QList<int> { 2, 2 } << true << 4 << 1;
    QTest::newRow("in progress, some done") << 2 << QList<int> { 2, 0 } << true << 3 << 1;
    QTest::newRow("in progress, part worked only") << 2 << QList<int> { 1, 1 } << true << 2 << 1;
    // The state can go back as well: without any line at 2 an order in state 3 returns to 2.
    QTest::newRow("part complete, work taken back") << 3 << QList<int> { 1, 0 } << true << 2 << 1;
    QTest::newRow("part complete, rest done") << 3 << QList<int> { 2, 2, 2 } << true << 4 << 1;
    QTest::newRow("complete stays complete") << 4 << QList<int> { 1, 2 } << true << 4 << 1;
    // A state the rule does not change still sends the signal when asked, so emitted is 1 although
    // f_state stays the same. Only the order without lines stays silent.
    QTest::newRow("editing untouched") << 1 << QList<int> { 2 } << true << 1 << 1;
    QTest::newRow("cancelled untouched") << 5 << QList<int> { 2 } << true << 5 << 1;
    QTest::newRow("no lines: nothing written") << 3 << QList<int> {} << true << 3 << 0;
    QTest::newRow("no signal asked") << 2 << QList<int> { 2 } << false << 4 << 0;
}

// The lines' f_workcomplete is written straight into the table, so this test covers only the step
// from line states to order state; lineWorkState covers how a line gets its value.
void TestOrderRules::orderState()
{
    QFETCH(int, state);
    QFETCH(QList<int>, lines);
    QFETCH(bool, emitSignal);
    QFETCH(int, expected);
    QFETCH(int, emitted);

    const Order o = makeOrder(state);
    for (int work : lines) {
        const int line = addLine(o.order, o.customer);
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_orderdetail set f_workcomplete=%1 where f_id=%2").arg(work).arg(line)));
    }
    // The spy has to exist before the call, because it records only signals sent after it is
    // connected.
    QSignalSpy spy(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated);
    KVDBGlobal::updateOrderState(o.order, emitSignal);
    QCOMPARE(
        int(number(QStringLiteral("select f_state from t_orders where f_id=%1").arg(o.order))), expected);
    QCOMPARE(spy.count(), emitted);
    // The guard is needed because first() must not be called on an empty list, which is what the
    // silent rows leave.
    if (emitted)
        QCOMPARE(spy.first().at(0).toInt(), o.order);
}

// A line's state follows from how many of its steps have a worker: none gives 0, some give 1, all
// give 2. The old state matters only for stock: a row is added when the line arrives at 2, not
// when it was there already.
void TestOrderRules::lineWorkState_data()
{
    QTest::addColumn<QList<int>>("assigned"); // work types given a worker, of the steps 1, 3, 6
    QTest::addColumn<int>("oldState");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("stockRows");

    // The old state is 1 here, so the rule must also lower a line to 0 when no step has a worker
    // any more.
    QTest::newRow("nothing assigned") << QList<int> {} << 1 << 0 << "" << 0;
    QTest::newRow("one step") << QList<int> { 3 } << 0 << 1 << QString::fromUtf8("缝工") << 0;
    // The workers are listed as 6, 1 but the names must come out in the order 1, 6, so the text
    // depends on the work type and not on the order of assignment.
    QTest::newRow("two steps, names by work type")
        << QList<int> { 6, 1 } << 0 << 1 << QString::fromUtf8("木工,包装") << 0;
    QTest::newRow("all steps") << QList<int> { 1, 3, 6 } << 1 << 2 << QString::fromUtf8("木工,缝工,包装")
                               << 1;
    // The old state 2 is written directly by the test, which adds no stock row. A count of 0
    // therefore shows that the rule added none for a line that was already complete.
    QTest::newRow("already complete: no second stock row")
        << QList<int> { 1, 3, 6 } << 2 << 2 << QString::fromUtf8("木工,缝工,包装") << 0;
}

void TestOrderRules::lineWorkState()
{
    QFETCH(QList<int>, assigned);
    QFETCH(int, oldState);
    QFETCH(int, expected);
    QFETCH(QString, names);
    QFETCH(int, stockRows);

    const Order o = makeOrder();
    const int staff = addStaff(QStringLiteral("Wu"));
    const int line = addLine(o.order, o.customer);
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_workcomplete=%1 where f_id=%2").arg(oldState).arg(line)));
    // All three steps always get a row; a step without a worker has staff id 0. The rule needs the
    // unassigned rows to tell "some" from "all".
    for (int type : { 1, 3, 6 })
        addWork(o.order, line, type, 100, assigned.contains(type) ? staff : 0, QDate(2021, 9, 1));

    KVMessageRecorder boxes;
    KVDBGlobal::updateOrderDetailWorkState(line);
    QCOMPARE(int(number(QStringLiteral("select f_workcomplete from t_orderdetail where f_id=%1").arg(line))),
        expected);
    QCOMPARE(
        text(QStringLiteral("select f_workcompletename from t_orderdetail where f_id=%1").arg(line)), names);
    QCOMPARE(
        int(number(QStringLiteral("select count(*) from t_goodsback where f_orderdetailid=%1").arg(line))),
        stockRows);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

    // A line without piecework rows keeps its state.
    const int bare = addLine(o.order, o.customer);
    // With no steps at all, "all assigned" and "none assigned" would both be true, so the rule
    // must leave the line alone. The stored 1 differs from both possible outcomes, 0 and 2, and
    // would show either one.
    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_orderdetail set f_workcomplete=1 where f_id=%1").arg(bare)));
    KVDBGlobal::updateOrderDetailWorkState(bare);
    QCOMPARE(number(QStringLiteral("select f_workcomplete from t_orderdetail where f_id=%1").arg(bare)),
        qint64(1));
}

// Table, event and condition describe the write to be refused. Conditions comparing NEW with OLD
// hit only updates that really change the column, while "1" refuses every insert. The rule "line"
// appears twice because finishing a line makes two writes, its own state and the stock row, and
// either one failing must be reported.
void TestOrderRules::refusedWriteIsReported_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition");

    QTest::newRow("order total") << "prices" << "t_orders" << "update" << "NEW.f_prices<>OLD.f_prices";
    QTest::newRow("order state") << "state" << "t_orders" << "update" << "NEW.f_state<>OLD.f_state";
    QTest::newRow("line state") << "line" << "t_orderdetail" << "update" << "NEW.f_workcomplete<>OLD.f_workcomplete";
    QTest::newRow("finished line into stock") << "line" << "t_goodsback" << "insert" << "1";
    QTest::newRow("print count") << "print" << "t_orders" << "update" << "NEW.f_printcount<>OLD.f_printcount";
}

// A rule whose write the server refuses says so (with the error shown), so that the caller's
// transaction rolls back instead of committing the rest; the same call succeeds without the refusal.
void TestOrderRules::refusedWriteIsReported()
{
    QFETCH(QString, rule);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, condition);

    const Order o = makeOrder();
    const int staff = addStaff(QStringLiteral("Wu"));
    const int line = addLine(o.order, o.customer);
    addWork(o.order, line, 1, 100, staff, QDate(2021, 9, 1));
    // The line is done for the order state, not yet done for its own state.
    const int lineState = rule == QLatin1String("line") ? 0 : 2;
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_workcomplete=%1 where f_id=%2").arg(lineState).arg(line)));
    // The call has to change the watched column, or the refusal would never be met. For "state"
    // the only line is at 2, so the order goes from 2 to 4; for "line" the only step has a worker,
    // so the line goes from 0 to 2.
    auto call = [&] {
        if (rule == QLatin1String("prices"))
            return KVDBGlobal::updateOrderPrices(o.order);
        if (rule == QLatin1String("state"))
            return KVDBGlobal::updateOrderState(o.order, false);
        if (rule == QLatin1String("line"))
            return KVDBGlobal::updateOrderDetailWorkState(line);
        return KVDBGlobal::incOrderPrintCount(o.order);
    };

    KVMessageRecorder boxes;
    {
        // The refusal lasts as long as this object, so the inner block ends it before the second
        // call.
        FailingWrites refuse(table, event, condition);
        QVERIFY(refuse.isReady());
        QVERIFY(!call());
        QVERIFY2(boxes.summary().contains(QStringLiteral("write refused by the test")), qPrintable(boxes.summary()));
    }
    // The recorder still holds the message of the refused call; without clearing it the check
    // after the second call would fail.
    boxes.clear();
    QVERIFY(call());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

// A line can be finished, taken back and finished again, but it must enter stock only once. The
// test also checks how the stock row is filled from the order, its style and the line.
void TestOrderRules::finishedLineEntersStockOnce()
{
    const Order o = makeOrder();
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orders set f_color='-dark', f_oneprice=88800, f_structureinfo='3+1' "
                       "where f_id=%1")
            .arg(o.order)));
    const int staff = addStaff(QStringLiteral("Wu"));
    const int line = addLine(o.order, o.customer, 2);
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_detailno='2021-0901-01', f_remark='corner' where f_id=%1")
            .arg(line)));
    addWork(o.order, line, 1, 100, staff, QDate(2021, 9, 1));
    const int last = addWork(o.order, line, 3, 100, staff, QDate(2021, 9, 1));

    KVDBGlobal::updateOrderDetailWorkState(line); // 0 -> 2
    // Taking the worker off one of two steps brings the line back from 2 to 1. The stock row
    // written at the first completion stays.
    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=0 where f_id=%1").arg(last)));
    KVDBGlobal::updateOrderDetailWorkState(line); // 2 -> 1
    QCOMPARE(number(QStringLiteral("select f_workcomplete from t_orderdetail where f_id=%1").arg(line)),
        qint64(1));
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_staffid=%1 where f_id=%2").arg(staff).arg(last)));
    KVDBGlobal::updateOrderDetailWorkState(line); // 1 -> 2 again

    // The line arrived at 2 twice, so the state change alone would have given two rows; the rule
    // must also notice the row that already exists for this line.
    QCOMPARE(number(QStringLiteral("select count(*) from t_goodsback where f_orderdetailid=%1").arg(line)),
        qint64(1));
    QSqlQuery q(KVTestDb::db());
    // The checks below go by position in this column list, so a column added in the middle shifts
    // all the indexes after it. No where clause is needed, as the test has just made sure of the
    // single row.
    QVERIFY(q.exec(QStringLiteral(
        "select f_customerid, f_styleid, f_stylecolorid, f_color, f_princessdirection, f_number, "
        "f_oldprices, f_goodsname, f_goodstypename, f_remark, f_orderid, f_goodsno, f_goodsenable, "
        "f_width, f_deepth, f_structureinfo, f_sendoutid, f_reoutid, f_backtime from t_goodsback")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), o.customer);
    QCOMPARE(q.value(1).toInt(), o.style);
    QCOMPARE(q.value(2).toInt(), o.color);
    QCOMPARE(q.value(3).toString(), QStringLiteral("-dark"));
    QCOMPARE(q.value(4).toInt(), 2);
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toInt(), 88800);
    // The goods name is put together from the colour name, the order's f_color and the size:
    // "Grey" + "-dark" + "200*100cm". The same 200 and 100 are checked as width and depth below.
    QCOMPARE(q.value(7).toString(), QStringLiteral("Grey-dark200*100cm"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("Milano"));
    QCOMPARE(q.value(9).toString(), QStringLiteral("corner"));
    QCOMPARE(q.value(10).toInt(), o.order);
    QCOMPARE(q.value(11).toString(), QStringLiteral("2021-0901-01"));
    QCOMPARE(q.value(12).toInt(), 1);
    QCOMPARE(q.value(13).toInt(), 200);
    QCOMPARE(q.value(14).toInt(), 100);
    QCOMPARE(q.value(15).toString(), QStringLiteral("3+1"));
    QCOMPARE(q.value(16).toInt(), 0);
    QCOMPARE(q.value(17).toInt(), 0);
    QCOMPARE(q.value(18).toDateTime(), QDateTime(QDate(2021, 9, 14), QTime(10, 30, 15)));
}

// Calls the stock rule directly, without finishing any piecework, since only the width of the
// texts matters. Names that are too long must be shortened without a message instead of making the
// insert fail.
void TestOrderRules::stockRowCutsWideValues()
{
    // A style name of 50 characters and a goods name past 50 still enter stock, cut to the columns.
    const QString styleName
        = QString(30, QLatin1Char('S')) + QString::fromUtf8("沙发") + QString(18, QLatin1Char('s'));
    const int style = addStyle(styleName);
    const int color = addStyleColor(style, QString(20, QLatin1Char('c')));
    const int order = addOrder(style, color);
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_color='%1' where f_id=%2")
                               .arg(QString(40, QLatin1Char('r')))
                               .arg(order)));
    const int line = addLine(order, addCustomer(QStringLiteral("Ma")));

    KVMessageRecorder boxes;
    QVERIFY(KVDBGlobal::addOrderDetailToStock(line));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    // The style name has 30 + 2 + 18 = 50 characters and is cut to 20, which leaves only the
    // leading capital S.
    QCOMPARE(text(QStringLiteral("select f_goodstypename from t_goodsback")), styleName.left(20));
    // The colour name and f_color already make 20 + 40 = 60 characters, so the cut at 50 keeps all
    // 20 of the first and 30 of the second. The size that would follow is lost entirely.
    QCOMPARE(text(QStringLiteral("select f_goodsname from t_goodsback")),
        (QString(20, QLatin1Char('c')) + QString(40, QLatin1Char('r'))).left(50));
}

// The wage is price * ratio / 100, rounded to a whole number, plus the adjustment: 2500 * 150 /
// 100 = 3750, and 3750 + 300 = 4050.
void TestOrderRules::pieceWage_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("adjust");
    QTest::addColumn<int>("expected");

    QTest::newRow("2500 at 150%") << 2500 << 150 << 0 << 3750;
    QTest::newRow("2500 at 150% plus adjustment") << 2500 << 150 << 300 << 4050;
    QTest::newRow("negative adjustment") << 2500 << 100 << -600 << 1900;
    // Exact halves go up: 1 * 50 / 100 = 0.5 becomes 1, while 0.49 in the next row becomes 0.
    QTest::newRow("half a fen rounds up") << 1 << 50 << 0 << 1;
    QTest::newRow("below half rounds down") << 1 << 49 << 0 << 0;
    QTest::newRow("137.5 becomes 138") << 125 << 110 << 0 << 138;
    // The result fits an int but the product on the way does not: 2000000000 * 100 is far beyond
    // 32 bits, so the calculation must use a wider type.
    QTest::newRow("large price") << 2000000000 << 100 << 0 << 2000000000;
}

// Each row is checked twice, once through pieceWorkPrice and once through the row that a rebuild
// stores, so the two ways to a wage cannot drift apart.
void TestOrderRules::pieceWage()
{
    QFETCH(int, price);
    QFETCH(int, ratio);
    QFETCH(int, adjust);
    QFETCH(int, expected);
    QCOMPARE(KVDBGlobal::pieceWorkPrice(price, ratio, adjust), expected);

    // And as the rebuild writes it.
    const int style = addStyle(QStringLiteral("W"));
    addStyleWork(style, 2, price);
    const int order = addOrder(style, 0, 2, ratio);
    // An order without an adjustment has no row at all, and the rebuild must then store 0 in
    // f_workadjustprice.
    if (adjust != 0)
        insert(QStringLiteral(
            "insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,2,%2)")
                   .arg(order)
                   .arg(adjust));
    const int line = addLine(order, addCustomer(QStringLiteral("P")));
    KVDBGlobal::rebuildDetailPieceWorks(line);
    QCOMPARE(
        number(
            QStringLiteral("select f_workprice from t_orderdetailwork where f_orderdetailid=%1").arg(line)),
        qint64(expected));
    QCOMPARE(number(QStringLiteral("select f_workadjustprice from t_orderdetailwork where f_orderdetailid=%1")
                        .arg(line)),
        qint64(adjust));
}

// On a line where nobody is assigned, a rebuild replaces the piecework rows with one for each step
// of the style. The wages here use a ratio of 150 percent and an adjustment of 200 on step 3.
void TestOrderRules::rebuildFreshLine()
{
    const Order o = makeOrder(2, 150);
    insert(
        QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,3,200)")
            .arg(o.order));
    const int line = addLine(o.order, o.customer);
    addWork(o.order, line, 4, 999); // a stale row of a step the style no longer has

    KVDBGlobal::rebuildDetailPieceWorks(line);
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec(
        QStringLiteral("select f_worktypeid, f_worktypeprice, f_workprice, f_workadjustprice, f_worknumber, "
                       "f_orderid, f_staffid, f_monthid, f_loginname, f_username from t_orderdetailwork "
                       "where f_orderdetailid=%1 order by f_worktypeid")
            .arg(line)));
    // Columns are work type, step price, wage and adjustment. For step 3 the wage is 1000 * 150 /
    // 100 + 200 = 1700; the adjustment is added after the ratio and is not scaled by it.
    const QList<QList<int>> expected { { 1, 2500, 3750, 0 }, { 3, 1000, 1700, 200 }, { 6, 500, 750, 0 } };
    for (const QList<int>& row : expected) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), row[0]);
        QCOMPARE(q.value(1).toInt(), row[1]);
        QCOMPARE(q.value(2).toInt(), row[2]);
        QCOMPARE(q.value(3).toInt(), row[3]);
        QCOMPARE(q.value(4).toInt(), 150);
        QCOMPARE(q.value(5).toInt(), o.order);
        QCOMPARE(q.value(6).toInt(), 0);
        QCOMPARE(q.value(7).toInt(), 0);
        QCOMPARE(q.value(8).toString(), QStringLiteral("tester"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("Tester"));
    }
    // The stale row of type 4 must be gone, so nothing may follow the three steps of the style.
    QVERIFY(!q.next());

    // The whole order and the lines of one new-row key go the same way.
    const int second = addLine(o.order, o.customer);
    // This goes over the first line again too. As nobody is assigned there, its rows are replaced,
    // which the total at the end relies on.
    KVDBGlobal::rebuildOrderPieceWorks(o.order);
    QCOMPARE(
        number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=%1").arg(second)),
        qint64(3));
    const int keyed = addLine(o.order, o.customer);
    // f_randfornew is the key by which lines are found when their ids are not at hand; the rebuild
    // by key must reach this line.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetail set f_randfornew=4242 where f_id=%1").arg(keyed)));
    KVDBGlobal::rebuildNewDetailPieceWorks(4242);
    QCOMPARE(
        number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=%1").arg(keyed)),
        qint64(3));
    // Three lines with three steps each. A rebuild that added rows without removing the old ones
    // would give more than 9, since the first line has been rebuilt more than once.
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork")), qint64(9));
}

// As soon as one step of a line has a worker, a rebuild must keep the rows and only bring their
// prices up to date, because deleting them would lose the assignment.
void TestOrderRules::rebuildAssignedLineOnlyReprices()
{
    const Order o = makeOrder(2, 100);
    const int line = addLine(o.order, o.customer);
    KVDBGlobal::rebuildDetailPieceWorks(line);
    // The sum of the ids serves as a fingerprint of the rows: rows deleted and inserted again
    // would get new ids and change it.
    const qint64 idsBefore = number(QStringLiteral("select sum(f_id) from t_orderdetailwork"));
    const int staff = addStaff(QStringLiteral("Wu"));
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_staffid=%1 where f_worktypeid=1").arg(staff)));
    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_orders set f_worknumber=120 where f_id=%1").arg(o.order)));
    insert(
        QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,6,-50)")
            .arg(o.order));

    KVDBGlobal::rebuildDetailPieceWorks(line);
    QCOMPARE(number(QStringLiteral("select sum(f_id) from t_orderdetailwork")), idsBefore);
    QCOMPARE(number(QStringLiteral("select f_workprice from t_orderdetailwork where f_worktypeid=1")),
        qint64(3000));
    // Step 6 is priced at 500 * 120 / 100 = 600, less 50, which gives 550.
    QCOMPARE(number(QStringLiteral("select f_workprice from t_orderdetailwork where f_worktypeid=6")),
        qint64(550));
    // Re-pricing works the adjustment into f_workprice but leaves f_workadjustprice as it was when
    // the row was built, here 0.
    QCOMPARE(number(QStringLiteral("select f_workadjustprice from t_orderdetailwork where f_worktypeid=6")),
        qint64(0));
    // The minimum is checked because all three rows must take the new ratio, including the two
    // without a worker.
    QCOMPARE(number(QStringLiteral("select min(f_worknumber) from t_orderdetailwork")), qint64(120));
    QCOMPARE(number(QStringLiteral("select f_staffid from t_orderdetailwork where f_worktypeid=1")),
        qint64(staff));

    // A prepared worker keeps the rows as well.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_staffid=0, f_staffidprepare=%1 where f_worktypeid=1")
            .arg(staff)));
    KVDBGlobal::rebuildDetailPieceWorks(line);
    QCOMPARE(number(QStringLiteral("select sum(f_id) from t_orderdetailwork")), idsBefore);
}

// A row with f_monthid set belongs to a salary already settled. One such row holds back the whole
// line: the sum stays 2500 + 1000 + 500 = 4000 and the highest ratio stays 100, although the order
// has moved to 200 and the other two steps are not settled.
void TestOrderRules::rebuildLeavesPaidWorkAlone()
{
    const Order o = makeOrder(2, 100);
    const int line = addLine(o.order, o.customer);
    KVDBGlobal::rebuildDetailPieceWorks(line);
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_staffid=1, f_monthid=5 where f_worktypeid=1")));
    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_orders set f_worknumber=200 where f_id=%1").arg(o.order)));
    KVDBGlobal::rebuildDetailPieceWorks(line);
    QCOMPARE(number(QStringLiteral("select sum(f_workprice) from t_orderdetailwork")), qint64(4000));
    QCOMPARE(number(QStringLiteral("select max(f_worknumber) from t_orderdetailwork")), qint64(100));
    QVERIFY(KVDBGlobal::hasSalaryCompletedPieceWork(o.order));
}

// When a re-priced step already counts in a staff member's month, the rebuild must update the
// salary row too. Nothing here calls recalcStaffMonthSalary a second time, so the change from 2500
// to 5000 can only come from the rebuild.
void TestOrderRules::repricingRecomputesCountedSalary()
{
    const Order o = makeOrder(2, 100);
    const int line = addLine(o.order, o.customer);
    KVDBGlobal::rebuildDetailPieceWorks(line);
    const int staff = addStaff(QStringLiteral("Wu"));
    const int month
        = insert(QStringLiteral("insert into t_staffsalarymonth(f_month,f_addtime) values('202109',now())"));
    QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_staffsalarys(f_monthid,f_staffid) values(%1,%2)")
                               .arg(month)
                               .arg(staff)));
    // The completion time lies in month 202109, which is what brings the step into that salary.
    // f_monthid is left alone, since a row that has it set would not be re-priced.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_staffid=%1, f_workcompletetime='2021-09-10 12:00:00' "
                       "where f_worktypeid=1")
            .arg(staff)));
    KVDBGlobal::recalcStaffMonthSalary(month, staff);
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys")), qint64(2500));

    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_orders set f_worknumber=200 where f_id=%1").arg(o.order)));
    KVDBGlobal::rebuildDetailPieceWorks(line);
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys")), qint64(5000));
}

// A copy takes over what describes the order and starts afresh in what records its progress. The
// source is therefore filled with values that must carry over, such as colour, remark and ratio,
// and with others that must not, such as the print count, workers and finished lines.
void TestOrderRules::copyOrder()
{
    const Order o = makeOrder(4, 130);
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orders set f_orderno='2021-0905', f_prices=300000, f_color='blue', "
                       "f_detail='d', f_remark='r', f_structureinfo='3+1', f_printcount=4 where f_id=%1")
            .arg(o.order)));
    insert(
        QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,1,100)")
            .arg(o.order));
    const int a = addLine(o.order, o.customer, 3);
    addLine(o.order, o.customer, 1);
    QVERIFY(KVTestDb::exec(QStringLiteral(
        "update t_orderdetail set f_remark='left one', f_workcomplete=2, f_detailno='x' where f_id=%1")
                               .arg(a)));
    KVDBGlobal::rebuildOrderPieceWorks(o.order);
    // Every source step gets a worker, so a copy that took over the piecework rows as they are
    // would show staff id 3 instead of 0.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=3")));

    KVMessageRecorder boxes;
    QVERIFY(KVDBGlobal::copyOrder(o.order));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

    // The copy's number is "T" followed by the clock's date and time, here the one set in init.
    const int copy
        = int(number(QStringLiteral("select f_id from t_orders where f_orderno='T20210914103015'")));
    QVERIFY(copy > 0);
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec(
        QStringLiteral("select f_state, f_userstate, f_prices, f_worknumber, f_color, f_detail, f_remark, "
                       "f_structureinfo, f_printcount, f_sendtime, f_styleid from t_orders where f_id=%1")
            .arg(copy)));
    QVERIFY(q.next());
    // State 1 makes the copy editable although the source is complete at 4.
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 7);
    QCOMPARE(q.value(2).toInt(), 300000);
    QCOMPARE(q.value(3).toInt(), 130);
    QCOMPARE(q.value(4).toString(), QStringLiteral("blue"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("d"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("r"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("3+1"));
    QCOMPARE(q.value(8).toInt(), 0);
    // f_sendtime is set seven days after the moment of copying, from 14 to 21 September at the
    // same time of day.
    QCOMPARE(q.value(9).toDateTime(), QDateTime(QDate(2021, 9, 21), QTime(10, 30, 15)));
    QCOMPARE(q.value(10).toInt(), o.style);

    QCOMPARE(text(QStringLiteral(
                 "select group_concat(f_detailno order by f_detailno) from t_orderdetail where f_orderid=%1")
                      .arg(copy)),
        QStringLiteral("T20210914103015-01,T20210914103015-02"));
    QCOMPARE(
        text(QStringLiteral("select f_remark from t_orderdetail where f_orderid=%1 and f_princessdirection=3")
                 .arg(copy)),
        QStringLiteral("left one"));
    QCOMPARE(
        number(QStringLiteral("select max(f_workcomplete) from t_orderdetail where f_orderid=%1").arg(copy)),
        qint64(0));
    // Two lines with three steps each; the steps are built for the copy itself.
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderid=%1").arg(copy)),
        qint64(6));
    QCOMPARE(
        number(QStringLiteral("select max(f_staffid) from t_orderdetailwork where f_orderid=%1").arg(copy)),
        qint64(0));
    // The highest wage is step 1: 2500 * 130 / 100 + 100 = 3350. The 100 comes from the
    // adjustment, so the adjustments must be in place on the copy before its piecework is built.
    QCOMPARE(
        number(QStringLiteral("select max(f_workprice) from t_orderdetailwork where f_orderid=%1").arg(copy)),
        qint64(3350));
    QCOMPARE(
        number(QStringLiteral("select f_priceadjust from t_orderworkadjust where f_orderid=%1").arg(copy)),
        qint64(100));

    // A second copy in the same second (another workstation's) takes the next free number and
    // its own rows, never the first copy's.
    QVERIFY(KVDBGlobal::copyOrder(o.order));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    const int second
        = int(number(QStringLiteral("select f_id from t_orders where f_orderno='T20210914103015-2'")));
    // Being greater than the first copy's id also rules out 0, so the second copy is a row of its
    // own.
    QVERIFY(second > copy);
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderid=%1").arg(second)),
        qint64(6));
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderid=%1").arg(copy)),
        qint64(6));
    // An order that does not exist cannot be copied, and the call says so.
    QVERIFY(!KVDBGlobal::copyOrder(999999));
}

void TestOrderRules::rebuildFailureKeepsTheLine_data()
{
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("refused");
    // Fresh line: the old rows are deleted before the third step's insert fails.
    QTest::newRow("fresh line, third insert fails") << false << "insert" << "NEW.f_worktypeid=6";
    // Assigned line: the first steps are re-priced before the last update fails.
    QTest::newRow("assigned line, last re-price fails")
        << true << "update" << "NEW.f_worktypeid=6 and NEW.f_worknumber<>OLD.f_worknumber";
}

// A rebuild that fails halfway must leave the line exactly as it was, close its transaction and
// show one message.
void TestOrderRules::rebuildFailureKeepsTheLine()
{
    QFETCH(bool, assigned);
    QFETCH(QString, event);
    QFETCH(QString, refused);
    const Order o = makeOrder(2, 100);
    const int line = addLine(o.order, o.customer);
    QVERIFY(KVDBGlobal::rebuildDetailPieceWorks(line));
    if (assigned)
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=5 where f_worktypeid=1")));
    // The changed ratio gives the rebuild something to do: every wage would double, and the
    // refusal of the update case is met only when f_worknumber changes.
    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_orders set f_worknumber=200 where f_id=%1").arg(o.order)));
    // The ids are part of the snapshot, so rows deleted and put back with the same prices would
    // also be noticed.
    const QString before = KVTestDb::rows(
        QStringLiteral("select f_id, f_worktypeid, f_worknumber, f_workprice from t_orderdetailwork order by f_id"));

    KVMessageRecorder boxes;
    {
        FailingWrites failing(QStringLiteral("t_orderdetailwork"), event, refused);
        QVERIFY(failing.isReady());
        QVERIFY(!KVDBGlobal::rebuildDetailPieceWorks(line));
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(KVTestDb::rows(QStringLiteral(
                 "select f_id, f_worktypeid, f_worknumber, f_workprice from t_orderdetailwork order by f_id")),
        before);
    // The rule opened the transaction itself, so it also has to end it on failure. One left open
    // would swallow the statements that follow.
    QCOMPARE(KVTestDb::scalar(QStringLiteral("select @@in_transaction")).toInt(), 0);

    // The whole order goes the same way: no line keeps a half-done rebuild.
    const int second = addLine(o.order, o.customer);
    {
        FailingWrites failing(QStringLiteral("t_orderdetailwork"), event, refused);
        QVERIFY(!KVDBGlobal::rebuildOrderPieceWorks(o.order));
    }
    // Zero rows for the new line show that none of its steps stayed behind when the order's
    // rebuild failed; the call after the refusal ends then gives it all three.
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=%1").arg(second)),
        qint64(0));
    QVERIFY(KVDBGlobal::rebuildOrderPieceWorks(o.order));
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=%1").arg(second)),
        qint64(3));
}

// The refusals strike at different stages of the copy: when the adjustments are copied, when the
// second line is numbered, and when the piecework is built. The pattern 'T%-02' lets the first
// line's number through, so part of the work is already done at that point.
void TestOrderRules::copyOrderFailureLeavesNoCopy_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("refused");
    QTest::newRow("price adjustments") << "t_orderworkadjust" << "insert" << "1";
    QTest::newRow("second line number") << "t_orderdetail" << "update" << "NEW.f_detailno like 'T%-02'";
    QTest::newRow("piecework of the copy") << "t_orderdetailwork" << "insert" << "NEW.f_worktypeid=6";
}

void TestOrderRules::copyOrderFailureLeavesNoCopy()
{
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, refused);
    const Order o = makeOrder(4, 100);
    // Without an adjustment on the source there would be nothing to copy into t_orderworkadjust,
    // and the first refusal would never be met.
    insert(
        QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,1,100)")
            .arg(o.order));
    addLine(o.order, o.customer, 1);
    addLine(o.order, o.customer, 2);
    // This has to come before the refusal is set up, since it inserts rows of type 6 itself.
    QVERIFY(KVDBGlobal::rebuildOrderPieceWorks(o.order));
    // Counts the four tables a copy writes to. Equal counts before and after mean that no part of
    // the copy has stayed behind.
    const QString counts = QStringLiteral("select (select count(*) from t_orders), (select count(*) from "
                                          "t_orderdetail), (select count(*) from t_orderworkadjust), "
                                          "(select count(*) from t_orderdetailwork)");
    const QString before = KVTestDb::rows(counts);

    KVMessageRecorder boxes;
    {
        FailingWrites failing(table, event, refused);
        QVERIFY(failing.isReady());
        QVERIFY(!KVDBGlobal::copyOrder(o.order));
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(KVTestDb::rows(counts), before);
}

// The refusal hits the second of three lines, after the first has already received 2021-0908-01.
// All three must be back at their old numbers, as a mix of old and new could repeat or skip a
// number.
void TestOrderRules::renumberFailureKeepsTheNumbers()
{
    const Order o = makeOrder();
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_orderno='2021-0907' where f_id=%1").arg(o.order)));
    for (int side : { 1, 2, 3 })
        addLine(o.order, o.customer, side);
    QVERIFY(KVDBGlobal::renumberOrderDetails(o.order));
    const QString numbers
        = QStringLiteral("select group_concat(f_detailno order by f_id) from t_orderdetail");
    QCOMPARE(text(numbers), QStringLiteral("2021-0907-01,2021-0907-02,2021-0907-03"));

    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_orderno='2021-0908' where f_id=%1").arg(o.order)));
    KVMessageRecorder boxes;
    {
        FailingWrites failing(
            QStringLiteral("t_orderdetail"), QStringLiteral("update"), QStringLiteral("NEW.f_detailno='2021-0908-02'"));
        QVERIFY(failing.isReady());
        QVERIFY(!KVDBGlobal::renumberOrderDetails(o.order));
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(text(numbers), QStringLiteral("2021-0907-01,2021-0907-02,2021-0907-03"));
}

// A rule called inside an open transaction must neither commit nor roll back on its own account:
// its rows share the fate of the caller's. The first half has the caller give up, the second has
// the rule fail.
void TestOrderRules::rulesJoinTheCallersTransaction()
{
    const Order o = makeOrder();
    const int line = addLine(o.order, o.customer);
    const QString works = QStringLiteral("select count(*) from t_orderdetailwork");

    // Rolled back by the caller: the rule's rows go with the caller's own.
    {
        // This transaction is never committed, so leaving the block rolls it back.
        KVDBTransaction tx;
        QVERIFY(tx.isOpen());
        QVERIFY(KVDBGlobal::execSQL(QStringLiteral("update t_orders set f_remark='caller' where f_id=?"), true,
            { o.order }));
        QVERIFY(KVDBGlobal::rebuildDetailPieceWorks(line));
        // Still 1 after the rule has finished: it worked inside the caller's transaction and did
        // not end it.
        QCOMPARE(KVTestDb::scalar(QStringLiteral("select @@in_transaction")).toInt(), 1);
    }
    QCOMPARE(number(works), qint64(0));
    QCOMPARE(text(QStringLiteral("select f_remark from t_orders")), QString());

    // A failing rule dooms the caller's transaction: its commit fails and nothing lands.
    KVMessageRecorder boxes;
    // A trigger is schema and commits implicitly: it is made before the caller's transaction.
    FailingWrites failing(
        QStringLiteral("t_orderdetailwork"), QStringLiteral("insert"), QStringLiteral("NEW.f_worktypeid=3"));
    {
        KVDBTransaction tx;
        QVERIFY(KVDBGlobal::execSQL(QStringLiteral("update t_orders set f_remark='caller' where f_id=?"), true,
            { o.order }));
        QVERIFY(!KVDBGlobal::rebuildDetailPieceWorks(line));
        // The caller's own update went through, yet the commit must be refused. Otherwise a caller
        // that ignores the rule's result would save half of the work.
        QVERIFY(!tx.commit());
    }
    // One message for the whole event: the rule reports the refused write, and the failing commit
    // adds nothing to it.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(number(works), qint64(0));
    QCOMPARE(text(QStringLiteral("select f_remark from t_orders")), QString());
    QCOMPARE(KVTestDb::scalar(QStringLiteral("select @@in_transaction")).toInt(), 0);
}

// With its only line at 2 the order goes from 2 to 4. Receivers of the signal read the tables, so
// it must be held back until the new state is final, and dropped if the transaction is rolled
// back.
void TestOrderRules::stateSignalWaitsForTheCommit()
{
    const Order o = makeOrder(2);
    const int line = addLine(o.order, o.customer);
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetail set f_workcomplete=2 where f_id=%1").arg(line)));
    QSignalSpy updated(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated);

    {
        KVDBTransaction tx;
        KVDBGlobal::updateOrderState(o.order, true);
        QCOMPARE(updated.count(), 0); // the lists would read a state that may still roll back
    } // rolled back: no signal at all
    QCOMPARE(updated.count(), 0);
    QCOMPARE(number(QStringLiteral("select f_state from t_orders")), qint64(2));

    {
        KVDBTransaction tx;
        KVDBGlobal::updateOrderState(o.order, true);
        QCOMPARE(updated.count(), 0);
        QVERIFY(tx.commit());
        // The signal is already there when commit returns, without a pass through the event loop.
        QCOMPARE(updated.count(), 1);
    }
    QCOMPARE(updated.first().first().toInt(), o.order);

    // Outside a transaction it comes at once.
    KVDBGlobal::updateOrderState(o.order, true);
    // The order is already at 4 and stays there, but the signal is sent all the same, as in the
    // rows of orderState.
    QCOMPARE(updated.count(), 2);
}

// Both checks answer true when their query fails. True means that paid or finished work exists, so
// an unreadable table holds an action back instead of letting it through.
void TestOrderRules::workChecksBlockWhenUnreadable()
{
    const Order o = makeOrder();
    addLine(o.order, o.customer);
    // With the tables readable, the same order gives false for both checks, so a true further down
    // can only come from the failed query.
    QVERIFY(!KVDBGlobal::hasSalaryCompletedPieceWork(o.order));
    QVERIFY(!KVDBGlobal::hasOrderWorkComplete(o.order));

    KVMessageRecorder boxes;
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_orderdetailwork to t_orderdetailwork_off")));
    // The answers are kept in variables and tested only after the tables have their names back.
    // QVERIFY leaves the function when it fails, and a table still renamed would break the tests
    // that follow.
    const bool paid = KVDBGlobal::hasSalaryCompletedPieceWork(o.order);
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_orderdetailwork_off to t_orderdetailwork")));
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_orderdetail to t_orderdetail_off")));
    const bool worked = KVDBGlobal::hasOrderWorkComplete(o.order);
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_orderdetail_off to t_orderdetail")));
    QVERIFY(paid);
    QVERIFY(worked);
    // One message for each of the two failed reads.
    QCOMPARE(boxes.count(), 2);
}

// Covers the small lookups, together with their answer when nothing is found: 0 for an unknown
// style or line and for a step without an adjustment.
void TestOrderRules::getters()
{
    const Order o = makeOrder(3);
    addStyleColor(o.style, QStringLiteral("Red"));
    // Both %1 marks are filled by the single arg call. The sum checked below is 100 - 30 = 70, so
    // negative adjustments count as such.
    insert(QStringLiteral(
        "insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,1,100),(%1,3,-30)")
               .arg(o.order));
    const int line = addLine(o.order, o.customer);

    QCOMPARE(KVDBGlobal::getStyleWorkPriceSum(o.style), qint64(4000));
    QCOMPARE(KVDBGlobal::getStyleWorkPriceSum(999), qint64(0));
    QCOMPARE(KVDBGlobal::getOrderWorkAdjustSum(o.order), qint64(70));
    QCOMPARE(KVDBGlobal::getOrderWorkAdjust(o.order, 3), -30);
    QCOMPARE(KVDBGlobal::getOrderWorkAdjust(o.order, 6), 0);
    QCOMPARE(KVDBGlobal::getStyleColorCount(o.style), 2);
    QCOMPARE(KVDBGlobal::getStyleWorkCount(o.style), 3);
    QCOMPARE(KVDBGlobal::getOrderStateOfDetail(line), 3);
    QCOMPARE(KVDBGlobal::getOrderStateOfDetail(999), 0);
    QVERIFY(!KVDBGlobal::hasOrderWorkComplete(o.order));
    QVERIFY(!KVDBGlobal::hasSalaryCompletedPieceWork(o.order));
    // A line that is only partly worked, at 1, is already enough for hasOrderWorkComplete to
    // answer true.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetail set f_workcomplete=1")));
    QVERIFY(KVDBGlobal::hasOrderWorkComplete(o.order));

    KVDBGlobal::incOrderPrintCount(o.order);
    KVDBGlobal::incOrderPrintCount(o.order);
    QCOMPARE(
        number(QStringLiteral("select f_printcount from t_orders where f_id=%1").arg(o.order)), qint64(2));
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end of that same file; without it the build lacks the class's meta-object code.
KV_TEST_MAIN(TestOrderRules)
#include "tst_orderrules.moc"
