/*
 * Performs the send-out writes in the database. A public function passes its partner ending in
 * Once to KVDBTransaction::retrying, so that partner must be able to start again from the
 * beginning. The writes to an existing send-out lock its row or update it conditionally, check its
 * state and then change lines, stock items or money. An early return skips the commit and relies
 * on the transaction object to undo what was written. Signals go out after the commit, so an
 * attempt that was broken off announces nothing.
 */
#include "kvsofasendouts.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvsofaadvancemoney.h"
#include "kvsofaglobal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTime>
#include <QVariant>

namespace KVSofaSendouts {

namespace {

// With showError false the caller looks at the error itself first, as the insert loop in
// saveLineOnce does for duplicate keys.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, bool showError = true)
{
    return KVDBGlobal::execQuery(q, sql, values, showError);
}

// The send-out row, locked until the transaction ends; -1 when it does not exist, -2 on error.
int lockedState(int sendoutId)
{
    QSqlQuery q(KVDBGlobal::database());
    if (!run(q, QStringLiteral("SELECT f_state FROM t_sendouts WHERE f_id = ? FOR UPDATE"), { sendoutId }))
        return -2;
    return q.next() ? q.value(0).toInt() : -1;
}

// Finds the item by the line id stored on it, so it still works after the line's row is deleted. A
// line without a stock item matches no row, and that counts as success.
bool releaseItemsOfLine(int lineId)
{
    QSqlQuery q(KVDBGlobal::database());
    return run(q,
        QStringLiteral("UPDATE t_goodsback SET f_reoutid = 0, f_reoutdetailid = 0, f_goodsenable = 1 "
                       "WHERE f_reoutdetailid = ?"),
        { lineId });
}

// Takes the item for the line only while it is still available: exactly one row must change.
bool takeItem(int goodsId, int sendoutId, int lineId, bool &taken)
{
    // The return value says whether the statement ran, and taken says whether the item was won.
    // Callers have to check both.
    taken = false;
    QSqlQuery q(KVDBGlobal::database());
    if (!run(q,
            QStringLiteral("UPDATE t_goodsback SET f_reoutid = ?, f_reoutdetailid = ?, f_goodsenable = 0 "
                           "WHERE f_id = ? AND f_goodsenable = 1 AND f_reoutid = 0"),
            { sendoutId, lineId, goodsId }))
        return false;
    taken = q.numRowsAffected() == 1;
    return true;
}

// 1062 is MySQL's error number for a duplicate entry in a unique key.
bool isDuplicateKey(const QSqlError &error) { return error.nativeErrorCode() == QLatin1String("1062"); }

// The key of a new row: milliseconds of the day on the real clock, so that a retry gets a new one.
int newRowKey() { return QTime::currentTime().msecsSinceStartOfDay(); }

// The transaction started; otherwise the error box was shown.
bool opened(KVDBTransaction &tx)
{
    if (tx.isOpen())
        return true;
    KVDBGlobal::showSqlError(tx.lastError());
    return false;
}

bool commit(KVDBTransaction &tx)
{
    if (tx.commit())
        return true;
    KVDBGlobal::showSqlError(tx.lastError());
    return false;
}

} // namespace

// f_userstate holds the user's id while the send-out is unfinished, and saveHeaderOnce and
// cancelSendoutOnce set it to 0. For user 7 the row with f_userstate 7 is returned; if there is
// none, a new row is inserted with state 1, customer 0 and f_userstate 7.
static int openUserSendoutOnce()
{
    const int userId = KVSofaGlobal::currentUserId();
    if (userId == 0)
        return 0;
    // Should a user have several unfinished send-outs, the one with the lowest id is opened each
    // time.
    const QString lookup = QStringLiteral("SELECT f_id FROM t_sendouts WHERE f_userstate = ? ORDER BY f_id LIMIT 1");
    const int existing = KVDBGlobal::getSQLIntValue(lookup, QStringLiteral("f_id"), 0, { userId });
    if (existing > 0)
        return existing;

    KVDBTransaction tx;
    if (!opened(tx))
        return 0;
    const QString number = KVDBGlobal::getCurrentYearNextSendoutNo();
    if (number.isEmpty())
        return 0;
    QSqlQuery insert(KVDBGlobal::database());
    if (!run(insert,
            QStringLiteral("INSERT INTO t_sendouts (f_sendoutno, f_customerid, f_addtime, f_state, f_userstate) "
                           "VALUES (?, 0, NOW(), 1, ?)"),
            { number, userId }))
        return 0;
    const int id = insert.lastInsertId().toInt();
    // The counter moves on after the insert has succeeded, so a refused insert does not use up the
    // number. The new id is returned only once the commit is through.
    if (!KVDBGlobal::incCurrentYearSendoutNo() || !commit(tx))
        return 0;
    return id;
}

static Result saveHeaderOnce(const Header &header)
{
    QSqlDatabase db = KVDBGlobal::database();
    // Locking reads that see what other workstations committed: the checks below are made again
    // here, whatever the form saw when it was loaded.
    KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
    if (!opened(tx))
        return Result::Failed;
    QSqlQuery sendout(db);
    if (!run(sendout, QStringLiteral("SELECT f_state, f_customerid FROM t_sendouts WHERE f_id = ? FOR UPDATE"),
            { header.sendoutId }))
        return Result::Failed;
    if (!sendout.next())
        return Result::Vanished;
    // The customer checks run only when the customer changes, so address and remark can be saved
    // in later states too. A shipped send-out of customer 12 saved with 12 goes straight to the
    // update, while saving it with 15 gives WrongState.
    if (sendout.value(1).toInt() != header.customerId) {
        if (sendout.value(0).toInt() != 1)
            return Result::WrongState;
        // The customer's row is the lock two forms choosing the same customer meet on.
        QSqlQuery customer(db);
        if (!run(customer, QStringLiteral("SELECT f_id FROM t_customers WHERE f_id = ? FOR UPDATE"),
                { header.customerId }))
            return Result::Failed;
        if (!customer.next())
            return Result::Vanished;
        QSqlQuery other(db);
        // If send-out 40 of customer 15 is still in state 1, choosing 15 on send-out 41 finds 40
        // and gives CustomerBusy. The search leaves out the send-out's own id. It must follow the
        // lock on the customer's row: a second form waits there and then sees what the first one
        // committed.
        if (!run(other,
                QStringLiteral("SELECT f_id FROM t_sendouts WHERE f_customerid = ? AND f_state = 1 AND f_id <> ? LIMIT 1"),
                { header.customerId, header.sendoutId }))
            return Result::Failed;
        if (other.next())
            return Result::CustomerBusy;
    }
    QSqlQuery update(db);
    // Clearing f_userstate ends the unfinished state, so the next openUserSendout no longer finds
    // this row. Address and remark are cut to 100 and 50 characters without a message.
    if (!run(update,
            QStringLiteral("UPDATE t_sendouts SET f_customerid = ?, f_recvaddress = ?, f_remark = ?, f_userstate = 0 "
                           "WHERE f_id = ?"),
            { header.customerId, header.recvAddress.left(100), header.remark.left(50), header.sendoutId }))
        return Result::Failed;
    return commit(tx) ? Result::Done : Result::Failed;
}

static Result shipOnce(int sendoutId, const QString &expressNo, const QDateTime &sendTime)
{
    KVDBTransaction tx(KVDBGlobal::database(), KVDBTransaction::ReadCommitted);
    if (!opened(tx))
        return Result::Failed;
    // Under the send-out's lock the shipping rule finds what this check found, so its refusal
    // here is a failure: the reason is told apart only for the user's message.
    const int state = lockedState(sendoutId);
    if (state == -2)
        return Result::Failed;
    if (state == -1)
        return Result::Vanished;
    // Lines may have been deleted since the form was loaded, and a send-out without any is not
    // shipped.
    if (!KVDBGlobal::sendoutHasDetails(sendoutId))
        return Result::WrongState;
    if (!KVDBGlobal::setSendoutExpressNo(sendoutId, expressNo, sendTime) || !commit(tx))
        return Result::Failed;
    return Result::Done;
}

static Result cancelSendoutOnce(int sendoutId)
{
    KVDBTransaction tx;
    if (!opened(tx))
        return Result::Failed;
    QSqlQuery q(KVDBGlobal::database());
    // The state is tested inside the UPDATE, so check and change are one step and two workstations
    // cannot both cancel. No changed row means another state or a missing send-out; both come back
    // as WrongState.
    if (!run(q, QStringLiteral("UPDATE t_sendouts SET f_state = 5, f_userstate = 0 WHERE f_id = ? AND f_state = 1"),
            { sendoutId }))
        return Result::Failed;
    if (q.numRowsAffected() != 1)
        return Result::WrongState;
    QSqlQuery release(KVDBGlobal::database());
    // An item is released only if it points to this send-out and one of its lines names it. The
    // subquery needs f_sendgoodsbackid, so this must run before the next statement sets that
    // column to 0.
    if (!run(release,
            QStringLiteral("UPDATE t_goodsback SET f_reoutid = 0, f_reoutdetailid = 0, f_goodsenable = 1 "
                           "WHERE f_reoutid = ? AND f_id IN "
                           "(SELECT f_sendgoodsbackid FROM t_sendoutdetail WHERE f_sendoutid = ?)"),
            { sendoutId, sendoutId }))
        return Result::Failed;
    QSqlQuery unlink(KVDBGlobal::database());
    if (!run(unlink, QStringLiteral("UPDATE t_sendoutdetail SET f_sendgoodsbackid = 0 WHERE f_sendoutid = ?"),
            { sendoutId }))
        return Result::Failed;
    if (!commit(tx))
        return Result::Failed;
    KVDBGlobal::emitOrderStateUpdated();
    return Result::Done;
}

static Result deleteLineOnce(int lineId)
{
    KVDBTransaction tx;
    if (!opened(tx))
        return Result::Failed;
    QSqlQuery find(KVDBGlobal::database());
    // The line is read without a lock, just to learn which send-out to lock. It can disappear
    // before that lock is held, which is why the affected rows of the DELETE are checked again
    // below.
    if (!run(find, QStringLiteral("SELECT f_sendoutid FROM t_sendoutdetail WHERE f_id = ?"), { lineId }))
        return Result::Failed;
    if (!find.next())
        return Result::Vanished;
    const int sendoutId = find.value(0).toInt();
    const int state = lockedState(sendoutId);
    if (state == -2)
        return Result::Failed;
    // A missing send-out (-1) also ends here as WrongState.
    if (state != 1)
        return Result::WrongState;
    QSqlQuery del(KVDBGlobal::database());
    if (!run(del, QStringLiteral("DELETE FROM t_sendoutdetail WHERE f_id = ?"), { lineId }))
        return Result::Failed;
    if (del.numRowsAffected() != 1)
        return Result::Vanished;
    // The money is recomputed after the DELETE so that the removed line no longer counts. The
    // chain stops at the first failure, and the commit is then not reached.
    if (!releaseItemsOfLine(lineId) || !KVDBGlobal::updateSendoutMoney(sendoutId, false) || !commit(tx))
        return Result::Failed;
    KVDBGlobal::emitOrderStateUpdated();
    KVDBGlobal::emitSendoutNeedRefresh(sendoutId);
    return Result::Done;
}

// Stores a line in a fixed order: lock the send-out, insert or update the row, release the item an
// edited line held, take the chosen item, recompute the money and commit. The send-out's lock
// comes first so that its state cannot change between the check and the write.
static Result saveLineOnce(Line &line)
{
    KVDBTransaction tx;
    if (!opened(tx))
        return Result::Failed;
    const int state = lockedState(line.sendoutId);
    if (state == -2)
        return Result::Failed;
    if (state == -1)
        return Result::Vanished;

    // Texts are cut to their columns, so that an over-long value never fails the statement.
    const QVariantList columns { line.sendoutId, line.goodsId, line.typeName.left(20), line.goodsName.left(50),
        line.styleId, line.styleColorId, line.color.left(50), line.princessDirection, line.width, line.deepth,
        line.number, line.onePrice, line.prices, line.remark.left(50), line.packageNumber, line.comeBackGoods };
    int lineId = line.id;
    // Once shipped (by another workstation too) a send-out takes no new lines.
    if (lineId < 1 && state != 1)
        return Result::WrongState;
    if (lineId < 1) {
        // The 16 values in columns stand in the order of both the INSERT and the UPDATE below. The
        // INSERT adds the row key as the 17th value and the UPDATE adds the line id, so a new
        // column must be placed alike in the list and in both statements.
        const QString insert = QStringLiteral(
            "INSERT INTO t_sendoutdetail (f_sendoutid, f_sendgoodsbackid, f_goodstypename, f_goodsname, "
            "f_styleid, f_stylecolorid, f_color, f_princessdirection, f_sofawidth, f_sofadeepth, f_number, "
            "f_oneprice, f_prices, f_remark, f_packagenumber, f_comebackgoods, f_randfornew) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Two lines saved in the same millisecond get the same key: at 09:00:00.000 both use
        // 32400000. The loser waits at least a millisecond and tries again with 32400001 or later,
        // for at most 100 attempts. MySQL undoes only the failed statement on a duplicate key, so
        // the transaction can go on.
        for (int attempt = 0; lineId < 1; ++attempt) {
            if (attempt > 0)
                QThread::msleep(1);
            QSqlQuery q(KVDBGlobal::database());
            const bool last = attempt >= 99;
            if (run(q, insert, QVariantList(columns) << newRowKey(), false)) {
                lineId = q.lastInsertId().toInt();
                break;
            }
            // Only a duplicate key is worth another attempt. Other errors, or the hundredth
            // duplicate, are shown here because run was told to keep quiet.
            if (!isDuplicateKey(q.lastError()) || last) {
                KVDBGlobal::showQueryError(q);
                return Result::Failed;
            }
        }
        // Without a usable id the stock item could not be tied to the line, so the save stops.
        if (lineId < 1)
            return Result::Failed;
    } else {
        // The line must belong to the send-out that was locked; one found under another send-out
        // counts as Vanished. The row is locked because its values are compared below before
        // anything is written.
        QSqlQuery exists(KVDBGlobal::database());
        if (!run(exists,
                QStringLiteral("SELECT f_sendgoodsbackid, f_goodstypename, f_goodsname, f_styleid, f_stylecolorid, "
                               "f_color, f_princessdirection, f_sofawidth, f_sofadeepth, f_number, f_oneprice, "
                               "f_prices, f_comebackgoods FROM t_sendoutdetail WHERE f_id = ? AND f_sendoutid = ? "
                               "FOR UPDATE"),
                { lineId, line.sendoutId }))
            return Result::Failed;
        if (!exists.next())
            return Result::Vanished;
        if (state != 1) {
            // Shipped, by another workstation too while this form was open: only the remark and
            // the package number change. A form that would re-point, re-price or re-style the
            // line is refused whole rather than stored in part.
            const QVariantList stored { exists.value(0).toInt(), exists.value(1).toString(),
                exists.value(2).toString(), exists.value(3).toInt(), exists.value(4).toInt(),
                exists.value(5).toString(), exists.value(6).toInt(), exists.value(7).toInt(),
                exists.value(8).toInt(), exists.value(9).toInt(), exists.value(10).toInt(),
                exists.value(11).toInt(), exists.value(12).toInt() };
            // The texts are cut exactly as they are when stored: a type name of 25 characters is
            // compared by its first 20, so an unchanged line is not taken for an edited one. The
            // order must match the list above value by value.
            const QVariantList wanted { line.goodsId, line.typeName.left(20), line.goodsName.left(50), line.styleId,
                line.styleColorId, line.color.left(50), line.princessDirection, line.width, line.deepth, line.number,
                line.onePrice, line.prices, line.comeBackGoods };
            // Changing the number from 2 to 3 together with the remark is refused, and the remark
            // is not stored either.
            if (stored != wanted)
                return Result::WrongState;
            QSqlQuery update(KVDBGlobal::database());
            if (!run(update,
                    QStringLiteral("UPDATE t_sendoutdetail SET f_remark = ?, f_packagenumber = ? WHERE f_id = ?"),
                    { line.remark.left(50), line.packageNumber, lineId })
                || !commit(tx))
                return Result::Failed;
            // Neither money nor stock items changed on this path, so the send-out is not
            // recomputed and no order state signal is sent.
            KVDBGlobal::emitSendoutNeedRefresh(line.sendoutId);
            return Result::Done;
        }
        QSqlQuery update(KVDBGlobal::database());
        if (!run(update,
                QStringLiteral("UPDATE t_sendoutdetail SET f_sendoutid = ?, f_sendgoodsbackid = ?, f_goodstypename = ?, "
                               "f_goodsname = ?, f_styleid = ?, f_stylecolorid = ?, f_color = ?, "
                               "f_princessdirection = ?, f_sofawidth = ?, f_sofadeepth = ?, f_number = ?, "
                               "f_oneprice = ?, f_prices = ?, f_remark = ?, f_packagenumber = ?, "
                               "f_comebackgoods = ? WHERE f_id = ?"),
                QVariantList(columns) << lineId))
            return Result::Failed;
        // The old item must be released before takeItem runs. An edited line that keeps its item
        // would otherwise find it with f_goodsenable 0, held by the line itself, and end as
        // GoodsTaken.
        if (!releaseItemsOfLine(lineId))
            return Result::Failed;
    }
    if (line.goodsId > 0) {
        bool taken = false;
        if (!takeItem(line.goodsId, line.sendoutId, lineId, taken))
            return Result::Failed;
        // The line has been written by now but not committed, so leaving here drops it together
        // with the release of the old item.
        if (!taken)
            return Result::GoodsTaken;
    }
    if (!KVDBGlobal::updateSendoutMoney(line.sendoutId, false) || !commit(tx))
        return Result::Failed;
    // The id is written back only after the commit. Set earlier, a repeated run would take the
    // update path for a row that had been rolled back and would return Vanished.
    line.id = lineId;
    KVDBGlobal::emitOrderStateUpdated();
    KVDBGlobal::emitSendoutNeedRefresh(line.sendoutId);
    return Result::Done;
}

// Books a receipt in the order lock, check, receipt row, discount, advance money, recomputed
// send-out, commit. The customer comes from the locked row and not from the caller.
static Result bookReceiptOnce(const Receipt &receipt, qint64 *advanceBalance)
{
    QSqlDatabase db = KVDBGlobal::database();
    // As the advance-money booking does: the locking reads then hold only the rows they name.
    KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
    if (!opened(tx))
        return Result::Failed;
    QSqlQuery sendout(db);
    if (!run(sendout,
            QStringLiteral("SELECT f_state, f_moneyleft, f_customerid, f_sendoutno FROM t_sendouts "
                           "WHERE f_id = ? FOR UPDATE"),
            { receipt.sendoutId }))
        return Result::Failed;
    if (!sendout.next())
        return Result::Vanished;
    const int state = sendout.value(0).toInt();
    const qint64 moneyLeft = sendout.value(1).toLongLong();
    const int customerId = sendout.value(2).toInt();
    const QString sendoutNo = sendout.value(3).toString();
    if (state != 2 && state != 3)
        return Result::WrongState;
    // Compares with the money left now and not with what the dialog showed. If it showed 100000
    // and another workstation has since booked 60000, a receipt of 50000 exceeds the remaining
    // 40000 and is refused.
    if (qint64(receipt.received) + receipt.discount > moneyLeft)
        return Result::TooMuch;

    // Read before the receipt and the discount are written, which is why both are subtracted by
    // hand for f_totalmoneyleft: 300000 open, 95000 received and 5000 discount store 200000.
    const qint64 openTotal = KVDBGlobal::getCustomerUnpaidMoney(customerId, false);
    QSqlQuery insert(db);
    if (!run(insert,
            QStringLiteral("INSERT INTO t_sendoutrecvmoney (f_sendoutid, f_recvmoney, f_addtime, f_loginname, "
                           "f_username, f_sendgoodsbackid, f_recvtype, f_totalmoneyleft, f_customerid, f_remark) "
                           "VALUES (?, ?, NOW(), ?, ?, 0, ?, ?, ?, ?)"),
            { receipt.sendoutId, receipt.received, KVSofaGlobal::currentLoginName().left(10),
                KVSofaGlobal::currentUserName().left(10), receipt.paymentType,
                openTotal - receipt.received - receipt.discount, customerId, receipt.remark.left(20) }))
        return Result::Failed;
    QSqlQuery discount(db);
    // The discount is added to earlier ones in the statement itself: 500 already given and 200 now
    // make 700.
    if (!run(discount, QStringLiteral("UPDATE t_sendouts SET f_moneyfree = f_moneyfree + ? WHERE f_id = ?"),
            { receipt.discount, receipt.sendoutId }))
        return Result::Failed;

    bool advanceBooked = false;
    // Type 8 also writes a negative advance entry, so 95000 received is booked as -95000. It uses
    // the same connection as the open transaction, and a refusal also drops the receipt and
    // discount written above.
    if (receipt.paymentType == 8) {
        KVSofaAdvanceMoney::Entry entry;
        entry.customerId = customerId;
        entry.amountFen = -qint64(receipt.received);
        entry.advanceTime = KVClock::currentDateTime();
        entry.paymentTypeId = 8;
        entry.remark = QCoreApplication::translate("KVSofaSendoutRecvMoneyDialog",
            "auto deduct from sendout recv money,sendoutno:%1")
                           .arg(sendoutNo);
        const KVSofaAdvanceMoney::Outcome outcome = KVSofaAdvanceMoney::book(db, entry);
        if (outcome.result == KVSofaAdvanceMoney::BelowZero) {
            // Callers that do not need the balance may pass a null pointer. Other results leave
            // the value untouched.
            if (advanceBalance)
                *advanceBalance = outcome.balanceBefore;
            return Result::AdvanceShort;
        }
        if (!outcome.ok()) {
            KVDBGlobal::showSqlError(outcome.error);
            return Result::Failed;
        }
        advanceBooked = true;
    }
    // Runs after the receipt and the discount are written so that the new figures include both.
    if (!KVDBGlobal::updateSendoutMoney(receipt.sendoutId, false) || !commit(tx))
        return Result::Failed;
    if (advanceBooked)
        KVDBGlobal::emitAdvanceMoneyListRefresh();
    KVDBGlobal::emitSendoutNeedRefresh(receipt.sendoutId);
    return Result::Done;
}

// Each write is one transaction; one that a deadlock broke off runs again.
int openUserSendout()
{
    return KVDBTransaction::retrying([] { return openUserSendoutOnce(); });
}

Result saveHeader(const Header &header)
{
    return KVDBTransaction::retrying([&] { return saveHeaderOnce(header); });
}

Result ship(int sendoutId, const QString &expressNo, const QDateTime &sendTime)
{
    return KVDBTransaction::retrying([&] { return shipOnce(sendoutId, expressNo, sendTime); });
}

Result cancelSendout(int sendoutId)
{
    return KVDBTransaction::retrying([&] { return cancelSendoutOnce(sendoutId); });
}

Result deleteLine(int lineId)
{
    return KVDBTransaction::retrying([&] { return deleteLineOnce(lineId); });
}

Result saveLine(Line &line)
{
    // The line is passed by reference so that the new id reaches the caller; a refused or failed
    // save leaves it unchanged.
    return KVDBTransaction::retrying([&] { return saveLineOnce(line); });
}

Result bookReceipt(const Receipt &receipt, qint64 *advanceBalance)
{
    return KVDBTransaction::retrying([&] { return bookReceiptOnce(receipt, advanceBalance); });
}

} // namespace KVSofaSendouts
