/*
 * Gives each test executable its own temporary folders and its own database, and keeps forgotten
 * dialogs and message boxes from hanging a run. prepareEnvironment() comes before the application
 * object, prepareApplication() after it, and KVTestDb::open() before the first SQL. Dialogs are
 * handled by timers in the event loop: onNextModal() passes a dialog to the test, OpenWatch fails
 * it if it stays open, and ModalWatchdog catches the rest. Database calls share one named
 * connection and leave their error text in g_lastError.
 */
#include "kvtest.h"

#include "kvdbglobal.h"
#include "kvininormalconfig.h"
#include "kvsofaglobal.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
// Null until prepareEnvironment() has run; appDir() is empty until then.
QTemporaryDir *g_root = nullptr;
// Holds the last failure: a statement that succeeds does not clear it, so read it only after a
// call has failed.
QString g_lastError;
// Part of both the temporary folder's name and the database name.
QString g_exeName;

// The recorders now alive, the newest last. They add and remove themselves; the list does not own
// them.
QList<KVMessageRecorder *> g_recorders;
// When set, it gets the failure text in place of QTest::qFail(), so that a test can check the
// dialog watch without failing itself.
std::function<void(const QString &)> g_modalFailure;

// A modal dialog left open waits for Qt Test's time-out of several minutes, which then ends the
// whole executable: after this long the watchdog fails the test function instead.
const int kModalLimitMs = 60000;

// A variable that is set but empty counts as not set.
QString env(const char *name, const QString &fallback = QString())
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}
// Empty outside a test function. The name is copied, so watches can compare it later to see
// whether their test still runs.
QString currentTestFunction()
{
    const char *name = QTest::currentTestFunction();
    return name ? QString::fromLatin1(name) : QString();
}

// reject() ends a dialog's exec() with Rejected; other modal windows are closed.
void closeModal(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// Fails the running test function, naming the dialog, what lies over it and the boxes recorded,
// and closes them all from the top down, so that the test's exec() returns.
void failOpenModal(QWidget *dialog, const QString &why)
{
    if (!dialog || !dialog->isVisible())
        return;
    // What was opened over the dialog lies above it on the modal stack: closed from the top, each
    // one leaves it at once.
    QStringList above;
    // The guard ends the loop after 20 rounds if a window refuses to close and stays on top.
    for (int guard = 0; dialog->isModal() && guard < 20; ++guard) {
        QWidget *top = QApplication::activeModalWidget();
        if (!top || top == dialog)
            break;
        // Described before it is closed, because closing may delete it.
        above << KVTest::describe(top);
        closeModal(top);
    }
    const KVMessageRecorder *boxes = KVMessageRecorder::current();
    const QString message = QStringLiteral("modal dialog %1 %2; modal dialogs open over it (top first): %3; message "
                                           "boxes recorded: %4")
                                .arg(KVTest::describe(dialog), why,
                                     above.isEmpty() ? QStringLiteral("none") : above.join(QStringLiteral(", ")),
                                     boxes ? (boxes->isEmpty() ? QStringLiteral("none") : boxes->summary())
                                           : QStringLiteral("no recorder"));
    if (g_modalFailure)
        g_modalFailure(message);
    else
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    // qFail() only records the failure and returns. The dialog still has to be closed, or the test
    // would stay in exec().
    closeModal(dialog);
}

// Fails the dialog when it is still open after a while; once it closed, a later opening of the
// same dialog is none of its business.
class OpenWatch : public QObject
{
public:
    // Has no owner and deletes itself on the first of three events: the dialog hides, the dialog
    // is destroyed, or the time is up.
    OpenWatch(QWidget *dialog, int afterMs)
        : m_dialog(dialog)
        , m_afterMs(afterMs)
        , m_function(currentTestFunction())
    {
        dialog->installEventFilter(this);
        connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
        // This object is the timer's context, so a watch that was deleted earlier is never called.
        QTimer::singleShot(afterMs, this, [this] {
            // The function name is compared so that a dialog seen after the test has ended does
            // not fail the next one.
            if (m_dialog && m_dialog->isVisible() && currentTestFunction() == m_function)
                failOpenModal(m_dialog, QStringLiteral("was still open %1 s after the test was handed it")
                                            .arg(m_afterMs / 1000));
            deleteLater();
        });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Hide) {
            m_dialog->removeEventFilter(this);
            m_dialog = nullptr;
            // Deleted later and not at once, because the object is still running its own event
            // filter.
            deleteLater();
        }
        // The event is only observed; false lets the dialog handle it as usual.
        return false;
    }

private:
    QPointer<QWidget> m_dialog;
    int m_afterMs;
    QString m_function;
};

// The last resort of every test executable: a modal dialog that stays the active one for a
// minute fails its test function, whatever left it open.
class ModalWatchdog : public QObject
{
public:
    explicit ModalWatchdog(QObject *parent)
        : QObject(parent)
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalWatchdog::poll);
        m_poll.start(500);
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // The clock starts again whenever the active dialog changes, also when a box opens over a
        // dialog or closes again. Only one dialog on top without a break reaches the limit. With a
        // check each 500 ms, the failure comes shortly after 60 s.
        if (modal != m_modal) {
            m_modal = modal;
            m_since.start();
            return;
        }
        if (modal && m_since.elapsed() > kModalLimitMs) {
            failOpenModal(modal, QStringLiteral("was open for %1 s").arg(kModalLimitMs / 1000));
            // Forgotten, so if it is still open the next check treats it as new and gives it the
            // full time again.
            m_modal = nullptr;
        }
    }

    QTimer m_poll;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_since;
};
} // namespace

// An empty handler brings back the normal test failure.
void KVTest::setModalFailureHandler(const std::function<void(const QString &)> &handler)
{
    g_modalFailure = handler;
}

// A QDialog with object name pay and title Pay gives: QDialog pay "Pay". The object name is left
// out when it is empty.
QString KVTest::describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    QString text = QLatin1String(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" ") + widget->objectName();
    text += QStringLiteral(" \"") + widget->windowTitle() + QStringLiteral("\"");
    return text;
}

// A null or hidden dialog gets no watch, as there would be no hide event to end it.
void KVTest::expectClosedWithin(QWidget *dialog, int afterMs)
{
    if (dialog && dialog->isVisible())
        new OpenWatch(dialog, afterMs);
}

// Returns at once and looks every 10 ms, so it must be called before the code that opens the
// dialog and blocks. When no dialog comes within lookMs the search ends silently; the test has to
// notice that its handler did not run.
void KVTest::onNextModal(const std::function<void(QWidget *)> &handler, const std::function<bool(QWidget *)> &accepts,
                         int lookMs)
{
    // A dialog that is already open is not the next one. The QPointer turns null if it is deleted
    // meanwhile, so no dangling address is compared.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    const QString function = currentTestFunction();
    // The timer has no parent and outlives this function; each way out of the search stops and
    // deletes it.
    auto *timer = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, before, function, handler, accepts, lookMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        // Never a dialog of a later test function.
        const bool stale = currentTestFunction() != function;
        // A dialog refused by accepts does not end the search: it is looked at again on each tick
        // until lookMs has passed.
        if (!stale && modal && modal != before.data() && (!accepts || accepts(modal))) {
            // Stopped before the handler runs, because a handler may open a dialog with an event
            // loop of its own, and further ticks there would start it again.
            timer->stop();
            timer->deleteLater();
            // The handler may close and delete the dialog, so it is reached only through this
            // pointer afterwards.
            QPointer<QWidget> dialog(modal);
            // A handler stuck in a box or dialog of its own that nobody answers.
            expectClosedWithin(modal, 20000);
            handler(modal);
            // A handler may return with the dialog still open. It then gets the shorter default
            // time, while the 20 s watch keeps running beside it.
            if (dialog && dialog->isVisible())
                expectClosedWithin(dialog);
            return;
        }
        if (stale || waited->elapsed() > lookMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Must run before the QApplication is built: Qt chooses its platform plugin then, and the shared
// OpenGL contexts attribute has to be set by that time.
void KVTest::prepareEnvironment(int argc, char **argv)
{
    Q_UNUSED(argc)
    g_exeName = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
    // The random ending gives each run a folder of its own, so runs side by side do not meet.
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kvtest-") + g_exeName + QStringLiteral("-XXXXXX"));
    const QString root = g_root->path();
    QDir(root).mkpath(QStringLiteral("app"));
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    // Qt expects the runtime directory to be open to its owner only.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("KV_APP_DIR", QFile::encodeName(root + QStringLiteral("/app/")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    // A platform that is already set is kept, so a test can also be run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // The Chromium engine inside Qt WebEngine does not start as root while its sandbox is on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void KVTest::prepareApplication()
{
    KVSofaGlobal::initResources();
    // The application object is its parent and deletes it at the end, so it watches during all
    // tests.
    new ModalWatchdog(qApp);
}

QString KVTest::appDir()
{
    return g_root ? g_root->path() + QStringLiteral("/app/") : QString();
}

// Call it only after prepareEnvironment(): before that appDir() is empty, and QDir takes an empty
// path as the current directory.
void KVTest::clearAppDir()
{
    QDir dir(appDir());
    dir.removeRecursively();
    QDir().mkpath(appDir());
}

KVMessageRecorder::KVMessageRecorder()
{
    g_recorders.append(this);
    // The handler keeps a pointer to this recorder, so the destructor takes it out again.
    KVMessage::setHandler([this](const KVMessageRequest &request) {
        m_messages.append(request);
        // Prepared answers are used first, one per box in the order they were added. They are not
        // compared with the buttons the box offers.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // Without a prepared answer the default button is pressed. A Yes/No box with no default is
        // answered Yes, since Ok is tried first and is not among its buttons.
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        for (QMessageBox::StandardButton b : { QMessageBox::Ok, QMessageBox::Yes }) {
            if (request.buttons.testFlag(b))
                return b;
        }
        return QMessageBox::Ok;
    });
}

KVMessageRecorder::~KVMessageRecorder()
{
    g_recorders.removeOne(this);
    KVMessage::setHandler(KVMessage::Handler());
}

KVMessageRecorder *KVMessageRecorder::current()
{
    return g_recorders.isEmpty() ? nullptr : g_recorders.last();
}

// One line per box in the order shown, as "title: text".
QString KVMessageRecorder::summary() const
{
    QStringList lines;
    for (const KVMessageRequest &m : m_messages)
        lines << m.title + QStringLiteral(": ") + m.text;
    return lines.join(QLatin1Char('\n'));
}

QString KVTestDb::host() { return env("KV_DB_HOST", QStringLiteral("127.0.0.1")); }
int KVTestDb::port() { return env("KV_DB_PORT", QStringLiteral("3306")).toInt(); }
QString KVTestDb::user() { return env("KV_DB_USER", QStringLiteral("root")); }
QString KVTestDb::password() { return env("KV_DB_PASSWORD"); }
QString KVTestDb::lastError() { return g_lastError; }

// Each executable gets its own database, so several can run against one server. A program named
// test-orders uses kvt_test_orders; the cut is at 64 characters, the longest name MySQL allows.
QString KVTestDb::databaseName()
{
    QString name = QStringLiteral("kvt_") + (g_exeName.isEmpty() ? QStringLiteral("anon") : g_exeName);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return name.left(64);
}

// The false keeps Qt from opening a closed connection by itself, so a test sees a lost connection
// as closed.
QSqlDatabase KVTestDb::db()
{
    return QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false);
}

// The inner block ends the local handle before removeDatabase(), which needs the connection
// unused.
void KVTestDb::closeStation(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// Drops this executable's database and creates it again empty, then connects to it. Rows from an
// earlier run are gone afterwards.
bool KVTestDb::open()
{
    // The port has to be set on purpose: with the default values the drop below would go to
    // whatever server runs on the usual local port.
    if (qEnvironmentVariableIsEmpty("KV_DB_PORT")) {
        g_lastError = QStringLiteral("KV_DB_HOST/KV_DB_PORT/KV_DB_USER/KV_DB_PASSWORD are not set: start the "
                                     "test server with scripts/kvdbserver.sh and source its conn.env");
        return false;
    }
    close();
    const QString name = databaseName();
    {
        // This connection names no database, because the one for the tests may not exist yet.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("kvtest_admin"));
        admin.setHostName(host());
        admin.setPort(port());
        admin.setUserName(user());
        admin.setPassword(password());
        if (!admin.open()) {
            g_lastError = admin.lastError().text();
            return false;
        }
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name))
            || !q.exec(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8mb4").arg(name))) {
            g_lastError = q.lastError().text();
            return false;
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kvtest_admin"));
    KVSofaGlobal::setDatabaseName(name);

    QSqlDatabase db = addConnection(KVSofaGlobal::dataConnectionName());
    if (!db.open()) {
        g_lastError = db.lastError().text();
        return false;
    }
    // The session the program's own connection gets.
    return KVDBGlobal::prepareSession(db, &g_lastError);
}

QSqlDatabase KVTestDb::openStation(const QString &name)
{
    QSqlDatabase db = addConnection(name);
    // A session that cannot be prepared is closed again, so callers need to check only isOpen().
    if (db.open() && !KVDBGlobal::prepareSession(db, &g_lastError))
        db.close();
    return db;
}

// Registers the connection without opening it. The connect options are those of the program, so
// time-outs and the like behave as they do there. It has to be opened in the thread that called
// this.
QSqlDatabase KVTestDb::addConnection(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setPassword(password());
    db.setDatabaseName(databaseName());
    db.setConnectOptions(KVDBGlobal::dataConnectOptions());
    return db;
}

void KVTestDb::close()
{
    const QString conn = KVSofaGlobal::dataConnectionName();
    if (QSqlDatabase::contains(conn)) {
        // The handle here is a temporary that is gone after this statement, so the removal finds
        // the connection unused.
        QSqlDatabase::database(conn, false).close();
        QSqlDatabase::removeDatabase(conn);
    }
}

bool KVTestDb::exec(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        g_lastError = q.lastError().text();
        return false;
    }
    return true;
}

// The first column of the first row. A failure and an empty result both give an invalid value,
// which converts to 0 or an empty string.
QVariant KVTestDb::scalar(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next()) {
        g_lastError = q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}

// Turns a result into one string to compare: the rows (1, NULL) and (2, a) give "1,~|2,a". No rows
// give an empty string, and a failed query gives its error text, so it shows up in the comparison.
QString KVTestDb::rows(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        return QStringLiteral("error: ") + q.lastError().text();
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
        out << fields.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('|'));
}

// Saves the address and login of the test server as the program's settings. The database name is
// not among them; open() sets it through KVSofaGlobal.
void KVTestDb::writeSettings()
{
    KVIniNormalConfig config;
    config.mysqlserverip = host();
    config.mysqlserverport = port();
    config.mysqlserverusername = user();
    config.mysqlserverpassword = password();
    config.saveSettings();
}
