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
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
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


namespace {
// Runs the dump program into dumpFile; true only for a clean exit with the closing line written.
bool runDump(QWidget* parent, const QString& dumpFile, KVBackupRestoreWaitDialog* wait)
{
    const QString program = KVBackupRestore::dumpProgram();
    if (program.isEmpty())
        return false;
    // The connection values as the connection settings dialog reads them; it is never shown.
    const KVDataBaseConfigDialog connection(parent);
    std::unique_ptr<QProcess> dump(KVGlobal::backupMysqlDatabase(program, connection.getMysqlServerIp(),
        connection.getMysqlServerPort(), KVSofaGlobal::databaseName(), connection.getMysqlServerUserName(),
        connection.getMysqlServerPassword(), dumpFile));
    const bool started = dump->waitForStarted(kStartTimeoutMs);
    const double sizeMB = KVDBGlobal::getDatabaseSizeMB();
    while (dump->state() != QProcess::NotRunning) {
        if (sizeMB > 0 && wait) {
            const int percent = int(double(QFileInfo(dumpFile).size()) / 1048576.0 * 100.0 / sizeMB);
            wait->zippingPercentTotal(percent);
            wait->zippingFile(QString(), percent);
        }
        QCoreApplication::processEvents();
        dump->waitForFinished(kPollMs);
    }
    logChildErrors("dump", *dump, started);
    // A failed dump still writes its header: only a clean exit and the closing line make a backup.
    return exitedCleanly(*dump, started) && KVBackupRestore::isCompleteDump(dumpFile);
}

// Feeds dumpFile to the client program; true for a clean exit.
bool runClient(QWidget* parent, const QString& dumpFile, KVBackupRestoreWaitDialog* wait)
{
    const QString program = KVBackupRestore::clientProgram();
    if (program.isEmpty())
        return false;
    const KVDataBaseConfigDialog connection(parent);
    std::unique_ptr<QProcess> client(KVGlobal::restoreMysqlDatabase(program, connection.getMysqlServerIp(),
        connection.getMysqlServerPort(), KVSofaGlobal::databaseName(), connection.getMysqlServerUserName(),
        connection.getMysqlServerPassword(), dumpFile));
    const bool started = client->waitForStarted(kStartTimeoutMs);
    int tick = 0;
    while (client->state() != QProcess::NotRunning) {
        wait->zippingPercentTotal(tick);
        tick = tick >= 99 ? 0 : tick + 1;
        QCoreApplication::processEvents();
        client->waitForFinished(kPollMs);
    }
    logChildErrors("restore", *client, started);
    return exitedCleanly(*client, started);
}

// A name in the backup folder that no archive has yet: two backups in one second both stay.
QString freeArchiveName(const QString& backupDir, const QDateTime& when)
{
    const QString base = backupDir + KVBackupRestore::archiveFileName(when);
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base.left(base.size() - 4) + QStringLiteral("-%1.bak").arg(n);
    return name;
}

/* Dumps the database and packs it into a new archive of the backup folder, named in archive.
 * Everything is written below names this run created itself: the dump into a private folder, the
 * archive into an owner-only temporary file renamed into place only when it is complete. A
 * failure removes only those. */
bool writeArchive(QWidget* parent, const QString& backupDir, KVBackupRestoreWaitDialog* wait, QString* archive)
{
    QTemporaryDir work(backupDir + QStringLiteral(".kvdump-XXXXXX"));
    if (!work.isValid())
        return false;
    const QString workFolder = work.path() + QLatin1Char('/');
    const QString dumpFile = workFolder + QLatin1String(kDumpFile);
    wait->setFileProgressVisible(false);
    if (!runDump(parent, dumpFile, wait))
        return false;

    QTemporaryFile packed(backupDir + QStringLiteral(".kvbackup-XXXXXX.tmp"));
    if (!packed.open())
        return false;
    packed.close();
    wait->setFileProgressVisible(true);
    KVZlib zip;
    QObject::connect(&zip, &KVZlib::zippingFile, wait, &KVBackupRestoreWaitDialog::zippingFile);
    QObject::connect(&zip, &KVZlib::zippingPercentTotal, wait, &KVBackupRestoreWaitDialog::zippingPercentTotal);
    bool ok = zip.addFile(dumpFile) && zip.zipToArchive(packed.fileName(), KVBackupRestore::archivePassword(), workFolder);
    QFile::remove(dumpFile);
    wait->zippingPercentTotal(100);
    wait->zippingFile(QString(), 100);
    if (!ok)
        return false;
    const QString target = freeArchiveName(backupDir, KVClock::currentDateTime());
    if (!QFile::setPermissions(packed.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !packed.rename(target))
        return false;
    packed.setAutoRemove(false);
    *archive = target;
    return true;
}

QStringList tableNames()
{
    QSqlQuery q(QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false));
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ?"));
    q.addBindValue(KVSofaGlobal::databaseName());
    QStringList names;
    if (!q.exec())
        return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Tables a failed restore created that the database did not have before it.
bool dropTablesNotIn(const QStringList& keep)
{
    QSqlQuery q(QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false));
    for (const QString& table : tableNames()) {
        if (keep.contains(table))
            continue;
        QString quoted = table;
        quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(quoted)))
            return false;
    }
    return true;
}

bool sameTables(const QStringList& a, const QStringList& b)
{
    return QSet<QString>(a.begin(), a.end()) == QSet<QString>(b.begin(), b.end());
}

void createWorkFolder(const QString& workFolder)
{
    // The extracted dump is the whole database in clear: a fresh folder only its owner can enter.
    QDir(workFolder).removeRecursively();
    QDir().mkpath(workFolder);
    QFile::setPermissions(workFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Unpacks the dump of an archive into the work folder; empty when it is not a complete dump.
QString extractDump(const QString& archivePath, const QString& workFolder, KVBackupRestoreWaitDialog* wait)
{
    createWorkFolder(workFolder);
    KVZlib zip;
    zip.setOwnerOnlyFiles(true);
    QObject::connect(&zip, &KVZlib::unzippingFile, wait, &KVBackupRestoreWaitDialog::zippingFile);
    QObject::connect(&zip, &KVZlib::unzippingPercentTotal, wait, &KVBackupRestoreWaitDialog::zippingPercentTotal);
    const QString dumpFile = workFolder + QLatin1String(kDumpFile);
    // A dump cut short (a full disk when it was made, a damaged copy) would replace part of the tables.
    if (zip.extractArchive(archivePath, workFolder, KVBackupRestore::archivePassword()) && zip.lastEntryCount() > 0
        && KVBackupRestore::isCompleteDump(dumpFile))
        return dumpFile;
    return QString();
}
} // namespace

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

    KVWaitCursor cursor;
    QString archive;
    const bool ok = writeArchive(mainWindow, backupDir, wait.get(), &archive);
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

KVBackupRestore::RestoreResult KVBackupRestore::restoreFromArchive(
    QWidget* mainWindow, const QString& archivePath, QString* safetyArchive)
{
    if (mainWindow)
        mainWindow->hide();
    std::unique_ptr<KVBackupRestoreWaitDialog> wait
        = showWaitWindow(tr("restore db"), tr("restore data now,wait please..."));
    KVWaitCursor cursor;
    const QString workFolder = restoreWorkFolder();
    const auto finish = [&](RestoreResult result) {
        removeWorkFolder(workFolder);
        wait->zippingPercentTotal(100);
        wait->zippingFile(QString(), 100);
        wait->finish();
        return result;
    };

    const QString dumpFile = extractDump(archivePath, workFolder, wait.get());
    if (dumpFile.isEmpty() || clientProgram().isEmpty())
        return finish(NotStarted);

    // The client runs the script statement by statement and stops at its first error, with the
    // tables before it already replaced: a copy of the database as it is now makes that undoable.
    KVIniNormalConfig settings;
    const QString backupDir = settings.AutobackupDBDir;
    QDir().mkdir(backupDir);
    QString copy;
    if (!QFileInfo(backupDir).isDir() || !writeArchive(mainWindow, backupDir, wait.get(), &copy))
        return finish(NoSafetyCopy);
    if (safetyArchive)
        *safetyArchive = copy;
    const QStringList tablesBefore = tableNames();

    wait->setFileProgressVisible(false);
    // The copy stays in the backup folder as an ordinary backup of the state before the restore.
    if (runClient(mainWindow, dumpFile, wait.get()))
        return finish(Restored);

    qWarning() << "restore failed; putting back the copy" << copy;
    const QString copyDump = extractDump(copy, workFolder, wait.get());
    if (!copyDump.isEmpty() && dropTablesNotIn(tablesBefore) && runClient(mainWindow, copyDump, wait.get())
        && sameTables(tableNames(), tablesBefore))
        return finish(RolledBack);
    qWarning() << "the copy taken before the restore could not be put back:" << copy;
    return finish(Broken);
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

    QString copy;
    switch (restoreFromArchive(mainWindow, archive, &copy)) {
    case Restored:
        break;
    case NotStarted:
        KVMessage::warning(mainWindow, tr("tip"), tr("fail to restore database from file %1.").arg(archive));
        if (mainWindow)
            mainWindow->show();
        return;
    case NoSafetyCopy:
        KVMessage::warning(mainWindow, tr("tip"),
            tr("fail to restore database from file %1: no copy of the current database could be written to the "
               "backup folder first, so nothing was changed.")
                .arg(archive));
        if (mainWindow)
            mainWindow->show();
        return;
    case RolledBack:
        KVMessage::warning(mainWindow, tr("tip"),
            tr("fail to restore database from file %1. The database was put back as it was before the restore, "
               "from the copy %2.")
                .arg(archive, copy));
        if (mainWindow)
            mainWindow->show();
        return;
    case Broken:
        // Working on from here would build on missing tables: the program ends instead.
        if (clearReadyFlag)
            clearReadyFlag();
        KVMessage::critical(mainWindow, tr("tip"),
            tr("fail to restore database from file %1, and the database could not be put back from the copy %2 "
               "either. The program ends now; restore that copy before working again.")
                .arg(archive, copy));
        QApplication::closeAllWindows();
        QCoreApplication::exit(1);
        return;
    }
    if (clearReadyFlag)
        clearReadyFlag();
    KVMessage::information(mainWindow, tr("tip"), tr("database restore success.restart software please."));
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}
