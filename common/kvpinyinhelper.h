#pragma once

#include "kvcommon_global.h"

#include <QString>

/**
 * First letters of the pinyin of Chinese names, as stored beside the names for the list filters.
 */
class KVCOMMON_EXPORT KVPinYinHelper
{
public:
    KVPinYinHelper() = default;
    KVPinYinHelper(const KVPinYinHelper &) = default;
    KVPinYinHelper &operator=(const KVPinYinHelper &) = default;

    /** True when the text holds a character from U+4E00 to U+9FA5. */
    static bool ContainChineseCharacters(QString text);
    /**
     * The upper-case first letter of each GB 2312 character ("[" for a second-level character
     * without a known reading); other characters pass through (ASCII unchanged, characters
     * outside GB 2312 as their raw GBK bytes).
     */
    static QString GetFirstLettersChineseSpell(const QString &text);
};
