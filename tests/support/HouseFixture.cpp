#include "HouseFixture.h"

void WriteHouseMember(plat::CMsg& msg, const HouseMemberFields& m) {
    msg << m.name << m.level << m.byteA << m.gender;
    msg << m.statusFlag << uint8_t{12} << uint8_t{13} << uint8_t{0x80};  // three player bytes, motion byte
    msg << m.seatByteA << uint8_t{42} << int32_t{43} << int32_t{44} << int32_t{45};
    msg << uint8_t{46} << m.familyName << uint16_t{47} << uint8_t{48};
    msg << int32_t{49} << int32_t{50} << int32_t{51} << uint8_t{52} << m.famePoints;
    msg << int32_t{53} << int32_t{54} << int32_t{55} << uint8_t{56} << uint8_t{57};
    for (int32_t part : m.baseParts) msg << part;
    msg << static_cast<int32_t>(m.worn.size());
    for (int32_t id : m.worn) msg << id;
    msg << int32_t{m.pet ? 31 : -1};
    if (m.pet) {
        msg << std::string("宠物") << int32_t{1} << std::string("说明") << uint8_t{1} << uint8_t{4} << int32_t{5};
        msg << uint16_t{6} << uint16_t{7} << uint16_t{8} << uint8_t{9};
        for (int i = 0; i < 14; ++i) msg << int32_t{100 + i};
    }
    msg << int32_t{m.baby ? 61 : -1};
    if (m.baby) msg << std::string("宝宝") << int32_t{700} << uint8_t{2} << uint16_t{300} << uint8_t{4} << uint8_t{5};
    msg << m.byteB << static_cast<int32_t>(m.extras.size());
    for (const auto& [value, kind] : m.extras) msg << value << kind;
}

void WritePhoto(plat::CMsg& msg, int32_t base) {
    msg << uint8_t{1};
    for (int i = 0; i < 12; ++i) msg << base + i;
    msg << uint8_t{1} << uint8_t{0};
    msg << static_cast<uint32_t>(base + 20) << static_cast<uint32_t>(base + 21) << static_cast<uint32_t>(base + 22);
    for (int i = 0; i < 20; ++i) msg << base + 30 + i;
    for (int i = 0; i < 6; ++i) msg << static_cast<uint8_t>(i + 1);
}
