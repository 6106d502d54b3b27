#pragma once

#include <QDateTime>
#include <QString>

/**
 * The writes of the send-out screens that touch several rows: creating a user's send-out,
 * cancelling it, saving and deleting its lines (with the stock items they take and release) and
 * booking a receipt, the send-out's own fields and its shipping. Each runs in one transaction and either lands whole or leaves nothing; the
 * change signals go out only after the commit. Database errors are shown through the database
 * layer's error box; refusals come back as results for the caller to explain.
 */
namespace KVSofaSendouts {

/** The id of the logged-in user's unfinished send-out; a new one (state 1, the month's next number)
 *  is created when there is none. 0 when nobody is logged in or the insert failed. */
int openUserSendout();

enum class Result {
    Done, ///< stored and committed
    WrongState, ///< the send-out is not (any more) in a state that allows this; nothing written
    GoodsTaken, ///< the stock item is no longer available; nothing written
    Vanished, ///< the line or send-out no longer exists; nothing written
    TooMuch, ///< the receipt and discount exceed the money left; nothing written
    AdvanceShort, ///< the customer's advance money does not cover the receipt; nothing written
    CustomerBusy, ///< the customer has another send-out waiting to ship; nothing written
    Failed ///< a statement failed (the error box was shown); nothing written
};

/** What the send-out form stores of the send-out itself. */
struct Header {
    int sendoutId = 0;
    int customerId = 0;
    QString recvAddress;
    QString remark;
};

/** Stores customer, receive address and remark; the send-out is then nobody's unfinished one.
 *  A new customer is refused while it has another send-out waiting to ship (CustomerBusy), and
 *  once the send-out has been shipped its customer stays (WrongState). Vanished when the send-out
 *  or the customer no longer exists. */
Result saveHeader(const Header &header);

/** Ships the send-out with the express text and time: state 1 becomes 2, and a send-out sent
 *  and not yet paid in full takes a new express number. WrongState when it was cancelled,
 *  emptied, left without customer or paid in full meanwhile; nothing is written then. */
Result ship(int sendoutId, const QString &expressNo, const QDateTime &sendTime);

/** Cancels a send-out waiting to ship: state 5, and the stock items of its lines available again. */
Result cancelSendout(int sendoutId);

/** Deletes one line of a send-out waiting to ship and releases the stock item it took. */
Result deleteLine(int lineId);

/** One line of a send-out as the line editor stores it; money in fen. */
struct Line {
    int id = 0; ///< 0 for a new line
    int sendoutId = 0;
    int goodsId = 0; ///< the stock item, 0 for free goods
    QString typeName;
    QString goodsName;
    int styleId = 0;
    int styleColorId = 0;
    QString color;
    int princessDirection = 0;
    int width = 0;
    int deepth = 0;
    int number = 0;
    int onePrice = 0;
    int prices = 0;
    QString remark;
    int packageNumber = 0;
    int comeBackGoods = 0; ///< 1 when the item is returned goods
};

/** Inserts or updates the line, releases the item an edited line held and takes the chosen one.
 *  On Done the line's id is written back into line.id. A send-out no longer waiting to ship takes
 *  no new line, and its lines keep their item, number and prices (WrongState). */
Result saveLine(Line &line);

/** One receipt against a send-out that waits for payment; money in fen. */
struct Receipt {
    int sendoutId = 0;
    int received = 0;
    int discount = 0;
    int paymentType = 0; ///< 8 takes the money from the customer's advance money
    QString remark;
};

/** Books the receipt, raises the discount, deducts advance money for type 8 and recomputes the
 *  send-out. AdvanceShort leaves the customer's balance in advanceBalance (fen). */
Result bookReceipt(const Receipt &receipt, qint64 *advanceBalance = nullptr);

} // namespace KVSofaSendouts
