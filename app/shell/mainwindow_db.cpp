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
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

namespace {
// The health check's own connection to the same server answers within a few seconds or counts
// as lost, so that a frozen network is noticed before the work connection is touched.
const char kProbeConnectOptions[]
    = "MYSQL_OPT_CONNECT_TIMEOUT=3;MYSQL_OPT_READ_TIMEOUT=3;MYSQL_OPT_WRITE_TIMEOUT=3";
const char kProbeConnection[] = "kvhealthprobe";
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
            db.setConnectOptions(KVDBGlobal::dataConnectOptions());
        }
        if (!db.open()) {
            error = db.lastError().text();
        } else if (kind == MySqlDatabase && !KVDBGlobal::prepareSession(db, &error)) {
            db.close();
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
        && KVDBGlobal::setConfigValue(QStringLiteral("DBVERSION"), QString::number(KVSchema::version()));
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

bool MainWindow::upgradeOffTheWindow(int storedVersion, QString* error)
{
    // The keys of years of history take minutes to build: the steps run on a thread of their own
    // while the window goes on drawing, taking typed text and telling how far the upgrade is.
    // Logging in waits until the database is ready.
    emit databaseBusy(true);
    bool ok = false;
    QString threadError;
    const QString connection = KVSofaGlobal::dataConnectionName();
    QThread* worker = QThread::create([this, connection, storedVersion, &ok, &threadError] {
        ok = KVSchema::upgrade(connection, storedVersion, &threadError,
            [this](int step, int steps, const QString& table) {
                QMetaObject::invokeMethod(
                    this,
                    [this, step, steps, table] {
                        emit initMessage(tr("upgrading the database, step %1 of %2: %3, please waiting...")
                                             .arg(step)
                                             .arg(steps)
                                             .arg(table));
                    },
                    Qt::QueuedConnection);
            });
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // A close request of the update program ends every event loop, this one too, and a new one
    // would return at once: the window goes on drawing until the steps are done.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker->wait();
    delete worker;
    emit databaseBusy(false);
    if (!ok && error)
        *error = threadError;
    return ok;
}

bool MainWindow::applyUpgradeSteps(int storedVersion, QString* error)
{
    if (storedVersion >= KVSchema::version())
        return true;
    if (!upgradeOffTheWindow(storedVersion, error))
        return false;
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
