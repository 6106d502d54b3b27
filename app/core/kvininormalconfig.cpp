#include "kvininormalconfig.h"

#include "kvbuildconfig.h"
#include "kvglobal.h"
#include "kvsofaglobal.h"

#include <QFile>
#include <QSettings>
#include <QSizeF>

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

void KVIniNormalConfig::saveSettings()
{
    const QString path = KVSofaGlobal::settingsFilePath();
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("NormalSettings"));
        ini.setValue(QStringLiteral("AutobackupDB"), AutobackupDB ? 1 : 0);
        ini.setValue(QStringLiteral("AutobackupDBDir"), AutobackupDBDir);
        ini.setValue(QStringLiteral("LastLoginUser"), LastLoginUser);
        ini.endGroup();

        ini.beginGroup(QStringLiteral("DBSettings"));
        ini.setValue(QStringLiteral("mysqlserverip"), mysqlserverip);
        ini.setValue(QStringLiteral("mysqlserverport"), mysqlserverport);
        ini.setValue(QStringLiteral("mysqlserverusername"), mysqlserverusername);
        ini.setValue(QStringLiteral("mysqlserverpassword"),
                     mysqlserverpassword.isEmpty() ? QString()
                                                   : KVGlobal::AES128EncodeBase64(mysqlserverpassword, settingsKey()));
        ini.endGroup();

        ini.beginGroup(QStringLiteral("PrintSettings"));
        ini.setValue(QStringLiteral("LastOrderPrinter"), LastOrderPrinter);
        ini.setValue(QStringLiteral("LastSendoutPrinter"), LastSendoutPrinter);
        const QSizeF size = LastSendoutPageSize.definitionSize();
        ini.setValue(QStringLiteral("LastSendoutPGWidth"), size.width());
        ini.setValue(QStringLiteral("LastSendoutPGHeight"), size.height());
        ini.setValue(QStringLiteral("LastSendoutUnit"), int(LastSendoutPageSize.definitionUnits()));
        ini.setValue(QStringLiteral("OrderPrintFontSize"), OrderPrintFontSize);
        ini.setValue(QStringLiteral("SendoutPrintFontSize"), SendoutPrintFontSize);
        ini.endGroup();
        // Create the file owner-only before QSettings writes the password into it.
        if (!QFile::exists(path)) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.close();
        }
        restrictToOwner(path);
        ini.sync();
    }
    restrictToOwner(path);
}

void KVIniNormalConfig::setBackupDir(QString &folder)
{
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    AutobackupDBDir = folder;
}
