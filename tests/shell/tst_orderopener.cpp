/*
 * Drives the main window's order and customer slots against a test database and checks which page
 * is current, which dialog opened and which messages were raised. The schema and settings are made
 * once. Before each test the business tables are cleared, the admin is logged in and a new message
 * recorder is made, so message counts belong to one test. Page reuse is proved by comparing widget
 * pointers across clicks.
 */
#include "kvorderfixture.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofaorderlistdialog.h"
#include "kvsofaordermanagerdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QLabel>
#include <QPushButton>

class TestOrderOpener : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildsOnceAndRefreshes();
    void refusedWithoutPermission();
    void customerDialogOverOrderPage();

private:
    KVMessageRecorder *m_messages = nullptr;
};

void TestOrderOpener::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings();
}

void TestOrderOpener::init()
{
    QVERIFY(KVRulesFixture::clearBusinessTables());
    KVOrderFixture::loginAdmin();
    m_messages = new KVMessageRecorder;
}

void TestOrderOpener::cleanup()
{
    // init() can return early at its QVERIFY, before a new recorder exists; the null keeps the
    // following delete harmless.
    delete m_messages;
    m_messages = nullptr;
}

void TestOrderOpener::buildsOnceAndRefreshes()
{
    // No style yet: New Order starts disabled.
    MainWindow window;
    window.ribbon()->setCurrentIndex(0);
    window.onOrderManagerClicked();
    auto *page = qobject_cast<KVSofaOrderManagerDialog *>(window.currentPage());
    QVERIFY(page);
    QCOMPARE(window.pathLabel()->text(), QStringLiteral("style order manager -> order manager"));
    auto *newOrder = page->orderList()->findChild<QPushButton *>("btnNewOrder");
    QVERIFY(!newOrder->isEnabled());
    window.onOrderManagerClicked(); // shown already: neither rebuilt nor reloaded
    QCOMPARE(window.currentPage(), page);

    // The page is already built, so this data can reach it only through a refresh.
    // onMainWidgetExit() comes first because a click on a page still shown does not reload it.
    KVOrderFixture::makeShop();
    window.onMainWidgetExit();
    window.onOrderManagerClicked();
    QCOMPARE(window.currentPage(), page);
    QVERIFY(newOrder->isEnabled()); // the page's refresh ran when it came back
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
}

void TestOrderOpener::refusedWithoutPermission()
{
    MainWindow window;
    // The name changes after the window is built, so the slot has to check permission at the
    // click.
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("nobody"));
    QWidget *before = window.currentPage();
    window.onOrderManagerClicked();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("you has no power to do this."));
    QCOMPARE(window.currentPage(), before);
}

void TestOrderOpener::customerDialogOverOrderPage()
{
    MainWindow window;
    QString modal;
    // Must be registered before the click, since the modal dialog holds up the slot until the
    // callback rejects it. If no dialog came up, modal would stay empty and the comparison fail.
    KVOrdersTest::onNextModal([&](QWidget *dialog) {
        modal = QLatin1String(dialog->metaObject()->className());
        static_cast<QDialog *>(dialog)->reject();
    });
    window.onCustomerManagerClicked();
    QCOMPARE(modal, QStringLiteral("KVSofaCustomerManagerDialog"));
    QCOMPARE(QLatin1String(window.currentPage()->metaObject()->className()), QLatin1String("KVSofaOrderManagerDialog"));
}

KV_TEST_MAIN(TestOrderOpener)
#include "tst_orderopener.moc"
