// Salary rules: salary months and their sheets, the recomputation of one worker's sheet, and the
// check of the dates that piecework and deductions may be booked on.

#include "kvdbglobal.h"
#include "kvdbglobal_rules_p.h"

#include "kvclock.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvmessage.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <algorithm>

using namespace KVDBRules;

namespace {

QString monthKey(const QDate& date) { return date.toString(QStringLiteral("yyyyMM")); }

// Piecework and deductions belong to the month of their date; as a range so the column is compared as it is.
bool monthRange(const QString& month, QString& from, QString& to)
{
    const QDate first = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    if (!first.isValid())
        return false;
    from = first.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    to = first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return true;
}

// The rows an open sheet of that worker and month counts: unpaid and dated in the month.
const char* const kDeductsOfMonth = "f_staffid=? and f_monthid=0 and f_deducttime>=? and f_deducttime<?";
const char* const kWorksOfMonth
    = "f_staffid=? and f_monthid=0 and f_workcompletetime>=? and f_workcompletetime<?";

// A new sheet: inputs empty, the staff's current minimum copied.
const char* const kInsertSheet
    = "insert into t_staffsalarys(f_monthid,f_staffid,f_workdays,f_overhours,f_salarymin,"
      "f_salarybase,f_salaryallowance,f_salarybouns,f_salaryoverhours,f_salaryelseadd,"
      "f_salaryfoodfee,f_borrowdeduct,f_salarycount,f_salarysend,f_salarypieces,f_addtime) "
      "select ?,f_id,0,0,f_salarymin,0,0,0,0,0,0,0,0,0,0,now() from t_staffs where f_id=?";

// The open sheets of the month (or of one worker) computed together: the sums of the
// unpaid rows dated in the month, the formula in the server's integer arithmetic (divisions cut
// toward zero as in C++), and the marks of the rows counted. A mark is written only where it
// changes, so a month computed again touches only the rows that moved.
bool recalcOpenSheets(int monthId, const QString& from, const QString& to, int workDaysOfMonth, int staffId = 0)
{
    // One worker's sheet, or all of the month.
    const QString oneSheet = staffId > 0 ? QStringLiteral(" and s.f_staffid=%1").arg(staffId) : QString();
    const QString days = QStringLiteral("least(s.f_workdays, %1)").arg(workDaysOfMonth);
    const QString base = QStringLiteral("(t.f_salarybase * %1 div %2)").arg(days).arg(workDaysOfMonth);
    const QString allowance = QStringLiteral("(t.f_salaryallowance * %1 div %2)").arg(days).arg(workDaysOfMonth);
    const QString food = QStringLiteral("(t.f_salaryfoodfee * %1 div %2)").arg(days).arg(workDaysOfMonth);
    const QString overtime = QStringLiteral("(t.f_salaryoverhour * s.f_overhours)");
    // First the two sums, each read through the worker's key of unpaid rows by date; then the
    // formula from them (assignments of a statement over two tables come in no fixed order).
    const QString sums = QStringLiteral(
        "update t_staffsalarys s set "
        "s.f_salarypieces=(select coalesce(sum(w.f_workprice), 0) from t_orderdetailwork w "
        "where w.f_staffid=s.f_staffid and w.f_monthid=0 and w.f_workcompletetime>=? and w.f_workcompletetime<?), "
        "s.f_borrowdeduct=(select coalesce(sum(d.f_amount), 0) from t_staffdeduct d "
        "where d.f_staffid=s.f_staffid and d.f_monthid=0 and d.f_deducttime>=? and d.f_deducttime<?) "
        "where s.f_monthid=? and s.f_complete=0%1")
                             .arg(oneSheet);
    if (!exec(sums, { from, to, from, to, monthId }))
        return false;
    const QString gross = QStringLiteral("(s.f_salarypieces + s.f_salaryelseadd + %1 + s.f_salarybouns + %2 + %3)")
                              .arg(overtime, allowance, base);
    const QString taken = QStringLiteral("(%1 + s.f_borrowdeduct)").arg(food);
    const QString sheets = QStringLiteral(
        "update t_staffsalarys s join t_staffs t on t.f_id=s.f_staffid "
        "set s.f_salarymin=t.f_salarymin, s.f_salarybase=%1, s.f_salaryallowance=%2, s.f_salaryoverhours=%3, "
        "s.f_salaryfoodfee=%4, s.f_salarycount=%5 - %6, s.f_salarysend=greatest(%5, t.f_salarymin) - %6 "
        "where s.f_monthid=? and s.f_complete=0%7")
                               .arg(base, allowance, overtime, food, gross, taken, oneSheet);
    if (!exec(sheets, { monthId }))
        return false;
    // The rows of the workers with an open sheet: dated in the month they carry its mark, a mark of
    // this month on a row dated elsewhere is taken off.
    const auto marks = [&](const char* table, const char* dateColumn) {
        const QString inMonth = QStringLiteral("(r.%1>=? and r.%1<?)").arg(QLatin1String(dateColumn));
        if (staffId > 0) {
            // One worker's rows through the worker's key: a join would lock every unpaid row of
            // the workshop and deadlock with the other workers' bookings.
            return exec(QStringLiteral("update %1 r set r.f_monthidprepare=if(%2, ?, 0) "
                                       "where r.f_staffid=? and r.f_monthid=0 and (r.f_monthidprepare=? or %2) "
                                       "and r.f_monthidprepare<>if(%2, ?, 0)")
                            .arg(QLatin1String(table), inMonth),
                { from, to, monthId, staffId, monthId, from, to, from, to, monthId });
        }
        return exec(QStringLiteral("update %1 r join t_staffsalarys s on s.f_staffid=r.f_staffid "
                                   "and s.f_monthid=? and s.f_complete=0 "
                                   "set r.f_monthidprepare=if(%2, ?, 0) "
                                   "where r.f_monthid=0 and (r.f_monthidprepare=? or %2) "
                                   "and r.f_monthidprepare<>if(%2, ?, 0)")
                        .arg(QLatin1String(table), inMonth),
            { monthId, from, to, monthId, monthId, from, to, from, to, monthId });
    };
    return marks("t_orderdetailwork", "f_workcompletetime") && marks("t_staffdeduct", "f_deducttime");
}

bool generateSheets(int monthId)
{
    // The month row is locked first, as a completion locks it: a completion running meanwhile
    // ends before the checks below read its state, so they never delete the sheets it completed.
    QSqlQuery month = query();
    if (!run(month, QStringLiteral("select f_complete, f_month from t_staffsalarymonth where f_id=? for update"),
            { monthId }))
        return false;
    if (!month.next() || month.value(0).toInt() >= 1)
        return false; // no sheets for a month that does not exist or is completed
    QString from;
    QString to;
    if (!monthRange(month.value(1).toString(), from, to))
        return false;
    bool ok = false;
    const qint64 completedSheets
        = value64(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=? and f_complete>0"),
            { monthId }, 0, &ok);
    if (!ok || completedSheets > 0)
        return false;
    if (!exec(QStringLiteral("delete from t_staffsalarys where f_monthid=?"), { monthId }))
        return false;

    // Everybody employed, and a worker who has left but still has unpaid work or deductions dated
    // in the month: that money is still owed.
    QSqlQuery staffs = query();
    if (!run(staffs,
            QStringLiteral("select f_id from t_staffs t where f_enable=1 "
                           "or exists(select 1 from t_orderdetailwork w where w.f_staffid=t.f_id and w.f_monthid=0 "
                           "and w.f_workcompletetime>=? and w.f_workcompletetime<?) "
                           "or exists(select 1 from t_staffdeduct d where d.f_staffid=t.f_id and d.f_monthid=0 "
                           "and d.f_deducttime>=? and d.f_deducttime<?) order by f_id"),
            { from, to, from, to }))
        return false;
    QList<int> workers;
    while (staffs.next())
        workers.append(staffs.value(0).toInt());
    for (int worker : workers) {
        if (!exec(QLatin1String(kInsertSheet), { monthId, worker }))
            return false;
    }
    const int workDaysOfMonth = KVDBGlobal::getConfigValue(QStringLiteral("WORKDAYOFMONTH")).trimmed().toInt();
    if (workDaysOfMonth <= 0)
        return true; // the sheets stay empty, as a single worker's computation leaves them
    return recalcOpenSheets(monthId, from, to, workDaysOfMonth);
}

bool recalcSheet(int monthId, int staffId)
{
    if (!KVDBGlobal::ensureStaffSheet(monthId, staffId))
        return false;
    // The sheet row before the rows it counts, in the order bookings and the completion take
    // them, so that two computations of one worker queue up instead of deadlocking.
    QSqlQuery lock = query();
    if (!run(lock, QStringLiteral("select f_complete from t_staffsalarys where f_monthid=? and f_staffid=? for update"),
            { monthId, staffId }))
        return false;
    const int workDaysOfMonth = KVDBGlobal::getConfigValue(QStringLiteral("WORKDAYOFMONTH")).trimmed().toInt();
    if (workDaysOfMonth <= 0)
        return true;

    QSqlQuery sheet = query();
    if (!run(sheet,
            QStringLiteral("select 1 from t_staffsalarys s join t_staffs t on t.f_id=s.f_staffid "
                           "where s.f_monthid=? and s.f_staffid=? and s.f_complete=0"),
            { monthId, staffId }))
        return false;
    if (!sheet.next())
        return true; // no open sheet: nothing to compute
    bool ok = false;
    const QString month
        = valueText(QStringLiteral("select f_month from t_staffsalarymonth where f_id=?"), { monthId }, &ok);
    if (!ok)
        return false;
    QString from;
    QString to;
    if (month.isEmpty() || !monthRange(month, from, to))
        return true;

    return recalcOpenSheets(monthId, from, to, workDaysOfMonth, staffId);
}

} // namespace

bool KVDBGlobal::getSalaryMonthId(const QDate& date, int& monthId)
{
    const QString key = monthKey(date);
    const QString select = QStringLiteral("select f_id from t_staffsalarymonth where f_month=?");
    monthId = valueInt(select, { key });
    if (monthId >= 1)
        return true;
    if (!exec(QStringLiteral("insert into t_staffsalarymonth(f_month,f_addtime) values(?,now())"), { key },
            false)) {
        // Another workstation may have created the month at the same moment: take its row.
        monthId = valueInt(select, { key });
        return monthId >= 1;
    }
    monthId = valueInt(select, { key });
    if (monthId < 1)
        return false;
    generateMonthSalarys(monthId);
    return true;
}

bool KVDBGlobal::generateMonthSalarys(int monthId)
{
    // A month gets all its sheets or keeps the ones it had.
    return inTransaction([monthId] { return generateSheets(monthId); });
}

bool KVDBGlobal::recalcStaffMonthSalary(int monthId, int staffId)
{
    // The marks are cleared, counted and set again together: a failure in between would leave
    // rows unmarked that completing the month then never books as paid.
    return inTransaction([monthId, staffId] { return recalcSheet(monthId, staffId); });
}

bool KVDBGlobal::ensureStaffSheet(int monthId, int staffId)
{
    QSqlQuery month = query();
    if (!run(month, QStringLiteral("select f_month, f_complete from t_staffsalarymonth where f_id=?"), { monthId }))
        return false;
    if (!month.next() || month.value(1).toInt() > 0)
        return true; // no month, or a completed one: it gets no new sheets
    QString from;
    QString to;
    if (!monthRange(month.value(0).toString(), from, to))
        return true;
    bool ok = false;
    const qint64 sheets = value64(
        QStringLiteral("select count(*) from t_staffsalarys where f_monthid=? and f_staffid=?"), { monthId, staffId },
        0, &ok);
    if (!ok)
        return false;
    if (sheets > 0)
        return true;
    // A worker added after the month was made (or one who has left) books work or a deduction
    // in it: the booking must be counted, so the worker gets a sheet of the month.
    const qint64 works = value64(QStringLiteral("select count(*) from t_orderdetailwork where ")
            + QLatin1String(kWorksOfMonth),
        { staffId, from, to }, 0, &ok);
    if (!ok)
        return false;
    const qint64 deducts = value64(
        QStringLiteral("select count(*) from t_staffdeduct where ") + QLatin1String(kDeductsOfMonth),
        { staffId, from, to }, 0, &ok);
    if (!ok)
        return false;
    if (works + deducts == 0)
        return true;
    return exec(QLatin1String(kInsertSheet), { monthId, staffId });
}

bool KVDBGlobal::isSalaryMonthOpen(const QDate& date, int staffId, int& monthId)
{
    monthId = 0;
    QSqlQuery month = query();
    if (!run(month, QStringLiteral("select f_id, f_complete from t_staffsalarymonth where f_month=? limit 1"),
            { monthKey(date) }))
        return false; // a month whose state cannot be read is not open for booking
    if (!month.next())
        return true; // not created yet: open
    monthId = month.value(0).toInt();
    if (month.value(1).toInt() > 0)
        return false;
    bool ok = false;
    const qint64 completed = value64(
        QStringLiteral(
            "select count(*) from t_staffsalarys where f_monthid=? and f_staffid=? and f_complete>0"),
        { monthId, staffId }, 0, &ok);
    return ok && completed == 0;
}

bool KVDBGlobal::checkWorkCompleteDate(const QDate& date, int staffId, int& monthId)
{
    monthId = 0;
    const QDate today = KVClock::currentDate();
    QWidget* mainWindow = KVGlobal::getAppMainWindowWidget();
    if (date > today) {
        KVMessage::warning(mainWindow, tr("tip"), tr("work complete date cannot after today."));
        return false;
    }
    // The day exactly six calendar months back still passes (31 August goes back to 28 February).
    if (!date.isValid() || date < today.addMonths(-6)) {
        KVMessage::warning(mainWindow, tr("tip"), tr("work complete date must be less than six month."));
        return false;
    }
    if (isSalaryMonthOpen(date, staffId, monthId))
        return true;
    KVMessage::warning(mainWindow, tr("tip"),
        tr("work complete date month salary has been completed.cannot add piece work."));
    return false;
}

QString KVDBGlobal::getStaffWorkTypeNames(int staffId)
{
    QSqlQuery q = query();
    QStringList names;
    if (run(q,
            QStringLiteral(
                "select w.f_name from t_staffworktype s join t_worktype w on w.f_id=s.f_worktypeid "
                "where s.f_staffid=? order by w.f_id"),
            { staffId })) {
        while (q.next())
            names.append(q.value(0).toString());
    }
    return names.join(QLatin1Char(','));
}
