/*
 * Decodes the two sale answers, which share one layout: a result, a phase, then fields that depend
 * on the phase. Each reader fills a local value and copies it out only at the end, so a refused or
 * damaged answer leaves the caller's value as it was.
 */
#include "data/RushShopMsg.h"

#include <climits>
#include <string>

#include "system/RuntimeLog.h"

namespace rush {

namespace {

Read RushDamaged(const plat::CMsg& msg) {
    LOG_WARNING("rush::Read", "damaged message " + std::to_string(msg.GetID()) + " ignored");
    return Read::Damaged;
}

}  // namespace

Read ReadGoods(plat::CMsg& msg, Goods& out) {
    int32_t result = -1;
    Goods goods;
    msg >> result;
    // Comes before the test of the result, so that a message too short to hold one is not reported
    // as a refusal.
    if (msg.IsBad()) return RushDamaged(msg);
    if (result != 0) return Read::Refused;
    msg >> goods.phase;
    if (goods.phase <= kSellingPhase) {
        msg >> goods.product >> goods.left >> goods.buyLimit >> goods.total >> goods.price >> goods.nextProduct >>
            goods.nextLeave >> goods.nextPieces >> goods.nextPrice;
        goods.hasProducts = true;
    }
    if (msg.IsBad()) return RushDamaged(msg);
    out = goods;
    return Read::Ok;
}

Read ReadTime(plat::CMsg& msg, Time& out) {
    int32_t result = -1;
    Time time;
    msg >> result;
    if (msg.IsBad()) return RushDamaged(msg);
    if (result != 0) return Read::Refused;
    msg >> time.phase;
    if (time.phase <= kSellingPhase) {
        int32_t seconds = 0;
        msg >> seconds;
        // The most negative value has no positive twin: it counts as the largest.
        time.seconds = seconds >= 0 ? seconds : (seconds == INT32_MIN ? INT32_MAX : -seconds);
        time.hasSeconds = true;
    }
    // Phase 5 carries only the seconds, phase 7 the seconds and then the product and pieces left,
    // phase 8 neither.
    if (time.phase == kSellingPhase) {
        msg >> time.product >> time.left;
        time.hasLeft = true;
    }
    if (msg.IsBad()) return RushDamaged(msg);
    out = time;
    return Read::Ok;
}

}  // namespace rush
