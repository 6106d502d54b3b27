#pragma once

#include <QDate>
#include <QString>

/**
 * The writes of production orders and their lines: saving the order's form (and numbering it),
 * adding or editing lines, deleting a line, cancelling and deleting an order. Each runs in one
 * transaction (joining the caller's), locks the rows its checks guard, and either lands whole or
 * leaves nothing; a deadlock runs it again. Database errors are shown through the database
 * layer's error box; refusals come back as results for the caller to explain. Nothing here emits
 * a signal: callers announce the change after a Done.
 */
namespace KVSofaOrders {

enum class Result {
    Done, ///< stored and committed
    Vanished, ///< the order no longer exists; nothing written
    LineVanished, ///< the line no longer exists; nothing written
    CustomerVanished, ///< the line's customer no longer exists; nothing written
    InUse, ///< work of the order or line was taken meanwhile, or its state forbids it; nothing written
    NoKey, ///< no free key for new lines came up within about a second; nothing written
    Failed ///< a statement failed (its error was shown); nothing written
};

/** The form of one order; money in fen, the work number in hundredths. */
struct Order {
    int id = 0;
    int styleId = 0;
    int styleColorId = 0;
    int workNumber = 0;
    int width = 0;
    int deepth = 0;
    qint64 onePriceFen = 0;
    QString detail;
    QString remark;
    QString color;
    QString structureInfo;
    QDate sendDate;
};

/**
 * Stores the form. A new style drops the order's price adjustments; a final save of an order in
 * editing (state 1) gives it the month's next number and state 2 and numbers its lines; the total
 * follows, and a changed work number re-prices the piecework.
 */
Result saveOrder(const Order &order, bool final);

/** Lines as the line editor stores them: a new request of `number` pieces (lineId 0) becomes that
 *  many lines of one piece, an edit changes one line. */
struct Lines {
    int orderId = 0;
    int lineId = 0;
    int customerId = 0;
    int direction = 0; ///< the chaise side
    int number = 0;
    QString remark;
};

/**
 * Inserts or updates the lines with their piecework rows, renumbers the order's lines and, for new
 * lines, updates the total and the customer's last use. On Failed the database's text is in
 * *errorText when a statement gave one.
 */
Result saveLines(const Lines &lines, QString *errorText = nullptr);

/** The key that the rows of one new-line save share: milliseconds since midnight, taken again
 *  every 10 ms while a line carries it. False when none came free within about a second. */
bool takeInsertKey(int &key);

/** Deletes a line with its piecework rows, renumbers the order's lines and updates its total and
 *  state. InUse when work of the line was taken (checked again under the lock of its rows). */
Result deleteLine(int orderId, int lineId);

/** Cancels an order in production (state 5) unless work of it was taken meanwhile (InUse). */
Result cancelOrder(int orderId);

/** Deletes an order in editing with its lines, piecework rows and price adjustments; InUse when
 *  its state is no longer 1 (it is locked first). */
Result deleteOrder(int orderId);

} // namespace KVSofaOrders
