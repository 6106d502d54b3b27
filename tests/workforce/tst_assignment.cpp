// Piecework assignment through the piecework manager, and bookings into a salary month that another
// workstation completes at the same moment, against the real server with a fixed clock (15 December 2026).
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvlockgate.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofapieceworkdetaillistdialog.h"
#include "kvsofapieceworkmanagerdialog.h"
#include "kvsofapieceworks.h"
#include "kvsofaquickpieceworkdialog.h"
#include "kvsofasalarysheets.h"
#include "kvsofastaffdeducts.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastaffworktypelistdialog.h"
#include "kvsofastylelistdialog.h"
#include "kvstaffborrowdeductdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QTableView>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>

using namespace KVRulesFixture;

namespace {
// The cases derive their limits from this instant: 10 December lies before it in the same salary
// month, 20 November falls in the month before, and the six-month window reaches back to 15 June.
// Moving it means checking the literal dates in the SQL strings and the expected results too.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0));
const QDate kToday = kNow.date();
const QDate kNovember(2026, 11, 20);

// Finds the row by reading the first column as a number, so it suits only views that show the id
// there. Text that is no number reads as 0. Returns false when the view has no model or no row
// carries the id; otherwise it selects the first match, which sets off whatever the dialog ties to
// its selection.
bool selectById(QTableView* view, int id)
{
    QAbstractItemModel* m = view->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toInt() == id) {
            view->selectRow(r);
            return true;
        }
    }
    return false;
}

// The connection %1 is running its locking read of a month row (which cannot end while another
// connection holds that row's lock).
const char* const kWaitsForTheMonth = "select count(*) from information_schema.processlist where id=%1 "
                                      "and info like '%t_staffsalarymonth%for update%'";
// ... or its delete of a month's sheets (which cannot end while another connection is completing them).
const char* const kWaitsForTheMonthOrItsSheets
    = "select count(*) from information_schema.processlist where id=%1 "
      "and (info like '%t_staffsalarymonth%for update%' or info like 'delete from t_staffsalarys%')";

// What completing a month writes, as another workstation does it: the month, every sheet, and the
// rows the sheets counted booked as paid.
QStringList completeMonthStatements(int monthId)
{
    const QString id = QString::number(monthId);
    // The month row is written first, so its lock comes before those on the sheets and the booked
    // rows. The last two updates take just the rows with f_monthid=0 that were prepared for this
    // month, so a row already paid in some month keeps it. One arg() call fills both %1 marks.
    return { QStringLiteral("update t_staffsalarymonth set f_complete=1, f_completetime=now() where f_id=") + id,
        QStringLiteral("update t_staffsalarys set f_complete=1, f_completetime=now() where f_monthid=") + id,
        QStringLiteral("update t_orderdetailwork set f_monthid=%1 where f_monthid=0 and f_monthidprepare=%1").arg(id),
        QStringLiteral("update t_staffdeduct set f_monthid=%1 where f_monthid=0 and f_monthidprepare=%1").arg(id) };
}

// Opens no transaction itself: whether the four updates stand together is up to the caller. It
// stops at the first error and leaves what was already written for the caller to commit or drop.
// The database object is a handle, so passing it by value still uses the same connection.
bool completeMonthOn(QSqlDatabase db, int monthId)
{
    QSqlQuery q(db);
    for (const QString& sql : completeMonthStatements(monthId)) {
        if (!q.exec(sql))
            return false;
    }
    return true;
}

/**
 * Another workstation completing a salary month at the exact point: it holds the month row's lock
 * until the connection `waiter` waits for that lock, then completes the month and commits. A
 * booking that never waits for the month is not waited for longer than ten seconds; the month is
 * then completed after it. With `completeFirst` the completion is written (not committed) before
 * the wait, and `waitQuery` tells what the waiter may wait for.
 */
class MonthCompleter {
public:
    // Returns once the worker thread has reported on its lock, so code called after the
    // construction is sure to meet a month that is already locked. Tests check lockTaken() first,
    // because a failed lock ends the thread without any wait.
    MonthCompleter(
        int monthId, qint64 waiter, bool completeFirst = false, const char* waitQuery = kWaitsForTheMonth)
        : m_monthId(monthId)
        , m_waiter(waiter)
        , m_completeFirst(completeFirst)
        , m_waitQuery(waitQuery)
    {
        // The future is fetched before the thread starts. run() sets the promise on success and on
        // failure alike, so get() does not hang when the connection or the locking read fails.
        std::future<bool> locked = m_locked.get_future();
        m_thread = std::thread([this] { run(); });
        m_lockTaken = locked.get();
    }
    // A failed QVERIFY returns from the test early, and destroying a std::thread that is still
    // joinable ends the process. Joining here covers that path; after an explicit finish() it does
    // nothing.
    ~MonthCompleter() { finish(); }
    bool lockTaken() const { return m_lockTaken; }
    // Call this before reading sawTheWait() and completed(): their values are final only when the
    // thread has ended. It can take about ten seconds if the watched connection never waits.
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool sawTheWait() const { return m_sawWait; }
    bool completed() const { return m_completed; }

private:
    void run()
    {
        const QString name = QStringLiteral("completer");
        {
            // The connection is opened, used and closed on this thread, as Qt ties a connection to
            // the thread that created it. The inner block ends the lives of the database and query
            // handles before removeDatabase(), which would otherwise find the connection still in
            // use.
            QSqlDatabase db = KVLockGate::openStation(name);
            QSqlQuery q(db);
            // The explicit transaction keeps the row lock until the commit. With autocommit the
            // lock of "for update" would be gone as soon as the select ended, and nobody would
            // have to wait.
            const bool locked = db.isOpen() && q.exec(QStringLiteral("start transaction"))
                && q.exec(QStringLiteral("select f_id from t_staffsalarymonth where f_id=%1 for update")
                              .arg(m_monthId));
            // Without completeFirst there is nothing to write yet and this equals locked. With it,
            // the month and its sheets are changed but not committed, so their row locks are held
            // during the wait as well.
            const bool wroteFirst = locked && (!m_completeFirst || completeMonthOn(db, m_monthId));
            // From here the constructor returns and the test thread runs on in parallel. It must
            // come before the polling loop: the wait looked for there can only arise once the test
            // has gone on to its booking.
            m_locked.set_value(locked && wroteFirst);
            if (locked && wroteFirst) {
                QElapsedTimer patience;
                patience.start();
                while (!m_sawWait && patience.elapsed() < 10000) {
                    QSqlQuery trx(db);
                    // Asks the server's process list whether the watched connection is now inside
                    // the statement in question. arg() replaces only %1; the other percent signs
                    // in the text are SQL wildcards. A failed query counts as not waiting and is
                    // tried again after 5 ms.
                    m_sawWait = trx.exec(QString::fromLatin1(m_waitQuery).arg(m_waiter)) && trx.next()
                        && trx.value(0).toInt() > 0;
                    if (!m_sawWait)
                        QThread::msleep(5);
                }
                // This runs even when the loop ended by its time limit, so completed() can be true
                // while sawTheWait() is false; tests check both. With completeFirst just the
                // commit is left to do.
                m_completed
                    = (m_completeFirst || completeMonthOn(db, m_monthId)) && q.exec(QStringLiteral("commit"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    int m_monthId;
    qint64 m_waiter;
    bool m_completeFirst;
    // Kept as a bare pointer and read by the thread, so the text has to outlive it. The two
    // queries passed in this file are constants at file level.
    const char* m_waitQuery;
    std::promise<bool> m_locked;
    // Written by the constructing thread after the promise is fulfilled, so a plain bool is
    // enough. The two flags below are set by the worker while the object is already in use, hence
    // atomic.
    bool m_lockTaken = false;
    std::atomic<bool> m_sawWait { false };
    std::atomic<bool> m_completed { false };
    std::thread m_thread;
};

// Identifies the application's own connection, the one expected to show up as waiting in the
// process list. It is read on the test's thread and handed to the other thread as a number. A
// failed query gives 0.
qint64 connectionId()
{
    QSqlQuery q(KVDBGlobal::database());
    return q.exec(QStringLiteral("select connection_id()")) && q.next() ? q.value(0).toLongLong() : 0;
}
} // namespace

// Drives the dialogs and the booking classes against a small stock of rows that init() builds
// anew: one open order with two lines, one piecework row of 1000 (shown as 10) on each, and two
// workers who can do it. The expected sums follow from that: 1000 for one assigned row, 2000 for
// both. The tests on locking add a second connection and check both what the first one is told and
// what the tables hold afterwards.
class TestAssignment : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // Looks a widget up by type and object name among all descendants. It gives null when
        // either does not fit, and most callers use the result unchecked, so renaming a widget in
        // a form makes these tests crash rather than fail.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QTableView* piecesView(KVSofaPieceWorkManagerDialog& m)
    {
        // The style, staff and piecework lists each call their table "tableView", so the search
        // has to start at the list and not at the manager.
        return child<QTableView>(m.pieceWorkList(), "tableView");
    }
    static qint64 pieces(int monthId, int staffId)
    {
        // Reads the stored sheet, not what a dialog shows. The amount is in hundredths: two rows
        // at a price of 1000 give 2000.
        return number(
            QStringLiteral("select f_salarypieces from t_staffsalarys where f_monthid=%1 and f_staffid=%2")
                .arg(monthId)
                .arg(staffId));
    }
    static int monthOf(const QDate& date)
    {
        // Tests call this before they lock or update a month by its id. It is more than a date
        // calculation: the regeneration test counts two December sheets straight after it.
        int id = 0;
        KVDBGlobal::getSalaryMonthId(date, id);
        return id;
    }

    int m_style = 0;
    int m_order = 0;
    int m_a = 0;
    int m_b = 0;
    // The ids of the piecework rows in ascending order, two after init(). first() is the row that
    // tests mark as paid or give away beforehand, last() the one left as it was.
    QList<int> m_works;

    // The manager on style S, the worker and his first work type.
    void choose(KVSofaPieceWorkManagerDialog& manager, int staffId)
    {
        // QVERIFY in a helper returns from the helper alone. If a row is not found the test is
        // marked as failed, but the caller still carries on with whatever is selected.
        QVERIFY(selectById(child<QTableView>(manager.styleList(), "tableView"), m_style));
        QVERIFY(selectById(child<QTableView>(manager.staffList(), "tableView"), staffId));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVTestDb::writeSettings();
        // The limits that assignmentDateWindow() expects, today and six months back, hold only
        // while the application takes its date from this clock.
        KVClock::setFixedDateTime(kNow);
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
    }
    // Runs before each test function and again for each data row, so the four cases of assign() do
    // not see each other's bookings. If a check fails here, Qt Test skips the test function.
    void init()
    {
        QVERIFY(clearBusinessTables());
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        m_style = addStyle(QStringLiteral("款S"));
        addStyleWork(m_style, 1, 1000);
        addStyle(QStringLiteral("完工款")); // its only order is complete: not offered here
        m_order = addOrder(m_style, 0, 2);
        // The id of the second style was not kept: this relies on it being the one right after
        // m_style. Adding another style between the two calls would give this completed order to
        // the wrong style.
        addOrder(m_style + 1, 0, 4);
        const int customer = addCustomer(QStringLiteral("客"));
        for (int i = 1; i <= 2; ++i) {
            const int line = addLine(m_order, customer);
            KVTestDb::exec(
                QStringLiteral("update t_orderdetail set f_detailno='L-0%1' where f_id=%2").arg(i).arg(line));
        }
        // Creates the piecework rows from the order's lines and the style's work, so both must
        // exist by now. Two lines times one work make the two rows read into m_works below.
        KVDBGlobal::rebuildOrderPieceWorks(m_order);
        m_works.clear();
        QSqlQuery q(KVTestDb::db());
        q.exec(QStringLiteral("select f_id from t_orderdetailwork order by f_id"));
        while (q.next())
            m_works << q.value(0).toInt();
        m_a = addStaff(QStringLiteral("甲"));
        m_b = addStaff(QStringLiteral("乙"));
        // Gives both workers the work type of the style's single work. Without it their piecework
        // lists would stay empty, as they do for the worker in managerChain().
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into t_staffworktype values(%1,1),(%2,1)").arg(m_a).arg(m_b)));
    }

    void managerChain()
    {
        // Added before the manager is built, so that its staff list can offer him.
        const int bare = addStaff(QStringLiteral("无工种"));
        KVSofaPieceWorkManagerDialog manager;
        // Two styles exist, but just one has an open order.
        QCOMPARE(child<QTableView>(manager.styleList(), "tableView")->model()->rowCount(), 1);
        choose(manager, m_a);
        QCOMPARE(child<QLabel>(manager.pieceWorkList(), "lblCurrentStaffName")->text(), QStringLiteral("甲"));
        QCOMPARE(piecesView(manager)->model()->rowCount(), 2);
        QCOMPARE(child<QLabel>(manager.pieceWorkList(), "lblPageInfo")->text(), QStringLiteral("1/1"));
        auto* add = child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork");
        QVERIFY(!add->isEnabled());
        piecesView(manager)->selectRow(0);
        // One row is selected, and its stored price of 1000 appears as 10.
        QCOMPARE(child<QLabel>(manager.pieceWorkList(), "lblSelectDetailInfo")->text(),
            QStringLiteral("1 rows selected.work number count:1.work prices:10"));
        QVERIFY(add->isEnabled());
        // Reverse select on two rows with the first selected leaves the second.
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnReverseSelect"), Qt::LeftButton);
        QCOMPARE(piecesView(manager)->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(piecesView(manager)->selectionModel()->selectedRows().first().row(), 1);

        // A worker without work types: the list empties and no one is shown as current.
        QVERIFY(selectById(child<QTableView>(manager.staffList(), "tableView"), bare));
        QCOMPARE(piecesView(manager)->model()->rowCount(), 0);
        QVERIFY(child<QLabel>(manager.pieceWorkList(), "lblCurrentStaffName")->text().isEmpty());
        QVERIFY(!add->isEnabled());

        // Show-all lists every open piece and offers no Add.
        child<QCheckBox>(manager.pieceWorkList(), "cbShowAllUncompleteDetail")->setChecked(true);
        // The worker without work types is still the one selected, yet both rows appear: this view
        // does not depend on the worker.
        QCOMPARE(piecesView(manager)->model()->rowCount(), 2);
        // The manager is never shown in this test, so isVisible() would be false for any of its
        // widgets. isHidden() is true only if the button itself was hidden.
        QVERIFY(add->isHidden());
    }

    void assign_data()
    {
        QTest::addColumn<int>("before"); // 0 unassigned, 1 A in November, 2 one row paid to A in November
        QTest::addColumn<bool>("toB");
        QTest::addColumn<bool>("asked");
        QTest::newRow("unassigned to A") << 0 << false << false;
        QTest::newRow("A in M1 to B in M2") << 1 << true << true;
        QTest::newRow("A in M1 to A in M2") << 1 << false << true;
        QTest::newRow("a paid row in the selection") << 2 << true << true;
    }
    void assign()
    {
        QFETCH(int, before);
        QFETCH(bool, toB);
        QFETCH(bool, asked);
        KVMessageRecorder boxes;
        const int november = monthOf(kNovember);
        if (before >= 1) {
            // No where clause: both rows go to A in November.
            QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=%1, "
                                                  "f_workcompletetime='2026-11-20 12:00:00'")
                                       .arg(m_a)));
            // The rows were changed by plain SQL, past the code that keeps the sheets up to date,
            // so A's November sheet has to be recalculated before it can show 2 x 1000.
            KVDBGlobal::recalcStaffMonthSalary(november, m_a);
            QCOMPARE(pieces(november, m_a), 2000);
        }
        if (before == 2) {
            // A row counts as paid once f_monthid is set. It then drops out of the list, which is
            // why this case expects one row instead of two, and A's November sheet is completed to
            // match.
            QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_monthid=%1 where f_id=%2")
                                       .arg(november)
                                       .arg(m_works.first())));
            QVERIFY(KVTestDb::exec(
                QStringLiteral("update t_staffsalarys set f_complete=1 where f_staffid=%1 and f_monthid=%2")
                    .arg(m_a)
                    .arg(november)));
        }
        const int owner = toB ? m_b : m_a;
        KVSofaPieceWorkManagerDialog manager;
        choose(manager, owner);
        // Rows that already have a worker but are not yet paid appear only with this box ticked.
        // Without it the overwrite cases would find nothing to select.
        child<QCheckBox>(manager.pieceWorkList(), "cbShowUnSalary")->setChecked(before >= 1);
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnSelectAll"), Qt::LeftButton);
        // The spies are created after the preparation and just before the assignment, so the
        // recalculation and the selection above cannot add to their counts.
        QSignalSpy salary(KVDBGlobal::instance(), &KVDBGlobal::onStaffSalaryChanged);
        QSignalSpy orders(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated);
        const int expectedRows = before == 2 ? 1 : 2;
        QCOMPARE(piecesView(manager)->model()->rowCount(), expectedRows);
        child<QDateEdit>(manager.pieceWorkList(), "dtComplete")->setDate(QDate(2026, 12, 10));
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork"), Qt::LeftButton);

        // The question comes as soon as a selected row has a worker, even if it is the same one
        // getting it again with another date.
        QCOMPARE(boxes.count(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(boxes.last().text, QStringLiteral("Selected Piece work exist overwrite.continue?"));
        const int december = monthOf(kToday);
        // The date field holds no time of day; the row is stored at noon of the chosen day.
        // f_monthidprepare ties it to the December sheet while it is still unpaid.
        QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_staffid=%1 and "
                                       "f_workcompletetime='2026-12-10 12:00:00' and f_monthidprepare=%2")
                            .arg(owner)
                            .arg(december)),
            expectedRows);
        QCOMPARE(pieces(december, owner), 1000 * expectedRows);
        // In the plain case both rows leave A's open November sheet, which falls from 2000 to 0.
        // With one row paid the sheet is complete and stays at 2000, although its other row now
        // counts for B in December.
        if (before >= 1 && toB)
            QCOMPARE(pieces(november, m_a), before == 2 ? 2000 : 0); // a completed sheet keeps its pay
        if (before == 1 && !toB)
            QCOMPARE(pieces(november, m_a), 0);
        if (before == 2)
            QCOMPARE(
                text(QStringLiteral(
                    "select concat(f_staffid,'|',f_workcompletetime) from t_orderdetailwork where f_id=%1")
                         .arg(m_works.first())),
                QStringLiteral("%1|2026-11-20 12:00:00").arg(m_a));
        // One signal for the whole assignment, even where it changes the sheets of two workers or
        // two months.
        QCOMPARE(salary.count(), 1);
        QCOMPARE(orders.count(), 1);
        // Each line whose last step was assigned here enters stock once; the paid row's line was
        // never touched by this assignment.
        QCOMPARE(number("select count(*) from t_goodsback where f_orderdetailid>0"), qint64(expectedRows));
        // Together with the total above this proves one entry per line: two entries for the same
        // line would pass the first check but not this one.
        QCOMPARE(number("select count(distinct f_orderdetailid) from t_goodsback"), qint64(expectedRows));
        // The order reaches state 4 when both lines were finished by this assignment. In the paid
        // case one line was not handled here, so the order stops at 3.
        QCOMPARE(number(QStringLiteral("select f_state from t_orders where f_id=%1").arg(m_order)),
            before == 2 ? 3 : 4);
        // After a success the date goes back to today. After a refusal it is kept, as
        // assignmentDateWindow() checks.
        QCOMPARE(child<QDateEdit>(manager.pieceWorkList(), "dtComplete")->date(), kToday);
    }

    void answeringNoWritesNothing()
    {
        KVMessageRecorder boxes;
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=%1, "
                                              "f_workcompletetime='2026-12-01 12:00:00'")
                                   .arg(m_a)));
        KVSofaPieceWorkManagerDialog manager;
        choose(manager, m_b);
        child<QCheckBox>(manager.pieceWorkList(), "cbShowUnSalary")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnSelectAll"), Qt::LeftButton);
        // Has to be set before the click, because the question is asked and answered inside it.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork"), Qt::LeftButton);
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_orderdetailwork where f_staffid=%1").arg(m_a)), 2);
        // Button and selection are left as they were, so the user can try again without picking
        // the rows anew.
        QVERIFY(child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork")->isEnabled());
        QCOMPARE(piecesView(manager)->selectionModel()->selectedRows().size(), 2);
    }

    void assignmentDateWindow_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("tomorrow") << kToday.addDays(1)
                                  << QStringLiteral("work complete date cannot after today.");
        QTest::newRow("today") << kToday << QString();
        QTest::newRow("six months back") << kToday.addMonths(-6) << QString();
        // Both ends of the window are tested: with today at 15 December, 15 June is still accepted
        // and 14 June is refused.
        QTest::newRow("the day before") << kToday.addMonths(-6).addDays(-1)
                                        << QStringLiteral("work complete date must be less than six month.");
        QTest::newRow("a month end") << QDate(2026, 11, 30) << QString();
        QTest::newRow("month complete for this worker only") << QDate(2026, 10,
            2) << QStringLiteral("work complete date month salary has been completed.cannot add piece work.");
    }
    void assignmentDateWindow()
    {
        QFETCH(QDate, date);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int october = monthOf(QDate(2026, 10, 1));
        // Completes A's October sheet and leaves the month row itself open, so the refusal must
        // come from the worker's own sheet. It is done for all the data rows, but only the one
        // dated 2 October runs into it.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_staffsalarys set f_complete=1 where f_monthid=%1 and f_staffid=%2")
                .arg(october)
                .arg(m_a)));
        KVSofaPieceWorkManagerDialog manager;
        choose(manager, m_a);
        piecesView(manager)->selectRow(0);
        child<QDateEdit>(manager.pieceWorkList(), "dtComplete")->setDate(date);
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork"), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
            // A single row was assigned, so the latest completion time in the table is the one
            // just written. The time of day is cut off before comparing.
            QCOMPARE(text("select date(max(f_workcompletetime)) from t_orderdetailwork"),
                date.toString(Qt::ISODate));
            QCOMPARE(pieces(monthOf(date), m_a), 1000);
        } else {
            QCOMPARE(boxes.last().text, message);
            QCOMPARE(number("select count(*) from t_orderdetailwork where f_staffid<>0"), 0);
            QCOMPARE(piecesView(manager)->selectionModel()->selectedRows().size(), 1);
            QCOMPARE(child<QDateEdit>(manager.pieceWorkList(), "dtComplete")->date(), date);
            QVERIFY(child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork")->isEnabled());
        }
    }

    // The month is completed on another workstation while the overwrite question is open: the
    // assignment is refused under the month's lock instead of landing unpaid in a closed month.
    void assignmentRefusedWhenTheMonthIsCompletedDuringTheQuestion()
    {
        const int november = monthOf(kNovember);
        const int december = monthOf(kToday);
        // Only the first row has a worker. One such row among the two selected is enough to raise
        // the question, and A's November sheet has 1000 to lose if the refusal came too late.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=%1, "
                                              "f_workcompletetime='2026-11-20 12:00:00' where f_id=%2")
                                   .arg(m_a)
                                   .arg(m_works.first())));
        KVDBGlobal::recalcStaffMonthSalary(november, m_a);
        KVSofaPieceWorkManagerDialog manager;
        choose(manager, m_b);
        child<QCheckBox>(manager.pieceWorkList(), "cbShowUnSalary")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnSelectAll"), Qt::LeftButton);
        QCOMPARE(piecesView(manager)->selectionModel()->selectedRows().size(), 2);
        child<QDateEdit>(manager.pieceWorkList(), "dtComplete")->setDate(QDate(2026, 12, 10));

        QStringList texts;
        bool completed = false;
        // The handler runs inside the click, between the question and the write, which is the gap
        // this test is about. The first message completes December over a second connection; the
        // next one should be the refusal. Both are answered with Yes.
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            if (texts.size() == 1) {
                QSqlDatabase other = KVLockGate::openStation(QStringLiteral("other"));
                completed = other.isOpen() && completeMonthOn(other, december);
                other.close();
            }
            return QMessageBox::Yes;
        });
        QTest::mouseClick(child<QPushButton>(manager.pieceWorkList(), "btnAddPieceWork"), Qt::LeftButton);
        // The handler refers to local variables, so it is taken out before any check below can
        // leave the function. The connection is removed after it, when the handle inside the
        // handler no longer exists.
        KVMessage::setHandler(KVMessage::Handler());
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        QVERIFY(completed);
        QCOMPARE(texts.value(0), QStringLiteral("Selected Piece work exist overwrite.continue?"));
        QCOMPARE(texts.value(1),
            QStringLiteral(
                "the salary of this month has been completed on another workstation meanwhile, the "
                "piece work was not assigned."));
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_orderdetailwork where f_staffid=%1").arg(m_b)), 0);
        // A's row was not taken from November: the refused assignment undid or skipped all of its
        // changes, not just those for B.
        QCOMPARE(pieces(november, m_a), 1000);
        // B's December sheet was completed without any piecework, so an assignment dated in
        // December could no longer have been paid with it.
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1 and f_staffid=%2 "
                                  "and f_complete=1 and f_salarypieces=0")
                       .arg(december)
                       .arg(m_b)),
            1);
        // The selection stays for a date of an open month.
        QCOMPARE(piecesView(manager)->selectionModel()->selectedRows().size(), 2);
    }

    // Quick piecework and a deduction meet a completion holding the month's lock: they wait for
    // it and are then refused, so nothing is left unpaid with the month completed.
    void bookingsWaitForACompletionAndAreRefused_data()
    {
        QTest::addColumn<bool>("deduction");
        QTest::addColumn<QString>("message");
        QTest::newRow("quick piecework")
            << false
            << QStringLiteral(
                   "the salary of this month has been completed on another workstation meanwhile, the "
                   "piece work was not assigned.");
        QTest::newRow("deduction")
            << true
            << QStringLiteral(
                   "the salary of this month has been completed on another workstation meanwhile, the "
                   "borrow deduct was not added.");
    }
    void bookingsWaitForACompletionAndAreRefused()
    {
        QFETCH(bool, deduction);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int december = monthOf(kToday);
        const QDate date(2026, 12, 10);
        KVStaffBorrowDeductDialog deducts;
        KVSofaQuickPieceWorkDialog quick;
        QPushButton* save = nullptr;
        if (deduction) {
            deducts.staffList()->queryStaffs({ QStringLiteral("f_id||%1").arg(m_a) }, true, true, true);
            child<QSpinBox>(&deducts, "sbAmount")->setValue(50);
            child<QDateEdit>(&deducts, "dtDeductDate")->setDate(date);
            save = child<QPushButton>(&deducts, "btnAdd");
        } else {
            quick.loadOrder(m_order);
            child<QTableView>(&quick, "tableViewOrderWorkType")->selectRow(0);
            QVERIFY(selectById(child<QTableView>(&quick, "tableViewPieceWorkStaff"), m_a));
            child<QDateEdit>(&quick, "dtCompleteTime")->setDate(date);
            save = child<QPushButton>(&quick, "btnAddPieceWork");
        }
        QVERIFY(save->isEnabled());

        // Started only when the form is filled in and its button enabled. What the dialogs read
        // while loading is therefore out of the way, and the wait that is seen belongs to the
        // click.
        MonthCompleter other(december, connectionId());
        QVERIFY(other.lockTaken());
        // This call blocks in the booking's locking read until the completer commits. That is why
        // the completer needs a thread of its own: on this one the commit would never be reached.
        QTest::mouseClick(save, Qt::LeftButton);
        other.finish();
        QVERIFY(other.sawTheWait());
        QVERIFY(other.completed());
        // A single message: the refusal, with no error from the server before or after it.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(number("select count(*) from t_staffdeduct"), 0);
        QCOMPARE(number("select count(*) from t_orderdetailwork where f_staffid<>0"), 0);
        if (deduction)
            QCOMPARE(child<QSpinBox>(&deducts, "sbAmount")->value(), 50); // the form stays for another date
    }

    // The other way round: a booking holds the month's lock when the month is completed here.
    // The completion waits for it and counts it, so the booking is paid with the month.
    void completionWaitsForABookingAndCountsIt()
    {
        KVMessageRecorder boxes;
        const int december = monthOf(kToday);
        const qint64 waiter = connectionId();
        std::promise<bool> lockedPromise;
        std::future<bool> locked = lockedPromise.get_future();
        std::atomic<bool> sawWait { false };
        std::atomic<bool> booked { false };
        // The thread uses this function's variables by reference, so it has to be joined before
        // they go out of scope.
        std::thread station([&] {
            const QString name = QStringLiteral("booker");
            {
                QSqlDatabase db = KVLockGate::openStation(name);
                QSqlQuery q(db);
                const bool ok = db.isOpen() && q.exec(QStringLiteral("start transaction"))
                    && q.exec(QStringLiteral("select f_id from t_staffsalarymonth where f_id=%1 for update")
                                  .arg(december));
                // Reported before the polling, on failure too; otherwise locked.get() below would
                // block for good.
                lockedPromise.set_value(ok);
                QElapsedTimer patience;
                patience.start();
                while (ok && !sawWait && patience.elapsed() < 10000) {
                    QSqlQuery trx(db);
                    sawWait = trx.exec(QString::fromLatin1(kWaitsForTheMonth).arg(waiter)) && trx.next()
                        && trx.value(0).toInt() > 0;
                    if (!sawWait)
                        QThread::msleep(5);
                }
                // The deduction is inserted with both month fields at 0, so nothing links it to
                // December except its date. The completion has to find it itself, and it can see
                // it only because this commit comes before it gets the lock.
                booked = ok
                    && q.exec(QStringLiteral(
                        "insert into t_staffdeduct (f_staffid, f_deducttype, f_amount, f_time, "
                        "f_deducttime, f_addtime, f_remark, f_loginname, f_username, f_monthid, "
                        "f_monthidprepare) values (%1, 1, 5000, '2026-12-10', "
                        "'2026-12-10 00:00:00', now(), '', 'b', 'b', 0, 0)")
                                  .arg(m_a))
                    && q.exec(QStringLiteral("commit"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        const bool lockTaken = locked.get();
        // Called while the other thread holds the month row. It returns after that thread has seen
        // it wait, booked the deduction and committed.
        const KVSofaSalarySheets::Result result = KVSofaSalarySheets::complete(december, 0);
        // Joined before the first check, since a failing QVERIFY would return and destroy a
        // running thread, which ends the process. It also makes sawWait and booked final.
        station.join();
        QVERIFY(lockTaken);
        QVERIFY(sawWait);
        QVERIFY(booked);
        QCOMPARE(int(result), int(KVSofaSalarySheets::Result::Done));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffdeduct where f_monthid=%1").arg(december)), 1);
        // The same 5000 that the other connection inserted: the sheet was worked out after the
        // wait, not from what was known before it.
        QCOMPARE(number(QStringLiteral(
                     "select f_borrowdeduct from t_staffsalarys where f_monthid=%1 and f_staffid=%2")
                            .arg(december)
                            .arg(m_a)),
            5000);
    }

    // The list's assignment while another workstation assigns pieces of the same order by quick
    // piecework: that one holds the order and then takes the piecework rows. The list waits for
    // the order and overwrites afterwards, with no deadlock to repeat.
    void listAssignmentWaitsForTheOrderOfItsPieces()
    {
        KVMessageRecorder boxes;
        // The counter runs on through the whole program, so the test compares it with its earlier
        // value and not with 0.
        const int repeatsBefore = KVDBTransaction::retriesDone();
        KVLockGate quick({ QStringLiteral("select f_id from t_orders where f_id=%1 for update").arg(m_order) },
            { QStringLiteral("update t_orderdetailwork set f_staffid=%1, f_workcompletetime=now() "
                             "where f_id=%2 and f_staffid=0")
                    .arg(m_b)
                    .arg(m_works.first()) });
        QVERIFY2(quick.isHolding(), qPrintable(quick.error()));
        // Asks for both rows, the first of which the other connection is about to give to B.
        // Taking the piecework rows before the order would let each side hold what the other one
        // needs.
        const KVSofaPieceWorks::Result result
            = KVSofaPieceWorks::assignToStaff(m_a, kToday, { m_works.first(), m_works.last() });
        QVERIFY(quick.finish());
        QVERIFY2(quick.committed(), qPrintable(quick.error()));
        QCOMPARE(KVDBTransaction::retriesDone(), repeatsBefore);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(int(result), int(KVSofaPieceWorks::Result::Done));
        // Both rows end with A, including the one B received in between: the list came second and
        // overwrote it.
        QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_staffid=%1 and f_id in (%2,%3)")
                            .arg(m_a)
                            .arg(m_works.first())
                            .arg(m_works.last())),
            2);
    }

    // A deduction deleted while another workstation completes its month: the completion holds the
    // month and the sheets and then marks the rows paid. The delete waits for the month and finds
    // the row paid, instead of holding the row while waiting for the sheet (a deadlock).
    void deductionDeletedDuringACompletionWaitsAndIsPaid()
    {
        KVMessageRecorder boxes;
        const int december = monthOf(kToday);
        KVSofaStaffDeducts::Deduct deduct;
        deduct.staffId = m_a;
        deduct.typeId = 1;
        deduct.amountFen = 5000;
        deduct.borrowDate = QDate(2026, 12, 10);
        deduct.deductDate = QDate(2026, 12, 10);
        QCOMPARE(int(KVSofaStaffDeducts::book(deduct)), int(KVSofaStaffDeducts::Result::Done));
        const int id = number("select max(f_id) from t_staffdeduct");
        const QString month = QString::number(december);
        // Locks the month and then its sheets, the same order in which completeMonthStatements()
        // writes them. The deduction row is left unlocked until the last statement marks it as
        // paid.
        KVLockGate completion({ QStringLiteral("select f_id from t_staffsalarymonth where f_id=%1 for update").arg(month),
                                  QStringLiteral("select f_complete from t_staffsalarys where f_monthid=%1 for update")
                                      .arg(month) },
            completeMonthStatements(december));
        QVERIFY2(completion.isHolding(), qPrintable(completion.error()));
        // The time is midnight of the deduction day, as a deduction carries a date without a time
        // of day.
        const KVSofaStaffDeducts::Result removed
            = KVSofaStaffDeducts::remove(id, m_a, QDateTime(deduct.deductDate, QTime(0, 0)));
        QVERIFY(completion.finish());
        QVERIFY2(completion.committed(), qPrintable(completion.error()));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(int(removed), int(KVSofaStaffDeducts::Result::Paid));
        // The row is still there and now carries the month that paid it, so the sheet and its
        // deductions agree.
        QCOMPARE(number(QStringLiteral("select count(*) from t_staffdeduct where f_id=%1 and f_monthid=%2")
                            .arg(id)
                            .arg(december)),
            1);
    }

    // Regenerating a month while another workstation completes it: the regeneration waits for the
    // month's lock, then finds the month completed and keeps its sheets.
    void regenerationKeepsTheSheetsOfACompletionRunningMeanwhile()
    {
        KVMessageRecorder boxes;
        const int december = monthOf(kToday);
        // The starting point for the last check: the two workers' sheets exist before anyone
        // completes or regenerates the month.
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1").arg(december)),
            2);
        // The completion is already written but not committed, so month and sheets are both
        // locked. The wider query accepts a wait at either place; the checks on the sheets below
        // then decide whether the regeneration behaved.
        MonthCompleter other(december, connectionId(), true, kWaitsForTheMonthOrItsSheets);
        QVERIFY(other.lockTaken());
        const bool regenerated = KVDBGlobal::generateMonthSalarys(december);
        other.finish();
        QVERIFY(other.sawTheWait());
        QVERIFY(other.completed());
        QVERIFY(!regenerated);
        // The same number as at the start and all of them completed: none was deleted, and none
        // was replaced by a fresh open sheet.
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1 and f_complete=1")
                       .arg(december)),
            2);
    }
};

KV_TEST_MAIN(TestAssignment)
#include "tst_assignment.moc"
