/*
 * Turns a player's puzzle points into the count of titles earned, and a worn title id into its
 * table row. The constructor registers the puzzle table under its key; rank and table lookups use
 * that key, while a worn title is found by the table's position in the list. The record is
 * borrowed and read at each call, so it must outlive the badge.
 */
#include "chat/LevelBadge.h"

#include <string>

#include "data/PlayerInfo.h"
#include "system/RuntimeLog.h"

namespace {

constexpr LevelTitle kPuzzleTitles[] = {
    {0, "不显示", "无"},
    {5, "碎片收集者", "成功兑换5个拼图"},
    {30, "拼拼更健康", "成功兑换30个拼图"},
    {100, "爱拼才会赢", "成功兑换100个拼图"},
    {300, "拼图达人", "成功兑换300个拼图"},
    {-1, "", ""},
};

constexpr int32_t kEndThreshold = -1;
constexpr int kFirstTitleId = 180;
constexpr int kTitlesPerGroup = 20;

}  // namespace

CLevelBadge::CLevelBadge(const CPlayerInfo* record, int32_t key) : m_record(record), m_key(key) {
    m_titleMap.emplace_back(PUZZLE_TITLES, kPuzzleTitles);
}

std::span<const LevelTitle> CLevelBadge::FindTable(int32_t key) const {
    for (const auto& [tableKey, table] : m_titleMap)
        if (tableKey == key) return table;
    return {};
}

const LevelTitle* CLevelBadge::GetTable() const {
    const std::span<const LevelTitle> table = FindTable(m_key);
    return table.empty() ? nullptr : table.data();
}

uint8_t CLevelBadge::GetRank() const {
    if (!m_record) return 0;
    const std::span<const LevelTitle> table = FindTable(m_key);
    const int32_t points = m_record->puzzlePoints;
    uint8_t rank = 0;
    for (const LevelTitle& row : table) {
        // Rows must ascend, as the first unreached one stops the count: 30 points reach the rows
        // 0, 5 and 30 and give 3.
        if (row.threshold == kEndThreshold || row.threshold > points) break;
        ++rank;
    }
    return rank;
}

const LevelTitle* CLevelBadge::GetHighLevelPicture() const {
    if (!m_record) return nullptr;
    const int id = m_record->wornTitle;
    if (id < kFirstTitleId) return nullptr;
    // Ids come in blocks of 20 from 180, so 183 is group 0, row 3.
    const size_t group = static_cast<size_t>((id - kFirstTitleId) / kTitlesPerGroup);
    if (group >= m_titleMap.size()) return nullptr;
    const std::span<const LevelTitle> table = m_titleMap[group].second;
    const std::span<const LevelTitle> own = FindTable(m_key);
    // A key without a table, such as NO_TABLE, accepts the title of whichever group the id falls
    // in.
    if (!own.empty() && own.data() != table.data()) return nullptr;
    const size_t row = static_cast<size_t>(id % kTitlesPerGroup);
    if (row >= table.size()) {
        LOG_WARNING("CLevelBadge::GetHighLevelPicture", "worn title " + std::to_string(id) + " is past its table");
        return nullptr;
    }
    return &table[row];
}
