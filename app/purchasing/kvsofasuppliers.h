#pragma once

#include <QSqlError>
#include <QString>

/**
 * The writes on suppliers (t_suppliers) of the supplier manager. Nothing here shows a message box
 * or emits a signal: the manager turns the results into its messages and announces the change.
 */
namespace KVSofaSuppliers {

enum Result {
    Done,
    PlaceholderExists, ///< a supplier still carries the placeholder name: nothing added
    NameTaken, ///< another supplier has the name: nothing saved
    InUse, ///< a purchase or payment names the supplier: nothing deleted
    Gone, ///< the supplier was deleted meanwhile: nothing written
    DatabaseError ///< a statement failed: nothing written (see error)
};

/** What the manager's form edits. */
struct Supplier {
    QString name;
    QString tel;
    QString address;
    QString remark;
    bool blackList = false;
};

/**
 * Adds a supplier named `placeholder` (pinyin "xgys") with the next auto number. When another
 * workstation takes the number or the name at the same moment, the next try carries a number
 * after both; a bounded number of tries.
 */
Result addPlaceholder(const QString& placeholder, QSqlError* error = nullptr);

/** Stores the form's values; the pinyin letters follow the name. */
Result save(int supplierId, const Supplier& supplier, QSqlError* error = nullptr);

/**
 * Deletes a supplier that no purchase or payment names. The manager checks this before its
 * question; here it is checked again under the supplier's lock, which every booking for the
 * supplier takes first, so a booking made meanwhile on another workstation keeps its supplier.
 */
Result remove(int supplierId, QSqlError* error = nullptr);

} // namespace KVSofaSuppliers
