/*
 * Turns plain structures and values into complete plat::CMsg messages, one function for each
 * message or pair of messages. Each function picks the message id, appends its fields in a fixed
 * order and returns the message by value, so no state is shared between calls. The messages that
 * carry a whole room go through the same record writer, which keeps a listed room and a changed
 * room byte for byte alike.
 */
#include "RoomMsgWriter.h"

#include <cstdio>

#include "MsgHelpers.h"

// The order and width of these writes are the record's format, as nothing in the message names a
// field. The second name and its house number follow only a non-zero flag.
void WriteRoomRecord(plat::CMsg& msg, const RoomListRecord& r) {
    CMsgWriteU8(msg, r.number);
    CMsgWriteU8(msg, r.state);
    msg << std::string(r.name);
    CMsgWriteU8(msg, r.kind);
    CMsgWriteU32(msg, r.orderValue);
    CMsgWriteU8(msg, r.password);
    CMsgWriteU8(msg, r.device);
    CMsgWriteU8(msg, r.specialMode);
    CMsgWriteU8(msg, r.mode);
    CMsgWriteU8(msg, r.subMode);
    CMsgWriteU8(msg, r.players);
    CMsgWriteU8(msg, r.malePlayers);
    CMsgWriteU8(msg, r.seats);
    CMsgWriteU32(msg, r.value);
    CMsgWriteU8(msg, r.level);
    CMsgWriteU8(msg, r.secondNameFlag);
    if (r.secondNameFlag != 0) {
        CMsgWriteU8(msg, r.houseNumber);
        msg << std::string(r.secondName);
    }
}

plat::CMsg RoomListMsg(const std::vector<RoomListRecord>& rooms, bool more) {
    plat::CMsg msg(2003);
    CMsgWriteU32(msg, static_cast<uint32_t>(rooms.size()));
    CMsgWriteU8(msg, more ? 1 : 0);
    for (const RoomListRecord& room : rooms) WriteRoomRecord(msg, room);
    return msg;
}

plat::CMsg RoomRecordMsg(uint16_t id, const RoomListRecord& room) {
    plat::CMsg msg(id);
    WriteRoomRecord(msg, room);
    return msg;
}

plat::CMsg RoomStateMsg(uint8_t number, uint8_t players, uint8_t males, uint8_t seats) {
    plat::CMsg msg(2009);
    CMsgWriteU8(msg, number);
    CMsgWriteU8(msg, players);
    CMsgWriteU8(msg, males);
    CMsgWriteU8(msg, seats);
    return msg;
}

plat::CMsg RoomRemoveMsg(uint8_t number) {
    plat::CMsg msg(2007);
    CMsgWriteU8(msg, number);
    return msg;
}

// The code is written only for a refusal: (0, 5) gives one word, (1, 5) gives two.
plat::CMsg IntoRoomAckMsg(int32_t result, int32_t code) {
    plat::CMsg msg(3003);
    CMsgWriteU32(msg, static_cast<uint32_t>(result));
    if (result != 0) CMsgWriteU32(msg, static_cast<uint32_t>(code));
    return msg;
}

plat::CMsg CreateRoomAckMsg(int32_t result) {
    plat::CMsg msg(2005);
    CMsgWriteU32(msg, static_cast<uint32_t>(result));
    return msg;
}

// Half the players, rounded down, count as male: 5 players give 2. snprintf cuts a name that is
// too long and still ends it with a zero; name must not be null.
RoomListRecord MakeRoom(uint8_t number, const char* name, uint8_t state, uint8_t players, uint8_t seats) {
    RoomListRecord room;
    room.number = number;
    room.state = state;
    std::snprintf(room.name, sizeof room.name, "%s", name);
    room.players = players;
    room.malePlayers = players / 2;
    room.seats = seats;
    return room;
}

plat::CMsg RoomInfoAckMsg(const RoomInfoRecord& r) {
    plat::CMsg msg(CRoomInFormationDlg::MSG_ROOM_INFO_ACK);
    msg << r.result;
    if (r.result != 0) return msg;
    msg << r.roomName << r.state << r.family << r.altNameFlag;
    if (r.altNameFlag != 0) msg << r.altNameByte << r.altName;
    msg << r.playMode << r.noteMode << r.players << r.places << r.spectators << r.spectatorPlaces << r.musicId
        << r.difficulty << r.songFlag;
    // Bounded by MAX_PLAYERS too, so a larger playerCount can't read past the list.
    for (int i = 0; i < r.playerCount && i < RoomInfoRecord::MAX_PLAYERS; ++i)
        msg << r.list[i].gender << r.list[i].name << r.list[i].level;
    return msg;
}

plat::CMsg CreateRoomMsg(const std::string& name, const std::string& password, uint8_t mode, uint8_t house,
                         bool wedding) {
    // For a wedding, mode and house are ignored and two 32-bit words take the place of the two
    // bytes.
    plat::CMsg msg(2004);
    msg << name << password;
    if (wedding)
        msg << uint32_t{4} << uint32_t{1};
    else
        msg << mode << house;
    return msg;
}
