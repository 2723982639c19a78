// The requests of the star-agency screen and its eight countdown groups: studies, productions,
// research, facility upgrades and the settlement of sales are counted down here and, when one runs
// out, the server is asked whether the work has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace agency {

// Requests without fields.
constexpr uint16_t MSG_FRIEND_LIST_REQ = 2031;
constexpr uint16_t MSG_INFO_REQ = 63001;
constexpr uint16_t MSG_SCHOOL_REQ = 63021;
constexpr uint16_t MSG_DEVELOP_LIST_REQ = 63029;
constexpr uint16_t MSG_SHELVES_REQ = 63035;
constexpr uint16_t MSG_RECORD_LIST_REQ = 63037;
constexpr uint16_t MSG_CUSTOMER_REQ = 63054;
constexpr uint16_t MSG_SETTLE_REQ = 63058;
constexpr uint16_t MSG_FACILITY_REQ = 63060;
constexpr uint16_t MSG_RESEARCH_END_REQ = 63064;
constexpr uint16_t MSG_LEAVE_REQ = 63091;
// Requests with fields.
constexpr uint16_t MSG_HELP_STUDY_REQ = 63025;
constexpr uint16_t MSG_STUDY_END_REQ = 63043;
constexpr uint16_t MSG_PRODUCE_END_REQ = 63045;
constexpr uint16_t MSG_COLLECT_REQ = 63047;
constexpr uint16_t MSG_COLLECT2_REQ = 63049;
constexpr uint16_t MSG_SERVE_REQ = 63056;
constexpr uint16_t MSG_UPGRADE2_REQ = 63062;
constexpr uint16_t MSG_FRIEND_PAGE_REQ = 63066;
constexpr uint16_t MSG_FACILITY_END_REQ = 63070;
constexpr uint16_t MSG_VISIT_STARS_REQ = 63072;

// The screen's own notices to its open dialog. They travel only inside the client, under ids that
// no server message uses.
constexpr uint16_t NOTICE_FACILITY_UPGRADED = 63901;  // u32 facility
constexpr uint16_t NOTICE_STUDY_ENDED = 63902;
constexpr uint16_t NOTICE_RESEARCH_COMPLETED = 63903;  // u32 technology, from 0

// Countdown groups on the countdown manager.
constexpr int32_t GROUP_SCOUT = 0;
constexpr int32_t GROUP_ACADEMY = 1;
constexpr int32_t GROUP_RESEARCH_ROOM = 2;
constexpr int32_t GROUP_SCOUT_REPORT = 3;
constexpr int32_t GROUP_STUDY = 4;       // keyed by star name
constexpr int32_t GROUP_PRODUCTION = 5;  // keyed by agency name and star id
constexpr int32_t GROUP_RESEARCH = 6;
constexpr int32_t GROUP_SETTLEMENT = 7;
constexpr int32_t GROUP_COUNT = 8;
constexpr uint32_t SETTLEMENT_SECONDS = 300;

// A request without fields.
void SendPlain(uint16_t id, int flag = 0);
void SendHelpStudy(const std::string& agencyName, const std::string& starName);
void SendStudyEnd(const std::string& starName);
void SendProduceEnd(const std::string& agencyName, uint32_t starId);
void SendCollect(const std::string& agencyName, uint32_t starId);
void SendCollect2(uint32_t starId);
void SendServe(uint32_t customer, uint32_t service);
void SendSettle(int flag);
void SendUpgrade2();
void SendFriendPage(const std::vector<std::string>& names);
void SendFacilityEnd(uint32_t facility);
void SendVisitStars(const std::string& agencyName);

// Group 5's key: the agency name, a tab (no GBK byte) and the star id in decimal.
std::string ProductionKey(const std::string& agencyName, uint32_t starId);
// False when the text is not such a key.
bool SplitProductionKey(const std::string& key, std::string& agencyName, uint32_t& starId);

// Creates the eight groups with their listeners (each sends its group's request); RemoveCountdowns
// takes them off again. Both do nothing without a countdown manager.
void RegisterCountdowns();
void RemoveCountdowns();

}  // namespace agency
