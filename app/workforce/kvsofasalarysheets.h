#pragma once

#include <QList>
#include <QPair>
#include <QString>

/**
 * The writes of salary sheets: the inputs of an open sheet, and the completion of one worker's
 * sheet or of a whole month, which books every row the sheets counted as paid.
 *
 * A booking into a month (piecework, a deduction) and a completion meet on the same two locks,
 * taken in the same order: first the month row, then the worker's sheet. A booking therefore
 * either lands before the completion, which then counts it, or sees the month or sheet completed
 * and is refused; it never lands unpaid in a closed month.
 * Database errors are shown by the database layer; refusals come back as results.
 */
namespace KVSofaSalarySheets {

enum class Result {
    Done, ///< stored and committed
    Closed, ///< the month or the worker's sheet is completed (or gone); nothing written
    Failed ///< a statement failed (the error box was shown); nothing written
};

/** Inside the caller's open transaction: locks the month row, then the worker's sheet of it (until
 *  the transaction ends) and tells whether both are still open. A worker without a sheet yet is
 *  open: the booking's recomputation gives him one. */
Result lockOpenSheet(int monthId, int staffId);

/** Inside the caller's open transaction: locks the sheets (month id, worker id) in the order every
 *  booking takes them, month by month, each month row before its sheets. For a write that
 *  recomputes several sheets; completed ones are locked too. Failed when a statement failed. */
Result lockSheets(QList<QPair<int, int>> sheets);

/** The four inputs of a sheet that the grid edits one by one. */
enum class Input { WorkDays, OverHours, BonusFen, ElseAddFen };

/** Stores one input of an open sheet and recomputes it. False when the statement failed. */
bool storeInput(int monthId, int staffId, Input input, qint64 value);

/** The inputs of the sheet form; money in fen. */
struct Inputs {
    int workDays = 0;
    int overHours = 0;
    qint64 bonusFen = 0;
    qint64 elseAddFen = 0;
    QString remark;
};

/** Stores the inputs of an open sheet and recomputes it; Closed when the sheet was completed or
 *  deleted meanwhile. */
Result saveInputs(int monthId, int staffId, const Inputs& inputs);

/** Completes one worker's sheet (staffId > 0) or the whole month (staffId 0): the sheets are
 *  recomputed first, so exactly what they count is booked as paid. Closed when the month (or the
 *  sheet) was completed meanwhile. */
Result complete(int monthId, int staffId);

} // namespace KVSofaSalarySheets
