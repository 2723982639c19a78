// The room information answer (2085) as the room information dialog reads it, and the texts it
// would show for what was read.
#include "FuzzMessages.h"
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
    return {FuzzPayload(RoomInfoAckMsg(room)), FuzzPayload(RoomInfoAckMsg(named)),
            FuzzPayload(RoomInfoAckMsg(RoomInfoRecord{}))};
}

LUMEN_FUZZ_TARGET(FuzzRoomInfoRun, FuzzRoomInfoSeeds);

}  // namespace
