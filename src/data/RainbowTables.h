// The rainbow task's mission and reward texts and the effect id list of "3dEft.txt", all from
// the pack "Datas.bin". The player manager owns one; the rows are chosen by its rainbow task
// state, which it passes in.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SingleReward {
    int32_t gCoinReward = 0;
    int32_t mCoinReward = 0;
    int32_t maleItemCount = 0;
    int32_t femaleItemCount = 0;
    std::string maleText;
    std::string femaleText;
};

struct ColourReward : SingleReward {
    int32_t rewardValue = 0;
    int32_t modeValue0 = 0;
    int32_t modeExtra1 = 0;
    int32_t modeValue1 = 0;
    int32_t modeExtra2 = 0;
    int32_t modeValue2 = 0;
};

class CRainbowTables {
public:
    // Texts of a reward row hold at most this many bytes.
    static constexpr size_t REWARD_TEXT_MAX = 49;
    // Reward rows are keyed by a byte: lines past this many are not read.
    static constexpr int REWARD_ROWS_MAX = 256;

    // Each loads its file from the pack; a missing file leaves the table as it was (the missions
    // are emptied first all the same). Damaged lines keep their line number but store no row.
    void LoadRainbowMissions();
    void LoadSingleRewards();
    void LoadColourRewards();
    void Load3dEft();
    // The same on the lines of a file.
    void ParseRainbowMissions(const std::vector<std::string>& lines);
    void ParseSingleRewards(const std::vector<std::string>& lines);
    void ParseColourRewards(const std::vector<std::string>& lines);
    void Parse3dEft(const std::vector<std::string>& lines);

    // Empty when the key has no row.
    void GetMissionText(int32_t key, std::string& text) const;
    // `ownMale`: the own player's gender is 1; without an own player it is not.
    std::string GetSingleRewardText(int32_t key, bool ownMale) const;
    std::string GetColourRewardText(int32_t key, bool ownMale) const;
    // For the colour row `colour` in `mode` with the base value `base`; false when the colour
    // has no row. For a mode other than 0-2 `total` (or `value`) is left as it was.
    bool GetColourModeValues(uint8_t colour, int32_t mode, int32_t base, int32_t& value, int32_t& total) const;
    bool GetColourModeExtra(uint8_t colour, int32_t mode, int32_t& value) const;

    std::map<int32_t, std::string> rainbowMissions;
    std::map<uint8_t, SingleReward> singleRewards;
    std::map<uint8_t, ColourReward> colourRewards;
    std::set<int32_t> effectIdsA;
    std::set<int32_t> effectIdsB;
};
