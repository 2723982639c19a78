/*
 * Answers rich list requests from two fixed player arrays; the stickers bought on cards are the
 * only state that changes. Handle reads the body by id, lets DemoMessageEnds reject a malformed
 * one before anything is stored or appended, and pushes one answer whose id is one higher. A card
 * or sticker request for an unlisted name is still answered, with result 1, and returns true. The
 * helpers write stretches of the messages, so the order of their writes is the wire format.
 */
#include "DemoRichList.h"

#include <algorithm>
#include <iterator>

#include "DemoDress.h"
#include "DemoMessageEnd.h"
#include "data/LevelTables.h"

namespace {

// Gender 1 selects the men's dress ids and any other value the women's. The points go out with the
// type they have here.
struct DrlPlayer {
    const char* name;
    uint8_t gender;
    uint32_t points;
};

// The list, richest first; the demo player itself is not on it.
const DrlPlayer kDrlPlayers[] = {{"舞王阿杰", 1, 98000}, {"星光小雅", 0, 87500}, {"节奏达人", 1, 76020}, {"甜心糖糖", 0, 65400},
                                 {"街舞小子", 1, 54300}, {"月光宝盒", 0, 43210}, {"快乐舞者", 1, 32100}, {"蓝色天空", 0, 21000},
                                 {"夏日微风", 0, 12000}, {"疾风少年", 1, 9800},  {"梦幻公主", 0, 7600},  {"闪电侠客", 1, 5400}};
// These five names are also in the current list, which is the one DrlFind searches; a name added
// only here would get no card.
const DrlPlayer kDrlOldPlayers[] = {{"星光小雅", 0, 91000}, {"舞王阿杰", 1, 90500}, {"甜心糖糖", 0, 60000},
                                    {"蓝色天空", 0, 30000}, {"街舞小子", 1, 25000}};

// The result points into kDrlPlayers itself, not to a copy, because the card request works out the
// player's index from it.
const DrlPlayer* DrlFind(const std::string& name) {
    for (const DrlPlayer& p : kDrlPlayers)
        if (name == p.name) return &p;
    return nullptr;
}

// Body-height class, skin, an unused word, the four body parts and the worn clothes.
void DrlLooks(plat::CMsg& msg, uint8_t gender) {
    const int32_t parts = gender == 1 ? demo_dress::MAN_DEFAULT_FIRST : demo_dress::WOMAN_DEFAULT_FIRST;
    const int32_t clothes = gender == 1 ? demo_dress::MAN_CLOTHES_FIRST : demo_dress::WOMAN_CLOTHES_FIRST;
    msg << uint8_t{2} << uint8_t{1} << uint32_t{0};
    // Slot 4 is left out. No count is sent before the body parts, so their number is fixed at
    // four, while the clothes after them carry their own count.
    for (int slot : {1, 2, 3, 5}) msg << static_cast<uint32_t>(parts + slot);
    msg << uint32_t{4};
    for (int32_t i = 0; i < 4; ++i) msg << static_cast<uint32_t>(clothes + i);
}

// The rank is the position in the array, so the arrays must stay sorted richest first. The count
// is not written here; the caller sends it beforehand.
void DrlEntries(plat::CMsg& msg, const DrlPlayer* players, size_t count) {
    for (size_t i = 0; i < count; ++i) msg << static_cast<uint32_t>(i + 1) << std::string(players[i].name) << players[i].points;
}

// The statistics are derived from the player's place in the list: the first has 900000 experience,
// the twelfth 900000 - 11 * 50000 = 350000. The subtractions are unsigned, and 50000 - step * 3000
// is the first to wrap, at index 17, which limits how far the list can grow.
void DrlCard(plat::CMsg& ack, const DrlPlayer& p, size_t index) {
    const uint32_t step = static_cast<uint32_t>(index);
    const uint32_t experience = 900000u - step * 50000u;
    ack << uint32_t{0} << std::string(p.name) << p.gender << (50000u - step * 3000u)
        << LevelFromExperience(static_cast<int32_t>(experience)) << experience << uint32_t{0} << static_cast<uint8_t>(30 + step * 5) << (320u - step * 10u)
        << (180u + step * 5u) << (45u + step) << (30u + step) << (5200u - step * 100u) << (2100u + step * 50u)
        << (400u + step * 20u) << (150u + step * 10u);
    DrlLooks(ack, p.gender);
    // The card's tail differs in length: an even index sends a zero and a level of 0, 2 or 4, an
    // odd index sends a single 1.
    ack << static_cast<int16_t>(100 + step * 70) << (400u + step * 100u) << static_cast<uint8_t>(1 + step % 10);
    // Every other player has a VIP level.
    if (index % 2 == 0) ack << uint32_t{0} << static_cast<uint32_t>(index % 6);
    else ack << uint32_t{1};
}

}  // namespace

bool CDemoRichList::Handles(uint16_t id) {
    // The eight even ids in this range are exactly the cases of Handle; a case added outside it
    // needs this test widened as well.
    return (id >= 18000 && id <= 18014 && id % 2 == 0);
}

// Uses find because indexing the map would insert an entry, which a const method cannot do.
size_t CDemoRichList::StickerCount(const std::string& name) const {
    auto it = m_stickers.find(name);
    return it == m_stickers.end() ? 0 : it->second.size();
}

bool CDemoRichList::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    std::string name;
    switch (id) {
    case 18000: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(18001);
        const DrlPlayer& top = kDrlPlayers[0];
        ack << uint32_t{0} << static_cast<uint32_t>(std::size(kDrlPlayers)) << uint32_t{1200} << uint32_t{0xFFFFFFFF}
            << uint32_t{0} << std::string(top.name) << top.gender;
        DrlLooks(ack, top.gender);
        DrlEntries(ack, kDrlPlayers, std::size(kDrlPlayers));
        out.push_back(std::move(ack));
        return true;
    }
    case 18002: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(18003);
        ack << uint32_t{0} << static_cast<uint32_t>(std::size(kDrlOldPlayers));
        DrlEntries(ack, kDrlOldPlayers, std::size(kDrlOldPlayers));
        out.push_back(std::move(ack));
        return true;
    }
    case 18004: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(18005);
        // The distance from the start of the array serves as the index: the third player gives 2
        // and so a card with 800000 experience.
        const DrlPlayer* p = DrlFind(name);
        if (p == nullptr) ack << uint32_t{1};
        else DrlCard(ack, *p, static_cast<size_t>(p - kDrlPlayers));
        out.push_back(std::move(ack));
        return true;
    }
    case 18006: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        const DrlPlayer* p = DrlFind(name);
        // An unlisted name is not refused here: it gets the women's clothes with result 0.
        const int32_t clothes = p && p->gender == 1 ? demo_dress::MAN_CLOTHES_FIRST : demo_dress::WOMAN_CLOTHES_FIRST;
        plat::CMsg ack(18007);
        ack << uint32_t{0} << uint32_t{4};
        for (int32_t i = 0; i < 4; ++i) ack << static_cast<uint32_t>(clothes + i) << std::string("限量服饰");
        out.push_back(std::move(ack));
        return true;
    }
    case 18008: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        // Indexing adds an empty list for a name without stickers; StickerCount reports 0 for it
        // either way.
        const auto& stickers = m_stickers[name];
        plat::CMsg ack(18009);
        ack << uint32_t{0} << static_cast<uint32_t>(stickers.size());
        for (size_t i = 0; i < stickers.size() && i < 6; ++i)
            ack << stickers[i].first << stickers[i].second << uint32_t{1};
        out.push_back(std::move(ack));
        return true;
    }
    case 18010: {
        uint32_t frame = 0;
        std::string text;
        msg >> name >> frame >> text;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(18011);
        // Stickers are stored only for names on the current list and only with text; otherwise the
        // answer is 1 and the map stays unchanged.
        if (DrlFind(name) == nullptr || text.empty()) {
            ack << uint32_t{1};
        } else {
            // New stickers go to the front, so the six at most that request 18008 sends are the
            // latest ones.
            m_stickers[name].insert(m_stickers[name].begin(), {frame, text});
            ack << uint32_t{0};
        }
        out.push_back(std::move(ack));
        return true;
    }
    case 18012: {
        uint32_t reason = 0;
        msg >> reason;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The ranking button (reason 1) goes on to the ranking boards; any other close goes back.
        plat::CMsg ntf(18013);
        ntf << uint32_t{reason == 1 ? 1u : 0u};
        out.push_back(std::move(ntf));
        return true;
    }
    case 18014: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(18015);
        ack << uint32_t{0} << uint32_t{7};
        // Frame 3, for example, sends 3, 1 and 300.
        for (uint32_t frame = 1; frame <= 7; ++frame) ack << frame << (frame % 2) << frame * 100;
        out.push_back(std::move(ack));
        return true;
    }
    default:
        problem = "not a rich list request";
        return false;
    }
}
