#include "state/SharedReplies.h"

#include <iterator>

#include "MsgHelpers.h"
#include "VogUIMgr.h"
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

void ShowChallengeTaskText(plat::CMsg& msg) {
    static const char* const kTaskTexts[] = {
        "完成自由模式下的2局歌曲等级大于等于10级 且不GAME OVER",
        "歌曲等级不低于8 然后P要699以上 且不GAME OVER",
        "歌曲等级不低于10 然后GOOD要599以上 且不GAME OVER",
        "BAD不少于50个 COOL不少100个 且不GAME OVER",
        "分数累积达到13318分 且不GAME OVER",
    };
    uint32_t task = 0;
    CMsgReadU32(msg, task);
    if (msg.IsBad() || task < 1 || task > std::size(kTaskTexts)) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(kTaskTexts[task - 1]);
    }
}
