/*
 * Writes message 2038 by streaming one struct's values in a fixed order. No field names or tags
 * are written here, so order and integer width are the format; a value added, dropped or widened
 * shifts all that follow. The optional blocks hang on the result, the family name, the baby id and
 * two flags.
 */
#include "PlayerDetailWriter.h"

plat::CMsg PlayerDetailMsg(const PlayerDetailFields& s) {
    plat::CMsg m(2038);
    m << s.result;
    // With a non-zero result the message holds that one value and nothing else.
    if (s.result != 0) return m;
    m << s.name << s.gender << s.partner << s.coupleKind << std::string() << uint32_t{0} << uint8_t{0} << s.partner2
      << uint32_t{50} << uint8_t{0} << s.title << s.fame << s.experience << s.gCoins << s.mCoins << s.charmPoints
      << s.charm << s.mvpPoints << s.mvpLevel << s.twtHidden << s.wins << s.losses << s.wins2 << s.losses2 << s.wins3
      << s.losses3;
    for (uint32_t j : s.judgements) m << j;
    m << s.body << uint8_t{0} << s.background << s.rankPoints << s.weekly << s.medals;
    for (uint32_t part : s.baseParts) m << part;
    m << static_cast<uint32_t>(s.worn.size());
    for (uint32_t id : s.worn) m << id;
    m << s.family;
    if (!s.family.empty()) m << uint16_t{7} << uint8_t{0} << s.familyContribution << s.familyMember << std::string();
    m << s.refuseBill << s.refuseInvite << s.infoPublic;
    if (s.personal) m << s.age << s.city << s.im << s.constellation;
    m << uint32_t{0};
    for (uint16_t mask : s.fragments) m << mask;
    m << s.miniDancerMinutes << s.luck << uint8_t{0} << uint8_t{0} << s.sendCount << uint32_t{0} << uint32_t{0}
      << uint32_t{0};
    // The count is one byte, so a sum of 256 wraps to 0. Two pets with extraPetCount 3 announce 5
    // while two entries follow.
    m << static_cast<uint8_t>(s.pets.size() + static_cast<size_t>(s.extraPetCount));
    for (const PlayerDetailPet& p : s.pets) {
        m << p.id << p.name << p.kind << std::string() << p.state << p.level << uint32_t{0} << uint16_t{50}
          << uint16_t{50} << uint16_t{10} << uint8_t{0};
        for (int k = 0; k < 13; ++k) m << uint32_t{0x7FFFFFFF};
        m << uint8_t{0} << uint32_t{0} << uint32_t{0};
    }
    m << s.babyId;
    // Only -1 leaves the block out; an id of 0 still writes it.
    if (s.babyId != -1) m << s.babyName << uint32_t{1100000} << uint8_t{2} << uint16_t{0} << uint8_t{0} << uint8_t{0};
    m << uint8_t{0} << uint32_t{0} << s.angelExperience << s.angelLevel << s.loveHouse;
    if (!s.tail) return m;
    m << uint32_t{0} << uint32_t{0} << s.statsHidden << uint32_t{0} << static_cast<uint32_t>(s.slots.size());
    for (const auto& [value, slot] : s.slots) m << value << slot;
    return m;
}
