/*
 * Runs one scenario over five query pages: a click without the permission is refused, and a click
 * with it builds the page, which later clicks reuse. The rows of openers_data() give the slot, the
 * permission it needs, the expected page class and the end of the path label. Permissions are
 * changed directly in the database between clicks, while the window and the logged-in name stay
 * the same.
 */
#include "kvdbglobal.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QLabel>

class TestQueryOpeners : public QObject {
    Q_OBJECT

    static QString className(QWidget* w) { return w ? QLatin1String(w->metaObject()->className()) : QString(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVTestDb::writeSettings();
    }

    void openers_data()
    {
        // The slot is held as text because it is invoked by name through the meta-object. power is
        // the f_powerid value that has to open exactly this page.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("orders") << "onOrderQueryManagerClicked" << "orderquerycount"
                                << "KVSofaOrderManageQueryDialog" << "order querycount";
        QTest::newRow("send-outs") << "onSendoutQueryManagerClicked" << "sendgoodsquery"
                                   << "KVSofaSendoutManageQueryDialog" << "sendout querycount";
        QTest::newRow("purchases") << "onPurchaseQueryManagerClicked" << "supplyquery"
                                   << "KVSofaPurchaseManageQueryDialog" << "purchasequery querycount";
        QTest::newRow("accounts") << "onAccountQueryClicked" << "accountquery" << "KVSofaAccountManageQueryDialog"
                                  << "Account Query";
        QTest::newRow("costs") << "onCostAccountingClicked" << "costaccounting" << "KVSofaCostAccountingQueryDialog"
                               << "cost accounting";
    }
    // Runs once for each row on a shared database. It therefore starts by deleting the clerk's
    // permissions, as the row before has left one behind.
    void openers()
    {
        QFETCH(QString, slot);
        QFETCH(QString, power);
        QFETCH(QString, page);
        QFETCH(QString, title);
        KVMessageRecorder boxes;
        MainWindow window;
        // Refused without the power: a box, the page stays.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_userpower where f_loginname='clerk'")));
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("clerk"));
        QWidget* before = window.currentPage();
        // invokeMethod() returns false for an unknown slot name, so a misspelt row fails here.
        // Window and test share a thread, so the slot has finished when the call returns and its
        // effects can be checked at once.
        QVERIFY(QMetaObject::invokeMethod(&window, slot.toLatin1().constData()));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));
        QCOMPARE(window.currentPage(), before);

        // With it: built once, shown under its title, the same page again later.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into t_userpower(f_loginname,f_powerid) values('clerk','%1')").arg(power)));
        boxes.clear();
        // Neither the window nor the login has changed since the refusal, so the inserted
        // permission counts only because it is looked up at each click.
        QVERIFY(QMetaObject::invokeMethod(&window, slot.toLatin1().constData()));
        QWidget* shown = window.currentPage();
        QCOMPARE(className(shown), page);
        // The label holds a path with the page title last, hence only its end is compared.
        QVERIFY2(window.pathLabel()->text().endsWith(title), qPrintable(window.pathLabel()->text()));
        // Leaving the page first makes the next click bring it back, which must show the same
        // widget and not a new one.
        window.onMainWidgetExit();
        QVERIFY(QMetaObject::invokeMethod(&window, slot.toLatin1().constData()));
        QCOMPARE(window.currentPage(), shown);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

KV_TEST_MAIN(TestQueryOpeners)
#include "tst_queryopeners.moc"
