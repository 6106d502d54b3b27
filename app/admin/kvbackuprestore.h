#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

/**
 * Backup of the whole database into a password-protected archive and its restore, run on behalf
 * of the main window: the main window stays hidden and a wait window follows the work.
 *
 * A backup is the dump program's text, packed as the single entry "db.dat" of "yyyyMMddhhmmss.bak"
 * in the backup folder of settings.ini (with "-2", "-3" … added when that second has one already). A restore feeds that entry to the client program.
 */
class KVBackupRestore : public QObject {
    Q_OBJECT
public:
    /** One backup; with showResult the outcome is told in a message box. True when the archive was written.
     */
    static bool backupDatabase(QWidget* mainWindow, bool showResult);
    /** The backup button: permission check, backupDatabase with messages, then the main window comes back. */
    static void onBackupDatabase(QWidget* mainWindow);
    /**
     * The restore button: permission check, archive choice, confirmation, the restore. After a
     * successful restore clearReadyFlag runs (so closing neither asks nor backs up), the user is told
     * to restart, every window closes and the event loop ends with 0. After a failure the user is
     * told and the main window comes back.
     */
    static void onRestoreDatabase(QWidget* mainWindow, const std::function<void()>& clearReadyFlag);
    enum RestoreResult {
        Restored,
        /** The archive held no complete dump (or no client program): nothing was touched. */
        NotStarted,
        /** No copy of the current database could be written first: nothing was touched. */
        NoSafetyCopy,
        /** The restore failed and the copy taken before it was put back. */
        RolledBack,
        /** The restore failed and the copy could not be put back: the database is damaged. */
        Broken,
    };
    /**
     * Steps of the restore after the confirmation. A copy of the current database is written to the
     * backup folder first (where it stays, as an ordinary backup) and is put back when the restore
     * fails; safetyArchive names that copy.
     */
    static RestoreResult restoreFromArchive(
        QWidget* mainWindow, const QString& archivePath, QString* safetyArchive = nullptr);

    /** The archive password: the MD5 hex of the build's backup-password text. */
    static QString archivePassword();
    static QString archiveFileName(const QDateTime& when);
    /** The MySQL programs: the program folder first, then the PATH; empty when neither has it. */
    static QString dumpProgram();
    static QString clientProgram();
    /** True when the file ends with the dump program's closing line. */
    static bool isCompleteDump(const QString& path);
    /** The folder a restore unpacks into. */
    static QString restoreWorkFolder();
};
