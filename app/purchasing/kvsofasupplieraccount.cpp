#include "kvsofasupplieraccount.h"

#include "kvdbglobal.h"
#include "kvdbtransaction.h"

#include <QSqlQuery>

#include <limits>

namespace {
const int kMaxGoodsText = 50;
const int kMaxRemark = 500;

bool fitsIntColumn(qint64 fen) { return fen >= 0 && fen <= std::numeric_limits<int>::max(); }
} // namespace

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::book(const Entry& entry)
{
    return book(KVDBGlobal::database(), entry);
}

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::book(QSqlDatabase db, const Entry& entry)
{
    return KVDBTransaction::retrying([&] {
        Outcome outcome = bookOnce(db, entry);
        if (outcome.result == DatabaseError)
            KVDBTransaction::noteFailure(outcome.error);
        return outcome;
    });
}

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::bookOnce(QSqlDatabase db, const Entry& entry)
{
    Outcome outcome;
    // The newest row read after the lock is the one the other workstation committed, and the
    // locking read holds only the supplier's row.
    KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
    if (!tx.isOpen()) {
        outcome.error = tx.lastError();
        return outcome;
    }
    outcome = bookLocked(db, entry);
    if (outcome.result != Booked)
        return outcome; // tx rolls back
    if (!tx.commit()) {
        outcome.result = DatabaseError;
        outcome.error = tx.lastError();
    }
    return outcome;
}

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::bookLocked(QSqlDatabase db, const Entry& entry)
{
    Outcome outcome;
    if (!fitsIntColumn(entry.amountFen) || !fitsIntColumn(entry.paymentFen)) {
        outcome.error
            = QSqlError(QString(), QStringLiteral("amount out of range"), QSqlError::StatementError);
        return outcome;
    }
    QSqlQuery lock(db);
    lock.prepare(QStringLiteral("SELECT f_id FROM t_suppliers WHERE f_id = ? FOR UPDATE"));
    lock.addBindValue(entry.supplierId);
    if (!lock.exec()) {
        outcome.error = lock.lastError();
        return outcome;
    }
    if (!lock.next()) {
        outcome.result = NoSupplier;
        return outcome;
    }

    QSqlQuery balance(db);
    balance.prepare(QStringLiteral(
        "SELECT f_totalmoneyleft FROM t_purchases WHERE f_supplierid = ? ORDER BY f_id DESC LIMIT 1"));
    balance.addBindValue(entry.supplierId);
    if (!balance.exec()) {
        outcome.error = balance.lastError();
        return outcome;
    }
    outcome.balanceBefore = balance.next() ? balance.value(0).toLongLong() : 0;
    outcome.balanceAfter = outcome.balanceBefore + entry.amountFen - entry.paymentFen;
    // What is paid beyond this row's own purchase must be owed already.
    if (entry.paymentFen > entry.amountFen && outcome.balanceAfter < 0) {
        outcome.result = AboveBalance;
        return outcome;
    }

    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO t_purchases (f_addtime, f_purchasetime, f_supplierid, f_purchasetypeid, "
                       "f_recvgoodsname, f_amount, f_remark, f_totalmoneyleft, f_payment, f_paymenttypeid) "
                       "VALUES (NOW(), ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(entry.time);
    insert.addBindValue(entry.supplierId);
    insert.addBindValue(entry.purchaseTypeId);
    insert.addBindValue(entry.goodsText.left(kMaxGoodsText));
    insert.addBindValue(entry.amountFen);
    insert.addBindValue(entry.remark.left(kMaxRemark));
    insert.addBindValue(outcome.balanceAfter);
    insert.addBindValue(entry.paymentFen);
    insert.addBindValue(entry.paymentTypeId);
    if (!insert.exec()) {
        outcome.error = insert.lastError();
        return outcome;
    }
    outcome.rowId = insert.lastInsertId().toLongLong();
    outcome.result = Booked;
    return outcome;
}
