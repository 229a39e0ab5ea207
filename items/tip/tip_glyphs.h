// The full-width characters of the tooltip texts, as code page 936 bytes. Macros, so that they
// join the format strings they stand in.
#pragma once

#define TIP_FW_COLON "\xA3\xBA"    // ：
#define TIP_FW_SPACE "\xA1\xA1"    // 　
#define TIP_FW_PLUS "\xA3\xAB"     // ＋
#define TIP_FW_MINUS "\xA3\xAD"    // －
#define TIP_FW_PERCENT "\xA3\xA5"  // ％
#define TIP_FW_QUOTE "\xA1\xAF"    // ’
