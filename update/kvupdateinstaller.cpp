#include "kvupdateinstaller.h"

#include "kvglobal.h"
#include "kvupdatefilelist.h"
#include "kvzlib.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace KVUpdate {

namespace {
    const QString kCannotMove = QStringLiteral("升级失败！无法升级文件！");
    const QString kCannotCopy = QStringLiteral("升级失败！升级过程中无法复制文件！");
    const qint64 kCopyChunk = 1 << 20;

    std::function<void(const QString&)>& stepHook()
    {
        static std::function<void(const QString&)> hook;
        return hook;
    }

    void beforeChange(const QString& what)
    {
        if (stepHook())
            stepHook()(what);
    }

    bool isThere(const QString& path)
    {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    }

    // Every byte written and on the disk, or false; a file that failed half-way is the caller's
    // to remove.
    bool copyWhole(const QString& from, const QString& to, QFileDevice::Permissions permissions)
    {
        QFile in(from);
        QFile out(to);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        const qint64 size = in.size();
        qint64 written = 0;
        while (written < size) {
            // The first piece ends half-way, so that a kill can find a file half-written.
            const qint64 half = size / 2;
            const qint64 piece = qMin(kCopyChunk, written < half ? half - written : size - written);
            const QByteArray data = in.read(piece);
            if (data.isEmpty() || out.write(data) != data.size() || !out.flush())
                return false;
            written += data.size();
            if (written == half)
                beforeChange(QStringLiteral("half of ") + to);
        }
        const bool synced = ::fsync(out.handle()) == 0;
        out.close();
        return synced && out.error() == QFileDevice::NoError && out.setPermissions(permissions);
    }
} // namespace

void Installer::setStepHook(const std::function<void(const QString&)>& hook) { stepHook() = hook; }

Installer::Installer(const QString& appDir, QObject* parent)
    : QObject(parent)
    , m_appDir(appDir)
    , m_journal(appDir)
{
}

QString Installer::tmpFolder() const { return m_appDir + workFolderName() + QStringLiteral("/tmp"); }

bool Installer::fail(const QString& text)
{
    m_failure = text;
    return false;
}

bool Installer::install(const QList<Item>& items)
{
    m_failure.clear();
    m_steps.clear();
    m_journalWritten = false;
    const int total = items.size() * 2;
    QStringList unpacked;
    bool ok = unpackAll(items, unpacked, total);
    if (ok && !m_journal.lock()) {
        ok = fail(m_journal.isLockedElsewhere()
                ? QStringLiteral("升级失败！另一个升级程序正在升级！")
                : QStringLiteral("升级失败！无法写入升级记录！") + m_journal.path());
    }
    if (ok && m_journal.exists()) {
        // Left by an install that was cut short and could not be settled at the start.
        QList<KVUpdateJournal::Step> left;
        KVUpdateJournal::State state = KVUpdateJournal::Installing;
        if (!m_journal.read(left, state) || !m_journal.settle(left, state))
            ok = fail(QStringLiteral("升级失败！上次未完成的升级无法恢复！") + m_journal.path());
    }
    ok = ok && plan(items);
    if (ok) {
        beforeChange(QStringLiteral("the journal"));
        m_journalWritten = m_journal.write(m_steps, KVUpdateJournal::Installing);
        if (!m_journalWritten)
            ok = fail(QStringLiteral("升级失败！无法写入升级记录！") + m_journal.path());
    }
    ok = ok && stageAll(items, unpacked, total) && replaceAll(items);
    if (ok) {
        // From here on a cut-short install goes forward: every new file is in place.
        beforeChange(QStringLiteral("the journal marked complete"));
        if (!m_journal.write(m_steps, KVUpdateJournal::Complete))
            ok = fail(QStringLiteral("升级失败！无法写入升级记录！") + m_journal.path());
    }
    if (ok) {
        beforeChange(QStringLiteral("the backups"));
        // A backup that cannot go now stays named in the journal; the next start removes it.
        if (!m_journal.settle(m_steps, KVUpdateJournal::Complete))
            qWarning() << "backups of the replaced files remain:" << m_journal.failures();
    } else {
        rollBack();
    }
    m_journal.unlock();
    emit progress(100);
    KVGlobal::removeDir(tmpFolder());
    QDir().rmdir(tmpFolder());
    return ok;
}

bool Installer::unpackAll(const QList<Item>& items, QStringList& unpacked, int total)
{
    // Each archive in a folder of its own: two archives may hold entries of one name.
    KVZlib zip;
    for (int i = 0; i < items.size(); ++i) {
        emit progress(i * 100 / total);
        const QString& download = items.at(i).download;
        if (!QFileInfo(download).isFile())
            return fail(QStringLiteral("升级失败！升级过程中文件丢失！") + download);
        const QString file
            = zip.extractOneFile(download, tmpFolder() + QLatin1Char('/') + QString::number(i), QString());
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return fail(QStringLiteral("升级失败！解压文件时发生错误！") + download);
        unpacked.append(file);
    }
    return true;
}

bool Installer::plan(const QList<Item>& items)
{
    for (const Item& item : items) {
        KVUpdateJournal::Step step;
        step.target = item.target;
        const QString target = m_appDir + item.target;
        step.replaces = isThere(target);
        // Leftovers of an earlier run that no journal names any more.
        if (step.replaces) {
            const QString backup = KVUpdateJournal::backupName(target);
            for (const QString& stale : { backup, backup + QStringLiteral(".part") }) {
                if (isThere(stale) && !QFile::remove(stale))
                    return fail(kCannotMove + target);
            }
        }
        const QString staged = KVUpdateJournal::stagedName(target);
        if (isThere(staged) && !QFile::remove(staged))
            return fail(kCannotCopy + target);
        if (!step.replaces) {
            // Remember which folders are new, so that a roll-back leaves none behind.
            QString folder = QFileInfo(target).absolutePath();
            while (folder.startsWith(m_appDir) && !QFileInfo::exists(folder)) {
                step.createdFolders.append(folder.mid(m_appDir.size()));
                folder = QFileInfo(folder).absolutePath();
            }
        }
        m_steps.append(step);
    }
    return true;
}

bool Installer::stageAll(const QList<Item>& items, const QStringList& unpacked, int total)
{
    // Beside its target, so that putting it in place is a rename within one file system.
    for (int i = 0; i < items.size(); ++i) {
        emit progress((items.size() + i) * 100 / total);
        const KVUpdateJournal::Step& step = m_steps.at(i);
        const QString target = m_appDir + step.target;
        const QString failure = kCannotCopy + (step.replaces ? target : items.at(i).download);
        // A replaced program stays runnable: the new file takes the old one's permissions.
        const QFileDevice::Permissions permissions
            = QFile::permissions(step.replaces ? target : unpacked.at(i));
        if (!step.replaces && !QDir().mkpath(QFileInfo(target).absolutePath()))
            return fail(failure);
        const QString staged = KVUpdateJournal::stagedName(target);
        beforeChange(QStringLiteral("the copy of ") + step.target);
        if (!copyWhole(unpacked.at(i), staged, permissions)) {
            QFile::remove(staged);
            return fail(failure);
        }
    }
    return true;
}

bool Installer::keepBackup(const QString& target)
{
    const QString backup = KVUpdateJournal::backupName(target);
    // A second name of the old file: no moment without the target, and no room needed.
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) == 0)
        return true;
    // A file system without hard links: a whole copy, under its name only once complete.
    const QString part = backup + QStringLiteral(".part");
    if (copyWhole(target, part, QFile::permissions(target)) && KVUpdateJournal::renameOver(part, backup))
        return true;
    QFile::remove(part);
    return false;
}

bool Installer::replaceAll(const QList<Item>& items)
{
    QSet<QString> folders;
    for (int i = 0; i < items.size(); ++i) {
        const KVUpdateJournal::Step& step = m_steps.at(i);
        const QString target = m_appDir + step.target;
        if (step.replaces) {
            beforeChange(QStringLiteral("the backup of ") + step.target);
            if (!keepBackup(target))
                return fail(kCannotMove + target);
        }
        beforeChange(QStringLiteral("the new ") + step.target);
        if (!KVUpdateJournal::renameOver(KVUpdateJournal::stagedName(target), target))
            return fail(kCannotCopy + (step.replaces ? target : items.at(i).download));
        folders.insert(QFileInfo(target).absolutePath());
    }
    for (const QString& folder : qAsConst(folders))
        KVUpdateJournal::syncFolder(folder);
    return true;
}

void Installer::rollBack()
{
    // Before the journal was in place nothing of the program folder had changed.
    if (m_journalWritten && !m_journal.settle(m_steps, KVUpdateJournal::Installing))
        qWarning() << "the roll-back is left to the next start; not yet undone:" << m_journal.failures();
    m_steps.clear();
}

} // namespace KVUpdate
