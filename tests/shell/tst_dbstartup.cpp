/*
 * Runs the main window's database start-up against a real MySQL server and checks what it leaves
 * there: a new database, an upgraded one, a half-built one that gets finished, and a connection
 * that is lost and made again. Old databases are made by creating the current schema and undoing
 * its upgrade steps with the kReverse table. A test prepares the server and the stored settings
 * first, then startWindow builds the window and waits for the start-up, and the recorded boxes,
 * messages and ready signals are compared. init and cleanup put the event loop, the settings and
 * the window back between tests, and some tests call them in the middle as well.
 */
#include "kvdatabaseconfigdialog.h"
#include "kvininormalconfig.h"
#include "kvlistcounts.h"
#include "kvschema.h"
#include "kvsofaglobal.h"
#include "kvtcprelay.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTimer>
#include <QThread>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace {
// One undo statement. The version is that of the upgrade step which added the thing, so a test
// that wants schema version V runs the entries with a version greater than V and leaves those
// equal to V alone.
struct Reverse {
    int version;
    // Runs as a single statement on the test connection, in array order. The order matters: the
    // column f_addtime of t_customer_advancemoney (20210919) has to go before the table itself
    // (20210916), or its DROP COLUMN would find no table.
    const char* sql;
};

// What each upgrade step adds, taken away again, newest first: applying the statements of the
// steps newer than V turns a new database into one of schema version V.
const Reverse kReverse[] = {
    { 20211011, "DROP INDEX idx_customers_lastuse ON t_customers" },
    { 20211011, "DROP INDEX idx_suppliers_lastuse ON t_suppliers" },
    { 20211010, "DROP TRIGGER t_orders_listcount_ins" },
    { 20211010, "DROP TRIGGER t_orders_listcount_del" },
    { 20211010, "DROP TRIGGER t_orders_listcount_upd" },
    { 20211010, "DROP TRIGGER t_sendouts_listcount_ins" },
    { 20211010, "DROP TRIGGER t_sendouts_listcount_del" },
    { 20211010, "DROP TRIGGER t_sendouts_listcount_upd" },
    { 20211010, "DROP TRIGGER t_customers_listcount_ins" },
    { 20211010, "DROP TRIGGER t_customers_listcount_del" },
    { 20211010, "DROP TRIGGER t_customers_listcount_upd" },
    { 20211010, "DROP TRIGGER t_goodsback_listcount_ins" },
    { 20211010, "DROP TRIGGER t_goodsback_listcount_del" },
    { 20211010, "DROP TRIGGER t_goodsback_listcount_upd" },
    { 20211010, "DROP TRIGGER t_customer_advancemoney_listcount_ins" },
    { 20211010, "DROP TRIGGER t_customer_advancemoney_listcount_del" },
    { 20211010, "DROP TRIGGER t_purchases_listcount_ins" },
    { 20211010, "DROP TRIGGER t_purchases_listcount_del" },
    { 20211010, "DROP TABLE t_listcounts" },
    { 20211001, "DROP INDEX idx_accounts_time ON t_accounts" },
    { 20211001, "DROP INDEX idx_accounts_type ON t_accounts" },
    { 20211001, "DROP INDEX idx_useroperatelog_time ON t_useroperatelog" },
    { 20211001, "DROP INDEX idx_staffsalarys_staff ON t_staffsalarys" },
    { 20211001, "DROP INDEX idx_staffdeduct_staff ON t_staffdeduct" },
    { 20211001, "DROP INDEX idx_staffdeduct_month ON t_staffdeduct" },
    { 20211001, "DROP INDEX idx_orders_state ON t_orders" },
    { 20211001, "DROP INDEX idx_orders_addtime ON t_orders" },
    { 20211001, "DROP INDEX idx_orders_style ON t_orders" },
    { 20211001, "DROP INDEX idx_orderworkadjust_order ON t_orderworkadjust" },
    { 20211001, "DROP INDEX idx_orderdetail_order ON t_orderdetail" },
    { 20211001, "DROP INDEX idx_orderdetail_customer ON t_orderdetail" },
    { 20211001, "DROP INDEX idx_orderdetail_sendout ON t_orderdetail" },
    { 20211001, "DROP INDEX idx_orderdetailwork_detail ON t_orderdetailwork" },
    { 20211001, "DROP INDEX idx_orderdetailwork_order ON t_orderdetailwork" },
    { 20211001, "DROP INDEX idx_orderdetailwork_staff ON t_orderdetailwork" },
    { 20211001, "DROP INDEX idx_orderdetailwork_month ON t_orderdetailwork" },
    { 20211001, "DROP INDEX idx_sendouts_state ON t_sendouts" },
    { 20211001, "DROP INDEX idx_sendouts_customer ON t_sendouts" },
    { 20211001, "DROP INDEX idx_sendouts_addtime ON t_sendouts" },
    { 20211001, "DROP INDEX idx_sendoutdetail_sendout ON t_sendoutdetail" },
    { 20211001, "DROP INDEX idx_sendoutdetail_orderdetail ON t_sendoutdetail" },
    { 20211001, "DROP INDEX idx_sendoutdetail_goods ON t_sendoutdetail" },
    { 20211001, "DROP INDEX idx_sendoutrecvmoney_sendout ON t_sendoutrecvmoney" },
    { 20211001, "DROP INDEX idx_sendoutrecvmoney_customer ON t_sendoutrecvmoney" },
    { 20211001, "DROP INDEX idx_goodsback_enable ON t_goodsback" },
    { 20211001, "DROP INDEX idx_goodsback_customer ON t_goodsback" },
    { 20211001, "DROP INDEX idx_goodsback_sendoutdetail ON t_goodsback" },
    { 20211001, "DROP INDEX idx_goodsback_orderdetail ON t_goodsback" },
    { 20211001, "DROP INDEX idx_goodsback_reout ON t_goodsback" },
    { 20211001, "DROP INDEX idx_purchases_supplier ON t_purchases" },
    { 20211001, "DROP INDEX idx_purchases_time ON t_purchases" },
    { 20211001, "DROP INDEX idx_sendoutsprint_sendout ON t_sendoutsprint" },
    { 20211001, "DROP INDEX idx_ordersprint_order ON t_ordersprint" },
    { 20211001, "DROP INDEX idx_customer_advancemoney_customer ON t_customer_advancemoney" },
    { 20210927, "ALTER TABLE t_sendouts DROP COLUMN f_moneyfree" },
    { 20210919, "DELETE FROM t_paymenttype WHERE f_id = 8" },
    { 20210919, "ALTER TABLE t_customer_advancemoney DROP COLUMN f_addtime" },
    { 20210918, "ALTER TABLE t_orders DROP COLUMN f_structureinfo" },
    { 20210918, "ALTER TABLE t_orderdetail ADD COLUMN f_structureinfo varchar(50) DEFAULT NULL" },
    { 20210916, "ALTER TABLE t_sendoutdetail DROP COLUMN f_comebackgoods" },
    { 20210916, "DROP TABLE t_customer_advancemoney" },
    { 20210916, "ALTER TABLE t_customers DROP COLUMN f_advancemoney" },
    { 20210916, "ALTER TABLE t_sendoutdetail DROP COLUMN f_detailno" },
    { 20210916,
        "ALTER TABLE t_goodsback DROP COLUMN f_structureinfo, DROP COLUMN f_apartfrom_backid, "
        "DROP COLUMN f_mergeto_backid, DROP COLUMN f_orderid, DROP COLUMN f_orderdetailid, "
        "DROP COLUMN f_color, DROP COLUMN f_width, DROP COLUMN f_deepth, DROP COLUMN f_goodsno, "
        "DROP COLUMN f_goodsenable" },
    { 20210916, "ALTER TABLE t_sendoutdetail DROP COLUMN f_structureinfo" },
    { 20210916, "ALTER TABLE t_sofastyles DROP COLUMN f_structureinfo" },
    { 20210916, "ALTER TABLE t_princessdirection DROP COLUMN f_shortname" },
    { 20210915, "ALTER TABLE t_sendoutdetail DROP COLUMN f_packagenumber" },
    { 20210913, "ALTER TABLE t_sendoutdetail DROP COLUMN f_color" },
    { 20210913, "ALTER TABLE t_orders DROP COLUMN f_color" },
    { 20210913, "ALTER TABLE t_accounts MODIFY COLUMN f_remark varchar(100)" },
    { 20210913, "ALTER TABLE t_purchases MODIFY COLUMN f_remark varchar(100) DEFAULT NULL" },
    { 20210908, "ALTER TABLE t_sendouts DROP COLUMN f_expresstime" },
    { 20210908, "ALTER TABLE t_orders DROP COLUMN f_printcount" },
    { 20210908, "DROP TABLE t_ordersprint" },
    { 20210906, "ALTER TABLE t_sofastyles MODIFY COLUMN f_detail varchar(255) DEFAULT NULL" },
    { 20210906, "ALTER TABLE t_orders MODIFY COLUMN f_detail varchar(255) DEFAULT NULL" },
    { 20210902, "DELETE FROM t_princessdirection WHERE f_id = 5" },
    { 20210901, "ALTER TABLE t_orderdetailwork DROP COLUMN f_workadjustprice" },
    { 20210901, "DROP TABLE t_orderworkadjust" },
    { 20210602, "ALTER TABLE t_orderdetail DROP COLUMN f_workcompletename" },
};

// Row counts and checksums of every table, and the layout: equal snapshots, equal databases.
QString snapshot()
{
    // The layout goes first, then two entries for each table. Sorting the tables by name keeps the
    // entries of two snapshots in the same places, so that a plain string comparison is enough and
    // a difference can be found by its line.
    QStringList parts { KVTestSchema::layout() };
    QSqlQuery q(KVTestDb::db());
    q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
                          "ORDER BY table_name"));
    while (q.next()) {
        const QString table = q.value(0).toString();
        parts << KVTestDb::rows(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
        // The checksum covers the contents of the rows, which the count alone would miss: a value
        // changed in place leaves the count as it was.
        parts << KVTestDb::rows(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
    }
    return parts.join(QLatin1Char('\n'));
}

// The result is kept before the connection is closed, because the caller wants to know about the
// DROP and not about the closing. The start-up that follows has to make its own connection to a
// server without the database.
bool dropTestDatabase()
{
    const QString name = KVTestDb::databaseName();
    const bool ok = KVTestDb::exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    KVTestDb::close();
    return ok;
}

// Runs a multi-statement script on the test connection, every statement of it.
bool runBatch(const QString& script, QString* error)
{
    // exec reports the first statement's outcome; the others are reported while the results are
    // walked through below.
    QSqlQuery q(KVTestDb::db());
    if (!q.exec(script)) {
        *error = q.lastError().text();
        return false;
    }
    // nextResult ends both after the last result and at a statement that fails, so the loop's end
    // says nothing by itself. The error type read afterwards tells the two apart.
    while (q.nextResult()) {
    }
    *error = q.lastError().text();
    return q.lastError().type() == QSqlError::NoError;
}

// A port on the loopback address where nothing listens.
int deadPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port. Closing the server right after gives the number
    // back with no listener on it, so a connection attempt is refused quickly instead of waiting
    // for a time-out.
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

// Changes the stored port alone: the settings are loaded first, so that host, user and the rest
// are written back as they were. init writes the test server's settings again before the next
// test.
void writeServerPort(int port)
{
    KVIniNormalConfig config;
    config.loadSettings();
    config.mysqlserverport = port;
    config.saveSettings();
}

// Runs action on the settings dialog once it runs modally (KVTest::onNextModal); a health check
// may first wait for the client's read time-out.
void onSettingsDialog(const std::function<void(KVDataBaseConfigDialog*)>& action)
{
    // The second function picks the dialog by its type, so another modal window that comes first
    // is not taken for it and the cast in the action gives a real dialog. This must be called
    // before the start-up or health check, which does not return while its dialog is open.
    KVTest::onNextModal([action](QWidget* w) { action(qobject_cast<KVDataBaseConfigDialog*>(w)); },
        [](QWidget* w) { return qobject_cast<KVDataBaseConfigDialog*>(w) != nullptr; }, 90000);
}
} // namespace

// The tests share the four members below. startWindow fills the window and its two spies, init
// makes a new box recorder, and a test that needs a second window in one run calls cleanup first
// and then sets up the recorder again.
class TestDbStartup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order of their declaration, this one once before all others,
    // init and cleanup around each test and each data row. A slot ending in _data supplies the
    // rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();
    void freshServer();
    void secondStartupChangesNothing();
    void upgrade_data();
    void upgrade();
    void failedUpgradeStepKeepsTheOldVersion();
    void secondaryKeysKeepListRows();
    void failedStockMoveKeepsTheOldVersion();
    void interruptedFirstStartIsFinished_data();
    void interruptedFirstStartIsFinished();
    void healthCheckReconnects();
    void healthCheckNoticesAFrozenNetwork();
    void probeWaitsForRunningStartup();
    void cancelEndsTheProgram();
    // Last: the update program's close request asks every event loop of the process to end.
    void upgradeLeavesTheWindowResponsive_data();
    void upgradeLeavesTheWindowResponsive();

private:
    // Builds the main window and waits for the start-up its constructor schedules.
    bool startWindow();

    // Holds the message boxes shown since the last reset. Tests of a good start-up demand that it
    // is empty; tests of a failing one compare title and text.
    std::unique_ptr<KVMessageRecorder> m_boxes;
    // Declared before the two spies that watch it, so that they are also destroyed before it when
    // the test object goes.
    std::unique_ptr<MainWindow> m_window;
    // The progress texts of the start-up, in the order they were sent.
    std::unique_ptr<QSignalSpy> m_messages;
    // Counts completed start-ups of the current window: 1 after the first, 2 when initAppInfo or a
    // reconnect ran it again, and 0 after a failed one.
    std::unique_ptr<QSignalSpy> m_ready;
};

// When the schema cannot be created, for instance because no server answers, Qt Test skips all the
// tests and the reason is printed once here.
void TestDbStartup::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
}

void TestDbStartup::init()
{
    // A start-up that failed, or a close request, asked every event loop to end: one turn of the
    // application's own loop clears that, so that the dialogs and loops of this test run.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // The exit has to be queued before this call, which otherwise would have nothing to end it and
    // would block the whole test run.
    QCoreApplication::exec();
    m_boxes.reset(new KVMessageRecorder);
    KVTestDb::writeSettings();
}

// Takes things down in the reverse order of their use: the spies before the window they listen to,
// the recorder after it. Calling this twice does no harm, since resetting an empty pointer does
// nothing; tests that call it themselves rely on that when Qt Test calls it again.
void TestDbStartup::cleanup()
{
    m_messages.reset();
    m_ready.reset();
    m_window.reset();
    m_boxes.reset();
}

// Returns true when the start-up ended with a usable database. False covers both a start-up that
// failed and one still running after 30 seconds; a test that expects a failure therefore also
// looks at the boxes or the stored version.
bool TestDbStartup::startWindow()
{
    m_window.reset(new MainWindow);
    // The constructor has put the start-up off to the event loop, which does not turn before the
    // wait below, so spies connected here still catch its first message.
    m_messages.reset(new QSignalSpy(m_window.get(), &MainWindow::initMessage));
    m_ready.reset(new QSignalSpy(m_window.get(), &MainWindow::initSystemOK));
    // Gives the scheduled start-up time to begin. Without this pause isDbStarting could still be
    // false because nothing has started, the next wait would end at once and a good start-up would
    // be reported as failed.
    QTest::qWait(150);
    if (!QTest::qWaitFor([this]() { return !m_window->isDbStarting(); }, 30000))
        return false;
    return m_window->isDbReady();
}

// Starts with neither the server's database nor the local file, so everything found afterwards is
// the work of this one start-up.
void TestDbStartup::freshServer()
{
    QVERIFY(dropTestDatabase());
    // Removed so that the check for the file further down proves that the start-up made it, and
    // does not find one left by an earlier run.
    QFile::remove(KVTest::appDir() + KVSofaGlobal::databaseName() + ".db");

    QVERIFY(startWindow());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    QCOMPARE(m_ready->count(), 1);
    const QString name = KVSofaGlobal::databaseName();
    QStringList texts;
    for (const QList<QVariant>& args : qAsConst(*m_messages))
        texts << args.at(0).toString();
    // The whole list is compared, not single texts, so a step that is left out, repeated or moved
    // shows up. The import line is the one that belongs to an empty server.
    QCOMPARE(texts,
        QStringList({ "init for database " + name + ",please waiting...",
            "connecting database " + name + ",please waiting...",
            "import base data to database " + name + ",please waiting...",
            "init for database " + name + ",please waiting...", "system is ready.login please." }));

    // The local file beside the program, and the data connection on the new database in utf8mb4.
    QVERIFY(QFile::exists(KVTest::appDir() + name + ".db"));
    // The false keeps Qt from opening the connection on lookup; with the default of true the
    // question would make its own answer.
    QVERIFY(QSqlDatabase::database(KVSofaGlobal::localConnectionName(), false).isOpen());
    QCOMPARE(KVTestDb::scalar("SELECT DATABASE()").toString(), name);
    QCOMPARE(KVTestDb::scalar("SELECT @@character_set_client").toString(), QStringLiteral("utf8mb4"));
    QCOMPARE(
        KVTestDb::scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()")
            .toInt(),
        45);
    // A new database has to carry the newest version at once. With an older one stored, the next
    // start would run upgrade steps on a layout that has them already.
    QCOMPARE(KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = 'DBVERSION'").toString(),
        QStringLiteral("20211011"));
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_user").toInt(), 1);
    // The start-up creates this month's order counter.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_orderno").toInt(), 1);

    QVERIFY(m_window->dbCheckTimer()->isActive());
    // The health check fires every 5 seconds and keeps repeating, so a connection lost while
    // nobody works with the program is noticed too.
    QCOMPARE(m_window->dbCheckTimer()->interval(), 5000);
    QVERIFY(!m_window->dbCheckTimer()->isSingleShot());
}

// Guards against a start-up that writes on each run. The first one may still add rows of its own,
// such as the month's order counter, so the snapshot is taken after it and not after create.
void TestDbStartup::secondStartupChangesNothing()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    QVERIFY(startWindow());
    const QString before = snapshot();
    // Two snapshots that failed in the same way would be equal, so the comparison below means
    // something only when the first one holds no error text.
    QVERIFY(!before.contains("error:"));

    // Runs the start-up again in the same window and returns when it is done, which is why the
    // state can be tested on the next line without a wait.
    m_window->initAppInfo();
    QVERIFY(m_window->isDbReady());
    QCOMPARE(m_ready->count(), 2);
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    QCOMPARE(snapshot(), before);
}

// The version says how far the schema is taken back and stored is the text put in the DBVERSION
// row; they differ in the last three rows. There, version 0 undoes all of kReverse while the
// stored value is unreadable or the row is missing, so the start-up has to treat such a database
// as the oldest one.
void TestDbStartup::upgrade_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("keepRow");
    QTest::addColumn<QString>("stored");
    QTest::newRow("20211001: no list counters") << 20211001 << true << "20211001";
    QTest::newRow("20210927: no secondary keys") << 20210927 << true << "20210927";
    QTest::newRow("20210916: stock already moved") << 20210916 << true << "20210916";
    QTest::newRow("20210915") << 20210915 << true << "20210915";
    QTest::newRow("20210908") << 20210908 << true << "20210908";
    QTest::newRow("empty value") << 0 << true << "";
    QTest::newRow("not a number") << 0 << true << "v2021";
    QTest::newRow("no row") << 0 << false << "";
}

// Takes a current database back to the given version, adds an order of that time, starts the
// window and expects the current layout again. The reference values must be read before the undo
// statements change them.
void TestDbStartup::upgrade()
{
    QFETCH(int, version);
    QFETCH(bool, keepRow);
    QFETCH(QString, stored);

    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    const QString newLayout = KVTestSchema::layout(true);
    const QString princess
        = KVTestDb::rows("SELECT f_id, f_name, f_shortname, f_system FROM t_princessdirection ORDER BY f_id");
    const QString payment = KVTestDb::rows("SELECT f_id, f_name, f_system FROM t_paymenttype ORDER BY f_id");

    // For 20210927, the entries of 20211011, 20211010 and 20211001 run and the one of 20210927
    // itself does not, so f_moneyfree stays in t_sendouts.
    for (const Reverse& r : kReverse) {
        if (r.version > version)
            QVERIFY2(
                KVTestDb::exec(QString::fromUtf8(r.sql)), qPrintable(KVTestDb::lastError() + ": " + r.sql));
    }
    if (version > 0) {
        // A step at or below the stored version must not run: its row stays away.
        QVERIFY(KVTestDb::exec("DELETE FROM t_princessdirection WHERE f_id = 5"));
    }
    // A finished order line of the time when the stock lived in the order lines.
    QVERIFY(KVTestDb::exec(
        "INSERT INTO t_orders (f_id, f_orderno, f_state, f_oneprice) VALUES (1, '2021-0901', 4, 100)"));
    // This row and its order go in after the undo, when the list counter triggers are already
    // gone. No counter has seen them, so the upgrade must count existing rows itself and cannot
    // rely on the triggers alone.
    QVERIFY(KVTestDb::exec("INSERT INTO t_orderdetail (f_id, f_orderid, f_detailno, f_number, f_customerid, "
                           "f_workcomplete) VALUES (1, 1, '2021-0901-01', 1, 1, 2)"));
    if (keepRow) {
        QSqlQuery q(KVTestDb::db());
        q.prepare("UPDATE t_config SET f_configvalue = ? WHERE f_id = 'DBVERSION'");
        q.addBindValue(stored);
        QVERIFY(q.exec());
    } else {
        QVERIFY(KVTestDb::exec("DELETE FROM t_config WHERE f_id = 'DBVERSION'"));
    }
    // Proves that the undo changed something. If it had not, the layout comparison after the
    // start-up would pass even if no upgrade step ran.
    QVERIFY(KVTestSchema::layout(true) != newLayout);

    QVERIFY(startWindow());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    QCOMPARE(KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = 'DBVERSION'").toString(),
        QStringLiteral("20211011"));
    QCOMPARE(KVTestSchema::layout(true), newLayout);
    QCOMPARE(KVTestDb::rows("SELECT f_id, f_name, f_system FROM t_paymenttype ORDER BY f_id"), payment);
    // Row 5 belongs to the step of 20210902, which is older than all the numbered versions tested
    // here. For those it must stay deleted, so the expected text is cut to its first four parts;
    // for version 0 the step has to run and bring the row back, and the full text is expected.
    if (version > 0) {
        QCOMPARE(KVTestDb::rows("SELECT COUNT(*) FROM t_princessdirection WHERE f_id = 5"), QStringLiteral("0"));
        QCOMPARE(KVTestDb::rows("SELECT f_id, f_name, f_shortname, f_system FROM t_princessdirection ORDER BY f_id"),
            princess.section('|', 0, 3));
    } else {
        QCOMPARE(KVTestDb::rows("SELECT f_id, f_name, f_shortname, f_system FROM t_princessdirection ORDER BY f_id"),
            princess);
    }

    // Every list counter is there and counts the rows the older version wrote.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_listcounts").toInt(), KVListCounts::names().size());
    QCOMPARE(KVTestDb::scalar(KVListCounts::checkStatement()).toInt(), 0);
    // The order inserted above has state 4 and is the one counted here. A counter table created
    // with zeros would give 0 at this point.
    QCOMPARE(KVTestDb::scalar(QString("SELECT f_count FROM t_listcounts WHERE f_name = '%1'")
                                  .arg(KVListCounts::orderState(4))).toInt(), 1);

    // Older databases get their finished lines moved into the stock, once.
    const int migrated = version < 20210916 ? 1 : 0;
    QCOMPARE(
        KVTestDb::scalar("SELECT COUNT(*) FROM t_goodsback WHERE f_orderdetailid = 1").toInt(), migrated);

    // A second start-up finds nothing more to do.
    const QString before = snapshot();
    // The migrated line is the risk here: a move that did not remember it was done would add a
    // second stock row, and the snapshots would differ.
    m_window->initAppInfo();
    QCOMPARE(snapshot(), before);
}

// An upgrade that breaks off must leave the old version number. MySQL commits each schema
// statement on its own, so finished steps cannot be rolled back, and the old number is what makes
// the next start go through the steps again.
void TestDbStartup::failedUpgradeStepKeepsTheOldVersion()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    const QString newLayout = KVTestSchema::layout(true);
    for (const Reverse& r : kReverse) {
        // 20210908 is chosen because the steps after it change columns, which is the right that
        // the account below does not get.
        if (r.version > 20210908)
            QVERIFY2(KVTestDb::exec(QString::fromUtf8(r.sql)), qPrintable(KVTestDb::lastError()));
    }
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = '20210908' WHERE f_id = 'DBVERSION'"));

    // An office account that may change rows and create tables, but not alter them.
    const QString name = KVTestDb::databaseName();
    // An account left by a run that stopped halfway would make CREATE USER fail. The result is not
    // checked, as there is normally nothing to drop.
    KVTestDb::exec("DROP USER IF EXISTS 'kvnoalter'@'127.0.0.1'");
    QVERIFY(KVTestDb::exec("CREATE USER 'kvnoalter'@'127.0.0.1' IDENTIFIED BY 'na-pw-1'"));
    QVERIFY(KVTestDb::exec(
        QString("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX ON `%1`.* TO 'kvnoalter'@'127.0.0.1'").arg(name)));
    QVERIFY(KVTestDb::exec("GRANT SELECT ON `mysql`.* TO 'kvnoalter'@'127.0.0.1'"));
    {
        // Loading first keeps host and port. The inner block ends the config object before the
        // window reads the settings.
        KVIniNormalConfig config;
        config.loadSettings();
        config.mysqlserverusername = "kvnoalter";
        config.mysqlserverpassword = "na-pw-1";
        config.saveSettings();
    }

    QVERIFY(!startWindow());
    QCOMPARE(m_ready->count(), 0);
    // Exactly one box: the start-up stops at the first failing step and does not go on to report
    // one error for each step that follows.
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().title, QStringLiteral("Database Error"));
    QVERIFY2(m_boxes->last().text.startsWith(QString("The database %1 could not be brought up to date: ").arg(name)),
        qPrintable(m_boxes->last().text));
    // The window, its spies and the recorder of the failed attempt go now, so that the second
    // start in this test begins with empty counts.
    cleanup();
    // The failed start-up ended the event loop; a loop of our own clears that for the dialogs below.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();

    // The old version stays, so that the next start with enough rights does every step.
    KVTestDb::writeSettings();
    // Read before the second start, which will change it. A number raised too early would show
    // here, and the remaining steps would never be done.
    QCOMPARE(KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = 'DBVERSION'").toString(),
        QStringLiteral("20210908"));
    m_boxes.reset(new KVMessageRecorder);
    QVERIFY(startWindow());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    // The full layout shows that the second attempt did all the steps, including those the
    // restricted account could not do.
    QCOMPARE(KVTestSchema::layout(true), newLayout);
    QCOMPARE(KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = 'DBVERSION'").toString(),
        QStringLiteral("20211011"));
    KVTestDb::exec("DROP USER IF EXISTS 'kvnoalter'@'127.0.0.1'");
}

// New keys let the server choose other ways to read a table, which can change the order of rows
// that sort as equal. The same list queries are therefore run without the keys and with them, on
// the same data, and must give the same text.
void TestDbStartup::secondaryKeysKeepListRows()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    for (const Reverse& r : kReverse) {
        if (r.version > 20210927)
            QVERIFY2(KVTestDb::exec(QString::fromUtf8(r.sql)), qPrintable(KVTestDb::lastError() + ": " + r.sql));
    }
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = '20210927' WHERE f_id = 'DBVERSION'"));
    // The backslash makes the underscore in the LIKE pattern a plain character instead of a
    // wildcard. A count of 0 proves that the answers collected next come from a database without
    // the keys.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                              "AND index_name LIKE 'idx\\_%'")
                 .toInt(),
        0);

    // A little of everything, with equal times and states so that ties must break the same way.
    const char* const fill[] = {
        "INSERT INTO t_sofastyles (f_id, f_stylename, f_stylenamepinyin) VALUES (1, '沙发A', 'sfa'), (2, '沙发B', 'sfb')",
        "INSERT INTO t_customers (f_id, f_autonumber, f_name, f_namepinyin) VALUES (2, 2, '张三', 'zs'), (3, 3, '李四', 'ls')",
        "INSERT INTO t_staffs (f_id, f_username) VALUES (1, '王五'), (2, '赵六')",
        "INSERT INTO t_orders (f_id, f_orderno, f_state, f_styleid, f_addtime) VALUES "
        "(1, '2021-0901', 2, 1, '2021-09-01 08:00:00'), (2, '2021-0902', 2, 2, '2021-09-01 08:00:00'), "
        "(3, '2021-0903', 4, 1, '2021-09-02 08:00:00'), (4, '2021-0904', 2, 1, '2021-09-03 08:00:00')",
        "INSERT INTO t_orderdetail (f_id, f_orderid, f_detailno, f_number, f_customerid, f_workcomplete, f_sendoutid) VALUES "
        "(1, 1, '2021-0901-1', 1, 2, 0, 0), (2, 1, '2021-0901-2', 1, 3, 1, 0), (3, 2, '2021-0902-1', 1, 2, 2, 1), "
        "(4, 3, '2021-0903-1', 1, 3, 2, 1), (5, 4, '2021-0904-1', 1, 2, 0, 0)",
        "INSERT INTO t_orderdetailwork (f_orderid, f_orderdetailid, f_worktypeid, f_workprice, f_staffid, f_monthid, f_addtime) VALUES "
        "(1, 1, 1, 100, 0, 0, '2021-09-01 08:00:00'), (1, 2, 1, 100, 1, 0, '2021-09-01 08:00:00'), "
        "(2, 3, 1, 100, 1, 1, '2021-09-01 08:00:00'), (2, 3, 2, 200, 2, 1, '2021-09-01 08:00:00'), "
        "(3, 4, 1, 100, 2, 1, '2021-09-02 08:00:00')",
        "INSERT INTO t_staffdeduct (f_staffid, f_monthid, f_amount, f_addtime) VALUES "
        "(1, 0, 500, '2021-09-05 08:00:00'), (1, 1, 300, '2021-09-05 08:00:00'), (2, 0, 100, '2021-09-06 08:00:00')",
        "INSERT INTO t_sendouts (f_id, f_sendoutno, f_customerid, f_state, f_addtime) VALUES "
        "(1, 'S2021-0901', 2, 2, '2021-09-04 08:00:00'), (2, 'S2021-0902', 3, 4, '2021-09-04 08:00:00')",
        "INSERT INTO t_sendoutdetail (f_sendoutid, f_orderdetailid, f_randfornew, f_number) VALUES "
        "(1, 3, 11, 1), (2, 4, 12, 1), (2, 0, 13, 2)",
        "INSERT INTO t_sendoutrecvmoney (f_sendoutid, f_recvmoney, f_customerid) VALUES (1, 100, 2), (2, 200, 3)",
        "INSERT INTO t_goodsback (f_sendoutdetailid, f_customerid, f_randfornew, f_goodsenable, f_orderdetailid) VALUES "
        "(0, 1, 21, 1, 3), (0, 1, 22, 0, 4), (1, 2, 23, 1, 0)",
        "INSERT INTO t_customer_advancemoney (f_customerid, f_advancemoney, f_advancemoneycount) VALUES "
        "(2, 1000, 1000), (3, 500, 500), (2, -200, 800)",
        "INSERT INTO t_purchases (f_supplierid, f_amount, f_purchasetime) VALUES (1, 100, '2021-09-01'), (1, 50, '2021-09-01'), (2, 70, '2021-09-02')",
        "INSERT INTO t_accounts (f_type, f_amount, f_time) VALUES (1, 10, '2021-09-01'), (2, 20, '2021-09-01'), (1, 30, '2021-09-02')",
    };
    // The rows go in while the counters and keys are absent, as in a database of that version, so
    // the start-up has to build both over existing data.
    for (const char* sql : fill)
        QVERIFY2(KVTestDb::exec(QString::fromUtf8(sql)), qPrintable(KVTestDb::lastError() + ": " + sql));

    // The lists' statements in the form they take, with their sort order and paging.
    const char* const lists[] = {
        "SELECT DISTINCT o.f_id, o.f_orderno FROM t_orders o LEFT JOIN t_orderdetail d ON d.f_orderid = o.f_id "
        "LEFT JOIN t_customers c ON c.f_id = d.f_customerid WHERE o.f_state = 2 ORDER BY o.f_addtime DESC, o.f_id DESC LIMIT 2 OFFSET 1",
        "SELECT COUNT(*) FROM t_orders o WHERE o.f_state = 2",
        "SELECT d.f_id, d.f_detailno FROM t_orderdetail d WHERE d.f_orderid = 1 AND d.f_workcomplete = 1 "
        "ORDER BY char_length(d.f_detailno), d.f_detailno, d.f_id",
        "SELECT DISTINCT w.f_id FROM t_orderdetailwork w LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
        "WHERE w.f_orderid = 2 AND w.f_worktypeid = 1 AND w.f_staffid <> 0 ORDER BY d.f_detailno, w.f_id",
        "SELECT w.f_staffid, SUM(w.f_workprice) FROM t_orderdetailwork w WHERE w.f_monthid = 1 GROUP BY w.f_staffid ORDER BY w.f_staffid",
        "SELECT sd.f_id FROM t_staffdeduct sd WHERE sd.f_staffid = 1 AND sd.f_monthid = 0 ORDER BY sd.f_addtime DESC, sd.f_id DESC",
        "SELECT DISTINCT so.f_id FROM t_sendouts so LEFT JOIN t_sendoutdetail d ON d.f_sendoutid = so.f_id "
        "WHERE so.f_state = 4 ORDER BY so.f_id DESC",
        "SELECT f_id, f_orderdetailid FROM t_sendoutdetail WHERE f_sendoutid = 2 ORDER BY f_id",
        "SELECT f_id FROM t_sendoutrecvmoney WHERE f_customerid = 2 ORDER BY f_id DESC",
        "SELECT gb.f_id FROM t_goodsback gb WHERE gb.f_goodsenable = 1 ORDER BY gb.f_id DESC LIMIT 10 OFFSET 0",
        "SELECT f_id, f_advancemoneycount FROM t_customer_advancemoney WHERE f_customerid = 2 ORDER BY f_id DESC LIMIT 1",
        "SELECT p.f_id FROM t_purchases p WHERE p.f_supplierid = 1 ORDER BY p.f_purchasetime DESC, p.f_id DESC",
        "SELECT f_id FROM t_accounts WHERE f_time >= '2021-09-01' AND f_time < '2021-09-02' ORDER BY f_time, f_id",
    };
    // Worked through for the first query: orders 4, 2 and 1 have state 2, in that order, since 2
    // and 1 share a time and the higher f_id wins. Leaving out one and taking two gives 2 and 1,
    // and order 1 appears once although it has two lines.
    QStringList before;
    for (const char* sql : lists)
        before << KVTestDb::rows(QString::fromUtf8(sql));

    QVERIFY(startWindow());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    // The server lists one row for each column of a key, hence the DISTINCT over table and key
    // name. The expected number is taken from kReverse, where the entries of 20211001 and 20211011
    // are all DROP INDEX, so a new key needs its undo entry there as well.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(DISTINCT table_name, index_name) FROM information_schema.statistics "
                              "WHERE table_schema = DATABASE() AND index_name LIKE 'idx\\_%'")
                 .toInt(),
        int(std::count_if(std::begin(kReverse), std::end(kReverse), [](const Reverse& r) { return r.version == 20211001 || r.version == 20211011; })));
    int i = 0;
    // The answers are matched by position, so the list must be walked in the same order as before
    // the start-up. The SQL text is the failure message and names the query that changed.
    for (const char* sql : lists)
        QVERIFY2(KVTestDb::rows(QString::fromUtf8(sql)) == before.at(i++), sql);
}

// Building the keys of years of history takes minutes: meanwhile the window goes on, says which
// table it works on, and logging in waits. Each table's keys come in one statement. Another
// workstation reading the piecework table holds its key build (the server waits for the reader)
// until the window has been seen turning; it lets go after a few seconds in any case, so a
// window that froze fails here instead of hanging. The update program's close request may come
// in the middle: it ends every event loop, the upgrade's too, and the window still goes on.
void TestDbStartup::upgradeLeavesTheWindowResponsive_data()
{
    QTest::addColumn<bool>("closeRequest");
    QTest::newRow("undisturbed") << false;
    QTest::newRow("close request of the update program") << true;
}

// Two threads work against each other here: the reader keeps a table busy so that the upgrade has
// to wait, and the heartbeat timer in the window's thread watches whether the event loop still
// turns. The two atomics carry the state between them, holding from the reader and release to it.
void TestDbStartup::upgradeLeavesTheWindowResponsive()
{
    QFETCH(bool, closeRequest);
    // Closing every window must not post the application's quit for a later test to meet.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A failing QVERIFY returns from the function at once, so the old setting is put back by a
    // guard and not by a line at the end.
    const auto restoreQuit = qScopeGuard([quitOnLastWindow] { QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow); });
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    QSet<QString> keyTables;
    // Takes the table from the end of an undo statement: "DROP INDEX idx_orders_state ON t_orders"
    // gives t_orders. Several keys of one table give one entry in the set, which is the number of
    // key statements expected later.
    static const QRegularExpression onTable(QStringLiteral(" ON (\\w+)$"));
    for (const Reverse& r : kReverse) {
        if (r.version <= 20210927)
            continue;
        QVERIFY2(KVTestDb::exec(QString::fromUtf8(r.sql)), qPrintable(KVTestDb::lastError() + ": " + r.sql));
        // The two keys of 20211011 are undone too but not collected, since their step comes after
        // the counters and is not among the first statements checked below.
        if (r.version == 20211001)
            keyTables.insert(onTable.match(QString::fromUtf8(r.sql)).captured(1));
    }
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = '20210927' WHERE f_id = 'DBVERSION'"));
    // One key of a table was built before: the rest of that table still comes.
    QVERIFY(KVTestDb::exec("CREATE INDEX idx_orders_style ON t_orders (f_styleid)"));

    // Set by the reader while its transaction is open and cleared after the commit, so the
    // window's thread can tell a real wait from an upgrade that just passed by.
    std::atomic<bool> holding { false };
    std::atomic<bool> release { false };
    QThread* reader = QThread::create([&] {
        {
            // A Qt database connection may be used only in the thread that created it, so the
            // reader opens its own.
            QSqlDatabase station = KVTestDb::openStation(QStringLiteral("reader"));
            QSqlQuery q(station);
            // Reading inside a transaction makes MySQL hold a metadata lock on the table until the
            // commit, and adding a key to that table has to wait for it. A SELECT without the
            // transaction would let go at once.
            if (station.isOpen() && q.exec("START TRANSACTION") && q.exec("SELECT COUNT(*) FROM t_orderdetailwork")) {
                holding = true;
                QElapsedTimer held;
                held.start();
                while (!release && held.elapsed() < 8000)
                    QThread::msleep(20);
                q.exec("COMMIT");
                holding = false;
            }
            // The query is emptied and the block closed before removeDatabase, which needs all
            // users of the connection to be gone.
            q = QSqlQuery();
            station.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    });
    reader->start();
    // The window must not start before the lock is held, or the key build could finish before the
    // reader blocks it and nothing would be tested.
    QVERIFY(QTest::qWaitFor([&] { return holding.load(); }, 10000));

    // The longest time the event loop stood still.
    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    bool closeAsked = false;
    bool seenWhileHeld = false;
    QElapsedTimer turning; // since the upgrade was seen waiting for the reader
    QTimer heartbeat;
    // A beat every 20 ms is fine enough to measure a stand-still of seconds.
    heartbeat.start(20);

    // Built here and not by startWindow, because the heartbeat and the extra spy have to be
    // connected before the first wait lets the start-up begin.
    m_window.reset(new MainWindow);
    m_messages.reset(new QSignalSpy(m_window.get(), &MainWindow::initMessage));
    m_ready.reset(new QSignalSpy(m_window.get(), &MainWindow::initSystemOK));
    QSignalSpy busy(m_window.get(), &MainWindow::databaseBusy);
    // Looks for a message that ends with the table's name in its fixed frame. The colon and blank
    // before the name keep a longer table name with the same ending from matching.
    const auto said = [this](const QString& table) {
        for (const QList<QVariant>& m : *m_messages) {
            if (m.value(0).toString().endsWith(QStringLiteral(": %1, please waiting...").arg(table)))
                return true;
        }
        return false;
    };
    // The upgrade runs inside the start-up, inside this test's waits: what happens while it waits
    // for the reader is seen and done from the heartbeat, which only the turning window runs.
    connect(&heartbeat, &QTimer::timeout, [&] {
        // restart returns the time since the previous beat, so a loop that was blocked shows as
        // one long interval at the first beat after it.
        longest = std::max(longest, beat.restart());
        // An invalid timer means that the table has not been announced yet. Starting it makes this
        // branch run once, and with it the close request.
        if (!turning.isValid() && said(QStringLiteral("t_orderdetailwork"))) {
            turning.start();
            // Copied at the moment of the message: true means that the upgrade announced the table
            // while the reader still had it.
            seenWhileHeld = holding;
            if (closeRequest) {
                closeAsked = true;
                m_window->onForceExitApp();
            }
        }
        // The reader lets go once the window has been seen turning for a while.
        if (turning.isValid() && turning.elapsed() >= (closeRequest ? 2500 : 300))
            release = true;
    });
    // The upgrade waits for the reader while the window goes on and tells where it is.
    const bool waitingSeen = QTest::qWaitFor([&] { return said(QStringLiteral("t_orderdetailwork")); }, 10000);
    // Set whatever the wait found, so that the reader leaves its loop within about 20 ms and wait
    // does not block the window's thread for the rest of the 8 seconds.
    release = true;
    reader->wait();
    delete reader;
    QVERIFY(QTest::qWaitFor([this]() { return !m_window->isDbStarting(); }, 60000));
    heartbeat.stop();
    // A stand-still at the end has had no beat after it.
    longest = std::max(longest, beat.elapsed());
    if (closeAsked) {
        // The request to end the event loops must not end the waits of the later rows: what it
        // posted is delivered, then one turn of the application's own loop clears it.
        QCoreApplication::sendPostedEvents();
        // The turn below needs its own exit queued beforehand, or it would not end.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    QCOMPARE(closeAsked, closeRequest);
    QVERIFY(waitingSeen);
    QVERIFY(seenWhileHeld);
    // Well below the 8 seconds for which the reader could hold the table: an upgrade that waited
    // in the window's thread would go over the limit.
    QVERIFY2(longest < 2000, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longest)));
    QVERIFY(m_window->isDbReady());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    // One signal when the upgrade begins and one when it ends. A pair for each statement would
    // give more, and a missing second one would leave the window marked as busy.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).value(0).toBool(), true);
    QCOMPARE(busy.at(1).value(0).toBool(), false);
    // One statement per table, each said once, counted against all of them.
    QStringList steps;
    for (const QList<QVariant>& m : *m_messages) {
        if (m.value(0).toString().startsWith(QStringLiteral("upgrading the database")))
            steps << m.value(0).toString();
    }
    // The keys come first, one statement per table; the counters' table and triggers of the next
    // version follow, one statement each.
    QVERIFY(steps.size() > keyTables.size());
    QSet<QString> keyed;
    // For a text ending in ": t_orders, please waiting..." the first section gives "t_orders,
    // please waiting..." and the second t_orders. As many steps are read as there are tables, so
    // equal sets mean that no table came twice.
    for (const QString& step : steps.mid(0, keyTables.size()))
        keyed.insert(step.section(QStringLiteral(": "), -1).section(QLatin1Char(','), 0, 0));
    QCOMPARE(keyed, keyTables);
    // arg fills both places of %1, so with 30 steps the last text must hold "step 30 of 30:". A
    // total that counted the keys alone would not match.
    QVERIFY(steps.last().contains(QStringLiteral("step %1 of %1:").arg(steps.size())));
    // The key built by hand before the start is part of this number: it must be neither missing
    // nor a reason to skip its table's other keys.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(DISTINCT table_name, index_name) FROM information_schema.statistics "
                              "WHERE table_schema = DATABASE() AND index_name LIKE 'idx\\_%'")
                 .toInt(),
        int(std::count_if(std::begin(kReverse), std::end(kReverse), [](const Reverse& r) { return r.version == 20211001 || r.version == 20211011; })));
}

// Covers a step that fails on its data and not on missing rights. The finished order line has to
// reach the stock exactly once, although the move is tried twice.
void TestDbStartup::failedStockMoveKeepsTheOldVersion()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    for (const Reverse& r : kReverse) {
        // 20210915 is the last version before the stock move, so the move is among the steps of
        // this start.
        if (r.version > 20210915)
            QVERIFY2(KVTestDb::exec(QString::fromUtf8(r.sql)), qPrintable(KVTestDb::lastError()));
    }
    QVERIFY(KVTestDb::exec("UPDATE t_config SET f_configvalue = '20210915' WHERE f_id = 'DBVERSION'"));
    QVERIFY(KVTestDb::exec(
        "INSERT INTO t_orders (f_id, f_orderno, f_state, f_oneprice) VALUES (1, '2021-0901', 4, 100)"));
    QVERIFY(KVTestDb::exec("INSERT INTO t_orderdetail (f_id, f_orderid, f_detailno, f_number, f_customerid, "
                           "f_workcomplete) VALUES (1, 1, '2021-0901-01', 1, 1, 2)"));
    // The stock refuses every row, as a full disk or a lock-wait time-out would.
    QVERIFY(KVTestDb::exec("CREATE TRIGGER kvt_refuse BEFORE INSERT ON t_goodsback FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));

    QVERIFY(!startWindow());
    QVERIFY2(m_boxes->last().text.startsWith(
                 QString("The database %1 could not be brought up to date: ").arg(KVTestDb::databaseName())),
        qPrintable(m_boxes->summary()));
    // Takes down the failed window, after which one turn of the application's loop clears the
    // request to end, so that the second start can run its own loops.
    cleanup();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    QCOMPARE(KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = 'DBVERSION'").toString(),
        QStringLiteral("20210915"));

    // The next start with a working stock moves the line, once.
    QVERIFY(KVTestDb::exec("DROP TRIGGER kvt_refuse"));
    m_boxes.reset(new KVMessageRecorder);
    QVERIFY(startWindow());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    // A count of 1 shows both that the repeated step did its work and that the refused attempt
    // left no row behind to be doubled.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_goodsback WHERE f_orderdetailid = 1").toInt(), 1);
    QCOMPARE(KVTestDb::scalar("SELECT f_configvalue FROM t_config WHERE f_id = 'DBVERSION'").toString(),
        QStringLiteral("20211011"));
}

// The number of tables tells where the first start broke off. 45 is the full set, so in that row
// the script stops just before the version row; in the middle row a version is present although
// most tables are not, and the start-up must not take it as proof of a complete database.
void TestDbStartup::interruptedFirstStartIsFinished_data()
{
    QTest::addColumn<int>("tables");
    QTest::addColumn<bool>("versionRow");
    QTest::newRow("after the first seeded rows") << 3 << false;
    QTest::newRow("version row written early, as earlier scripts did") << 10 << true;
    QTest::newRow("every table, no version row") << 45 << false;
}

// Makes one undisturbed first start as the reference, then runs the beginning of the same script,
// lets the start-up finish it and compares the two snapshots.
void TestDbStartup::interruptedFirstStartIsFinished()
{
    QFETCH(int, tables);
    QFETCH(bool, versionRow);
    // What a complete first start leaves.
    QVERIFY(dropTestDatabase());
    QVERIFY(startWindow());
    // The seeded customer carries the time of its insert.
    const char* untimed = "UPDATE t_customers SET f_addtime = NULL, f_lastusetime = NULL";
    // Times of day would make the checksums of two runs differ, so they are emptied here and again
    // after the second start.
    QVERIFY(KVTestDb::exec(untimed));
    const QString complete = snapshot();
    cleanup();
    // Does by hand what Qt Test does between two tests, as this test needs two separate starts.
    // cleanup also removes the first window before the database is changed under it.
    init();

    // The first start stopped (killed, connection lost) after the given number of tables.
    QVERIFY(KVTestDb::open());
    QString script;
    QVERIFY(KVSchema::scriptText(KVTestDb::databaseName(), &script));
    int cut = 0;
    // Runs one search more than there are tables to keep. With 3, the fourth hit is the start of
    // the fourth CREATE TABLE, and the text to the left of it holds exactly three. With 45 the
    // last search finds nothing and gives -1, which ends the loop.
    for (int i = 0; i <= tables && cut >= 0; ++i)
        cut = script.indexOf("CREATE TABLE IF NOT EXISTS", cut + 1);
    // All tables are kept in this case, so the script is cut in front of the statement that writes
    // the version row.
    if (cut < 0)
        cut = script.indexOf("INSERT INTO `t_config` (`f_id`, `f_configvalue`) VALUES ('DBVERSION'");
    QVERIFY(cut > 0);
    QString error;
    QVERIFY2(runBatch(script.left(cut), &error), qPrintable(error));
    if (versionRow)
        QVERIFY(KVTestDb::exec("INSERT INTO t_config (f_id, f_configvalue) VALUES ('DBVERSION', '20211001')"));
    // Confirms that the cut gave the intended state; without it a cut in the wrong place could
    // test a nearly complete database and still pass.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()")
                 .toInt(),
        tables);

    QVERIFY(startWindow());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));
    QVERIFY(KVTestDb::exec(untimed));
    const QString finished = snapshot();
    // Writes the differing lines to the log, each with the line before it from the complete
    // snapshot, because the comparison of two long strings does not show which table is meant.
    if (finished != complete) {
        const QStringList a = finished.split('\n'), b = complete.split('\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a.at(i) != b.at(i))
                qWarning() << "differs:" << i << a.at(i) << b.at(i) << (i > 0 ? b.at(i - 1) : QString());
    }
    QCOMPARE(finished, complete);
}

// Has another connection kill the program's own, then runs the health check by hand, which must
// notice the loss and go through the start-up again.
void TestDbStartup::healthCheckReconnects()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    QVERIFY(startWindow());

    // A healthy probe only re-arms the timer.
    m_messages->clear();
    m_window->checkDbState();
    QVERIFY(m_window->dbCheckTimer()->isActive());
    // No message means that the start-up did not run: a working connection must not be rebuilt at
    // every tick of the timer.
    QCOMPARE(m_messages->count(), 0);

    // The server's number for this connection serves twice: it names the connection to kill, and a
    // different number afterwards proves that a new one was made.
    const qlonglong before = KVTestDb::scalar("SELECT CONNECTION_ID()").toLongLong();
    QVERIFY(before > 0);
    {
        QSqlDatabase killer = QSqlDatabase::addDatabase("QMYSQL", "tst_killer");
        killer.setHostName(KVTestDb::host());
        killer.setPort(KVTestDb::port());
        killer.setUserName(KVTestDb::user());
        killer.setPassword(KVTestDb::password());
        QVERIFY2(killer.open(), qPrintable(killer.lastError().text()));
        QSqlQuery q(killer);
        QVERIFY2(q.exec(QStringLiteral("KILL %1").arg(before)), qPrintable(q.lastError().text()));
        // The enclosing block ends the query and the connection object before removeDatabase,
        // which warns when a connection is still in use.
        killer.close();
    }
    QSqlDatabase::removeDatabase("tst_killer");

    m_window->checkDbState();
    // The probe's failure showed the database error box, then the start-up ran again.
    QVERIFY2(m_boxes->count() >= 1, qPrintable(m_boxes->summary()));
    QVERIFY(m_boxes->messages().first().text.startsWith("Database Error:"));
    QVERIFY(m_window->isDbReady());
    QCOMPARE(m_ready->count(), 2);
    QVERIFY(m_window->dbCheckTimer()->isActive());
    const qlonglong after = KVTestDb::scalar("SELECT CONNECTION_ID()").toLongLong();
    QVERIFY(after > 0);
    QVERIFY(after != before);
    // Character set and current database belong to the session and are lost with it, so the
    // reconnect has to set both again.
    QCOMPARE(KVTestDb::scalar("SELECT @@character_set_client").toString(), QStringLiteral("utf8mb4"));
    QCOMPARE(KVTestDb::scalar("SELECT DATABASE()").toString(), KVSofaGlobal::databaseName());
}

// A dead connection that is reset is noticed at once; here the bytes simply stop, and the health
// check depends on its read time-out. The program reaches the server through a relay that can be
// stopped at will.
void TestDbStartup::healthCheckNoticesAFrozenNetwork()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTcpRelay relay(KVTestDb::port());
    QVERIFY(relay.port() > 0);
    writeServerPort(relay.port());
    QVERIFY(startWindow());
    // A probe while the relay still passes data shows that the detour works, so the failure after
    // this point comes from the freeze.
    m_window->checkDbState();
    QVERIFY(m_window->isDbReady());
    QVERIFY2(m_boxes->isEmpty(), qPrintable(m_boxes->summary()));

    // The network stops answering: no byte passes, no connection is reset.
    relay.freeze(90000);
    int dialogs = 0;
    onSettingsDialog([&](KVDataBaseConfigDialog* dlg) {
        ++dialogs;
        // The user points the program at a server that answers.
        dlg->findChild<QSpinBox*>("spinMysqlPort")->setValue(KVTestDb::port());
        QTest::mouseClick(dlg->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    m_window->checkDbState();
    const qint64 waited = clock.elapsed();
    // If the relay had thawed by now, the check would have succeeded by waiting the freeze out and
    // not by giving up on its own.
    QVERIFY2(relay.isFrozen(), "the health check waited until the network came back");
    QVERIFY2(waited < 30000, qPrintable(QString::number(waited)));
    QCOMPARE(dialogs, 1);
    QVERIFY(m_window->isDbReady());
    QCOMPARE(m_ready->count(), 2);
    QVERIFY(m_window->dbCheckTimer()->isActive());
    QCOMPARE(KVTestDb::scalar("SELECT DATABASE()").toString(), KVSofaGlobal::databaseName());
    relay.thaw();
}

// The start-up waits in the settings dialog with its own event loop, where the health check's
// timer can fire. Calling the check from inside that dialog must not begin a second start-up.
void TestDbStartup::probeWaitsForRunningStartup()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    writeServerPort(deadPort());

    int dialogs = 0;
    // Begins as true so that the test fails if the dialog never came and the comparison below was
    // not made.
    bool nestedStartup = true;
    onSettingsDialog([&](KVDataBaseConfigDialog* dlg) {
        ++dialogs;
        // A probe that fires while the start-up waits here does nothing.
        const int messages = m_messages->count();
        m_window->checkDbState();
        // A second start-up would show itself by a new progress message or by another modal window
        // on top of this dialog.
        nestedStartup = m_messages->count() != messages || QApplication::activeModalWidget() != dlg;
        // The user corrects the port and confirms.
        dlg->findChild<QSpinBox*>("spinMysqlPort")->setValue(KVTestDb::port());
        QTest::mouseClick(dlg->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    QVERIFY(startWindow());
    QCOMPARE(dialogs, 1);
    QVERIFY(!nestedStartup);
    QCOMPARE(m_ready->count(), 1);
    // The failed attempt was reported once, and the values that worked were stored.
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().title, QStringLiteral("Database Error"));
    QVERIFY(m_boxes->last().text.startsWith("Open Datebase mysqlerror:"));
    KVIniNormalConfig config;
    config.loadSettings();
    // Read from the stored settings: the corrected port has to be there, so that the next start
    // does not ask again.
    QCOMPARE(config.mysqlserverport, KVTestDb::port());
    QVERIFY(m_window->dbCheckTimer()->isActive());
}

// Uses a window of its own because the exit code matters here: the local event loop returns the
// code that the start-up gives when it ends all loops.
void TestDbStartup::cancelEndsTheProgram()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    const int port = deadPort();
    writeServerPort(port);

    MainWindow window;
    QSignalSpy ready(&window, &MainWindow::initSystemOK);
    // Shown first, so that finding it hidden at the end means that the cancel closed it.
    window.show();
    onSettingsDialog([](KVDataBaseConfigDialog* dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    // The start-up ends the program's event loop with exit code 0.
    QEventLoop loop;
    // Ends the wait after 30 seconds with a code that cannot be mistaken for the expected 0, so a
    // cancel that does nothing fails the test and does not hang it.
    QTimer::singleShot(30000, &loop, [&loop]() { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!window.isDbReady());
    QVERIFY(!window.isDbStarting());
    QCOMPARE(ready.count(), 0);
    QVERIFY(!window.isVisible());
    // A timer still running would start a health check, and with it a new attempt to connect, in a
    // program that is about to end.
    QVERIFY(!window.dbCheckTimer()->isActive());
    // Nothing of the cancelled attempt was stored.
    KVIniNormalConfig config;
    config.loadSettings();
    // The stored port is still the dead one.
    QCOMPARE(config.mysqlserverport, port);
}

KV_TEST_MAIN(TestDbStartup)
#include "tst_dbstartup.moc"
