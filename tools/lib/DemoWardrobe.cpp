/*
 * Toggles clothes in the bag on a wear request and carries the result over to a player's worn
 * list. The bag's `valueF` is the one record of what is worn: Wear changes it and WornAfter reads
 * it, so a worn list asked for after a request shows that request's effect. PartOf decides which
 * clothes exclude each other.
 */
#include "DemoWardrobe.h"

#include <algorithm>

#include "DemoDress.h"

namespace {

constexpr int16_t kWardrobeClothesSlot = -1;
constexpr uint16_t kWardrobeUseReq = 7002, kWardrobeUseAck = 7003;
// The demo clothes from the first id of a gender: hair, coat, trousers, shoes, hands.
constexpr int kWardrobeClothParts[5] = {1, 2, 3, 5, 4};

int WardrobeShopPart(int32_t id, int32_t coat, int32_t pant, int32_t hair, int32_t shoes) {
    if (id == coat) return 2;
    if (id == pant) return 3;
    if (id == hair) return 1;
    if (id == shoes) return 5;
    return -1;
}

}  // namespace

// Looks in the two runs of five consecutive ids first, then among the single shop items. The
// fourth id of a run gives 5 (shoes) and the fifth gives 4 (hands), as the part table is not in
// ascending order.
int CDemoWardrobe::PartOf(uint32_t itemId) {
    const auto id = static_cast<int32_t>(itemId);
    for (int32_t first : {demo_dress::WOMAN_CLOTHES_FIRST, demo_dress::MAN_CLOTHES_FIRST})
        if (id >= first && id < first + 5) return kWardrobeClothParts[id - first];
    const int man = WardrobeShopPart(id, demo_dress::MAN_COAT, demo_dress::MAN_PANT, demo_dress::MAN_HAIR, demo_dress::MAN_SHOES);
    if (man != -1) return man;
    return WardrobeShopPart(id, demo_dress::WOMAN_COAT, demo_dress::WOMAN_PANT, demo_dress::WOMAN_HAIR,
                            demo_dress::WOMAN_SHOES);
}

bool CDemoWardrobe::Wear(plat::CMsg& msg, std::vector<plat::CMsg>& out) {
    if (msg.GetID() != kWardrobeUseReq) return false;
    uint32_t itemId = 0;
    msg >> itemId;
    // The request must hold the item id and nothing more; this is read before Clear, while the
    // message still has its reading state.
    const bool whole = !msg.IsBad() && msg.GetRemaining() == 0;
    msg.Clear();
    if (!whole) return false;
    const auto record = std::find_if(m_bag.begin(), m_bag.end(), [itemId](const ItemBagRecord& item) {
        return item.slot == kWardrobeClothesSlot && item.itemId == itemId;
    });
    if (record == m_bag.end()) return false;
    // Taken before any flag changes, as it selects both the new flag and the log text.
    const bool takeOff = record->valueF != 0;
    const int part = PartOf(itemId);
    // Only putting on clears the part's other clothes. An item of unknown part (-1) replaces
    // nothing, or all unknown items would push each other off.
    if (!takeOff && part != -1)
        for (ItemBagRecord& other : m_bag)
            if (other.slot == kWardrobeClothesSlot && other.valueF != 0 && PartOf(other.itemId) == part) other.valueF = 0;
    record->valueF = takeOff ? 0 : 1;
    m_lastAction = (takeOff ? "clothes taken off: " : "clothes worn: ") + std::to_string(itemId);
    // The answer carries the record after the change, so `valueF` is already the new state.
    plat::CMsg answer(kWardrobeUseAck);
    answer << int32_t{0} << uint32_t{1} << static_cast<uint16_t>(record->slot) << record->itemId << record->count
           << record->term << record->text << record->valueC << record->valueF;
    out.push_back(answer);
    return true;
}

// Keeps the order of `worn` and adds newly worn clothes at the end. With worn {A, B}, A taken off
// and C put on in the bag, the result is {B, C}.
std::vector<int32_t> CDemoWardrobe::WornAfter(const std::vector<int32_t>& worn) const {
    std::vector<int32_t> result;
    const auto held = [this](int32_t id) {
        return std::find_if(m_bag.begin(), m_bag.end(), [id](const ItemBagRecord& item) {
                   return item.slot == kWardrobeClothesSlot && static_cast<int32_t>(item.itemId) == id;
               });
    };
    for (int32_t id : worn) {
        const auto record = held(id);
        // An id the bag does not hold as clothes stays, since the wardrobe has no say over it.
        if (record == m_bag.end() || record->valueF != 0) result.push_back(id);
    }
    for (const ItemBagRecord& item : m_bag) {
        const auto id = static_cast<int32_t>(item.itemId);
        // The search in `result` keeps an item that was already worn from being listed twice.
        if (item.slot == kWardrobeClothesSlot && item.valueF != 0 && std::find(result.begin(), result.end(), id) == result.end())
            result.push_back(id);
    }
    return result;
}
