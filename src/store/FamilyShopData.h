// The family data kept between screens: the own family's header and record, the family lists
// the server sends (families, members, applications, ranking, member places, the club's guests,
// the shop information) and the family shop catalogue of ".\FamilyShop.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// One family or family member as the family lists carry it. The numbers and bytes are named by
// their order; their meanings belong to the family screens.
struct CFamilyInfo {
    std::string name;
    std::string text;
    uint32_t number1 = 0;
    uint8_t byte1 = 0;
    uint32_t number2 = 0;
    uint32_t number3 = 0;
    uint8_t byte2 = 0;
    uint8_t byte3 = 0;
    std::vector<int32_t> listA;
    std::vector<int32_t> listB;
};

struct CFamilyClubRow {
    uint32_t id = 0;
    uint8_t rank = 0;
    char name[17] = {};
    uint16_t value = 0;
    uint8_t state = 0;
    uint8_t marked = 0;
};

struct CFamilyPlaceRow {
    char name[20] = {};
    uint32_t value1 = 0;
    uint32_t value2 = static_cast<uint32_t>(-1);
    uint8_t byte1 = 255;
    uint8_t byte2 = 255;
    char text[14] = {};
};

struct CFamilyShopItem {
    uint32_t id = 0;
    char name[32] = {};
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    char description[128] = {};
    uint8_t tail = 255;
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
    void OnMessage(plat::CMsg& msg);
    const CFamilyPlaceRow* FindPlaceRow(const char* name) const;
    void ResetOwnFamily();

    int32_t m_counters[2] = {};
    uint8_t m_flag = 0;
    int32_t m_nFamilyId = -1;
    char m_szFamilyName[13] = {};
    char m_szHeadName[17] = {};
    uint16_t m_nFamilyValue = 0;
    std::vector<CFamilyInfo> m_members;
    std::vector<CFamilyInfo> m_applications;
    std::vector<CFamilyInfo> m_families;
    std::vector<CFamilyClubRow> m_clubGuests;
    CFamilyInfo m_ownFamily;
    std::vector<CFamilyPlaceRow> m_memberPlaces;
    std::vector<CFamilyPlaceRow> m_ranking;
    int32_t m_settings[2] = {1, 1};
    int32_t m_nClubFamilyId = 0;
    // The last byte of the ranking, the member places and the family list, and the club's flag.
    uint8_t m_tail[4] = {0, 0, 1, 0};
    std::vector<CFamilyShopItem> m_sections[kSections];
    std::vector<int32_t> m_shopInfo;
    // The channel last entered, and whether that entry changed it (the family shop asks anew).
    uint16_t m_nLastServerId = 0;
    uint16_t m_nLastChannelId = 0;
    uint8_t m_bChannelChanged = 0;

private:
    void OnFamilyList(plat::CMsg& msg);
    void OnMemberList(plat::CMsg& msg, std::vector<CFamilyInfo>& list, bool secondIsNumber3);
    void OnFamilyInfo(plat::CMsg& msg);
    void OnFamilyRank(plat::CMsg& msg);
    void OnMemberPlaces(plat::CMsg& msg);
    void OnClubGuests(plat::CMsg& msg);
    void OnShopInfo(plat::CMsg& msg);
};
