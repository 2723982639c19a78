/*
 * Checks how Windows-style names, with backslashes and loose letter case, are matched to the real
 * names on a case-sensitive disk, and how names that leave a root folder are refused. The fixture
 * builds a small game tree and makes it the current folder, so relative names resolve inside it.
 * That folder belongs to the whole process, so it is saved first and put back after each test. Two
 * tests also move folder times back an hour to cover listings kept between lookups.
 */
#include "platform/core/Path.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

class GamePath : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = plat::GetCurrentDirectory();
        m_dir.WriteFile("Data/Music/Song01.ogg", "x");
        m_dir.WriteFile("Data/UI/main.xml", "x");
        m_dir.WriteFile("Data/ui/main.xml", "x");  // two folders equal but for case
        m_dir.WriteFile("Data/中文/乤.txt", "x");
        ASSERT_TRUE(plat::SetCurrentDirectory(m_dir.Path()));
    }
    // Runs before m_dir is destroyed, so the process has left the temporary folder by then.
    void TearDown() override { plat::SetCurrentDirectory(m_saved); }

    TempFolder m_dir;
    std::string m_saved;
};

TEST_F(GamePath, ResolvesWindowsNamesAgainstTheFolder) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"data\\music\\SONG01.OGG", "Data/Music/Song01.ogg"},
        {"Data\\UI\\main.xml", "Data/UI/main.xml"},              // exact match wins...
        {"Data\\ui\\MAIN.XML", "Data/ui/main.xml"},              // ...in both folders
        {"DATA\\Ui\\main.xml", "Data/UI/main.xml"},              // otherwise the first in byte order
        {"data\\中文\\乤.TXT", "Data/中文/乤.txt"},
        {"data\\中文\\乁.txt", "Data/中文/乁.txt"},               // 81 41 is not 'A'-folded onto 81 61
        {"data\\NewDir\\Score.dat", "Data/NewDir/Score.dat"},    // missing parts kept as written
        {"data\\music\\", "Data/Music/"},
        {"data\\music. \\song01.ogg ", "Data/Music/Song01.ogg"},  // trailing blanks and dots dropped
        {"..\\x", "../x"},
        {".\\data\\\\music", "./Data/Music"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::ResolveGamePath(c.in), c.out) << c.in;
}

TEST_F(GamePath, AbsoluteNamesResolveToo) {
    std::string upper = m_dir.Path() + "\\DATA\\MUSIC\\song01.ogg";
    EXPECT_EQ(plat::ResolveGamePath(upper), m_dir.Path() + "/Data/Music/Song01.ogg");
}

TEST_F(GamePath, CurrentFolderFollowsSetCurrentDirectory) {
    EXPECT_TRUE(plat::SetCurrentDirectory("data\\MUSIC"));
    EXPECT_EQ(plat::GetCurrentDirectory(), m_dir.Path() + "/Data/Music");
    // A failed change must leave the folder of the last good one in place, as the next line
    // checks.
    EXPECT_FALSE(plat::SetCurrentDirectory("NoSuchFolder"));
    EXPECT_EQ(plat::GetCurrentDirectory(), m_dir.Path() + "/Data/Music");
}

// Folders last changed an hour ago, so their listings are old enough to be kept between lookups.
void AgeFolders(const TempFolder& dir, std::initializer_list<const char*> folders) {
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* folder : folders) std::filesystem::last_write_time(dir / folder, anHourAgo);
}

TEST_F(GamePath, AKeptFolderListingFollowsNamesAddedAndRemovedLater) {
    m_dir.WriteFile("Aged/One.txt", "x");
    // Must come after the write, because adding a file sets the folder's time to now.
    AgeFolders(m_dir, {"Aged"});
    EXPECT_EQ(plat::ResolveGamePath("aged\\ONE.TXT"), "Aged/One.txt");
    EXPECT_EQ(plat::ResolveGamePath("aged\\TWO.TXT"), "Aged/TWO.TXT");  // not there yet
    // This moves the folder's time forward from the aged one, so a listing kept by the lookups
    // above no longer fits and Two.txt must be found.
    m_dir.WriteFile("Aged/Two.txt", "x");
    EXPECT_EQ(plat::ResolveGamePath("aged\\TWO.TXT"), "Aged/Two.txt");
    AgeFolders(m_dir, {"Aged"});
    EXPECT_EQ(plat::ResolveGamePath("aged\\two.TXT"), "Aged/Two.txt");
    std::filesystem::remove(m_dir / "Aged/One.txt");
    EXPECT_EQ(plat::ResolveGamePath("aged\\ONE.TXT"), "Aged/ONE.TXT");
    // No name matches ONE.TXT exactly, so the lookup has to find the new entry by folded case; it
    // is a folder this time, not a file.
    std::filesystem::create_directory(m_dir / "Aged/one.TXT");
    EXPECT_EQ(plat::ResolveGamePath("aged\\ONE.TXT"), "Aged/one.TXT");
}

TEST_F(GamePath, FoldersOfOneNameAndTimeInTwoGameFoldersKeepTheirOwnListings) {
    TempFolder other;
    m_dir.WriteFile("Pack/Song.ogg", "x");
    other.WriteFile("Pack/SONG.OGG", "x");
    // The game folder itself is aged too, since creating Pack changed its time.
    AgeFolders(m_dir, {"Pack", "."});
    AgeFolders(other, {"Pack", "."});
    EXPECT_EQ(plat::ResolveGamePath("pack\\song.OGG"), "Pack/Song.ogg");
    ASSERT_TRUE(plat::SetCurrentDirectory(other.Path()));
    EXPECT_EQ(plat::ResolveGamePath("pack\\song.OGG"), "Pack/SONG.OGG");
    ASSERT_TRUE(plat::SetCurrentDirectory(m_dir.Path()));
    // Back in the first folder, the answer must not come from the listing of the other Pack.
    EXPECT_EQ(plat::ResolveGamePath("PACK\\song.ogg"), "Pack/Song.ogg");
}

TEST(InsideFolder, RefusesNamesThatLeaveTheRoot) {
    struct Case {
        const char* name;
        bool inside;
    };
    const Case cases[] = {
        {"Data\\a.txt", true},
        {"Data\\..\\b.txt", true},
        {"Data\\..\\..\\b.txt", false},
        {"..\\game2\\b.txt", false},
        {"..", false},
        {".", true},
        {"", true},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"/game/Data/x", true},          // absolute, but inside
        {"/game/../game2/x", false},
        {"/gameX/x", false},             // a sibling that shares the prefix
        {"C:\\Windows\\x", false},
    };
    // What counts is where the name ends up: Data\..\b.txt goes one down and one up and stays
    // inside, while a second .. climbs above /game.
    for (const Case& c : cases) EXPECT_EQ(plat::IsInsideFolder("/game", c.name), c.inside) << c.name;
    // A NUL would end the name early where the file is opened.
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the whole literal. As a plain C string the name would end
    // at a.txt and look as if it were inside.
    EXPECT_FALSE(plat::IsInsideFolder("/game", "Data\\a.txt\0/../../x"sv));
    EXPECT_TRUE(plat::IsInsideFolder("/game/", "Data"));
}

}  // namespace
