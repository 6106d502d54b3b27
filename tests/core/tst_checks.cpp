/*
 * Runs the yes/no rules and the widget fillers of KVDBGlobal against a real test database and
 * compares each answer with a fixed expectation. The schema is created once, and the business
 * tables are cleared before each test row, so a test inserts just the records it needs and then
 * asks the rule. Many rules are looked up by name through one table of functions, which lets a
 * single test body serve many data rows. Failures are provoked by renaming a table for a moment,
 * and a message recorder shows whether the user would have seen an error box. A renamed table has
 * to get its name back before the results are asserted.
 */
#include "kvdbglobal.h"
#include "kvrulesfixture.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>
#include <tuple>

using namespace KVRulesFixture;

namespace {
using Check = std::function<bool(int)>;

// Turns the name in a data row into the rule to call. An unknown name yields an empty
// std::function, and calling that throws std::bad_function_call, so the names in the data tables
// must match these keys exactly.
Check check(const QString& name)
{
    // Built on the first call and shared by all later ones. The last entry wraps a rule that takes
    // no argument in a lambda that ignores the id, so that it fits the common signature.
    static const QHash<QString, Check> checks {
        { QStringLiteral("customer"), &KVDBGlobal::canDeleteCustomer },
        { QStringLiteral("style"), &KVDBGlobal::canDeleteStyle },
        { QStringLiteral("style colour"), &KVDBGlobal::canDeleteStyleColor },
        { QStringLiteral("work type"), &KVDBGlobal::canDeleteWorkType },
        { QStringLiteral("staff"), &KVDBGlobal::canDeleteStaff },
        { QStringLiteral("deduction type"), &KVDBGlobal::canDeleteDeductType },
        { QStringLiteral("supplier"), &KVDBGlobal::canDeleteSupplier },
        { QStringLiteral("purchase type"), &KVDBGlobal::canDeletePurchaseType },
        { QStringLiteral("account type"), &KVDBGlobal::canDeleteAccountType },
        { QStringLiteral("cancel order"), &KVDBGlobal::canCancelOrder },
        { QStringLiteral("edit order"), &KVDBGlobal::canEditOrder },
        { QStringLiteral("edit order line"), &KVDBGlobal::canEditOrderDetail },
        { QStringLiteral("unshipped"), &KVDBGlobal::isSendoutUnshipped },
        { QStringLiteral("line unshipped"), &KVDBGlobal::isSendoutDetailUnshipped },
        { QStringLiteral("awaiting payment"), &KVDBGlobal::isSendoutAwaitingPayment },
        { QStringLiteral("has details"), &KVDBGlobal::sendoutHasDetails },
        { QStringLiteral("can return"), &KVDBGlobal::canReturnSendoutDetail },
        { QStringLiteral("customer and style"), [](int) { return KVDBGlobal::hasCustomerAndStyle(); } },
    };
    return checks.value(name);
}

// Lists the ids stored in the user role, in display order. An item without such data counts as 0,
// so a leftover entry shows up in a comparison as an extra 0.
QList<int> itemIds(const QComboBox& box)
{
    QList<int> ids;
    for (int i = 0; i < box.count(); ++i)
        ids.append(box.itemData(i, Qt::UserRole).toInt());
    return ids;
}
} // namespace

// Qt Test runs the slots in the order declared here. A slot ending in _data supplies the rows for
// the slot of the same name without that ending, which then runs once per row.
class TestChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void deleteChecks_data();
    void deleteChecks();
    void failedCheckNeverAllows_data();
    void failedCheckNeverAllows();
    void orderChecks_data();
    void orderChecks();
    void customerAndStyle();
    void sendoutChecks_data();
    void sendoutChecks();

    void paymentTypes();
    void princessDirections_data();
    void princessDirections();
    void styleColors();
    void accountTypeTree();
    void purchaseTypeTree();
    void treeKeepsAndLosesItsCurrentType();
    void fillersWithoutWidgetOrTable();
};

// Runs once before the first test. If the schema cannot be created, Qt Test skips the tests, and
// the database's own error text is printed.
void TestChecks::initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }

// Runs before every test function and again before each data row, so records inserted by one row
// do not count as references in the next.
void TestChecks::init() { QVERIFY(clearBusinessTables()); }

// Builds the rows from one list of references. Each entry gives a "used" row that must forbid
// deletion, and the first entry of each record kind adds two rows that must allow it. The 19
// entries cover 9 kinds, which makes 19 + 2 * 9 = 37 rows.
void TestChecks::deleteChecks_data()
{
    QTest::addColumn<QString>("checkName");
    QTest::addColumn<QString>("reference"); // a row naming the record 555; empty for none
    QTest::addColumn<bool>("expected");

    // The customer id is filled in through arg(), so the finished text contains 555 just as the
    // literal statements do and the replacement further down works on it too.
    const QString gb = QStringLiteral(
        "insert into t_goodsback(f_sendoutdetailid,f_customerid,f_randfornew) values(0,%1,1)");
    // Each entry holds the rule name, a label for the row and the insert that refers to record
    // 555. The number 555 may appear in a statement only as that reference, because every
    // occurrence is swapped for the "another one used" row.
    const QList<std::tuple<const char*, const char*, QString>> used {
        { "customer", "old stock row", gb.arg(555) },
        { "customer", "send-out",
            QStringLiteral("insert into t_sendouts(f_sendoutno,f_customerid) values('s',555)") },
        { "customer", "order line",
            QStringLiteral("insert into t_orderdetail(f_orderid,f_customerid) values(1,555)") },
        { "customer", "prepayment",
            QStringLiteral(
                "insert into t_customer_advancemoney(f_customerid,f_advancemoneycount) values(555,100)") },
        { "customer", "receipt",
            QStringLiteral("insert into t_sendoutrecvmoney(f_sendoutid,f_customerid) values(1,555)") },
        { "style", "order", QStringLiteral("insert into t_orders(f_orderno,f_styleid) values('o',555)") },
        { "style colour", "order",
            QStringLiteral("insert into t_orders(f_orderno,f_stylecolorid) values('o',555)") },
        { "work type", "style step",
            QStringLiteral("insert into t_styleworks(f_styleid,f_worktypeid) values(1,555)") },
        { "work type", "piecework row",
            QStringLiteral(
                "insert into t_orderdetailwork(f_orderid,f_orderdetailid,f_worktypeid) values(1,1,555)") },
        { "work type", "staff work type", QStringLiteral("insert into t_staffworktype values(1,555)") },
        { "work type", "order adjustment",
            QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid) values(1,555)") },
        { "staff", "salary sheet",
            QStringLiteral("insert into t_staffsalarys(f_monthid,f_staffid) values(1,555)") },
        { "staff", "deduction", QStringLiteral("insert into t_staffdeduct(f_staffid) values(555)") },
        { "staff", "worker",
            QStringLiteral(
                "insert into t_orderdetailwork(f_orderid,f_orderdetailid,f_staffid) values(1,1,555)") },
        { "staff", "prepared worker",
            QStringLiteral("insert into t_orderdetailwork(f_orderid,f_orderdetailid,f_staffidprepare) "
                           "values(1,1,555)") },
        { "deduction type", "deduction",
            QStringLiteral("insert into t_staffdeduct(f_staffid,f_deducttype) values(1,555)") },
        { "supplier", "purchase", QStringLiteral("insert into t_purchases(f_supplierid) values(555)") },
        { "purchase type", "purchase",
            QStringLiteral("insert into t_purchases(f_purchasetypeid) values(555)") },
        { "account type", "entry", QStringLiteral("insert into t_accounts(f_type,f_amount) values(555,1)") },
    };
    // Remembers which record kinds already have their two "allowed" rows. Without it a kind with
    // several references, such as customer with five, would get the same row names repeatedly.
    QSet<QString> families;
    for (const auto& row : used) {
        const QString family = QString::fromLatin1(std::get<0>(row));
        QTest::addRow("%s used by %s", std::get<0>(row), std::get<1>(row))
            << family << std::get<2>(row) << false;
        if (!families.contains(family)) {
            families.insert(family);
            QTest::addRow("%s free", std::get<0>(row)) << family << QString() << true;
            // A row naming another record leaves this one free.
            QString other = std::get<2>(row);
            // Replaces 555 by 556, so "values(1,555)" becomes "values(1,556)". The rule is still
            // asked about 555 and must answer true, which shows that it filters by id and does not
            // merely look for a non-empty table.
            QTest::addRow("%s, another one used", std::get<0>(row))
                << family << other.replace(QStringLiteral("555"), QStringLiteral("556")) << true;
        }
    }
}

// Record 555 itself is not inserted here. The rule is judged by the rows that refer to the id.
void TestChecks::deleteChecks()
{
    QFETCH(QString, checkName);
    QFETCH(QString, reference);
    QFETCH(bool, expected);
    // The "free" rows carry an empty statement and leave the tables as init() left them.
    if (!reference.isEmpty())
        QVERIFY2(KVTestDb::exec(reference), qPrintable(KVTestDb::lastError()));
    // Created after the insert, so it records only what the rule itself does. Both answers,
    // allowed and forbidden, must come without a message box.
    KVMessageRecorder boxes;
    QCOMPARE(check(checkName)(555), expected);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

// Pairs each rule with one table that it reads. For a rule that reads several tables, one missing
// table must be enough to turn the answer into false.
void TestChecks::failedCheckNeverAllows_data()
{
    QTest::addColumn<QString>("checkName");
    QTest::addColumn<QString>("table");
    QTest::newRow("customer") << "customer"
                              << "t_customer_advancemoney";
    QTest::newRow("style") << "style"
                           << "t_orders";
    QTest::newRow("style colour") << "style colour"
                                  << "t_orders";
    QTest::newRow("work type") << "work type"
                               << "t_styleworks";
    QTest::newRow("staff") << "staff"
                           << "t_staffsalarys";
    QTest::newRow("deduction type") << "deduction type"
                                    << "t_staffdeduct";
    QTest::newRow("supplier") << "supplier"
                              << "t_purchases";
    QTest::newRow("purchase type") << "purchase type"
                                   << "t_purchases";
    QTest::newRow("account type") << "account type"
                                  << "t_accounts";
    QTest::newRow("cancel order") << "cancel order"
                                  << "t_orderdetailwork";
    QTest::newRow("edit order") << "edit order"
                                << "t_orders";
    QTest::newRow("edit order line") << "edit order line"
                                     << "t_orderdetail";
    QTest::newRow("unshipped") << "unshipped"
                               << "t_sendouts";
    QTest::newRow("customer and style") << "customer and style"
                                        << "t_sofastyles";
}

// Asks the same question twice, first with the table in place and then with it renamed. Only a
// change from true to false proves that the failed query decided the answer.
void TestChecks::failedCheckNeverAllows()
{
    QFETCH(QString, checkName);
    QFETCH(QString, table);
    // Allowed before the table goes away, so a "false" below is the failure's answer.
    if (checkName == QLatin1String("unshipped"))
        addSendout(1, 1);
    // The highest id is the send-out just added. On an empty table max() gives null, which
    // coalesce turns into 0; the other rows do not use this value.
    const int sendout = int(number(QStringLiteral("select coalesce(max(f_id),0) from t_sendouts")));
    // Most rules allow an id that nothing refers to, so 555 works for them. "unshipped" answers
    // false for a send-out that does not exist and therefore needs a real one in state 1.
    const int id = checkName == QLatin1String("unshipped") ? sendout : 555;
    if (checkName == QLatin1String("customer and style"))
        addStyle(QStringLiteral("Milano"));

    const bool before = check(checkName)(id);
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table %1 to %1_off").arg(table)));
    // Starts after the first call and the rename, so the count below belongs to the failing call
    // alone.
    KVMessageRecorder boxes;
    const bool during = check(checkName)(id);
    // The table gets its name back before the results are asserted. A failing QVERIFY returns from
    // the function at once, and the table would then stay renamed for all later rows.
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table %1_off to %1").arg(table)));
    QVERIFY(before);
    QVERIFY(!during);
    // Exactly one box is expected: a failure must be reported, but not once per query.
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Database Error:")), qPrintable(boxes.last().text));
}

// Rows combine the order's state with who has taken its work. Cancelling is allowed in state 2 but
// not in state 1, while editing is allowed in both as long as no step is taken. From state 3 on
// everything is refused.
void TestChecks::orderChecks_data()
{
    QTest::addColumn<int>("state"); // 0: no order row at all
    QTest::addColumn<int>("taken"); // 0 none, 1 a worker, 2 a prepared worker, 3 a worker on the other line
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("editLine");

    QTest::newRow("editing") << 1 << 0 << false << true << true;
    QTest::newRow("in progress") << 2 << 0 << true << true << true;
    QTest::newRow("in progress, one step assigned") << 2 << 1 << false << false << false;
    QTest::newRow("in progress, one step prepared") << 2 << 2 << false << false << false;
    // Work taken on another line blocks cancelling and editing the order as a whole, yet this line
    // stays editable because its own steps are still free.
    QTest::newRow("in progress, other line assigned") << 2 << 3 << false << false << true;
    QTest::newRow("part complete") << 3 << 0 << false << false << false;
    QTest::newRow("complete") << 4 << 0 << false << false << false;
    QTest::newRow("cancelled") << 5 << 0 << false << false << false;
    // The lines and steps are still created here, but they point to an order that does not exist.
    // All three rules must then allow the action.
    QTest::newRow("no order") << 0 << 0 << true << true << true;
}

// Builds an order with two lines and two work steps, marks at most one step as taken and asks the
// three rules. The line rule is always asked about the first line.
void TestChecks::orderChecks()
{
    QFETCH(int, state);
    QFETCH(int, taken);
    QFETCH(bool, cancel);
    QFETCH(bool, edit);
    QFETCH(bool, editLine);

    // Stays in use when state is 0, as an order id without a row in the orders table.
    int order = 999999;
    if (state > 0)
        order = addOrder(1, 1, state);
    const int line = addLine(order, 1);
    const int otherLine = addLine(order, 1);
    // This is the step that may get a worker. With taken == 3 it belongs to the other line,
    // otherwise to the line being asked about.
    const int work = addWork(order, taken == 3 ? otherLine : line, 1, 100);
    // A second step that always stays free. In the rows with taken 1 or 2 it shows that one taken
    // step among several is enough to block.
    addWork(order, line, 2, 100);
    if (taken == 1 || taken == 3)
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_orderdetailwork set f_staffid=4 where f_id=%1").arg(work)));
    // A prepared worker sits in a different column from an assigned one, and either must block in
    // the same way.
    if (taken == 2)
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_orderdetailwork set f_staffidprepare=4 where f_id=%1").arg(work)));

    QCOMPARE(KVDBGlobal::canCancelOrder(order), cancel);
    QCOMPARE(KVDBGlobal::canEditOrder(order), edit);
    QCOMPARE(KVDBGlobal::canEditOrderDetail(line), editLine);
}

// Walks through one sequence in which each step changes a single condition, so the order of the
// statements matters. The rule needs a customer and a style that has a name and is not marked as
// no longer used.
void TestChecks::customerAndStyle()
{
    // The factory-stock customer is seeded; a style counts once it is saved with a name.
    QVERIFY(!KVDBGlobal::hasCustomerAndStyle());
    QVERIFY(!KVDBGlobal::hasEmptyNameStyle());
    // With no unnamed style the id is 0, which callers can tell apart from a real one.
    QCOMPARE(KVDBGlobal::getEmptyNameStyleId(), 0);

    // A style without a name is found by the two empty-name functions, but does not count as a
    // usable style.
    const int unsaved = addStyle(QString());
    QVERIFY(!KVDBGlobal::hasCustomerAndStyle());
    QVERIFY(KVDBGlobal::hasEmptyNameStyle());
    QCOMPARE(KVDBGlobal::getEmptyNameStyleId(), unsaved);

    const int saved = addStyle(QStringLiteral("Milano"));
    QVERIFY(KVDBGlobal::hasCustomerAndStyle());
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_sofastyles set f_nomoreuse=1 where f_id=%1").arg(saved)));
    QVERIFY(!KVDBGlobal::hasCustomerAndStyle());
    // Puts the named style back into use, so the next false can only come from the missing
    // customer.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_sofastyles set f_nomoreuse=0")));
    QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_customers")));
    QVERIFY(!KVDBGlobal::hasCustomerAndStyle());
}

// The five expected answers stand in the order in which sendoutChecks() asks for them. Having
// details needs a customer, a line and a state from 1 to 3. Returning a line needs state 2, 3 or 4
// and a line that has not been returned yet.
void TestChecks::sendoutChecks_data()
{
    QTest::addColumn<int>("state"); // 0: no send-out
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QList<bool>>(
        "expected"); // unshipped, line unshipped, awaiting payment, has details, can return

    using L = QList<bool>;
    QTest::newRow("waiting to ship") << 1 << true << true << false << L { true, true, false, true, false };
    // The line is present, yet "has details" is false, because a send-out without a customer does
    // not count as filled in.
    QTest::newRow("no customer yet") << 1 << false << true << false << L { true, true, false, false, false };
    QTest::newRow("no lines") << 1 << true << false << false << L { true, false, false, false, false };
    QTest::newRow("waiting for payment")
        << 2 << true << true << false << L { false, false, true, true, true };
    QTest::newRow("part paid") << 3 << true << true << false << L { false, false, true, true, true };
    QTest::newRow("complete") << 4 << true << true << false << L { false, false, false, false, true };
    // Differs from the row before only in the return mark, so that mark alone turns "can return"
    // from true to false.
    QTest::newRow("complete, line returned")
        << 4 << true << true << true << L { false, false, false, false, false };
    QTest::newRow("cancelled") << 5 << true << true << false << L { false, false, false, false, false };
    QTest::newRow("no send-out") << 0 << true << true << false << L { false, false, false, false, false };
}

// Sets up one send-out with at most one line, then asks all five rules and expects no message box
// from any of them.
void TestChecks::sendoutChecks()
{
    QFETCH(int, state);
    QFETCH(bool, withCustomer);
    QFETCH(bool, withLine);
    QFETCH(bool, returned);
    QFETCH(QList<bool>, expected);

    // State 0 uses an id without a send-out row, and the line is still attached to that id.
    // Without a line the line rules are asked about id 0 and must answer false.
    const int sendout = state > 0 ? addSendout(withCustomer ? 1 : 0, state) : 999999;
    const int line = withLine ? addSendoutLine(sendout, 100) : 0;
    if (returned)
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_sendoutdetail set f_backgoodsbackid=9 where f_id=%1").arg(line)));

    KVMessageRecorder boxes;
    QCOMPARE(KVDBGlobal::isSendoutUnshipped(sendout), expected[0]);
    QCOMPARE(KVDBGlobal::isSendoutDetailUnshipped(line), expected[1]);
    QCOMPARE(KVDBGlobal::isSendoutAwaitingPayment(sendout), expected[2]);
    QCOMPARE(KVDBGlobal::sendoutHasDetails(sendout), expected[3]);
    QCOMPARE(KVDBGlobal::canReturnSendoutDetail(line), expected[4]);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

    // Repeats the return rule with its table missing, in the one state 2 row. It answered true
    // just above, so false now comes from the failure. The recorder was checked to be empty, so
    // the single box belongs to this call.
    if (state == 2) {
        QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_sendouts to t_sendouts_off")));
        const bool during = KVDBGlobal::canReturnSendoutDetail(line);
        QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_sendouts_off to t_sendouts")));
        QVERIFY(!during);
        QCOMPARE(boxes.count(), 1);
    }
}

// The second argument of the filler is the id to select and the third decides whether id 8 is
// offered as well.
void TestChecks::paymentTypes()
{
    QComboBox box;
    // This entry must be gone after the fill, which shows that the filler replaces the content and
    // does not append to it.
    box.addItem(QStringLiteral("stale"));
    QVERIFY(KVDBGlobal::fillPaymentTypeCombo(&box, -1, false));
    QCOMPARE(itemIds(box), (QList<int> { 1, 2, 3, 4, 5, 6, 7 }));
    // Both -1 and 0 mean that no type was chosen, and the first entry then becomes current.
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.itemText(2), QString::fromUtf8("微信"));
    QVERIFY(box.itemIcon(0).isNull());

    QVERIFY(KVDBGlobal::fillPaymentTypeCombo(&box, 0, true));
    QCOMPARE(itemIds(box), (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    QCOMPARE(box.currentIndex(), 0);

    QVERIFY(KVDBGlobal::fillPaymentTypeCombo(&box, 6, true));
    QCOMPARE(box.currentData().toInt(), 6);
    // Id 8 is not in the list when the flag is false, so nothing is selected; the filler does not
    // fall back to the first entry.
    QVERIFY(KVDBGlobal::fillPaymentTypeCombo(&box, 8, false));
    QCOMPARE(box.currentIndex(), -1);
}

// showAll wins over leftRight, as the row with both set still lists all five ids. With neither
// flag the list holds only the selected id, or nothing for id 0. Unlike the payment types, no
// choice leaves the box without a current entry.
void TestChecks::princessDirections_data()
{
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<bool>("leftRight");
    QTest::addColumn<int>("selectId");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("current");

    QTest::newRow("all, none chosen") << true << false << -1 << QList<int> { 1, 2, 3, 4, 5 } << 0;
    QTest::newRow("all, one chosen") << true << false << 3 << QList<int> { 1, 2, 3, 4, 5 } << 3;
    QTest::newRow("all, missing one") << true << true << 9 << QList<int> { 1, 2, 3, 4, 5 } << 0;
    QTest::newRow("left and right") << false << true << 0 << QList<int> { 2, 3 } << 0;
    QTest::newRow("left and right, right chosen") << false << true << 3 << QList<int> { 2, 3 } << 3;
    QTest::newRow("the line's own side") << false << false << 4 << QList<int> { 4 } << 4;
    QTest::newRow("neither flag, no id") << false << false << 0 << QList<int> {} << 0;
}

void TestChecks::princessDirections()
{
    QFETCH(bool, showAll);
    QFETCH(bool, leftRight);
    QFETCH(int, selectId);
    QFETCH(QList<int>, ids);
    QFETCH(int, current); // 0: no current item

    QComboBox box;
    QVERIFY(KVDBGlobal::fillPrincessDirectionCombo(&box, showAll, leftRight, selectId));
    QCOMPARE(itemIds(box), ids);
    // Index -1 is checked directly, because currentData() of a box without a current entry
    // converts to 0 and would not show the difference from an entry with id 0.
    if (current == 0)
        QCOMPARE(box.currentIndex(), -1);
    else
        QCOMPARE(box.currentData().toInt(), current);
}

// Only colours of the given style may be listed. Id 0 selects the first one, an id that is not
// listed selects none, and style 0 empties the box.
void TestChecks::styleColors()
{
    const int style = addStyle(QStringLiteral("Milano"));
    const int red = addStyleColor(style, QStringLiteral("Red"));
    const int blue = addStyleColor(style, QStringLiteral("Blue"));
    // A colour of a second style, which must not appear in the list for the first.
    addStyleColor(addStyle(QStringLiteral("Roma")), QStringLiteral("Green"));

    QComboBox box;
    QVERIFY(KVDBGlobal::fillStyleColorCombo(&box, style, 0));
    QCOMPARE(itemIds(box), (QList<int> { red, blue }));
    QCOMPARE(box.currentText(), QStringLiteral("Red"));
    QVERIFY(KVDBGlobal::fillStyleColorCombo(&box, style, blue));
    QCOMPARE(box.currentText(), QStringLiteral("Blue"));
    QVERIFY(KVDBGlobal::fillStyleColorCombo(&box, style, blue + 100));
    QCOMPARE(box.currentIndex(), -1);
    QVERIFY(KVDBGlobal::fillStyleColorCombo(&box, 0, 0));
    QCOMPARE(box.count(), 0);
}

// With the last argument true, a type that has children only groups them and cannot be selected.
// The test checks structure, flags, ids, icons and the starting position, then repeats the last
// two points of selection with the argument false.
void TestChecks::accountTypeTree()
{
    QTreeView view;
    view.show();
    QStandardItemModel* model = KVDBGlobal::fillAccountTypeTree(&view, 0, true);
    QVERIFY(model);
    QCOMPARE(view.model(), model);
    // The view is the parent of the model, so the model is deleted together with the view.
    QCOMPARE(model->parent(), &view);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 6);
    // Child counts of the five top-level types. The last has none, so it must stay selectable and
    // gets the icon of an ordinary type.
    const QList<int> children { 5, 3, 3, 2, 0 };
    for (int row = 0; row < 5; ++row) {
        QStandardItem* top = model->item(row, 0);
        QCOMPARE(top->rowCount(), children[row]);
        QCOMPARE(model->item(row, 2)->text(), QString::number(row + 1));
        const bool parent = children[row] > 0;
        QCOMPARE(bool(top->flags() & Qt::ItemIsSelectable), !parent);
        QCOMPARE(bool(model->item(row, 1)->flags() & Qt::ItemIsSelectable), !parent);
        QVERIFY(top->flags() & Qt::ItemIsEnabled);
    }
    QCOMPARE(model->item(0)->child(0, 0)->text(), QString::fromUtf8("车辆"));
    QCOMPARE(model->item(0)->child(0, 1)->text(), QString::fromUtf8("车辆开销"));
    QCOMPARE(model->item(0)->child(0, 5)->text(), QStringLiteral("1"));
    // The first top-level row cannot be selected, so the view starts on the first child below it.
    QCOMPARE(view.currentIndex().data().toString(), QString::fromUtf8("车辆"));
    // Every item carries its type id in the user role, children as well as parents.
    const int childId = model->item(0)->child(0, 2)->text().toInt();
    QVERIFY(childId > 0);
    for (int column = 0; column < 6; ++column) {
        QCOMPARE(model->item(3, column)->data(Qt::UserRole).toInt(), 4);
        QCOMPARE(model->item(0)->child(0, column)->data(Qt::UserRole).toInt(), childId);
    }

    const QImage folder = QIcon(QStringLiteral(":/png/folder.png")).pixmap(16).toImage();
    const QImage type = QIcon(QStringLiteral(":/png/chart_organisation.png")).pixmap(16).toImage();
    // Without this check, missing resources would give null images on both sides, and the icon
    // comparisons below would pass without proving anything.
    QVERIFY2(!folder.isNull() && !type.isNull(), "the type tree's icons are missing from the resources");
    QVERIFY(folder != type);
    QCOMPARE(model->item(0)->icon().pixmap(16).toImage(), folder);
    QCOMPARE(model->item(4)->icon().pixmap(16).toImage(), type);
    QCOMPARE(model->item(0)->child(0)->icon().pixmap(16).toImage(), type);

    // Parents selectable: the first row is current and every row can be picked.
    QTreeView plain;
    model = KVDBGlobal::fillAccountTypeTree(&plain, 0, false);
    QCOMPARE(plain.currentIndex().data().toString(), QString::fromUtf8("杂项"));
    QVERIFY(model->item(0)->flags() & Qt::ItemIsSelectable);
}

// Checks the seeded tree first, then adds a chain of three types whose order makes one of them
// arrive before its parent.
void TestChecks::purchaseTypeTree()
{
    QTreeView view;
    QStandardItemModel* model = KVDBGlobal::fillPurchaseTypeTree(&view, 0, true);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0)->rowCount(), 5);
    QCOMPARE(view.currentIndex().data().toString(), QString::fromUtf8("海绵"));
    QVERIFY(KVDBGlobal::fillPurchaseTypeTree(&view, 2, true) == model); // the same model is refilled
    QCOMPARE(view.currentIndex().data().toString(), QString::fromUtf8("其他"));

    // A type whose parent sorts after it stays at the top level.
    QVERIFY(KVTestDb::exec(
        QStringLiteral("insert into t_purchasetype values(70,'grand','',0,9,0),(60,'mid','',70,0,0),"
                       "(40,'late child','',60,0,0)")));
    // Type 70 is the parent of 60, and 60 is the parent of 40. The two seeded rows are followed by
    // "grand" at row 2 with "mid" under it, while "late child" ends up at row 3 of the top level.
    // The result is ignored because the view keeps its model.
    KVDBGlobal::fillPurchaseTypeTree(&view, 0, false);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->item(3)->text(), QStringLiteral("late child"));
    QCOMPARE(model->item(2)->child(0)->text(), QStringLiteral("mid"));
    // Takes the added types out again, since other expectations rely on the exact number of seeded
    // types.
    QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_purchasetype where f_typeid in (40,60,70)")));
}

void TestChecks::treeKeepsAndLosesItsCurrentType()
{
    QTreeView view;
    QStandardItemModel* model = KVDBGlobal::fillAccountTypeTree(&view, 12, false);
    // The header is set by the caller, not by the filler. It must survive a refill, which rules
    // out QStandardItemModel::clear(), as that removes the headers too.
    model->setHorizontalHeaderLabels({ QStringLiteral("type name"), QStringLiteral("type remark") });
    QCOMPARE(view.currentIndex().data().toString(), QString::fromUtf8("工资"));
    KVDBGlobal::fillAccountTypeTree(&view, 0, false); // a refill keeps the current type
    QCOMPARE(view.currentIndex().data().toString(), QString::fromUtf8("工资"));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("type name"));
    // Id 0 keeps the current type, but an explicit id that does not exist clears it, so an old
    // selection is not mistaken for the requested one.
    KVDBGlobal::fillAccountTypeTree(&view, 999, false); // a type that is gone: nothing current
    QVERIFY(!view.currentIndex().isValid());
}

// Covers two kinds of failure: no widget to fill, and a table that cannot be read.
void TestChecks::fillersWithoutWidgetOrTable()
{
    QVERIFY(!KVDBGlobal::fillPaymentTypeCombo(nullptr, 1, true));
    QVERIFY(!KVDBGlobal::fillPrincessDirectionCombo(nullptr, true, false, 1));
    QVERIFY(!KVDBGlobal::fillStyleColorCombo(nullptr, 1, 1));
    QVERIFY(!KVDBGlobal::fillAccountTypeTree(nullptr, 0, true));

    QComboBox box;
    QTreeView view;
    // Fills the tree while the table is still there. The row count of 0 further down then proves
    // that a failed refill removes the old rows.
    KVDBGlobal::fillAccountTypeTree(&view, 0, true);
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_paymenttype to t_paymenttype_off")));
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_accounttype to t_accounttype_off")));
    KVMessageRecorder boxes;
    const bool filled = KVDBGlobal::fillPaymentTypeCombo(&box, 1, true);
    // Even when the query fails the tree filler returns the model, now empty, so a non-null result
    // does not mean that the types were loaded. The combo filler reports the failure as false.
    QStandardItemModel* model = KVDBGlobal::fillAccountTypeTree(&view, 0, true);
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_paymenttype_off to t_paymenttype")));
    QVERIFY(KVTestDb::exec(QStringLiteral("rename table t_accounttype_off to t_accounttype")));
    QVERIFY(!filled);
    QCOMPARE(box.count(), 0);
    QCOMPARE(model->rowCount(), 0);
    // One box for each of the two failed fills.
    QCOMPARE(boxes.count(), 2);
}

KV_TEST_MAIN(TestChecks)
#include "tst_checks.moc"
