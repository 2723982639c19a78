/*
 * Each of the four VIP requests gets one answer whose id is the request's plus one. The own level
 * is the only state: 17004 raises it, 17000 and 17010 read it, so answers depend on the order of
 * the requests. A payload that does not end where it should gets no answer.
 */
#include "DemoVip.h"

#include <bit>

#include "DemoMessageEnd.h"

// The same four ids as the cases of Handle; a new request has to be added to both.
bool CDemoVip::Handles(uint16_t id) { return id == 17000 || id == 17002 || id == 17004 || id == 17010; }

// Hashes the name's bytes to base 31, wrapping as unsigned, and keeps the last digit: "ab" gives
// 97 * 31 + 98 = 3105, so level 5. An empty name gives 0.
int32_t CDemoVip::LevelOf(const std::string& name) {
    uint32_t sum = 0;
    for (const char c : name) sum = sum * 31 + static_cast<unsigned char>(c);
    return static_cast<int32_t>(sum % 10);
}

bool CDemoVip::Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 17000: {
        std::string name;
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        const bool own = name == ownName;
        const int32_t level = own ? m_ownLevel : LevelOf(name);
        // Draw flag 1 (nothing to collect), the upgrade only for the own player below level 9, the
        // offer always running (flag 0).
        out.push_back(plat::CMsg(17001) << int32_t{0} << level << int32_t{1} << int32_t{own && level < 9 ? 1 : 0}
                                        << int32_t{0});
        return true;
    }
    case 17002:
        if (!DemoMessageEnds(msg, problem)) return false;
        // The float travels as its 32-bit pattern, not as a rounded number.
        out.push_back(plat::CMsg(17003) << int32_t{0} << int32_t{3} << int32_t{4} << int32_t{5} << int32_t{17}
                                        << std::bit_cast<uint32_t>(8.5f) << kOfferPrice);
        return true;
    case 17010:
        if (!DemoMessageEnds(msg, problem)) return false;
        // At level 9 the answer is status 1 without a price; at level 2 it is status 0 and 3000.
        if (m_ownLevel >= 9) out.push_back(plat::CMsg(17011) << int32_t{1});
        else out.push_back(plat::CMsg(17011) << int32_t{0} << PriceOf(m_ownLevel));
        return true;
    case 17004:
        if (!DemoMessageEnds(msg, problem)) return false;
        if (m_ownLevel >= 9) {
            out.push_back(plat::CMsg(17005) << int32_t{1});
            return true;
        }
        ++m_ownLevel;
        out.push_back(plat::CMsg(17005) << int32_t{0});
        return true;
    default: problem = "not a VIP request"; return false;
    }
}
