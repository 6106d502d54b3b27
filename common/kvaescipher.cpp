/*
 * Encrypts and decrypts byte arrays with AES, one 16-byte block at a time. encode pads the text,
 * expands the key into round keys and runs the blocks through encryptBlock, linked as the mode
 * demands; decode mirrors it but leaves the padding for removePadding to strip. CFB and OFB use
 * encryptBlock in both directions, because there the cipher only makes a keystream to XOR with, so
 * decryptBlock serves ECB and CBC alone. Both directions must agree on level, mode, key and
 * vector.
 */
#include "kvaescipher.h"

#include <cstring>

namespace {
// The AES substitution table, indexed by the byte to replace. Key expansion and encryption read it
// directly and InvSbox derives the reverse from it, so a changed entry would alter both
// directions.
const uchar kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16
};

// Swaps index and value of kSbox. This fills the whole table because each byte value occurs in
// kSbox exactly once.
struct InvSbox {
    InvSbox()
    {
        for (int i = 0; i < 256; ++i)
            table[kSbox[i]] = uchar(i);
    }
    uchar table[256];
};

const uchar *invSbox()
{
    static const InvSbox inv; // built once, safely from any thread
    return inv.table;
}

// Doubles x in the AES field GF(2^8): when the top bit is shifted out, XOR with 0x1b brings the
// result back into eight bits. So 0x57 gives 0xae, and 0x80 gives 0x1b.
inline uchar xtime(uchar x)
{
    return uchar((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Field multiplication by shift and add, where adding is XOR: x doubles for each bit of y and is
// added in where the bit is set. mul(0x57, 3) is 0x57 ^ 0xae = 0xf9.
inline uchar mul(uchar x, uchar y)
{
    uchar r = 0;
    while (y) {
        if (y & 1)
            r ^= x;
        x = xtime(x);
        y >>= 1;
    }
    return r;
}

// XOR undoes itself, so encryption and decryption share this step and differ only in the order of
// the round keys.
void addRoundKey(uchar *state, const uchar *roundKey)
{
    for (int i = 0; i < 16; ++i)
        state[i] ^= roundKey[i];
}

void xorBlock(uchar *dst, const uchar *a, const uchar *b)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = a[i] ^ b[i];
}
} // namespace

KVAesCipher::KVAesCipher(Aes level, Mode mode, Padding padding, QObject *parent)
    : QObject(parent)
    , m_level(level)
    , m_mode(mode)
    , m_padding(padding)
{
    // m_nk is the key length in 32-bit words and m_nr the number of rounds; the sizes below follow
    // from these two. An unknown level is treated as AES_128.
    switch (level) {
    case AES_192:
        m_nk = 6;
        m_nr = 12;
        break;
    case AES_256:
        m_nk = 8;
        m_nr = 14;
        break;
    case AES_128:
    default:
        m_nk = 4;
        m_nr = 10;
        break;
    }
    m_keyLen = m_nk * 4;
    // One 16-byte round key goes in before the first round and one after each round: 176 bytes for
    // 10 rounds, 240 for 14.
    m_expandedKeyLen = 16 * (m_nr + 1);
}

QByteArray KVAesCipher::expandKey(const QByteArray &key)
{
    // A key of the wrong length is cut or padded with zero bytes: never read past its end.
    QByteArray k = key.left(m_keyLen);
    k.append(QByteArray(m_keyLen - k.size(), '\0'));
    QByteArray w(m_expandedKeyLen, '\0');
    uchar *out = reinterpret_cast<uchar *>(w.data());
    std::memcpy(out, k.constData(), size_t(m_keyLen));
    // The round constant doubles in the field after each use, so AES-128 runs from 0x01 up to 0x80
    // and then needs 0x1b and 0x36 for its last two steps.
    uchar rcon = 0x01;
    // i counts 4-byte words. Each new word is the word m_nk places back XORed with the previous
    // word, which is first transformed at the start of each key-length group.
    for (int i = m_nk; i < m_nb * (m_nr + 1); ++i) {
        uchar t[4];
        std::memcpy(t, out + (i - 1) * 4, 4);
        if (i % m_nk == 0) {
            // The word is rotated by one byte while it is substituted. t[0] is overwritten first,
            // so its old value is kept for t[3].
            const uchar first = t[0];
            t[0] = kSbox[t[1]] ^ rcon;
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[first];
            rcon = xtime(rcon);
        } else if (m_nk > 6 && i % m_nk == 4) {
            // Only 256-bit keys get this extra substitution, halfway through each group of eight
            // words: words 12, 20 and so on.
            for (uchar &b : t)
                b = kSbox[b];
        }
        for (int j = 0; j < 4; ++j)
            out[i * 4 + j] = out[(i - m_nk) * 4 + j] ^ t[j];
    }
    return w;
}

// Needs 16 readable bytes at in and an expandedKey made for the same level. The work happens in a
// local copy, so in and out may be the same block.
void KVAesCipher::encryptBlock(const QByteArray &expandedKey, const uchar *in, uchar *out) const
{
    const uchar *rk = reinterpret_cast<const uchar *>(expandedKey.constData());
    uchar s[16];
    std::memcpy(s, in, 16);
    addRoundKey(s, rk);
    for (int round = 1; round <= m_nr; ++round) {
        for (uchar &b : s)
            b = kSbox[b];
        // ShiftRows: the state is column-major, row r of column c is s[c * 4 + r].
        uchar t[16];
        // Row r moves left by r columns, so t[1] comes from s[5] and t[14] from s[6]. A second
        // array is needed because bytes still to be read would otherwise be overwritten.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t[c * 4 + r] = s[((c + r) % 4) * 4 + r];
        std::memcpy(s, t, 16);
        // AES leaves out the column mixing in the last round, and decryptBlock relies on that by
        // starting without an inverse mix.
        if (round != m_nr) {
            for (int c = 0; c < 4; ++c) {
                uchar *col = s + c * 4;
                // Each output byte depends on all four inputs, so they are saved before the column
                // is overwritten.
                const uchar a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = mul(a0, 2) ^ mul(a1, 3) ^ a2 ^ a3;
                col[1] = a0 ^ mul(a1, 2) ^ mul(a2, 3) ^ a3;
                col[2] = a0 ^ a1 ^ mul(a2, 2) ^ mul(a3, 3);
                col[3] = mul(a0, 3) ^ a1 ^ a2 ^ mul(a3, 2);
            }
        }
        addRoundKey(s, rk + round * 16);
    }
    std::memcpy(out, s, 16);
}

// Undoes encryptBlock step by step, taking the round keys from last to first.
void KVAesCipher::decryptBlock(const QByteArray &expandedKey, const uchar *in, uchar *out) const
{
    const uchar *rk = reinterpret_cast<const uchar *>(expandedKey.constData());
    const uchar *inv = invSbox();
    uchar s[16];
    std::memcpy(s, in, 16);
    addRoundKey(s, rk + m_nr * 16);
    for (int round = m_nr - 1; round >= 0; --round) {
        uchar t[16];
        // The reverse of the row shift: it writes to the place encryptBlock read from, so s[1]
        // goes back to t[5].
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t[((c + r) % 4) * 4 + r] = s[c * 4 + r];
        for (int i = 0; i < 16; ++i)
            s[i] = inv[t[i]];
        addRoundKey(s, rk + round * 16);
        // Encryption mixes before adding the round key, so the inverse mix comes after it here.
        // Round 0 has none, because the first key was added before any mixing.
        if (round != 0) {
            for (int c = 0; c < 4; ++c) {
                uchar *col = s + c * 4;
                const uchar a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                // The factors 14, 11, 13 and 9 form the inverse of the 2, 3, 1, 1 matrix in
                // encryptBlock.
                col[0] = mul(a0, 14) ^ mul(a1, 11) ^ mul(a2, 13) ^ mul(a3, 9);
                col[1] = mul(a0, 9) ^ mul(a1, 14) ^ mul(a2, 11) ^ mul(a3, 13);
                col[2] = mul(a0, 13) ^ mul(a1, 9) ^ mul(a2, 14) ^ mul(a3, 11);
                col[3] = mul(a0, 11) ^ mul(a1, 13) ^ mul(a2, 9) ^ mul(a3, 14);
            }
        }
    }
    std::memcpy(out, s, 16);
}

QByteArray KVAesCipher::pad(const QByteArray &raw) const
{
    // n is between 1 and 16, never 0: 20 bytes give 12, and 32 bytes give 16.
    const int n = m_blockLen - raw.size() % m_blockLen;
    QByteArray out = raw;
    switch (m_padding) {
    case ZERO:
        if (n != m_blockLen)
            out.append(QByteArray(n, '\0'));
        break;
    case PKCS7:
        // Padding is added even to whole blocks, so the last byte tells how much to remove: 20
        // bytes gain twelve bytes of 0x0c, 16 bytes gain sixteen of 0x10.
        out.append(QByteArray(n, char(n)));
        break;
    case ISO:
        if (n != m_blockLen) {
            // The 0x80 byte marks where the text ends: 13 bytes are followed by 0x80 and two
            // zeros.
            out.append(char(0x80));
            out.append(QByteArray(n - 1, '\0'));
        }
        break;
    }
    return out;
}

QByteArray KVAesCipher::encode(const QByteArray &rawText, const QByteArray &key, const QByteArray &iv)
{
    // Also protects the copy into chain below, which reads 16 bytes from iv. ECB ignores the
    // vector whatever its length.
    if (m_mode != ECB && iv.size() != m_blockLen)
        return QByteArray();
    const QByteArray w = expandKey(key);
    const QByteArray plain = pad(rawText);
    QByteArray out(plain.size(), '\0');
    const uchar *in = reinterpret_cast<const uchar *>(plain.constData());
    uchar *dst = reinterpret_cast<uchar *>(out.data());
    // What links a block to the one before it: the previous ciphertext block in CBC and CFB, the
    // previous keystream block in OFB. It starts as the vector and stays unset in ECB.
    uchar chain[16];
    if (m_mode != ECB)
        std::memcpy(chain, iv.constData(), 16);
    for (int off = 0; off + 16 <= plain.size(); off += 16) {
        switch (m_mode) {
        case ECB:
            encryptBlock(w, in + off, dst + off);
            break;
        case CBC: {
            uchar t[16];
            xorBlock(t, in + off, chain);
            encryptBlock(w, t, dst + off);
            std::memcpy(chain, dst + off, 16);
            break;
        }
        case CFB: {
            uchar t[16];
            encryptBlock(w, chain, t);
            xorBlock(dst + off, in + off, t);
            std::memcpy(chain, dst + off, 16);
            break;
        }
        case OFB: {
            uchar t[16];
            encryptBlock(w, chain, t);
            // OFB feeds back the keystream itself, not the ciphertext as CFB does, so the stream
            // does not depend on the text.
            std::memcpy(chain, t, 16);
            xorBlock(dst + off, in + off, t);
            break;
        }
        }
    }
    return out;
}

QByteArray KVAesCipher::decode(const QByteArray &cipherText, const QByteArray &key, const QByteArray &iv)
{
    if (m_mode != ECB && iv.size() != m_blockLen)
        return QByteArray();
    const QByteArray w = expandKey(key);
    // A trailing partial block cannot be decrypted and is dropped.
    const int whole = cipherText.size() - cipherText.size() % 16;
    QByteArray out(whole, '\0');
    const uchar *in = reinterpret_cast<const uchar *>(cipherText.constData());
    uchar *dst = reinterpret_cast<uchar *>(out.data());
    uchar chain[16];
    if (m_mode != ECB)
        std::memcpy(chain, iv.constData(), 16);
    for (int off = 0; off < whole; off += 16) {
        switch (m_mode) {
        case ECB:
            decryptBlock(w, in + off, dst + off);
            break;
        case CBC: {
            uchar t[16];
            decryptBlock(w, in + off, t);
            xorBlock(dst + off, t, chain);
            // The next block needs this block's ciphertext, which is in the input; dst now holds
            // plaintext.
            std::memcpy(chain, in + off, 16);
            break;
        }
        case CFB: {
            uchar t[16];
            // The keystream comes from the previous ciphertext block, just as in encode, hence
            // encryptBlock here too.
            encryptBlock(w, chain, t);
            std::memcpy(chain, in + off, 16);
            xorBlock(dst + off, in + off, t);
            break;
        }
        // Identical to the OFB step in encode, since XOR with the same keystream restores the
        // text.
        case OFB: {
            uchar t[16];
            encryptBlock(w, chain, t);
            std::memcpy(chain, t, 16);
            xorBlock(dst + off, in + off, t);
            break;
        }
        }
    }
    return out;
}

QByteArray KVAesCipher::removePadding(const QByteArray &data)
{
    return RemovePadding(data, m_padding);
}

QByteArray KVAesCipher::printArray(const uchar *bytes, int length)
{
    // Two lower-case hex digits per byte, so 0x0a, 0xff gives "0aff". A negative length counts as
    // zero.
    return QByteArray(reinterpret_cast<const char *>(bytes), qMax(0, length)).toHex();
}

QByteArray KVAesCipher::Crypt(Aes level, Mode mode, const QByteArray &rawText, const QByteArray &key,
                              const QByteArray &iv, Padding padding)
{
    return KVAesCipher(level, mode, padding).encode(rawText, key, iv);
}

QByteArray KVAesCipher::Decrypt(Aes level, Mode mode, const QByteArray &cipherText, const QByteArray &key,
                                const QByteArray &iv, Padding padding)
{
    return KVAesCipher(level, mode, padding).decode(cipherText, key, iv);
}

QByteArray KVAesCipher::ExpandKey(Aes level, Mode mode, const QByteArray &key)
{
    // The mode plays no part in the key schedule; only the level does.
    return KVAesCipher(level, mode).expandKey(key);
}

QByteArray KVAesCipher::RemovePadding(const QByteArray &data, Padding padding)
{
    // The PKCS7 branch reads the last byte, which empty data lacks.
    if (data.isEmpty())
        return data;
    QByteArray out = data;
    switch (padding) {
    case ZERO: {
        int end = out.size();
        while (end > 0 && out.at(end - 1) == '\0')
            --end;
        out.truncate(end);
        break;
    }
    case PKCS7: {
        // The cast keeps the count in 0 to 255 where char is signed. A count beyond the data's
        // size leaves an empty result.
        const int n = uchar(out.at(out.size() - 1));
        out.truncate(qMax(0, out.size() - n));
        break;
    }
    case ISO: {
        int i = out.size() - 1;
        while (i >= 0 && out.at(i) == '\0')
            --i;
        // Without a 0x80 before the trailing zeros the data is returned whole, zeros included.
        if (i >= 0 && uchar(out.at(i)) == 0x80)
            out.truncate(i);
        break;
    }
    }
    return out;
}
