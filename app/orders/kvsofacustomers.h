#pragma once

#include <QString>

/**
 * The writes of the customer manager: the placeholder a new customer starts as, saving the form
 * and deleting a customer nothing names. Database errors of the placeholder and the delete are
 * shown through the database layer's error box; the other outcomes come back for the caller to
 * explain. Nothing here emits a signal.
 */
namespace KVSofaCustomers {

enum class Result {
    Done, ///< stored and committed
    InUse, ///< refused: something names the customer (checked again under its lock); nothing written
    Failed ///< a statement failed; nothing written
};

/** Inserts a customer named `name` (pinyin `pinyin`) with the next customer number; a number or
 *  name taken meanwhile by another workstation is tried again with "1", "2" ... after both texts.
 *  The new row's id, 0 when the insert failed (the error was shown). */
int addPlaceholder(const QString &name, const QString &pinyin);

/** The form of one customer as the manager saves it. */
struct Customer {
    int id = 0;
    QString name;
    QString tel;
    QString address;
    QString goodsRecvAddress;
    QString remark;
    bool blackList = false;
};

/** Updates the customer's row; the pinyin letters follow the name. Failed shows nothing: the
 *  usual cause is a name another customer has, which the caller explains. */
Result save(const Customer &customer);

/** Deletes the customer when nothing names it. The row is locked and the check run again in the
 *  transaction: a prepayment booked on another workstation while the caller's question was open
 *  (the booking locks the same row) keeps the customer (InUse). */
Result remove(int customerId);

} // namespace KVSofaCustomers
