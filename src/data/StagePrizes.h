// The prize list of the stage contest's five stages (4059): per stage a result and, when it is 0,
// the prize text. Read whole before anything is kept, so a message that ends early changes no
// prize; each text is cut on a character boundary to the room object's field.
#pragma once

#include <cstddef>
#include <string>

#include "platform/net/Msg.h"

class CRoomInfo;

struct StagePrizeList {
    static constexpr int STAGES = 5;
    static constexpr size_t TEXT_BYTES = 64;
    std::string texts[STAGES];
    bool given[STAGES] = {};
};

// False, with nothing usable, when the message ends before its last field.
bool ReadStagePrizes(plat::CMsg& msg, StagePrizeList& list);
// Stores the stages whose prize was given; the others keep their text.
void ApplyStagePrizes(const StagePrizeList& list, CRoomInfo& room);
