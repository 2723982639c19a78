// The demo love house: a house room of the first kind with two planted pots and an empty one,
// which answers the love-house room's garden (under the plant sheets), planting, watering and
// sitting requests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "RoomJoinWriter.h"
#include "platform/net/Msg.h"

// The channel's room number of the love house (after the arrow room and the created room).
constexpr uint8_t DEMO_LOVE_HOUSE_ROOM = 9;

class CDemoLoveHouse {
public:
    static constexpr int32_t HOUSE_ID = 31;
    static constexpr uint8_t HOUSE_KIND = 1;

    CDemoLoveHouse() { Reset(); }
    static constexpr uint8_t POTS = 3;  // the pots of the first kind's scene
    static constexpr uint32_t SEED_PRICE = 100;

    // The pots as the house starts: an apple tree growing in pot 1, a ripe peach tree in pot 2,
    // pot 3 empty.
    void Reset();
    // The member block of the house room's join answer.
    MemberBlockFields Member() const;
    // 13042 in the room's layout: the kept pots under the plant sheets.
    plat::CMsg PlantList() const;
    // 13039: a seed into an empty pot (13040 with the pot and the price, 13062 the sprout); the
    // random seed (255) grows a banana tree. A taken pot or one the scene lacks is refused
    // (13040 -2), a kind the house does not sell too (-1).
    std::vector<plat::CMsg> Plant(uint8_t kind, uint8_t pot, uint8_t payType);
    // 13043 with care code 4: the pot grows a stage (13044 watering done, 13062 the new stage,
    // 13073 the watering line); a pot without a growing plant is refused (13044 -3).
    std::vector<plat::CMsg> Water(uint8_t pot, const std::string& player);
    // 4123: the player sits on the sofa's first place (3) or the bed's first place (0).
    std::vector<plat::CMsg> Sit(bool sofa, const std::string& player) const;
    uint8_t Kind(uint8_t pot) const { return pot >= 1 && pot <= 6 ? m_pots[pot - 1][0] : 0; }
    uint8_t Stage(uint8_t pot) const { return pot >= 1 && pot <= 6 ? m_pots[pot - 1][1] : 0; }

private:
    std::array<std::array<uint8_t, 2>, 6> m_pots{};  // kind, stage
};
