#include "kvdbtransaction.h"

#include "kvdbglobal.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>

namespace {
// Per connection: how many scopes are open, and whether one of the inner ones gave up.
struct Nesting {
    int depth = 0;
    bool doomed = false;
    QSqlError cause; ///< the deadlock that doomed it, if that was the reason
    QList<std::function<void()>> afterCommit;
};

// Connections are per thread, and so is what is known about their transactions.
QHash<QString, Nesting> &nesting()
{
    thread_local QHash<QString, Nesting> table;
    return table;
}

bool anyOpen()
{
    for (const Nesting &n : nesting()) {
        if (n.depth > 0)
            return true;
    }
    return false;
}

// The running retrying() of this thread.
struct RetryState {
    int depth = 0;
    bool holding = false; ///< attempts remain: deadlock boxes wait
    bool seen = false; ///< the current attempt met a deadlock
};
thread_local RetryState t_retry;
std::atomic<int> g_retries { 0 };
std::atomic<int> g_givenUp { 0 };
} // namespace

KVDBTransaction::KVDBTransaction()
    : m_db(KVDBGlobal::database())
{
    begin(ServerDefault);
}

KVDBTransaction::KVDBTransaction(QSqlDatabase db, Isolation isolation)
    : m_db(db)
{
    begin(isolation);
}

void KVDBTransaction::begin(Isolation isolation)
{
    if (!m_db.isValid()) {
        m_error = QSqlError(QString(), QStringLiteral("no database connection"), QSqlError::ConnectionError);
        return;
    }
    m_name = m_db.connectionName();
    Nesting &n = nesting()[m_name];
    if (n.depth > 0) {
        ++n.depth;
        m_open = true;
        return;
    }
    if (isolation == ReadCommitted || t_retry.depth > 0) {
        // For the next transaction only; a transaction opened without this class keeps its
        // level (the server refuses the change then, which is harmless). A write that can be
        // repeated always reads committed rows: its locking statements then hold only the rows
        // they change, not every row their scan passes, which under load turned into deadlocks
        // between unrelated writes of the same table.
        QSqlQuery level(m_db);
        level.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    }
    if (!m_db.transaction()) {
        m_error = m_db.lastError();
        nesting().remove(m_name);
        return;
    }
    n = Nesting();
    n.depth = 1;
    m_open = true;
    m_outer = true;
}

KVDBTransaction::~KVDBTransaction()
{
    if (m_open)
        rollback();
}

bool KVDBTransaction::commit()
{
    if (!m_open)
        return false;
    Nesting &n = nesting()[m_name];
    if (!m_outer) {
        --n.depth;
        m_open = false;
        return true;
    }
    if (n.doomed) {
        m_error = n.cause.type() != QSqlError::NoError
            ? n.cause
            : QSqlError(QString(), QStringLiteral("an inner step of the transaction failed"),
                        QSqlError::TransactionError);
        rollback();
        return false;
    }
    if (!m_db.commit()) {
        m_error = m_db.lastError();
        rollback();
        return false;
    }
    const QList<std::function<void()>> actions = nesting().take(m_name).afterCommit;
    m_open = false;
    // Taken out first: an action may start a transaction of its own on the same connection.
    for (const auto &action : actions)
        action();
    return true;
}

void KVDBTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    Nesting &n = nesting()[m_name];
    if (!m_outer) {
        --n.depth;
        n.doomed = true;
        return;
    }
    m_db.rollback();
    nesting().remove(m_name);
}

QSqlError KVDBTransaction::lastError() const
{
    return m_error;
}

void KVDBTransaction::afterCommit(const QSqlDatabase &db, std::function<void()> action)
{
    const auto open = nesting().find(db.connectionName());
    if (!db.isValid() || open == nesting().end() || open->depth == 0) {
        action();
        return;
    }
    open->afterCommit.append(std::move(action));
}

void KVDBTransaction::afterCommit(std::function<void()> action)
{
    afterCommit(KVDBGlobal::database(), std::move(action));
}

bool KVDBTransaction::isRetryable(const QSqlError &error)
{
    // 1467: the auto-increment lock of an INSERT ... SELECT lost a deadlock; the server rolled
    // the transaction back as for 1213.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("1213") || code == QLatin1String("1205") || code == QLatin1String("1467");
}

void KVDBTransaction::noteFailure(const QSqlError &error)
{
    if (!isRetryable(error))
        return;
    // The server has rolled the transaction back (a lock wait only its statement, but the write
    // cannot go on without it): nothing of it may be committed any more.
    for (Nesting &n : nesting()) {
        if (n.depth > 0) {
            n.doomed = true;
            n.cause = error;
        }
    }
    if (t_retry.depth > 0)
        t_retry.seen = true;
}

bool KVDBTransaction::isBrokenOff(const QSqlDriver *driver, QSqlError *error)
{
    if (!driver)
        return false;
    for (auto open = nesting().constBegin(); open != nesting().constEnd(); ++open) {
        if (open->depth == 0 || open->cause.type() == QSqlError::NoError)
            continue;
        if (QSqlDatabase::database(open.key(), false).driver() != driver)
            continue;
        if (error)
            *error = open->cause;
        return true;
    }
    return false;
}

bool KVDBTransaction::holdsBack(const QSqlError &error)
{
    return t_retry.holding && isRetryable(error);
}

bool KVDBTransaction::isAnyOpen() { return anyOpen(); }

int KVDBTransaction::retriesDone() { return g_retries.load(); }
int KVDBTransaction::retriesGivenUp() { return g_givenUp.load(); }

KVDBTransaction::RetryScope::RetryScope()
{
    // Only a write that starts the transaction can start it again.
    m_outer = t_retry.depth == 0 && !anyOpen();
    ++t_retry.depth;
    if (m_outer) {
        t_retry.seen = false;
        t_retry.holding = kAttempts > 1;
    }
}

KVDBTransaction::RetryScope::~RetryScope()
{
    --t_retry.depth;
    if (m_outer) {
        t_retry.seen = false;
        t_retry.holding = false;
    }
}

bool KVDBTransaction::RetryScope::again()
{
    if (!m_outer || !t_retry.seen)
        return false;
    t_retry.seen = false;
    if (m_attempt >= kAttempts) {
        ++g_givenUp;
        return false;
    }
    ++m_attempt;
    ++g_retries;
    t_retry.holding = m_attempt < kAttempts;
    // A short random pause, longer each time, lets the other transaction finish first.
    QThread::msleep(10 * m_attempt + QRandomGenerator::global()->bounded(30 * m_attempt));
    return true;
}
