#pragma once

#include "kvcommon_global.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

/**
 * The record of an update install in the program folder, so that an install cut short (a power
 * cut, a forced end, a crash) never leaves a mix of old and new files.
 *
 * The update program writes it before the first file of the program folder changes and removes it
 * once the install is complete or rolled back. While it exists, each replaced target's old file is
 * kept as target + ".kvtmp" and each new file waits as target + ".kvnew" beside its target. Every
 * start of the update program and of the main program calls recover() first: an install still
 * marked as running is rolled back (every old file back, every added file and folder gone), one
 * marked complete only loses its backups.
 *
 * The lock file beside it is held for the whole install: recover() leaves the journal alone while
 * a running program holds it, and takes it over from a program that ended without releasing it.
 */
class KVCOMMON_EXPORT KVUpdateJournal {
public:
    struct Step {
        QString target; ///< path relative to the program folder
        bool replaces = false; ///< the target existed; its old file is kept as backupName(target)
        QStringList createdFolders; ///< folders made for a new target, relative, deepest first
    };
    enum State { Installing, Complete };
    enum Recovery {
        NothingToRecover,
        Recovered,
        Busy, ///< a running program holds the lock: an install is under way
        RecoveryFailed ///< some step could not be undone; the journal stays for the next start
    };

    /** appDir: the program folder, with a trailing "/". */
    explicit KVUpdateJournal(const QString& appDir);
    ~KVUpdateJournal();

    static QString fileName();
    static QString lockFileName();
    static QString backupName(const QString& target);
    static QString stagedName(const QString& target);
    /** Names a list of update files must never use as a target. */
    static QStringList reservedNames();

    QString path() const;
    bool exists() const;

    /** Takes the install lock; false when another running program holds it or it cannot be made. */
    bool lock();
    void unlock();
    /** After a failed lock(): true when another running program holds it (an install under way). */
    bool isLockedElsewhere() const;

    /** Replaces the journal at once (a new file written beside it, then renamed over), owner-only. */
    bool write(const QList<Step>& steps, State state);
    /** False when the journal cannot be read or names a path outside the program folder. */
    bool read(QList<Step>& steps, State& state) const;

    /**
     * Brings the recorded steps to an end under the lock: Installing puts every old file back and
     * removes every added one, Complete removes the backups. The journal goes only when every
     * step succeeded; what failed is in failures().
     */
    bool settle(const QList<Step>& steps, State state);
    QStringList failures() const { return m_failures; }

    /** Settles an install that a program left behind; for the start of both programs. */
    static Recovery recover(const QString& appDir);

    /** Renames from over to, replacing what is there in one step (never a moment without to). */
    static bool renameOver(const QString& from, const QString& to);
    /** Writes what a folder lists (new, renamed and removed names) through to the disk. */
    static void syncFolder(const QString& folder);

private:
    KVUpdateJournal(const KVUpdateJournal&) = delete;
    KVUpdateJournal& operator=(const KVUpdateJournal&) = delete;

    bool removeIfThere(const QString& relative);

    QString m_appDir;
    std::unique_ptr<QLockFile> m_lock;
    QStringList m_failures;
};
