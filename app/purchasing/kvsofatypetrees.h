#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

/**
 * The writes of the two-level type trees: purchase types (t_purchasetype, used by t_purchases)
 * and account types (t_accounttype, used by t_accounts). Which tables a tree means is fixed here.
 * Nothing here shows a message box: the type managers turn the results into their messages.
 */
namespace KVSofaTypeTrees {

enum Tree { PurchaseTypes, AccountTypes };

enum Result {
    Done,
    InUse, ///< a row uses the type (or it is a system type): nothing deleted
    HasSubTypes, ///< the type has sub-types (added meanwhile on another workstation): nothing deleted
    Gone, ///< the type (or the parent of a new type) no longer exists: nothing written
    DatabaseError ///< a statement failed: nothing written (see error)
};

/** Adds "newtype" with an empty remark under the parent (0: a top-level type); its id, the
 *  greatest id plus 1 and also its order among its siblings, lands in newId. */
Result newType(Tree tree, int parentId, const QString& name, int& newId, QSqlError* error = nullptr);

/** Stores name and remark of the type. */
Result saveType(
    Tree tree, int typeId, const QString& name, const QString& remark, QSqlError* error = nullptr);

/**
 * Deletes a type that nothing uses, that has no sub-types and is not a system type. The dialog
 * checks this before its question; here it is checked again under the type's lock, so a type
 * used or given a sub-type on another workstation meanwhile stays.
 */
Result deleteType(Tree tree, int typeId, QSqlError* error = nullptr);

/** Locks the type's row on the connection for a row that is going to use it (inside the caller's
 *  transaction), so that it cannot be deleted before that row is committed. Gone when it does
 *  not exist. */
Result lockForUse(QSqlDatabase db, Tree tree, int typeId, QSqlError* error = nullptr);

} // namespace KVSofaTypeTrees
