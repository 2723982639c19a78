// The demo server's love house (flag "--cohabit"): the demo account shares a house of the first
// kind with a generated partner. "Intohouse" (13005) is let in with the house's entry answer
// (13006) and the partner's arrival (13007); the house's first VIP state request hears the
// partner's outfit (13057); a house chat line (13066) comes back to the house (13067); the photo
// invitation is passed on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoCohabitHouse {
public:
    static constexpr int32_t HOUSE_ID = 31;
    static constexpr uint8_t HOUSE_KIND = 1;
    static constexpr uint8_t DISTRICT = 3;
    static constexpr const char* PARTNER = "小甜心";

    static std::vector<uint16_t> RequestIds();
    // The answers to one request; false with `problem` set for a malformed one.
    // `nickname` is the player's, the speaker of the house chat.
    bool Handle(plat::CMsg& msg, const std::string& nickname, std::vector<plat::CMsg>& out, std::string& problem);

    // The partner's arrival (13007) and outfit (13057) on seat 1.
    static plat::CMsg PartnerArrival();
    static plat::CMsg PartnerOutfit();

private:
    bool m_bOutfitSent = false;
};
