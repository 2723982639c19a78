// The demo server's VIP answers: every player's VIP level (the own player starts at level 2,
// others by their name), the time-limited offer, the upgrade price and the upgrade of the own
// level by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoVip {
public:
    static constexpr int32_t kOwnStartLevel = 2;
    static constexpr int32_t kOfferPrice = 990;

    // The answers to one request (17000, 17002, 17004, 17010) of the player `ownName`; false with
    // `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);

    int32_t OwnLevel() const { return m_ownLevel; }
    // The level the demo gives a player other than the own one (0 to 9).
    static int32_t LevelOf(const std::string& name);
    static int32_t PriceOf(int32_t level) { return 1000 * (level + 1); }

private:
    int32_t m_ownLevel = kOwnStartLevel;
};
