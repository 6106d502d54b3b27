/*
 * Tests the main window and the login dialog against a real MySQL test database, calling their
 * slots directly and typing into their widgets. The schema and its users are created once; a fresh
 * message recorder, an idle time of zero and an admin session are set up before each test. The
 * database and the settings file outlive a single test, so log rows are compared with an earlier
 * count and changed settings are mostly put back. Calls that open a modal dialog block until it
 * closes, so its answer must be armed beforehand with whenModal, or with answerNext for a message
 * box.
 */
#include "kvdbglobal.h"
#include "kvfakehttpserver.h"
#include "kvportalservice.h"
#include "kvglobal.h"
#include "kvidlesource.h"
#include "kvininormalconfig.h"
#include "kvlogindialog.h"
#include "kvsofaglobal.h"
#include "kvsystemsettingsdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include "kvbuildconfig.h"

#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include "kvdatabaseconfigdialog.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Idle time under the test's control: a test sets the value and calls onIdleTimer itself, so ten
// idle minutes pass without waiting. The time goes out through ms, and the return value tells
// whether it is known.
class FakeIdle : public KVIdleSource
{
public:
    bool idleMilliseconds(qint64 &ms) override
    {
        ms = value;
        return known;
    }
    qint64 value = 0;
    bool known = true;
};

// The same text whose MD5 initTestCase stores for the added users, so typing it logs them in.
// QStringLiteral needs the macro to be a string literal.
QString defaultPassword()
{
    return QStringLiteral(KV_DEFAULT_USER_PASSWORD);
}

// Counts the operation log rows with exactly this text. Rows pile up over the whole run, so a test
// takes the count first and checks the difference, not the total.
int logCount(const QString &content)
{
    return KVTestDb::scalar(QStringLiteral("select count(*) from t_useroperatelog where f_content='%1'").arg(content))
        .toInt();
}

/** Answers the next modal dialog of type T once it is up (KVTest::onNextModal). */
template<typename T, typename Fn>
void whenModal(Fn fn)
{
    // The second lambda lets only a dialog of type T through, so the cast in the first one gives a
    // real pointer. Tests pass lambdas that capture their locals by reference; the dialog
    // therefore has to come up before the test function returns.
    KVTest::onNextModal([fn](QWidget *w) { fn(qobject_cast<T *>(w)); },
                        [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; }, 60000);
}

// Clears the field first because a dialog may have filled it in already, then sends real key
// events as a user would. A missing field fails the test, but QVERIFY leaves only this helper and
// the caller runs on.
void typeInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, text);
}
} // namespace

// Qt Test runs the private slots in the order of their declaration; a slot ending in _data
// supplies the rows for the slot of the same name. initTestCase runs once, while init and cleanup
// run around every test and every data row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowWidget();
    void startupReachesReady();
    void login_data();
    void login();
    void loginFillsLastUser();
    void loginWaitsWhileTheDatabaseIsUpgraded();
    void refusedLoginReturnsToTheField_data();
    void refusedLoginReturnsToTheField();
    void idleLabel_data();
    void idleLabel();
    void idleThresholds();
    void newsOnceAfterThirtySeconds();
    void lockAndUnlock();
    void lockRefusesOtherUser();
    void lockRejectedEndsWithLog();
    void closeAsks();
    void closeWithAutomaticBackup();
    void forcedExitIsSilent();
    void forcedExitWhileLockedIsSilent();
    void lostDatabaseCancelledEndsWithoutQuestion();
    void lostDatabaseWhileLockedKeepsItsSettings();
    void showInMainPathLabel();
    void ribbonFollowsPermissions();
    void refusedOpenerKeepsPage();
    void workAreaPageBuiltOnce();
    void tallPageScrollsInsideTheWindow();
    void dragByTheTitleBand();
    void secondStartComesToFrontOnlyWhenShown();
    void modalOpenerShowsPageBehind();
    void settingsOkRetitles();

private:
    // Gives a window whose start-up has finished, or has had twenty seconds to finish. It is still
    // hidden; tests that need it on the screen show it themselves.
    std::unique_ptr<MainWindow> readyWindow();
    void loginAs(const QString &loginName);
    /** The server goes away under the program: its connection dies and the stored port leads nowhere. */
    void loseDatabase();
    /** Back onto the test database (its rows stay) after a start-up left the connection elsewhere. */
    void restoreDatabase();

    // Lives from init to cleanup, so a test sees only the messages raised during its own run.
    KVMessageRecorder *m_messages = nullptr;
    // Handed to KVIdleSource by address in initTestCase, so it has to live as long as windows may
    // ask for the idle time.
    FakeIdle m_idle;
};

void TestMainWindow::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings();
    // A clerk who may only manage orders, with a valid permission digest; and a user whose
    // permission rows were changed behind the program's back.
    const QString md5 = KVGlobal::MD5String(defaultPassword());
    QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_user(f_loginname,f_username,f_password) values "
                                          "('clerk','Clerk','%1'),('tampered','Tampered','%1')")
                               .arg(md5)));
    QVERIFY(KVTestDb::exec("insert into t_userpower(f_loginname,f_powerid) values ('clerk','ordermanager'),"
                           "('tampered','ordermanager')"));
    // The digest is computed from the permission rows as they stand now, so it must follow the
    // insert above. Nothing changes the clerk's rows afterwards and his digest stays valid.
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_user set f_userpowerhash='%1' where f_loginname='clerk'")
                               .arg(KVDBGlobal::getUserPowerHash("clerk"))));
    QVERIFY(KVTestDb::exec(QStringLiteral("update t_user set f_userpowerhash='%1' where f_loginname='tampered'")
                               .arg(KVDBGlobal::getUserPowerHash("tampered"))));
    // Added after the digest was stored: that digest covers ordermanager alone, while the table
    // now holds two permissions. This mismatch is what the "tampered digest" login row relies on.
    QVERIFY(KVTestDb::exec("insert into t_userpower(f_loginname,f_powerid) values ('tampered','usermanagement')"));
    // May keep customers but not orders.
    QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_user(f_loginname,f_username,f_password) values "
                                          "('cust','Cust','%1')").arg(md5)));
    // No digest is stored for this user. The test that needs him signs in through loginAs and not
    // through the login dialog.
    QVERIFY(KVTestDb::exec("insert into t_userpower(f_loginname,f_powerid) values ('cust','customermanager')"));
    KVIdleSource::setCurrent(&m_idle);
}

void TestMainWindow::init()
{
    m_messages = new KVMessageRecorder;
    m_idle.value = 0;
    // Sets only the names of the session, not the user id. Tests that need a checked user with his
    // id call loginAs.
    KVSofaGlobal::setCurrentLoginName("admin");
    KVSofaGlobal::setCurrentUserName("admin");
}

void TestMainWindow::cleanup()
{
    delete m_messages;
    m_messages = nullptr;
    // A way out of the program asks the event loop to end; with no loop running that request
    // would make every later wait return at once. A short run of the application's loop clears it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // Entering exec clears the earlier request to quit, and the timer queued above ends this loop
    // as soon as it starts.
    QCoreApplication::exec();
}

std::unique_ptr<MainWindow> TestMainWindow::readyWindow()
{
    auto window = std::make_unique<MainWindow>();
    // The spy is attached before the state is asked for, so a signal sent in between is not lost.
    // The wait is skipped when the window is ready already, since it would sit out its full time
    // for a second signal that need not come.
    QSignalSpy ready(window.get(), &MainWindow::initSystemOK);
    if (!window->isDbReady())
        ready.wait(20000);
    return window;
}

// Signs in without the login dialog: checkLogin looks the user up and fills in name and id, which
// then become the current session. If the check fails, the test is marked as failed and the former
// session stays.
void TestMainWindow::loginAs(const QString &loginName)
{
    QString userName;
    int userId = 0;
    QVERIFY(KVDBGlobal::checkLogin(loginName, defaultPassword(), userName, userId));
    KVSofaGlobal::setCurrentLoginName(loginName);
    KVSofaGlobal::setCurrentUserName(userName);
    KVSofaGlobal::setCurrentUserId(userId);
}

void TestMainWindow::loseDatabase()
{
    // The server goes away: the connection dies and the stored port leads nowhere.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Once the probe is closed nobody listens there, so a
    // connection attempt is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const int deadPort = probe.serverPort();
    probe.close();
    KVIniNormalConfig config;
    config.mysqlserverport = deadPort;
    // Saved before the connection is cut, so that a reconnect reads the dead port and cannot
    // quietly succeed.
    config.saveSettings();
    // CONNECTION_ID names the connection that runs the query, so this is the id of the very
    // connection to be cut. It has to be read while that connection still works.
    const qlonglong id = KVTestDb::scalar("SELECT CONNECTION_ID()").toLongLong();
    {
        // A second connection does the killing. It takes its address from KVTestDb because the
        // settings file already points to the dead port.
        QSqlDatabase killer = QSqlDatabase::addDatabase("QMYSQL", "tst_killer");
        killer.setHostName(KVTestDb::host());
        killer.setPort(KVTestDb::port());
        killer.setUserName(KVTestDb::user());
        killer.setPassword(KVTestDb::password());
        QVERIFY(killer.open());
        QSqlQuery(killer).exec(QStringLiteral("KILL %1").arg(id));
        killer.close();
    }
    // Stands outside the block above because Qt wants no QSqlDatabase object of a connection left
    // when it is removed; the closing brace has just destroyed killer.
    QSqlDatabase::removeDatabase("tst_killer");
}

void TestMainWindow::restoreDatabase()
{
    // Puts the real port back in the settings file, which loseDatabase had pointed at the dead
    // one. Without this the next window would start up against nothing.
    KVTestDb::writeSettings();
    // Back onto the test database (its rows stay): the start-up left the connection elsewhere.
    QSqlDatabase::removeDatabase(KVSofaGlobal::dataConnectionName());
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", KVSofaGlobal::dataConnectionName());
    db.setHostName(KVTestDb::host());
    db.setPort(KVTestDb::port());
    db.setUserName(KVTestDb::user());
    db.setPassword(KVTestDb::password());
    db.setDatabaseName(KVTestDb::databaseName());
    QVERIFY(db.open());
    // The character set belongs to the session, so a newly opened connection has to be told again.
    QVERIFY(QSqlQuery(db).exec("SET NAMES utf8mb4"));
}

void TestMainWindow::startupReachesReady()
{
    MainWindow window;
    QSignalSpy messages(&window, &MainWindow::initMessage);
    // The wait below needs a signal that comes after this line, so the test also relies on the
    // start-up running from the event loop and not finishing inside the constructor.
    QSignalSpy ready(&window, &MainWindow::initSystemOK);
    QVERIFY(ready.wait(20000));
    QVERIFY(window.isDbReady());
    QCOMPARE(messages.last().first().toString(), QStringLiteral("system is ready.login please."));
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
}

void TestMainWindow::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    // True when the dialog sends onLoginSystem and a log row is written. This is not the same as
    // accepted: the tampered user has the right password and is logged, yet the dialog does not
    // accept him.
    QTest::addColumn<bool>("logged");
    QTest::newRow("empty name") << "" << "x" << false << "enter login name please." << false;
    QTest::newRow("empty password") << "admin" << "" << false << "enter login password please." << false;
    QTest::newRow("wrong password") << "admin" << "wrong" << false << "user name or password are not correct." << false;
    QTest::newRow("good") << "admin" << defaultPassword() << true << "" << true;
    QTest::newRow("upper-case name") << "ADMIN" << defaultPassword() << true << "" << true;
    QTest::newRow("tampered digest") << "tampered" << defaultPassword() << false
                                     << "user power checksum are not correct.data maybe change unexceptly." << true;
}

void TestMainWindow::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(bool, logged);
    const int before = logCount("login system.");
    KvLoginDialog dialog;
    QSignalSpy loginSignal(&dialog, &KvLoginDialog::onLoginSystem);
    // Shown without exec, so the dialog does not block and the click below has been handled in
    // full when it returns.
    dialog.show();
    typeInto(&dialog, "edtLoginName", name);
    typeInto(&dialog, "edtPassword", password);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (message.isEmpty()) {
        QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    } else {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().title, QStringLiteral("tip"));
        QCOMPARE(m_messages->last().text, message);
    }
    QCOMPARE(loginSignal.count(), logged ? 1 : 0);
    QCOMPARE(logCount("login system."), before + (logged ? 1 : 0));
    // The session takes the name as it was typed: after "ADMIN" the current login name is "ADMIN",
    // not the stored "admin".
    if (logged)
        QCOMPARE(KVSofaGlobal::currentLoginName(), name);
}

void TestMainWindow::loginFillsLastUser()
{
    KVIniNormalConfig config;
    config.LastLoginUser = "clerk";
    // The name must be in the settings file before the dialog is created and shown. With the name
    // filled in, the cursor belongs in the password field.
    config.saveSettings();
    KvLoginDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLineEdit *>("edtLoginName")->text(), QStringLiteral("clerk"));
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>("edtPassword"));
}

// While the start-up upgrades the database on its own thread the login box takes typed text but
// neither logs in, nor closes, nor opens the database settings.
void TestMainWindow::loginWaitsWhileTheDatabaseIsUpgraded()
{
    KvLoginDialog login;
    login.show();
    auto* loginButton = login.findChild<QPushButton*>(QStringLiteral("btnLogin"));
    auto* cancel = login.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    auto* settings = login.findChild<QPushButton*>(QStringLiteral("btnDBConfig"));
    QVERIFY(loginButton && cancel && settings);
    login.setStartupBusy(true);
    QVERIFY(!loginButton->isEnabled());
    QVERIFY(!cancel->isEnabled());
    QVERIFY(!settings->isEnabled());
    // Escape and close() reach a dialog by different ways, through reject and through the close
    // event, so both are tried while it is busy.
    QTest::keyClick(&login, Qt::Key_Escape);
    login.close();
    QVERIFY(login.isVisible());
    login.setStartupBusy(false);
    QVERIFY(loginButton->isEnabled());
    QVERIFY(cancel->isEnabled());
    QVERIFY(settings->isEnabled());
    // The lock screen keeps its settings button off.
    login.setLockMode(true);
    login.setStartupBusy(true);
    // Ending the busy state may not simply switch every button on again: in lock mode the settings
    // button has to stay off.
    login.setStartupBusy(false);
    QVERIFY(!settings->isEnabled());
    login.setLockMode(false);
    // With the busy state and the lock mode both gone, the dialog can be left again.
    login.reject();
    QVERIFY(!login.isVisible());
}

void TestMainWindow::refusedLoginReturnsToTheField_data()
{
    // The field that has the focus when the login is refused, and so the one that must get it
    // back.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Enter in the password") << "edtPassword" << false;
    QTest::newRow("Enter in the name") << "edtLoginName" << false;
    QTest::newRow("login button clicked") << "edtPassword" << true;
}

void TestMainWindow::refusedLoginReturnsToTheField()
{
    QFETCH(QString, field);
    QFETCH(bool, byButton);
    KvLoginDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *name = dialog.findChild<QLineEdit *>("edtLoginName");
    auto *password = dialog.findChild<QLineEdit *>("edtPassword");
    typeInto(&dialog, "edtLoginName", "admin");
    typeInto(&dialog, "edtPassword", "wrong");
    auto *from = field == "edtPassword" ? password : name;
    // Typing left the focus question open, so the field under test gets it explicitly before the
    // login is tried.
    from->setFocus();
    if (byButton)
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    else
        QTest::keyClick(from, Qt::Key_Return);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("user name or password are not correct."));
    QCOMPARE(QApplication::focusWidget(), from);
    // The whole refused text is selected, so the next key typed replaces it.
    QCOMPARE(from->selectedText(), from->text());

    // What is typed next replaces the refused text, and Enter logs in.
    m_messages->clear();
    // When the name was the refused field, its text "admin" is right and must stay. Tab moves on
    // to the password and selects the wrong one there, so typing replaces it just as in the other
    // rows.
    if (from == name)
        QTest::keyClick(name, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), defaultPassword());
    QCOMPARE(name->text(), QStringLiteral("admin"));
    QCOMPARE(password->text(), defaultPassword());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
}

void TestMainWindow::idleLabel_data()
{
    QTest::addColumn<qint64>("idle");
    QTest::addColumn<QString>("text");
    // Milliseconds are cut off, not rounded: 59999 ms is 59 whole seconds. 61000 ms is 61 seconds,
    // shown as 1 minute and 1 second, and 3600000 ms is 60 minutes, which wrap to 0 because the
    // label has no hours.
    QTest::newRow("59999") << qint64(59999) << "idle time is 0minutes59seconds.";
    QTest::newRow("61s") << qint64(61000) << "idle time is 1minutes1seconds.";
    QTest::newRow("an hour wraps") << qint64(3600000) << "idle time is 0minutes0seconds.";
}

void TestMainWindow::idleLabel()
{
    QFETCH(qint64, idle);
    QFETCH(QString, text);
    MainWindow window; // hidden: a lock past ten minutes stops at once
    m_idle.value = idle;
    window.onIdleTimer();
    QCOMPARE(window.idleLabel()->text(), text);
}

void TestMainWindow::idleThresholds()
{
    auto window = readyWindow();
    QVERIFY(window->isDbReady());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    bool locked = false;
    m_idle.value = 600000; // exactly ten minutes: not yet
    // No answer is armed for a dialog here; the call has to come back by itself with the window
    // still on the screen.
    window->onIdleTimer();
    QVERIFY(window->isVisible());

    // One millisecond over the limit is enough: the lock needs more than 600000 ms, not just as
    // much.
    m_idle.value = 600001;
    whenModal<KvLoginDialog>([&](KvLoginDialog *lock) {
        // Must be noted while the lock is up, because the main window is back once the user has
        // unlocked.
        locked = lock->isLockMode() && !window->isVisible();
        typeInto(lock, "edtPassword", defaultPassword());
        QTest::mouseClick(lock->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    });
    // Comes back only after the lock screen has closed, so the checks below see the state after
    // the unlock.
    window->onIdleTimer();
    QVERIFY(locked);
    QVERIFY(window->isVisible());
}

void TestMainWindow::newsOnceAfterThirtySeconds()
{
    KVFakeHttpServer server;
    QVERIFY(server.listen());
    server.setResponse("/kvportal/adverts/davenkov2021", 200, "[]");
    // Has to be set before the first idle tick that may fetch, so that the request goes to the
    // local server.
    KVPortalService::setBaseAddress(server.baseUrl());
    MainWindow window;
    m_idle.value = 30000; // exactly thirty seconds: not yet
    window.onIdleTimer();
    // A request would arrive with a delay, so the test gives a wrong one time to show up before it
    // counts none.
    QTest::qWait(200);
    QCOMPARE(server.requestCount(), 0);
    m_idle.value = 30001;
    window.onIdleTimer();
    QVERIFY(server.waitForRequests(1));
    m_idle.value = 45000;
    window.onIdleTimer(); // at most once per run of the program
    QTest::qWait(200);
    QCOMPARE(server.requestCount(), 1);
    // The base address is shared by the whole program; later tests must not keep the address of a
    // server that ends with this one.
    KVPortalService::resetBaseAddress();
}

void TestMainWindow::lockAndUnlock()
{
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    loginAs("admin");
    // Showing the ribbon page again reopens its current function: the unlock comes back to that page.
    const QString pathBefore = window->pathLabel()->text();
    QWidget stray; // an open dialog of some area: the lock closes it
    stray.show();
    bool settingsDisabled = false;
    QString shownName;
    whenModal<KvLoginDialog>([&](KvLoginDialog *lock) {
        settingsDisabled = !lock->findChild<QPushButton *>("btnDBConfig")->isEnabled();
        shownName = lock->findChild<QLineEdit *>("edtLoginName")->text();
        typeInto(lock, "edtPassword", defaultPassword());
        QTest::mouseClick(lock->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    });
    // Blocks until the lambda above has unlocked; only then are settingsDisabled and shownName
    // filled in.
    window->lockApp();
    QVERIFY(settingsDisabled);
    QCOMPARE(shownName, QStringLiteral("admin"));
    QVERIFY(!stray.isVisible());
    QVERIFY(window->isVisible());
    QCOMPARE(window->pathLabel()->text(), pathBefore);
}

void TestMainWindow::lockRefusesOtherUser()
{
    // The settings file names another user; only the one logged in may unlock.
    KVIniNormalConfig config;
    config.LastLoginUser = "clerk";
    config.saveSettings();
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    loginAs("admin");
    // Gives the clerk a password of his own. "clerkpw" is now right for him and wrong for admin,
    // so its refusal shows that the lock checks the logged-in user and not the one in the settings
    // file.
    KVTestDb::exec(QStringLiteral("update t_user set f_password='%1' where f_loginname='clerk'")
                       .arg(KVGlobal::MD5String("clerkpw")));
    int attempts = 0;
    whenModal<KvLoginDialog>([&](KvLoginDialog *lock) {
        QCOMPARE(lock->findChild<QLineEdit *>("edtLoginName")->text(), QStringLiteral("admin"));
        typeInto(lock, "edtPassword", "clerkpw");
        QTest::mouseClick(lock->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
        ++attempts;
        QVERIFY(lock->isVisible()); // refused
        typeInto(lock, "edtPassword", defaultPassword());
        QTest::mouseClick(lock->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    });
    window->lockApp();
    QCOMPARE(attempts, 1);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("user name or password are not correct."));
    QCOMPARE(KVSofaGlobal::currentLoginName(), QStringLiteral("admin"));
    // Later tests log the clerk in with the default password, and the database is shared with
    // them.
    KVTestDb::exec(QStringLiteral("update t_user set f_password='%1' where f_loginname='clerk'")
                       .arg(KVGlobal::MD5String(defaultPassword())));
}

void TestMainWindow::lockRejectedEndsWithLog()
{
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    loginAs("admin");
    const int before = logCount("exit system.");
    whenModal<KvLoginDialog>([](KvLoginDialog *lock) {
        // Cancelling the lock ends the program: the window stays hidden and one "exit system." row
        // is written, but nobody is asked to confirm.
        QTest::mouseClick(lock->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    window->lockApp();
    QVERIFY(!window->isVisible());
    QCOMPARE(logCount("exit system."), before + 1);
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary())); // no question on the way out
}

void TestMainWindow::closeAsks()
{
    KVIniNormalConfig config;
    // Keeps the accepted close at the end from making a backup; that way out has its own test.
    config.AutobackupDB = false;
    config.saveSettings();
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const int before = logCount("exit system.");

    QVERIFY(window->isDbReady());
    // The question comes up inside close(), so its answer has to be queued first.
    m_messages->answerNext(QMessageBox::No);
    // close() returns false when the window refuses the close event. A refused exit also leaves no
    // log row.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(m_messages->last().title, QStringLiteral("confirm"));
    QCOMPARE(m_messages->last().text, QStringLiteral("are you sure exit system?"));
    QCOMPARE(m_messages->last().defaultButton, QMessageBox::Yes);
    QCOMPARE(logCount("exit system."), before);

    m_messages->answerNext(QMessageBox::Yes);
    QVERIFY(window->close());
    QCOMPARE(logCount("exit system."), before + 1);
}

void TestMainWindow::closeWithAutomaticBackup()
{
    // Deleted with its content at the end of the test, which is why the automatic backup is
    // switched off again below.
    QTemporaryDir backups;
    KVIniNormalConfig config;
    config.AutobackupDB = true;
    QString dir = backups.path();
    config.setBackupDir(dir);
    config.saveSettings();
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    m_messages->answerNext(QMessageBox::Yes);
    QVERIFY(window->close());
    const QStringList archives = QDir(backups.path()).entryList({ "*.bak" }, QDir::Files);
    QCOMPARE(archives.size(), 1);
    // The file name must be exactly fourteen digits and ".bak"; the anchors refuse anything before
    // or after them.
    QVERIFY(QRegularExpression("^\\d{14}\\.bak$").match(archives.first()).hasMatch());
    // Reads the file again before changing it, so that settings the window may have saved
    // meanwhile are not overwritten with the older values held here.
    config.loadSettings();
    config.AutobackupDB = false;
    config.saveSettings();
}

void TestMainWindow::forcedExitIsSilent()
{
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const int before = logCount("exit system.");
    window->onForceExitApp();
    QVERIFY(!window->isVisible());
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    // Unlike a cancelled lock or a confirmed close, a forced exit writes no "exit system." row.
    QCOMPARE(logCount("exit system."), before);
}

void TestMainWindow::lostDatabaseCancelledEndsWithoutQuestion()
{
    auto window = readyWindow();
    QVERIFY(window->isDbReady());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    loginAs("admin");

    loseDatabase();

    // Starts as true so that the test fails if the settings dialog never comes up and the lambda
    // does not run.
    bool lockedDuringStartup = true;
    whenModal<KVDataBaseConfigDialog>([&](KVDataBaseConfigDialog *dialog) {
        // Ten idle minutes while the start-up waits here must not lock into it.
        m_idle.value = 600001;
        window->onIdleTimer();
        lockedDuringStartup = qobject_cast<KvLoginDialog *>(QApplication::activeModalWidget()) != nullptr;
        dialog->reject();
    });
    // Runs into the dead port and opens the database settings dialog. It returns once the lambda
    // has rejected that dialog, and the window is then closed.
    window->checkDbState();
    QVERIFY(!lockedDuringStartup);
    QVERIFY(!window->isVisible());
    // Other messages, such as one about the database, are allowed here; only the exit question is
    // not.
    for (const KVMessageRequest &m : m_messages->messages())
        QVERIFY2(m.text != QLatin1String("are you sure exit system?"), qPrintable(m_messages->summary()));

    m_idle.value = 0;
    restoreDatabase();
}

void TestMainWindow::forcedExitWhileLockedIsSilent()
{
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    loginAs("admin");
    const int before = logCount("exit system.");
    bool wasLocked = false;
    whenModal<KvLoginDialog>([&](KvLoginDialog *lock) {
        wasLocked = lock->isLockMode();
        window->onForceExitApp(); // the update program's "close" closes the lock screen too
    });
    // Can return only because the forced exit closes the lock dialog as well; nobody unlocks or
    // cancels it here.
    window->lockApp();
    QVERIFY(wasLocked);
    QVERIFY(!window->isVisible());
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    QCOMPARE(logCount("exit system."), before);
}

void TestMainWindow::lostDatabaseWhileLockedKeepsItsSettings()
{
    // A lost database while the lock screen is up neither opens the settings dialog (nobody at a
    // locked workstation may redirect the connection) nor ends the program: the probe reconnects
    // with the stored settings once the server is back, and the user can unlock.
    auto window = readyWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    loginAs("admin");
    bool settingsShown = false;
    bool reconnected = false;
    bool stillLocked = false;
    QTimer watch; // fails the test if the settings dialog comes up
    watch.setInterval(20);
    // The timer also fires inside the event loop of a modal dialog. It rejects a settings dialog
    // that should not be there, so a failure ends the test instead of blocking it. The flag is
    // declared before the timer and so outlives it.
    connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<KVDataBaseConfigDialog *>(QApplication::activeModalWidget())) {
            settingsShown = true;
            dialog->reject();
        }
    });
    watch.start();
    whenModal<KvLoginDialog>([&](KvLoginDialog *lock) {
        loseDatabase();
        window->checkDbState(); // the server is gone: one error box, no dialog
        // The check timer has to keep running, since its next tick is what finds the server again.
        stillLocked = window->isLocked() && lock->isVisible() && window->dbCheckTimer()->isActive();
        KVTestDb::writeSettings(); // the server is back at its stored address
        window->checkDbState();
        // A version alone would only prove a connection; the second query shows that the test
        // database is selected in it too.
        reconnected = !KVDBGlobal::getMySQLVersion().isEmpty()
            && KVTestDb::scalar("SELECT DATABASE()").toString() == KVTestDb::databaseName();
        // Unlocking checks the password in the database, so it works only after the reconnect.
        typeInto(lock, "edtPassword", defaultPassword());
        QTest::mouseClick(lock->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
    });
    window->lockApp();
    watch.stop();
    QVERIFY(!settingsShown);
    QVERIFY(stillLocked);
    QVERIFY(reconnected);
    QVERIFY(window->isVisible());
    QVERIFY(window->isDbReady());
    QVERIFY(m_messages->count() >= 1);
    QVERIFY2(m_messages->messages().first().text.startsWith("Database Error"), qPrintable(m_messages->summary()));
    restoreDatabase();
}

void TestMainWindow::showInMainPathLabel()
{
    MainWindow window;
    QCOMPARE(window.pathLabel()->text(), QStringLiteral("main page"));
    QCOMPARE(QLatin1String(window.currentPage()->metaObject()->className()), QLatin1String("KVSofaMainPageDialog"));
    QWidget *page = new QWidget;
    page->setObjectName("somePage");
    // The path joins the title of the current ribbon page and the text given to showInMain, so the
    // ribbon page is fixed first.
    window.ribbon()->setCurrentIndex(0);
    window.showInMain(page, "order manager");
    QCOMPARE(window.pathLabel()->text(), QStringLiteral("style order manager -> order manager"));
    QCOMPARE(window.currentPage(), page);
    // The page is found by its class name; the object name "somePage" plays no part.
    QVERIFY(window.isShownInMain("QWidget"));
    QVERIFY(!window.isShownInMain("KVSofaMainPageDialog"));
    window.onMainWidgetExit();
    QCOMPARE(window.pathLabel()->text(), QStringLiteral("main page"));
    QVERIFY(!page->isVisible());
    // Leaving a page only hides it and does not destroy it, so the test deletes the one it made.
    delete page;
}

void TestMainWindow::ribbonFollowsPermissions()
{
    MainWindow window;
    loginAs("clerk");
    // loginAs sets the session, and this call makes the window follow it: title, ribbon buttons
    // and the last user in the settings file.
    window.onLoginSystem("clerk", "Clerk");
    QCOMPARE(window.titleLabel()->text(), QStringLiteral("Clerk"));
    auto button = [&](const char *name) { return window.ribbon()->findChild<QPushButton *>(name); };
    QVERIFY(button("btnOrderMag")->isEnabled());
    QVERIFY(!button("btnStyleMag")->isEnabled());
    QVERIFY(!button("btnUserMag")->isEnabled());
    // Changing one's own password needs no permission row; the clerk has ordermanager and nothing
    // else.
    QVERIFY(button("btnModifyPsw")->isEnabled());
    QVERIFY(!button("btnBackupDB")->isEnabled());
    QVERIFY(!window.settingsButton()->isEnabled());
    QCOMPARE(KVIniNormalConfig().LastLoginUser, QStringLiteral("clerk"));

    loginAs("admin");
    // The same window takes a second login, so buttons switched off for the clerk have to come on
    // again.
    window.onLoginSystem("admin", "admin");
    QVERIFY(button("btnStyleMag")->isEnabled());
    QVERIFY(button("btnBackupDB")->isEnabled());
    QVERIFY(button("btnRestoreDB")->isEnabled());
    QVERIFY(window.settingsButton()->isEnabled());
}

void TestMainWindow::refusedOpenerKeepsPage()
{
    MainWindow window;
    loginAs("clerk");
    window.onLoginSystem("clerk", "Clerk");
    QWidget *before = window.currentPage();
    // Calls the slot directly although the button is disabled for the clerk, which shows that the
    // opener checks the permission itself.
    window.onStyleManagerClicked();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("tip"));
    QCOMPARE(m_messages->last().text, QStringLiteral("you has no power to do this."));
    QCOMPARE(window.currentPage(), before);
    m_messages->clear();
    window.onSettingclick();
    QCOMPARE(m_messages->count(), 1); // the settings opener checks the permission itself
}

void TestMainWindow::dragByTheTitleBand()
{
    MainWindow window; // never shown: its show event would maximise it
    window.setGeometry(100, 100, 400, 300);
    const QPoint origin = window.pos();
    // Takes screen positions and works out the local one at the moment of sending, because the
    // window moves between events. A move carries no button of its own; the one held down is
    // passed in buttons.
    auto send = [&](QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, window.mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    // A press below the top 30 pixels does not start a drag.
    send(QEvent::MouseButtonPress, origin + QPoint(50, 40), Qt::LeftButton);
    send(QEvent::MouseMove, origin + QPoint(150, 140), Qt::LeftButton);
    QCOMPARE(window.pos(), origin);
    send(QEvent::MouseButtonRelease, origin + QPoint(150, 140), Qt::NoButton);

    // In the band the window follows the cursor.
    send(QEvent::MouseButtonPress, origin + QPoint(50, 10), Qt::LeftButton);
    send(QEvent::MouseMove, origin + QPoint(150, 60), Qt::LeftButton);
    // The cursor went from (50, 10) to (150, 60), so the window has moved by (100, 50).
    QCOMPARE(window.pos(), origin + QPoint(100, 50));
    send(QEvent::MouseButtonRelease, origin + QPoint(150, 60), Qt::NoButton);

    // Dropped below the screen, it comes back up to 30 pixels above the bottom.
    const int bottom = QGuiApplication::primaryScreen()->availableGeometry().height();
    // Taken from the position after the first drag, 5 pixels below the top edge and so inside the
    // band.
    const QPoint grab = window.pos() + QPoint(20, 5);
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(grab.x(), bottom + 200), Qt::LeftButton);
    // The grip is kept: with the cursor at bottom + 200 and a grab 5 pixels down, the top edge is
    // at bottom + 195. The window is pulled back only on release.
    QVERIFY(window.y() > bottom);
    send(QEvent::MouseButtonRelease, QPoint(grab.x(), bottom + 200), Qt::NoButton);
    QCOMPARE(window.y(), bottom - 30);
}

void TestMainWindow::secondStartComesToFrontOnlyWhenShown()
{
    MainWindow window;
    window.onNewInstance(); // before login (or while locked) the window stays hidden
    QVERIFY(!window.isVisible());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A minimised window still counts as shown, so a second start brings it back, and maximised.
    window.showMinimized();
    window.onNewInstance();
    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximized());

    KvLoginDialog login;
    login.activateIfVisible(); // a hidden login dialog is not brought up
    QVERIFY(!login.isVisible());
}

void TestMainWindow::workAreaPageBuiltOnce()
{
    MainWindow window;
    loginAs("admin");
    // The path checked below begins with the title of this ribbon page.
    window.ribbon()->setCurrentIndex(0);
    window.onStyleManagerClicked();
    QWidget *page = window.currentPage();
    QCOMPARE(QLatin1String(page->metaObject()->className()), QLatin1String("KVSofaStyleManagerDialog"));
    QCOMPARE(window.pathLabel()->text(), QStringLiteral("style order manager -> style manager"));
    window.onMainWidgetExit();
    window.onStyleManagerClicked();
    QCOMPARE(window.currentPage(), page); // kept, not rebuilt
    // Opening the page that is already on the screen must not replace it either.
    window.onStyleManagerClicked();
    QCOMPARE(window.currentPage(), page);
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
}

void TestMainWindow::tallPageScrollsInsideTheWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize screenSize = window.size();
    auto *page = new QWidget;
    // Taller than the whole window by 300 pixels. Without a scroll area this minimum height would
    // push the window beyond the screen.
    page->setMinimumSize(400, screenSize.height() + 300);
    window.showInMain(page, "tall page");
    // Layout changes are posted as events; they have to be worked off before sizes and scroll
    // range can be trusted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The window keeps its size on the screen; the page scrolls to its lower part.
    QCOMPARE(window.size(), screenSize);
    auto *area = window.findChild<QScrollArea *>("pageArea");
    QVERIFY(area);
    QVERIFY(area->isAncestorOf(page));
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    window.onMainWidgetExit();
    QVERIFY(!page->isVisible());
    // Kept for its next showing inside the window, not as a window of its own.
    QVERIFY(!page->isWindow());
    QCOMPARE(page->window(), static_cast<QWidget *>(&window));
    // The same page goes back into the scroll area and has to become visible again after having
    // been hidden.
    window.showInMain(page, "tall page");
    QVERIFY(area->isAncestorOf(page));
    QVERIFY(page->isVisible());
}

void TestMainWindow::modalOpenerShowsPageBehind()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loginAs("cust");
    QWidget *before = window.currentPage();
    QString modalClass;
    // Accepts a dialog of any class and notes which one came up, so a wrong dialog fails the
    // comparison below instead of blocking the test.
    whenModal<QDialog>([&](QDialog *dialog) {
        modalClass = QLatin1String(dialog->metaObject()->className());
        dialog->reject();
    });
    window.onCustomerManagerClicked();
    // The order manager behind it is refused first; the customer dialog still runs.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("you has no power to do this."));
    QCOMPARE(modalClass, QStringLiteral("KVSofaCustomerManagerDialog"));
    // The refused page behind the dialog has left the work area as it was.
    QCOMPARE(window.currentPage(), before);
}

void TestMainWindow::settingsOkRetitles()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loginAs("admin");
    // No company name: the program's name alone, without a dangling " - ".
    for (const QString &company : { QString(), QStringLiteral("Oak Hall") }) {
        bool seen = false;
        whenModal<KVSystemSettingsDialog>([&](KVSystemSettingsDialog *dialog) {
            seen = true;
            // typeInto clears the field first, so the round with the empty name leaves it blank
            // whatever was stored before.
            typeInto(dialog, "edtCompanyName", company);
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        window.onSettingclick();
        QVERIFY(seen);
        // The OK button stores the name in the database configuration, and the title follows at
        // once, without a new start.
        QCOMPARE(KVDBGlobal::getConfigValue("COMPANYNAME"), company);
        QCOMPARE(window.windowTitle(),
            company.isEmpty() ? QStringLiteral("orvalle sofa factory manager system")
                              : QStringLiteral("orvalle sofa factory manager system - Oak Hall"));
    }
}

// KVGlobal finds the program's main window only while it is shown.
void TestMainWindow::mainWindowWidget()
{
    // Nothing has been shown yet: this slot is declared first among the tests and so runs before
    // the others.
    QVERIFY(!KVGlobal::getAppMainWindowWidget());
    QWidget other;
    // Another visible top-level widget must not be taken for the main window.
    other.show();
    MainWindow w;
    QVERIFY(!KVGlobal::getAppMainWindowWidget()); // hidden, as while locked
    w.show();
    QCOMPARE(KVGlobal::getAppMainWindowWidget(), &w);
    w.hide();
    QVERIFY(!KVGlobal::getAppMainWindowWidget());
}

KV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
