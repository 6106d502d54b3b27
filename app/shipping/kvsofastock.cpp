/*
 * Reads and changes the stock items in t_goodsback. Splitting and merging share regroupOnce(),
 * which inserts the new items and retires the old ones; a return goes from loadReturnLine()
 * through returnedGoods() to returnLine(), which stores the item, marks the send-out line and
 * books a deduction. Each of these changes is one transaction that KVDBTransaction::retrying() may
 * run again, so the inner functions reset their output first. Conditional updates detect what
 * another workstation did in the meantime.
 */
#include "kvsofastock.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvsofaglobal.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTime>
#include <QVariant>

#include <algorithm>

namespace KVSofaStock {

namespace {

// The length to which a remark is cut, both in a new item and when a mark is added to a retired
// one.
const int kRemarkChars = 100;

bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, bool showError = true)
{
    return KVDBGlobal::execQuery(q, sql, values, showError);
}

// 1062 is MySQL's error for a duplicate entry in a unique index. insertGoods() retries on this
// error alone.
bool isDuplicateKey(const QSqlError &error) { return error.nativeErrorCode() == QLatin1String("1062"); }

// The key of a new row: milliseconds of the day on the real clock, so that a retry gets a new one.
int newRowKey() { return QTime::currentTime().msecsSinceStartOfDay(); }

} // namespace

// Returns false both for a failed statement and for an unknown id, and leaves goods untouched in
// either case.
bool loadGoods(int goodsId, Goods &goods)
{
    QSqlQuery q(KVDBGlobal::database());
    if (!run(q,
            QStringLiteral(
                "SELECT gb.f_id, gb.f_sendoutid, gb.f_sendoutdetailid, gb.f_customerid, gb.f_styleid, "
                "gb.f_stylecolorid, gb.f_princessdirection, gb.f_number, gb.f_oldprices, gb.f_backmoney, "
                "gb.f_receivablemoney, gb.f_goodstypename, gb.f_goodsname, gb.f_remark, gb.f_backtime, "
                "gb.f_structureinfo, gb.f_color, gb.f_width, gb.f_deepth, gb.f_goodsno, gb.f_goodsenable, "
                "gb.f_apartfrom_backid, gb.f_mergeto_backid, gb.f_orderid, gb.f_orderdetailid, c.f_name, "
                "s.f_stylename, sc.f_color AS f_stylecolorname "
                "FROM t_goodsback gb LEFT JOIN t_sendouts so ON so.f_id = gb.f_reoutid "
                "LEFT JOIN t_sendoutdetail sod ON sod.f_id = gb.f_reoutdetailid "
                "LEFT JOIN t_sofastyles s ON s.f_id = gb.f_styleid "
                "LEFT JOIN t_stylecolors sc ON sc.f_id = gb.f_stylecolorid "
                "LEFT JOIN t_customers c ON c.f_id = gb.f_customerid "
                "LEFT JOIN t_princessdirection pd ON pd.f_id = gb.f_princessdirection WHERE gb.f_id = ?"),
            { goodsId }))
        return false;
    if (!q.next())
        return false;
    int i = 0;
    // Reads the columns strictly by position, so the assignments below must follow the SELECT one
    // for one. NULLs from the outer joins turn into 0 or an empty text.
    auto next = [&q, &i] { return q.value(i++); };
    goods.id = next().toInt();
    goods.sendoutId = next().toInt();
    goods.sendoutDetailId = next().toInt();
    goods.customerId = next().toInt();
    goods.styleId = next().toInt();
    goods.styleColorId = next().toInt();
    goods.princessDirection = next().toInt();
    goods.number = next().toInt();
    goods.oldPrices = next().toInt();
    goods.backMoney = next().toInt();
    goods.receivableMoney = next().toInt();
    goods.goodsTypeName = next().toString();
    goods.goodsName = next().toString();
    goods.remark = next().toString();
    goods.backTime = next().toDateTime();
    goods.structureInfo = next().toString();
    goods.color = next().toString();
    goods.width = next().toInt();
    goods.deepth = next().toInt();
    goods.goodsNo = next().toString();
    goods.goodsEnable = next().toInt();
    goods.apartFromId = next().toInt();
    goods.mergeToId = next().toInt();
    goods.orderId = next().toInt();
    goods.orderDetailId = next().toInt();
    goods.customerName = next().toString();
    goods.styleName = next().toString();
    goods.styleColorName = next().toString();
    return true;
}

// Stores goods as a new row and gives back its id, found through the unique key in f_randfornew.
// goods.id is not written, and the two reout columns start at 0, the value retireGoods() requires.
// On failure key and newId are both 0.
bool insertGoods(const Goods &goods, int &key, int &newId)
{
    key = 0;
    newId = 0;
    // The values stand in the order of the column list in the INSERT, with the key appended last.
    // Texts are cut to fixed lengths here, so longer input is shortened without a message.
    const QVariantList columns { goods.sendoutId, goods.sendoutDetailId, goods.customerId, goods.styleId,
        goods.styleColorId, goods.princessDirection, goods.number, goods.oldPrices, goods.backMoney,
        goods.receivableMoney, goods.goodsTypeName.left(20), goods.goodsName.left(50),
        goods.remark.left(kRemarkChars), goods.backTime, goods.structureInfo.left(50), goods.color.left(50),
        goods.width, goods.deepth, goods.goodsNo.left(50), goods.goodsEnable, goods.apartFromId, goods.mergeToId,
        goods.orderId, goods.orderDetailId };
    const QString insert = QStringLiteral(
        "INSERT INTO t_goodsback (f_sendoutid, f_sendoutdetailid, f_customerid, f_styleid, f_stylecolorid, "
        "f_princessdirection, f_number, f_oldprices, f_backmoney, f_receivablemoney, f_goodstypename, "
        "f_goodsname, f_remark, f_backtime, f_structureinfo, f_color, f_width, f_deepth, f_goodsno, "
        "f_goodsenable, f_apartfrom_backid, f_mergeto_backid, f_orderid, f_orderdetailid, f_reoutid, "
        "f_reoutdetailid, f_randfornew) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, 0, 0, ?)");
    // f_randfornew is unique: a key another row holds fails the insert, and a later millisecond retries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The key is the millisecond of the day, so waiting one gives a different candidate. The
        // same number comes round every day, which is why an older row can hold it too.
        if (attempt > 0)
            QThread::msleep(1);
        const int candidate = newRowKey();
        QSqlQuery q(KVDBGlobal::database());
        // Errors stay quiet here because a duplicate key is an expected outcome.
        if (run(q, insert, QVariantList(columns) << candidate, false)) {
            key = candidate;
            // Read on the same connection, so the row is visible even though the caller's
            // transaction has not been committed.
            newId = KVDBGlobal::getSQLIntValue(
                QStringLiteral("SELECT f_id FROM t_goodsback WHERE f_randfornew = ?"), QStringLiteral("f_id"), 0,
                { candidate });
            if (newId > 0)
                return true;
            key = 0;
            return false;
        }
        // Any other error would fail again in the same way, so it is shown at once. A duplicate is
        // shown only after the hundredth attempt.
        if (!isDuplicateKey(q.lastError()) || attempt == 99) {
            KVDBGlobal::showQueryError(q);
            return false;
        }
    }
    return false;
}

// The return value says whether the statement ran, and retired whether the item was still
// available. An item that is already disabled, sent out again or merged matches no row, which is
// no SQL error.
bool retireGoods(int goodsId, int mergeToId, const QString &mark, bool &retired)
{
    retired = false;
    const QString text = mark.left(kRemarkChars);
    QSqlQuery q(KVDBGlobal::database());
    if (!run(q,
            QStringLiteral("UPDATE t_goodsback SET f_goodsenable = 0, f_mergeto_backid = ?, "
                           "f_remark = CONCAT(LEFT(COALESCE(f_remark, ''), GREATEST(0, ? - CHAR_LENGTH(?))), ?) "
                           "WHERE f_id = ? AND f_goodsenable = 1 AND f_reoutid = 0 AND f_mergeto_backid = 0"),
            { mergeToId, kRemarkChars, text, text, goodsId }))
        return false;
    // A matching row always changes, since f_goodsenable goes from 1 to 0, so a count of 1 is
    // proof that this call retired it.
    retired = q.numRowsAffected() == 1;
    return true;
}

// One attempt at a split or merge. A split points the new items back to the old one through
// apartFromId; a merge points the old items forward to the new one. Both lists must have at least
// one entry. The ids in newIds stand for stored rows only when the result is Done.
static RegroupResult regroupOnce(const QList<Goods> &fresh, const QList<int> &retiring, bool merge,
    const QString &mark, QList<int> &newIds)
{
    // A repeated run would otherwise append to the ids of the attempt before it.
    newIds.clear();
    KVDBTransaction tx(KVDBGlobal::database());
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return RegroupResult::Failed;
    }
    // Inserted before the old items are retired, because a merge writes the new id into them. The
    // loop copies each item, so the caller's data stays unchanged for another run.
    for (Goods goods : fresh) {
        goods.id = 0;
        goods.apartFromId = merge ? 0 : retiring.first();
        goods.mergeToId = 0;
        int key = 0;
        int id = 0;
        if (!insertGoods(goods, key, id))
            return RegroupResult::Failed;
        newIds.append(id);
    }
    // The retirement changes only an item that is still available: a stale list cannot split or
    // merge an item twice, nor one that a send-out line took meanwhile. Items are locked in the
    // order of their ids, so that two merges of one pair begun from either end wait for each
    // other instead of deadlocking.
    QList<int> inLockOrder = retiring;
    // Merging 9 into 4 and merging 4 into 9 both lock 4 first. If the same id is given twice, the
    // second pass finds it already disabled and the merge ends as Unavailable.
    std::sort(inLockOrder.begin(), inLockOrder.end());
    for (int goodsId : qAsConst(inLockOrder)) {
        bool retired = false;
        if (!retireGoods(goodsId, merge ? newIds.first() : 0, mark, retired))
            return RegroupResult::Failed;
        if (!retired) {
            newIds.clear();
            // Leaves without a commit, so the inserted items are not kept either.
            return RegroupResult::Unavailable;
        }
    }
    if (!tx.commit()) {
        KVDBGlobal::showSqlError(tx.lastError());
        newIds.clear();
        return RegroupResult::Failed;
    }
    return RegroupResult::Done;
}

// Both new items are stored and the old one is retired, or nothing changes. The id pointers are
// optional.
RegroupResult splitGoods(int goodsId, Goods first, Goods second, const QString &mark, int *firstId, int *secondId)
{
    QList<int> ids;
    const RegroupResult result = KVDBTransaction::retrying(
        [&] { return regroupOnce({ first, second }, { goodsId }, false, mark, ids); });
    // value() gives 0 for a missing entry, so an emptied list needs no check.
    if (firstId)
        *firstId = ids.value(0);
    if (secondId)
        *secondId = ids.value(1);
    return result;
}

// Both old items are retired and point to the new one; targetId is treated no differently from
// firstId.
RegroupResult mergeGoods(int firstId, int targetId, Goods merged, const QString &mark, int *newId)
{
    QList<int> ids;
    const RegroupResult result
        = KVDBTransaction::retrying([&] { return regroupOnce({ merged }, { firstId, targetId }, true, mark, ids); });
    if (newId)
        *newId = ids.value(0);
    return result;
}

// Loads a send-out line that can still be returned. A line with f_backgoodsbackid set is filtered
// out, so false can mean an error, an unknown id or a line already returned.
bool loadReturnLine(int detailId, ReturnLine &line)
{
    QSqlQuery q(KVDBGlobal::database());
    if (!run(q,
            QStringLiteral(
                "SELECT d.f_id, d.f_sendoutid, so.f_customerid, d.f_styleid, d.f_stylecolorid, "
                "d.f_princessdirection, d.f_number, d.f_prices, d.f_goodstypename, d.f_goodsname, so.f_sendoutno, "
                "c.f_name, s.f_stylename, gb.f_id, gb.f_goodsno, gb.f_structureinfo, gb.f_color, gb.f_width, "
                "gb.f_deepth FROM t_sendoutdetail d LEFT JOIN t_sendouts so ON so.f_id = d.f_sendoutid "
                "LEFT JOIN t_sofastyles s ON s.f_id = d.f_styleid LEFT JOIN t_customers c ON c.f_id = so.f_customerid "
                "LEFT JOIN t_princessdirection pd ON pd.f_id = d.f_princessdirection "
                "LEFT JOIN t_goodsback gb ON gb.f_id = d.f_sendgoodsbackid AND d.f_sendgoodsbackid > 0 "
                "WHERE d.f_id = ? AND d.f_backgoodsbackid = 0"),
            { detailId }))
        return false;
    if (!q.next())
        return false;
    int i = 0;
    // Read by position, as in loadGoods(): the assignments must keep the order of the SELECT.
    auto next = [&q, &i] { return q.value(i++); };
    line.detailId = next().toInt();
    line.sendoutId = next().toInt();
    line.customerId = next().toInt();
    line.styleId = next().toInt();
    line.styleColorId = next().toInt();
    line.princessDirection = next().toInt();
    line.number = next().toInt();
    line.prices = next().toInt();
    line.goodsTypeName = next().toString();
    line.goodsName = next().toString();
    line.sendoutNo = next().toString();
    line.customerName = next().toString();
    line.styleName = next().toString();
    line.goodsId = next().toInt();
    line.goodsNo = next().toString();
    line.structureInfo = next().toString();
    line.color = next().toString();
    line.width = next().toInt();
    line.deepth = next().toInt();
    return true;
}

// Fills a stock item from the line without storing it. backMoney, receivableMoney and remark are
// not set here; returnLine() treats receivableMoney as the deduction to book.
Goods returnedGoods(const ReturnLine &line)
{
    Goods goods;
    goods.sendoutId = line.sendoutId;
    goods.sendoutDetailId = line.detailId;
    goods.customerId = line.customerId;
    goods.styleId = line.styleId;
    goods.styleColorId = line.styleColorId;
    goods.princessDirection = line.princessDirection;
    goods.number = line.number;
    goods.oldPrices = line.prices;
    goods.goodsTypeName = line.goodsTypeName;
    goods.goodsName = line.goodsName;
    goods.backTime = KVClock::currentDateTime();
    goods.structureInfo = line.structureInfo;
    goods.color = line.color;
    goods.width = line.width;
    goods.deepth = line.deepth;
    // A line from stock item A12 comes back as A12T, and a line without a stock item gets just T.
    goods.goodsNo = line.goodsNo + QStringLiteral("T");
    // Goods without a style cannot be offered again.
    goods.goodsEnable = line.styleId > 0 ? 1 : 0;
    return goods;
}

// One attempt at a return: lock the send-out, insert the item, mark the line, book the deduction,
// commit. A refusal on the way returns before the commit, so the inserted item is not kept.
static ReturnResult returnLineOnce(const ReturnLine &line, const Goods &goods, int &newId)
{
    newId = 0;
    QSqlDatabase db = KVDBGlobal::database();
    KVDBTransaction tx(db);
    if (!tx.isOpen()) {
        KVDBGlobal::showSqlError(tx.lastError());
        return ReturnResult::Failed;
    }
    // The send-out row stays locked to the end: its money left is read once and booked against.
    QSqlQuery sendout(db);
    if (!run(sendout, QStringLiteral("SELECT f_state, f_moneyleft FROM t_sendouts WHERE f_id = ? FOR UPDATE"),
            { line.sendoutId }))
        return ReturnResult::Failed;
    // A missing send-out is reported like one in the wrong state.
    if (!sendout.next())
        return ReturnResult::WrongState;
    const int state = sendout.value(0).toInt();
    const qint64 moneyLeft = sendout.value(1).toLongLong();
    // States 2 to 4 are the shipped ones. State 1 is still being prepared and 5 is cancelled, so
    // neither has goods to take back.
    if (state < 2 || state > 4)
        return ReturnResult::WrongState;

    int key = 0;
    // Comes before the marking because the line stores the new item's id.
    if (!insertGoods(goods, key, newId))
        return ReturnResult::Failed;

    QSqlQuery mark(db);
    if (!run(mark,
            QStringLiteral("UPDATE t_sendoutdetail SET f_backgoodsbackid = ? WHERE f_id = ? AND f_backgoodsbackid = 0"),
            { newId, line.detailId }))
        return ReturnResult::Failed;
    // The condition on 0 lets only one of two returns of the same line through. The other changes
    // no row and ends here, before any money is booked.
    if (mark.numRowsAffected() != 1) {
        newId = 0;
        return ReturnResult::AlreadyReturned;
    }

    bool deductionLeft = false;
    const int deduction = goods.receivableMoney;
    // Without a positive deduction no receipt is written and the money stays as it is.
    if (deduction > 0) {
        // A deduction is booked whole or not at all. With 300 left and 500 to deduct the goods
        // still come back, and the result DoneDeductionLeft tells the caller that the money is
        // open; with exactly 500 left it is booked.
        if (moneyLeft < deduction) {
            deductionLeft = true;
        } else {
            // Read before the receipt is inserted, so the deduction is subtracted by hand: an open
            // total of 1000 and a deduction of 300 store 700 as the total left.
            const qint64 openTotal = KVDBGlobal::getCustomerUnpaidMoney(line.customerId, false);
            QSqlQuery receipt(db);
            if (!run(receipt,
                    QStringLiteral(
                        "INSERT INTO t_sendoutrecvmoney (f_sendoutid, f_recvmoney, f_addtime, f_loginname, "
                        "f_username, f_sendgoodsbackid, f_recvtype, f_totalmoneyleft, f_customerid) "
                        "VALUES (?, ?, NOW(), ?, ?, ?, 6, ?, ?)"),
                    { line.sendoutId, deduction, KVSofaGlobal::currentLoginName().left(10),
                        KVSofaGlobal::currentUserName().left(10), newId, openTotal - deduction, line.customerId }))
                return ReturnResult::Failed;
            // Called after the receipt row is in and within the same transaction, so the receipt
            // and the send-out's money are committed together.
            if (!KVDBGlobal::updateSendoutMoney(line.sendoutId, false))
                return ReturnResult::Failed;
        }
    }
    if (!tx.commit()) {
        KVDBGlobal::showSqlError(tx.lastError());
        newId = 0;
        return ReturnResult::Failed;
    }
    // Sent after the commit, because listeners such as the send-out list read the database again
    // at once and must find the finished state.
    KVDBGlobal::emitSendoutNeedRefresh(line.sendoutId);
    return deductionLeft ? ReturnResult::DoneDeductionLeft : ReturnResult::Done;
}

// One transaction; a deadlock runs it again.
ReturnResult returnLine(const ReturnLine &line, const Goods &goods, int &newId)
{
    return KVDBTransaction::retrying([&] { return returnLineOnce(line, goods, newId); });
}

} // namespace KVSofaStock
