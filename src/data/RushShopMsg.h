// The flash sale's two answers, read whole before anyone stores them: the products of the sale
// (59003) and its phase and countdown (59005). The activity panel and the mall read them alike.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"

namespace rush {

// Phases up to 7 announce (below 7) or run (7) a sale; 8 ended it; above, none.
constexpr uint8_t kSellingPhase = 7;
constexpr uint8_t kEndedPhase = 8;
constexpr uint16_t kGoodsReq = 59002, kGoodsAck = 59003, kTimeReq = 59004, kTimeAck = 59005;

struct Goods {
    uint8_t phase = 0;
    // Only when phase <= 7.
    bool hasProducts = false;
    uint32_t product = 0, left = 0, buyLimit = 0, total = 0, price = 0;
    uint32_t nextProduct = 0, nextLeave = 0, nextPieces = 0, nextPrice = 0;
};

struct Time {
    uint8_t phase = 0;
    bool hasSeconds = false;  // phase <= 7
    int32_t seconds = 0;      // made non-negative
    bool hasLeft = false;     // phase 7
    uint32_t product = 0, left = 0;
};

enum class Read { Ok, Refused, Damaged };

// Refused: a non-zero result (nothing to store). Damaged: the message ends early (logged once).
Read ReadGoods(plat::CMsg& msg, Goods& out);
Read ReadTime(plat::CMsg& msg, Time& out);

}  // namespace rush
