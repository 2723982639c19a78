// The server's room messages of a channel, written field by field: the room list in parts
// (2003), a room added or changed (2006, 2020), counts (2009), and the answers to joining (3003)
// and creating (2005) a room. Used by the demo server and the hall's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/RoomList.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "platform/net/Msg.h"

void WriteRoomRecord(plat::CMsg& msg, const RoomListRecord& room);
// 2003: `rooms` with the more-follows byte.
plat::CMsg RoomListMsg(const std::vector<RoomListRecord>& rooms, bool more);
// 2006 (added) or 2020 (changed).
plat::CMsg RoomRecordMsg(uint16_t id, const RoomListRecord& room);
// 2009: the players, male players and seats of a room.
plat::CMsg RoomStateMsg(uint8_t number, uint8_t players, uint8_t males, uint8_t seats);
// 2007: the room is gone.
plat::CMsg RoomRemoveMsg(uint8_t number);
// 3003: 0 entered; otherwise the refusal code follows.
plat::CMsg IntoRoomAckMsg(int32_t result, int32_t code);
// 2005.
plat::CMsg CreateRoomAckMsg(int32_t result);
// 2085: the room information answer (the record's first `playerCount` players).
plat::CMsg RoomInfoAckMsg(const RoomInfoRecord& record);
// 2004 as the room creation dialog sends it: a mode and a house byte, or the wedding's two words.
plat::CMsg CreateRoomMsg(const std::string& name, const std::string& password, uint8_t mode, uint8_t house,
                         bool wedding = false);
// A waiting room with a name, its mode and counts.
RoomListRecord MakeRoom(uint8_t number, const char* name, uint8_t state, uint8_t players, uint8_t seats);
