/*
 * Tests the static helpers of KVGlobal: path and size formatting, file reading, digests, JSON,
 * rounding, values kept for the process and the version file. The file tests write real files into
 * the folder given by KVTest::appDir() and read them back through the helpers. Most expectations
 * are literals, so they pin the exact text or number that callers receive. The access token, soft
 * name and refreshed flag are shared by the whole process, so their test depends on nothing having
 * set them before.
 */
#include "kvglobal.h"
#include "kvtest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>

// Qt Test runs the slots in the order they are declared here, which matters for processValues(),
// because it checks the initial state.
class TestKVGlobal : public QObject
{
    Q_OBJECT
private slots:
    void appPath();
    void fileNames_data();
    void fileNames();
    void fileLengthString_data();
    void fileLengthString();
    void fileContentAndLength();
    void fileMd5();
    void json();
    void guidAndMd5();
    void doubleToInt_data();
    void doubleToInt();
    void processValues();
    void versionFile();
};

void TestKVGlobal::appPath()
{
    const QString path = KVGlobal::getAppPath();
    QCOMPARE(path, KVTest::appDir());
    // The path ends in exactly one slash, so callers can append a file name directly, as the next
    // checks do.
    QVERIFY(path.endsWith(QLatin1Char('/')));
    QVERIFY(!path.endsWith(QLatin1String("//")));
    QCOMPARE(KVGlobal::getAppSettingsFileName(), path + "settings.ini");
    // The folder part keeps its trailing slash too. The file is never created here; the function
    // is tested on the text of the path.
    QCOMPARE(KVGlobal::getFilePath(path + "x/y.txt"), path + "x/");
}

// The extension is what follows the last dot of the file name, so b.tar.gz splits into b.tar and
// gz. A dot in a folder name must not count.
void TestKVGlobal::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withExt");
    QTest::addColumn<QString>("withoutExt");
    QTest::addColumn<QString>("ext");
    QTest::newRow("double suffix") << "a/b.tar.gz" << "b.tar.gz" << "b.tar" << "gz";
    QTest::newRow("no suffix") << "a/readme" << "readme" << "readme" << "";
    QTest::newRow("dotted folder") << "a.d/readme" << "readme" << "readme" << "";
    QTest::newRow("plain") << "/x/kvver.ini" << "kvver.ini" << "kvver" << "ini";
}

void TestKVGlobal::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, withExt);
    QFETCH(QString, withoutExt);
    QFETCH(QString, ext);
    QCOMPARE(KVGlobal::getShortFileName(path, true), withExt);
    QCOMPARE(KVGlobal::getShortFileName(path, false), withoutExt);
    QCOMPARE(KVGlobal::getFileExt(path), ext);
}

// The unit changes at each power of 1024. Bytes and K are whole numbers, while M, G and T carry
// one decimal.
void TestKVGlobal::fileLengthString_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << qint64(-5) << "-5B";
    QTest::newRow("1023") << qint64(1023) << "1023B";
    QTest::newRow("1024") << qint64(1024) << "1K";
    // One byte below a megabyte is 1023.999 K and is cut to 1023, not rounded up to 1024K.
    QTest::newRow("1048575") << qint64(1048575) << "1023K";
    QTest::newRow("1.5M") << qint64(1572864) << "1.5M";
    // The cast on the first factor makes the whole product 64-bit; 2 GB is already one more than a
    // 32-bit int can hold.
    QTest::newRow("2G") << qint64(2) * 1024 * 1024 * 1024 << "2.0G";
    QTest::newRow("3T") << qint64(3) * 1024 * 1024 * 1024 * 1024 << "3.0T";
}

void TestKVGlobal::fileLengthString()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(KVGlobal::getFileLengthString(bytes), text);
}

void TestKVGlobal::fileContentAndLength()
{
    const QString path = KVTest::appDir() + "content.bin";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end. Reading must return all seven bytes.
    f.write("abc\0def", 7);
    // Closing flushes the buffered bytes to disk; until then the helpers could see a shorter file.
    f.close();
    QCOMPARE(KVGlobal::getFileLength(path), qint64(7));
    QCOMPARE(KVGlobal::getFileContent(path), QByteArray("abc\0def", 7));
    // A missing file reads as length 0 and empty content, so callers cannot tell it from an empty
    // file by these results.
    QCOMPARE(KVGlobal::getFileLength(path + ".missing"), qint64(0));
    QVERIFY(KVGlobal::getFileContent(path + ".missing").isEmpty());
}

void TestKVGlobal::fileMd5()
{
    // Larger than one read block, so the running digest must cover several blocks.
    QByteArray data(4931584 * 2 + 123, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7919) & 0xff);
    const QString path = KVTest::appDir() + "big.bin";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    // The expected digest is taken over the whole buffer in one go. The 123 extra bytes make the
    // size an uneven one, so the file ends in a short read that must count as well.
    QCOMPARE(KVGlobal::FileMD5String(path),
             QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex()));

    const QString empty = KVTest::appDir() + "empty.bin";
    QFile e(empty);
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.close();
    // An empty file has a real digest, the MD5 of no input, whereas the missing file below gives
    // an empty string.
    QCOMPARE(KVGlobal::FileMD5String(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // The expected warning has to be announced before the call that prints it, and Qt Test fails
    // the slot if it does not appear.
    QTest::ignoreMessage(QtWarningMsg, "FileMD5String file open error.");
    QCOMPARE(KVGlobal::FileMD5String(empty + ".missing"), QString());
}

// Text that does not parse, or whose top level is the other kind, gives an empty object or array
// instead of an error.
void TestKVGlobal::json()
{
    QCOMPARE(KVGlobal::getJsonObjectFromString("{\"a\":1}").value("a").toInt(), 1);
    QVERIFY(KVGlobal::getJsonObjectFromString("[1,2]").isEmpty());
    QVERIFY(KVGlobal::getJsonObjectFromString("not json").isEmpty());
    QCOMPARE(KVGlobal::getJsonArrayFromString("[1,2]").size(), 2);
    QVERIFY(KVGlobal::getJsonArrayFromString("{\"a\":1}").isEmpty());
    QJsonObject o;
    o.insert("name", QString::fromUtf8("沙发"));
    const QString text = KVGlobal::getStringFromJsonObject(o);
    QVERIFY(text.contains('\n')); // indented form
    QCOMPARE(KVGlobal::getJsonObjectFromString(text), o);
}

void TestKVGlobal::guidAndMd5()
{
    const QString a = KVGlobal::getGuid();
    // The form is 32 lowercase hex digits, without the braces and hyphens of the usual notation.
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(a).hasMatch());
    QVERIFY(a != KVGlobal::getGuid());
    QCOMPARE(KVGlobal::MD5String(""), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(KVGlobal::MD5String("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // Pins that the digest is taken over the UTF-8 bytes of the string; another encoding would
    // change it.
    QCOMPARE(KVGlobal::MD5String(QString::fromUtf8("沙发")),
             QString::fromLatin1(QCryptographicHash::hash(QString::fromUtf8("沙发").toUtf8(), QCryptographicHash::Md5).toHex()));
}

// Halves go upwards, not away from zero: 2.5 gives 3 but -2.5 gives -2. This matches floor(value +
// 0.5), where -2.6 becomes floor(-2.1) = -3.
void TestKVGlobal::doubleToInt_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-2.6") << -2.6 << -3;
    QTest::newRow("0") << 0.0 << 0;
    // 12.35 has no exact binary form, so such a product can land slightly beside the whole number;
    // simple truncation would lose a unit if it fell below.
    QTest::newRow("yuan 12.35 x 100") << 12.35 * 100 << 1235;
}

void TestKVGlobal::doubleToInt()
{
    QFETCH(double, value);
    QFETCH(int, result);
    QCOMPARE(KVGlobal::doubleToInt(value), result);
}

void TestKVGlobal::processValues()
{
    QVERIFY(KVGlobal::getAppAccessToken().isEmpty());
    QVERIFY(KVGlobal::getAppSoftName().isEmpty());
    QVERIFY(!KVGlobal::getAppRefreshedToken());
    KVGlobal::setAppAccessToken("t");
    KVGlobal::setAppSoftName("s");
    KVGlobal::setAppRefreshedToken(true);
    QCOMPARE(KVGlobal::getAppAccessToken(), QStringLiteral("t"));
    QCOMPARE(KVGlobal::getAppSoftName(), QStringLiteral("s"));
    QVERIFY(KVGlobal::getAppRefreshedToken());
    // Only the token is cleared. The soft name and the flag keep their new values for the rest of
    // the process, so a later slot must not expect the initial ones.
    KVGlobal::setAppAccessToken(QString());
}

void TestKVGlobal::versionFile()
{
    const QString ini = KVTest::appDir() + "kvver.ini";
    // Removes what an earlier run may have left, since the first read has to find no file.
    QFile::remove(ini);
    // The outputs start with values other than the defaults, so the checks below prove that the
    // function writes them even when there is nothing to read.
    int port = -1;
    QString name = "x", path = "y";
    QCOMPARE(KVGlobal::readSoftVersion(port, name, path), 0);
    QCOMPARE(port, 0);
    QVERIFY(name.isEmpty());
    QVERIFY(path.isEmpty());

    KVGlobal::writeSoftVersion(17);
    const QString exe = "\"/opt/my sofa/davenko\"";
    KVGlobal::writeSoftUpdateInfo(20089, "davenkov2021_win32", exe);
    QCOMPARE(KVGlobal::readSoftVersion(port, name, path), 17);
    QCOMPARE(port, 20089);
    QCOMPARE(name, QStringLiteral("davenkov2021_win32"));
    QCOMPARE(path, exe); // the quotes survive, so the path stays one command
    // Writing the version alone must leave the port, name and path from the previous call in
    // place.
    KVGlobal::writeSoftVersion(18);
    QCOMPARE(KVGlobal::readSoftVersion(port, name, path), 18);
    QCOMPARE(port, 20089);
    QCOMPARE(path, exe);

    // Garbage in the file gives the defaults, never a crash.
    QFile f(ini);
    // Truncating discards the valid entries, so the zeros below cannot be explained by leftovers;
    // Version=abc is no number and reads as 0.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\x01\x02[[[KVVersion\nVersion=abc\n\xff\xfe");
    f.close();
    QCOMPARE(KVGlobal::readSoftVersion(port, name, path), 0);
    QCOMPARE(port, 0);

    QCOMPARE(KVGlobal::getSoftServerHttpProtocol(), QStringLiteral("https://"));
    QCOMPARE(KVGlobal::getSoftUpdateServerPort(), QStringLiteral("7377"));
    // Compares the two functions with each other instead of a literal, so the domain may change as
    // long as both stay the same.
    QCOMPARE(KVGlobal::getSoftUpdateServerDomain(), KVGlobal::getSoftServerDomain());
}

KV_TEST_MAIN(TestKVGlobal)
#include "tst_kvglobal.moc"
