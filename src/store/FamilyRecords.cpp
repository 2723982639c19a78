/*
 * Fills family records from network text, orders and searches their rows, and turns ranks, levels
 * and duties into screen text. Texts go through the setters, which cut them to the record's fixed
 * arrays. The details and the two row lists are replaced separately, so both the reset and the
 * taking over of new details lift the lists out and put them back.
 */
#include "store/FamilyRecords.h"

#include <algorithm>
#include <cstring>

#include "data/RoomWire.h"
#include "platform/net/Msg.h"

void CFamilyMemberInfo::SetName(std::string_view name) { CopyTextCut(m_szName, sizeof m_szName, name); }
void CFamilyMemberInfo::SetTitle(std::string_view title) { CopyTextCut(m_szTitle, sizeof m_szTitle, title); }

void CFamilyInfo::SetName(std::string_view name) { CopyTextCut(m_szName, sizeof m_szName, name); }
void CFamilyInfo::SetLeader(std::string_view leader) { CopyTextCut(m_szLeader, sizeof m_szLeader, leader); }
bool ReadFamilyDetail(plat::CMsg& msg, CFamilyInfo& out) {
    // Everything is read into a local record, so a message cut short leaves the caller's record as
    // it was.
    CFamilyInfo read;
    std::string name, head, intro, slogan;
    msg >> read.m_dwFamilyId >> name >> head >> read.m_wEmblem >> read.m_dwHonour >> read.m_dwPopularity >>
        read.m_byLevel >> read.m_wMemberLimit >> read.m_wMemberCount >> read.m_dwExtra >> intro >> read.m_byRank >>
        read.m_byOpen >> slogan;
    if (msg.IsBad()) return false;
    read.SetName(name);
    read.SetLeader(head);
    read.SetIntroduction(intro);
    read.SetSlogan(slogan);
    out = std::move(read);
    return true;
}

void CFamilyInfo::SetSlogan(std::string_view slogan) { CopyTextCut(m_szSlogan, sizeof m_szSlogan, slogan); }
void CFamilyInfo::SetIntroduction(std::string_view text) {
    CopyTextCut(m_szIntroduction, sizeof m_szIntroduction, text);
}

void CFamilyInfo::ResetKeepingLists() {
    // The lists are moved out first because assigning a fresh record would empty them.
    std::vector<CFamilyMemberInfo> members = std::move(m_vecMembers);
    std::vector<CFamilyMemberInfo> applicants = std::move(m_vecApplicants);
    *this = CFamilyInfo();
    m_vecMembers = std::move(members);
    m_vecApplicants = std::move(applicants);
}

void CFamilyInfo::TakeDetails(const CFamilyInfo& read) {
    // The notice is not among the fields ReadFamilyDetail reads, so the incoming one would
    // overwrite it with blank text. It needs a real copy, since the assignment rewrites the array
    // itself.
    const std::string affiche = m_szAffiche;
    std::vector<CFamilyMemberInfo> members = std::move(m_vecMembers);
    std::vector<CFamilyMemberInfo> applicants = std::move(m_vecApplicants);
    *this = read;
    CopyTextCut(m_szAffiche, sizeof m_szAffiche, affiche);
    m_vecMembers = std::move(members);
    m_vecApplicants = std::move(applicants);
}

std::string CFamilyInfo::RankText() const {
    // The stored rank counts from 0: 0 gives "1" and 254 gives "255".
    return m_byRank == 255 ? std::string("排行榜外") : std::to_string(m_byRank + 1);
}

void SortFamilyMembers(std::vector<CFamilyMemberInfo>& rows) {
    std::sort(rows.begin(), rows.end(), [](const CFamilyMemberInfo& a, const CFamilyMemberInfo& b) {
        // Compared as unsigned bytes, the head's 255 comes before vice head 2, manager 1 and
        // member 0.
        if (a.m_byDuty != b.m_byDuty) return a.m_byDuty > b.m_byDuty;
        return a.m_nLevel > b.m_nLevel;
    });
}

void SortFamilyApplicants(std::vector<CFamilyMemberInfo>& rows) {
    std::sort(rows.begin(), rows.end(),
              [](const CFamilyMemberInfo& a, const CFamilyMemberInfo& b) { return a.m_nLevel > b.m_nLevel; });
}

CFamilyMemberInfo* FindFamilyRow(std::vector<CFamilyMemberInfo>& rows, std::string_view name) {
    for (CFamilyMemberInfo& row : rows)
        if (name == row.m_szName) return &row;
    return nullptr;
}

const CFamilyMemberInfo* FindFamilyRow(const std::vector<CFamilyMemberInfo>& rows, std::string_view name) {
    // Dropping const is harmless here: the search writes nothing and the result is const again.
    return FindFamilyRow(const_cast<std::vector<CFamilyMemberInfo>&>(rows), name);
}

namespace {
bool FamilyLevelUnknown(int32_t level) { return level == -1 || level == 0xFFFF; }
}  // namespace

std::string FamilyLevelText(int32_t level) {
    // Must come before the S test, or 0xFFFF would print as "S65340".
    if (FamilyLevelUnknown(level)) return "???";
    // 195 stays "195"; 196 becomes "S1".
    if (level > 195) return "S" + std::to_string(level - 195);
    return std::to_string(level);
}

bool FamilyLevelIsOrange(int32_t level) { return !FamilyLevelUnknown(level) && level > 195; }

const char* FamilyDutyTitle(uint8_t duty) {
    switch (duty) {
        case kFamilyManager: return "管理员";
        case kFamilyViceHead: return "副族长";
        case kFamilyHead: return "家族长";
        default: return "";
    }
}
