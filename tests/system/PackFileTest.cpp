/*
 * Exercises reading game files through CPackFile, from turning a name into a path down to the
 * bytes that come back. SelectPack sets a folder for the calling thread, ResolvePackPath puts that
 * folder in front of a name, and Open looks for the result in the archive and falls back to the
 * disk. ArchiveFixture builds a small archive out of FixtureEntry rows, and its Start has to run
 * before an entry can be opened. The choice of pack belongs to the thread and not to a CPackFile,
 * so tests that need one select it before opening.
 */
#include "ArchiveFixture.h"
#include "platform/core/Gbk.h"
#include "platform/core/Sync.h"
#include "system/ArcFile.h"
#include "system/ArcScramble.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <thread>

namespace {

// Expects a file that stands at its start, since it asks for GetSize() bytes in one Read. A short
// read is reported as a failure, but the string keeps its full length with zeros at the end.
std::string ReadWhole(CPackFile& file) {
    std::string bytes(file.GetSize(), '\0');
    EXPECT_EQ(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    return bytes;
}

// The marker text keeps a failed Open apart from an entry that is there but empty, which gives "".
std::string OpenAndRead(const std::string& name) {
    CPackFile file;
    if (!file.Open(name)) return "<not opened>";
    return ReadWhole(file);
}

TEST(PackNames, PathHelpers) {
    EXPECT_EQ(PackFolderOf("Datas\\UI.bin"), "Datas\\UI\\");
    // The folder is cut at the last '.', so a dot in an earlier folder name stays.
    EXPECT_EQ(PackFolderOf("a.b\\c.bin"), "a.b\\c\\");
    EXPECT_EQ(PackFolderOf("Datas"), "");
    EXPECT_EQ(GetDirectoryPart("a/b\\c.txt"), "a/b\\");
    EXPECT_EQ(GetDirectoryPart("a\\b/c.txt"), "a\\b/");
    EXPECT_EQ(GetDirectoryPart("c.txt"), "");
    char buffer[6];
    CopyDirectoryPart(buffer, sizeof buffer, "ab\\c.txt");
    EXPECT_STREQ(buffer, "ab\\");
    // "abcdefgh\\" needs nine characters, and a buffer of six has room for five and the
    // terminator.
    CopyDirectoryPart(buffer, sizeof buffer, "abcdefgh\\c.txt");  // cut to fit
    EXPECT_STREQ(buffer, "abcde");
}

TEST(PackNames, ResolveInsideTheSelectedPack) {
    SelectPack("Datas\\UI.bin");
    // The folder put in front is upper-cased while the name keeps its own case. A name that
    // already contains the folder comes back untouched.
    EXPECT_EQ(ResolvePackPath("Login\\Login.xml"), "DATAS\\UI\\Login\\Login.xml");
    EXPECT_EQ(ResolvePackPath("Datas\\UI\\Login\\Login.xml"), "Datas\\UI\\Login\\Login.xml");
    EXPECT_EQ(ResolvePackPath("x\\datas\\ui\\y.png"), "x\\datas\\ui\\y.png");  // any place, any case
    EXPECT_EQ(ResolvePackPath("y.png"), "DATAS\\UI\\y.png");
    SelectPack("Datas\\Avatar.bin");  // replaces the earlier choice
    EXPECT_EQ(ResolvePackPath("y.png"), "DATAS\\AVATAR\\y.png");
    SelectPack("Datas");  // no '.', no folder
    EXPECT_EQ(ResolvePackPath("y.png"), "y.png");
}

TEST(PackNames, AThreadWithoutAPackOpensNothingAndLeavesTheLockFree) {
    ArchiveFixture game(std::vector<FixtureEntry>{{"UI\\LOGIN\\LOGIN.XML", "<login/>"}});
    game.Start();
    // This disk copy lies where the bare name would find it. If a thread without a pack fell
    // through to the disk, Open would succeed and the test would notice.
    game.WriteFile("Login/Login.xml", "on disk");
    std::thread([] {
        CPackFile file;
        EXPECT_FALSE(file.Open("Login\\Login.xml"));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(ResolvePackPath("Login\\Login.xml"), "");
    }).join();
    // A lock left held would block the next thread that selects a pack.
    plat::Event selected(true);
    std::thread next([&] {
        SelectPack("Datas\\UI.bin");
        selected.Set();
    });
    // A plain join would hang the whole run if the lock were held, so the wait is limited to 30
    // seconds first.
    if (selected.Wait(30000)) {
        next.join();
    } else {
        next.detach();
        FAIL() << "the pack lock was left held";
    }
}

// The third field asks for a scrambled entry and the fourth gives a patch number. A.TXT is listed
// twice on purpose, once in the data file and once in patch 7.
const std::vector<FixtureEntry> kGame = {
    {"UI\\Login\\Login.xml", "<login/>"},
    {"UI\\Secret.txt", "scrambled body", true},
    {"UI\\Empty.bin", "", true},
    {"UI\\Zero.bin", ""},
    {"UI\\Numbers.bin", std::string("\x01\x02\x03\x04\x05\x06\x07", 7)},
    {"A.TXT", "aaaa"},
    {"A.TXT", "patched", false, 7},
};

class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Start();
        // Selected again for each test, because some tests switch the pack or reset it on this
        // same thread.
        SelectPack("Datas\\UI.bin");
    }
    ArchiveFixture game{kGame};
};

TEST_F(PackFileTest, ReadsAnEntryOfThePack) {
    CPackFile file;
    ASSERT_TRUE(file.Open("Login\\Login.xml"));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 8u);
    EXPECT_EQ(ReadWhole(file), "<login/>");
    EXPECT_EQ(file.Tell(), 8u);
    EXPECT_EQ(file.Write("x", 1), 0u);  // read-only
    EXPECT_EQ(file.WriteInt(1), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
    // the name that already holds the pack's folder finds the same entry
    EXPECT_EQ(OpenAndRead("Datas\\UI\\Login\\Login.xml"), "<login/>");
}

TEST_F(PackFileTest, SmallReadsAreLittleEndianAndShortReadsGiveZeros) {
    CPackFile file;
    ASSERT_TRUE(file.Open("Numbers.bin"));
    // Seven bytes are used up as 1 + 2 + 4: 02 03 reads as 0x0302 and 04 05 06 07 as 0x07060504.
    // Nothing is left for the last ReadInt.
    EXPECT_EQ(file.ReadByte(), 0x01);
    EXPECT_EQ(file.ReadShort(), 0x0302);
    EXPECT_EQ(file.ReadInt(), 0x07060504u);
    EXPECT_EQ(file.ReadInt(), 0u);
}

TEST_F(PackFileTest, ScrambledEntriesReadBackAsTheOriginal) {
    const ArcEntry* entry = CArcFile::FindEntry("UI\\SECRET.TXT");
    ASSERT_NE(entry, nullptr);
    CPackFile file;
    ASSERT_TRUE(file.Open("Secret.txt"));
    // The stored size of a scrambled entry is 8 bytes more than its content, and GetSize reports
    // the content alone.
    EXPECT_EQ(file.GetSize(), entry->size - 8);
    EXPECT_EQ(ReadWhole(file), "scrambled body");
    ASSERT_TRUE(file.Open("Empty.bin"));  // a second Open replaces the first
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    ASSERT_TRUE(file.Open("Zero.bin"));  // an empty file is there, not missing
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(PackFileTest, SeekStaysInsideTheEntry) {
    CPackFile file;
    ASSERT_TRUE(file.Open("Login\\Login.xml"));
    struct Step {
        int32_t distance;
        uint32_t origin;
        uint32_t tell;
    };
    // origin 2 counts back from the end; moves past either end stop there
    for (const Step& s : {Step{5, 2, 3}, Step{2, 1, 5}, Step{100, 0, 8}, Step{-20, 1, 0}, Step{-4, 2, 8},
                          Step{4, 0, 4}}) {
        // On an archive entry Seek returns 0 and not the new position, so Tell is needed to see
        // the result. The steps run on from each other over 8 bytes: 8-5=3, 3+2=5, 100 stops at 8,
        // 8-20 stops at 0, 8+4 stops at 8, then 4.
        EXPECT_EQ(file.Seek(s.distance, s.origin), 0u);
        EXPECT_EQ(file.Tell(), s.tell) << s.distance << " from " << s.origin;
    }
    file.Seek(100, 0);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    // Five back from the end of "<login/>" is offset 3, the 'g'.
    file.Seek(5, 2);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "gin/");
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0u);
    file.SeekToEnd();
    EXPECT_EQ(file.Tell(), 8u);
}

TEST_F(PackFileTest, APatchIsReadInsteadOfTheDataFile) {
    // This pack's folder is just DATAS\, which entry names in the archive do not carry, so "a.txt"
    // reaches the top-level A.TXT.
    SelectPack("Datas.bin");
    const ArcEntry* entry = CArcFile::FindEntry("A.TXT");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->patch, 7u);
    EXPECT_EQ(entry->dataFile, 0u);  // names an open data file, which still holds "aaaa"
    EXPECT_EQ(OpenAndRead("a.txt"), "patched");
}

TEST_F(PackFileTest, NamesTheArchiveDoesNotHoldAreReadFromTheDisk) {
    game.WriteFile("Datas/UI/Extra.txt", "from disk");
    CPackFile file;
    ASSERT_TRUE(file.Open("Extra.txt"));
    EXPECT_EQ(file.GetSize(), 9u);
    // A file on the disk returns the new position from Seek, unlike an archive entry, which
    // returns 0.
    EXPECT_EQ(file.Seek(5, 0), 5u);
    EXPECT_EQ(file.Tell(), 5u);
    char buffer[8] = {};
    // Only 4 of the 8 bytes asked for remain. The zeroed buffer supplies the terminator for the
    // string comparison.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "disk");
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_FALSE(file.Open("Missing.txt"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(std::string(300, 'a')));  // refused, not cut
}

TEST_F(PackFileTest, AfterResetPackNamesResolveUnderTheStartFolder) {
    RememberStartFolder();
    game.WriteFile("music/Songlist.dat", "songs");
    ResetPack();
    const std::string resolved = ResolvePackPath("music\\Songlist.dat");
    // Only the start folder is upper-cased, and by GBK rules, because the second byte of a GBK
    // character can equal an ASCII letter.
    EXPECT_EQ(resolved, plat::GbkUpper(GetStartFolder()) + "\\music\\Songlist.dat");
    EXPECT_EQ(CArcFile::FindEntry(resolved), nullptr);
    EXPECT_EQ(OpenAndRead("music\\Songlist.dat"), "songs");
}

TEST_F(PackFileTest, AnEntryThatCannotBeLoadedLeavesTheFileClosed) {
    // Cutting the data file to 3 bytes leaves nothing of the entry to load, so Open has to fail
    // and leave no size behind.
    std::filesystem::resize_file(game / "Data/Datas0.sac", 3);  // after the start's checks
    CPackFile file;
    EXPECT_FALSE(file.Open("Login\\Login.xml"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST(PackFileThreads, TwoThreadsReadThroughTwoPacksAtOnce) {
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 50; ++i) {
        // Both packs hold the names F0 to F49 with different contents, so a pack choice leaking
        // between threads shows up as a wrong text. The scrambling differs too: F2 is scrambled
        // only under UI, F3 only under AVATAR.
        entries.push_back({"UI\\F" + std::to_string(i), "ui " + std::to_string(i), i % 2 == 0});
        entries.push_back({"AVATAR\\F" + std::to_string(i), "avatar " + std::to_string(i), i % 3 == 0});
    }
    ArchiveFixture game(entries);
    game.Start();
    std::latch ready(2);
    auto reader = [&](const char* pack, const std::string& prefix, int& failures) {
        // built by appending: GCC 12 warns wrongly about "literal" + std::string at -O3
        std::vector<std::string> names, expected;
        for (int i = 0; i < 50; ++i) {
            names.emplace_back("f").append(std::to_string(i));
            expected.emplace_back(prefix).append(std::to_string(i));
        }
        SelectPack(pack);
        // Neither thread opens a file until both have selected, so a choice shared by the threads
        // would spoil the reads of one of them.
        ready.arrive_and_wait();
        for (int round = 0; round < 20; ++round)
            for (size_t i = 0; i < names.size(); ++i)
                if (OpenAndRead(names[i]) != expected[i]) ++failures;
    };
    // Each thread counts into its own variable, read only after the joins, so no atomics are
    // needed.
    int uiFailures = 0, avatarFailures = 0;
    std::thread ui(reader, "Datas\\UI.bin", "ui ", std::ref(uiFailures));
    std::thread avatar(reader, "Datas\\Avatar.bin", "avatar ", std::ref(avatarFailures));
    ui.join();
    avatar.join();
    EXPECT_EQ(uiFailures, 0);
    EXPECT_EQ(avatarFailures, 0);
}

TEST(PackFileWriter, PlainBytesThatLookScrambledReadBackUnchanged) {
    // Scrambling no content gives just the marker bytes. Stored as a plain entry, they must come
    // back as they are and not be unscrambled into an empty file.
    const std::vector<uint8_t> markers = ArcScramble::ScrambleEntry(nullptr, 0);
    const std::string lookalike(markers.begin(), markers.end());
    ASSERT_TRUE(ArcScramble::IsScrambledEntry(markers.data(), markers.size()));
    ArchiveFixture game(std::vector<FixtureEntry>{{"X.BIN", lookalike}});
    game.Start();
    SelectPack("Datas.bin");
    EXPECT_EQ(OpenAndRead("x.bin"), lookalike);
}

}  // namespace
