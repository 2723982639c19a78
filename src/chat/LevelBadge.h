// The titles of a title table that one player has earned, and the title the player wears. The
// puzzle titles are the one table: they are earned by exchanging puzzles.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CPlayerInfo;

// A title table row; a table ends with a row whose threshold is -1 and whose texts are empty.
struct LevelTitle {
    int32_t threshold;  // puzzle points needed
    const char* title;
    const char* description;
};

class CLevelBadge {
public:
    static constexpr int32_t PUZZLE_TITLES = 100054;
    // The key of callers that only want the worn title: no table has it.
    static constexpr int32_t NO_TABLE = 0x7FFFFFFF;

    CLevelBadge(const CPlayerInfo* record, int32_t key);

    // Titles earned: the leading rows whose threshold the puzzle points reach; 0 without a table
    // or a record.
    uint8_t GetRank() const;
    // The key's table (rows up to and including the end row), or null.
    const LevelTitle* GetTable() const;
    // The row of the worn title, or null: no record, no title, a title of no table, a table other
    // than the key's, or a title past the table's end row.
    const LevelTitle* GetHighLevelPicture() const;

private:
    std::span<const LevelTitle> FindTable(int32_t key) const;

    // Keys in the order they were added, which numbers the title groups of worn-title ids.
    std::vector<std::pair<int32_t, std::span<const LevelTitle>>> m_titleMap;
    const CPlayerInfo* m_record;
    int32_t m_key;
};
