/*
 * Builds the roster of players in the channel's hall from server messages and marks the friends
 * among them. ReadUserList is called for each part of the player list and appends to m_players;
 * the last part also sets the friend flags from the name list. ReadFriendList can raise further
 * flags on players already held. HallFamilyMembers does not use this roster and draws on the
 * player manager and the family data instead.
 */
#include "dialog/invite/HallPlayerList.h"

#include <algorithm>
#include <cstdio>

#include "MsgHelpers.h"
#include "platform/core/Gbk.h"
#include "data/PlayerMgr.h"
#include "data/UserListMsg.h"
#include "store/FamilyShopData.h"
#include "system/NameList.h"
#include "system/RuntimeLog.h"

namespace {

// Smallest possible friend entry: 2 bytes for an empty name, two single bytes and a 4-byte number,
// 8 in all.
constexpr size_t kHallFriendEntryBytes = 2 + 2 + 4;
constexpr uint16_t kHallUnknownLevel = 0xFFFF;
constexpr uint32_t kHallOrange = 0xFFFF7600;

void HallListDamaged(const plat::CMsg& msg, const char* who) {
    LOG_WARNING(who, "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

}  // namespace

CHallPlayerList::Read CHallPlayerList::ReadUserList(plat::CMsg& msg, const char* who) {
    uint8_t more = 0;
    std::vector<UserListEntry> rows;
    if (!ReadUserListPart(msg, more, rows)) {
        HallListDamaged(msg, who);
        return Read::Damaged;
    }
    std::vector<CPlayerInfo> part;
    for (const UserListEntry& row : rows) {
        if (row.roomNumber != kHallRoom) continue;
        CPlayerInfo record;
        // Names are at most 16 bytes; a longer one is cut on a character boundary.
        std::snprintf(record.name, sizeof record.name, "%s", plat::CutGbk(row.name, sizeof record.name - 1).c_str());
        CopyUserListRow(row, record);
        // Set after the row is copied, so the flag starts at 0 whatever the copy left in it; later
        // code only raises it.
        record.isFriend = 0;
        part.push_back(record);
    }
    m_players.insert(m_players.end(), part.begin(), part.end());
    if (more != 0) return Read::Partial;
    if (const CNameList* names = CNameList::Instance())
        for (const std::string& name : names->m_names)
            if (CPlayerInfo* player = Find(name.c_str())) player->isFriend = 1;
    return Read::Complete;
}

bool CHallPlayerList::ReadFriendList(plat::CMsg& msg, const char* who) {
    int32_t result = 0;
    uint32_t count = 0;
    msg >> result;
    if (msg.IsBad()) {
        HallListDamaged(msg, who);
        return false;
    }
    if (result != 0) return false;
    msg >> count;
    // Dividing keeps a huge count from overflowing a product: with 20 bytes left at most 2 entries
    // fit, so a count of 3 is refused before the loop.
    if (msg.IsBad() || count > msg.GetRemaining() / kHallFriendEntryBytes) {
        HallListDamaged(msg, who);
        return false;
    }
    std::vector<std::string> friends;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        uint8_t a = 0, b = 0;
        uint32_t c = 0;
        msg >> name >> a >> b >> c;
        friends.push_back(name);
    }
    if (msg.IsBad()) {
        HallListDamaged(msg, who);
        return false;
    }
    // Flags change only once the whole message has been read, so a damaged list marks nobody.
    // Names not in the roster are skipped.
    for (const std::string& name : friends)
        if (CPlayerInfo* player = Find(name.c_str())) player->isFriend = 1;
    return true;
}

void CHallPlayerList::SortByOrderKey() {
    // Stable, so players with equal keys keep the order in which they arrived.
    std::stable_sort(m_players.begin(), m_players.end(),
                     [](const CPlayerInfo& a, const CPlayerInfo& b) { return a.sortKey > b.sortKey; });
}

// The pointer leads into m_players and holds only until the next part is added or the list is
// sorted.
CPlayerInfo* CHallPlayerList::Find(const char* name) {
    for (CPlayerInfo& player : m_players)
        if (SamePlayerName(player.name, name)) return &player;
    return nullptr;
}

void CHallPlayerList::SendRequest() {
    CMsg req(MSG_USER_LIST_REQ);
    SendToServer(req, 1);
}

std::vector<const CPlayerInfo*> HallFamilyMembers(bool skipOwn) {
    std::vector<const CPlayerInfo*> members;
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CFamilyShopData* family = CFamilyShopData::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own || !family || own->familyName[0] == '\0') return members;
    for (const CFamilyMemberInfo& member : family->m_ownFamily.m_vecMembers) {
        if (skipOwn && SamePlayerName(member.m_szName, own->name)) continue;
        const CPlayerInfo* player = players->FindPlayer(member.m_szName);
        if (player && player->inChannel && player->roomNumber == CHallPlayerList::kHallRoom) members.push_back(player);
    }
    return members;
}

uint32_t HallNameColour(const CPlayerInfo& player) {
    // The unknown level 65535 is above 195 too, so it has to be ruled out first.
    return player.level != kHallUnknownLevel && player.level > 195 ? kHallOrange : 0;
}
