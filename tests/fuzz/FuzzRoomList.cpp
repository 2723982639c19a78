// The channel's room messages read into the room table, as the hall and the lobby read them: a
// few messages with ids picked from the table's own, then a quick-enter search and the mode names
// of every room the views hold.
#include "FuzzMessages.h"
#include "RoomMsgWriter.h"
#include "data/RoomInfo.h"
#include "data/RoomList.h"
#include "data/RoomSearch.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kRoomFuzzIds[] = {2003, 2006, 2007, 2009, 2020, 2023, 2077, 2078, 2079};

void FuzzRoomListRun(const uint8_t* data, size_t size) {
    CRoomTable table([](const std::string& text) { return text; });
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRoomFuzzIds, [&](plat::CMsg& msg) {
        table.OnMessage(msg);
    }, 6);
    FindQuickEnterRoom(table, QuickEnterChoice{}, 10, {});
    for (const RoomListRecord& room : table.AllView())
        CRoomInfo::GetModeName(room.specialMode, room.mode, room.subMode, room.level, false);
}

FuzzSeeds FuzzRoomListSeeds() {
    RoomListRecord named = MakeRoom(3, "房间", 1, 2, 6);
    named.secondNameFlag = 1;
    named.houseNumber = 2;
    return {FuzzMessagePart(0, RoomListMsg({MakeRoom(1, "甲", 1, 1, 6), named}, false)),
            FuzzMessagePart(3, RoomStateMsg(1, 4, 2, 6)), FuzzMessagePart(2, RoomRemoveMsg(1)),
            FuzzMessagePart(4, RoomRecordMsg(2020, MakeRoom(7, "乙", 2, 6, 6)))};
}

LUMEN_FUZZ_TARGET(FuzzRoomListRun, FuzzRoomListSeeds);

}  // namespace
