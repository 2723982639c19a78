/*
 * Checks the stack of current directories: a push enters the folder a game path names, and a pop
 * goes back to the one before.
 */
#include "ArchiveFixture.h"
#include "system/CurrentDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(CurrentDirectory, PushEntersTheFolderANameNamesAndPopReturns) {
    TempGameFolder game;
    fs::create_directories(game / "music/song1");
    const fs::path root = fs::current_path();
    struct Case {
        const char* name;
        fs::path expected;
    };
    // A last part with a '.' is taken as a file and dropped, and a.dat need not exist. Upper-case
    // names must find the lower-case folders.
    for (const Case& c : {Case{"music\\song1", root / "music" / "song1"},      // no '.': a folder
                          Case{"music\\song1\\a.dat", root / "music" / "song1"},  // a file: its folder
                          Case{"MUSIC/SONG1/A.DAT", root / "music" / "song1"},
                          Case{"a.dat", root},                                    // no separator: stays
                          Case{"", root}}) {
        PushCurrentDirectory(c.name);
        EXPECT_EQ(fs::current_path(), c.expected) << c.name;
        PopCurrentDirectory();
        EXPECT_EQ(fs::current_path(), root) << c.name;
    }
    PushCurrentDirectory("music");
    // Resolved from inside music, since song1 does not exist under the root.
    PushCurrentDirectory("song1");
    EXPECT_EQ(fs::current_path(), root / "music" / "song1");
    PopCurrentDirectory();
    PopCurrentDirectory();
    PopCurrentDirectory();  // an empty stack does nothing
    EXPECT_EQ(fs::current_path(), root);
}

}  // namespace
