/*
 * Fills a fixed table of levels and lines from the text file and answers lookups from it; Load
 * passes the file's bytes to Parse, which empties the table first so that nothing of an earlier
 * load remains.
 */
#include "dialog/vip/VipTexts.h"

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Gbk.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

void CVipTexts::Clear() {
    for (auto& level : m_texts)
        for (std::string& text : level) text.clear();
}

void CVipTexts::Parse(std::string_view bytes) {
    Clear();
    std::istringstream lines{std::string(bytes)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(plat::CutGbk(line, kLineBytes));
        int level = -1, index = -1;
        std::string word;
        // The text ends at the first blank: "3 0 abc def" stores "abc" at [3][0]. A repeated
        // position keeps the last line's word.
        if (!(fields >> level >> index >> word)) continue;
        if (level < 0 || level >= kLevels || index < 0 || index >= kLines) continue;
        m_texts[level][index] = word;
    }
}

bool CVipTexts::Load() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    const bool read = ReadPackFileBytes("VipTex.txt", bytes);
    // Selected before the result is checked, so a failed read leaves the same pack selected.
    SelectPack("Datas\\UI.bin");
    if (!read) {
        Clear();
        return false;
    }
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

const std::string& CVipTexts::Text(int level, int line) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string kNone;
    if (level < 0 || level >= kLevels || line < 0 || line >= kLines) return kNone;
    return m_texts[level][line];
}
