#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

/**
 * The writes of advances and deductions and of their types. A booking lands together with the
 * recomputation of the worker's sheet that counts it, under the locks of the month and the sheet
 * (see KVSofaSalarySheets). Database errors are shown by the database layer; refusals come back
 * as results.
 */
namespace KVSofaStaffDeducts {

enum class Result {
    Done, ///< stored and committed
    Closed, ///< the salary month or the worker's sheet is completed; nothing written
    Paid, ///< the deduction was paid with a completed salary (or is gone); nothing written
    InUse, ///< the type is used by a deduction or is a system type; nothing written
    Failed ///< a statement failed (the error box was shown, unless said otherwise); nothing written
};

/** One advance or deduction as the page books it; money in fen. */
struct Deduct {
    int staffId = 0;
    int typeId = 0;
    qint64 amountFen = 0;
    QDate borrowDate; ///< the day the money was lent
    QDate deductDate; ///< the salary month that deducts it
    QString remark;
};

/** Books the deduction into the month of its deduct date and recomputes the worker's sheet. */
Result book(const Deduct& deduct);

/** Deletes an unpaid deduction and recomputes the sheet of its month (Paid when it was paid). */
Result remove(int deductId, int staffId, const QDateTime& deductTime);

/** Adds a deduction type; Failed without an error box (the name may exist already). */
Result addType(const QString& name);

/** Deletes a type that no deduction uses and that is not a system type (InUse otherwise). */
Result removeType(int typeId);

} // namespace KVSofaStaffDeducts
