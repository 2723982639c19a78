// The room information answer (2085) as the room information dialog reads it, and the texts it
// would show for what was read.
#include "FuzzTarget.h"
#include "RoomMsgWriter.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "platform/net/Msg.h"

namespace {

void FuzzRoomInfoRun(const uint8_t* data, size_t size) {
    plat::CMsg msg(CRoomInFormationDlg::MSG_ROOM_INFO_ACK);
    msg.WriteData(data, size);
    msg.Clear();
    RoomInfoRecord record;
    if (!ReadRoomInfoAck(msg, record)) return;
    std::string name;
    RoomInfoModeName(record.playMode, record.noteMode, name);
    for (int i = 0; i < record.playerCount; ++i) RoomInfoLevelText(record.list[i].level);
}

FuzzSeeds FuzzRoomInfoSeeds() {
    auto payload = [](plat::CMsg msg) {
        return std::string(reinterpret_cast<const char*>(msg.GetPayload()), msg.GetPayloadSize());
    };
    RoomInfoRecord room;
    room.result = 0;
    room.roomName = "房间";
    room.players = 2;
    room.playerCount = 2;
    room.list[0] = {"甲", 1, 65535};
    room.list[1] = {"乙", 0, 196};
    RoomInfoRecord named = room;
    named.altNameFlag = 1;
    named.altName = "别名";
    named.songFlag = 255;
    return {payload(RoomInfoAckMsg(room)), payload(RoomInfoAckMsg(named)), payload(RoomInfoAckMsg(RoomInfoRecord{}))};
}

LUMEN_FUZZ_TARGET(FuzzRoomInfoRun, FuzzRoomInfoSeeds);

}  // namespace
