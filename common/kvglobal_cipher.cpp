#include "kvaescipher.h"
#include "kvglobal.h"

#include <QCryptographicHash>

namespace {
QByteArray keyOf(const QString &key)
{
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
}
} // namespace

QString KVGlobal::AES128EncodeBase64(const QString &text, const QString &key)
{
    // The text is taken as UTF-8 (the local code page on this system), so any password survives.
    const QByteArray cipher = KVAesCipher::Crypt(KVAesCipher::AES_128, KVAesCipher::ECB, text.toUtf8(), keyOf(key),
                                                 QByteArray(), KVAesCipher::ZERO);
    return QString::fromLatin1(cipher.toBase64());
}

QString KVGlobal::AES128DecodeBase64(const QString &base64Text, const QString &key)
{
    const QByteArray cipher = QByteArray::fromBase64(base64Text.toLatin1());
    const QByteArray plain = KVAesCipher::Decrypt(KVAesCipher::AES_128, KVAesCipher::ECB, cipher, keyOf(key));
    // With its length: the zero padding stays, one U+0000 per byte, for the caller to remove.
    return QString::fromUtf8(plain.constData(), plain.size());
}
