#pragma once

#include "kvcommon_global.h"

#include <QByteArray>
#include <QObject>

/**
 * The AES block cipher (128-bit blocks) with ECB, CBC, CFB and OFB chaining and three paddings.
 * The object keeps its configuration only, never a key or a text between calls.
 */
class KVCOMMON_EXPORT KVAesCipher : public QObject
{
    Q_OBJECT
public:
    enum Aes { AES_128, AES_192, AES_256 };
    enum Mode { ECB, CBC, CFB, OFB };
    enum Padding { ZERO, PKCS7, ISO };
    Q_ENUM(Aes)
    Q_ENUM(Mode)
    Q_ENUM(Padding)

    explicit KVAesCipher(Aes level = AES_128, Mode mode = ECB, Padding padding = ISO, QObject *parent = nullptr);

    /** Pads and encrypts. The chained modes need a 16-byte vector, else the result is empty. */
    QByteArray encode(const QByteArray &rawText, const QByteArray &key, const QByteArray &iv = QByteArray());
    /** Decrypts; the padding stays in place (see removePadding). */
    QByteArray decode(const QByteArray &cipherText, const QByteArray &key, const QByteArray &iv = QByteArray());
    QByteArray expandKey(const QByteArray &key);
    QByteArray removePadding(const QByteArray &data);
    QByteArray printArray(const uchar *bytes, int length);

    static QByteArray Crypt(Aes level, Mode mode, const QByteArray &rawText, const QByteArray &key,
                            const QByteArray &iv = QByteArray(), Padding padding = ISO);
    static QByteArray Decrypt(Aes level, Mode mode, const QByteArray &cipherText, const QByteArray &key,
                              const QByteArray &iv = QByteArray(), Padding padding = ISO);
    static QByteArray ExpandKey(Aes level, Mode mode, const QByteArray &key);
    static QByteArray RemovePadding(const QByteArray &data, Padding padding = ISO);

private:
    QByteArray pad(const QByteArray &raw) const;
    void encryptBlock(const QByteArray &expandedKey, const uchar *in, uchar *out) const;
    void decryptBlock(const QByteArray &expandedKey, const uchar *in, uchar *out) const;

    Aes m_level;
    Mode m_mode;
    Padding m_padding;
    int m_nb = 4;
    int m_nk;
    int m_nr;
    int m_keyLen;
    int m_blockLen = 16;
    int m_expandedKeyLen;
};
