// The flowerpot of the demo player's own house: the garden answer in the own house's layout, and
// planting, care, the mini-game results, harvest, removal and the claim of the pot's product.
//
// The hall and the own house both ask for the garden with flag 1 and different answers in mind;
// the own house is known by its entry (the record, the bag, then the garden, in a row), the hall by
// its first arrival (an item use, the bag, then the garden). The other plant requests carry the
// house flag, 1 in the own house.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoHomePot {
public:
    static constexpr uint8_t OWN_POT = 1;
    // The care codes of the care request and answer.
    static constexpr uint8_t CARE_INSECTS = 1, CARE_AMUSE = 2, CARE_FERTILISE = 3, CARE_WATER = 4;
    // The flower a friend's plant gives the grow window's pick.
    static constexpr uint8_t FRIEND_FLOWER = 20;
    static constexpr uint32_t WATER_POINTS = 10, FERTILISE_POINTS = 20, GAME_POINTS = 10, CLAIM_AMOUNT = 3;

    // The ids Handle may answer.
    static std::vector<uint16_t> RequestIds();

    // Every request of the channel passes here first, answered or not: the own house's entry and
    // the hall's first arrival are told apart by the requests before the garden request.
    void Observe(uint16_t id);
    bool AtHome() const { return m_bAtHome; }
    // Creating or entering a room or the love house leaves the own house.
    void LeaveHome() { m_bAtHome = false; }

    // True when the request is the own house's (its answers in `out`; `problem` says why a
    // malformed one got none). A request of another screen is left unread for the others.
    bool Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);

    uint8_t Kind() const { return m_kind; }
    uint8_t Stage() const { return m_stage; }
    uint8_t Wetness() const { return m_wetness; }

    // The wetness a kind needs before it grows (the own house's four flowers by kind, 1 else).
    static uint8_t WetnessToGrow(uint8_t kind);

private:
    plat::CMsg List() const;
    plat::CMsg StageNotice(uint8_t previous) const;
    void Plant(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    void Care(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);
    void GameResult(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    void Harvest(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);
    void Remove(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    void Claim(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    plat::CMsg CareAck(uint8_t action, uint32_t points, const std::string& name) const;
    void Empty();

    bool m_bAtHome = false;
    uint16_t m_recent[2] = {};  // the two requests before the current one
    uint8_t m_kind = 0;         // 0 an empty pot
    uint8_t m_stage = 0;
    uint32_t m_growth = 0;
    uint8_t m_wetness = 0;
    uint8_t m_needs[4] = {255, 255, 255, 255};  // insects, unhappy, fertiliser, water
};
