#pragma once

#include <QSqlDatabase>
#include <QString>

/** Stock items and send-outs for the shipping tests. */
namespace KVShippingTest {
/** Logs in the seeded administrator (id 1) for the code that reads the current user. */
void loginAdmin();
/** A finished order line of the customer put into stock by the program's own rule; its unit
 *  price in fen. Returns the stock id (0 on failure). */
int finishedItem(int customerId, int onePriceFen = 100000, const QString &styleName = QString());
/** A returned piece in stock (no order), with its old price in fen. */
int returnedItem(int customerId, int oldPriceFen, const QString &goodsName = QStringLiteral("退货沙发"));
/** "reoutid,reoutdetailid,goodsenable" of a stock item. */
QString links(int goodsId);
/** A trigger that fails every change of f_column of t_table late in a write; dropped by clearFailure. */
bool failOnChange(const QString &table, const QString &column);
bool clearFailure();
/** Another workstation's connection to this executable's database under `name`, added on first
 *  use in the calling thread and not opened yet; remove it with QSqlDatabase::removeDatabase. */
QSqlDatabase otherStationConnection(const QString &name);
/** Runs one statement on another workstation's own connection, committed at once: a change that
 *  the program's connection meets between a check and its write. */
bool otherStationExec(const QString &sql);
} // namespace KVShippingTest
