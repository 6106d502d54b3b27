/*
 * Checks the monthly salary rules of KVDBGlobal against a real database. A test inserts staff, a
 * month, salary sheets, piecework and deductions, calls one rule, and reads the tables back with
 * plain SQL. The tests share the database, the clock and the application's connection, so each one
 * starts from cleared business tables and a fixed date. Failures are provoked with triggers,
 * renamed tables or a second connection, and these are taken away again before the results are
 * judged. Message boxes are recorded rather than assumed, because whether a rule speaks up is part
 * of what is checked.
 */
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvlockgate.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>

using namespace KVRulesFixture;

class TestSalaryRules : public QObject {
    Q_OBJECT
private slots:
    // The schema is created once for the whole run, while init and cleanup run around each test
    // and also around each data row. A row of formula_data therefore starts without the sheets of
    // the row before it.
    void initTestCase();
    void init();
    void cleanup();

    void formula_data();
    void formula();
    void noWorkDaysOfMonth_data();
    void noWorkDaysOfMonth();
    void countedRowsAreMarked();
    void completedSheetIsNeverRecomputed();
    void newMonthGetsSheets();
    void monthCreatedElsewhereMeanwhile();
    void monthInsertFailure();
    void regenerate();
    void recomputeWritesOnlyChangedMarks();
    void recalcFailureKeepsMarksAndSheet_data();
    void recalcFailureKeepsMarksAndSheet();
    void regenerateFailureKeepsTheSheets();
    void monthOpen();
    void monthOpenLookupFailure();
    void workDate_data();
    void workDate();
    void staffWorkTypeNames();
    void recomputationQueuesBehindABookingOfTheWorker();

private:
    // Returns the id of the new month row, which the sheets and the marks on work rows refer to.
    int addMonth(const QString& month, int complete = 0);
    // Returns 1 when the insert worked and 0 when it failed, not the id of the sheet. Tests find a
    // sheet through its month and staff member, or by being the only one in the table.
    int addSheet(
        int monthId, int staffId, int workDays = 0, int overHours = 0, int bonus = 0, int elseAdd = 0);
};

void TestSalaryRules::initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestDb::lastError())); }

void TestSalaryRules::init()
{
    // Several tests select from t_staffsalarys without a where clause and read the first row, so a
    // sheet left by an earlier test would be taken for their own.
    QVERIFY(clearBusinessTables());
    // The date rules depend on today, so it is pinned to 14 September 2021. This affects only code
    // that asks KVClock; now() inside the SQL statements is still the time of the database server.
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 9, 14), QTime(10, 30, 15)));
}

void TestSalaryRules::cleanup() { KVClock::reset(); }

int TestSalaryRules::addMonth(const QString& month, int complete)
{
    return insert(
        QStringLiteral("insert into t_staffsalarymonth(f_month,f_complete,f_addtime) values('%1',%2,now())")
            .arg(month)
            .arg(complete));
}

int TestSalaryRules::addSheet(int monthId, int staffId, int workDays, int overHours, int bonus, int elseAdd)
{
    return KVTestDb::exec(QStringLiteral(
               "insert into t_staffsalarys(f_monthid,f_staffid,f_workdays,f_overhours,f_salarybouns,"
               "f_salaryelseadd) values(%1,%2,%3,%4,%5,%6)")
                              .arg(monthId)
                              .arg(staffId)
                              .arg(workDays)
                              .arg(overHours)
                              .arg(bonus)
                              .arg(elseAdd))
        ? 1
        : 0;
}

// The cases pin down this calculation: base, allowance and food fee are scaled by worked days over
// days of the month; overtime is hours times the hourly rate. The count is base, allowance,
// overtime, piecework, bonus and additions, less food and deductions. The amount to send uses the
// same sum, but raises the earnings to the minimum before food and deductions come off.
void TestSalaryRules::formula_data()
{
    QTest::addColumn<QString>("workDaysOfMonth");
    QTest::addColumn<QList<int>>("staff"); // minimum, base, allowance, overtime per hour, food fee
    QTest::addColumn<QList<int>>("entered"); // work days, overtime hours, bonus, other additions
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("deducts");
    QTest::addColumn<QList<int>>("expected"); // base, allowance, food, overtime, count, send

    // 13 of 26 days give half of each: 520 becomes 260, 104 becomes 52 and the food fee 52 becomes
    // 26. The count is 260 + 52 - 26 = 286.
    QTest::newRow("half a month") << "26" << QList<int> { 0, 520, 104, 0, 52 } << QList<int> { 13, 0, 0, 0 }
                                  << 0 << 0 << QList<int> { 260, 52, 26, 0, 286, 286 };
    // 30 entered days count as 26, so the pay is the full 520 + 104 - 52 = 572 and not more than a
    // whole month.
    QTest::newRow("days capped at the month")
        << "26" << QList<int> { 0, 520, 104, 0, 52 } << QList<int> { 30, 0, 0, 0 } << 0 << 0
        << QList<int> { 520, 104, 52, 0, 572, 572 };
    // Without worked days even the food fee is zero, which leaves 500 + 100 + 50 = 650.
    QTest::newRow("no days: piecework, bonus and additions only")
        << "26" << QList<int> { 0, 520, 104, 0, 52 } << QList<int> { 0, 0, 100, 50 } << 500 << 0
        << QList<int> { 0, 0, 0, 0, 650, 650 };
    // 100 * 1 / 26 is 3.84 and is cut to 3, not rounded to 4.
    QTest::newRow("fraction dropped") << "26" << QList<int> { 0, 100, 0, 0, 0 } << QList<int> { 1, 0, 0, 0 }
                                      << 0 << 0 << QList<int> { 3, 0, 0, 0, 3, 3 };
    // The food fee is 260 / 26 = 10. The count is 150 - 10 - 20 = 120. For the amount to send, 150
    // is first raised to the minimum of 200, which gives 200 - 10 - 20 = 170. Applying the minimum
    // last would give 200 instead.
    QTest::newRow("minimum before food and deductions")
        << "26" << QList<int> { 200, 0, 0, 0, 260 } << QList<int> { 1, 0, 0, 0 } << 150 << 20
        << QList<int> { 0, 0, 10, 0, 120, 170 };
    // The configured value has blanks around it and must still be read as 20: 2000 * 10 / 20 =
    // 1000, plus 3 hours at 1500, makes 5500.
    QTest::newRow("overtime") << " 20 " << QList<int> { 0, 2000, 0, 1500, 0 } << QList<int> { 10, 3, 0, 0 }
                              << 0 << 0 << QList<int> { 1000, 0, 0, 4500, 5500, 5500 };
    // The result may go below zero: 100 - 400 stays -300 and is not cut off at 0.
    QTest::newRow("deductions above pay") << "26" << QList<int> { 0, 0, 0, 0, 0 } << QList<int> { 0, 0, 0, 0 }
                                          << 100 << 400 << QList<int> { 0, 0, 0, 0, -300, -300 };
}

void TestSalaryRules::formula()
{
    QFETCH(QString, workDaysOfMonth);
    QFETCH(QList<int>, staff);
    QFETCH(QList<int>, entered);
    QFETCH(int, pieces);
    QFETCH(int, deducts);
    QFETCH(QList<int>, expected);

    QVERIFY(
        KVTestDb::exec(QStringLiteral("update t_config set f_configvalue='%1' where f_id='WORKDAYOFMONTH'")
                           .arg(workDaysOfMonth)));
    const int worker = addStaff(QStringLiteral("Wu"), staff[0], staff[1], staff[2], staff[3], staff[4]);
    const int month = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(month, worker, entered[0], entered[1], entered[2], entered[3]));
    // For zero no row is inserted at all, so these cases also cover a total over no rows, which
    // must come out as 0.
    if (pieces)
        addWork(1, 1, 1, pieces, worker, QDate(2021, 9, 2));
    if (deducts)
        addDeduct(worker, deducts, QDate(2021, 9, 3));

    // The recorder has to exist before the call, since it can only report boxes raised during its
    // lifetime.
    KVMessageRecorder boxes;
    KVDBGlobal::recalcStaffMonthSalary(month, worker);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec(QStringLiteral(
        "select f_salarybase, f_salaryallowance, f_salaryfoodfee, f_salaryoverhours, f_salarycount, "
        "f_salarysend, f_salarymin, f_salarypieces, f_borrowdeduct, f_workdays, f_overhours, "
        "f_salarybouns, f_salaryelseadd from t_staffsalarys")));
    QVERIFY(q.next());
    // The order of the select list matters. Columns 0 to 5 match the expected list, 6 to 8 are the
    // minimum, the piecework and the deductions copied onto the sheet, and 9 to 12 are the entered
    // values.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(q.value(i).toInt(), expected[i]);
    QCOMPARE(q.value(6).toInt(), staff[0]);
    QCOMPARE(q.value(7).toInt(), pieces);
    QCOMPARE(q.value(8).toInt(), deducts);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(q.value(9 + i).toInt(), entered[i]); // the entered values stay as typed
}

// None of these values can serve as a divisor for the daily share. The recomputation must then
// leave everything as it is instead of writing zeros.
void TestSalaryRules::noWorkDaysOfMonth_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-3";
    QTest::newRow("not a number") << "abc";
}

void TestSalaryRules::noWorkDaysOfMonth()
{
    QFETCH(QString, value);
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_config set f_configvalue='%1' where f_id='WORKDAYOFMONTH'").arg(value)));
    const int worker = addStaff(QStringLiteral("Wu"), 0, 2600);
    const int month = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(month, worker, 26));
    // A recognisable amount is planted in the sheet. The sum of f_salarysend and f_salarybase
    // stays 777 only if neither column is written; a recomputation would put a share of the 2600
    // base there and replace the 777.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarys set f_salarysend=777")));
    const int work = addWork(1, 1, 1, 500, worker, QDate(2021, 9, 2));
    KVDBGlobal::recalcStaffMonthSalary(month, worker);
    // The mark is checked as well as the sheet, because work marked as counted without its amount
    // on the sheet would be a false record.
    QCOMPARE(number(QStringLiteral("select f_salarysend + f_salarybase from t_staffsalarys")), qint64(777));
    QCOMPARE(number(QStringLiteral("select f_monthidprepare from t_orderdetailwork where f_id=%1").arg(work)),
        qint64(0));
}

void TestSalaryRules::countedRowsAreMarked()
{
    // The amounts are chosen so that the total tells which rows were counted. Only 100 and 20
    // belong to August for this worker, so 120 is right, and any other row taken in by mistake
    // shows up as its own 4000, 8000, 16000 or 32000.
    const int worker = addStaff(QStringLiteral("Wu"));
    const int other = addStaff(QStringLiteral("Li"));
    const int august = addMonth(QStringLiteral("202108"));
    QVERIFY(addSheet(august, worker));

    const int lastDay = addWork(1, 1, 1, 100, worker, QDate(2021, 8, 31));
    // The completion time is the last second of August while the row was entered in September. It
    // must count for August, so the whole last day belongs to the month and f_addtime does not
    // decide.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_workcompletetime='2021-08-31 23:59:59', "
                       "f_addtime='2021-09-02 09:00:00' where f_id=%1")
            .arg(lastDay)));
    const int firstDay = addWork(1, 1, 2, 20, worker, QDate(2021, 8, 1));
    const int paid = addWork(1, 1, 3, 4000, worker, QDate(2021, 8, 5));
    // A row with f_monthid set is already settled with another month. It is neither counted again
    // nor given a new mark, so both columns keep 99.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_monthid=99, f_monthidprepare=99 where f_id=%1")
            .arg(paid)));
    const int september = addWork(1, 1, 4, 8000, worker, QDate(2021, 9, 1));
    const int others = addWork(1, 1, 5, 16000, other, QDate(2021, 8, 10));
    // Marked by an earlier computation of August, then re-dated into September.
    const int moved = addWork(1, 1, 6, 32000, worker, QDate(2021, 9, 3));
    // The stale mark has to go back to 0, otherwise the row would still look like part of August
    // although its amount is not on that sheet.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_monthidprepare=%1 where f_id=%2")
                               .arg(august)
                               .arg(moved)));

    // Deductions follow the same month limits as work: 7 falls in August, while 70 on the first of
    // September is left for the next month.
    const int deduct = addDeduct(worker, 7, QDate(2021, 8, 20));
    const int deductLater = addDeduct(worker, 70, QDate(2021, 9, 1));

    KVDBGlobal::recalcStaffMonthSalary(august, worker);
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys")), qint64(120));
    QCOMPARE(number(QStringLiteral("select f_borrowdeduct from t_staffsalarys")), qint64(7));
    const auto mark = [](const QString& table, int id) {
        return number(QStringLiteral("select f_monthidprepare from %1 where f_id=%2").arg(table).arg(id));
    };
    const QString works = QStringLiteral("t_orderdetailwork");
    QCOMPARE(mark(works, lastDay), qint64(august));
    QCOMPARE(mark(works, firstDay), qint64(august));
    QCOMPARE(mark(works, paid), qint64(99));
    QCOMPARE(mark(works, september), qint64(0));
    QCOMPARE(mark(works, others), qint64(0));
    QCOMPARE(mark(works, moved), qint64(0));
    QCOMPARE(mark(QStringLiteral("t_staffdeduct"), deduct), qint64(august));
    QCOMPARE(mark(QStringLiteral("t_staffdeduct"), deductLater), qint64(0));

    // Work added after the computation has no mark until the next one.
    const int late = addWork(1, 1, 1, 1, worker, QDate(2021, 8, 30));
    QCOMPARE(mark(works, late), qint64(0));
    // A second run counts the rows already marked for this month again together with the new one:
    // 120 + 1 = 121. Had it skipped marked rows, the total would be 1.
    KVDBGlobal::recalcStaffMonthSalary(august, worker);
    QCOMPARE(mark(works, late), qint64(august));
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys")), qint64(121));
}

void TestSalaryRules::completedSheetIsNeverRecomputed()
{
    const int worker = addStaff(QStringLiteral("Wu"), 0, 2600);
    const int month = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(month, worker, 26));
    // Only the sheet is completed here; its month stays open. The flag on the sheet alone must be
    // enough to keep both the amount and the marks unchanged.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarys set f_complete=1, f_salarysend=5")));
    const int work = addWork(1, 1, 1, 500, worker, QDate(2021, 9, 2));
    KVDBGlobal::recalcStaffMonthSalary(month, worker);
    QCOMPARE(number(QStringLiteral("select f_salarysend from t_staffsalarys")), qint64(5));
    QCOMPARE(number(QStringLiteral("select f_monthidprepare from t_orderdetailwork where f_id=%1").arg(work)),
        qint64(0));
}

void TestSalaryRules::newMonthGetsSheets()
{
    const int active = addStaff(QStringLiteral("Wu"), 300, 2600);
    const int left = addStaff(QStringLiteral("Li"), 100);
    // A disabled staff member must not get a sheet, which is why exactly one sheet is expected
    // below.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffs set f_enable=0 where f_id=%1").arg(left)));
    addWork(1, 1, 1, 500, active, QDate(2021, 7, 9));

    KVMessageRecorder boxes;
    int monthId = -1;
    // No row for July exists yet. The call creates the month and a sheet for the enabled worker,
    // and computes that sheet at once: the 500 of piecework entered beforehand is already on it.
    QVERIFY(KVDBGlobal::getSalaryMonthId(QDate(2021, 7, 31), monthId));
    QVERIFY(monthId > 0);
    QCOMPARE(text(QStringLiteral("select f_month from t_staffsalarymonth where f_id=%1").arg(monthId)),
        QStringLiteral("202107"));
    QCOMPARE(number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1").arg(monthId)),
        qint64(1));
    QCOMPARE(number(QStringLiteral("select f_staffid from t_staffsalarys where f_monthid=%1").arg(monthId)),
        qint64(active));
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys")), qint64(500));
    QCOMPARE(
        number(QStringLiteral("select f_salarysend from t_staffsalarys")), qint64(500)); // minimum 300 < 500

    int again = -1;
    // Another day of the same month must find the existing row; a second row for July would split
    // its work over two months.
    QVERIFY(KVDBGlobal::getSalaryMonthId(QDate(2021, 7, 1), again));
    QCOMPARE(again, monthId);
    QCOMPARE(number(QStringLiteral("select count(*) from t_staffsalarymonth")), qint64(1));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestSalaryRules::monthCreatedElsewhereMeanwhile()
{
    // Another workstation inserts the month in an open transaction: this one does not see the
    // row, its own insert waits on the key and fails once the other commits.
    OtherStation other(
        QStringLiteral("insert into t_staffsalarymonth(f_month,f_addtime) values('202108',now())"), 400);
    KVMessageRecorder boxes;
    int monthId = 0;
    // The outcome is only stored here and judged after the other station has finished, because a
    // failing QVERIFY leaves the test function at once.
    const bool found = KVDBGlobal::getSalaryMonthId(QDate(2021, 8, 3), monthId);
    QVERIFY(other.finish());
    QVERIFY(found);
    // The id must be that of the row the other station committed, so after its own insert fails
    // the call has to look the month up again.
    QCOMPARE(qint64(monthId),
        number(QStringLiteral("select f_id from t_staffsalarymonth where f_month='202108'")));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestSalaryRules::monthInsertFailure()
{
    QVERIFY(KVTestDb::exec(
        QStringLiteral("create trigger refuse_month before insert on t_staffsalarymonth for each row "
                       "signal sqlstate '45000' set message_text='refused'")));
    KVMessageRecorder boxes;
    int monthId = -1;
    const bool found = KVDBGlobal::getSalaryMonthId(QDate(2021, 6, 3), monthId);
    // The trigger is dropped before the first check on the result. A failing check returns
    // immediately, and a trigger left behind would make every later test that adds a month fail.
    QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger refuse_month")));
    QVERIFY(!found);
    // The id started at -1, so 0 shows that the call resets it on failure and does not leave the
    // caller's old value standing.
    QCOMPARE(monthId, 0);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary())); // no message for this insert
}

void TestSalaryRules::regenerate()
{
    const int worker = addStaff(QStringLiteral("Wu"), 0, 2600);
    const int second = addStaff(QStringLiteral("Li"));
    const int month = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(month, worker, 13, 2, 500, 60));
    QVERIFY(addSheet(month, second, 20));

    // One completed sheet blocks it and nothing changes.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_staffsalarys set f_complete=1 where f_staffid=%1").arg(second)));
    QVERIFY(!KVDBGlobal::generateMonthSalarys(month));
    // 13 + 20 entered days are still there. A rebuild would have set both to 0, so the sum shows
    // that nothing was deleted before the refusal.
    QCOMPARE(number(QStringLiteral("select sum(f_workdays) from t_staffsalarys")), qint64(33));

    // So does a completed month.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarys set f_complete=0")));
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarymonth set f_complete=1")));
    QVERIFY(!KVDBGlobal::generateMonthSalarys(month));
    QCOMPARE(number(QStringLiteral("select sum(f_workdays) from t_staffsalarys")), qint64(33));

    // An open month is rebuilt from scratch: the entered values are gone.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarymonth set f_complete=0")));
    // Added after the sheets were made, so the rebuild has to yield three sheets where there were
    // two. With a minimum of 900 and no work, the newcomer's amount to send is exactly 900.
    const int newcomer = addStaff(QStringLiteral("Zhao"), 900);
    QVERIFY(KVDBGlobal::generateMonthSalarys(month));
    QCOMPARE(number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1").arg(month)),
        qint64(3));
    QCOMPARE(
        number(QStringLiteral(
            "select sum(f_workdays + f_overhours + f_salarybouns + f_salaryelseadd) from t_staffsalarys")),
        qint64(0));
    QCOMPARE(
        number(QStringLiteral("select f_salarysend from t_staffsalarys where f_staffid=%1").arg(newcomer)),
        qint64(900));

    // A month id without its month row gets no sheets.
    QVERIFY(!KVDBGlobal::generateMonthSalarys(month + 100));
    QCOMPARE(
        number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1").arg(month + 100)),
        qint64(0));
}

// Computing a month again writes the piecework and deduction rows whose mark changes, no others:
// a month of a busy workshop has tens of thousands of rows.
void TestSalaryRules::recomputeWritesOnlyChangedMarks()
{
    // The recomputation needs a positive number of work days; without one it would leave the
    // sheets and marks alone and the test would prove nothing.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_config set f_configvalue='26' where f_id='WORKDAYOFMONTH'")));
    const int worker = addStaff(QStringLiteral("Wu"), 0, 2600);
    const int other = addStaff(QStringLiteral("Li"), 5000);
    const int month = addMonth(QStringLiteral("202109"));
    // Odd days go to one worker and even days to the other, ten rows each, with amounts from 101
    // to 120. Together with the row added below, 21 rows get marked by the first generation.
    for (int day = 1; day <= 20; ++day)
        addWork(1, 1, 1, 100 + day, day % 2 ? worker : other, QDate(2021, 9, day));
    addDeduct(worker, 30, QDate(2021, 9, 3));
    const int moved = addWork(1, 1, 2, 700, worker, QDate(2021, 9, 25));
    QVERIFY(KVDBGlobal::generateMonthSalarys(month));
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_monthidprepare=%1").arg(month)),
        qint64(21));

    // The triggers log the id of each row updated from now on, so the log shows which rows the
    // rule wrote and not just what they contain afterwards.
    QVERIFY(KVTestDb::exec(QStringLiteral("create table kvt_writes (f_table varchar(20), f_id bigint)")));
    QVERIFY(KVTestDb::exec(QStringLiteral("create trigger kvt_work_writes after update on t_orderdetailwork "
                                          "for each row insert into kvt_writes values('work', new.f_id)")));
    QVERIFY(KVTestDb::exec(QStringLiteral("create trigger kvt_deduct_writes after update on t_staffdeduct "
                                          "for each row insert into kvt_writes values('deduct', new.f_id)")));
    // One row moves out of the month; the rest stays as it was.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_orderdetailwork set f_workcompletetime='2021-10-02' where f_id=%1").arg(moved)));
    // Re-dating the row fired the trigger too. The log is emptied so that only the writes of the
    // recomputation remain.
    QVERIFY(KVTestDb::exec(QStringLiteral("delete from kvt_writes")));
    KVMessageRecorder boxes;
    // Both runs and their logs are collected first and compared only after the triggers and the
    // table are gone, so a failed comparison cannot leave them in the database for the next test.
    const bool whole = KVDBGlobal::generateMonthSalarys(month);
    const QString wholeWrites = KVTestDb::rows(QStringLiteral("select f_table, f_id from kvt_writes order by 1, 2"));
    QVERIFY(KVTestDb::exec(QStringLiteral("delete from kvt_writes")));
    const bool one = KVDBGlobal::recalcStaffMonthSalary(month, worker);
    const QString oneWrites = KVTestDb::rows(QStringLiteral("select f_table, f_id from kvt_writes order by 1, 2"));
    QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger kvt_work_writes")));
    QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger kvt_deduct_writes")));
    QVERIFY(KVTestDb::exec(QStringLiteral("drop table kvt_writes")));
    QVERIFY(whole);
    QVERIFY(one);
    // The whole month writes one row, the one whose mark goes back to 0. The run for a single
    // worker afterwards finds every mark right and writes none.
    QCOMPARE(wholeWrites, QStringLiteral("work,%1").arg(moved));
    QCOMPARE(oneWrites, QString());
    QCOMPARE(number(QStringLiteral("select f_monthidprepare from t_orderdetailwork where f_id=%1").arg(moved)),
        qint64(0));
    // Ten odd days give 1000 plus 1 + 3 + ... + 19 = 100, so 1100. The 700 of the re-dated row is
    // no longer in it.
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys where f_staffid=%1").arg(worker)),
        qint64(10 * 100 + 1 + 3 + 5 + 7 + 9 + 11 + 13 + 15 + 17 + 19));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestSalaryRules::recalcFailureKeepsMarksAndSheet_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("refused");
    // The marks were cleared before the sheet update fails: completing the month would leave
    // the work unpaid for good.
    QTest::newRow("sheet update") << "t_staffsalarys" << "1";
    // The condition refuses only updates that set a mark and lets those through that clear one.
    // The failure thus strikes after old marks may already be gone, which is the harder state to
    // restore.
    QTest::newRow("marking the counted work") << "t_orderdetailwork" << "NEW.f_monthidprepare>0";
}

void TestSalaryRules::recalcFailureKeepsMarksAndSheet()
{
    QFETCH(QString, table);
    QFETCH(QString, refused);
    const int worker = addStaff(QStringLiteral("Wu"));
    const int month = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(month, worker));
    const int work = addWork(1, 1, 1, 500, worker, QDate(2021, 9, 2));
    const int deduct = addDeduct(worker, 30, QDate(2021, 9, 3));
    QVERIFY(KVDBGlobal::recalcStaffMonthSalary(month, worker));
    // This row makes the next computation differ from the last one. Without it, a failed run and a
    // successful run would leave the same state and could not be told apart.
    addWork(1, 1, 2, 70, worker, QDate(2021, 9, 4)); // counted by the next computation
    // One line holds the marks of both work rows, the mark of the deduction, and piecework,
    // deductions and amount to send of the sheet, so a single comparison covers all that must
    // change together or not at all.
    const QString state = QStringLiteral(
        "select (select group_concat(f_monthidprepare order by f_id) from t_orderdetailwork), "
        "(select f_monthidprepare from t_staffdeduct where f_id=%1), "
        "(select concat(f_salarypieces, '/', f_borrowdeduct, '/', f_salarysend) from t_staffsalarys)")
                              .arg(deduct);
    const QString before = KVTestDb::rows(state);
    // The first work row and the deduction are marked and the new row is not: 500 - 30 = 470.
    QCOMPARE(before, QStringLiteral("%1,0,%1,500/30/470").arg(month));
    QVERIFY(work > 0);

    KVMessageRecorder boxes;
    {
        // The block limits how long writes are refused, so the repeated computation after it can
        // succeed.
        FailingWrites failing(table, QStringLiteral("update"), refused);
        QVERIFY(failing.isReady());
        QVERIFY(!KVDBGlobal::recalcStaffMonthSalary(month, worker));
    }
    // The user is told once about the failure, and not again for each step that is undone.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(KVTestDb::rows(state), before);

    // The failed attempt must not block a later one. The same call now counts both rows: 500 + 70
    // - 30 = 540, and all three marks are set.
    QVERIFY(KVDBGlobal::recalcStaffMonthSalary(month, worker));
    QCOMPARE(KVTestDb::rows(state), QStringLiteral("%1,%1,%1,570/30/540").arg(month));
}

void TestSalaryRules::regenerateFailureKeepsTheSheets()
{
    const int worker = addStaff(QStringLiteral("Wu"));
    const int month = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(month, worker, 13, 2, 500, 60));
    const int newcomer = addStaff(QStringLiteral("Zhao"), 900);
    const QString sheets = QStringLiteral(
        "select f_staffid, f_workdays, f_salarybouns from t_staffsalarys order by f_staffid");
    const QString before = KVTestDb::rows(sheets);

    KVMessageRecorder boxes;
    {
        // Only the newcomer's sheet is refused. Deleting the old sheets and inserting the other
        // worker's new one are let through, so the entered 13 days and the bonus of 500 survive
        // only if the whole rebuild is rolled back.
        FailingWrites failing(QStringLiteral("t_staffsalarys"), QStringLiteral("insert"),
            QStringLiteral("NEW.f_staffid=%1").arg(newcomer));
        QVERIFY(failing.isReady());
        QVERIFY(!KVDBGlobal::generateMonthSalarys(month));
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(KVTestDb::rows(sheets), before);
    // A transaction still open after the failure would take in the statements that follow and keep
    // its locks, so other stations would wait on it.
    QCOMPARE(KVTestDb::scalar(QStringLiteral("select @@in_transaction")).toInt(), 0);
}

void TestSalaryRules::monthOpen()
{
    const int worker = addStaff(QStringLiteral("Wu"));
    const int other = addStaff(QStringLiteral("Li"));
    int monthId = -1;
    // A month without a row counts as open, and the id is set to 0. Asking does not create the
    // month, unlike getSalaryMonthId; the insert of September below relies on that.
    QVERIFY(KVDBGlobal::isSalaryMonthOpen(QDate(2021, 9, 1), worker, monthId));
    QCOMPARE(monthId, 0);

    const int september = addMonth(QStringLiteral("202109"));
    QVERIFY(addSheet(september, worker));
    QVERIFY(addSheet(september, other));
    QVERIFY(KVDBGlobal::isSalaryMonthOpen(QDate(2021, 9, 30), worker, monthId));
    QCOMPARE(monthId, september);

    QVERIFY(KVTestDb::exec(
        QStringLiteral("update t_staffsalarys set f_complete=1 where f_staffid=%1").arg(worker)));
    // A completed sheet closes the month for its own worker only. The id is still filled in on
    // refusal, and the other worker remains free to book.
    QVERIFY(!KVDBGlobal::isSalaryMonthOpen(QDate(2021, 9, 30), worker, monthId));
    QCOMPARE(monthId, september);
    QVERIFY(KVDBGlobal::isSalaryMonthOpen(QDate(2021, 9, 30), other, monthId));

    // A completed month is closed for everybody, even for a worker who has no sheet in it.
    const int august = addMonth(QStringLiteral("202108"), 1);
    QVERIFY(!KVDBGlobal::isSalaryMonthOpen(QDate(2021, 8, 15), other, monthId));
    QCOMPARE(monthId, august);
}

void TestSalaryRules::monthOpenLookupFailure()
{
    addMonth(QStringLiteral("202109"));
    // With the table out of the way the lookup itself fails. That must not be mistaken for a month
    // without a row, which would count as open and let work be booked into a month that may be
    // completed.
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_staffsalarymonth to t_staffsalarymonth_off")));
    KVMessageRecorder boxes;
    int monthId = -1;
    const bool open = KVDBGlobal::isSalaryMonthOpen(QDate(2021, 9, 1), 1, monthId);
    int checkedId = -1;
    const bool allowed = KVDBGlobal::checkWorkCompleteDate(QDate(2021, 9, 1), 1, checkedId);
    // The name is restored before the checks, since a failed check would otherwise leave the later
    // tests without their month table.
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_staffsalarymonth_off to t_staffsalarymonth")));
    QVERIFY(!open);
    QCOMPARE(monthId, 0);
    QVERIFY(!allowed);
    QCOMPARE(boxes.count(), 3); // the error box twice, then the refusal
    QVERIFY(boxes.messages().at(0).text.startsWith(QStringLiteral("Database Error:")));
}

void TestSalaryRules::workDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    // The texts are compared word for word with the message box, so a change of wording in the
    // rule has to be made here as well.
    const QString future = QStringLiteral("work complete date cannot after today.");
    const QString old = QStringLiteral("work complete date must be less than six month.");
    const QString closed
        = QStringLiteral("work complete date month salary has been completed.cannot add piece work.");
    QTest::newRow("tomorrow") << QDate(2021, 9, 14) << QDate(2021, 9, 15) << future;
    QTest::newRow("today") << QDate(2021, 9, 14) << QDate(2021, 9, 14) << QString();
    // The limit is inclusive: for 14 September it is 14 March, and 13 March is the first date
    // refused.
    QTest::newRow("exactly six months back") << QDate(2021, 9, 14) << QDate(2021, 3, 14) << QString();
    QTest::newRow("a day more") << QDate(2021, 9, 14) << QDate(2021, 3, 13) << old;
    QTest::newRow("seven months back") << QDate(2021, 9, 14) << QDate(2021, 2, 14) << old;
    // 31 August less six months would be 31 February, which does not exist. The limit falls on the
    // last day of February instead, the 28th here and the 29th in the leap year 2020.
    QTest::newRow("month end back to February") << QDate(2021, 8, 31) << QDate(2021, 2, 28) << QString();
    QTest::newRow("month end, a day before") << QDate(2021, 8, 31) << QDate(2021, 2, 27) << old;
    QTest::newRow("leap year month end") << QDate(2020, 8, 31) << QDate(2020, 2, 29) << QString();
    QTest::newRow("leap year, a day before") << QDate(2020, 8, 31) << QDate(2020, 2, 28) << old;
    QTest::newRow("across the year") << QDate(2022, 1, 31) << QDate(2021, 7, 31) << QString();
    QTest::newRow("completed month") << QDate(2021, 9, 14) << QDate(2021, 8, 20) << closed;
    // An invalid date is refused with the text for dates that are too old rather than accepted or
    // passed on to the month lookup.
    QTest::newRow("no date") << QDate(2021, 9, 14) << QDate() << old;
}

void TestSalaryRules::workDate()
{
    QFETCH(QDate, today);
    QFETCH(QDate, date);
    QFETCH(QString, refusal);

    const int worker = addStaff(QStringLiteral("Wu"));
    addMonth(QStringLiteral("202108"), 1);
    // The month of the date gets an open row so that its id can be compared. August 2021 already
    // has its completed row, so that case uses a far month instead of adding the same month twice.
    const int open = addMonth(date.toString(QStringLiteral("yyyyMM")) == QLatin1String("202108")
            ? QStringLiteral("209901")
            : date.toString(QStringLiteral("yyyyMM")));
    // One second before midnight is the hardest moment for a rule that compares days. If the time
    // were taken into account, a date exactly six months back would already be too old.
    KVClock::setFixedDateTime(QDateTime(today, QTime(23, 59, 59)));

    KVMessageRecorder boxes;
    int monthId = -1;
    const bool accepted = KVDBGlobal::checkWorkCompleteDate(date, worker, monthId);
    QCOMPARE(accepted, refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(monthId, open);
    } else {
        // Only the first reason found is reported: one warning box, even where a date might break
        // more than one rule.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, refusal);
        QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    }
}

void TestSalaryRules::staffWorkTypeNames()
{
    const int worker = addStaff(QStringLiteral("Wu"));
    // A worker without work types gives an empty text.
    QCOMPARE(KVDBGlobal::getStaffWorkTypeNames(worker), QString());
    // The types are inserted as 5, 1, 3, and type 6 belongs to the next staff id. The result must
    // hold three names joined by commas and none from the other worker.
    QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_staffworktype values(%1,5),(%1,1),(%1,3),(%2,6)")
                               .arg(worker)
                               .arg(worker + 1)));
    QCOMPARE(KVDBGlobal::getStaffWorkTypeNames(worker), QString::fromUtf8("木工,缝工,扪工"));
}

// Another workstation books for the worker: it holds the month and the worker's sheet, as a
// booking does, and then marks his rows. A recomputation of his sheet meanwhile waits for the
// sheet before it touches those rows, so neither of the two is broken off as a deadlock.
void TestSalaryRules::recomputationQueuesBehindABookingOfTheWorker()
{
    const int worker = addStaff(QStringLiteral("Wu"));
    const int august = addMonth(QStringLiteral("202108"));
    QVERIFY(addSheet(august, worker));
    addWork(1, 1, 1, 100, worker, QDate(2021, 8, 5));
    QVERIFY(KVDBGlobal::recalcStaffMonthSalary(august, worker));

    // The id has to come from the connection the recomputation uses, because the other thread
    // searches the server's process list for exactly this connection.
    QSqlQuery id(KVDBGlobal::database());
    QVERIFY(id.exec(QStringLiteral("select connection_id()")) && id.next());
    const qint64 waiter = id.value(0).toLongLong();
    std::promise<bool> lockedPromise;
    std::future<bool> locked = lockedPromise.get_future();
    std::atomic<bool> sawWait { false };
    std::atomic<bool> marked { false };
    QString markError;
    // The second station runs in its own thread with its own connection: a Qt database connection
    // may only be used in the thread that opened it, and this thread will be blocked in the
    // recomputation.
    std::thread station([&] {
        const QString name = QStringLiteral("booking");
        {
            QSqlDatabase db = KVLockGate::openStation(name);
            QSqlQuery q(db);
            const bool ok = db.isOpen() && q.exec(QStringLiteral("start transaction"))
                && q.exec(QStringLiteral("select f_complete from t_staffsalarymonth where f_id=%1 for update").arg(august))
                && q.exec(QStringLiteral("select f_complete from t_staffsalarys where f_monthid=%1 and f_staffid=%2 "
                                         "for update")
                              .arg(august)
                              .arg(worker));
            // Sent on failure as well, otherwise the main thread would wait for the promise
            // forever. The recomputation starts only after this, so the locks are already held
            // when it asks for the sheet.
            lockedPromise.set_value(ok);
            // Until the recomputation waits for the sheet: for its lock, or for its update.
            QElapsedTimer patience;
            patience.start();
            // The wait is seen in the process list instead of guessed with a fixed pause. After 10
            // seconds the loop gives up, so the locks are released in any case and the test fails
            // on sawWait rather than hanging.
            while (ok && !sawWait && patience.elapsed() < 10000) {
                QSqlQuery list(db);
                sawWait = list.exec(QStringLiteral("select count(*) from information_schema.processlist where id=%1 "
                                                   "and (info like '%t_staffsalarys%for update%' "
                                                   "or info like 'update t_staffsalarys%')")
                                        .arg(waiter))
                    && list.next() && list.value(0).toInt() > 0;
                if (!sawWait)
                    QThread::msleep(5);
            }
            // This is the moment that matters. If the recomputation had locked the work rows
            // before waiting for the sheet, each side would now hold what the other needs, and the
            // server would break one off.
            marked = ok
                && q.exec(QStringLiteral("update t_orderdetailwork set f_monthidprepare=0 where f_staffid=%1 "
                                         "and f_monthid=0")
                              .arg(worker));
            markError = q.lastError().text();
            q.exec(QStringLiteral("commit"));
            db.close();
        }
        // Qt wants no query or database object of a connection left when it is removed, which is
        // why they live in the inner block that has just ended.
        QSqlDatabase::removeDatabase(name);
    });
    const bool lockTaken = locked.get();
    // A deadlock could be hidden by a successful repeat of the transaction. Comparing the counter
    // before and after shows that the first attempt went through.
    const int repeatsBefore = KVDBTransaction::retriesDone();
    const bool recomputed = KVDBGlobal::recalcStaffMonthSalary(august, worker);
    // Joined before any check: leaving the function with the thread still running would end the
    // program, and the thread uses local variables by reference. It also makes markError readable
    // without a lock.
    station.join();
    QVERIFY(lockTaken);
    QVERIFY(sawWait);
    QVERIFY2(marked, qPrintable(markError));
    QVERIFY(recomputed);
    QCOMPARE(KVDBTransaction::retriesDone(), repeatsBefore);
    // The booking reset the mark to 0 while the recomputation waited. The row must then be counted
    // once, giving 100 and not 0 or 200.
    QCOMPARE(number(QStringLiteral("select f_salarypieces from t_staffsalarys")), qint64(100));
}

KV_TEST_MAIN(TestSalaryRules)
#include "tst_salaryrules.moc"
