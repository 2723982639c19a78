// Trying items on: the mannequin of the shown gender dressed from a grid or row cell, a suit, a
// flash-sale product or a featured tab (with the tabs' pictures); pets and pet parts on the pet
// view; the gender switch; the undo back to the player's own look; and the buy-all list the
// single tries fill.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "data/PlayerMgr.h"
#include "dialog/shop/ShopRowsDlg.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/shop/StateShop.h"
#include "system/PackTable.h"

namespace {

constexpr int kTryOnSound = 243;
// UndoChange hands this to the pet view in place of a real item id before it sets the player's own
// pet.
constexpr int32_t kTryOnNoId = 0x7FFFFFFF;

// The list is copied because a vector of plain pointers does not convert to a vector of const
// pointers. The new dialog is handed to OpenDialog by OnBuyAllButton.
CDlgBase* TryOnRealBuyAll(const std::vector<CItemInfo*>& entries, CStateShop& shop) {
    return new CShopBuyAllDlg(std::vector<const CItemInfo*>(entries.begin(), entries.end()), &shop);
}

// One maker shared by every CStateShop, created on first use. It is returned by reference so that
// SetBuyAllMaker can replace it.
CStateShop::BuyAllMaker& TryOnBuyAllMaker() {
    static CStateShop::BuyAllMaker maker = TryOnRealBuyAll;
    return maker;
}

// Null when there is no player manager or no own player; callers test for it and then treat the
// shown mannequin as not the player's own.
CPlayerInfo* TryOnOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Null when the control is missing or is of another kind, so callers must test it.
Ctl2D::CCtlAvtShow* TryOnPetView() { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtPet")); }

void TryOnSound() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kTryOnSound);
}

// Pet clothes fit the shown pet's kind; a record for every kind fits any known pet.
bool TryOnFits(const CompanionRecord& record, int petKind, bool anyKind) {
    // Pet clothes and heads pass anyKind as true; pet parts pass false and need exactly the shown
    // pet's kind. A kind of -1 means no known pet and never takes the every-kind path.
    if (anyKind && record.kind == PET_KIND_ANY && petKind != -1) return true;
    return record.kind == petKind;
}

// An action item shows its motion (action group 36, by the catalogue's action index) on the
// mannequin; one without an index or a motion shows nothing.
constexpr int kTryOnActionGroup = 36;

void TryOnActionMotion(Ctl2D::CCtlAvtShow* view, uint32_t id, uint8_t male) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    int32_t index = 0;
    // Index 0 is a valid motion. A negative one must be refused here, before the cast below turns
    // it into a huge unsigned number.
    if (!catalog || !catalog->GetPreviewIndex(id, index) || index < 0 || !g_pMotionLib) return;
    CAvatar* avatar = view ? view->GetAvatar() : nullptr;
    CMotionResource* motion = g_pMotionLib->GetMotion(kTryOnActionGroup, static_cast<uint32_t>(index), male);
    if (avatar && motion) avatar->PlayMotion(motion, 0, 1, 0, 0, -1, -1);
}

// Indexed by picture kind, so the order must match the FEATURED_ constants. The first number is
// the tab, the second counts the pictures of that family.
constexpr const char* kFeaturedFamilies[CStateShop::FEATURED_PICTURE_KINDS] = {
    "e%d_normal_%d", "e%d_bright_%d", "e%d_selected_%d", "e%d_selectedMovein_%d"};
// Recent sets of the M coins, by shown gender.
constexpr uint32_t kFeaturedRecentSets = 31255;

std::string FeaturedName(const char* format, int a, int b) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// The format has one placeholder; the extra 0 is ignored by snprintf and only satisfies
// FeaturedName's signature.
Ctl2D::CCtlBase* FeaturedTab(int tab) { return FindControl(FeaturedName("Elaborate%d", tab, 0)); }

// A single featured item's slot: wings and hand items by id, the face slot otherwise.
int FeaturedSingleSlot(uint32_t id) {
    // For example 21141 goes to slot 8 and 17717 to slot 4, while an id in neither list goes to
    // slot 0.
    if (IsOneOfIds(id, {17697, 17698, 21141, 21142, 27683, 27684})) return 8;
    if (IsOneOfIds(id, {17376, 17717})) return 4;
    return 0;
}

}  // namespace

// No maker given: the real dialog again.
void CStateShop::SetBuyAllMaker(BuyAllMaker maker) { TryOnBuyAllMaker() = maker ? std::move(maker) : TryOnRealBuyAll; }

// Controls missing from the layout are skipped, except the suit cells: their fit buttons are used
// unchecked and must be bound before this runs.
void CStateShop::BindTryOnControls() {
    auto click = [this](const char* name, void (CStateShop::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
        if (Ctl2D::CCtlBase* control = FindControl(name))
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
    };
    click("undochange", &CStateShop::OnUndoChange);
    click("BuyAll", &CStateShop::OnBuyAllClick);
    // Both gender buttons share one handler, which tells them apart by the source control; the two
    // flash-sale products do the same.
    click("male", &CStateShop::OnGenderButton);
    click("female", &CStateShop::OnGenderButton);
    click("SpecialProduct", &CStateShop::OnTryOnSpecialProduct);
    click("NextSpecialProduct", &CStateShop::OnTryOnSpecialProduct);
    for (const char* product : {"SpecialProduct", "NextSpecialProduct"})
        if (Ctl2D::CCtlBase* control = FindControl(product))
            control->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(
                Ctl2D::MakeDelegate(this, &CStateShop::OnFlashProductHover));
    for (ShopCell& cell : m_suit)
        cell.fit->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateShop::OnTryOnSuitButton));
    BindFeaturedTabs();
}

void CStateShop::OnUndoChange(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) UndoChange();
}

// Puts the player's own pet back on the pet view, then resets the outfit and rebuilds the
// mannequin. Without an own player nothing changes, and without a pet the pet view is left as it
// is.
void CStateShop::UndoChange() {
    CPlayerInfo* own = TryOnOwn();
    if (!own) return;
    m_ownPet = own->currentPet;
    if (m_ownPet) {
        // m_shownPet leaves the preview record and points at the player's real pet, so pet parts
        // tried next are checked against that one.
        m_shownPet = m_ownPet;
        m_petPreviewed = 0;
        if (Ctl2D::CCtlAvtShow* petView = TryOnPetView()) {
            petView->ShowItem(kTryOnNoId, 0);
            SelectPack("Datas\\PetAvatar.bin");
            petView->SetViewMode(5);
            // The model is replaced only when one could be built. PlacePetPreview still runs after
            // it and copes with a view that has no model.
            if (CAvatar* pet = CreatePetAvatar(*m_ownPet, false, 1)) petView->SetModelKeepMode(pet);
            PlacePetPreview(petView, m_ownPet);
            bool byItemEx = false;
            int32_t variant = 0;
            // PetMotion picks the route: byItemEx uses the variant and petByteB, otherwise the
            // plain motion is used, and only for ids below 1000120. That is the same border
            // TryOnPet uses when it sets petByteB.
            if (shop::PetMotion(m_ownPet->petValueA, byItemEx, variant, 0)) {
                if (byItemEx)
                    petView->SetMotionByItemEx(variant, m_ownPet->petValueA, true, true, m_ownPet->petByteB);
                else if (m_ownPet->petValueA < 1000120)
                    petView->SetMotionByItem(0, m_ownPet->petValueA, true, true);
            }
        }
        SetPetKind(m_ownPet);
    }
    // Any nonzero gender counts as 1, as everywhere in this code. The model must be reset before
    // the view is rebuilt after it.
    m_outfitModel.Reset(own->wornItems, own->gender != 0 ? 1 : 0, m_gender);
    RebuildOwnAvatarView();
}

// Shared by the undo and the pet try-on. It frames the pet and also turns the shown mannequin to a
// fixed angle.
void CStateShop::PlacePetPreview(Ctl2D::CCtlAvtShow* view, CPetInfo* pet) {
    if (!view || !pet) return;
    view->SetModelOffset(0, 0, -50);
    view->SetRootScale(3.0f);
    // The view frames the pet at its own size, whatever the builder sized it to.
    if (CAvatar* model = view->GetAvatar()) {
        // With the model's own scale back at 1, the root scale of 3 set above is the only
        // enlargement. The dirty flag is raised together with the change.
        model->SetScale(plat::D3DXVECTOR3(1.0f, 1.0f, 1.0f));
        model->m_bDirty = 1;
    }
    if (Ctl2D::CCtlAvtShow* person = m_personViews[m_gender]) {
        person->SetPitch(-10);
        person->SetYaw(-30);
    }
}

void CStateShop::SetPetKind(const CPetInfo* pet) {
    if (!pet) return;
    const int kind = shop::PetKind(pet->petValueA);
    // An id with no known kind gives a negative value and leaves the previous kind in place.
    if (kind >= 0) m_petKind = kind;
}

void CStateShop::ShowGenderView(uint8_t gender) {
    // Reduced to 0 or 1 because it becomes the index into m_personViews.
    gender = gender != 0 ? 1 : 0;
    // When the gender is already shown, this returns before the angles are set, so a mannequin the
    // player has turned keeps its position.
    if (gender == m_gender) return;
    m_gender = gender;
    for (int g = 0; g < 2; ++g)
        if (m_personViews[g]) m_personViews[g]->Show(g == m_gender);
    if (Ctl2D::CCtlAvtShow* view = m_personViews[m_gender]) {
        view->SetPitch(-10);
        view->SetYaw(-30);
    }
}

void CStateShop::SwitchGender(uint8_t gender) { ShowGenderView(gender); }

// Also called directly by OnElaborateTabClick with a made-up click, so it must depend on nothing
// but the code and the source.
void CStateShop::OnGenderButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    Ctl2D::CCtlBase* male = FindControl("male");
    const bool toMale = source == static_cast<Ctl2D::CCtlElement*>(male);
    SetChecked(male, toMale);
    SetChecked(FindControl("female"), !toMale);
    // Remembered before ShowGenderView changes m_gender, so the item list is refreshed only on a
    // real switch and not when the checked button is clicked again.
    const uint8_t old = m_gender;
    ResetRecommendedCells();
    const CPlayerInfo* own = TryOnOwn();
    // The recommended cells' bag buttons work only while the mannequin has the player's own
    // gender.
    const bool ownShown = own && (own->gender != 0 ? 1 : 0) == (toMale ? 1 : 0);
    for (int i = 0; i < m_groupCount; ++i) m_group[i].bag->Enable(ownShown);
    ShowGenderView(toMale ? 1 : 0);
    if (old != m_gender && !IsCheckedName("Shop_29")) RefreshItemList();
}

// Serves two sets of cells. While the grid is inactive the click comes from the recommended row,
// otherwise from the grid, where the scroll position is added.
void CStateShop::OnTryOnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const ItemList* list = nullptr;
    int start = 0;
    if (!m_gridActive) {
        // The recommended row: its entries are looked up afresh.
        int cell = ROW_CELLS;
        for (int i = 0; i < ROW_CELLS; ++i)
            if (source == static_cast<Ctl2D::CCtlElement*>(m_row[i].fit)) cell = i;
        if (m_recommended.empty()) return;
        // With two recommendations, a click on cell 4 gives min(4, 1) = 1. The emptiness test must
        // come first, as size() - 1 would wrap around on an empty list.
        const size_t index = std::min<size_t>(static_cast<size_t>(cell), m_recommended.size() - 1);
        if (CItemInfo* entry = RecommendedItem(index)) TryOnEntry(entry, false);
        return;
    }
    // Entries of the package category are not tried on from here, except with CURRENCY_P or while
    // search results are shown.
    if (m_category == 14000 && m_currency != CURRENCY_P && !m_searchMode) return;
    list = CurrentList();
    if (!list || list->empty()) return;
    start = m_activeScroll ? m_activeScroll->GetPos() : 0;
    int cell = GRID_CELLS;
    for (int i = 0; i < GRID_CELLS; ++i)
        if (source == static_cast<Ctl2D::CCtlElement*>(m_grid[i].fit)) cell = i;
    // The scroll position is the list index of the first cell: position 6 and cell 2 give entry 8,
    // or entry 7 if the list holds only eight.
    const size_t index = std::min<size_t>(static_cast<size_t>(start + cell), list->size() - 1);
    if (CItemInfo* entry = (*list)[index]) TryOnEntry(entry, true);
}

// Returns true when the item is settled as a pet item, even if nothing was put on, and callers
// then stop. False means the item must still be tried as a pet or as a person's item.
bool CStateShop::TryOnPetPart(uint32_t id) {
    Ctl2D::CCtlAvtShow* petView = TryOnPetView();
    const CompanionRecord& record = GetPetDressTable()[static_cast<int32_t>(id)];
    const shop::ItemKind kind = shop::KindOfItem(id);
    if (kind == shop::ItemKind::Hidden) return true;
    if (kind == shop::ItemKind::PetClothes || kind == shop::ItemKind::PetHead) {
        // Clothes and heads go only on a pet whose petByteB is 0. Every other case still ends in
        // true below, so pet clothes never reach the mannequin.
        if (petView && m_shownPet && m_shownPet->petByteB == 0 && TryOnFits(record, m_petKind, true)) {
            if (kind == shop::ItemKind::PetClothes)
                petView->SetPart(1, static_cast<int32_t>(id), true, 0);
            else
                petView->SetHeadPart(0, static_cast<int32_t>(id), m_shownPet);
        }
        return true;
    }
    if (kind == shop::ItemKind::PetPart || kind == shop::ItemKind::GrownPetPart) {
        // Parts need the exact kind, and a GrownPetPart also needs petByteB to be 3.
        const bool fits = m_shownPet && TryOnFits(record, m_petKind, false) &&
                          (kind == shop::ItemKind::PetPart || m_shownPet->petByteB == 3);
        if (!fits || !petView) return true;
        // Only these slots are dressed on the pet. A fitting part with another slot leaves the
        // branch and returns false, so the caller carries on with it.
        if (record.slot == 0 || record.slot == 1 || record.slot == 5) {
            petView->SetHeadPart(record.slot, static_cast<int32_t>(id), m_shownPet);
            return true;
        }
    }
    return false;
}

// Returns false and changes nothing for an item that is no pet. On true it has already reset the
// pack, so callers return without doing it themselves.
bool CStateShop::TryOnPet(uint32_t id, int32_t productVariant) {
    if (shop::KindOfItem(id) != shop::ItemKind::Pet) return false;
    // The preview lives in a member because m_shownPet points at it after this call; a local
    // record would be gone by then.
    m_previewPet.petValueA = static_cast<int32_t>(id);
    // 1000119 gives 0 and 1000120 gives 1.
    m_previewPet.petByteB = id > 1000119 ? 1 : 0;
    SelectPack("Datas\\PetAvatar.bin");
    if (Ctl2D::CCtlAvtShow* petView = TryOnPetView()) {
        petView->SetViewMode(5);
        if (CAvatar* pet = CreatePetAvatar(m_previewPet, false, 1)) petView->SetModelKeepMode(pet);
        PlacePetPreview(petView, &m_previewPet);
        // Both mannequins are moved and scaled, not just the shown one, so a later gender switch
        // finds the other framed alike.
        for (Ctl2D::CCtlAvtShow* view : m_personViews) {
            if (!view) continue;
            view->SetModelOffset(-45, 0, 510);
            view->SetRootScale(0.9f);
        }
        bool byItemEx = false;
        int32_t variant = 0;
        if (shop::PetMotion(m_previewPet.petValueA, byItemEx, variant, productVariant)) {
            if (byItemEx)
                petView->SetMotionByItemEx(variant, m_previewPet.petValueA, true, true, m_previewPet.petByteB);
            else if (productVariant == 0)
                petView->SetMotionByItem(0, m_previewPet.petValueA, true, true);
        }
    }
    SetPetKind(&m_previewPet);
    // From here on pet parts are fitted to the previewed pet, until UndoChange points back to the
    // player's own.
    m_shownPet = &m_previewPet;
    m_petPreviewed = 1;
    ResetPack();
    return true;
}

// Works through the item kinds in a fixed order: action motion, pet part, pet, then a person's
// item. The first that settles the item ends the method, and each way out leaves the pack reset.
void CStateShop::TryOnEntry(CItemInfo* entry, bool fromGrid) {
    SelectPack("Datas\\Avatar.bin");
    for (ShopCell& cell : m_row) cell.bag->Enable(true);
    TryOnSound();
    const uint32_t id = entry->itemId;
    // Action items play their motion; other items of the ranges dress nothing either.
    TryOnActionMotion(m_personViews[m_gender], id, m_gender);
    if (shop::KindOfItem(id) == shop::ItemKind::Action) return ResetPack();
    // Only a grid click renews the recommendations; a try from the row leaves the row as it is.
    // The pack is selected again because filling the row may have changed it.
    if (fromGrid) {
        ShowRecommendations(static_cast<int32_t>(id));
        SelectPack("Datas\\Avatar.bin");
    }
    if (TryOnPetPart(id)) return ResetPack();
    // Pet parts and actions have returned by now, so they never enter a recent list, while pets
    // and persons' items can.
    const int32_t code = GetDressTable()[static_cast<int32_t>(id)].slot;
    // With the recent section open and no search running, nothing is pushed, so the list being
    // looked at does not shift under the player's clicks.
    const bool recentOpen = IsChecked(m_sections[4]) && !m_searchMode;
    if (m_currency != CURRENCY_P && !recentOpen) {
        const uint32_t key = shop::RecentKey(code, m_currency);
        CItemCatalog* catalog = CItemCatalog::Instance();
        // A key of 0 means that this slot code and currency have no recent list.
        if (key != 0 && catalog) {
            if (ItemList* recent = catalog->FindList(key)) shop::PushRecent(*recent, entry);
        }
    }
    if (TryOnPet(id, 0)) return;
    TryOnPersonItem(*entry);
    ResetPack();
}

// The outfit model decides what is worn and updates the view through the dresser; the skin
// textures follow only if it reports success.
void CStateShop::TryOnPersonItem(const CItemInfo& entry) {
    const CPlayerInfo* own = TryOnOwn();
    const bool ownShown = own && (own->gender != 0 ? 1 : 0) == m_gender;
    shop::CShopOutfit::Rights rights;
    // Items fill the buy-all list only in the player's own gender and for neither CURRENCY_P nor
    // CURRENCY_JJ. Clearing is still allowed with CURRENCY_JJ, so such a try can remove an entry
    // without adding one.
    rights.buyAllFill = ownShown && m_currency != CURRENCY_P && m_currency != CURRENCY_JJ;
    rights.buyAllClear = ownShown && m_currency != CURRENCY_P;
    shop::CAvtShowDresser dresser(m_personViews[m_gender]);
    if (m_outfitModel.TryOnPerson(m_gender, static_cast<int32_t>(entry.itemId), entry.recordId, rights, dresser))
        SkinPass();
}

// The shown mannequin in the own tone (the default tone for the other gender); null without a model.
CAvatar* CStateShop::ToneShownAvatar(uint8_t& tone) {
    Ctl2D::CCtlAvtShow* view = m_personViews[m_gender];
    CAvatar* avatar = view ? view->GetAvatar() : nullptr;
    // On null the caller's tone is left untouched, and both skin passes stop there.
    if (!avatar) return nullptr;
    const CPlayerInfo* own = TryOnOwn();
    const bool ownShown = own && (own->gender != 0 ? 1 : 0) == m_gender;
    // The remainder keeps the tone below ItemRecord::VARIANTS, because the callers index
    // variantTextures with it.
    tone = ownShown ? static_cast<uint8_t>(own->skinTone % ItemRecord::VARIANTS) : 0;
    avatar->SetSkinTone(tone, m_gender);
    return avatar;
}

// Gives every worn piece that has variants the texture of the current tone. It must follow the
// dressing, since it reads the outfit model's worn slots.
void CStateShop::SkinPass() {
    uint8_t tone = 0;
    CAvatar* avatar = ToneShownAvatar(tone);
    if (!avatar) return;
    const auto& worn = m_outfitModel.Worn(m_gender);
    for (int slot = 0; slot < shop::kSlots; ++slot) {
        // An empty slot holds a marker, not an item id, and must not be looked up in the dress
        // table.
        if (worn[slot] == shop::kEmpty) continue;
        const ItemRecord& record = GetDressTable()[worn[slot]];
        if (record.hasVariants) avatar->SetPartTexture(slot, record.variantTextures[tone]);
    }
}

// The suit's own pieces take the tone's texture, not the outfit it replaced.
void CStateShop::SuitSkinPass(const int32_t (&parts)[CItemSetInfo::PIECE_COUNT]) {
    uint8_t tone = 0;
    CAvatar* avatar = ToneShownAvatar(tone);
    if (!avatar) return;
    for (int32_t id : parts) {
        // The first unused entry ends the list, so pieces have to stand at the front; one placed
        // after a gap would get no tone texture.
        if (id == -1 || id == shop::kEmpty) break;
        const ItemRecord& record = GetDressTable()[id];
        // The table's slot code is turned into a mannequin slot; a negative result means there is
        // none, and the piece is skipped.
        const int slot = shop::SlotOfCode(record.slot);
        if (record.hasVariants && slot >= 0) avatar->SetPartTexture(slot, record.variantTextures[tone]);
    }
}

// All lookups and checks come before ResetBasicParts, so a click that finds no suit leaves the
// mannequin dressed as it was.
void CStateShop::OnTryOnSuitButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CItemCatalog* catalog = CItemCatalog::Instance();
    const ItemList* suits = catalog ? catalog->FindSetList(m_listKey) : nullptr;
    if (!suits || suits->empty()) return;
    int cell = SUIT_CELLS;
    for (int i = 0; i < SUIT_CELLS; ++i)
        if (source == static_cast<Ctl2D::CCtlElement*>(m_suit[i].fit)) cell = i;
    const int start = m_activeScroll ? m_activeScroll->GetPos() : 0;
    // Clamped as in the grid: without a matching cell the index would run past the cells, and the
    // last suit is taken instead.
    const size_t index = std::min<size_t>(static_cast<size_t>(start + cell), suits->size() - 1);
    // The list stores plain item pointers. An entry that is not a set gives null and ends the
    // click below.
    auto* suit = dynamic_cast<CItemSetInfo*>((*suits)[index]);
    Ctl2D::CCtlAvtShow* view = m_personViews[m_gender];
    if (!suit || !view) return;
    SelectPack("Datas\\Avatar.bin");
    view->ResetBasicParts();
    const CPlayerInfo* own = TryOnOwn();
    const bool ownShown = own && (own->gender != 0 ? 1 : 0) == m_gender;
    const bool recentOpen = IsChecked(m_sections[4]);
    if (m_currency != CURRENCY_P && !recentOpen) {
        // The set's slot code picks the recent list: 200 adds 0 and 201 adds 1 to 31000 plus the
        // currency. A currency value of 10 with code 201 would give key 31011.
        const int32_t setCode = GetDressTable()[static_cast<int32_t>(suit->itemId)].slot;
        if (catalog && (setCode == 200 || setCode == 201))
            if (ItemList* recent = catalog->FindSetList(31000 + static_cast<uint32_t>(m_currency) +
                                                        static_cast<uint32_t>(setCode - 200)))
                shop::PushRecent(*recent, suit);
    }
    int32_t parts[CItemSetInfo::PIECE_COUNT];
    for (int i = 0; i < CItemSetInfo::PIECE_COUNT; ++i) parts[i] = static_cast<int32_t>(suit->pieces[i].itemId);
    shop::CAvtShowDresser dresser(view);
    m_outfitModel.TryOnSet(m_gender, parts, true, ownShown && m_currency != CURRENCY_P, dresser);
    // Runs after TryOnSet so that the textures land on the pieces just put on.
    SuitSkinPass(parts);
    ResetPack();
}

// Tries on the current or the next flash-sale product. It goes through the same steps as
// TryOnEntry but leaves the recommendations and recent lists alone.
void CStateShop::OnTryOnSpecialProduct(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    TryOnSound();
    const bool next = source == static_cast<Ctl2D::CCtlElement*>(FindControl("NextSpecialProduct"));
    const uint32_t goods = next ? m_sale.nextProduct : m_sale.product;
    CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return;
    // The sale names its product by record id, not item id, so it is looked up in the catalogue
    // first. A product not listed there only plays the sound.
    const auto found = CItemCatalog::FindByRecordId(catalog->items, goods);
    if (found == catalog->items.end()) return;
    CItemInfo* entry = *found;
    const uint32_t id = entry->itemId;
    SelectPack("Datas\\Avatar.bin");
    TryOnActionMotion(m_personViews[m_gender], id, m_gender);
    if (shop::KindOfItem(id) == shop::ItemKind::Action) return ResetPack();
    if (shop::KindOfItem(id) == shop::ItemKind::Pet) {
        ShowControl("AvtPet", true);
        // TryOnPet resets the pack itself, hence the plain return after it.
        TryOnPet(id, 22);
        return;
    }
    HideControl("AvtPet");
    // A product for both genders keeps the shown one.
    if (entry->gender <= 1) SwitchGender(entry->gender);
    // Comes after the gender switch, because TryOnPersonItem dresses whichever mannequin m_gender
    // names at that moment.
    if (TryOnPetPart(id)) return ResetPack();
    TryOnPersonItem(*entry);
    ResetPack();
}

// Turns the model's record ids into catalogue entries. Empty places and records the catalogue does
// not hold are left out, so the result can be shorter than the model's list, or empty. The
// pointers still belong to the catalogue.
std::vector<CItemInfo*> CStateShop::BuyAllEntries() const {
    std::vector<CItemInfo*> entries;
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return entries;
    for (uint32_t record : m_outfitModel.BuyAll()) {
        if (record == shop::kNoRecord) continue;
        const auto found = CItemCatalog::FindByRecordId(catalog->items, record);
        if (found != catalog->items.end()) entries.push_back(*found);
    }
    return entries;
}

// Returns false without opening anything when the other gender is shown or nothing has been
// collected.
bool CStateShop::OnBuyAllButton() {
    const CPlayerInfo* own = TryOnOwn();
    if (!own || (own->gender != 0 ? 1 : 0) != m_gender || !m_outfitModel.HasBuyAll()) return false;
    // One buy-all dialog at a time: a second click while it is open is refused, not a leak.
    if (m_dialogs[SLOT_BUY_ALL]) return false;
    const std::vector<CItemInfo*> entries = BuyAllEntries();
    // HasBuyAll can be true and this list still empty, when none of the collected records is in
    // the catalogue.
    if (entries.empty()) return false;
    return OpenDialog(SLOT_BUY_ALL, TryOnBuyAllMaker()(entries, *this));
}

void CStateShop::OnBuyAllClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OnBuyAllButton();
}

// --- The featured page's tabs ----------------------------------------------------------------
void CStateShop::BindFeaturedTabs() {
    for (int tab = 0; tab < FEATURED_TABS; ++tab) {
        for (int kind = 0; kind < FEATURED_PICTURE_KINDS; ++kind) {
            std::vector<Ctl2D::CCtlBase*>& pictures = m_featuredPictures[tab][kind];
            // Emptied first because the vector's size serves as the number of the next picture to
            // look for.
            pictures.clear();
            // Pictures must be numbered from 0 without gaps. For tab 2 the first family is
            // searched as e2_normal_0, e2_normal_1 and so on, and the first missing name ends it.
            while (Ctl2D::CCtlBase* picture =
                       FindControl(FeaturedName(kFeaturedFamilies[kind], tab, static_cast<int>(pictures.size()))))
                pictures.push_back(picture);
        }
        Ctl2D::CCtlBase* control = FeaturedTab(tab);
        if (!control) continue;
        control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateShop::OnElaborateTabClick));
        control->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateShop::OnElaborateTabHover));
    }
    HideElaborateTabPictures();
}

void CStateShop::ShowElaborateTabPicture(uint8_t kind, bool show, int tab) {
    // The kind is unsigned, so only its upper bound needs a test.
    if (tab < 0 || tab >= FEATURED_TABS || kind >= FEATURED_PICTURE_KINDS) return;
    for (Ctl2D::CCtlBase* picture : m_featuredPictures[tab][kind]) picture->Show(show);
}

void CStateShop::HideElaborateTabPictures() {
    for (int tab = 0; tab < FEATURED_TABS; ++tab)
        for (uint8_t kind = 0; kind < FEATURED_PICTURE_KINDS; ++kind) ShowElaborateTabPicture(kind, false, tab);
}

// Hides everything and then shows exactly one picture family for each tab, so no two states
// overlap.
void CStateShop::OnElaborateTabHover(Ctl2D::CCtlElement* source, uint32_t leaving) {
    HideElaborateTabPictures();
    const int selected = FeaturedIndex();
    for (int tab = 0; tab < FEATURED_TABS; ++tab) {
        const bool hovered = source == static_cast<Ctl2D::CCtlElement*>(FeaturedTab(tab));
        uint8_t kind = FEATURED_NORMAL;
        // The selected tab keeps its picture even under the mouse. With tab 1 selected and the
        // mouse entering tab 2, tab 1 is selected, tab 2 bright and the rest normal; on leaving,
        // tab 2 is normal again.
        if (tab == selected)
            kind = FEATURED_SELECTED;
        else if (hovered && !leaving)
            kind = FEATURED_BRIGHT;
        ShowElaborateTabPicture(kind, true, tab);
    }
}

// Moves the selection to the clicked tab, switches to the gender of its look and dresses that
// mannequin in the tab's pack or single item.
void CStateShop::OnElaborateTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int clicked = -1;
    for (int tab = 0; tab < FEATURED_TABS; ++tab)
        if (source == static_cast<Ctl2D::CCtlElement*>(FeaturedTab(tab))) clicked = tab;
    if (clicked < 0) return;
    HideElaborateTabPictures();
    // Done before the gender switch below, while m_gender still names the mannequin whose effects
    // are running.
    if (Ctl2D::CCtlAvtShow* view = m_personViews[m_gender])
        if (CAvatar* avatar = view->GetAvatar()) avatar->StopItemEffects();
    for (int tab = 0; tab < FEATURED_TABS; ++tab) {
        SetChecked(FeaturedTab(tab), tab == clicked);
        ShowElaborateTabPicture(tab == clicked ? FEATURED_SELECTED : FEATURED_NORMAL, true, tab);
    }
    const CItemInfo* item = nullptr;
    const CItemInfo* pack = nullptr;
    // The tabs are already checked at this point. If both pointers stay null, only the gender
    // changes and nothing is put on.
    FindFeaturedItem(item, pack);
    // Tabs 1 and 2 are men's looks, 0 and 3 women's.
    if (Ctl2D::CCtlBase* genderButton = FindControl(clicked == 1 || clicked == 2 ? "male" : "female"))
        OnGenderButton(Ctl2D::CTL_CMD_CLICK, genderButton, 0);
    // Read only now, because OnGenderButton may have switched m_gender to the other view.
    Ctl2D::CCtlAvtShow* view = m_personViews[m_gender];
    if (!view) return;
    const CPlayerInfo* own = CPlayerMgr::Instance() ? CPlayerMgr::Instance()->GetOwnPlayer() : nullptr;
    const bool ownShown = own && (own->gender != 0 ? 1 : 0) == m_gender;
    SelectPack("Datas\\Avatar.bin");
    shop::CAvtShowDresser dresser(view);
    // A null pack, or one that is no set, fails the cast and leaves the single item to be tried.
    if (const auto* set = dynamic_cast<const CItemSetInfo*>(pack)) {
        view->ResetBasicParts();
        if (CItemCatalog* catalog = CItemCatalog::Instance())
            if (ItemList* recent = catalog->FindSetList(kFeaturedRecentSets + m_gender))
                shop::PushRecent(*recent, const_cast<CItemSetInfo*>(set));  // the catalogue's own row
        int32_t parts[CItemSetInfo::PIECE_COUNT];
        for (int i = 0; i < CItemSetInfo::PIECE_COUNT; ++i) parts[i] = static_cast<int32_t>(set->pieces[i].itemId);
        m_outfitModel.TryOnSet(m_gender, parts, false, ownShown && m_currency != CURRENCY_P, dresser);
        // Here the avatar gets only the skin tone; the per-piece texture pass of the suit button
        // is not run.
        if (CAvatar* avatar = view->GetAvatar()) {
            const uint8_t tone = ownShown ? static_cast<uint8_t>(own->skinTone % ItemRecord::VARIANTS) : 0;
            avatar->SetSkinTone(tone, m_gender);
        }
    } else if (item) {
        const uint32_t id = item->itemId;
        // The slot comes from the fixed id lists of FeaturedSingleSlot, not from the dress table
        // as in the other try-ons.
        m_outfitModel.TryOnFeatured(m_gender, FeaturedSingleSlot(id), static_cast<int32_t>(id), item->recordId,
                                    ownShown && m_currency != CURRENCY_P, dresser);
        if (shop::KindOfItem(id) == shop::ItemKind::Pet) TryOnPet(id, 0);
    }
    ResetPack();
}

// The first picture stands for its whole family, because ShowElaborateTabPicture switches them
// together. A family without pictures counts as not shown.
bool CStateShop::IsElaborateTabPictureShown(int tab, uint8_t kind) const {
    if (tab < 0 || tab >= FEATURED_TABS || kind >= FEATURED_PICTURE_KINDS) return false;
    const std::vector<Ctl2D::CCtlBase*>& pictures = m_featuredPictures[tab][kind];
    return !pictures.empty() && pictures.front()->IsShown();
}
