#pragma once

#include "kvdbledger.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

/**
 * Booking of purchases and supplier payments. Every movement is one row of t_purchases carrying
 * the supplier's balance after it (what the factory still owes): the balance of the supplier's
 * newest row (by f_id, not by date) + f_amount - f_payment.
 *
 * The balance is read and the row inserted by the running-balance book of the database layer
 * (KVDBLedger), which first locks the supplier's t_suppliers row, so two workstations booking for
 * the same supplier wait for each other instead of both starting from the same balance. Nothing
 * here shows a message box or emits a signal: callers report the outcome and announce new rows with
 * KVDBGlobal::emitPurchaseListRefresh().
 */
class KVSofaSupplierAccount {
public:
    enum Result {
        Booked, ///< the row is stored and committed
        AboveBalance, ///< refused: the payment is more than the supplier is owed; nothing written
        NoSupplier, ///< refused: the supplier does not exist (any more); nothing written
        DatabaseError, ///< a statement failed; nothing written (see error)
        NoPurchaseType ///< refused: the purchase type was deleted meanwhile; nothing written
    };

    struct Entry {
        qint64 supplierId = 0;
        QDateTime time; ///< the purchase or payment time the user gives
        qint64 purchaseTypeId = 0; ///< t_purchasetype.f_typeid; 0 for a payment
        QString goodsText; ///< receiving-goods number, or the payment text; cut to 50 characters
        qint64 amountFen = 0; ///< purchased, 0 for a payment
        qint64 paymentFen = 0; ///< paid with this row
        qint64 paymentTypeId = 0; ///< t_paymenttype; 0 when nothing is paid
        QString remark; ///< cut to 500 characters
    };

    struct Outcome {
        Result result = DatabaseError;
        qint64 balanceBefore = 0; ///< fen, read under the lock
        qint64 balanceAfter = 0; ///< fen, the new row's balance when booked
        qint64 rowId = 0;
        QSqlError error;
        bool ok() const { return result == Booked; }
    };

    /** Books on the program's data connection. A purchase also holds a lock on its type until it
     *  is committed, so the type cannot be deleted under it. */
    static Outcome book(const Entry& entry);
    /** The same on another connection (another workstation in the tests). */
    static Outcome book(QSqlDatabase db, const Entry& entry);

    /** Sets the remark of a purchase or payment, the only part of a row that changes after it was
     *  stored (cut to 500 characters); false when the statement failed (see error). */
    static bool setRemark(qint64 purchaseId, const QString& remark, QSqlError* error = nullptr);

private:
    static Outcome bookWithType(QSqlDatabase db, qint64 purchaseTypeId, const KVDBLedger::Posting& posting);
};
