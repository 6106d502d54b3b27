#pragma once

#include "kvmessage.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QtTest>

#include <functional>

/**
 * Test environment shared by every test executable: a private program folder, private per-user
 * settings, the offscreen platform and the program's resources.
 */
namespace KVTest {
/** Sets up the environment before the application object exists. */
void prepareEnvironment(int argc, char **argv);
/** Registers resources once the application exists. */
void prepareApplication();
/** The private program folder of this test executable, with a trailing "/". */
QString appDir();
/** Removes everything from the private program folder. */
void clearAppDir();

/**
 * Runs handler on the next modal dialog that opens (one that `accepts` takes, any without it),
 * looked for during lookMs of the current test function. The handler, or what it starts,
 * closes the dialog: still open five seconds after the handler returned (or twenty seconds after
 * it was handed over, when the handler hangs in a dialog nobody answers), the dialog fails the
 * test, named with every modal dialog over it and the message boxes recorded, and is closed with
 * them, so the test goes on instead of waiting for Qt Test's time-out. Any other modal dialog
 * that stays up for a minute fails the same way (a watchdog of every test executable).
 */
void onNextModal(const std::function<void(QWidget *)> &handler,
                 const std::function<bool(QWidget *)> &accepts = nullptr, int lookMs = 10000);
/** The same failure for a modal dialog that is still open afterMs from now. */
void expectClosedWithin(QWidget *dialog, int afterMs = 5000);
/** Where those failures go instead of failing the test function (empty: back to failing it);
 *  for the tests of these helpers. */
void setModalFailureHandler(const std::function<void(const QString &)> &handler);
/** Class, object name and title of a widget, for failure output. */
QString describe(const QWidget *widget);
} // namespace KVTest

/** Stands in for every message box while it lives; records what was asked. */
class KVMessageRecorder
{
public:
    KVMessageRecorder();
    ~KVMessageRecorder();

    /** The answer to give to the next box; without one the default button (or Ok/Yes) is taken. */
    void answerNext(QMessageBox::StandardButton answer) { m_answers.append(answer); }
    void clear() { m_messages.clear(); m_answers.clear(); }
    int count() const { return m_messages.size(); }
    bool isEmpty() const { return m_messages.isEmpty(); }
    const KVMessageRequest &last() const { return m_messages.last(); }
    const QList<KVMessageRequest> &messages() const { return m_messages; }
    /** "title: text" of every box, for failure output. */
    QString summary() const;
    /** The recorder now standing in for the boxes, if any. */
    static KVMessageRecorder *current();

private:
    QList<KVMessageRequest> m_messages;
    QList<QMessageBox::StandardButton> m_answers;
};

/**
 * The real MariaDB server of the test run (KV_DB_HOST, KV_DB_PORT, KV_DB_USER, KV_DB_PASSWORD),
 * with a database of this executable's own so that tests run side by side.
 */
class KVTestDb
{
public:
    /** Drops and creates this executable's database and opens the program's data connection on it. */
    static bool open();
    static void close();
    static QString lastError();
    /** "kvt_" followed by the executable's name. */
    static QString databaseName();
    static QString host();
    static int port();
    static QString user();
    static QString password();
    /** The program's data connection. */
    static QSqlDatabase db();
    /** Another connection to this executable's database (another workstation), added under
     *  `connectionName` with the program's connect options, not yet opened. */
    static QSqlDatabase addConnection(const QString &connectionName);
    /** Another workstation: a connection `name` of its own to this executable's database, set up
     *  as the program sets up its sessions; not open when that failed. Remove it after use. */
    static QSqlDatabase openStation(const QString &name);
    /** Closes and removes a connection of openStation(); no handle of it may be left. */
    static void closeStation(const QString &connectionName);
    /** Runs one statement; false (and lastError) when it fails. */
    static bool exec(const QString &sql);
    /** The first column of the first row, or an invalid value. */
    static QVariant scalar(const QString &sql);
    /** Every row of the statement, fields joined by ",", rows by "|"; NULL shows as "~". */
    static QString rows(const QString &sql);
    /** Writes settings.ini in the private program folder pointing at the test server. */
    static void writeSettings();
};

#define KV_TEST_MAIN(TestObject)                                                                            \
    int main(int argc, char *argv[])                                                                        \
    {                                                                                                       \
        KVTest::prepareEnvironment(argc, argv);                                                             \
        QApplication app(argc, argv);                                                                       \
        KVTest::prepareApplication();                                                                       \
        TestObject tc;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                          \
        return QTest::qExec(&tc, argc, argv);                                                               \
    }
