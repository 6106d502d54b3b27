// The main window's openers of the piecework, staff, salary and deduction pages.
#include "kvdbglobal.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofapieceworkmanagerdialog.h"
#include "kvsofasalarymanagerdialog.h"
#include "kvsofastafflistdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QSignalSpy>
#include <QTableView>

using namespace KVRulesFixture;

// Runs the four openers through one table of member function pointers, first as a login without
// rights and then as admin, and checks which page each brings up. It then changes the database
// behind the salary and piecework pages to show that they read again when brought back, and not on
// a click while shown. The last test sends Escape to the pages and to the tables inside them. The
// window is new in each test, while the login name is a process-wide global that each test sets
// itself.
class TestWorkforceOpeners : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    // Returns the id that getSalaryMonthId writes through its reference argument, or 0 if nothing
    // was written. The lookup also creates the month when it is absent, and the salary check below
    // relies on that side effect and drops the id.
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
        KVTestDb::writeSettings();
        QVERIFY(clearBusinessTables());
        // Just the user name is set here. The openers depend on the login name, which the tests
        // switch themselves.
        KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
    }

    void openers()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        using Opener = void (MainWindow::*)();
        // Pairs each opener with the class name of the page it must show. Comparing names through
        // the meta object lets one loop cover pages of unrelated types.
        const QList<QPair<Opener, QLatin1String>> openers {
            { &MainWindow::onPieceWorkManagerClicked, QLatin1String("KVSofaPieceWorkManagerDialog") },
            { &MainWindow::onStaffManagerClicked, QLatin1String("KVSofaStaffManagerDialog") },
            { &MainWindow::onSalaryManagerClicked, QLatin1String("KVSofaSalaryManagerDialog") },
            { &MainWindow::onForwardAccountMagClicked, QLatin1String("KVStaffBorrowDeductDialog") },
        };
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("nobody"));
        QWidget* start = window.currentPage();
        for (const auto& opener : openers) {
            // Cleared for each opener, so that a count of 1 means this click gave exactly one
            // refusal.
            boxes.clear();
            (window.*opener.first)();
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));
            QCOMPARE(window.currentPage(), start);
        }
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        boxes.clear();
        // Each opener is clicked three times: to build the page, while it is shown, and after the
        // work area was left. The same pointer must come back each time.
        for (const auto& opener : openers) {
            (window.*opener.first)();
            QWidget* page = window.currentPage();
            QVERIFY(page);
            QCOMPARE(QLatin1String(page->metaObject()->className()), opener.second);
            (window.*opener.first)();
            QCOMPARE(window.currentPage(), page);
            window.onMainWidgetExit();
            (window.*opener.first)();
            QCOMPARE(window.currentPage(), page); // built once
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

        // Shown anew, the salary page lists a month made meanwhile.
        window.onSalaryManagerClicked();
        auto* salary = qobject_cast<KVSofaSalaryManagerDialog*>(window.currentPage());
        QVERIFY(salary);
        // The row count is taken while the page is shown and serves as the base for both later
        // checks: equal after a plain click, one more after leaving and returning.
        const int before = child<QTableView>(salary, "tableViewSalary")->model()->rowCount();
        // Called for its effect on the database: a month that the shown list does not have yet.
        monthOf(QDate(2026, 9, 1));
        window.onSalaryManagerClicked(); // already shown: no refresh
        QCOMPARE(child<QTableView>(salary, "tableViewSalary")->model()->rowCount(), before);
        window.onMainWidgetExit();
        window.onSalaryManagerClicked();
        QCOMPARE(child<QTableView>(salary, "tableViewSalary")->model()->rowCount(), before + 1);

        // The piecework page re-queries its staff list when shown anew.
        window.onPieceWorkManagerClicked();
        auto* piecework = qobject_cast<KVSofaPieceWorkManagerDialog*>(window.currentPage());
        // The page embeds the staff list, so its table is reached through staffList() and not
        // through the page, where several tables may match.
        const int staffRows = child<QTableView>(piecework->staffList(), "tableView")->model()->rowCount();
        addStaff(QStringLiteral("新人"));
        window.onMainWidgetExit();
        window.onPieceWorkManagerClicked();
        QCOMPARE(child<QTableView>(piecework->staffList(), "tableView")->model()->rowCount(), staffRows + 1);
    }

    void pagesIgnoreEscape()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        using Opener = void (MainWindow::*)();
        for (Opener opener : { &MainWindow::onPieceWorkManagerClicked, &MainWindow::onStaffManagerClicked,
                 &MainWindow::onSalaryManagerClicked, &MainWindow::onForwardAccountMagClicked }) {
            (window.*opener)();
            auto* page = qobject_cast<QDialog*>(window.currentPage());
            QVERIFY(page);
            // QDialog turns Escape into reject(), which would hide an embedded page and leave the
            // work area blank. The spy catches a rejection even if the page were still the current
            // one.
            QSignalSpy rejected(page, &QDialog::rejected);
            QTest::keyClick(page, Qt::Key_Escape);
            // The embedded lists pass Escape up to the page, which drops it too.
            for (QTableView* view : page->findChildren<QTableView*>())
                QTest::keyClick(view, Qt::Key_Escape);
            QCOMPARE(rejected.count(), 0);
            QCOMPARE(window.currentPage(), page);
            // A dialog that is a window of its own would float outside the page, so each nested
            // dialog must have been turned into a plain child widget.
            for (QDialog* embedded : page->findChildren<QDialog*>())
                QVERIFY2(!embedded->isWindow(), embedded->metaObject()->className());
        }
    }
};

KV_TEST_MAIN(TestWorkforceOpeners)
#include "tst_workforceopeners.moc"
