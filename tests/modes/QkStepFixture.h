// Step tables made in code for the arrow-sequence dealing tests: rows of (keys, direction set)
// in the demo's column layout, or the demo's own "Step_Info.dom".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoArrowTables.h"
#include "DomWriter.h"
#include "modes/DomTable.h"
#include "modes/QkStepSelection.h"
#include "system/LittleEndian.h"
#include "system/SongEntry.h"

struct QkStepSpec {
    std::string keys;
    int directions;  // 4 or 8
};

inline void QkLoadDom(CDomTable& table, const std::string& file) {
    table.SetMinRowSize(StepRow::SIZE);
    ASSERT_TRUE(table.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true));
}

inline void QkLoadSteps(CDomTable& table, const std::vector<QkStepSpec>& steps) {
    const std::vector<DomColumn> columns = {
        {"length", "int"}, {"keys", "string"}, {"name", "string"}, {"motion", "string"}, {"directions", "int"},
    };
    std::vector<std::vector<std::string>> rows;
    for (const QkStepSpec& s : steps)
        rows.push_back({std::to_string(s.keys.size()), s.keys, "n" + s.keys, "m" + s.keys, std::to_string(s.directions)});
    QkLoadDom(table, WriteDomFile(columns, rows));
}

inline int32_t QkRowId(const uint8_t* row) { return static_cast<int32_t>(LoadLe32(row + StepRow::ID)); }
inline int32_t QkRowLength(const uint8_t* row) { return static_cast<int32_t>(LoadLe32(row + StepRow::LENGTH)); }
inline bool QkRowFour(const uint8_t* row) { return LoadLe32(row + StepRow::DIRECTIONS) == 4; }

inline std::vector<int32_t> QkIds(const QkSelectedSteps& steps) {
    std::vector<int32_t> ids;
    for (const uint8_t* row : steps) ids.push_back(QkRowId(row));
    return ids;
}

// A song entry whose dance section runs from `start` to `end`.
inline CArrowSongEntry QkSongWithSection(int32_t start, int32_t end) {
    CArrowSongEntry song;
    StoreLe32(&song.m_bytes[MusicRow::FIRST_BAR], static_cast<uint32_t>(start));
    StoreLe32(&song.m_bytes[MusicRow::LAST_BAR], static_cast<uint32_t>(end));
    return song;
}
