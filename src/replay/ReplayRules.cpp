/*
 * Turns a replay file's version, its name's date and two game info bytes into the flags and widths
 * a reader needs. The tag and the name are first parsed to numbers, then one of the two rule
 * functions fills a rule set. Each starts from the struct defaults and sets only what differs, so
 * a changed default reaches both tables and the writer's layout.
 */
#include "replay/ReplayRules.h"

int ReplayTagVersion(std::string_view tag) {
    // Six digits must follow "REPLAY": "REPLAY000013" gives 13, while "REPLAY000014" or a shorter
    // tag gives 0.
    if (tag.size() != 12 || tag.substr(0, 6) != "REPLAY") return 0;
    int version = 0;
    for (char c : tag.substr(6)) {
        if (c < '0' || c > '9') return 0;
        version = version * 10 + (c - '0');
    }
    return version >= 1 && version <= 13 ? version : 0;
}

int32_t ReplayNameDate(std::string_view name) {
    int32_t date = 0;
    for (size_t k = 0; k < name.size() && k < 6; ++k) {
        // Stops at the first character that is not a digit, so "0812ab" gives 812 and a name
        // without leading digits gives 0.
        if (name[k] < '0' || name[k] > '9') break;
        date = date * 10 + (name[k] - '0');
    }
    return date;
}

bool DanceReplayRules(int version, int32_t date, uint8_t playKind, uint8_t playMode, ReplayFileRules& out) {
    if (version < 1 || version > 13) return false;
    ReplayFileRules r;
    r.version = version;
    // Dates lose their leading zero as numbers: 081218 is 81218, below 81219, so a version 7 file
    // of that day has the old game info.
    r.gameInfoOld = version <= 6 || (version == 7 && date < 81219) || (version == 8 && date < 81230);
    r.zeroTimeOffset = version == 1;
    r.eventC255 = version == 1;
    r.petAfterEvents = version >= 9;
    r.musicDataRequest = version >= 8 && playKind == 2;

    PlayerBlockLayout& b = r.block;
    b.wideFields = version <= 5;
    b.wideByte11 = version <= 3;
    b.narrowWords = version <= 4;
    if (version <= 10)
        b.itemCount = 15;
    else if (version == 11)
        b.itemCount = 12;
    else if (version == 12)
        b.itemCount = date < 121220 ? 15 : date < 130130 ? 16 : date < 130425 ? 20 : 21;
    else
        b.itemCount = 21;
    b.hasPet = version >= 3;
    b.petFlag = version >= 7;
    b.petSlots = version >= 7 && date < 81219 ? 12 : 13;
    b.petModeByte = playMode == 6;
    b.hasBaby = version >= 10;
    b.hasValue24 = version >= 5;
    b.hasValue25 = version >= 5 && version != 10;
    b.hasBytes16And17 = version >= 7;
    b.clampByte11 = version == 13;
    // Written only on success; a refused version leaves the caller's rules as they were.
    out = r;
    return true;
}

bool QkReplayRules(int version, uint8_t playKind, ReplayFileRules& out) {
    if (version < 5 || version > 13) return false;
    ReplayFileRules r;
    r.version = version;
    r.petAfterEvents = version >= 9;
    r.qkScoreData = playKind == 1 || (version >= 8 && playKind == 2);

    PlayerBlockLayout& b = r.block;
    b.wideFields = version == 5;
    // No date enters here: version 12 always has 15 items, where the dance rules go from 15 to 21.
    b.itemCount = version == 13 ? 21 : version == 11 ? 12 : 15;
    b.petFlag = version >= 7;
    b.hasBaby = version >= 10;
    b.hasValue25 = version != 10;
    b.hasBytes16And17 = version >= 7;
    out = r;
    return true;
}

PlayerBlockLayout WriterBlockLayout(uint8_t playKind, uint8_t playMode) {
    PlayerBlockLayout b;
    // Written exactly where the dance reader expects it; the arrow-sequence reader never reads it.
    b.petModeByte = playKind != 1 && playMode == 6;
    return b;
}
