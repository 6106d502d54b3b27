// The send-out page opens from the main window only with the send-out permission, once, and the
// send-out editor refuses outside openers without it.

#include "kvdbglobal.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofasendoutneweditdialog.h"
#include "kvsofasendoutsmanagerdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QLabel>
#include <QTimer>

// Clicks the main window's send-out opener and calls the editor's outside entry point, first as a
// login that holds just an order permission and then as admin. Both tests switch user through
// loginAs, which changes process-wide globals, so each step must log in before it acts. Message
// boxes are caught by a recorder, and the clerk rows inserted once in initTestCase serve both
// tests.
class TestSendoutsOpener : public QObject {
    Q_OBJECT

    static void loginAs(const QString &loginName, int id)
    {
        // The three globals describe one user and are set together. They outlive the test
        // function, so the next one starts with whoever was logged in last.
        KVSofaGlobal::setCurrentLoginName(loginName);
        KVSofaGlobal::setCurrentUserName(loginName);
        KVSofaGlobal::setCurrentUserId(id);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVTestDb::writeSettings();
        QVERIFY(KVTestDb::exec("insert into t_user(f_loginname,f_username,f_password) values ('clerk','clerk','x')"));
        QVERIFY(KVTestDb::exec("insert into t_userpower(f_loginname,f_powerid) values ('clerk','ordermanager')"));
    }

    void pageNeedsThePermission()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        loginAs(QStringLiteral("clerk"), 2);
        // Remembered so that the refusal can be shown to leave the work area as it was, besides
        // giving a message.
        QWidget *before = window.currentPage();
        window.onSendOutsManagerClicked();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));
        QCOMPARE(window.currentPage(), before);

        boxes.clear();
        loginAs(QStringLiteral("admin"), 1);
        window.onSendOutsManagerClicked();
        QWidget *page = window.currentPage();
        QVERIFY(qobject_cast<KVSofaSendOutsManagerDialog *>(page));
        QVERIFY(window.pathLabel()->text().endsWith(QStringLiteral("send goods manager")));
        // Leaving the page first matters: the next click then has to bring it back, and the equal
        // pointer proves that no second page was built.
        window.onMainWidgetExit();
        window.onSendOutsManagerClicked();
        QCOMPARE(window.currentPage(), page); // built once and kept
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void outsideOpenerNeedsThePermission()
    {
        KVMessageRecorder boxes;
        QVERIFY(KVRulesFixture::clearBusinessTables());
        const int sendout = KVRulesFixture::addSendout(KVRulesFixture::addCustomer(QStringLiteral("甲")), 2);
        loginAs(QStringLiteral("clerk"), 2);
        QVERIFY(!KVSofaSendOutNewEditDialog::editFromOutside(sendout, nullptr));
        QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));

        loginAs(QStringLiteral("admin"), 1);
        QString title;
        // The handler must be in place before the editor opens, because editFromOutside does not
        // return until the dialog is closed.
        KVTest::onNextModal([&](QWidget *editor) {
            title = editor->windowTitle();
            static_cast<QDialog *>(editor)->reject();
        });
        // True comes back although the editor was rejected, so the result tells that the editor
        // could be opened, not that something was saved.
        QVERIFY(KVSofaSendOutNewEditDialog::editFromOutside(sendout, nullptr));
        QCOMPARE(title, QStringLiteral("edit sendout"));
    }
};

KV_TEST_MAIN(TestSendoutsOpener)
#include "tst_sendoutsopener.moc"
