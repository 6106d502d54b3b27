// Eight workstations on one server: each a thread with its own connection and login, calling the
// program's writes in a random mix (the seed is printed). Afterwards the numbers, balances, stock,
// salary sheets, order states and send-out money must all agree with their rows; a backup taken
// under load must restore to the snapshot it read; a connection killed mid-write leaves nothing
// half written and is reopened by the health check.
//
//   tst_loadstations [--seconds=N] [--seed=S] [QTest options]

#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvlistcounts.h"
#include "kvrulesfixture.h"
#include "kvsofaadvancemoney.h"
#include "kvsofaglobal.h"
#include "kvsofapieceworks.h"
#include "kvsofasendouts.h"
#include "kvsofastock.h"
#include "kvsofasupplieraccount.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

int g_seconds = 20;
quint32 g_seed = 0;
const int kClients = 8;
const char kPassword[] = "load-pass";

// Every message box of every thread, with the thread's client number (-1: the test itself).
struct Boxes {
    QMutex mutex;
    QStringList texts;
};
Boxes g_boxes;
thread_local int t_client = -1;

struct Counts {
    std::atomic<int> failedKind[10] {};
    std::atomic<int> ops { 0 };
    std::atomic<int> refusals { 0 };
    std::atomic<int> failures { 0 };
};

QVariant scalarOn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

QString db() { return KVTestDb::databaseName(); }

QSqlDatabase adminConnection(const QString &name, const QString &database)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    c.setHostName(KVTestDb::host());
    c.setPort(KVTestDb::port());
    c.setUserName(KVTestDb::user());
    c.setPassword(KVTestDb::password());
    c.setDatabaseName(database);
    c.open();
    return c;
}

// Ids of a random row among the first rows the statement gives (0 when none).
int pick(QRandomGenerator &rng, const QString &sql, const QVariantList &values = QVariantList())
{
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q, sql, values, false))
        return 0;
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids.isEmpty() ? 0 : ids.at(int(rng.bounded(quint32(ids.size()))));
}

} // namespace

class TestLoadStations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void deadlockIsRepeated_data();
    void deadlockIsRepeated();
    void eightStations();

private:
    // The workstation's writes.
    void client(int index);
    bool newOrder(QRandomGenerator &rng);
    void oneOperation(int index, QRandomGenerator &rng, Counts &counts);
    void killedWrite(int index);
    void returnGoods(QRandomGenerator &rng, Counts &counts, int roll);
    void splitOrMerge(QRandomGenerator &rng, Counts &counts, int roll);

    QStringList invariants(QSqlDatabase db);
    bool backupUnderLoad(QString &report);
    bool killUnderLoad(QString &report);

    QList<int> m_customers;
    QList<int> m_staffs;
    QList<int> m_suppliers;
    QList<int> m_styles;
    QHash<int, int> m_colorOfStyle;
    int m_monthId = 0;
    QTemporaryDir m_dir;

    std::atomic<bool> m_stop { false };
    // Closed, the clients wait between two writes (the test counts them idle).
    std::atomic<bool> m_gateClosed { false };
    std::atomic<int> m_idle { 0 };
    std::atomic<int> m_connectionIds[kClients];
    std::atomic<int> m_opsOf[kClients] {};
    // The kill: the test arms it, client 0 starts the write that pauses, then reports.
    std::atomic<int> m_killStage { 0 }; // 1 armed, 2 writing, 3 done
    std::atomic<bool> m_killReconnected { false };
    std::atomic<int> m_killOrdersBefore { -1 };
    std::atomic<int> m_killOrdersAfter { -1 };
    Counts m_counts;
};

void TestLoadStations::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    QVERIFY(KVRulesFixture::clearBusinessTables());
    KVMessage::setHandler([](const KVMessageRequest &request) {
        QMutexLocker lock(&g_boxes.mutex);
        g_boxes.texts << QStringLiteral("[%1] %2: %3").arg(t_client).arg(request.title, request.text);
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });
    for (int i = 0; i < kClients; ++i) {
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_user(f_loginname,f_username,f_password) "
                                              "values('station%1','Station %1','%2')")
                                   .arg(i)
                                   .arg(KVGlobal::MD5String(QString::fromLatin1(kPassword)))));
        m_connectionIds[i] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        const int customer = KVRulesFixture::addCustomer(QStringLiteral("Customer %1").arg(i));
        QVERIFY(customer > 0);
        m_customers << customer;
        const int staff = KVRulesFixture::addStaff(QStringLiteral("Worker %1").arg(i));
        QVERIFY(staff > 0);
        m_staffs << staff;
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_suppliers(f_autonumber,f_name,f_addtime) "
                                              "values(%1,'Supplier %1',now())")
                                   .arg(i + 1)));
        m_suppliers << KVTestDb::scalar(QStringLiteral("select max(f_id) from t_suppliers")).toInt();
    }
    for (int i = 0; i < 3; ++i) {
        const int style = KVRulesFixture::addStyle(QStringLiteral("Style %1").arg(i));
        QVERIFY(style > 0);
        m_styles << style;
        m_colorOfStyle[style] = KVRulesFixture::addStyleColor(style, QStringLiteral("Grey"));
        QVERIFY(KVRulesFixture::addStyleWork(style, 1, 3000 + 100 * i) > 0);
        QVERIFY(KVRulesFixture::addStyleWork(style, 2, 2000 + 100 * i) > 0);
    }
    QVERIFY(KVDBGlobal::getSalaryMonthId(QDate::currentDate(), m_monthId));
    QVERIFY(KVDBGlobal::generateMonthSalarys(m_monthId));
    // The kill: a write of client 0 pauses inside its transaction while its session asks for it.
    QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger if exists kvt_pause_work")));
    QVERIFY(KVTestDb::exec(QStringLiteral("create trigger kvt_pause_work before insert on t_orderdetailwork "
                                          "for each row begin if (@kv_pause = 1) then do sleep(5); end if; end")));
    QRandomGenerator rng(g_seed);
    KVSofaGlobal::setCurrentUserId(1);
    for (int i = 0; i < 6; ++i)
        QVERIFY(newOrder(rng));
    QVERIFY(m_dir.isValid());
}

void TestLoadStations::cleanupTestCase()
{
    KVMessage::setHandler({});
    KVTestDb::exec(QStringLiteral("drop trigger if exists kvt_pause_work"));
}

// A new order as the order screens make it: the empty order, its style and lines, then the save
// that gives it the month's number and its piecework rows, all in one transaction.
bool TestLoadStations::newOrder(QRandomGenerator &rng)
{
    const int orderId = KVDBGlobal::newUserOrder();
    if (orderId < 1)
        return false;
    const int style = m_styles.at(int(rng.bounded(quint32(m_styles.size()))));
    const int lines = 1 + int(rng.bounded(3u));
    return KVDBTransaction::retrying([&] {
        KVDBTransaction tx;
        if (!tx.isOpen())
            return false;
        if (!KVDBGlobal::execSQL(QStringLiteral("update t_orders set f_styleid=?, f_stylecolorid=?, f_worknumber=100, "
                                                "f_width=200, f_deepth=100, f_oneprice=?, f_detail='load' where f_id=?"),
                true, { style, m_colorOfStyle.value(style), 100000 + int(rng.bounded(50000u)), orderId }))
            return false;
        for (int i = 0; i < lines; ++i) {
            if (!KVDBGlobal::execSQL(QStringLiteral("insert into t_orderdetail(f_orderid,f_princessdirection,f_number,"
                                                    "f_customerid) values(?,?,1,?)"),
                    true, { orderId, 1 + i % 2, m_customers.at(int(rng.bounded(quint32(m_customers.size())))) }))
                return false;
        }
        const QString number = KVDBGlobal::getCurrentYearNextOrderNo();
        if (number.isEmpty()
            || !KVDBGlobal::execSQL(QStringLiteral("update t_orders set f_orderno=?, f_state=2, f_userstate=0 where f_id=?"),
                true, { number, orderId })
            || !KVDBGlobal::incCurrentYearOrderNo() || !KVDBGlobal::renumberOrderDetails(orderId))
            return false;
        KVDBGlobal::updateOrderPrices(orderId);
        if (!KVDBGlobal::rebuildOrderPieceWorks(orderId))
            return false;
        return tx.commit();
    });
}

void TestLoadStations::deadlockIsRepeated_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("booked");
    // The server gives up waiting after one second: a lock held a little longer costs one repeat,
    // one held through every attempt ends in the error with nothing written.
    QTest::newRow("released during the repeats") << 1500 << true;
    QTest::newRow("held through every attempt") << KVDBTransaction::kAttempts * 1000 + 2500 << false;
}

void TestLoadStations::deadlockIsRepeated()
{
    QFETCH(int, holdMs);
    QFETCH(bool, booked);
    const int supplier = m_suppliers.first();
    const int sendout = KVRulesFixture::addSendout(m_customers.first(), 1);
    QVERIFY(sendout > 0);
    QVERIFY(KVDBGlobal::execSQL(QStringLiteral("set session innodb_lock_wait_timeout=1")));
    const qint64 rowsBefore = KVRulesFixture::number(QStringLiteral("select count(*) from t_purchases"));
    const int retriesBefore = KVDBTransaction::retriesDone();
    const int givenUpBefore = KVDBTransaction::retriesGivenUp();
    {
        QMutexLocker lock(&g_boxes.mutex);
        g_boxes.texts.clear();
    }

    // Another workstation holds the supplier's and the send-out's rows.
    std::atomic<bool> locked { false };
    std::thread other([&] {
        QSqlDatabase c = adminConnection(QStringLiteral("kvt_holder"), db());
        QSqlQuery q(c);
        q.exec(QStringLiteral("start transaction"));
        q.exec(QStringLiteral("select * from t_suppliers where f_id=%1 for update").arg(supplier));
        q.exec(QStringLiteral("select * from t_sendouts where f_id=%1 for update").arg(sendout));
        locked = true;
        QThread::msleep(ulong(holdMs));
        q.exec(QStringLiteral("rollback"));
        q = QSqlQuery();
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("kvt_holder"));
    });
    while (!locked)
        QThread::msleep(5);

    KVSofaSupplierAccount::Entry entry;
    entry.supplierId = supplier;
    entry.time = QDateTime::currentDateTime();
    entry.purchaseTypeId = 1;
    entry.goodsText = QStringLiteral("R-1");
    entry.amountFen = 12345;
    // A write that reports through the error box, at the same time on a workstation of its own:
    // one box at the end, and only when it gave up.
    KVSofaSendouts::Result cancelled = KVSofaSendouts::Result::Failed;
    std::thread station([&] {
        KVDBGlobal::execSQL(QStringLiteral("set session innodb_lock_wait_timeout=1"));
        cancelled = KVSofaSendouts::cancelSendout(sendout);
        const QString name = KVSofaGlobal::dataConnectionName();
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    });
    const KVSofaSupplierAccount::Outcome outcome = KVSofaSupplierAccount::book(entry);
    station.join();
    other.join();
    QVERIFY(KVDBGlobal::execSQL(QStringLiteral("set session innodb_lock_wait_timeout=50")));

    QStringList boxes;
    {
        QMutexLocker lock(&g_boxes.mutex);
        boxes = g_boxes.texts;
        g_boxes.texts.clear();
    }
    const qint64 rowsAfter = KVRulesFixture::number(QStringLiteral("select count(*) from t_purchases"));
    const int state = int(KVRulesFixture::number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)));
    QVERIFY(KVDBTransaction::retriesDone() > retriesBefore);
    if (booked) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.error.text()));
        QCOMPARE(rowsAfter, rowsBefore + 1);
        QVERIFY(cancelled == KVSofaSendouts::Result::Done);
        QCOMPARE(state, 5);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(KVDBTransaction::retriesGivenUp(), givenUpBefore);
    } else {
        QCOMPARE(int(outcome.result), int(KVSofaSupplierAccount::DatabaseError));
        QCOMPARE(outcome.error.nativeErrorCode(), QStringLiteral("1205"));
        QCOMPARE(rowsAfter, rowsBefore);
        QVERIFY(cancelled == KVSofaSendouts::Result::Failed);
        QCOMPARE(state, 1);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QStringLiteral("Lock wait timeout")), qPrintable(boxes.first()));
        QCOMPARE(KVDBTransaction::retriesGivenUp(), givenUpBefore + 2);
        QCOMPARE(KVDBTransaction::retriesDone(), retriesBefore + 2 * (KVDBTransaction::kAttempts - 1));
    }
}

void TestLoadStations::oneOperation(int index, QRandomGenerator &rng, Counts &counts)
{
    using namespace KVSofaSendouts;
    const int customer = m_customers.at(int(rng.bounded(quint32(m_customers.size()))));
    const int roll = int(rng.bounded(100u));
    ++counts.ops;
    if (roll < 8) {
        if (!newOrder(rng))
            ++counts.failures, ++counts.failedKind[roll / 10];
    } else if (roll < 12) {
        const int order = pick(rng, QStringLiteral("select f_id from t_orders where f_state in (2,3,4) order by f_id desc limit 10"));
        if (order > 0 && !KVDBGlobal::copyOrder(order))
            ++counts.failures, ++counts.failedKind[roll / 10];
    } else if (roll < 35) {
        // Quick piecework: a few open pieces of one work type of an order in work.
        const int order = pick(rng, QStringLiteral("select distinct f_orderid from t_orderdetailwork w join t_orders o "
                                                   "on o.f_id=w.f_orderid where w.f_staffid=0 and o.f_state in (2,3) limit 20"));
        if (order < 1)
            return;
        const int workType = 1 + int(rng.bounded(2u));
        QSqlQuery q(KVDBGlobal::database());
        QList<int> pieces;
        if (KVDBGlobal::execQuery(q, QStringLiteral("select f_id from t_orderdetailwork where f_orderid=? and f_worktypeid=? "
                                                    "and f_staffid=0 limit 3"),
                { order, workType }, false)) {
            while (q.next())
                pieces << q.value(0).toInt();
        }
        const int staff = m_staffs.at(int(rng.bounded(quint32(m_staffs.size()))));
        const int taken = KVSofaPieceWorks::assignQuick(order, workType, staff, QDate::currentDate(), pieces);
        if (taken < 0)
            ++counts.failures, ++counts.failedKind[roll / 10];
        else if (taken < pieces.size())
            ++counts.refusals; // another workstation took some of them first
    } else if (roll < 40) {
        if (!KVDBGlobal::recalcStaffMonthSalary(m_monthId, m_staffs.at(int(rng.bounded(quint32(m_staffs.size()))))))
            ++counts.failures, ++counts.failedKind[roll / 10];
    } else if (roll < 58) {
        // A line of the user's send-out, taken from the available stock.
        const int sendout = openUserSendout();
        if (sendout < 1) {
            ++counts.failures, ++counts.failedKind[roll / 10];
            return;
        }
        Line line;
        line.sendoutId = sendout;
        line.goodsId = pick(rng, QStringLiteral("select f_id from t_goodsback where f_goodsenable=1 and f_reoutid=0 "
                                                "order by f_id limit 5"));
        if (line.goodsId < 1)
            return;
        line.goodsName = QStringLiteral("load goods");
        line.number = 1;
        line.onePrice = line.prices = 50000 + int(rng.bounded(100000u));
        const Result r = saveLine(line);
        if (r == Result::GoodsTaken || r == Result::Vanished || r == Result::WrongState)
            ++counts.refusals;
        else if (r != Result::Done)
            ++counts.failures, ++counts.failedKind[roll / 10];
    } else if (roll < 64) {
        // Shipping: the user's send-out goes to a customer with an express number.
        const int sendout = pick(rng, QStringLiteral("select f_id from t_sendouts where f_userstate=? and f_state=1 and f_prices>0"),
            { KVSofaGlobal::currentUserId() });
        if (sendout < 1)
            return;
        if (!KVDBGlobal::execSQL(QStringLiteral("update t_sendouts set f_customerid=?, f_userstate=0 where f_id=? and f_state=1"),
                true, { customer, sendout })
            || !KVDBGlobal::setSendoutExpressNo(sendout, QStringLiteral("SF%1").arg(rng.bounded(1000000u)),
                QDateTime::currentDateTime()))
            ++counts.failures, ++counts.failedKind[roll / 10];
    } else if (roll < 67) {
        const int sendout = pick(rng, QStringLiteral("select f_id from t_sendouts where f_userstate=? and f_state=1"),
            { KVSofaGlobal::currentUserId() });
        if (sendout > 0) {
            const Result r = cancelSendout(sendout);
            if (r == Result::WrongState)
                ++counts.refusals;
            else if (r != Result::Done)
                ++counts.failures, ++counts.failedKind[roll / 10];
        }
    } else if (roll >= 75 && roll < 79) {
        returnGoods(rng, counts, roll);
    } else if (roll >= 85 && roll < 89) {
        splitOrMerge(rng, counts, roll);
    } else if (roll < 79) {
        const int sendout = pick(rng, QStringLiteral("select f_id from t_sendouts where f_state in (2,3) and f_moneyleft>0 limit 20"));
        if (sendout < 1)
            return;
        Receipt receipt;
        receipt.sendoutId = sendout;
        receipt.received = 10000 + int(rng.bounded(80000u));
        receipt.paymentType = rng.bounded(3u) == 0 ? 8 : 1;
        const Result r = bookReceipt(receipt);
        if (r == Result::TooMuch || r == Result::AdvanceShort || r == Result::WrongState)
            ++counts.refusals;
        else if (r != Result::Done)
            ++counts.failures, ++counts.failedKind[roll / 10];
    } else if (roll < 89) {
        KVSofaAdvanceMoney::Entry entry;
        entry.customerId = customer;
        entry.amountFen = rng.bounded(3u) == 0 ? -qint64(rng.bounded(60000u)) - 1 : qint64(rng.bounded(90000u)) + 1;
        entry.advanceTime = QDateTime::currentDateTime();
        entry.paymentTypeId = entry.amountFen < 0 ? 8 : 1;
        const KVSofaAdvanceMoney::Outcome o = KVSofaAdvanceMoney::book(entry);
        if (o.result == KVSofaAdvanceMoney::BelowZero)
            ++counts.refusals;
        else if (!o.ok())
            ++counts.failures, ++counts.failedKind[roll / 10];
        if (o.ok())
            KVDBGlobal::emitAdvanceMoneyListRefresh();
    } else {
        KVSofaSupplierAccount::Entry entry;
        entry.supplierId = m_suppliers.at(int(rng.bounded(quint32(m_suppliers.size()))));
        entry.time = QDateTime::currentDateTime();
        if (rng.bounded(2u) == 0) {
            entry.purchaseTypeId = 1;
            entry.goodsText = QStringLiteral("R-%1").arg(index);
            entry.amountFen = 1 + rng.bounded(100000u);
        } else {
            entry.goodsText = QStringLiteral("payment");
            entry.paymentFen = 1 + rng.bounded(100000u);
            entry.paymentTypeId = 1;
        }
        const KVSofaSupplierAccount::Outcome o = KVSofaSupplierAccount::book(entry);
        if (o.result == KVSofaSupplierAccount::AboveBalance)
            ++counts.refusals;
        else if (!o.ok())
            ++counts.failures, ++counts.failedKind[roll / 10];
    }
}

// A shipped line taken back into stock, as the goods-return form fills it, part of it deducted.
void TestLoadStations::returnGoods(QRandomGenerator &rng, Counts &counts, int roll)
{
    const int detail = pick(rng, QStringLiteral("select d.f_id from t_sendoutdetail d join t_sendouts s on "
                                                "s.f_id=d.f_sendoutid where s.f_state in (2,3) and d.f_backgoodsbackid=0 "
                                                "and d.f_sendgoodsbackid>0 order by d.f_id desc limit 20"));
    KVSofaStock::ReturnLine line;
    if (detail < 1 || !KVSofaStock::loadReturnLine(detail, line)) {
        ++counts.refusals; // returned meanwhile by another workstation
        return;
    }
    KVSofaStock::Goods goods;
    goods.sendoutId = line.sendoutId;
    goods.sendoutDetailId = line.detailId;
    goods.customerId = line.customerId;
    goods.styleId = line.styleId;
    goods.styleColorId = line.styleColorId;
    goods.princessDirection = line.princessDirection;
    goods.number = line.number;
    goods.oldPrices = line.prices;
    goods.receivableMoney = rng.bounded(2u) == 0 ? 0 : int(rng.bounded(quint32(line.prices / 2 + 1)));
    goods.backMoney = line.prices - goods.receivableMoney;
    goods.goodsTypeName = line.goodsTypeName;
    goods.goodsName = line.goodsName;
    goods.backTime = QDateTime::currentDateTime();
    goods.color = line.color;
    goods.width = line.width;
    goods.deepth = line.deepth;
    goods.goodsEnable = 1;
    int newId = 0;
    const KVSofaStock::ReturnResult r = KVSofaStock::returnLine(line, goods, newId);
    if (r == KVSofaStock::ReturnResult::AlreadyReturned || r == KVSofaStock::ReturnResult::WrongState)
        ++counts.refusals;
    else if (r == KVSofaStock::ReturnResult::Failed)
        ++counts.failures, ++counts.failedKind[roll / 10];
}

// A split of one available item into two, or a merge of two into one, as their dialogs store them:
// the new items and the retirements in one transaction.
void TestLoadStations::splitOrMerge(QRandomGenerator &rng, Counts &counts, int roll)
{
    const bool split = rng.bounded(2u) == 0;
    const QString available = QStringLiteral("select f_id from t_goodsback where f_goodsenable=1 and f_reoutid=0 "
                                             "and f_mergeto_backid=0 order by f_id desc limit 8");
    const int first = pick(rng, available);
    const int second = split ? 0 : pick(rng, available);
    if (first < 1 || (!split && (second < 1 || second == first)))
        return;
    bool refused = false;
    const bool ok = KVDBTransaction::retrying([&] {
        refused = false;
        KVDBTransaction tx;
        KVSofaStock::Goods goods;
        if (!tx.isOpen() || !KVSofaStock::loadGoods(first, goods))
            return false;
        goods.apartFromId = split ? first : 0;
        goods.goodsEnable = 1;
        int key = 0;
        int id1 = 0;
        int id2 = 0;
        bool retired = false;
        if (!KVSofaStock::insertGoods(goods, key, id1))
            return false;
        if (split) {
            if (!KVSofaStock::insertGoods(goods, key, id2) || !KVSofaStock::retireGoods(first, 0, QStringLiteral("[split]"), retired))
                return false;
        } else {
            bool secondRetired = false;
            if (!KVSofaStock::retireGoods(first, id1, QStringLiteral("[merged]"), retired)
                || !KVSofaStock::retireGoods(second, id1, QStringLiteral("[merged]"), secondRetired))
                return false;
            retired = retired && secondRetired;
        }
        if (!retired) {
            refused = true; // taken or retired meanwhile: nothing stays
            return false;
        }
        return tx.commit();
    });
    if (refused)
        ++counts.refusals;
    else if (!ok)
        ++counts.failures, ++counts.failedKind[roll / 10];
}

// Client 0's write that the test kills: a copy whose piecework insert pauses in the server.
void TestLoadStations::killedWrite(int index)
{
    const int user = KVSofaGlobal::currentUserId();
    const QString count = QStringLiteral("select count(*) as n from t_orders where f_userstate=?");
    const int source = KVDBGlobal::getSQLIntValue(QStringLiteral("select min(o.f_id) as f from t_orders o where "
                                                                 "o.f_state in (2,3,4) and exists(select 1 from "
                                                                 "t_orderdetail d where d.f_orderid=o.f_id)"),
        QStringLiteral("f"));
    m_killOrdersBefore = KVDBGlobal::getSQLIntValue(count, QStringLiteral("n"), -1, { user });
    KVDBGlobal::execSQL(QStringLiteral("set @kv_pause = 1"));
    m_killStage = 2;
    KVDBGlobal::copyOrder(source);
    // The health check finds the session gone and opens a new one.
    m_killReconnected = KVDBGlobal::checkConnection();
    KVDBGlobal::execSQL(QStringLiteral("set @kv_pause = 0")); // when the kill missed
    m_killOrdersAfter = int(scalarOn(KVDBGlobal::database(),
        QStringLiteral("select count(*) from t_orders where f_userstate=%1").arg(user)).toInt());
    m_connectionIds[index] = scalarOn(KVDBGlobal::database(), QStringLiteral("select connection_id()")).toInt();
    m_killStage = 3;
}

void TestLoadStations::client(int index)
{
    t_client = index;
    {
        QString name;
        int userId = 0;
        if (!KVDBGlobal::checkLogin(QStringLiteral("station%1").arg(index), QString::fromLatin1(kPassword), name, userId)) {
            ++m_counts.failures;
            return;
        }
        KVSofaGlobal::setCurrentUserId(userId);
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("station%1").arg(index));
        KVSofaGlobal::setCurrentUserName(name);
        m_connectionIds[index] = scalarOn(KVDBGlobal::database(), QStringLiteral("select connection_id()")).toInt();
        QRandomGenerator rng(g_seed + quint32(index) * 7919u);
        while (!m_stop) {
            if (m_gateClosed) {
                ++m_idle;
                while (m_gateClosed && !m_stop)
                    QThread::msleep(1);
                --m_idle;
                continue;
            }
            if (index == 0 && m_killStage == 1) {
                killedWrite(index);
                continue;
            }
            oneOperation(index, rng, m_counts);
            ++m_opsOf[index];
        }
    }
    const QString name = KVSofaGlobal::dataConnectionName();
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

QStringList TestLoadStations::invariants(QSqlDatabase c)
{
    struct Check {
        const char *name;
        QString sql; // counts the offending rows
    };
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    const int key = QDate::currentDate().year() * 100 + QDate::currentDate().month();
    const QList<Check> checks {
        { "order numbers unique", QStringLiteral("select count(*) from (select f_orderno from t_orders group by f_orderno having count(*)>1) x") },
        { "send-out numbers unique", QStringLiteral("select count(*) from (select f_sendoutno from t_sendouts group by f_sendoutno having count(*)>1) x") },
        { "order numbers of the month are 1 to counter-1",
            QStringLiteral("select (select f_orderno from t_orderno where f_yearid=%1) - 1 <> count(*) or "
                           "coalesce(max(cast(substr(f_orderno,8) as unsigned)),0) <> count(*) from t_orders where f_orderno like '%2%'")
                .arg(key).arg(month) },
        { "send-out numbers of the month are 1 to counter-1",
            QStringLiteral("select (select f_sendoutno from t_sendoutno where f_yearid=%1) - 1 <> count(*) or "
                           "coalesce(max(cast(substr(f_sendoutno,8) as unsigned)),0) <> count(*) from t_sendouts where f_sendoutno like '%2%'")
                .arg(key).arg(month) },
        { "advance money balance follows its movements",
            QStringLiteral("select count(*) from (select f_advancemoneycount c, f_advancemoneycount - f_advancemoney - "
                           "coalesce(lag(f_advancemoneycount) over (partition by f_customerid order by f_id),0) d "
                           "from t_customer_advancemoney) x where d<>0 or c<0") },
        { "supplier balance follows its movements",
            QStringLiteral("select count(*) from (select f_totalmoneyleft c, f_totalmoneyleft - f_amount + f_payment - "
                           "coalesce(lag(f_totalmoneyleft) over (partition by f_supplierid order by f_id),0) d "
                           "from t_purchases) x where d<>0 or c<0") },
        { "no stock item on two open send-out lines",
            QStringLiteral("select count(*) from (select d.f_sendgoodsbackid from t_sendoutdetail d join t_sendouts s on "
                           "s.f_id=d.f_sendoutid where s.f_state<>5 and d.f_sendgoodsbackid>0 group by 1 having count(*)>1) x") },
        { "every taken item belongs to its open line, no retired item to any",
            QStringLiteral("select count(*) from t_goodsback g where (g.f_goodsenable=0 and g.f_mergeto_backid=0 and "
                           "not exists(select 1 from t_goodsback p where p.f_apartfrom_backid=g.f_id)) <> exists(select 1 "
                           "from t_sendoutdetail d join t_sendouts s on s.f_id=d.f_sendoutid where d.f_id=g.f_reoutdetailid "
                           "and d.f_sendgoodsbackid=g.f_id and s.f_state<>5 and g.f_reoutid=s.f_id)") },
        { "split and merged items counted once",
            QStringLiteral("select (select count(*) from t_goodsback g where (g.f_mergeto_backid>0 or exists(select 1 from "
                           "t_goodsback p where p.f_apartfrom_backid=g.f_id)) and (g.f_goodsenable<>0 or g.f_reoutid<>0)) + "
                           "(select count(*) from (select f_apartfrom_backid from t_goodsback where f_apartfrom_backid>0 "
                           "group by 1 having count(*)<>2) x) + (select count(*) from (select f_mergeto_backid from "
                           "t_goodsback where f_mergeto_backid>0 group by 1 having count(*)<>2) y)") },
        { "a shipped line is returned once",
            QStringLiteral("select count(*) from (select f_sendoutdetailid from t_goodsback g where f_sendoutdetailid>0 "
                           "and f_apartfrom_backid=0 and not exists(select 1 from t_goodsback p where "
                           "p.f_mergeto_backid=g.f_id) group by 1 having count(*)>1) x") },
        { "a finished line enters stock once",
            QStringLiteral("select count(*) from (select f_orderdetailid from t_goodsback g where f_orderdetailid>0 "
                           "and f_sendoutdetailid=0 and f_apartfrom_backid=0 and not exists(select 1 from t_goodsback p "
                           "where p.f_mergeto_backid=g.f_id) group by 1 having count(*)>1) x") },
        { "every sheet equals the piecework it marked",
            QStringLiteral("select count(*) from t_staffsalarys s where s.f_salarypieces <> (select coalesce(sum(f_workprice),0) "
                           "from t_orderdetailwork w where w.f_staffid=s.f_staffid and (w.f_monthidprepare=s.f_monthid "
                           "or w.f_monthid=s.f_monthid))") },
        { "no marked piecework without its worker's sheet",
            QStringLiteral("select count(*) from t_orderdetailwork w where w.f_monthidprepare>0 and not exists(select 1 from "
                           "t_staffsalarys s where s.f_monthid=w.f_monthidprepare and s.f_staffid=w.f_staffid)") },
        { "line states follow their piecework",
            QStringLiteral("select count(*) from t_orderdetail d join (select f_orderdetailid id, sum(f_staffid=0) o, "
                           "sum(f_staffid<>0) a from t_orderdetailwork group by 1) w on w.id=d.f_id where d.f_workcomplete <> "
                           "case when w.o=0 then 2 when w.a>0 then 1 else 0 end") },
        { "order states follow their lines",
            QStringLiteral("select count(*) from t_orders o join (select f_orderid id, sum(f_workcomplete in (0,1)) o, "
                           "sum(f_workcomplete=2) d from t_orderdetail group by 1) l on l.id=o.f_id where o.f_state in (2,3,4) "
                           "and o.f_state <> case when l.d>0 and l.o=0 then 4 when l.d>0 then 3 else 2 end") },
        { "no line or piecework without its order",
            QStringLiteral("select (select count(*) from t_orderdetail d where not exists(select 1 from t_orders o where o.f_id=d.f_orderid)) + "
                           "(select count(*) from t_orderdetailwork w where not exists(select 1 from t_orderdetail d where d.f_id=w.f_orderdetailid))") },
        { "send-out money follows its lines and receipts",
            QStringLiteral("select count(*) from t_sendouts s where f_prices <> (select coalesce(sum(f_prices),0) from "
                           "t_sendoutdetail where f_sendoutid=s.f_id) or f_moneyreceive <> (select coalesce(sum(f_recvmoney),0) "
                           "from t_sendoutrecvmoney where f_sendoutid=s.f_id) or f_moneyleft <> f_prices-f_moneyreceive-f_moneyfree "
                           "or f_moneyleft < 0") },
        { "every list counter equals the count of its rows", KVListCounts::checkStatement() },
    };
    QStringList broken;
    for (const Check &check : checks) {
        QSqlQuery q(c);
        if (!q.exec(check.sql) || !q.next()) {
            broken << QStringLiteral("%1: query failed: %2").arg(QLatin1String(check.name), q.lastError().text());
            continue;
        }
        if (q.value(0).toLongLong() != 0)
            broken << QStringLiteral("%1: %2 rows").arg(QLatin1String(check.name)).arg(q.value(0).toLongLong());
    }
    return broken;
}

namespace {
QHash<QString, QString> checksums(QSqlDatabase c, const QStringList &tables)
{
    QHash<QString, QString> sums;
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("checksum table ") + tables.join(QLatin1Char(','))))
        return sums;
    while (q.next())
        sums.insert(q.value(0).toString().section(QLatin1Char('.'), 1), q.value(1).toString());
    return sums;
}
} // namespace

// The workstations pause between two writes for a moment, long enough to checksum every table and
// for the dump to open its snapshot; the dump then reads while the load runs on.
bool TestLoadStations::backupUnderLoad(QString &report)
{
    QSqlDatabase main = KVTestDb::db();
    QStringList tables;
    {
        QSqlQuery q(main);
        q.exec(QStringLiteral("show full tables where table_type='BASE TABLE'"));
        while (q.next())
            tables << q.value(0).toString();
    }
    const QString file = m_dir.path() + QStringLiteral("/load.sql");
    QSet<int> known { scalarOn(main, QStringLiteral("select connection_id()")).toInt() };
    for (int i = 0; i < kClients; ++i)
        known << m_connectionIds[i];
    m_gateClosed = true;
    QElapsedTimer paused;
    paused.start();
    while (m_idle < kClients && paused.elapsed() < 30000)
        QThread::msleep(1);
    const QHash<QString, QString> before = checksums(main, tables);
    std::unique_ptr<QProcess> dump(KVGlobal::backupMysqlDatabase(QStringLiteral("mysqldump"), KVTestDb::host(),
        KVTestDb::port(), db(), KVTestDb::user(), KVTestDb::password(), file));
    // The dump has opened its snapshot once its transaction shows, once it wrote a table (tables come
    // after the snapshot), or when it already ended while the lock still held everything. Only
    // sessions on this database count: tests running beside this one have transactions of their own.
    bool snapshotOpen = false;
    for (int i = 0; i < 2000 && !snapshotOpen; ++i) {
        QSqlQuery trx(main);
        trx.exec(QStringLiteral("select t.trx_mysql_thread_id from information_schema.innodb_trx t join "
                                "information_schema.processlist p on p.id=t.trx_mysql_thread_id "
                                "where p.db=database()"));
        while (trx.next()) {
            if (!known.contains(trx.value(0).toInt()))
                snapshotOpen = true;
        }
        QFile written(file);
        if (written.open(QIODevice::ReadOnly) && written.readAll().contains("CREATE TABLE"))
            snapshotOpen = true;
        if (!snapshotOpen && dump->waitForFinished(5))
            snapshotOpen = true;
    }
    m_gateClosed = false;
    const qint64 pauseMs = paused.elapsed();
    const qint64 rowsAtSnapshot = scalarOn(main, QStringLiteral("select count(*) from t_orderdetailwork")).toLongLong();
    if (!snapshotOpen) {
        dump->kill();
        dump->waitForFinished();
        return (report = QStringLiteral("the dump opened no snapshot")), false;
    }
    if (!dump->waitForFinished(60000) || dump->exitCode() != 0)
        return (report = QString::fromLocal8Bit(dump->readAllStandardError())), false;

    const QString copy = db() + QStringLiteral("_restored");
    QSqlDatabase admin = adminConnection(QStringLiteral("kvt_restore_admin"), QString());
    QSqlQuery(admin).exec(QStringLiteral("drop database if exists `%1`").arg(copy));
    QSqlQuery(admin).exec(QStringLiteral("create database `%1` default character set utf8mb4").arg(copy));
    std::unique_ptr<QProcess> restore(KVGlobal::restoreMysqlDatabase(QStringLiteral("mysql"), KVTestDb::host(),
        KVTestDb::port(), copy, KVTestDb::user(), KVTestDb::password(), file));
    if (!restore->waitForFinished(60000) || restore->exitCode() != 0)
        return (report = QString::fromLocal8Bit(restore->readAllStandardError())), false;
    QSqlDatabase restored = adminConnection(QStringLiteral("kvt_restored"), copy);
    const QHash<QString, QString> after = checksums(restored, tables);
    QStringList differ;
    for (const QString &table : tables) {
        if (before.value(table).isEmpty() || before.value(table) != after.value(table))
            differ << table;
    }
    const QStringList broken = invariants(restored);
    const qint64 rowsNow = scalarOn(main, QStringLiteral("select count(*) from t_orderdetailwork")).toLongLong();
    report = QStringLiteral("%1 tables, checksums differing: [%2]; invariants on the copy: [%3]; piecework rows "
                            "at the snapshot %4, by the end of the dump %5; writers paused %6 ms")
                 .arg(tables.size())
                 .arg(differ.join(QStringLiteral(", ")), broken.join(QStringLiteral("; ")))
                 .arg(rowsAtSnapshot)
                 .arg(rowsNow)
                 .arg(pauseMs);
    restored.close();
    restored = QSqlDatabase();
    QSqlQuery(admin).exec(QStringLiteral("drop database if exists `%1`").arg(copy));
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("kvt_restored"));
    QSqlDatabase::removeDatabase(QStringLiteral("kvt_restore_admin"));
    return differ.isEmpty() && broken.isEmpty() && !tables.isEmpty();
}

// Client 0's paused write is killed from here; its health check must reconnect, and the copy must
// be absent.
bool TestLoadStations::killUnderLoad(QString &report)
{
    m_killStage = 1;
    QElapsedTimer wait;
    wait.start();
    while (m_killStage < 2 && wait.elapsed() < 10000)
        QThread::msleep(5);
    const int victim = m_connectionIds[0];
    bool killed = false;
    while (!killed && wait.elapsed() < 15000) {
        const QString info = scalarOn(KVTestDb::db(),
            QStringLiteral("select info from information_schema.processlist where id=%1").arg(victim)).toString();
        // The server shows the insert, or the pause of its trigger.
        if (info.contains(QStringLiteral("t_orderdetailwork"), Qt::CaseInsensitive)
            || info.contains(QStringLiteral("sleep(5)"), Qt::CaseInsensitive))
            killed = KVTestDb::exec(QStringLiteral("kill connection %1").arg(victim));
        else
            QThread::msleep(5);
    }
    while (m_killStage < 3 && wait.elapsed() < 30000)
        QThread::msleep(5);
    report = QStringLiteral("killed %1 mid-write: %2, reconnected: %3, its orders before %4 after %5")
                 .arg(victim)
                 .arg(killed)
                 .arg(m_killReconnected.load())
                 .arg(m_killOrdersBefore.load())
                 .arg(m_killOrdersAfter.load());
    return killed && m_killReconnected && m_killStage == 3 && m_killOrdersBefore >= 0
        && m_killOrdersAfter == m_killOrdersBefore;
}

void TestLoadStations::eightStations()
{
    qInfo("load: %d clients, %d s, seed %u", kClients, g_seconds, g_seed);
    {
        QMutexLocker lock(&g_boxes.mutex);
        g_boxes.texts.clear();
    }
    const int retriesBefore = KVDBTransaction::retriesDone();
    const int givenUpBefore = KVDBTransaction::retriesGivenUp();
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([this, i] { client(i); });

    QElapsedTimer clock;
    clock.start();
    const qint64 total = qint64(g_seconds) * 1000;
    while (clock.elapsed() < total * 3 / 10)
        QThread::msleep(20);
    QString backupReport;
    const bool backupOk = backupUnderLoad(backupReport);
    qInfo("backup under load (%lld ms in): %s", clock.elapsed(), qPrintable(backupReport));
    while (clock.elapsed() < total * 6 / 10)
        QThread::msleep(20);
    QString killReport;
    const bool killOk = killUnderLoad(killReport);
    qInfo("kill under load (%lld ms in): %s", clock.elapsed(), qPrintable(killReport));
    while (clock.elapsed() < total)
        QThread::msleep(20);
    m_stop = true;
    for (std::thread &t : threads)
        t.join();

    qInfo("clients stopped %lld ms in", clock.elapsed());
    {
        QStringList perClient;
        for (int i = 0; i < kClients; ++i)
            perClient << QString::number(m_opsOf[i].load());
        qInfo("operations per client: %s", qPrintable(perClient.join(' ')));
    }
    QStringList boxes;
    {
        QMutexLocker lock(&g_boxes.mutex);
        boxes = g_boxes.texts;
    }
    // The killed write reports its lost connection; nothing else may show a box.
    QStringList unexpected;
    for (const QString &box : boxes) {
        if (!box.startsWith(QStringLiteral("[0]")) || !box.contains(QStringLiteral("Lost connection to server")))
            unexpected << box;
    }
    const QStringList broken = invariants(KVTestDb::db());
    for (const QString &box : unexpected.mid(0, 10))
        qInfo("box: %s", qPrintable(box));
    qInfo("load done: %d operations, %d refusals, %d failures, %d repeats after deadlock or lock wait, %d given up, "
          "%d boxes (%d unexpected), invariants broken: %d",
        m_counts.ops.load(), m_counts.refusals.load(), m_counts.failures.load(),
        KVDBTransaction::retriesDone() - retriesBefore, KVDBTransaction::retriesGivenUp() - givenUpBefore,
        int(boxes.size()), int(unexpected.size()), int(broken.size()));
    QStringList kinds;
    for (auto &k : m_counts.failedKind)
        kinds << QString::number(k.load());
    qInfo("failures by tenth of the mix: %s", qPrintable(kinds.join(' ')));
    const qint64 orders = KVRulesFixture::number(QStringLiteral("select count(*) from t_orders"));
    const qint64 stock = KVRulesFixture::number(QStringLiteral("select count(*) from t_goodsback"));
    const qint64 lines = KVRulesFixture::number(QStringLiteral("select count(*) from t_sendoutdetail"));
    const qint64 receipts = KVRulesFixture::number(QStringLiteral("select count(*) from t_sendoutrecvmoney"));
    const qint64 returned = KVRulesFixture::number(QStringLiteral("select count(*) from t_sendoutdetail where f_backgoodsbackid>0"));
    const qint64 splits = KVRulesFixture::number(QStringLiteral("select count(distinct f_apartfrom_backid) from t_goodsback where f_apartfrom_backid>0"));
    const qint64 merges = KVRulesFixture::number(QStringLiteral("select count(distinct f_mergeto_backid) from t_goodsback where f_mergeto_backid>0"));
    qInfo("rows: %lld orders, %lld stock items, %lld send-out lines, %lld receipts; %lld lines returned, %lld splits, "
          "%lld merges", orders, stock, lines, receipts, returned, splits, merges);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.mid(0, 10).join('\n')));
    QCOMPARE(m_counts.failures.load(), 0);
    QVERIFY2(backupOk, qPrintable(backupReport));
    QVERIFY2(killOk, qPrintable(killReport));
    QVERIFY(m_counts.ops.load() > 100);
    QVERIFY(lines > 0 && receipts > 0 && returned > 0 && splits > 0 && merges > 0);
}

int main(int argc, char *argv[])
{
    // Our own arguments first; the rest go to QTest.
    g_seed = QRandomGenerator::system()->generate();
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--seconds="))
            g_seconds = arg.mid(10).toInt();
        else if (arg.startsWith("--seed="))
            g_seed = arg.mid(7).toUInt();
        else
            rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    rest.push_back(nullptr);
    KVTest::prepareEnvironment(count, rest.data());
    QApplication app(count, rest.data());
    KVTest::prepareApplication();
    TestLoadStations tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, count, rest.data());
}

#include "tst_loadstations.moc"
