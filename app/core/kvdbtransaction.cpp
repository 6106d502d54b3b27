#include "kvdbtransaction.h"

#include "kvdbglobal.h"

#include <QHash>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Per connection: how many scopes are open, and whether one of the inner ones gave up.
struct Nesting {
    int depth = 0;
    bool doomed = false;
    QList<std::function<void()>> afterCommit;
};

QHash<QString, Nesting> &nesting()
{
    static QHash<QString, Nesting> table;
    return table;
}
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
    if (isolation == ReadCommitted) {
        // For the next transaction only; a transaction opened without this class keeps its
        // level (the server refuses the change then, which is harmless).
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
        m_error = QSqlError(QString(), QStringLiteral("an inner step of the transaction failed"),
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
