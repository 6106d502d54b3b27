#pragma once

#include <QDate>
#include <QList>
#include <QVariantList>

#include "kvsofasalarysheets.h"

/**
 * The writes of piecework: open piece rows given to a worker as done on a day (quickly for one
 * order and work type, or any rows of the piecework list), the states of their lines and orders,
 * the worker's salary sheet; and the prices of an order's pieces. A booking holds the locks of
 * its salary month and the worker's sheet (see KVSofaSalarySheets), so it never lands in a month
 * completed meanwhile. Database errors are shown by the database layer; refusals come back as
 * results.
 */
namespace KVSofaPieceWorks {

/** assignQuick: a statement failed (error shown), nothing written. */
constexpr int kFailed = -1;
/** assignQuick: the salary month of the date or the worker's sheet is completed, nothing written. */
constexpr int kClosed = -2;

/** Assigns the pieces of `pieceIds` that nobody has taken meanwhile (another workstation may have)
 *  and are not yet counted in a salary; how many were taken, or kFailed or kClosed. The line and
 *  order states and the worker's sheet land in the same transaction. */
int assignQuick(int orderId, int workTypeId, int staffId, const QDate& date, const QList<int>& pieceIds);

/** Done, Closed (the salary month of the date or the worker's sheet is completed; nothing
 *  written) or Failed (the error box was shown; nothing written). */
using Result = KVSofaSalarySheets::Result;

/** Gives the piece rows `pieceIds` (assigned or not) to the worker as done on `date`; rows paid
 *  with a completed salary keep their owner. The sheets of the previous owners and of the worker
 *  are recomputed, the states of the lines and orders follow, all in one transaction. */
Result assignToStaff(int staffId, const QDate& date, const QVariantList& pieceIds);

/** Stores the price adjustment (fen) of one work type of an order and re-prices its pieces. */
Result setWorkAdjust(int orderId, int workTypeId, int adjustFen);

/** Stores the work number of an order (hundredths) and re-prices its pieces. */
Result setWorkNumber(int orderId, int workNumber);

} // namespace KVSofaPieceWorks
