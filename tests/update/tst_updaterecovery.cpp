#include "kvglobal.h"
#include "kvtest.h"
#include "kvupdatefilelist.h"
#include "kvupdateinstaller.h"
#include "kvupdatejournal.h"
#include "kvupdatetestkit.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace KVUpdateTest;

namespace {
const QByteArray kOldProgram = "#!/bin/sh\necho old program\n";
const QByteArray kNewProgram = "#!/bin/sh\necho new program\n";

bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

// The program folder as the update leaves it: the downloads, the version file and the folders the
// main program makes at its start left out.
QStringList programFiles()
{
    static const QRegularExpression ignored(
        QStringLiteral("^(%1|kvver\\.ini|orderprints dir|sendoutprints dir)")
            .arg(KVUpdate::workFolderName()));
    QStringList out;
    for (const QString& line : snapshot(KVTest::appDir())) {
        if (!ignored.match(line).hasMatch())
            out << line;
    }
    return out;
}

const QFile::Permissions kProgramPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

/** A small file system mounted on a folder while it lives (the test runs as root). */
class SmallDisk {
public:
    SmallDisk(const QString& folder, const QString& size)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(QStringLiteral("mount"), { "-t", "tmpfs", "-o", "size=" + size, "kvtestdisk", folder });
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
            && mount.exitCode() == 0;
        m_output = QString::fromLocal8Bit(mount.readAll());
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_folder });
    }
    bool isMounted() const { return m_mounted; }
    QString output() const { return m_output; }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_output;
};
} // namespace

/**
 * An install cut short at any point, then a start of the update program or of the main program:
 * the program folder holds every old file or every new file, never a mix, never without its
 * program. A copy that runs out of disk and an install still under way are the other cases.
 */
class TestUpdateRecovery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void killedAtEachChange_data();
    void killedAtEachChange();
    void copyThatCannotComplete();
    void runningInstallIsLeftAlone();

private:
    /** Old files in the program folder and the downloads of their successors; the helper's arguments. */
    QStringList prepareFolder();
    /** Runs the install in its own process, ended dead before change stopAt; its exit, or -1 when killed. */
    int runInstall(int stopAt, QString* output);
    /** Starts the named program as it starts after a power cut; false when it did not get through. */
    bool startAgain(const QString& program);
};

void TestUpdateRecovery::init() { KVTest::clearAppDir(); }

QStringList TestUpdateRecovery::prepareFolder()
{
    const QString app = KVTest::appDir();
    writeFile(app + "davenko", kOldProgram, kProgramPermissions);
    writeFile(app + "libkvcommon.so", "old library");
    writeFile(app + "docs/help.html", "old help");
    const QList<QPair<QString, QByteArray>> files { { "davenko", kNewProgram },
        { "libkvcommon.so", "new library" }, { "plugins/extra/new.so", "new plugin" },
        { "docs/help.html", "new help" } };
    QStringList args { app };
    for (int i = 0; i < files.size(); ++i) {
        const QString download = app + KVUpdate::workFolderName() + QStringLiteral("/%1.zip").arg(i);
        const QString name = QFileInfo(files.at(i).first).fileName();
        writeFile(download, makeZip({ { name.toUtf8(), files.at(i).second } }));
        args << download << files.at(i).first;
    }
    return args;
}

int TestUpdateRecovery::runInstall(int stopAt, QString* output)
{
    QStringList args = prepareFolder();
    args.insert(1, QString::number(stopAt));
    QProcess install;
    install.start(QStringLiteral(KV_INSTALL_STOP), args);
    if (!install.waitForFinished(30000)) {
        install.kill();
        install.waitForFinished();
    }
    *output
        = QString::fromLocal8Bit(install.readAllStandardOutput() + install.readAllStandardError()).trimmed();
    return install.exitStatus() == QProcess::CrashExit ? -1 : install.exitCode();
}

bool TestUpdateRecovery::startAgain(const QString& program)
{
    QProcess process;
    process.setWorkingDirectory(KVTest::appDir());
    if (program == QLatin1String("kvupdate")) {
        // Without kvver.ini it ends at once (255), but not before it settled the install.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(KV_UPDATER), QStringList());
        return process.waitForFinished(30000) && process.exitCode() == 255;
    }
    // The main program goes on to its login: stopped once it told what it did with the install
    // (each kill leaves at least the install's lock behind). Its ports may be taken by another
    // copy on this machine; that does not matter, it settles the install before it looks.
    QByteArray told;
    connect(
        &process, &QProcess::readyReadStandardError, this, [&] { told += process.readAllStandardError(); });
    process.start(QStringLiteral(KV_DAVENKO), QStringList());
    const bool settled
        = process.waitForStarted(10000) && waitFor([&] { return told.contains("update journal:"); }, 30000);
    process.kill();
    process.waitForFinished();
    if (!settled)
        qWarning() << "the main program told:" << told;
    return settled;
}

void TestUpdateRecovery::killedAtEachChange_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("update program starts again") << QStringLiteral("kvupdate");
    QTest::newRow("main program starts again") << QStringLiteral("davenko");
}

void TestUpdateRecovery::killedAtEachChange()
{
    QFETCH(QString, program);
    const QString app = KVTest::appDir();

    // The install run to its end gives the number of changes and the new folder.
    prepareFolder();
    const QStringList oldFiles = programFiles();
    KVTest::clearAppDir();
    QString output;
    QCOMPARE(runInstall(0, &output), 0);
    const int changes = output.toInt();
    QVERIFY2(changes >= 6, qPrintable(output));
    const QStringList newFiles = programFiles();
    QCOMPARE(KVGlobal::getFileContent(app + "davenko"), kNewProgram);
    QCOMPARE(KVGlobal::getFileContent(app + "plugins/extra/new.so"), QByteArray("new plugin"));
    QVERIFY(QFileInfo(app + "davenko").isExecutable());
    QCOMPARE(newFiles.filter(QRegularExpression("\\.kvtmp |\\.kvnew |kvupdate-journal")), QStringList());

    int rolledBack = 0;
    int completed = 0;
    for (int stopAt = 1; stopAt <= changes; ++stopAt) {
        KVTest::clearAppDir();
        QCOMPARE(runInstall(stopAt, &output), -1);
        // What decides which files move is for the installing user alone.
        const QString journal = app + KVUpdateJournal::fileName();
        if (QFileInfo::exists(journal))
            QCOMPARE(int(QFile::permissions(journal) & 0x7777), 0x6600);
        QVERIFY2(startAgain(program), qPrintable(output));
        const QStringList files = programFiles();
        const QString what = output + QLatin1Char('\n') + files.join(QLatin1Char('\n'));
        QVERIFY2(files == oldFiles || files == newFiles, qPrintable(what));
        ++(files == oldFiles ? rolledBack : completed);
    }
    // Cut short before its end it goes back; once every file was in place it goes forward.
    QVERIFY2(
        rolledBack > 0 && completed > 0, qPrintable(QStringLiteral("%1 %2").arg(rolledBack).arg(completed)));
}

void TestUpdateRecovery::copyThatCannotComplete()
{
    // The plug-ins live on a disk of their own that is too small for the new file: the copy from
    // the download folder fails half-way.
    const QString app = KVTest::appDir();
    SmallDisk disk(app + "plugins", QStringLiteral("256k"));
    QVERIFY2(
        disk.isMounted(), qPrintable(QStringLiteral("mounting a small tmpfs needs root: ") + disk.output()));
    QVERIFY(writeFile(app + "davenko", kOldProgram, kProgramPermissions));
    QVERIFY(writeFile(app + "plugins/big.so", randomBytes(100 * 1024)));
    QList<KVUpdate::Installer::Item> items;
    const QList<QPair<QString, QByteArray>> files { { "davenko", kNewProgram },
        { "plugins/big.so", randomBytes(800 * 1024) } };
    for (int i = 0; i < files.size(); ++i) {
        const QString download = app + KVUpdate::workFolderName() + QStringLiteral("/%1.zip").arg(i);
        QVERIFY(writeFile(
            download, makeZip({ { QFileInfo(files.at(i).first).fileName().toUtf8(), files.at(i).second } })));
        items.append({ download, files.at(i).first });
    }
    const QStringList before = programFiles();

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Again: the second attempt must not lose what the first one kept.
        KVUpdate::Installer installer(app);
        QVERIFY(!installer.install(items));
        QCOMPARE(installer.failure(),
            QStringLiteral("升级失败！升级过程中无法复制文件！") + app + "plugins/big.so");
        QCOMPARE(programFiles(), before);
    }
}

void TestUpdateRecovery::runningInstallIsLeftAlone()
{
    // An install under way in another program (here: this one) holds the lock; a start meanwhile
    // must not roll it back under its feet. Once it is gone, the next start does.
    const QString app = KVTest::appDir();
    QVERIFY(writeFile(app + "davenko", kNewProgram, kProgramPermissions));
    QVERIFY(writeFile(app + "davenko.kvtmp", kOldProgram, kProgramPermissions));
    {
        KVUpdateJournal journal(app);
        QVERIFY(journal.lock());
        KVUpdateJournal::Step step;
        step.target = QStringLiteral("davenko");
        step.replaces = true;
        QVERIFY(journal.write({ step }, KVUpdateJournal::Installing));
        // Only the installing user may read or change it.
        QCOMPARE(int(QFile::permissions(journal.path()) & 0x7777), 0x6600);
        const QStringList during = programFiles();
        QVERIFY(startAgain(QStringLiteral("kvupdate")));
        QCOMPARE(programFiles(), during);
        // Nor does a second install start meanwhile.
        const QString download = app + KVUpdate::workFolderName() + "/0.zip";
        QVERIFY(writeFile(download, makeZip({ { "davenko", "third program" } })));
        KVUpdate::Installer installer(app);
        QVERIFY(!installer.install({ { download, "davenko" } }));
        QCOMPARE(installer.failure(), QStringLiteral("升级失败！另一个升级程序正在升级！"));
        QCOMPARE(programFiles(), during);
    }
    QVERIFY(startAgain(QStringLiteral("kvupdate")));
    QCOMPARE(KVGlobal::getFileContent(app + "davenko"), kOldProgram);
    QCOMPARE(programFiles().filter(QRegularExpression("\\.kvtmp |kvupdate-journal")), QStringList());
}

KV_TEST_MAIN(TestUpdateRecovery)
#include "tst_updaterecovery.moc"
