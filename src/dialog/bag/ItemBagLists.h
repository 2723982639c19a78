// What the item bag shows, apart from its controls: the owned-item lists that the bag and wardrobe
// messages fill, the item categories of the filter buttons, and the 38 item kinds of the in-use
// panel with the items that belong to each.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/BagItem.h"

namespace plat {
class CMsg;
}
class CPlayerInfo;

namespace item_bag {

constexpr uint32_t kNoItem = 2147483647;
constexpr int kInUseKinds = 38;
constexpr int kCells = 8;
constexpr int kKindTitleCard = 18;
constexpr int kUseKindMoodCard = 36;
constexpr int kUseKindBackgroundCard = 37;

// How a kind's in-use item is drawn in its cell.
enum class KindDraw { Turning, Plain, Picture };

const char* KindName(int kind);  // empty past the table
KindDraw KindDrawOf(int kind);
// The level-hiding card and the world magnifier count an id of 0 as empty; the others INT_MAX.
bool KindEntryEmpty(int kind, uint32_t itemId);
// The 118 items of kinds 0 to 23 (kinds 7 and 24 on have none).
void FillKindIndex(std::unordered_map<uint32_t, int32_t>& kinds);

// `first` <= id <= `last`.
constexpr bool IdIn(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }
// The number a category button selects: 0, 21000, 22000, 24000 or 25000.
int32_t CategoryOf(uint32_t itemId);
// The ids the bag grid lists: 100000-600000, 699999-999999 and 1120000-1129999.
bool InBagRange(uint32_t itemId);
// Items drawn by their picture before the item view (the view shows them too).
bool IsPictureItem(uint32_t itemId);
// (capacity - 1) / 8 + 1, rounding towards zero.
int32_t BagPageCount(int32_t capacity);
// The bag slots whose item's use answer turns the in-use panel to the motion cards or to the
// personal cards; after an item of any other slot the panel shows the kind pages.
bool IsMotionCardSlot(uint16_t slot);
bool IsPersonalCardSlot(uint16_t slot);

// One in-use entry: the item in use of a kind and the bag slot it came from.
struct InUseEntry {
    uint16_t bagSlot = CBagItem::NO_BAG_SLOT;
    uint32_t itemId = kNoItem;
};

struct Lists {
    std::vector<CBagItem> bagItems;
    std::vector<CBagItem> mCardItems;
    std::vector<CBagItem> pCardItems;
    std::vector<CBagItem> wardrobeItems;
    uint16_t weddingCardCount = 0;
    uint16_t birthdayCardCount = 0;
    // The in-use entry of each kind, from the in-use records of the last bag list.
    InUseEntry inUse[kInUseKinds];
};

// 7018. False (the lists untouched) when the message is damaged. Writes the couple-certificate id
// and the emote card into the player manager and the own record when there are.
bool ReadBagList(plat::CMsg& msg, Lists& lists, const std::unordered_map<uint32_t, int32_t>& kinds);
// One 7001 batch read whole: its records in wire order, whether it starts a new list and whether
// another batch follows.
struct WardrobeBatch {
    bool first = false;
    bool more = false;
    std::vector<CBagItem> records;
};
// False, `batch` unusable, when the message is damaged (a count beyond its bytes, a record cut).
bool ReadWardrobeBatch(plat::CMsg& msg, WardrobeBatch& batch);
// 7001. False when damaged (a first part already cleared the wardrobe). `more` is the last byte.
bool ReadWardrobePart(plat::CMsg& msg, Lists& lists, bool& more);

}  // namespace item_bag
