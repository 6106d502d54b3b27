#include "kvsofaadvancemoney.h"

#include "kvdbglobal.h"
#include "kvdbtransaction.h"

#include <QSqlQuery>

#include <limits>

namespace {
const int kMaxRemark = 255;
}

KVSofaAdvanceMoney::Outcome KVSofaAdvanceMoney::book(const Entry& entry)
{
    return book(KVDBGlobal::database(), entry);
}

KVSofaAdvanceMoney::Outcome KVSofaAdvanceMoney::book(QSqlDatabase db, const Entry& entry)
{
    return KVDBTransaction::retrying([&] {
        Outcome outcome = bookOnce(db, entry);
        if (outcome.result == DatabaseError)
            KVDBTransaction::noteFailure(outcome.error);
        return outcome;
    });
}

KVSofaAdvanceMoney::Outcome KVSofaAdvanceMoney::bookOnce(QSqlDatabase db, const Entry& entry)
{
    Outcome outcome;
    // The locking reads then hold only the customer's rows, not every row the scan of the
    // movement table passes.
    KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
    if (!tx.isOpen()) {
        outcome.error = tx.lastError();
        return outcome;
    }
    outcome = bookInTransaction(db, entry);
    if (outcome.result != Booked)
        return outcome; // tx rolls back (an outer transaction is doomed)
    if (!tx.commit()) {
        outcome.result = DatabaseError;
        outcome.error = tx.lastError();
    }
    return outcome;
}

KVSofaAdvanceMoney::Outcome KVSofaAdvanceMoney::bookInTransaction(QSqlDatabase db, const Entry& entry)
{
    Outcome outcome;
    QSqlQuery lock(db);
    lock.prepare(QStringLiteral("SELECT f_id FROM t_customers WHERE f_id = ? FOR UPDATE"));
    lock.addBindValue(entry.customerId);
    if (!lock.exec()) {
        outcome.error = lock.lastError();
        return outcome;
    }
    if (!lock.next()) {
        outcome.result = NoCustomer;
        return outcome;
    }

    QSqlQuery balance(db);
    balance.prepare(
        QStringLiteral("SELECT f_advancemoneycount FROM t_customer_advancemoney WHERE f_customerid = ? "
                       "ORDER BY f_id DESC LIMIT 1 FOR UPDATE"));
    balance.addBindValue(entry.customerId);
    if (!balance.exec()) {
        outcome.error = balance.lastError();
        return outcome;
    }
    outcome.balanceBefore = balance.next() ? balance.value(0).toLongLong() : 0;
    outcome.balanceAfter = outcome.balanceBefore + entry.amountFen;
    if (outcome.balanceAfter < 0) {
        outcome.result = BelowZero;
        return outcome;
    }
    if (outcome.balanceAfter > std::numeric_limits<int>::max()
        || entry.amountFen > std::numeric_limits<int>::max()
        || entry.amountFen < std::numeric_limits<int>::min()) {
        outcome.error
            = QSqlError(QString(), QStringLiteral("amount out of range"), QSqlError::StatementError);
        return outcome;
    }

    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO t_customer_advancemoney (f_addtime, f_advancetime, f_customerid, "
                       "f_advancemoney, f_advancemoneycount, f_paymenttypeid, f_remark) "
                       "VALUES (NOW(), ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(entry.advanceTime);
    insert.addBindValue(entry.customerId);
    insert.addBindValue(entry.amountFen);
    insert.addBindValue(outcome.balanceAfter);
    insert.addBindValue(entry.paymentTypeId);
    insert.addBindValue(entry.remark.left(kMaxRemark));
    if (!insert.exec()) {
        outcome.error = insert.lastError();
        return outcome;
    }
    outcome.rowId = insert.lastInsertId().toLongLong();
    outcome.result = Booked;
    return outcome;
}

qint64 KVSofaAdvanceMoney::currentBalance(QSqlDatabase db, qint64 customerId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT f_advancemoneycount FROM t_customer_advancemoney WHERE f_customerid = ? "
                             "ORDER BY f_id DESC LIMIT 1"));
    q.addBindValue(customerId);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}
