/*
 * Checks that CMemReader splits a memory block into text lines and never reads outside it. Most
 * line tests go through Lines, which attaches a NUL-terminated copy of the text and collects what
 * ReadLine returns. Tests that need an exact block, such as one with no NUL, attach it themselves.
 */
#include "system/MemReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Text as the readers of text files hand it over: the bytes and a NUL, counted in the size.
std::vector<std::string> Lines(const std::string& text) {
    std::string block = text + '\0';
    CMemReader reader;
    reader.Attach(block.data(), static_cast<uint32_t>(block.size()));
    std::vector<std::string> lines;
    // Reused for each line, so every result is copied into a string. The cap of 100 lines ends the
    // loop even if ReadLine never reports the end.
    char line[CMemReader::LINE_SIZE];
    while (reader.ReadLine(line) && lines.size() < 100) lines.emplace_back(line);
    return lines;
}

using L = std::vector<std::string>;

TEST(MemReaderReadLine, SplitsTextIntoNonEmptyLines) {
    EXPECT_EQ(Lines("ab\r\n\r\ncd"), (L{"ab", "cd"}));
    EXPECT_EQ(Lines("ab\r\ncd\r\n"), (L{"ab", "cd"}));
    EXPECT_EQ(Lines("\r\n\r\n"), L{});
    EXPECT_EQ(Lines(""), L{});
    // The explicit length of 6 keeps the embedded NUL and the z after it, which must not appear.
    EXPECT_EQ(Lines(std::string("x\r\ny\0z", 6)), (L{"x", "y"}));  // a NUL ends the text
    // LF-only text loses no characters
    EXPECT_EQ(Lines("first\nsecond\n\nthird"), (L{"first", "second", "third"}));
    // A lone CR is dropped without ending the line, so a and b join; only the LF splits.
    EXPECT_EQ(Lines("a\rb\r\nc"), (L{"ab", "c"}));
}

TEST(MemReaderReadLine, TheExampleBlockReadsAbThenCdThenEnds) {
    const char block[9] = {'a', 'b', '\r', '\n', '\r', '\n', 'c', 'd', '\0'};
    CMemReader reader;
    reader.Attach(block, sizeof block);
    char line[CMemReader::LINE_SIZE];
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_STREQ(line, "ab");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_STREQ(line, "cd");
    EXPECT_FALSE(reader.ReadLine(line));
    // The end is lasting: asking again must not restart or run on.
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(MemReaderReadLine, ALongLineIsCutAndTheNextLineStillFollows) {
    const std::string longLine(300, 'x');
    const L lines = Lines(longLine + "\r\nnext");
    ASSERT_EQ(lines.size(), 2u);
    // The other 41 characters are skipped, not returned as a second line.
    EXPECT_EQ(lines[0], std::string(259, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST(MemReaderReadLine, ABlockWithoutANulStopsAtItsEnd) {
    const char block[] = {'a', 'b', '\r', '\n', 'c'};
    CMemReader reader;
    reader.Attach(block, sizeof block);
    char line[CMemReader::LINE_SIZE];
    ASSERT_TRUE(reader.ReadLine(line));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_STREQ(line, "c");
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(MemReader, ReadAndSeekStayInsideTheBlock) {
    const char block[] = {'0', '1', '2', '3', '4', '5'};
    CMemReader reader;
    reader.Attach(block, sizeof block);
    char out[8] = {};
    EXPECT_EQ(reader.Read(out, 4), 4u);
    // Only two of the six bytes remain, so the request for eight is cut short and they land at the
    // start of out.
    EXPECT_EQ(reader.Read(out, 8), 2u);
    EXPECT_EQ(std::string(out, 2), "45");
    EXPECT_EQ(reader.Read(out, 1), 0u);
    EXPECT_EQ(reader.Seek(1, FILE_SEEK_BEGIN), 1u);
    EXPECT_EQ(reader.Seek(2, FILE_SEEK_CURRENT), 3u);
    EXPECT_EQ(reader.Read(out, 1), 1u);
    EXPECT_EQ(out[0], '3');
    EXPECT_EQ(reader.Seek(-1, 7), 6u);  // any other origin: the end
    // Seek does not clamp: the position wraps to a huge unsigned value, so Read and ReadLine must
    // check it themselves.
    EXPECT_EQ(reader.Seek(-100, FILE_SEEK_BEGIN), static_cast<uint32_t>(-100));
    EXPECT_EQ(reader.Read(out, 1), 0u);  // far outside: nothing read
    char line[CMemReader::LINE_SIZE];
    EXPECT_FALSE(reader.ReadLine(line));
    // the rest of the interface does nothing
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.ReadInt(), 0u);
    EXPECT_FALSE(reader.IsOpen());
}

}  // namespace
