/*
 * Turns catalogue ids and slot codes into slots, item kinds and recent-list keys, and keeps the
 * try-on state that CShopOutfit holds per gender: index 0 is female, 1 is male. A try-on stores
 * the id, equips the model through the IShopDresser, then settles the layering by two flags per
 * gender, one for a one-piece and one for a head set. Empty and PutBack change only what the
 * dresser shows, not the stored outfit. Reset and SetLayering set flags without any dresser call,
 * so the view has to be brought into line separately.
 */
#include "state/shop/ShopOutfit.h"

#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "data/ItemInfo.h"
#include "scene/Avatar.h"
#include "scene/DressTable.h"

namespace shop {

namespace {

constexpr int kSlotFace = 0, kSlotHair = 1, kSlotUpper = 2, kSlotLower = 3, kSlotExpression = 6, kSlotGlasses = 7;

const ItemRecord& OutfitRecord(int32_t id) { return GetDressTable()[id]; }

bool OutfitOnePieceCode(int32_t code) { return code == 50 || code == 150; }
bool OutfitHeadSetCode(int32_t code) { return code == 51 || code == 151; }

// Pet kind index by id: single ids and runs of ids in order.
struct PetKindRun {
    // `kind` belongs to `first`; each later id in the run counts one up from it.
    int32_t first, last, kind;
};
// No two runs overlap, so their order does not affect the result. Kinds can repeat: 1000012 and
// 1000017 both give 12, and 1000169 gives 30, just as 1000131 does (19 + 11).
constexpr PetKindRun kPetKindRuns[] = {
    {1000000, 1000000, 0},  {1000001, 1000001, 1},  {1000002, 1000002, 3},  {1000003, 1000003, 2},
    {1000004, 1000004, 8},  {1000005, 1000005, 7},  {1000006, 1000006, 5},  {1000007, 1000007, 6},
    {1000008, 1000008, 4},  {1000009, 1000011, 9},  {1000012, 1000012, 12}, {1000017, 1000017, 12},
    {1000013, 1000016, 13}, {1000018, 1000018, 18}, {1000120, 1000144, 19}, {1000145, 1000167, 76},
    {1000168, 1000168, 44}, {1000169, 1000169, 30}, {1000170, 1000171, 45}, {1000172, 1000173, 48},
    {1000200, 1000216, 50}, {1000222, 1000230, 67},
};

}  // namespace

int SlotOfCode(int32_t code) {
    // Only one hundred is taken off, so 158 becomes 58 and then slot 11, while 250 becomes 150 and
    // ends as -1.
    if (code >= 100) code -= 100;
    if (code == 50) return kSlotUpper;
    if (code == 51) return kSlotHair;
    if (code == 57) return kSlotGlasses;
    // Codes 58 to 66 share slots with the plain codes 11 to 19: both 58 and 11 give slot 11.
    if (code >= 58 && code <= 66) return code - 47;
    return code >= 0 && code < kSlots ? code : -1;
}

uint32_t RecentBaseOfCode(int32_t code) {
    const int32_t male = code >= 100 ? code - 100 : code;
    // Codes from 200 up are refused here, so the reduced code below lies in 0..99. Plain codes 10
    // to 20 have a slot but no recent list, and give 0.
    if (code >= 200 || code < 0) return 0;
    switch (male) {
    case 0: case 1: case 6: case 7: case 51: case 57: return 33000;
    case 2: case 3: case 4: case 5: case 50: return 32000;
    // 66 (slot 19) belongs with the other accessories.
    case 8: case 9: return 34000;
    default: return male >= 58 && male <= 66 ? 34000 : 0;
    }
}

uint32_t RecentKey(int32_t code, int currency) {
    const uint32_t base = RecentBaseOfCode(code);
    // Without this exit a code that has no list would get a key made of the currency alone.
    if (base == 0) return 0;
    // For currency 0, code 102 gives 32000 and code 2 gives 32001.
    return base + static_cast<uint32_t>(currency) + (code < 100 ? 1u : 0u);
}

ItemKind KindOfItem(uint32_t id) {
    // The default body ids from 900001 on fall into this range too, so they count as Action and
    // not as Person. Ids in the gaps between the ranges below, such as 1010000, end as Person.
    if ((id >= 100000 && id <= 999999) || id >= 1120000) return ItemKind::Action;
    if (id >= 1000000 && id <= 1009999) return ItemKind::Pet;
    if (id >= 1030000 && id <= 1039999) return ItemKind::PetHead;
    if (id >= 1040000 && id <= 1049999) return ItemKind::PetClothes;
    if (id >= 1051000 && id <= 1051999) return ItemKind::PetPart;
    if (id >= 1053000 && id <= 1053999) return ItemKind::GrownPetPart;
    if (id >= 1090000 && id <= 1099999) return ItemKind::Hidden;
    return ItemKind::Person;
}

bool IsHighlighted(int32_t id) { return id >= 40000 && id <= 49999; }

int PetKind(int32_t petId) {
    for (const PetKindRun& run : kPetKindRuns)
        if (petId >= run.first && petId <= run.last) return run.kind + (petId - run.first);
    return -1;
}

bool PetMotion(int32_t petId, bool& byItemEx, int32_t& variant, int32_t otherVariant) {
    // The outputs stay untouched on false, so the caller must test the result before using them.
    if (petId == 1000120 || petId == 1000121) return false;
    byItemEx = petId > 1000121;
    variant = byItemEx ? (petId == 1000308 ? 1 : otherVariant) : 0;
    return true;
}

void PushRecent(std::vector<CItemInfo*>& list, CItemInfo* entry) {
    if (!entry) return;
    auto same = std::find_if(list.begin(), list.end(), [entry](const CItemInfo* e) { return e && e->itemId == entry->itemId; });
    // Taking the old entry out first means a repeated item in a full list costs no other entry: 20
    // becomes 19 and then 20 again. A new item in a full list drops the last one. The list holds
    // plain pointers and deletes nothing.
    if (same != list.end()) list.erase(same);
    if (list.size() > static_cast<size_t>(kRecentLength - 1)) list.resize(kRecentLength - 1);
    list.insert(list.begin(), entry);
}

void DefaultBody(uint8_t gender, int32_t (&out)[kSlots]) {
    const int32_t first = gender != 0 ? 900001 : 900007;
    // A nonzero gender gets 900001 to 900006 and zero gets 900007 to 900012; slots 6 to 20 become
    // kEmpty.
    for (int slot = 0; slot < kSlots; ++slot) out[slot] = slot <= 5 ? first + slot : kEmpty;
}

void CAvtShowDresser::Equip(int slot, const std::string& model, bool highlight, int32_t itemId) {
    if (m_view) m_view->EquipPartModel(slot, model, highlight, itemId);
}

int32_t CAvtShowDresser::BodyPartId(int slot) const {
    const CAvatar* avatar = m_view ? m_view->GetAvatar() : nullptr;
    return avatar && slot >= 0 && slot < 6 ? avatar->m_bodyIds[slot] : 0;
}

CShopOutfit::CShopOutfit() {
    DefaultBody(0, m_outfit[0]);
    DefaultBody(1, m_outfit[1]);
    std::fill(std::begin(m_buyAll), std::end(m_buyAll), kNoRecord);
}

void CShopOutfit::Empty(int slot, IShopDresser& dresser) { dresser.Equip(slot, std::string(), false, 0); }

void CShopOutfit::PutBack(int slot, IShopDresser& dresser) {
    const int32_t body = dresser.BodyPartId(slot);
    // The body part goes in with item id 0, unlike a tried item, which carries its own id.
    dresser.Equip(slot, OutfitRecord(body).model, IsHighlighted(body), 0);
}

bool CShopOutfit::TryOnPerson(uint8_t gender, int32_t itemId, uint32_t recordId, Rights rights, IShopDresser& dresser) {
    const ItemRecord& record = OutfitRecord(itemId);
    const int slot = SlotOfCode(record.slot);
    // This test stands before the first write, which is what keeps a failed try-on free of
    // changes.
    if (slot < 0) return false;
    const int g = gender & 1;
    m_tried[g][slot] = itemId;
    m_outfit[g][slot] = itemId;
    dresser.Equip(slot, record.model, IsHighlighted(itemId), itemId);
    if (rights.buyAllFill) m_buyAll[slot] = recordId;

    // The flags still describe what was worn before this item. Old layering is undone here and new
    // layering starts further down, so a one-piece tried over a one-piece puts the lower body part
    // back and then empties it again.
    if (m_onePiece[g]) {
        if (slot == kSlotUpper) {
            PutBack(kSlotLower, dresser);
            m_onePiece[g] = 0;
        } else if (slot == kSlotLower) {
            // The one-piece sits in the upper slot, so a lower item pushes it out there and its
            // buy-all entry goes with it. An upper item has already overwritten that entry or slot
            // itself.
            PutBack(kSlotUpper, dresser);
            m_onePiece[g] = 0;
            if (rights.buyAllClear) m_buyAll[kSlotUpper] = kNoRecord;
        }
    }
    if (m_headSet[g]) {
        if (slot == kSlotHair) {
            Empty(kSlotHair, dresser);
            dresser.Equip(kSlotHair, record.model, IsHighlighted(itemId), 0);
            PutBack(kSlotFace, dresser);
            m_headSet[g] = 0;
        } else if (slot == kSlotFace) {
            // A head set occupies the hair slot, so a face item has to clear that slot and bring
            // the avatar's own hair back.
            Empty(kSlotHair, dresser);
            PutBack(kSlotHair, dresser);
            if (rights.buyAllClear) m_buyAll[kSlotHair] = kNoRecord;
            m_headSet[g] = 0;
        } else if (slot == kSlotExpression) {
            Empty(kSlotHair, dresser);
            PutBack(kSlotFace, dresser);
            // An expression ends the head set without replacing either part, so both face and hair
            // return and both buy-all entries are dropped.
            PutBack(kSlotHair, dresser);
            if (rights.buyAllClear) {
                m_buyAll[kSlotFace] = kNoRecord;
                m_buyAll[kSlotHair] = kNoRecord;
            }
            m_headSet[g] = 0;
        }
    }
    if (OutfitOnePieceCode(record.slot)) {
        Empty(kSlotLower, dresser);
        m_onePiece[g] = 1;
        if (rights.buyAllClear) m_buyAll[kSlotLower] = kNoRecord;
    } else if (OutfitHeadSetCode(record.slot)) {
        for (int emptied : {kSlotHair, kSlotFace, kSlotExpression}) Empty(emptied, dresser);
        // The loop above also empties the hair slot, where the set was equipped at the start, so
        // the model must be put on again after it.
        dresser.Equip(kSlotHair, record.model, IsHighlighted(itemId), 0);
        m_headSet[g] = 1;
        if (rights.buyAllClear) m_buyAll[kSlotFace] = kNoRecord;
    } else if (record.slot == 57 || record.slot == 157) {
        dresser.Equip(kSlotGlasses, record.model, IsHighlighted(itemId), 0);
    }
    if (slot == kSlotExpression) {
        // This runs last and decides the face. With variants, an expression tried over a head set
        // has the face put back above and emptied here.
        if (record.hasVariants)
            Empty(kSlotFace, dresser);
        else
            PutBack(kSlotFace, dresser);
    }
    return true;
}

void CShopOutfit::TryOnSet(uint8_t gender, const int32_t (&partIds)[6], bool suit, bool clearBuyAll,
                           IShopDresser& dresser) {
    const int g = gender & 1;
    // Only the one-piece flag is cleared up front; the pieces below may set it again. The set's
    // ids are not written to m_outfit or m_tried.
    m_onePiece[g] = 0;
    if (clearBuyAll) ClearBuyAll();
    for (int32_t id : partIds) {
        // The end mark stops the whole set, while a piece whose code has no slot is merely skipped
        // further down.
        if (id == -1 || id == kEmpty) return;
        const ItemRecord& record = OutfitRecord(id);
        int slot = SlotOfCode(record.slot);
        const int32_t code = record.slot >= 100 ? record.slot - 100 : record.slot;
        if (code == 50) {
            Empty(kSlotLower, dresser);
            m_onePiece[g] = 1;
        } else if (code == 51) {
            Empty(kSlotHair, dresser);
            Empty(kSlotFace, dresser);
            m_headSet[g] = 1;
        } else if (code == 6 && suit) {
            // The face goes back under an expression, twice as the suit path has it.
            for (int pass = 0; pass < 2; ++pass) {
                if (record.hasVariants)
                    Empty(kSlotFace, dresser);
                else
                    PutBack(kSlotFace, dresser);
                m_headSet[g] = 0;
            }
        }
        if (slot < 0) continue;
        dresser.Equip(slot, record.model, IsHighlighted(id), suit ? 0 : id);
    }
}

void CShopOutfit::TryOnFeatured(uint8_t gender, int slot, int32_t itemId, uint32_t recordId, bool buyAllFill,
                                IShopDresser& dresser) {
    // The slot comes from the caller and not from the item's record, so it is range-checked here.
    // The layering flags are left as they are.
    if (slot < 0 || slot >= kSlots) return;
    const int g = gender & 1;
    if (buyAllFill) m_buyAll[slot] = recordId;
    m_tried[g][slot] = itemId;
    m_outfit[g][slot] = itemId;
    dresser.Equip(slot, OutfitRecord(itemId).model, IsHighlighted(itemId), itemId);
}

void CShopOutfit::SetLayering(uint8_t gender, const int32_t (&worn)[kSlots]) {
    m_onePiece[gender & 1] = OutfitOnePieceCode(OutfitRecord(worn[kSlotUpper]).slot) ? 1 : 0;
    m_headSet[gender & 1] = OutfitHeadSetCode(OutfitRecord(worn[kSlotHair]).slot) ? 1 : 0;
}

void CShopOutfit::Reset(const int32_t (&own)[kSlots], uint8_t ownGender, uint8_t shownGender) {
    const int o = ownGender & 1;
    std::copy(std::begin(own), std::end(own), m_outfit[o]);
    DefaultBody(static_cast<uint8_t>(1 - o), m_outfit[1 - o]);
    SetLayering(shownGender, own);
    // The list belongs to the own gender, so it survives a reset made while the other gender is
    // shown.
    if (o == (shownGender & 1)) ClearBuyAll();
}

void CShopOutfit::ClearBuyAll() { std::fill(std::begin(m_buyAll), std::end(m_buyAll), kNoRecord); }

bool CShopOutfit::HasBuyAll() const {
    return std::any_of(std::begin(m_buyAll), std::end(m_buyAll), [](uint32_t r) { return r != kNoRecord; });
}

}  // namespace shop
