// One table of line-breaking cases that the edit box's wrapping and the font's text layout must
// both follow: byte counts of each line (line breaks counted in the line they end), with the
// default font's cells (half-width 6 pixels, double-byte 12, CR and LF none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WrapCase {
    const char* name;
    std::string text;
    int32_t width;                // pixels a line may take
    std::vector<uint32_t> lines;  // bytes of each line
};

inline const std::vector<WrapCase>& WrapCases() {
    static const std::vector<WrapCase> cases = {
        {"the first byte of a word does not fit: the word moves", "ab cd ef", 36, {6, 2}},
        {"a byte in the middle of a word does not fit: the word moves", "abc defgh", 36, {4, 5}},
        {"a word longer than a line breaks between characters", "ab cdefghijkl", 36, {3, 6, 4}},
        {"double-byte characters break before the first that does not fit", "ab中文字", 36, {6, 2}},
        {"a word after a blank moves whole, past double-byte text", "中 ab", 18, {3, 2}},
        {"ASCII straight after double-byte characters is no word", "你好abc 世界", 40, {6, 6}},
        {"a blank that does not fit starts the next line", "abcd efg", 24, {4, 4}},
        {"after a line break the line's start is the word start", "a \r\nbcdefgh", 24, {4, 4, 3}},
    };
    return cases;
}

// The default font's width of a run of bytes.
inline int32_t WrapCaseWidth(const std::string& bytes) {
    int32_t width = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            width += 12;
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            width += 6;
        }
    }
    return width;
}
