/*
 * Turns the bag and wardrobe messages into the lists the item bag shows, and sorts item ids and
 * slots into kinds, categories and panels. A bag message replaces the bag lists, card counts and
 * in-use entries at once, while the wardrobe arrives in batches that are appended in turn. The
 * readers check the record count against the bytes left and parse the whole message before
 * changing any list. FillKindIndex has to fill the id-to-kind map before ReadBagList uses it, or
 * no in-use entry is set. ReadBagList also updates the shared player manager and own player
 * record.
 */
#include "dialog/bag/ItemBagLists.h"

#include <algorithm>
#include <iterator>

#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"

namespace item_bag {

namespace {

// The position is the kind number, so entries can't be reordered or inserted without renumbering
// the ranges below and the kind constants in the header.
constexpr const char* kBagKindNames[kInUseKinds] = {
    "喇叭",     "雷达",     "消费卡",   "体型药丸",   "彩色铅笔",       "双倍积分卡", "肤色药丸",   "特效",
    "双倍热量卡", "房主卡",   "隐身药水", "信纸",       "大头贴",         "保命卡",     "防踢卡",     "情侣动作卡",
    "彩虹卡",   "房间道具", "称号卡",   "活动道具",   "特效卡",         "攻击加成卡", "额外攻击卡", "防御道具卡",
    "同居房间改名卡", "花盆", "化肥",   "等级隐藏卡", "战绩隐藏卡",     "世界放大镜", "精灵翻倍卡", "心想事成卡",
    "普通寻宝袋", "搭档道具卡", "恭贺新春", "脚底光环", "心情卡",       "背景卡"};

// Both ends belong to the range, and a kind with scattered ids has several entries.
struct BagKindRange {
    int32_t kind;
    uint32_t first, last;
};

constexpr BagKindRange kBagKindRanges[] = {
    {0, 100000, 100001},  {0, 100140, 100140},  {1, 100141, 100141},  {2, 100064, 100067},  {3, 100020, 100025},
    {3, 100030, 100034},  {3, 100041, 100041},  {3, 100080, 100084},  {4, 100070, 100072},  {5, 100060, 100063},
    {6, 100002, 100007},  {6, 100035, 100040},  {6, 100085, 100089},  {8, 100410, 100410},  {8, 100420, 100420},
    {9, 100715, 100715},  {9, 100717, 100717},  {9, 100719, 100719},  {9, 100721, 100721},  {9, 100723, 100723},
    {9, 100890, 100890},  {9, 100947, 100947},  {9, 100960, 100962},  {9, 100975, 100976},  {9, 101045, 101045},
    {9, 101221, 101221},  {10, 100727, 100728}, {11, 100729, 100733}, {11, 100974, 100974}, {12, 202000, 202008},
    {13, 100889, 100889}, {14, 100897, 100898}, {15, 100892, 100894}, {16, 100922, 100922}, {16, 100924, 100924},
    {16, 100926, 100926}, {17, 100928, 100930}, {17, 100956, 100956}, {18, 100935, 100938}, {18, 100942, 100943},
    {19, 100945, 100945}, {20, 100986, 100998}, {21, 101028, 101028}, {22, 101029, 101029}, {23, 101030, 101030}};

constexpr uint32_t kBagEmoteCard = 100985;
constexpr uint32_t kBagWeddingCard = 100052;
constexpr uint32_t kBagBirthdayCard = 100725;
// Limits distinct item ids, not records: further records of an id already taken are still listed.
constexpr size_t kBagMotionCards = 30;
// An in-use record's slot field names its use kind; kinds 33 to 36 hold the four personal cards.
constexpr uint16_t kBagFirstPersonalKind = 33;
constexpr uint16_t kBagLastPersonalKind = 36;

bool BagHasId(const std::vector<uint32_t>& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// An unknown kind gives an empty string and not null, so the result can be used as text directly.
const char* KindName(int kind) { return kind >= 0 && kind < kInUseKinds ? kBagKindNames[kind] : ""; }

// Kinds 7 and 12 are tested first because the test for kinds under 20 would take them too. Kind 12
// is Picture, 19 is Turning and 20 is Plain.
KindDraw KindDrawOf(int kind) {
    if (kind == 7 || kind == 12) return KindDraw::Picture;
    return kind < 20 ? KindDraw::Turning : KindDraw::Plain;
}

bool KindEntryEmpty(int kind, uint32_t itemId) { return itemId == ((kind == 27 || kind == 29) ? 0u : kNoItem); }

bool IsMotionCardSlot(uint16_t slot) {
    return slot == 18 || slot == 19 || IdIn(slot, 24, 31) || IdIn(slot, 39, 42) || slot == 44 || slot == 45 ||
           IdIn(slot, 52, 54) || IdIn(slot, 61, 66) || slot == 73;
}

bool IsPersonalCardSlot(uint16_t slot) { return IdIn(slot, 33, 36) || slot == 47; }

// Expands each range into single ids: {0, 100000, 100001} maps both ids to kind 0. Calling it
// again writes the same values.
void FillKindIndex(std::unordered_map<uint32_t, int32_t>& kinds) {
    for (const BagKindRange& range : kBagKindRanges)
        for (uint32_t id = range.first; id <= range.last; ++id) kinds[id] = range.kind;
}

// The order decides the result. Catalog answers come before the number ranges, which would
// otherwise claim the same ids, and 100986 to 100998 must be tested before the under-200000 rule.
// Without a catalog match, 100990 gives 24000, 100985 gives 21000 and 350000 gives 0. A null
// catalog leaves just the ranges.
int32_t CategoryOf(uint32_t itemId) {
    if (itemId < 100000 || itemId > 1000000) return 0;
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (catalog && catalog->IsPillItem(itemId)) return 22000;
    if (catalog && catalog->HasPreviewIndex(itemId)) return 25000;
    if (IdIn(itemId, 100986, 100998)) return 24000;
    if (itemId < 200000) return 21000;
    if (itemId < 300000) return 24000;
    return 0;
}

bool InBagRange(uint32_t itemId) {
    return IdIn(itemId, 100000, 600000) || IdIn(itemId, 699999, 999999) || IdIn(itemId, 1120000, 1129999);
}

bool IsPictureItem(uint32_t itemId) {
    return itemId == 101145 || IdIn(itemId, 101148, 101151) || IdIn(itemId, 101187, 101189) || itemId == 101198 ||
           IdIn(itemId, 101241, 101244) || IdIn(itemId, 101252, 101261);
}

// Capacity 8 gives 7 / 8 + 1 = 1 page and 9 gives 2. Capacity 0 still gives one page, because -1 /
// 8 is 0.
int32_t BagPageCount(int32_t capacity) { return (capacity - 1) / 8 + 1; }

// Works in two passes over the parsed records: the first collects the ids of cards in use, the
// second files each record into every list it belongs to.
bool ReadBagList(plat::CMsg& msg, Lists& lists, const std::unordered_map<uint32_t, int32_t>& kinds) {
    uint32_t certificate = 0, count = 0;
    uint8_t unused = 0;
    msg >> certificate >> unused >> count;
    // Bounds the count before memory is reserved for it; dividing avoids the overflow a
    // multiplication could have. With 100 bytes left and a smallest record of 40, a count of 3 is
    // refused.
    if (msg.IsBad() || count > msg.GetRemaining() / BagItemMinWireSize(true)) return false;
    std::vector<CBagItem> records(count);
    for (CBagItem& record : records)
        if (!ReadBagItem(msg, record, true)) return false;

    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (players) players->itemUpdateValue = certificate;

    // The motion cards in use are the ones the panel's M-card page lists.
    std::vector<uint32_t> motionCards;
    const CItemCatalog* catalog = CItemCatalog::Instance();
    // Ids are collected, not records, so one copy in use later brings every record of that id into
    // mCardItems. Without a catalog none are found.
    for (const CBagItem& record : records)
        if (record.inUse == 1 && catalog && catalog->HasPreviewIndex(record.itemId) && motionCards.size() < kBagMotionCards &&
            !BagHasId(motionCards, record.itemId))
            motionCards.push_back(record.itemId);
    std::vector<uint32_t> personalCards;
    for (const CBagItem& record : records)
        if (record.inUse == 1 && IdIn(record.bagSlot, kBagFirstPersonalKind, kBagLastPersonalKind) &&
            !BagHasId(personalCards, record.itemId))
            personalCards.push_back(record.itemId);

    // wardrobeItems is left alone, since the wardrobe messages fill it.
    lists.bagItems.clear();
    lists.mCardItems.clear();
    lists.pCardItems.clear();
    lists.weddingCardCount = 0;
    lists.birthdayCardCount = 0;
    std::fill(std::begin(lists.inUse), std::end(lists.inUse), InUseEntry{});
    for (const CBagItem& record : records) {
        if (BagHasId(motionCards, record.itemId)) lists.mCardItems.push_back(record);
        if (BagHasId(personalCards, record.itemId)) lists.pCardItems.push_back(record);
        if (InBagRange(record.itemId)) lists.bagItems.push_back(record);
        if (record.itemId == kBagEmoteCard) {
            if (own) {
                // The state keeps the raw in-use value, while the id field becomes 0 when the card
                // is not in use.
                own->item100985State = record.inUse;
                own->item100985 = record.inUse != 0 ? static_cast<int32_t>(kBagEmoteCard) : 0;
            }
            if (record.inUse != 0) lists.pCardItems.push_back(record);
        }
        // Several stacks are added up: records of 3 and 2 cards make 5. The greeting card window
        // compares this total with the ticked friends.
        if (record.itemId == kBagWeddingCard) lists.weddingCardCount = static_cast<uint16_t>(lists.weddingCardCount + record.count);
        if (record.itemId == kBagBirthdayCard) lists.birthdayCardCount = static_cast<uint16_t>(lists.birthdayCardCount + record.count);
        // The first in-use record of a kind wins, because its entry is no longer empty for the
        // next one. If 100000 and 100001 are both in use, kind 0 keeps whichever came first in the
        // message. The bounds test guards the array index.
        if (record.inUse == 1) {
            const auto kind = kinds.find(record.itemId);
            if (kind != kinds.end() && kind->second >= 0 && kind->second < kInUseKinds &&
                KindEntryEmpty(kind->second, lists.inUse[kind->second].itemId))
                lists.inUse[kind->second] = InUseEntry{record.bagSlot, record.itemId};
        }
    }
    return true;
}

// The wire order is count, first flag, records, last flag. The last flag follows the records, so
// it can be read only once they have been parsed.
bool ReadWardrobeBatch(plat::CMsg& msg, WardrobeBatch& batch) {
    uint32_t count = 0;
    uint8_t first = 0;
    msg >> count >> first;
    if (msg.IsBad() || count > msg.GetRemaining() / BagItemMinWireSize(true)) return false;
    batch.records.assign(count, CBagItem{});
    for (CBagItem& record : batch.records)
        if (!ReadBagItem(msg, record, true)) return false;
    uint8_t last = 0;
    msg >> last;
    if (msg.IsBad()) return false;
    batch.first = first == 1;
    batch.more = last == 1;
    return true;
}

// Parts must be handled in the order they arrive, since each one that isn't first appends to the
// list. `more` is written only on success.
bool ReadWardrobePart(plat::CMsg& msg, Lists& lists, bool& more) {
    WardrobeBatch batch;
    if (!ReadWardrobeBatch(msg, batch)) return false;
    // Only a whole part starts the wardrobe again.
    if (batch.first) lists.wardrobeItems.clear();
    // Records that have a bag slot are left out of the wardrobe list.
    for (const CBagItem& record : batch.records)
        if (record.bagSlot == CBagItem::NO_BAG_SLOT) lists.wardrobeItems.push_back(record);
    more = batch.more;
    return true;
}

}  // namespace item_bag
