/*
 * Builds a recording's date name and turns a stored name into a path, where an empty path means
 * that the name was refused.
 */
#include "replay/ReplayName.h"

#include <cstdio>

#include "platform/core/Gbk.h"
#include "replay/ReplayTypes.h"

std::string ReplayDateName(const ReplayGameInfo& gameInfo) {
    std::string name;
    for (int k = 0; k < 6; ++k) {
        const int32_t v = gameInfo.Date(k);
        char digits[16];
        std::snprintf(digits, sizeof digits, v >= 10 ? "%d" : "0%d", v);
        name += digits;
    }
    return name;
}

bool IsSafeReplayName(std::string_view name) {
    // The limit counts bytes, so it allows 100 two-byte characters.
    if (name.empty() || name.size() > 200) return false;
    for (size_t k = 0; k < name.size(); ++k) {
        const auto c = static_cast<unsigned char>(name[k]);
        // After a lead byte with no valid trail, only the lead byte is passed over: a '/' behind
        // it is still tested and refused.
        if (plat::IsGbkLeadByte(c) && k + 1 < name.size()) {
            // A trail byte (0x40 and up) belongs to its character, even when it equals '\'.
            const auto trail = static_cast<unsigned char>(name[k + 1]);
            if (trail >= 0x40 && trail != 0x7F && trail != 0xFF) ++k;
            continue;
        }
        if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == 0x7F) return false;
    }
    const char last = name.back();
    // Neither byte can be a GBK trail, so looking at the last byte alone is enough.
    return last != '.' && last != ' ';
}

std::string ReplayPath(std::string_view name) {
    if (!IsSafeReplayName(name)) return std::string();
    return std::string(REPLAY_FOLDER) + "\\" + std::string(name);
}
