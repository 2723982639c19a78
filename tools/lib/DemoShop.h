// The demo server's answers to the item mall's entry requests: the H-coin balance (5028), the
// flash-sale clock (59004: a sale running) and its products (59002), and the voucher count
// (63442). The shopping-bag terms (5023) are the social module's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoShop {
public:
    static constexpr int32_t kHCoins = 1200;
    static constexpr uint8_t kVouchers = 2;
    // Phase 7: a flash sale runs, with this long to go, of the demo world's sale records.
    static constexpr uint8_t kSalePhase = 7;
    static constexpr int32_t kSaleSeconds = 3725;
    static constexpr uint32_t kSaleGoods = 9001, kNextSaleGoods = 9002;
    static constexpr uint32_t kSaleLeft = 37, kSaleLimit = 2, kSaleTotal = 100, kSalePrice = 800;
    static constexpr uint32_t kNextSaleLeave = 4, kNextSalePieces = 50, kNextSalePrice = 250;

    // The answer to one request; false with `problem` set for a malformed one (each takes no fields).
    static bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
};
