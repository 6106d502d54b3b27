#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

/**
 * Another workstation in the middle of a write: on its own connection it runs the statements in an
 * open transaction (holding their row locks) and commits only once another session on the test's
 * database has been inside a statement for a while (waiting for those locks), or after
 * `giveUpSeconds` when nobody comes. So a test drives "the
 * other write is under way" exactly, without a pause that a loaded machine could outrun.
 * With `afterWait` the gate runs those statements once somebody waits, before it commits: the
 * rest of the other write, which takes further locks while the waiter holds its own.
 */
class KVLockGate {
public:
    explicit KVLockGate(const QStringList& statements, int giveUpSeconds = 30);
    KVLockGate(const QStringList& statements, const QStringList& afterWait, int giveUpSeconds = 30);
    ~KVLockGate();
    /** The statements ran and their locks are held (false: one failed, see error()). */
    bool isHolding() const { return m_holding; }
    /** Waits for the commit; true when it came because somebody waited for the gate's locks. */
    bool finish();
    QString error() const { return m_error; }
    /** After finish(): the statements after the wait ran and the commit succeeded. */
    bool committed() const { return m_committed; }

    /** A connection of another workstation to the test's database, opened under that name. */
    static QSqlDatabase openStation(const QString& name);

private:
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_holding { false };
    std::atomic<bool> m_waitedFor { false };
    std::atomic<bool> m_committed { false };
    QString m_error;
    std::thread m_thread;
};
