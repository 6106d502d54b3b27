/*
 * Turns the service's JSON reply into a list of downloads, or refuses it as a whole. Rows are
 * checked in turn: field types first, then the download name, the target path, the address, and
 * last any clash with rows already accepted. The target check looks at the disk, so its answer
 * holds for the program folder as it is at that moment. The first bad row ends the run, empties
 * the list and leaves a message.
 */
#include "kvupdatefilelist.h"

#include "kvupdatejournal.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace KVUpdate {

QString workFolderName() { return QStringLiteral("kvupdate-files"); }

namespace {
    bool hasForbiddenCharacter(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char(':'))
                return true;
        }
        return false;
    }

    // The files the update program itself keeps or reads: never a target.
    bool isProtected(const QString& relative)
    {
        const QString work = workFolderName();
        // Whole paths are compared, so sub/settings.ini is allowed; the added slash keeps
        // kvupdate-files2 from counting as the work folder.
        return relative == QLatin1String("kvver.ini") || relative == QLatin1String("settings.ini")
            || relative == work || relative.startsWith(work + QLatin1Char('/'))
            || KVUpdateJournal::reservedNames().contains(relative);
    }

    // JSON numbers arrive as doubles: 3.0 passes, while 3.5, -1 and the string "3" do not.
    bool isWholeNumber(const QJsonValue& value)
    {
        return value.isDouble() && value.toDouble() >= 0
            && value.toDouble() == double(qint64(value.toDouble()));
    }

    // Names the installer gives a target's files while it works.
    QStringList helperNames(const QString& target)
    {
        const QString backup = KVUpdateJournal::backupName(target);
        return { backup, backup + QLatin1String(".part"), KVUpdateJournal::stagedName(target) };
    }

    // The installer keeps an existing target's old file as "<target>.kvtmp", writes the new one
    // beside it first and creates the folders of a new one: a row whose target is another row's
    // folder or one of those names would undo that row's file.
    bool overlaps(const QStringList& a, const QStringList& b)
    {
        // Each list holds one row's path as listed and as resolved, so every mix of the two is
        // compared. lib overlaps lib/a.so but, thanks to the slash, not lib2; equal paths are left
        // to the duplicate check in parse().
        for (const QString& p : a) {
            for (const QString& q : b) {
                if (helperNames(p).contains(q) || helperNames(q).contains(p)
                    || q.startsWith(p + QLatin1Char('/')) || p.startsWith(q + QLatin1Char('/')))
                    return true;
            }
        }
        return false;
    }

    bool sameService(const QUrl& a, const QUrl& b)
    {
        // Makes a port left out equal to the scheme's default written out, such as 80 for http.
        const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
        return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
            && a.port(defaultPort) == b.port(defaultPort);
    }
} // namespace

bool FileList::isValidFileName(const QString& name)
{
    // Hex digits must be lower case, and no slash can match, so the name cannot point into another
    // folder.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\.[A-Za-z0-9]{1,8}$"));
    return pattern.match(name).hasMatch();
}

// reason starts with a general text, is replaced where more is known and is cleared on success.
// Use resolved only when the result is true.
bool FileList::isValidTarget(const QString& target, const QString& appDir, QString& resolved, QString& reason)
{
    reason = QStringLiteral("目标路径不合规");
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || hasForbiddenCharacter(target))
        return false;
    const QStringList parts = target.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // split() keeps empty parts, so a//b and a/ are refused here.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    if (isProtected(target)) {
        reason = QStringLiteral("目标是升级程序自己的文件");
        return false;
    }

    // Follow what exists of the path: a link may lead out of the program folder.
    const QString root = QFileInfo(appDir).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The path so far with links followed. If lib is a link to lib2 beside it, lib/a.so ends up as
    // lib2/a.so below root.
    QString real = root;
    for (int i = 0; i < parts.size(); ++i) {
        const QString next = real + QLatin1Char('/') + parts.at(i);
        const QFileInfo info(next);
        // exists() follows links, so a dangling one would otherwise pass below as a file yet to be
        // created.
        if (info.isSymLink() && !info.exists()) {
            reason = QStringLiteral("目标路径经过无效的链接");
            return false;
        }
        if (!info.exists()) {
            // Nothing is there yet, so the name is taken as it stands; with .. ruled out above, it
            // stays below the folder reached so far.
            real = next;
            continue;
        }
        real = info.canonicalFilePath();
        // The slash matters: with root /opt/kv, /opt/kv2 must not pass.
        if (real != root && !real.startsWith(root + QLatin1Char('/'))) {
            reason = QStringLiteral("目标路径指向程序目录之外");
            return false;
        }
        if (i + 1 < parts.size() && !QFileInfo(real).isDir())
            return false;
    }
    if (real == root || QFileInfo(real).isDir()) {
        reason = QStringLiteral("目标是已有的文件夹");
        return false;
    }
    resolved = real.mid(root.size() + 1);
    // Checked again, as a link of another name may lead to settings.ini.
    if (isProtected(resolved)) {
        reason = QStringLiteral("目标是升级程序自己的文件");
        return false;
    }
    reason.clear();
    return true;
}

FileList::Result FileList::parse(const QString& reply, const QString& base, const QString& appDir)
{
    m_entries.clear();
    m_error.clear();
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    if (reply.isEmpty() || !doc.isArray() || doc.array().isEmpty())
        return NoList;

    const QUrl baseUrl(base + QLatin1Char('/'));
    QSet<QString> names;
    QSet<QString> targets;
    QList<QStringList> paths; // each row's target as listed and as resolved
    const QJsonArray rows = doc.array();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows.at(i).toObject();
        const QJsonValue target = o.value(QLatin1String("desc_path_filename"));
        const QJsonValue fileName = o.value(QLatin1String("file_name"));
        const QJsonValue url = o.value(QLatin1String("download_url"));
        const QJsonValue createdAt = o.value(QLatin1String("CreatedAt"));
        // Drops the rows accepted so far, so that no partial list gets out, and hands back BadRow
        // for parse() to return.
        auto refuse = [&](const QString& reason) {
            QString what = target.toString();
            if (what.isEmpty())
                what = fileName.toString();
            m_error = QStringLiteral("第%1项（%2）：%3").arg(i + 1).arg(what, reason);
            m_entries.clear();
            return BadRow;
        };
        // Has to come first: a field of the wrong type would read as 0 or an empty string further
        // down.
        if (!rows.at(i).isObject() || !isWholeNumber(o.value(QLatin1String("ID"))) || !target.isString()
            || !isWholeNumber(o.value(QLatin1String("file_size"))) || !fileName.isString()
            || !isWholeNumber(o.value(QLatin1String("version"))) || !url.isString() || !createdAt.isString())
            return refuse(QStringLiteral("缺少字段或字段类型不对"));
        if (!isValidFileName(fileName.toString()))
            return refuse(QStringLiteral("下载文件名不合规"));
        QString resolved;
        QString reason;
        if (!isValidTarget(target.toString(), appDir, resolved, reason))
            return refuse(reason);
        const QUrl relative(url.toString(), QUrl::StrictMode);
        // An absolute address, or one that starts with two slashes, replaces the base's host, so
        // the result is checked and not the text.
        const QUrl address = baseUrl.resolved(relative);
        if (url.toString().isEmpty() || !relative.isValid() || !address.isValid()
            || !sameService(address, baseUrl) || !address.userInfo().isEmpty())
            return refuse(QStringLiteral("下载地址不在升级服务器上"));
        if (names.contains(fileName.toString()))
            return refuse(QStringLiteral("下载文件名重复"));
        // Compared as resolved, so two paths that reach one file through a link count as the same.
        if (targets.contains(resolved))
            return refuse(QStringLiteral("目标文件重复"));
        const QStringList rowPaths { target.toString(), resolved };
        for (const QStringList& earlier : qAsConst(paths)) {
            if (overlaps(earlier, rowPaths))
                return refuse(QStringLiteral("目标与其他项的目标重叠"));
        }
        names.insert(fileName.toString());
        targets.insert(resolved);
        paths.append(rowPaths);

        FileEntry e;
        e.id = qint64(o.value(QLatin1String("ID")).toDouble());
        // The path as listed; the resolved one served only the checks.
        e.target = target.toString();
        e.size = qint64(o.value(QLatin1String("file_size")).toDouble());
        e.fileName = fileName.toString();
        e.version = qint64(o.value(QLatin1String("version")).toDouble());
        e.downloadUrl = address.toString(QUrl::FullyEncoded);
        e.createdAt = createdAt.toString();
        m_entries.append(e);
    }
    return Ok;
}

} // namespace KVUpdate
