/*
 * Handles four server replies and passes each result on to something that outlives the call: the
 * game timer, the prize cache, a message box or the player manager. The singletons are looked up
 * anew on each call, and their part is skipped when they are null. Where fields are read here, the
 * bad flag is tested after a group of reads and before its values are used.
 */
#include "state/SharedReplies.h"

#include <iterator>

#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "platform/core/Time.h"
#include "state/social/SocialBox.h"
#include "store/ActPrizeCache.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

uint32_t OnTimeSampleAck(IState*, plat::CMsg& msg) {
    uint32_t clientValue = 0, serverTime = 0;
    CMsgReadU32(msg, clientValue);
    CMsgReadU32(msg, serverTime);
    // A sample of another size than its two values is damaged.
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        LOG_WARNING("OnTimeSampleAck", "time sample of " + std::to_string(msg.GetPayloadSize()) + " bytes dropped");
        return 0;
    }
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::INormalTimer* timer = instances ? instances->GetNormalTimer() : nullptr;
    // Without an instance manager or timer the sample is lost and the answer is 0, as for a
    // damaged one.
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
    // Tasks count from 1 and the table from 0: 5 reads entry 4, while 0 is refused before task - 1
    // could wrap.
    if (msg.IsBad() || task < 1 || task > std::size(kTaskTexts)) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(kTaskTexts[task - 1]);
    }
}

bool StoreRainbowTask(plat::CMsg& msg) {
    int32_t result = 1;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return false;
    if (result == -1) social::ShowBox(social::kBoxNotice, "数据库错误");
    // Only a result of 0 goes on to the data below; -1 has shown its notice, and other values end
    // here silently.
    if (result != 0) return false;
    uint8_t bytes[4] = {};
    int32_t values[3] = {};
    for (uint8_t& b : bytes) CMsgReadU8(msg, b);
    for (int32_t& v : values) CMsgReadU32(msg, v);
    CPlayerMgr* players = CPlayerMgr::Instance();
    // Tested after all seven reads and before the first store, so a message cut short leaves the
    // earlier task whole.
    if (msg.IsBad() || !players) return false;
    players->rainbowColour = bytes[0];
    players->rainbowByteB = bytes[1];
    players->rainbowMission = bytes[2];
    players->rainbowByteD = bytes[3];
    // The bonus percentage, the red count and the cool-down minutes; the refresh kind stays.
    players->rainbowBase = values[0];
    players->rainbowValue = values[1];
    players->rainbowTimeLimit = values[2];
    players->rainbowStartTime = plat::timeGetTime();
    return true;
}
