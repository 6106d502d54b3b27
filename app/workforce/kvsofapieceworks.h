#pragma once

#include <QDate>
#include <QList>

/**
 * The write of quick piecework: open piece rows of one order and work type given to a worker as
 * done on a day, the states of their lines and order, then the worker's salary sheet.
 */
namespace KVSofaPieceWorks {

/** Assigns the pieces of `pieceIds` that nobody has taken meanwhile (another workstation may have)
 *  and are not yet counted in a salary; how many were taken, -1 when a statement failed (error
 *  shown, nothing written). The line and order states land in the same transaction. */
int assignQuick(int orderId, int workTypeId, int staffId, const QDate &date, const QList<int> &pieceIds);

} // namespace KVSofaPieceWorks
