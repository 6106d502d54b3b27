#include "kvsofastaffs.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvpinyinhelper.h"
#include "kvsofaglobal.h"
#include "kvsofasalarysheets.h"
#include "kvworkforcestore_p.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QTime>

namespace KVSofaStaffs {

Result addStaff(const QString& name)
{
    if (!KVDBGlobal::execSQL(
            QStringLiteral("INSERT INTO t_staffs (f_username, f_unamefirstpinyin, f_intime, f_addtime) "
                           "VALUES (?, 'ns', ?, ?)"),
            true, { name, KVClock::currentDateTime(), KVClock::currentDateTime() }))
        return Result::Failed;
    emit KVSofaGlobal::instance()->sig_StaffsChanged();
    return Result::Done;
}

Result saveStaff(const Staff& staff)
{
    // Sheets and the staff row change together: a sheet never shows pay from rates not stored.
    KVDBTransaction tx;
    if (!KVWorkforceStore::started(tx))
        return Result::Failed;
    // Locked, not counted after the update: an update that changes no value touches no row either.
    QSqlQuery lock(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(
            lock, QStringLiteral("SELECT f_id FROM t_staffs WHERE f_id = ? FOR UPDATE"), { staff.id }))
        return Result::Failed;
    if (!lock.next())
        return Result::Gone;
    const QString name = staff.name.trimmed();
    if (name.isEmpty()
        || !KVDBGlobal::execSQL(
            QStringLiteral(
                "UPDATE t_staffs SET f_username = ?, f_unamefirstpinyin = ?, f_workerno = ?, f_sex = ?, "
                "f_idnumber = ?, f_phone = ?, f_address = ?, f_salarymin = ?, f_salarybase = ?, "
                "f_salaryallowance = ?, f_salaryoverhour = ?, f_salaryfoodfee = ?, f_intime = ?, "
                "f_enable = ? WHERE f_id = ?"),
            false,
            { name, KVPinYinHelper::GetFirstLettersChineseSpell(name).left(10), staff.workerNo, staff.sex,
                staff.idNumber, staff.phone, staff.address, staff.salaryMinFen, staff.salaryBaseFen,
                staff.allowanceFen, staff.overHourFen, staff.foodFeeFen, QDateTime(staff.inTime, QTime(0, 0)),
                staff.enabled ? 1 : 0, staff.id }))
        return Result::Refused;
    QSqlQuery months(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(months,
            QStringLiteral(
                "SELECT s.f_monthid FROM t_staffsalarys s JOIN t_staffsalarymonth m ON m.f_id = s.f_monthid "
                "WHERE s.f_staffid = ? AND m.f_complete = 0"),
            { staff.id }))
        return Result::Failed;
    QList<int> monthIds;
    while (months.next())
        monthIds << months.value(0).toInt();
    for (int monthId : monthIds) {
        if (!KVDBGlobal::recalcStaffMonthSalary(monthId, staff.id))
            return Result::Failed;
    }
    if (!KVWorkforceStore::committed(tx))
        return Result::Failed;
    emit KVSofaGlobal::instance()->sig_StaffsChanged();
    return Result::Done;
}

Result deleteStaff(int staffId)
{
    KVDBTransaction tx;
    if (!KVWorkforceStore::started(tx))
        return Result::Failed;
    // Checked again: work or a deduction may have been booked for the worker on another
    // workstation while the question was open.
    if (!KVDBGlobal::canDeleteStaff(staffId))
        return Result::InUse;
    if (!KVDBGlobal::execSQL(QStringLiteral("DELETE FROM t_staffs WHERE f_id = ?"), true, { staffId })
        || !KVDBGlobal::execSQL(
            QStringLiteral("DELETE FROM t_staffworktype WHERE f_staffid = ?"), true, { staffId }))
        return Result::Failed;
    if (!KVWorkforceStore::committed(tx))
        return Result::Failed;
    emit KVSofaGlobal::instance()->sig_StaffsChanged();
    return Result::Done;
}

namespace {

Result setRateForAllOnce(Rate rate, qint64 fen, bool& sheetsChanged)
{
    KVDBTransaction tx;
    if (!KVWorkforceStore::started(tx))
        return Result::Failed;
    const QString column
        = rate == Rate::Base ? QStringLiteral("f_salarybase") : QStringLiteral("f_salaryfoodfee");
    // Open sheets follow the new rates at once, as a save of one worker does.
    QSqlQuery sheets(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(sheets,
            QStringLiteral("SELECT s.f_monthid, s.f_staffid FROM t_staffsalarys s "
                           "JOIN t_staffsalarymonth m ON m.f_id = s.f_monthid "
                           "WHERE m.f_complete = 0 AND s.f_complete = 0"),
            {}))
        return Result::Failed;
    QList<QPair<int, int>> open;
    while (sheets.next())
        open << qMakePair(sheets.value(0).toInt(), sheets.value(1).toInt());
    // The sheets first, in the order of the bookings (month, then sheet): a booking holds its
    // sheet while it reads the worker's rates, so rates taken first deadlocked with it.
    if (KVSofaSalarySheets::lockSheets(open) == KVSofaSalarySheets::Result::Failed)
        return Result::Failed;
    if (!KVDBGlobal::execSQL(QStringLiteral("UPDATE t_staffs SET %1 = ?").arg(column), true, { fen }))
        return Result::Failed;
    for (const auto& sheet : open) {
        if (!KVDBGlobal::recalcStaffMonthSalary(sheet.first, sheet.second))
            return Result::Failed;
    }
    if (!KVWorkforceStore::committed(tx))
        return Result::Failed;
    sheetsChanged = !open.isEmpty();
    return Result::Done;
}

} // namespace

Result setRateForAll(Rate rate, qint64 fen)
{
    // Every worker's row and every open sheet: bookings on other workstations hold some of them,
    // so a deadlock is likely under load and the whole change is repeated.
    bool sheetsChanged = false;
    const Result result = KVDBTransaction::retrying([&] { return setRateForAllOnce(rate, fen, sheetsChanged); });
    if (result == Result::Done && sheetsChanged)
        KVDBGlobal::emitStaffSalaryChanged();
    return result;
}

Result addWorkType(int staffId, int workTypeId)
{
    return KVDBGlobal::execSQL(
               QStringLiteral("INSERT INTO t_staffworktype (f_staffid, f_worktypeid) VALUES (?, ?)"), true,
               { staffId, workTypeId })
        ? Result::Done
        : Result::Failed;
}

Result removeWorkType(int staffId, int workTypeId)
{
    return KVDBGlobal::execSQL(
               QStringLiteral("DELETE FROM t_staffworktype WHERE f_staffid = ? AND f_worktypeid = ?"), true,
               { staffId, workTypeId })
        ? Result::Done
        : Result::Failed;
}

} // namespace KVSofaStaffs
