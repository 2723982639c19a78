// Monster hunting: the hunting ball the player equips, the codex of the 23 monsters seen or
// caught, the static monster table (whose rows are the monster definitions the room object makes
// its monster from), the ball, tame and codex requests and answers, and the hunter titles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/RoomMonster.h"
#include "platform/net/Msg.h"

class CMonsterInfo;
struct CPetInfo;

// A monster of a hunt: how much of it is left to beat.
class CMonsterCounter final : public IRoomMonster {
public:
    CMonsterCounter(const CMonsterInfo* owner, int32_t initial) : m_nInitial(initial), m_nRemaining(initial), m_pOwner(owner) {}
    const CMonsterInfo* GetOwner() const { return m_pOwner; }
    int32_t GetRemaining() const { return m_nRemaining; }
    int32_t GetInitial() const { return m_nInitial; }
    void SetRemaining(int32_t n);
    int32_t Decrease(int32_t n);

    // IRoomMonster
    int32_t QueryA() const override { return GetRemaining(); }
    int32_t QueryB() const override { return GetInitial(); }
    void Forward1(int32_t value) override { SetRemaining(value); }
    void Forward2(int32_t value) override { Decrease(value); }

private:
    int32_t m_nInitial;
    int32_t m_nRemaining;
    const CMonsterInfo* m_pOwner;
};

// One row of the monster table; the definition of its kind for the room object.
class CMonsterInfo final : public IMonsterDefinition {
public:
    CMonsterInfo(std::string name, int32_t id, float scale, int32_t rank)
        : m_strName(std::move(name)), m_nId(id), m_fScale(scale), m_nRank(rank) {}
    float GetScale() const { return m_fScale; }
    const std::string& GetName() const { return m_strName; }
    // The name into a buffer of `size` bytes, cut on a character boundary and terminated.
    void CopyName(char* buffer, size_t size) const;
    int32_t GetId() const { return m_nId; }
    int16_t GetValueA() const { return m_nValueA; }
    int16_t GetValueB() const { return m_nValueB; }
    int32_t GetRank() const { return m_nRank; }
    std::unique_ptr<CMonsterCounter> NewCounter(int32_t n) const;
    // From the song list's value for the monster's rank, the monster's scale and the factor.
    std::unique_ptr<CMonsterCounter> NewConfigCounter(uint32_t musicNumber, int32_t factor) const;
    // An empty look record carrying the monster as its pet id, both type bytes 1.
    std::unique_ptr<CPetInfo> NewAvatarLook() const;

    // IMonsterDefinition
    int32_t GetExtra() const override { return m_nId; }
    std::unique_ptr<IRoomMonster> Create(int32_t value) override { return NewCounter(value); }
    std::unique_ptr<IRoomMonster> CreateForRoom(int32_t songId, int32_t playerCount) override {
        return NewConfigCounter(static_cast<uint32_t>(songId), playerCount);
    }

private:
    std::string m_strName;
    int32_t m_nId;
    float m_fScale;
    int32_t m_nRank;
    int16_t m_nValueA = 0;
    int16_t m_nValueB = 100;
};

class CMonsterCodexEntry {
public:
    CMonsterCodexEntry(std::unique_ptr<CMonsterInfo> info, uint16_t number) : m_pInfo(std::move(info)), m_nNumber(number) {}
    CMonsterInfo* GetInfo() const { return m_pInfo.get(); }
    int32_t GetState() const { return m_nState; }
    uint16_t GetNumber() const { return m_nNumber; }
    int16_t GetCount() const { return m_nCount; }
    int16_t GetInfoValueB() const { return m_pInfo ? m_pInfo->GetValueB() : static_cast<int16_t>(-1); }
    void SetState(int32_t state) {
        if (state >= 0 && state <= 2) m_nState = state;
    }
    void SetCount(int16_t count) { m_nCount = count; }

private:
    std::unique_ptr<CMonsterInfo> m_pInfo;
    uint16_t m_nNumber;
    int32_t m_nState = 0;
    int16_t m_nCount = -1;
};

// Monster number -> entry; the room object's monster factory (a kind is a monster number).
class CMonsterCodex final : public IMonsterFactory {
public:
    static constexpr uint16_t MSG_CODEX_ACK = 12310;
    static constexpr int kMonsters = 23;

    CMonsterInfo* GetInfo(uint16_t number) const;
    CMonsterCodexEntry* Find(uint16_t number) const;
    void Add(uint16_t number, std::unique_ptr<CMonsterCodexEntry> entry);
    void Clear() { m_entries.clear(); }
    int Size() const { return static_cast<int>(m_entries.size()); }
    // From position `start`, at most `count` entries; all of them when either is negative.
    void List(std::vector<CMonsterCodexEntry*>& out, int start, int count) const;
    void OnCodexAck(plat::CMsg& msg);
    void NotifyNew();
    bool HasNewMonster() const { return m_bNewMonster != 0; }

    // IMonsterFactory
    IMonsterDefinition* GetDefinition(int32_t kind) override {
        return kind >= 0 && kind <= 0xFFFF ? GetInfo(static_cast<uint16_t>(kind)) : nullptr;
    }

private:
    std::map<uint16_t, std::unique_ptr<CMonsterCodexEntry>> m_entries;
    uint8_t m_bFirstLoad = 1;
    uint8_t m_bNewMonster = 0;
};

class CMonsterHuntMgr {
public:
    static constexpr uint16_t MSG_BALL_REQ = 3057;
    static constexpr uint16_t MSG_BALL_ACK = 3058;
    static constexpr uint16_t MSG_TAME_REQ = 12307;
    static constexpr uint16_t MSG_TAME_ACK = 12308;
    static constexpr uint16_t MSG_CODEX_REQ = 12309;
    static constexpr uint16_t MSG_TIME_CARD = 12311;
    static constexpr int32_t kEmpty = 2147483647;

    CMonsterHuntMgr();
    ~CMonsterHuntMgr();
    CMonsterHuntMgr(const CMonsterHuntMgr&) = delete;
    CMonsterHuntMgr& operator=(const CMonsterHuntMgr&) = delete;
    static CMonsterHuntMgr* Instance();

    // Start-up: the codex is built and handed to the room object as its monster factory.
    void Initialize();
    void Release();

    CMonsterCodex& GetCodex() { return m_codex; }
    static std::string GetHunterTitle(int32_t points);
    std::string GetOwnHunterTitle() const;
    // The own title into a buffer of `size` bytes, cut on a character boundary and terminated.
    void CopyOwnHunterTitle(char* buffer, size_t size) const;
    bool IsBallSlotSet(int index) const;
    const uint8_t* GetBallHeld() const { return m_ballHeld; }
    const int32_t* GetMonsterSlots() const { return m_monsterSlots; }
    void ClearMonsterSlots();
    void SetSelectedBall(int32_t index);
    int32_t GetSelectedBall() const { return m_nSelectedBall; }
    int32_t NextBall();
    int32_t PrevBall();
    int32_t FirstBall();
    // After the bag changed: the selected ball stays while it is still held, else the first held
    // one (or none) is selected.
    void KeepOrDefaultBall();
    int32_t GetBallOutfitId() const;
    int32_t GetBallCount() const { return m_nBallCount; }
    void SetBallCount(int32_t count) { m_nBallCount = count; }
    bool HasAnyBall() const { return m_ballHeld[0] || m_ballHeld[1] || m_ballHeld[2]; }
    void OnMessage(plat::CMsg& msg);
    void BuildCodex();
    void ClearCodex() { m_codex.Clear(); }
    void SendTame(uint8_t monster);
    void SendTameNamed(uint8_t monster, const std::string& nickname);
    void SendCodexRequest();
    void SendBallEquip();
    static std::string GetMotionFile(int actorState, int32_t monsterId);
    // Clears the look's second part slots; a monster's look wears its own body part in the first.
    static void PrepareMonsterLook(CPetInfo& look);
    // Empty for null.
    static std::string MakeString(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
    void GetTitleRange(int32_t& low, int32_t& high) const;
    void OnTameAck(plat::CMsg& msg);
    void OnTimeCardNtf();
    void OnBallAck(plat::CMsg& msg);
    void ShowResult(uint16_t id);
    int32_t GetLastResult() const { return m_nLastResult; }

    // The item bag's update: markers of the hunt items and balls owned, and the hunt items worn.
    void ClearOwnedMarkers();
    void MarkHuntItem(int32_t itemId);
    void MarkBall(int32_t itemId);
    void SetWornHuntItem(int32_t itemId);
    static int32_t BallItemId(int32_t kind);

private:
    int32_t m_nLastResult = 0;
    CMonsterCodex m_codex;
    uint8_t m_ballHeld[3] = {};
    int32_t m_nSelectedBall = -1;
    int32_t m_nBallCount = 0;
    int32_t m_monsterSlots[3] = {kEmpty, kEmpty, kEmpty};
    int32_t m_nBallCursor = -1;
};
