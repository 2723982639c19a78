#include "state/SharedReplies.h"

#include "MsgHelpers.h"
#include "platform/timer/Timer.h"
#include "store/ActPrizeCache.h"
#include "system/InstanceMgr.h"

void OnTimeSampleAck(plat::CMsg& msg) {
    uint32_t sample = 0, serverTime = 0;
    CMsgReadU32(msg, sample);
    CMsgReadU32(msg, serverTime);
    if (msg.IsBad()) return;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (plat::INormalTimer* timer = instances ? instances->GetNormalTimer() : nullptr) timer->PutTimeSample(sample, serverTime);
}

void OnActivityPrizeAck(plat::CMsg& msg) {
    if (CActPrizeCache* cache = CActPrizeCache::Instance()) cache->OnPrizeChunk(msg);
}
