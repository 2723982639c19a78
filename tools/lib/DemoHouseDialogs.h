// What the demo world gives the house dialogs: the outfit split's table "AvatarDepart.txt" and the
// server's answer to a split.
#pragma once

#include <string>

#include "platform/net/Msg.h"

// Rows 0 to 20, one per part type, each with four lines about splitting that kind of outfit.
std::string DemoAvatarDepartTable();
// 2144 for a split of `itemId`: three materials, the wings twice.
plat::CMsg DemoWardrobeActionAck(uint32_t itemId);
