/*
 * Starts a small probe program that dies in a chosen way and checks what its crash handler leaves
 * behind: a crash.dmp in the working directory and a marker file written by the apology process.
 * Each test makes a temporary folder, runs the probe there through runProbe, compares the signal
 * that ended it and then waits for the marker. Three tests first put something in the place of
 * crash.dmp, a link, a folder or a pipe, to see that the apology still comes.
 */
#include "kvglobal.h"
#include "kvtest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <csignal>
#include <sys/stat.h>

class TestCrashHandler : public QObject
{
    Q_OBJECT
private slots:
    void writesDumpAndApologises_data();
    void writesDumpAndApologises();
    void doesNotFollowASymlink();
    void unwritableFolderStillApologises();
    void handlerThatHangsStillEnds();

private:
    // The marker comes from a separate process that may still be starting when the probe has
    // ended, so the file is polled for up to 100 x 50 ms, five seconds, and looked for once more
    // after the last wait.
    static bool waitForFile(const QString &path)
    {
        for (int i = 0; i < 100 && !QFile::exists(path); ++i)
            QTest::qWait(50);
        return QFile::exists(path);
    }
    // Gives the signal number for a probe killed by a signal, since QProcess on Unix reports it as
    // the exit code, 0 for a normal end whatever its code, and -1 when the probe did not finish
    // within 20 seconds. A probe that survives its crash thus matches no expected signal.
    static int runProbe(const QString &folder, const QString &how, const QString &marker)
    {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_PROBE_MARKER", marker);
        probe.setProcessEnvironment(env);
        probe.setWorkingDirectory(folder);
        probe.start(QStringLiteral(KV_CRASHPROBE), { how });
        if (!probe.waitForFinished(20000))
            return -1;
        return probe.exitStatus() == QProcess::CrashExit ? probe.exitCode() : 0;
    }
};

void TestCrashHandler::writesDumpAndApologises_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::newRow("segv") << "segv" << int(SIGSEGV);
    QTest::newRow("abort") << "abort" << int(SIGABRT);
    QTest::newRow("fpe") << "fpe" << int(SIGFPE);
    // glibc finds the corruption inside malloc and aborts with the heap's lock held.
    QTest::newRow("heap corrupted, threads running") << "heap" << int(SIGABRT);
}

void TestCrashHandler::writesDumpAndApologises()
{
    QFETCH(QString, how);
    QFETCH(int, signal);
    QTemporaryDir dir;
    // The process still ends by its signal once the handler is done.
    QCOMPARE(runProbe(dir.path(), how, dir.filePath("apology.shown")), signal);
    const QByteArray dump = KVGlobal::getFileContent(dir.filePath("crash.dmp"));
    QVERIFY(dump.startsWith("davenko crashed with signal " + QByteArray::number(signal)));
    QVERIFY(dump.contains("backtrace:"));
    QCOMPARE(QFile(dir.filePath("crash.dmp")).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(waitForFile(dir.filePath("apology.shown")));
}

void TestCrashHandler::doesNotFollowASymlink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("victim.txt");
    QFile victim(target);
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    QVERIFY(QFile::link(target, dir.filePath("crash.dmp")));
    QCOMPARE(runProbe(dir.path(), "segv", dir.filePath("apology.shown")), int(SIGSEGV));
    QCOMPARE(KVGlobal::getFileContent(target), QByteArray("keep me"));
    QVERIFY(waitForFile(dir.filePath("apology.shown")));
}

void TestCrashHandler::unwritableFolderStillApologises()
{
    // A folder in the way of crash.dmp cannot be written, even by root.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("crash.dmp"));
    QCOMPARE(runProbe(dir.path(), "segv", dir.filePath("apology.shown")), int(SIGSEGV));
    QVERIFY(QFileInfo(dir.filePath("crash.dmp")).isDir());
    QVERIFY(waitForFile(dir.filePath("apology.shown")));
}

void TestCrashHandler::handlerThatHangsStillEnds()
{
    // A pipe nobody reads in place of crash.dmp: opening it for the dump never returns.
    QTemporaryDir dir;
    QVERIFY(mkfifo(QFile::encodeName(dir.filePath("crash.dmp")).constData(), 0600) == 0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runProbe(dir.path(), "segv", dir.filePath("apology.shown")), int(SIGALRM));
    // 15 seconds lies below runProbe's limit of 20, so the alarm has to end the probe before the
    // wait gives up.
    QVERIFY(clock.elapsed() < 15000);
    // The apology was on its way before the dump.
    QVERIFY(waitForFile(dir.filePath("apology.shown")));
}

KV_TEST_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
