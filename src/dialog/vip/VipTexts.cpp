#include "dialog/vip/VipTexts.h"

#include <sstream>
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
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string line;
        for (size_t i = start; i < end; ++i)
            if (bytes[i] != '\r') line += bytes[i];
        start = end + 1;
        if (line.empty()) continue;
        line = plat::CutGbk(line, kLineBytes);
        std::istringstream fields(line);
        int level = -1, index = -1;
        std::string word;
        if (!(fields >> level >> index >> word)) continue;
        if (level < 0 || level >= kLevels || index < 0 || index >= kLines) continue;
        m_texts[level][index] = word;
    }
}

bool CVipTexts::Load() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    const bool read = ReadPackFileBytes("VipTex.txt", bytes);
    SelectPack("Datas\\UI.bin");
    if (!read) {
        Clear();
        return false;
    }
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

const std::string& CVipTexts::Text(int level, int line) const {
    static const std::string kNone;
    if (level < 0 || level >= kLevels || line < 0 || line >= kLines) return kNone;
    return m_texts[level][line];
}
