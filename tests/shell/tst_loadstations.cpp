// Eight workstations on one server: each a thread with its own connection and login, calling the
// program's writes, each through the store function its screen calls, in a random mix (the seed is
// printed): orders and lines, piecework, salary sheets and deductions, send-outs from the first line
// to shipping and receipts, returns, splits and merges, both running-balance ledgers, customers,
// suppliers, type trees, account entries and permissions. Afterwards the numbers, balances, stock,
// salary sheets, order states, send-out money and the rows each row names must all agree; no write
// may fail or give up after its repeats. A backup taken under load must restore to the snapshot it
// read; a connection killed mid-write leaves nothing half written and is reopened by the health
// check. The writes the load found failing have their interleavings tested here with two
// connections.
//
//   tst_loadstations [--seconds=N] [--seed=S] [QTest options]

#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvlistcounts.h"
#include "kvrulesfixture.h"
#include "kvsofaaccounts.h"
#include "kvsofaadvancemoney.h"
#include "kvsofacustomers.h"
#include "kvsofaglobal.h"
#include "kvsofaorders.h"
#include "kvsofapieceworks.h"
#include "kvsofasalarysheets.h"
#include "kvsofasendouts.h"
#include "kvsofastaffdeducts.h"
#include "kvsofastaffs.h"
#include "kvsofastock.h"
#include "kvsofasupplieraccount.h"
#include "kvsofasuppliers.h"
#include "kvsofatypetrees.h"
#include "kvsofausers.h"
#include "kvlockgate.h"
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
#include <QSqlRecord>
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
thread_local const char *t_operation = "";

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

// The ids the statement gives (its first column), none when it failed.
QList<int> idsOf(const QString &sql, const QVariantList &values = QVariantList())
{
    QSqlQuery q(KVDBGlobal::database());
    QList<int> ids;
    if (!KVDBGlobal::execQuery(q, sql, values, false))
        return ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Ids of a random row among the first rows the statement gives (0 when none).
int pick(QRandomGenerator &rng, const QString &sql, const QVariantList &values = QVariantList())
{
    const QList<int> ids = idsOf(sql, values);
    return ids.isEmpty() ? 0 : ids.at(int(rng.bounded(quint32(ids.size()))));
}

// A random row among the rows the statement gives, in `row` (empty when none); false when the
// statement failed.
bool pickRow(QRandomGenerator &rng, const QString &sql, const QVariantList &values, QVariantList &row)
{
    QSqlQuery q(KVDBGlobal::database());
    row.clear();
    if (!KVDBGlobal::execQuery(q, sql, values, false))
        return false;
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i);
        rows << fields;
    }
    if (!rows.isEmpty())
        row = rows.at(int(rng.bounded(quint32(rows.size()))));
    return true;
}

// Another workstation that holds the rows its locking reads name for `holdMs`, then rolls back.
// Returns once the locks are held; join the thread.
std::thread holdRows(const QStringList &lockingReads, int holdMs)
{
    auto locked = std::make_shared<std::atomic<bool>>(false);
    std::thread other([lockingReads, holdMs, locked] {
        QSqlDatabase c = adminConnection(QStringLiteral("kvt_holder"), db());
        QSqlQuery q(c);
        q.exec(QStringLiteral("start transaction"));
        for (const QString &sql : lockingReads)
            q.exec(sql);
        *locked = true;
        QThread::msleep(ulong(holdMs));
        q.exec(QStringLiteral("rollback"));
        q = QSqlQuery();
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("kvt_holder"));
    });
    while (!*locked)
        QThread::msleep(5);
    return other;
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
    void workforceWriteIsRepeated_data();
    void workforceWriteIsRepeated();
    void repricingKeepsPiecesTakenMeanwhile();
    void newTypeTakesTheNextFreeId();
    void listAssignmentRecomputesTheOwnerOfMeanwhile();
    void eightStations();

public:
    enum Outcome { Done, Refused, Failed, Skipped };

private:
    struct Operation {
        const char *name;
        int weight;
        Outcome (TestLoadStations::*run)(QRandomGenerator &rng);
    };
    struct Tally {
        std::atomic<int> done { 0 };
        std::atomic<int> refused { 0 };
        std::atomic<int> failed { 0 };
        std::atomic<int> skipped { 0 };
    };
    static const QVector<Operation> &operations();

    // The workstation's writes.
    void client(int index);
    void oneOperation(QRandomGenerator &rng);
    void killedWrite(int index);
    Outcome opNewOrder(QRandomGenerator &rng);
    Outcome opCopyOrder(QRandomGenerator &rng);
    Outcome opFinishCopy(QRandomGenerator &rng);
    Outcome opDeleteOrder(QRandomGenerator &rng);
    Outcome opDeleteOrderLine(QRandomGenerator &rng);
    Outcome opCancelOrder(QRandomGenerator &rng);
    Outcome opWorkPrices(QRandomGenerator &rng);
    Outcome opQuickPiecework(QRandomGenerator &rng);
    Outcome opAssignPiecework(QRandomGenerator &rng);
    Outcome opSheetInputs(QRandomGenerator &rng);
    Outcome opCompleteSheet(QRandomGenerator &rng);
    Outcome opStaffRates(QRandomGenerator &rng);
    Outcome opBookDeduct(QRandomGenerator &rng);
    Outcome opRemoveDeduct(QRandomGenerator &rng);
    Outcome opSendoutLine(QRandomGenerator &rng);
    Outcome opDeleteSendoutLine(QRandomGenerator &rng);
    Outcome opHeaderAndShip(QRandomGenerator &rng);
    Outcome opShipWaiting(QRandomGenerator &rng);
    Outcome opCancelSendout(QRandomGenerator &rng);
    Outcome opReceipt(QRandomGenerator &rng);
    Outcome opReturnGoods(QRandomGenerator &rng);
    Outcome opSplitOrMerge(QRandomGenerator &rng);
    Outcome opAdvanceMoney(QRandomGenerator &rng);
    Outcome opAddCustomer(QRandomGenerator &rng);
    Outcome opRemoveCustomer(QRandomGenerator &rng);
    Outcome opSupplierBook(QRandomGenerator &rng);
    Outcome opAddSupplier(QRandomGenerator &rng);
    Outcome opRemoveSupplier(QRandomGenerator &rng);
    Outcome opTypeTree(QRandomGenerator &rng);
    Outcome opAddAccount(QRandomGenerator &rng);
    Outcome opAccountState(QRandomGenerator &rng);
    Outcome opUserPower(QRandomGenerator &rng);

    QStringList invariants(QSqlDatabase db);
    bool backupUnderLoad(QString &report);
    bool killUnderLoad(QString &report);

    QList<int> m_customers;
    QList<int> m_staffs;
    QList<int> m_suppliers;
    QList<int> m_styles;
    QHash<int, int> m_colorOfStyle;
    QStringList m_sharedUsers;
    // The fixture's customers and suppliers, which the load never removes ("1,2,3").
    QString m_customerList;
    QString m_supplierList;
    // The salary months bookings go to: the current one first, then the ones before it.
    QList<int> m_months;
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
    Tally m_tallies[40];
    std::atomic<int> m_stationFailures { 0 };
};

void TestLoadStations::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    QVERIFY(KVRulesFixture::clearBusinessTables());
    KVMessage::setHandler([](const KVMessageRequest &request) {
        QMutexLocker lock(&g_boxes.mutex);
        g_boxes.texts << QStringLiteral("[%1] %2 (%3): %4")
                             .arg(t_client)
                             .arg(request.title, QLatin1String(t_operation), request.text);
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
    auto joined = [](const QList<int> &ids) {
        QStringList texts;
        for (int id : ids)
            texts << QString::number(id);
        return texts.join(QLatin1Char(','));
    };
    m_customerList = joined(m_customers);
    m_supplierList = joined(m_suppliers);
    // The current month and five before it, with their sheets; the earlier ones get completed.
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 6; ++i) {
        int month = 0;
        QVERIFY(KVDBGlobal::getSalaryMonthId(QDate(today.year(), today.month(), 1).addMonths(-i), month));
        QVERIFY(KVDBGlobal::generateMonthSalarys(month));
        m_months << month;
    }
    m_monthId = m_months.first();
    // Users whose permissions the stations change at the same time.
    for (int i = 0; i < 2; ++i) {
        const QString login = QStringLiteral("shared%1").arg(i);
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_user(f_loginname,f_username,f_password) values('%1','%1','%2')")
                                   .arg(login, KVGlobal::MD5String(QString::fromLatin1(kPassword)))));
        QCOMPARE(int(KVSofaUsers::storePowerHash(login)), int(KVSofaUsers::Done));
        m_sharedUsers << login;
    }
    // The kill: a write of client 0 pauses inside its transaction while its session asks for it.
    QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger if exists kvt_pause_work")));
    QVERIFY(KVTestDb::exec(QStringLiteral("create trigger kvt_pause_work before insert on t_orderdetailwork "
                                          "for each row begin if (@kv_pause = 1) then do sleep(5); end if; end")));
    QRandomGenerator rng(g_seed);
    KVSofaGlobal::setCurrentUserId(1);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(int(opNewOrder(rng)), int(Done));
    QVERIFY(m_dir.isValid());
}

void TestLoadStations::cleanupTestCase()
{
    KVMessage::setHandler({});
    KVTestDb::exec(QStringLiteral("drop trigger if exists kvt_pause_work"));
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
    std::thread other = holdRows({ QStringLiteral("select * from t_suppliers where f_id=%1 for update").arg(supplier),
                                     QStringLiteral("select * from t_sendouts where f_id=%1 for update").arg(sendout) },
        holdMs);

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
        QVERIFY2(boxes.first().contains(QStringLiteral("another workstation was changing the same data")), qPrintable(boxes.first()));
        QCOMPARE(KVDBTransaction::retriesGivenUp(), givenUpBefore + 2);
        QCOMPARE(KVDBTransaction::retriesDone(), retriesBefore + 2 * (KVDBTransaction::kAttempts - 1));
    }
}

// The mix: every write two workstations can race on, each called as its screen calls it, with a
// weight. A write comes back done, refused (another workstation changed the rows first: the
// program tells the user) or failed (an error box, a broken rule); with nothing to act on it is
// skipped.
const QVector<TestLoadStations::Operation> &TestLoadStations::operations()
{
    using L = TestLoadStations;
    static const QVector<Operation> mix {
        { "order: new, lines, final save", 7, &L::opNewOrder },
        { "order: copy", 3, &L::opCopyOrder },
        { "order: lines added to a copy, final save", 2, &L::opFinishCopy },
        { "order: delete in editing", 2, &L::opDeleteOrder },
        { "order: delete a line", 2, &L::opDeleteOrderLine },
        { "order: cancel", 1, &L::opCancelOrder },
        { "piecework: prices of an order", 2, &L::opWorkPrices },
        { "piecework: quick assignment", 14, &L::opQuickPiecework },
        { "piecework: list assignment", 5, &L::opAssignPiecework },
        { "salary: sheet inputs", 2, &L::opSheetInputs },
        { "salary: completion", 1, &L::opCompleteSheet },
        { "staff: rate of every worker", 1, &L::opStaffRates },
        { "deduction: book", 3, &L::opBookDeduct },
        { "deduction: remove", 1, &L::opRemoveDeduct },
        { "send-out: line", 16, &L::opSendoutLine },
        { "send-out: delete a line", 2, &L::opDeleteSendoutLine },
        { "send-out: header and ship", 6, &L::opHeaderAndShip },
        { "send-out: ship a waiting one", 2, &L::opShipWaiting },
        { "send-out: cancel", 3, &L::opCancelSendout },
        { "send-out: receipt", 8, &L::opReceipt },
        { "stock: return", 4, &L::opReturnGoods },
        { "stock: split or merge", 4, &L::opSplitOrMerge },
        { "customer: advance money", 5, &L::opAdvanceMoney },
        { "customer: add and save", 1, &L::opAddCustomer },
        { "customer: remove", 1, &L::opRemoveCustomer },
        { "supplier: purchase or payment", 6, &L::opSupplierBook },
        { "supplier: add and save", 1, &L::opAddSupplier },
        { "supplier: remove", 1, &L::opRemoveSupplier },
        { "type tree: add or delete", 2, &L::opTypeTree },
        { "account: add", 2, &L::opAddAccount },
        { "account: cancel or restore", 1, &L::opAccountState },
        { "user: permission", 2, &L::opUserPower },
    };
    return mix;
}

void TestLoadStations::oneOperation(QRandomGenerator &rng)
{
    const QVector<Operation> &mix = operations();
    static const int total = [&mix] {
        int sum = 0;
        for (const Operation &op : mix)
            sum += op.weight;
        return sum;
    }();
    int roll = int(rng.bounded(quint32(total)));
    int index = 0;
    while (roll >= mix.at(index).weight)
        roll -= mix.at(index++).weight;
    Tally &tally = m_tallies[index];
    t_operation = mix.at(index).name;
    switch ((this->*mix.at(index).run)(rng)) {
    case Done:
        ++tally.done;
        break;
    case Refused:
        ++tally.refused;
        break;
    case Failed:
        ++tally.failed;
        break;
    case Skipped:
        ++tally.skipped;
        break;
    }
}

namespace {

template <typename T>
const T &any(QRandomGenerator &rng, const QList<T> &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

// One of the refusals the screen explains, done, or a failure.
TestLoadStations::Outcome told(bool done, bool refused)
{
    return done ? TestLoadStations::Done : refused ? TestLoadStations::Refused : TestLoadStations::Failed;
}

// The statement's rows, one picked at random and handed to `act`; Failed when the statement
// failed, Skipped when it gave no row.
template <typename Act>
TestLoadStations::Outcome onRandomRow(QRandomGenerator &rng, const QString &sql, const QVariantList &values, Act act)
{
    QVariantList row;
    if (!pickRow(rng, sql, values, row))
        return TestLoadStations::Failed;
    return row.isEmpty() ? TestLoadStations::Skipped : act(row);
}

TestLoadStations::Outcome ofOrders(KVSofaOrders::Result r)
{
    using R = KVSofaOrders::Result;
    return told(r == R::Done, r == R::Vanished || r == R::LineVanished || r == R::InUse);
}

TestLoadStations::Outcome ofSendouts(KVSofaSendouts::Result r)
{
    using R = KVSofaSendouts::Result;
    return told(r == R::Done, r != R::Failed);
}

TestLoadStations::Outcome ofSheets(KVSofaSalarySheets::Result r)
{
    return told(r == KVSofaSalarySheets::Result::Done, r == KVSofaSalarySheets::Result::Closed);
}

// A day of the current salary month mostly, else of one of the months before it.
QDate workDay(QRandomGenerator &rng, int months)
{
    const QDate today = QDate::currentDate();
    if (rng.bounded(4u) != 0)
        return today;
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1 - int(rng.bounded(quint32(months - 1))));
    return first.addDays(int(rng.bounded(28u)));
}

// The order's form as the order screen loads it.
bool loadOrder(int orderId, KVSofaOrders::Order &order)
{
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q, QStringLiteral("select f_styleid, f_stylecolorid, f_worknumber, f_width, f_deepth, "
                                                 "f_oneprice, f_detail, f_remark, f_color, f_structureinfo, f_sendtime "
                                                 "from t_orders where f_id=?"),
            { orderId }, false)
        || !q.next())
        return false;
    order.id = orderId;
    order.styleId = q.value(0).toInt();
    order.styleColorId = q.value(1).toInt();
    order.workNumber = q.value(2).toInt();
    order.width = q.value(3).toInt();
    order.deepth = q.value(4).toInt();
    order.onePriceFen = q.value(5).toLongLong();
    order.detail = q.value(6).toString();
    order.remark = q.value(7).toString();
    order.color = q.value(8).toString();
    order.structureInfo = q.value(9).toString();
    order.sendDate = q.value(10).toDate();
    return true;
}

} // namespace

// A new order as the order screens make it: the empty order, its style, a request or two of
// lines, then the final save that gives it the month's number.
TestLoadStations::Outcome TestLoadStations::opNewOrder(QRandomGenerator &rng)
{
    const int orderId = KVDBGlobal::newUserOrder();
    if (orderId < 1)
        return Failed;
    KVSofaOrders::Order order;
    order.id = orderId;
    order.styleId = any(rng, m_styles);
    order.styleColorId = m_colorOfStyle.value(order.styleId);
    order.workNumber = 100;
    order.width = 200;
    order.deepth = 100;
    order.onePriceFen = 100000 + rng.bounded(50000u);
    order.detail = QStringLiteral("load");
    order.sendDate = QDate::currentDate().addDays(7);
    KVSofaOrders::Result r = KVSofaOrders::saveOrder(order, false);
    const int requests = 1 + int(rng.bounded(2u));
    for (int i = 0; i < requests && r == KVSofaOrders::Result::Done; ++i) {
        KVSofaOrders::Lines lines;
        lines.orderId = orderId;
        lines.customerId = any(rng, m_customers);
        lines.direction = 1 + i % 2;
        lines.number = 1 + int(rng.bounded(2u));
        r = KVSofaOrders::saveLines(lines);
    }
    if (r == KVSofaOrders::Result::Done)
        r = KVSofaOrders::saveOrder(order, true);
    return ofOrders(r);
}

TestLoadStations::Outcome TestLoadStations::opCopyOrder(QRandomGenerator &rng)
{
    const int order = pick(rng, QStringLiteral("select f_id from t_orders where f_state in (2,3,4) order by f_id desc limit 10"));
    if (order < 1)
        return Skipped;
    return KVDBGlobal::copyOrder(order) ? Done : Failed;
}

// A copied order gets another line and is saved for production.
TestLoadStations::Outcome TestLoadStations::opFinishCopy(QRandomGenerator &rng)
{
    const int orderId = pick(rng, QStringLiteral("select f_id from t_orders o where f_state=1 and exists(select 1 from "
                                                 "t_orderdetail d where d.f_orderid=o.f_id) order by f_id desc limit 6"));
    KVSofaOrders::Order order;
    if (orderId < 1 || !loadOrder(orderId, order))
        return Skipped;
    KVSofaOrders::Lines lines;
    lines.orderId = orderId;
    lines.customerId = any(rng, m_customers);
    lines.direction = 1;
    lines.number = 1;
    KVSofaOrders::Result r = KVSofaOrders::saveLines(lines);
    if (r == KVSofaOrders::Result::Done)
        r = KVSofaOrders::saveOrder(order, true);
    return ofOrders(r);
}

TestLoadStations::Outcome TestLoadStations::opDeleteOrder(QRandomGenerator &rng)
{
    const int orderId = pick(rng, QStringLiteral("select f_id from t_orders where f_state=1 order by f_id desc limit 6"));
    return orderId < 1 ? Skipped : ofOrders(KVSofaOrders::deleteOrder(orderId));
}

TestLoadStations::Outcome TestLoadStations::opDeleteOrderLine(QRandomGenerator &rng)
{
    return onRandomRow(rng, QStringLiteral("select d.f_orderid, d.f_id from t_orderdetail d join t_orders o on o.f_id=d.f_orderid "
                                           "where o.f_state in (1,2,3) order by d.f_id desc limit 12"),
        {}, [](const QVariantList &line) { return ofOrders(KVSofaOrders::deleteLine(line.at(0).toInt(), line.at(1).toInt())); });
}

TestLoadStations::Outcome TestLoadStations::opCancelOrder(QRandomGenerator &rng)
{
    const int orderId = pick(rng, QStringLiteral("select f_id from t_orders where f_state=2 order by f_id desc limit 8"));
    return orderId < 1 ? Skipped : ofOrders(KVSofaOrders::cancelOrder(orderId));
}

// The piecework page's price adjustment of a work type, or the order's work number.
TestLoadStations::Outcome TestLoadStations::opWorkPrices(QRandomGenerator &rng)
{
    const int orderId = pick(rng, QStringLiteral("select f_id from t_orders where f_state in (2,3) order by f_id desc limit 10"));
    if (orderId < 1)
        return Skipped;
    const KVSofaPieceWorks::Result r = rng.bounded(2u) == 0
        ? KVSofaPieceWorks::setWorkAdjust(orderId, 1 + int(rng.bounded(2u)), int(rng.bounded(500u)) - 200)
        : KVSofaPieceWorks::setWorkNumber(orderId, 50 + int(rng.bounded(150u)));
    return ofSheets(r);
}

// Quick piecework: a few open pieces of one work type of an order in work.
TestLoadStations::Outcome TestLoadStations::opQuickPiecework(QRandomGenerator &rng)
{
    const int order = pick(rng, QStringLiteral("select distinct f_orderid from t_orderdetailwork w join t_orders o "
                                               "on o.f_id=w.f_orderid where w.f_staffid=0 and o.f_state in (2,3) limit 20"));
    if (order < 1)
        return Skipped;
    const int workType = 1 + int(rng.bounded(2u));
    const QList<int> pieces = idsOf(QStringLiteral("select f_id from t_orderdetailwork where f_orderid=? and f_worktypeid=? "
                                                   "and f_staffid=0 limit 3"),
        { order, workType });
    if (pieces.isEmpty())
        return Skipped;
    const int taken = KVSofaPieceWorks::assignQuick(order, workType, any(rng, m_staffs), workDay(rng, m_months.size()), pieces);
    if (taken == KVSofaPieceWorks::kFailed)
        return Failed;
    // The month was completed, or another workstation took some pieces first.
    return taken == KVSofaPieceWorks::kClosed || taken < pieces.size() ? Refused : Done;
}

// The piecework list: rows of any worker (not paid yet) given to another.
TestLoadStations::Outcome TestLoadStations::opAssignPiecework(QRandomGenerator &rng)
{
    const QList<int> rows = idsOf(QStringLiteral("select w.f_id from t_orderdetailwork w join t_orders o on o.f_id=w.f_orderid "
                                                 "where o.f_state in (2,3,4) and w.f_monthid=0 order by w.f_id desc limit 40"));
    if (rows.isEmpty())
        return Skipped;
    QVariantList pieces;
    for (int i = 0; i < 3; ++i)
        pieces << any(rng, rows);
    return ofSheets(KVSofaPieceWorks::assignToStaff(any(rng, m_staffs), workDay(rng, m_months.size()), pieces));
}

TestLoadStations::Outcome TestLoadStations::opSheetInputs(QRandomGenerator &rng)
{
    KVSofaSalarySheets::Inputs inputs;
    inputs.workDays = int(rng.bounded(27u));
    inputs.overHours = int(rng.bounded(40u));
    inputs.bonusFen = rng.bounded(50000u);
    inputs.elseAddFen = rng.bounded(20000u);
    inputs.remark = QStringLiteral("load");
    return ofSheets(KVSofaSalarySheets::saveInputs(any(rng, m_months), any(rng, m_staffs), inputs));
}

// A worker's sheet of an earlier month completed, now and then the whole month: bookings into it
// from then on are refused, those before it are paid with it.
TestLoadStations::Outcome TestLoadStations::opCompleteSheet(QRandomGenerator &rng)
{
    const int month = m_months.at(1 + int(rng.bounded(quint32(m_months.size() - 1))));
    const int staff = rng.bounded(6u) == 0 ? 0 : any(rng, m_staffs);
    return ofSheets(KVSofaSalarySheets::complete(month, staff));
}

TestLoadStations::Outcome TestLoadStations::opStaffRates(QRandomGenerator &rng)
{
    const KVSofaStaffs::Result r = KVSofaStaffs::setRateForAll(
        rng.bounded(2u) == 0 ? KVSofaStaffs::Rate::Base : KVSofaStaffs::Rate::FoodFee, 100 * rng.bounded(300u));
    return told(r == KVSofaStaffs::Result::Done, false);
}

TestLoadStations::Outcome TestLoadStations::opBookDeduct(QRandomGenerator &rng)
{
    KVSofaStaffDeducts::Deduct deduct;
    deduct.staffId = any(rng, m_staffs);
    deduct.typeId = 1 + int(rng.bounded(4u));
    deduct.amountFen = 100 + rng.bounded(20000u);
    deduct.deductDate = workDay(rng, m_months.size());
    deduct.borrowDate = deduct.deductDate;
    deduct.remark = QStringLiteral("load");
    const KVSofaStaffDeducts::Result r = KVSofaStaffDeducts::book(deduct);
    return told(r == KVSofaStaffDeducts::Result::Done, r == KVSofaStaffDeducts::Result::Closed);
}

TestLoadStations::Outcome TestLoadStations::opRemoveDeduct(QRandomGenerator &rng)
{
    return onRandomRow(rng, QStringLiteral("select f_id, f_staffid, f_deducttime from t_staffdeduct where f_monthid=0 "
                                           "order by f_id desc limit 10"),
        {}, [](const QVariantList &deduct) {
            const KVSofaStaffDeducts::Result r
                = KVSofaStaffDeducts::remove(deduct.at(0).toInt(), deduct.at(1).toInt(), deduct.at(2).toDateTime());
            return told(r == KVSofaStaffDeducts::Result::Done, r == KVSofaStaffDeducts::Result::Paid);
        });
}

// A line of the user's send-out, taken from the available stock.
TestLoadStations::Outcome TestLoadStations::opSendoutLine(QRandomGenerator &rng)
{
    KVSofaSendouts::Line line;
    line.sendoutId = KVSofaSendouts::openUserSendout();
    if (line.sendoutId < 1)
        return Failed;
    line.goodsId = pick(rng, QStringLiteral("select f_id from t_goodsback where f_goodsenable=1 and f_reoutid=0 "
                                            "order by f_id limit 5"));
    if (line.goodsId < 1)
        return Skipped;
    line.goodsName = QStringLiteral("load goods");
    line.number = 1;
    line.onePrice = line.prices = 50000 + int(rng.bounded(100000u));
    return ofSendouts(KVSofaSendouts::saveLine(line));
}

TestLoadStations::Outcome TestLoadStations::opDeleteSendoutLine(QRandomGenerator &rng)
{
    const int line = pick(rng, QStringLiteral("select d.f_id from t_sendoutdetail d join t_sendouts s on s.f_id=d.f_sendoutid "
                                              "where s.f_state=1 order by d.f_id desc limit 10"));
    return line < 1 ? Skipped : ofSendouts(KVSofaSendouts::deleteLine(line));
}

// The send-out form stores its customer, then the express box ships it.
TestLoadStations::Outcome TestLoadStations::opHeaderAndShip(QRandomGenerator &rng)
{
    KVSofaSendouts::Header header;
    header.sendoutId = pick(rng, QStringLiteral("select f_id from t_sendouts where f_userstate=? and f_state=1 and f_prices>0"),
        { KVSofaGlobal::currentUserId() });
    if (header.sendoutId < 1)
        return Skipped;
    header.customerId = pick(rng, QStringLiteral("select f_id from t_customers order by f_id desc limit 8"));
    header.recvAddress = QStringLiteral("load street");
    KVSofaSendouts::Result r = KVSofaSendouts::saveHeader(header);
    if (r == KVSofaSendouts::Result::Done)
        r = KVSofaSendouts::ship(header.sendoutId, QStringLiteral("SF%1").arg(rng.bounded(1000000u)), QDateTime::currentDateTime());
    return ofSendouts(r);
}

// A send-out that waits to ship (its form was saved on some workstation) shipped from the list.
TestLoadStations::Outcome TestLoadStations::opShipWaiting(QRandomGenerator &rng)
{
    const int sendout = pick(rng, QStringLiteral("select f_id from t_sendouts where f_userstate=0 and f_state=1 limit 10"));
    if (sendout < 1)
        return Skipped;
    return ofSendouts(KVSofaSendouts::ship(sendout, QStringLiteral("SF%1").arg(rng.bounded(1000000u)), QDateTime::currentDateTime()));
}

TestLoadStations::Outcome TestLoadStations::opCancelSendout(QRandomGenerator &rng)
{
    // The user's own unfinished one, or one waiting to ship.
    const int sendout = pick(rng, QStringLiteral("select f_id from t_sendouts where f_state=1 and f_userstate in (0,?) limit 10"),
        { KVSofaGlobal::currentUserId() });
    return sendout < 1 ? Skipped : ofSendouts(KVSofaSendouts::cancelSendout(sendout));
}

TestLoadStations::Outcome TestLoadStations::opReceipt(QRandomGenerator &rng)
{
    KVSofaSendouts::Receipt receipt;
    receipt.sendoutId = pick(rng, QStringLiteral("select f_id from t_sendouts where f_state in (2,3) and f_moneyleft>0 limit 20"));
    if (receipt.sendoutId < 1)
        return Skipped;
    receipt.received = 10000 + int(rng.bounded(80000u));
    receipt.discount = rng.bounded(5u) == 0 ? int(rng.bounded(3000u)) : 0;
    receipt.paymentType = rng.bounded(3u) == 0 ? 8 : 1;
    return ofSendouts(KVSofaSendouts::bookReceipt(receipt));
}

// A shipped line taken back into stock, as the goods-return form fills it, part of it deducted.
TestLoadStations::Outcome TestLoadStations::opReturnGoods(QRandomGenerator &rng)
{
    const int detail = pick(rng, QStringLiteral("select d.f_id from t_sendoutdetail d join t_sendouts s on "
                                                "s.f_id=d.f_sendoutid where s.f_state in (2,3) and d.f_backgoodsbackid=0 "
                                                "and d.f_sendgoodsbackid>0 order by d.f_id desc limit 20"));
    if (detail < 1)
        return Skipped;
    KVSofaStock::ReturnLine line;
    if (!KVSofaStock::loadReturnLine(detail, line))
        return Refused; // returned meanwhile by another workstation
    KVSofaStock::Goods goods = KVSofaStock::returnedGoods(line);
    goods.receivableMoney = rng.bounded(2u) == 0 ? 0 : int(rng.bounded(quint32(line.prices / 2 + 1)));
    goods.backMoney = line.prices - goods.receivableMoney;
    goods.goodsEnable = 1;
    int newId = 0;
    using R = KVSofaStock::ReturnResult;
    const R r = KVSofaStock::returnLine(line, goods, newId);
    return told(r == R::Done || r == R::DoneDeductionLeft, r == R::AlreadyReturned || r == R::WrongState);
}

// A split of one available item into two, or a merge of two into one, as their dialogs store them.
TestLoadStations::Outcome TestLoadStations::opSplitOrMerge(QRandomGenerator &rng)
{
    const bool split = rng.bounded(2u) == 0;
    const QString available = QStringLiteral("select f_id from t_goodsback where f_goodsenable=1 and f_reoutid=0 "
                                             "and f_mergeto_backid=0 order by f_id desc limit 8");
    const int first = pick(rng, available);
    const int second = split ? 0 : pick(rng, available);
    if (first < 1 || (!split && (second < 1 || second == first)))
        return Skipped;
    KVSofaStock::Goods goods;
    if (!KVSofaStock::loadGoods(first, goods))
        return Refused; // gone meanwhile
    goods.goodsEnable = 1;
    using R = KVSofaStock::RegroupResult;
    const R r = split ? KVSofaStock::splitGoods(first, goods, goods, QStringLiteral("[split]"))
                      : KVSofaStock::mergeGoods(first, second, goods, QStringLiteral("[merged]"));
    return told(r == R::Done, r == R::Unavailable);
}

TestLoadStations::Outcome TestLoadStations::opAdvanceMoney(QRandomGenerator &rng)
{
    KVSofaAdvanceMoney::Entry entry;
    // Newest customers first: those the customer manager adds and removes meanwhile.
    entry.customerId = pick(rng, QStringLiteral("select f_id from t_customers order by f_id desc limit 8"));
    if (entry.customerId < 1)
        return Skipped;
    entry.amountFen = rng.bounded(3u) == 0 ? -qint64(rng.bounded(60000u)) - 1 : qint64(rng.bounded(90000u)) + 1;
    entry.advanceTime = QDateTime::currentDateTime();
    entry.paymentTypeId = entry.amountFen < 0 ? 8 : 1;
    const KVSofaAdvanceMoney::Outcome o = KVSofaAdvanceMoney::book(entry);
    if (o.ok())
        KVDBGlobal::emitAdvanceMoneyListRefresh();
    return told(o.ok(), o.result == KVSofaAdvanceMoney::BelowZero || o.result == KVSofaAdvanceMoney::NoCustomer);
}

TestLoadStations::Outcome TestLoadStations::opAddCustomer(QRandomGenerator &rng)
{
    // As the customer manager: one unnamed new customer at a time.
    const QString placeholder = QString::fromUtf8("新客户");
    if (pick(rng, QStringLiteral("select f_id from t_customers where f_name=?"), { placeholder }) > 0)
        return Refused;
    const int id = KVSofaCustomers::addPlaceholder(placeholder, QStringLiteral("xkh"));
    if (id < 1)
        return Failed;
    KVSofaCustomers::Customer customer;
    customer.id = id;
    customer.name = QStringLiteral("C%1-%2").arg(t_client).arg(id);
    customer.tel = QStringLiteral("0571-000%1").arg(id);
    const KVSofaCustomers::Result r = KVSofaCustomers::save(customer);
    // Removed on another workstation before the form was saved: the save finds no row.
    return told(r == KVSofaCustomers::Result::Done, false);
}

TestLoadStations::Outcome TestLoadStations::opRemoveCustomer(QRandomGenerator &rng)
{
    const int id = pick(rng, QStringLiteral("select f_id from t_customers where f_id not in (%1) order by f_id desc limit 6")
                                 .arg(m_customerList));
    if (id < 1)
        return Skipped;
    const KVSofaCustomers::Result r = KVSofaCustomers::remove(id);
    return told(r == KVSofaCustomers::Result::Done, r == KVSofaCustomers::Result::InUse);
}

TestLoadStations::Outcome TestLoadStations::opSupplierBook(QRandomGenerator &rng)
{
    KVSofaSupplierAccount::Entry entry;
    entry.supplierId = pick(rng, QStringLiteral("select f_id from t_suppliers order by f_id desc limit 8"));
    if (entry.supplierId < 1)
        return Skipped;
    entry.time = QDateTime::currentDateTime();
    if (rng.bounded(2u) == 0) {
        entry.purchaseTypeId = pick(rng, QStringLiteral("select f_typeid from t_purchasetype order by f_typeid desc limit 6"));
        entry.goodsText = QStringLiteral("R-%1").arg(t_client);
        entry.amountFen = 1 + rng.bounded(100000u);
    } else {
        entry.goodsText = QStringLiteral("payment");
        entry.paymentFen = 1 + rng.bounded(100000u);
        entry.paymentTypeId = 1;
    }
    const KVSofaSupplierAccount::Outcome o = KVSofaSupplierAccount::book(entry);
    if (o.ok())
        KVDBGlobal::emitPurchaseListRefresh();
    return told(o.ok(), o.result == KVSofaSupplierAccount::AboveBalance || o.result == KVSofaSupplierAccount::NoSupplier
            || o.result == KVSofaSupplierAccount::NoPurchaseType);
}

TestLoadStations::Outcome TestLoadStations::opAddSupplier(QRandomGenerator &rng)
{
    const QString placeholder = QString::fromUtf8("新供应商");
    const KVSofaSuppliers::Result added = KVSofaSuppliers::addPlaceholder(placeholder);
    if (added == KVSofaSuppliers::PlaceholderExists)
        return Refused; // another workstation's new supplier is not named yet
    if (added != KVSofaSuppliers::Done)
        return Failed;
    const int id = pick(rng, QStringLiteral("select f_id from t_suppliers where f_name=? order by f_id desc limit 1"), { placeholder });
    if (id < 1)
        return Refused; // named or removed meanwhile
    KVSofaSuppliers::Supplier supplier;
    supplier.name = QStringLiteral("S%1-%2").arg(t_client).arg(id);
    const KVSofaSuppliers::Result r = KVSofaSuppliers::save(id, supplier);
    return told(r == KVSofaSuppliers::Done, r == KVSofaSuppliers::Gone || r == KVSofaSuppliers::NameTaken);
}

TestLoadStations::Outcome TestLoadStations::opRemoveSupplier(QRandomGenerator &rng)
{
    const int id = pick(rng, QStringLiteral("select f_id from t_suppliers where f_id not in (%1) order by f_id desc limit 6")
                                 .arg(m_supplierList));
    if (id < 1)
        return Skipped;
    const KVSofaSuppliers::Result r = KVSofaSuppliers::remove(id);
    return told(r == KVSofaSuppliers::Done, r == KVSofaSuppliers::InUse || r == KVSofaSuppliers::Gone);
}

// The type managers: a new type under a top-level one, or the delete of a newer type.
TestLoadStations::Outcome TestLoadStations::opTypeTree(QRandomGenerator &rng)
{
    const bool purchase = rng.bounded(2u) == 0;
    const KVSofaTypeTrees::Tree tree = purchase ? KVSofaTypeTrees::PurchaseTypes : KVSofaTypeTrees::AccountTypes;
    const QString table = purchase ? QStringLiteral("t_purchasetype") : QStringLiteral("t_accounttype");
    KVSofaTypeTrees::Result r;
    if (rng.bounded(2u) == 0) {
        const int parent = pick(rng, QStringLiteral("select f_typeid from %1 where f_parent=0 order by f_typeid limit 3").arg(table));
        int newId = 0;
        r = KVSofaTypeTrees::newType(tree, parent, QStringLiteral("newtype"), newId);
        if (r == KVSofaTypeTrees::Done)
            r = KVSofaTypeTrees::saveType(tree, newId, QStringLiteral("Type %1-%2").arg(t_client).arg(newId), QStringLiteral("load"));
    } else {
        const int type = pick(rng, QStringLiteral("select f_typeid from %1 where f_system=0 order by f_typeid desc limit 4").arg(table));
        if (type < 1)
            return Skipped;
        r = KVSofaTypeTrees::deleteType(tree, type);
    }
    return told(r == KVSofaTypeTrees::Done,
        r == KVSofaTypeTrees::InUse || r == KVSofaTypeTrees::HasSubTypes || r == KVSofaTypeTrees::Gone);
}

TestLoadStations::Outcome TestLoadStations::opAddAccount(QRandomGenerator &rng)
{
    KVSofaAccounts::Entry entry;
    entry.typeId = pick(rng, QStringLiteral("select f_typeid from t_accounttype where f_parent>0 order by f_typeid desc limit 6"));
    if (entry.typeId < 1)
        return Skipped;
    entry.amountFen = 1 + rng.bounded(100000u);
    entry.remark = QStringLiteral("load");
    entry.loginName = KVSofaGlobal::currentLoginName();
    entry.userName = KVSofaGlobal::currentUserName();
    entry.time = QDateTime::currentDateTime();
    const KVSofaAccounts::Result r = KVSofaAccounts::add(entry);
    return told(r == KVSofaAccounts::Done, r == KVSofaAccounts::NoType);
}

TestLoadStations::Outcome TestLoadStations::opAccountState(QRandomGenerator &rng)
{
    const int id = pick(rng, QStringLiteral("select f_id from t_accounts order by f_id desc limit 10"));
    if (id < 1)
        return Skipped;
    return KVSofaAccounts::setState(id, int(rng.bounded(2u))) == KVSofaAccounts::Done ? Done : Failed;
}

// Two workstations granting and revoking permissions of the same users.
TestLoadStations::Outcome TestLoadStations::opUserPower(QRandomGenerator &rng)
{
    const QString login = any(rng, m_sharedUsers);
    return onRandomRow(rng, QStringLiteral("select p.f_powerid, exists(select 1 from t_userpower u where u.f_loginname=? and "
                                           "u.f_powerid=p.f_powerid) from t_power p"),
        { login }, [&login](const QVariantList &power) {
            const KVSofaUsers::Result r = KVSofaUsers::togglePower(login, power.at(0).toString(), power.at(1).toBool());
            return told(r == KVSofaUsers::Done, r == KVSofaUsers::Changed);
        });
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
            ++m_stationFailures;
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
            oneOperation(rng);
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
        { "a shipped send-out has its customer and lines",
            QStringLiteral("select count(*) from t_sendouts s where f_state in (2,3,4) and (not exists(select 1 from "
                           "t_customers c where c.f_id=s.f_customerid) or not exists(select 1 from t_sendoutdetail d "
                           "where d.f_sendoutid=s.f_id))") },
        { "no row names a missing customer",
            QStringLiteral("select (select count(*) from t_customer_advancemoney a where not exists(select 1 from "
                           "t_customers c where c.f_id=a.f_customerid)) + (select count(*) from t_orderdetail d where "
                           "not exists(select 1 from t_customers c where c.f_id=d.f_customerid)) + (select count(*) "
                           "from t_sendouts s where s.f_customerid>0 and not exists(select 1 from t_customers c where "
                           "c.f_id=s.f_customerid))") },
        { "no purchase without its supplier and type, no entry or type without its type",
            QStringLiteral("select (select count(*) from t_purchases p where not exists(select 1 from t_suppliers s "
                           "where s.f_id=p.f_supplierid) or (p.f_purchasetypeid>0 and not exists(select 1 from "
                           "t_purchasetype t where t.f_typeid=p.f_purchasetypeid))) + (select count(*) from t_accounts "
                           "a where not exists(select 1 from t_accounttype t where t.f_typeid=a.f_type)) + (select "
                           "count(*) from t_purchasetype t where t.f_parent>0 and not exists(select 1 from "
                           "t_purchasetype p where p.f_typeid=t.f_parent)) + (select count(*) from t_accounttype t "
                           "where t.f_parent>0 and not exists(select 1 from t_accounttype p where p.f_typeid=t.f_parent))") },
        { "no piecework or deduction of a completed sheet left unpaid",
            QStringLiteral("select (select count(*) from t_orderdetailwork w join t_staffsalarymonth m on m.f_month="
                           "date_format(w.f_workcompletetime,'%Y%m') join t_staffsalarys s on s.f_monthid=m.f_id and "
                           "s.f_staffid=w.f_staffid where w.f_staffid>0 and w.f_monthid=0 and (s.f_complete>0 or "
                           "m.f_complete>0)) + (select count(*) from t_staffdeduct d join t_staffsalarymonth m on "
                           "m.f_month=date_format(d.f_deducttime,'%Y%m') join t_staffsalarys s on s.f_monthid=m.f_id "
                           "and s.f_staffid=d.f_staffid where d.f_monthid=0 and (s.f_complete>0 or m.f_complete>0))") },
        { "every sheet's deductions are those it marked",
            QStringLiteral("select count(*) from t_staffsalarys s where s.f_borrowdeduct <> (select coalesce(sum(f_amount),0) "
                           "from t_staffdeduct d where d.f_staffid=s.f_staffid and (d.f_monthidprepare=s.f_monthid "
                           "or d.f_monthid=s.f_monthid))") },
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
    m_gateClosed = true;
    QElapsedTimer paused;
    paused.start();
    while (m_idle < kClients && paused.elapsed() < 60000)
        QThread::msleep(1);
    if (m_idle < kClients) {
        m_gateClosed = false;
        return (report = QStringLiteral("only %1 of %2 writers paused within a minute").arg(m_idle.load()).arg(kClients)), false;
    }
    // Every session of this database now (other test executables share the server): the dump's is
    // the one that comes after.
    QSet<int> known;
    {
        QSqlQuery q(main);
        q.prepare(QStringLiteral("select id from information_schema.processlist where db = ?"));
        q.addBindValue(db());
        q.exec();
        while (q.next())
            known << q.value(0).toInt();
    }
    const QHash<QString, QString> before = checksums(main, tables);
    std::unique_ptr<QProcess> dump(KVGlobal::backupMysqlDatabase(QStringLiteral("mysqldump"), KVTestDb::host(),
        KVTestDb::port(), db(), KVTestDb::user(), KVTestDb::password(), file));
    // The writers wait until the dump holds its snapshot: its session has a transaction and is past
    // the statement that opens it, or it wrote a table (tables come after the snapshot), or it
    // ended while everything was still paused. No pause length is guessed.
    bool snapshotOpen = false;
    QElapsedTimer waited;
    waited.start();
    while (!snapshotOpen && waited.elapsed() < 120000) {
        QSqlQuery trx(main);
        trx.prepare(QStringLiteral("select p.id from information_schema.innodb_trx t join information_schema.processlist p "
                                   "on p.id = t.trx_mysql_thread_id where p.db = ? and coalesce(p.info, '') not like "
                                   "'%CONSISTENT SNAPSHOT%'"));
        trx.addBindValue(db());
        trx.exec();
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

// The workforce writes that the load found given up at the first lock wait: another workstation
// holds a row they need a little longer than the server waits (one second here), and the write is
// repeated and lands, with no box.
void TestLoadStations::workforceWriteIsRepeated_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("re-pricing an order") << QStringLiteral("reprice");
    QTest::newRow("rates of every worker") << QStringLiteral("rates");
    QTest::newRow("deleting a deduction") << QStringLiteral("deduct");
}

void TestLoadStations::workforceWriteIsRepeated()
{
    QFETCH(QString, write);
    const int staff = m_staffs.first();
    const int order = KVRulesFixture::addOrder(m_styles.first(), m_colorOfStyle.value(m_styles.first()), 2);
    QVERIFY(order > 0 && KVRulesFixture::addLine(order, m_customers.first()) > 0);
    QVERIFY(KVDBGlobal::rebuildOrderPieceWorks(order));
    const QDate today = QDate::currentDate();
    const int deduct = KVRulesFixture::addDeduct(staff, 500, today);
    QVERIFY(deduct > 0);
    QString held;
    if (write == QLatin1String("reprice"))
        held = QStringLiteral("select * from t_orderdetailwork where f_orderid=%1 for update").arg(order);
    else if (write == QLatin1String("rates"))
        held = QStringLiteral("select * from t_staffs where f_id=%1 for update").arg(staff);
    else
        held = QStringLiteral("select * from t_staffdeduct where f_id=%1 for update").arg(deduct);
    {
        QMutexLocker lock(&g_boxes.mutex);
        g_boxes.texts.clear();
    }
    const int retriesBefore = KVDBTransaction::retriesDone();
    std::thread other = holdRows({ held }, 1500);
    QVERIFY(KVDBGlobal::execSQL(QStringLiteral("set session innodb_lock_wait_timeout=1")));
    bool done = false;
    if (write == QLatin1String("reprice"))
        done = KVSofaPieceWorks::setWorkNumber(order, 120) == KVSofaPieceWorks::Result::Done;
    else if (write == QLatin1String("rates"))
        done = KVSofaStaffs::setRateForAll(KVSofaStaffs::Rate::FoodFee, 700) == KVSofaStaffs::Result::Done;
    else
        done = KVSofaStaffDeducts::remove(deduct, staff, QDateTime(today, QTime(12, 0))) == KVSofaStaffDeducts::Result::Done;
    other.join();
    QVERIFY(KVDBGlobal::execSQL(QStringLiteral("set session innodb_lock_wait_timeout=50")));
    QStringList boxes;
    {
        QMutexLocker lock(&g_boxes.mutex);
        boxes = g_boxes.texts;
        g_boxes.texts.clear();
    }
    QVERIFY2(done, qPrintable(boxes.join('\n')));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QVERIFY(KVDBTransaction::retriesDone() > retriesBefore);
    if (write == QLatin1String("reprice"))
        QCOMPARE(KVRulesFixture::number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderid=%1 and "
                                                       "f_worknumber<>120").arg(order)), qint64(0));
    else if (write == QLatin1String("rates"))
        QCOMPARE(KVRulesFixture::number(QStringLiteral("select count(*) from t_staffs where f_salaryfoodfee<>700")), qint64(0));
    else
        QCOMPARE(KVRulesFixture::number(QStringLiteral("select count(*) from t_staffdeduct where f_id=%1").arg(deduct)), qint64(0));
}

// Another workstation assigns a piece of an order while this one re-prices the order: the piece
// stays assigned (re-priced), it is not replaced by an open one and the work lost.
void TestLoadStations::repricingKeepsPiecesTakenMeanwhile()
{
    const int staff = m_staffs.last();
    const int order = KVRulesFixture::addOrder(m_styles.first(), m_colorOfStyle.value(m_styles.first()), 2);
    QVERIFY(order > 0 && KVRulesFixture::addLine(order, m_customers.first()) > 0);
    QVERIFY(KVDBGlobal::rebuildOrderPieceWorks(order));
    const int piece = int(KVRulesFixture::number(QStringLiteral("select min(f_id) from t_orderdetailwork where f_orderid=%1").arg(order)));
    QVERIFY(piece > 0);
    KVLockGate other({ QStringLiteral("update t_orderdetailwork set f_staffid=%1, f_workcompletetime=now() where f_id=%2")
                           .arg(staff)
                           .arg(piece) });
    QVERIFY2(other.isHolding(), qPrintable(other.error()));
    const KVSofaPieceWorks::Result r = KVSofaPieceWorks::setWorkNumber(order, 150);
    QVERIFY(other.finish());
    QCOMPARE(int(r), int(KVSofaPieceWorks::Result::Done));
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_staffid, f_worknumber from t_orderdetailwork where f_id=%1").arg(piece)),
        QStringLiteral("%1,150").arg(staff));
}

// Two workstations add a purchase type at the same moment: both count the same next id, the one
// that comes second counts again from the other's row instead of failing on its key.
void TestLoadStations::newTypeTakesTheNextFreeId()
{
    const int next = KVTestDb::scalar(QStringLiteral("select coalesce(max(f_typeid),0)+1 from t_purchasetype")).toInt();
    KVLockGate other({ QStringLiteral("insert into t_purchasetype(f_typeid,f_typename,f_typeremark,f_parent,f_order) "
                                      "values(%1,'other','',0,%1)")
                           .arg(next) });
    QVERIFY2(other.isHolding(), qPrintable(other.error()));
    int newId = 0;
    QSqlError error;
    const KVSofaTypeTrees::Result r = KVSofaTypeTrees::newType(KVSofaTypeTrees::PurchaseTypes, 0, QStringLiteral("mine"), newId, &error);
    QVERIFY(other.finish());
    QVERIFY2(r == KVSofaTypeTrees::Done, qPrintable(error.text()));
    QCOMPARE(newId, next + 1);
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_typeid, f_typename from t_purchasetype where f_typeid>=%1 order by 1").arg(next)),
        QStringLiteral("%1,other|%2,mine").arg(next).arg(next + 1));
}

// The piecework list gives a piece of worker A to worker B while another workstation, a moment
// earlier, gave it to worker C (its sheet now counts the piece): C's sheet is recomputed too and no
// longer counts a piece that is B's.
void TestLoadStations::listAssignmentRecomputesTheOwnerOfMeanwhile()
{
    const int a = m_staffs.at(0);
    const int b = m_staffs.at(1);
    const int c = m_staffs.at(2);
    const int order = KVRulesFixture::addOrder(m_styles.first(), m_colorOfStyle.value(m_styles.first()), 2);
    QVERIFY(order > 0 && KVRulesFixture::addLine(order, m_customers.first()) > 0);
    QVERIFY(KVDBGlobal::rebuildOrderPieceWorks(order));
    const int piece = int(KVRulesFixture::number(QStringLiteral("select min(f_id) from t_orderdetailwork where f_orderid=%1").arg(order)));
    const QDate today = QDate::currentDate();
    QCOMPARE(int(KVSofaPieceWorks::assignToStaff(a, today, { piece })), int(KVSofaPieceWorks::Result::Done));
    const qint64 price = KVRulesFixture::number(QStringLiteral("select f_workprice from t_orderdetailwork where f_id=%1").arg(piece));
    QVERIFY(price > 0);
    const QString sheet = QStringLiteral("update t_staffsalarys set f_salarypieces=f_salarypieces%1%2 where f_monthid=%3 and f_staffid=%4");
    KVLockGate other({ QStringLiteral("update t_orderdetailwork set f_staffid=%1, f_monthidprepare=%2 where f_id=%3")
                           .arg(c)
                           .arg(m_monthId)
                           .arg(piece),
        sheet.arg(QLatin1Char('-')).arg(price).arg(m_monthId).arg(a), sheet.arg(QLatin1Char('+')).arg(price).arg(m_monthId).arg(c) });
    QVERIFY2(other.isHolding(), qPrintable(other.error()));
    const KVSofaPieceWorks::Result r = KVSofaPieceWorks::assignToStaff(b, today, { piece });
    QVERIFY(other.finish());
    QCOMPARE(int(r), int(KVSofaPieceWorks::Result::Done));
    QCOMPARE(KVRulesFixture::number(QStringLiteral("select f_staffid from t_orderdetailwork where f_id=%1").arg(piece)), qint64(b));
    const QString counted = QStringLiteral("select (select f_salarypieces from t_staffsalarys where f_monthid=%1 and f_staffid=%2) - "
                                           "(select coalesce(sum(f_workprice),0) from t_orderdetailwork where f_staffid=%2 and "
                                           "(f_monthidprepare=%1 or f_monthid=%1))");
    for (int staff : { a, b, c })
        QCOMPARE(KVRulesFixture::number(counted.arg(m_monthId).arg(staff)), qint64(0));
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
    const int givenUpListed = KVDBTransaction::givenUpWrites().size();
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
    QStringList broken = invariants(KVTestDb::db());
    // The login check recomputes the permission digest: both stations' changes must be in it.
    for (const QString &login : m_sharedUsers) {
        if (!KVDBGlobal::checkUserPowerHash(login))
            broken << QStringLiteral("the permission digest of %1 fails the login check").arg(login);
    }
    for (const QString &box : unexpected.mid(0, 10))
        qInfo("box: %s", qPrintable(box));
    int done = 0;
    int refused = 0;
    int failed = m_stationFailures;
    const QVector<Operation> &mix = operations();
    for (int i = 0; i < mix.size(); ++i) {
        const Tally &t = m_tallies[i];
        qInfo("  %-44s %6d done %5d refused %3d failed %5d skipped", mix.at(i).name, t.done.load(), t.refused.load(),
            t.failed.load(), t.skipped.load());
        done += t.done;
        refused += t.refused;
        failed += t.failed;
    }
    qInfo("load done: %d writes done, %d refused, %d failed, %d repeats after deadlock or lock wait, %d given up, "
          "%d boxes (%d unexpected), invariants broken: %d",
        done, refused, failed, KVDBTransaction::retriesDone() - retriesBefore,
        KVDBTransaction::retriesGivenUp() - givenUpBefore, int(boxes.size()), int(unexpected.size()), int(broken.size()));
    const qint64 orders = KVRulesFixture::number(QStringLiteral("select count(*) from t_orders"));
    const qint64 stock = KVRulesFixture::number(QStringLiteral("select count(*) from t_goodsback"));
    const qint64 lines = KVRulesFixture::number(QStringLiteral("select count(*) from t_sendoutdetail"));
    const qint64 receipts = KVRulesFixture::number(QStringLiteral("select count(*) from t_sendoutrecvmoney"));
    const qint64 returned = KVRulesFixture::number(QStringLiteral("select count(*) from t_sendoutdetail where f_backgoodsbackid>0"));
    const qint64 splits = KVRulesFixture::number(QStringLiteral("select count(distinct f_apartfrom_backid) from t_goodsback where f_apartfrom_backid>0"));
    const qint64 merges = KVRulesFixture::number(QStringLiteral("select count(distinct f_mergeto_backid) from t_goodsback where f_mergeto_backid>0"));
    qInfo("rows: %lld orders, %lld stock items, %lld send-out lines, %lld receipts; %lld lines returned, %lld splits, "
          "%lld merges", orders, stock, lines, receipts, returned, splits, merges);
    const QStringList givenUp = KVDBTransaction::givenUpWrites().mid(givenUpListed);
    for (const QString &write : givenUp)
        qInfo("given up after its repeats: %s", qPrintable(write));
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    QVERIFY2(givenUp.isEmpty(), qPrintable(QStringLiteral("%1 writes given up (listed above)").arg(givenUp.size())));
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.mid(0, 10).join('\n')));
    QCOMPARE(failed, 0);
    QVERIFY2(backupOk, qPrintable(backupReport));
    QVERIFY2(killOk, qPrintable(killReport));
    QVERIFY(done > 100);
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
