#include "DemoCohabitHouse.h"

#include <bit>

#include "HouseMsgWriter.h"
#include "RoomJoinWriter.h"

namespace {

constexpr uint16_t kCohabitEnterReq = 13005, kCohabitEnterAck = 13006, kCohabitArrivalAck = 13007;
constexpr uint16_t kCohabitOutfitNtf = 13057, kCohabitVipStateReq = 17012;
constexpr uint16_t kCohabitPhotoInviteReq = 13101, kCohabitPhotoInviteAck = 13102;
constexpr uint16_t kCohabitChatReq = 13066, kCohabitChatAck = 13067;
constexpr uint8_t kCohabitPartnerSeat = 1;

// The partner: a woman of level 196 in the demo body, standing in the house's middle, with the
// title "区级舞员" (105) and a family.
HouseMemberFields CohabitPartner() {
    HouseMemberFields m;
    m.name = CDemoCohabitHouse::PARTNER;
    m.level = 196;
    m.gender = 0;
    m.seatByteA = 2;
    m.moveState = 1;
    const float at[3] = {-60.0f, 1.0f, -60.0f};
    for (int i = 0; i < 3; ++i) m.position[i] = std::bit_cast<int32_t>(at[i]);
    m.motionByte = 255;
    m.title = 105;
    m.familyName = "星光舞团";
    const std::vector<int32_t> body = DemoBodyParts(0);
    for (int i = 0; i < 4; ++i) m.baseParts[i] = body[static_cast<size_t>(i)];
    m.worn = body;
    m.pet = false;
    m.baby = false;
    m.extras = {};
    return m;
}

}  // namespace

std::vector<uint16_t> CDemoCohabitHouse::RequestIds() {
    return {kCohabitEnterReq, kCohabitVipStateReq, kCohabitPhotoInviteReq, kCohabitChatReq};
}

plat::CMsg CDemoCohabitHouse::PartnerArrival() {
    plat::CMsg msg(kCohabitArrivalAck);
    msg << kCohabitPartnerSeat;
    WriteHouseMember(msg, CohabitPartner());
    return msg;
}

plat::CMsg CDemoCohabitHouse::PartnerOutfit() {
    const HouseMemberFields partner = CohabitPartner();
    plat::CMsg msg(kCohabitOutfitNtf);
    msg << kCohabitPartnerSeat << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
    msg << static_cast<uint32_t>(partner.worn.size());
    for (int32_t id : partner.worn) msg << id;
    return msg;
}

bool CDemoCohabitHouse::Handle(plat::CMsg& msg, const std::string& nickname, std::vector<plat::CMsg>& out,
                               std::string& problem) {
    if (msg.GetID() == kCohabitChatReq) {
        std::string line;
        msg >> line;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "not one chat line";
            return false;
        }
        out.push_back(plat::CMsg(kCohabitChatAck) << nickname << int32_t{0} << line);
        return true;
    }
    if (msg.GetRemaining() != 0) {
        problem = std::to_string(msg.GetRemaining()) + " bytes after the last field";
        return false;
    }
    switch (msg.GetID()) {
    case kCohabitEnterReq: {
        plat::CMsg enter(kCohabitEnterAck);
        enter << int32_t{0} << HOUSE_KIND << std::string("甜蜜小屋") << DISTRICT << uint8_t{0} << int32_t{0}
              << int32_t{0} << uint8_t{0} << uint8_t{1} << kCohabitPartnerSeat;
        WriteHouseMember(enter, CohabitPartner());
        enter << int32_t{0};  // no plants
        out.push_back(enter);
        out.push_back(PartnerArrival());
        m_bOutfitSent = false;
        return true;
    }
    case kCohabitVipStateReq:
        // The house asks once per panel; the partner's outfit follows the first.
        if (!m_bOutfitSent) out.push_back(PartnerOutfit());
        m_bOutfitSent = true;
        return true;
    case kCohabitPhotoInviteReq: out.push_back(plat::CMsg(kCohabitPhotoInviteAck) << int32_t{-1}); return true;
    default: return false;
    }
}
