/*
 * Gathers helpers for paths, file facts, JSON, digests, values shared across the process and the
 * version file. The settings and version files both hang off getAppPath, and folders are returned
 * with a trailing slash so that a file name can be appended directly. The token, software name and
 * refresh flag live in memory only and are gone when the process ends. Unreadable files and
 * unparsable text give empty or zero results.
 */
#include "kvglobal.h"

#include "kvbuildconfig.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QUuid>
#include <QWidget>

#include <cmath>

namespace {
QString g_accessToken;
QString g_softwareName;
bool g_refreshTokenOK = false;

// Accepts either kind of slash and adds one only when it is missing, so "C:/kv" becomes "C:/kv/".
// An empty folder would become "/".
QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

QString versionFileName()
{
    return KVGlobal::getAppPath() + QStringLiteral("kvver.ini");
}

const char kVersionGroup[] = "KVVersion";
} // namespace

QString KVGlobal::getAppPath()
{
    // The override lets each test run in a private program folder; it is read once.
    static const QString overridden = QString::fromLocal8Bit(qgetenv("KV_APP_DIR"));
    if (!overridden.isEmpty())
        return withTrailingSlash(QDir::fromNativeSeparators(overridden));
    // Without the override a QCoreApplication must already exist, since Qt takes the folder from
    // it.
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

QString KVGlobal::getAppSettingsFileName()
{
    return getAppPath() + QStringLiteral("settings.ini");
}

QString KVGlobal::getFilePath(const QString &path)
{
    // A relative path is resolved against the current directory first. The result is the
    // containing folder: "/a/b.txt" gives "/a/".
    return withTrailingSlash(QFileInfo(path).absolutePath());
}

QString KVGlobal::getShortFileName(const QString &path, bool withExtension)
{
    const QString name = QFileInfo(path).fileName();
    if (withExtension)
        return name;
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A name whose only dot comes first,
    // such as ".profile", gives an empty string.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString KVGlobal::getFileExt(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The extension comes without its dot, "gz" for "a.tar.gz", and is empty when the name has no
    // dot.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

qint64 KVGlobal::getFileLength(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QString KVGlobal::getFileLengthString(qint64 n)
{
    // The limits are 64-bit because tib does not fit in a 32-bit int.
    const qint64 kib = 1024, mib = kib * 1024, gib = mib * 1024, tib = gib * 1024;
    if (n < kib)
        return QString::number(n) + QLatin1Char('B');
    // Integer division cuts the fraction here, so 1536 gives "1K", while the larger units keep one
    // decimal: 1572864 gives "1.5M".
    if (n < mib)
        return QString::number(n / kib) + QLatin1Char('K');
    if (n < gib)
        return QString::number(double(n) / double(mib), 'f', 1) + QLatin1Char('M');
    if (n < tib)
        return QString::number(double(n) / double(gib), 'f', 1) + QLatin1Char('G');
    return QString::number(double(n) / double(tib), 'f', 1) + QLatin1Char('T');
}

QByteArray KVGlobal::getFileContent(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks the same to the caller as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QJsonObject KVGlobal::getJsonObjectFromString(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that fails to parse and text holding an array both end as an empty object.
    return doc.isObject() ? doc.object() : QJsonObject();
}

QJsonArray KVGlobal::getJsonArrayFromString(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

QString KVGlobal::getStringFromJsonObject(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString KVGlobal::getGuid()
{
    // Id128 gives 32 hex digits without braces or hyphens.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString KVGlobal::MD5String(const QString &text)
{
    // The digest covers the UTF-8 bytes of the text and is returned as 32 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString KVGlobal::FileMD5String(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "FileMD5String file open error.";
        return QString();
    }
    // Reading in blocks keeps a large file from being held in memory whole.
    const qint64 blockSize = 4931584;
    const qint64 total = file.size();
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 done = 0;
    while (done < total) {
        // The size was taken before the loop, so bytes appended meanwhile are not read.
        const QByteArray block = file.read(qMin(blockSize, total - done));
        if (block.isEmpty()) // the file got shorter while we read it: digest what we have
            break;
        hash.addData(block);
        done += block.size();
    }
    file.close();
    return QString::fromLatin1(hash.result().toHex());
}

int KVGlobal::doubleToInt(double value)
{
    // Halves round upwards, also below zero: 2.5 gives 3, and -2.5 has floor -3 with a rest of
    // 0.5, so it gives -2. The rounded value must fit in an int.
    const double f = std::floor(value);
    return int(value - f >= 0.5 ? f + 1 : f);
}

QWidget *KVGlobal::getAppMainWindowWidget()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets) {
        // The window is found by its exact class name, so renaming that class would make this
        // return null without a compile error. Hidden windows are passed over.
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("MainWindow"))
            return w;
    }
    return nullptr;
}

QString KVGlobal::getAppAccessToken() { return g_accessToken; }
void KVGlobal::setAppAccessToken(const QString &token) { g_accessToken = token; }
QString KVGlobal::getAppSoftName() { return g_softwareName; }
void KVGlobal::setAppSoftName(const QString &name) { g_softwareName = name; }
bool KVGlobal::getAppRefreshedToken() { return g_refreshTokenOK; }
void KVGlobal::setAppRefreshedToken(bool refreshed) { g_refreshTokenOK = refreshed; }

int KVGlobal::readSoftVersion(int &softPort, QString &softName, QString &updateSoftPathName)
{
    QSettings ini(versionFileName(), QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kVersionGroup));
    // A missing file or key reads as version 0, port 0 and empty names, so the out parameters are
    // set in each case.
    const int version = ini.value(QStringLiteral("Version"), 0).toInt();
    softPort = ini.value(QStringLiteral("SoftPort"), 0).toInt();
    softName = ini.value(QStringLiteral("SoftName"), QString()).toString();
    updateSoftPathName = ini.value(QStringLiteral("UpdateSoftPathName"), QString()).toString();
    ini.endGroup();
    return version;
}

void KVGlobal::writeSoftUpdateInfo(int softPort, const QString &softName, const QString &updateSoftPathName)
{
    QSettings ini(versionFileName(), QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kVersionGroup));
    // Version is left as it stands; writeSoftVersion sets it separately, so the two can be called
    // in either order. QSettings writes pending changes to disk when ini is destroyed.
    ini.setValue(QStringLiteral("SoftPort"), softPort);
    ini.setValue(QStringLiteral("SoftName"), softName);
    ini.setValue(QStringLiteral("UpdateSoftPathName"), updateSoftPathName);
    ini.endGroup();
}

void KVGlobal::writeSoftVersion(int version)
{
    QSettings ini(versionFileName(), QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kVersionGroup));
    ini.setValue(QStringLiteral("Version"), version);
    ini.endGroup();
}

QString KVGlobal::getSoftServerHttpProtocol()
{
    return QStringLiteral("https://");
}

QString KVGlobal::getSoftServerDomain()
{
    // KV_VENDOR_HOST must be a string literal, because QStringLiteral builds its text at compile
    // time.
    return QStringLiteral(KV_VENDOR_HOST);
}

QString KVGlobal::getSoftUpdateServerDomain()
{
    // Updates follow the main server's host, so changing that one moves both.
    return getSoftServerDomain();
}

QString KVGlobal::getSoftUpdateServerPort()
{
    return QStringLiteral("7377");
}
