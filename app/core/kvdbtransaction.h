#pragma once

#include <QSqlDatabase>
#include <QSqlError>

class QSqlDriver;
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
 *
 * Under load the server may break a transaction off with a deadlock (1213, or 1467 when it was
 * the lock of an auto-increment) or a lock wait time-out (1205). A write that runs its whole transaction inside retrying() is run again a few times when
 * that happens; the error box of such a failure is held back until the last attempt, which shows
 * it with nothing written. Nested inside another transaction it runs once: the outermost repeats.
 * Such a write reads committed rows (its locks then hold only the rows it changes).
 * The state of all this belongs to the calling thread, like its connection.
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

    /** A transaction is open on one of the calling thread's connections. */
    static bool isAnyOpen();
    /** How often a write is tried before its deadlock is reported. */
    static constexpr int kAttempts = 8;
    /** A deadlock or a lock wait time-out: the server gave up the transaction's work. */
    static bool isRetryable(const QSqlError &error);
    /** Every failed statement passes here: a deadlock dooms the thread's open transaction (the
     *  server rolled it back already) and asks the running retrying() for another attempt. */
    static void noteFailure(const QSqlError &error);
    /** The server broke off the transaction open on the connection of `driver` (a deadlock):
     *  nothing more may run on it until it is rolled back, or it would run outside any
     *  transaction. The cause in *error. */
    static bool isBrokenOff(const QSqlDriver *driver, QSqlError *error);
    /** The error box for `error` waits, because the write is going to be repeated. */
    static bool holdsBack(const QSqlError &error);
    /** Repetitions done by retrying() in this process, and writes given up after the last one. */
    static int retriesDone();
    static int retriesGivenUp();

    /** Runs `attempt` (a whole write that opens its own transaction and returns its result) again
     *  while its transaction was broken off by a deadlock, at most kAttempts times in all. */
    template <typename Attempt>
    static auto retrying(Attempt attempt) -> decltype(attempt())
    {
        RetryScope scope;
        for (;;) {
            auto result = attempt();
            if (!scope.again())
                return result;
        }
    }

private:
    class RetryScope
    {
    public:
        RetryScope();
        ~RetryScope();
        /** The attempt that just ended met a deadlock and may be repeated (after a short pause). */
        bool again();

    private:
        Q_DISABLE_COPY(RetryScope)
        bool m_outer = false;
        int m_attempt = 1;
    };

    Q_DISABLE_COPY(KVDBTransaction)
    void begin(Isolation isolation);

    QSqlDatabase m_db;
    QString m_name;
    bool m_open = false;
    bool m_outer = false;
    QSqlError m_error;
};
