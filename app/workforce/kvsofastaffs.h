#pragma once

#include <QDate>
#include <QString>

/**
 * The writes of workers and of the work types they do. A change of a worker's rates recomputes
 * his open salary sheets in the same transaction. Database errors are shown by the database
 * layer; refusals come back as results.
 */
namespace KVSofaStaffs {

enum class Result {
    Done, ///< stored and committed
    Gone, ///< the worker no longer exists (deleted on another workstation); nothing written
    Refused, ///< the row was not accepted (an empty or existing name); nothing written, no box shown
    InUse, ///< the worker has work or deductions booked; nothing written
    Failed ///< a statement failed (the error box was shown); nothing written
};

/** Adds a worker with the placeholder name `name`, in service from now. */
Result addStaff(const QString& name);

/** A worker as the staff form stores him; money in fen. */
struct Staff {
    int id = 0;
    QString name;
    QString workerNo;
    int sex = 0;
    QString idNumber;
    QString phone;
    QString address;
    qint64 salaryMinFen = 0;
    qint64 salaryBaseFen = 0;
    qint64 allowanceFen = 0;
    qint64 overHourFen = 0;
    qint64 foodFeeFen = 0;
    QDate inTime;
    bool enabled = true;
};

/** Stores the worker (locked first) and recomputes his sheets of open months. */
Result saveStaff(const Staff& staff);

/** Deletes a worker nobody's work or deduction refers to, with his work types; the check runs
 *  again inside the transaction (InUse). */
Result deleteStaff(int staffId);

/** The rates a change for every worker at once can set. */
enum class Rate { Base, FoodFee };

/** Sets the rate of every worker and recomputes every open sheet. */
Result setRateForAll(Rate rate, qint64 fen);

/** Gives the worker a work type, or takes it away. */
Result addWorkType(int staffId, int workTypeId);
Result removeWorkType(int staffId, int workTypeId);

} // namespace KVSofaStaffs
