/*
 * Answers the profile page requests and builds the demo's achievement table and icon list. Handle
 * offers each message to the promoter and codex part first, fills the own player's stars and
 * honours on first use, then switches on the id. A name in the request is compared with the own
 * name to choose between the kept state and a fixed set for everybody else. Equipping, lighting
 * stars and choosing a guardian change that state, and later answers show it.
 */
#include "DemoProfilePages.h"

#include <algorithm>

#include "DemoMessageEnd.h"

namespace {

// The header's star array has twelve entries and Zodiac sends three groups of four, so this count
// cannot change alone.
constexpr int kProfileSigns = 12;
constexpr int kProfileStars[kProfileSigns] = {8, 10, 10, 8, 10, 10, 8, 9, 10, 9, 10, 9};
// Achievement ids at positions 0-12: categories 0 to 5, two or three each.
constexpr uint32_t kProfileEffortIds[13] = {0, 1, 20, 21, 22, 40, 41, 60, 61, 80, 81, 100, 101};
// The icon of position i is this plus i, 930000 to 930012; EffortTable and IconPictures must use
// the same sum.
constexpr int32_t kProfileEffortIcon = 930000;
// The picture a missing achievement shows.
constexpr int32_t kProfileEffortLocked = 301104;
constexpr int32_t kProfileHonourSlots = 6;
constexpr uint32_t kProfileSpirits = 120;

// For requests whose only field is a player's name.
bool ProfileReadName(plat::CMsg& msg, std::string& name, std::string& problem) {
    msg >> name;
    return DemoMessageEnds(msg, problem);
}

}  // namespace

std::string CDemoProfilePages::EffortTable() {
    std::string text;
    // Position 3 gives the line "3 21 930003 0 1".
    for (int i = 0; i < 13; ++i)
        text += std::to_string(i) + " " + std::to_string(kProfileEffortIds[i]) + " " + std::to_string(kProfileEffortIcon + i) +
                " 0 1\r\n";
    return text;
}

std::vector<std::pair<int32_t, std::string>> CDemoProfilePages::IconPictures() {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int i = 0; i < 13; ++i) out.emplace_back(kProfileEffortIcon + i, "effort" + std::to_string(i) + ".an");
    out.emplace_back(kProfileEffortLocked, "effortlocked.an");
    for (int32_t id : OwnHonours()) out.emplace_back(id, "honour" + std::to_string(id) + ".an");
    return out;
}

// Handle treats 200002 and 200003 specially by number, so a change of ids here must be carried
// over there.
std::vector<int32_t> CDemoProfilePages::OwnHonours() { return {200001, 200002, 200003}; }

// The result is the zero-based index of the last lit star: the first sign has eight stars, so 7
// means whole.
uint8_t CDemoProfilePages::SignProgress(bool own, int sign) {
    // Both have the first sign whole; the own player has four more stars of the second lit, the
    // other player six.
    if (sign == 0) return static_cast<uint8_t>(kProfileStars[0] - 1);
    if (sign == 1) return own ? 4 : 6;
    return 255;
}

bool CDemoProfilePages::Handles(uint16_t id) {
    // These are the cases of the switch in Handle, and a new case there needs its id here. Being
    // listed is no promise of an answer: Handle returns false for another player's 14000.
    static constexpr uint16_t kIds[] = {54120, 54122, 54124, 14000, 14002, 17008, 7597, 3502, 57009, 12202,
                                        56000, 56006, 56008, 56010, 56013, 56015};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

plat::CMsg CDemoProfilePages::AchievementList(bool own) const {
    plat::CMsg msg(54121);
    // Another player has two achievements, one of them worn.
    const std::vector<Achievement> other{{20, 2}, {60, 0}};
    const std::vector<Achievement>& list = own ? m_own : other;
    msg << uint32_t{0} << static_cast<uint32_t>(list.size());
    // Ids 0 and 1 are sent as permanent, the others as lasting 30 days. Slot 0 means not worn.
    for (const Achievement& a : list) msg << a.id << std::string(a.id < 20 ? "永久" : "30天") << a.slot;
    return msg;
}

plat::CMsg CDemoProfilePages::Zodiac(const std::string& name, bool own) const {
    uint8_t progress[kProfileSigns];
    // Until Handle has filled m_lit, the own player gets the same starting values from
    // SignProgress.
    for (int s = 0; s < kProfileSigns; ++s) progress[s] = own && m_litSet ? m_lit[s] : SignProgress(own, s);
    plat::CMsg msg(56001);
    msg << int32_t{0} << name;
    // The signs go in three groups of four, the last group first.
    for (int group = 2; group >= 0; --group)
        for (int i = 0; i < 4; ++i) msg << progress[group * 4 + i];
    // These twelve go in plain sign order, unlike the progress bytes before them, which run 8 to
    // 11, 4 to 7, then 0 to 3.
    for (int s = 0; s < kProfileSigns; ++s) msg << uint8_t{s == 0 ? uint8_t{1} : uint8_t{0}};
    msg << (own ? m_guardian : uint8_t{255}) << kProfileSpirits;
    return msg;
}

bool CDemoProfilePages::Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                               std::string& problem) {
    // An id that m_more does not know leaves the message unread, so the cases below still find all
    // its fields.
    if (m_more.Handle(msg, out, problem)) return true;
    // Filled once only: a refill on each request would undo the stars lit through 56013.
    if (!m_litSet) {
        for (int s = 0; s < kProfileSigns; ++s) m_lit[s] = SignProgress(true, s);
        m_litSet = true;
    }
    if (!m_honoursSet) {
        // The third honour starts on the bar.
        for (int32_t id : OwnHonours()) m_honours.emplace_back(id, id == 200003 ? 1 : 0);
        m_honoursSet = true;
    }
    std::string name;
    uint8_t sign = 0, star = 0;
    switch (msg.GetID()) {
    case 54120:
        if (!ProfileReadName(msg, name, problem)) return true;
        out.push_back(AchievementList(name == ownName));
        return true;
    case 54122: {
        uint32_t id = 0;
        uint8_t slot = 0;
        msg >> id >> slot;
        if (!DemoMessageEnds(msg, problem)) return true;
        auto found = std::find_if(m_own.begin(), m_own.end(), [&](const Achievement& a) { return a.id == id; });
        const bool taken = std::any_of(m_own.begin(), m_own.end(), [&](const Achievement& a) { return a.slot == slot; });
        // A slot holds one achievement at most, so a taken slot is refused even to the achievement
        // already in it. A worn one may move to a free slot, which frees its old one.
        if (found == m_own.end() || slot < 1 || slot > 6 || taken) {
            out.push_back(plat::CMsg(54123) << uint32_t{1} << id << slot);
            return true;
        }
        found->slot = slot;
        out.push_back(plat::CMsg(54123) << uint32_t{0} << id << slot);
        return true;
    }
    case 54124: {
        uint8_t slot = 0;
        msg >> slot;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Slot 0 marks every achievement not worn, so without the test for 0 a request for slot 0
        // would match one of those.
        auto found = std::find_if(m_own.begin(), m_own.end(), [&](const Achievement& a) { return a.slot == slot && slot != 0; });
        if (found == m_own.end()) {
            out.push_back(plat::CMsg(54125) << uint32_t{1} << uint32_t{0} << slot);
            return true;
        }
        found->slot = 0;
        out.push_back(plat::CMsg(54125) << uint32_t{0} << found->id << slot);
        return true;
    }
    case 14000: {
        msg >> name;
        if (msg.IsBad() || name != ownName) {
            // Everybody else's list is the social answers' business.
            msg.Clear();
            return false;
        }
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg list(14001);
        list << int32_t{0} << name << static_cast<uint8_t>(kProfileHonourSlots) << static_cast<int32_t>(m_honours.size());
        for (const auto& [id, equipped] : m_honours) list << id << int32_t{id == 200002 ? 40 : 100} << equipped << int32_t{100};
        out.push_back(list);
        return true;
    }
    case 14002: {
        uint32_t id = 0;
        uint8_t equip = 0;
        msg >> id >> equip;
        if (!DemoMessageEnds(msg, problem)) return true;
        auto found = std::find_if(m_honours.begin(), m_honours.end(), [&](const auto& h) { return h.first == static_cast<int32_t>(id); });
        if (found == m_honours.end()) {
            out.push_back(plat::CMsg(14003) << int32_t{-1});
            return true;
        }
        // Asking for the state an honour already has is an error: 200003 starts equipped, so
        // equipping it gives -2, while taking off 200001 at the start gives -3.
        if (found->second == equip) {
            out.push_back(plat::CMsg(14003) << int32_t{equip ? -2 : -3});
            return true;
        }
        found->second = equip;
        out.push_back(plat::CMsg(14003) << int32_t{0} << id << equip);
        return true;
    }
    case 17008:
        if (!ProfileReadName(msg, name, problem)) return true;
        // The own player is the VIP here.
        out.push_back(plat::CMsg(17009) << uint32_t{name == ownName ? 0u : 1u});
        return true;
    case 7597: {
        if (!ProfileReadName(msg, name, problem)) return true;
        const int kinds = name == ownName ? kOwnEmblems : 3;
        plat::CMsg list(7598);
        list << int32_t{0} << static_cast<uint32_t>(kinds);
        // Kinds count from 1, and the same number is sent twice, as one byte and then as two.
        for (int k = 1; k <= kinds; ++k) list << static_cast<uint8_t>(k) << static_cast<uint16_t>(k);
        out.push_back(list);
        return true;
    }
    case 3502: {
        uint8_t puzzle = 0;
        msg >> puzzle;
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(plat::CMsg(3503) << int32_t{puzzle < 8 ? 0 : 1});
        return true;
    }
    case 57009:
        if (!ProfileReadName(msg, name, problem)) return true;
        out.push_back(plat::CMsg(57010) << int32_t{0} << uint32_t{88} << uint32_t{3});
        return true;
    case 12202: {
        uint8_t level = 0;
        // The level is taken off the message for the end check; the answer is 0 whatever it holds.
        msg >> level;
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(plat::CMsg(12203) << int32_t{0});
        return true;
    }
    case 56000:
        if (!ProfileReadName(msg, name, problem)) return true;
        out.push_back(Zodiac(name, name == ownName));
        return true;
    case 56006: {
        msg >> sign;
        if (!DemoMessageEnds(msg, problem)) return true;
        if (sign >= kProfileSigns) {
            out.push_back(plat::CMsg(56007) << int32_t{1});
            return true;
        }
        plat::CMsg trial(56007);
        // The first sign's trial is passed; every other one waits to be accepted.
        trial << int32_t{0} << sign << uint8_t{sign == 0 ? uint8_t{3} : uint8_t{0}};
        // Both forms fill four bytes, so the answer has the same length for every sign.
        if (sign == 7 || sign == 8)
            trial << uint8_t{0} << uint8_t{3} << uint8_t{2} << uint8_t{1};
        else
            trial << uint32_t{5};
        out.push_back(trial);
        return true;
    }
    case 56008:
    case 56010:
        msg >> sign;
        if (!DemoMessageEnds(msg, problem)) return true;
        if (msg.GetID() == 56008) {
            // The bound on sign comes first because it guards the array index. 255 needs its own
            // test, as 255 + 1 is 256 here and would pass as whole. Sign 0 at 7 gives 8 of 8 and
            // result 0; sign 1 at 4 gives 5 of 10 and result 2.
            const bool lit = sign < kProfileSigns && m_lit[sign] != 255 && m_lit[sign] + 1 >= kProfileStars[sign];
            out.push_back(plat::CMsg(56009) << int32_t{lit ? 0 : 2});
        } else {
            out.push_back(plat::CMsg(56011) << int32_t{0} << uint8_t{1});
        }
        return true;
    case 56013: {
        msg >> sign >> star;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Stars are lit strictly in order: sign 1 at 4 accepts star 5 alone. The cast wraps 255 +
        // 1 to 0, which makes star 0 the first of an unlit sign. A whole sign accepts none, since
        // its next index equals its star count.
        const bool next = sign < kProfileSigns && star < kProfileStars[sign] &&
                          static_cast<uint8_t>(m_lit[sign] + 1) == star;
        if (!next) {
            out.push_back(plat::CMsg(56014) << int32_t{1});
            return true;
        }
        m_lit[sign] = star;
        out.push_back(plat::CMsg(56014) << int32_t{0} << sign << star);
        return true;
    }
    case 56015: {
        // A guardian or hiding goes as one byte, an angel as four.
        uint32_t what = 0;
        if (msg.GetRemaining() == 4) {
            msg >> what;
        } else {
            uint8_t byte = 0;
            msg >> byte;
            what = byte;
        }
        if (!DemoMessageEnds(msg, problem)) return true;
        // Compared at full width before the cast to a byte below; otherwise 268 would pass as 12.
        const bool allowed = what == 255 || what == 0 || what == 12;
        if (!allowed) {
            out.push_back(plat::CMsg(56016) << int32_t{1});
            return true;
        }
        m_guardian = static_cast<uint8_t>(what);
        out.push_back(plat::CMsg(56016) << int32_t{0} << m_guardian);
        return true;
    }
    default: return false;
    }
}
