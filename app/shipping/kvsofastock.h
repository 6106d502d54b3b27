#pragma once

#include <QDateTime>
#include <QString>

/**
 * The writes on stock items (t_goodsback) beyond the send-out lines: taking a shipped line back
 * into stock, and the new items and retirements of a split or a merge. A return runs in one
 * transaction of its own, and so do a split and a merge; the single steps join the caller's. Database errors are shown through the database layer's error box.
 */
namespace KVSofaStock {

/** One stock item as the goods forms show and insert it; money in fen. */
struct Goods {
    int id = 0;
    int sendoutId = 0;
    int sendoutDetailId = 0;
    int customerId = 0;
    int styleId = 0;
    int styleColorId = 0;
    int princessDirection = 0;
    int number = 0;
    int oldPrices = 0;
    int backMoney = 0;
    int receivableMoney = 0;
    QString goodsTypeName;
    QString goodsName;
    QString remark;
    QDateTime backTime;
    QString structureInfo;
    QString color;
    int width = 0;
    int deepth = 0;
    QString goodsNo;
    int goodsEnable = 1;
    int apartFromId = 0;
    int mergeToId = 0;
    int orderId = 0;
    int orderDetailId = 0;
    // Shown only, from the joined tables.
    QString customerName;
    QString styleName;
    QString styleColorName;
};

/** Reads the item by id; false when the query failed (error shown) or there is no such row. */
bool loadGoods(int goodsId, Goods &goods);

/** Inserts the item as a new row (f_reoutid and f_reoutdetailid 0) under a fresh f_randfornew
 *  key; key and newId receive the row's key and id, both 0 on failure (error shown). */
bool insertGoods(const Goods &goods, int &key, int &newId);

/**
 * Retires an available item for a split (mergeToId 0) or a merge (the new item's id): it becomes
 * unavailable and its remark ends with `mark`, the old remark shortened when both do not fit.
 * Only an item still available, not taken by a send-out line and not merged is changed: `retired`
 * tells whether it was. False when the statement failed (error shown).
 */
bool retireGoods(int goodsId, int mergeToId, const QString &mark, bool &retired);

enum class RegroupResult {
    Done, ///< committed
    Unavailable, ///< an item was taken, split or merged meanwhile; nothing written
    Failed ///< a statement failed (error shown); nothing written
};

/** Splits the available item into the two new ones (taken from it, their origin set here): both
 *  inserted and the item retired with `mark`, all or nothing. The ids land in *firstId, *secondId. */
RegroupResult splitGoods(int goodsId, Goods first, Goods second, const QString &mark, int *firstId = nullptr,
    int *secondId = nullptr);

/** Merges two available items into `merged`: it is inserted and both retired with `mark`, pointing
 *  at it, all or nothing. Its id lands in *newId. */
RegroupResult mergeGoods(int firstId, int targetId, Goods merged, const QString &mark, int *newId = nullptr);

/** A shipped line as the goods-return form shows it; money in fen. */
struct ReturnLine {
    int detailId = 0;
    int sendoutId = 0;
    int customerId = 0;
    int styleId = 0;
    int styleColorId = 0;
    int princessDirection = 0;
    int number = 0;
    int prices = 0;
    QString goodsTypeName;
    QString goodsName;
    QString sendoutNo;
    QString customerName;
    QString styleName;
    // Of the stock item the line took, if any.
    int goodsId = 0;
    QString goodsNo;
    QString structureInfo;
    QString color;
    int width = 0;
    int deepth = 0;
};

/** Reads a line that is not yet returned; false when it is returned, missing or the query failed
 *  (error shown). */
bool loadReturnLine(int detailId, ReturnLine &line);

/** The returned item a line gives back, as the goods-return form starts it: the line's origin,
 *  style, sizes, names, number and price, its goods number followed by "T", back now, available
 *  when it has a style. The caller sets the money and may change number, names and remark. */
Goods returnedGoods(const ReturnLine &line);

enum class ReturnResult {
    Done, ///< committed, with the deduction booked as a receipt when there was one
    DoneDeductionLeft, ///< committed, but the send-out owes less than the deduction: no receipt
    AlreadyReturned, ///< another workstation returned the line first; nothing written
    WrongState, ///< the send-out no longer waits for payment; nothing written
    Failed ///< a statement failed (error shown); nothing written
};

/** Takes the line back: the new returned item (`goods`, its origin columns filled by the caller),
 *  the line's mark and, for a deduction, the type-6 receipt with the send-out's new totals. All or
 *  nothing. newId receives the new item's id. */
ReturnResult returnLine(const ReturnLine &line, const Goods &goods, int &newId);

} // namespace KVSofaStock
