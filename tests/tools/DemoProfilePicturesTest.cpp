// Every picture the profile's medal and zodiac pages and the VIP dialog ask for is in the demo
// folder's sets, under the name the client looks up: medals and puzzle pieces through the dress
// table's view picture in "MatchItems\", emblems in "Emblem\", the signs by their bare name and
// the VIP levels in "VipSystem\".
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "DemoDialogPictures.h"
#include "DemoDress.h"
#include "DemoProfilePages.h"
#include "StageLayouts.h"
#include "scene/DressTable.h"

namespace {

// The animation's frames, each naming a picture the part writes; empty when the name is missing.
std::vector<std::string> ProfilePicFiles(const DemoPicSetPart& part, uint32_t first, const std::string& animation) {
    std::vector<std::string> files;
    const auto found = std::find_if(part.animations.begin(), part.animations.end(),
                                    [&](const PicSetAnimation& a) { return a.name == animation; });
    if (found == part.animations.end()) return files;
    for (const PicSetFrame& frame : found->frames) {
        const uint32_t index = frame.picture - first;
        if (index >= part.pictures.size()) return {};
        const std::string path = "UI\\" + part.pictures[index];
        const bool written = std::any_of(part.files.begin(), part.files.end(),
                                         [&](const auto& file) { return file.first == path && !file.second.empty(); });
        if (!written) return {};
        files.push_back(path);
    }
    return files;
}

// The demo's dress table as the client reads it.
ItemRecord ProfileDressRow(int32_t item) {
    for (const auto& [file, text] : DemoDressTables()) {
        if (file != "dress.txt") continue;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            int32_t id = 0;
            ItemRecord record;
            if (ReadDressTableLine(line, id, record) && id == item) return record;
        }
    }
    return {};
}

TEST(DemoProfilePictures, EveryNameTheMedalZodiacAndVipPagesLoadIsInTheDemoSets) {
    constexpr uint32_t kFirst = 7;  // sets start after the folder's placeholder pictures
    const DemoPicSetPart matchItems = StagePictures("matchitems\\", kFirst);
    std::vector<int32_t> items;
    for (int32_t medal = 1000001; medal <= 1000016; ++medal) items.push_back(medal);
    for (int puzzle = 0; puzzle < 8; ++puzzle)
        for (int piece = 0; piece < (puzzle == 7 ? 12 : 6); ++piece)
            items.push_back(puzzle == 7 ? 1000142 + piece : 1000100 + 6 * puzzle + piece);
    ASSERT_EQ(items.size(), 16u + 7 * 6 + 12);
    std::vector<std::string> medalFiles;
    for (int32_t item : items) {
        const std::string view = ProfileDressRow(item).viewModel;
        ASSERT_FALSE(view.empty()) << item;
        const std::vector<std::string> files = ProfilePicFiles(matchItems, kFirst, "matchitems\\" + view);
        ASSERT_EQ(files.size(), 1u) << item;
        if (item <= 1000016) medalFiles.push_back(files[0]);
    }
    // Each medal has its own picture.
    std::sort(medalFiles.begin(), medalFiles.end());
    EXPECT_EQ(std::unique(medalFiles.begin(), medalFiles.end()), medalFiles.end());
    // The contest result's gift bag is still there.
    EXPECT_EQ(ProfilePicFiles(matchItems, kFirst, "matchitems\\100400.an").size(), 1u);

    const DemoPicSetPart emblems = DemoDialogPictures("emblem\\", kFirst);
    for (int kind = 1; kind <= CDemoProfilePages::kOwnEmblems; ++kind)
        EXPECT_EQ(ProfilePicFiles(emblems, kFirst, "emblem\\big" + std::to_string(kind) + ".an").size(), 1u) << kind;

    const DemoPicSetPart info = DemoDialogPictures("playerinformationdlg\\", kFirst);
    for (int sign = 0; sign < 12; ++sign)
        EXPECT_EQ(ProfilePicFiles(info, kFirst, "detail" + std::to_string(sign) + ".an").size(), 1u) << sign;

    const DemoPicSetPart vip = DemoDialogPictures("vipsystem\\", kFirst);
    for (int level = 0; level <= 9; ++level)
        EXPECT_EQ(ProfilePicFiles(vip, kFirst, "vipsystem\\vip" + std::to_string(level) + ".an").size(), 1u) << level;
}

}  // namespace
