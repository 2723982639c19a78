#include "platform/core/Gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Narrow literals are compiled to GBK: "乤" is 81 61, whose trail byte is 'a'; "乗" is 81 5C,
// whose trail byte is '\'.
TEST(Gbk, LiteralsAreGbkBytes) {
    EXPECT_EQ(std::string("乤"), "\x81\x61");
    EXPECT_EQ(std::string("乗"), "\x81\x5C");
    EXPECT_EQ(std::string("中文"), "\xD6\xD0\xCE\xC4");
}

// clang spells narrow literals through its launcher (cmake/gbk-clang): every way one is written
// must come out as GCC's GB18030 makes it, and the other encodings stay as they are.
TEST(Gbk, LiteralsOfEveryFormAreGbkBytes) {
#define LUMEN_GBK_TEST_WORD "中"
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {"中" "1文2", "\xD6\xD0" "1\xCE\xC4" "2"},  // adjacent literals, digits after characters
        {"\u4e2d\x41\101", "\xD6\xD0" "AA"},      // a universal character name beside escapes
        {R"x(中\"
文)x", "\xD6\xD0\\\"\n\xCE\xC4"},                 // a raw string over two lines
        {LUMEN_GBK_TEST_WORD "a", "\xD6\xD0" "a"},  // a literal from a macro
        {std::string(1, "中"[1]), "\xD0"},
        {reinterpret_cast<const char*>(u8"中"), "\xE4\xB8\xAD"},
    };
#undef LUMEN_GBK_TEST_WORD
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(sizeof("中文"), 5u);
    EXPECT_EQ(std::u16string(u"中"), std::u16string(1, char16_t(0x4E2D)));
    EXPECT_EQ(L"中"[0], wchar_t(0x4E2D));

    // A raw string spelt on one line per line keeps the lines after it where they are.
    const int before = __LINE__;
    const std::string raw = R"(一
二)";
    EXPECT_EQ(__LINE__ - before, 3);
    EXPECT_EQ(raw, "\xD2\xBB\n\xB6\xFE");
}

TEST(Gbk, LeadBytes) {
    EXPECT_FALSE(plat::IsGbkLeadByte(0x80));
    EXPECT_TRUE(plat::IsGbkLeadByte(0x81));
    EXPECT_TRUE(plat::IsGbkLeadByte(0xFE));
    EXPECT_FALSE(plat::IsGbkLeadByte(0xFF));
    EXPECT_FALSE(plat::IsGbkLeadByte('a'));
}

TEST(Gbk, UpperLeavesDoubleByteCharactersAlone) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"abc-XyZ 09", "ABC-XYZ 09"},
        {"乤a", "乤A"},             // trail 'a' untouched, the next single byte upper-cased
        {"x乗y", "X乗Y"},            // a '\' trail byte does not shift the walk
        {"中文bgm.ogg", "中文BGM.OGG"},
        {"a\x81", "A\x81"},          // a lone lead byte at the end is kept, not over-read
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::GbkUpper(c.in), c.out) << c.in;
}

TEST(Gbk, ChineseTextRoundTripsThroughUtf8AndUtf16) {
    const std::string gbk = "与服务器连接中断! abc";
    const std::string utf8 = reinterpret_cast<const char*>(u8"与服务器连接中断! abc");
    EXPECT_EQ(plat::GbkToUtf8(gbk), utf8);
    EXPECT_EQ(plat::Utf8ToGbk(utf8), gbk);

    const std::u16string wide = u"与服务器连接中断! abc";
    EXPECT_EQ(plat::GbkToUtf16(gbk), wide);
    EXPECT_EQ(plat::Utf16ToGbk(wide), gbk);

    // Long enough to need more than one pass of the converter's buffer.
    std::string longGbk;
    for (int i = 0; i < 2000; ++i) longGbk += "乤乗中a";
    EXPECT_EQ(plat::Utf8ToGbk(plat::GbkToUtf8(longGbk)), longGbk);
    EXPECT_EQ(plat::Utf16ToGbk(plat::GbkToUtf16(longGbk)), longGbk);
}

TEST(Gbk, BadInputBecomesQuestionMarks) {
    // A lead byte cut off at the end, and a lead byte followed by a byte no trail may be.
    EXPECT_EQ(plat::GbkToUtf8("ab\x81"), "ab?");
    EXPECT_EQ(plat::GbkToUtf8("\x81\x20x"), "? x");
    EXPECT_EQ(plat::GbkToUtf16("\xFF" "a"), u"?a");
    // Invalid UTF-8 (a stray continuation byte, a cut sequence) and a character GBK cannot hold.
    EXPECT_EQ(plat::Utf8ToGbk("a\x80" "b"), "a?b");
    EXPECT_EQ(plat::Utf8ToGbk("a\xE4\xB8"), "a?");
    EXPECT_EQ(plat::Utf8ToGbk(reinterpret_cast<const char*>(u8"x\U0001F600y")), "x?y");
    // Unpaired surrogate, and a pair for a character outside GBK: one '?' each.
    EXPECT_EQ(plat::Utf16ToGbk(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");
    EXPECT_EQ(plat::Utf16ToGbk(u"a\U0001F600b"), "a?b");
}

// Converts text as it ends: a destructor that runs after the thread's converters have closed.
struct GbkLateConverter {
    std::string* out = nullptr;
    ~GbkLateConverter() {
        if (out) *out = plat::GbkToUtf8("中文");
    }
};

// A thread's objects end in the reverse order of their making, and at exit the main thread's end
// before the exit handlers run: text converted after the converters closed still converts.
TEST(Gbk, TextConvertsAfterTheThreadsConvertersClosed) {
    std::string late;
    std::thread([&late] {
        thread_local GbkLateConverter probe;  // made before the thread's converters, so it ends after them
        probe.out = &late;
        EXPECT_EQ(plat::GbkToUtf8("a"), "a");
    }).join();
    EXPECT_EQ(late, reinterpret_cast<const char*>(u8"中文"));
}

}  // namespace
