/*
 * Checks how CArcFile hashes and normalizes names, finds entries in an open archive and refuses a
 * damaged one. An ArchiveFixture writes the index and data files when it is built and Start opens
 * them, so a test can inspect or damage the files in between. The open archive is shared state
 * behind CArcFile's static functions, which is why lookups take no handle and why EndArc or a
 * failed start must leave no entries. The damage cases run one test body over a table that pairs a
 * change on disk with the expected error text.
 */
#include "ArchiveFixture.h"
#include "system/ArcFile.h"
#include "system/RuntimeLog.h"
#include "CallRef.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using ::testing::HasSubstr;

// A byte counts as its value minus 32, and the second one is weighted by 32: "A" gives 65 - 32 =
// 33, and "AB" gives 33 + (66 - 32) * 32 = 1121. The index stores these hashes, so a changed
// formula would no longer match existing archives.
TEST(ArcFileHash, MatchesTheKnownValues) {
    EXPECT_EQ(CArcFile::HashName("A"), 33u);
    EXPECT_EQ(CArcFile::HashName("AB"), 1121u);
    EXPECT_EQ(CArcFile::HashName("ABCDEFG"), 47397u);
    EXPECT_EQ(CArcFile::HashName("UI\\LOGIN.XML"), 6826u);
    EXPECT_EQ(CArcFile::HashName(""), 0u);
    // bytes below 32 wrap modulo 256 rather than going negative
    EXPECT_EQ(CArcFile::HashName("\x1F"), 255u);
}

// Elsewhere letters go to upper case and '/' becomes '\'. Converting byte by byte would turn the
// trail byte 0x2F into 0x5C and so change the character.
TEST(ArcFileHash, NormalizingLeavesDoubleByteCharactersAlone) {
    // 0x95 0x5C and 0x81 0x2F: trail bytes that look like '\' and '/'
    EXPECT_EQ(CArcFile::NormalizeName("ui/a\x95\x5C/b\x81\x2F.x"), "UI\\A\x95\x5C\\B\x81\x2F.X");
}

const std::vector<FixtureEntry> kLogin = {
    {"UI/Login/Login.xml", "<login/>"},
    {"UI/Login/Login.png", "png"},
    {"DATA/X", "data x"},
    {"Sound/bgm.ogg", "ogg"},
};

// The leading Datas folder is optional and is dropped once, whatever its case or separator. Given
// twice, the second stays part of the name and nothing matches.
TEST(ArcFileFind, FindsAnEntryByAnySpellingOfItsPath) {
    ArchiveFixture game(kLogin);
    game.Start();
    for (const char* path : {"Datas/ui/login/login.xml", "DATAS\\UI\\LOGIN\\LOGIN.XML", "Datas\\UI\\Login\\Login.xml",
                             "ui/login/LOGIN.xml"}) {
        const ArcEntry* e = CArcFile::FindEntry(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_STREQ(CArcFile::GetEntryName(*e), "UI\\LOGIN\\LOGIN.XML");
        EXPECT_EQ(e->size, 8u);
    }
    EXPECT_EQ(CArcFile::FindEntry("UI\\LOGIN\\MISSING.XML"), nullptr);
    EXPECT_EQ(CArcFile::FindEntry("Datas\\Datas\\UI\\Login\\Login.xml"), nullptr);
    // An overlong name must end as an ordinary miss, with null.
    EXPECT_EQ(CArcFile::FindEntry(std::string(300, 'A')), nullptr);
}

// "data" is not the Datas folder, so nothing is cut off: the entry is found under its full name
// and "X" alone misses.
TEST(ArcFileFind, APathOnlyBeginningWithDataIsHashedWhole) {
    ArchiveFixture game(kLogin);
    game.Start();
    const ArcEntry* e = CArcFile::FindEntry("data\\x");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(CArcFile::GetEntryName(*e), "DATA\\X");
    EXPECT_EQ(CArcFile::FindEntry("X"), nullptr);
}

// Both pairs come to 1104 (48 + 1056 and 16 + 1088), and the shared ".TXT" adds the same to each.
// The hash alone cannot tell them apart, so the lookup must compare names too.
TEST(ArcFileFind, EntriesWithEqualHashesAreEachFoundByTheirOwnName) {
    // 'P','A' and '0','B' add up alike: (80-32) + (65-32)*32 == (48-32) + (66-32)*32
    ASSERT_EQ(CArcFile::HashName("PA.TXT"), CArcFile::HashName("0B.TXT"));
    std::vector<FixtureEntry> entries = {{"PA.TXT", "first"}, {"0B.TXT", "second"}};
    for (int i = 0; i < 40; ++i) entries.push_back({"FILL" + std::to_string(i), "x"});
    ArchiveFixture game(entries);
    game.Start();
    const ArcEntry* a = CArcFile::FindEntry("pa.txt");
    const ArcEntry* b = CArcFile::FindEntry("0b.txt");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(CArcFile::GetEntryName(*a), "PA.TXT");
    EXPECT_STREQ(CArcFile::GetEntryName(*b), "0B.TXT");
}

TEST(ArcFileFind, EveryEntryOfALargeIndexIsFound) {
    // The halving search stops below the first equal hash; the scan upwards must make up for it.
    std::vector<FixtureEntry> entries;
    // The running number keeps the names distinct although seven folders are shared. The contents
    // are empty, so entries of size zero must be found as well.
    for (int i = 0; i < 3000; ++i) entries.push_back({"DIR" + std::to_string(i % 7) + "\\F" + std::to_string(i), ""});
    ArchiveFixture game(entries);
    game.Start();
    for (const FixtureEntry& e : entries) ASSERT_NE(CArcFile::FindEntry(e.name), nullptr) << e.name;
}

TEST(ArcFileStart, AnArchiveWithoutPatchesOpensOnlyItsDataFiles) {
    ArchiveFixture game(kLogin, 10);  // several data files
    ASSERT_FALSE(std::filesystem::exists(game / "Data/Datas_p0.sac"));
    game.Start();
    const ArcEntry* e = CArcFile::FindEntry("Sound\\bgm.ogg");
    ASSERT_NE(e, nullptr);
    // Patch 0 means that the entry lies in a numbered data file, so a missing Datas_p0.sac is no
    // error.
    EXPECT_EQ(e->patch, 0u);
    EXPECT_GT(e->dataFile, 0u);
    EXPECT_NE(CArcFile::GetArcFile(*e), nullptr);
}

TEST(ArcFileStart, IndexBlocksAndScrambledEntriesAreNotStoredInTheClear) {
    ArchiveFixture game(std::vector<FixtureEntry>{{"UI\\LOGIN\\LOGIN.XML", "<secret text/>", true}});
    EXPECT_EQ(game.ReadFile("Datas.sai").find("LOGIN"), std::string::npos);
    const std::string data = game.ReadFile("Data/Datas0.sac");
    // The text is 14 bytes long, and a scrambled entry takes 8 more on disk.
    EXPECT_EQ(data.size(), 14u + 8u);
    EXPECT_EQ(data.find("secret"), std::string::npos);
}

TEST(ArcFileStart, EndArcForgetsTheArchive) {
    ArchiveFixture game(kLogin);
    game.Start();
    CArcFile::EndArc();
    EXPECT_EQ(CArcFile::FindEntry("UI\\LOGIN\\LOGIN.XML"), nullptr);
    EXPECT_EQ(CArcFile::GetEntryCount(), 0u);
    game.Start();  // and can start again
    EXPECT_NE(CArcFile::FindEntry("UI\\LOGIN\\LOGIN.XML"), nullptr);
}

// Each case damages a good archive on disk; the start must fail with the given text and leave no
// archive behind.
struct Damage {
    // Becomes the test's name suffix, so it must be unique and hold no spaces or punctuation.
    const char* what;
    // Gets the game folder, after the good archive is written and before it is opened.
    std::function<void(const std::filesystem::path&)> apply;
    // A part of the exception's message, enough to tell which check refused the archive.
    const char* text;
};

void EditIndex(const std::filesystem::path& game, CallRef<void(IndexEditor&)> edit) {
    IndexEditor index(game / "Datas.sai");
    edit(index);
    // The edits are made on the editor's copy and reach the disk here.
    index.Save();
}

// A.TXT exists both in the base data and in patch 7, so the cases have a data file and a patch
// file to damage.
const std::vector<FixtureEntry> kPatched = {
    {"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}, {"A.TXT", "patched", false, 7}, {"C.TXT", "new", true, 7}};

class ArcFileDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(ArcFileDamage, IsReportedAndNothingIsRead) {
    ArchiveFixture game(kPatched);
    GetParam().apply(game.Path());
    try {
        game.Start();
        FAIL() << "the damaged archive was accepted";
    } catch (const CVogException& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().text));
    }
    // Some faults show only once the index has been read, so a failing start must also drop what
    // it had loaded.
    EXPECT_EQ(CArcFile::GetEntryCount(), 0u);
    EXPECT_EQ(CArcFile::FindEntry("A.TXT"), nullptr);
}

namespace fs = std::filesystem;

// The edits use raw positions. In the header, 1 is the entry count, 2 the name table's size, 4 the
// data file count and 5 the patch count; in an entry, 0 is the hash, 2 the data offset, 3 the name
// offset, 4 the data file and 5 the patch. NameOutsideBlob sets the offset equal to the table's
// size, the first position outside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcFileDamage,
    ::testing::Values(
        Damage{"NoIndex", [](const fs::path& g) { fs::remove(g / "Datas.sai"); }, "Can't open arc index file [Datas.sai]"},
        Damage{"ShortHeader", [](const fs::path& g) { fs::resize_file(g / "Datas.sai", 10); }, "shorter than its header"},
        Damage{"TruncatedIndex",
               [](const fs::path& g) { fs::resize_file(g / "Datas.sai", fs::file_size(g / "Datas.sai") - 1); },
               "run past the end"},
        Damage{"HugeEntryCount", [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetHeader(1, 0x7FFFFFFF); }); },
               "run past the end"},
        Damage{"HugePatchCount", [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetHeader(5, 0xFFFFFFFF); }); },
               "run past the end"},
        Damage{"NameOutsideBlob",
               [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetEntryField(1, 3, i.Header(2)); }); },
               "outside the name table"},
        Damage{"NameWithoutTerminator",
               [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.Names().back() = 'X'; }); },
               "not terminated"},
        Damage{"GarbledTable",
               [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetEntryField(0, 0, i.EntryField(0, 0) + 1); }); },
               "does not match its name"},
        Damage{"NoDataFile", [](const fs::path& g) { fs::remove(g / "Data" / "Datas0.sac"); },
               "Can't open arc file [Data\\Datas0.sac]"},
        Damage{"NoPatchFile", [](const fs::path& g) { fs::remove(g / "Data" / "Datas_p7.sac"); },
               "Can't open patcharc file [Data\\Datas_p7.sac]"},
        Damage{"PatchNumberedZero", [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetPatchNumber(0, 0); }); },
               "patch record numbered 0"},
        Damage{"PatchClashesWithDataFile",
               [](const fs::path& g) {
                   // Both copies are needed so that the files open and the start gets as far as
                   // comparing numbers, instead of failing on a missing file.
                   fs::copy_file(g / "Data" / "Datas0.sac", g / "Data" / "Datas1.sac");
                   fs::copy_file(g / "Data" / "Datas_p7.sac", g / "Data" / "Datas_p1.sac");
                   EditIndex(g, [](IndexEditor& i) {
                       // Two data files are numbered 0 and 1, so renumbering the patch from 7 to 1
                       // makes the clash.
                       i.SetHeader(4, 2);
                       i.SetPatchNumber(0, 1);
                   });
               },
               "[Data\\Datas_p1.sac] reuses the number of another archive file"},
        Damage{"EntryNamesUnknownPatch",
               [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetEntryField(0, 5, 9); }); },
               "names patch file 9, which the archive does not have"},
        Damage{"EntryNamesUnknownDataFile",
               [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetEntryField(1, 4, 3); }); },
               "names data file 3, which the archive does not have"},
        Damage{"EntryPastEndOfDataFile", [](const fs::path& g) { fs::resize_file(g / "Data" / "Datas0.sac", 6); },
               "runs past the end of data file 0"},
        Damage{"EntryOffsetPastEnd",
               [](const fs::path& g) { EditIndex(g, [](IndexEditor& i) { i.SetEntryField(1, 2, 0xFFFFFFF0); }); },
               "runs past the end"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

}  // namespace
