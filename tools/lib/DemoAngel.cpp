/*
 * Runs a wishing well with two sides from state set up in the constructor. Handle decodes a
 * request, checks that the message ends where it should and that flags are in range, and only then
 * answers, so a malformed request changes nothing. Status, gift list and pages only read the
 * state; Wish is what changes it afterwards. Both wish lists and the wish gifts share one row
 * type, so Page serves all three.
 */
#include "DemoAngel.h"

#include <algorithm>

#include "DemoMessageEnd.h"

namespace {

// Counted in bytes, so a multibyte character uses up more than one.
constexpr size_t kDemoAngelTextLimit = 100;

const char* const kDemoAngelNames[] = {"星光", "月影", "晨风", "雨燕", "白云", "青竹", "流水"};

// Raises an angel's devotion by one, with the level it reaches.
void DemoAngelRaise(uint8_t& level, uint32_t& devotion) {
    ++devotion;
    // Devotion counts within the current level: each step subtracts what it cost and carries the
    // rest over. Level 0 and the top level skip the loop, so there devotion just grows.
    while (level >= 1 && level < angel::kLevels && devotion >= angel::DevotionNeeded(level)) {
        devotion -= angel::DevotionNeeded(level);
        ++level;
    }
}

}  // namespace

CDemoAngel::CDemoAngel() {
    m_status = {2, 150, 3, 420, 5, 0};
    // Rows are stored oldest first and Page reverses them, so wish 23 heads the dark list.
    for (int i = 0; i < 23; ++i)
        m_dark.push_back({{kDemoAngelNames[i % 7], "暗天使，请听我的第" + std::to_string(i + 1) + "个愿望", "12-1" + std::to_string(i % 10)}});
    for (int i = 0; i < 9; ++i)
        m_light.push_back({{kDemoAngelNames[(i + 3) % 7], "光天使保佑，愿望" + std::to_string(i + 1), "12-0" + std::to_string(i + 1)}});
    for (int i = 0; i < 36; ++i)
        m_gifts.push_back({{kDemoAngelNames[i % 7], "演示礼物" + std::to_string(i + 1), std::to_string(i % 3 + 1) + "个"}});
}

plat::CMsg CDemoAngel::Page(bool wishList, const std::vector<angel::WishRow>& rows, uint32_t page, size_t size) {
    angel::WishPage answer;
    // The total is that of the whole list, not of the page. With 23 rows and size 7, page 3 covers
    // i = 21 and 22 and gives rows[1] and rows[0]; a page past the end has no rows but the same
    // total.
    answer.total = static_cast<uint32_t>(rows.size());
    // Newest first.
    for (size_t i = size_t{page} * size; i < rows.size() && i < (size_t{page} + 1) * size; ++i)
        answer.rows.push_back(rows[rows.size() - 1 - i]);
    return angel::WriteWishPage(0, wishList, answer);
}

void CDemoAngel::Wish(uint8_t which, bool quick, bool silent, const std::string& text, std::vector<plat::CMsg>& out) {
    // The three refusals come before any change, so a refused wish costs no bouquet and moves no
    // devotion.
    if (which > angel::ANGEL_DARK) {
        out.push_back(angel::WriteWishAnswer(-1, {}));
        return;
    }
    if (m_status.bouquets == 0) {
        out.push_back(angel::WriteWishAnswer(-2, {}));
        return;
    }
    if (text.size() > kDemoAngelTextLimit) {
        out.push_back(angel::WriteWishAnswer(-4, {}));
        return;
    }
    --m_status.bouquets;
    const bool dark = which == angel::ANGEL_DARK;
    DemoAngelRaise(dark ? m_status.darkLevel : m_status.lightLevel, dark ? m_status.darkDevotion : m_status.lightDevotion);
    uint32_t& other = dark ? m_status.lightDevotion : m_status.darkDevotion;
    // The other angel loses 5, 1 or 0 devotion by the rule. The drop is capped at what she has, as
    // the unsigned value would wrap otherwise: 3 less 5 ends at 0. Her level is not lowered.
    const uint32_t drop = m_status.dropRule == 0 ? 5 : m_status.dropRule == 1 ? 1 : 0;
    other -= std::min(other, drop);
    // A quick wish is paid for and rewarded like the rest but leaves no row either.
    if (!quick && !silent) (dark ? m_dark : m_light).push_back({{"演示玩家", text, "12-15"}});
    // Rewards in turn: a catalogue item by mail, then experience, then constellation spirits.
    angel::WishAnswer answer;
    // The counter moves for accepted wishes only, so a refusal skips no reward: wishes 1, 4 and 7
    // get the first case.
    switch (m_wishes++ % 3) {
    case 0: answer = {1003, "演示礼服", 0}; break;
    case 1: answer = {-200001, "", 500}; break;
    default: answer = {-100000, "", 2}; break;
    }
    out.push_back(angel::WriteWishAnswer(0, answer));
}

bool CDemoAngel::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case angel::MSG_STATUS_REQ:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(angel::WriteStatus(0, m_status));
        return true;
    case angel::MSG_GIFT_LIST_REQ: {
        if (!DemoMessageEnds(msg, problem)) return false;
        angel::GiftList gifts{};
        // Rows 0 to 5 pair 1001 to 1006 with 1101 to 1106. Later rows hold the same number twice,
        // in steps of two from 100000, except row 10, which holds 99999.
        for (int i = 0; i < angel::kGiftRows; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (i < 6)
                gifts[k] = {static_cast<uint32_t>(1001 + i), static_cast<uint32_t>(1101 + i)};
            else
                gifts[k] = {i == 10 ? 99999u : 100000u + 2u * static_cast<uint32_t>(i - 6),
                            i == 10 ? 99999u : 100000u + 2u * static_cast<uint32_t>(i - 6)};
        }
        out.push_back(angel::WriteGiftList(gifts));
        return true;
    }
    case angel::MSG_WISH_REQ: {
        uint8_t which = 0, three = 0, quick = 0, silent = 0, couple = 0;
        std::string text;
        msg >> which >> three >> quick >> silent >> couple >> text;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The angel's number is not checked here: one out of range is a well-formed request that
        // Wish answers with -1.
        if (three != 3 || quick > 1 || silent > 1 || couple > 1) {
            problem = "a wish flag out of range";
            return false;
        }
        Wish(which, quick != 0, silent != 0, text, out);
        return true;
    }
    case angel::MSG_WISH_LIST_REQ:
    case angel::MSG_WISH_GIFT_REQ: {
        const bool wishList = msg.GetID() == angel::MSG_WISH_LIST_REQ;
        // Only the wish list sends a side; for gifts it stays 0 and passes the check below.
        uint8_t side = 0;
        if (wishList) msg >> side;
        // The first request ends in a 0 byte, the later ones in a page number.
        uint32_t page = 0;
        // The length tells the two forms apart, one byte against the four of a page number. The
        // byte form leaves the page at 0.
        if (msg.GetRemaining() == 1) {
            uint8_t zero = 1;
            msg >> zero;
            if (zero != 0) {
                problem = "the first request's byte is not 0";
                return false;
            }
        } else {
            msg >> page;
        }
        if (!DemoMessageEnds(msg, problem)) return false;
        if (side > 1) {
            problem = "side " + std::to_string(side);
            return false;
        }
        out.push_back(wishList ? Page(true, side ? m_dark : m_light, page, 7) : Page(false, m_gifts, page, 10));
        return true;
    }
    default:
        problem = "not a request of the angel well";
        return false;
    }
}
