// Server messages of the room's invitation and wings dialogs, as the demo server and the tests
// write them.
#pragma once

#include <cstdint>
#include <vector>

#include "LobbyMsgWriter.h"
#include "platform/net/Msg.h"

// 2011 as one part of the channel's player list; `more` non-zero when further parts follow.
plat::CMsg UserListPartMsg(const std::vector<UserListEntry>& entries, uint8_t more);
// 2119: the refusal of an invitation (-1 under level 10, -2 under 200 G coins).
plat::CMsg InviteAckMsg(int32_t result);
// 7032: the wing kinds the player owns.
plat::CMsg WingInfoMsg(const std::vector<uint32_t>& kinds);
// 7022: a wing's base item, level and growth.
plat::CMsg GrowTaskMsg(uint32_t baseItem, uint32_t level, uint32_t growth);
// 7034 (level tasks) or 7030 (the three bought tasks): the task states.
plat::CMsg TaskStatesMsg(uint16_t id, const std::vector<uint32_t>& states);
// 7024, 7026: a result; 7028 also the base item after a success.
plat::CMsg WingResultMsg(uint16_t id, int32_t result, uint32_t baseItem = 0);
