/*
 * Turns the garden's item text and the server's answers into plain records and measures the time
 * between two civil dates. The readers that take a counted list compare the count with the bytes
 * left in the message before they size or fill anything. No function keeps state between calls.
 * The countdown is a chain: GardenSecondsToRipe refines the whole hours of GardenElapsedHours,
 * which rest on the day numbers of GardenDaysFromCivil.
 */
#include "dialog/garden/GardenMsgs.h"

#include <algorithm>
#include "platform/core/Gbk.h"
#include <limits>

#include "MsgHelpers.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kGmWho = "ReadGardenItemTable";
constexpr size_t kGmLineLimit = 259;
constexpr size_t kGmFieldLimit = 255;
constexpr size_t kGmPlotFields = 17;

bool GmBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Leading decimal digits (with a sign) as the C library reads them; 0 when none. `numeric` tells
// whether the field started with a number.
int32_t GmNumber(const std::string& field, bool& numeric) {
    int64_t value = 0;
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    const size_t digitsFrom = i;
    // The value is held at 2147483647 after every digit, so a long run of digits cannot overflow
    // the 64-bit product; with the sign applied the lowest result is -2147483647.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (field[i] - '0'), std::numeric_limits<int32_t>::max());
    // A sign alone is not a number, while trailing text is allowed: "-" gives 0 and false, "12ab"
    // gives 12 and true.
    numeric = i > digitsFrom;
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

GardenItemTable ReadGardenItemTable(std::string_view text) {
    GardenItemTable table;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool cut = false;
        if (line.size() > kGmLineLimit) {
            line = line.substr(0, kGmLineLimit);
            cut = true;
        }
        // A blank closes a field, so a name or description cannot contain one: in "7 Rose red bud
        // 3 4" the word "bud" lands in fields[3] and bagId becomes 0. A sixth field is ignored.
        std::string fields[5];
        size_t count = 0, i = 0;
        while (count < 5) {
            while (i < line.size() && GmBlank(line[i])) ++i;
            if (i >= line.size()) break;
            const size_t from = i;
            while (i < line.size() && !GmBlank(line[i])) ++i;
            std::string_view field = line.substr(from, i - from);
            if (field.size() > kGmFieldLimit) {
                field = field.substr(0, kGmFieldLimit);
                cut = true;
            }
            fields[count++] = std::string(field);
        }
        if (count == 0) continue;
        bool numeric = false;
        const int32_t id = GmNumber(fields[0], numeric);
        if (cut) LOG_WARNING(kGmWho, "item.txt line " + std::to_string(lineNo) + " is too long and was cut");
        if (!numeric) LOG_WARNING(kGmWho, "item.txt line " + std::to_string(lineNo) + " has no numeric id");
        GardenItemInfo info;
        info.name = plat::CutGbk(fields[1], kGmFieldLimit);
        info.description = plat::CutGbk(fields[2], kGmFieldLimit);
        bool ignored = false;
        info.bagId = GmNumber(fields[3], ignored);
        info.bouquetId = GmNumber(fields[4], ignored);
        table.emplace(id, std::move(info));
    }
    return table;
}

bool CGardenInfo::Read(plat::CMsg& msg, bool withReclaimable, CGardenInfo& info) {
    CGardenInfo read;
    uint32_t count = 0;
    msg >> read.m_byUnused >> read.m_dwUnused1 >> read.m_nGardenExp >> read.m_nGardenExpNext >> read.m_nGardenLvl >>
        read.m_nSkillExp >> read.m_nSkillExpNext >> read.m_nSkillLvl >> read.m_dwUnused2 >> count;
    if (withReclaimable) msg >> read.m_nReclaimable;
    if (msg.IsBad()) return false;
    const uint32_t plots = std::min<uint32_t>(count, garden::kPlots);
    // Seventeen fields of four bytes make 68 bytes a plot, 1224 for the full 18; a shorter message
    // is refused before any plot is read. kGmPlotFields must match the extraction chain below.
    // Entries beyond the eighteenth stay unread in the message.
    if (msg.GetRemaining() < plots * kGmPlotFields * 4) return false;
    for (uint32_t n = 0; n < plots; ++n) {
        uint32_t unusedNumber = 0;
        msg >> unusedNumber >> read.m_dwPlantId[n] >> read.m_nPlantState[n] >> read.m_nGrowHours[n][0] >>
            read.m_nGrowHours[n][1] >> read.m_nGrowHours[n][2] >> read.m_nFruitCount[n] >> read.m_nPlantYear[n] >>
            read.m_nPlantMonth[n] >> read.m_nPlantDay[n] >> read.m_nPlantHour[n] >> read.m_nPlantMinute[n] >>
            read.m_nPlantSecond[n] >> read.m_nWorm[n] >> read.m_nGrass[n] >> read.m_nDry[n] >> read.m_nFertile[n];
    }
    if (msg.IsBad()) return false;
    read.m_nLandCount = static_cast<int32_t>(plots);
    // The whole record is replaced, so the members the message does not carry, m_nStage and
    // m_nSecondsToRipe, come out as 0 and have to be worked out again afterwards.
    info = read;
    return true;
}

// Counts in years that begin in March, which puts the leap day last. For 1 January 1970 the year
// becomes 1969, era 4, yoe 369 and doy 306, so doe is 135080 and 4 * 146097 + 135080 - 719468
// gives 0.
int64_t GardenDaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Months outside 1-12 carry into the year first, so any stamp gives a date.
    year += (month - 1) >= 0 ? (month - 1) / 12 : -((12 - month) / 12);
    // The second modulo is needed because % keeps the sign of a negative operand: month 0 becomes
    // 12 here, and the line above has already taken one year off.
    month = ((month - 1) % 12 + 12) % 12 + 1;
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t GardenElapsedHours(const GardenDate& planted, const GardenDate& now) {
    const int64_t days = GardenDaysFromCivil(now.year, now.month, now.day) -
                         GardenDaysFromCivil(planted.year, planted.month, planted.day);
    return days * 24 + (int64_t{now.hour} - planted.hour);
}

// The elapsed hours ignore minutes, so these are put back here. Planted at 10:50:00, now 11:20:30
// and totalHours 2: one hour has elapsed, (1 * 60 - 20 + 50) * 60 - 30 gives 5370 seconds. The
// result is negative once the time has passed.
int32_t GardenSecondsToRipe(const GardenDate& planted, const GardenDate& now, int64_t totalHours) {
    const int64_t left = ((totalHours - GardenElapsedHours(planted, now)) * 60 - now.minute + planted.minute) * 60 +
                         planted.second - now.second;
    return static_cast<int32_t>(std::clamp<int64_t>(left, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool ReadGardenBagList(plat::CMsg& msg, std::vector<GardenBagEntry>& entries) {
    uint32_t count = 0;
    msg >> count;
    // Three four-byte numbers make an entry of 12 bytes. Dividing the remaining bytes avoids an
    // overflow of count * 12, and the test comes before the vector is sized from count.
    if (msg.IsBad() || count > msg.GetRemaining() / 12) return false;
    std::vector<GardenBagEntry> read(count);
    for (GardenBagEntry& e : read) msg >> e.itemId >> e.count >> e.kind;
    if (msg.IsBad()) return false;
    entries = std::move(read);
    return true;
}

bool GardenShopList::Read(plat::CMsg& msg, GardenShopList& list) {
    GardenShopList read;
    uint32_t count = 0;
    msg >> read.balanceH >> read.balanceM >> read.balanceG >> count;
    if (msg.IsBad() || count > msg.GetRemaining() / 20) return false;
    read.goods.resize(count);
    for (GardenShopEntry& g : read.goods) msg >> g.itemId >> g.kind >> g.currency >> g.price >> g.level;
    if (msg.IsBad()) return false;
    list = std::move(read);
    return true;
}

bool ReadGardenFriends(plat::CMsg& msg, std::vector<GardenFriendEntry>& friends) {
    uint32_t count = 0;
    msg >> count;
    // The smallest entry: an empty name's length, the byte and two levels.
    if (msg.IsBad() || count > msg.GetRemaining() / 11) return false;
    std::vector<GardenFriendEntry> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        GardenFriendEntry entry;
        std::string name;
        msg >> name >> entry.unused >> entry.gardenLevel >> entry.skillLevel;
        if (msg.IsBad()) return false;
        entry.name = plat::CutGbk(name, garden::kNameBytes);
        read.push_back(std::move(entry));
    }
    friends = std::move(read);
    return true;
}

bool GardenFieldAnswer::Read(plat::CMsg& msg, GardenFieldAnswer& answer) {
    GardenFieldAnswer read;
    msg >> read.action;
    if (msg.IsBad()) return false;
    // An action outside 1 to 8 still succeeds, with known false and the remaining fields at 0; the
    // caller has to look at known before using them.
    read.known = read.action >= 1 && read.action <= 8;
    if (read.known) {
        msg >> read.plot >> read.itemId;
        // Action 2 puts four more numbers between the item and the result, so they must be taken
        // here or result would receive the first grow hour.
        if (read.action == 2) msg >> read.growHours[0] >> read.growHours[1] >> read.growHours[2] >> read.fruitCount;
        msg >> read.result;
    }
    if (msg.IsBad()) return false;
    answer = read;
    return true;
}

bool GardenNameContains(const std::string& name, const std::string& wanted) {
    if (wanted.empty()) return true;
    // Step by whole characters so a match never starts on a trail byte.
    for (size_t i = 0; i + wanted.size() <= name.size();) {
        if (name.compare(i, wanted.size(), wanted) == 0) return true;
        i += plat::IsGbkLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size() ? 2 : 1;
    }
    return false;
}
