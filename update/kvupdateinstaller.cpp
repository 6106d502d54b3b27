#include "kvupdateinstaller.h"

#include "kvglobal.h"
#include "kvupdatefilelist.h"
#include "kvzlib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace KVUpdate {

Installer::Installer(const QString& appDir, QObject* parent)
    : QObject(parent)
    , m_appDir(appDir)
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
    const int total = items.size() * 2;
    QStringList unpacked;
    bool ok = unpackAll(items, unpacked, total) && replaceAll(items, unpacked, total);
    if (!ok)
        rollBack();
    else {
        for (const Step& step : qAsConst(m_steps)) {
            if (!step.backup.isEmpty())
                QFile::remove(step.backup);
        }
    }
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

bool Installer::replaceAll(const QList<Item>& items, const QStringList& unpacked, int total)
{
    for (int i = 0; i < items.size(); ++i) {
        emit progress((items.size() + i) * 100 / total);
        Step step;
        step.target = m_appDir + items.at(i).target;
        const QFileInfo target(step.target);
        if (target.exists() || target.isSymLink()) {
            step.backup = step.target + QStringLiteral(".kvtmp");
            // A replaced program stays runnable: the new file takes the old one's permissions.
            const QFileDevice::Permissions permissions = QFile::permissions(step.target);
            QFile::remove(step.backup);
            if (!QFile::rename(step.target, step.backup))
                return fail(QStringLiteral("升级失败！无法升级文件！") + step.target);
            m_steps.append(step);
            QFile::setPermissions(unpacked.at(i), permissions);
            if (!QFile::rename(unpacked.at(i), step.target))
                return fail(QStringLiteral("升级失败！升级过程中无法复制文件！") + step.target);
            m_steps.last().placed = true;
            continue;
        }
        // Remember which folders are new, so that a roll-back leaves none behind.
        QString folder = target.absolutePath();
        while (!QFileInfo::exists(folder) && folder.startsWith(m_appDir)) {
            step.createdFolders.append(folder);
            folder = QFileInfo(folder).absolutePath();
        }
        m_steps.append(step);
        if (!QDir().mkpath(target.absolutePath()) || !QFile::rename(unpacked.at(i), step.target))
            return fail(QStringLiteral("升级失败！升级过程中无法复制文件！") + items.at(i).download);
        m_steps.last().placed = true;
    }
    return true;
}

void Installer::rollBack()
{
    for (int i = m_steps.size() - 1; i >= 0; --i) {
        const Step& step = m_steps.at(i);
        if (step.placed)
            QFile::remove(step.target);
        if (!step.backup.isEmpty())
            QFile::rename(step.backup, step.target);
        for (const QString& folder : step.createdFolders)
            QDir().rmdir(folder);
    }
    m_steps.clear();
}

} // namespace KVUpdate
