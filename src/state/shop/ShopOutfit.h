// The mall's try-on model: what each gender's mannequin wears per slot, the single items tried on,
// the buy-all list of the own gender, and the one-piece and head-set layering that a later item
// undoes. It dresses through IShopDresser, so the layering rules do not depend on the 3D view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CItemInfo;

namespace Ctl2D {
class CCtlAvtShow;
}

namespace shop {

constexpr int kSlots = 21;
constexpr int32_t kEmpty = 2147483647;
constexpr uint32_t kNoRecord = 0xFFFFFFFFu;
constexpr int kRecentLength = 20;

// The slot of a catalogue or dress slot code: codes from 100 are female; 50 -> 2, 51 -> 1,
// 57 -> 7, 58..66 -> 11..19, 0..20 themselves; -1 for any other code.
int SlotOfCode(int32_t code);
// The recent list base of a code (33000 head, 32000 clothes, 34000 other; 0 for none) and whether
// the code is a female one.
uint32_t RecentBaseOfCode(int32_t code);
// The catalogue key of the recent list an item code goes to: base + currency + 1 for male codes.
uint32_t RecentKey(int32_t code, int currency);

// What a tried item id is.
enum class ItemKind { Action, Pet, PetHead, PetClothes, PetPart, GrownPetPart, Hidden, Person };
ItemKind KindOfItem(uint32_t id);
// Person items 40000..49999 are drawn highlighted.
bool IsHighlighted(int32_t id);
// The pet's kind index, the key pet clothes fit by; -1 for an id outside the table.
int PetKind(int32_t petId);
// The motion the pet view plays for a pet: false for 1000120 and 1000121, which get none.
// `byItemEx` picks SetMotionByItemEx (with `variant`) over SetMotionByItem.
bool PetMotion(int32_t petId, bool& byItemEx, int32_t& variant, int32_t otherVariant);

// A recent list: the entry moved or put in front, at most 20 entries.
void PushRecent(std::vector<CItemInfo*>& list, CItemInfo* entry);

// The person view the outfit dresses. An empty model name empties the slot.
class IShopDresser {
public:
    virtual ~IShopDresser() = default;
    virtual void Equip(int slot, const std::string& model, bool highlight, int32_t itemId) = 0;
    // The body part the avatar falls back to in slots 0..5 (0 elsewhere).
    virtual int32_t BodyPartId(int slot) const = 0;
};

// The real one: the mannequin's avatar view.
class CAvtShowDresser final : public IShopDresser {
public:
    explicit CAvtShowDresser(Ctl2D::CCtlAvtShow* view) : m_view(view) {}
    void Equip(int slot, const std::string& model, bool highlight, int32_t itemId) override;
    int32_t BodyPartId(int slot) const override;

private:
    Ctl2D::CCtlAvtShow* m_view;
};

class CShopOutfit {
public:
    CShopOutfit();

    // Where a person try-on may write the buy-all list: the own gender shown and a currency
    // other than P (`buyAllFill` also excludes jj for a new entry).
    struct Rights {
        bool buyAllFill = false;
        bool buyAllClear = false;
    };

    // Step by step the person item try-on: the item in its slot, then the layering it undoes or
    // starts. `recordId` is the catalogue record the buy-all list keeps. False for a code without
    // a slot (nothing changes).
    bool TryOnPerson(uint8_t gender, int32_t itemId, uint32_t recordId, Rights rights, IShopDresser& dresser);
    // A suit or featured set's pieces: the view stripped first; the outfit itself is unchanged.
    // `partIds` stops at -1 (and at the empty id). `skinPass` 6 handling applies to suits only.
    void TryOnSet(uint8_t gender, const int32_t (&partIds)[6], bool suit, bool clearBuyAll, IShopDresser& dresser);
    // A featured single item in a fixed slot.
    void TryOnFeatured(uint8_t gender, int slot, int32_t itemId, uint32_t recordId, bool buyAllFill,
                       IShopDresser& dresser);

    // Dressed like the player again: outfits of both genders, the layering flags of the shown
    // gender from the player's own slots 1 and 2, and, on the own gender, no buy-all entries.
    void Reset(const int32_t (&own)[kSlots], uint8_t ownGender, uint8_t shownGender);
    void ClearBuyAll();
    // The layering flags from the worn slots 1 and 2 (5026 and the rebuilt view).
    void SetLayering(uint8_t gender, const int32_t (&worn)[kSlots]);

    const int32_t (&Worn(uint8_t gender) const)[kSlots] { return m_outfit[gender & 1]; }
    const int32_t (&Tried(uint8_t gender) const)[kSlots] { return m_tried[gender & 1]; }
    const uint32_t (&BuyAll() const)[kSlots] { return m_buyAll; }
    bool HasBuyAll() const;
    bool OnePiece(uint8_t gender) const { return m_onePiece[gender & 1] != 0; }
    bool HeadSet(uint8_t gender) const { return m_headSet[gender & 1] != 0; }

private:
    void PutBack(int slot, IShopDresser& dresser);
    void Empty(int slot, IShopDresser& dresser);

    int32_t m_outfit[2][kSlots];
    int32_t m_tried[2][kSlots] = {};
    uint32_t m_buyAll[kSlots];
    uint8_t m_onePiece[2] = {};
    uint8_t m_headSet[2] = {};
};

// The default body of a gender in slots 0..5 (900001.. male, 900007.. female), empty above.
void DefaultBody(uint8_t gender, int32_t (&out)[kSlots]);

}  // namespace shop
