/*
 * Appends one house member to a message. The fields carry no names, so their order and integer
 * types are the format itself; the constants spell out their type for that reason.
 */
#include "HouseMsgWriter.h"

void WriteHouseMember(plat::CMsg& msg, const HouseMemberFields& m) {
    msg << m.name << m.level << m.byteA << m.gender;
    msg << m.statusFlag << m.bodySize << m.skinTone << m.motionByte;
    msg << m.seatByteA << m.moveState << m.position[0] << m.position[1] << m.position[2];
    msg << uint8_t{46} << m.familyName << uint16_t{47} << uint8_t{48};
    msg << int32_t{49} << int32_t{50} << int32_t{51} << m.title << m.famePoints;
    msg << int32_t{53} << int32_t{54} << int32_t{55} << uint8_t{56} << m.place;
    for (int32_t part : m.baseParts) msg << part;
    msg << static_cast<int32_t>(m.worn.size());
    for (int32_t id : m.worn) msg << id;
    // Minus 1 stands for no pet, and its details are then left out entirely. The baby below
    // follows the same rule, and the lists put their count first.
    msg << int32_t{m.pet ? 31 : -1};
    if (m.pet) {
        msg << std::string("宠物") << int32_t{1} << std::string("说明") << uint8_t{1} << uint8_t{4} << int32_t{5};
        msg << uint16_t{6} << uint16_t{7} << uint16_t{8} << uint8_t{9};
        for (int i = 0; i < 14; ++i) msg << int32_t{100 + i};
    }
    msg << (m.baby ? m.babyId : int32_t{-1});
    if (m.baby) msg << std::string("宝宝") << int32_t{700} << uint8_t{2} << uint16_t{300} << uint8_t{4} << uint8_t{5};
    msg << m.byteB << static_cast<int32_t>(m.extras.size());
    for (const auto& [value, kind] : m.extras) msg << value << kind;
}

