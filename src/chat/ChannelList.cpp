/*
 * Collects the server's channel list into groups of rows and answers lookups on it. Parse reads a
 * whole message into temporary rows and changes the groups and the region name only if nothing was
 * damaged. Rows are added to those already there, so several messages can build one list, and
 * ClearChannels empties the default groups. Two kinds of key are in use: the getters take
 * positions in the vectors, while FindGroup, IsChannelOpen and FindChannelRow take the server's
 * ids.
 */
#include "chat/ChannelList.h"

#include <algorithm>
#include <string>

#include "VogUIMgr.h"
#include "data/RoomWire.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

CChannelList* g_pChannelList = nullptr;

// Group id, channel id, an empty name and four i32.
constexpr size_t MIN_ROW_SIZE = 2 + 2 + 2 + 4 * 4;

// A null text is copied as an empty one; a null or zero-sized destination is left alone.
void CopyOut(const char* text, char* dest, size_t size) {
    if (dest && size > 0) CopyTextCut(dest, size, text ? text : "");
}

// Appends `row` at the position of its channel id, with closed placeholders for the channels
// before it that are missing; a repeated id goes behind.
void AppendRow(CChannelGroup& group, const CChannelRow& row) {
    // With one row present and channel 3 arriving, placeholders 1 and 2 are added and the row
    // lands at index 3. Placeholders copy the arriving row's other values, so only `open` tells
    // them apart.
    while (group.rows.size() < row.channelId) {
        CChannelRow placeholder = row;
        placeholder.channelId = static_cast<uint16_t>(group.rows.size());
        placeholder.open = 0;
        group.rows.push_back(placeholder);
    }
    group.rows.push_back(row);
}

}  // namespace

CChannelList::CChannelList() {
    g_pChannelList = this;
    CreateDefaultGroups();
}

CChannelList::~CChannelList() {
    if (g_pChannelList == this) g_pChannelList = nullptr;
}

CChannelList* CChannelList::Instance() { return g_pChannelList; }

void CChannelList::CreateDefaultGroups() {
    // Ids are handed out in order, so for these groups position and id are the same.
    for (uint16_t id = 0; id < DEFAULT_GROUPS; ++id) {
        CChannelGroup group;
        group.id = id;
        groups.push_back(std::move(group));
    }
}

void CChannelList::ClearChannels() {
    // The groups stay, with their ids and names, so a later Parse finds them again and their
    // positions do not shift.
    for (size_t i = 0; i < groups.size() && i < DEFAULT_GROUPS; ++i) groups[i].rows.clear();
}

bool CChannelList::Parse(plat::CMsg& msg) {
    int32_t count = 0;
    uint8_t more = 0;
    msg >> count >> more;
    // A row takes at least 22 bytes, so with 100 bytes left at most 100 / 22 = 4 rows are
    // believed. This bounds the vector allocated next.
    bool damaged = msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / MIN_ROW_SIZE;
    std::vector<CChannelRow> rows(damaged ? 0 : static_cast<size_t>(count));
    for (CChannelRow& row : rows) {
        std::string name;
        int32_t unused = 0;
        // The last number is not used but must be read, or the next row would start four bytes
        // early.
        msg >> row.groupId >> row.channelId >> name >> row.capacity >> row.players >> row.expValue >> unused;
        CopyTextCut(row.name, sizeof row.name, name);
        row.open = 1;
        // A channel without capacity or with fewer than no players is kept as sent: the load bar
        // guards its own division.
    }
    std::string region;
    msg >> region;
    // The region name stands behind the rows, so the message can be judged only after it was read.
    // Nothing in the object has changed up to here.
    if (damaged || msg.IsBad()) {
        LOG_WARNING("CChannelList::Parse", "damaged server list ignored");
        return false;
    }

    if (more == 0)
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    for (const CChannelRow& row : rows) {
        // Also limits the padding in AppendRow, which adds a placeholder for each missing lower
        // id: without it, id 65535 in an empty group would create 65535 of them.
        if (row.channelId > MAX_CHANNEL_ID) {
            LOG_WARNING("CChannelList::Parse", "channel " + std::to_string(row.channelId) + " dropped");
            continue;
        }
        if (CChannelGroup* group = FindGroup(row.groupId)) {
            AppendRow(*group, row);
        } else if (row.groupId <= MAX_GROUP_ID) {
            // An unknown group goes to the end, so its position need not match its id. A new group
            // with an id above MAX_GROUP_ID is skipped without a log entry.
            CChannelGroup added;
            added.id = row.groupId;
            AppendRow(added, row);
            groups.push_back(std::move(added));
        }
    }
    CopyTextCut(regionName, sizeof regionName, region);
    return true;
}

// The position getters rest on this range check; a position outside the list gives null, which
// they turn into 0 or an empty name.
const CChannelGroup* CChannelList::GroupAt(int group) const {
    return group >= 0 && group < GetGroupCount() ? &groups[static_cast<size_t>(group)] : nullptr;
}

const CChannelRow* CChannelList::RowAt(int group, int row) const {
    const CChannelGroup* g = GroupAt(group);
    if (!g || row < 0 || static_cast<size_t>(row) >= g->rows.size()) return nullptr;
    return &g->rows[static_cast<size_t>(row)];
}

int CChannelList::GetChannelCount(int group) const {
    const CChannelGroup* g = GroupAt(group);
    return g ? static_cast<int>(g->rows.size()) : 0;
}

uint16_t CChannelList::GetGroupId(int group) const {
    const CChannelGroup* g = GroupAt(group);
    // 0 is also the id of the first default group, so callers that must tell the two apart check
    // the position against GetGroupCount first.
    return g ? g->id : 0;
}

uint16_t CChannelList::GetChannelId(int group, int row) const {
    const CChannelRow* r = RowAt(group, row);
    return r ? r->channelId : 0;
}

void CChannelList::GetChannelName(int group, int row, char* dest, size_t size) const {
    const CChannelRow* r = RowAt(group, row);
    CopyOut(r ? r->name : "", dest, size);
}

void CChannelList::GetGroupName(int group, char* dest, size_t size) const {
    const CChannelGroup* g = GroupAt(group);
    CopyOut(g ? g->name : "", dest, size);
}

void CChannelList::SetGroupName(int group, const char* text) {
    if (group < 0 || group >= GetGroupCount()) return;
    CopyOut(text, groups[static_cast<size_t>(group)].name, sizeof groups[0].name);
}

// The pointer leads into the vector and is valid only until a group is added, so use it at once,
// as Parse does.
CChannelGroup* CChannelList::FindGroup(uint16_t id) {
    auto it = std::find_if(groups.begin(), groups.end(), [id](const CChannelGroup& g) { return g.id == id; });
    return it == groups.end() ? nullptr : &*it;
}

bool CChannelList::IsChannelOpen(uint16_t groupId, uint16_t channelId) {
    CChannelGroup* group = FindGroup(groupId);
    if (!group) return false;
    auto row = FindChannelRow(group->rows, channelId);
    // A missing channel and a closed placeholder both count as not open.
    return row != group->rows.end() && row->open != 0;
}

std::vector<CChannelRow>::iterator CChannelList::FindChannelRow(std::vector<CChannelRow>& rows, uint16_t channelId) {
    // Searches by id instead of indexing, because a repeated id makes positions and ids differ;
    // the first match is returned.
    return std::find_if(rows.begin(), rows.end(), [channelId](const CChannelRow& r) { return r.channelId == channelId; });
}
