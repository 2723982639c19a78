/*
 * Holds the honour catalogue and, per player name, three lists: all, equipped and completed.
 * Parsing the catalogue yields the texts, the honour-to-group map and the group ids that serve as
 * placeholders. The first lookup answer rebuilds a player's lists from those placeholders and then
 * lays the received progress over them, so the catalogue has to be loaded before it arrives. The
 * second answer changes just the equipped list of a player whose lists already exist. The query
 * methods return false and leave their outputs alone when they find nothing.
 */
#include "data/HonourTable.h"

#include <algorithm>

#include "VogUIMgr.h"
#include "data/RoomWire.h"
#include "data/TableText.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

// The honours whose second text is never shown.
constexpr int32_t FIRST_TEXTLESS_HONOUR = 100101;
constexpr int32_t LAST_TEXTLESS_HONOUR = 100111;
// honour id, progress, flag, target
constexpr size_t LOOKUP_ENTRY_SIZE = 4 + 4 + 1 + 4;
// honour id, unused, flag, unused
constexpr size_t LOOKUP2_ENTRY_SIZE = 4 + 4 + 1 + 4;

// One record of the lookup answer, held here until the whole message has been read.
struct LookupEntry {
    int32_t honourId = 0;
    int32_t progress = 0;
    uint8_t flag = 0;
    int32_t target = 0;
};

void LogDamagedHonourMessage(const plat::CMsg& msg) {
    LOG_WARNING("CHonourTable", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

}  // namespace

bool CHonourTable::LoadHonourInfo() {
    std::vector<std::string> lines;
    if (!ReadTableLines("HonourInfo.txt", lines)) return false;
    ParseHonourInfo(lines);
    return true;
}

void CHonourTable::ParseHonourInfo(const std::vector<std::string>& lines) {
    honourTexts.clear();
    honourGroupIds.clear();
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitBlankFields(line);
        int32_t honourId = 0, groupId = 0;
        // A line without its second text still names the honour: it is kept with that text empty.
        if (fields.size() < 3 || !ParseTableInt(fields[0], honourId) || !ParseTableInt(fields[1], groupId)) {
            LOG_WARNING("CHonourTable::LoadHonourInfo", "HonourInfo.txt: damaged line skipped");
            continue;
        }
        const std::string first(fields[2]);
        const std::string second =
            fields.size() < 4 || (honourId >= FIRST_TEXTLESS_HONOUR && honourId <= LAST_TEXTLESS_HONOUR)
                ? std::string()
                : std::string(fields[3]);
        AddHonourInfo(honourId, first, second);
        // The same texts go under the group id, because an unfinished honour is listed under its
        // group. Existing texts win, so a group shows those of its first line.
        AddHonourInfo(groupId, first, second);
        AddHonourId(honourId, groupId);
        // Added once per line without removing duplicates: a group with three honours gets three
        // placeholders, one for each honour that can be completed.
        honourGroupIds.push_back(groupId);
    }
}

void CHonourTable::AddHonourInfo(int32_t id, const std::string& first, const std::string& second) {
    honourTexts.emplace(id, HonourTexts{first, second});
}

void CHonourTable::AddHonourId(int32_t honourId, int32_t groupId) { honourGroupOf.emplace(honourId, groupId); }

bool CHonourTable::GetHonourInfo(int32_t id, std::string& first, std::string& second) const {
    const auto it = honourTexts.find(id);
    if (it == honourTexts.end()) return false;
    first = it->second.first;
    second = it->second.second;
    return true;
}

const HonourLists* CHonourTable::FindLists(const std::string& name) const {
    const auto it = honourLists.find(name);
    return it == honourLists.end() ? nullptr : &it->second;
}

HonourLists* CHonourTable::FindLists(const std::string& name) {
    const auto it = honourLists.find(name);
    return it == honourLists.end() ? nullptr : &it->second;
}

void CHonourTable::InitHonourLists(const std::string& name) {
    HonourLists& lists = honourLists[name];
    // Drops equipped and completed entries too, so a repeated lookup does not pile up copies.
    lists = HonourLists();
    for (int32_t groupId : honourGroupIds) lists.allHonours.push_back({groupId, 0, 0});
}

void CHonourTable::AddHonourEntry(const std::string& name, int32_t id, int32_t value, uint8_t flag) {
    HonourLists& lists = honourLists[name];
    const HonourEntry entry{id, value, flag};
    // An entry can land in two lists: flag 1 with value 100 goes to equipped and completed. A flag
    // other than 0 or 1 is listed only if its value reaches 100.
    if (flag == 0) lists.allHonours.push_back(entry);
    if (flag == 1) lists.equippedHonours.push_back(entry);
    if (value >= 100) lists.completedHonours.push_back(entry);
}

// Claims the first entry that still carries the group id. Completion renames that entry to the
// honour id, so the next honour of the group finds the next placeholder. An unfinished one keeps
// the group id and is overwritten by the group's next update.
void CHonourTable::UpdateHonourProgress(const std::string& name, int32_t honourId, int32_t groupId, int32_t percent,
                                        uint8_t flag) {
    HonourLists* lists = FindLists(name);
    if (lists == nullptr) return;
    auto it = std::find_if(lists->allHonours.begin(), lists->allHonours.end(),
                           [&](const HonourEntry& e) { return e.id == groupId; });
    // No placeholder is left or the group is unknown: the update is dropped.
    if (it == lists->allHonours.end()) return;
    it->value = percent;
    it->flag = flag;
    if (percent >= 100) {
        // The id is changed before the copies are made, so the completed and equipped lists carry
        // the honour itself. With group 500 and honour 100201 at 100 per cent, entry 500 becomes
        // 100201 in all of them.
        it->id = honourId;
        lists->completedHonours.push_back(*it);
    }
    if (flag == 1) lists->equippedHonours.push_back(*it);
}

// Returns whether the equipped list was touched: false for a player without lists or when there
// was nothing to take off. The entries in the other two lists keep their flag.
bool CHonourTable::SetEquippedHonour(const std::string& name, int32_t honourId, uint8_t flag) {
    HonourLists* lists = FindLists(name);
    if (lists == nullptr) return false;
    std::vector<HonourEntry>& equipped = lists->equippedHonours;
    if (flag == 0) {
        const auto removed = std::erase_if(equipped, [&](const HonourEntry& e) { return e.id == honourId; });
        return removed > 0;
    }
    // Putting on a group A honour first takes off whichever one is worn, including the same one,
    // which is then appended again at the end.
    if (IsGroupAItem(honourId)) std::erase_if(equipped, [](const HonourEntry& e) { return IsGroupAItem(e.id); });
    bool found = false;
    for (HonourEntry& e : equipped) {
        if (e.id != honourId) continue;
        // An honour already worn is overwritten in place, so its position in the list stays the
        // same. The progress is set to 100, as the caller passes none.
        e = {honourId, 100, flag};
        found = true;
    }
    if (!found) equipped.push_back({honourId, 100, flag});
    return true;
}

bool CHonourTable::GetHonourListSizes(const std::string& name, uint32_t& equipped, uint32_t& all) const {
    const HonourLists* lists = FindLists(name);
    if (lists == nullptr) return false;
    equipped = static_cast<uint32_t>(lists->equippedHonours.size());
    all = static_cast<uint32_t>(lists->allHonours.size());
    return true;
}

bool CHonourTable::GetEquippedCount(const std::string& name, uint32_t& count) const {
    const HonourLists* lists = FindLists(name);
    if (lists == nullptr) return false;
    count = static_cast<uint32_t>(lists->equippedHonours.size());
    return true;
}

bool CHonourTable::GetCompletedCount(const std::string& name, uint32_t& count) const {
    const HonourLists* lists = FindLists(name);
    if (lists == nullptr) return false;
    count = static_cast<uint32_t>(lists->completedHonours.size());
    return true;
}

bool CHonourTable::GetHonourEntry(const std::string& name, int32_t index, int list, int32_t& id,
                                  int32_t& value) const {
    const HonourLists* lists = FindLists(name);
    // Selectors outside 0 to 2 and negative indexes are refused first, so the choice below can
    // treat whatever is left as the completed list.
    if (lists == nullptr || list < 0 || list > 2 || index < 0) return false;
    const std::vector<HonourEntry>& entries =
        list == 0 ? lists->allHonours : list == 1 ? lists->equippedHonours : lists->completedHonours;
    if (static_cast<size_t>(index) >= entries.size()) return false;
    id = entries[static_cast<size_t>(index)].id;
    value = entries[static_cast<size_t>(index)].value;
    return true;
}

bool CHonourTable::FindHonourValue(const std::string& name, int list, int32_t id, int32_t& value) const {
    const HonourLists* lists = FindLists(name);
    if (lists == nullptr || list < 0 || list > 1) return false;
    // The first match wins, which matters in the full list, where several placeholders may share
    // one group id. The completed list cannot be searched here.
    for (const HonourEntry& e : list == 0 ? lists->allHonours : lists->equippedHonours) {
        if (e.id != id) continue;
        value = e.value;
        return true;
    }
    return false;
}

bool CHonourTable::GetHonourSlotCount(const std::string& name, uint8_t& count) const {
    // Filled by OnPlayerLookupAck; a name without a stored count returns false.
    const auto it = honourSlotCounts.find(name);
    if (it == honourSlotCounts.end()) return false;
    count = it->second;
    return true;
}

bool CHonourTable::IsGroupAItem(int32_t honourId) {
    return (honourId >= 100168 && honourId <= 100172) || (honourId >= 101311 && honourId <= 101313) ||
           honourId == 102015 || honourId == 102016 || honourId == 102028 || honourId == 102047;
}

int32_t CHonourTable::HonourPercent(int32_t progress, int32_t target) {
    // Tested before the target itself, so 0 of 0 counts as complete.
    if (progress >= target) return 100;
    // Keeps the division below away from a zero target and gives 0 for negative progress.
    // Otherwise 2 of 3 becomes 66, and the product is formed in 64 bits because progress from
    // 21474837 on would overflow 32.
    if (target < 1 || progress < 1) return 0;
    // Whole numbers: a floating quotient would truncate 29 of 100 to 28.
    return static_cast<int32_t>(int64_t{progress} * 100 / target);
}

void CHonourTable::OnPlayerLookupAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamagedHonourMessage(msg);
    if (result == -1) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxText("%s", "玩家信息错误");
        }
        return;
    }
    // Result -1 has shown its message box above; other non-zero results are ignored silently.
    if (result != 0) return;
    std::string name;
    uint8_t slots = 0;
    int32_t count = 0;
    msg >> name >> slots;
    if (msg.IsBad() || !ReadEntryCount(msg, LOOKUP_ENTRY_SIZE, count)) return LogDamagedHonourMessage(msg);
    std::vector<LookupEntry> entries(static_cast<size_t>(count));
    for (LookupEntry& e : entries) msg >> e.honourId >> e.progress >> e.flag >> e.target;
    if (msg.IsBad()) return LogDamagedHonourMessage(msg);

    // The message has been read whole by now, so the old lists may go. The reset must come first,
    // since the updates below search for its placeholders.
    InitHonourLists(name);
    honourSlotCounts[name] = slots;
    for (const LookupEntry& e : entries) {
        const auto group = honourGroupOf.find(e.honourId);
        // An honour missing from the catalogue has no group and therefore no placeholder to fill.
        if (group == honourGroupOf.end()) continue;
        UpdateHonourProgress(name, e.honourId, group->second, HonourPercent(e.progress, e.target), e.flag);
    }
}

void CHonourTable::OnPlayerLookup2Ack(plat::CMsg& msg) {
    std::string name;
    uint8_t ignoredByte = 0;
    int32_t count = 0;
    msg >> name >> ignoredByte;
    if (msg.IsBad() || !ReadEntryCount(msg, LOOKUP2_ENTRY_SIZE, count)) return LogDamagedHonourMessage(msg);
    std::vector<std::pair<int32_t, uint8_t>> entries(static_cast<size_t>(count));
    for (auto& [honourId, flag] : entries) {
        int32_t ignored = 0;
        // Both unused numbers must still be read, or the flag and the following entries would be
        // taken from the wrong bytes.
        msg >> honourId >> ignored >> flag >> ignored;
    }
    if (msg.IsBad()) return LogDamagedHonourMessage(msg);
    // The change mark is raised if at least one entry took effect, and is not lowered here. For a
    // player whose lists were never set up, each call returns false and the mark stays as it was.
    for (const auto& [honourId, flag] : entries)
        if (SetEquippedHonour(name, honourId, flag)) honourChanged = 1;
}
