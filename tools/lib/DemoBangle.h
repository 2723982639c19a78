// The demo server's bangles of other players: the counts, the bangle of a category at an index,
// the equipped display box and the list of recent bangle gifts. Every player has the same
// collection, so any name the client shows can be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// The display boxes the demo's players have equipped.
std::vector<uint32_t> DemoBangleBoxes();

class CDemoBangle {
public:
    // The answers to one request (15004, 15032, 15034, 15036); false with `problem` set for a
    // malformed one.
    static bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);
    // Entries of a category (1, else 0) of every demo player.
    static uint32_t CategoryCount(uint32_t category);
};

// The demo player's own bangle workshop (15000-15031, 15038): a shop of three bangles and two
// boxes, three workshop bangles at several stages of forging, the finished bangles of both
// categories and two owned display boxes. A second bangle purchase is refused, as the server does
// while the last one is not given away.
class CDemoBangleWorkshop {
public:
    struct Bangle {
        uint32_t bangleId;
        std::string engraving;
        uint32_t progress;
        uint32_t claimed0, claimed1, secondReward;
    };

    CDemoBangleWorkshop();
    static bool Handles(uint16_t id);
    // False with `problem` set for a malformed request.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    const std::vector<Bangle>& Workshop() const { return m_workshop; }
    const std::vector<uint32_t>& Boxes() const { return m_boxes; }
    uint32_t EquippedBox() const { return m_equippedBox; }

private:
    std::vector<Bangle> m_workshop;
    std::vector<uint32_t> m_boxes;
    uint32_t m_equippedBox = 0;
    uint32_t m_givenAway = 0;
};

// Every picture of the "BangleSystem\" set the workshop shows, by animation name: each kind's
// three forging stages and shop title, each box in the shop, on its page and open, and the fixed
// pictures; each with its pixels.
struct DemoBanglePicture {
    std::string animation;
    std::vector<uint32_t> pixels;
    uint32_t width, height;
};
std::vector<DemoBanglePicture> DemoBangleWorkshopPictures();
