/*
 * Plays the server side of a house shared with a scripted partner. Handle sends walking, sitting,
 * standing, leaving and pair replies to HandleResident, answers chat, tasks, house information and
 * photos itself, tries HandleBooth next, and last takes the requests without a body. Answers are
 * appended to out in the order the client receives them, and members carry the story between
 * requests: whether the partner has walked, whether an invitation waits, how far the tasks are,
 * and the photo taken in the booth, which Record later shows.
 */
#include "DemoCohabitHouse.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "DemoDress.h"
#include "HouseMsgWriter.h"
#include "RoomJoinWriter.h"

namespace {

// Ids ending in Req are read from the client, those ending in Ack or Ntf are sent to it. A new
// request needs its id in RequestIds as well as a branch in Handle, because Answers consults that
// list.
constexpr uint16_t kCohabitEnterReq = 13005, kCohabitEnterAck = 13006, kCohabitArrivalAck = 13007;
constexpr uint16_t kCohabitOutfitNtf = 13057, kCohabitVipStateReq = 17012;
constexpr uint16_t kCohabitPhotoInviteReq = 13101, kCohabitPhotoInviteAck = 13102;
constexpr uint16_t kCohabitChatReq = 13066, kCohabitChatAck = 13067;
constexpr uint16_t kCohabitGuideListReq = 13031, kCohabitGuideListAck = 13032;
constexpr uint16_t kCohabitTaskListReq = 13033, kCohabitTaskListNtf = 13034, kCohabitRecordNtf = 13021;
constexpr uint16_t kCohabitMoveReq = 13025, kCohabitMoveNtf = 13026, kCohabitSitReq = 13075, kCohabitSitAck = 13076;
constexpr uint16_t kCohabitStandReq = 13077, kCohabitSit2Ntf = 13079, kCohabitSit3Ntf = 13080;
constexpr uint16_t kCohabitLeaveReq = 13022, kCohabitLeaveAck = 13023;
constexpr uint16_t kCohabitPairReplyReq = 2130, kCohabitPairInviteNtf = 2131, kCohabitPairStartNtf = 2132;
// The partner's pair motion: the second motion of the friendly card (a hug).
constexpr uint32_t kCohabitPairCard = 101182;
// Streamed directly into messages, so its type is part of the layout; a wider type would shift the
// fields behind it. The same holds for the card above and the seat below.
constexpr uint8_t kCohabitPairSub = 2;
constexpr uint16_t kCohabitTaskAcceptReq = 13035, kCohabitTaskAcceptAck = 13036;
constexpr uint16_t kCohabitTaskSubmitReq = 13037, kCohabitTaskSubmitAck = 13038;
constexpr uint16_t kCohabitGuideAcceptReq = 13027, kCohabitGuideAcceptAck = 13028;
constexpr uint16_t kCohabitGuideSubmitReq = 13029, kCohabitGuideSubmitAck = 13030;
constexpr uint16_t kCohabitInfoReq = 2080, kCohabitInfoAck = 2081, kCohabitStyleReq = 13052, kCohabitStyleAck = 13053;
constexpr uint16_t kCohabitPhotoReplyNtf = 13106;
constexpr uint16_t kBoothTryOnReq = 13107, kBoothTryOnAck = 13108, kBoothMotionReq = 13110, kBoothMotionAck = 13111,
                   kBoothMotionNtf = 13112, kBoothBackgroundReq = 13113, kBoothBackgroundAck = 13114,
                   kBoothTakeReq = 13116, kBoothTakeAck = 13117, kBoothPositionReq = 13119, kBoothPositionAck = 13120,
                   kBoothReverseReq = 13125, kBoothReverseAck = 13126, kBoothReverseNtf = 13127,
                   kBoothRotationReq = 13128, kBoothRotationAck = 13129, kBoothLeaveReq = 13131,
                   kBoothLeaveAck = 13132;
// The size of the photo block that CohabitRecord writes after its photo flag: 48 bytes of places
// and turns, 2 mirror flags, 8 of poses, 4 of background, 80 of outfits and 6 of figure bytes make
// 148.
constexpr size_t kBoothRecordBytes = 148;
constexpr int32_t kCohabitNoItem = 2147483647;
constexpr uint8_t kCohabitPartnerSeat = 1;
constexpr uint16_t kCohabitItemPackNtf = 14006;

// The partner: a woman of level 196 in the demo body, standing in the house's middle, with the
// title "区级舞员" (105) and a family.
HouseMemberFields CohabitPartner(uint8_t place = 255) {
    // Callers that send the whole member pass the current place; PartnerOutfit needs only the worn
    // items and leaves the default of 255.
    HouseMemberFields m;
    m.place = place;
    m.name = CDemoCohabitHouse::PARTNER;
    m.level = 196;
    m.gender = 0;
    // An ordinary figure in the default skin.
    m.bodySize = 1;
    m.skinTone = 0;
    m.seatByteA = 2;
    m.moveState = 1;
    const float at[3] = {-60.0f, 1.0f, -60.0f};
    // The position travels as the bit pattern of a 32-bit float, not as a rounded integer; a plain
    // cast would send -60 as an integer the reader takes for another number.
    for (int i = 0; i < 3; ++i) m.position[i] = std::bit_cast<int32_t>(at[i]);
    m.motionByte = 255;
    m.title = 105;
    m.familyName = "星光舞团";
    const std::vector<int32_t> body = DemoBodyParts(0);
    // The first four body parts are also the base parts, so DemoBodyParts must return at least
    // four entries; the index is not checked.
    for (int i = 0; i < 4; ++i) m.baseParts[i] = body[static_cast<size_t>(i)];
    m.worn = body;
    m.pet = false;
    m.baby = false;
    m.extras = {};
    return m;
}

// One figure of the couple photo: where it stands (x, y, z as 32-bit floats), its turn, its pose
// and its outfit by worn slot (face, hair, coat, trousers, hands, shoes).
void WriteCohabitFigure(plat::CMsg& msg, const float (&at)[3]) {
    // Writes just three floats, 12 bytes, as their bit patterns. CohabitRecord calls it for the
    // two places first and then for the two turns, not figure by figure.
    for (float v : at) msg << std::bit_cast<int32_t>(v);
}

void WriteCohabitOutfit(plat::CMsg& msg, bool man) {
    using namespace demo_dress;
    const int32_t first = man ? MAN_DEFAULT_FIRST : WOMAN_DEFAULT_FIRST;
    // Ten slots are always written, 40 bytes per figure, with the last four marked as empty. The
    // face is the first default id and the hands are the fourth after it.
    const int32_t outfit[10] = {first,
                                man ? MAN_HAIR : WOMAN_HAIR,
                                man ? MAN_COAT : WOMAN_COAT,
                                man ? MAN_PANT : WOMAN_PANT,
                                first + 4,
                                man ? MAN_SHOES : WOMAN_SHOES,
                                kCohabitNoItem,
                                kCohabitNoItem,
                                kCohabitNoItem,
                                kCohabitNoItem};
    for (int32_t id : outfit) msg << id;
}

}  // namespace

std::vector<uint16_t> CDemoCohabitHouse::RequestIds() {
    return {kCohabitEnterReq,     kCohabitVipStateReq, kCohabitPhotoInviteReq, kCohabitChatReq,
            kCohabitGuideListReq, kCohabitTaskListReq, kCohabitTaskAcceptReq, kCohabitTaskSubmitReq,
            kCohabitGuideAcceptReq, kCohabitGuideSubmitReq, kCohabitInfoReq, kCohabitStyleReq,
            kCohabitMoveReq,      kCohabitSitReq,      kCohabitStandReq,       kCohabitLeaveReq,
            kCohabitPairReplyReq, kBoothTryOnReq,     kBoothMotionReq,        kBoothBackgroundReq,
            kBoothTakeReq,        kBoothPositionReq,   kBoothReverseReq,       kBoothRotationReq,
            kBoothLeaveReq};
}

// The height is fixed at 0; callers choose only x and z. In the walk below, state 0 sets the
// partner moving and state 1 stops it.
plat::CMsg CDemoCohabitHouse::PartnerMove(uint8_t direction, uint8_t state, float x, float z) {
    plat::CMsg msg(kCohabitMoveNtf);
    msg << kCohabitPartnerSeat << direction << state << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(0.0f)
        << std::bit_cast<uint32_t>(z);
    return msg;
}

// The partner's side of the house: it walks once when the account first walks, sits beside it on
// the sofa or the bed, stands up with it and then invites it to a hug, which it plays once the
// account accepts; the leave request is let out.
bool CDemoCohabitHouse::HandleResident(plat::CMsg& msg, const std::string& nickname, std::vector<plat::CMsg>& out,
                                       std::string& problem) {
    // Must be called after a branch has read its fields and before it acts: it accepts only a
    // message that read without error and has no bytes left, so a malformed request changes no
    // flag and sends nothing.
    auto whole = [&]() {
        if (!msg.IsBad() && msg.GetRemaining() == 0) return true;
        problem = "malformed house request " + std::to_string(msg.GetID());
        return false;
    };
    switch (msg.GetID()) {
    case kCohabitMoveReq: {
        uint8_t direction = 0, state = 0;
        uint32_t at[3] = {};
        msg >> direction >> state >> at[0] >> at[1] >> at[2];
        if (!whole()) return false;
        // The walk happens once per object. It starts at x and z of -60, where CohabitPartner
        // places the figure, and ends at x -20, so moving one of these means moving the other.
        if (state == 0 && !m_bPartnerWalked) {
            // Off to the right and back to a stop a little further on.
            out.push_back(PartnerMove(3, 0, -60.0f, -60.0f));
            out.push_back(PartnerMove(3, 1, -20.0f, -60.0f));
            m_bPartnerWalked = true;
        }
        // After the stand-up the account walks off; its stop brings the invitation.
        if (state == 0 && m_bInvitePending) m_bWalkedAfterStand = true;
        // Clearing the pending flag here keeps later stops from repeating the invitation until the
        // account stands up again.
        if (state == 1 && m_bInvitePending && m_bWalkedAfterStand) {
            m_bInvitePending = false;
            out.push_back(plat::CMsg(kCohabitPairInviteNtf) << std::string(PARTNER) << kCohabitPartnerSeat
                                                           << kCohabitPairCard << kCohabitPairSub);
        }
        return true;
    }
    case kCohabitSitReq: {
        uint8_t sofa = 0;
        msg >> sofa;
        if (!whole()) return false;
        // The byte selects a pair of neighbouring seats: nonzero puts the account on 4 and the
        // partner on 5, zero puts them on 1 and 2.
        out.push_back(plat::CMsg(kCohabitSitAck) << int32_t{0} << uint8_t{sofa ? uint8_t{4} : uint8_t{1}});
        out.push_back(plat::CMsg(kCohabitSit2Ntf) << std::string(PARTNER) << uint8_t{sofa ? uint8_t{5} : uint8_t{2}});
        return true;
    }
    case kCohabitStandReq:
        if (!whole()) return false;
        out.push_back(plat::CMsg(kCohabitSit3Ntf) << std::string(PARTNER));
        // The invitation waits until the account has stopped walking.
        m_bInvitePending = true;
        return true;
    case kCohabitLeaveReq:
        if (!whole()) return false;
        out.push_back(plat::CMsg(kCohabitLeaveAck) << int32_t{0});
        return true;
    case kCohabitPairReplyReq: {
        uint8_t answer = 0, request = 0, seat = 0, sub = 0;
        uint32_t card = 0;
        // The read order is the wire order and differs from the declarations: the card stands
        // between request and sub.
        msg >> answer >> request >> card >> sub >> seat;
        if (!whole()) return false;
        // Any answer but 1 is a refusal, accepted silently. The start message repeats the card and
        // sub of the reply, not the constants the invitation was sent with.
        if (answer == 1)
            out.push_back(plat::CMsg(kCohabitPairStartNtf) << std::string(PARTNER) << nickname << card << sub);
        return true;
    }
    default: return false;
    }
}

plat::CMsg CDemoCohabitHouse::Record() const {
    // A stored photo counts only at its full size, so before the first booth photo the built-in
    // record is sent.
    if (m_photo.size() != kBoothRecordBytes) return CohabitRecord();
    // The photo taken in the booth replaces the house's first one.
    plat::CMsg msg(kCohabitRecordNtf);
    // These leading fields must stay the same as in CohabitRecord; only the 148 bytes after the
    // photo flag differ between the two.
    msg << HOUSE_ID << uint8_t{1} << uint8_t{1} << std::string("小屋") << std::string(PARTNER) << std::string("")
        << uint8_t{0} << int32_t{0} << uint8_t{1};
    // The block goes back byte for byte as the client sent it, so its fields are never interpreted
    // here.
    for (uint8_t b : m_photo) msg << b;
    return msg;
}

plat::CMsg CDemoCohabitHouse::CohabitRecord() {
    plat::CMsg msg(kCohabitRecordNtf);
    msg << HOUSE_ID << uint8_t{1} << uint8_t{1} << std::string("小屋") << std::string(PARTNER) << std::string("")
        << uint8_t{0} << int32_t{0};
    msg << uint8_t{1};  // a couple photo
    // The figures side by side, feet near the picture's foot, turned a little towards each other.
    const float host[3] = {-14.0f, -37.0f, 0.0f}, partner[3] = {14.0f, -37.0f, 0.0f};
    WriteCohabitFigure(msg, host);
    WriteCohabitFigure(msg, partner);
    const float hostTurn[3] = {20.0f, 0.0f, 1.0f}, partnerTurn[3] = {-20.0f, 0.0f, 1.0f};
    WriteCohabitFigure(msg, hostTurn);
    WriteCohabitFigure(msg, partnerTurn);
    msg << uint8_t{0} << uint8_t{0};          // neither mirrored
    msg << uint32_t{0} << uint32_t{0};        // the first pose of the photo group
    msg << uint32_t{0};                       // background picture 0
    WriteCohabitOutfit(msg, true);
    WriteCohabitOutfit(msg, false);
    msg << uint8_t{1} << uint8_t{1} << uint8_t{1};  // a man: gender, body, skin
    msg << uint8_t{0} << uint8_t{1} << uint8_t{1};  // a woman
    return msg;
}

bool CDemoCohabitHouse::Answers(uint16_t id) const {
    const std::vector<uint16_t> ids = RequestIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    // With a house of its own the account gets all listed requests answered. Without one only the
    // house information is, and only if other players' houses are known.
    return m_bOwnHouse || (id == kCohabitInfoReq && !m_otherHouses.empty());
}

plat::CMsg CDemoCohabitHouse::HouseInfo(const std::string& owner, const std::string& nickname) const {
    const auto other = std::find_if(m_otherHouses.begin(), m_otherHouses.end(),
                                    [&](const OtherHouse& h) { return h.owner == owner; });
    plat::CMsg msg(kCohabitInfoAck);
    // An owner who is not listed falls back to the account's own house; if there is none either,
    // two zeros are the whole answer.
    if (other == m_otherHouses.end() && !m_bOwnHouse) return msg << int32_t{0} << int32_t{0};
    msg << int32_t{0} << (other != m_otherHouses.end() ? other->id : HOUSE_ID) << DISTRICT
        << (other != m_otherHouses.end() ? other->name : std::string("甜蜜小屋")) << std::string("2026-12-01") << HOUSE_KIND;
    // The account's house is shared with the partner; any other player's without a house of his
    // couple with the account.
    msg << (other != m_otherHouses.end() ? other->partner : std::string(owner == nickname ? PARTNER : nickname))
        << uint8_t{0} << uint32_t{0xffff};
    // A cherry tree growing in pot 2 and a wishing tree ripe in pot 5.
    msg << uint32_t{2};
    // Each plant takes eight fields, and the count of 2 written before them must change along with
    // the number of rows.
    msg << uint8_t{2} << uint8_t{12} << uint8_t{2} << uint32_t{500} << uint8_t{0} << uint8_t{1} << uint8_t{0} << uint8_t{0};
    msg << uint8_t{5} << uint8_t{17} << uint8_t{3} << uint32_t{650} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0};
    msg << uint32_t{90};
    return msg;
}

plat::CMsg CDemoCohabitHouse::GuideList() const {
    plat::CMsg msg(kCohabitGuideListAck);
    // While a guide task is current it is the only one offered, with zeros filling the two other
    // places; once it is 0 the ordinary tasks appear.
    if (m_nGuideTask != 0) return msg << m_nGuideTask << int32_t{0} << int32_t{0};
    for (int32_t id : TASKS) msg << id;
    return msg;
}

void CDemoCohabitHouse::AnswerGuide(bool accept, int32_t id, std::vector<plat::CMsg>& out) {
    const uint16_t answer = accept ? kCohabitGuideAcceptAck : kCohabitGuideSubmitAck;
    // Accepting needs state 255 and submitting needs state 1, both for the current task. A
    // mismatch answers -1 to an accept and 1 to a submit, and changes nothing.
    if (id != m_nGuideTask || m_nGuideState != (accept ? 255 : 1)) {
        out.push_back(plat::CMsg(answer) << int32_t{accept ? -1 : 1});
        return;
    }
    out.push_back(plat::CMsg(answer) << int32_t{0});
    if (accept) {
        // Done at once: the board can submit it next.
        m_nGuideState = 1;
        out.push_back(plat::CMsg(kCohabitTaskListNtf) << uint8_t{1} << id << m_nGuideState);
        return;
    }
    // The next task starts as not yet accepted. Submitting 1 leads to 2, 2 to 3, and 3 to 0, which
    // ends the guide and brings up the ordinary tasks.
    m_nGuideState = 255;
    m_nGuideTask = id < 3 ? id + 1 : 0;
}

plat::CMsg CDemoCohabitHouse::TaskList() const {
    plat::CMsg msg(kCohabitTaskListNtf);
    msg << static_cast<uint8_t>(std::size(TASKS));
    if (m_nGuideTask != 0) return msg << uint8_t{1} << m_nGuideTask << m_nGuideState;
    for (size_t i = 0; i < std::size(TASKS); ++i) msg << TASKS[i] << m_taskStates[i];
    return msg;
}

plat::CMsg CDemoCohabitHouse::AnswerTask(bool accept, int32_t id) {
    // An offered task is taken; a taken one is done at once, so the board shows every step.
    const uint16_t answer = accept ? kCohabitTaskAcceptAck : kCohabitTaskSubmitAck;
    for (size_t i = 0; i < std::size(TASKS); ++i) {
        if (TASKS[i] != id) continue;
        uint8_t& state = m_taskStates[i];
        const uint8_t from = accept ? uint8_t{255} : uint8_t{1};
        // Each task moves only from 255 to 1 by accepting and from 1 to 2 by submitting. A step
        // out of turn leaves the loop and gets the same result 1 as an unknown id; a finished task
        // can be neither accepted nor submitted again.
        if (state != from) break;
        state = accept ? uint8_t{1} : uint8_t{2};
        return plat::CMsg(answer) << int32_t{0};
    }
    return plat::CMsg(answer) << int32_t{1};
}

plat::CMsg CDemoCohabitHouse::PartnerArrival() const {
    plat::CMsg msg(kCohabitArrivalAck);
    msg << kCohabitPartnerSeat;
    WriteHouseMember(msg, CohabitPartner(m_nPartnerPlace));
    return msg;
}

plat::CMsg CDemoCohabitHouse::PartnerOutfit() {
    const HouseMemberFields partner = CohabitPartner();
    plat::CMsg msg(kCohabitOutfitNtf);
    // The seat, two bytes and four integers come before the item count, and the count is taken
    // from the worn list itself, so the two always agree.
    msg << kCohabitPartnerSeat << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
    msg << static_cast<uint32_t>(partner.worn.size());
    for (int32_t id : partner.worn) msg << id;
    return msg;
}

bool CDemoCohabitHouse::Handle(plat::CMsg& msg, const std::string& nickname, std::vector<plat::CMsg>& out,
                               std::string& problem) {
    // These requests go first because HandleResident does its own reading and end check; nothing
    // may be read from the message before it gets there.
    switch (msg.GetID()) {
    case kCohabitMoveReq: case kCohabitSitReq: case kCohabitStandReq: case kCohabitLeaveReq: case kCohabitPairReplyReq:
        return HandleResident(msg, nickname, out, problem);
    default: break;
    }
    if (msg.GetID() == kCohabitChatReq) {
        std::string line;
        msg >> line;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "not one chat line";
            return false;
        }
        // The line comes back to its sender under the account's nickname; the partner does not
        // reply.
        out.push_back(plat::CMsg(kCohabitChatAck) << nickname << int32_t{0} << line);
        return true;
    }
    const uint16_t id = msg.GetID();
    if (id == kCohabitTaskAcceptReq || id == kCohabitTaskSubmitReq || id == kCohabitGuideAcceptReq ||
        id == kCohabitGuideSubmitReq) {
        int32_t task = 0;
        msg >> task;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "not one task id";
            return false;
        }
        if (id == kCohabitGuideAcceptReq || id == kCohabitGuideSubmitReq)
            AnswerGuide(id == kCohabitGuideAcceptReq, task, out);
        else
            out.push_back(AnswerTask(id == kCohabitTaskAcceptReq, task));
        return true;
    }
    if (msg.GetID() == kCohabitInfoReq) {
        std::string owner;
        msg >> owner;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "not one player name";
            return false;
        }
        out.push_back(HouseInfo(owner, nickname));
        return true;
    }
    if (msg.GetID() == kCohabitStyleReq) {
        uint32_t ids[3] = {};
        // All three ids must be read for the end check, though the first does not influence the
        // answer.
        for (uint32_t& id : ids) msg >> id;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "not three item ids";
            return false;
        }
        // The house's kind and its decoration after the purchase.
        const uint32_t wallpaper = ids[1] != 0 ? ids[1] : 0xFFFFFFFFu, effect = ids[2] != 0 ? ids[2] : 0xFFFFFFFFu;
        out.push_back(plat::CMsg(kCohabitStyleAck) << int32_t{0} << HOUSE_KIND << wallpaper << effect);
        return true;
    }
    if (msg.GetID() == kBoothTakeReq) {
        // The size is checked before the stored photo is touched, so a request of the wrong length
        // leaves the earlier photo in place.
        if (msg.GetRemaining() != kBoothRecordBytes) {
            problem = "a photo of " + std::to_string(msg.GetRemaining()) + " bytes";
            return false;
        }
        m_photo.assign(kBoothRecordBytes, 0);
        for (uint8_t& b : m_photo) msg >> b;
        out.push_back(plat::CMsg(kBoothTakeAck) << uint32_t{0});
        return true;
    }
    if (HandleBooth(msg, out, problem)) return true;
    // HandleBooth returns false both for a foreign id and for a wrong size, and only the problem
    // text tells them apart. The caller must therefore pass problem in empty, or the requests
    // below would be refused.
    if (!problem.empty()) return false;
    // The requests below carry no fields, so one check here covers them all; a new one with a body
    // has to be handled above this point.
    if (msg.GetRemaining() != 0) {
        problem = std::to_string(msg.GetRemaining()) + " bytes after the last field";
        return false;
    }
    switch (msg.GetID()) {
    case kCohabitEnterReq: {
        plat::CMsg enter(kCohabitEnterAck);
        enter << int32_t{0} << HOUSE_KIND << std::string("甜蜜小屋") << DISTRICT << uint8_t{0} << int32_t{0}
              << int32_t{0} << uint8_t{0} << uint8_t{1} << kCohabitPartnerSeat;
        WriteHouseMember(enter, CohabitPartner(m_nPartnerPlace));
        enter << int32_t{0};  // no plants
        out.push_back(enter);
        out.push_back(PartnerArrival());
        // Entering again makes the next VIP state request send the outfit once more, since the
        // client has just received the partner anew.
        m_bOutfitSent = false;
        return true;
    }
    case kCohabitVipStateReq:
        // The house asks once per panel; the partner's outfit follows the first.
        if (!m_bOutfitSent) out.push_back(PartnerOutfit());
        if (!m_bOutfitSent && m_bPackOn)
            out.push_back(plat::CMsg(kCohabitItemPackNtf) << kCohabitPartnerSeat << uint8_t{1} << PACK_ITEM);
        // Set after both tests above, which rely on the old value; earlier, the item pack would
        // never go out. Later requests are accepted without an answer.
        m_bOutfitSent = true;
        return true;
    case kCohabitPhotoInviteReq:
        // The partner agrees at once: the booth opens with the account as the inviter.
        out.push_back(plat::CMsg(kCohabitPhotoInviteAck) << int32_t{0});
        out.push_back(plat::CMsg(kCohabitPhotoReplyNtf) << std::string(PARTNER) << uint8_t{1});
        return true;
    case kCohabitGuideListReq: out.push_back(GuideList()); return true;
    case kCohabitTaskListReq: out.push_back(TaskList()); return true;
    default: return false;
    }
}

// The partner in the booth answers every change and follows the account: a pose three further
// on, and the same turn of the figure.
bool CDemoCohabitHouse::HandleBooth(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    // Compares the length before anything is read, since several booth requests are acknowledged
    // without looking at their fields. The call has to come before the first read, which would
    // reduce the remaining bytes.
    auto fields = [&msg, &problem](size_t bytes) {
        if (msg.GetRemaining() == bytes) return true;
        problem = "a booth request of " + std::to_string(msg.GetRemaining()) + " bytes";
        return false;
    };
    switch (msg.GetID()) {
    case kBoothTryOnReq:
        if (!fields(8)) return false;
        out.push_back(plat::CMsg(kBoothTryOnAck) << uint32_t{0});
        return true;
    case kBoothMotionReq: {
        if (!fields(4)) return false;
        uint32_t pose = 0;
        msg >> pose;
        out.push_back(plat::CMsg(kBoothMotionAck) << uint32_t{0});
        // The remainder keeps the partner's pose within 0 to 26: pose 0 gives 3, and pose 25 gives
        // 28, which wraps to 1.
        out.push_back(plat::CMsg(kBoothMotionNtf) << uint32_t{(pose + 3) % 27});
        return true;
    }
    case kBoothBackgroundReq:
        if (!fields(4)) return false;
        out.push_back(plat::CMsg(kBoothBackgroundAck) << uint32_t{0});
        return true;
    case kBoothPositionReq:
        if (!fields(12)) return false;
        out.push_back(plat::CMsg(kBoothPositionAck) << uint32_t{0});
        return true;
    case kBoothReverseReq: {
        if (!fields(1)) return false;
        uint8_t flag = 0;
        msg >> flag;
        out.push_back(plat::CMsg(kBoothReverseAck) << uint32_t{0});
        // The partner copies the flag unchanged. The notification follows the acknowledgement, as
        // in the pose branch above.
        out.push_back(plat::CMsg(kBoothReverseNtf) << flag);
        return true;
    }
    case kBoothRotationReq:
        if (!fields(12)) return false;
        out.push_back(plat::CMsg(kBoothRotationAck) << uint32_t{0});
        return true;
    case kBoothLeaveReq:
        if (!fields(0)) return false;
        // Unlike the other booth acknowledgements, this one has no result field.
        out.push_back(plat::CMsg(kBoothLeaveAck));
        return true;
    default: return false;
    }
}
