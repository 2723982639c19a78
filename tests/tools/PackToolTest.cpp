/*
 * Runs the pack tool in-process against a temporary folder and checks what a user would see: the
 * exit status, the two text streams and the archive files on disk. SetUp writes a small game tree
 * and a patch tree, and RunTool turns one command line into a Result. The tests then chain create
 * with list and cat, so an archive is judged by reading it back. Each test gets a folder of its
 * own, so no archive carries over from one to the next.
 */
#include "ArchiveFixture.h"
#include "PackTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Result {
    int status;
    std::string out;
    std::string err;
};

// The streams are copied after the tool has returned, so both texts are complete. Tests print err
// when the status is not the expected one.
Result RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunPackTool(args, out, err);
    return {status, out.str(), err.str()};
}

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("src/UI/Login/Login.xml", "<login/>");
        folder.WriteFile("src/UI/Login/Back.png", std::string(100, 'p'));
        folder.WriteFile("src/Sound/bgm.ogg", std::string(100, 'o'));
        // In lower case on purpose: the patch has to replace UI/Login/Login.xml although the
        // spelling differs.
        folder.WriteFile("patch/ui/login/login.xml", "<patched/>");
        folder.WriteFile("patch/New.txt", "new");
    }
    std::string Src() const { return (folder / "src"); }
    std::string Game() const { return (folder / "game"); }
    TempGameFolder folder;
};

TEST_F(PackToolTest, CreatesAnArchiveThatListsAndReadsBack) {
    Result created = RunTool({"create", "--scramble", Src(), Game()});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_TRUE(fs::exists(folder / "game/Datas.sai"));
    EXPECT_TRUE(fs::exists(folder / "game/Data/Datas0.sac"));

    Result listed = RunTool({"list", Game()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("UI\\LOGIN\\LOGIN.XML"));
    EXPECT_THAT(listed.out, HasSubstr("SOUND\\BGM.OGG"));
    EXPECT_THAT(listed.out, HasSubstr("16  data 0"));  // 8 bytes and the scrambling markers

    // Two spellings of one entry: lower case with slashes and the datas/ prefix, and mixed case
    // with backslashes and no prefix.
    for (const char* path : {"datas/ui/login/login.xml", "UI\\Login\\Login.xml"}) {
        Result shown = RunTool({"cat", Game(), path});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, "<login/>") << path;
    }
    EXPECT_EQ(fs::current_path(), folder.Path());  // the tool puts the folder back
}

TEST_F(PackToolTest, SplitsDataFilesAndAddsAPatch) {
    // The source files hold 8, 100 and 100 bytes. The two larger ones can't share a data file of
    // at most 150 bytes, so Datas1.sac must appear.
    Result created = RunTool({"create", "--max-data-size", "150", "--patch", "9", (folder / "patch"), Src(),
                          Game()});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_TRUE(fs::exists(folder / "game/Data/Datas1.sac"));
    EXPECT_TRUE(fs::exists(folder / "game/Data/Datas_p9.sac"));
    EXPECT_EQ(RunTool({"cat", Game(), "ui/login/login.xml"}).out, "<patched/>");
    EXPECT_EQ(RunTool({"cat", Game(), "new.txt"}).out, "new");
    // Not in the patch, so it must still come from the base data files.
    EXPECT_EQ(RunTool({"cat", Game(), "sound/bgm.ogg"}).out, std::string(100, 'o'));
    EXPECT_THAT(RunTool({"list", Game()}).out, HasSubstr("patch 9      NEW.TXT"));
}

TEST_F(PackToolTest, ReportsErrorsOnStderrWithAFailingStatus) {
    // Status 2 goes with a command line the tool can't use, status 1 with a valid command that
    // fails. Patch 1 clashes in one case because the 150-byte limit also produces a data file 1.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* text;
    };
    const std::string patch = (folder / "patch");
    for (const Case& c : {
             Case{{}, 2, "usage:"},
             Case{{"create", Src()}, 2, "usage:"},
             Case{{"create", "--max-data-size", "lots", Src(), Game()}, 2, "usage:"},
             Case{{"pack", Src(), Game()}, 2, "usage:"},
             Case{{"create", (folder / "none"), Game()}, 1, "not a folder"},
             Case{{"create", "--patch", "0", patch, Src(), Game()}, 1, "patch number 0"},
             Case{{"create", "--max-data-size", "150", "--patch", "1", patch, Src(), Game()}, 1,
                  "patch number 1 is also a data-file number; use 2 or more"},
             Case{{"list", Src()}, 1, "Can't open arc index file [Datas.sai]"},
         }) {
        Result r = RunTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_THAT(r.err, HasSubstr(c.text));
    }
    // A good archive first, so that the failure below comes from the missing entry and not from a
    // missing index.
    ASSERT_EQ(RunTool({"create", Src(), Game()}).status, 0);
    Result missing = RunTool({"cat", Game(), "ui/none.xml"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("ui/none.xml"));
    EXPECT_EQ(missing.out, "");
}

}  // namespace
