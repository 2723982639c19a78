// The family data kept between screens: the own family with its members and applicants, the two
// rankings and the search result, the most popular family, the family room's players, the family's
// bought items and the family shop catalogue of ".\FamilyShop.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"
#include "store/FamilyRecords.h"

// A player in the family room the client is in.
struct CFamilyRoomPlayer {
    uint32_t familyId = 0;
    uint8_t duty = 0;
    char name[17] = {};
    uint16_t level = 0;
    uint8_t gender = 0;
    uint8_t ofRoomFamily = 0;  // a member of the room's family
};

// One row of the catalogue; an item's id follows from its section and row (FamilyShopItemId).
struct CFamilyShopItem {
    char name[32] = {};
    int32_t popularity = 0;  // family popularity needed to buy it
    int32_t price = 0;       // M coins
    char intro[128] = {};
    uint8_t state = 255;  // 255: the family does not own it
    int32_t look = 0;     // the look number the family room writes
};

class CFamilyShopData {
public:
    static constexpr int kSections = 6;
    static constexpr int32_t kCatalogueVersion = 100;
    static constexpr size_t kItemBytes = 168;
    static constexpr const char* kCatalogueFile = ".\\FamilyShop.dat";

    CFamilyShopData();
    ~CFamilyShopData();
    CFamilyShopData(const CFamilyShopData&) = delete;
    CFamilyShopData& operator=(const CFamilyShopData&) = delete;
    static CFamilyShopData* Instance();

    bool ReadCatalogue(const std::string& path);
    // The catalogue row of an item id, or null.
    const CFamilyShopItem* FindItem(int64_t id) const;
    void OnMessage(plat::CMsg& msg);
    // The own family's member, or else applicant, of exactly that name.
    const CFamilyMemberInfo* FindMember(const char* name) const;
    void ResetOwnFamily();

    int32_t m_counters[2] = {};
    uint8_t m_flag = 0;
    // The most popular family (7540).
    uint32_t m_dwTopValue = UINT32_MAX;
    char m_szTopName[13] = {};
    char m_szTopHead[17] = {};
    uint16_t m_wTopScore = 0;
    // The own family; its lists are the members (7550) and the applicants (7548).
    CFamilyInfo m_ownFamily;
    std::vector<CFamilyInfo> m_popularRank;   // 7536
    std::vector<CFamilyInfo> m_honourRank;    // 7538
    std::vector<CFamilyInfo> m_searchResult;  // 7528
    // More-follows bytes: a list whose byte is set is still incomplete.
    uint8_t m_byMembersMore = 0;
    uint8_t m_byApplicantsMore = 0;
    uint8_t m_bySearchMore = 1;
    uint8_t m_byRoomPlayersMore = 0;
    // The family centre's page after the family room and after the family shop.
    int32_t m_nPageAfterRoom = 1;
    int32_t m_nPageAfterShop = 1;
    // The family room the player enters, and the players in it (7586).
    uint32_t m_dwRoomFamilyId = 0;
    char m_szRoomFamilyName[13] = {};
    std::vector<CFamilyRoomPlayer> m_roomPlayers;
    std::vector<CFamilyShopItem> m_sections[kSections];
    std::vector<int32_t> m_shopInfo;
    // The channel last entered, and whether that entry changed it (the family shop asks anew).
    uint16_t m_nLastServerId = 0;
    uint16_t m_nLastChannelId = 0;
    uint8_t m_bChannelChanged = 0;

private:
    void OnSearchResult(plat::CMsg& msg);
    void OnRanking(plat::CMsg& msg, std::vector<CFamilyInfo>& list, bool honour);
    void OnTopFamily(plat::CMsg& msg);
    void OnApplicants(plat::CMsg& msg);
    void OnRoster(plat::CMsg& msg);
    void OnRoomPlayers(plat::CMsg& msg);
    void OnShopInfo(plat::CMsg& msg);
};

// Item ids: 1 + row in the first section, 100 x section + 1 + row in the others.
int64_t FamilyShopItemId(int section, size_t row);
// The row of an item id in six catalogue lists (sections 1 to 6), or null: the family shop screen
// keeps lists of its own.
const CFamilyShopItem* FamilyShopRow(const std::vector<CFamilyShopItem>* sections, int64_t id);
