// The love house's member block (13006 and 13007) written field by field, for the tests and the
// demo server's love house.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

struct HouseMemberFields {
    std::string name = "伴侣";
    uint16_t level = 21;
    uint8_t byteA = 3;
    uint8_t gender = 1;
    uint8_t statusFlag = 11;  // decides where the player manager lists a new record
    uint8_t bodySize = 12;    // body height kind: 0 to 4, or a height of its own
    uint8_t skinTone = 13;    // 0 the default skin, 1 to 4 the other tones
    uint8_t seatByteA = 41;  // the facing
    uint8_t moveState = 42;
    int32_t position[3] = {43, 44, 45};  // x, y, z: 32-bit floats bit for bit
    uint8_t motionByte = 0x80;
    uint8_t title = 52;
    std::string familyName = "家族";
    int32_t famePoints = 77;
    int32_t baseParts[4] = {9102, 9103, 9104, 9106};  // slots 1, 2, 3 and 5
    std::vector<int32_t> worn = {};
    bool pet = true;
    bool baby = true;
    int32_t babyId = 61;  // 1100000 and 1100001 are the figures the client draws
    uint8_t byteB = 9;
    uint8_t place = 57;  // the sofa or bed place 0-7 the member sits on; anything else stands
    std::vector<std::pair<int32_t, uint8_t>> extras = {{501, 1}, {506, 6}, {777, 7}};
};

void WriteHouseMember(plat::CMsg& msg, const HouseMemberFields& m);
