/*
 * Checks AES encryption against fixed vectors, from a single block up to the Base64 text helpers
 * built on top of it. A slot with the _data suffix fills a table, and Qt Test runs the slot of the
 * same name once per row, where QFETCH reads the columns by name. The early tests pin the block
 * transform, the key schedule and the four chaining modes; the later ones cover padding, odd input
 * lengths and the string wrappers in KVGlobal. Zero padding is used where the block output itself
 * is under test, because it leaves whole blocks unchanged.
 */
#include "kvaescipher.h"
#include "kvglobal.h"
#include "kvtest.h"

// QTest::addColumn and QFETCH pass values through the Qt meta-type system, so each enum used as a
// column type has to be declared to it. The macro specialises a Qt template and must stay at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(KVAesCipher::Aes)
Q_DECLARE_METATYPE(KVAesCipher::Mode)
Q_DECLARE_METATYPE(KVAesCipher::Padding)

namespace {
// Spaces are dropped so that vectors can be written in groups of 16 bytes. QByteArray::fromHex
// skips characters that are not hex digits instead of failing, so a mistyped digit shows up as a
// shorter array, not as an error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Four blocks, 64 bytes once the adjacent literals are joined. More than one block is needed to
// exercise chaining: the first block depends only on the key and the vector, the later ones also
// on what came before.
const char *const kPlain = "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
                           "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";
// The digit counts fix the key sizes: 32, 48 and 64 hex digits give 16, 24 and 32 bytes. Each key
// must be paired with the level of the same size in the tables.
const char *const kKey128 = "2b7e151628aed2a6abf7158809cf4f3c";
const char *const kKey192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const char *const kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// Exactly one block long, as the chained modes require; vectorLength() derives its wrong sizes
// from this value.
const char *const kIv = "000102030405060708090a0b0c0d0e0f";
} // namespace

class TestKVAesCipher : public QObject
{
    Q_OBJECT
private slots:
    void fipsBlocks_data();
    void fipsBlocks();
    void keySchedule_data();
    void keySchedule();
    void modes_data();
    void modes();
    void vectorLength();
    void padding_data();
    void padding();
    void removePaddingEdges();
    void printArray();

    void base64Lengths_data();
    void base64Lengths();
    void base64KnownAnswer();
    void base64RoundTrip_data();
    void base64RoundTrip();
    void base64WrongKeyOrGarbage();
};

// The three keys count upwards from 00 and differ only in length, so each row tests one key size
// on the same plain block.
void TestKVAesCipher::fipsBlocks_data()
{
    QTest::addColumn<KVAesCipher::Aes>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("AES-128") << KVAesCipher::AES_128 << hex("000102030405060708090a0b0c0d0e0f")
                             << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("AES-192") << KVAesCipher::AES_192 << hex("000102030405060708090a0b0c0d0e0f1011121314151617")
                             << hex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("AES-256") << KVAesCipher::AES_256
                             << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
                             << hex("8ea2b7ca516745bfeafc49904b496089");
}

void TestKVAesCipher::fipsBlocks()
{
    QFETCH(KVAesCipher::Aes, level);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    // One whole block. With ECB and zero padding the output is exactly 16 bytes, so the result can
    // be compared with the bare block vector.
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    KVAesCipher aes(level, KVAesCipher::ECB, KVAesCipher::ZERO);
    // Both sides are turned into hex so that a failing comparison prints readable digits instead
    // of raw bytes.
    QCOMPARE(aes.encode(plain, key).toHex(), cipher.toHex());
    QCOMPARE(aes.decode(cipher, key).toHex(), plain.toHex());
}

// The schedule holds one 16-byte round key more than there are rounds: 10 rounds give 11 * 16 =
// 176 bytes, 12 give 13 * 16 = 208 and 14 give 15 * 16 = 240.
void TestKVAesCipher::keySchedule_data()
{
    QTest::addColumn<KVAesCipher::Aes>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("secondRoundWord");
    QTest::addColumn<QByteArray>("lastWord");
    QTest::newRow("AES-128") << KVAesCipher::AES_128 << hex(kKey128) << 176 << hex("a0fafe17") << hex("b6630ca6");
    // The 24-byte key expands in steps of six words, but 208 bytes are 52 words, which is eight
    // full steps and four words more. The last word therefore also shows that expansion stops in
    // the middle of a step at the right place.
    QTest::newRow("AES-192") << KVAesCipher::AES_192 << hex(kKey192) << 208 << hex("fe0c91f7") << hex("01002202");
    QTest::newRow("AES-256") << KVAesCipher::AES_256 << hex(kKey256) << 240 << hex("9ba35411") << hex("706c631e");
}

void TestKVAesCipher::keySchedule()
{
    QFETCH(KVAesCipher::Aes, level);
    QFETCH(QByteArray, key);
    QFETCH(int, length);
    QFETCH(QByteArray, secondRoundWord);
    QFETCH(QByteArray, lastWord);
    const QByteArray w = KVAesCipher::ExpandKey(level, KVAesCipher::ECB, key);
    QCOMPARE(w.size(), length);
    // The cipher key itself forms the start of the schedule, unchanged; the expanded words follow
    // at offset 16, 24 or 32.
    QCOMPARE(w.left(key.size()).toHex(), key.toHex());
    // The first word after the key itself, and the very last word of the schedule.
    QCOMPARE(w.mid(key.size(), 4).toHex(), secondRoundWord.toHex());
    QCOMPARE(w.right(4).toHex(), lastWord.toHex());
}

// Each of the four modes appears with all three key sizes. Plaintext and vector are the same for
// every row and live in modes(), so a row needs only the key and the expected ciphertext.
void TestKVAesCipher::modes_data()
{
    QTest::addColumn<KVAesCipher::Aes>("level");
    QTest::addColumn<KVAesCipher::Mode>("mode");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("ECB-AES128") << KVAesCipher::AES_128 << KVAesCipher::ECB << hex(kKey128)
                                << hex("3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf"
                                       "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4");
    QTest::newRow("ECB-AES192") << KVAesCipher::AES_192 << KVAesCipher::ECB << hex(kKey192)
                                << hex("bd334f1d6e45f25ff712a214571fa5cc 974104846d0ad3ad7734ecb3ecee4eef"
                                       "ef7afd2270e2e60adce0ba2face6444e 9a4b41ba738d6c72fb16691603c18e0e");
    QTest::newRow("ECB-AES256") << KVAesCipher::AES_256 << KVAesCipher::ECB << hex(kKey256)
                                << hex("f3eed1bdb5d2a03c064b5a7e3db181f8 591ccb10d410ed26dc5ba74a31362870"
                                       "b6ed21b99ca6f4f9f153e7b1beafed1d 23304b7a39f9f3ff067d8d8f9e24ecc7");
    QTest::newRow("CBC-AES128") << KVAesCipher::AES_128 << KVAesCipher::CBC << hex(kKey128)
                                << hex("7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
                                       "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7");
    QTest::newRow("CBC-AES192") << KVAesCipher::AES_192 << KVAesCipher::CBC << hex(kKey192)
                                << hex("4f021db243bc633d7178183a9fa071e8 b4d9ada9ad7dedf4e5e738763f69145a"
                                       "571b242012fb7ae07fa9baac3df102e0 08b0e27988598881d920a9e64f5615cd");
    QTest::newRow("CBC-AES256") << KVAesCipher::AES_256 << KVAesCipher::CBC << hex(kKey256)
                                << hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d"
                                       "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b");
    // The feedback is a full block of 128 bits. The first 16 bytes equal those of the OFB row with
    // the same key, because both modes XOR the first plain block with the encrypted vector; they
    // part from the second block on, where CFB feeds back ciphertext and OFB feeds back the cipher
    // output.
    QTest::newRow("CFB128-AES128") << KVAesCipher::AES_128 << KVAesCipher::CFB << hex(kKey128)
                                   << hex("3b3fd92eb72dad20333449f8e83cfb4a c8a64537a0b3a93fcde3cdad9f1ce58b"
                                          "26751f67a3cbb140b1808cf187a4f4df c04b05357c5d1c0eeac4c66f9ff7f2e6");
    QTest::newRow("CFB128-AES192") << KVAesCipher::AES_192 << KVAesCipher::CFB << hex(kKey192)
                                   << hex("cdc80d6fddf18cab34c25909c99a4174 67ce7f7f81173621961a2b70171d3d7a"
                                          "2e1e8a1dd59b88b1c8e60fed1efac4c9 c05f9f9ca9834fa042ae8fba584b09ff");
    QTest::newRow("CFB128-AES256") << KVAesCipher::AES_256 << KVAesCipher::CFB << hex(kKey256)
                                   << hex("dc7e84bfda79164b7ecd8486985d3860 39ffed143b28b1c832113c6331e5407b"
                                          "df10132415e54b92a13ed0a8267ae2f9 75a385741ab9cef82031623d55b1e471");
    QTest::newRow("OFB-AES128") << KVAesCipher::AES_128 << KVAesCipher::OFB << hex(kKey128)
                                << hex("3b3fd92eb72dad20333449f8e83cfb4a 7789508d16918f03f53c52dac54ed825"
                                       "9740051e9c5fecf64344f7a82260edcc 304c6528f659c77866a510d9c1d6ae5e");
    QTest::newRow("OFB-AES192") << KVAesCipher::AES_192 << KVAesCipher::OFB << hex(kKey192)
                                << hex("cdc80d6fddf18cab34c25909c99a4174 fcc28b8d4c63837c09e81700c1100401"
                                       "8d9a9aeac0f6596f559c6d4daf59a5f2 6d9f200857ca6c3e9cac524bd9acc92a");
    QTest::newRow("OFB-AES256") << KVAesCipher::AES_256 << KVAesCipher::OFB << hex(kKey256)
                                << hex("dc7e84bfda79164b7ecd8486985d3860 4febdc6740d20b3ac88f6ad82a4fb08d"
                                       "71ab47a086e86eedf39d1c5bba97c408 0126141d67f37be8538f5a8be740e484");
}

// Runs every vector in both directions, first through the static functions, which take all
// settings as arguments, then through an object that keeps level, mode and padding from its
// constructor.
void TestKVAesCipher::modes()
{
    QFETCH(KVAesCipher::Aes, level);
    QFETCH(KVAesCipher::Mode, mode);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    const QByteArray plain = hex(kPlain);
    const QByteArray iv = hex(kIv);
    // Whole blocks with zero padding: nothing is added.
    QCOMPARE(KVAesCipher::Crypt(level, mode, plain, key, iv, KVAesCipher::ZERO).toHex(), cipher.toHex());
    QCOMPARE(KVAesCipher::Decrypt(level, mode, cipher, key, iv, KVAesCipher::ZERO).toHex(), plain.toHex());
    // The object form gives the same.
    KVAesCipher aes(level, mode, KVAesCipher::ZERO);
    QCOMPARE(aes.encode(plain, key, iv).toHex(), cipher.toHex());
    // The same object is used again without a reset, with the vector passed anew. Decoding gives
    // the right text only if no chaining state from encode() carries over into this call.
    QCOMPARE(aes.decode(cipher, key, iv).toHex(), plain.toHex());
}

// A vector of the wrong size must make the chained modes return an empty array; it must not be
// padded or cut to fit.
void TestKVAesCipher::vectorLength()
{
    const QByteArray plain = hex(kPlain);
    const QByteArray key = hex(kKey128);
    for (KVAesCipher::Mode mode : { KVAesCipher::CBC, KVAesCipher::CFB, KVAesCipher::OFB }) {
        // The sizes tried are 0, 15 and 17 bytes: missing, one short and one too long.
        for (const QByteArray &iv : { QByteArray(), hex(kIv).left(15), hex(kIv) + '\0' }) {
            QVERIFY(KVAesCipher::Crypt(KVAesCipher::AES_128, mode, plain, key, iv).isEmpty());
            // The plaintext stands in for ciphertext here. Any 64 bytes will do, since the call
            // has to return before the content matters, and being non-empty it cannot itself
            // explain an empty result.
            QVERIFY(KVAesCipher::Decrypt(KVAesCipher::AES_128, mode, plain, key, iv).isEmpty());
        }
    }
    // ECB ignores the vector.
    const QByteArray ecb = KVAesCipher::Crypt(KVAesCipher::AES_128, KVAesCipher::ECB, plain, key, QByteArray("xyz"),
                                              KVAesCipher::ZERO);
    QCOMPARE(ecb, KVAesCipher::Crypt(KVAesCipher::AES_128, KVAesCipher::ECB, plain, key, QByteArray(), KVAesCipher::ZERO));
}

// Each row gives a text and the same text after padding to a multiple of 16 bytes. The sizes 0, 1,
// 15, 16 and 17 lie on and around the block boundary, where the three schemes differ.
void TestKVAesCipher::padding_data()
{
    QTest::addColumn<KVAesCipher::Padding>("padding");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("padded");
    // The fill letters are neither zero, 0x80 nor a count from 1 to 16, so removal cannot mistake
    // the end of the text for padding.
    const QByteArray b15(15, 'a');
    const QByteArray b16(16, 'b');
    const QByteArray b17(17, 'c');
    QTest::newRow("zero, empty") << KVAesCipher::ZERO << QByteArray() << QByteArray();
    QTest::newRow("zero, 1") << KVAesCipher::ZERO << QByteArray("x") << QByteArray("x") + QByteArray(15, '\0');
    QTest::newRow("zero, 15") << KVAesCipher::ZERO << b15 << b15 + QByteArray(1, '\0');
    QTest::newRow("zero, 16") << KVAesCipher::ZERO << b16 << b16;
    QTest::newRow("zero, 17") << KVAesCipher::ZERO << b17 << b17 + QByteArray(15, '\0');
    // PKCS #7 adds between 1 and 16 bytes, each holding the count, and so adds a full block even
    // to empty or aligned text. For 17 bytes the count is 15, giving 32 in all.
    QTest::newRow("pkcs7, empty") << KVAesCipher::PKCS7 << QByteArray() << QByteArray(16, char(16));
    QTest::newRow("pkcs7, 1") << KVAesCipher::PKCS7 << QByteArray("x") << QByteArray("x") + QByteArray(15, char(15));
    QTest::newRow("pkcs7, 15") << KVAesCipher::PKCS7 << b15 << b15 + QByteArray(1, char(1));
    QTest::newRow("pkcs7, 16") << KVAesCipher::PKCS7 << b16 << b16 + QByteArray(16, char(16));
    QTest::newRow("pkcs7, 17") << KVAesCipher::PKCS7 << b17 << b17 + QByteArray(15, char(15));
    // These rows expect a 0x80 byte followed by zeros up to the block end. Empty and aligned texts
    // are expected back unchanged, as with zero padding and unlike PKCS #7.
    QTest::newRow("0x80, empty") << KVAesCipher::ISO << QByteArray() << QByteArray();
    QTest::newRow("0x80, 1") << KVAesCipher::ISO << QByteArray("x")
                             << QByteArray("x") + char(0x80) + QByteArray(14, '\0');
    QTest::newRow("0x80, 15") << KVAesCipher::ISO << b15 << b15 + char(0x80);
    QTest::newRow("0x80, 16") << KVAesCipher::ISO << b16 << b16;
    QTest::newRow("0x80, 17") << KVAesCipher::ISO << b17 << b17 + char(0x80) + QByteArray(14, '\0');
}

// Follows a text through the whole path: encode pads and encrypts, decode returns the padded form,
// and removePadding cuts it back to the original.
void TestKVAesCipher::padding()
{
    QFETCH(KVAesCipher::Padding, padding);
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, padded);
    const QByteArray key = hex(kKey256);
    const QByteArray iv = hex(kIv);
    KVAesCipher aes(KVAesCipher::AES_256, KVAesCipher::CBC, padding);
    const QByteArray cipher = aes.encode(raw, key, iv);
    QCOMPARE(cipher.size(), padded.size());
    // Decryption leaves the padding in place; removing it gives the text back.
    const QByteArray plain = aes.decode(cipher, key, iv);
    QCOMPARE(plain.toHex(), padded.toHex());
    // The member function takes the scheme from the constructor, the static one as an argument;
    // both must agree.
    QCOMPARE(aes.removePadding(plain).toHex(), raw.toHex());
    QCOMPARE(KVAesCipher::RemovePadding(plain, padding).toHex(), raw.toHex());
}

void TestKVAesCipher::removePaddingEdges()
{
    for (KVAesCipher::Padding p : { KVAesCipher::ZERO, KVAesCipher::PKCS7, KVAesCipher::ISO })
        QVERIFY(KVAesCipher::RemovePadding(QByteArray(), p).isEmpty());
    // Nothing but zeros.
    QVERIFY(KVAesCipher::RemovePadding(QByteArray(16, '\0'), KVAesCipher::ZERO).isEmpty());
    // Without a 0x80 marker the zeros count as data, so the block that vanishes under zero padding
    // stays whole here.
    QCOMPARE(KVAesCipher::RemovePadding(QByteArray(16, '\0'), KVAesCipher::ISO), QByteArray(16, '\0'));
    // The 0x80 form is removed only when the last non-zero byte is 0x80.
    QCOMPARE(KVAesCipher::RemovePadding(QByteArray("ab\x01\0\0", 5), KVAesCipher::ISO), QByteArray("ab\x01\0\0", 5));
    // The trailing zero is passed over and the 0x80 at index 3 is cut off with it, leaving three
    // bytes. The earlier 0x80 at index 1 is followed by z and remains. The explicit length 5 is
    // needed because the literal contains a zero byte.
    QCOMPARE(KVAesCipher::RemovePadding(QByteArray("a\x80z\x80\0", 5), KVAesCipher::ISO), QByteArray("a\x80z"));
    // A PKCS #7 count larger than the data never reads outside it.
    QVERIFY(KVAesCipher::RemovePadding(QByteArray("ab\x10", 3), KVAesCipher::PKCS7).isEmpty());
    // The last byte means 255 as an unsigned count but -1 as a signed char; with one byte of data
    // the result must be empty.
    QVERIFY(KVAesCipher::RemovePadding(QByteArray(1, char(0xFF)), KVAesCipher::PKCS7).isEmpty());
    // A trailing partial block is not decrypted; a short key is zero-filled, never read past.
    const QByteArray key = hex(kKey128);
    // 20 bytes hold one whole block, so 16 come back and the last 4 are dropped.
    QCOMPARE(KVAesCipher::Decrypt(KVAesCipher::AES_128, KVAesCipher::ECB, QByteArray(20, 'x'), key).size(), 16);
    // Only the size is checked. It also shows that the default padding of Crypt adds nothing to a
    // whole block, since PKCS #7 would give 32 bytes.
    QCOMPARE(KVAesCipher::Crypt(KVAesCipher::AES_256, KVAesCipher::ECB, QByteArray(16, 'x'), QByteArray("short")).size(),
             16);
}

// Each byte gives two lowercase digits without a separator and keeps its leading zero, so 0x0f
// becomes 0f. The second argument is the number of bytes to read.
void TestKVAesCipher::printArray()
{
    const uchar bytes[] = { 0x00, 0x0f, 0xab, 0xFF };
    KVAesCipher aes;
    QCOMPARE(aes.printArray(bytes, 4), QByteArray("000fabff"));
    QCOMPARE(aes.printArray(bytes, 0), QByteArray());
}

// Lengths follow from two roundings: the text is padded to whole 16-byte blocks, then Base64
// writes 4 characters for every 3 bytes begun. 17 characters become 32 bytes and thus 44
// characters, with 32 - 17 = 15 bytes of padding.
void TestKVAesCipher::base64Lengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base64Length");
    QTest::addColumn<int>("padding");
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("1 char") << "x" << 24 << 15;
    QTest::newRow("16 chars") << "0123456789abcdef" << 24 << 0;
    QTest::newRow("17 chars") << "0123456789abcdefg" << 44 << 15;
    QTest::newRow("32 chars") << QString(32, QLatin1Char('p')) << 44 << 0;
}

void TestKVAesCipher::base64Lengths()
{
    QFETCH(QString, text);
    QFETCH(int, base64Length);
    QFETCH(int, padding);
    const QString key = QStringLiteral("Kx7-pond-lamp42");
    const QString b64 = KVGlobal::AES128EncodeBase64(text, key);
    QCOMPARE(b64.size(), base64Length);
    QCOMPARE(KVGlobal::AES128EncodeBase64(text, key), b64); // ECB without a vector: always the same
    const QString back = KVGlobal::AES128DecodeBase64(b64, key);
    // Decoding does not strip the zero padding; it comes back as trailing null characters, which
    // callers have to remove themselves.
    QCOMPARE(back, text + QString(padding, QChar(0)));
}

void TestKVAesCipher::base64KnownAnswer()
{
    // Computed independently (MD5 of the key as AES-128 key, ECB, zero padding): pins the format
    // of the settings files already written.
    const QString key = QStringLiteral("Kx7-pond-lamp42");
    QCOMPARE(KVGlobal::AES128EncodeBase64(QStringLiteral("secret"), key), QStringLiteral("xuDLRMadNzIuMpE2cPE/vD=="));
    // Text outside ASCII pins the byte encoding as well: converting the string in another way
    // would change the ciphertext.
    QCOMPARE(KVGlobal::AES128EncodeBase64(QStringLiteral("密码Ä"), key), QStringLiteral("KMaIL77nalou3iamcPw+xA=="));
    // The six letters were filled up to 16 bytes, so ten null characters have to go before the
    // comparison.
    QCOMPARE(KVGlobal::AES128DecodeBase64(QStringLiteral("xuDLRMadNzIuMpE2cPE/vD=="), key).remove(QChar(0)),
             QStringLiteral("secret"));
    QVERIFY(KVGlobal::AES128DecodeBase64(QString(), key).isEmpty());
}

// The keys differ in length and script. This works because the AES key is the 16-byte MD5 digest
// of the key text, whatever its length.
void TestKVAesCipher::base64RoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("ascii") << "root#Pass_1" << "Kx7-pond-lamp42";
    QTest::newRow("chinese password") << QStringLiteral("数据库密码") << "Kx7-pond-lamp42";
    // The emoji takes two QChars in a QString and four bytes in UTF-8, so this row fails if the
    // conversion splits the pair.
    QTest::newRow("mixed 4-byte") << QStringLiteral("Zürich€😀x") << "Kx7-pond-lamp42";
    QTest::newRow("non-ascii key") << "pw" << QStringLiteral("钥匙-key");
    QTest::newRow("spaces and quotes") << " a \"b\" 'c' = ; " << "k";
}

void TestKVAesCipher::base64RoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString b64 = KVGlobal::AES128EncodeBase64(text, key);
    // The output must be non-empty and on one line, using the standard alphabet with its equals
    // signs only at the end.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+=*$")).match(b64).hasMatch());
    // This removes null characters anywhere in the string, so the round trip holds only for texts
    // that contain none.
    QCOMPARE(KVGlobal::AES128DecodeBase64(b64, key).remove(QChar(0)), text);
}

void TestKVAesCipher::base64WrongKeyOrGarbage()
{
    const QString b64 = KVGlobal::AES128EncodeBase64(QStringLiteral("secret"), QStringLiteral("right"));
    // A wrong key is not reported as an error; decoding still returns something, so the test can
    // only demand that it differs from the text.
    QVERIFY(KVGlobal::AES128DecodeBase64(b64, QStringLiteral("wrong")).remove(QChar(0)) != QStringLiteral("secret"));
    // Characters outside the alphabet are skipped; less than a block decodes to nothing.
    QVERIFY(KVGlobal::AES128DecodeBase64(QStringLiteral("!!!???"), QStringLiteral("k")).isEmpty());
    // Three Base64 characters carry 18 bits, which is two whole bytes and far from a block.
    QVERIFY(KVGlobal::AES128DecodeBase64(QStringLiteral("abc"), QStringLiteral("k")).isEmpty());
    QCOMPARE(KVGlobal::AES128DecodeBase64(QStringLiteral("xuIB MLky\nRmRr*TwW7tAG/tQ=="), QStringLiteral("Kx7-pond-lamp42"))
                 .remove(QChar(0)),
             QStringLiteral("secret"));
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it; without that include the meta-object code would be missing at link time.
KV_TEST_MAIN(TestKVAesCipher)
#include "tst_kvaescipher.moc"
