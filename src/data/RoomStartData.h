// What a game start leaves in the room object for the play screens: the note records of the
// songs, the series, the seats' roster and the values of the special play modes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RoomStartData {
    static constexpr int SLOTS = 5;
    static constexpr int SEATS = 6;
    static constexpr size_t NOTE_RECORD_BYTES = 84;

    struct RosterEntry {
        std::string name;
        uint8_t team = 0;
        uint8_t device = 0;
    };

    // Each record is kept as received (84 bytes; empty when the slot is free).
    std::array<std::vector<uint8_t>, SLOTS> noteInfo;
    std::array<std::vector<uint8_t>, SLOTS> noteInfoAlt;
    std::array<int32_t, SLOTS> randomSongs{};
    uint8_t level = 0;
    int32_t teamMode = 0;  // 0 none, 1 pairs, 2 triples, 3 three pairs
    uint8_t specialNotesA = 0, specialNotesB = 0, specialNotesC = 0;
    uint8_t gridRows = 0, gridCols = 0, gridCols2 = 0;
    std::vector<uint8_t> gridCells;
    int32_t petScore = 0;
    uint8_t petFlag = 0;
    std::array<uint8_t, SEATS> gemPlaces{};
    int32_t seriesValue = 0;
    // The family sub-mode's relay orders (4079): three seats of team A, then three of team B.
    std::array<uint8_t, SEATS> familyPlaces{255, 255, 255, 255, 255, 255};
    std::array<uint8_t, SEATS> seatValues{};  // the per-seat bytes of 4011 in rooms of kind 8
    std::array<RosterEntry, SEATS> roster;
    uint8_t genderBattle = 0;
    uint8_t sequenceStarted = 0;
    int32_t giftPackCount = 0;  // 3064
    // The stage contest's three round lists (4041 in the stage room), five rounds each.
    std::array<std::array<uint32_t, SLOTS>, 3> stageRounds{};
    // The item contest's tables, one per round (2504): rows shared by the rounds, columns per
    // round; an entry byte is slot x 64 + item.
    struct RoundItemTables {
        uint8_t rows = 0;
        std::array<uint8_t, SLOTS> columns{};
        uint8_t latestColumns = 0;
        std::array<std::vector<uint8_t>, SLOTS> cells;
        void Clear() { *this = RoundItemTables{}; }
    };
    RoundItemTables roundItems;
    // The byte at row x stride + column of the single table of 4011 (group < 0) or of round
    // `group`'s table; false outside the table.
    bool ItemEntry(int32_t group, int32_t row, int32_t column, uint8_t& entry) const {
        const std::vector<uint8_t>* cells = &gridCells;
        int32_t stride = gridCols;
        if (group >= 0) {
            if (group >= SLOTS) return false;
            cells = &roundItems.cells[size_t(group)];
            stride = roundItems.columns[size_t(group)];
        }
        if (row < 0 || column < 0 || stride == 0) return false;
        const int64_t at = int64_t(row) * stride + column;
        if (at >= int64_t(cells->size())) return false;
        entry = (*cells)[size_t(at)];
        return true;
    }
};
