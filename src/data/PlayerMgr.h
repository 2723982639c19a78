// Every player record the client holds: the own player, friends, blacklisted players, the
// players of the channel and of the room, and players looked up by name. Screens find records by
// name here and walk the list in its display order.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "data/PlayerInfo.h"

namespace plat {
class CMsg;
}

// The partner-team block of the own player's data, handed to the partner-team service.
struct PartnerTeamBlock {
    int32_t teamId = 0;
    std::string teamName;
    uint16_t teamPoints = 0;
    uint16_t exchangeA = 0;
    uint16_t exchangeB = 0;
    std::string captainName;
    std::string memberName;
};

class CPlayerMgr {
public:
    using Iterator = std::list<CPlayerInfo>::iterator;

    CPlayerMgr();
    ~CPlayerMgr();
    CPlayerMgr(const CPlayerMgr&) = delete;
    CPlayerMgr& operator=(const CPlayerMgr&) = delete;

    static CPlayerMgr* Instance();

    CPlayerInfo* FindPlayer(const char* name);
    CPlayerInfo* First(Iterator& it);
    CPlayerInfo* Next(Iterator& it);
    void AddPlayer(const CPlayerInfo& record, bool isSelf, bool replace);
    void RemovePlayer(const char* name);
    void SortPlayers();
    void Clear();
    void RequestPlayerInfo(const char* name);
    // `firstSpeakerChosen`: the chat manager's speaker choice (the loudspeaker dialog's).
    void ConsumeChatItems(bool firstSpeakerChosen);
    void OnMessage(plat::CMsg& msg);
    static bool IsGroupBItem(int32_t itemId);

    // One worn item id: its flags first, then its part slot (no slot: only the flags).
    void ApplyWornItem(CPlayerInfo& player, int32_t itemId) const;

    CPlayerInfo* GetOwnPlayer() const { return ownPlayer; }
    size_t GetCount() const { return players.size(); }

    // Services of other parts of the client that the own player's data feeds. Unset, their
    // share of the message is read and dropped (an item without a part type fills no slot).
    void SetPartTypeLookup(std::function<int32_t(int32_t itemId)> lookup) { m_partType = std::move(lookup); }
    void SetPartnerTeamSink(std::function<void(const PartnerTeamBlock&)> sink) { m_partnerTeam = std::move(sink); }

    CPlayerInfo* ownPlayer = nullptr;
    std::list<CPlayerInfo> players;
    int32_t accountId = 0;
    uint32_t itemUpdateValue = 0;  // the value the item list updates (7018) carry

private:
    Iterator FindEntry(const char* name);
    // Directly behind the first entry (the end when there is only one).
    Iterator Position2();
    void InsertAt(Iterator pos, const CPlayerInfo& record);
    void RemoveEntry(Iterator it);

    void OnUserInfo(plat::CMsg& msg);
    void OnUserList(plat::CMsg& msg);
    void OnFriendList(plat::CMsg& msg);
    void OnFriendAdd(plat::CMsg& msg);
    void OnFriendDel(plat::CMsg& msg);
    void OnBlackList(plat::CMsg& msg);
    void OnBlackAdd(plat::CMsg& msg);
    void OnBlackDel(plat::CMsg& msg);
    // A friend or blacklist entry: a new name is added, a listed one takes the two flags.
    void MarkListed(const std::string& name, bool isFriendEntry, uint8_t listByteA, uint8_t listByteB, int32_t sortKey,
                    bool withStatus);
    void Send(const plat::CMsg& msg, int flag);
    static void LogDamaged(const plat::CMsg& msg);

    std::function<int32_t(int32_t)> m_partType;
    std::function<void(const PartnerTeamBlock&)> m_partnerTeam;
};

// Byte comparison that folds only single-byte ASCII letters; GBK double-byte characters compare
// exactly, so a trail byte that happens to be a letter value never matches another character.
bool SamePlayerName(const char* a, const char* b);
