// The demo server's answers to the profile's pages: achievements (the own player equips and takes
// them off), the own player's honours and their equip bar, the VIP notice (the own player is the
// VIP), the emblem list, the fragment merge, the angel values and the zodiac with its stars,
// trials and summons. The own player and every other player each have a fixed set.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DemoProfileMore.h"
#include "platform/net/Msg.h"

class CDemoProfilePages {
public:
    // "Effort.txt" of the demo folder: thirteen achievements at positions 0-12.
    static std::string EffortTable();
    // The icon items of the achievements and honours with their pictures (folder "Item2D_Pack\").
    static std::vector<std::pair<int32_t, std::string>> IconPictures();
    // The honours the own player owns (ids of "HonourInfo.txt").
    static std::vector<int32_t> OwnHonours();
    // Emblem kinds of the list sent for the own player (eleven, one page and one more).
    static constexpr int kOwnEmblems = 11;
    // The zodiac's progress bytes of a sign (255: no star) for the own player or another one.
    static uint8_t SignProgress(bool own, int sign);

    static bool Handles(uint16_t id);
    // True when the request is the profile pages' (`out` the answers, `problem` why none came);
    // another player's honour list is left to the social answers.
    bool Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);

private:
    struct Achievement {
        uint32_t id;
        uint8_t slot;
    };
    plat::CMsg AchievementList(bool own) const;
    plat::CMsg Zodiac(const std::string& name, bool own) const;

    CDemoProfileMore m_more;
    std::vector<Achievement> m_own{{0, 1}, {1, 0}, {20, 0}, {21, 0}, {40, 0}};
    std::vector<std::pair<int32_t, uint8_t>> m_honours;  // the own player's honours and their equip flag
    bool m_honoursSet = false;
    uint8_t m_lit[12] = {};
    bool m_litSet = false;
    uint8_t m_guardian = 255;
};
