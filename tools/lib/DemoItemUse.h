// The demo server's answers to the item bag's uses: a use of an item the demo bag holds succeeds
// (an unknown one is refused), a deletion is confirmed, and the bag space can be bought once
// before the bag counts as full.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoItemUse {
public:
    static constexpr uint32_t kSpaceKind = 400;
    static constexpr uint32_t kSpaceCost = 1000;
    static constexpr uint16_t kSpaceStep = 8;
    static constexpr uint16_t kStartCapacity = 48;
    static constexpr uint16_t kMaxCapacity = 56;

    // The answers to one request (7002, 7008, 7019); false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id) { return id == 7002 || id == 7008 || id == 7019; }

    uint16_t Capacity() const { return m_capacity; }

private:
    uint16_t m_capacity = kStartCapacity;
};
