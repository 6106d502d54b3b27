/*
 * Clicks through the order list, the order-line list and the page that joins them, against a test
 * database, and compares what the widgets show with what the tables hold. Each test starts from
 * init(): emptied tables, one shop, the admin logged in, and a recorder that keeps messages and
 * lets a confirmation go ahead. A test then stores its orders first, because the dialogs read the
 * database when they are queried or built. Rows changed behind an open list show up after a signal
 * or a new query. Helpers look widgets up by object name, so these tests depend on the names in
 * the dialogs.
 */
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvorderfixture.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofaorderdetaillistdialog.h"
#include "kvsofaorderlistdialog.h"
#include "kvsofaordermanagerdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using namespace KVRulesFixture;

namespace {
// findChild returns null when no child of type T has this object name, and the callers use the
// result at once, so the name must match an existing widget exactly.
template <typename T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}
QPushButton *button(QWidget *w, const char *name)
{
    return child<QPushButton>(w, name);
}
QTableView *view(QWidget *w)
{
    return child<QTableView>(w, "tableView");
}
QString pageLabel(QWidget *w)
{
    return child<QLabel>(w, "lblPageInfo")->text();
}
// Collects the display text of one column for the rows on the current page, top to bottom. The
// tests read column 2 of the order list for order numbers and column 3 of the line list for line
// numbers.
QStringList column(QWidget *w, int c)
{
    QStringList out;
    // A view may still be without a model; the loop condition tests m first, so the result is then
    // an empty list.
    QAbstractItemModel *m = view(w)->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}
// Many orders in one statement: numbers "P0001" ... in the given state.
bool addManyOrders(int count, int styleId, int state)
{
    QStringList rows;
    // The number is padded to four digits and the age grows with i: i = 7 gives 'P0007', added 7
    // minutes ago. P0001 is therefore the newest order, and sorting the numbers as text gives the
    // numeric order up to 9999.
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("('P%1',now() - interval %2 minute,%3,%4)")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(styleId)
                    .arg(state);
    // A single statement keeps hundreds of rows quick. count must be at least 1, because "values"
    // with nothing after it is not valid SQL.
    return KVTestDb::exec(QStringLiteral("insert into t_orders(f_orderno,f_addtime,f_styleid,f_state) values ")
                          + rows.join(','));
}
// Shows the orders of one state through its filter button.
void showState(QWidget *list, int state)
{
    // The state is the index: 1 to 5 are the single states, and 0 is the combined button for
    // uncompleted orders, which covers states 1, 2 and 3. Other values would read past the array.
    static const char *names[] = { "btnOrderState12", "btnOrderState1", "btnOrderState2", "btnOrderState3",
                                   "btnOrderState4", "btnOrderState5" };
    QTest::mouseClick(button(list, names[state]), Qt::LeftButton);
}
} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test and each data row. A slot ending in _data only fills the table for the test of
// the same name, so the two names must stay in step.
class TestOrderLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyPage();
    void stateCountsAndFilters();
    void rowSignal();
    void buttons_data();
    void buttons();
    void deleteOrder();
    void failedDeleteRollsBack();
    void cancelOrder();
    void cancelRefusedWhenTakenMeanwhile();
    void copyOrder();
    void search_data();
    void search();
    void pagingAndSort();
    void unfinishedLimit();
    void linePaging();
    void deleteLineRenumbers();
    void deleteLineKeptWhenARuleFails_data();
    void deleteLineKeptWhenARuleFails();
    void takenLineIsKept();
    void lineTakenMeanwhileIsKept();
    void escapeKeepsLists();
    void opensPieceworkDialogs();
    void orderPage();

private:
    // Declared outside the slots section, so that Qt Test does not run it as a test.
    int order(int state, const QString &no);

    // Owned by this class: created at the end of init(), deleted in cleanup() and null between
    // tests. Tests that install their own message handler collect the texts themselves.
    KVMessageRecorder *m_messages = nullptr;
    // The ids of the style, its colour and the customers A and B. They are renewed for each test,
    // since init() empties the tables they point into.
    KVOrderFixture::Shop m_shop;
};

// A failure here stops the run: Qt Test executes no test function after a failed initTestCase(),
// so nothing runs against a half-built schema.
void TestOrderLists::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings();
}

// The order matters: the shop's rows go into tables that have just been emptied, and the recorder
// comes last, before the test itself can raise a message. If the first check fails, Qt Test skips
// the test function.
void TestOrderLists::init()
{
    QVERIFY(clearBusinessTables());
    // A trigger lives in the database and not in the process, so one left by a run that was broken
    // off is still there and would make order deletes fail.
    KVTestDb::exec(QStringLiteral("drop trigger if exists kv_no_delete"));
    m_shop = KVOrderFixture::makeShop();
    KVOrderFixture::loginAdmin();
    m_messages = new KVMessageRecorder;
}

// Runs after a failed test too, so a clock, recorder or trigger set up by a test does not leak
// into the next one, even when a check returned early.
void TestOrderLists::cleanup()
{
    delete m_messages;
    m_messages = nullptr;
    KVClock::reset();
    KVTestDb::exec(QStringLiteral("drop trigger if exists kv_no_delete"));
}

// Stores an order with the shop's style and colour, work number 100 (a factor of 1.00) and a unit
// price of 150000 fen, so each line adds 150000 to the order's total.
int TestOrderLists::order(int state, const QString &no)
{
    return addOrder(m_shop.styleId, m_shop.colorId, state, 100, 150000, no);
}

// An empty result still counts as page 1 of 1, and the row signal is still sent, with id 0, an
// empty number and state 0, so that listeners can drop the order they showed before.
void TestOrderLists::emptyPage()
{
    KVSofaOrderListDialog list;
    // The spy has to exist before the query, because the signal is sent while the query runs.
    QSignalSpy rows(&list, &KVSofaOrderListDialog::sigOrderRowChanged);
    list.queryOrders(true, true, false);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
    QVERIFY(!rows.isEmpty());
    // One query may announce more than one row change; the last one is what listeners are left
    // with.
    QCOMPARE(rows.last().at(0).toInt(), 0);
    QCOMPARE(rows.last().at(1).toString(), QString());
    QCOMPARE(rows.last().at(6).toInt(), 0);
    for (const char *name : { "btnEditOrder", "btnCancelOrder", "btnPrintOrder", "btnDeleteOrder", "btnQuickPieceWork" })
        QVERIFY2(!button(&list, name)->isEnabled(), name);
    // New Order does not depend on a current row. It is open here because the shop has customers;
    // orderPage() shows it closed without them.
    QVERIFY(button(&list, "btnNewOrder")->isEnabled());
}

void TestOrderLists::stateCountsAndFilters()
{
    order(1, "A1");
    order(1, "A2");
    order(2, "B1");
    order(3, "C1");
    order(4, "D1");
    order(5, "E1");
    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    // The counts come from the whole table, not from the rows on show: two orders in state 1 and
    // one each in 2, 3, 4 and 5. Uncompleted adds states 1 to 3, so 2 + 1 + 1 = 4, which is also
    // the number of rows listed at the start.
    QCOMPARE(button(&list, "btnOrderState1")->text(), QStringLiteral("EditingDetail(2)"));
    QCOMPARE(button(&list, "btnOrderState12")->text(), QStringLiteral("Uncompleted(4)"));
    QCOMPARE(button(&list, "btnOrderState2")->text(), QStringLiteral("Processing(1)"));
    QCOMPARE(button(&list, "btnOrderState3")->text(), QStringLiteral("Part Complete(1)"));
    QCOMPARE(button(&list, "btnOrderState4")->text(), QStringLiteral("All Complete(1)"));
    QCOMPARE(button(&list, "btnOrderState5")->text(), QStringLiteral("Canceled(1)"));
    QCOMPARE(view(&list)->model()->rowCount(), 4);
    // The icon marks the active filter, so it has to move from one button to the other when the
    // filter changes.
    QVERIFY(!button(&list, "btnOrderState12")->icon().isNull());
    QTest::mouseClick(button(&list, "btnOrderState4"), Qt::LeftButton);
    QCOMPARE(column(&list, 2), QStringList { "D1" });
    QVERIFY(!button(&list, "btnOrderState4")->icon().isNull());
    QVERIFY(button(&list, "btnOrderState12")->icon().isNull());
    // The piecework area's state change reaches the list and its counts.
    KVTestDb::exec(QStringLiteral("update t_orders set f_state=4 where f_orderno='C1'"));
    // The direct update goes unnoticed until this signal. It carries 0 instead of the id of C1,
    // and the list still reloads on its current filter: D1 and C1 make 2 rows.
    emit KVDBGlobal::instance()->onOrderStateUpdated(0);
    QCOMPARE(view(&list)->model()->rowCount(), 2);
    QCOMPARE(button(&list, "btnOrderState4")->text(), QStringLiteral("All Complete(2)"));
}

// Pins the argument positions that receivers of the row signal rely on: 0 id, 1 number, 3 price in
// fen, 4 date, 5 remark and 6 state.
void TestOrderLists::rowSignal()
{
    const int id = order(2, "2026-0301");
    addLine(id, m_shop.customerA);
    // Derives the stored total from the lines: one line at 150000 gives the 150000 expected in
    // argument 3.
    KVDBGlobal::updateOrderPrices(id);
    KVTestDb::exec(QStringLiteral("update t_orders set f_addtime='2026-03-10 08:09:10', f_remark='r' where f_id=%1").arg(id));
    KVSofaOrderListDialog list;
    QSignalSpy rows(&list, &KVSofaOrderListDialog::sigOrderRowChanged);
    list.queryOrders(true, true, false);
    QVERIFY(!rows.isEmpty());
    const QList<QVariant> args = rows.last();
    QCOMPARE(args.at(0).toInt(), id);
    QCOMPARE(args.at(1).toString(), QStringLiteral("2026-0301"));
    QCOMPARE(args.at(3).toInt(), 150000); // fen again
    QCOMPARE(args.at(4).toString(), QStringLiteral("2026-03-10"));
    QCOMPARE(args.at(5).toString(), QStringLiteral("r"));
    QCOMPARE(args.at(6).toInt(), 2);
    // The list shows the full time of the same field that the signal hands over as a date only.
    QCOMPARE(view(&list)->model()->index(0, 1).data().toString(), QStringLiteral("2026-03-10 08:09:10"));
}

void TestOrderLists::buttons_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<QString>("enabled"); // edit, cancel, print, delete, quick piecework
    // The digits follow the order edit, cancel, print, delete, quick piecework. An order being
    // edited can be edited and deleted, but not yet cancelled, printed or given piecework, hence
    // 10010.
    QTest::newRow("editing") << 1 << "T20260301" << false << "10010";
    // Compare the next three rows, all in state 2: assigned work closes Cancel (11101 becomes
    // 10101), while a number that begins with T opens Delete (11111). The state alone does not
    // decide these two buttons.
    QTest::newRow("in progress") << 2 << "2026-0301" << false << "11101";
    QTest::newRow("in progress, work assigned") << 2 << "2026-0301" << true << "10101";
    QTest::newRow("in progress, temporary number") << 2 << "T2026" << false << "11111";
    QTest::newRow("part complete") << 3 << "2026-0301" << true << "10101";
    // Completion also closes quick piecework, and a cancelled order keeps nothing but Edit.
    QTest::newRow("complete") << 4 << "2026-0301" << true << "10100";
    QTest::newRow("cancelled") << 5 << "2026-0301" << false << "10000";
}

void TestOrderLists::buttons()
{
    QFETCH(int, state);
    QFETCH(QString, number);
    QFETCH(bool, assigned);
    QFETCH(QString, enabled);
    const int id = order(state, number);
    const int line = addLine(id, m_shop.customerA);
    // Work counts as assigned when it has a staff id and a completion date, so both are set or
    // both are left empty.
    addWork(id, line, 1, 1000, assigned ? 7 : 0, assigned ? QDate(2026, 3, 1) : QDate());
    KVSofaOrderListDialog list;
    showState(&list, state);
    // The five buttons are gathered into one string in the order of the data column, so a failed
    // comparison shows the whole pattern instead of the first wrong button.
    QString got;
    for (const char *name : { "btnEditOrder", "btnCancelOrder", "btnPrintOrder", "btnDeleteOrder", "btnQuickPieceWork" })
        got += button(&list, name)->isEnabled() ? '1' : '0';
    QCOMPARE(got, enabled);
}

void TestOrderLists::deleteOrder()
{
    // This order gets a line and a piecework row of its own. A delete that forgot to limit itself
    // to T1 would turn the counts of 1 below into 0.
    const int keep = order(2, "2026-0301");
    const int id = order(1, "T1");
    const int line = addLine(id, m_shop.customerA);
    addWork(id, line, 1, 1000);
    addWork(keep, addLine(keep, m_shop.customerA), 1, 1000);
    KVTestDb::exec(QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,1,5)").arg(id));
    KVSofaOrderListDialog list;
    // T1 is the only order in state 1 and becomes the current row by itself, so no row has to be
    // selected before the click.
    showState(&list, 1);
    QTest::mouseClick(button(&list, "btnDeleteOrder"), Qt::LeftButton);
    QCOMPARE(m_messages->last().text, QStringLiteral("delete operation undo.are you sure delete order. orderNO:T1?"));
    QCOMPARE(KVTestDb::rows("select f_orderno from t_orders"), QStringLiteral("2026-0301"));
    QCOMPARE(KVTestDb::rows("select count(*) from t_orderdetail"), QStringLiteral("1"));
    QCOMPARE(KVTestDb::rows("select count(*) from t_orderdetailwork"), QStringLiteral("1"));
    // Price adjustments hang on the order id as well and must go with the order.
    QCOMPARE(KVTestDb::rows("select count(*) from t_orderworkadjust"), QStringLiteral("0"));
    QCOMPARE(button(&list, "btnOrderState1")->text(), QStringLiteral("EditingDetail(0)"));
    QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
}

// Deleting an order touches several tables, so it has to be one transaction: when the order row
// cannot be removed, its line and piecework must still be there afterwards.
void TestOrderLists::failedDeleteRollsBack()
{
    const int id = order(1, "T2");
    addWork(id, addLine(id, m_shop.customerA), 1, 1000);
    // SQLSTATE 45000 is the class for user-defined errors; raised in a "before delete" trigger, it
    // aborts the statement with the given text, which the message box must pass on.
    QVERIFY(KVTestDb::exec(QStringLiteral("create trigger kv_no_delete before delete on t_orders for each row "
                                          "signal sqlstate '45000' set message_text = 'injected failure'")));
    KVSofaOrderListDialog list;
    showState(&list, 1);
    QTest::mouseClick(button(&list, "btnDeleteOrder"), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 2); // the question, then the database error
    QVERIFY(m_messages->last().text.contains(QStringLiteral("injected failure")));
    QCOMPARE(number("select count(*) from t_orders"), 1);
    QCOMPARE(number("select count(*) from t_orderdetail"), 1);
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 1);
}

void TestOrderLists::cancelOrder()
{
    const int id = order(2, "2026-0301");
    // A value other than 0 is planted here so that the later check can tell that cancelling clears
    // f_userstate.
    KVTestDb::exec(QStringLiteral("update t_orders set f_userstate=3 where f_id=%1").arg(id));
    const int taken = order(2, "2026-0302");
    addWork(taken, addLine(taken, m_shop.customerA), 1, 1000, 7, QDate(2026, 3, 1));
    KVSofaOrderListDialog list;
    showState(&list, 2);
    // Newest first: the order with assigned work is refused.
    QCOMPARE(column(&list, 2).first(), QStringLiteral("2026-0302"));
    view(&list)->selectRow(0);
    QVERIFY(!button(&list, "btnCancelOrder")->isEnabled());
    // A click on a disabled button does nothing, so the slot is called by name to reach its own
    // check of the assigned work.
    QMetaObject::invokeMethod(&list, "on_btnCancelOrder_clicked");
    QCOMPARE(m_messages->last().text, QStringLiteral("cannot cancel order because of detail work has added."));
    view(&list)->selectRow(1);
    QTest::mouseClick(button(&list, "btnCancelOrder"), Qt::LeftButton);
    QCOMPARE(m_messages->last().text, QStringLiteral("are you sure cancel order. orderNO:2026-0301?"));
    // rows() joins columns with a comma, so "5,0" means state cancelled and f_userstate cleared.
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,f_userstate from t_orders where f_id=%1").arg(id)),
             QStringLiteral("5,0"));
    QCOMPARE(button(&list, "btnOrderState5")->text(), QStringLiteral("Canceled(1)"));
}

// Another workstation assigns work to the order while the question is open: the cancel must not
// overwrite the state the assignment gave it.
void TestOrderLists::cancelRefusedWhenTakenMeanwhile()
{
    const int id = order(2, "2026-0301");
    const int line = addLine(id, m_shop.customerA);
    const int work = addWork(id, line, 1, 1000);
    KVSofaOrderListDialog list;
    showState(&list, 2);
    view(&list)->selectRow(0);
    QVERIFY(button(&list, "btnCancelOrder")->isEnabled());
    QStringList texts;
    // Handles the messages from here on. The change is made during the first message only, which
    // is after the button was found enabled and before the answer arrives; the second message must
    // be the refusal, and it must not trigger the writes again.
    KVMessage::setHandler([&texts, id, work](const KVMessageRequest &request) {
        texts << request.text;
        if (texts.size() == 1) {
            KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=7, "
                                          "f_workcompletetime='2026-03-01 12:00:00' where f_id=%1").arg(work));
            // State 3 is what the assignment leaves behind. A cancel that trusted its earlier
            // reading would overwrite it with 5.
            KVTestDb::exec(QStringLiteral("update t_orders set f_state=3 where f_id=%1").arg(id));
        }
        return QMessageBox::Yes;
    });
    QTest::mouseClick(button(&list, "btnCancelOrder"), Qt::LeftButton);
    // value() gives an empty string for a missing entry where at() would assert, so too few
    // messages end in a readable failure.
    QCOMPARE(texts.value(0), QStringLiteral("are you sure cancel order. orderNO:2026-0301?"));
    QCOMPARE(texts.value(1), QStringLiteral("cannot cancel order because of detail work has added."));
    QCOMPARE(number(QStringLiteral("select f_state from t_orders where f_id=%1").arg(id)), 3);
}

void TestOrderLists::copyOrder()
{
    const int id = order(2, "2026-0301");
    addLine(id, m_shop.customerA);
    addLine(id, m_shop.customerB);
    // The copy's temporary number is T followed by date and time to the second, so a set clock
    // makes it predictable: 15 March 2026, 09:30:00 gives T20260315093000.
    KVClock::setFixedDateTime(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    QMetaObject::invokeMethod(&list, "onCopyCurrentOrder");
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->last().text, QStringLiteral("copy completed.view it from editing or uncompleted orders list."));
    QCOMPARE(KVTestDb::rows("select f_orderno,f_state from t_orders where f_id<>" + QString::number(id)),
             QStringLiteral("T20260315093000,1"));
    // Two original lines plus two copied ones. The copy starts in state 1, and together with the
    // source in state 2 it makes two rows under the uncompleted filter.
    QCOMPARE(number("select count(*) from t_orderdetail"), 4);
    QCOMPARE(view(&list)->model()->rowCount(), 2);
}

void TestOrderLists::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // Each row names the text typed and the order numbers expected, newest first and joined by
    // commas; an empty string means that no order is found.
    QTest::newRow("customer pinyin") << "zs" << "2026-0301";
    QTest::newRow("customer name") << "李" << "2026-0302";
    QTest::newRow("style pinyin, also the order without lines") << "SFA" << "2026-0303,2026-0302,2026-0301";
    QTest::newRow("order number") << "0302" << "2026-0302";
    // Chinese characters switch the search to names alone, so 0302 is not matched against order
    // numbers here, although the row above finds an order with it.
    QTest::newRow("number with chinese searches names only") << "0302张" << "";
    QTest::newRow("quote is dropped") << "z's" << "2026-0301";
    // Order 2026-0304 is complete, and the list stands on the uncompleted filter.
    QTest::newRow("never outside the state filter") << "2026-0304" << "";
}

void TestOrderLists::search()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    const int a = order(2, "2026-0301");
    addLine(a, m_shop.customerA);
    const int b = order(2, "2026-0302");
    addLine(b, m_shop.customerB);
    // A second line for the same customer: the search has to list the order once, not once for
    // each matching line.
    addLine(b, m_shop.customerB);
    order(2, "2026-0303");
    order(4, "2026-0304");
    // Orders stored within the same second would have no certain sequence, so the dates are spread
    // by id: the lowest id gets 10 March, the next 11 March. MySQL does not let an update read its
    // own table in a plain subquery, hence the inner select wrapped as x.
    KVTestDb::exec("update t_orders set f_addtime = concat('2026-03-', 10 + f_id - (select min(f_id) from "
                   "(select f_id from t_orders) x), ' 10:00:00')");
    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    // Changing the text is enough to start the search; there is no button to press.
    child<QLineEdit>(&list, "edtPinYin")->setText(typed);
    QCOMPARE(column(&list, 2).join(','), found);
}

void TestOrderLists::pagingAndSort()
{
    // 250 orders at 100 per page make three pages, the last with 50 rows.
    QVERIFY(addManyOrders(250, m_shop.styleId, 2));
    order(4, "ONLY1");
    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));
    QCOMPARE(column(&list, 2).first(), QStringLiteral("P0001")); // newest first
    QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
    QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
    QCOMPARE(pageLabel(&list), QStringLiteral("3/3"));
    QCOMPARE(view(&list)->model()->rowCount(), 50);
    QVERIFY(!button(&list, "btnNextPage")->isEnabled());
    // Changing the filter on page 3 has to return to page 1, since the single complete order has
    // no third page. Going back to state 2 starts at 1/3 and does not bring back the old page.
    QTest::mouseClick(button(&list, "btnOrderState4"), Qt::LeftButton);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
    QTest::mouseClick(button(&list, "btnOrderState2"), Qt::LeftButton);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));

    // A click on "order number" sorts by it; a column without a sort key restores the default.
    view(&list)->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    QCOMPARE(column(&list, 2).first(), QStringLiteral("P0250"));
    view(&list)->horizontalHeader()->setSortIndicator(16, Qt::AscendingOrder);
    QCOMPARE(column(&list, 2).first(), QStringLiteral("P0001"));
}

// A user may have 20 unfinished orders. With 19 stored, New Order still works and makes the
// twentieth; the next attempt is refused and stores nothing.
void TestOrderLists::unfinishedLimit()
{
    const int user = KVSofaGlobal::currentUserId();
    // An unfinished order carries its user's id in f_userstate, and that is how these rows count
    // for the logged-in admin.
    for (int i = 0; i < 19; ++i)
        KVTestDb::exec(QStringLiteral("insert into t_orders(f_orderno,f_state,f_userstate) values('TT%1',1,%2)").arg(i).arg(user));
    KVClock::setFixedDateTime(QDateTime(QDate(2026, 3, 15), QTime(11, 12, 13)));
    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    int shownOrder = -1;
    // The click below blocks while the dialog runs, so the code that looks at it and closes it
    // must be registered beforehand.
    KVOrdersTest::onNextModal([&](QWidget *w) {
        // The value ends as 1 when the dialog shows the expected number and 0 when it shows
        // another; -1 remains if no dialog opened.
        shownOrder = w->property("orderId").toInt();
        if (auto *no = w->findChild<QLineEdit *>("edtOrderNo"))
            shownOrder = no->text() == QLatin1String("T20260315111213") ? 1 : 0;
        // A zero timer puts the closing off until control is back in the dialog's event loop. With
        // w as its context, the call is dropped if the dialog is gone by then.
        QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
    });
    QTest::mouseClick(button(&list, "btnNewOrder"), Qt::LeftButton);
    QCOMPARE(shownOrder, 1);
    // The row is stored before the dialog is filled in: state 1, work number 0 and a delivery date
    // seven days ahead, 15 + 7 = 22 March.
    QCOMPARE(KVTestDb::rows("select f_state,f_worknumber,date(f_sendtime) from t_orders where f_orderno='T20260315111213'"),
             QStringLiteral("1,0,2026-03-22"));
    // The list moves to the editing filter, where the new order can be seen.
    QCOMPARE(list.stateFilter(), 1);
    QVERIFY(!button(&list, "btnOrderState1")->icon().isNull());
    m_messages->clear();
    QTest::mouseClick(button(&list, "btnNewOrder"), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("current user temp orders should be processed first."));
    QCOMPARE(number("select count(*) from t_orders"), 20);
}

void TestOrderLists::linePaging()
{
    const int id = order(2, "2026-0301");
    QStringList rows;
    // The first 30 of 250 lines get f_workcomplete 2, so the filter for it leaves a single page.
    for (int i = 0; i < 250; ++i)
        rows << QStringLiteral("(%1,1,1,%2,%3)").arg(id).arg(m_shop.customerA).arg(i < 30 ? 2 : 0);
    QVERIFY(KVTestDb::exec("insert into t_orderdetail(f_orderid,f_princessdirection,f_number,f_customerid,"
                           "f_workcomplete) values " + rows.join(',')));
    KVDBGlobal::renumberOrderDetails(id);
    KVSofaOrderDetailListDialog list;
    list.setOrderID(id);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));
    QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
    QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
    QCOMPARE(pageLabel(&list), QStringLiteral("3/3"));
    QCOMPARE(view(&list)->model()->rowCount(), 50);
    QCOMPARE(column(&list, 3).last(), QStringLiteral("2026-0301-250"));
    QTest::mouseClick(button(&list, "btnDetailComplete2"), Qt::LeftButton);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
    QCOMPARE(view(&list)->model()->rowCount(), 30);
    QVERIFY(!button(&list, "btnDetailComplete2")->icon().isNull());
    QVERIFY(button(&list, "btnDetailStateAll")->icon().isNull());
    // Order id 0 means no order: the list empties but keeps the label of a single page.
    list.setOrderID(0);
    QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
    QCOMPARE(view(&list)->model()->rowCount(), 0);
}

// Deleting the middle of three lines has to close the gap in the numbers, remove that line's
// piecework, lower the order's total and tell the other views once.
void TestOrderLists::deleteLineRenumbers()
{
    const int id = order(2, "2026-0301");
    QList<int> lines;
    for (int i = 0; i < 3; ++i) {
        lines << addLine(id, m_shop.customerA);
        // The shop's style has two kinds of work, so each line gets two piecework rows: six in
        // all, four after the delete.
        KVDBGlobal::rebuildDetailPieceWorks(lines.last());
    }
    KVDBGlobal::renumberOrderDetails(id);
    KVDBGlobal::updateOrderPrices(id);
    QCOMPARE(number("select f_prices from t_orders"), 450000);
    KVSofaOrderDetailListDialog list;
    list.setOrderID(id);
    // Created after the set-up, so that the one signal counted comes from the delete.
    QSignalSpy states(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated);
    view(&list)->selectRow(1);
    QTest::mouseClick(button(&list, "btnDeleteDetail"), Qt::LeftButton);
    QCOMPARE(m_messages->last().text,
             QStringLiteral("are you sure delete order detailNO:2026-0301-02?detailNO will be updated after delete."));
    // The former third line has taken over number 02, and the total drops from 450000 to 300000.
    QCOMPARE(column(&list, 3), (QStringList { "2026-0301-01", "2026-0301-02" }));
    QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_orderdetailid=%1").arg(lines.at(1))), 0);
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 4);
    QCOMPARE(number("select f_prices from t_orders"), 300000);
    QCOMPARE(states.count(), 1);
    QCOMPARE(view(&list)->currentIndex().row(), 1); // the row at the same place is current
}

void TestOrderLists::deleteLineKeptWhenARuleFails_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    // The condition picks the write that is refused. A changed total stops the update of the
    // order, a changed line number stops the renumbering, and other updates pass.
    QTest::newRow("order total refused") << QStringLiteral("t_orders") << QStringLiteral("NEW.f_prices<>OLD.f_prices");
    QTest::newRow("line numbers refused") << QStringLiteral("t_orderdetail")
                                          << QStringLiteral("NEW.f_detailno<>OLD.f_detailno");
}

// A rule that fails after the line's rows were deleted rolls the whole delete back: the order
// total never counts a line that is gone, nor misses one that stayed.
void TestOrderLists::deleteLineKeptWhenARuleFails()
{
    QFETCH(QString, table);
    QFETCH(QString, condition);
    const int id = order(2, "2026-0301");
    for (int i = 0; i < 3; ++i)
        KVDBGlobal::rebuildDetailPieceWorks(addLine(id, m_shop.customerA));
    KVDBGlobal::renumberOrderDetails(id);
    KVDBGlobal::updateOrderPrices(id);
    // The numbers are joined in the order of the line ids, so a number that moved to another line
    // shows up as well as a missing one.
    const QString lines = QStringLiteral("select group_concat(f_detailno order by f_id) from t_orderdetail");
    const QString before = text(lines);
    KVSofaOrderDetailListDialog list;
    list.setOrderID(id);
    QSignalSpy states(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated);
    // The first line is chosen on purpose: the two lines after it then need new numbers. Removing
    // the last one would change no number, and the second data row would refuse nothing.
    view(&list)->selectRow(0);
    {
        FailingWrites refuse(table, QStringLiteral("update"), condition);
        QVERIFY(refuse.isReady());
        m_messages->clear();
        QTest::mouseClick(button(&list, "btnDeleteDetail"), Qt::LeftButton);
    }
    QVERIFY2(m_messages->summary().contains(QStringLiteral("write refused by the test")),
             qPrintable(m_messages->summary()));
    QCOMPARE(number("select count(*) from t_orderdetail"), 3);
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 6);
    QCOMPARE(number("select f_prices from t_orders"), 450000);
    QCOMPARE(text(lines), before);
    // Nothing was changed in the end, so other views must not be told to reload.
    QCOMPARE(states.count(), 0);
}

void TestOrderLists::takenLineIsKept()
{
    const int id = order(2, "2026-0301");
    const int line = addLine(id, m_shop.customerA);
    addWork(id, line, 1, 1000, 7, QDate(2026, 3, 1));
    KVSofaOrderDetailListDialog list;
    list.setOrderID(id);
    view(&list)->selectRow(0);
    QVERIFY(!button(&list, "btnDeleteDetail")->isEnabled());
    QVERIFY(!button(&list, "btnAddDetail")->isEnabled());
    QVERIFY(button(&list, "btnEditDetail")->isEnabled());
    // With the button disabled, a direct call of the slot is the way to reach its own check.
    QMetaObject::invokeMethod(&list, "on_btnDeleteDetail_clicked");
    QCOMPARE(m_messages->last().text, QStringLiteral("cannot delete order detail because of detail work has added."));
    QCOMPARE(number("select count(*) from t_orderdetail"), 1);
}

// Work assigned on another workstation while the delete question is open keeps the line and its
// piecework rows.
void TestOrderLists::lineTakenMeanwhileIsKept()
{
    const int id = order(2, "2026-0301");
    const int line = addLine(id, m_shop.customerA);
    const int work = addWork(id, line, 1, 1000);
    KVSofaOrderDetailListDialog list;
    list.setOrderID(id);
    view(&list)->selectRow(0);
    QVERIFY(button(&list, "btnDeleteDetail")->isEnabled());
    QStringList texts;
    KVMessage::setHandler([&texts, work](const KVMessageRequest &request) {
        texts << request.text;
        // Assigning the work during the question puts it between the list's first look at the line
        // and the delete, so the line must be checked again after the answer.
        if (texts.size() == 1)
            KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=7, "
                                          "f_workcompletetime='2026-03-01 12:00:00' where f_id=%1").arg(work));
        return QMessageBox::Yes;
    });
    QTest::mouseClick(button(&list, "btnDeleteDetail"), Qt::LeftButton);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(1), QStringLiteral("cannot delete order detail because of detail work has added."));
    QCOMPARE(number("select count(*) from t_orderdetail"), 1);
    // The staff id shows that the piecework row is still the same one and has not been deleted or
    // rebuilt.
    QCOMPARE(number(QStringLiteral("select f_staffid from t_orderdetailwork where f_id=%1").arg(work)), 7);
}

void TestOrderLists::escapeKeepsLists()
{
    order(2, "2026-0301");
    KVSofaOrderManagerDialog page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Escape rejects a QDialog by default, which would hide a list inside the page or the page
    // itself. The key is therefore sent to both views and to the page.
    for (QWidget *target : { static_cast<QWidget *>(view(page.orderList())), static_cast<QWidget *>(view(page.detailList())),
                             static_cast<QWidget *>(&page) }) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(page.isVisible());
        QVERIFY(page.orderList()->isVisible());
        QVERIFY(page.detailList()->isVisible());
    }
}

void TestOrderLists::opensPieceworkDialogs()
{
    const int id = order(2, "2026-0301");
    const int line = addLine(id, m_shop.customerA);
    KVDBGlobal::renumberOrderDetails(id);
    KVDBGlobal::rebuildDetailPieceWorks(line);
    KVSofaOrderManagerDialog page;
    QString opened;
    // A registration serves one dialog, so this is called again before each opening.
    auto closeNext = [&opened] {
        KVOrdersTest::onNextModal([&opened](QWidget *w) {
            opened = QLatin1String(w->metaObject()->className());
            // The order number, or the line number, that the dialog shows.
            for (const char *name : { "lblOrderNO", "lblCurrentStaffName" }) {
                if (auto *info = w->findChild<QLabel *>(QLatin1String(name))) {
                    opened += QLatin1Char('|') + info->text();
                    break;
                }
            }
            QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
        });
    };
    QVERIFY(button(page.orderList(), "btnQuickPieceWork")->isEnabled());
    closeNext();
    QTest::mouseClick(button(page.orderList(), "btnQuickPieceWork"), Qt::LeftButton);
    QVERIFY2(opened.startsWith(QStringLiteral("KVSofaQuickPieceWorkDialog|")) && opened.contains(QStringLiteral("2026-0301")),
             qPrintable(opened));
    // The line's piecework view opens for the current line, so one has to be selected first.
    view(page.detailList())->selectRow(0);
    closeNext();
    QMetaObject::invokeMethod(page.detailList(), "onViewDetailWork");
    QCOMPARE(opened, QStringLiteral("KVSofaPieceWorkDetailViewListDialog|2026-0301-01"));
}

void TestOrderLists::orderPage()
{
    // The customers are removed before the page is built, because the page checks for them at that
    // moment.
    KVTestDb::exec(QStringLiteral("delete from t_customers"));
    const int id = order(2, "2026-0301");
    order(4, "2026-0302");
    KVSofaOrderManagerDialog page;
    // Uncompleted filter, first order current, its lines on the right.
    QCOMPARE(column(page.orderList(), 2), QStringList { "2026-0301" });
    QCOMPARE(page.detailList()->orderId(), id);
    QVERIFY(!button(page.orderList(), "btnNewOrder")->isEnabled());
    KVRulesFixture::addCustomer(QStringLiteral("王五"));
    // The new customer is noticed when the page is shown again, and that opens New Order.
    page.onPageShown();
    QVERIFY(button(page.orderList(), "btnNewOrder")->isEnabled());
}

// The test class is defined in a .cpp file, so the code moc generates for it has to be included
// below, after the class.
KV_TEST_MAIN(TestOrderLists)
#include "tst_orderlists.moc"
