#include "kvtest.h"

#include "kvininormalconfig.h"
#include "kvsofaglobal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
QTemporaryDir *g_root = nullptr;
QString g_lastError;
QString g_exeName;

QString env(const char *name, const QString &fallback = QString())
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}
} // namespace

void KVTest::prepareEnvironment(int argc, char **argv)
{
    Q_UNUSED(argc)
    g_exeName = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kvtest-") + g_exeName + QStringLiteral("-XXXXXX"));
    const QString root = g_root->path();
    QDir(root).mkpath(QStringLiteral("app"));
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("KV_APP_DIR", QFile::encodeName(root + QStringLiteral("/app/")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void KVTest::prepareApplication()
{
    KVSofaGlobal::initResources();
}

QString KVTest::appDir()
{
    return g_root ? g_root->path() + QStringLiteral("/app/") : QString();
}

void KVTest::clearAppDir()
{
    QDir dir(appDir());
    dir.removeRecursively();
    QDir().mkpath(appDir());
}

KVMessageRecorder::KVMessageRecorder()
{
    KVMessage::setHandler([this](const KVMessageRequest &request) {
        m_messages.append(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        for (QMessageBox::StandardButton b : { QMessageBox::Ok, QMessageBox::Yes }) {
            if (request.buttons.testFlag(b))
                return b;
        }
        return QMessageBox::Ok;
    });
}

KVMessageRecorder::~KVMessageRecorder()
{
    KVMessage::setHandler(KVMessage::Handler());
}

QString KVMessageRecorder::summary() const
{
    QStringList lines;
    for (const KVMessageRequest &m : m_messages)
        lines << m.title + QStringLiteral(": ") + m.text;
    return lines.join(QLatin1Char('\n'));
}

QString KVTestDb::host() { return env("KV_DB_HOST", QStringLiteral("127.0.0.1")); }
int KVTestDb::port() { return env("KV_DB_PORT", QStringLiteral("3306")).toInt(); }
QString KVTestDb::user() { return env("KV_DB_USER", QStringLiteral("root")); }
QString KVTestDb::password() { return env("KV_DB_PASSWORD"); }
QString KVTestDb::lastError() { return g_lastError; }

QString KVTestDb::databaseName()
{
    QString name = QStringLiteral("kvt_") + (g_exeName.isEmpty() ? QStringLiteral("anon") : g_exeName);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return name.left(64);
}

QSqlDatabase KVTestDb::db()
{
    return QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false);
}

QSqlDatabase KVTestDb::openStation(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setPassword(password());
    db.setDatabaseName(databaseName());
    db.open();
    return db;
}

void KVTestDb::closeStation(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool KVTestDb::open()
{
    if (qEnvironmentVariableIsEmpty("KV_DB_PORT")) {
        g_lastError = QStringLiteral("KV_DB_HOST/KV_DB_PORT/KV_DB_USER/KV_DB_PASSWORD are not set: start the "
                                     "test server with scripts/kvdbserver.sh and source its conn.env");
        return false;
    }
    close();
    const QString name = databaseName();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("kvtest_admin"));
        admin.setHostName(host());
        admin.setPort(port());
        admin.setUserName(user());
        admin.setPassword(password());
        if (!admin.open()) {
            g_lastError = admin.lastError().text();
            return false;
        }
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name))
            || !q.exec(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8mb4").arg(name))) {
            g_lastError = q.lastError().text();
            return false;
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kvtest_admin"));
    KVSofaGlobal::setDatabaseName(name);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), KVSofaGlobal::dataConnectionName());
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setPassword(password());
    db.setDatabaseName(name);
    if (!db.open()) {
        g_lastError = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))) {
        g_lastError = q.lastError().text();
        return false;
    }
    return true;
}

void KVTestDb::close()
{
    const QString conn = KVSofaGlobal::dataConnectionName();
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase::database(conn, false).close();
        QSqlDatabase::removeDatabase(conn);
    }
}

bool KVTestDb::exec(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        g_lastError = q.lastError().text();
        return false;
    }
    return true;
}

QVariant KVTestDb::scalar(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next()) {
        g_lastError = q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}

QString KVTestDb::rows(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        return QStringLiteral("error: ") + q.lastError().text();
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
        out << fields.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('|'));
}

void KVTestDb::writeSettings()
{
    KVIniNormalConfig config;
    config.mysqlserverip = host();
    config.mysqlserverport = port();
    config.mysqlserverusername = user();
    config.mysqlserverpassword = password();
    config.saveSettings();
}
