#pragma once

#include <QString>

/**
 * The writes of the common goods type names (t_commongoodsnames) that send-out lines pick their
 * type name from. The checks the names form makes are made again here, in the transaction of the
 * write, so that two workstations cannot pass them together.
 */
namespace KVSofaCommonGoodsNames {

/** The list never grows past this many names, the seeded ones included. */
constexpr int kMaxNames = 100;

enum class Result {
    Done, ///< stored and committed
    TooMany, ///< the list is full; nothing written
    Refused, ///< the name exists already or does not fit: nothing written, no box shown
    SystemName, ///< a seeded name, which stays; nothing written
    Vanished, ///< the name was deleted meanwhile
    Failed ///< a statement failed (the error box was shown); nothing written
};

/** Appends the name as typed (not trimmed). */
Result add(const QString &name);

/** Deletes a name that is not one of the seeded ones. */
Result remove(int id);

} // namespace KVSofaCommonGoodsNames
