// The demo server's rainbow task, per client: the task's state (colour, accepted task, sub-task,
// stage) answered to the information request and changed by the accept, refresh, submit, reset,
// skip and keep requests; and the task's text tables for the demo folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

class CDemoRainbow {
public:
    // The answers to one request (63300-63314 even ids); false with `problem` set for a
    // malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    // (file name in the data pack, text) of the mission, single reward and colour reward tables.
    static std::vector<std::pair<std::string, std::string>> Tables();

    uint8_t Colour() const { return m_colour; }
    bool Accepted() const { return m_accepted != 0; }

private:
    uint8_t m_colour = 2;
    uint8_t m_accepted = 0;
    uint8_t m_mission = 0;
    uint8_t m_stage = 0;
    uint32_t m_bonus = 5;
    uint32_t m_red = 1;
    uint32_t m_minutes = 0;
};
