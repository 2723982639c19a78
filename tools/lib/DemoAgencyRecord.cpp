/*
 * Answers four request ids about the player's own stars: wearing an item (63013), taking it off
 * (63015), dismissing a star (63080) and levelling one up (63082). Stars sit in a map, dismissed
 * names in a set, and the items of both stars in one flat list keyed by star name. Find joins the
 * map and the set, so a dismissed star counts as unknown to the wardrobe. AddStar must run before
 * Handle, because it also fills the item list.
 */
#include "DemoAgencyRecord.h"

#include <algorithm>
#include <bit>

#include "DemoDress.h"

namespace {

// Each request is answered under its own id plus one, for example 63080 by 63081.
constexpr uint16_t kDemoRecordRequests[] = {63013, 63015, 63080, 63082};

// Each star's wardrobe, by the part numbering the record dialog reads (100 + the part: 0 hair,
// 1 coat, 2 pant). "星星" wears her coat and has a second hair and an expired skirt; "阿亮"
// wears his hair and has a suit and shorts.
std::vector<CDemoAgencyRecord::Item> DemoRecordWardrobe() {
    const auto woman = static_cast<uint32_t>(demo_dress::WOMAN_STAR_FIRST);
    const auto man = static_cast<uint32_t>(demo_dress::MAN_STAR_FIRST);
    return {{"星星", 101, woman + 2, 1, 30}, {"星星", 100, woman + 5, 0, 20}, {"星星", 102, woman + 7, 0, 0},
            {"阿亮", 100, man + 1, 1, 12},   {"阿亮", 101, man + 6, 0, 15},   {"阿亮", 102, man + 7, 0, 9}};
}

}  // namespace

std::vector<uint16_t> CDemoAgencyRecord::RequestIds() {
    return std::vector<uint16_t>(std::begin(kDemoRecordRequests), std::end(kDemoRecordRequests));
}

void CDemoAgencyRecord::AddStar(const std::string& name, const Star& star) {
    // The first star brings in the items of both; those of a star not added yet stay hidden
    // because WriteWardrobe asks Find.
    if (m_stars.empty()) m_items = DemoRecordWardrobe();
    m_stars[name] = star;
}

const CDemoAgencyRecord::Star* CDemoAgencyRecord::Find(const std::string& name) const {
    auto it = m_stars.find(name);
    return it == m_stars.end() || IsDismissed(name) ? nullptr : &it->second;
}

CDemoAgencyRecord::Item* CDemoAgencyRecord::FindItem(const std::string& star, uint32_t itemId) {
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item& i) { return i.star == star && i.itemId == itemId; });
    return it == m_items.end() ? nullptr : &*it;
}

void CDemoAgencyRecord::WriteWardrobe(plat::CMsg& msg) const {
    // The count goes out ahead of the rows, so the held items are gathered first.
    std::vector<const Item*> held;
    for (const Item& item : m_items)
        if (Find(item.star)) held.push_back(&item);
    msg << static_cast<uint32_t>(held.size());
    for (const Item* item : held) msg << item->star << item->kind << item->itemId << item->worn << item->remaining;
}

bool CDemoAgencyRecord::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    // A foreign id returns false before anything is read, so the message is left unread.
    if (std::find(std::begin(kDemoRecordRequests), std::end(kDemoRecordRequests), id) == std::end(kDemoRecordRequests))
        return false;
    std::string star;
    msg >> star;
    if (id == 63013 || id == 63015) {
        uint32_t itemId = 0, kind = 0;
        msg >> itemId >> kind;
        // A malformed request still returns true, since the id was handled; only the problem text
        // tells, and no answer is added.
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed wardrobe request";
            return true;
        }
        Item* item = Find(star) ? FindItem(star, itemId) : nullptr;
        const uint16_t answer = id == 63013 ? 63014 : 63016;
        if (!item) {
            out.push_back(plat::CMsg(answer) << uint32_t{1});
            return true;
        }
        // Only wearing needs time left; an expired item can still be taken off.
        if (id == 63013 && item->remaining < 1) {
            out.push_back(plat::CMsg(answer) << uint32_t{2});
            return true;
        }
        // Wearing takes off what the star wears of the same part.
        if (id == 63013)
            for (Item& other : m_items)
                if (other.star == star && other.kind % 100 == item->kind % 100) other.worn = 0;
        // This has to follow the loop, which clears the chosen item too. Wearing a hair of kind
        // 100 clears part 0 only, so a coat of kind 101 stays on.
        item->worn = id == 63013 ? 1 : 0;
        out.push_back(plat::CMsg(answer) << uint32_t{0});
        return true;
    }
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        problem = "malformed star request";
        return true;
    }
    auto held = m_stars.find(star);
    if (id == 63080) {
        if (held == m_stars.end() || IsDismissed(star)) {
            out.push_back(plat::CMsg(63081) << uint32_t{1});
        } else {
            // The star stays in m_stars and only its name is recorded, so a second dismissal is
            // answered with 1.
            m_dismissed.insert(star);
            out.push_back(plat::CMsg(63081) << uint32_t{0});
        }
        return true;
    }
    if (held == m_stars.end() || IsDismissed(star)) {
        out.push_back(plat::CMsg(63083) << uint32_t{1});
        return true;
    }
    Star& s = held->second;
    // Experience is compared and not spent: with 200 a star can rise from level 0 to 4, one
    // request each, and is refused at level 4, which asks for 250.
    if (s.experience < (s.level + 1) * EXPERIENCE_PER_LEVEL) {
        out.push_back(plat::CMsg(63083) << uint32_t{2});
        return true;
    }
    ++s.level;
    for (float& a : s.attributes) a += 0.5f;
    plat::CMsg answer(63083);
    answer << uint32_t{0} << star << s.level;
    // The attributes travel as the bit patterns of their floats; a refusal carries its code alone.
    for (float a : s.attributes) answer << std::bit_cast<uint32_t>(a);
    out.push_back(answer);
    return true;
}
