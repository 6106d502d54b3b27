#include "kvsofastaffdeducts.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvsofaglobal.h"
#include "kvsofasalarysheets.h"
#include "kvworkforcestore_p.h"

#include <QSqlQuery>
#include <QTime>

namespace KVSofaStaffDeducts {

namespace {

    Result bookOnce(const Deduct& deduct, int monthId)
    {
        // The booking and the sheet that counts it land together.
        KVDBTransaction tx;
        if (!KVWorkforceStore::started(tx))
            return Result::Failed;
        // Checked again under the month's and the sheet's locks: another workstation may have
        // completed them since the page checked the date.
        const KVSofaSalarySheets::Result open = KVSofaSalarySheets::lockOpenSheet(monthId, deduct.staffId);
        if (open != KVSofaSalarySheets::Result::Done)
            return open == KVSofaSalarySheets::Result::Closed ? Result::Closed : Result::Failed;
        if (!KVDBGlobal::execSQL(
                QStringLiteral(
                    "INSERT INTO t_staffdeduct (f_staffid, f_deducttype, f_amount, f_time, f_deducttime, "
                    "f_addtime, f_remark, f_loginname, f_username, f_monthid, f_monthidprepare) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                true,
                { deduct.staffId, deduct.typeId, deduct.amountFen, deduct.borrowDate,
                    QDateTime(deduct.deductDate, QTime(0, 0)), KVClock::currentDateTime(),
                    deduct.remark.left(50), KVSofaGlobal::currentLoginName().left(10),
                    KVSofaGlobal::currentUserName().left(10) }))
            return Result::Failed;
        if (!KVDBGlobal::recalcStaffMonthSalary(monthId, deduct.staffId))
            return Result::Failed;
        if (!KVWorkforceStore::committed(tx))
            return Result::Failed;
        return Result::Done;
    }

    Result removeOnce(int deductId, int staffId, int monthId)
    {
        // The row goes only while still unpaid (another workstation may have completed the month),
        // and the sheet that counted it is recomputed with it.
        KVDBTransaction tx;
        if (!KVWorkforceStore::started(tx))
            return Result::Failed;
        // The month and the worker's sheet before the row, in the order a completion takes them
        // before it marks the rows paid: otherwise each would hold what the other waits for.
        if (monthId >= 1
            && KVSofaSalarySheets::lockOpenSheet(monthId, staffId) == KVSofaSalarySheets::Result::Failed)
            return Result::Failed;
        QSqlQuery del(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(
                del, QStringLiteral("DELETE FROM t_staffdeduct WHERE f_id = ? AND f_monthid = 0"), { deductId }))
            return Result::Failed;
        if (del.numRowsAffected() < 1)
            return Result::Paid;
        if (monthId >= 1 && !KVDBGlobal::recalcStaffMonthSalary(monthId, staffId))
            return Result::Failed;
        if (!KVWorkforceStore::committed(tx))
            return Result::Failed;
        return Result::Done;
    }

} // namespace

Result book(const Deduct& deduct)
{
    int monthId = 0;
    if (!KVDBGlobal::getSalaryMonthId(deduct.deductDate, monthId) || monthId < 1)
        return Result::Failed;
    const Result result = KVDBTransaction::retrying([&] { return bookOnce(deduct, monthId); });
    if (result == Result::Done)
        KVDBGlobal::emitStaffSalaryChanged();
    return result;
}

Result remove(int deductId, int staffId, const QDateTime& deductTime)
{
    int monthId = 0;
    if (!KVDBGlobal::getSalaryMonthId(deductTime.date(), monthId))
        monthId = 0;
    const Result result = KVDBTransaction::retrying([&] { return removeOnce(deductId, staffId, monthId); });
    if (result == Result::Done && monthId >= 1)
        KVDBGlobal::emitStaffSalaryChanged();
    return result;
}

Result addType(const QString& name)
{
    return KVDBGlobal::execSQL(
               QStringLiteral("INSERT INTO t_staffdeducttype (f_typename) VALUES (?)"), false, { name })
        ? Result::Done
        : Result::Failed;
}

Result removeType(int typeId)
{
    // The use check is repeated in the delete: a deduction of this type may have been booked on
    // another workstation while the question was open.
    QSqlQuery del(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(del,
            QStringLiteral("DELETE FROM t_staffdeducttype WHERE f_id = ? AND f_system = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM t_staffdeduct WHERE f_deducttype = ?)"),
            { typeId, typeId }))
        return Result::Failed;
    return del.numRowsAffected() < 1 ? Result::InUse : Result::Done;
}

} // namespace KVSofaStaffDeducts
