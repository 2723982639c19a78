#include "state/SharedReplies.h"

#include "MsgHelpers.h"
#include "store/ActPrizeCache.h"
#include "system/InstanceMgr.h"

uint32_t OnTimeSampleAck(IState*, plat::CMsg& msg) {
    uint32_t clientValue = 0, serverTime = 0;
    CMsgReadU32(msg, clientValue);
    CMsgReadU32(msg, serverTime);
    if (msg.IsBad()) return 0;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::INormalTimer* timer = instances ? instances->GetNormalTimer() : nullptr;
    return timer ? timer->PutTimeSample(clientValue, serverTime) : 0;
}

void OnActivityPrizeAck(IState*, plat::CMsg& msg) {
    // The transfer lives in the cache, so it goes on across a change of state.
    if (CActPrizeCache* prizes = CActPrizeCache::Instance()) prizes->OnPrizeChunk(msg);
}
