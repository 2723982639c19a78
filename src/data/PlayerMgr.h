// Every player record the client holds: the own player, friends, blacklisted players, the
// players of the channel and of the room, and players looked up by name. Screens find records by
// name here and walk the list in its display order. The honour catalogue and lists, the
// rainbow task tables and the task and feature state of the log-in are the manager's too.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>

#include "data/HonourTable.h"
#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/RainbowTables.h"
#include "data/TaskState.h"
#include "data/WornItems.h"

namespace plat {
class CMsg;
}

class CPlayerMgr final : public IPartnerOwnPlayer, public CHonourTable, public CRainbowTables,
                         public CTaskState {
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
    // Puts the list in its display order: the own player, the close friend, then by sort key.
    // Records are relinked, not copied, so pointers to them stay valid.
    void SortPlayers();
    void Clear();
    void RequestPlayerInfo(const char* name);
    // After the own loudspeaker line: uses up the speaker of the kind the chat manager holds as
    // chosen (the loudspeaker dialog's choice) and the chat item.
    void ConsumeChatItems();
    void OnMessage(plat::CMsg& msg);
    static bool IsGroupBItem(int32_t itemId);

    // One worn item id: its flags first, then its part slot (no slot: only the flags).
    void ApplyWornItem(CPlayerInfo& player, int32_t itemId) const;
    // The worn slot an item's part type picks, -1 for a kind without one; empty without the
    // part-type lookup.
    std::optional<int> WornSlotOf(int32_t itemId) const;

    CPlayerInfo* GetOwnPlayer() const { return ownPlayer; }

    // The reward texts for the own player's gender (male: gender 1).
    std::string GetSingleRewardText(int32_t key) const {
        return CRainbowTables::GetSingleRewardText(key, ownPlayer && ownPlayer->gender == 1);
    }
    std::string GetColourRewardText(int32_t key) const {
        return CRainbowTables::GetColourRewardText(key, ownPlayer && ownPlayer->gender == 1);
    }
    // The current colour row's values in the current mode, from the rainbow task state.
    using CRainbowTables::GetColourModeExtra;
    using CRainbowTables::GetColourModeValues;
    bool GetColourModeValues(int32_t& value, int32_t& total) const {
        return CRainbowTables::GetColourModeValues(rainbowColour, rainbowMode, rainbowBase, value, total);
    }
    bool GetColourModeExtra(int32_t& value) const {
        return CRainbowTables::GetColourModeExtra(rainbowColour, rainbowMode, value);
    }
    size_t GetCount() const { return players.size(); }

    void RequestCertificate();
    void SendCertificateEdit(const std::string& first, const std::string& second);

    // The love-house guide task row for a task id's hundred (5 to 7) and row (id modulo 100),
    // or null when the table has no such row. Unset, no guide task can be made.
    using GuideRowLookup = std::function<const GuideTask*(int32_t hundred, int32_t row)>;
    void SetGuideTaskRows(GuideRowLookup lookup) { m_guideRows = std::move(lookup); }
    // The star-agency data manager, which reads 63004 and 63006; unset, both are ignored.
    void SetAgencyData(IAgencyData* agency) { m_agency = agency; }

    // The dress table's part type of an item, which picks its worn slot. Unset, a worn item
    // sets only its flags.
    void SetPartTypeLookup(PartTypeLookup lookup) { m_partType = std::move(lookup); }

    // What the partner-team service reads and writes of the own player.
    std::string GetOwnName() const override { return ownPlayer ? ownPlayer->name : std::string(); }
    void SetOwnCoins(int32_t coins) override {
        if (ownPlayer) ownPlayer->mCoins = coins;
    }
    int32_t GetPartType(int32_t itemId) const override { return m_partType ? m_partType(itemId) : -1; }

    CPlayerInfo* ownPlayer = nullptr;
    std::list<CPlayerInfo> players;
    int32_t accountId = 0;
    uint32_t itemUpdateValue = 0;  // the value the item list updates (7018) carry
    int32_t specialSlotItems = 0;  // items of slot -1 or -2 in the last bag (7001)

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
    void OnDailyTask(plat::CMsg& msg);
    void OnDailyTaskValue(plat::CMsg& msg);
    void OnGuideList(plat::CMsg& msg);
    void OnTaskList(plat::CMsg& msg);
    void OnHouseFlag(plat::CMsg& msg);
    void OnVipLevel(plat::CMsg& msg);
    void OnGuardianSummon(plat::CMsg& msg);
    void Send(const plat::CMsg& msg, int flag);
    static void LogDamaged(const plat::CMsg& msg);

    PartTypeLookup m_partType;
    GuideRowLookup m_guideRows;
    IAgencyData* m_agency = nullptr;
};

// Byte comparison that folds only single-byte ASCII letters; GBK double-byte characters compare
// exactly, so a trail byte that happens to be a letter value never matches another character.
bool SamePlayerName(const char* a, const char* b);
