// The demo's star agency: the server's answers for the player's own agency (level 12, three stars
// with their wardrobe, one finished production to harvest, customers of every level), the agencies
// of the first two friends of a page and their studying stars and the demo folder's agency files (the
// five street scenes, the text tables).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DemoAgencyDialogs.h"
#include "DemoAgencyRecord.h"
#include "platform/net/Msg.h"

class CDemoAgency {
public:
    static constexpr uint32_t LEVEL = 12;
    static constexpr uint32_t HARVEST_STAR = 101;
    static constexpr uint32_t HARVEST_AMOUNT = 12;
    static constexpr uint32_t FRIEND_LEVEL = 22;
    static constexpr uint32_t FRIEND_HARVEST_STAR = 203;

    static std::vector<uint16_t> RequestIds();
    // The answers to an agency request; false for other ids. `problem` is set for a malformed one.
    bool Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);
    bool Harvested() const { return m_harvested; }

private:
    // The shelf list (63036, with its result) or, for id 0, the shelves alone.
    plat::CMsg Shelves(uint16_t id) const;
    // The facility dialogs' requests (DemoAgencyFacilities.cpp).
    bool HandleFacility(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    struct Production {
        uint32_t kind = 0, minutes = 0, output = 0, seconds = 0;
    };
    // Productions started in this session, by star.
    std::map<uint32_t, Production> m_productions;
    uint32_t m_mCoins = 9000;
    uint32_t m_report = 0;
    std::set<std::string> m_signed;
    uint32_t m_facilityLevels[3] = {2, 1, 1};
    bool m_upgrading[3] = {};
    uint32_t m_research = 0;  // from 1
    std::set<std::string> m_studying;
    bool m_harvested = false;
    bool m_friendTaken = false;
    uint32_t m_helps = 0;
    CDemoAgencyDialogs m_dialogs;
    // The star record's wardrobes, level-ups and contract ends.
    CDemoAgencyRecord m_record;
};

// Archive entries below "Datas\": the street scenes "ScnDodozStar_1.bin" to "_5.bin", their
// objects in "scene\Mapobj\DodozStar\", the stars' motions of "DodozStarMotion.bin" and the
// agency's text tables (levels 0 to 50).
std::vector<std::pair<std::string, std::string>> DemoAgencyPackFiles();
// The technologies of the demo's TechnologyEffect.txt, as many as the development list names.
uint32_t DemoAgencyTechnologyCount();
