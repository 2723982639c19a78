/*
 * Keeps the kind and growth stage of each pot in one small table and builds the replies that show
 * or change it. Member and PlantList read that table, Plant fills an empty pot at stage 1, and
 * Water raises the stage until it reaches 3. Kind and Stage answer 0 for a pot number outside the
 * table, and a kind of 0 marks an empty pot throughout. Sit touches no pot and just reports a
 * place.
 */
#include "DemoLoveHouse.h"

void CDemoLoveHouse::Reset() {
    // Clears all six slots first, so nothing planted earlier survives a reset.
    m_pots = {};
    m_pots[0] = {3, 1};
    m_pots[1] = {9, 3};
}

MemberBlockFields CDemoLoveHouse::Member() const {
    MemberBlockFields member;
    member.kind = HOUSE_KIND;
    member.roomId = HOUSE_ID;
    member.text = "爱的小屋";
    member.intA = member.intB = 0;
    for (uint8_t pot = 1; pot <= 6; ++pot)
        if (Kind(pot) != 0) member.pots.push_back({pot, Kind(pot), Stage(pot)});
    // The residents' photo hangs in the house.
    member.plant = true;
    member.demoPhoto = true;
    return member;
}

plat::CMsg CDemoLoveHouse::PlantList() const {
    plat::CMsg msg(13042);
    // The count goes out ahead of the rows, so it is taken in a pass of its own with the same test
    // the row loop skips by.
    uint32_t count = 0;
    for (uint8_t pot = 1; pot <= 6; ++pot) count += Kind(pot) != 0;
    msg << int32_t{0} << count;
    for (uint8_t pot = 1; pot <= 6; ++pot) {
        if (Kind(pot) == 0) continue;
        // A growing plant wants water; a ripe one wants nothing.
        msg << pot << Kind(pot) << Stage(pot) << uint32_t{10u * Stage(pot)} << uint8_t{0} << uint8_t{0} << uint8_t{0}
            << uint8_t{Stage(pot) < 3 ? uint8_t{1} : uint8_t{0}};
    }
    // The plant sheets, full price, entry 9 not free, the plain pots.
    msg << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0};
    return msg;
}

std::vector<plat::CMsg> CDemoLoveHouse::Plant(uint8_t kind, uint8_t pot, uint8_t payType) {
    std::vector<plat::CMsg> out;
    plat::CMsg ack(13040);
    // Kind 11 is not accepted directly; it comes from 255 below.
    const bool sold = (kind >= 1 && kind <= 10) || kind == 255 || (kind >= 17 && kind <= 18);
    // Kind gives 0 for a pot out of range too, so the range test must stand by itself to protect
    // the write to m_pots.
    if (!sold || pot < 1 || pot > POTS || Kind(pot) != 0) {
        ack << int32_t{sold ? -2 : -1};
        out.push_back(std::move(ack));
        return out;
    }
    const uint8_t grown = kind == 255 ? 11 : kind;
    m_pots[pot - 1] = {grown, 1};
    const uint32_t cost = payType == 255 ? 0 : SEED_PRICE;
    ack << int32_t{0} << pot << grown << uint8_t{1} << uint32_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0}
        << uint8_t{1} << cost << payType << uint8_t{0};
    out.push_back(std::move(ack));
    plat::CMsg sprout(13062);
    sprout << pot << grown << uint8_t{1} << uint32_t{0} << uint32_t{0} << uint8_t{0} << uint8_t{0};
    out.push_back(std::move(sprout));
    return out;
}

std::vector<plat::CMsg> CDemoLoveHouse::Water(uint8_t pot, const std::string& player) {
    std::vector<plat::CMsg> out;
    // An out-of-range pot has kind 0 and is refused here, which also keeps the index below in
    // bounds.
    if (Kind(pot) == 0 || Stage(pot) >= 3) {
        plat::CMsg refused(13044);
        refused << int32_t{-3};
        out.push_back(std::move(refused));
        return out;
    }
    // Saved before the write because 13062 carries both stages: a pot at stage 1 is sent as stage
    // 2, value 20, previous 1.
    const uint8_t previous = Stage(pot);
    m_pots[pot - 1][1] = static_cast<uint8_t>(previous + 1);
    plat::CMsg done(13044);
    done << int32_t{0} << pot << uint8_t{3} << uint32_t{10} << uint32_t{1} << uint8_t{0} << uint8_t{1} << uint8_t{0}
         << uint8_t{0};
    out.push_back(std::move(done));
    plat::CMsg grown(13062);
    grown << pot << Kind(pot) << Stage(pot) << uint32_t{10u * Stage(pot)} << uint32_t{0} << previous << uint8_t{0};
    out.push_back(std::move(grown));
    plat::CMsg line(13073);
    line << player << pot;
    out.push_back(std::move(line));
    return out;
}

std::vector<plat::CMsg> CDemoLoveHouse::Sit(bool sofa, const std::string& player) const {
    const uint8_t place = sofa ? 3 : 0;
    std::vector<plat::CMsg> out;
    plat::CMsg ack(4124);
    ack << int32_t{0} << place;
    out.push_back(std::move(ack));
    plat::CMsg seen(4127);
    seen << player << place;
    out.push_back(std::move(seen));
    return out;
}
