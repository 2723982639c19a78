// The privilege lines of every VIP level from the data pack's "VipTex.txt", shared by the VIP
// dialog and the rich list's player card. Each line of the file is "level line word"; a line
// naming a level or line the table has no room for is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CVipTexts {
public:
    static constexpr int kLevels = 10;
    static constexpr int kLines = 20;
    // Longest line of the file; the rest of a longer line is dropped.
    static constexpr size_t kLineBytes = 259;

    // Fills the table from the file's bytes (the table is emptied first).
    void Parse(std::string_view bytes);
    // Reads "VipTex.txt" from "Datas.bin" and selects "Datas\UI.bin" again; false (and an empty
    // table) when the file is missing.
    bool Load();
    void Clear();
    // The text at [level][line]; empty outside the table.
    const std::string& Text(int level, int line) const;

private:
    std::string m_texts[kLevels][kLines];
};
