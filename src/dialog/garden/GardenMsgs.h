// The garden's data: the item table of "StateGarden\item.txt", the garden record, the calendar
// arithmetic of the ripening countdown, and the readers of the server's garden answers. Every
// reader takes the whole answer into a local record first; a short or damaged answer is refused
// whole and the caller keeps what it had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"

namespace garden {

constexpr int kPlots = 18;
constexpr size_t kNameBytes = 16;

constexpr uint16_t MSG_ENTER_REQ = 21000, MSG_INFO_ACK = 21001;
constexpr uint16_t MSG_STORE_REQ = 21002, MSG_STORE_ACK = 21003;
constexpr uint16_t MSG_SHOP_LIST_REQ = 21004, MSG_SHOP_LIST_ACK = 21005;
constexpr uint16_t MSG_BUY_REQ = 21006, MSG_BUY_ACK = 21007;
constexpr uint16_t MSG_FIELD_REQ = 21008, MSG_FIELD_ACK = 21009;
constexpr uint16_t MSG_LAND_REQ = 21010, MSG_LAND_ACK = 21011;
constexpr uint16_t MSG_REFRESH_REQ = 21012, MSG_REFRESH_ACK = 21013;
constexpr uint16_t MSG_LEAVE_REQ = 21014, MSG_LEAVE_ACK = 21015;
constexpr uint16_t MSG_FRIEND_LIST_REQ = 21016, MSG_FRIEND_LIST_ACK = 21017;
constexpr uint16_t MSG_VISIT_REQ = 21018, MSG_VISIT_ACK = 21019;
constexpr uint16_t MSG_PACK_REQ = 21020, MSG_PACK_ACK = 21021;
constexpr uint16_t MSG_SEND_FLOWER_REQ = 21022, MSG_SEND_FLOWER_ACK = 21023;
constexpr uint16_t MSG_USER_INFO_REQ = 2000;

}  // namespace garden

// A row of the item table: fields 2 to 5 of its line.
struct GardenItemInfo {
    std::string name;
    std::string description;
    int32_t bagId = 0;
    int32_t bouquetId = 0;
};
using GardenItemTable = std::map<int32_t, GardenItemInfo>;

// Reads the table text: CR LF or LF lines, empty lines skipped, five blank-separated fields; a
// missing field is empty (text) or 0 (number); the first line of an id wins. Over-long lines and
// fields are cut, and a line whose id is not a number counts as id 0; each such line is logged.
GardenItemTable ReadGardenItemTable(std::string_view text);

// The garden as one answer describes it (plots indexed by plot number minus one).
struct CGardenInfo {
    uint8_t m_byUnused = 0;
    uint32_t m_dwUnused1 = 0;
    int32_t m_nGardenLvl = 0, m_nGardenExp = 0, m_nGardenExpNext = 0;
    int32_t m_nSkillLvl = 0, m_nSkillExp = 0, m_nSkillExpNext = 0;
    uint32_t m_dwUnused2 = 0;
    int32_t m_nPlantYear[garden::kPlots] = {}, m_nPlantMonth[garden::kPlots] = {}, m_nPlantDay[garden::kPlots] = {};
    int32_t m_nPlantHour[garden::kPlots] = {}, m_nPlantMinute[garden::kPlots] = {}, m_nPlantSecond[garden::kPlots] = {};
    uint32_t m_dwPlantId[garden::kPlots] = {};
    int32_t m_nPlantState[garden::kPlots] = {};
    int32_t m_nWorm[garden::kPlots] = {}, m_nGrass[garden::kPlots] = {}, m_nDry[garden::kPlots] = {};
    int32_t m_nFertile[garden::kPlots] = {};
    int32_t m_nGrowHours[garden::kPlots][3] = {};
    int32_t m_nStage[garden::kPlots] = {};
    int32_t m_nSecondsToRipe[garden::kPlots] = {};
    int32_t m_nFruitCount[garden::kPlots] = {};
    int32_t m_nReclaimable = 0;
    int32_t m_nLandCount = 0;

    // 21001 (with the reclaimable count) or 21019 (without) after its result of 0. More than 18
    // plots: the first 18 are read and the count is 18.
    static bool Read(plat::CMsg& msg, bool withReclaimable, CGardenInfo& info);
};

// A civil date and time as the planting stamps and the local clock give it.
struct GardenDate {
    int32_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Whole days from 1970-01-01 on the proleptic Gregorian calendar (months outside 1-12 roll over).
int64_t GardenDaysFromCivil(int64_t year, int64_t month, int64_t day);
// Hours between the planting date and hour and now's, counted on the calendar.
int64_t GardenElapsedHours(const GardenDate& planted, const GardenDate& now);
// Seconds left until `totalHours` after planting, to the second, held in an i32.
int32_t GardenSecondsToRipe(const GardenDate& planted, const GardenDate& now, int64_t totalHours);

struct GardenBagRecord {
    uint32_t id = 0;
    uint32_t count = 0;
    uint32_t itemKey = 0;
    uint32_t bouquetId = 0;
    uint32_t bouquetCount = 0;
};

struct GardenBagEntry {
    uint32_t itemId = 0, count = 0, kind = 0;
};
// 21003 after its result of 0.
bool ReadGardenBagList(plat::CMsg& msg, std::vector<GardenBagEntry>& entries);

struct GardenShopEntry {
    uint32_t itemId = 0, kind = 0, currency = 0, price = 0, level = 0;
};
struct GardenShopList {
    uint32_t balanceH = 0, balanceM = 0, balanceG = 0;
    std::vector<GardenShopEntry> goods;
    static bool Read(plat::CMsg& msg, GardenShopList& list);
};

struct GardenFriendEntry {
    std::string name;
    uint8_t unused = 0;
    uint32_t gardenLevel = 0;
    uint32_t skillLevel = 0;
};
// 21017 after its result of 0; names cut to 16 bytes on a character boundary.
bool ReadGardenFriends(plat::CMsg& msg, std::vector<GardenFriendEntry>& friends);

// 21009 after its status of 0: the action and its fields.
struct GardenFieldAnswer {
    uint32_t action = 0;
    uint32_t plot = 0;
    uint32_t itemId = 0;
    uint32_t growHours[3] = {};
    uint32_t fruitCount = 0;
    uint32_t result = 0;
    bool known = false;  // an action code with fields
    static bool Read(plat::CMsg& msg, GardenFieldAnswer& answer);
};

// Whether `wanted` occurs in `name` starting on a character boundary (an empty text matches all).
bool GardenNameContains(const std::string& name, const std::string& wanted);
