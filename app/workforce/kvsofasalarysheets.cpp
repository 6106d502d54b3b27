/*
 * Locks, stores and completes salary sheets, with the state of month and sheet kept in f_complete
 * columns. Bookings call lockOpenSheet or lockSheets inside their own transaction, while complete
 * opens its own and goes from the month row to the sheets, recomputes them and then marks the
 * sheets and the rows they counted. Both paths share lockOpenMonth, which is what keeps the lock
 * order the same. The two input writers take no explicit lock and rely on f_complete = 0 in their
 * UPDATE instead.
 */
#include "kvsofasalarysheets.h"

#include <algorithm>

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvworkforcestore_p.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>

namespace KVSofaSalarySheets {

namespace {

    // Turns the enum into a column name from a fixed set. A column name can't be a bound
    // parameter, so storeInput puts this text into the statement itself, and it must never come
    // from input.
    const char* inputColumn(Input input)
    {
        switch (input) {
        case Input::WorkDays:
            return "f_workdays";
        case Input::OverHours:
            return "f_overhours";
        case Input::BonusFen:
            return "f_salarybouns";
        case Input::ElseAddFen:
            return "f_salaryelseadd";
        }
        return "f_workdays";
    }

    // Locks the month row (until the transaction ends): Done while the month is open.
    Result lockOpenMonth(int monthId)
    {
        QSqlQuery month(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(month,
                QStringLiteral("SELECT f_complete FROM t_staffsalarymonth WHERE f_id = ? FOR UPDATE"),
                { monthId }))
            return Result::Failed;
        // A month id without a row counts as closed too, so nothing can be booked into a month
        // that doesn't exist.
        if (!month.next() || month.value(0).toInt() >= 1)
            return Result::Closed;
        return Result::Done;
    }

    // The open sheets to complete, locked; false when a statement failed.
    bool lockSheetsToComplete(int monthId, int staffId, QList<int>& staffs)
    {
        // FOR UPDATE keeps these sheets from changing between the recomputation and the UPDATE
        // that completes them. For a whole month the rows are read in the order of the worker id,
        // the same order lockSheets uses within a month.
        QSqlQuery open(KVDBGlobal::database());
        if (staffId > 0) {
            if (!KVDBGlobal::execQuery(open,
                    QStringLiteral(
                        "SELECT f_staffid FROM t_staffsalarys WHERE f_monthid = ? AND f_staffid = ? "
                        "AND f_complete = 0 FOR UPDATE"),
                    { monthId, staffId }))
                return false;
        } else if (!KVDBGlobal::execQuery(open,
                       QStringLiteral(
                           "SELECT f_staffid FROM t_staffsalarys WHERE f_monthid = ? AND f_complete = 0 "
                           "ORDER BY f_staffid FOR UPDATE"),
                       { monthId })) {
            return false;
        }
        while (open.next())
            staffs << open.value(0).toInt();
        return true;
    }

    // Runs one attempt in its own transaction. An early return leaves tx uncommitted, so a result
    // other than Done must not be returned after the commit has succeeded.
    Result completeOnce(int monthId, int staffId)
    {
        KVDBTransaction tx;
        if (!KVWorkforceStore::started(tx))
            return Result::Failed;
        // The month row first, as every booking into the month takes it: a booking waiting on it
        // sees the month completed afterwards, one holding it is counted below.
        const Result month = lockOpenMonth(monthId);
        if (month != Result::Done)
            return month;
        QList<int> staffs;
        if (!lockSheetsToComplete(monthId, staffId, staffs))
            return Result::Failed;
        // A single sheet that is missing or already completed is refused here. A whole month with
        // no open sheets goes on, since its month row still has to be closed.
        if (staffId > 0 && staffs.isEmpty())
            return Result::Closed;

        // The sheets are recomputed first, inside the transaction, so exactly what they count is paid.
        for (int staff : staffs) {
            if (!KVDBGlobal::recalcStaffMonthSalary(monthId, staff))
                return Result::Failed;
        }
        // Read once, so the month and the sheets completed with it carry the same time.
        const QDateTime now = KVClock::currentDateTime();
        bool done = false;
        // For one worker the month row stays open, so the others can still be edited and
        // completed. In the counted rows f_monthid = 0 means unpaid and f_monthidprepare names the
        // month whose sheet counted them: completing worker 3 in month 7 turns his rows from 0/7
        // to 7/7 and leaves those with 0/8 alone. The chain stops at the first statement that
        // fails.
        if (staffId > 0) {
            done = KVDBGlobal::execSQL(
                       QStringLiteral("UPDATE t_staffsalarys SET f_complete = 1, f_completetime = ? "
                                      "WHERE f_monthid = ? AND f_staffid = ? AND f_complete = 0"),
                       true, { now, monthId, staffId })
                && KVDBGlobal::execSQL(
                    QStringLiteral("UPDATE t_staffdeduct SET f_monthid = ? "
                                   "WHERE f_staffid = ? AND f_monthid = 0 AND f_monthidprepare = ?"),
                    true, { monthId, staffId, monthId })
                && KVDBGlobal::execSQL(
                    QStringLiteral("UPDATE t_orderdetailwork SET f_monthid = ? "
                                   "WHERE f_staffid = ? AND f_monthid = 0 AND f_monthidprepare = ?"),
                    true, { monthId, staffId, monthId });
        } else {
            // Limits the payment to workers with a completed sheet in this month. If month 7 has
            // sheets for workers 3 and 5, a deduction of worker 9 prepared for month 7 keeps
            // f_monthid 0.
            const QString paidStaff = QStringLiteral("f_staffid IN (SELECT f_staffid FROM t_staffsalarys "
                                                     "WHERE f_monthid = ? AND f_complete >= 1)");
            QSqlQuery close(KVDBGlobal::database());
            if (!KVDBGlobal::execQuery(close,
                    QStringLiteral("UPDATE t_staffsalarymonth SET f_complete = 1, f_completetime = ? "
                                   "WHERE f_id = ? AND f_complete = 0"),
                    { now, monthId }))
                return Result::Failed;
            if (close.numRowsAffected() < 1)
                return Result::Closed;
            // The sheets must be marked before the other two statements, because paidStaff selects
            // on f_complete >= 1. The other way round, the rows of workers completed in this run
            // would not match and would stay unpaid. The month id is bound three times there: as
            // the new value, for f_monthidprepare and inside paidStaff.
            done = KVDBGlobal::execSQL(
                       QStringLiteral("UPDATE t_staffsalarys SET f_complete = 1, f_completetime = ? "
                                      "WHERE f_monthid = ? AND f_complete = 0"),
                       true, { now, monthId })
                && KVDBGlobal::execSQL(
                    QStringLiteral("UPDATE t_staffdeduct SET f_monthid = ? WHERE f_monthid = 0 "
                                   "AND f_monthidprepare = ? AND ")
                        + paidStaff,
                    true, { monthId, monthId, monthId })
                && KVDBGlobal::execSQL(
                    QStringLiteral("UPDATE t_orderdetailwork SET f_monthid = ? WHERE f_monthid = 0 "
                                   "AND f_monthidprepare = ? AND ")
                        + paidStaff,
                    true, { monthId, monthId, monthId });
        }
        if (!done)
            return Result::Failed;
        if (!KVWorkforceStore::committed(tx))
            return Result::Failed;
        return Result::Done;
    }

} // namespace

// Goes on past a Closed sheet, because the caller wants the locks and not a verdict on the sheets.
// The list is taken by value, so sorting doesn't touch the caller's copy.
Result lockSheets(QList<QPair<int, int>> sheets)
{
    // Pairs compare by month first, then by worker: (5,2), (4,9), (5,1) are locked as (4,9),
    // (5,1), (5,2). Two transactions that need the same sheets then wait for one another instead
    // of deadlocking.
    std::sort(sheets.begin(), sheets.end());
    for (const auto& sheet : sheets) {
        if (lockOpenSheet(sheet.first, sheet.second) == Result::Failed)
            return Result::Failed;
    }
    return Result::Done;
}

// A closed month returns before the sheet is read, so in that case just the month row is locked.
Result lockOpenSheet(int monthId, int staffId)
{
    const Result month = lockOpenMonth(monthId);
    if (month != Result::Done)
        return month;
    QSqlQuery sheet(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(sheet,
            QStringLiteral(
                "SELECT f_complete FROM t_staffsalarys WHERE f_monthid = ? AND f_staffid = ? FOR UPDATE"),
            { monthId, staffId }))
        return Result::Failed;
    while (sheet.next()) {
        if (sheet.value(0).toInt() >= 1)
            return Result::Closed;
    }
    return Result::Done;
}

// True means that the statement ran, not that a row changed: a completed sheet matches no row and
// keeps its old value.
bool storeInput(int monthId, int staffId, Input input, qint64 value)
{
    QSqlQuery update(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(update,
            QStringLiteral(
                "UPDATE t_staffsalarys SET %1 = ? WHERE f_monthid = ? AND f_staffid = ? AND f_complete = 0")
                .arg(QLatin1String(inputColumn(input))),
            { value, monthId, staffId }))
        return false;
    KVDBGlobal::recalcStaffMonthSalary(monthId, staffId);
    return true;
}

// Writes the five fields in one statement, so the form's values land together. The remark is cut
// to 100 characters. When no row was changed, the count decides: 1 open sheet means the values
// were the same and gives Done, 0 gives Closed.
Result saveInputs(int monthId, int staffId, const Inputs& inputs)
{
    QSqlQuery update(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(update,
            QStringLiteral(
                "UPDATE t_staffsalarys SET f_workdays = ?, f_overhours = ?, f_salarybouns = ?, "
                "f_salaryelseadd = ?, f_remark = ? WHERE f_monthid = ? AND f_staffid = ? AND f_complete = 0"),
            { inputs.workDays, inputs.overHours, inputs.bonusFen, inputs.elseAddFen, inputs.remark.left(100),
                monthId, staffId }))
        return Result::Failed;
    // No row touched is also what a save of unchanged values gives: only a sheet gone or
    // completed meanwhile (on another workstation) is a refusal.
    if (update.numRowsAffected() < 1
        && KVDBGlobal::getSQLIntValue(
               QStringLiteral("SELECT COUNT(*) AS f_open FROM t_staffsalarys "
                              "WHERE f_monthid = ? AND f_staffid = ? AND f_complete = 0"),
               QStringLiteral("f_open"), 1, { monthId, staffId })
            < 1)
        return Result::Closed;
    KVDBGlobal::recalcStaffMonthSalary(monthId, staffId);
    return Result::Done;
}

// The transaction and the list of workers are local to completeOnce, so a repeated run starts
// afresh, with new locks and a new look at what is still open.
Result complete(int monthId, int staffId)
{
    return KVDBTransaction::retrying([&] { return completeOnce(monthId, staffId); });
}

} // namespace KVSofaSalarySheets
