// The plant list answer (13042) read whole: the love-house data keeps the plants of its six
// pots, the social screens keep the same answer in the garden store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {
class CMsg;
}

struct PlantListEntry {
    uint8_t slot = 0;  // 1 to 6
    uint8_t kind = 0;
    uint8_t secondByte = 0;
    uint32_t value = 0;
    uint8_t needs[4] = {};
    uint32_t extraValue = 0;
    uint8_t lastByte = 0;
};

struct PlantListAck {
    int32_t result = 0;  // anything but 0 is a refusal, which carries nothing more
    std::vector<PlantListEntry> plants;
    uint8_t trailing[4] = {};
    uint8_t storeByte = 0;
};

// False (the message bad) when the answer ends early or its count is impossible.
bool ReadPlantListAck(plat::CMsg& msg, PlantListAck& ack);
