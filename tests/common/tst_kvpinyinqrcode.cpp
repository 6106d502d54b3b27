/*
 * Tests two helpers through their visible results: KVPinYinHelper, which spots Chinese characters
 * and turns a text into the first letters of its pinyin, and KVQRCodeEncode, which turns a text
 * into a QR symbol and draws or saves it. The letter tests work at the edges of the GB 2312 code
 * ranges. The symbol tests go from the symbol's width to single pixels and end by reading saved
 * pictures back with the external program zbarimg. setString() has to come before drawing or
 * saving, as it builds the symbol those calls use.
 */
#include "kvpinyinhelper.h"
#include "kvqrcodeencode.h"
#include "kvtest.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCodec>

class TestKVPinYinQRCode : public QObject
{
    Q_OBJECT
private slots:
    void containChinese_data();
    void containChinese();
    void firstLetters_data();
    void firstLetters();
    void levelTwoFirstRow();

    void emptySymbol();
    void widthFollowsText();
    void pictureGeometry();
    void saveRefusesSizeZero();
    void decodesWithZbar_data();
    void decodesWithZbar();
};

void TestKVPinYinQRCode::containChinese_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("ascii") << "abc123" << false;
    // One character inside the range is enough. The range runs from U+4E00 to U+9FA5 with both
    // ends included.
    QTest::newRow("a and han") << QStringLiteral("a张") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("first han") << QString(QChar(0x4E00)) << true;
    QTest::newRow("last han") << QString(QChar(0x9FA5)) << true;
    QTest::newRow("after the range") << QString(QChar(0x9FA6)) << false;
    QTest::newRow("full-width comma") << QStringLiteral("，") << false;
}

void TestKVPinYinQRCode::containChinese()
{
    QFETCH(QString, text);
    QFETCH(bool, chinese);
    QCOMPARE(KVPinYinHelper::ContainChineseCharacters(text), chinese);
}

void TestKVPinYinQRCode::firstLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letters");
    QTest::newRow("name and latin") << QStringLiteral("张三abc") << "ZSabc";
    QTest::newRow("digits and latin") << "AB-12 x" << "AB-12 x";
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("first level-1") << QStringLiteral("啊") << "A";
    QTest::newRow("last level-1") << QStringLiteral("座") << "Z";
    // Level-1 characters are stored in pinyin order, but level-2 characters are ordered by
    // radical, so their position says nothing about the sound and neighbours such as 亍丌兀丐 give
    // unrelated letters.
    QTest::newRow("first level-2") << QStringLiteral("亍") << "C";
    QTest::newRow("level-2 row start") << QStringLiteral("亍丌兀丐") << "CJWG";
    QTest::newRow("last level-2") << QStringLiteral("齄") << "Z";
    // The first character of each letter's block in level 1. I, U and V are absent because no
    // pinyin syllable starts with them.
    QTest::newRow("level-1 bounds") << QStringLiteral("芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝") << "BCDEFGHJKLMNOPQRSTWXYZ";
    QTest::newRow("sofa words") << QStringLiteral("沙发客户王五") << "SFKHWW";
    // An embedded nul ends the text: neither it nor the 三 after it reaches the result.
    QTest::newRow("stops at nul") << QStringLiteral("张") + QChar(0) + QStringLiteral("三") << "Z";
    // Outside GB 2312: the raw GBK bytes (81 81), and a full-width comma (A3 AC).
    QTest::newRow("gbk only") << QStringLiteral("亖") << QString(QChar(0x81)) + QChar(0x81);
    // One character in gives two characters out here, so the result can be longer than the text.
    QTest::newRow("symbol row") << QStringLiteral("，") << QString(QChar(0xA3)) + QChar(0xAC);
}

void TestKVPinYinQRCode::firstLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, letters);
    QCOMPARE(KVPinYinHelper::GetFirstLettersChineseSpell(text), letters);
}

void TestKVPinYinQRCode::levelTwoFirstRow()
{
    // Row 56 holds 94 characters (D8A1 to D8FE); its letters are fixed.
    QByteArray gbk;
    // The QByteArray on the right makes + join bytes; two plain chars would be added up as
    // integers instead.
    for (int b2 = 0xA1; b2 <= 0xFE; ++b2)
        gbk += char(0xD8) + QByteArray(1, char(b2));
    const QString row = QTextCodec::codecForName("GBK")->toUnicode(gbk);
    QCOMPARE(row.size(), 94);
    QCOMPARE(KVPinYinHelper::GetFirstLettersChineseSpell(row),
             QStringLiteral("CJWGNSPGCGNE[Y[BTYYZDXYKYGT[JNNJQMBSGZSCYJSYY[PGKBZGY[YWJKGKLJYWKPJQHY[W[DZLSGMRYPYWWCCKZNKYYG"));

    // Every second-level character gives one letter or "[", never raw bytes.
    QByteArray all;
    for (int b1 = 0xD8; b1 <= 0xF7; ++b1)
        for (int b2 = 0xA1; b2 <= 0xFE; ++b2)
            all += char(b1) + QByteArray(1, char(b2));
    const QString letters = KVPinYinHelper::GetFirstLettersChineseSpell(QTextCodec::codecForName("GBK")->toUnicode(all));
    // 32 lead bytes (D8 to F7) times 94 trail bytes make 3008 characters, with one letter for
    // each.
    QCOMPARE(letters.size(), 3008);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Z\\[]+$")).match(letters).hasMatch());
    QVERIFY2(letters.count(QLatin1Char('[')) < 100, "most characters have a reading");
}

void TestKVPinYinQRCode::emptySymbol()
{
    KVQRCodeEncode qr;
    QCOMPARE(qr.getQRWidth(), 0);
    QVERIFY(qr.getImagePixmap(0).isNull());
    // Without a symbol the picture is plain white.
    const QImage white = qr.getImagePixmap(60).toImage();
    QCOMPARE(white.size(), QSize(60, 60));
    QCOMPARE(white.pixelColor(30, 30), QColor(Qt::white));
    // An empty text cannot be encoded and leaves no symbol.
    qr.setString(QString());
    QCOMPARE(qr.getQRWidth(), 0);
}

void TestKVPinYinQRCode::widthFollowsText()
{
    KVQRCodeEncode qr;
    qr.setString(QStringLiteral("hello"));
    QCOMPARE(qr.getQRWidth(), 21); // version 1
    qr.setString(QString(200, QLatin1Char('x')));
    QVERIFY(qr.getQRWidth() > 21);
    // A shorter text brings the width back down, so each setString() builds a new symbol instead
    // of keeping the larger one.
    qr.setString(QStringLiteral("ab"));
    QCOMPARE(qr.getQRWidth(), 21);
    // More than the largest symbol holds: no symbol.
    qr.setString(QString(3000, QLatin1Char('x')));
    // A failed encoding also drops the symbol of the previous text, so the old code cannot be
    // drawn by mistake.
    QCOMPARE(qr.getQRWidth(), 0);
}

void TestKVPinYinQRCode::pictureGeometry()
{
    KVQRCodeEncode qr;
    qr.setString(QStringLiteral("hello"));
    const QImage img = qr.getImagePixmap(300).toImage();
    QCOMPARE(img.size(), QSize(300, 300));
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Quiet zone of 300 / 6 / 2 = 25 pixels; the finder patterns sit in three corners of the
    // 250-pixel symbol, 7 modules of 250 / 21 pixels each.
    for (int i = 0; i < 300; i += 7) {
        QCOMPARE(img.pixelColor(i, 10), white);
        QCOMPARE(img.pixelColor(10, i), white);
        QCOMPARE(img.pixelColor(i, 290), white);
        QCOMPARE(img.pixelColor(290, i), white);
    }
    // The symbol covers pixels 25 to 274 (25 + 250 - 1), so 24 and 275 are the nearest quiet
    // pixels on either side.
    QCOMPARE(img.pixelColor(24, 24), white);
    QCOMPARE(img.pixelColor(25, 25), black);
    QCOMPARE(img.pixelColor(274, 25), black);
    QCOMPARE(img.pixelColor(275, 25), white);
    QCOMPARE(img.pixelColor(25, 274), black);
    // The bottom-right corner has no finder pattern: the module just inside it is not one.
    const qreal module = 250.0 / 21;
    // Both points lie in the top-left finder pattern. A module is about 11.9 pixels wide, so 1.5
    // modules in is pixel 42, in the white ring, and 3.5 modules in is pixel 66, in the black
    // core.
    QCOMPARE(img.pixelColor(int(25 + 1.5 * module), int(25 + 1.5 * module)), white);
    QCOMPARE(img.pixelColor(int(25 + 3.5 * module), int(25 + 3.5 * module)), black);

    // draw() honours the margin rule: a margin not below the width uses the whole width.
    QImage canvas(42, 42, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas pixels are read below.
        QPainter painter(&canvas);
        qr.draw(painter, 42, 42, 42);
    }
    // Shift 21, modules of 2 pixels: the top-left finder starts at (21, 21).
    QCOMPARE(canvas.pixelColor(20, 20), white);
    QCOMPARE(canvas.pixelColor(21, 21), black);
}

void TestKVPinYinQRCode::saveRefusesSizeZero()
{
    KVQRCodeEncode qr;
    qr.setString(QStringLiteral("hello"));
    const QString path = KVTest::appDir() + "zero.png";
    QVERIFY(!qr.saveImage(path, 0));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!qr.saveImage(QString(), 100));
}

void TestKVPinYinQRCode::decodesWithZbar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::newRow("order number") << "T20240515103000" << "order.png" << 200;
    QTest::newRow("chinese, utf-8") << QStringLiteral("发货单 2024-05-01 张三 沙发 ¥1200") << "sendout.png" << 300;
    // 42 characters repeated 4 times make 168, which needs a symbol with more modules; the larger
    // picture keeps each module wide enough to read.
    QTest::newRow("long text, bmp") << QString("https://example.invalid/kvportal/order?id=").repeated(4) << "long.bmp"
                                    << 400;
}

void TestKVPinYinQRCode::decodesWithZbar()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(int, size);
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // A machine without zbarimg fails this test; it is not skipped.
    QVERIFY2(!zbar.isEmpty(), "zbarimg (Debian zbar-tools) is needed to read the codes back");

    KVQRCodeEncode qr;
    qr.setString(text);
    const QString path = KVTest::appDir() + file;
    QVERIFY(qr.saveImage(path, size));
    QCOMPARE(QImage(path).size(), QSize(size, size));

    QProcess proc;
    proc.start(zbar, { QStringLiteral("--quiet"), QStringLiteral("--raw"), path });
    // Exit code and output mean something only once the process has ended. A program that does not
    // start, or runs longer than 30 seconds, stops the test here.
    QVERIFY(proc.waitForFinished(30000));
    QCOMPARE(proc.exitCode(), 0);
    QString decoded = QString::fromUtf8(proc.readAllStandardOutput());
    // zbarimg ends its output with a line break that is not part of the encoded text, so exactly
    // one is removed.
    if (decoded.endsWith(QLatin1Char('\n')))
        decoded.chop(1);
    QCOMPARE(decoded, text);
}

KV_TEST_MAIN(TestKVPinYinQRCode)
#include "tst_kvpinyinqrcode.moc"
