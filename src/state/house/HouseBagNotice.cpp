/*
 * Replaces what the own player's record says about owned and worn items with the contents of one
 * bag message. The message is read in full first, then the old counters, slots and markers are
 * cleared, and then each record is added. The house decides how much is touched: the hunt markers,
 * the pair card counts and the counters of 101291 and 101292 belong to the own house alone.
 * Results land in the player record and in the partner and hunt managers.
 */
#include "state/house/HouseBagNotice.h"

#include <string>
#include <vector>

#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "state/social/SocialInviteReplies.h"
#include "store/MonsterHuntMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kHbnEmpty = CPlayerInfo::EMPTY_ID;
constexpr int kHbnExtraSlot = 48;
constexpr int32_t kHbnToggleItem = 100985;

// Slots 0, 21 to 23, 43, 47 to 51, 74, 75 and anything above 77 are left out, so neither the reset
// nor a worn record touches them through HouseFunctionSlot.
bool HbnHouseSlot(int slot) {
    return (slot >= 1 && slot <= 20) || (slot >= 24 && slot <= 42) || (slot >= 44 && slot <= 46) ||
           (slot >= 52 && slot <= 73) || slot == 76 || slot == 77;
}

void HbnDropped(const char* why) { LOG_WARNING("house_bag::ApplyItemBagNtf", std::string("bag update dropped: ") + why); }

}  // namespace

namespace house_bag {

// The result can be null, so callers test it before counting.
int32_t* HouseItemCounter(CPlayerInfo& own, uint32_t itemId, house_rules::House house) {
    if ((itemId == 101291 || itemId == 101292) && house != house_rules::House::Own) return nullptr;
    return own.ItemCounter(itemId);
}

int32_t* HouseFunctionSlot(CPlayerInfo& own, int slot) {
    return HbnHouseSlot(slot) ? social::WornKindSlot(own, slot) : nullptr;
}

bool ApplyItemBagNtf(plat::CMsg& msg, house_rules::House house) {
    uint32_t certificate = 0;
    uint8_t unused = 0;
    std::vector<social::ItemBagRecord> records;
    // Reading everything before the first change means a damaged message leaves the old bag as it
    // was.
    if (!social::ReadItemBagRecords(msg, certificate, unused, records)) {
        HbnDropped("damaged");
        return false;
    }
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return false;
    players->itemUpdateValue = certificate;
    CPlayerInfo* own = players->GetOwnPlayer();
    if (!own) return false;

    const bool ownHouse = house == house_rules::House::Own;
    CPartnerMgr* partners = CPartnerMgr::Instance();
    // Null in the love house, which switches off every hunt step below.
    CMonsterHuntMgr* hunt = ownHouse ? CMonsterHuntMgr::Instance() : nullptr;
    // Records only ever add markers, so the old ones must go first or items no longer owned would
    // stay marked.
    if (partners) partners->ClearOwnedMarkers();
    if (hunt) hunt->ClearOwnedMarkers();
    // Every counter starts again from this list.
    own->itemCount100000 = 0;
    for (int32_t& counter : own->itemCounts2) counter = 0;
    for (int32_t& counter : own->itemCounts) counter = 0;
    for (int32_t& counter : own->useCounts) counter = 0;
    if (ownHouse)
        for (int32_t& counter : own->pairCardCounts) counter = 0;
    // What counts as empty depends on the slot, so one common value would not do.
    for (int slot = 1; slot <= 77; ++slot)
        if (int32_t* kept = HouseFunctionSlot(*own, slot))
            *kept = social::EmptyKindValue(slot);
    own->avatarExtraItem = kHbnEmpty;
    own->wornExtraItem = kHbnEmpty;
    own->item100985State = 0;
    own->item100985 = kHbnEmpty;

    for (const social::ItemBagRecord& r : records) {
        const auto id = static_cast<int32_t>(r.itemId);
        // Counts add up when an item comes in several records. The cast makes the count signed:
        // 0xffff takes one away.
        if (int32_t* counter = HouseItemCounter(*own, r.itemId, house)) *counter += static_cast<int16_t>(r.count);
        if (id == kHbnToggleItem) {
            own->item100985State = r.worn;
            // Worn gives the item's id and owned but not worn gives 0; the empty id set above
            // stays only when the list lacks the item.
            own->item100985 = r.worn ? kHbnToggleItem : 0;
        }
        if (r.worn && r.slot != kHbnExtraSlot)
            if (int32_t* slot = HouseFunctionSlot(*own, r.slot)) *slot = id;
        if (r.slot == kHbnExtraSlot && id != kHbnToggleItem) {
            if (r.worn) own->avatarExtraItem = id;
            // Owned or worn alike: the partner markers of 100922 to 100934.
            if (partners) partners->MarkOwned(id);
        }
        if (!hunt) continue;
        // The two ranges overlap: 101028 and 101029 can be both marked and worn, 101024 to 101027
        // are only marked, and 101030 is only set as worn.
        if (r.slot >= 49 && r.slot <= 51 && id != kHbnToggleItem) {
            if (id >= 101024 && id <= 101029) hunt->MarkHuntItem(id);
            if (r.worn && id >= 101028 && id <= 101030) hunt->SetWornHuntItem(id);
        }
        if (id >= 101032 && id <= 101034) hunt->MarkBall(id);
    }
    own->FillDefaultParts();
    return true;
}

}  // namespace house_bag
