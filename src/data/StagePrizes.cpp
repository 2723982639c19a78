/*
 * Reads the stages' prizes into a list and copies them to the room in a separate step.
 * ApplyStagePrizes does not check the list, so the caller must first see ReadStagePrizes return
 * true.
 */
#include "data/StagePrizes.h"

#include "MsgHelpers.h"
#include "data/RoomInfo.h"
#include "platform/core/Gbk.h"

bool ReadStagePrizes(plat::CMsg& msg, StagePrizeList& list) {
    for (int stage = 0; stage < StagePrizeList::STAGES; ++stage) {
        int32_t result = -1;
        CMsgReadU32(msg, result);
        // A non-zero result has no text behind it; the next stage's result follows directly.
        list.given[stage] = result == 0;
        if (result == 0) {
            std::string text;
            msg >> text;
            list.texts[stage] = plat::CutGbk(text, StagePrizeList::TEXT_BYTES);
        }
    }
    return !msg.IsBad();
}

void ApplyStagePrizes(const StagePrizeList& list, CRoomInfo& room) {
    for (int stage = 0; stage < StagePrizeList::STAGES; ++stage)
        if (list.given[stage]) room.stagePrizes[stage] = list.texts[stage];
}
