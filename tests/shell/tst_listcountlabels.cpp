// The page labels of the long lists of several areas read stored counters while a list shows its
// default filter: the label equals what a COUNT(*) of the shown rows gives, rows of other states
// stay out, a row added since shows at the next refresh, and a search counts its own rows.

#include "kvrulesfixture.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofacustomeradvancemoneylistdialog.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaorderlistdialog.h"
#include "kvsofapurchaseaccountlistdialog.h"
#include "kvsofasendoutslistdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

class TestListCountLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void labelFollowsTheCount_data();
    void labelFollowsTheCount();
};

void TestListCountLabels::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
}

void TestListCountLabels::init() { QVERIFY(KVRulesFixture::clearBusinessTables()); }

void TestListCountLabels::labelFollowsTheCount_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("button"); // clicked before the count, empty for the list's default
    QTest::addColumn<QString>("shown"); // %1 rows the list shows, numbered from %2
    QTest::addColumn<QString>("other"); // rows of the same table the list does not show
    QTest::addColumn<QString>("count"); // the COUNT(*) of the rows shown

    const QString orders = QStringLiteral("INSERT INTO t_orders (f_orderno, f_state) SELECT CONCAT('N', seq + %2), %3 "
                                          "FROM seq_1_to_%1");
    QTest::newRow("orders not finished") << "orders" << QString() << orders.arg("%1", "%2", "2")
                                         << orders.arg("3", "9000", "4")
                                         << "SELECT COUNT(*) FROM t_orders WHERE f_state IN (1, 2, 3)";
    QTest::newRow("finished orders") << "orders" << "btnOrderState4" << orders.arg("%1", "%2", "4")
                                     << orders.arg("3", "9000", "3") + QStringLiteral(" UNION ALL SELECT 'C', 5")
                                     << "SELECT COUNT(*) FROM t_orders WHERE f_state = 4";
    const QString sendouts = QStringLiteral("INSERT INTO t_sendouts (f_sendoutno, f_customerid, f_state) "
                                            "SELECT CONCAT('S', seq + %2), 1, %3 FROM seq_1_to_%1");
    QTest::newRow("send-outs not finished") << "sendouts" << QString() << sendouts.arg("%1", "%2", "3")
                                            << sendouts.arg("3", "9000", "4")
                                            << "SELECT COUNT(*) FROM t_sendouts WHERE f_state IN (1, 2, 3)";
    const QString customers = QStringLiteral("INSERT INTO t_customers (f_name, f_namepinyin, f_autonumber, f_delete) "
                                             "SELECT CONCAT('K', seq + %2), 'k', seq + %2 + 10, %3 FROM seq_1_to_%1");
    // The seeded factory-stock customer is one of the rows shown.
    QTest::newRow("customers") << "customers" << QString() << customers.arg("%1", "%2", "0")
                               << customers.arg("3", "9000", "1") << "SELECT COUNT(*) FROM t_customers WHERE f_delete = 0";
    QTest::newRow("advance money")
        << "advances" << QString()
        << "INSERT INTO t_customer_advancemoney (f_customerid, f_advancemoney) SELECT 1, seq + %2 FROM seq_1_to_%1"
        << QString() << "SELECT COUNT(*) FROM t_customer_advancemoney";
    QTest::newRow("purchases") << "purchases" << QString()
                               << "INSERT INTO t_purchases (f_supplierid, f_amount) SELECT 1, seq + %2 FROM seq_1_to_%1"
                               << QString() << "SELECT COUNT(*) FROM t_purchases";
    const QString goods = QStringLiteral("INSERT INTO t_goodsback (f_sendoutdetailid, f_customerid, f_orderid, "
                                         "f_randfornew, f_goodsenable) SELECT 0, 1, %3, seq + %2, %4 FROM seq_1_to_%1");
    QTest::newRow("returned goods in stock")
        << "returned" << QString() << goods.arg("%1", "%2", "0", "1")
        << goods.arg("2", "9000", "0", "0") + QStringLiteral(" UNION ALL SELECT 0, 1, 7, 9100, 1")
        << "SELECT COUNT(*) FROM t_goodsback WHERE f_orderid = 0 AND f_goodsenable = 1";
}

void TestListCountLabels::labelFollowsTheCount()
{
    QFETCH(QString, list);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    QFETCH(QString, other);
    QFETCH(QString, count);

    KVMessageRecorder boxes;
    // One full page: a label of two pages would count rows the list does not show.
    const int already = KVTestDb::scalar(count).toInt();
    QVERIFY2(KVTestDb::exec(shown.arg(100 - already).arg(0)), qPrintable(KVTestDb::lastError()));
    if (!other.isEmpty())
        QVERIFY2(KVTestDb::exec(other), qPrintable(KVTestDb::lastError()));
    QCOMPARE(KVTestDb::scalar(count).toInt(), 100);

    std::unique_ptr<QDialog> dialog;
    if (list == QLatin1String("orders"))
        dialog.reset(new KVSofaOrderListDialog);
    else if (list == QLatin1String("sendouts"))
        dialog.reset(new KVSofaSendOutsListDialog);
    else if (list == QLatin1String("customers"))
        dialog.reset(new KVSofaCustomerListDialog);
    else if (list == QLatin1String("advances"))
        dialog.reset(new KVSofaCustomerAdvanceMoneyListDialog);
    else if (list == QLatin1String("purchases"))
        dialog.reset(new KVSofaPurchaseAccountListDialog);
    else
        dialog.reset(new KVSofaBackGoodsListDialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lblPageInfo"));
    if (!label)
        label = dialog->findChild<QLabel*>(QStringLiteral("lblPageNumber"));
    auto* refresh = dialog->findChild<QPushButton*>(QStringLiteral("btnRefresh"));
    auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("edtPinYin"));
    QVERIFY(label && refresh && search);
    if (!button.isEmpty()) {
        auto* state = dialog->findChild<QPushButton*>(button);
        QVERIFY(state);
        QTest::mouseClick(state, Qt::LeftButton);
    }
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("1/1"));

    // A row written since (here or on another workstation) is on the next page at the next refresh.
    QVERIFY2(KVTestDb::exec(shown.arg(1).arg(5000)), qPrintable(KVTestDb::lastError()));
    QCOMPARE(KVTestDb::scalar(count).toInt(), 101);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("1/2"));

    // A search counts the rows it finds, not the list's counter.
    QTest::keyClicks(search, QStringLiteral("qqqq"));
    QCOMPARE(label->text(), QStringLiteral("1/1"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

KV_TEST_MAIN(TestListCountLabels)
#include "tst_listcountlabels.moc"
