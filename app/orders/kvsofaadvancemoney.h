#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

/**
 * Booking of customer advance money (prepayments and their use). Every movement is one row of
 * t_customer_advancemoney carrying the customer's balance after it; the balance is that of the
 * customer's newest row and never goes below zero.
 *
 * The balance is read and the row inserted by the running-balance book of the database layer
 * (KVDBLedger), which first locks the customer (its t_customers row, then its newest movement), so
 * two workstations booking for the same customer wait for each other instead of both starting
 * from the same balance. The advance-money form and the send-out receipts paid from prepayment both
 * book through here. Nothing here shows a message box or emits a signal: callers report the
 * outcome and announce new rows with KVDBGlobal::emitAdvanceMoneyListRefresh().
 */
class KVSofaAdvanceMoney {
public:
    enum Result {
        Booked, ///< the row is stored and committed
        BelowZero, ///< refused: the balance would fall below zero; nothing written
        NoCustomer, ///< refused: the customer does not exist (any more); nothing written
        DatabaseError ///< a statement failed; nothing written (see error)
    };

    struct Entry {
        qint64 customerId = 0;
        qint64 amountFen = 0; ///< positive adds to the balance, negative deducts
        QDateTime advanceTime; ///< the time the user gives for the payment or deduction
        qint64 paymentTypeId = 0; ///< t_paymenttype; 8 = deduction from prepayment
        QString remark; ///< cut to the column's 255 characters
    };

    struct Outcome {
        Result result = DatabaseError;
        qint64 balanceBefore = 0; ///< fen, read under the lock
        qint64 balanceAfter = 0; ///< fen, the new row's balance when booked
        qint64 rowId = 0; ///< id of the new row when booked
        QSqlError error;
        bool ok() const { return result == Booked; }
    };

    /**
     * Books on the program's data connection. Inside a KVDBTransaction of the caller (a receipt
     * stored together with its deduction) the booking joins it: a refusal or an error then dooms
     * the caller's transaction, whose commit fails, so the receipt is not stored without it.
     */
    static Outcome book(const Entry& entry);
    /** The same on another connection (another workstation in the tests). */
    static Outcome book(QSqlDatabase db, const Entry& entry);

    /** The customer's current balance in fen (its newest row's balance, 0 when it has none). */
    static qint64 currentBalance(QSqlDatabase db, qint64 customerId);
};
