/*
 * Answers the promoter and codex requests from a student list, a point balance and the monster
 * values, all kept between requests. Handle reads the fields, checks that the message ends there,
 * and only then changes state or answers. A malformed request still returns true, with no answer
 * added; false means that the id belongs to somebody else.
 */
#include "DemoProfileMore.h"

#include <algorithm>

#include "DemoMessageEnd.h"

namespace {

// Indexed by amount - 1, so amount 3 costs 1500; the exchange type does not change the price.
constexpr uint32_t kDemoExchangeCosts[4] = {500, 1000, 1500, 2000};

}  // namespace

std::vector<int16_t> CDemoProfileMore::CodexValues() {
    // Monsters 1 and 2 are ready to be tamed, 3 is under way, 4 to 12 are discovered.
    std::vector<int16_t> values(23, -1);
    // The index is the monster number less one; monsters 13 to 23 keep the -1 of the fill.
    values[0] = 100;
    values[1] = 100;
    values[2] = 40;
    for (int i = 3; i < 12; ++i) values[static_cast<size_t>(i)] = 0;
    return values;
}

bool CDemoProfileMore::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    switch (id) {
    case 4500:
    case 4510:
    case 4518:
        if (!DemoMessageEnds(msg, problem)) return true;
        // The answer's id is the request's plus one, so 4510 is answered with 4511.
        out.push_back(plat::CMsg(static_cast<uint16_t>(id + 1)) << int32_t{0});
        return true;
    case 4508: {
        std::string name;
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        // The erase removes by name, and a list that has not shrunk means there was no such
        // student: result 1.
        const auto before = m_students.size();
        std::erase(m_students, name);
        out.push_back(plat::CMsg(4509) << int32_t{m_students.size() < before ? 0 : 1});
        return true;
    }
    case 4520: {
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg list(4521);
        list << int32_t{0} << uint32_t{m_studyPoints} << static_cast<uint32_t>(m_students.size());
        for (const std::string& s : m_students) list << s << std::string(s == "小蝶" ? "在线" : "离线");
        out.push_back(std::move(list));
        return true;
    }
    case 4522:
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(plat::CMsg(4523) << int32_t{0} << uint32_t{120} << uint32_t{3} << m_studyPoints
                                       << std::string("星光") << uint32_t{80});
        return true;
    case 4524: {
        uint8_t type = 0, amount = 0;
        msg >> type >> amount;
        if (!DemoMessageEnds(msg, problem)) return true;
        if (type < 1 || type > 4 || amount < 1 || amount > 4) {
            problem = "an exchange entry outside 1-4";
            return true;
        }
        const uint32_t cost = kDemoExchangeCosts[amount - 1];
        // This check also keeps the unsigned balance from wrapping. From 2600, amount 4 leaves
        // 600, after which amount 2 is refused.
        if (cost > m_studyPoints) {
            out.push_back(plat::CMsg(4525) << int32_t{1});
            return true;
        }
        m_studyPoints -= cost;
        out.push_back(plat::CMsg(4525) << int32_t{0} << m_studyPoints);
        return true;
    }
    case 4526:
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(plat::CMsg(4527) << int32_t{0} << m_studyPoints);
        return true;
    case 12309: {
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg codex(12310);
        for (int16_t v : m_codex) codex << v;
        out.push_back(std::move(codex));
        return true;
    }
    case 12307: {
        uint8_t number = 0;
        std::string name;
        msg >> number;
        // The name is optional, so it is read only when bytes are left after the number.
        if (msg.GetRemaining() != 0) msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        if (number < 1 || number > m_codex.size()) {
            out.push_back(plat::CMsg(12308) << int32_t{-1});
            return true;
        }
        // A tamed monster starts over; a named one must carry a name.
        int16_t& value = m_codex[number - 1u];
        // Values of 40 and -1 both give -2. A value of 100 gives 0 and is reset, so the same
        // request sent again gives -2.
        const int32_t result = value < 100 ? -2 : 0;
        if (result == 0) value = 0;
        out.push_back(plat::CMsg(12308) << result);
        return true;
    }
    default: return false;
    }
}
