#include "DemoRoomGuests.h"

#include "RoomJoinWriter.h"

namespace {

constexpr const char* kGuestNames[] = {"星光舞者", "小旋风"};
constexpr uint8_t kGuestMaster = 0;
constexpr uint8_t kGuestWatcherPlace = 6;

RoomPlayerFields DemoGuest(const char* name, int32_t fame, uint16_t level, uint8_t gender,
                           std::vector<int32_t> heads) {
    RoomPlayerFields guest;
    guest.name = name;
    guest.famePoints = fame;
    guest.level = level;
    guest.gender = gender;
    guest.pet = guest.petChild = false;
    guest.team = 0;  // no team: the master may start with them
    guest.kindValues = std::move(heads);
    return guest;
}

}  // namespace

std::string DemoHeadEffortTable() { return "1 1001 920001 0 1\r\n2 1002 920002 0 1\r\n3 1003 920003\r\n"; }

std::vector<std::string> CDemoRoomGuests::Names() { return {kGuestNames[0], kGuestNames[1]}; }

std::vector<plat::CMsg> CDemoRoomGuests::OnRoomUp() {
    std::vector<plat::CMsg> out;
    out.push_back(IntoRoomBroadcastMsg(kGuestMaster, 1, DemoGuest(kGuestNames[0], 3000, 193, 0, {1001, 1002, -1, -1, -1, -1})));
    out.push_back(IntoRoomBroadcastMsg(kGuestMaster, 2, DemoGuest(kGuestNames[1], 500, 45, 1, {-1, -1, 1003, -1, -1, -1})));
    out.push_back(SeatMoveMsg(1, kGuestWatcherPlace, kGuestMaster));
    out.push_back(SeatMoveMsg(kGuestWatcherPlace, 1, kGuestMaster));
    m_leavePending = true;
    return out;
}

std::vector<plat::CMsg> CDemoRoomGuests::Tick() {
    if (!m_leavePending) return {};
    m_leavePending = false;
    return {LeaveRoomBroadcastMsg(2, kGuestMaster)};
}
