// GBK text helpers. Game text is GBK bytes in std::string; SDL2 and FreeType want UTF-8,
// and the few wide strings of the game are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// True for a byte that starts a double-byte GBK character (0x81..0xFE).
bool IsGbkLeadByte(unsigned char c);

// The longest prefix of at most `capacity` bytes that splits no double-byte character.
std::string CutGbk(std::string_view text, size_t capacity);

// Upper-cases single-byte a..z; double-byte characters are copied unchanged, so a trail byte
// that happens to be a lower-case letter is never touched.
std::string GbkUpper(std::string_view text);

// Conversions through iconv. Bytes that do not convert become '?' (U+003F), never an error.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

}  // namespace plat
