// The salary page, the advances and deductions page and list, and their prints, against the
// real server with a fixed clock (15 December 2026).
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvfootertableview.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaborrowdeductlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofasalarymanagerdialog.h"
#include "kvsofastafflistdialog.h"
#include "kvstaffborrowdeductdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvworkforceprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

using namespace KVRulesFixture;

namespace {
// Tests derive their months and dates from this moment, and some expected texts spell it out, such
// as "202612" and "2026-12-15 10:00:00". Moving it means changing those literals as well.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0));
const QDate kToday = kNow.date();

// Runs pdftotext, where the last "-" sends the text to standard output instead of a file. The exit
// state is not looked at, so a tool that does not start yields an empty string and shows up as a
// failed text comparison. The tool ends a page with a form feed, which statementsPrintToPdf uses
// to split the pages.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the document facts rather than its text. The print tests take the page count and the paper
// size or orientation from it.
QString pdfInfo(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { pdf });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Drives the real dialogs through their widgets and then reads the tables to see what was stored.
// A typical test adds workers, creates the month, books work or deductions, opens a page, acts on
// it, and compares sheet values, message boxes and widget states. Money is kept in fen in the
// tables and entered in yuan on the pages, hence the factors of 100. The order of setup matters: a
// worker gets his sheet when the month is created, so addStaff comes before monthOf unless a test
// is about the late case.
class TestSalary : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // Finds a descendant by both type and object name and returns null when either differs.
        // Callers use the result at once, so renaming a widget in a form means renaming it here
        // too.
        return w->findChild<T*>(QLatin1String(name));
    }
    static KVFooterTableView* grid(QWidget* page)
    {
        return child<KVFooterTableView>(page, "tableViewStaffSalary");
    }
    // Column 1 of the model holds the worker's id. The search covers the rows the model holds at
    // the moment, and a reload may move or drop a row, so tests look the row up again after one.
    static int gridRow(QWidget* page, int staffId)
    {
        QAbstractItemModel* m = grid(page)->model();
        for (int r = 0; m && r < m->rowCount(); ++r) {
            if (m->index(r, 1).data().toInt() == staffId)
                return r;
        }
        return -1;
    }
    // Reads one column of a worker's sheet straight from the table, past the models of the page.
    // The column name is pasted into the statement as it stands, so pass a plain column name.
    static qint64 sheet(const QString& column, int monthId, int staffId)
    {
        return number(QStringLiteral("select %1 from t_staffsalarys where f_monthid=%2 and f_staffid=%3")
                          .arg(column)
                          .arg(monthId)
                          .arg(staffId));
    }
    // Edits a cell of the grid as a user does: the editor opens, takes the number, Enter commits.
    static void editCell(QTableView* view, int row, int column, int value)
    {
        const QModelIndex index = view->model()->index(row, column);
        view->setCurrentIndex(index);
        view->edit(index);
        // An open editor is a child of the viewport, so the spin box found here is the one edit()
        // just created. A failed check leaves this helper only; the calling test runs on and fails
        // at its next comparison.
        auto* editor = view->viewport()->findChild<QSpinBox*>();
        QVERIFY(editor);
        editor->setValue(value);
        QTest::keyClick(editor, Qt::Key_Enter);
        // The delegate commits through a queued call.
        QTRY_VERIFY(!view->viewport()->findChild<QSpinBox*>());
    }
    // Asking for the id also creates the month when it does not exist yet, together with sheets
    // for the workers enabled at that time. Tests therefore call it for its effect as well as for
    // its result, which stays 0 if no id is delivered.
    static int monthOf(const QDate& date)
    {
        int id = 0;
        KVDBGlobal::getSalaryMonthId(date, id);
        return id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        // The clock has to stand still before a page is built, because pages take today's date and
        // the current salary month from it.
        KVClock::setFixedDateTime(kNow);
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
    }
    // Runs before every test function and every data row, so that none of them depends on bookings
    // left by an earlier one.
    void init()
    {
        QVERIFY(clearBusinessTables());
        // The trigger is made by completingAWorkerAndTheMonth. If that test stops halfway the
        // trigger would stay and refuse the completions of later tests.
        KVTestDb::exec(QStringLiteral("drop trigger if exists kvt_fail"));
        // An empty path takes back the PDF target set by an earlier print test.
        KVWorkforcePrint::setPdfOutput(QString());
    }

    // The rows fit one rule: the gross pay is base, allowance, pieces, overtime, bonus and
    // additions; food and deductions come off it for the count, and the amount to send starts from
    // the larger of gross and minimum. Rows differ in whether the input goes through the form or
    // through the grid.
    void formula_data()
    {
        QTest::addColumn<QList<int>>("rates"); // min, base, allowance, overtime per hour, food (fen)
        QTest::addColumn<QList<int>>("inputs"); // work days, overtime hours, bonus, else add (yuan)
        QTest::addColumn<int>("pieces"); // fen
        QTest::addColumn<int>("deduct"); // yuan, booked on the deductions page
        QTest::addColumn<bool>("bySave");
        QTest::addColumn<QList<qint64>>("expected"); // base, allowance, food, overtime, count, send (fen)
        // 13 of 26 days pay half of each monthly rate: 130000 + 26000 - 13000 for food = 143000
        // fen.
        QTest::newRow("half a month in the grid")
            << QList<int> { 0, 260000, 52000, 0, 26000 } << QList<int> { 13, 0, 0, 0 } << 0 << 0 << false
            << QList<qint64> { 130000, 26000, 13000, 0, 143000, 143000 };
        // 30 days are paid as 26, so the full rates apply: 260000 + 52000 - 26000 = 286000 fen.
        QTest::newRow("days capped at the month, by save")
            << QList<int> { 0, 260000, 52000, 0, 26000 } << QList<int> { 30, 0, 0, 0 } << 0 << 0 << true
            << QList<qint64> { 260000, 52000, 26000, 0, 286000, 286000 };
        // 5 hours at 2000 fen give 10000, and 100 yuan bonus and 50 yuan additions add 10000 and
        // 5000, which makes 25000 fen.
        QTest::newRow("overtime bonus and additions")
            << QList<int> { 0, 0, 0, 2000, 0 } << QList<int> { 0, 5, 100, 50 } << 0 << 0 << false
            << QList<qint64> { 0, 0, 0, 10000, 25000, 25000 };
        // The count is 50000 - 26000 food - 10000 deducted = 14000. The minimum replaces the gross
        // before these are taken off, so 200000 - 26000 - 10000 = 164000 is sent.
        QTest::newRow("below the minimum")
            << QList<int> { 200000, 0, 0, 0, 26000 } << QList<int> { 26, 0, 0, 0 } << 50000 << 100 << true
            << QList<qint64> { 0, 0, 26000, 0, 14000, 164000 };
        // Pieces of 50000 exceed the minimum of 10000, so the minimum has no effect and count and
        // send are equal.
        QTest::newRow("above the minimum")
            << QList<int> { 10000, 0, 0, 0, 0 } << QList<int> { 0, 0, 0, 0 } << 50000 << 0 << false
            << QList<qint64> { 0, 0, 0, 0, 50000, 50000 };
    }
    // Books pieces and deductions first, then enters the monthly inputs by one of two routes, and
    // expects the same computation from both. The result is checked in the table, in the grid, in
    // the label and in the footer.
    void formula()
    {
        QFETCH(QList<int>, rates);
        QFETCH(QList<int>, inputs);
        QFETCH(int, pieces);
        QFETCH(int, deduct);
        QFETCH(bool, bySave);
        QFETCH(QList<qint64>, expected);
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("张三"), rates[0], rates[1], rates[2], rates[3], rates[4]);
        const int month = monthOf(kToday);
        if (pieces) {
            addWork(0, 0, 1, pieces, staff, kToday);
            // addWork only books the row; the recalculation brings it into the sheet.
            KVDBGlobal::recalcStaffMonthSalary(month, staff);
        }
        // The deduction goes through its own page, which updates the sheet itself, so no
        // recalculation follows here. With a single worker in the tables no selection is needed.
        if (deduct) {
            KVStaffBorrowDeductDialog page;
            child<QSpinBox>(&page, "sbAmount")->setValue(deduct);
            QTest::mouseClick(child<QPushButton>(&page, "btnAdd"), Qt::LeftButton);
        }
        // Opened after the bookings, so that its first load already contains them.
        KVSofaSalaryManagerDialog page;
        const int row = gridRow(&page, staff);
        QVERIFY(row >= 0);
        // The selected row decides which sheet the form shows and saves, and whose pay
        // lblSalarySend displays at the end.
        grid(&page)->selectRow(row);
        // The save button stores the four inputs and the remark together, while the grid branch
        // stores one cell at a time.
        if (bySave) {
            child<QSpinBox>(&page, "sbWorkerDays")->setValue(inputs[0]);
            child<QSpinBox>(&page, "sbOverHours")->setValue(inputs[1]);
            child<QSpinBox>(&page, "sbBonusSalary")->setValue(inputs[2]);
            child<QSpinBox>(&page, "sbElseAdd")->setValue(inputs[3]);
            child<QPlainTextEdit>(&page, "edtRemark")->setPlainText(QStringLiteral("备注"));
            QTest::mouseClick(child<QPushButton>(&page, "btnSaveStaffSalary"), Qt::LeftButton);
            QCOMPARE(
                text(QStringLiteral("select f_remark from t_staffsalarys where f_staffid=%1").arg(staff)),
                QStringLiteral("备注"));
        } else {
            // The inputs lie in grid columns 4 to 7 in the order of the list, so i = 1, the
            // overtime hours, goes to column 5. A zero is skipped because the cell already holds
            // it.
            for (int i = 0; i < 4; ++i) {
                if (inputs[i])
                    editCell(grid(&page), row, 4 + i, inputs[i]);
            }
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        // The entered days are stored as typed. In the capped row the sheet keeps 30 although 26
        // are paid.
        QCOMPARE(sheet("f_workdays", month, staff), qint64(inputs[0]));
        QCOMPARE(sheet("f_salarybouns", month, staff), qint64(inputs[2]) * 100);
        QCOMPARE(sheet("f_salarypieces", month, staff), qint64(pieces));
        QCOMPARE(sheet("f_borrowdeduct", month, staff), qint64(deduct) * 100);
        QCOMPARE(sheet("f_salarybase", month, staff), expected[0]);
        QCOMPARE(sheet("f_salaryallowance", month, staff), expected[1]);
        QCOMPARE(sheet("f_salaryfoodfee", month, staff), expected[2]);
        QCOMPARE(sheet("f_salaryoverhours", month, staff), expected[3]);
        QCOMPARE(sheet("f_salarycount", month, staff), expected[4]);
        QCOMPARE(sheet("f_salarysend", month, staff), expected[5]);
        QAbstractItemModel* m = grid(&page)->model();
        // Columns 15 and 16 show count and send in yuan. Rounding after the multiplication keeps a
        // binary fraction from turning 1430.00 yuan into 142999 fen.
        QCOMPARE(qRound64(m->index(row, 15).data().toDouble() * 100), expected[4]);
        QCOMPARE(qRound64(m->index(row, 16).data().toDouble() * 100), expected[5]);
        QCOMPARE(child<QLabel>(&page, "lblSalarySend")->text(), m->index(row, 16).data().toString());
        // The footer totals the page (one row here).
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        grid(&page)->calculateFooters();
        // at() asserts on an index out of range, so the size is checked before the footer of
        // column 16 is read.
        QVERIFY(grid(&page)->footerLabels().size() > 16);
        QCOMPARE(
            grid(&page)->footerLabels().at(16)->text(), KVFooterTableView::totalText(expected[5] / 100.0));
    }

    // Return in a field of a dialog presses its default button, which is how the form is saved
    // from the keyboard. The test needs an active window, since focus and key handling depend on
    // it.
    void enterInTheSheetFormSaves()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("张三"));
        const int month = monthOf(kToday);
        addWork(0, 0, 1, 100, staff, kToday);
        KVDBGlobal::recalcStaffMonthSalary(month, staff);
        KVSofaSalaryManagerDialog page;
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const int row = gridRow(&page, staff);
        QVERIFY(row >= 0);
        grid(&page)->selectRow(row);
        // Exactly one of these three may be the default. Were it the print or the complete button,
        // Return in a field would print or close the month.
        QVERIFY(child<QPushButton>(&page, "btnSaveStaffSalary")->isDefault());
        QVERIFY(!child<QPushButton>(&page, "btnPrintMonthSalary")->isDefault());
        QVERIFY(!child<QPushButton>(&page, "btnCompleteMonthSalary")->isDefault());
        auto* days = child<QSpinBox>(&page, "sbWorkerDays");
        days->setFocus();
        days->setValue(20);
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(sheet("f_workdays", month, staff), qint64(20));

        // Enter on the sheet, or in one of its cells, stores that cell and not the form.
        child<QSpinBox>(&page, "sbOverHours")->setValue(5);
        // The 5 overtime hours typed above are still unsaved. They serve as a marker: should
        // Return on the grid reach the save button, f_overhours would turn from 0 to 5.
        grid(&page)->setFocus();
        QTest::keyClick(grid(&page), Qt::Key_Return);
        QCOMPARE(sheet("f_overhours", month, staff), qint64(0));
        // The cell's own value is stored while the overtime stays 0, so the Enter that closes the
        // editor does not also press the default button.
        editCell(grid(&page), row, 4, 22);
        QCOMPARE(sheet("f_workdays", month, staff), qint64(22));
        QCOMPARE(sheet("f_overhours", month, staff), qint64(0));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // The sheet shown was deleted or completed on another workstation before Save: the save says
    // so and the page reloads. A save of unchanged values, which changes no row either, is no such
    // case.
    void saveOfSheetGoneElsewhere_data()
    {
        QTest::addColumn<QString>("otherStation"); // %1 the month, %2 the worker
        QTest::addColumn<bool>("rowKept");
        QTest::newRow("sheet deleted")
            << "delete from t_staffsalarys where f_monthid=%1 and f_staffid=%2" << false;
        QTest::newRow("worker completed")
            << "update t_staffsalarys set f_complete=1 where f_monthid=%1 and f_staffid=%2" << true;
        // The statement completes the month and its sheets together. The condition "%2>0" holds
        // for any worker id and is there to take the second argument, so all three statements can
        // be filled in the same way.
        QTest::newRow("month completed")
            << "update t_staffsalarymonth m join t_staffsalarys s on s.f_monthid=m.f_id "
               "set m.f_complete=1, s.f_complete=1 where m.f_id=%1 and %2>0"
            << true;
    }
    // Saves once without a change, then once more while another station alters the same sheet, and
    // expects the second save to be reported and dropped.
    void saveOfSheetGoneElsewhere()
    {
        QFETCH(QString, otherStation);
        QFETCH(bool, rowKept);
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("张三"));
        const int month = monthOf(kToday);
        addWork(0, 0, 1, 100, staff, kToday);
        KVDBGlobal::recalcStaffMonthSalary(month, staff);
        KVSofaSalaryManagerDialog page;
        grid(&page)->selectRow(gridRow(&page, staff));
        // MySQL reports no changed row when an update writes the values already there. The silent
        // box recorder shows that the page does not take this for a lost sheet.
        QTest::mouseClick(child<QPushButton>(&page, "btnSaveStaffSalary"), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

        child<QSpinBox>(&page, "sbWorkerDays")->setValue(20);
        // The page was loaded before this statement and still shows the sheet as open, so the
        // click below works on outdated data. finish() is checked after the click to make sure the
        // other statement did go through.
        OtherStation other(otherStation.arg(month).arg(staff), 300);
        QTest::mouseClick(child<QPushButton>(&page, "btnSaveStaffSalary"), Qt::LeftButton);
        QVERIFY(other.finish());
        QVERIFY2(boxes.count() == 1, qPrintable(boxes.summary()));
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text,
            QStringLiteral("the salary of this staff has been completed or deleted elsewhere, it was not saved."));
        // No sheet may hold the 20 days, neither the completed one nor one created anew for the
        // deleted worker.
        QCOMPARE(number(QStringLiteral("select count(*) from t_staffsalarys where f_workdays=20")), 0);
        // The reload drops a deleted sheet from the grid but keeps a completed one.
        QCOMPARE(gridRow(&page, staff) >= 0, rowKept);
        if (rowKept) {
            const int row = gridRow(&page, staff);
            QCOMPARE(grid(&page)->model()->index(row, 20).data().toInt(), 1); // shown as completed
            // After the reload the row is selected again, so the disabled button below is about
            // the completed sheet and not about an empty selection.
            grid(&page)->selectRow(row);
        }
        QVERIFY(!child<QPushButton>(&page, "btnSaveStaffSalary")->isEnabled());
    }

    // Without any month there are no sheets to page through. The label still has to read "1/1" and
    // not count zero pages, and neither button may lead anywhere.
    void noMonthShowsOneEmptyPage()
    {
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_staffsalarymonth")));
        KVSofaSalaryManagerDialog page;
        QVERIFY(!child<QPushButton>(&page, "btnPrevPage")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "btnNextPage")->isEnabled());
        QCOMPARE(child<QLabel>(&page, "lblPageInfo")->text(), QStringLiteral("1/1"));
    }

    // The daily rate is the monthly rate divided by the configured work days, so with 0 days
    // nothing can be computed. The typed days are kept, and the amounts stay at 0.
    void noWorkDaysOfMonthStoresInputsOnly()
    {
        const int staff = addStaff(QStringLiteral("w"), 0, 260000);
        const int month = monthOf(kToday);
        // Set after monthOf, so the month and its sheet exist before the setting changes.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='0' where f_id='WORKDAYOFMONTH'")));
        addWork(0, 0, 1, 777, staff, kToday);
        KVSofaSalaryManagerDialog page;
        editCell(grid(&page), gridRow(&page, staff), 4, 20);
        QCOMPARE(sheet("f_workdays", month, staff), qint64(20));
        QCOMPARE(sheet("f_salarybase", month, staff), qint64(0));
        QCOMPARE(sheet("f_salarypieces", month, staff), qint64(0));
        // A work row counted in a sheet carries the month in f_monthidprepare. 0 means the row of
        // 777 fen was left out and stays available for a later recalculation.
        QCOMPARE(number("select f_monthidprepare from t_orderdetailwork"), 0);
    }

    // Completes one worker, lets the completion of the month fail, then repeats it. Work of the
    // second worker and of the month before serve as controls that must keep f_monthid 0 until
    // their own turn.
    void completingAWorkerAndTheMonth()
    {
        KVMessageRecorder boxes;
        const int a = addStaff(QStringLiteral("甲"));
        const int b = addStaff(QStringLiteral("乙"));
        const int month = monthOf(kToday);
        // The previous month is created as well, so that the test can tell whether completing
        // December also touches November.
        const int other = monthOf(kToday.addMonths(-1));
        const int aWork = addWork(0, 0, 1, 1000, a, kToday);
        const int bWork = addWork(0, 0, 1, 2000, b, kToday);
        const int aOld = addWork(0, 0, 1, 3000, a, kToday.addMonths(-1));
        const int aDeduct = addDeduct(a, 500, kToday);
        // A row never counted: it was booked while the work days were 0, and its mark was cleared.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='0' where f_id='WORKDAYOFMONTH'")));
        // With 0 work days this run counts nothing, so the work row of 1000 fen enters the
        // completion uncounted.
        KVDBGlobal::recalcStaffMonthSalary(month, a);
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='26' where f_id='WORKDAYOFMONTH'")));

        KVSofaSalaryManagerDialog page;
        grid(&page)->selectRow(gridRow(&page, a));
        // Called directly instead of through a menu. It acts on the selected row, so the selection
        // above decides who is completed.
        page.CompleteCurrentStaffMonthSalary();
        // The last recorded message is the question itself; no further box follows when the
        // completion succeeds.
        QCOMPARE(boxes.last().text,
            QStringLiteral(
                "complete salary cannot undo.are you sure complete staff 甲 month 202612 salary?"));
        QCOMPARE(sheet("f_complete", month, a), qint64(1));
        QCOMPARE(sheet("f_salarypieces", month, a), qint64(1000)); // recomputed inside the completion
        // f_monthid is the mark of payment: the completion writes the month into the work and
        // deduction rows it settled.
        QCOMPARE(number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(aWork)),
            month);
        QCOMPARE(
            number(QStringLiteral("select f_monthid from t_staffdeduct where f_id=%1").arg(aDeduct)), month);
        // Completing 甲 must leave the work of 乙 open, and below also the November work of 甲
        // himself.
        QCOMPARE(
            number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(bWork)), 0);
        QCOMPARE(
            number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(aOld)), 0);
        // The completed row offers no editor and no menu.
        const int aRow = gridRow(&page, a);
        // Column 4, the work days, can be edited in an open row. A valid background colour there
        // would mark the cell as an input.
        QVERIFY(!grid(&page)->model()->index(aRow, 4).data(Qt::BackgroundRole).value<QColor>().isValid());
        grid(&page)->selectRow(aRow);
        QVERIFY(!child<QPushButton>(&page, "btnSaveStaffSalary")->isEnabled());

        // A statement refused by the server rolls the whole month completion back.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("create trigger kvt_fail before update on t_orderdetailwork for each row "
                           "begin if new.f_monthid <> 0 then signal sqlstate '45000' set "
                           "message_text='refused'; end if; end")));
        // Emptied so that the message checked next comes from this click and not from the
        // completion of the worker.
        boxes.clear();
        QTest::mouseClick(child<QPushButton>(&page, "btnCompleteMonthSalary"), Qt::LeftButton);
        QVERIFY(boxes.last().text.contains(QStringLiteral("refused")));
        // Month and sheet are both still open, so whatever the completion wrote before the refusal
        // was undone with it.
        QCOMPARE(
            number(QStringLiteral("select f_complete from t_staffsalarymonth where f_id=%1").arg(month)), 0);
        QCOMPARE(sheet("f_complete", month, b), qint64(0));
        // Dropped here and not left to init(), because the same click is repeated at once and has
        // to succeed.
        QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger kvt_fail")));

        QTest::mouseClick(child<QPushButton>(&page, "btnCompleteMonthSalary"), Qt::LeftButton);
        QCOMPARE(
            number(QStringLiteral("select f_complete from t_staffsalarymonth where f_id=%1").arg(month)), 1);
        QCOMPARE(sheet("f_complete", month, b), qint64(1));
        QCOMPARE(number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(bWork)),
            month);
        // The November work is still unpaid after both completions, and the November month itself
        // stays open.
        QCOMPARE(
            number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(aOld)), 0);
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffsalarymonth where f_id=%1 and f_complete=1")
                       .arg(other)),
            0);
        QVERIFY(!child<QPushButton>(&page, "btnCompleteMonthSalary")->isEnabled());
        // Regenerating replaces the data of the month, so it has to be off once the month is
        // completed.
        QVERIFY(!child<QPushButton>(&page, "btnReGenerateMSalary")->isEnabled());
        QVERIFY(child<QPlainTextEdit>(&page, "edtRemark")->isReadOnly());
    }

    // Another workstation completed the month while this page still showed it open: the
    // completion it recorded stays.
    void monthCompletedElsewhereKeepsItsCompletion()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("甲"));
        const int month = monthOf(kToday);
        // The page is built while the month is open. Built after the updates it would show the
        // button disabled, and the click would test nothing.
        KVSofaSalaryManagerDialog page;
        QVERIFY(child<QPushButton>(&page, "btnCompleteMonthSalary")->isEnabled());
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarymonth set f_complete=1, "
                                              "f_completetime='2026-12-01 08:00:00' where f_id=%1")
                                   .arg(month)));
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarys set f_complete=1, "
                                              "f_completetime='2026-12-01 08:00:00' where f_monthid=%1")
                                   .arg(month)));
        QTest::mouseClick(child<QPushButton>(&page, "btnCompleteMonthSalary"), Qt::LeftButton);
        // The recorded time, 08:00 on 1 December, differs from the test clock, so a second
        // completion writing its own time would be seen here. date_format gives a text that does
        // not depend on how the driver renders times.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select date_format(f_completetime, '%Y-%m-%d %H:%i:%s') from t_staffsalarymonth where f_id=%1")
                                    .arg(month)),
            QStringLiteral("2026-12-01 08:00:00"));
        QCOMPARE(KVTestDb::rows(QStringLiteral("select date_format(f_completetime, '%Y-%m-%d %H:%i:%s') from t_staffsalarys where f_monthid=%1 "
                                               "and f_staffid=%2")
                                    .arg(month)
                                    .arg(staff)),
            QStringLiteral("2026-12-01 08:00:00"));
        QVERIFY(!child<QPushButton>(&page, "btnCompleteMonthSalary")->isEnabled());
    }

    // A row that is in the sheet is paid on completion, and one that was left out stays open, so
    // the paid rows add up to the amount on the sheet.
    void completionPaysOnlyCountedRows()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("甲"));
        const int month = monthOf(kToday);
        const int counted = addWork(0, 0, 1, 1000, staff, kToday);
        // Run while the work days are still 26, which puts the first row into the sheet before the
        // setting is changed.
        KVDBGlobal::recalcStaffMonthSalary(month, staff);
        // Booked while the work days of a month are 0: never counted, so never paid.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='0' where f_id='WORKDAYOFMONTH'")));
        const int uncounted = addWork(0, 0, 1, 2000, staff, kToday);
        KVSofaSalaryManagerDialog page;
        QTest::mouseClick(child<QPushButton>(&page, "btnCompleteMonthSalary"), Qt::LeftButton);
        QCOMPARE(boxes.last().text,
            QStringLiteral("complete month salary 202612 will not editable any more.are you sure complete "
                           "this month salary?"));
        QCOMPARE(number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(counted)),
            month);
        // The setting is still 0 during the completion, so nothing new is counted. The 2000 fen
        // stay unpaid, and the sheet keeps 1000 rather than 3000.
        QCOMPARE(
            number(QStringLiteral("select f_monthid from t_orderdetailwork where f_id=%1").arg(uncounted)),
            0);
        QCOMPARE(sheet("f_salarypieces", month, staff), qint64(1000));
    }

    // Covers two workers the creation of the month does not provide for: one hired after it, and
    // one who has left but did work in it.
    void lateWorkerAndLeaverAreCounted()
    {
        KVMessageRecorder boxes;
        const int early = addStaff(QStringLiteral("早"));
        const int month = monthOf(kToday);
        const int late = addStaff(QStringLiteral("晚"), 0, 0, 0, 0, 0);
        const int leaver = addStaff(QStringLiteral("走"));
        addWork(0, 0, 1, 1500, leaver, kToday);
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffs set f_enable=0 where f_id=%1").arg(leaver)));
        // Only the first worker existed when the month was created, so there is one sheet.
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1").arg(month)), 1);

        // The late worker's first booking gives him his sheet.
        KVStaffBorrowDeductDialog deducts;
        // The filter narrows the list to the late worker, which makes him the one the booking goes
        // to.
        deducts.staffList()->queryStaffs({ QStringLiteral("f_id||%1").arg(late) }, true, true, true);
        child<QSpinBox>(&deducts, "sbAmount")->setValue(30);
        QTest::mouseClick(child<QPushButton>(&deducts, "btnAdd"), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        // 30 yuan are 3000 fen. The value also shows that the booking created a sheet for him.
        QCOMPARE(sheet("f_borrowdeduct", month, late), qint64(3000));

        // Regenerate keeps the leaver's work in the month.
        KVSofaSalaryManagerDialog page;
        QTest::mouseClick(child<QPushButton>(&page, "btnReGenerateMSalary"), Qt::LeftButton);
        QCOMPARE(boxes.last().text,
            QStringLiteral("regenerate month salary will lost current month salary data."));
        // Three sheets: the early and the late worker, and the leaver, who is disabled but has
        // work dated in this month.
        QCOMPARE(
            number(QStringLiteral("select count(*) from t_staffsalarys where f_monthid=%1").arg(month)), 3);
        QCOMPARE(sheet("f_salarypieces", month, leaver), qint64(1500));
        QVERIFY(gridRow(&page, leaver) >= 0);
        QVERIFY(gridRow(&page, early) >= 0);
    }

    // Opens the rows behind the piece and deduction amounts of one sheet, first while the month is
    // open and then after it is completed, when the deduction button leads to a different dialog.
    void detailsBehindARow()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("甲"));
        const int month = monthOf(kToday);
        addWork(0, 0, 1, 1200, staff, kToday);
        addDeduct(staff, 3000, kToday);
        KVDBGlobal::recalcStaffMonthSalary(month, staff);
        KVSofaSalaryManagerDialog page;
        grid(&page)->selectRow(gridRow(&page, staff));
        QVERIFY(child<QPushButton>(&page, "btnPieceWorkDetail")->isEnabled());
        QVERIFY(child<QPushButton>(&page, "btnBorrowDetail")->isEnabled());

        // Starts at -1, so a dialog that never opened fails the comparison instead of passing as
        // an empty list.
        int pieceRows = -1;
        // The handler is installed before the click, because a modal dialog holds the click until
        // it is closed. The handler therefore has to close the dialog itself.
        KVOrdersTest::onNextModal([&pieceRows](QWidget* w) {
            pieceRows = w->findChild<QTableView*>(QStringLiteral("tableView"))->model()->rowCount();
            QCOMPARE(w->windowTitle(), QStringLiteral("Staff Month Salary Piece Work Detail"));
            qobject_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(child<QPushButton>(&page, "btnPieceWorkDetail"), Qt::LeftButton);
        QCOMPARE(pieceRows, 1);

        // In an open month the deductions page of this worker opens; what is booked there shows at once.
        KVOrdersTest::onNextModal([](QWidget* w) {
            auto* single = qobject_cast<KVStaffBorrowDeductDialog*>(w);
            QVERIFY(single);
            QVERIFY(single->windowTitle().endsWith(QStringLiteral(" - 甲")));
            single->findChild<QSpinBox*>(QStringLiteral("sbAmount"))->setValue(20);
            QTest::mouseClick(single->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
            single->reject();
        });
        QTest::mouseClick(child<QPushButton>(&page, "btnBorrowDetail"), Qt::LeftButton);
        // 3000 fen from the setup are 30 yuan, and the 20 booked in the dialog make 50. The row
        // was not selected again, so the page refreshed its form by itself.
        QCOMPARE(child<QLabel>(&page, "lblBorrowDecuct")->text().toDouble(), 50.0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

        // Completed, the month shows the paid deductions only.
        QTest::mouseClick(child<QPushButton>(&page, "btnCompleteMonthSalary"), Qt::LeftButton);
        // Completing the month reloads the grid, so the row is looked up and selected anew before
        // its details are opened.
        grid(&page)->selectRow(gridRow(&page, staff));
        int paidRows = -1;
        KVOrdersTest::onNextModal([&paidRows](QWidget* w) {
            QVERIFY(qobject_cast<KVSofaBorrowDeductListDialog*>(w));
            QCOMPARE(w->windowTitle(), QStringLiteral("Staff Month Salary Borrow Deduct View"));
            paidRows = w->findChild<QTableView*>(QStringLiteral("tableView"))->model()->rowCount();
            // Paid deductions can be viewed but not deleted. isHidden() asks for the widget's own
            // hide flag and not whether the window is on screen.
            QVERIFY(w->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isHidden());
            qobject_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(child<QPushButton>(&page, "btnBorrowDetail"), Qt::LeftButton);
        // The deduction from the setup and the one booked in the dialog were both paid with the
        // month.
        QCOMPARE(paidRows, 2);
    }

    // The list of months puts the newest on top, so a new month shifts the others down. The
    // selection has to follow the month and not the row number.
    void monthsKeepTheCurrentMonth()
    {
        addStaff(QStringLiteral("w"));
        const int november = monthOf(kToday.addMonths(-1));
        KVSofaSalaryManagerDialog page;
        auto* months = child<QTableView>(&page, "tableViewSalary");
        QCOMPARE(months->model()->rowCount(), 1);
        QCOMPARE(months->model()->index(0, 0).data().toInt(), november);
        monthOf(kToday); // created meanwhile, listed on top
        page.queryMonths();
        QCOMPARE(months->model()->rowCount(), 2);
        // November moved from row 0 to row 1. Keeping the row number would have switched the page
        // to December.
        QCOMPARE(months->model()->index(months->currentIndex().row(), 0).data().toInt(), november);
    }

    // An empty message means the date is accepted. With today at 15 December the window runs from
    // 15 June to 15 December, both ends included, so 16 December and 14 June are refused.
    void deductionDateWindow_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("tomorrow") << kToday.addDays(1)
                                  << QStringLiteral("work complete date cannot after today.");
        QTest::newRow("today") << kToday << QString();
        QTest::newRow("six months back") << kToday.addMonths(-6) << QString();
        QTest::newRow("a day earlier") << kToday.addMonths(-6).addDays(-1)
                                       << QStringLiteral("work complete date must be less than six month.");
        // A date in an earlier, still open month is accepted and has to land in November's sheet,
        // not in December's.
        QTest::newRow("month end") << QDate(2026, 11, 30) << QString();
        QTest::newRow("month complete for this worker") << QDate(2026, 10,
            3) << QStringLiteral("work complete date month salary has been completed.cannot add piece work.");
    }
    // Books 12 yuan on the given date and checks either the stored deduction and its sheet, or the
    // message and an untouched form.
    void deductionDateWindow()
    {
        QFETCH(QDate, date);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("甲"));
        addStaff(QStringLiteral("乙"));
        // Creates the October sheets, which the update below needs. It completes 甲 alone; 乙 keeps
        // an open sheet, so a refusal rests on the worker's sheet and not on the month.
        const int october = monthOf(QDate(2026, 10, 1));
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_staffsalarys set f_complete=1 where f_monthid=%1 and f_staffid=%2")
                .arg(october)
                .arg(staff)));
        KVStaffBorrowDeductDialog page;
        page.staffList()->queryStaffs({ QStringLiteral("f_id||%1").arg(staff) }, true, true, true);
        child<QSpinBox>(&page, "sbAmount")->setValue(12);
        child<QLineEdit>(&page, "edtRemark")->setText(QStringLiteral("r"));
        child<QDateEdit>(&page, "dtDeductDate")->setDate(date);
        QTest::mouseClick(child<QPushButton>(&page, "btnAdd"), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
            QCOMPARE(number("select count(*) from t_staffdeduct"), 1);
            QCOMPARE(text("select date(f_deducttime) from t_staffdeduct"), date.toString(Qt::ISODate));
            // The sheet is looked up by the month of the deduction date, so a booking counted in
            // today's month instead would fail for the earlier dates.
            QCOMPARE(sheet("f_borrowdeduct", monthOf(date), staff), qint64(1200));
            // After a booking, amount and date go back to their start values while the remark
            // stays for the next one.
            QCOMPARE(child<QSpinBox>(&page, "sbAmount")->value(), 0);
            QCOMPARE(child<QDateEdit>(&page, "dtDeductDate")->date(), kToday);
            QCOMPARE(child<QLineEdit>(&page, "edtRemark")->text(), QStringLiteral("r"));
        } else {
            QCOMPARE(boxes.last().text, message);
            QCOMPARE(number("select count(*) from t_staffdeduct"), 0);
            // A refused booking keeps the amount and the date, so the user can correct the date
            // without typing everything again.
            QCOMPARE(child<QSpinBox>(&page, "sbAmount")->value(), 12);
            QCOMPARE(child<QDateEdit>(&page, "dtDeductDate")->date(), date);
        }
    }

    // The same rule as in the sheet form: Return in a field has to press the add button, and the
    // button for managing the types must not take its place.
    void enterInTheDeductionFormAdds()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("甲"));
        KVStaffBorrowDeductDialog page;
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(child<QPushButton>(&page, "btnAdd")->isDefault());
        QVERIFY(!child<QPushButton>(&page, "btnBorrowTypeMag")->isDefault());
        auto* amount = child<QSpinBox>(&page, "sbAmount");
        // The key is handled by the spin box and passed on to the dialog, which presses its
        // default button. 12 yuan arrive as 1200 fen.
        amount->setFocus();
        amount->setValue(12);
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_staffdeduct"), 1);
        QCOMPARE(sheet("f_borrowdeduct", monthOf(kToday), staff), qint64(1200));
    }

    // The form checks the type first, then the amount, then the worker. The test meets one
    // condition at a time, so each click gets as far as the next check.
    void deductionInputWarnings()
    {
        KVMessageRecorder boxes;
        KVStaffBorrowDeductDialog page; // no staff at all
        // Index -1 leaves the combo box without a type.
        child<QComboBox>(&page, "cmbBorrowDeductType")->setCurrentIndex(-1);
        QTest::mouseClick(child<QPushButton>(&page, "btnAdd"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select a borrow deduct type please."));
        child<QComboBox>(&page, "cmbBorrowDeductType")->setCurrentIndex(0);
        QTest::mouseClick(child<QPushButton>(&page, "btnAdd"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("input borrow deduct amount please."));
        child<QSpinBox>(&page, "sbAmount")->setValue(5);
        QTest::mouseClick(child<QPushButton>(&page, "btnAdd"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("no staff selected.cannot add borrow deduct."));
        QCOMPARE(number("select count(*) from t_staffdeduct"), 0);
    }

    // Uses 21 open deductions, one more than fits on a page, and a single paid one, to check the
    // order, the paging, the filter and the deletion together.
    void deductionsPagedAndDeleted()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("甲"));
        const int month = monthOf(kToday);
        // Amounts run from 100 to 2100 fen and the time of entry grows by an hour per row. The
        // list shows the latest entry first, so n20 with 2100 fen leads and n0 ends it.
        for (int i = 0; i < 21; ++i)
            QVERIFY(KVTestDb::exec(
                QStringLiteral("insert into t_staffdeduct(f_staffid,f_deducttype,f_amount,f_deducttime,"
                               "f_addtime,f_remark) values(%1,1,%2,'2026-12-10 00:00:00',"
                               "date_add('2026-12-01 08:00:00', interval %3 hour),'n%3')")
                    .arg(staff)
                    .arg(100 * (i + 1))
                    .arg(i)));
        // Any month other than 0 in f_monthid marks the row as paid. Its time of entry is the
        // oldest, which puts it last in the list.
        const int paid = addDeduct(staff, 999, kToday.addMonths(-1));
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "update t_staffdeduct set f_monthid=77, f_addtime='2026-11-01 00:00:00' where f_id=%1")
                                   .arg(paid)));
        KVDBGlobal::recalcStaffMonthSalary(month, staff);
        // 100 * (1 + 2 + ... + 21) = 23100 fen. The 999 fen of the paid November row are not in
        // it.
        QCOMPARE(sheet("f_borrowdeduct", month, staff), qint64(23100));

        KVSofaBorrowDeductListDialog list;
        list.queryDeducts(staff, true);
        auto* view = child<QTableView>(&list, "tableView");
        QCOMPARE(child<QLabel>(&list, "lblPageInfo")->text(), QStringLiteral("1/2"));
        QCOMPARE(view->model()->index(0, 6).data().toString(), QStringLiteral("n20"));
        QTest::mouseClick(child<QPushButton>(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(view->model()->index(0, 6).data().toString(), QStringLiteral("n0"));
        child<QCheckBox>(&list, "cbShowHasDeduct")->setChecked(true);
        // With the paid row shown there are 22 rows, still two pages. The list stays on page 2,
        // which now holds n0 and the paid row.
        QCOMPARE(child<QLabel>(&list, "lblPageInfo")->text(), QStringLiteral("2/2"));
        QCOMPARE(view->model()->rowCount(), 2);

        // The paid row cannot go; an open one can, and the pay rises by its amount.
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data().toInt() == paid)
                view->selectRow(r);
        }
        QTest::mouseClick(child<QPushButton>(&list, "btnDelete"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("cannot delete borrow deduct which has deducted."));
        QTest::mouseClick(child<QPushButton>(&list, "btnPrevPage"), Qt::LeftButton);
        // The first row of page 1 is n20, so the deletion below removes 2100 fen.
        view->selectRow(0);
        QSignalSpy salary(KVDBGlobal::instance(), &KVDBGlobal::onStaffSalaryChanged);
        const qint64 before = sheet("f_salarysend", month, staff);
        QTest::mouseClick(child<QPushButton>(&list, "btnDelete"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete current staff deduct?"));
        // 22 rows less one: the refused deletion of the paid row removed nothing.
        QCOMPARE(number("select count(*) from t_staffdeduct"), 21);
        QCOMPARE(sheet("f_salarysend", month, staff), before + 2100);
        // Other pages refresh on this signal, and one deletion may announce the change once.
        QCOMPARE(salary.count(), 1);

        KVSofaBorrowDeductListDialog pinned;
        // Set before the query, so that the list is limited to the rows paid with that month. Here
        // that is the single row marked 77.
        pinned.setPinnedMonth(77);
        pinned.queryDeducts(staff, true);
        QCOMPARE(child<QTableView>(&pinned, "tableView")->model()->rowCount(), 1);
        QVERIFY(child<QPushButton>(&pinned, "btnDelete")->isHidden());
        QVERIFY(child<QCheckBox>(&pinned, "cbShowHasDeduct")->isHidden());
    }

    // A disabled worker can still be opened by id, which the salary page needs for leavers with a
    // sheet.
    void singleStaffModeListsALeaver()
    {
        const int other = addStaff(QStringLiteral("其他"));
        const int leaver = addStaff(QStringLiteral("走"));
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffs set f_enable=0 where f_id=%1").arg(leaver)));
        // Booked for the other worker. It must not show in the list below, which has to be limited
        // to the leaver.
        addDeduct(other, 100, kToday);
        KVStaffBorrowDeductDialog page;
        page.setSingleStaffMode(leaver, QStringLiteral("走"));
        QVERIFY(page.windowTitle().endsWith(QStringLiteral(" - 走")));
        QString name;
        // currentStaff returns the id and puts the name into its argument.
        QCOMPARE(page.staffList()->currentStaff(name), leaver);
        QCOMPARE(child<QTableView>(page.deductList(), "tableView")->model()->rowCount(), 0);
    }

    void statementsPrintToPdf()
    {
        KVMessageRecorder boxes;
        QDir().mkpath(KVTest::appDir() + QStringLiteral("templates/print"));
        // QFile::copy does not overwrite an existing file, so a template already in place from an
        // earlier run is accepted too.
        QVERIFY(QFile::copy(QStringLiteral(KV_TEST_SOURCE_DIR "/templates/print/staffsalary.html"),
                    KVTest::appDir() + QStringLiteral("templates/print/staffsalary.html"))
            || QFile::exists(KVTest::appDir() + QStringLiteral("templates/print/staffsalary.html")));
        // The name contains markup on purpose. It has to appear on paper as typed, which requires
        // the print to escape it before it enters the HTML template.
        addStaff(QStringLiteral("甲<b>x</b>"), 0, 260000);
        addStaff(QStringLiteral("乙"), 0, 260000);
        addStaff(QStringLiteral("丙"), 0, 260000);
        monthOf(kToday);
        KVSofaSalaryManagerDialog page;
        const QString pdf = KVTest::appDir() + QStringLiteral("salary.pdf");
        // Sends the print into a file in place of a printer, and has to be set before the click.
        KVWorkforcePrint::setPdfOutput(pdf);
        QTest::mouseClick(child<QPushButton>(&page, "btnPrintMonthSalary"), Qt::LeftButton);
        const QString printed = pdfText(pdf);
        // The heading occurs once on each statement, so three workers give three.
        QCOMPARE(printed.count(QStringLiteral("工资条")), 3);
        // One page per statement, and no blank page behind the last.
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(pdf));
        QCOMPARE(pages.captured(1), QStringLiteral("3"));
        // The third piece between form feeds is the third page. value() gives an empty string when
        // there are fewer pieces, so the check fails without an assertion.
        QVERIFY(printed.split(QLatin1Char('\f')).value(2).contains(QStringLiteral("工资条")));
        QVERIFY2(printed.contains(QStringLiteral("甲<b>x</b>")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("202612")));
        // Placeholders in the templates are written between ampersands. Any "&" in the text would
        // be an unfilled placeholder or an escape printed literally.
        QVERIFY(!printed.contains(QLatin1Char('&')));
        // Accepts either the orientation by name or the A4 size in points with the long side
        // first.
        QVERIFY(pdfInfo(pdf).contains(QStringLiteral("landscape"))
            || pdfInfo(pdf).contains(QStringLiteral("842 x 595")));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void receiptPrintsToPdf()
    {
        QDir().mkpath(KVTest::appDir() + QStringLiteral("templates/print"));
        // The old copy is removed first, because QFile::copy would fail on it and the check below
        // accepts no existing file.
        QFile::remove(KVTest::appDir() + QStringLiteral("templates/print/borrowdeduct.html"));
        QVERIFY(QFile::copy(QStringLiteral(KV_TEST_SOURCE_DIR "/templates/print/borrowdeduct.html"),
            KVTest::appDir() + QStringLiteral("templates/print/borrowdeduct.html")));
        // The company name carries markup too, and the receipt has to print it as plain
        // characters.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='<i>沙发厂</i>' where f_id='COMPANYNAME'")));
        KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME"));
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_config set f_configvalue='<i>沙发厂</i>' where f_id='COMPANYNAME'")));
        const int staff = addStaff(QStringLiteral("甲"));
        addDeduct(staff, 50000, kToday);
        KVSofaBorrowDeductListDialog list;
        list.queryDeducts(staff, true);
        // This deduction has no remark. The placeholder must still be replaced, and the label in
        // front of the remark has to go with it.
        QVERIFY(!list.receiptHtml().contains(QStringLiteral("&KVBORROWREMARKINFO&")));
        QVERIFY(!list.receiptHtml().contains(QStringLiteral(",remark:")));
        const QString pdf = KVTest::appDir() + QStringLiteral("receipt.pdf");
        KVWorkforcePrint::setPdfOutput(pdf);
        QTest::mouseClick(child<QPushButton>(&list, "btnPrint"), Qt::LeftButton);
        const QString printed = pdfText(pdf);
        // 50000 fen are 500 yuan, printed once in Chinese capital numerals and once in figures.
        QVERIFY2(printed.contains(QStringLiteral("伍佰元整")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("500yuan")));
        QVERIFY(printed.contains(QStringLiteral("<i>沙发厂</i>")));
        QVERIFY(printed.contains(QStringLiteral("2026-12-15 10:00:00")));
        QVERIFY(pdfInfo(pdf).contains(QStringLiteral("portrait"))
            || pdfInfo(pdf).contains(QStringLiteral("595 x 842")));
        // Printing must leave the button usable for another receipt.
        QVERIFY(child<QPushButton>(&list, "btnPrint")->isEnabled());
    }
};

KV_TEST_MAIN(TestSalary)
#include "tst_salary.moc"
