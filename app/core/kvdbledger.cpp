/*
 * Books a signed change as a new row that carries the owner's resulting balance. Control runs from
 * the retry loop through one transaction per attempt to the locked steps: lock the owner, read the
 * newest balance, check the limits, insert. Each layer passes the same outcome upward, and a
 * result other than Booked leaves the transaction uncommitted, so it rolls back. The plain balance
 * query takes no part in this and locks nothing.
 */
#include "kvdbledger.h"

#include "kvdbtransaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
QString name(const char* identifier) { return QString::fromLatin1(identifier); }
} // namespace

// The error carries no native code, so isRetryable() rejects it and the booking is not repeated.
QSqlError KVDBLedger::outOfRange()
{
    return QSqlError(QString(), QStringLiteral("amount out of range"), QSqlError::StatementError);
}

KVDBLedger::Outcome KVDBLedger::book(QSqlDatabase db, const Book& book, const Posting& posting)
{
    return KVDBTransaction::retrying([&] {
        Outcome outcome = bookOnce(db, book, posting);
        // Only this call lets retrying() learn of a deadlock; BelowZero and NoOwner are final
        // answers and end the loop.
        if (outcome.result == DatabaseError)
            KVDBTransaction::noteFailure(outcome.error);
        return outcome;
    });
}

KVDBLedger::Outcome KVDBLedger::bookOnce(QSqlDatabase db, const Book& book, const Posting& posting)
{
    Outcome outcome;
    // The locking reads then hold only the owner's rows, not every row a scan of the movements
    // passes, and the newest row read after the lock is the one another workstation committed.
    KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
    if (!tx.isOpen()) {
        outcome.error = tx.lastError();
        return outcome;
    }
    outcome = bookLocked(db, book, posting);
    if (outcome.result != Booked)
        return outcome; // tx rolls back (an outer transaction is doomed)
    if (!tx.commit()) {
        // Replaces the Booked set before the commit, so the balances and rowId count only when the
        // result is Booked.
        outcome.result = DatabaseError;
        outcome.error = tx.lastError();
    }
    return outcome;
}

KVDBLedger::Outcome KVDBLedger::bookLocked(QSqlDatabase db, const Book& book, const Posting& posting)
{
    // The result starts as DatabaseError, so the early returns for failed statements set just the
    // error.
    Outcome outcome;
    QSqlQuery lock(db);
    lock.prepare(QStringLiteral("SELECT f_id FROM %1 WHERE f_id = ? FOR UPDATE").arg(name(book.ownerTable)));
    lock.addBindValue(posting.ownerId);
    if (!lock.exec()) {
        outcome.error = lock.lastError();
        return outcome;
    }
    if (!lock.next()) {
        outcome.result = NoOwner;
        return outcome;
    }

    QSqlQuery newest(db);
    newest.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY f_id DESC LIMIT 1%4")
                       .arg(name(book.balanceColumn), name(book.table), name(book.ownerColumn),
                           book.lockNewestRow ? QStringLiteral(" FOR UPDATE") : QString()));
    newest.addBindValue(posting.ownerId);
    if (!newest.exec()) {
        outcome.error = newest.lastError();
        return outcome;
    }
    outcome.balanceBefore = newest.next() ? newest.value(0).toLongLong() : 0;
    outcome.balanceAfter = outcome.balanceBefore + posting.changeFen;
    // With 500 before, a change of -700 gives -200 and is refused. A positive change passes even
    // if the balance stays negative: -300 plus 100 books -200.
    if (posting.changeFen < 0 && outcome.balanceAfter < 0) {
        outcome.result = BelowZero;
        return outcome;
    }
    if (outcome.balanceAfter > book.maxBalance) {
        outcome.error = outOfRange();
        return outcome;
    }

    // One marker per extra value, so three give "?, ?, ?"; their number and order must match
    // otherColumns.
    QStringList marks;
    for (int i = 0; i < posting.values.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (NOW(), ?, ?, %6)")
            .arg(name(book.table), name(book.addTimeColumn), name(book.ownerColumn), name(book.balanceColumn),
                name(book.otherColumns), marks.join(QStringLiteral(", "))));
    insert.addBindValue(posting.ownerId);
    insert.addBindValue(outcome.balanceAfter);
    for (const QVariant& value : posting.values)
        insert.addBindValue(value);
    if (!insert.exec()) {
        outcome.error = insert.lastError();
        return outcome;
    }
    outcome.rowId = insert.lastInsertId().toLongLong();
    outcome.result = Booked;
    return outcome;
}

// Returns 0 for a failed query too. Another booking may change the balance right afterwards, so
// bookLocked() reads it again under its lock.
qint64 KVDBLedger::balance(QSqlDatabase db, const Book& book, qint64 ownerId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY f_id DESC LIMIT 1")
                  .arg(name(book.balanceColumn), name(book.table), name(book.ownerColumn)));
    q.addBindValue(ownerId);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}
