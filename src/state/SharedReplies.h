// Replies that the lobby-type screens (the hall, the lobby, the contest lobby, the rooms) read
// the same way: the server's time sample and the activity prize list in pieces.
#pragma once

#include "platform/net/Msg.h"

// 2030: the server's answer to a time sample, for the game clock.
void OnTimeSampleAck(plat::CMsg& msg);
// 2089: a piece of the activity prize list, joined by the prize cache.
void OnActivityPrizeAck(plat::CMsg& msg);
