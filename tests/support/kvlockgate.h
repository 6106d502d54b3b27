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
 */
class KVLockGate {
public:
    explicit KVLockGate(const QStringList& statements, int giveUpSeconds = 30);
    ~KVLockGate();
    /** The statements ran and their locks are held (false: one failed, see error()). */
    bool isHolding() const { return m_holding; }
    /** Waits for the commit; true when it came because somebody waited for the gate's locks. */
    bool finish();
    QString error() const { return m_error; }

private:
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_holding { false };
    std::atomic<bool> m_waitedFor { false };
    QString m_error;
    std::thread m_thread;
};
