// The star-agency game's data manager: the stars of every agency the client has seen, kept per
// owner name, each star's wardrobe, the tables the agency screen loads, the two rank lists, the
// friends' agencies and the stars' default dress sets. One lives for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PaidRequest.h"
#include "data/TaskState.h"

namespace plat {
class CMsg;
}
namespace Ctl2D {
class CCtlAvtShow;
}
class CPlayerInfo;

// One wardrobe entry: kind is the slot (1, 2, 3, 5) or a number whose remainder by 100 is.
struct CStarItem {
    int32_t kind = 0;
    uint32_t itemId = 0;
    int32_t worn = 0;
    int32_t remaining = 0;  // below 1: expired
};

struct CStarInfo {
    static constexpr size_t NAME_SIZE = 20;
    static constexpr int DRESS_SLOTS = 21;
    static constexpr int ACTIVITY_FIELDS = 11;

    uint32_t starId = 0;
    char name[NAME_SIZE] = {};
    uint32_t dress[DRESS_SLOTS] = {};
    float attributes[3] = {};
    float bonus[3] = {};
    uint32_t gender = 0;  // 1 male
    uint32_t bodyHeight = 0;
    uint32_t level = 0;
    uint32_t experience = 0;
    int32_t state = 0;  // 0 idle, 1 in study, 2 producing, 3 signing on the street
    // Study, production and shelf values of the agency screen (numbered 1 to 11 there).
    uint32_t activity[ACTIVITY_FIELDS] = {};
    std::vector<CStarItem> wardrobe;
};

// Whether a star attribute from the server can be used: the production's cost takes its integer
// part as an unsigned number, so it must be a number, not negative and below 2^32.
bool IsUsableStarAttribute(float value);

// The stars of one owner, by name (the order of every index query), by id and by state.
struct CStarCollection {
    std::map<std::string, std::unique_ptr<CStarInfo>> byName;
    std::map<uint32_t, std::string> byId;
    std::multimap<int32_t, std::string> byState;
    std::string browseName;  // the browse cursor's star; empty: none
    int32_t iterState = 0;
    int32_t iterNext = 0;  // NextStarOfState: the next star of iterState to give
};

struct CAgencyLevelRow {
    int32_t level = 0;
    int32_t experience = 0;
    int32_t values[3] = {};  // columns 3 to 5
};

struct CAgencyRankRow {
    int32_t value = 0;
    std::string position;  // from 1
    std::string name;
    std::string valueText;
};

class CDodozStarMgr final : public IAgencyData {
public:
    // A server star list or wardrobe holds at most this much; the rest of a longer one is dropped.
    static constexpr int32_t MAX_STARS = 10;
    static constexpr size_t MAX_WARDROBE = 100;  // entries of one star
    static constexpr int32_t MAX_RANK_POSITION = 10000;
    static constexpr int32_t TOP_STAR_LEVEL = 100;
    static constexpr int32_t KIND_ALL = 255;
    static constexpr int32_t RANK_SALES = 1;
    static constexpr int32_t RANK_LEVEL = 2;

    static constexpr uint16_t MSG_STAR_LIST_REQ = 63003;
    static constexpr uint16_t MSG_STAR_LIST_ACK = 63004;
    static constexpr uint16_t MSG_WARDROBE_REQ = 63005;
    static constexpr uint16_t MSG_WARDROBE_ACK = 63006;
    static constexpr uint16_t MSG_WEAR_REQ = 63013;
    static constexpr uint16_t MSG_WEAR_ACK = 63014;
    static constexpr uint16_t MSG_TAKE_OFF_REQ = 63015;
    static constexpr uint16_t MSG_TAKE_OFF_ACK = 63016;
    static constexpr uint16_t MSG_ITEM_REQ = 63019;
    static constexpr uint16_t MSG_ITEM_ACK = 63020;

    CDodozStarMgr();
    ~CDodozStarMgr() override;
    CDodozStarMgr(const CDodozStarMgr&) = delete;
    CDodozStarMgr& operator=(const CDodozStarMgr&) = delete;

    static CDodozStarMgr* Instance();

    // The own agency's owner key: the own player's name (empty before log-in).
    static std::string OwnName();

    // --- stars ---
    CStarCollection& GetCollection(const std::string& owner);
    void AddStar(const std::string& owner, std::unique_ptr<CStarInfo> star);
    void RemoveStar(const std::string& owner, const std::string& name);
    void RemoveStarById(const std::string& owner, uint32_t starId);
    int32_t GetStarCount(const std::string& owner) const;
    CStarInfo* GetStar(const std::string& owner, int32_t index) const;
    CStarInfo* GetStarByName(const std::string& owner, const std::string& name) const;
    CStarInfo* GetStarById(const std::string& owner, uint32_t starId) const;
    CStarInfo* FindStarById(uint32_t starId) const;
    int32_t GetStarIndexById(uint32_t starId) const;
    int32_t CountStarsInState(const std::string& owner, int32_t state) const;
    CStarInfo* GetStarInState(const std::string& owner, int32_t state, int32_t n);
    CStarInfo* GetCursorStar(const std::string& owner) const;
    CStarInfo* PrevStarInState(const std::string& owner) { return StepStarInState(owner, false); }
    CStarInfo* NextStarInState(const std::string& owner) { return StepStarInState(owner, true); }
    bool NextStarOfState(const std::string& owner, int32_t state, CStarInfo*& star);
    void SetStarState(const std::string& owner, const std::string& name, int32_t state);
    void SetStarStateById(uint32_t starId, int32_t state);
    void ClearStars();

    // --- wardrobe ---
    // Null when the star's wardrobe is full and the item is new.
    CStarItem* PutStarItem(CStarInfo& star, const CStarItem& item);
    bool GetStarItems(int32_t index, int32_t kind, std::vector<CStarItem>& items) const;
    bool GetStarItemsWorn(int32_t index, int32_t kind, int32_t worn, std::vector<CStarItem>& items) const;
    void ClearWardrobes();
    void SendWearRequest(const std::string& starName, uint32_t itemId, int32_t kind);
    void SendTakeOffRequest(const std::string& starName, uint32_t itemId, int32_t kind);
    // Buys or renews a star item for M coins: once, through the security password, the shop's star
    // buttons locked until the answer; false when nothing went out (one is still out).
    bool SendBuyItemRequest(int32_t itemId, const std::string& starName);
    bool IsPurchasePending() { return m_itemPurchase.IsPending(); }
    // Each frame of a screen that buys: a purchase the password box dropped gives the buttons back.
    void UpdatePurchase() { m_itemPurchase.Update(); }
    void ShowStarAvatar(Ctl2D::CCtlAvtShow& view, const CStarInfo& star) const;
    void SendStarListRequest();
    void SetCurrentStarIndex(int32_t index) { m_currentStar = index; }
    int32_t GetCurrentStarIndex() const { return m_currentStar; }

    // Replies of the record dialog and the shop (63014, 63016, 63020); false for other ids.
    bool OnMessage(plat::CMsg& msg);
    // 63004 read for the record dialog: the same, without asking for the wardrobe. False for a
    // damaged or refused list (nothing stored).
    bool ReadStarList(plat::CMsg& msg);

    // IAgencyData, for the player manager: 63004, the wardrobe request, 63006, log-out.
    bool ReadAgencyData(plat::CMsg& msg) override { return ReadStarList(msg); }
    void RequestAgencyStars() override;
    void ReadAgencyStars(plat::CMsg& msg) override;
    void ClearPlayerData() override { ClearStars(); }

    // --- tables ---
    void SetStarLevelExp(int32_t level, int32_t experience) { m_starExp[level] = experience; }
    bool CanStarLevelUp(int32_t index) const;
    bool CanAnyStarLevelUp() const;
    bool GetStarNextLevel(int32_t index, uint32_t& experience, int32_t& needed) const;
    void AddLevelRow(const CAgencyLevelRow& row) { m_levelRows.push_back(row); }
    void ClearLevelRows() { m_levelRows.clear(); }
    int32_t GetLevelRowCount() const { return static_cast<int32_t>(m_levelRows.size()); }
    // Rows 1 to the row count; 0 outside.
    int32_t GetLevelExp(int32_t n) const;
    int32_t GetLevelValue3(int32_t n) const;
    bool GetLevelRow(int32_t n, int32_t& experience, int32_t& value3, int32_t& value4, int32_t& value5) const;

    // --- rank lists (kind 1 sales, 2 level) ---
    void SetRankTotal(int32_t kind, int32_t total);
    int32_t GetRankTotal(int32_t kind) const;
    int32_t GetRankPageCount(int32_t kind) const;
    bool AddRankRow(int32_t kind, int32_t value, int32_t position, const std::string& name, const std::string& valueText);
    void SetOwnRankRow(int32_t kind, int32_t value, const std::string& position, const std::string& name,
                       const std::string& valueText);
    bool GetRankRow(int32_t kind, int32_t position, CAgencyRankRow& row) const;
    bool GetOwnRankRow(int32_t kind, CAgencyRankRow& row) const;
    bool IsOwnRankUnlisted(int32_t kind) const;

    // --- customers, friends, dress sets, avatar demo ---
    void SetCustomerName(int32_t number, const std::string& text) { m_customerNames[number] = text; }
    bool GetCustomerName(int32_t number, std::string& text) const;
    void AddFriendAgency(const CPlayerInfo* player);
    int32_t GetFriendAgencyCount() const { return static_cast<int32_t>(m_friendAgencies.size()); }
    void ClearFriendAgencies() { m_friendAgencies.clear(); }
    const std::vector<const CPlayerInfo*>& GetFriendAgencies() const { return m_friendAgencies; }
    void SetFriendPageRange(uint32_t first, uint32_t end) { m_friendRange = {first, end}; }
    std::pair<uint32_t, uint32_t> GetFriendPageRange() const { return m_friendRange; }
    void SetFriendPage(uint32_t page) { m_friendPage = page; }
    uint32_t GetFriendPage() const { return m_friendPage; }
    void SetDressSet(int32_t genderFlag, const uint32_t (&items)[4]);
    uint32_t GetDefaultDressItem(uint32_t gender, int32_t slot) const;
    // "avtDemo.txt" of "Datas.bin"; unchanged when it does not open or its line is short.
    void LoadAvatarDemo();
    // The first line of the file, as LoadAvatarDemo reads it.
    bool ParseAvatarDemo(const std::string& line);
    const float (&GetAvatarDemo() const)[4] { return m_avatarDemo; }

    // Set by the agency's shop button; read by the mall.
    int32_t agencyShopFlag = 0;

private:
    // The cursor's neighbour among the stars of its state; the cursor moves there. None at the ends.
    CStarInfo* StepStarInState(const std::string& owner, bool forward);
    CStarCollection* FindCollection(const std::string& owner) const;
    const std::map<int32_t, CAgencyRankRow>* RankRows(int32_t kind) const;
    void Unindex(CStarCollection& collection, const std::string& name);
    void ApplyDressSets();
    CStarInfo* CurrentOwnStar() const;
    struct StarItemPurchase {
        std::string star;
        int32_t goods = 0;
    };
    void OnItemAck(plat::CMsg& msg, uint32_t result, const StarItemPurchase& purchase);

    std::map<std::string, CStarCollection> m_owners;
    std::map<uint32_t, std::pair<std::string, std::string>> m_starIndex;
    int32_t m_currentStar = 0;
    uint32_t m_pendingItem = 0;
    int32_t m_pendingKind = 0;
    CPaidRequest<StarItemPurchase> m_itemPurchase{CPaidRequestBase::LockControls(
        {"StarBuynormal_1", "StarBuynormal_2", "StarBuynormal_3", "StarBuynormal_4", "StarBuynormal_5", "StarBuynormal_6",
         "StarBuynormal_7", "StarBuynormal_8"})};
    uint32_t m_dressSets[2][4] = {};  // [1] male, [0] female

    std::map<int32_t, int32_t> m_starExp;
    std::vector<CAgencyLevelRow> m_levelRows;
    std::map<int32_t, CAgencyRankRow> m_rankRows[2];  // [0] sales, [1] level
    CAgencyRankRow m_ownRank[2];
    int32_t m_rankTotal[2] = {};
    std::vector<const CPlayerInfo*> m_friendAgencies;
    float m_avatarDemo[4] = {};
    std::pair<uint32_t, uint32_t> m_friendRange{0, 0};
    uint32_t m_friendPage = 0;
    std::map<int32_t, std::string> m_customerNames;
};
