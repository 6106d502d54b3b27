#include "kvupdatejournal.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const int kFormat = 1;

QString partName() { return KVUpdateJournal::fileName() + QStringLiteral(".part"); }

// A path the journal may name: relative, inside the program folder, nothing to climb out with.
bool isInside(const QString& relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// A file, or a link (also one that leads nowhere).
bool isThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
// Two names of one file (hard links), not two files with the same content.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa;
    struct stat sb;
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0
        && ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}
} // namespace

KVUpdateJournal::KVUpdateJournal(const QString& appDir)
    : m_appDir(appDir)
{
}

KVUpdateJournal::~KVUpdateJournal() = default;

QString KVUpdateJournal::fileName() { return QStringLiteral("kvupdate-journal.json"); }
QString KVUpdateJournal::lockFileName() { return QStringLiteral("kvupdate-journal.lock"); }
QString KVUpdateJournal::backupName(const QString& target) { return target + QStringLiteral(".kvtmp"); }
QString KVUpdateJournal::stagedName(const QString& target) { return target + QStringLiteral(".kvnew"); }

QStringList KVUpdateJournal::reservedNames() { return { fileName(), partName(), lockFileName() }; }

QString KVUpdateJournal::path() const { return m_appDir + fileName(); }

bool KVUpdateJournal::exists() const { return isThere(path()); }

bool KVUpdateJournal::lock()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock.reset(new QLockFile(m_appDir + lockFileName()));
    // An install may take long: only a holder that is no longer running loses the lock.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

void KVUpdateJournal::unlock() { m_lock.reset(); }

bool KVUpdateJournal::isLockedElsewhere() const
{
    return m_lock && !m_lock->isLocked() && m_lock->error() == QLockFile::LockFailedError;
}

bool KVUpdateJournal::renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void KVUpdateJournal::syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool KVUpdateJournal::write(const QList<Step>& steps, State state)
{
    QJsonArray list;
    for (const Step& step : steps) {
        list.append(QJsonObject { { QStringLiteral("target"), step.target },
            { QStringLiteral("replaces"), step.replaces },
            { QStringLiteral("folders"), QJsonArray::fromStringList(step.createdFolders) } });
    }
    const QJsonObject root { { QStringLiteral("format"), kFormat },
        { QStringLiteral("state"),
            state == Complete ? QStringLiteral("complete") : QStringLiteral("installing") },
        { QStringLiteral("steps"), list } };
    const QByteArray data = QJsonDocument(root).toJson();

    const QString part = m_appDir + partName();
    QFile::remove(part);
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Only the installing user reads or changes what decides which files move.
    const bool ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(data) == data.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!ok || file.error() != QFileDevice::NoError || !renameOver(part, path())) {
        QFile::remove(part);
        return false;
    }
    syncFolder(m_appDir);
    return true;
}

bool KVUpdateJournal::read(QList<Step>& steps, State& state) const
{
    steps.clear();
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QString stateText = root.value(QLatin1String("state")).toString();
    if (root.value(QLatin1String("format")).toInt() != kFormat
        || (stateText != QLatin1String("installing") && stateText != QLatin1String("complete")))
        return false;
    state = stateText == QLatin1String("complete") ? Complete : Installing;
    for (const QJsonValue& value : root.value(QLatin1String("steps")).toArray()) {
        const QJsonObject o = value.toObject();
        Step step;
        step.target = o.value(QLatin1String("target")).toString();
        step.replaces = o.value(QLatin1String("replaces")).toBool();
        for (const QJsonValue& folder : o.value(QLatin1String("folders")).toArray())
            step.createdFolders.append(folder.toString());
        if (!isInside(step.target))
            return false;
        for (const QString& folder : qAsConst(step.createdFolders)) {
            if (!isInside(folder) || !step.target.startsWith(folder + QLatin1Char('/')))
                return false;
        }
        steps.append(step);
    }
    return true;
}

bool KVUpdateJournal::removeIfThere(const QString& relative)
{
    const QString file = m_appDir + relative;
    if (!isThere(file) || QFile::remove(file))
        return true;
    m_failures.append(file);
    return false;
}

bool KVUpdateJournal::settle(const QList<Step>& steps, State state)
{
    m_failures.clear();
    bool ok = true;
    for (int i = steps.size() - 1; i >= 0; --i) {
        const Step& step = steps.at(i);
        const QString target = m_appDir + step.target;
        const QString backup = m_appDir + backupName(step.target);
        if (state == Complete) {
            ok = removeIfThere(backupName(step.target)) && ok;
        } else if (step.replaces) {
            // The backup exists only once it is whole; its rename overwrites whatever stands at
            // the target, the new file or a piece of one.
            // Still the old file itself (killed before the new one took the name): a rename of
            // one file onto itself does nothing, so the second name is removed instead.
            if (isThere(backup)
                && !(sameFile(backup, target) ? QFile::remove(backup) : renameOver(backup, target))) {
                m_failures.append(target);
                ok = false;
            }
        } else {
            ok = removeIfThere(step.target) && ok;
        }
        ok = removeIfThere(stagedName(step.target)) && ok;
        ok = removeIfThere(backupName(step.target) + QStringLiteral(".part")) && ok;
        if (state == Installing) {
            for (const QString& folder : step.createdFolders)
                QDir(m_appDir).rmdir(folder); // stays when something else was put there
        }
        syncFolder(QFileInfo(target).absolutePath());
    }
    if (!ok)
        return false;
    // Only now: the journal is what tells the next start which backups must not be lost.
    if (exists() && !QFile::remove(path())) {
        m_failures.append(path());
        return false;
    }
    QFile::remove(m_appDir + partName());
    syncFolder(m_appDir);
    return true;
}

KVUpdateJournal::Recovery KVUpdateJournal::recover(const QString& appDir)
{
    KVUpdateJournal journal(appDir);
    const bool traces = journal.exists() || isThere(appDir + partName()) || isThere(appDir + lockFileName());
    if (!traces)
        return NothingToRecover;
    // Told once everything is done, the lock released too.
    auto done = [&journal](Recovery result, const QString& what) {
        journal.unlock();
        qWarning().noquote() << "update journal:" << what;
        return result;
    };
    if (!journal.lock()) {
        if (journal.isLockedElsewhere())
            return done(Busy, QStringLiteral("an install is under way; left alone"));
        return done(RecoveryFailed, QStringLiteral("its lock cannot be taken: ") + appDir + lockFileName());
    }
    if (!journal.exists()) {
        // Cut short before the journal was in place: nothing in the program folder changed.
        QFile::remove(appDir + partName());
        return done(NothingToRecover, QStringLiteral("an install was cut short before it changed anything"));
    }
    QList<Step> steps;
    State state = Installing;
    if (!journal.read(steps, state))
        return done(
            RecoveryFailed, QStringLiteral("it cannot be read and is left as it is: ") + journal.path());
    if (!journal.settle(steps, state)) {
        return done(RecoveryFailed,
            QStringLiteral("an install that was cut short could not be settled completely: ")
                + journal.failures().join(QStringLiteral(", ")));
    }
    return done(Recovered,
        state == Complete ? QStringLiteral("an install that was cut short at its end was completed")
                          : QStringLiteral("an install that was cut short was rolled back"));
}
