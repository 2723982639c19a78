/*
 * Builds the agency's request messages field by field and hands each one to SendToServer.
 * RegisterCountdowns recreates the countdown groups and hooks methods of the single CountdownEnds
 * object to them; when such a listener is called, it turns its group, and where needed the key,
 * into one of the Send calls below. Production keys carry two values in one string, so
 * ProductionKey joins them, and both the production listener and the group's ordering take them
 * apart with SplitProductionKey.
 */
#include "state/agency/AgencyRequests.h"

#include <cstdlib>

#include "MsgHelpers.h"
#include "data/CountdownMgr.h"
#include "system/RuntimeLog.h"

namespace agency {

namespace {

// What each group's end sends; one object serves the listeners of every group.
class CountdownEnds {
public:
    // The number sent equals the group's own id: 0, 1 and 2 for GROUP_SCOUT, GROUP_ACADEMY and
    // GROUP_RESEARCH_ROOM. The key is not needed, as the group alone names the facility.
    void OnScout(const char*) { SendFacilityEnd(0); }
    void OnAcademy(const char*) { SendFacilityEnd(1); }
    void OnResearchRoom(const char*) { SendFacilityEnd(2); }
    void OnStudy(const char* key) {
        if (key) SendStudyEnd(key);
    }
    // The key must split into both parts; a null or malformed one sends nothing rather than a
    // request with an empty name and star 0.
    void OnProduction(const char* key) {
        std::string name;
        uint32_t starId = 0;
        if (key && SplitProductionKey(key, name, starId)) SendProduceEnd(name, starId);
    }
    void OnResearch(const char*) { SendPlain(MSG_RESEARCH_END_REQ); }
    void OnSettlement(const char*) { SendSettle(1); }
};

// The delegates are made from this object's address, so it lives at namespace scope and outlasts
// every registration.
CountdownEnds g_countdownEnds;

// Orders by agency name, then by star id as a number: "A" with 9 comes before "A" with 10, where
// plain text order would put 10 first. Null keys are left to CountdownKeyLess, and a key that does
// not split compares as an empty name with id 0.
bool ProductionKeyLess(const CountdownKey& a, const CountdownKey& b) {
    if (!a || !b) return CountdownKeyLess(a, b);
    std::string nameA, nameB;
    uint32_t idA = 0, idB = 0;
    SplitProductionKey(*a, nameA, idA);
    SplitProductionKey(*b, nameB, idB);
    if (nameA != nameB) return nameA < nameB;
    return idA < idB;
}

// Returns the message, so the last field can be written inside the SendToServer call.
CMsg& WriteU32(CMsg& msg, uint32_t value) { return CMsgWriteU32(msg, value); }

}  // namespace

void SendPlain(uint16_t id, int flag) { SendToServer(CMsg(id), flag); }

void SendHelpStudy(const std::string& agencyName, const std::string& starName) {
    CMsg msg(MSG_HELP_STUDY_REQ);
    msg << agencyName << starName;
    SendToServer(msg, 1);
}

void SendStudyEnd(const std::string& starName) {
    CMsg msg(MSG_STUDY_END_REQ);
    msg << starName;
    SendToServer(msg, 0);
}

void SendProduceEnd(const std::string& agencyName, uint32_t starId) {
    CMsg msg(MSG_PRODUCE_END_REQ);
    msg << agencyName;
    SendToServer(WriteU32(msg, starId), 0);
}

void SendCollect(const std::string& agencyName, uint32_t starId) {
    CMsg msg(MSG_COLLECT_REQ);
    msg << agencyName;
    SendToServer(WriteU32(msg, starId), 0);
}

void SendCollect2(uint32_t starId) {
    CMsg msg(MSG_COLLECT2_REQ);
    SendToServer(WriteU32(msg, starId), 0);
}

void SendServe(uint32_t customer, uint32_t service) {
    CMsg msg(MSG_SERVE_REQ);
    WriteU32(msg, customer);
    SendToServer(WriteU32(msg, service), 1);
}

void SendSettle(int flag) { SendPlain(MSG_SETTLE_REQ, flag); }

void SendUpgrade2() {
    CMsg msg(MSG_UPGRADE2_REQ);
    SendToServer(WriteU32(msg, 3), 0);  // 3: the agency itself
}

// The count goes first, then that many names; an empty list still sends a count of 0.
void SendFriendPage(const std::vector<std::string>& names) {
    CMsg msg(MSG_FRIEND_PAGE_REQ);
    WriteU32(msg, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) msg << name;
    SendToServer(msg, 0);
}

void SendFacilityEnd(uint32_t facility) {
    CMsg msg(MSG_FACILITY_END_REQ);
    SendToServer(WriteU32(msg, facility), 0);
}

void SendVisitStars(const std::string& agencyName) {
    CMsg msg(MSG_VISIT_STARS_REQ);
    msg << agencyName;
    SendToServer(msg, 0);
}

std::string ProductionKey(const std::string& agencyName, uint32_t starId) {
    return agencyName + '\t' + std::to_string(starId);
}

// Splits at the last tab, so "Nova", tab, "17" gives "Nova" and 17. A missing tab, nothing after
// it, or trailing text as in "17x" returns false and leaves both outputs as they were.
bool SplitProductionKey(const std::string& key, std::string& agencyName, uint32_t& starId) {
    const size_t tab = key.rfind('\t');
    if (tab == std::string::npos || tab + 1 >= key.size()) return false;
    char* end = nullptr;
    const unsigned long id = std::strtoul(key.c_str() + tab + 1, &end, 10);
    if (*end != '\0' || id > UINT32_MAX) return false;
    agencyName = key.substr(0, tab);
    starId = static_cast<uint32_t>(id);
    return true;
}

void RegisterCountdowns() {
    CCountdownMgr* countdowns = CCountdownMgr::Instance();
    if (!countdowns) return;
    using Ends = CountdownEnds;
    struct Group {
        int32_t id;
        void (Ends::*end)(const char*);
    };
    // A null method, as for GROUP_SCOUT_REPORT, makes a group that counts down without a listener.
    static constexpr Group kGroups[] = {{GROUP_SCOUT, &Ends::OnScout},
                                        {GROUP_ACADEMY, &Ends::OnAcademy},
                                        {GROUP_RESEARCH_ROOM, &Ends::OnResearchRoom},
                                        {GROUP_SCOUT_REPORT, nullptr},
                                        {GROUP_STUDY, &Ends::OnStudy},
                                        {GROUP_PRODUCTION, &Ends::OnProduction},
                                        {GROUP_RESEARCH, &Ends::OnResearch},
                                        {GROUP_SETTLEMENT, &Ends::OnSettlement}};
    for (const Group& group : kGroups) {
        // A group left over from an earlier entry would keep its listener: start afresh.
        countdowns->RemoveGroup(group.id, false);
        if (group.id == GROUP_PRODUCTION)
            countdowns->CreateGroupWithOrder(group.id, &ProductionKeyLess);
        else
            countdowns->CreateGroup(group.id);
        if (group.end) countdowns->AddListener(group.id, Ctl2D::MakeDelegate(&g_countdownEnds, group.end));
    }
}

void RemoveCountdowns() {
    // The ids run from 0 to GROUP_COUNT - 1 without gaps, so the loop reaches each registered
    // group.
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance())
        for (int32_t group = 0; group < GROUP_COUNT; ++group) countdowns->RemoveGroup(group, false);
}

}  // namespace agency
