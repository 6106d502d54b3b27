/*
 * Reduces Chinese text to the initial letters of its pinyin, for example 中 to Z. The text is
 * encoded as GBK and walked byte by byte; two-byte characters are looked up by their GB 2312
 * position, in a table of bounds for the first level and one letter per character for the second.
 */
#include "kvpinyinhelper.h"

#include "kvpinyintable_p.h"

#include <QRegularExpression>
#include <QTextCodec>

namespace {
// First-level GB 2312 characters (rows 16 to 55) are sorted by pinyin: a character takes the
// letter of the last bound its row-and-column number reaches.
struct LevelOneBound {
    int bound;
    char letter;
};
const LevelOneBound kLevelOne[] = {
    { 1601, 'A' }, { 1637, 'B' }, { 1833, 'C' }, { 2078, 'D' }, { 2274, 'E' }, { 2302, 'F' },
    { 2433, 'G' }, { 2594, 'H' }, { 2787, 'J' }, { 3106, 'K' }, { 3212, 'L' }, { 3472, 'M' },
    { 3635, 'N' }, { 3722, 'O' }, { 3730, 'P' }, { 3858, 'Q' }, { 4027, 'R' }, { 4086, 'S' },
    { 4390, 'T' }, { 4558, 'W' }, { 4684, 'X' }, { 4925, 'Y' }, { 5249, 'Z' },
};

// Relies on ascending bounds: 2077 still gives C, 2078 gives D. Anything below 1601 would give A,
// so the caller checks the range first.
char levelOneLetter(int rowColumn)
{
    char letter = kLevelOne[0].letter;
    for (const LevelOneBound &b : kLevelOne) {
        if (rowColumn < b.bound)
            break;
        letter = b.letter;
    }
    return letter;
}
} // namespace

bool KVPinYinHelper::ContainChineseCharacters(QString text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fa5}]+"));
    return text.contains(han);
}

QString KVPinYinHelper::GetFirstLettersChineseSpell(const QString &text)
{
    const int nul = text.indexOf(QChar(0));
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    if (!gbk)
        return text.left(nul < 0 ? text.size() : nul);
    const QByteArray bytes = gbk->fromUnicode(nul < 0 ? text : text.left(nul));

    QString out;
    out.reserve(bytes.size());
    for (int k = 0; k < bytes.size();) {
        const int b1 = uchar(bytes.at(k));
        const int b2 = k + 1 < bytes.size() ? uchar(bytes.at(k + 1)) : 0;
        // ASCII passes through unchanged here, as does a last byte with no partner, whose b2 is 0.
        if (b1 < 0xA1 || b2 < 0xA1) {
            out += QChar(b1);
            ++k;
            continue;
        }
        // Bytes B0 A1 give 16 * 100 + 1 = 1601, the first position of level one.
        const int rowColumn = (b1 - 160) * 100 + (b2 - 160);
        if (rowColumn >= 1601 && rowColumn <= 5589) {
            out += QLatin1Char(levelOneLetter(rowColumn));
        } else {
            // Second-level rows start at lead byte D8 with 94 characters each, so D8 A1 is index 0
            // and F7 FE is 31 * 94 + 93 = 3007.
            const int index = (b1 - 0xD8) * 94 + (b2 - 0xA1);
            if (index >= 0 && index <= 3007) {
                out += QLatin1Char(kvPinYinLevel2Letters[index]);
            } else {
                out += QChar(b1);
                out += QChar(b2);
            }
        }
        k += 2;
    }
    return out;
}
