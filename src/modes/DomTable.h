// Typed tables (".dom"): a header naming and typing the columns, then rows of length-prefixed text
// cells, turned into flat binary rows (integers, floats, 400-byte text slots) that consumers copy
// into plain records. The start-up loads "music.dom" and "Step_Info.dom" from "Datas.bin".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArrowSongEntry;

// The places consumers read in the rows of the two start-up tables (row index first).
namespace MusicRow {
constexpr uint32_t SIZE = 1664;  // what the song lists copy of each row
constexpr uint32_t NUMBER = 4;
constexpr uint32_t NAME = 808;  // also the music file "QKMusic\<name>.ogg"
constexpr uint32_t FIRST_BAR = 1208;
constexpr uint32_t BPM = 1216;
constexpr uint32_t BAR_OFFSET = 1220;
constexpr uint32_t LAST_BAR = 1644;
}  // namespace MusicRow

namespace StepRow {
constexpr uint32_t SIZE = 2024;  // what the step selection and the motion loading copy
constexpr uint32_t ID = 0;
constexpr uint32_t LENGTH = 4;
constexpr uint32_t KEYS = 8;
constexpr uint32_t NAME1 = 408;
constexpr uint32_t NAME2 = 808;
constexpr uint32_t DIRECTIONS = 1208;  // 4: four directions, anything else: eight
}  // namespace StepRow

class CDomTable {
public:
    enum ColumnType : int32_t { COLUMN_SKIPPED = 0, COLUMN_INT = 1, COLUMN_FLOAT = 2, COLUMN_STRING = 5 };
    static constexpr uint32_t STRING_SLOT = 400;
    static constexpr int MOTION_NAME_COUNT = 102;
    // Bounds of a table, far above the game's own: a file that claims more is damaged.
    static constexpr uint64_t MAX_TABLE_BYTES = 128ull << 20;

    CDomTable() = default;
    ~CDomTable();
    CDomTable(const CDomTable&) = delete;
    CDomTable& operator=(const CDomTable&) = delete;

    // Reads a ".dom" file through the calling thread's pack and appends its rows. False only for
    // a name not ending in ".dom"; a missing or damaged file adds no rows (a damaged one is
    // logged). The motion name lists are rebuilt either way.
    bool Load(const std::string& fileName, bool withIndex);
    // Parses a file image; false (nothing added) when it is damaged.
    bool LoadImage(const uint8_t* data, size_t size, bool withIndex);

    // Rows shorter than this are zero-padded, so that consumers copying a fixed prefix stay
    // inside the row.
    void SetMinRowSize(uint32_t bytes) { m_nMinRowSize = bytes; }

    size_t GetRowCount() const { return m_rows.size(); }
    const uint8_t* GetRow(size_t index) const { return index < m_rows.size() ? m_rows[index].data() : nullptr; }
    uint32_t GetRowSize(size_t index) const {
        return index < m_rows.size() ? static_cast<uint32_t>(m_rows[index].size()) : 0;
    }
    int32_t GetColumnCount() const { return m_nColumnCount; }
    // n = 1..4; an empty list for any other n.
    const std::vector<std::string>& GetMotionNames(int n) const;

    // The conversions of int and float cells.
    static int32_t ParseInt(std::string_view text);
    static float ParseFloat(std::string_view text);

private:
    void BuildMotionNames();

    std::vector<std::vector<uint8_t>> m_rows;
    int32_t m_nColumnCount = 0;
    std::vector<std::string> m_motionNames[4];
    uint32_t m_nMinRowSize = 0;
};

// Makes both tables anew and loads them from "Datas.bin" (row index on); the result is that of
// "Step_Info.dom".
bool LoadDomTables();
// 1: "music.dom", 2: "Step_Info.dom", anything else (or before loading): none.
CDomTable* GetDomTable(int number);
// Steps first, then music.
void ReleaseDomTables();

// The arrow-sequence songs of "music.dom" as the server configuration copies them.
std::vector<CArrowSongEntry> MusicTableSongs();
