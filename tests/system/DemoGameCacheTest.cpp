// The demo game that test programs copy is made once for all processes of a program's build, in a
// folder beside the program; a folder left half-made by a process that died is made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoGame.h"

namespace {

namespace fs = std::filesystem;

// The finished or unfinished folders this program made for the plain demo game (no extra layouts).
std::vector<fs::path> CacheEntries() {
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const std::string prefix = exe.filename().string() + "-";
    std::vector<fs::path> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(exe.parent_path() / "demo-cache", ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name.rfind(prefix, 0) == 0) entries.push_back(entry.path());
    }
    return entries;
}

TEST(DemoGameCache, CopiesComeFromTheSharedFolderAndAnUnfinishedOneIsMadeAgain) {
    {
        DemoGame first;
        EXPECT_TRUE(first.Has("Datas.sai"));
        EXPECT_FALSE(first.Has(".complete")) << "the cache's marker is not part of the game";
    }
    const std::vector<fs::path> entries = CacheEntries();
    ASSERT_EQ(entries.size(), 1u);
    const fs::path shared = entries.front();
    ASSERT_TRUE(fs::exists(shared / ".complete"));

    // A later copy takes the shared folder as it stands.
    std::ofstream(shared / "probe.txt") << "from the cache";
    {
        DemoGame second;
        EXPECT_TRUE(second.Has("probe.txt"));
    }

    // Without its marker the folder counts as unfinished: it is made again, without the probe.
    fs::remove(shared / ".complete");
    {
        DemoGame third;
        EXPECT_TRUE(third.Has("Datas.sai"));
        EXPECT_FALSE(third.Has("probe.txt"));
    }
    EXPECT_TRUE(fs::exists(shared / ".complete"));
    EXPECT_FALSE(fs::exists(shared / "probe.txt"));
}

}  // namespace
