#include "kvglobal.h"
#include "kvsinglerunobject.h"
#include "kvtest.h"
#include "kvupdatefilelist.h"
#include "kvupdatemainwindow.h"
#include "kvupdateprogram.h"
#include "kvupdatetestkit.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <unistd.h>

using namespace KVUpdateTest;
using KVUpdate::MainWindow;

namespace {
const int kGuardPort = 20088;

QStringList backupsBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(
        folder, { QStringLiteral("*.kvtmp") }, QDir::AllEntries | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}
QString linkTarget(const QString& link)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof(buffer) - 1);
    return size > 0 ? QFile::decodeName(QByteArray(buffer, int(size))) : QString();
}

// The processes this test caused to run: every program started from the private program folder
// (the one the update program started again included, whose file may have been replaced since:
// its link then ends in " (deleted)"), and copies of this process that the update program forked to
// start it and that have not yet turned into it. Zombies are over and not counted.
QList<qint64> startedPrograms(const QString& folder)
{
    const QString inFolder = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QString self = linkTarget(QStringLiteral("/proc/self/exe"));
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        const QString exe = linkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.isEmpty() || !(exe.startsWith(inFolder) || exe == self))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const int end = text.lastIndexOf(')');
            if (end > 0 && text.mid(end + 2, 1) == "Z")
                continue;
        }
        pids << pid;
    }
    return pids;
}
} // namespace

/**
 * The update program in this process against the real main program running from a private
 * program folder: the main program is closed only when every file is here, its files are replaced
 * all or nothing, and it is started again.
 */
class TestUpdateApply : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goodListReplacesTheRunningProgram();
    void failedReplacementKeepsTheOldFiles();

private:
    QProcess m_program;
    QByteArray m_oldProgram;
    QByteArray m_oldLibrary;
};

void TestUpdateApply::initTestCase()
{
    KVSingleRunObject probe;
    if (probe.testAppRun(KVUpdate::kGuardPort) || listening(kGuardPort) || listening(kClosePort))
        QFAIL("another copy of the program or of the update program is running on this machine");
    QVERIFY2(KVTestDb::open(), qPrintable(KVTestDb::lastError()));
    m_oldProgram = KVGlobal::getFileContent(QStringLiteral(KV_DAVENKO));
    m_oldLibrary = KVGlobal::getFileContent(QFileInfo(KV_DAVENKO).absolutePath() + "/libkvcommon.so");
    QVERIFY(!m_oldProgram.isEmpty());
    QVERIFY(!m_oldLibrary.isEmpty());
}

void TestUpdateApply::init()
{
    // An installed copy: the program beside its library and settings pointing at the test server.
    KVTest::clearAppDir();
    const QString app = KVTest::appDir();
    QVERIFY(QFile::copy(QStringLiteral(KV_DAVENKO), app + "davenko"));
    QVERIFY(QFile::copy(QFileInfo(KV_DAVENKO).absolutePath() + "/libkvcommon.so", app + "libkvcommon.so"));
    KVTestDb::writeSettings();

    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.setWorkingDirectory(app);
    m_program.start(app + "davenko", QStringList());
    QVERIFY(m_program.waitForStarted(10000));
    // kvver.ini is written once the program holds its ports.
    QVERIFY(waitFor([&] { return QFile::exists(app + "kvver.ini"); }, 30000));
    QVERIFY(listening(kClosePort));
}

void TestUpdateApply::cleanup()
{
    // The program the update program started again runs on its own: end it by its close port.
    KVSingleRunObject closer;
    for (int i = 0; i < 3 && listening(kClosePort); ++i) {
        closer.testAppClose(kClosePort);
        waitFor([] { return !listening(kGuardPort); }, 20000);
    }
    // Whatever is still running was started by this test, also a program the update program
    // started too late for its close port to answer yet: ended by its id, until none is left.
    QElapsedTimer ending;
    ending.start();
    QList<qint64> left = startedPrograms(KVTest::appDir());
    while (!left.isEmpty() && ending.elapsed() < 30000) {
        for (qint64 pid : qAsConst(left))
            ::kill(pid_t(pid), SIGKILL);
        if (m_program.state() != QProcess::NotRunning)
            m_program.waitForFinished(1000);
        QThread::msleep(20);
        left = startedPrograms(KVTest::appDir());
    }
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("programs left running: %1").arg(left.size())));
    QVERIFY(!listening(kGuardPort) && !listening(kClosePort));
}

void TestUpdateApply::goodListReplacesTheRunningProgram()
{
    const QString app = KVTest::appDir();
    Service service(installedVersion());
    QVERIFY(service.listen());
    service.offerVersion(service.installed + 1);
    // The new program (still a working program: trailing bytes do not hurt it), recorded without a
    // run bit, and a new script in a new folder, recorded as executable.
    const QByteArray newProgram = m_oldProgram + "\nkvupdate test build\n";
    const QByteArray script = "#!/bin/sh\necho hello\n";
    service.addFile("davenko", makeZip({ { "davenko", newProgram } }));
    service.addFile("extra/tools/hello.sh", makeZip({ { "hello.sh", script, 0755 } }), "GET");
    service.publishList();
    KVUpdate::setBaseAddress(service.base());
    KVMessageRecorder messages;

    bool runningWhileDownloading = false;
    const RunResult run = runUpdate([&](MainWindow* window) {
        clickButton(window, "btnUpdate");
        waitFor([&] { return service.server.heldCount() == 1; });
        waitFor([&] { return cellText(window, 0, MainWindow::ColVerified) == "1"; });
        QTest::qWait(1000);
        // Not asked to close while a file is still on its way.
        runningWhileDownloading = m_program.state() == QProcess::Running && listening(kClosePort);
        service.server.releaseHeld();
    });
    KVUpdate::resetBaseAddress();
    QVERIFY(!run.timedOut);
    QVERIFY(runningWhileDownloading);
    QCOMPARE(run.code, 1);
    QVERIFY(m_program.state() == QProcess::NotRunning || m_program.waitForFinished(20000));
    QCOMPARE(m_program.exitCode(), 0);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.last().text, QStringLiteral("成功完成升级！2秒钟后将关闭该窗口！"));

    QCOMPARE(KVGlobal::getFileContent(app + "davenko"), newProgram);
    QVERIFY(QFileInfo(app + "davenko").isExecutable());
    QCOMPARE(KVGlobal::getFileContent(app + "extra/tools/hello.sh"), script);
    // rwxr-xr-x as the archive recorded it (owner, group and other bits only).
    QCOMPARE(int(QFile::permissions(app + "extra/tools/hello.sh") & 0x7077), 0x7055);
    QCOMPARE(KVGlobal::getFileContent(app + "libkvcommon.so"), m_oldLibrary);
    QCOMPARE(installedVersion(), service.installed + 1);
    QCOMPARE(backupsBelow(app), QStringList());
    QVERIFY(!QFileInfo::exists(app + KVUpdate::workFolderName()));

    // The new program was started and holds its ports again.
    QVERIFY(waitFor([] { return listening(kGuardPort) && listening(kClosePort); }, 30000));
}

void TestUpdateApply::failedReplacementKeepsTheOldFiles()
{
    const QString app = KVTest::appDir();
    Service service(installedVersion());
    QVERIFY(service.listen());
    service.offerVersion(service.installed + 1);
    service.addFile("davenko", makeZip({ { "davenko", "#!/bin/sh\nexit 3\n", 0755 } }));
    service.addFile("libkvcommon.so", makeZip({ { "libkvcommon.so", "not a library" } }));
    service.publishList();
    // The library's backup name is taken by a folder: moving the library aside fails, after the
    // program itself was already replaced.
    QVERIFY(QDir(app).mkpath("libkvcommon.so.kvtmp/keep"));
    KVUpdate::setBaseAddress(service.base());
    const int before = installedVersion();
    KVMessageRecorder messages;

    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnUpdate"); });
    KVUpdate::resetBaseAddress();
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 0);
    QVERIFY(m_program.state() == QProcess::NotRunning || m_program.waitForFinished(20000));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.last().title, QStringLiteral("提示"));
    QCOMPARE(messages.last().text, QStringLiteral("升级失败！无法升级文件！") + app + "libkvcommon.so");

    QCOMPARE(KVGlobal::getFileContent(app + "davenko"), m_oldProgram);
    QVERIFY(QFileInfo(app + "davenko").isExecutable());
    QCOMPARE(KVGlobal::getFileContent(app + "libkvcommon.so"), m_oldLibrary);
    QCOMPARE(backupsBelow(app), QStringList({ app + "libkvcommon.so.kvtmp" }));
    QCOMPARE(installedVersion(), before);
    QVERIFY(!QFileInfo::exists(app + KVUpdate::workFolderName() + "/tmp"));

    // The old program, whole again, was started again.
    QVERIFY(waitFor([] { return listening(kGuardPort) && listening(kClosePort); }, 30000));
}

KV_TEST_MAIN(TestUpdateApply)
#include "tst_updateapply.moc"
