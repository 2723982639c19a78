// The contest lobby's stage prize list (4059) read and applied to the room object.
#include "FuzzMessages.h"
#include "data/RoomInfo.h"
#include "data/StagePrizes.h"
#include "platform/net/Msg.h"

namespace {

// The whole input is the payload, with no pick byte or length. The list is applied only after a
// successful read, to a room made for this input alone.
void FuzzStagePrizesRun(const uint8_t* data, size_t size) {
    plat::CMsg msg(4059);
    msg.WriteData(data, size);
    msg.Clear();
    StagePrizeList list;
    CRoomInfo room;
    if (ReadStagePrizes(msg, list)) ApplyStagePrizes(list, room);
}

FuzzSeeds FuzzStagePrizesSeeds() {
    plat::CMsg full(4059);
    for (int stage = 0; stage < 5; ++stage) {
        // The third stage has only -1 and no text, so one seed covers both forms of an entry.
        if (stage == 2)
            full << int32_t{-1};
        else
            full << int32_t{0} << std::string("奖品");
    }
    full.Clear();
    return {FuzzPayload(full)};
}

LUMEN_FUZZ_TARGET(FuzzStagePrizesRun, FuzzStagePrizesSeeds);

}  // namespace
