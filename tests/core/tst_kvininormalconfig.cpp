/*
 * Tests how KVIniNormalConfig loads and saves settings.ini: defaults, stored forms, rejected
 * values, file permissions and a save that fails for lack of room. The tests either set members,
 * save and read back through a second instance, or plant raw text with writeRaw and look at what a
 * new instance makes of it. readRaw and fileMode check the file itself, past the class under test.
 * Shared state is the one file at iniPath(), so the tests need the clearing done before each run.
 */
#include "kvglobal.h"
#include "kvininormalconfig.h"
#include "kvsofaglobal.h"
#include "kvdiskfull.h"
#include "kvtest.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

namespace {
QString iniPath()
{
    return KVSofaGlobal::settingsFilePath();
}

// Writes keys straight into settings.ini, as another program or an older version would have.
void writeRaw(const QString &group, const QString &key, const QVariant &value)
{
    // The local QSettings flushes in its destructor, so the value is on disk when the function
    // returns and a config built afterwards finds it.
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setValue(group + QLatin1Char('/') + key, value);
}

QVariant readRaw(const QString &group, const QString &key)
{
    // A missing key gives an invalid QVariant, whose toString() is empty, so a caller can't tell a
    // missing key from one stored empty.
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(group + QLatin1Char('/') + key);
}

int fileMode(const QString &path)
{
    struct stat st;
    // A failed stat gives -1, which no masked mode can equal, so a missing file fails the
    // comparison instead of passing as some mode.
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type bits: a regular file with st_mode 0100600 gives 0600.
    return int(st.st_mode & 0777);
}
} // namespace

class TestKVIniNormalConfig : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. Tests that
    // check for a missing settings.ini, and rows that expect defaults, depend on it.
    void init() { KVTest::clearAppDir(); }

    void defaultsWithoutFile();
    void roundTripOfAllKeys();
    void savesEveryKey();
    void folderOnLoad_data();
    void folderOnLoad();
    void setBackupDir_data();
    void setBackupDir();
    void passwords_data();
    void passwords();
    void undecryptablePassword_data();
    void undecryptablePassword();
    void fileIsOwnerOnly();
    void garbageFile_data();
    void garbageFile();
    void unparsableNumbers();
    void unusablePageSize_data();
    void unusablePageSize();
    void fractionalPageSize_data();
    void fractionalPageSize();
    void staleInstanceReloadsBeforeSaving();
    void fullDiskKeepsTheOldFile();
};

void TestKVIniNormalConfig::defaultsWithoutFile()
{
    // The constructor does the loading: members are compared right after it, with no call to
    // loadSettings().
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.AutobackupDB, true);
    QCOMPARE(cfg.AutobackupDBDir, KVTest::appDir() + "dbbackup/");
    QCOMPARE(cfg.mysqlserverip, QStringLiteral("127.0.0.1"));
    QCOMPARE(cfg.mysqlserverport, 3306);
    QCOMPARE(cfg.mysqlserverusername, QStringLiteral("root"));
    QVERIFY(cfg.mysqlserverpassword.isEmpty());
    QVERIFY(cfg.LastLoginUser.isEmpty());
    QVERIFY(cfg.LastOrderPrinter.isEmpty());
    QVERIFY(cfg.LastSendoutPrinter.isEmpty());
    QCOMPARE(cfg.LastSendoutPageSize.definitionSize(), QSizeF(2290, 1400));
    QCOMPARE(cfg.LastSendoutPageSize.definitionUnits(), QPageSize::Millimeter);
    QCOMPARE(cfg.OrderPrintFontSize, 12);
    QCOMPARE(cfg.SendoutPrintFontSize, 12);
    // Reading never creates the file.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestKVIniNormalConfig::roundTripOfAllKeys()
{
    {
        // Every value set here differs from its default, so a key that is not saved or not loaded
        // shows up as the default. The two font sizes, 9 and 15, and the two printer names also
        // differ from each other, which exposes swapped keys. The block ends before the second
        // instance is built, so nothing is read from the first.
        KVIniNormalConfig cfg;
        cfg.AutobackupDB = false;
        cfg.AutobackupDBDir = QStringLiteral("/srv/备份 files/");
        cfg.LastLoginUser = QStringLiteral("王五");
        cfg.mysqlserverip = QStringLiteral("db.factory.lan");
        cfg.mysqlserverport = 3307;
        cfg.mysqlserverusername = QStringLiteral("davenko user");
        cfg.mysqlserverpassword = QStringLiteral("p@ss word=;\"x\"");
        // QSettings treats a bare comma in an ini value as a list separator, so this name only
        // survives if it is written quoted.
        cfg.LastOrderPrinter = QStringLiteral("Office, Laser #1");
        cfg.LastSendoutPrinter = QStringLiteral("仓库打印机");
        // FuzzyMatch may replace a size with a standard one close to it; 241 x 140 mm is expected
        // back unchanged.
        cfg.LastSendoutPageSize = QPageSize(QSizeF(241, 140), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        cfg.OrderPrintFontSize = 9;
        cfg.SendoutPrintFontSize = 15;
        cfg.saveSettings();
    }
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.AutobackupDB, false);
    QCOMPARE(cfg.AutobackupDBDir, QStringLiteral("/srv/备份 files/"));
    QCOMPARE(cfg.LastLoginUser, QStringLiteral("王五"));
    QCOMPARE(cfg.mysqlserverip, QStringLiteral("db.factory.lan"));
    QCOMPARE(cfg.mysqlserverport, 3307);
    QCOMPARE(cfg.mysqlserverusername, QStringLiteral("davenko user"));
    QCOMPARE(cfg.mysqlserverpassword, QStringLiteral("p@ss word=;\"x\""));
    QCOMPARE(cfg.LastOrderPrinter, QStringLiteral("Office, Laser #1"));
    QCOMPARE(cfg.LastSendoutPrinter, QStringLiteral("仓库打印机"));
    QCOMPARE(cfg.LastSendoutPageSize.definitionSize(), QSizeF(241, 140));
    QCOMPARE(cfg.LastSendoutPageSize.definitionUnits(), QPageSize::Millimeter);
    QCOMPARE(cfg.OrderPrintFontSize, 9);
    QCOMPARE(cfg.SendoutPrintFontSize, 15);

    // The stored forms: 0/1 for the flag, the password enciphered, never in clear.
    QCOMPARE(readRaw("NormalSettings", "AutobackupDB").toString(), QStringLiteral("0"));
    const QString stored = readRaw("DBSettings", "mysqlserverpassword").toString();
    // This comparison needs the encoding to be deterministic: the same text and key must give the
    // same string each time. A random salt or IV would break it.
    QCOMPARE(stored, KVGlobal::AES128EncodeBase64(QStringLiteral("p@ss word=;\"x\""), KVIniNormalConfig::settingsKey()));
    // The raw bytes are searched, not one key, so clear text anywhere in the file would be found.
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("p@ss word"));
}

void TestKVIniNormalConfig::savesEveryKey()
{
    KVIniNormalConfig cfg;
    // Only one member is changed, yet all 14 keys must appear: a save writes the whole set,
    // defaults included.
    cfg.LastLoginUser = QStringLiteral("admin");
    cfg.saveSettings();
    QSettings ini(iniPath(), QSettings::IniFormat);
    // Kept in sorted order because the keys are sorted before the comparison. The match is exact,
    // so a new setting must be added here at its sorted place, and a surplus key fails too.
    const QStringList expected = {
        "DBSettings/mysqlserverip", "DBSettings/mysqlserverpassword", "DBSettings/mysqlserverport",
        "DBSettings/mysqlserverusername", "NormalSettings/AutobackupDB", "NormalSettings/AutobackupDBDir",
        "NormalSettings/LastLoginUser", "PrintSettings/LastOrderPrinter", "PrintSettings/LastSendoutPGHeight",
        "PrintSettings/LastSendoutPGWidth", "PrintSettings/LastSendoutPrinter", "PrintSettings/LastSendoutUnit",
        "PrintSettings/OrderPrintFontSize", "PrintSettings/SendoutPrintFontSize",
    };
    QStringList keys = ini.allKeys();
    keys.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(ini.value("PrintSettings/LastSendoutPGWidth").toDouble(), 2290.0);
    // The unit is stored as the QPageSize::Unit number, and 0 is Millimeter.
    QCOMPARE(ini.value("PrintSettings/LastSendoutUnit").toInt(), 0);
    QCOMPARE(ini.value("DBSettings/mysqlserverport").toInt(), 3306);
}

void TestKVIniNormalConfig::folderOnLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("no separator") << "/srv/backup" << "/srv/backup/";
    QTest::newRow("slash") << "/srv/backup/" << "/srv/backup/";
    // A trailing backslash counts as a separator as well, so no slash is added after it.
    QTest::newRow("backslash") << "D:\\backup\\" << "D:\\backup\\";
    QTest::newRow("empty") << "" << "<default>";
    // A lone slash is handled like an empty value and does not make the root the backup folder.
    QTest::newRow("slash alone") << "/" << "<default>";
}

void TestKVIniNormalConfig::folderOnLoad()
{
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    // The data rows carry a marker, which is replaced here by the folder under the application
    // directory.
    if (loaded == QLatin1String("<default>"))
        loaded = KVTest::appDir() + "dbbackup/";
    writeRaw("NormalSettings", "AutobackupDBDir", stored);
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.AutobackupDBDir, loaded);
}

void TestKVIniNormalConfig::setBackupDir_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("completed");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no separator") << "/mnt/usb/bak" << "/mnt/usb/bak/";
    QTest::newRow("slash") << "/mnt/usb/" << "/mnt/usb/";
    QTest::newRow("backslash") << "E:\\bak\\" << "E:\\bak\\";
}

void TestKVIniNormalConfig::setBackupDir()
{
    QFETCH(QString, folder);
    QFETCH(QString, completed);
    KVIniNormalConfig cfg;
    // An empty folder must leave the earlier value in place, so that value is kept for the
    // comparison.
    const QString before = cfg.AutobackupDBDir;
    cfg.setBackupDir(folder);
    QCOMPARE(folder, completed); // the caller sees the completed text
    QCOMPARE(cfg.AutobackupDBDir, completed.isEmpty() ? before : completed);
    // Not saved by itself.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestKVIniNormalConfig::passwords_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << "S3cret!";
    // 16 and 17 characters lie on either side of the edge of a 16-byte AES block.
    QTest::newRow("16 chars") << "0123456789abcdef";
    QTest::newRow("17 chars") << "0123456789abcdefg";
    QTest::newRow("chinese and 4-byte") << QStringLiteral("数据库密码😀");
    QTest::newRow("spaces") << "  two  spaces  ";
}

void TestKVIniNormalConfig::passwords()
{
    QFETCH(QString, password);
    {
        KVIniNormalConfig cfg;
        cfg.mysqlserverpassword = password;
        cfg.saveSettings();
    }
    const QString stored = readRaw("DBSettings", "mysqlserverpassword").toString();
    // An empty password must stay empty in the file too, not become an enciphered empty string;
    // any other must leave some text.
    QCOMPARE(stored.isEmpty(), password.isEmpty());
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.mysqlserverpassword, password);
}

void TestKVIniNormalConfig::undecryptablePassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("not base64") << "!!!!????";
    QTest::newRow("short") << "abc";
    QTest::newRow("clear text") << "secret";
    QTest::newRow("wrong key") << KVGlobal::AES128EncodeBase64(QStringLiteral("secret"), QStringLiteral("another-key-123"));
    QTest::newRow("wrong key, long") << KVGlobal::AES128EncodeBase64(QStringLiteral("a much longer password 12345"),
                                                                     QStringLiteral("x"));
    QTest::newRow("random block") << QString::fromLatin1(QByteArray::fromHex("00112233445566778899aabbccddeeff").toBase64());
    // Deciphers to text with a control character inside.
    QTest::newRow("control character") << KVGlobal::AES128EncodeBase64(QStringLiteral("ab\x01" "cd"),
                                                                       KVIniNormalConfig::settingsKey());
}

void TestKVIniNormalConfig::undecryptablePassword()
{
    QFETCH(QString, stored);
    writeRaw("DBSettings", "mysqlserverpassword", stored);
    // A second value in the same group shows that a bad password costs only the password and
    // loading carries on.
    writeRaw("DBSettings", "mysqlserverusername", "kv");
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.mysqlserverpassword, QString());
    QCOMPARE(cfg.mysqlserverusername, QStringLiteral("kv"));
}

void TestKVIniNormalConfig::fileIsOwnerOnly()
{
    KVIniNormalConfig cfg;
    cfg.mysqlserverpassword = QStringLiteral("secret");
    cfg.saveSettings();
    QCOMPARE(fileMode(iniPath()), 0600);

    // A file left readable by others is made private at the next save.
    QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ReadOther));
    // Confirms the starting point, 0600 + 0040 + 0004 = 0644; without it the last mode check could
    // pass on a file that was never opened up.
    QCOMPARE(fileMode(iniPath()), 0644);
    cfg.saveSettings();
    QCOMPARE(fileMode(iniPath()), 0600);
    QCOMPARE(KVIniNormalConfig().mysqlserverpassword, QStringLiteral("secret"));
}

void TestKVIniNormalConfig::garbageFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray binary;
    // A repeatable byte pattern, beginning 13, 252. As 7919 is odd, each of the 256 byte values
    // turns up, 16 times over the 4096 bytes, including zero bytes and line breaks.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919 + 13) % 256);
    QTest::newRow("binary") << binary;
    QTest::newRow("broken groups") << QByteArray("[NormalSettings\n=1\n[[DBSettings]]\nmysqlserverport\n\xff\xfe[\n");
    QTest::newRow("empty") << QByteArray();
}

void TestKVIniNormalConfig::garbageFile()
{
    QFETCH(QByteArray, content);
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes, which must happen before the config reads the file.
    file.close();
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.AutobackupDB, true);
    QCOMPARE(cfg.AutobackupDBDir, KVTest::appDir() + "dbbackup/");
    QCOMPARE(cfg.mysqlserverip, QStringLiteral("127.0.0.1"));
    QCOMPARE(cfg.mysqlserverport, 3306);
    QCOMPARE(cfg.mysqlserverusername, QStringLiteral("root"));
    QVERIFY(cfg.mysqlserverpassword.isEmpty());
    QCOMPARE(cfg.LastSendoutPageSize.definitionSize(), QSizeF(2290, 1400));
    QCOMPARE(cfg.OrderPrintFontSize, 12);
}

void TestKVIniNormalConfig::unparsableNumbers()
{
    writeRaw("DBSettings", "mysqlserverport", "port");
    writeRaw("PrintSettings", "OrderPrintFontSize", "big");
    writeRaw("PrintSettings", "SendoutPrintFontSize", "14");
    KVIniNormalConfig cfg;
    // Text that is no number loads as 0, not as the default: "port" gives 0, while a missing key
    // gives 3306.
    QCOMPARE(cfg.mysqlserverport, 0);
    QCOMPARE(cfg.OrderPrintFontSize, 0);
    QCOMPARE(cfg.SendoutPrintFontSize, 14);
}

void TestKVIniNormalConfig::unusablePageSize_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("width no number") << "wide" << "1400";
    QTest::newRow("height no number") << "2290" << "";
    QTest::newRow("zero width") << "0" << "1400";
    QTest::newRow("negative height") << "2290" << "-1";
}

void TestKVIniNormalConfig::unusablePageSize()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    writeRaw("PrintSettings", "LastSendoutPGWidth", width);
    writeRaw("PrintSettings", "LastSendoutPGHeight", height);
    // 2 is QPageSize::Inch, a valid unit. The millimetre check below thus shows that an unusable
    // size discards the stored unit too, and 2290 x 1400 is not taken as inches.
    writeRaw("PrintSettings", "LastSendoutUnit", 2);
    KVIniNormalConfig cfg;
    QVERIFY(cfg.LastSendoutPageSize.isValid());
    QCOMPARE(cfg.LastSendoutPageSize.definitionSize(), QSizeF(2290, 1400));
    QCOMPARE(cfg.LastSendoutPageSize.definitionUnits(), QPageSize::Millimeter);
    // Saved and read again it stays the usable default.
    cfg.saveSettings();
    QCOMPARE(KVIniNormalConfig().LastSendoutPageSize.definitionSize(), QSizeF(2290, 1400));
}

void TestKVIniNormalConfig::fractionalPageSize_data()
{
    QTest::addColumn<QPageSize>("size");
    // Letter is defined in inches, 8.5 x 11, so this row covers a fractional size, a unit other
    // than millimetres and a standard id together.
    QTest::newRow("letter") << QPageSize(QPageSize::Letter);
    QTest::newRow("custom mm") << QPageSize(QSizeF(123.4, 56.7), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    QTest::newRow("points") << QPageSize(QSizeF(300.5, 200.25), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

void TestKVIniNormalConfig::fractionalPageSize()
{
    QFETCH(QPageSize, size);
    {
        KVIniNormalConfig cfg;
        cfg.LastSendoutPageSize = size;
        cfg.saveSettings();
    }
    KVIniNormalConfig cfg;
    QCOMPARE(cfg.LastSendoutPageSize.definitionSize(), size.definitionSize());
    QCOMPARE(cfg.LastSendoutPageSize.definitionUnits(), size.definitionUnits());
    // The id must survive as well: a standard size may not come back as a custom one with equal
    // measurements.
    QCOMPARE(cfg.LastSendoutPageSize.id(), size.id());
}

void TestKVIniNormalConfig::staleInstanceReloadsBeforeSaving()
{
    KVIniNormalConfig mainWindow; // built with the window, long before the login
    {
        KVIniNormalConfig dialog; // the connection settings dialog, accepted meanwhile
        dialog.mysqlserverip = QStringLiteral("10.0.0.5");
        dialog.mysqlserverport = 3310;
        dialog.mysqlserverusername = QStringLiteral("factory");
        dialog.mysqlserverpassword = QStringLiteral("n3w-pass");
        dialog.saveSettings();
    }
    // The main window reloads before it stores the last login name.
    mainWindow.loadSettings();
    // Set after the reload, since loading replaces the members with what the file holds and the
    // name would be lost.
    mainWindow.LastLoginUser = QStringLiteral("boss");
    mainWindow.saveSettings();

    KVIniNormalConfig fresh;
    QCOMPARE(fresh.LastLoginUser, QStringLiteral("boss"));
    QCOMPARE(fresh.mysqlserverip, QStringLiteral("10.0.0.5"));
    QCOMPARE(fresh.mysqlserverport, 3310);
    QCOMPARE(fresh.mysqlserverusername, QStringLiteral("factory"));
    QCOMPARE(fresh.mysqlserverpassword, QStringLiteral("n3w-pass"));
}

void TestKVIniNormalConfig::fullDiskKeepsTheOldFile()
{
    KVIniNormalConfig config;
    config.mysqlserverport = 1234;
    config.LastOrderPrinter = QStringLiteral("Office Laser");
    QVERIFY(config.saveSettings());
    // A key the config class does not know, used to show that the failed save leaves foreign
    // entries alone too.
    writeRaw(QStringLiteral("Other"), QStringLiteral("kept"), QStringLiteral("yes"));

    config.mysqlserverport = 4321;
    // The long name makes the new content far larger than the old, so the save runs out of room.
    config.LastOrderPrinter = QString(5000, QLatin1Char('p'));
    {
        KVDiskFull full(2000);
        // Makes sure the shortage is really in force, so the failure below has the intended cause.
        QVERIFY(full.isActive());
        QVERIFY(!config.saveSettings());
    }
    KVIniNormalConfig stored;
    QCOMPARE(stored.mysqlserverport, 1234);
    QCOMPARE(stored.LastOrderPrinter, QStringLiteral("Office Laser"));
    QCOMPARE(readRaw(QStringLiteral("Other"), QStringLiteral("kept")).toString(), QStringLiteral("yes"));
    // Nothing of the failed attempt is left beside the file.
    QCOMPARE(QDir(KVTest::appDir()).entryList({ QStringLiteral("settings.ini*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("settings.ini") });

    // With room again every value goes in.
    QVERIFY(config.saveSettings());
    stored.loadSettings();
    QCOMPARE(stored.mysqlserverport, 4321);
    QCOMPARE(stored.LastOrderPrinter.size(), 5000);
}

// The moc include that follows must stay: a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
KV_TEST_MAIN(TestKVIniNormalConfig)
#include "tst_kvininormalconfig.moc"
