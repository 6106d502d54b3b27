#include "kvininormalconfig.h"

#include "kvbuildconfig.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QMap>
#include <QSizeF>
#include <QTemporaryFile>

#include <cstdio>

namespace {
QPageSize sendoutPageSize(qreal width, qreal height, int unit)
{
    if (unit < int(QPageSize::Millimeter) || unit > int(QPageSize::Cicero))
        unit = int(QPageSize::Millimeter);
    return QPageSize(QSizeF(width, height), QPageSize::Unit(unit), QString(), QPageSize::FuzzyMatch);
}

// The password in clear, or empty when the stored text does not decipher to one: a wrong key or
// a damaged value gives bytes that are not UTF-8 (U+FFFD) or hold control characters, and such
// bytes must never reach the database login as a password.
QString decipherPassword(const QString &stored, const QString &key)
{
    if (stored.isEmpty())
        return QString();
    QString plain = KVGlobal::AES128DecodeBase64(stored, key);
    int end = plain.size();
    while (end > 0 && plain.at(end - 1).isNull()) // the zero padding of the last block
        --end;
    plain.truncate(end);
    for (const QChar c : qAsConst(plain)) {
        if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control)
            return QString();
    }
    return plain;
}

// Keeps the file holding the database password private to its owner.
void restrictToOwner(const QString &path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

KVIniNormalConfig::KVIniNormalConfig(QObject *parent)
    : QObject(parent)
    , AutobackupDB(true)
    , AutobackupDBDir(defaultBackupDir())
    , mysqlserverip(QStringLiteral("127.0.0.1"))
    , mysqlserverport(3306)
    , mysqlserverusername(QStringLiteral("root"))
    , LastSendoutPageSize(sendoutPageSize(2290, 1400, 0))
    , OrderPrintFontSize(12)
    , SendoutPrintFontSize(12)
{
    loadSettings();
}

QString KVIniNormalConfig::settingsKey()
{
    return QStringLiteral(KV_SETTINGS_KEY);
}

QString KVIniNormalConfig::defaultBackupDir()
{
    return KVGlobal::getAppPath() + QStringLiteral("dbbackup/");
}

void KVIniNormalConfig::loadSettings()
{
    QSettings ini(KVSofaGlobal::settingsFilePath(), QSettings::IniFormat);

    ini.beginGroup(QStringLiteral("NormalSettings"));
    AutobackupDB = ini.value(QStringLiteral("AutobackupDB"), true).toBool();
    QString dir = ini.value(QStringLiteral("AutobackupDBDir"), defaultBackupDir()).toString();
    if (!dir.endsWith(QLatin1Char('\\')) && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (dir == QLatin1String("/"))
        dir = defaultBackupDir();
    AutobackupDBDir = dir;
    LastLoginUser = ini.value(QStringLiteral("LastLoginUser"), QString()).toString();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("DBSettings"));
    mysqlserverip = ini.value(QStringLiteral("mysqlserverip"), QStringLiteral("127.0.0.1")).toString();
    mysqlserverport = ini.value(QStringLiteral("mysqlserverport"), 3306).toInt();
    mysqlserverusername = ini.value(QStringLiteral("mysqlserverusername"), QStringLiteral("root")).toString();
    const QString stored = ini.value(QStringLiteral("mysqlserverpassword"), QString()).toString();
    mysqlserverpassword = decipherPassword(stored, settingsKey());
    ini.endGroup();

    ini.beginGroup(QStringLiteral("PrintSettings"));
    LastOrderPrinter = ini.value(QStringLiteral("LastOrderPrinter"), QString()).toString();
    LastSendoutPrinter = ini.value(QStringLiteral("LastSendoutPrinter"), QString()).toString();
    // Fractions are kept, so Letter (8.5 x 11 in) reads back as it was written.
    bool widthOk = false;
    bool heightOk = false;
    const qreal width = ini.value(QStringLiteral("LastSendoutPGWidth"), 2290).toDouble(&widthOk);
    const qreal height = ini.value(QStringLiteral("LastSendoutPGHeight"), 1400).toDouble(&heightOk);
    const int unit = ini.value(QStringLiteral("LastSendoutUnit"), 0).toInt();
    // A side that is no number, or not above 0, is no paper at all (an invalid size is even saved
    // back as -1 by -1): the send-out paper falls back to its default.
    if (widthOk && heightOk && width > 0 && height > 0)
        LastSendoutPageSize = sendoutPageSize(width, height, unit);
    else
        LastSendoutPageSize = sendoutPageSize(2290, 1400, 0);
    OrderPrintFontSize = ini.value(QStringLiteral("OrderPrintFontSize"), 12).toInt();
    SendoutPrintFontSize = ini.value(QStringLiteral("SendoutPrintFontSize"), 12).toInt();
    ini.endGroup();
}

bool KVIniNormalConfig::saveSettings()
{
    const QString path = KVSofaGlobal::settingsFilePath();
    const QDateTime oldTime = QFileInfo(path).lastModified();
    // Every key of the file as it is now: keys this instance does not know stay as they are.
    QMap<QString, QVariant> values;
    {
        const QSettings current(path, QSettings::IniFormat);
        for (const QString &key : current.allKeys())
            values.insert(key, current.value(key));
    }
    values.insert(QStringLiteral("NormalSettings/AutobackupDB"), AutobackupDB ? 1 : 0);
    values.insert(QStringLiteral("NormalSettings/AutobackupDBDir"), AutobackupDBDir);
    values.insert(QStringLiteral("NormalSettings/LastLoginUser"), LastLoginUser);
    values.insert(QStringLiteral("DBSettings/mysqlserverip"), mysqlserverip);
    values.insert(QStringLiteral("DBSettings/mysqlserverport"), mysqlserverport);
    values.insert(QStringLiteral("DBSettings/mysqlserverusername"), mysqlserverusername);
    values.insert(QStringLiteral("DBSettings/mysqlserverpassword"),
                  mysqlserverpassword.isEmpty() ? QString()
                                                : KVGlobal::AES128EncodeBase64(mysqlserverpassword, settingsKey()));
    values.insert(QStringLiteral("PrintSettings/LastOrderPrinter"), LastOrderPrinter);
    values.insert(QStringLiteral("PrintSettings/LastSendoutPrinter"), LastSendoutPrinter);
    const QSizeF size = LastSendoutPageSize.definitionSize();
    values.insert(QStringLiteral("PrintSettings/LastSendoutPGWidth"), size.width());
    values.insert(QStringLiteral("PrintSettings/LastSendoutPGHeight"), size.height());
    values.insert(QStringLiteral("PrintSettings/LastSendoutUnit"), int(LastSendoutPageSize.definitionUnits()));
    values.insert(QStringLiteral("PrintSettings/OrderPrintFontSize"), OrderPrintFontSize);
    values.insert(QStringLiteral("PrintSettings/SendoutPrintFontSize"), SendoutPrintFontSize);

    // The new file is written beside the old one under names of its own (created owner-only,
    // before the password goes in) and replaces it only when it reads back whole: QSettings
    // reports success even when the disk filled up half-way through its write.
    QTemporaryFile written(path + QStringLiteral(".XXXXXX"));
    QTemporaryFile checked(path + QStringLiteral(".XXXXXX"));
    if (!written.open() || !checked.open())
        return false;
    written.close();
    checked.close();
    {
        QSettings out(written.fileName(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError)
            return false;
    }
    // Read back under a name QSettings has not seen, so that the text comes from the disk.
    if (!QFile::remove(checked.fileName()) || !QFile::rename(written.fileName(), checked.fileName()))
        return false;
    {
        const QSettings back(checked.fileName(), QSettings::IniFormat);
        if (back.status() != QSettings::NoError || back.allKeys().size() != values.size())
            return false;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (back.value(it.key()).toString() != it.value().toString())
                return false;
        }
    }
    restrictToOwner(checked.fileName());
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(checked.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // QSettings rereads a file it holds when its size or time changed: the time always does.
    QFile replaced(path);
    if (oldTime.isValid() && QFileInfo(path).lastModified() <= oldTime && replaced.open(QIODevice::ReadWrite))
        replaced.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
    return true;
}

bool KVIniNormalConfig::saveSettingsOrWarn(QWidget *parent)
{
    if (saveSettings())
        return true;
    KVMessage::warning(parent, tr("tip"),
                       tr("The settings could not be saved to %1 (is the disk full or the folder read-only?). "
                          "The changed values are not kept.")
                           .arg(QDir::toNativeSeparators(KVSofaGlobal::settingsFilePath())));
    return false;
}

void KVIniNormalConfig::setBackupDir(QString &folder)
{
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    AutobackupDBDir = folder;
}
