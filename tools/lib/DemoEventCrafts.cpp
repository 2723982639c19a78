/*
 * Answers one client's requests for the item synthesis and the love tree from state kept in the
 * object. Handle dispatches on the message id, reads the request, checks it against that state,
 * changes it and appends the replies to `out`. Lighting tree icons earns love points, which open
 * the prizes, and fragments, which pay for the exchange offers. A refusal is an ordinary reply
 * with a nonzero code, while `problem` is kept for requests that are malformed or unknown.
 */
#include "DemoEventCrafts.h"

#include <iterator>

namespace {

// Love points needed for the prize at the same position, in rising order. The starting 42 points
// reach the first three.
constexpr int32_t kEcThresholds[10] = {15, 30, 40, 50, 65, 80, 90, 100, 115, 130};
constexpr uint32_t kEcPrizeItems[10] = {23304, 23305, 23306, 23307, 23308, 23309, 23310, 23311, 23312, 23313};
// Icons on the buttons run from 1 to this count, not from 0.
constexpr int32_t kEcIconCount = 8;

// One exchange offer; `fragments` is its price.
struct EcOffer {
    int32_t fragments;
    int32_t itemId;
    int32_t days;
    const char* name;
};
const EcOffer kEcOffers[] = {{5, 23304, 7, "暗香发型"}, {8, 23305, -1, "爱心项链"}, {10, 23306, 30, "甜蜜上装"},
                             {20, 23307, -1, "情人节翅膀"}};

}  // namespace

// Requests have even ids and their replies the odd id after them, so the odd ids inside both
// ranges are refused.
bool CDemoEventCrafts::Handles(uint16_t id) {
    return (id >= 19000 && id <= 19004 && id % 2 == 0) || (id >= 16000 && id <= 16012 && id % 2 == 0);
}

std::vector<uint32_t> CDemoEventCrafts::SynthesisPictureItems() {
    std::vector<uint32_t> items = {kFinalItem};
    items.insert(items.end(), kParts.begin(), kParts.end());
    return items;
}

std::vector<int32_t> CDemoEventCrafts::LoveTreeIcons() {
    std::vector<int32_t> ids;
    // Icon 0 is included besides 1 to 8, nine ids in all, although the buttons' formulas never
    // produce 0.
    for (int32_t id = 0; id <= kEcIconCount; ++id) ids.push_back(id);
    return ids;
}

// The full tree state, in the same layout for 16001 (on request) and 16005 (after a press).
plat::CMsg CDemoEventCrafts::TreeState(uint16_t id) const {
    plat::CMsg state(id);
    state << uint32_t{0} << m_lovePoints << m_nowValue << m_freeRefreshes;
    for (const Icon& icon : m_tree) state << icon.id << icon.lit;
    for (int32_t button : m_buttons) state << button;
    return state;
}

// A button showing an unlit tree icon lights it and brings love points; every button then
// draws a new icon. The fourth lit icon starts the tree's effect.
void CDemoEventCrafts::Light(uint32_t button, std::vector<plat::CMsg>& out) {
    // The caller has checked `button` against the array. At the start button 0 shows icon 1, so
    // pressing it lights that icon and takes the points from 42 to 52 and the fragments from 12 to
    // 14. An icon that is already lit, or not on the tree, earns nothing.
    const int32_t id = m_buttons[button];
    int lit = 0;
    for (Icon& icon : m_tree) {
        if (icon.id == id && icon.lit == 0) {
            icon.lit = 1;
            m_lovePoints += 10;
            m_fragments += 2;
        }
        lit += icon.lit != 0 ? 1 : 0;
    }
    // Only the pressed button changes, and it swaps between two icons: 1 becomes 5, and 5 becomes
    // 1 again. Icons 4 and 8 are therefore reached only after a refresh, which moves every button
    // on by one.
    m_buttons[button] = (id + 3) % kEcIconCount + 1;
    out.push_back(TreeState(16005));
    // `lit` counts the whole tree, including an icon lit just now. The state goes out before the
    // effect.
    if (lit == 4) out.push_back(plat::CMsg(16014));
}

void CDemoEventCrafts::Synthesis(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    // One mark per part; a nonzero mark stands in for a part that is not held. At the start part 1
    // is held and part 2 is not, so a zero second mark gives result 3 and a nonzero one succeeds.
    std::array<uint32_t, 3> marks{};
    msg >> marks[0] >> marks[1] >> marks[2];
    if (msg.IsBad()) {
        problem = "19002 is short";
        return;
    }
    uint32_t result = 0;
    if (m_finalDone) {
        result = 4;
    } else {
        // The event hands its prize item (the third) out at the synthesis; others are held or bought.
        for (size_t k = 0; k + 1 < m_have.size(); ++k)
            if (!m_have[k] && marks[k] == 0) result = 3;
    }
    if (result == 0) {
        m_finalDone = true;
        m_have = {true, true, true};
    }
    out.push_back(plat::CMsg(19003) << result);
}

// `problem` must be empty on entry, since the return value is read from it at the end.
bool CDemoEventCrafts::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 19000: {
        plat::CMsg info(19001);
        info << uint32_t{0} << kSynthesisPrice << kPurchasePrice << kFinalItem << uint32_t{m_finalDone ? 1u : 0u}
             << uint32_t{0};
        for (size_t k = 0; k < kParts.size(); ++k)
            info << kParts[k] << uint32_t{m_have[k] ? 1u : 0u} << uint32_t{k == 2 ? 1u : 0u};
        out.push_back(std::move(info));
        break;
    }
    case 19002: Synthesis(msg, out, problem); break;
    case 19004: out.push_back(plat::CMsg(19005)); break;
    case 16000: out.push_back(TreeState(16001)); break;
    case 16002:
        if (m_freeRefreshes <= 0) {
            out.push_back(plat::CMsg(16003) << uint32_t{2});
            break;
        }
        --m_freeRefreshes;
        // Moves each icon on by one, with 8 going back to 1: the starting 1, 5, 2, 6, 3 become 2,
        // 6, 3, 7, 4.
        for (int32_t& button : m_buttons) button = button % kEcIconCount + 1;
        {
            plat::CMsg refresh(16003);
            refresh << uint32_t{0} << m_freeRefreshes;
            for (int32_t button : m_buttons) refresh << button;
            out.push_back(std::move(refresh));
        }
        break;
    case 16004: {
        uint32_t button = 0;
        msg >> button;
        if (msg.IsBad() || button >= m_buttons.size()) {
            problem = "16004 names no button";
            break;
        }
        Light(button, out);
        break;
    }
    case 16006: {
        // Positions are listed from 1 here, while the claim request 16008 counts them from 0.
        plat::CMsg list(16007);
        list << uint32_t{0};
        for (uint32_t e = 0; e < 10; ++e)
            list << (e + 1) << m_claimed[e] << uint32_t{0} << kEcPrizeItems[e] << uint32_t{0} << uint32_t{0};
        out.push_back(std::move(list));
        break;
    }
    case 16008: {
        uint32_t position = 0;
        msg >> position;
        if (msg.IsBad()) {
            problem = "16008 is short";
            break;
        }
        if (position >= 10) {
            out.push_back(plat::CMsg(16009) << uint32_t{3});
            break;
        }
        if (m_lovePoints < kEcThresholds[position]) {
            out.push_back(plat::CMsg(16009) << uint32_t{2});
            break;
        }
        m_claimed[position] = 1;
        plat::CMsg claim(16009);
        claim << uint32_t{0};
        // The reward's kind depends on the position: 0 brings kind 1 with 100, 1 brings kind 2
        // with 50, and 2 brings kind 3, which has no amount after it.
        if (position % 3 == 0)
            claim << uint32_t{1} << uint32_t{100};
        else if (position % 3 == 1)
            claim << uint32_t{2} << uint32_t{50};
        else
            claim << uint32_t{3};
        out.push_back(std::move(claim));
        break;
    }
    case 16010: {
        plat::CMsg list(16011);
        list << uint32_t{0} << m_fragments << static_cast<uint32_t>(std::size(kEcOffers));
        for (const EcOffer& offer : kEcOffers)
            list << uint32_t{0} << offer.fragments << offer.itemId << std::string(offer.name) << uint32_t{0} << offer.days;
        out.push_back(std::move(list));
        break;
    }
    case 16012: {
        uint32_t index = 0;
        msg >> index;
        if (msg.IsBad()) {
            problem = "16012 is short";
            break;
        }
        if (index >= std::size(kEcOffers)) {
            out.push_back(plat::CMsg(16013) << uint32_t{1});
            break;
        }
        // With the starting 12 fragments the first offer (5) leaves 7, while the last (20) is
        // refused with 2.
        if (m_fragments < kEcOffers[index].fragments) {
            out.push_back(plat::CMsg(16013) << uint32_t{2});
            break;
        }
        m_fragments -= kEcOffers[index].fragments;
        out.push_back(plat::CMsg(16013) << uint32_t{0} << m_fragments);
        break;
    }
    default: problem = "not an event craft request"; break;
    }
    return problem.empty();
}
