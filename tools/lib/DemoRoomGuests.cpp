/*
 * Builds the messages by which two scripted guests appear to live in a waiting room. OnRoomUp
 * returns the whole arrival sequence and arms one departure, which the next Tick sends.
 * OnPairInvite answers an invitation at once and, for one card, arms an invitation back that a
 * Tick sends; OnPairReply takes the answer while that invitation is open. The pending flags are
 * one-shot, so a Tick with nothing armed returns an empty list.
 */
#include "DemoRoomGuests.h"

#include <bit>
#include <iterator>

#include "DemoDress.h"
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
    guest.bodyParts = DemoBodyParts(gender);
    return guest;
}

}  // namespace

plat::CMsg DemoGuestRedress(uint8_t place) {
    using namespace demo_dress;
    const int32_t items[] = {MAN_HAIR, MAN_COAT, MAN_PANT, MAN_SHOES, MAN_WINGS};
    plat::CMsg msg(3024);
    // The item count goes right before the ids and comes from the array, so adding an item keeps
    // the two in step; here it is 5.
    msg << place << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{2147483647} << int32_t{0} << int32_t{101258}
        << static_cast<int32_t>(std::size(items));
    for (int32_t id : items) msg << id;
    return msg;
}

plat::CMsg DemoPetHaul() {
    plat::CMsg msg(11013);
    msg << int32_t{0} << int32_t{1} << int32_t{2} << uint32_t{101127} << uint32_t{1090004} << int32_t{150};
    return msg;
}

namespace {

// The first guest's baby joins her (3062) and her pet comes out (3032).
plat::CMsg DemoGuestPet(uint8_t place) {
    plat::CMsg msg(3032);
    msg << place << int32_t{5} << std::string("小咪") << demo_dress::PET << std::string("宠物") << uint8_t{1}
        << uint8_t{3} << int32_t{4} << uint16_t{60} << uint16_t{60} << uint16_t{60} << uint8_t{0};
    for (int i = 0; i < 13; ++i) msg << int32_t{2147483647};  // wears no pet items
    return msg;
}

plat::CMsg DemoGuestBaby(uint8_t place) {
    plat::CMsg msg(3062);
    msg << place << demo_dress::BABY << std::string("宝宝") << int32_t{1} << uint8_t{2} << uint16_t{3} << uint8_t{4}
        << uint8_t{5};
    return msg;
}

// 4034: a guest's walk from its seat's point (direction 3 is to the right; kind 0 walks, 1 arrives).
plat::CMsg DemoGuestWalk(uint8_t place, uint8_t kind, float x) {
    plat::CMsg msg(4034);
    // The floats travel as their 32-bit patterns. A plain conversion to uint32_t would drop
    // fractions and has no defined result for a negative x such as -90.
    msg << place << uint8_t{3} << kind << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(1.0f)
        << std::bit_cast<uint32_t>(60.0f);
    return msg;
}

}  // namespace

// The item ids 920001 to 920003 must stay the same as those in DemoHeadPictures, which gives each
// its picture.
std::string DemoHeadEffortTable() { return "1 1001 920001 0 1\r\n2 1002 920002 0 1\r\n3 1003 920003\r\n"; }

std::vector<std::pair<int32_t, std::string>> DemoHeadPictures() {
    return {{920001, "headeffort1.an"}, {920002, "headeffort2.an"}, {920003, "headeffort3.an"}};
}

std::vector<std::string> CDemoRoomGuests::Names() { return {kGuestNames[0], kGuestNames[1]}; }

std::vector<plat::CMsg> CDemoRoomGuests::OnRoomUp() {
    std::vector<plat::CMsg> out;
    out.push_back(IntoRoomBroadcastMsg(kGuestMaster, 1, DemoGuest(kGuestNames[0], 3000, 193, 0, {1001, 1002, -1, -1, -1, -1})));
    out.push_back(IntoRoomBroadcastMsg(kGuestMaster, 2, DemoGuest(kGuestNames[1], 500, 45, 1, {-1, -1, 1003, -1, -1, -1})));
    // Out to the watcher place and back, so the guest ends on seat 1, the place that the later
    // messages and OnPairInvite use for her.
    out.push_back(SeatMoveMsg(1, kGuestWatcherPlace, kGuestMaster));
    out.push_back(SeatMoveMsg(kGuestWatcherPlace, 1, kGuestMaster));
    out.push_back(DemoGuestRedress(2));
    // The baby first: a baby set after the pet holds the pet's placement until its owner moves.
    out.push_back(DemoGuestBaby(1));
    out.push_back(DemoGuestPet(1));
    // The first guest walks to the right from her seat and stops at the next link check.
    out.push_back(DemoGuestWalk(1, 0, -90.0f));
    // Arms the departure for the next Tick. Both seat flags are set again because a new visit
    // brings the second guest back.
    m_leavePending = true;
    m_secondSeated = true;
    m_secondLeft = false;
    return out;
}

std::vector<plat::CMsg> CDemoRoomGuests::Tick() {
    std::vector<plat::CMsg> out;
    // Handled before the departure check, whose early return would otherwise swallow the
    // invitation on every Tick after the second guest has gone.
    if (m_inviteBackPending) {
        m_inviteBackPending = false;
        // From here on OnPairReply accepts one answer.
        m_invitedPlayer = true;
        plat::CMsg invite(2131);
        invite << std::string(kGuestNames[0]) << uint8_t{1} << m_pairCard << m_pairSub;
        out.push_back(std::move(invite));
    }
    if (!m_leavePending) return out;
    m_leavePending = false;
    m_secondSeated = false;
    m_secondLeft = true;
    out.push_back(DemoGuestWalk(1, 1, -30.0f));
    out.push_back(LeaveRoomBroadcastMsg(2, kGuestMaster));
    return out;
}

namespace {

constexpr uint32_t kGuestSnowballCard = 101255;

plat::CMsg DemoPairStart(const std::string& leader, const std::string& partner, uint32_t card, uint8_t sub) {
    plat::CMsg start(2132);
    start << leader << partner << card << sub;
    return start;
}

}  // namespace

bool CDemoRoomGuests::OnPairInvite(plat::CMsg& msg, const std::string& player, std::vector<plat::CMsg>& out,
                                   std::string& problem) {
    uint8_t place = 0, sub = 0;
    std::string name;
    uint32_t card = 0;
    msg >> place >> name >> card >> sub;
    // All fields are read first and judged once: a bad read or bytes left over make the whole
    // request malformed.
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        problem = "a pair-motion invitation of place, name, card and sub-motion";
        return false;
    }
    // A name counts only together with its own seat. The second guest also needs m_secondSeated,
    // so after the departure an invitation to seat 2 gets -2.
    const bool seated = (name == kGuestNames[0] && place == 1) || (name == kGuestNames[1] && place == 2 && m_secondSeated);
    plat::CMsg ack(2129);
    if (!seated) {
        ack << int32_t{-2};
        out.push_back(std::move(ack));
        // A refusal is still a proper answer, so this returns true; false is kept for malformed
        // requests.
        return true;
    }
    ack << int32_t{0} << name << uint8_t{1} << card << sub << place;
    out.push_back(std::move(ack));
    out.push_back(DemoPairStart(player, name, card, sub));
    // Kept for Tick, which repeats them in the invitation back. A refused invitation returned
    // earlier and leaves them as they were.
    m_pairCard = card;
    m_pairSub = sub;
    // Assigned for each accepted invitation, so one with another card cancels an invitation back
    // that has not been sent yet.
    m_inviteBackPending = card == kGuestSnowballCard;
    return true;
}

bool CDemoRoomGuests::OnPairReply(plat::CMsg& msg, const std::string& player, std::vector<plat::CMsg>& out,
                                  std::string& problem) {
    uint8_t answer = 0, inviter = 0, sub = 0, own = 0;
    uint32_t card = 0;
    msg >> answer >> inviter >> card >> sub >> own;
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        problem = "a pair-motion answer of answer, inviter, card, sub-motion and place";
        return false;
    }
    // A well-formed answer to no open invitation, or one naming another inviter, is dropped
    // without a message or an error.
    if (!m_invitedPlayer || inviter != 1) return true;
    // Closed before the answer is looked at: a no ends the invitation too, and a second yes starts
    // nothing.
    m_invitedPlayer = false;
    // The guest leads this time, so the names stand the other way round than in OnPairInvite; card
    // and sub-motion come from the reply itself.
    if (answer == 1) out.push_back(DemoPairStart(kGuestNames[0], player, card, sub));
    return true;
}
