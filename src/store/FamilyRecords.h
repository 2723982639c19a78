// A family and the rows of its member and applicant lists, as the family screens keep them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class CMsg;
}

// Duty of a member: the head, vice heads, managers and plain members.
enum : uint8_t { kFamilyMember = 0, kFamilyManager = 1, kFamilyViceHead = 2, kFamilyHead = 255 };

struct CFamilyMemberInfo {
    char m_szName[17] = {};
    int32_t m_nLevel = 0;  // -1 unknown
    int32_t m_nValue = -1;
    uint8_t m_byGender = 255;
    uint8_t m_byDuty = 255;
    char m_szTitle[13] = {};

    void SetName(std::string_view name);
    void SetTitle(std::string_view title);
};

struct CFamilyInfo {
    char m_szName[13] = {};
    char m_szLeader[17] = {};
    char m_szSlogan[31] = {};
    char m_szAffiche[101] = {};
    char m_szIntroduction[151] = {};
    uint16_t m_wEmblem = 65535;  // none
    uint16_t m_wMemberCount = 0;
    uint16_t m_wMemberLimit = 0;
    uint32_t m_dwFamilyId = UINT32_MAX;  // none
    uint8_t m_byLevel = 0;
    uint32_t m_dwPopularity = 0;
    uint32_t m_dwHonour = 0;
    uint8_t m_byRank = 255;  // outside the ranking
    uint32_t m_dwExtra = UINT32_MAX;  // the vault
    uint8_t m_byOpen = 1;
    std::vector<CFamilyMemberInfo> m_vecMembers;
    std::vector<CFamilyMemberInfo> m_vecApplicants;

    void SetName(std::string_view name);
    void SetLeader(std::string_view leader);
    void SetSlogan(std::string_view slogan);
    void SetIntroduction(std::string_view text);
    // Every field but the two lists back to its first value.
    void ResetKeepingLists();
    // The details another record read from 7546: every field but the notice and the two lists.
    void TakeDetails(const CFamilyInfo& read);
    // "排行榜外" outside the ranking, else the place counted from 1.
    std::string RankText() const;
};

// The family details of 7546 that follow its result: every field, the texts cut into the record.
// False when the message is cut short.
bool ReadFamilyDetail(plat::CMsg& msg, CFamilyInfo& out);

// Members: duty (unsigned) then level (signed), highest first. Applicants: level, highest first.
void SortFamilyMembers(std::vector<CFamilyMemberInfo>& rows);
void SortFamilyApplicants(std::vector<CFamilyMemberInfo>& rows);
// The first row of exactly that name, or null.
CFamilyMemberInfo* FindFamilyRow(std::vector<CFamilyMemberInfo>& rows, std::string_view name);
const CFamilyMemberInfo* FindFamilyRow(const std::vector<CFamilyMemberInfo>& rows, std::string_view name);

// The one level text of every family screen: "???" unknown (-1 or 0xFFFF), "S%d" above 195.
std::string FamilyLevelText(int32_t level);
bool FamilyLevelIsOrange(int32_t level);
// The orange of such names (alpha, red, green, blue).
constexpr uint32_t kFamilyOrangeName = 0xFFFF7600u;
// The title the client writes itself when it sets a duty.
const char* FamilyDutyTitle(uint8_t duty);
