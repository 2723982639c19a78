/*
 * Reads blank-separated text tables into maps and answers lookups of missions, rewards and mode
 * values. Each Load method fetches its file's lines and hands them to the matching Parse method,
 * where the position of a line, counted from 0, becomes its key; the effect table instead takes
 * its ids from the first field. Reward lines go through a row reader that accepts or refuses a
 * whole line, and JoinReward later builds the display text from the stored row. Colour, mode, base
 * and gender come from the caller.
 */
#include "data/RainbowTables.h"

#include "data/RoomWire.h"
#include "data/TableText.h"
#include "system/RuntimeLog.h"

namespace {

constexpr size_t SINGLE_REWARD_FIELDS = 6;
constexpr size_t COLOUR_REWARD_FIELDS = 12;

std::string RewardText(std::string_view field) {
    char text[CRainbowTables::REWARD_TEXT_MAX + 1];
    CopyTextCut(text, sizeof text, field);
    return text;
}

bool ReadRewardNumbers(const std::vector<std::string_view>& fields, size_t count, int32_t* numbers) {
    // The callers check the field count first, since fields[i] has no bounds check here.
    for (size_t i = 0; i < count; ++i)
        if (!ParseTableInt(fields[i], numbers[i])) return false;
    return true;
}

// Fields 1-4, the same in both kinds of row.
void SetCoinsAndCounts(SingleReward& row, const int32_t* n) {
    row.gCoinReward = n[0];
    row.mCoinReward = n[1];
    row.maleItemCount = n[2];
    row.femaleItemCount = n[3];
}

bool ReadSingleReward(std::string_view line, SingleReward& row) {
    const std::vector<std::string_view> fields = SplitBlankFields(line);
    int32_t n[4] = {};
    if (fields.size() < SINGLE_REWARD_FIELDS || !ReadRewardNumbers(fields, 4, n)) return false;
    SetCoinsAndCounts(row, n);
    row.maleText = RewardText(fields[4]);
    row.femaleText = RewardText(fields[5]);
    return true;
}

bool ReadColourReward(std::string_view line, ColourReward& row) {
    const std::vector<std::string_view> fields = SplitBlankFields(line);
    int32_t n[10] = {};
    if (fields.size() < COLOUR_REWARD_FIELDS || !ReadRewardNumbers(fields, 10, n)) return false;
    SetCoinsAndCounts(row, n);
    row.rewardValue = n[4];
    row.modeValue0 = n[5];
    row.modeExtra1 = n[6];
    row.modeValue1 = n[7];
    row.modeExtra2 = n[8];
    row.modeValue2 = n[9];
    // The colour table has the female text before the male one, the reverse of the single table.
    row.femaleText = RewardText(fields[10]);
    row.maleText = RewardText(fields[11]);
    return true;
}

// Rows keyed by their line number; a key already stored keeps its row.
template <class Row>
void AddRewardRows(const std::vector<std::string>& lines, std::map<uint8_t, Row>& table,
                   bool (*read)(std::string_view, Row&), const char* file) {
    for (size_t i = 0; i < lines.size() && i < CRainbowTables::REWARD_ROWS_MAX; ++i) {
        Row row;
        if (!read(lines[i], row)) {
            LOG_WARNING("CRainbowTables", std::string(file) + ": damaged line skipped");
            continue;
        }
        table.emplace(static_cast<uint8_t>(i), std::move(row));
    }
}

std::string JoinReward(const SingleReward& row, bool ownMale) {
    std::string text;
    // The plus sign goes in front of a part only when the text already holds one: gCoinReward 100,
    // mCoinReward 0 and a male item text X give "100G币+X" for a male player.
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "+") + part; };
    if (row.gCoinReward > 0) add(std::to_string(row.gCoinReward) + "G币");
    if (row.mCoinReward > 0) add(std::to_string(row.mCoinReward) + "M币");
    if (ownMale) {
        // The count merely decides whether the text appears; the number itself is not shown.
        if (row.maleItemCount > 0) add(row.maleText);
    } else if (row.femaleItemCount > 0) {
        add(row.femaleText);
    }
    return text;
}

// The base plus a row value wraps as the 32-bit sum always did, without overflowing.
int32_t AddWrapping(int32_t a, int32_t b) {
    // 2147483647 plus 1 gives -2147483648. The sum is taken unsigned because signed overflow is
    // undefined behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void CRainbowTables::LoadRainbowMissions() {
    rainbowMissions.clear();
    std::vector<std::string> lines;
    if (ReadTableLines("RainbowMission.txt", lines)) ParseRainbowMissions(lines);
}

void CRainbowTables::LoadSingleRewards() {
    std::vector<std::string> lines;
    if (ReadTableLines("RainbowHortationSingle.txt", lines)) ParseSingleRewards(lines);
}

void CRainbowTables::LoadColourRewards() {
    std::vector<std::string> lines;
    if (ReadTableLines("RainbowHortationColor.txt", lines)) ParseColourRewards(lines);
}

void CRainbowTables::Load3dEft() {
    std::vector<std::string> lines;
    if (ReadTableLines("3dEft.txt", lines)) Parse3dEft(lines);
}

void CRainbowTables::ParseRainbowMissions(const std::vector<std::string>& lines) {
    rainbowMissions.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitBlankFields(lines[i]);
        // A blank line stores nothing but uses up its number, and fields after the first are
        // dropped.
        if (!fields.empty()) rainbowMissions.emplace(static_cast<int32_t>(i), std::string(fields[0]));
    }
}

void CRainbowTables::ParseSingleRewards(const std::vector<std::string>& lines) {
    // The table is not emptied first, so parsing again fills just the keys that have no row yet.
    AddRewardRows(lines, singleRewards, &ReadSingleReward, "RainbowHortationSingle.txt");
}

void CRainbowTables::ParseColourRewards(const std::vector<std::string>& lines) {
    AddRewardRows(lines, colourRewards, &ReadColourReward, "RainbowHortationColor.txt");
}

void CRainbowTables::Parse3dEft(const std::vector<std::string>& lines) {
    effectIdsA.clear();
    effectIdsB.clear();
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitBlankFields(line);
        int32_t id = 0;
        // Id 0 is left out along with blank lines and lines whose first field is not a number.
        if (fields.empty() || !ParseTableInt(fields[0], id) || id == 0) continue;
        effectIdsA.insert(id);
        effectIdsB.insert(id);
    }
}

void CRainbowTables::GetMissionText(int32_t key, std::string& text) const {
    const auto it = rainbowMissions.find(key);
    text = it == rainbowMissions.end() ? std::string() : it->second;
}

std::string CRainbowTables::GetSingleRewardText(int32_t key, bool ownMale) const {
    // Checked before the cast, which would turn 256 into 0 and return the reward of the first
    // line.
    if (key < 0 || key > UINT8_MAX) return {};
    const auto it = singleRewards.find(static_cast<uint8_t>(key));
    return it == singleRewards.end() ? std::string() : JoinReward(it->second, ownMale);
}

std::string CRainbowTables::GetColourRewardText(int32_t key, bool ownMale) const {
    if (key < 0 || key > UINT8_MAX) return {};
    const auto it = colourRewards.find(static_cast<uint8_t>(key));
    return it == colourRewards.end() ? std::string() : JoinReward(it->second, ownMale);
}

bool CRainbowTables::GetColourModeValues(uint8_t colour, int32_t mode, int32_t base, int32_t& value,
                                         int32_t& total) const {
    const auto it = colourRewards.find(colour);
    if (it == colourRewards.end()) return false;
    const ColourReward& row = it->second;
    value = row.rewardValue;
    // With base 100 and a modeValue1 of 20, mode 1 gives a total of 120; value does not depend on
    // the mode.
    if (mode == 0) total = AddWrapping(base, row.modeValue0);
    if (mode == 1) total = AddWrapping(base, row.modeValue1);
    if (mode == 2) total = AddWrapping(base, row.modeValue2);
    return true;
}

bool CRainbowTables::GetColourModeExtra(uint8_t colour, int32_t mode, int32_t& value) const {
    const auto it = colourRewards.find(colour);
    if (it == colourRewards.end()) return false;
    // The row has no extra column for mode 0, so the answer is a fixed 0.
    if (mode == 0) value = 0;
    if (mode == 1) value = it->second.modeExtra1;
    if (mode == 2) value = it->second.modeExtra2;
    return true;
}
