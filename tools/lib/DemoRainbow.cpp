/*
 * Plays the server side of the rainbow task. A switch on the request id reads the body, lets
 * DemoMessageEnds reject a malformed one, then updates the member state and appends one answer
 * whose id is the request's plus one. A refused request still returns true and carries a negative
 * result; false means a malformed body or an unknown id, and nothing is appended then. The state
 * stays in the object between calls, so an accept decides what later sub-task and refresh requests
 * get. The text tables are built apart from that state.
 */
#include "DemoRainbow.h"

#include "DemoMessageEnd.h"

namespace {

// Writes the result code first, because the success cases append their further fields behind it.
plat::CMsg RainbowResult(uint16_t id, int32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return msg;
}

}  // namespace

bool CDemoRainbow::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 63300: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg info(63301);
        // The field widths follow the member types, so changing a member's type also changes this
        // message.
        info << int32_t{0} << m_colour << m_accepted << m_mission << m_stage << m_bonus << m_red << m_minutes;
        out.push_back(std::move(info));
        return true;
    }
    case 63302: {
        uint8_t colour = 0;
        msg >> colour;
        // The end check comes before any member is touched, so a malformed request leaves the task
        // as it was.
        if (!DemoMessageEnds(msg, problem)) return false;
        // The colour is compared first: a request with an outdated colour gets -2 even while a
        // task is accepted, and -3 needs a matching colour.
        if (colour != m_colour || m_accepted) {
            out.push_back(RainbowResult(63303, colour != m_colour ? -2 : -3));
            return true;
        }
        m_accepted = 1;
        m_mission = 0;
        m_stage = 0;
        plat::CMsg ack = RainbowResult(63303, 0);
        ack << m_colour;
        out.push_back(std::move(ack));
        return true;
    }
    case 63304: {
        uint8_t colour = 0, fast = 0, mission = 0;
        msg >> colour >> fast >> mission;
        if (!DemoMessageEnds(msg, problem)) return false;
        if (!m_accepted) {
            out.push_back(RainbowResult(63305, -6));
            return true;
        }
        // The sub-task number is worked out from the request, not from the stored one: mission 4
        // without fast stores 5, while any non-zero fast jumps straight to 20.
        m_mission = fast ? 20 : static_cast<uint8_t>(mission + 1);
        plat::CMsg ack = RainbowResult(63305, 0);
        ack << m_colour << fast << m_mission;
        out.push_back(std::move(ack));
        return true;
    }
    case 63306:
        if (!DemoMessageEnds(msg, problem)) return false;
        // Colour goes to 0 here, not back to the 2 a new object starts with; bonus, red and
        // minutes keep their values.
        m_colour = m_accepted = m_mission = m_stage = 0;
        out.push_back(RainbowResult(63307, 0));
        return true;
    case 63308: {
        uint32_t kind = 0;
        msg >> kind;
        if (!DemoMessageEnds(msg, problem)) return false;
        if (m_accepted || kind > 2) {
            out.push_back(RainbowResult(63309, m_accepted ? -3 : -8));
            return true;
        }
        // Colour stops at 6, the index of the last of the seven colour rows in Tables; a refresh
        // at 6 still succeeds and sets the minutes again.
        if (m_colour < 6) ++m_colour;
        m_minutes = 10;
        plat::CMsg ack = RainbowResult(63309, 0);
        ack << static_cast<uint8_t>(kind) << m_colour << m_bonus << m_minutes;
        out.push_back(std::move(ack));
        return true;
    }
    case 63310:
        if (!DemoMessageEnds(msg, problem)) return false;
        m_minutes = 0;
        out.push_back(RainbowResult(63311, 0));
        return true;
    case 63312:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(RainbowResult(63313, 0));
        return true;
    case 63314: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg info(63315);
        info << m_minutes;
        out.push_back(std::move(info));
        return true;
    }
    default:
        problem = "not a rainbow task request";
        return false;
    }
}

std::vector<std::pair<std::string, std::string>> CDemoRainbow::Tables() {
    // Colour rows: G, M, male and female item counts, chance, free bonus, G price, G bonus,
    // M price, M bonus, female and male item texts.
    static const char* const kColourRows[] = {
        "1000 0 0 0 90 0 500 5 10 10 无 无",          "2000 0 0 0 80 0 800 5 15 10 无 无",
        "3000 0 1 1 70 0 1000 5 20 10 粉色发夹 蓝色领带", "4000 10 0 0 60 0 1500 5 25 10 无 无",
        "5000 20 1 1 50 0 2000 5 30 10 彩虹裙 彩虹衫",   "6000 30 0 0 40 0 3000 5 40 10 无 无",
        "8000 50 1 1 30 0 0 0 0 0 七彩翅膀 七彩翅膀"};
    std::string colours, singles, missions;
    for (const char* row : kColourRows) colours += std::string(row) + "\r\n";
    // Row 7, for example, has 100 + 350 = 450 as its first number, and its mission asks for 7 % 3
    // + 1 = 2 songs at level 5 + 7 / 4 = 6.
    for (int i = 0; i < 20; ++i) {
        singles += std::to_string(100 + 50 * i) + " 0 0 0 无 无\r\n";
        missions += "完成" + std::to_string(i % 3 + 1) + "首等级不低于" + std::to_string(5 + i / 4) + "级的歌曲\r\n";
    }
    return {{"RainbowHortationColor.txt", colours},
            {"RainbowHortationSingle.txt", singles},
            {"RainbowMission.txt", missions}};
}
