#include "kvglobal.h"
#include "kvsinglerunobject.h"
#include "kvtest.h"
#include "kvupdateprogram.h"
#include "kvupdatetestkit.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace KVUpdateTest;

/**
 * The built kvupdate as the main program starts it: its exit codes as a shell sees them, and the
 * backup of itself that a previous run left behind.
 */
class TestUpdateProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void incompleteVersionFile_data();
    void incompleteVersionFile();
    void secondCopy();
    void noServiceAddressEndsAtOnce();

private:
    /** Runs the copy of kvupdate in the program folder; its exit code, or -1000 when it hung. */
    int runUpdater(qint64* elapsedMs = nullptr);
};

void TestUpdateProcess::initTestCase()
{
    KVSingleRunObject probe;
    if (probe.testAppRun(KVUpdate::kGuardPort))
        QFAIL("another update program is running on this machine");
}

void TestUpdateProcess::init()
{
    // A copy beside its library, as installed: the program folder is its own folder.
    KVTest::clearAppDir();
    const QString app = KVTest::appDir();
    QVERIFY(QFile::copy(QStringLiteral(KV_UPDATER), app + "kvupdate"));
    QVERIFY(QFile::copy(QFileInfo(KV_UPDATER).absolutePath() + "/libkvcommon.so", app + "libkvcommon.so"));
    QFile::setPermissions(app + "kvupdate", QFile::permissions(QStringLiteral(KV_UPDATER)));
}

int TestUpdateProcess::runUpdater(qint64* elapsedMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(KVTest::appDir());
    QElapsedTimer timer;
    timer.start();
    process.start(KVTest::appDir() + "kvupdate", QStringList());
    if (!process.waitForStarted(10000))
        return -1001;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1000;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1002;
}

void TestUpdateProcess::incompleteVersionFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    const QString command = QStringLiteral("\"/opt/davenko/davenko\"");
    QTest::newRow("no kvver.ini") << false << kClosePort << QString(kSoftName) << command;
    QTest::newRow("no SoftName") << true << kClosePort << QString() << command;
    QTest::newRow("no UpdateSoftPathName") << true << kClosePort << QString(kSoftName) << QString();
    QTest::newRow("no SoftPort") << true << 0 << QString(kSoftName) << command;
}

void TestUpdateProcess::incompleteVersionFile()
{
    QFETCH(bool, exists);
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(QString, command);
    if (exists)
        writeVersionFile(port, name, command, 2);
    // The backup of itself from an earlier run goes first thing, whatever follows.
    QFile backup(KVTest::appDir() + "kvupdate.kvtmp");
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.close();
    QCOMPARE(runUpdater(), 255);
    QVERIFY(!backup.exists());
}

void TestUpdateProcess::secondCopy()
{
    writeVersionFile(kClosePort, kSoftName, countingRestartCommand(), 2);
    KVSingleRunObject first;
    QVERIFY(!first.AppRun(KVUpdate::kGuardPort));
    QCOMPARE(runUpdater(), 254);
}

void TestUpdateProcess::noServiceAddressEndsAtOnce()
{
    // Built without KV_UPDATE_BASE: no request, no window, done.
    writeVersionFile(kClosePort, kSoftName, countingRestartCommand(), 2);
    qint64 elapsed = 0;
    QCOMPARE(runUpdater(&elapsed), 0);
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
    QCOMPARE(restartCount(0, 200), 0);
}

KV_TEST_MAIN(TestUpdateProcess)
#include "tst_updateprocess.moc"
