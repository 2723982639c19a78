/*
 * Turns a room's special mode, mode, sub-mode and level into its display name. The four-argument
 * form reads the view mode from the user settings and passes it on as a flag; the five-argument
 * form depends on its arguments alone.
 */
#include "data/RoomInfo.h"
#include "system/UserSettings.h"

namespace {

// The room-mode name list.
const char* const kRoomModeNames[] = {"普通模式", "男女PK模式", "搭档模式", "倾斜模式",
                                      "反键模式", "ShowTime",   "倾斜情侣模式"};

}  // namespace

std::string CRoomInfo::GetModeName(uint8_t specialMode, uint8_t mode, uint8_t subMode, uint8_t level) {
    const CUserSettings* settings = CUserSettings::Instance();
    // Without a settings object the flag is false, so mode 2 gets list entry 2.
    return GetModeName(specialMode, mode, subMode, level, settings && settings->GetViewMode() == 1);
}

std::string CRoomInfo::GetModeName(uint8_t specialMode, uint8_t mode, uint8_t subMode, uint8_t level,
                                   bool tiltCouple) {
    // Special modes 1 to 4 win over everything else: special mode 2 with mode 0 and sub-mode 5
    // still gives 怪物狩猎, not 六键模式.
    switch (specialMode) {
    case 1: return "天舞模式";
    case 2: return "怪物狩猎";
    case 3: return "炫彩模式";
    case 4: return "浪漫婚礼";
    default: break;
    }
    switch (mode) {
    case 0:
        switch (subMode) {
        case 1: return "倾斜模式";
        case 2: return "反键模式";
        case 3: return level != 0 ? "灿舞模式(高级)" : "灿舞模式(普通)";
        case 4: return "激鼓模式普通版";
        case 5: return "六键模式";
        default: return kRoomModeNames[0];
        }
    case 1: return kRoomModeNames[1];
    case 2: return tiltCouple ? kRoomModeNames[6] : kRoomModeNames[2];
    case 3: return kRoomModeNames[3];
    case 4:
        // Within mode 4, every sub-mode from 2 up falls to list entry 4.
        if (subMode == 0) return "ShowTime";
        if (subMode == 1) return "倾斜ShowTime";
        return kRoomModeNames[4];
    case 5: return "激战模式";
    case 6: return "宠舞模式";
    case 7: return "家族徽章战";
    case 8: return "宝石对战模式";
    case 9: return "天使认证";
    case 11: return "自由模式";
    default: return "";  // modes without a name show none
    }
}
