/*
 * Tests the ribbon's tab pages: which of their buttons a user may press, which signal a page sends
 * when it is shown, and how a refused function looks on screen. Most tests create a page on its
 * own, set the current user through loginAs() and count signals with spies, calling reshow() to
 * make a page repeat its current function. The last test uses a whole main window and its own
 * message handler, so that it can look at the page at the very moment the refusal is raised.
 */
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvribbonaccountmagdialog.h"
#include "kvribbonorderworkdialog.h"
#include "kvribbonsendoutmagdialog.h"
#include "kvribbonsystemdialog.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QPushButton>
#include <QTabWidget>

class TestRibbon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void orderPageFirstShowThenCurrent();
    void clickKeepsButtonsDisabledWhileRunning();
    void permissionsPerUser_data();
    void permissionsPerUser();
    void sendoutPageFallsBackToSendGoods();
    void systemPageShowsMainPage();
    void escapeKeepsThePage();
    void refusedPageIsDrawnBehindTheBox();

private:
    // Sets the names only, with no password check, so even a user without a database row, such as
    // "nobody", can be made current.
    static void loginAs(const QString &name)
    {
        KVSofaGlobal::setCurrentLoginName(name);
        KVSofaGlobal::setCurrentUserName(name);
    }
    // Showing a page repeats its current function once the show is over.
    static void reshow(QWidget &page)
    {
        // show() does nothing on a visible widget, so the page is hidden first. The repeat comes
        // after the show, and processEvents() lets it run before the caller counts signals.
        page.hide();
        page.show();
        QCoreApplication::processEvents();
    }
};

void TestRibbon::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings(); // the main window connects by the settings file
    QVERIFY(KVTestDb::exec("insert into t_user(f_loginname,f_username,f_password) values ('clerk','Clerk','x')"));
    // These two permissions are what the clerk's expectations rest on: orders, backup and restore
    // are enabled, styles and sending goods are not. Adding one here changes the results of
    // permissionsPerUser() and refusedPageIsDrawnBehindTheBox().
    QVERIFY(KVTestDb::exec("insert into t_userpower(f_loginname,f_powerid) values ('clerk','ordermanager'),"
                           "('clerk','dbbackrestore')"));
}

void TestRibbon::orderPageFirstShowThenCurrent()
{
    loginAs("admin");
    KVRibbonOrderWorkDialog page;
    QSignalSpy orders(&page, &KVRibbonOrderWorkDialog::orderManager);
    QSignalSpy styles(&page, &KVRibbonOrderWorkDialog::styleManager);
    QSignalSpy customers(&page, &KVRibbonOrderWorkDialog::customerManager);
    page.show(); // the first show after login leaves the main page in the work area
    QCoreApplication::processEvents();
    QCOMPARE(orders.count(), 0);
    reshow(page);
    QCOMPARE(orders.count(), 1); // then the current function comes back

    QTest::mouseClick(page.findChild<QPushButton *>("btnStyleMag"), Qt::LeftButton);
    QCOMPARE(styles.count(), 1);
    // The customer dialog is modal: it never becomes the page's current function.
    QTest::mouseClick(page.findChild<QPushButton *>("btnCustomerMag"), Qt::LeftButton);
    QCOMPARE(customers.count(), 1);
    // One style signal came from the click and the second comes from this reshow. Had the customer
    // button become current, customers would rise to 2 and styles stay at 1.
    reshow(page);
    QCOMPARE(styles.count(), 2);
    QCOMPARE(customers.count(), 1);
}

void TestRibbon::clickKeepsButtonsDisabledWhileRunning()
{
    loginAs("admin");
    KVRibbonAccountMagDialog page;
    // This page is never shown in the test, so its permissions are applied by hand before the
    // click.
    page.applyPowers();
    bool disabledDuring = false;
    // The lambda runs inside the click, while the page is still handling it, and so sees the
    // buttons in their temporary state. The main page button must stay usable even then.
    connect(&page, &KVRibbonAccountMagDialog::salaryManagerClicked, [&] {
        disabledDuring = !page.findChild<QPushButton *>("btnSalaryMag")->isEnabled()
            && !page.findChild<QPushButton *>("btnStaffMag")->isEnabled()
            && page.findChild<QPushButton *>("btnMain")->isEnabled();
    });
    QTest::mouseClick(page.findChild<QPushButton *>("btnSalaryMag"), Qt::LeftButton);
    QVERIFY(disabledDuring);
    QVERIFY(page.findChild<QPushButton *>("btnSalaryMag")->isEnabled());
    QCOMPARE(page.currentButton(), page.findChild<QPushButton *>("btnSalaryMag"));
}

void TestRibbon::permissionsPerUser_data()
{
    // The bool columns are the expected enabled states. backup stands for two buttons, since
    // backing up and restoring hang on the same permission.
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("orders");
    QTest::addColumn<bool>("styles");
    QTest::addColumn<bool>("backup");
    QTest::newRow("admin") << "admin" << true << true << true;
    QTest::newRow("clerk") << "clerk" << true << false << true;
    QTest::newRow("nobody") << "nobody" << false << false << false;
}

void TestRibbon::permissionsPerUser()
{
    QFETCH(QString, user);
    QFETCH(bool, orders);
    QFETCH(bool, styles);
    QFETCH(bool, backup);
    loginAs(user);
    KVRibbonOrderWorkDialog orderPage;
    KVRibbonSystemDialog systemPage;
    orderPage.applyPowers();
    // The order page takes its permissions through applyPowers(), the system page through its
    // login slot. The lock and password buttons checked below must be enabled for every row, even
    // for "nobody".
    systemPage.onLoginSystem(user, user);
    QCOMPARE(orderPage.findChild<QPushButton *>("btnOrderMag")->isEnabled(), orders);
    QCOMPARE(orderPage.findChild<QPushButton *>("btnStyleMag")->isEnabled(), styles);
    QVERIFY(orderPage.findChild<QPushButton *>("btnLock")->isEnabled());
    QCOMPARE(systemPage.findChild<QPushButton *>("btnBackupDB")->isEnabled(), backup);
    QCOMPARE(systemPage.findChild<QPushButton *>("btnRestoreDB")->isEnabled(), backup);
    QVERIFY(systemPage.findChild<QPushButton *>("btnModifyPsw")->isEnabled());
}

void TestRibbon::sendoutPageFallsBackToSendGoods()
{
    loginAs("admin");
    KVRibbonSendOutMagDialog page;
    QVERIFY(page.findChild<QPushButton *>("btnCustomerMag")->isHidden());
    QSignalSpy sendGoods(&page, &KVRibbonSendOutMagDialog::sendOutsManager);
    QSignalSpy query(&page, &KVRibbonSendOutMagDialog::sendoutQueryManager);
    page.show();
    // Unlike the order page, this one sends its default function on the very first show. The
    // signal may come only after show() has returned, so the check waits for it.
    QTRY_COMPARE(sendGoods.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("btnQueryCount"), Qt::LeftButton);
    reshow(page);
    // One signal from the click and one from the reshow: the query has become the current
    // function.
    QCOMPARE(query.count(), 2);
    // Locking is not a function to come back to, so the next show returns to sending goods: one
    // signal from the first show plus this one makes 2.
    QTest::mouseClick(page.findChild<QPushButton *>("btnLock"), Qt::LeftButton);
    reshow(page);
    QCOMPARE(sendGoods.count(), 2);
}

void TestRibbon::systemPageShowsMainPage()
{
    KVRibbonSystemDialog page;
    QSignalSpy mainPage(&page, &KVRibbonSystemDialog::sigMainPageClicked);
    QSignalSpy users(&page, &KVRibbonSystemDialog::userMagClicked);
    page.show();
    // Counted straight after show(), with no event processing in between, so the signal has to be
    // sent during the show itself.
    QCOMPARE(mainPage.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("btnUserMag"), Qt::LeftButton);
    QCOMPARE(users.count(), 1);
}

void TestRibbon::escapeKeepsThePage()
{
    KVRibbonSystemDialog page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Escape normally rejects a QDialog and hides it. As Rejected is also the result a dialog
    // starts with, the visibility check is what proves that the key was ignored.
    QTest::keyClick(&page, Qt::Key_Escape);
    QVERIFY(page.isVisible());
    QCOMPARE(page.result(), int(QDialog::Rejected)); // never closed
}

// A user without the send-goods permission switches to the send-out tab: the page with its
// forbidden buttons grey is drawn before the refusal box, and stays drawn after it.
void TestRibbon::refusedPageIsDrawnBehindTheBox()
{
    loginAs("clerk");
    QStringList boxes;
    bool drawnBehind = false;
    std::function<void()> onBox;
    // Takes the place of the message box: it notes the text, runs onBox while the code that raised
    // the message is still waiting, and answers with the default button, or Ok if there is none.
    KVMessage::setHandler([&](const KVMessageRequest &request) {
        boxes << request.text;
        if (onBox)
            onBox();
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });
    {
        // The inner block destroys the window while the handler and the locals it refers to still
        // exist, so a message raised during teardown can still be answered.
        MainWindow window;
        window.onLoginSystem("clerk", "Clerk");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *page = window.ribbon()->widget(1);
        QVERIFY(qobject_cast<KVRibbonSendOutMagDialog *>(page));
        auto button = [&](const char *name) { return page->findChild<QPushButton *>(name); };
        // Set only now, because it needs the page and its buttons. It samples the state at the
        // moment of the message: the page is current, visible and not frozen, with the forbidden
        // button already disabled.
        onBox = [&] {
            drawnBehind = window.ribbon()->currentWidget() == page && page->isVisible() && page->updatesEnabled()
                && button("btnMain")->isVisible() && button("btnLock")->isEnabled()
                && !button("btnSendGoodsMag")->isEnabled();
        };
        // Drops messages raised by the login and the first show, so that the count below is for
        // the tab switch alone.
        boxes.clear();
        window.ribbon()->setCurrentIndex(1);
        QTRY_COMPARE(boxes.size(), 1);
        // The callback refers to variables of the inner block and must not run after they are
        // gone.
        onBox = nullptr;
        QCOMPARE(boxes.first(), QStringLiteral("you has no power to do this."));
        QVERIFY(drawnBehind);

        // The same state has to hold once the message is answered. The clerk lacks the permission
        // for sending and returning goods, while the list of unsent goods and the advance money
        // stay open.
        QVERIFY(page->isVisible());
        QVERIFY(page->updatesEnabled());
        QVERIFY(!button("btnSendGoodsMag")->isEnabled());
        QVERIFY(!button("btnBackGoodsMag")->isEnabled());
        QVERIFY(button("btnUnSendGoodsList")->isEnabled());
        QVERIFY(button("btnCustomerAdvanceMoney")->isEnabled());
        QVERIFY(button("btnMain")->isEnabled());
        window.hide();
    }
    // The handler refers to locals of this function, so it must not stay installed after they are
    // gone.
    KVMessage::setHandler({});
}

KV_TEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
