// The order and line writes called with plain values, as the load test calls them: what each
// stores, and that a refused step leaves nothing behind.

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvlockgate.h"
#include "kvorderfixture.h"
#include "kvrulesfixture.h"
#include "kvsofaorders.h"
#include "kvtest.h"
#include "kvtestschema.h"

using namespace KVRulesFixture;
using KVSofaOrders::Result;

Q_DECLARE_METATYPE(KVSofaOrders::Result)

class TestOrderWrites : public QObject {
    Q_OBJECT

    KVOrderFixture::Shop m_shop;

    int editingOrder()
    {
        return addOrder(m_shop.styleId, m_shop.colorId, 1, 100, 150000, QStringLiteral("T20260301"));
    }
    KVSofaOrders::Order form(int orderId) const
    {
        KVSofaOrders::Order order;
        order.id = orderId;
        order.styleId = m_shop.styleId;
        order.styleColorId = m_shop.colorId;
        order.workNumber = 150;
        order.width = 210;
        order.deepth = 95;
        order.onePriceFen = 120000;
        order.detail = QStringLiteral("frame: pine");
        order.sendDate = QDate(2026, 3, 8);
        return order;
    }
    KVSofaOrders::Lines newLines(int orderId, int number) const
    {
        KVSofaOrders::Lines lines;
        lines.orderId = orderId;
        lines.customerId = m_shop.customerA;
        lines.direction = 1;
        lines.number = number;
        lines.remark = QStringLiteral("corner");
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVOrderFixture::loginAdmin();
    }
    void init()
    {
        QVERIFY(clearBusinessTables());
        m_shop = KVOrderFixture::makeShop();
        KVClock::setFixedDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }
    void cleanup() { KVClock::reset(); }

    void finalSaveNumbersTheOrderAndItsLines()
    {
        KVMessageRecorder boxes;
        const int id = editingOrder();
        QCOMPARE(KVSofaOrders::saveLines(newLines(id, 2)), Result::Done);
        QCOMPARE(text("select group_concat(f_detailno order by f_id) from t_orderdetail"),
            QStringLiteral("T20260301-01,T20260301-02"));
        QCOMPARE(number("select count(*) from t_orderdetailwork"), 4);

        QCOMPARE(KVSofaOrders::saveOrder(form(id), true), Result::Done);
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_orderno, f_state, f_worknumber, f_prices, "
                                               "date_format(f_sendtime,'%Y-%m-%d') from t_orders")),
            QStringLiteral("2026-0301,2,150,240000,2026-03-08"));
        QCOMPARE(text("select group_concat(f_detailno order by f_id) from t_orderdetail"),
            QStringLiteral("2026-0301-01,2026-0301-02"));
        // The new work number re-priced the pieces: 10.00 and 20.50 yuan at 1.5.
        QCOMPARE(number("select sum(f_workprice) from t_orderdetailwork"), 2 * (1500 + 3075));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<Result>("expected");
        QTest::newRow("save of a deleted order") << "save" << Result::Vanished;
        QTest::newRow("lines of a deleted order") << "lines" << Result::Vanished;
        QTest::newRow("edit of a deleted line") << "edit" << Result::LineVanished;
        QTest::newRow("delete of an order in production") << "delete" << Result::InUse;
        QTest::newRow("cancel of an order with taken work") << "cancel" << Result::InUse;
    }
    void refusals()
    {
        QFETCH(QString, write);
        QFETCH(Result, expected);
        KVMessageRecorder boxes;
        int id = editingOrder();
        const int line = addLine(id, m_shop.customerA);
        Result result = Result::Failed;
        if (write == QLatin1String("save") || write == QLatin1String("lines")) {
            QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_orders")));
            result = write == QLatin1String("save") ? KVSofaOrders::saveOrder(form(id), true)
                                                    : KVSofaOrders::saveLines(newLines(id, 1));
        } else if (write == QLatin1String("edit")) {
            QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_orderdetail")));
            KVSofaOrders::Lines lines = newLines(id, 1);
            lines.lineId = line;
            result = KVSofaOrders::saveLines(lines);
        } else {
            QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_state=2")));
            addWork(id, line, 1, 1000, 7, QDate(2026, 3, 1));
            result = write == QLatin1String("delete") ? KVSofaOrders::deleteOrder(id) : KVSofaOrders::cancelOrder(id);
        }
        QCOMPARE(result, expected);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_orderdetail d left join t_orders o on o.f_id=d.f_orderid "
                        "where o.f_id is null and d.f_customerid<>" + QString::number(m_shop.customerA)),
            0);
        QCOMPARE(number("select count(*) from t_orderno"), 0);
    }

    // A step that fails after the first statements of a write rolls the whole write back.
    void refusedStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::newRow("new lines, total refused") << "lines" << "t_orders" << "NEW.f_prices<>OLD.f_prices";
        QTest::newRow("new lines, customer's last use refused")
            << "lines" << "t_customers" << "1";
        QTest::newRow("final save, total refused") << "save" << "t_orders" << "NEW.f_prices<>OLD.f_prices";
        QTest::newRow("final save, line numbers refused")
            << "save" << "t_orderdetail" << "NEW.f_detailno<>OLD.f_detailno";
    }
    void refusedStepLeavesNothing()
    {
        QFETCH(QString, write);
        QFETCH(QString, table);
        QFETCH(QString, condition);
        const int id = editingOrder();
        if (write == QLatin1String("save"))
            QCOMPARE(KVSofaOrders::saveLines(newLines(id, 2)), Result::Done);
        const QString before = KVTestDb::rows(QStringLiteral(
            "select o.f_orderno, o.f_state, o.f_prices, o.f_worknumber, count(d.f_id), group_concat(d.f_detailno order by d.f_detailno) "
            "from t_orders o left join t_orderdetail d on d.f_orderid=o.f_id group by o.f_id"));
        const qint64 works = number("select count(*) from t_orderdetailwork");
        KVMessageRecorder boxes;
        {
            FailingWrites refuse(table, QStringLiteral("update"), condition);
            QVERIFY(refuse.isReady());
            const Result result = write == QLatin1String("save") ? KVSofaOrders::saveOrder(form(id), true)
                                                                 : KVSofaOrders::saveLines(newLines(id, 3));
            QCOMPARE(result, Result::Failed);
        }
        QVERIFY2(boxes.summary().contains(QStringLiteral("write refused by the test")), qPrintable(boxes.summary()));
        QCOMPARE(KVTestDb::rows(QStringLiteral(
                     "select o.f_orderno, o.f_state, o.f_prices, o.f_worknumber, count(d.f_id), "
                     "group_concat(d.f_detailno order by d.f_detailno) from t_orders o left join t_orderdetail d on d.f_orderid=o.f_id "
                     "group by o.f_id")),
            before);
        QCOMPARE(number("select count(*) from t_orderdetailwork"), works);
        QCOMPARE(number("select coalesce(max(f_orderno),0) from t_orderno"), 0);
    }

    // A line deleted while another workstation assigns its work: the assignment holds the order
    // and then takes the line's piecework rows. The delete waits for the order, finds the work
    // taken and keeps the line, with no deadlock to repeat.
    void lineDeleteWaitsForAnAssignmentOfItsWork()
    {
        const int id = addOrder(m_shop.styleId, m_shop.colorId, 2);
        QCOMPARE(KVSofaOrders::saveLines(newLines(id, 1)), Result::Done);
        const int line = int(number(QStringLiteral("select max(f_id) from t_orderdetail where f_orderid=%1").arg(id)));
        const int staff = addStaff(QStringLiteral("甲"));
        KVMessageRecorder boxes;
        const int repeatsBefore = KVDBTransaction::retriesDone();
        KVLockGate assignment({ QStringLiteral("select f_id from t_orders where f_id=%1 for update").arg(id) },
            { QStringLiteral("update t_orderdetailwork set f_staffid=%1, f_workcompletetime=now() "
                             "where f_orderdetailid=%2 and f_worktypeid=1")
                    .arg(staff)
                    .arg(line) });
        QVERIFY2(assignment.isHolding(), qPrintable(assignment.error()));
        const Result result = KVSofaOrders::deleteLine(id, line);
        QVERIFY(assignment.finish());
        QVERIFY2(assignment.committed(), qPrintable(assignment.error()));
        QCOMPARE(KVDBTransaction::retriesDone(), repeatsBefore);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(result, Result::InUse);
        QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetail where f_id=%1").arg(line)), 1);
        QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=%1 and f_staffid=%2")
                            .arg(line)
                            .arg(staff)),
            1);
    }

    // Lines saved while another workstation deletes their customer (its check found no lines and
    // it holds the customer's row): the save waits for the row and stores nothing for a customer
    // that is gone.
    void linesForACustomerDeletedMeanwhileAreRefused()
    {
        const int id = editingOrder();
        KVMessageRecorder boxes;
        KVLockGate removal({ QStringLiteral("select f_id from t_customers where f_id=%1 for update").arg(m_shop.customerA) },
            { QStringLiteral("delete from t_customers where f_id=%1").arg(m_shop.customerA) });
        QVERIFY2(removal.isHolding(), qPrintable(removal.error()));
        const Result result = KVSofaOrders::saveLines(newLines(id, 2));
        QVERIFY(removal.finish());
        QVERIFY2(removal.committed(), qPrintable(removal.error()));
        QCOMPARE(result, Result::CustomerVanished);
        QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetail where f_orderid=%1").arg(id)), 0);
        QCOMPARE(number("select count(*) from t_orderdetailwork"), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

KV_TEST_MAIN(TestOrderWrites)
#include "tst_orderwrites.moc"
