/*
 * Drives the customer list and the customer manager dialog through their own widgets and checks
 * the result in the widgets, in the signals they send and in the database. Before each test init()
 * cuts the customer table down to one known row, and the test adds the rows it needs by SQL. Text
 * set in a field, button clicks and key presses then start the work. Message boxes go to a
 * recorder or handler, so that no test stops at one. Tests about simultaneous work open a second
 * database connection that plays another workstation. Dialogs run with exec() are operated from
 * zero-delay timers.
 */
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaadvancemoney.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofacustomermanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace KVRulesFixture;

namespace {

// Runs `work` on a connection of its own (another workstation), opened and closed here.
bool onStation(const QString& name, const std::function<bool(QSqlDatabase&)>& work)
{
    bool done = false;
    {
        // The inner block is needed: removeDatabase() must run when no QSqlDatabase object for the
        // connection is left, or Qt warns that it is still in use and its queries stop working.
        QSqlDatabase db = KVTestDb::addConnection(name);
        // If the connection does not open, `work` is not called and the result is false.
        done = db.open() && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// The amount is in fen, so 50000 is 500.00 yuan, the same figure BookingUnderWay writes by SQL.
// The customer must exist already; the caller passes its f_id.
KVSofaAdvanceMoney::Entry prepayment(int customerId)
{
    KVSofaAdvanceMoney::Entry entry;
    entry.customerId = customerId;
    entry.amountFen = 50000;
    entry.advanceTime = QDateTime::currentDateTime();
    entry.paymentTypeId = 1;
    return entry;
}

/**
 * Another workstation in the middle of a prepayment: the customer locked and the row written as
 * the booking writes them, committed only once a transaction of this process waits for a lock.
 */
class BookingUnderWay {
public:
    // Returns only when the station's thread has set m_ready, so after a successful start the
    // customer row is already locked and the prepayment written but not committed. The thread
    // works on this object's members, so the object must stay where it is until finish() has
    // joined it.
    explicit BookingUnderWay(int customerId)
        : m_thread([this, customerId] {
            // The result of the whole station run lands in m_ok, so it is true only if the
            // connection opened, the three statements worked and the COMMIT succeeded.
            m_ok = onStation(QStringLiteral("bookingstation"), [this, customerId](QSqlDatabase& db) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("START TRANSACTION"))
                    || !q.exec(QStringLiteral("SELECT f_id FROM t_customers WHERE f_id=%1 FOR UPDATE").arg(customerId))
                    || !q.exec(QStringLiteral("INSERT INTO t_customer_advancemoney (f_addtime, f_advancetime, "
                                              "f_customerid, f_advancemoney, f_advancemoneycount, f_paymenttypeid) "
                                              "VALUES (NOW(), NOW(), %1, 50000, 50000, 1)")
                                   .arg(customerId))) {
                    // A failed statement must release the constructor too, since it loops until
                    // m_ready is set. m_ok stays false, and finish() reports the failure.
                    m_ready = true;
                    return false;
                }
                // Set after the lock and the insert, not before: the constructor's caller goes
                // straight on to the delete, which has to find the row locked.
                m_ready = true;
                // Holds the lock until another session runs a statement on the customers, which
                // waits for this commit (at most half a minute).
                QSqlQuery waits(db);
                for (int i = 0; i < 3000; ++i) {
                    // The polling statement contains the text t_customers itself and would find
                    // its own entry in the process list; the CONNECTION_ID() condition leaves it
                    // out. The DB condition keeps sessions on other databases from counting.
                    if (waits.exec(QStringLiteral(
                            "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB=DATABASE() "
                            "AND ID<>CONNECTION_ID() AND INFO LIKE '%t_customers%'"))
                        && waits.next() && waits.value(0).toInt() > 0) {
                        // Tells a seen waiter from a loop that ran out after 3000 rounds of 10 ms.
                        // In both cases the COMMIT below follows, but only the first makes
                        // finish() return true.
                        m_waitedFor = true;
                        break;
                    }
                    QThread::msleep(10);
                }
                // The commit frees the row lock, and the waiting session goes on with the
                // prepayment in place.
                return q.exec(QStringLiteral("COMMIT"));
            });
        })
    {
        while (!m_ready)
            QThread::msleep(5);
    }
    /** Joins the station: true when it booked and saw another session wait for it. */
    bool finish()
    {
        // Has to be called before the object is destroyed, because a std::thread that is still
        // joinable then ends the program. The check makes a second call harmless: it just returns
        // the same result.
        if (m_thread.joinable())
            m_thread.join();
        return m_ok && m_waitedFor;
    }

private:
    // The flags are atomic because the station's thread writes them while the constructor reads
    // m_ready in a loop.
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_ok { false };
    std::atomic<bool> m_waitedFor { false };
    // Must stay the last member. Members are initialised in the order of declaration, and the
    // thread starts at once and writes the flags above, which have to exist by then.
    std::thread m_thread;
};

} // namespace

// Each slot is a test, and a slot whose name ends in _data supplies the rows for the test it is
// named after. The static helpers reach the widgets by object name, so the tests depend on the
// names given in the dialogs.
class TestCustomers : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // Searches the whole tree below `w` and gives null when no child has this type and name.
        // Callers mostly use the result unchecked, so a renamed widget shows up as a crash here
        // and not as a failed comparison.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    static QTableView* view(QWidget* w) { return child<QTableView>(w, "tableView"); }
    static QString pageLabel(QWidget* w) { return child<QLabel>(w, "lblPageNumber")->text(); }
    // Reads column 2, the customer's name, from the table's model in the order shown. The model
    // holds the current page only, so with 251 customers the result has at most 100 names; without
    // a model it is empty.
    static QStringList names(QWidget* w)
    {
        QStringList out;
        QAbstractItemModel* m = view(w)->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString();
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    // Qt Test runs this before every test function and again before each data row, so no test sees
    // customers left by another.
    void init()
    {
        QVERIFY(clearBusinessTables());
        // Only the factory-stock customer, number 1, as on a new installation.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_customers")));
        // The old f_lastusetime keeps this customer behind one that a test stamps with now().
        // Tests that select row 0 to get their own customer rely on that.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into t_customers(f_autonumber,f_name,f_namepinyin,f_addtime,"
                           "f_lastusetime) values(1,'工厂备货','gcbh',now(),'2020-01-01')")));
    }

    void emptyTable()
    {
        KVTestDb::exec(QStringLiteral("delete from t_customers"));
        KVSofaCustomerListDialog list;
        // The spies have to exist before the query, which is what sends the signals they are asked
        // about.
        QSignalSpy items(&list, &KVSofaCustomerListDialog::sigCurrentItemChanged);
        QSignalSpy rows(&list, &KVSofaCustomerListDialog::sigCustomerRowChanged);
        list.queryCustomers(QStringList(), true, true, true, false);
        // An empty list still counts as one page: the label reads 1/1, not 1/0, and neither page
        // button can be used.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        QVERIFY(!button(&list, "btnPrevPage")->isEnabled());
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());
        QCOMPARE(rows.last().at(0).toInt(), 0);
        // The second argument of sigCurrentItemChanged is the row, and -1 means that there is no
        // current customer.
        QCOMPARE(items.last().at(1).toInt(), -1);
        // A marker value: without a current customer the call returns 0 and leaves the name passed
        // in as it was, so callers must look at the returned id first.
        QString name = QStringLiteral("unchanged");
        QCOMPARE(list.currentCustomer(name), 0);
        QCOMPARE(name, QStringLiteral("unchanged"));
    }

    void pagingKeepsTheRow()
    {
        QVERIFY(KVOrdersTest::addManyCustomers(250)); // with the seeded one: 251
        KVSofaCustomerListDialog list;
        list.queryCustomers(QStringList(), true, true, true, false);
        // A page holds 100 rows, so 251 customers make pages of 100, 100 and 51.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));
        QCOMPARE(names(&list).first(), QStringLiteral("cust0250"));
        view(&list)->selectRow(5);
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(pageLabel(&list), QStringLiteral("2/3"));
        // Turning the page keeps the row number, not the customer: row 5 stays current with
        // another customer in it.
        QCOMPARE(view(&list)->currentIndex().row(), 5);
        view(&list)->selectRow(80);
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(pageLabel(&list), QStringLiteral("3/3"));
        QCOMPARE(names(&list).size(), 51);
        // Row 80 does not exist among 51 rows, so the selection falls back to index 50.
        QCOMPARE(view(&list)->currentIndex().row(), 50); // the last row of the shorter page
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());

        // A search that fits on one page brings page 3 back to page 1 and its first row.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("C000"));
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        // Nine matches: of the four-digit numbers up to 0250 only 0001 to 0009 begin with 000.
        QCOMPARE(names(&list).size(), 9);
        QCOMPARE(view(&list)->currentIndex().row(), 0);
    }

    void numbersArePaddedNotCut_data()
    {
        // The list pads to three digits and the manager to five, and neither shortens a longer
        // number: 1234 stays 1234 in the list and becomes 01234 in the manager, while 1234567 is
        // the same in both.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("manager");
        QTest::newRow("7") << 7 << QStringLiteral("007") << QStringLiteral("00007");
        QTest::newRow("12") << 12 << QStringLiteral("012") << QStringLiteral("00012");
        QTest::newRow("1234") << 1234 << QStringLiteral("1234") << QStringLiteral("01234");
        QTest::newRow("1234567") << 1234567 << QStringLiteral("1234567") << QStringLiteral("1234567");
    }
    void numbersArePaddedNotCut()
    {
        QFETCH(int, number);
        QFETCH(QString, shown);
        QFETCH(QString, manager);
        KVTestDb::exec(QStringLiteral("delete from t_customers"));
        KVTestDb::exec(
            QStringLiteral("insert into t_customers(f_autonumber,f_name) values(%1,'n')").arg(number));
        KVSofaCustomerManagerDialog d;
        // The number is read from the list and from the manager's label after this one query. No
        // row is selected by hand, so the label also shows that the query made the first row
        // current and that the form followed.
        d.customerList()->queryCustomers(QStringList(), true, true, true, false);
        QCOMPARE(view(d.customerList())->model()->index(0, 1).data().toString(), shown);
        QCOMPARE(child<QLabel>(&d, "lblCustomerAutoNO")->text(), manager);
    }

    void search_data()
    {
        // The kind of text typed decides the column that is searched: Chinese characters the name,
        // letters the pinyin, digits the telephone. Each row expects exactly the listed names, so
        // a match in another column would fail it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("chinese: name only") << QStringLiteral("张") << QStringList { QStringLiteral("张三") };
        QTest::newRow("letters: pinyin") << QStringLiteral("ZS") << QStringList { QStringLiteral("张三") };
        QTest::newRow("digits: telephone")
            << QStringLiteral("1380") << QStringList { QStringLiteral("李四") };
        // One customer is named wang but has the pinyin W. An empty result therefore proves that
        // letters are not looked up in the name.
        QTest::newRow("letters never match the name") << QStringLiteral("wang") << QStringList();
        // The apostrophe is removed before the search, so Z'S finds the same customer as ZS.
        QTest::newRow("quote dropped") << QStringLiteral("Z'S") << QStringList { QStringLiteral("张三") };
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        KVTestDb::exec(QStringLiteral("delete from t_customers"));
        KVTestDb::exec(
            QStringLiteral("insert into t_customers(f_autonumber,f_name,f_namepinyin,f_tel) values "
                           "(1,'张三','ZS','139'),(2,'李四','LS','13800'),(3,'wang','W','1')"));
        KVSofaCustomerListDialog list;
        list.requeryCustomers();
        // Setting the text is enough to start the search; no key or button is needed.
        child<QLineEdit>(&list, "edtPinYin")->setText(typed);
        QCOMPARE(names(&list), expected);
    }

    void pinnedCustomerAndNewestOnly()
    {
        QVERIFY(KVOrdersTest::addManyCustomers(150));
        // The f_id is read back because the pinned customer is given by id, not by the number
        // shown in the list.
        const int deleted = int(number("select f_id from t_customers where f_name='cust0001'"));
        KVTestDb::exec(QStringLiteral("update t_customers set f_delete=1 where f_id=%1").arg(deleted));
        KVSofaCustomerListDialog list;
        list.setPinnedCustomerId(deleted);
        list.refreshCustomers();
        QCOMPARE(names(&list).first(), QStringLiteral("cust0001"));
        // The pinned customer comes on top of a full page: 1 + 100 rows. It appears although it is
        // marked deleted, which would otherwise keep it out.
        QCOMPARE(names(&list).size(), 101);
        // 150 customers added, one of them deleted, and the seeded one leave 150 on two pages.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/2"));

        // Now the pinned customer is one that the first page holds anyway. It must not be listed
        // twice, so the page has its normal 100 rows.
        const int onPage = int(number("select f_id from t_customers where f_name='cust0150'"));
        list.setPinnedCustomerId(onPage);
        list.refreshCustomers();
        QCOMPARE(names(&list).count(QStringLiteral("cust0150")), 1);
        QCOMPARE(names(&list).size(), 100);

        // With the last argument true the table gets a single row, the newest customer, while the
        // page label still counts the pages of the full list.
        list.queryCustomers(QStringList(QString()), true, true, true, true);
        QCOMPARE(names(&list), QStringList { QStringLiteral("cust0150") });
        QCOMPARE(pageLabel(&list), QStringLiteral("1/2"));
    }

    void announceOnlyAndBlackList()
    {
        const int black = addCustomer(QStringLiteral("黑名单客户"));
        KVTestDb::exec(
            QStringLiteral("update t_customers set f_blacklist=1, f_namepinyin='HMDKH' where f_id=%1")
                .arg(black));
        KVSofaCustomerListDialog list;
        QSignalSpy items(&list, &KVSofaCustomerListDialog::sigCurrentItemChanged);
        list.refreshCustomers();
        // Refreshing announces that no customer is current, although there are rows to choose
        // from.
        QCOMPARE(items.last().at(1).toInt(), -1);
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("HMD"));
        // A search normally makes its first match current, as pagingKeepsTheRow shows. A
        // blacklisted customer is left out of that, so it cannot be taken by accident.
        QVERIFY(!view(&list)->currentIndex().isValid());
        QCOMPARE(items.last().at(1).toInt(), -1);
        QCOMPARE(
            view(&list)->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));
        // Picking the row on purpose still works: the row is announced and currentCustomer()
        // returns its id and name.
        view(&list)->selectRow(0);
        QCOMPARE(items.last().at(1).toInt(), 0);
        QString name;
        QCOMPARE(list.currentCustomer(name), black);
        QCOMPARE(name, QStringLiteral("黑名单客户"));
    }

    void escapeDoesNotHideTheEmbeddedList()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        // The list is a dialog used as a plain child widget. QDialog answers Escape with reject(),
        // which hides it, and inside a host that would leave a gap where the list was.
        auto* list = new KVSofaCustomerListDialog;
        layout->addWidget(list);
        list->requeryCustomers();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLineEdit* edit = child<QLineEdit>(list, "edtPinYin");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(list->isVisible());
        // Down and Up, which the search box does not use, walk the tab chain.
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button(list, "btnRefresh")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    }

    // Walks through the cases of the add button: a placeholder under the next number, a refusal
    // while that placeholder is unedited, a suffix when the name is taken, and numbering in an
    // empty table.
    void addPlaceholders()
    {
        KVMessageRecorder boxes;
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged);
        KVSofaCustomerManagerDialog d;
        QVERIFY(child<QLineEdit>(&d, "edtCustomerName")->isReadOnly()); // nothing current yet
        QTest::mouseClick(button(&d, "btnAddCustomer"), Qt::LeftButton);
        // The seeded customer has number 1, so the new one gets 2, shown as 00002 on the form.
        QCOMPARE(
            number("select f_autonumber from t_customers where f_name='xinkehu' and f_namepinyin='xkh'"), 2);
        QCOMPARE(child<QLabel>(&d, "lblCustomerAutoNO")->text(), QStringLiteral("00002"));
        QCOMPARE(child<QLineEdit>(&d, "edtCustomerName")->text(), QStringLiteral("xinkehu"));
        QVERIFY(!child<QLineEdit>(&d, "edtCustomerName")->isReadOnly());
        QCOMPARE(changed.count(), 1);

        QTest::mouseClick(button(&d, "btnAddCustomer"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("new customer exist ,modify new customer please."));
        // The refused click inserted nothing: the seeded customer and the one placeholder remain.
        QCOMPARE(number("select count(*) from t_customers"), 2);

        // Another workstation's placeholder took the plain name under another number: a suffix.
        KVTestDb::exec(QStringLiteral("update t_customers set f_autonumber=0 where f_name='xinkehu'"));
        QTest::mouseClick(button(&d, "btnAddCustomer"), Qt::LeftButton);
        QCOMPARE(
            text("select f_name from t_customers order by f_id desc limit 1"), QStringLiteral("xinkehu1"));

        KVTestDb::exec(QStringLiteral("delete from t_customers"));
        // A new dialog, since the first still shows customers that were just removed from the
        // table. With no customer left the numbering begins at 1.
        KVSofaCustomerManagerDialog fresh;
        QTest::mouseClick(button(&fresh, "btnAddCustomer"), Qt::LeftButton);
        QCOMPARE(number("select f_autonumber from t_customers"), 1);
    }

    void saveCustomer()
    {
        KVMessageRecorder boxes;
        // This name is taken up again at the end, as the one that a rename must not use.
        addCustomer(QStringLiteral("王五"));
        KVSofaCustomerManagerDialog d;
        QTest::mouseClick(button(&d, "btnAddCustomer"), Qt::LeftButton);
        child<QLineEdit>(&d, "edtCustomerName")->setText(QStringLiteral("张三"));
        child<QLineEdit>(&d, "edtTel")->setText(QStringLiteral("139 0000"));
        child<QLineEdit>(&d, "edtGoodsRecvAddress")->setText(QStringLiteral("深圳 物流园"));
        child<QCheckBox>(&d, "cbBlackList")->setChecked(true);
        // Created after the add button was used, because adding sends the same signal. The count
        // of 1 below is then the save alone.
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged);
        QTest::mouseClick(button(&d, "btnSaveCustomer"), Qt::LeftButton);
        QVERIFY2(changed.count() == 1, qPrintable(boxes.summary()));
        // The pinyin was never typed: ZS is worked out from 张三 when saving and replaces the
        // placeholder's xkh.
        QCOMPARE(text("select concat_ws('|',f_namepinyin,f_tel,f_goodsrecvaddress,f_blacklist) from "
                      "t_customers where f_name='张三'"),
            QStringLiteral("ZS|139 0000|深圳 物流园|1"));
        QCOMPARE(child<QLineEdit>(&d, "edtCustomerName")->text(), QStringLiteral("张三"));

        child<QLineEdit>(&d, "edtCustomerName")->setText(QStringLiteral("王五"));
        QTest::mouseClick(button(&d, "btnSaveCustomer"), Qt::LeftButton);
        QCOMPARE(
            boxes.last().text, QStringLiteral("save customer failed.maybe customer name existed in system."));
        // After a refused save the form keeps the text that was typed, so it can be corrected,
        // while the database row keeps its old name.
        QCOMPARE(child<QLineEdit>(&d, "edtCustomerName")->text(), QStringLiteral("王五"));
        QCOMPARE(number("select count(*) from t_customers where f_name='张三'"), 1);
    }

    void enterInAFieldSaves()
    {
        const int id = addCustomer(QStringLiteral("王五"));
        // The latest use puts this customer first, so row 0 below is the one to edit.
        KVTestDb::exec(QStringLiteral("update t_customers set f_lastusetime=now() where f_id=%1").arg(id));
        KVSofaCustomerManagerDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        view(d.customerList())->selectRow(0);
        QCOMPARE(child<QLineEdit>(&d, "edtCustomerName")->text(), QStringLiteral("王五"));
        KVMessageRecorder boxes;
        QLineEdit* tel = child<QLineEdit>(&d, "edtTel");
        tel->setFocus();
        tel->setText(QStringLiteral("138 1111"));
        QTest::keyClick(tel, Qt::Key_Return);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(text(QStringLiteral("select f_tel from t_customers where f_id=%1").arg(id)),
            QStringLiteral("138 1111"));
        QCOMPARE(number("select count(*) from t_customers"), 2); // the seeded one and this: none added
        // In a dialog Enter presses the default button. If add or delete held that role, Enter in
        // a field would insert or remove a customer instead of saving.
        QVERIFY(button(&d, "btnSaveCustomer")->isDefault());
        QVERIFY(!button(&d, "btnAddCustomer")->isDefault());
        QVERIFY(!button(&d, "btnDeleteCustomer")->isDefault());

        // Enter in the embedded list's search field saves nothing.
        QLineEdit* search = child<QLineEdit>(&d, "edtPinYin");
        QVERIFY(search);
        // A different, unsaved number in the field makes a wrong save visible: the column would
        // change from 138 1111 to 000.
        tel->setText(QStringLiteral("000"));
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(text(QStringLiteral("select f_tel from t_customers where f_id=%1").arg(id)),
            QStringLiteral("138 1111"));
    }

    void deleteRefusedWhileUsed_data()
    {
        // One row for each use that blocks the delete, with %1 standing for the customer's f_id.
        // The empty statement of the last row means that nothing refers to the customer and the
        // delete must go through.
        QTest::addColumn<QString>("use");
        QTest::newRow("order line") << QStringLiteral(
            "insert into t_orderdetail(f_orderid,f_customerid) values(1,%1)");
        QTest::newRow("send-out") << QStringLiteral(
            "insert into t_sendouts(f_sendoutno,f_customerid,f_state) values('S1',%1,1)");
        QTest::newRow("stock") << QStringLiteral(
            "insert into t_goodsback(f_sendoutdetailid,f_customerid,f_randfornew) values(0,%1,77)");
        QTest::newRow("prepayment") << QStringLiteral(
            "insert into t_customer_advancemoney(f_customerid,f_advancemoney,f_advancemoneycount) "
            "values(%1,100,100)");
        QTest::newRow("receipt") << QStringLiteral(
            "insert into t_sendoutrecvmoney(f_sendoutid,f_recvmoney,f_customerid) values(1,100,%1)");
        QTest::newRow("free") << QString();
    }
    void deleteRefusedWhileUsed()
    {
        QFETCH(QString, use);
        KVMessageRecorder boxes;
        const int id = addCustomer(QStringLiteral("客户甲"));
        KVTestDb::exec(QStringLiteral("update t_customers set f_lastusetime=now() where f_id=%1").arg(id));
        // A failed insert has to stop the test here, or the customer would be unused and the
        // refusal expected below could not come.
        if (!use.isEmpty())
            QVERIFY2(KVTestDb::exec(use.arg(id)), qPrintable(KVTestDb::lastError()));
        KVSofaCustomerManagerDialog d;
        view(d.customerList())->selectRow(0);
        QCOMPARE(child<QLineEdit>(&d, "edtCustomerName")->text(), QStringLiteral("客户甲"));
        QTest::mouseClick(button(&d, "btnDeleteCustomer"), Qt::LeftButton);
        if (use.isEmpty()) {
            // Here the question is the last message, because a successful delete reports nothing
            // further. In the other cases the refusal is the last one.
            QCOMPARE(boxes.last().text, QStringLiteral("are you sure to delete customer \"客户甲\"?"));
            QCOMPARE(number("select count(*) from t_customers where f_id=" + QString::number(id)), 0);
            QCOMPARE(
                names(d.customerList()), QStringList { QStringLiteral("工厂备货") }); // the next moves up
        } else {
            QCOMPARE(
                boxes.last().text, QStringLiteral("customer information is using in system.cannot delete."));
            QCOMPARE(number("select count(*) from t_customers where f_id=" + QString::number(id)), 1);
        }
    }

    // Another workstation books a prepayment for the customer while the delete's question is
    // open: finished before the answer, or still holding the customer when the delete starts.
    void deleteKeepsACustomerPrepaidMeanwhile_data()
    {
        QTest::addColumn<bool>("underWay");
        QTest::newRow("booked before the answer") << false;
        QTest::newRow("booking under way") << true;
    }
    void deleteKeepsACustomerPrepaidMeanwhile()
    {
        QFETCH(bool, underWay);
        const int id = addCustomer(QStringLiteral("客户乙"));
        KVTestDb::exec(QStringLiteral("update t_customers set f_lastusetime=now() where f_id=%1").arg(id));
        KVSofaCustomerManagerDialog d;
        view(d.customerList())->selectRow(0);
        QCOMPARE(child<QLineEdit>(&d, "edtCustomerName")->text(), QStringLiteral("客户乙"));

        // Collects the message texts in order: the question first, then the refusal.
        QStringList texts;
        bool booked = false;
        std::unique_ptr<BookingUnderWay> booking;
        // The handler runs inside the button click, after the dialog has asked and before it
        // deletes, which is exactly the gap the other station has to use.
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            // Only the question starts a booking. The refusal arrives through the same handler and
            // must not start a second one.
            if (texts.size() == 1) {
                if (underWay)
                    booking.reset(new BookingUnderWay(id));
                else
                    booked = onStation(QStringLiteral("advancestation"), [id](QSqlDatabase& db) {
                        return KVSofaAdvanceMoney::book(db, prepayment(id)).ok();
                    });
            }
            return QMessageBox::Yes;
        });
        QTest::mouseClick(button(&d, "btnDeleteCustomer"), Qt::LeftButton);
        // The handler refers to local variables of this test and a failed check returns at once,
        // so it is taken out before the first check.
        KVMessage::setHandler(KVMessage::Handler());
        // The delete waited for the station's lock, the station saw that and committed, and the
        // delete then found the prepayment. finish() is true only if it really went that way, so a
        // delete that takes no lock fails here.
        if (underWay)
            QVERIFY2(booking && booking->finish(), "the booking must hold the customer until the delete waits");
        else
            QVERIFY(booked);

        QCOMPARE(texts.value(0), QStringLiteral("are you sure to delete customer \"客户乙\"?"));
        QCOMPARE(texts.value(1), QStringLiteral("customer information is using in system.cannot delete."));
        QCOMPARE(texts.size(), 2);
        QCOMPARE(number("select count(*) from t_customers where f_id=" + QString::number(id)), 1);
        // The join counts the prepayment only together with its customer, so a prepayment left
        // without one would give 0.
        QCOMPARE(number("select count(*) from t_customer_advancemoney a join t_customers c "
                        "on c.f_id=a.f_customerid where c.f_id="
                + QString::number(id)),
            1);
    }

    void quickModeCancelSaveAndClose()
    {
        KVMessageRecorder boxes;
        {
            KVSofaCustomerManagerDialog d;
            d.setQuickNewCustomerMode();
            QCOMPARE(d.width(), 401);
            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            QCOMPARE(
                d.pos(), QPoint((available.width() - d.width()) / 2, (available.height() - d.height()) / 2));
            QCOMPARE(d.windowTitle(), QStringLiteral("New Customer"));
            QCOMPARE(button(&d, "btnDeleteCustomer")->text(), QStringLiteral("Cancel"));
            // Quick mode inserts the placeholder right away, before anything is typed. Every way
            // out except saving therefore has to remove it again.
            QCOMPARE(number("select count(*) from t_customers where f_name='xinkehu'"), 1);
            // exec() does not return until the dialog closes, so the click is queued beforehand
            // and runs inside the dialog's own event loop.
            QTimer::singleShot(0, &d, [&d] {
                QTest::mouseClick(
                    d.findChild<QPushButton*>(QStringLiteral("btnDeleteCustomer")), Qt::LeftButton);
            });
            QCOMPARE(d.exec(), int(QDialog::Rejected));
            // Cancel removes the placeholder without a question, unlike the same button in the
            // normal dialog; the check for no messages at the end covers this.
            QCOMPARE(number("select count(*) from t_customers where f_name='xinkehu'"), 0);
        }
        {
            KVSofaCustomerManagerDialog d;
            d.setQuickNewCustomerMode();
            QTimer::singleShot(0, &d, [&d] {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(d.findChild<QLineEdit*>(QStringLiteral("edtCustomerName")), &esc);
                QVERIFY(d.isVisible()); // Escape does not leave quick mode
                d.close(); // the title bar's close button
            });
            QCOMPARE(d.exec(), int(QDialog::Rejected));
            // Closing the window counts as cancelling: the result is Rejected and the placeholder
            // is gone.
            QCOMPARE(number("select count(*) from t_customers where f_name='xinkehu'"), 0);
        }
        {
            KVSofaCustomerManagerDialog d;
            d.setQuickNewCustomerMode();
            QTimer::singleShot(0, &d, [&d] {
                d.findChild<QLineEdit*>(QStringLiteral("edtCustomerName"))->setText(QStringLiteral("快客"));
                QTest::mouseClick(
                    d.findChild<QPushButton*>(QStringLiteral("btnSaveCustomer")), Qt::LeftButton);
            });
            // Saving ends quick mode by itself, with Accepted, and the placeholder row lives on
            // under the typed name.
            QCOMPARE(d.exec(), int(QDialog::Accepted));
        }
        QCOMPARE(number("select count(*) from t_customers where f_name='快客'"), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void quickModeKeepsToItsOwnRow_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << true;
        QTest::newRow("cancel") << false;
    }

    void quickModeKeepsToItsOwnRow()
    {
        QFETCH(bool, save);
        // Another workstation's customer with a higher id than the one this dialog inserts, as when
        // it was added between this dialog's insert and its reading of the list. The session's
        // next auto-increment value puts this dialog's row below it.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_customers(f_id,f_autonumber,f_name,f_namepinyin) "
                                              "values(5000,7,'别的客户','bdkh')")));
        // MySQL applies this value to the next insert of the same session only. No other insert
        // may come between this line and setQuickNewCustomerMode(), and the dialog has to use the
        // same connection.
        QVERIFY(KVTestDb::exec(QStringLiteral("SET insert_id = 4000")));
        KVMessageRecorder boxes;
        {
            KVSofaCustomerManagerDialog d;
            d.setQuickNewCustomerMode();
            // The form must show the dialog's own row 4000, although customer 5000 has the higher
            // id.
            QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("edtCustomerName"))->text(), QStringLiteral("xinkehu"));
            QTimer::singleShot(0, &d, [&d, save] {
                d.findChild<QLineEdit*>(QStringLiteral("edtCustomerName"))->setText(QStringLiteral("快客"));
                QTest::mouseClick(
                    d.findChild<QPushButton*>(save ? "btnSaveCustomer" : "btnDeleteCustomer"), Qt::LeftButton);
            });
            d.exec();
        }
        // The condition leaves out the seeded customer. Saving renames row 4000 and cancelling
        // removes it, and row 5000 is untouched in both cases.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_id, f_name from t_customers where f_autonumber <> 1 order by f_id")),
            save ? QStringLiteral("4000,快客|5000,别的客户") : QStringLiteral("5000,别的客户"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void photoOnlyFromTheCustomerFolder()
    {
        const QString folder = KVSofaGlobal::customerImageDir();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(folder + QStringLiteral("zhang.png")));
        // A real picture outside the customer folder, so that its full path is refused for where
        // it lies and not because the file is missing.
        QVERIFY(image.save(KVTest::appDir() + QStringLiteral("outside.png")));
        const QString fallback = QStringLiteral(":/png/customerhand.png");
        // A bare file name is looked up in the customer folder and comes back as a canonical path,
        // so the expected value is built from the folder's canonical path too.
        QCOMPARE(KVSofaCustomerManagerDialog::photoPath(QStringLiteral("zhang.png")),
            QDir(folder).canonicalPath() + QStringLiteral("/zhang.png"));
        QCOMPARE(KVSofaCustomerManagerDialog::photoPath(QString()), fallback);
        QCOMPARE(KVSofaCustomerManagerDialog::photoPath(QStringLiteral("missing.png")), fallback);
        QCOMPARE(KVSofaCustomerManagerDialog::photoPath(QStringLiteral("../../outside.png")), fallback);
        QCOMPARE(KVSofaCustomerManagerDialog::photoPath(KVTest::appDir() + QStringLiteral("outside.png")),
            fallback);
        // The path goes into a style sheet, where quotes and brackets have a meaning of their own;
        // a name containing them gets the fallback picture.
        QCOMPARE(KVSofaCustomerManagerDialog::photoPath(QStringLiteral("zhang.png\"); x")), fallback);

        const int id = addCustomer(QStringLiteral("有照片"));
        KVTestDb::exec(
            QStringLiteral("update t_customers set f_photo='zhang.png', f_lastusetime=now() where f_id=%1")
                .arg(id));
        KVSofaCustomerManagerDialog d;
        view(d.customerList())->selectRow(0);
        // Selecting the customer is enough to bring the photo from the database row into the
        // button's style sheet.
        QVERIFY(button(&d, "btnCustomerPhoto")->styleSheet().contains(QStringLiteral("zhang.png")));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would not be linked.
KV_TEST_MAIN(TestCustomers)
#include "tst_customers.moc"
