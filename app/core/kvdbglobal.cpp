#include "kvdbglobal.h"

#include "kvbuildconfig.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

namespace {
// Integer of a result field. The driver hands DECIMAL results (sums, rounded values) over as
// text, so "12.00" must not read as 0; text that is no number at all does.
qint64 fieldToInt64(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        return n;
    const double d = value.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

// Runs a scalar statement and hands back the query positioned on its first row, if any.
// A failed statement has already shown the error box; no row then follows.
bool firstRow(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!KVDBGlobal::execQuery(query, sql, values, true))
        return false;
    return query.next();
}

void warnIfMoreRows(QSqlQuery &query, const QString &label, const QString &sql)
{
    // These two texts are a developer's hint, deliberately left untranslated.
    if (query.next())
        KVMessage::warning(KVGlobal::getAppMainWindowWidget(), KVDBGlobal::tr("tip"), label + sql);
}

QString intMultiRowsLabel() { return QStringLiteral("getSQLIntValue sql mybe multirows:"); }
} // namespace

KVDBGlobal::KVDBGlobal(QObject *parent)
    : QObject(parent)
{
}

KVDBGlobal *KVDBGlobal::instance()
{
    static KVDBGlobal global;
    return &global;
}

// The instance exists from static initialisation on, before main() runs, and lives until exit.
[[maybe_unused]] static KVDBGlobal *const g_instanceAtStart = KVDBGlobal::instance();

// --- statements and errors ------------------------------------------------------------------

QSqlDatabase KVDBGlobal::database()
{
    const QString name = KVSofaGlobal::dataConnectionName();
    // Another thread's first call: a connection of its own with the main one's settings.
    if (!QSqlDatabase::contains(name) && QSqlDatabase::contains(KVSofaGlobal::mainDataConnectionName()))
        QSqlDatabase::cloneDatabase(KVSofaGlobal::mainDataConnectionName(), name);
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid() && !db.isOpen() && db.open()) {
        // A fresh connection talks 3-byte utf8; 4-byte characters need utf8mb4 on every open.
        QSqlQuery names(db);
        if (!names.exec(QStringLiteral("SET NAMES utf8mb4")))
            qWarning() << "SET NAMES utf8mb4 failed:" << names.lastError().text();
    }
    return db;
}

bool KVDBGlobal::execQuery(QSqlQuery &query, const QString &sql, const QVariantList &values, bool bShowError)
{
    // After a deadlock the server has rolled the transaction back and would commit every further
    // statement on its own: the rest of the write must not run at all.
    QSqlError brokenOff;
    if (KVDBTransaction::isBrokenOff(query.driver(), &brokenOff)) {
        KVDBTransaction::noteFailure(brokenOff); // its box was shown (or held back) already
        return false;
    }
    // A statement outside any transaction is a transaction of its own: when the server broke it
    // off for a deadlock nothing of it stayed, and it runs again like any other write.
    const bool alone = !KVDBTransaction::isAnyOpen();
    bool ok = false;
    for (int attempt = 1;; ++attempt) {
        if (values.isEmpty()) {
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            if (ok) {
                for (const QVariant &v : values)
                    query.addBindValue(v);
                ok = query.exec();
            }
        }
        if (ok || !alone || attempt >= KVDBTransaction::kAttempts
            || !KVDBTransaction::isRetryable(query.lastError()))
            break;
        QThread::msleep(ulong(10 * attempt));
    }
    if (!ok) {
        KVDBTransaction::noteFailure(query.lastError());
        if (bShowError)
            showQueryError(query, nullptr);
    }
    return ok;
}

bool KVDBGlobal::checkConnection()
{
    QSqlDatabase db = database();
    if (!db.isValid())
        return false;
    {
        QSqlQuery ping(db);
        if (db.isOpen() && ping.exec(QStringLiteral("SELECT 1")))
            return true;
    }
    // A killed or timed-out session still looks open to the driver: open it afresh.
    db.close();
    return database().isOpen();
}

bool KVDBGlobal::execSQL(const QString &sql, bool bShowError, const QVariantList &values)
{
    QSqlQuery query(database());
    return execQuery(query, sql, values, bShowError);
}

void KVDBGlobal::showQueryError(QSqlQuery query, QWidget *parent)
{
    const QSqlError error = query.lastError();
    if (error.type() == QSqlError::NoError)
        return;
    showSqlError(error, parent);
}

bool KVDBGlobal::showSqlError(const QSqlError &error, QWidget *parent)
{
    // A deadlock inside a write that is going to be repeated is no news for the user.
    if (KVDBTransaction::holdsBack(error))
        return false;
    QWidget *owner = parent ? parent : KVGlobal::getAppMainWindowWidget();
    KVMessage::warning(owner, tr("tip"), tr("Database Error:") + error.text());
    return false;
}

// --- scalar queries -------------------------------------------------------------------------

int KVDBGlobal::getSQLIntValue(const QString &sql, const QString &field, int defaultValue,
                               const QVariantList &values)
{
    QSqlQuery query(database());
    if (!firstRow(query, sql, values))
        return defaultValue;
    const int value = int(fieldToInt64(query.value(field)));
    warnIfMoreRows(query, intMultiRowsLabel(), sql);
    return value;
}

qint64 KVDBGlobal::getSQLInt64Value(const QString &sql, const QString &field, qint64 defaultValue,
                                    const QVariantList &values)
{
    QSqlQuery query(database());
    if (!firstRow(query, sql, values))
        return defaultValue;
    const qint64 value = fieldToInt64(query.value(field));
    warnIfMoreRows(query, intMultiRowsLabel(), sql);
    return value;
}

bool KVDBGlobal::getSQLDateTimeValue(const QString &sql, const QString &field, QDateTime &value,
                                     const QVariantList &values)
{
    QSqlQuery query(database());
    if (!firstRow(query, sql, values))
        return false;
    const QVariant v = query.value(field);
    value = v.isNull() ? QDateTime() : v.toDateTime();
    warnIfMoreRows(query, QStringLiteral("getSQLDateTimeValue sql mybe multirows:"), sql);
    return true;
}

QString KVDBGlobal::getSQLStringValue(const QString &sql, const QString &field, const QVariantList &values)
{
    QSqlQuery query(database());
    if (!firstRow(query, sql, values))
        return QString();
    const QString value = query.value(field).toString();
    warnIfMoreRows(query, intMultiRowsLabel(), sql);
    return value;
}

bool KVDBGlobal::getSQLStringList(const QString &sql, const QString &field, QStringList &list,
                                  const QVariantList &values)
{
    list.clear();
    QSqlQuery query(database());
    if (!execQuery(query, sql, values, true))
        return false;
    while (query.next())
        list.append(query.value(field).toString());
    return !list.isEmpty();
}

// --- t_config -------------------------------------------------------------------------------

QString KVDBGlobal::getConfigValue(const QString &configId)
{
    QSqlQuery query(database());
    if (!execQuery(query, QStringLiteral("select f_configvalue from t_config where f_id=?"), { configId }))
        return QString();
    if (query.next())
        return query.value(0).toString();
    execSQL(QStringLiteral("insert into t_config(f_id)values(?)"), true, { configId });
    return QString();
}

bool KVDBGlobal::setConfigValue(const QString &configId, const QString &value)
{
    return execSQL(QStringLiteral("update t_config set f_configvalue=? where f_id=?"), true, { value, configId });
}

QString KVDBGlobal::getDBRandInit()
{
    const QString key = QStringLiteral("DBRandInit");
    const QString stored = getConfigValue(key);
    if (!stored.isEmpty())
        return stored;
    // The process-wide generator is seeded by the system; an unseeded one would give every new
    // database the same identity.
    const QString drawn = QString::number(QRandomGenerator::global()->bounded(5000));
    setConfigValue(key, drawn);
    return drawn;
}

QString KVDBGlobal::getMySQLVersion()
{
    return getSQLStringValue(QStringLiteral("select version() as Version"), QStringLiteral("Version"));
}

double KVDBGlobal::getDatabaseSizeMB()
{
    QSqlQuery query(database());
    const QString sql = QStringLiteral("SELECT ROUND(SUM(data_length + index_length) / 1024 / 1024, 2) AS DBSize "
                                       "FROM information_schema.TABLES where table_schema=?");
    if (!firstRow(query, sql, { KVSofaGlobal::databaseName() }))
        return 0.0;
    return query.value(QStringLiteral("DBSize")).toDouble();
}

// --- permissions and login ------------------------------------------------------------------

bool KVDBGlobal::hasPower(const QString &powerId)
{
    const QString login = KVSofaGlobal::currentLoginName();
    if (login.isEmpty())
        return false;
    const QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!execQuery(query, QStringLiteral("select * from t_userpower where f_powerid=? and f_loginname=?"),
                   { powerId, login }))
        return false;
    return query.next();
}

bool KVDBGlobal::checkLogin(const QString &loginName, const QString &password, QString &userName, int &userId)
{
    userName.clear();
    userId = 0;
    QSqlQuery query(database());
    // The password itself never leaves this function: only its digest is bound, and nothing
    // of the statement's values is logged.
    if (!execQuery(query, QStringLiteral("select * from t_user where f_loginname=? and f_password=?"),
                   { loginName, KVGlobal::MD5String(password) }))
        return false;
    if (!query.next())
        return false;
    userName = query.value(QStringLiteral("f_username")).toString();
    userId = query.value(QStringLiteral("f_autoid")).toInt();
    return true;
}

QString KVDBGlobal::getUserPowerHash(const QString &loginName)
{
    QSqlQuery query(database());
    if (!execQuery(query, QStringLiteral("select f_powerid from t_userpower where f_loginname=? order by f_powerid"),
                   { loginName }))
        return QString();
    QString text;
    while (query.next())
        text += query.value(0).toString();
    text += QStringLiteral(KV_POWER_DIGEST_SUFFIX);
    return KVGlobal::MD5String(text);
}

bool KVDBGlobal::checkUserPowerHash(const QString &loginName)
{
    const QString computed = getUserPowerHash(loginName);
    if (computed.isEmpty())
        return false;
    QSqlQuery query(database());
    if (!execQuery(query, QStringLiteral("select f_userpowerhash from t_user where f_loginname=?"), { loginName }))
        return false;
    if (!query.next())
        return false;
    const QVariant stored = query.value(0);
    return !stored.isNull() && stored.toString() == computed;
}

// --- operation log and search text ----------------------------------------------------------

namespace {
// At most width characters, never splitting a character outside the basic plane.
QString cutToWidth(const QString &text, int width)
{
    if (text.size() <= width)
        return text;
    return text.left(text.at(width - 1).isHighSurrogate() ? width - 1 : width);
}
} // namespace

void KVDBGlobal::logUserOperation(const QString &content)
{
    // Cut to the columns' widths: a long entry must not turn a finished action into an error box
    // under the server's strict mode.
    execSQL(QStringLiteral("insert into t_useroperatelog(f_content,f_loginname,f_username,f_time)values(?,?,?,now())"),
            true,
            { cutToWidth(content, 100), cutToWidth(KVSofaGlobal::currentLoginName(), 10),
              cutToWidth(KVSofaGlobal::currentUserName(), 10) });
}

QString KVDBGlobal::sanitizeSearchText(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\''));
    for (const char *word : { " or ", " delete ", " select ", " update ", " insert ", " exec " })
        cleaned.remove(QLatin1String(word), Qt::CaseSensitive);
    return cleaned;
}

// --- change signals -------------------------------------------------------------------------

// Inside a transaction the signals wait for its commit, so the lists never show rows that may
// still roll back.
void KVDBGlobal::emitAdvanceMoneyListRefresh()
{
    KVDBTransaction::afterCommit([] { emit instance()->onAdvanceMoneyListRefresh(); });
}
void KVDBGlobal::emitOrderStateUpdated()
{
    KVDBTransaction::afterCommit([] { emit instance()->onOrderStateUpdated(0); });
}
void KVDBGlobal::emitPurchaseListRefresh()
{
    KVDBTransaction::afterCommit([] { emit instance()->onPurchaseListRefresh(); });
}
void KVDBGlobal::emitStaffSalaryChanged()
{
    KVDBTransaction::afterCommit([] { emit instance()->onStaffSalaryChanged(); });
}
