#pragma once

// First pinyin letters of the 3008 second-level GB 2312 characters (GBK 0xD8A1 to 0xF7FE, 94 per
// row) in byte order; "[" where no letter is known. Generated: see tools/pinyingen/.
extern const char kvPinYinLevel2Letters[];
