// The text tables of the data model, each read from the pack by its own loader and looked up:
// the first byte picks the table (honours, rainbow missions, rainbow single and colour rewards,
// the rainbow effect list, partner prizes, head achievements, the profile's achievements, the
// growth-fruit lottery's prizes).
#include "FuzzTarget.h"
#include "data/HeadEffortTable.h"
#include "data/HonourTable.h"
#include "data/PartnerPrize.h"
#include "data/RainbowTables.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/info/AchieveTable.h"

namespace {

// Writes the input as one of nine table files and runs the switch branch of the same number. The
// order of the names is therefore tied to the case labels and to the first byte of each seed, and
// a name moved or inserted here has to be followed there. Tables built in a branch are local to it
// and end with the input; the head effort table is held behind free functions instead and is
// cleared by hand.
constexpr const char* kTextTableFiles[] = {"HonourInfo.txt",           "RainbowMission.txt",
                                           "RainbowHortationSingle.txt", "RainbowHortationColor.txt",
                                           "3dEft.txt",                "partner_prize.txt",
                                           "HeadEffort.txt",           "Effort.txt",
                                           "GrowLotteryAward.txt"};

void FuzzTextTablesRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    // The remainder keeps any byte within the list: 4 picks 3dEft.txt, and so does 13.
    const size_t table = in.Byte() % std::size(kTextTableFiles);
    FuzzWriteFile(std::string("Datas/") + kTextTableFiles[table], in.Rest());
    std::string first, second;
    int32_t value = 0, total = 0;
    switch (table) {
        case 0: {
            CHonourTable honours;
            honours.LoadHonourInfo();
            // The ids come from the loaded map itself, so these lookups ask for entries that
            // exist.
            for (const auto& [id, texts] : honours.honourTexts) honours.GetHonourInfo(id, first, second);
            break;
        }
        case 1: case 2: case 3: case 4: {
            // One loader runs per input, yet all the getters are asked, so the other three tables
            // are queried while still unloaded.
            CRainbowTables rainbow;
            if (table == 1) rainbow.LoadRainbowMissions();
            if (table == 2) rainbow.LoadSingleRewards();
            if (table == 3) rainbow.LoadColourRewards();
            if (table == 4) rainbow.Load3dEft();
            // Starts below zero to cover keys outside the table. In the calls that take a uint8_t,
            // -1 arrives as 255.
            for (int32_t key = -1; key < 4; ++key) {
                rainbow.GetMissionText(key, first);
                rainbow.GetSingleRewardText(key, key & 1);
                rainbow.GetColourRewardText(key, key & 1);
                for (int32_t mode = -1; mode < 4; ++mode) {
                    rainbow.GetColourModeValues(uint8_t(key), mode, 100, value, total);
                    rainbow.GetColourModeExtra(uint8_t(key), mode, value);
                }
            }
            break;
        }
        case 7: {
            AchieveMap achievements;
            value = ParseAchieveText(in.Rest(), achievements);
            for (const auto& [id, entry] : achievements) BuildAchieveTip(id / 20, id % 20, entry.expiry);
            FindFreeAchieveSlot(achievements, value, 1);
            break;
        }
        case 8:
            for (bool male : {true, false})
                for (const auto& [level, prizes] : CGrowLotteryWin::Parse(in.Rest(), male)) value ^= level ^ static_cast<int32_t>(prizes.size());
            break;
        case 6:
            // Drops what an earlier input may have left, since this table outlives the call; the
            // clear after the loop does the same for whoever uses it next.
            ClearHeadEffortTable();
            for (const auto& [key, entry] : HeadEffortTable()) value ^= HeadEffortItem(key) ^ entry.valueE;
            ClearHeadEffortTable();
            break;
        // Only 5, partner_prize.txt, gets here, as the other eight indices have their own case.
        default: {
            CPartnerPrizeTable prizes;
            prizes.Load();
            for (const CPartnerPrize& prize : prizes.GetPrizes()) prizes.Find(prize.prizeId);
            break;
        }
    }
}

FuzzSeeds FuzzTextTablesSeeds() {
    // The table byte is a separate one-character string because a NUL inside a literal would end
    // it, and digits after an octal escape could be read as part of it. '\10' is octal for 8, the
    // last file.
    return {
        std::string(1, '\0') + "200001\t2000\t舞王  第一\r\n\r\n200002\t2000\t舞后  第二\n100105\t1001\t新手  看不见\n",
        std::string(1, '\1') + "完成三局\r\n\r\n获得连击 100\n",
        std::string(1, '\2') + "100  20\t1  0\t男装\t女装\n5  0\t0  0\t甲\t乙\n",
        std::string(1, '\3') + "0  0\t1  1\t5  6\t7  8\t9  10\t女帽  男帽\n1 2 3 4 5 6 7 8 9 10 女帽  男帽",
        std::string(1, '\4') + "101\ta\tb\tc\td\te\tf\n0\ta\tb\tc\td\te\tf\nx1\ta\n-7\ta\n",
        std::string(1, '\5') + " 5001, 3,\t1,\r\n 2, 1, 5\r\n6001,0,1,0,0,1\n5001,3,2,0,0,10,3,1,20\n",
        std::string(1, '\7') + "0 0 301104 0 1\r\n1 21 301105\nx\n2 345 301106 0 0\n",
        std::string(1, '\10') + "5000\r\nLevel 1\r\n5001 5002\r\n5003\r\nLevel x\r\nLevel 2\r\n1 2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n",
    };
}

LUMEN_FUZZ_TARGET(FuzzTextTablesRun, FuzzTextTablesSeeds);

}  // namespace
