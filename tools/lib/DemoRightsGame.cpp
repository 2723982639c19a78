/*
 * Plays the servant game for a player cast as a noble, from a starting state that the constructor
 * fills in and later requests change. Handle checks the body first, then applies the rule for the
 * request to the player's info, the servant list or the friend data, and answers with a result
 * code, 0 meaning success. Most changes are not sent along with that result: the new numbers show
 * up when the info, list or news is requested again. False is returned only for a malformed body
 * or an unknown id.
 */
#include "DemoRightsGame.h"

#include <algorithm>

#include "DemoMessageEnd.h"

CDemoRightsGame::CDemoRightsGame() {
    m_info.role = rights_game::ROLE_NOBLE;
    m_info.charms = 3;
    m_info.rescues = 2;
    m_info.charmPotions = 1;
    m_info.soberPotions = 2;
    m_list.interactions = 2;
    m_list.capacity = 5;
    // The count is kept beside the list and must equal its size; here that is done by hand, and a
    // release sets it again from the list.
    m_list.servants = {{"小蝶", 3600}, {"阿杰", 7260}};
    m_list.count = 2;
    m_list.shield = 1840;
    m_list.points = 820;
    m_list.shields = 1;
    m_list.news = {{2, "小蝶", ""}, {2, "阿杰", ""}, {4, "阿杰", "路人甲"}, {32, "老王", ""}};
    static const char* const kFriends[] = {"星光", "阿杰", "小蝶", "月影", "晨风", "雨燕", "白云", "青竹", "流水", "清泉", "夜莺"};
    // Just one friend gets a noble, so that is the only one a rescue can succeed for. Wrapping the
    // literal in std::string compares the text, where two bare char pointers would compare
    // addresses.
    for (const char* name : kFriends) m_friends.friends.push_back({name, name == std::string("月影") ? "老王" : ""});
    m_friends.news = {{1, "月影", "老王"}, {9, "晨风", "星光"}};
}

bool CDemoRightsGame::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case rights_game::MSG_INFO_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(rights_game::WriteGameInfo(0, m_info));
        return true;
    case rights_game::MSG_LIST_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(rights_game::WriteServantList(0, m_info.role, m_list));
        return true;
    case rights_game::MSG_CHARM_BUY_REQ:
    case rights_game::MSG_RESCUE_BUY_REQ: {
        if (!DemoMessageEnds(msg, problem)) return false;
        const bool rescue = msg.GetID() == rights_game::MSG_RESCUE_BUY_REQ;
        // Both branches are members, so the conditional yields the member itself and the increment
        // lands in the object. The same flag picks the stock, the purchase counter and the answer
        // id, which keeps the three in step.
        ++(rescue ? m_info.rescues : m_info.charms);
        ++(rescue ? m_info.rescueBuys : m_info.charmBuys);
        out.push_back(rights_game::WriteResult(rescue ? rights_game::MSG_RESCUE_BUY_ACK : rights_game::MSG_CHARM_BUY_ACK, 0));
        return true;
    }
    case rights_game::MSG_SLOT_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        // Capacity starts at 5, so two requests succeed and the third gets -2.
        if (m_list.capacity >= 7) {
            out.push_back(rights_game::WriteResult(rights_game::MSG_SLOT_ACK, -2));
            return true;
        }
        ++m_list.capacity;
        out.push_back(rights_game::WriteResult(rights_game::MSG_SLOT_ACK, 0));
        return true;
    case rights_game::MSG_ACT_REQ: {
        std::string name;
        uint32_t kind = 0;
        msg >> name >> kind;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The limit is tested before the kind: once 6 interactions are used, even a kind outside
        // 11 to 20 gets -1. Starting from 2, four more succeed, and a refused one is not counted.
        const int32_t result = m_list.interactions >= 6 ? -1 : kind < 11 || kind > 20 ? -2 : 0;
        if (result == 0) ++m_list.interactions;
        out.push_back(rights_game::WriteResult(rights_game::MSG_ACT_ACK, result));
        return true;
    }
    case rights_game::MSG_RELEASE_REQ: {
        std::string name;
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        auto it = std::find_if(m_list.servants.begin(), m_list.servants.end(), [&](const rights_game::Servant& s) { return s.name == name; });
        if (it == m_list.servants.end()) {
            out.push_back(rights_game::WriteResult(rights_game::MSG_RELEASE_ACK, -1));
            return true;
        }
        // Erasing invalidates the iterator, so nothing may read the servant after this; the count
        // is taken from the list once it has shrunk.
        m_list.servants.erase(it);
        m_list.count = static_cast<uint32_t>(m_list.servants.size());
        out.push_back(rights_game::WriteResult(rights_game::MSG_RELEASE_ACK, 0));
        return true;
    }
    case rights_game::MSG_CURSE_REQ: {
        uint32_t kind = 0;
        // The kind has no effect on the answer, but it must be read for the end check to find the
        // message complete.
        msg >> kind;
        if (!DemoMessageEnds(msg, problem)) return false;
        // A noble has nobody to curse.
        out.push_back(rights_game::WriteResult(rights_game::MSG_CURSE_ACK, -2));
        return true;
    }
    case rights_game::MSG_NEWS_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(rights_game::WriteFriendData(0, m_friends));
        return true;
    case rights_game::MSG_RESCUE2_REQ: {
        std::string name;
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        auto it = std::find_if(m_friends.friends.begin(), m_friends.friends.end(),
                               [&](const rights_game::Friend& f) { return f.name == name; });
        int32_t result = 0;
        // The test for a missing friend must come first, since it guards the access to the noble's
        // name. The order also sets which reason is given: no friend to rescue, then no sober
        // potions, then no rescues.
        if (it == m_friends.friends.end() || it->noble.empty()) result = -1;
        else if (m_info.soberPotions <= 0) result = -3;
        else if (m_info.rescues <= 0) result = -5;
        // The friend, the potion and the rescue go together, so a refused request costs nothing.
        // The rescued friend leaves the list, and a second try for the same name gets -1.
        if (result == 0) {
            m_friends.friends.erase(it);
            --m_info.soberPotions;
            --m_info.rescues;
        }
        out.push_back(rights_game::WriteResult(rights_game::MSG_RESCUE2_ACK, result));
        return true;
    }
    case rights_game::MSG_DETAIL_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(rights_game::WriteResult(rights_game::MSG_FREE_ACK, 0));
        return true;
    case rights_game::MSG_DETAIL2_REQ: {
        std::string name;
        // The name is read only so that the end check passes. The request counts as handled
        // although nothing is appended, so a caller must not take an empty answer list for a
        // failure.
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        return true;
    }
    case rights_game::MSG_VOUCHER_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        // Testing before the subtraction keeps the points from falling below zero: the starting
        // 820 pay for one voucher, leave 70, and the next request gets 1.
        if (m_list.points < 750) {
            out.push_back(rights_game::WriteResult(rights_game::MSG_VOUCHER_ACK, 1));
            return true;
        }
        m_list.points -= 750;
        out.push_back(rights_game::WriteResult(rights_game::MSG_VOUCHER_ACK, 0));
        // A second message follows the result and carries the remaining points, so the client
        // learns the new total without asking for the list.
        out.push_back(rights_game::WriteResult(rights_game::MSG_VALUE_NTF, 0) << m_list.points);
        return true;
    default:
        problem = "not a servant game request";
        return false;
    }
}
