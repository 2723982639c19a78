/*
 * Exercises file reading and writing inside a temporary game folder, then compares results with
 * the bytes found on disk. Writes are followed by Close before the file is read back through a
 * separate stream, so buffered data can't hide a difference. The tests also fix what the calls
 * return on short reads, bad seeks and files that were never opened.
 */
#include "ArchiveFixture.h"
#include "system/DiskFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the bytes as they are, and a file that can't be opened gives an empty string.
std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DiskFile, OpenWriteTruncatesInModeOneAndAppendsInModeTwo) {
    TempGameFolder game;
    game.WriteFile("save/log.txt", "12345");
    CDiskFile file;
    ASSERT_TRUE(file.OpenWrite("SAVE\\log.txt", 2));  // resolved case-insensitively
    EXPECT_EQ(file.Write("67", 2), 2u);
    file.Close();
    EXPECT_EQ(Contents(game / "save/log.txt"), "1234567");

    ASSERT_TRUE(file.OpenWrite("save\\log.txt", 0));  // opens at the start, keeps the rest
    EXPECT_EQ(file.Write("ab", 2), 2u);
    file.Close();
    EXPECT_EQ(Contents(game / "save/log.txt"), "ab34567");

    ASSERT_TRUE(file.OpenWrite("save\\log.txt", 1));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.WriteByte(0x11) + file.WriteShort(0x2233) + file.WriteInt(0x44556677), 7u);
    file.Close();
    // Numbers are stored low byte first, so 0x2233 is written as 33 22.
    EXPECT_EQ(Contents(game / "save/log.txt"), std::string("\x11\x33\x22\x77\x66\x55\x44", 7));

    ASSERT_TRUE(file.OpenWrite("new.txt", 2));  // created when missing
    EXPECT_TRUE(std::filesystem::exists(game / "new.txt"));
}

TEST(DiskFile, ReadsSeeksAndReportsShortReads) {
    TempGameFolder game;
    game.WriteFile("data.bin", std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
    CDiskFile file;
    ASSERT_TRUE(file.Open("DATA.BIN"));
    EXPECT_EQ(file.GetSize(), 7u);
    EXPECT_EQ(file.ReadByte(), 0x01);
    EXPECT_EQ(file.ReadShort(), 0x0302);
    EXPECT_EQ(file.ReadInt(), 0x07060504u);
    EXPECT_EQ(file.ReadInt(), 0u);  // nothing left: zeros
    EXPECT_EQ(file.Seek(-2, FILE_SEEK_END), 5u);
    EXPECT_EQ(file.Seek(1, FILE_SEEK_CURRENT), 6u);
    EXPECT_EQ(file.Tell(), 6u);
    // A target before the start of the file is reported with INVALID_SEEK and not clamped to 0.
    EXPECT_EQ(file.Seek(-10, FILE_SEEK_BEGIN), CDiskFile::INVALID_SEEK);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0u);
    file.SeekToEnd();
    EXPECT_EQ(file.Tell(), 7u);
    uint8_t b = 0;
    EXPECT_TRUE(file.ReadAt(6, &b, 1));
    EXPECT_EQ(b, 0x07);
    // Only byte 6 remains at that offset, so asking for two fails instead of reporting a partial
    // read.
    EXPECT_FALSE(file.ReadAt(6, &b, 2));
    EXPECT_EQ(file.Tell(), 7u);  // ReadAt leaves the position alone
    EXPECT_EQ(file.Write("x", 1), 0u);  // opened for reading only
}

TEST(DiskFile, AClosedOrMissingFileDoesNothing) {
    TempGameFolder game;
    std::filesystem::create_directory(game / "folder");
    CDiskFile file;
    EXPECT_FALSE(file.Open("missing.txt"));
    EXPECT_FALSE(file.Open("folder"));  // a folder is not a file
    EXPECT_FALSE(file.IsOpen());
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write(buffer, 4), 0u);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    // With no file open, Seek returns 0, not INVALID_SEEK, so that value alone doesn't tell a
    // caller that the file is open.
    EXPECT_EQ(file.Seek(3, FILE_SEEK_BEGIN), 0u);
    file.Rewind();
    file.SeekToEnd();
    file.Close();
}

TEST(DiskFile, LargeReadsAndWritesGoThroughWhole) {
    TempGameFolder game;
    std::string big(200000, '\0');
    // 7 is odd, so the pattern repeats only every 256 bytes, and a smaller shift in the data would
    // be noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    CDiskFile file;
    ASSERT_TRUE(file.OpenWrite("big.bin", 1));
    EXPECT_EQ(file.Write(big.data(), static_cast<uint32_t>(big.size())), big.size());
    file.Close();
    ASSERT_TRUE(file.Open("big.bin"));
    // The buffer is 10 bytes too large on purpose: Read must return the count really read, and the
    // surplus is cut off before comparing.
    std::string back(big.size() + 10, '\0');
    EXPECT_EQ(file.Read(back.data(), static_cast<uint32_t>(back.size())), big.size());
    back.resize(big.size());
    EXPECT_EQ(back, big);
}

}  // namespace
