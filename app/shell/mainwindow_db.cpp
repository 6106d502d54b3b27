// The database start-up of the main window: connection, schema script, upgrade steps and the
// health check that repeats the start-up when the connection is lost.
#include "mainwindow.h"

#include "kvdatabaseconfigdialog.h"
#include "kvdbglobal.h"
#include "kvininormalconfig.h"
#include "kvlistcounts.h"
#include "kvmessage.h"
#include "kvschema.h"
#include "kvsofaglobal.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {
// The schema version that the script creates and the upgrade steps reach.
const int kSchemaVersion = 20211010;
const char* const kSchemaVersionText = "20211010";

struct UpgradeStep {
    int version;
    const char* sql;
};

// The history of the schema. A step runs when the stored version is older than its own; they run
// in this order. A step whose work is there already (the column, table or row exists, the column
// to drop is gone) is passed over; any other failure stops the upgrade with the old version kept,
// so that the next start tries again.
const UpgradeStep kUpgradeSteps[] = {
    { 20210602, "ALTER TABLE t_orderdetail ADD COLUMN f_workcompletename varchar(100) DEFAULT NULL" },
    { 20210901,
        "CREATE TABLE IF NOT EXISTS t_orderworkadjust (f_id bigint(20) NOT NULL AUTO_INCREMENT, "
        "f_orderid bigint(20) NOT NULL, f_worktypeid bigint(20) DEFAULT 0, f_priceadjust int DEFAULT 0, "
        "PRIMARY KEY (f_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4" },
    { 20210901, "ALTER TABLE t_orderdetailwork ADD COLUMN f_workadjustprice int DEFAULT 0" },
    { 20210902, "INSERT INTO t_princessdirection (f_id, f_name, f_system) VALUES (5, '其他定制', 1)" },
    { 20210906, "ALTER TABLE t_orders MODIFY COLUMN f_detail varchar(1000) DEFAULT NULL" },
    { 20210906, "ALTER TABLE t_sofastyles MODIFY COLUMN f_detail varchar(1000) DEFAULT NULL" },
    { 20210908,
        "CREATE TABLE IF NOT EXISTS t_ordersprint (f_id bigint(20) NOT NULL AUTO_INCREMENT, "
        "f_printtime datetime DEFAULT NULL, f_orderid bigint(20) NOT NULL, "
        "f_pdfname varchar(255) DEFAULT NULL, PRIMARY KEY (f_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4" },
    { 20210908, "ALTER TABLE t_orders ADD COLUMN f_printcount int DEFAULT 0" },
    { 20210908, "ALTER TABLE t_sendouts ADD COLUMN f_expresstime datetime DEFAULT NULL" },
    { 20210913, "ALTER TABLE t_purchases MODIFY COLUMN f_remark varchar(500) DEFAULT NULL" },
    { 20210913, "ALTER TABLE t_accounts MODIFY COLUMN f_remark varchar(500)" },
    { 20210913, "ALTER TABLE t_orders ADD COLUMN f_color varchar(50) DEFAULT NULL" },
    { 20210913, "ALTER TABLE t_sendoutdetail ADD COLUMN f_color varchar(50) DEFAULT NULL" },
    { 20210915, "ALTER TABLE t_sendoutdetail ADD COLUMN f_packagenumber int DEFAULT 0" },
    { 20210916, "ALTER TABLE t_princessdirection ADD COLUMN f_shortname varchar(5) DEFAULT NULL" },
    { 20210916, "UPDATE t_princessdirection SET f_shortname = '无妃' WHERE f_id = 1" },
    { 20210916, "UPDATE t_princessdirection SET f_shortname = '左妃' WHERE f_id = 2" },
    { 20210916, "UPDATE t_princessdirection SET f_shortname = '右妃' WHERE f_id = 3" },
    { 20210916, "UPDATE t_princessdirection SET f_shortname = '不分' WHERE f_id = 4" },
    { 20210916, "UPDATE t_princessdirection SET f_shortname = '定制' WHERE f_id = 5" },
    { 20210916, "ALTER TABLE t_sofastyles ADD COLUMN f_structureinfo varchar(50) DEFAULT NULL" },
    { 20210916, "ALTER TABLE t_sendoutdetail ADD COLUMN f_structureinfo varchar(50) DEFAULT NULL" },
    // One statement per column, so that a column that exists already does not hold back the rest.
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_structureinfo varchar(50) DEFAULT NULL" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_apartfrom_backid bigint(20) DEFAULT 0" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_mergeto_backid bigint(20) DEFAULT 0" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_orderid bigint(20) DEFAULT 0" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_orderdetailid bigint(20) DEFAULT 0" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_color varchar(50) DEFAULT NULL" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_width int DEFAULT 0" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_deepth int DEFAULT 0" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_goodsno varchar(50) DEFAULT NULL" },
    { 20210916, "ALTER TABLE t_goodsback ADD COLUMN f_goodsenable int DEFAULT 1" },
    { 20210916, "ALTER TABLE t_sendoutdetail ADD COLUMN f_detailno varchar(50) DEFAULT NULL" },
    { 20210916, "ALTER TABLE t_customers ADD COLUMN f_advancemoney int DEFAULT 0" },
    { 20210916,
        "CREATE TABLE IF NOT EXISTS t_customer_advancemoney (f_id bigint(20) NOT NULL AUTO_INCREMENT, "
        "f_advancetime datetime DEFAULT NULL, f_customerid bigint(20) NOT NULL, "
        "f_advancemoney int DEFAULT 0, f_advancemoneycount int DEFAULT 0, "
        "f_paymenttypeid bigint(20) DEFAULT 0, f_remark varchar(255) DEFAULT NULL, PRIMARY KEY (f_id)) "
        "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4" },
    { 20210916, "ALTER TABLE t_sendoutdetail ADD COLUMN f_comebackgoods int DEFAULT 0" },
    { 20210918, "ALTER TABLE t_orderdetail DROP COLUMN f_structureinfo" },
    { 20210918, "ALTER TABLE t_orders ADD COLUMN f_structureinfo varchar(50) DEFAULT NULL" },
    { 20210919, "ALTER TABLE t_customer_advancemoney ADD COLUMN f_addtime datetime DEFAULT NULL" },
    { 20210919, "INSERT INTO t_paymenttype (f_id, f_name, f_system) VALUES (8, '预付款扣除', 1)" },
    { 20210927, "ALTER TABLE t_sendouts ADD COLUMN f_moneyfree int DEFAULT 0" },
    // The secondary keys of the lists and rules: the detail tables' links to their heads and the
    // state, month, staff and time columns they filter and sort on. A key that exists is passed over.
    { 20211001, "CREATE INDEX idx_accounts_time ON t_accounts (f_time)" },
    { 20211001, "CREATE INDEX idx_accounts_type ON t_accounts (f_type, f_time)" },
    { 20211001, "CREATE INDEX idx_useroperatelog_time ON t_useroperatelog (f_time)" },
    { 20211001, "CREATE INDEX idx_staffsalarys_staff ON t_staffsalarys (f_staffid)" },
    { 20211001, "CREATE INDEX idx_staffdeduct_staff ON t_staffdeduct (f_staffid, f_monthid, f_addtime)" },
    { 20211001, "CREATE INDEX idx_staffdeduct_month ON t_staffdeduct (f_monthid)" },
    { 20211001, "CREATE INDEX idx_orders_state ON t_orders (f_state, f_addtime)" },
    { 20211001, "CREATE INDEX idx_orders_addtime ON t_orders (f_addtime)" },
    { 20211001, "CREATE INDEX idx_orders_style ON t_orders (f_styleid)" },
    { 20211001, "CREATE INDEX idx_orderworkadjust_order ON t_orderworkadjust (f_orderid)" },
    { 20211001, "CREATE INDEX idx_orderdetail_order ON t_orderdetail (f_orderid, f_workcomplete)" },
    { 20211001, "CREATE INDEX idx_orderdetail_customer ON t_orderdetail (f_customerid)" },
    { 20211001, "CREATE INDEX idx_orderdetail_sendout ON t_orderdetail (f_sendoutid)" },
    { 20211001, "CREATE INDEX idx_orderdetailwork_detail ON t_orderdetailwork (f_orderdetailid)" },
    { 20211001, "CREATE INDEX idx_orderdetailwork_order ON t_orderdetailwork (f_orderid, f_worktypeid, f_staffid)" },
    { 20211001, "CREATE INDEX idx_orderdetailwork_staff ON t_orderdetailwork (f_staffid, f_monthid, f_workcompletetime)" },
    { 20211001, "CREATE INDEX idx_orderdetailwork_month ON t_orderdetailwork (f_monthid)" },
    { 20211001, "CREATE INDEX idx_sendouts_state ON t_sendouts (f_state)" },
    { 20211001, "CREATE INDEX idx_sendouts_customer ON t_sendouts (f_customerid)" },
    { 20211001, "CREATE INDEX idx_sendouts_addtime ON t_sendouts (f_addtime)" },
    { 20211001, "CREATE INDEX idx_sendoutdetail_sendout ON t_sendoutdetail (f_sendoutid)" },
    { 20211001, "CREATE INDEX idx_sendoutdetail_orderdetail ON t_sendoutdetail (f_orderdetailid)" },
    { 20211001, "CREATE INDEX idx_sendoutdetail_goods ON t_sendoutdetail (f_sendgoodsbackid)" },
    { 20211001, "CREATE INDEX idx_sendoutrecvmoney_sendout ON t_sendoutrecvmoney (f_sendoutid)" },
    { 20211001, "CREATE INDEX idx_sendoutrecvmoney_customer ON t_sendoutrecvmoney (f_customerid)" },
    { 20211001, "CREATE INDEX idx_goodsback_enable ON t_goodsback (f_goodsenable, f_orderid)" },
    { 20211001, "CREATE INDEX idx_goodsback_customer ON t_goodsback (f_customerid)" },
    { 20211001, "CREATE INDEX idx_goodsback_sendoutdetail ON t_goodsback (f_sendoutdetailid)" },
    { 20211001, "CREATE INDEX idx_goodsback_orderdetail ON t_goodsback (f_orderdetailid)" },
    { 20211001, "CREATE INDEX idx_goodsback_reout ON t_goodsback (f_reoutid)" },
    { 20211001, "CREATE INDEX idx_purchases_supplier ON t_purchases (f_supplierid)" },
    { 20211001, "CREATE INDEX idx_purchases_time ON t_purchases (f_purchasetime)" },
    { 20211001, "CREATE INDEX idx_sendoutsprint_sendout ON t_sendoutsprint (f_sendoutid)" },
    { 20211001, "CREATE INDEX idx_ordersprint_order ON t_ordersprint (f_orderid)" },
    { 20211001, "CREATE INDEX idx_customer_advancemoney_customer ON t_customer_advancemoney (f_customerid)" },
    // The counts behind the list pages, kept by triggers in the transaction of every write; the
    // counters are filled from their rows after the steps (kListCountsVersion).
    { 20211010,
        "CREATE TABLE IF NOT EXISTS `t_listcounts` ( `f_name` varchar(40) NOT NULL, `f_count` "
        "bigint(20) NOT NULL DEFAULT 0, PRIMARY KEY (`f_name`) ) ENGINE=InnoDB DEFAULT "
        "CHARSET=utf8mb4" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_orders_listcount_ins` AFTER INSERT ON `t_orders` FOR EACH "
        "ROW UPDATE `t_listcounts` SET `f_count` = `f_count` + 1 WHERE `f_name` = "
        "CONCAT('orders.state.', NEW.`f_state`)" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_orders_listcount_del` AFTER DELETE ON `t_orders` FOR EACH "
        "ROW UPDATE `t_listcounts` SET `f_count` = `f_count` - 1 WHERE `f_name` = "
        "CONCAT('orders.state.', OLD.`f_state`)" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_orders_listcount_upd` AFTER UPDATE ON `t_orders` FOR EACH "
        "ROW BEGIN DECLARE old_counter, new_counter VARCHAR(40); SET old_counter = "
        "CONCAT('orders.state.', OLD.`f_state`), new_counter = CONCAT('orders.state.', "
        "NEW.`f_state`); IF NOT (old_counter <=> new_counter) THEN UPDATE `t_listcounts` SET "
        "`f_count` = `f_count` + (`f_name` <=> new_counter) - (`f_name` <=> old_counter) WHERE "
        "`f_name` IN (old_counter, new_counter); END IF; END" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_sendouts_listcount_ins` AFTER INSERT ON `t_sendouts` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` + 1 WHERE `f_name` = "
        "CONCAT('sendouts.state.', NEW.`f_state`)" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_sendouts_listcount_del` AFTER DELETE ON `t_sendouts` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` - 1 WHERE `f_name` = "
        "CONCAT('sendouts.state.', OLD.`f_state`)" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_sendouts_listcount_upd` AFTER UPDATE ON `t_sendouts` FOR "
        "EACH ROW BEGIN DECLARE old_counter, new_counter VARCHAR(40); SET old_counter = "
        "CONCAT('sendouts.state.', OLD.`f_state`), new_counter = CONCAT('sendouts.state.', "
        "NEW.`f_state`); IF NOT (old_counter <=> new_counter) THEN UPDATE `t_listcounts` SET "
        "`f_count` = `f_count` + (`f_name` <=> new_counter) - (`f_name` <=> old_counter) WHERE "
        "`f_name` IN (old_counter, new_counter); END IF; END" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_customers_listcount_ins` AFTER INSERT ON `t_customers` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` + 1 WHERE `f_name` = "
        "IF(NEW.`f_delete` = 0, 'customers.active', 'customers.deleted')" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_customers_listcount_del` AFTER DELETE ON `t_customers` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` - 1 WHERE `f_name` = "
        "IF(OLD.`f_delete` = 0, 'customers.active', 'customers.deleted')" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_customers_listcount_upd` AFTER UPDATE ON `t_customers` FOR "
        "EACH ROW BEGIN DECLARE old_counter, new_counter VARCHAR(40); SET old_counter = "
        "IF(OLD.`f_delete` = 0, 'customers.active', 'customers.deleted'), new_counter = "
        "IF(NEW.`f_delete` = 0, 'customers.active', 'customers.deleted'); IF NOT (old_counter <=> "
        "new_counter) THEN UPDATE `t_listcounts` SET `f_count` = `f_count` + (`f_name` <=> "
        "new_counter) - (`f_name` <=> old_counter) WHERE `f_name` IN (old_counter, new_counter); END "
        "IF; END" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_customer_advancemoney_listcount_ins` AFTER INSERT ON "
        "`t_customer_advancemoney` FOR EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` + 1 "
        "WHERE `f_name` = 'advancemoney'" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_customer_advancemoney_listcount_del` AFTER DELETE ON "
        "`t_customer_advancemoney` FOR EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` - 1 "
        "WHERE `f_name` = 'advancemoney'" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_purchases_listcount_ins` AFTER INSERT ON `t_purchases` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` + 1 WHERE `f_name` = 'purchases'" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_purchases_listcount_del` AFTER DELETE ON `t_purchases` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` - 1 WHERE `f_name` = 'purchases'" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_goodsback_listcount_ins` AFTER INSERT ON `t_goodsback` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` + 1 WHERE `f_name` = "
        "CONCAT('goodsback.', CASE WHEN NEW.`f_orderid` = 0 THEN 'returned' WHEN NEW.`f_orderid` > 0 "
        "THEN 'stock' ELSE 'other' END, IF(NEW.`f_goodsenable` = 1, '.enabled', '.disabled'))" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_goodsback_listcount_del` AFTER DELETE ON `t_goodsback` FOR "
        "EACH ROW UPDATE `t_listcounts` SET `f_count` = `f_count` - 1 WHERE `f_name` = "
        "CONCAT('goodsback.', CASE WHEN OLD.`f_orderid` = 0 THEN 'returned' WHEN OLD.`f_orderid` > 0 "
        "THEN 'stock' ELSE 'other' END, IF(OLD.`f_goodsenable` = 1, '.enabled', '.disabled'))" },
    { 20211010,
        "CREATE TRIGGER IF NOT EXISTS `t_goodsback_listcount_upd` AFTER UPDATE ON `t_goodsback` FOR "
        "EACH ROW BEGIN DECLARE old_counter, new_counter VARCHAR(40); SET old_counter = "
        "CONCAT('goodsback.', CASE WHEN OLD.`f_orderid` = 0 THEN 'returned' WHEN OLD.`f_orderid` > 0 "
        "THEN 'stock' ELSE 'other' END, IF(OLD.`f_goodsenable` = 1, '.enabled', '.disabled')), "
        "new_counter = CONCAT('goodsback.', CASE WHEN NEW.`f_orderid` = 0 THEN 'returned' WHEN "
        "NEW.`f_orderid` > 0 THEN 'stock' ELSE 'other' END, IF(NEW.`f_goodsenable` = 1, '.enabled', "
        "'.disabled')); IF NOT (old_counter <=> new_counter) THEN UPDATE `t_listcounts` SET `f_count` "
        "= `f_count` + (`f_name` <=> new_counter) - (`f_name` <=> old_counter) WHERE `f_name` IN "
        "(old_counter, new_counter); END IF; END" },
};

// Server errors that mean a step's work is there already.
bool isAlreadyDone(int code)
{
    switch (code) {
    case 1050: // ER_TABLE_EXISTS_ERROR
    case 1060: // ER_DUP_FIELDNAME
    case 1061: // ER_DUP_KEYNAME
    case 1062: // ER_DUP_ENTRY
    case 1091: // ER_CANT_DROP_FIELD_OR_KEY: the column to drop is gone
    case 1146: // ER_NO_SUCH_TABLE: a build that stopped half-way, finished after the steps
        return true;
    default:
        return false;
    }
}

/* Every call of the program waits at most this long for the server: without a limit a network
 * that stops answering without a reset holds the window until TCP gives up (minutes). Statements
 * of ordinary work return well within it; restores and dumps run in the client programs, which
 * keep their own. */
const char kDataConnectOptions[]
    = "MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=30;MYSQL_OPT_WRITE_TIMEOUT=30";
// The health check's own connection to the same server answers within a few seconds or counts
// as lost, so that a frozen network is noticed before the work connection is touched.
const char kProbeConnectOptions[]
    = "MYSQL_OPT_CONNECT_TIMEOUT=3;MYSQL_OPT_READ_TIMEOUT=3;MYSQL_OPT_WRITE_TIMEOUT=3";
const char kProbeConnection[] = "kvhealthprobe";
// The upgrade steps' own connection waits as long as a key on a large table takes to build.
const char kUpgradeConnectOptions[]
    = "MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=3600;MYSQL_OPT_WRITE_TIMEOUT=3600";
const char kUpgradeConnection[] = "kvupgrade";

// Stock rows of older databases lived in the order lines; they moved with this version.
const int kStockMigrationVersion = 20210916;
// The list counters came with this version: an older database gets them counted once its
// triggers exist, so that no write between the two is missed.
const int kListCountsVersion = 20211010;

// Marks a start-up as running for as long as it lives, on every return path.
class StartupGuard {
public:
    explicit StartupGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~StartupGuard() { m_flag = false; }

private:
    Q_DISABLE_COPY(StartupGuard)
    bool& m_flag;
};
} // namespace

bool MainWindow::openDatabase(const QString& dbName, const QString& connName, int kind, const QString& host,
    int port, const QString& user, const QString& password)
{
    if (dbName.isEmpty() || connName.isEmpty())
        return false;
    if (QSqlDatabase::contains(connName))
        QSqlDatabase::removeDatabase(connName);
    // The probe follows the work connection to whatever server it now uses.
    if (connName == KVSofaGlobal::dataConnectionName() && QSqlDatabase::contains(QLatin1String(kProbeConnection)))
        QSqlDatabase::removeDatabase(QLatin1String(kProbeConnection));

    QString driver;
    if (kind == LocalSqliteDatabase)
        driver = QStringLiteral("QSQLITE");
    else if (kind == MySqlDatabase)
        driver = QStringLiteral("QMYSQL");
    else
        return false;

    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, connName);
        if (kind == LocalSqliteDatabase) {
            db.setDatabaseName(m_strAppDir + dbName + QStringLiteral(".db"));
        } else {
            db.setDatabaseName(dbName);
            db.setHostName(host);
            db.setPort(port);
            db.setUserName(user);
            db.setPassword(password);
            db.setConnectOptions(QLatin1String(kDataConnectOptions));
        }
        if (!db.open()) {
            error = db.lastError().text();
        } else if (kind == MySqlDatabase) {
            // The driver opens with 3-byte utf8; the data needs all of utf8mb4.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))) {
                error = q.lastError().text();
                db.close();
            }
        }
    }
    if (error.isEmpty())
        return true;
    KVMessage::warning(this, tr("Database Error"), tr("Open Datebase ") + dbName + tr("error:") + error);
    return false;
}

bool MainWindow::importSchemaScript()
{
    QString error;
    const bool ok = KVSchema::run(QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false),
        KVSofaGlobal::databaseName(), &error);
    if (!ok) {
        qWarning() << "schema script failed:" << error;
        KVMessage::warning(this, tr("Database Error"),
            tr("The database %1 could not be built: %2").arg(KVSofaGlobal::databaseName(), error));
    }
    return ok;
}

void MainWindow::failStartup()
{
    // The program ends here; closing the window must not ask whether to exit.
    m_startupFailed = true;
    m_dbCheckTimer.stop();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void MainWindow::initAppInfo()
{
    // A probe or a settings change while a start-up waits in the settings dialog must not start
    // a second one inside it.
    if (m_bDbStarting)
        return;
    const StartupGuard guard(m_bDbStarting);
    m_dbCheckTimer.stop();

    const QString dbName = KVSofaGlobal::databaseName();
    KVDataBaseConfigDialog dlg(this);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowStaysOnTopHint);

    emit initMessage(tr("init for database ") + dbName + tr(",please waiting..."));
    if (!openDatabase(dbName, KVSofaGlobal::localConnectionName(), LocalSqliteDatabase, QString(), 3306,
            QString(), QString())) {
        failStartup();
        return;
    }

    const QString connectingText = tr("connecting database ") + dbName + tr(",please waiting...");
    emit initMessage(connectingText);
    if (dlg.getMysqlServerIp().isEmpty() && dlg.exec() != QDialog::Accepted) {
        failStartup();
        return;
    }
    while (!openDatabase(QStringLiteral("mysql"), KVSofaGlobal::dataConnectionName(), MySqlDatabase,
        dlg.getMysqlServerIp(), dlg.getMysqlServerPort(), dlg.getMysqlServerUserName(),
        dlg.getMysqlServerPassword())) {
        if (dlg.exec() != QDialog::Accepted) {
            failStartup();
            return;
        }
        emit initMessage(connectingText);
    }
    // The values that worked are the ones to keep.
    dlg.saveConfig();

    emit initMessage(tr("import base data to database ") + dbName + tr(",please waiting..."));
    if (!importSchemaScript()) {
        failStartup();
        return;
    }

    emit initMessage(tr("init for database ") + dbName + tr(",please waiting..."));
    if (!openDatabase(dbName, KVSofaGlobal::dataConnectionName(), MySqlDatabase, dlg.getMysqlServerIp(),
            dlg.getMysqlServerPort(), dlg.getMysqlServerUserName(), dlg.getMysqlServerPassword())) {
        failStartup();
        return;
    }

    bool numeric = false;
    int storedVersion = KVDBGlobal::getConfigValue(QStringLiteral("DBVERSION")).toInt(&numeric, 10);
    if (!numeric)
        storedVersion = 0;
    QString upgradeError;
    const QSqlDatabase data = QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false);
    bool upgraded = applyUpgradeSteps(storedVersion, &upgradeError)
        && KVDBGlobal::setConfigValue(QStringLiteral("DBVERSION"), QString::fromLatin1(kSchemaVersionText));
    // A build that stopped half-way after its version row (as earlier scripts wrote it early) is
    // finished now that the layout is the current one.
    if (upgraded && !KVSchema::missingTables(data, dbName, &upgradeError).isEmpty())
        upgraded = KVSchema::finish(data, dbName, &upgradeError);
    if (!upgraded) {
        if (upgradeError.isEmpty())
            upgradeError = QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false).lastError().text();
        qWarning() << "database upgrade failed:" << upgradeError;
        KVMessage::warning(this, tr("Database Error"),
            tr("The database %1 could not be brought up to date: %2").arg(dbName, upgradeError));
        failStartup();
        return;
    }
    dlg.saveConfig();

    // Creates the current month's order counter when it is missing.
    qDebug() << "getCurrentYearNextOrderNo:" << KVDBGlobal::getCurrentYearNextOrderNo();

    m_bDbReady = true;
    emit initMessage(tr("system is ready.login please."));
    emit initSystemOK();
    m_dbCheckTimer.start(5000);
}

bool MainWindow::applyUpgradeSteps(int storedVersion, QString* error)
{
    if (storedVersion >= kSchemaVersion)
        return true;
    {
        // A key added to a table of years of piecework takes longer than the work connection
        // waits for an answer: the steps run on a connection of their own that waits for them.
        QSqlDatabase upgrade = QSqlDatabase::cloneDatabase(
            QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false), QLatin1String(kUpgradeConnection));
        upgrade.setConnectOptions(QLatin1String(kUpgradeConnectOptions));
        QSqlQuery q(upgrade);
        if (!upgrade.open() || !q.exec(QStringLiteral("SET NAMES utf8mb4"))) {
            *error = upgrade.isOpen() ? q.lastError().text() : upgrade.lastError().text();
            upgrade = QSqlDatabase();
            q = QSqlQuery();
            QSqlDatabase::removeDatabase(QLatin1String(kUpgradeConnection));
            return false;
        }
        bool ok = true;
        for (const UpgradeStep& step : kUpgradeSteps) {
            if (storedVersion >= step.version)
                continue;
            if (q.exec(QString::fromUtf8(step.sql)))
                continue;
            const int code = q.lastError().nativeErrorCode().toInt();
            if (!isAlreadyDone(code)) {
                *error = QStringLiteral("%1 (%2)").arg(q.lastError().text(), QString::fromUtf8(step.sql));
                ok = false;
                break;
            }
        }
        q = QSqlQuery();
        upgrade.close();
        upgrade = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(kUpgradeConnection));
        if (!ok)
            return false;
    }
    if (storedVersion < kStockMigrationVersion && !KVDBGlobal::migrateBackGoodsLinks()) {
        *error = tr("the finished order lines could not be moved into the stock");
        return false;
    }
    if (storedVersion < kListCountsVersion) {
        // A database that still lacks tables gets them with their counters when the script finishes it.
        const QSqlDatabase data = QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false);
        if (KVSchema::missingTables(data, KVSofaGlobal::databaseName(), error).isEmpty()
            && !KVListCounts::fill(data, error))
            return false;
    }
    return true;
}

bool MainWindow::probeServer()
{
    const QString name = QLatin1String(kProbeConnection);
    if (!QSqlDatabase::contains(name)) {
        const QSqlDatabase data = QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false);
        if (!data.isValid())
            return false;
        QSqlDatabase probe = QSqlDatabase::cloneDatabase(data, name);
        probe.setConnectOptions(QLatin1String(kProbeConnectOptions));
    }
    QSqlDatabase probe = QSqlDatabase::database(name, false);
    if (!probe.isOpen() && !probe.open()) {
        qWarning() << "database probe:" << probe.lastError().text();
        return false;
    }
    QSqlQuery q(probe);
    if (q.exec(QStringLiteral("SELECT 1")))
        return true;
    qWarning() << "database probe:" << q.lastError().text();
    probe.close();
    return false;
}

void MainWindow::checkDbState()
{
    m_dbCheckTimer.stop();
    // The running start-up restarts the probe when it succeeds.
    if (m_bDbStarting)
        return;
    // A server that does not answer the probe is not asked on the work connection at all, which
    // would wait out its longer time-out.
    if (probeServer() && !KVDBGlobal::getMySQLVersion().isEmpty()) {
        m_dbCheckTimer.start(5000);
        return;
    }
    if (m_bLocked) {
        // Nobody at a locked workstation may redirect the connection: no settings dialog, only a
        // reconnect with the stored settings, tried again at every probe until the server is back.
        const KVIniNormalConfig stored;
        openDatabase(KVSofaGlobal::databaseName(), KVSofaGlobal::dataConnectionName(), MySqlDatabase,
                     stored.mysqlserverip, stored.mysqlserverport, stored.mysqlserverusername,
                     stored.mysqlserverpassword);
        m_dbCheckTimer.start(5000);
        return;
    }
    initAppInfo();
}
