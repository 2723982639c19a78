// Love-house messages written field by field: the member block and the photo (the plant list
// comes from HallMsgWriter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HallMsgWriter.h"
#include "platform/net/Msg.h"

struct HouseMemberFields {
    std::string name = "伴侣";
    uint16_t level = 21;
    uint8_t byteA = 3;
    uint8_t gender = 1;
    uint8_t statusFlag = 11;  // decides where the player manager lists a new record
    uint8_t seatByteA = 41;
    std::string familyName = "家族";
    int32_t famePoints = 77;
    int32_t baseParts[4] = {9102, 9103, 9104, 9106};  // slots 1, 2, 3 and 5
    std::vector<int32_t> worn = {};
    bool pet = true;
    bool baby = true;
    uint8_t byteB = 9;
    std::vector<std::pair<int32_t, uint8_t>> extras = {{501, 1}, {506, 6}, {777, 7}};
};

void WriteHouseMember(plat::CMsg& msg, const HouseMemberFields& m);

// A photo block with the present flag 1; every value is `base` plus its position.
void WritePhoto(plat::CMsg& msg, int32_t base);
