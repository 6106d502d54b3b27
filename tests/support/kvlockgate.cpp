/*
 * Runs a transaction on a thread of its own and keeps it open until another session appears to be
 * blocked, or until time runs out. The constructor returns only after the first statements have
 * succeeded or failed, so the caller can start its competing write straight away. The outcome
 * travels back through the atomic flags and m_error, and finish() joins the thread before it
 * reports.
 */
#include "kvlockgate.h"

#include "kvtest.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

KVLockGate::KVLockGate(const QStringList& statements, int giveUpSeconds)
    : KVLockGate(statements, QStringList(), giveUpSeconds)
{
}

// The thread starts while the members are being initialised, so m_thread must stay declared last:
// the lambda uses the flags and m_error at once.
KVLockGate::KVLockGate(const QStringList& statements, const QStringList& afterWait, int giveUpSeconds)
    : m_thread([this, statements, afterWait, giveUpSeconds] {
        const QString name = QStringLiteral("lockgate");
        {
            // Opened inside the thread because a Qt SQL connection may be used only by the thread
            // that created it. The inner scope destroys the connection and its queries before
            // removeDatabase().
            QSqlDatabase db = openStation(name);
            QSqlQuery q(db);
            bool ok = db.isOpen() && q.exec(QStringLiteral("START TRANSACTION"));
            for (const QString& sql : statements) {
                if (!ok)
                    break;
                ok = q.exec(sql);
            }
            if (!ok) {
                m_error = q.lastError().text() + db.lastError().text();
                m_ready = true;
            } else {
                // Set before m_ready, so isHolding() is already final when the constructor
                // returns.
                m_holding = true;
                m_ready = true;
                QElapsedTimer clock;
                clock.start();
                QSqlQuery waiting(db);
                while (clock.elapsed() < giveUpSeconds * 1000) {
                    // A statement of another session on this test's own database that has been
                    // running for a while waits for these locks: prepared statements waiting for a
                    // row lock do not show in the lock tables, and other tests share the server.
                    if (waiting.exec(QStringLiteral(
                            "SELECT COUNT(*) FROM information_schema.processlist WHERE id <> CONNECTION_ID() "
                            "AND db = DATABASE() AND command IN ('Query', 'Execute') AND time_ms >= 200"))
                        && waiting.next() && waiting.value(0).toInt() > 0) {
                        m_waitedFor = true;
                        break;
                    }
                    QThread::msleep(20);
                }
                // These statements run after a timeout as well. If one fails, everything is rolled
                // back and m_committed stays false, even though the rollback itself succeeds.
                bool done = true;
                for (const QString& sql : afterWait) {
                    done = q.exec(sql);
                    if (!done) {
                        m_error = q.lastError().text();
                        break;
                    }
                }
                m_committed = q.exec(QString::fromLatin1(done ? "COMMIT" : "ROLLBACK")) && done;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    })
{
    while (!m_ready)
        QThread::msleep(5);
}

QSqlDatabase KVLockGate::openStation(const QString& name)
{
    QSqlDatabase db = KVTestDb::addConnection(name);
    db.open();
    return db;
}

// Destroying a joinable std::thread would end the process, so this may block until the gate has
// seen a waiter or given up.
KVLockGate::~KVLockGate()
{
    if (m_thread.joinable())
        m_thread.join();
}

// False after a timeout and also when the first statements failed; isHolding() tells the two
// apart.
bool KVLockGate::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_waitedFor;
}
