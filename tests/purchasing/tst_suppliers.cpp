/*
 * Drives the supplier list and the supplier management dialog against a test database. A test puts
 * rows into the tables with SQL helpers, works the widgets by object name, and then compares the
 * widgets, the rows left in the tables and the message boxes. The boxes are answered by a recorder
 * or by a handler set in the test; such a handler runs in the middle of a dialog's action and is
 * the moment at which a second workstation steps in. Signal spies count from their creation, so
 * where a test creates its spy decides which actions it counts.
 */
#include "kvlockgate.h"
#include "kvpurchasingtest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofasupplierlistdialog.h"
#include "kvsofasuppliermanagementdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using namespace KVRulesFixture;
using KVPurchasingTest::addSupplier;

namespace {
/** Ends the test executable when a call does not return in time: a loop fails, not hangs. */
class Watchdog {
public:
    // The thread sleeps on m_done until the destructor sets m_finished or the time runs out.
    // wait_for with a predicate returns the predicate's value, so false means the time is up and
    // the call is still running; a spurious wake-up goes back to waiting. If the flag is set
    // before the thread first gets the lock, the predicate is already true and the thread ends at
    // once.
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                // The message goes out before abort, which ends the process without running
                // destructors or the remaining tests.
                fprintf(stderr, "watchdog: the call did not return within %d s\n", seconds);
                std::abort();
            }
        })
    {
    }
    // Runs when the watched scope ends, also on an early return. The flag is changed under the
    // mutex: otherwise the thread could test it, miss the change and then sleep through the
    // notification until its time is up.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        // Notified after the inner scope has released the mutex, so the woken thread can take it
        // straight away.
        m_done.notify_all();
        // The join is required: destroying a joinable std::thread terminates the program, and the
        // thread still uses this object's mutex and flag.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Must stay the last member. Members are initialised in the order of declaration, and the
    // thread uses the mutex, the condition and the flag as soon as it starts.
    std::thread m_thread;
};
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. A slot ending in _data fills the rows for the slot of the same name without that
// ending, which then runs once for each row.
class TestSuppliers : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // Searches the whole subtree, so widgets of a list nested in a dialog are found too. The
        // result is null unless both name and type match, and the helpers use it directly, so the
        // names passed here must stay equal to the object names in the dialogs.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    static QTableView* view(QWidget* w) { return child<QTableView>(w, "tableView"); }
    static QString pageLabel(QWidget* w) { return child<QLabel>(w, "lblPageNumber")->text(); }
    // Reads column 2, the supplier name, in display order. The model holds the rows of the current
    // page and not the whole table, so the size of the result is the size of that page. A view
    // without a model gives an empty list, because m is tested before rowCount.
    static QStringList names(QWidget* w)
    {
        QStringList out;
        QAbstractItemModel* m = view(w)->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString();
        return out;
    }
    // The mouse click runs the dialog's slot before it returns, so the whole add, with its lock
    // waits and retries, falls inside the life of the watchdog. Tests add through this helper so
    // that retries without an end stop the run after 60 seconds.
    static void clickAdd(KVSofaSupplierManagementDialog& d)
    {
        Watchdog watchdog(60);
        QTest::mouseClick(button(&d, "btnAddSupplier"), Qt::LeftButton);
    }

private slots:
    // When this fails, Qt Test runs none of the test functions, so the schema error is reported
    // once instead of as a failure in each test.
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    // Runs before each test and each data row. Clearing at the start means that rows left by a
    // test that stopped half-way do not reach the next one.
    void init() { QVERIFY(clearBusinessTables()); }

    void emptyList()
    {
        KVSofaSupplierListDialog list;
        QSignalSpy items(&list, &KVSofaSupplierListDialog::sigCurrentItemChanged);
        QSignalSpy rows(&list, &KVSofaSupplierListDialog::sigSupplierRowChanged);
        list.querySuppliers(true, true, true);
        // No suppliers still counts as one page, the first and the last at once, so neither page
        // button is enabled.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        QVERIFY(!button(&list, "btnPrevPage")->isEnabled());
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());
        // With nothing current, the row signal carries supplier id 0 and the item signal carries
        // row -1. last() needs at least one emission, so the query has to signal even when it
        // finds nothing.
        QCOMPARE(rows.last().at(0).toInt(), 0);
        QCOMPARE(items.last().at(1).toInt(), -1);
        QString name = QStringLiteral("unchanged");
        QCOMPARE(list.currentSupplier(name), 0);
        // isHidden reports the widget's own hidden state. isVisible would be false for every child
        // here, because the list itself is not shown.
        QVERIFY(child<QCheckBox>(&list, "cbShowBlackList")->isHidden());
    }

    void orderColumnsAndPages()
    {
        // The dates fix the expected order: latest use first, so 2021-06-01 leads and 2020-01-01
        // ends the list. The two suppliers with the same date test the tie.
        addSupplier(QStringLiteral("旧"), QString(), QString(), 0, QStringLiteral("'2020-01-01'"));
        const int same1
            = addSupplier(QStringLiteral("同一"), QString(), QString(), 0, QStringLiteral("'2021-01-01'"));
        const int same2
            = addSupplier(QStringLiteral("同二"), QString(), QString(), 0, QStringLiteral("'2021-01-01'"));
        addSupplier(QStringLiteral("新"), QString(), QString(), 0, QStringLiteral("'2021-06-01'"));
        KVSofaSupplierListDialog list;
        list.querySuppliers(true, true, true);
        QCOMPARE(names(&list),
            (QStringList { QStringLiteral("新"), QStringLiteral("同二"), QStringLiteral("同一"),
                QStringLiteral("旧") }));
        // Ids grow with each insert, so the second of the equal pair standing above the first
        // means that the larger id wins a tie.
        QVERIFY(same2 > same1);
        // Row 0 is the supplier added fourth, hence number 4 padded to three digits. The model
        // still supplies the column although the view hides it.
        QCOMPARE(view(&list)->model()->index(0, 1).data().toString(), QStringLiteral("004"));
        for (int c : { 0, 1, 7, 8, 9 })
            QVERIFY(view(&list)->isColumnHidden(c));
        for (int c : { 2, 3, 4, 5, 6 })
            QVERIFY(!view(&list)->isColumnHidden(c));
        QCOMPARE(
            view(&list)->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("supplier name"));

        // 246 rows plus the 4 above make 250 suppliers, which fill pages of 100, 100 and 50.
        // Numbers 101 to 346 stay clear of the first four. seq_1_to_246 is a virtual table of
        // MariaDB's Sequence engine, so the server needs that engine.
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "insert into t_suppliers(f_autonumber,f_name,f_lastusetime) select 100+seq, concat('s',seq), "
            "'2019-01-01' from seq_1_to_246")));
        list.querySuppliers(true, true, true);
        QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));
        // Two clicks lead from page 1 to page 3, the last one, where the next button must switch
        // off.
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(pageLabel(&list), QStringLiteral("3/3"));
        QCOMPARE(names(&list).size(), 50);
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());
    }

    void search_data()
    {
        // The kind of character typed decides which column is searched: Chinese text the name,
        // letters the pinyin, digits the telephone. The expected names refer to the three
        // suppliers that search() adds.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("chinese: name only")
            << QStringLiteral("海绵") << QStringList { QStringLiteral("海绵厂") };
        QTest::newRow("letters: pinyin") << QStringLiteral("HM") << QStringList { QStringLiteral("海绵厂") };
        // 1380 is part of 13800 but not of 139, so one supplier remains.
        QTest::newRow("digits: telephone")
            << QStringLiteral("1380") << QStringList { QStringLiteral("五金店") };
        // A supplier really is named abc, with pinyin X. The empty result therefore shows that
        // letters are compared with the pinyin alone.
        QTest::newRow("letters never match the name") << QStringLiteral("abc") << QStringList();
        // H'M becomes HM once the quote is removed, and HM is part of HMC.
        QTest::newRow("quote dropped") << QStringLiteral("H'M") << QStringList { QStringLiteral("海绵厂") };
        // Unlike the quote, the backslash stays in the search text. No pinyin contains it, so
        // nothing matches.
        QTest::newRow("backslash is only text") << QStringLiteral("HM\\") << QStringList();
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        addSupplier(QStringLiteral("海绵厂"), QStringLiteral("HMC"), QStringLiteral("139"));
        addSupplier(QStringLiteral("五金店"), QStringLiteral("WJD"), QStringLiteral("13800"));
        addSupplier(QStringLiteral("abc"), QStringLiteral("X"), QStringLiteral("1"));
        KVSofaSupplierListDialog list;
        list.requerySuppliers();
        // The filter has to run inside this call: the next line reads the result with no event
        // loop in between.
        child<QLineEdit>(&list, "edtPinYin")->setText(typed);
        QCOMPARE(names(&list), expected);
        // The first match becomes current by itself. Without a match the current index is invalid,
        // and its row is -1.
        QCOMPARE(view(&list)->currentIndex().row(), expected.isEmpty() ? -1 : 0);
    }

    void reportOnlyAndBlackList()
    {
        const int black = addSupplier(QStringLiteral("黑名单商"), QStringLiteral("HMDS"), QString(), 1);
        addSupplier(
            QStringLiteral("白名单商"), QStringLiteral("BMDS"), QString(), 0, QStringLiteral("'2020-01-01'"));
        KVSofaSupplierListDialog list;
        QSignalSpy items(&list, &KVSofaSupplierListDialog::sigCurrentItemChanged);
        QSignalSpy rows(&list, &KVSofaSupplierListDialog::sigSupplierRowChanged);
        // After reloadSuppliers no row is current, and typing a filter keeps it so. In search(),
        // after requerySuppliers, the first match is selected instead.
        list.reloadSuppliers();
        QCOMPARE(items.last().at(1).toInt(), -1);
        // MDS is the end of both HMDS and BMDS, so both suppliers stay only if the pinyin is
        // matched anywhere and not just at its start.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("MDS"));
        QVERIFY(!view(&list)->currentIndex().isValid());
        QCOMPARE(items.last().at(1).toInt(), -1);
        // The black-listed supplier was added without a date and gets today's, which puts it in
        // row 0 above the one from 2020. The mark is a background colour; an ordinary row returns
        // an invalid variant, so the view paints its normal background.
        QCOMPARE(
            view(&list)->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));
        QVERIFY(!view(&list)->model()->index(1, 2).data(Qt::BackgroundRole).isValid());
        child<QCheckBox>(&list, "cbShowBlackList")->setChecked(true); // hidden, changes nothing
        QCOMPARE(names(&list).size(), 2);
        view(&list)->selectRow(0);
        QCOMPARE(items.last().at(1).toInt(), 0);
        QCOMPARE(rows.last().at(0).toInt(), black);
        // The row signal's arguments are read by position: 0 is the supplier id, 6 the black-list
        // flag and 7 the date of last use as text.
        QCOMPARE(rows.last().at(6).toInt(), 1);
        QCOMPARE(rows.last().at(7).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QString name;
        QCOMPARE(list.currentSupplier(name), black);
        QCOMPARE(name, QStringLiteral("黑名单商"));
    }

    void addPlaceholders()
    {
        KVMessageRecorder boxes;
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged);
        {
            // On an empty table the first supplier gets number 1.
            KVSofaSupplierManagementDialog d;
            // With no supplier to edit, the name is locked and saving is off, while adding stays
            // possible.
            QVERIFY(child<QLineEdit>(&d, "edtSupplierName")->isReadOnly());
            QVERIFY(!button(&d, "btnSaveSupplier")->isEnabled());
            QVERIFY(button(&d, "btnAddSupplier")->isEnabled());
            clickAdd(d);
            // The placeholder and its retry number fit the 10 characters of the name.
            QCOMPARE(text("select concat_ws('|',f_autonumber,f_name,f_namepinyin) from t_suppliers"),
                QStringLiteral("1|xingongyin|xgys"));
            QCOMPARE(changed.count(), 1);
            // As long as the placeholder keeps its name, a second add inserts nothing and asks for
            // the first to be edited.
            clickAdd(d);
            QCOMPARE(boxes.last().text, QStringLiteral("new supplier exist ,modify new supplier please."));
            QCOMPARE(number("select count(*) from t_suppliers"), 1);
        }
        // The recorder outlives the first dialog and still holds its refusal box, which would fail
        // the isEmpty check at the end.
        boxes.clear();
        QVERIFY(clearBusinessTables());
        // Numbers 1 to 7 are taken, so the new supplier must get 8, one above the highest. The old
        // date leaves the top row to the new one.
        for (int i = 1; i <= 7; ++i)
            addSupplier(
                QStringLiteral("供应%1").arg(i), QString(), QString(), 0, QStringLiteral("'2020-01-01'"));
        KVSofaSupplierManagementDialog d;
        clickAdd(d);
        QCOMPARE(number("select f_autonumber from t_suppliers where f_name='xingongyin'"), 8);
        auto* name = child<QLineEdit>(&d, "edtSupplierName");
        QCOMPARE(name->text(), QStringLiteral("xingongyin"));
        // The whole placeholder is selected, so the first key typed replaces it.
        QCOMPARE(name->selectedText(), name->text());
        QVERIFY(!name->isReadOnly());
        QCOMPARE(child<QLabel>(&d, "lblSupplierAutoNO")->text(), QStringLiteral("00008"));
        // currentPage counts from 0, while the page label counts from 1.
        QCOMPARE(d.supplierList()->currentPage(), 0);
        QCOMPARE(view(d.supplierList())->currentIndex().row(), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void addRetriesOnlyOnTakenKeys()
    {
        KVMessageRecorder boxes;
        KVSofaSupplierManagementDialog d;
        {
            // Another workstation adds its placeholder at the same moment: ours waits for it, finds
            // the name taken and takes the next one.
            OtherStation other(QStringLiteral("insert into t_suppliers(f_autonumber,f_name,f_namepinyin) "
                                              "values(1,'xingongyin','xgys')"),
                500);
            clickAdd(d);
            QVERIFY(other.finish());
        }
        // On the retry the number goes from 1 to 2. In the name the digit takes the place of the
        // last letter, xingongyin to xingongyi1, which keeps it at 10 characters, while the
        // shorter pinyin simply grows to xgys1.
        QCOMPARE(
            KVTestDb::rows(QStringLiteral("select f_autonumber,f_name,f_namepinyin from t_suppliers order by "
                                          "f_autonumber")),
            QStringLiteral("1,xingongyin,xgys|2,xingongyi1,xgys1"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

        // A key that stays taken ends after the bounded retries with the error box.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_suppliers")));
        // The trigger raises the server's duplicate-key error 1062 for every insert, so no retry
        // can succeed, whatever key it tries.
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "create trigger tst_taken before insert on t_suppliers for each row "
            "signal sqlstate '23000' set mysql_errno = 1062, message_text = 'Duplicate entry'")));
        clickAdd(d);
        // Dropped before the comparisons, because a failing QCOMPARE returns from the test at once
        // and a trigger left behind would break the inserts of later tests.
        QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger tst_taken")));
        // The retries themselves stay silent: one box for the whole add, not one for each attempt.
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(
            boxes.last().text.startsWith(QStringLiteral("Database Error:")), qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_suppliers"), 0);
    }

    void saveSupplier()
    {
        KVMessageRecorder boxes;
        addSupplier(QStringLiteral("王五"), QString(), QString(), 0, QStringLiteral("'2020-01-01'"));
        KVSofaSupplierManagementDialog d;
        clickAdd(d);
        child<QLineEdit>(&d, "edtSupplierName")->setText(QStringLiteral("海绵厂"));
        child<QLineEdit>(&d, "edtTel")->setText(QStringLiteral("139 0000"));
        // The quote in the address must reach the table unchanged, whereas the search box drops
        // it.
        child<QLineEdit>(&d, "edtAddress")->setText(QStringLiteral("东莞'厚街"));
        child<QLineEdit>(&d, "edtRemark")->setText(QStringLiteral("月结"));
        child<QCheckBox>(&d, "cbBlackList")->setChecked(true);
        // Created after the add, which sends the same signal. The count of 1 below is the save
        // alone.
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged);
        d.show();
        // Most tests click buttons on a dialog that is never shown. This one presses a key, so it
        // waits for the window first.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(child<QLineEdit>(&d, "edtRemark"), Qt::Key_Return); // Enter saves
        QVERIFY2(changed.count() == 1, qPrintable(boxes.summary()));
        // No pinyin was typed. HMC is derived from the new name during the save and replaces the
        // placeholder's xgys.
        QCOMPARE(text("select concat_ws('|',f_namepinyin,f_tel,f_address,f_remark,f_blacklist) from "
                      "t_suppliers where f_name='海绵厂'"),
            QStringLiteral("HMC|139 0000|东莞'厚街|月结|1"));
        // The saved row stays current, now in the black-list colour.
        QCOMPARE(names(d.supplierList()).first(), QStringLiteral("海绵厂"));
        QCOMPARE(view(d.supplierList())->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(),
            QColor(40, 0, 0));

        // This name belongs to the first supplier. The save is refused, the typed text stays in
        // the field for correction, and the row keeps its old name.
        child<QLineEdit>(&d, "edtSupplierName")->setText(QStringLiteral("王五"));
        QTest::mouseClick(button(&d, "btnSaveSupplier"), Qt::LeftButton);
        QCOMPARE(
            boxes.last().text, QStringLiteral("save supplier failed.maybe supplier name existed in system."));
        QCOMPARE(child<QLineEdit>(&d, "edtSupplierName")->text(), QStringLiteral("王五"));
        QCOMPARE(number("select count(*) from t_suppliers where f_name='海绵厂'"), 1);

        // Two blanks count as an empty name, so a check for zero length alone would not be enough.
        child<QLineEdit>(&d, "edtSupplierName")->setText(QStringLiteral("  "));
        QTest::mouseClick(button(&d, "btnSaveSupplier"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("supplier name cannot be empty."));
        QCOMPARE(number("select count(*) from t_suppliers where f_name='海绵厂'"), 1);
        // Still the signal of the first save: a refused save must not announce a change.
        QCOMPARE(changed.count(), 1);
    }

    void deleteRefusedWhileUsed_data()
    {
        QTest::addColumn<bool>("used");
        QTest::newRow("with a purchase") << true;
        QTest::newRow("free") << false;
    }
    void deleteRefusedWhileUsed()
    {
        QFETCH(bool, used);
        KVMessageRecorder boxes;
        addSupplier(QStringLiteral("留下"), QString(), QString(), 0, QStringLiteral("'2020-01-01'"));
        const int id = addSupplier(QStringLiteral("供应甲"));
        if (used)
            QVERIFY(KVPurchasingTest::addPurchaseRow(id, 0, 100, 0));
        KVSofaSupplierManagementDialog d;
        // Row 0 is the supplier under test, because the other one's 2020 date sorts it below.
        view(d.supplierList())->selectRow(0);
        QCOMPARE(child<QLineEdit>(&d, "edtSupplierName")->text(), QStringLiteral("供应甲"));
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged);
        QTest::mouseClick(button(&d, "btnDeleteSupplier"), Qt::LeftButton);
        if (used) {
            QCOMPARE(
                boxes.last().text, QStringLiteral("supplier information is using in system.cannot delete."));
            QCOMPARE(number("select count(*) from t_suppliers where f_id=" + QString::number(id)), 1);
            QCOMPARE(changed.count(), 0);
        } else {
            // The recorder's default answer lets the delete go ahead, so this question is the last
            // box and the row is gone.
            QCOMPARE(boxes.last().text, QStringLiteral("are you sure to delete supplier \"供应甲\"?"));
            QCOMPARE(number("select count(*) from t_suppliers where f_id=" + QString::number(id)), 0);
            QCOMPARE(names(d.supplierList()), QStringList { QStringLiteral("留下") });
            QCOMPARE(changed.count(), 1);
        }
    }

    void deleteRefusedWhenUsedDuringTheQuestion()
    {
        // Another workstation books a purchase for the supplier while the question is open.
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("供应甲"));
        QStringList texts;
        bool booked = false;
        // The handler stands in for the message box, so its code runs between the question and the
        // removal of the row. Only the question offers Yes; the refusal that follows does not, and
        // gets Ok.
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            if (request.buttons.testFlag(QMessageBox::Yes)) {
                booked = KVPurchasingTest::addPurchaseRow(id, 5000, 0, 5000) > 0;
                return QMessageBox::Yes;
            }
            return QMessageBox::Ok;
        });
        KVSofaSupplierManagementDialog d;
        view(d.supplierList())->selectRow(0);
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged);
        QTest::mouseClick(button(&d, "btnDeleteSupplier"), Qt::LeftButton);
        QVERIFY(booked);
        QCOMPARE(number("select count(*) from t_suppliers where f_id=" + QString::number(id)), 1);
        // Question first, refusal second: the check for use has to be made after the answer as
        // well, or this purchase would be missed.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.last(), QStringLiteral("supplier information is using in system.cannot delete."));
        QCOMPARE(changed.count(), 0);
    }

    void deleteWaitsForABookingUnderWay()
    {
        // While the question is open another workstation starts a booking for the supplier: it holds
        // the supplier's lock with its row not yet committed. The delete waits for it and keeps
        // the supplier.
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("供应甲"));
        QStringList texts;
        std::unique_ptr<KVLockGate> booking;
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            if (request.buttons.testFlag(QMessageBox::Yes)) {
                // The gate locks the supplier row, then inserts the purchase, and keeps the
                // transaction open. Other connections cannot see that purchase yet, so a delete
                // that merely looked for purchases would find none; it has to wait for the row
                // lock. The gate is owned outside the handler so that it outlives the answer.
                booking.reset(new KVLockGate(
                    { QStringLiteral("SELECT f_id FROM t_suppliers WHERE f_id=%1 FOR UPDATE").arg(id),
                        QStringLiteral("insert into t_purchases(f_addtime,f_supplierid,f_amount,f_payment,"
                                       "f_totalmoneyleft) values(now(),%1,5000,0,5000)")
                            .arg(id) }));
                return QMessageBox::Yes;
            }
            return QMessageBox::Ok;
        });
        KVSofaSupplierManagementDialog d;
        view(d.supplierList())->selectRow(0);
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged);
        QTest::mouseClick(button(&d, "btnDeleteSupplier"), Qt::LeftButton);
        // Without this check the test could pass although the booking never got its lock.
        QVERIFY(booking && booking->isHolding());
        QVERIFY2(booking->finish(), "the delete must wait for the booking under way");
        QCOMPARE(number("select count(*) from t_suppliers where f_id=" + QString::number(id)), 1);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.last(), QStringLiteral("supplier information is using in system.cannot delete."));
        QCOMPARE(changed.count(), 0);
    }

    void saveAfterDeletedElsewhere()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("供应甲"));
        KVSofaSupplierManagementDialog d;
        view(d.supplierList())->selectRow(0);
        {
            // When this scope ends the row is gone from the table, but the dialog still shows it
            // as current and learns of the delete only on saving.
            KVLockGate other({ QStringLiteral("delete from t_suppliers where f_id=%1").arg(id) }, 0);
            QVERIFY2(other.isHolding(), qPrintable(other.error()));
        }
        child<QLineEdit>(&d, "edtSupplierName")->setText(QStringLiteral("改名"));
        QTest::mouseClick(button(&d, "btnSaveSupplier"), Qt::LeftButton);
        // Saving a row that no longer exists must not pass for a success. One box tells the user,
        // and the list is read again and comes up empty.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("the supplier was deleted on another workstation."));
        QCOMPARE(number("select count(*) from t_suppliers"), 0);
        QVERIFY(names(d.supplierList()).isEmpty());
    }

    void pictureOnlyFromTheSupplierFolder()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(KVSofaGlobal::supplierImageDir() + QStringLiteral("haimian.png")));
        // This file exists as well, so the fallback for it is due to its place and not to a
        // missing file. The ../../ below needs the image folder to lie two levels under the
        // application folder.
        QVERIFY(image.save(KVTest::appDir() + QStringLiteral("outside.png")));
        const QString fallback = QStringLiteral(":/png/supplier.png");
        // canonicalPath resolves links and drops the trailing separator, which is why the expected
        // name is added with its own slash.
        QCOMPARE(KVSofaSupplierManagementDialog::photoPath(QStringLiteral("haimian.png")),
            QDir(KVSofaGlobal::supplierImageDir()).canonicalPath() + QStringLiteral("/haimian.png"));
        QCOMPARE(KVSofaSupplierManagementDialog::photoPath(QStringLiteral("../../outside.png")), fallback);
        QCOMPARE(KVSofaSupplierManagementDialog::photoPath(QStringLiteral("missing.png")), fallback);

        const int id = addSupplier(QStringLiteral("有照片"));
        KVTestDb::exec(QStringLiteral("update t_suppliers set f_photo='haimian.png' where f_id=%1").arg(id));
        addSupplier(QStringLiteral("没照片"), QString(), QString(), 0, QStringLiteral("'2020-01-01'"));
        KVSofaSupplierManagementDialog d;
        view(d.supplierList())->selectRow(0);
        QVERIFY(button(&d, "btnSupplierPhoto")->styleSheet().contains(QStringLiteral("haimian.png")));
        // Moving to a supplier without a photo must bring the fallback back and not keep the
        // previous picture.
        view(d.supplierList())->selectRow(1);
        QVERIFY(button(&d, "btnSupplierPhoto")->styleSheet().contains(fallback));
    }
};

// A class with Q_OBJECT that is defined in a source file needs its moc output included in that
// same file, after the class.
KV_TEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
