#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>

/**
 * A running-balance book: every movement is one appended row that carries its owner's balance
 * after it, the balance of the owner's newest row (by id, not by date; 0 when it has none) plus
 * the movement's change. The customer prepayments and the supplier purchases and payments are
 * kept this way.
 *
 * A booking locks the owner's row (SELECT ... FOR UPDATE), reads the balance under that lock and
 * inserts the row, in one transaction, so two workstations booking for the same owner wait for
 * each other instead of both starting from the same balance. A movement that lowers the balance
 * may not take it below zero. The transaction reads committed rows (its locks hold only the
 * owner's rows) and is repeated after a deadlock; inside a caller's KVDBTransaction the booking
 * joins it, and a refusal or an error then dooms the caller's transaction.
 *
 * Nothing here shows a message box or emits a signal.
 */
class KVDBLedger {
public:
    /** Where a book keeps its rows. The names are fixed by the book, never taken from input. */
    struct Book {
        const char* ownerTable; ///< whose f_id row is locked while booking
        const char* table; ///< the movements
        const char* ownerColumn; ///< the movement's owner (ownerTable.f_id)
        const char* balanceColumn; ///< the owner's balance after the movement
        const char* addTimeColumn; ///< set to the server's now
        const char* otherColumns; ///< filled from Posting::values, in that order, comma-separated
        bool lockNewestRow; ///< also lock the owner's newest movement
        qint64 maxBalance; ///< the balance column's largest value
    };

    /** In this order: told() maps them by it. */
    enum Result {
        Booked, ///< the row is stored (and committed, unless a caller's transaction holds it)
        BelowZero, ///< refused: the balance would fall below zero; nothing written
        NoOwner, ///< refused: the owner does not exist (any more); nothing written
        DatabaseError ///< a statement failed; nothing written (see error)
    };

    struct Posting {
        qint64 ownerId = 0;
        qint64 changeFen = 0; ///< added to the balance; negative lowers it
        QVariantList values; ///< one per Book::otherColumns
    };

    struct Outcome {
        Result result = DatabaseError;
        qint64 balanceBefore = 0; ///< fen, read under the lock
        qint64 balanceAfter = 0; ///< fen, the new row's balance when booked
        qint64 rowId = 0; ///< id of the new row when booked
        QSqlError error;
    };

    /** Books the posting on the connection (see the class). */
    static Outcome book(QSqlDatabase db, const Book& book, const Posting& posting);
    /** The owner's balance in fen: its newest row's, 0 when it has none. No lock. */
    static qint64 balance(QSqlDatabase db, const Book& book, qint64 ownerId);

    /** A failure of the book's own checks, in the shape of a statement error. */
    static QSqlError outOfRange();

    /** The outcome in a book's own words: its results for the four cases, with the balances, the
     *  new row and the error carried over. */
    template <typename BookOutcome, typename BookResult>
    static BookOutcome told(
        const Outcome& booked, BookResult done, BookResult belowZero, BookResult noOwner, BookResult failed)
    {
        BookOutcome outcome;
        const BookResult results[] = { done, belowZero, noOwner, failed };
        outcome.result = results[booked.result];
        outcome.balanceBefore = booked.balanceBefore;
        outcome.balanceAfter = booked.balanceAfter;
        outcome.rowId = booked.rowId;
        outcome.error = booked.error;
        return outcome;
    }

private:
    static Outcome bookOnce(QSqlDatabase db, const Book& book, const Posting& posting);
    static Outcome bookLocked(QSqlDatabase db, const Book& book, const Posting& posting);
};
