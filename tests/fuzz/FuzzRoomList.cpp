// The channel's room messages read into the room table, as the hall and the lobby read them: a
// few messages with ids picked from the table's own, then a quick-enter search and the mode names
// of every room the views hold.
#include <iterator>

#include "FuzzTarget.h"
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
    for (int n = 0; n < 6 && !in.Empty(); ++n) {
        const uint16_t id = kRoomFuzzIds[in.Byte() % std::size(kRoomFuzzIds)];
        const std::string payload = n < 5 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        table.OnMessage(msg);
    }
    FindQuickEnterRoom(table, QuickEnterChoice{}, 10, {});
    for (const RoomListRecord& room : table.AllView())
        CRoomInfo::GetModeName(room.specialMode, room.mode, room.subMode, room.level, false);
}

FuzzSeeds FuzzRoomListSeeds() {
    auto one = [](uint8_t pick, plat::CMsg body) {
        body.Clear();
        const std::string payload(reinterpret_cast<const char*>(body.GetPayload()), body.GetPayloadSize());
        return std::string(1, static_cast<char>(pick)) + FuzzU16(static_cast<uint16_t>(payload.size())) + payload;
    };
    RoomListRecord named = MakeRoom(3, "房间", 1, 2, 6);
    named.secondNameFlag = 1;
    named.houseNumber = 2;
    return {one(0, RoomListMsg({MakeRoom(1, "甲", 1, 1, 6), named}, false)), one(3, RoomStateMsg(1, 4, 2, 6)),
            one(2, RoomRemoveMsg(1)), one(4, RoomRecordMsg(2020, MakeRoom(7, "乙", 2, 6, 6)))};
}

LUMEN_FUZZ_TARGET(FuzzRoomListRun, FuzzRoomListSeeds);

}  // namespace
