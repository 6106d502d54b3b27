#include "kvbackuprestore.h"

#include "kvbackuprestorewaitdialog.h"
#include "kvbuildconfig.h"
#include "kvclock.h"
#include "kvdatabaseconfigdialog.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvininormalconfig.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvwaitcursor.h"
#include "kvzlib.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace {
const char kPowerId[] = "dbbackrestore";
const char kDumpFile[] = "db.dat";
constexpr int kStartTimeoutMs = 30000;
constexpr int kPollMs = 100;

QString findProgram(QString name)
{
#ifdef Q_OS_WIN
    name += QStringLiteral(".exe");
#endif
    const QFileInfo local(KVGlobal::getAppPath() + name);
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

std::unique_ptr<KVBackupRestoreWaitDialog> showWaitWindow(const QString& title, const QString& message)
{
    auto wait = std::make_unique<KVBackupRestoreWaitDialog>();
    wait->setFileLabelVisible(false);
    wait->setWindowTitle(title);
    wait->setMessage(message);
    wait->show();
    QCoreApplication::processEvents();
    return wait;
}

/* A process that never ran (its option file could not be written, or the program failed to start)
 * also reads as a normal exit with status 0: only a started one counts. */
bool exitedCleanly(const QProcess& process, bool started)
{
    return started && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && process.error() != QProcess::FailedToStart;
}

void logChildErrors(const char* what, QProcess& process, bool started)
{
    const QByteArray err = process.readAllStandardError().trimmed();
    if (!err.isEmpty() || !exitedCleanly(process, started))
        qDebug() << what << "started" << started << "exit" << process.exitStatus() << process.exitCode()
                 << err;
}

void removeWorkFolder(const QString& folder)
{
    if (!KVGlobal::removeDir(folder))
        QDir(folder).removeRecursively();
}
} // namespace

QString KVBackupRestore::archivePassword() { return KVGlobal::MD5String(QStringLiteral(KV_BACKUP_PASSWORD)); }

QString KVBackupRestore::archiveFileName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".bak");
}

QString KVBackupRestore::dumpProgram() { return findProgram(QStringLiteral("mysqldump")); }

QString KVBackupRestore::clientProgram() { return findProgram(QStringLiteral("mysql")); }

QString KVBackupRestore::restoreWorkFolder() { return KVGlobal::getAppPath() + QStringLiteral("tmp/"); }

bool KVBackupRestore::isCompleteDump(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = 512;
    if (file.size() > tail && !file.seek(file.size() - tail))
        return false;
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return !lines.isEmpty() && lines.last().startsWith("-- Dump completed");
}

bool KVBackupRestore::backupDatabase(QWidget* mainWindow, bool showResult)
{
    if (mainWindow)
        mainWindow->hide();
    std::unique_ptr<KVBackupRestoreWaitDialog> wait
        = showWaitWindow(tr("backingup data"), tr("backingup data ,wait please..."));
    const QString database = KVSofaGlobal::databaseName();

    KVIniNormalConfig settings;
    QString backupDir = settings.AutobackupDBDir;
    QDir().mkdir(backupDir);
    if (!QFileInfo(backupDir).isDir()) {
        wait->finish();
        if (showResult)
            KVMessage::information(
                mainWindow, tr("tip"), tr("folder is invalid.fail to backup database %1.").arg(database));
        return false;
    }
    wait->setFileProgressVisible(false);
    const QString archive = backupDir + archiveFileName(KVClock::currentDateTime());
    const QString dumpFile = backupDir + QLatin1String(kDumpFile);

    KVWaitCursor cursor;
    bool ok = false;
    const QString program = dumpProgram();
    if (!program.isEmpty()) {
        // The connection values as the connection settings dialog reads them; it is never shown.
        const KVDataBaseConfigDialog connection(mainWindow);
        std::unique_ptr<QProcess> dump(KVGlobal::backupMysqlDatabase(program, connection.getMysqlServerIp(),
            connection.getMysqlServerPort(), database, connection.getMysqlServerUserName(),
            connection.getMysqlServerPassword(), dumpFile));
        const bool started = dump->waitForStarted(kStartTimeoutMs);
        const double sizeMB = KVDBGlobal::getDatabaseSizeMB();
        while (dump->state() != QProcess::NotRunning) {
            if (sizeMB > 0) {
                const int percent = int(double(QFileInfo(dumpFile).size()) / 1048576.0 * 100.0 / sizeMB);
                wait->zippingPercentTotal(percent);
                wait->zippingFile(QString(), percent);
            }
            QCoreApplication::processEvents();
            dump->waitForFinished(kPollMs);
        }
        logChildErrors("dump", *dump, started);
        // A failed dump still writes its header: only a clean exit and the closing line make a backup.
        ok = exitedCleanly(*dump, started) && isCompleteDump(dumpFile);
    }
    if (ok) {
        wait->setFileProgressVisible(true);
        KVZlib zip;
        QObject::connect(&zip, &KVZlib::zippingFile, wait.get(), &KVBackupRestoreWaitDialog::zippingFile);
        QObject::connect(
            &zip, &KVZlib::zippingPercentTotal, wait.get(), &KVBackupRestoreWaitDialog::zippingPercentTotal);
        ok = zip.addFile(dumpFile) && zip.zipToArchive(archive, archivePassword(), backupDir);
        wait->zippingPercentTotal(100);
        wait->zippingFile(QString(), 100);
    }
    QFile::remove(dumpFile);
    if (!ok)
        QFile::remove(archive);
    cursor.setToDefaultCursor();

    if (showResult) {
        if (ok)
            KVMessage::information(
                mainWindow, tr("tip"), tr("success to backup database to file:%1").arg(archive));
        else
            KVMessage::information(mainWindow, tr("tip"), tr("fail to backup database %1.").arg(database));
    }
    wait->finish();
    return ok;
}

void KVBackupRestore::onBackupDatabase(QWidget* mainWindow)
{
    if (!KVDBGlobal::hasPower(QLatin1String(kPowerId)))
        return;
    backupDatabase(mainWindow, true);
    if (mainWindow)
        mainWindow->show();
}

bool KVBackupRestore::restoreFromArchive(QWidget* mainWindow, const QString& archivePath)
{
    if (mainWindow)
        mainWindow->hide();
    std::unique_ptr<KVBackupRestoreWaitDialog> wait
        = showWaitWindow(tr("restore db"), tr("restore data now,wait please..."));
    KVWaitCursor cursor;

    // The extracted dump is the whole database in clear: a fresh folder only its owner can enter.
    const QString workFolder = restoreWorkFolder();
    QDir(workFolder).removeRecursively();
    QDir().mkpath(workFolder);
    QFile::setPermissions(
        workFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    KVZlib zip;
    zip.setOwnerOnlyFiles(true);
    QObject::connect(&zip, &KVZlib::unzippingFile, wait.get(), &KVBackupRestoreWaitDialog::zippingFile);
    QObject::connect(
        &zip, &KVZlib::unzippingPercentTotal, wait.get(), &KVBackupRestoreWaitDialog::zippingPercentTotal);
    const QString dumpFile = workFolder + QLatin1String(kDumpFile);
    bool ok = zip.extractArchive(archivePath, workFolder, archivePassword()) && zip.lastEntryCount() > 0
        && QFileInfo(dumpFile).isFile() && QFileInfo(dumpFile).size() > 0;

    const QString program = ok ? clientProgram() : QString();
    if (ok && program.isEmpty())
        ok = false;
    if (ok) {
        const KVDataBaseConfigDialog connection(mainWindow);
        std::unique_ptr<QProcess> client(KVGlobal::restoreMysqlDatabase(program,
            connection.getMysqlServerIp(), connection.getMysqlServerPort(), KVSofaGlobal::databaseName(),
            connection.getMysqlServerUserName(), connection.getMysqlServerPassword(), dumpFile));
        wait->setFileProgressVisible(false);
        const bool started = client->waitForStarted(kStartTimeoutMs);
        int tick = 0;
        while (client->state() != QProcess::NotRunning) {
            wait->zippingPercentTotal(tick);
            tick = tick >= 99 ? 0 : tick + 1;
            QCoreApplication::processEvents();
            client->waitForFinished(kPollMs);
        }
        logChildErrors("restore", *client, started);
        ok = exitedCleanly(*client, started);
    }
    removeWorkFolder(workFolder);
    wait->zippingPercentTotal(100);
    wait->zippingFile(QString(), 100);
    wait->finish();
    return ok;
}

void KVBackupRestore::onRestoreDatabase(QWidget* mainWindow, const std::function<void()>& clearReadyFlag)
{
    if (!KVDBGlobal::hasPower(QLatin1String(kPowerId)))
        return;
    const QString archive = QFileDialog::getOpenFileName(
        mainWindow, tr("restore data"), QString(), tr("data backup files(*.bak)"));
    if (archive.isEmpty())
        return;
    if (KVMessage::question(mainWindow, tr("confirm"),
            tr("restore database will not rollback.are you sure to restore database from file %1?")
                .arg(archive))
        != QMessageBox::Yes)
        return;

    if (!restoreFromArchive(mainWindow, archive)) {
        KVMessage::warning(mainWindow, tr("tip"), tr("fail to restore database from file %1.").arg(archive));
        if (mainWindow)
            mainWindow->show();
        return;
    }
    if (clearReadyFlag)
        clearReadyFlag();
    KVMessage::information(mainWindow, tr("tip"), tr("database restore success.restart software please."));
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}
