#include "kvschema.h"

#include <QFile>
#include <QHash>
#include <QVector>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {
// ER_DUP_ENTRY: the first seeded insert of an existing database ends the batch with it.
const int kDuplicateEntry = 1062;

const QString kImportConnection = QStringLiteral("kvschemaimport");

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The schema version that the script creates and the upgrade steps reach.
const int kSchemaVersion = 20211011;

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
    // The customer and supplier lists page by last use: their first pages read one key, not the table.
    { 20211011, "CREATE INDEX idx_customers_lastuse ON t_customers (f_delete, f_lastusetime, f_id)" },
    { 20211011, "CREATE INDEX idx_suppliers_lastuse ON t_suppliers (f_delete, f_lastusetime, f_id)" },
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

// The upgrade steps' own connection waits as long as a key on a large table takes to build.
const char kUpgradeConnectOptions[]
    = "MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=3600;MYSQL_OPT_WRITE_TIMEOUT=3600";
const char kUpgradeConnection[] = "kvupgrade";

// The name is written into the script between backticks, so only plain names pass.
bool isPlainDatabaseName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return plain.match(name).hasMatch();
}
} // namespace

QString KVSchema::placeholder() { return QStringLiteral("_CONST_ORVALLEDATABASENAME"); }

bool KVSchema::scriptText(const QString& databaseName, QString* script, QString* error)
{
    if (!isPlainDatabaseName(databaseName)) {
        setError(error, QStringLiteral("unusable database name"));
        return false;
    }
    QFile file(QStringLiteral(":/davenkosys.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("the schema script cannot be read: ") + file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    // The file begins with a byte-order mark, which the server would take for part of a word.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(placeholder(), databaseName, Qt::CaseSensitive);
    if (script)
        *script = text;
    return true;
}

QStringList KVSchema::tableNames()
{
    // The script is compiled in: read once.
    static const QStringList names = [] {
        QStringList found;
        QString script;
        if (!scriptText(QStringLiteral("kvschema"), &script))
            return found;
        static const QRegularExpression create(QStringLiteral("CREATE TABLE IF NOT EXISTS `(\\w+)`"));
        QRegularExpressionMatchIterator it = create.globalMatch(script);
        while (it.hasNext())
            found << it.next().captured(1);
        return found;
    }();
    return names;
}

namespace {
// Runs the script as one batch on a connection of its own, so that its USE and session settings
// stay there. Qt's MySQL driver always connects with CLIENT_MULTI_STATEMENTS (it knows no option of
// that name and warns about it), so the batch needs no connect option. Succeeds when every
// statement ran or, with acceptDuplicate, when the batch ended at a seeded row that exists.
bool runBatch(const QSqlDatabase& connection, const QString& script, bool acceptDuplicate, QString* error)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, kImportConnection);
        if (!db.open()) {
            setError(error, db.lastError().text());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))) {
                setError(error, q.lastError().text());
            } else if (!q.exec(script)) {
                setError(error, q.lastError().text());
            } else {
                // The server runs the statements in order and stops at the first that fails;
                // walking the results finds that one.
                int statement = 1;
                while (q.nextResult())
                    ++statement;
                const QSqlError failure = q.lastError();
                if (failure.type() == QSqlError::NoError) {
                    ok = true;
                } else if (acceptDuplicate && failure.nativeErrorCode().toInt() == kDuplicateEntry) {
                    ok = true;
                } else {
                    setError(
                        error, QStringLiteral("statement %1: %2").arg(statement + 1).arg(failure.text()));
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kImportConnection);
    return ok;
}

struct SchemaState {
    QStringList missing;
    bool versionRow = false;
    // The tables there are the first ones of the script, as a build that stopped leaves them.
    bool prefix = false;
};

bool readState(const QSqlDatabase& connection, const QString& databaseName, SchemaState* state, QString* error)
{
    QSqlQuery q(connection);
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ?"));
    q.addBindValue(databaseName);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    if (KVSchema::tableNames().isEmpty()) {
        setError(error, QStringLiteral("the schema script cannot be read"));
        return false;
    }
    state->missing.clear();
    state->prefix = true;
    for (const QString& table : KVSchema::tableNames()) {
        if (!present.contains(table))
            state->missing << table;
        else if (!state->missing.isEmpty())
            state->prefix = false;
    }
    state->versionRow = false;
    if (present.contains(QStringLiteral("t_config"))) {
        // The name passed isPlainDatabaseName before any script ran.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`.t_config WHERE f_id = 'DBVERSION'").arg(databaseName))
            || !q.next()) {
            setError(error, q.lastError().text());
            return false;
        }
        state->versionRow = q.value(0).toInt() > 0;
    }
    return true;
}
} // namespace

QStringList KVSchema::missingTables(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    SchemaState state;
    if (!isPlainDatabaseName(databaseName) || !readState(connection, databaseName, &state, error))
        return tableNames();
    return state.missing;
}

bool KVSchema::finish(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    QString script;
    if (!scriptText(databaseName, &script, error))
        return false;
    if (!connection.isValid()) {
        setError(error, QStringLiteral("no database connection"));
        return false;
    }
    // Every table is created if missing and every seeded row added if missing; nothing that
    // exists is touched.
    static const QRegularExpression insert(QStringLiteral("^INSERT INTO "), QRegularExpression::MultilineOption);
    script.replace(insert, QStringLiteral("INSERT IGNORE INTO "));
    if (!runBatch(connection, script, false, error))
        return false;
    SchemaState state;
    if (!readState(connection, databaseName, &state, error))
        return false;
    if (!state.missing.isEmpty() || !state.versionRow) {
        setError(error, QStringLiteral("the database is still incomplete, missing: %1").arg(state.missing.join(QLatin1String(", "))));
        return false;
    }
    return true;
}

bool KVSchema::run(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    QString script;
    if (!scriptText(databaseName, &script, error))
        return false;
    if (!connection.isValid()) {
        setError(error, QStringLiteral("no database connection"));
        return false;
    }
    if (!runBatch(connection, script, true, error))
        return false;
    SchemaState state;
    if (!readState(connection, databaseName, &state, error))
        return false;
    // With the version row the build once ran to its end; tables missing between others are an
    // older layout. Both are the upgrade steps' to bring forward.
    if (state.versionRow || !state.prefix)
        return true;
    qWarning() << "schema: a build that stopped half-way is finished now; missing:" << state.missing;
    return finish(connection, databaseName, error);
}

int KVSchema::version()
{
    return kSchemaVersion;
}

namespace {

// One statement of an upgrade as it runs: the steps' own statement, or the keys of one table that
// consecutive steps add, as one ALTER that reads the table once.
struct Planned {
    QString sql;
    QString table;
    QStringList singles; // the keys' own statements, for a key that appeared meanwhile
};

QString tableOf(const QString& sql)
{
    static const QRegularExpression name(QStringLiteral(
        "^(?:ALTER TABLE|CREATE TABLE IF NOT EXISTS|INSERT INTO|UPDATE|CREATE INDEX \\w+ ON|"
        "CREATE TRIGGER IF NOT EXISTS `?\\w+`? \\w+ \\w+ ON)\\s+`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    return name.match(sql).captured(1);
}

// The statements the steps newer than storedVersion come to. Runs of key steps are grouped by
// table, keys that exist already left out (a workstation may have built some before it stopped).
bool plan(QSqlQuery& q, int storedVersion, QVector<Planned>* out, QString* error)
{
    static const QRegularExpression key(
        QStringLiteral("^CREATE INDEX (\\w+) ON (\\w+) (\\(.+\\))$"), QRegularExpression::CaseInsensitiveOption);
    QStringList order;
    QHash<QString, QStringList> keys;
    QHash<QString, QStringList> singles;
    const auto flush = [&]() -> bool {
        for (const QString& table : order) {
            QSet<QString> existing;
            q.prepare(QStringLiteral("SELECT DISTINCT index_name FROM information_schema.statistics "
                                     "WHERE table_schema = DATABASE() AND table_name = ?"));
            q.addBindValue(table);
            if (!q.exec()) {
                setError(error, q.lastError().text());
                return false;
            }
            while (q.next())
                existing.insert(q.value(0).toString());
            Planned p;
            p.table = table;
            QStringList adds;
            const QStringList& tableKeys = keys.value(table);
            for (int i = 0; i < tableKeys.size(); ++i) {
                const QRegularExpressionMatch m = key.match(tableKeys.at(i));
                if (existing.contains(m.captured(1)))
                    continue;
                adds << QStringLiteral("ADD INDEX %1 %2").arg(m.captured(1), m.captured(3));
                p.singles << singles.value(table).at(i);
            }
            if (adds.isEmpty())
                continue;
            p.sql = QStringLiteral("ALTER TABLE %1 ").arg(table) + adds.join(QStringLiteral(", "));
            out->append(p);
        }
        order.clear();
        keys.clear();
        singles.clear();
        return true;
    };
    for (const UpgradeStep& step : kUpgradeSteps) {
        if (storedVersion >= step.version)
            continue;
        const QString sql = QString::fromUtf8(step.sql);
        const QRegularExpressionMatch m = key.match(sql);
        if (m.hasMatch()) {
            const QString table = m.captured(2);
            if (!order.contains(table))
                order << table;
            keys[table] << sql;
            singles[table] << sql;
            continue;
        }
        if (!flush())
            return false;
        out->append({ sql, tableOf(sql), {} });
    }
    return flush();
}

bool runStatement(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql) || isAlreadyDone(q.lastError().nativeErrorCode().toInt()))
        return true;
    setError(error, QStringLiteral("%1 (%2)").arg(q.lastError().text(), sql));
    return false;
}

} // namespace

bool KVSchema::upgrade(const QString& connectionName, int storedVersion, QString* error, const Progress& progress)
{
    if (storedVersion >= kSchemaVersion)
        return true;
    // A key added to a table of years of piecework takes longer than the work connection waits
    // for an answer: the steps run on a connection of their own that waits for them, made here
    // (in the calling thread) from the named one.
    bool ok = true;
    {
        QSqlDatabase upgrade = QSqlDatabase::cloneDatabase(connectionName, QLatin1String(kUpgradeConnection));
        upgrade.setConnectOptions(QLatin1String(kUpgradeConnectOptions));
        QSqlQuery q(upgrade);
        if (!upgrade.open() || !q.exec(QStringLiteral("SET NAMES utf8mb4"))) {
            setError(error, upgrade.isOpen() ? q.lastError().text() : upgrade.lastError().text());
            ok = false;
        }
        QVector<Planned> statements;
        if (ok)
            ok = plan(q, storedVersion, &statements, error);
        for (int i = 0; ok && i < statements.size(); ++i) {
            const Planned& p = statements.at(i);
            if (progress)
                progress(i + 1, statements.size(), p.table);
            if (q.exec(p.sql))
                continue;
            const int code = q.lastError().nativeErrorCode().toInt();
            if (code == 1061 && !p.singles.isEmpty()) {
                // Another workstation built one of the keys meanwhile: the rest one by one.
                for (const QString& single : p.singles) {
                    if (!(ok = runStatement(q, single, error)))
                        break;
                }
                continue;
            }
            ok = runStatement(q, p.sql, error);
        }
        q = QSqlQuery();
        upgrade.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kUpgradeConnection));
    return ok;
}
