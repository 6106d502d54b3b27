#pragma once

// The stored counts behind the page labels of the long lists. t_listcounts holds one row per
// counter; triggers on the counted tables keep each row equal to the COUNT(*) of its rows in the
// same transaction as every write, whatever program or statement makes it. A list shows the
// counter's figure while it shows its default filter and counts its rows for any other filter.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class KVWaitCursor;
class QWidget;

namespace KVListCounts {

/** Orders (t_orders) in the given state. */
QString orderState(int state);
/** Send-outs (t_sendouts) in the given state. */
QString sendoutState(int state);
/** Customers not deleted (f_delete = 0). */
QString activeCustomers();
/** Every advance-money movement (t_customer_advancemoney). */
QString advanceMoney();
/** Every purchase and payment row (t_purchases). */
QString purchases();

/** The goods of t_goodsback by where they came from: f_orderid = 0, f_orderid > 0, anything else. */
enum class Goods { Returned, FromOrders, Other };
/** Goods of the given origin, enabled (f_goodsenable = 1) or not. */
QString goods(Goods origin, bool enabled);

/** Every counter the triggers keep. */
QStringList names();

/** The statement that adds up the named counters, "SELECT ... WHERE f_name IN (?, ...)", with the
 *  names appended to values in the order of its placeholders. */
QString sumStatement(const QStringList& counters, QVariantList& values);

/** KVListPaging::recountPages with the sum of the named counters for the total. */
void recountPages(const QStringList& counters, int pageSize, int& pageCount, int& currentPage, KVWaitCursor& wait,
    QWidget* parent);

/** The statement that reads the named counters, "SELECT f_name, f_count ... WHERE f_name IN (?, ...)",
 *  with the names appended to values; a counter without its row gives no row. */
QString readStatement(const QStringList& counters, QVariantList& values);

/** A statement of one number: how many counters are missing or differ from the COUNT(*) of their
 *  rows. 0 on a sound database. */
QString checkStatement();

/** Sets every counter to the COUNT(*) of its rows (creating missing ones), in one statement that
 *  reads the counted rows with shared locks, so that a write on another connection waits for it. */
bool fill(const QSqlDatabase& db, QString* error = nullptr);

} // namespace KVListCounts
