// The demo server's answers to the item mall's entry requests: the H-coin balance (5028), the
// flash-sale clock (59004, no sale running) and the voucher count (63442). The shopping-bag terms
// (5023) are the social module's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoShop {
public:
    static constexpr int32_t kHCoins = 1200;
    static constexpr uint8_t kVouchers = 2;
    // Above 7: no flash sale announced or running.
    static constexpr uint8_t kNoSalePhase = 9;

    // The answer to one request; false with `problem` set for a malformed one (each takes no fields).
    static bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
};
