#include "kvglobal.h"
#include "kvsinglerunobject.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QProcess>
#include <csignal>
#include <QSettings>
#include <QTemporaryDir>

namespace {
const int kGuardPort = 20088;
const int kClosePort = 20089;
} // namespace

/**
 * Runs the real program: a second copy gives way to the first, and the update program's "close"
 * ends the first without a question.
 */
class TestDavenkoProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void secondCopyEndsAndCloseEndsFirst();
    void updateProgramDoesNotKeepThePorts();
    void normalRunLogsNoDebugLines_data();
    void normalRunLogsNoDebugLines();

private:
    bool startProgram(QProcess &process, const QString &appDir,
                      const QProcessEnvironment &extra = QProcessEnvironment());
    static bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (condition())
                return true;
            QTest::qWait(50);
        }
        return condition();
    }
};

void TestDavenkoProcess::initTestCase()
{
    KVSingleRunObject probe;
    if (probe.testAppRun(kGuardPort))
        QFAIL("another copy of the program is already running on this machine");
    QVERIFY2(KVTestDb::open(), qPrintable(KVTestDb::lastError()));
}

bool TestDavenkoProcess::startProgram(QProcess &process, const QString &appDir, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_APP_DIR", appDir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(extra);
    process.setProcessEnvironment(env);
    // Shown with the test's own output, unless the test reads the log (it passes an environment then).
    if (extra.isEmpty())
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(KV_DAVENKO), QStringList());
    return process.waitForStarted(10000);
}

void TestDavenkoProcess::secondCopyEndsAndCloseEndsFirst()
{
    // The program reads settings.ini from its folder: point it at the test server.
    KVTestDb::writeSettings();
    const QString appDir = KVTest::appDir();
    QFile::remove(appDir + "kvver.ini");

    QProcess first;
    QVERIFY(startProgram(first, appDir));
    // kvver.ini is written only after the guard let the program through.
    QVERIFY(waitFor([&] { return QFile::exists(appDir + "kvver.ini"); }));
    int port = 0;
    QString name, command;
    KVGlobal::readSoftVersion(port, name, command);
    QCOMPARE(port, kClosePort);
    QCOMPARE(name, QStringLiteral("davenkov2021_win32"));
    QCOMPARE(command, QStringLiteral("\"%1\"").arg(QFileInfo(KV_DAVENKO).absoluteFilePath()));
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    QVERIFY(startProgram(second, appDir));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    KVSingleRunObject closer;
    QVERIFY(closer.testAppClose(kClosePort));
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

void TestDavenkoProcess::updateProgramDoesNotKeepThePorts()
{
    // A stand-in update program that outlives the program it was started by, as the real one does
    // while it replaces the files and starts the program again.
    KVTestDb::writeSettings();
    const QString appDir = KVTest::appDir();
    const QString updater = appDir + "kvupdate";
    const QString pidFile = appDir + "kvupdate.pid";
    QFile::remove(pidFile);
    {
        QFile script(updater);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ > kvupdate.pid.tmp && mv kvupdate.pid.tmp kvupdate.pid\nexec sleep 60\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QFile::remove(appDir + "kvver.ini");

    QProcess first;
    QVERIFY(startProgram(first, appDir));
    QVERIFY(waitFor([&] { return QFile::exists(pidFile); }));
    const qint64 updaterPid = KVGlobal::getFileContent(pidFile).trimmed().toLongLong();
    QVERIFY(updaterPid > 0);
    struct EndUpdater {
        qint64 pid;
        ~EndUpdater() { ::kill(pid_t(pid), SIGTERM); }
    } endUpdater { updaterPid };
    QFile::remove(updater);
    KVSingleRunObject closer;
    QVERIFY(closer.testAppClose(kClosePort));
    QVERIFY(first.waitForFinished(20000));

    // The program started again while the update program still runs gets past the guard.
    QFile::remove(appDir + "kvver.ini");
    QProcess again;
    QVERIFY(startProgram(again, appDir));
    const bool passed = waitFor([&] { return QFile::exists(appDir + "kvver.ini"); });
    QTest::qWait(500);
    const bool running = again.state() == QProcess::Running;
    if (running) {
        KVSingleRunObject closeAgain;
        closeAgain.testAppClose(kClosePort);
        again.waitForFinished(20000);
    }
    QVERIFY(passed);
    QVERIFY(running);
}

void TestDavenkoProcess::normalRunLogsNoDebugLines_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("debugLines");
    QTest::newRow("normal run") << QString() << false;
    // The same run with debug lines asked for shows that the run had some to hide.
    QTest::newRow("debug lines asked for") << QStringLiteral("*.debug=true") << true;
}

void TestDavenkoProcess::normalRunLogsNoDebugLines()
{
    QFETCH(QString, rules);
    QFETCH(bool, debugLines);
    KVTestDb::writeSettings();
    const QString appDir = KVTest::appDir();
    QFile::remove(appDir + "kvver.ini");
    QProcessEnvironment extra;
    extra.insert("QT_MESSAGE_PATTERN", "%{type}: %{message}");
    if (rules.isEmpty())
        extra.insert("QT_LOGGING_RULES", "");
    else
        extra.insert("QT_LOGGING_RULES", rules);
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QVERIFY(startProgram(program, appDir, extra));
    QVERIFY(waitFor([&] { return QFile::exists(appDir + "kvver.ini"); }));
    KVSingleRunObject closer;
    QVERIFY(closer.testAppClose(kClosePort));
    QVERIFY(program.waitForFinished(20000));
    const QString log = QString::fromUtf8(program.readAllStandardError());
    QStringList debug;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("debug: ")))
            debug.append(line);
    }
    QVERIFY2(debug.isEmpty() != debugLines, qPrintable(log));
}

KV_TEST_MAIN(TestDavenkoProcess)
#include "tst_davenkoprocess.moc"
