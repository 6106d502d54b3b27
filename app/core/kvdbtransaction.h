#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

/**
 * A scoped transaction for the writes of one user action that must land together or not at all:
 * it rolls back when it leaves scope uncommitted.
 *
 *     KVDBTransaction tx;                       // on the data connection
 *     if (!tx.isOpen())
 *         return KVDBGlobal::showSqlError(tx.lastError(), this);
 *     if (!KVDBGlobal::execSQL("delete ...", true, { id }))
 *         return false;                         // tx rolls back
 *     if (!tx.commit())
 *         return KVDBGlobal::showSqlError(tx.lastError(), this);
 *
 * MySQL commits an open transaction when a second one starts, so scopes nest: an inner
 * KVDBTransaction on a connection that already has one joins it. Its commit only gives its
 * consent; leaving it uncommitted dooms the outer one, whose commit then rolls back and fails.
 * CREATE and ALTER commit implicitly on the server and cannot be held by any transaction.
 *
 * A change signal must not reach the lists before the rows it announces are committed: send it
 * through afterCommit(), which holds it until the outermost scope commits and drops it on rollback.
 */
class KVDBTransaction
{
public:
    enum Isolation {
        ServerDefault,
        /** For a booking that locks its rows first (SELECT ... FOR UPDATE): the locking reads hold
         *  only the rows they name, not every row a scan passes, and a read after the lock sees
         *  what another workstation committed meanwhile. Joining a caller's transaction keeps its
         *  level. */
        ReadCommitted
    };

    /** Starts (or joins) a transaction on the program's data connection. */
    KVDBTransaction();
    explicit KVDBTransaction(QSqlDatabase db, Isolation isolation = ServerDefault);
    ~KVDBTransaction();

    /** The transaction started (or joined an open one). */
    bool isOpen() const { return m_open; }
    /** The outermost scope commits; an inner one only agrees. False when nothing was committed. */
    bool commit();
    /** Rolls back now (an inner scope dooms the outer one). */
    void rollback();
    /** The connection's error after a failed start or commit. */
    QSqlError lastError() const;

    /**
     * Runs `action` once the transaction open on the connection has committed, at once when none
     * is open; a rollback drops it.
     */
    static void afterCommit(const QSqlDatabase &db, std::function<void()> action);
    /** As above, on the program's data connection. */
    static void afterCommit(std::function<void()> action);

private:
    Q_DISABLE_COPY(KVDBTransaction)
    void begin(Isolation isolation);

    QSqlDatabase m_db;
    QString m_name;
    bool m_open = false;
    bool m_outer = false;
    QSqlError m_error;
};
