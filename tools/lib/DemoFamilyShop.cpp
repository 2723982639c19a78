// The demo family's furniture and vault: the looks it owns and uses, purchases paid by the player or
// the vault, the family mail, donations, and the vault's two lists.
#include "DemoFamilyShop.h"

#include <algorithm>

#include "DemoFamily.h"
#include "DemoMessageEnd.h"

namespace {

// Followed by "120000" it makes the same 14-digit form that DfsTime returns.
constexpr const char* kDfsToday = "20261217";

// DfsTime(12, 20) gives "20261212200000". Day and hour must stay within two digits to fit the
// buffer.
std::string DfsTime(int day, int hour) {
    char text[16];
    std::snprintf(text, sizeof text, "202612%02d%02d0000", day, hour);
    return text;
}

// The section (1 to 6) and row of an item id, or section 0.
std::pair<int, size_t> DfsRow(uint32_t id, const std::vector<std::vector<FamilyShopFileItem>>& catalogue) {
    // Ids up to 200 belong to section 1, and the cap puts everything from 600 up in section 6: 203
    // is section 2, 750 is section 6.
    const int section = id >= 201 ? static_cast<int>(std::min<uint32_t>(id / 100, 6)) : 1;
    const uint32_t base = section == 1 ? 1 : 100 * static_cast<uint32_t>(section) + 1;
    // The lower bound must be tested first, since the unsigned subtraction would wrap. Id 300
    // lands in section 3 with base 301 and is refused here, as is 0 in section 1.
    if (id < base || id - base >= catalogue[static_cast<size_t>(section - 1)].size()) return {0, 0};
    return {section, id - base};
}

}  // namespace

// Position decides the item id: row 0 of the first list is 1, of the second 201, of the last 601.
// Reordering rows would therefore change what the owned items and recorded purchases refer to.
std::vector<std::vector<FamilyShopFileItem>> DemoFamilyShopCatalogue() {
    std::vector<std::vector<FamilyShopFileItem>> s(6);
    s[0] = {{"青铜点将台", 0, 500, "家族成立即可使用的签到台。"},
            {"白银点将台", 1000, 1200, "银光闪闪，签到更有面子。"},
            {"黄金点将台", 3000, 2500, "金色的签到台，需要家族人气3000。"},
            {"钻石点将台", 8000, 6000, "最耀眼的签到台，需要家族人气8000。"}};
    s[1] = {{"木质留言板", 0, 300, "朴素的木板，写满大家的心里话。"},
            {"花边留言板", 0, 800, "粉色花边，留言也浪漫。"},
            {"水晶留言板", 0, 1500, "晶莹剔透的留言板。"}};
    s[2] = {{"彩纸公告栏", 0, 400, "五颜六色的公告栏。"}, {"金框公告栏", 0, 1000, "金色边框，公告更醒目。"}};
    s[3] = {{"布谷鸟钟", 0, 350, "整点会唱歌的挂钟。"}, {"星光挂钟", 0, 900, "夜里会发光的挂钟。"}};
    s[4] = {{"铁皮金库", 0, 600, "结实的铁皮金库。"}, {"黄金金库", 0, 2000, "金光闪闪，财源滚滚。"}};
    const char* props[11] = {"家族邮件", "家族喇叭", "聚会彩带", "庆典礼花", "家族徽章",
                             "高级喇叭", "大型彩带", "豪华礼花", "金色礼花", "彩虹礼花", "星光礼花"};
    // The mail costs 100 and the other props 250 to 700 in steps of 50.
    for (int i = 0; i < 11; ++i)
        s[5].push_back({props[i], 0, i == 0 ? 100 : 200 + 50 * i,
                        i == 0 ? "给家族全体成员发送一封邮件。" : "家族活动时使用的道具。"});
    return s;
}

// Built from the same catalogue that HandleShop takes its prices from, so the file and the charges
// agree.
std::vector<std::pair<std::string, std::string>> DemoFamilyShopLooseFiles() {
    return {{"FamilyShop.dat", FamilyShopFileBytes(DemoFamilyShopCatalogue())}};
}

void CDemoFamily::FillShop() {
    // Two check-in boards and two message boards owned, and one look of each other kind; only the
    // vault's bought look is in use, the rest of the room keeps its default looks.
    m_shopOwned = {{1, 0}, {2, 0}, {201, 0}, {202, 0}, {301, 0}, {401, 0}, {501, 1}};
    m_vault = 88000;
    m_donations = {{"小雨点", 500, DfsTime(12, 20)}, {"舞动的心", 1200, DfsTime(13, 9)}, {"月光", 300, DfsTime(14, 21)},
                   {"阿飞", 2000, DfsTime(15, 18)},  {"小雨点", 800, DfsTime(16, 19)},   {"糖果", 100, DfsTime(16, 22)},
                   {"风中的舞", 650, DfsTime(17, 8)}};
    // The amounts repeat the catalogue prices of items 1, 201 and 501; a price changed there needs
    // changing here too.
    m_consumptions = {{"族长", 1, 500, DfsTime(10, 10)}, {"族长", 201, 300, DfsTime(11, 12)}, {"族长", 501, 600, DfsTime(12, 15)}};
}

// The player's remaining coins are m_ownM - m_spentM, because NoteOwnMCoins adds the spending
// back: 5000 noted after 800 spent stores 5800 and leaves 5000. As in HandleRoom, true means the
// id was recognised, not that an answer was added.
bool CDemoFamily::HandleShop(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                             std::string& problem) {
    const std::vector<std::vector<FamilyShopFileItem>> catalogue = DemoFamilyShopCatalogue();
    // Only these two duties may pay from the vault or change the looks in use.
    const bool mayUseVault = m_own.duty == 255 || m_own.duty == 2;
    uint32_t id = 0, family = 0, amount = 0;
    uint8_t mode = 0;
    std::string title, text;
    switch (msg.GetID()) {
    case 7587: {
        msg >> family;
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg list(7588);
        // Any other family id still gets a successful answer, with a count of zero.
        const bool own = family == kOwnFamilyId;
        list << int32_t{0} << static_cast<int32_t>(own ? m_shopOwned.size() : 0);
        if (own)
            for (const auto& [item, inUse] : m_shopOwned) list << item << inUse;
        out.push_back(list);
        return true;
    }
    case 7589: {
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg list(7590);
        list << int32_t{0} << static_cast<int32_t>(m_shopOwned.size());
        for (const auto& owned : m_shopOwned) list << owned.first;
        out.push_back(list);
        return true;
    }
    case 7591: {
        uint32_t looks[5] = {};  // notice, vault, clock, message board, check-in board
        // The reading order must match that of the bases below, as index k pairs a look with its
        // kind.
        for (uint32_t& look : looks) msg >> look;
        if (!DemoMessageEnds(msg, problem)) return true;
        if (!mayUseVault) {
            out.push_back(plat::CMsg(7592) << int32_t{1});
            return true;
        }
        // Each kind's look in use: its default (base + 0) or an owned item of that kind.
        const uint32_t bases[5] = {300, 500, 400, 200, 0};
        // Each pass rewrites every mark of one kind, so the previous look is cleared. A default
        // such as 500 equals no owned item, which leaves 501 unmarked and the vault on its default
        // look.
        for (int k = 0; k < 5; ++k)
            for (auto& [item, inUse] : m_shopOwned) {
                // Check-in boards start at 1 and run to 200, the other kinds from base + 1 to base
                // + 100. Props from 601 up match no kind and keep their marks.
                const bool ofKind = bases[k] == 0 ? item <= 200 : item > bases[k] && item <= bases[k] + 100;
                if (ofKind) inUse = item == looks[k] ? 1 : 0;
            }
        out.push_back(plat::CMsg(7592) << int32_t{0});
        return true;
    }
    case 7595: {
        msg >> id >> mode;
        if (!DemoMessageEnds(msg, problem)) return true;
        const auto [section, row] = DfsRow(id, catalogue);
        const bool owned = std::any_of(m_shopOwned.begin(), m_shopOwned.end(), [&](const auto& o) { return o.first == id; });
        int32_t result = 0;
        // Section 0 must be refused before the price lookup, which indexes with section - 1. Item
        // 601, the mail, is not bought but paid for at each sending by request 7520.
        if (section == 0 || owned || id == 601) result = 2;
        else if (mode == 1 && !mayUseVault) result = 1;
        else {
            const int32_t price = catalogue[static_cast<size_t>(section - 1)][row].value2;
            // A balance equal to the price is enough. The unsigned vault is widened so that it
            // compares correctly with the signed price: item 3 at 2500 takes 88000 down to 85500.
            if (mode == 1 ? int64_t{m_vault} < price : m_ownM - m_spentM < price) result = 3;
            else {
                if (mode == 1) m_vault -= static_cast<uint32_t>(price);
                else m_spentM += price;
                // A bought item starts unused; request 7591 puts it in use.
                m_shopOwned.push_back({id, 0});
                m_consumptions.push_back({ownName, id, price, std::string(kDfsToday) + "120000"});
            }
        }
        plat::CMsg answer(7596);
        answer << result;
        if (result == 0) answer << id;
        out.push_back(answer);
        return true;
    }
    case 7520: {
        msg >> title >> text >> mode >> id;
        if (!DemoMessageEnds(msg, problem)) return true;
        // The price is that of the first prop, the mail, and zero if the section is empty.
        const int32_t price = catalogue[5].empty() ? 0 : catalogue[5][0].value2;
        plat::CMsg answer(7521);
        if (mode == 1 && !mayUseVault) answer << int32_t{-3};
        else if (mode == 1 ? int64_t{m_vault} < price : m_ownM - m_spentM < price) answer << int32_t{-1};
        else {
            if (mode == 1) m_vault -= static_cast<uint32_t>(price);
            else m_spentM += price;
            m_consumptions.push_back({ownName, 601, price, std::string(kDfsToday) + "120000"});
            answer << int32_t{0};
        }
        // These fields follow every result, so a refusal also tells the vault's balance.
        answer << uint32_t{0} << m_vault;
        out.push_back(answer);
        return true;
    }
    case 7557:
    case 7559: {
        msg >> family;
        if (!DemoMessageEnds(msg, problem)) return true;
        const bool donations = msg.GetID() == 7557;
        plat::CMsg list(donations ? 7558 : 7560);
        // Both lists share this head. The family is read but does not filter them, and new entries
        // stand last.
        list << int32_t{0} << uint32_t{0}
             << static_cast<int32_t>(donations ? m_donations.size() : m_consumptions.size());
        if (donations)
            for (const Donation& d : m_donations) list << d.name << d.amount << d.time;
        else
            for (const Consumption& c : m_consumptions) list << c.name << c.item << c.amount << c.time;
        out.push_back(list);
        return true;
    }
    case 7561: {
        msg >> family >> amount;
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg answer(7562);
        // The empty-name test is needed because a player without a family may have id 0, which a
        // request for family 0 would match.
        if (family != m_own.id || m_own.family.empty()) answer << int32_t{-3};
        else if (amount == 0 || int64_t{amount} > m_ownM - m_spentM) answer << int32_t{-2};
        else {
            // The amount was compared with the balance in 64 bits, so it fits the narrowing cast.
            // Giving 1000 out of 5000 lifts the vault by 1000 and answers with 4000, which is why
            // the spending is raised before the answer is written.
            m_spentM += static_cast<int32_t>(amount);
            m_vault += amount;
            m_donations.push_back({ownName, static_cast<int32_t>(amount), std::string(kDfsToday) + "120000"});
            answer << int32_t{0} << static_cast<uint32_t>(m_ownM - m_spentM);
        }
        out.push_back(answer);
        return true;
    }
    default: return false;
    }
}
