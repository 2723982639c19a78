// States 14 and 20, the item mall: the catalogue a page at a time in a grid of eight cells (or two
// suit cells, or the featured page), chosen by section, category tab, sub-type, gender and
// currency; the search; the recommended row; the navigation bar. The mall owns its dialogs and
// hands them the messages they wait for.
// StateShop.cpp: the life cycle, the frame and the dialogs; ShopControls.cpp: the controls and the
// section switch; ShopDispatch.cpp: the messages; ShopCatalogue.cpp: tabs, currency and the list;
// ShopGrid.cpp: the pages and cells; ShopRow.cpp: search, recommendations and the pager;
// ShopNavigation.cpp: the ways out and the panels.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/RushShopMsg.h"
#include "dialog/shop/ShopDlg.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "state/shop/ShopOutfit.h"
#include "state/shop/ShopPetCompanion.h"
#include "scene/StarDressTable.h"
#include "state/social/SocialHost.h"

class CAvatar;
class CDlgBase;
class CHierarchyResource;
class CSocialReplies;
class CMeshResource;
class CItemInfo;

namespace Ctl2D {
class CCtl3StateButton;
class CCtlAvtShow;
class CCtlBase;
class CCtlButton;
class CCtlElement;
class CCtlLabel;
class CCtlScrollBar;
}  // namespace Ctl2D

// The controls of one item cell; the zoom values ride along.
struct ShopCell {
    Ctl2D::CCtlBase* frame = nullptr;
    Ctl2D::CCtlAvtShow* view = nullptr;
    Ctl2D::CCtlBase* buy = nullptr;
    Ctl2D::CCtlBase* present = nullptr;
    Ctl2D::CCtlBase* bag = nullptr;
    Ctl2D::CCtlBase* fit = nullptr;
    Ctl2D::CCtlBase* bagCancel = nullptr;
    Ctl2D::CCtlLabel* name = nullptr;
    Ctl2D::CCtlLabel* price = nullptr;
    Ctl2D::CCtlLabel* priceOld = nullptr;
    Ctl2D::CCtlLabel* level = nullptr;
    Ctl2D::CCtlBase* markNew = nullptr;
    Ctl2D::CCtlBase* markUp = nullptr;
    Ctl2D::CCtlBase* markHot = nullptr;
    Ctl2D::CCtlBase* markOnSale = nullptr;
    Ctl2D::CCtlBase* markJinhua = nullptr;
    int zoomStepsLeft = 0;
    float zoomStep = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
};

class CStateShop : public IState, public IShopOwner {
public:
    static constexpr int STATE_ID = 14;
    static constexpr int STATE_ID_PLAIN = 20;  // the same mall without the back screen
    static constexpr int GRID_CELLS = 8;
    static constexpr int ROW_CELLS = 3;
    static constexpr int SUIT_CELLS = 2;
    static constexpr int SECTIONS = 9;
    static constexpr int STAR_SECTION = 9;
    static constexpr uint32_t FEATURED_CATEGORY = 61000;
    static constexpr int CURRENCY_G = 0, CURRENCY_M = 255, CURRENCY_P = 1020, CURRENCY_JJ = 1530;
    static constexpr uint32_t SUB_TYPE_STEP = 11111;
    static constexpr int PAGE_FILLS = 9;
    static constexpr uint32_t PAGE_REFRESH_MS = 500;
    static constexpr uint32_t FADE_MS = 1000;
    static constexpr int HALL_STATE = 16;

    // The dialog slots, in the order the frame drives them after the events panel.
    enum Slot {
        SLOT_BUY, SLOT_GIFT, SLOT_PET_GIFT, SLOT_PACK, SLOT_PACK_GIFT, SLOT_ONSALE, SLOT_BUY_ALL, SLOT_BAG,
        SLOT_EVENTS, SLOT_EXCHANGE, SLOT_RISK, SLOT_COUNT
    };

    CStateShop();
    ~CStateShop() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // The mall owns the dialog from now on. An opener never replaces an open dialog: false (the
    // new one deleted) while the slot is taken.
    bool OpenDialog(Slot slot, CDlgBase* dialog);
    CDlgBase* GetDialog(Slot slot) const { return m_dialogs[slot]; }
    // True when the dialog of the slot takes messages of that id (the default path of the
    // dispatch: each dialog gets the answers it waits for, not the first open one any).
    static bool SlotWaitsFor(Slot slot, uint16_t id);
    // The dispatch: true when the mall handles the id itself (7001 is swallowed).
    static bool HandlesMessage(uint16_t id);

    // Leaving: arrival spot (< 0 keeps it), next state, leaving flag, fade and the blocking box.
    void LeaveFor(int spot, int nextState);

    // Section switch (ShopControls.cpp).
    void OnMainSection(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ApplyMainSection();
    void ResetSectionPages();
    // The own player's gender is the one shown (the bag buttons work only then).
    bool OwnGenderShown() const;

    // Tabs, sub-types and currency (ShopCatalogue.cpp).
    void OnCategoryTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCurrencyFilterClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubTypeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackageShortcutClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowSubTypeLabels();
    // The pet page's list of the clothes (43000) or heads (42000) that fit the pet shown, as the
    // grid's first page.
    void ShowFittingPetList(uint32_t category);
    void OnCatalogueReady();
    // The list key, a new page fill and the scroll range of the list shown; false without a list.
    bool RefreshListRange();
    void RefreshItemList();
    // Where a refreshed list opens: at the item last tried on in the category's slot (by the shown
    // gender), or at the top.
    int RememberedPosition();
    // The catalogue code of (category + shown gender) + sub-type offset + currency; 0 when the
    // category has no code.
    uint32_t CategoryKey() const;
    // The key the page shows: 1020 + gender with "P", the category key otherwise.
    uint32_t ShownKey() const;
    // The list the grid pages through (search, pet lists, sets, jj, plain); null for none.
    ItemList* CurrentList();

    // Pages and cells (ShopGrid.cpp).
    void FillItemPage(int start);
    void FillSuitPage(int start);
    void ClearItemPage();
    void ShowCurrencyPrice(const CItemInfo& item, bool mCoins, int cell);
    void ShowFeaturedPage();
    void OnGridScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnFitButtonHover(Ctl2D::CCtlElement* source, uint32_t leaving);
    void OnRecommendFitHover(Ctl2D::CCtlElement* source, uint32_t leaving);
    void OnSuitFitHover(Ctl2D::CCtlElement* source, uint32_t leaving);
    // The flash sale's two products: a view grows a step and turns under the pointer.
    void OnFlashProductHover(Ctl2D::CCtlElement* source, uint32_t leaving);
    void OnBagCancelRightClick(Ctl2D::CCtlElement* source, uint32_t value);
    // The zoom of the hovered cells' views, at most every 15 ms.
    void StepZoom(uint32_t now);

    // Search, recommended row and pager (ShopRow.cpp).
    void OnSearchClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSearchSubmit(Ctl2D::CCtlElement* source, uint32_t value);
    void Search();
    void SelectCellGroup(bool grid);
    void EnterRecommendedGroup(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void LeaveRecommendedGroup(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void EnterRecommendedGroupR(Ctl2D::CCtlElement* source, uint32_t value);
    void LeaveRecommendedGroupR(Ctl2D::CCtlElement* source, uint32_t value);
    // A grid cell's try-on: the recommendations for its item.
    void OnTryOnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowRecommendations(int32_t itemId);
    void ResetRecommendedCells();
    // The catalogue record of recommended entry `index`, looked up again each time; null when
    // the catalogue has none now.
    CItemInfo* RecommendedItem(size_t index) const;
    void OnCosmetologyLeft(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCosmetologyRight(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // Navigation (ShopNavigation.cpp).
    void OnShopExitButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void GoToFamilyCenter(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopHouseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopRankButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopWeddingButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFillButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnApplyPopMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFormalPopMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnApplyItem(int index);
    void GoToOwnHouse();
    void OpenExchangeAward();

    // --- Try-on, companion, the mall's own messages, flash sale, social replies -----------------
    // ShopTryOn.cpp: dressing the mannequins and the pet view.
    void OnUndoChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void UndoChange();
    void OnTryOnSuitButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTryOnSpecialProduct(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGenderButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SwitchGender(uint8_t gender);
    // Refused (false) while the buy-all dialog is open or nothing is listed.
    bool OnBuyAllButton();
    void OnBuyAllClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The dialog the buy-all button opens on the listed records (tests put their own in; null
    // brings the buy-all dialog back).
    using BuyAllMaker = std::function<CDlgBase*(const std::vector<CItemInfo*>&, CStateShop&)>;
    static void SetBuyAllMaker(BuyAllMaker maker);
    void PlacePetPreview(Ctl2D::CCtlAvtShow* view, CPetInfo* pet);
    void SetPetKind(const CPetInfo* pet);
    // ShopTryOn.cpp: the featured page's tabs, their pictures and their try-on.
    static constexpr int FEATURED_TABS = 4, FEATURED_PICTURE_KINDS = 4;
    enum : uint8_t { FEATURED_NORMAL, FEATURED_BRIGHT, FEATURED_SELECTED, FEATURED_SELECTED_MOVE_IN };
    void OnElaborateTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnElaborateTabHover(Ctl2D::CCtlElement* source, uint32_t leaving);
    void ShowElaborateTabPicture(uint8_t kind, bool show, int tab);
    void HideElaborateTabPictures();
    bool IsElaborateTabPictureShown(int tab, uint8_t kind) const;
    // ShopServerMsgs.cpp.
    void UpdateDiscount();
    void RebuildOwnAvatarView();
    // The discount rule alone: the factor of a card, or of the partner discount.
    static float DiscountFactor(uint32_t card, bool petOut, uint8_t partnerState, int32_t partnerValue,
                                uint8_t& partnerFlag);
    // ShopFlashSale.cpp.
    void ShowRushShopGoods();
    void UpdateRushShopCountdown(uint32_t now);

    const shop::CShopOutfit& GetOutfit() const { return m_outfitModel; }
    // The listed records of the buy-all list, looked up now (missing ones left out).
    std::vector<CItemInfo*> BuyAllEntries() const;
    int GetPetKind() const { return m_petKind; }
    const CPetInfo* GetShownPet() const { return m_shownPet; }
    bool IsPetPreviewed() const { return m_petPreviewed != 0; }
    float GetDiscount() const { return m_discount; }
    bool IsPartnerDiscount() const { return m_partnerDiscountFlag != 0; }
    uint8_t GetVoucherCount() const { return m_voucherCount; }
    // The buy dialogs apply it; a successful purchase clears it.
    uint8_t GetUpgradeDiscount() const { return m_upgradeDiscount; }
    void ClearUpgradeDiscount() override { m_upgradeDiscount = 0; }
    uint8_t GetBagRate() const { return m_bagRate; }
    uint32_t GetBagThreshold() const { return m_bagThreshold; }
    const std::string& GetBagBulletin() const { return m_bagBulletin; }
    uint8_t GetSalePhase() const { return m_sale.phase; }
    Ctl2D::CCtlAvtShow* GetCurrentView() const { return m_personViews[m_gender]; }
    CSocialReplies* GetSocialReplies() const { return m_social.get(); }
    const CShopPetCompanion& GetCompanion() const { return m_companion; }
    // The social replies' way into the mall: the pet result dialog and the own pet record.
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]);
    CPetInfo* OwnPetRecord() const;
    // Purchases (ShopOpeners.cpp): the cells', featured page's and flash sale's openers and the
    // shopping bag.
    void OnBuyButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGiftButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSuitBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSuitGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSuitBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFeaturedBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFeaturedGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFlashBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFlashGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShoppingBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The selected featured entry's pack (list 458) or, without one, its item (list 63255).
    void FindFeaturedItem(const CItemInfo*& item, const CItemInfo*& pack) const;
    ShopDlgContext ShopContext() const override;
    // The bag holds record ids: the catalogue may rebuild its rows before the bag is opened.
    const std::vector<uint32_t>& GetBagItems() const { return m_bagItems; }
    const std::vector<uint32_t>& GetBagPacks() const { return m_bagPacks; }
    static constexpr size_t BAG_ITEMS = 100;
    static constexpr uint32_t FEATURED_PACKS = 458, FEATURED_ITEMS = 63255;

    // For tests and the tour.
    int GetSection() const { return m_section; }
    uint32_t GetCategory() const { return m_category; }
    uint32_t GetListKey() const { return m_listKey; }
    int GetCurrency() const { return m_currency; }
    uint8_t GetGender() const { return m_gender; }
    int GetFillCount() const { return m_fillCount; }
    int GetNextState() const { return m_nextState; }
    bool IsLeaving() const { return m_leaving != 0; }
    bool IsCatalogueWaiting() const { return m_catalogueWait != 0; }
    bool IsSearchMode() const { return m_searchMode != 0; }
    bool IsGridActive() const { return m_gridActive != 0; }
    const std::vector<uint32_t>& GetRecommendedIds() const { return m_recommended; }
    const std::vector<uint32_t>& GetLoadedIds() const { return m_loadedIds; }
    Ctl2D::CCtlScrollBar* GetActiveScroll() const { return m_activeScroll; }
    const ShopCell& GridCell(int i) const { return m_grid[i]; }
    const ShopCell& RowCell(int i) const { return m_row[i]; }

    // --- The star page (ShopStarPage.cpp): the player's stars of the star agency, one at a time,
    // dressed in their wardrobe and the star items tried on, with the star items for sale. ----
    static constexpr int STAR_CELLS = 8, STAR_PAGE_STEP = 3, STAR_TABS = 7;
    void ShowStarPreview();
    void OnStarPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarLeft(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarRight(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnStarTryOn(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarBuyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarBuyAnswer(int answer);
    void ShowStarAvatar();
    void FillStarCells();
    void HideStarCells();
    // What a star cell's buttons carry: the try-on its slot kind and item, the buy its agency
    // value and the item's name.
    struct StarCell {
        Ctl2D::CCtlAvtShow* view = nullptr;
        Ctl2D::CCtlBase* buy = nullptr;
        Ctl2D::CCtlLabel* name = nullptr;
        Ctl2D::CCtlLabel* price = nullptr;
        Ctl2D::CCtlBase* tryOn = nullptr;
        int32_t kind = 0;
        int32_t itemId = 0;
        int32_t agencyValue = 0;
        std::string itemName;
    };
    int GetStarIndex() const { return m_starIndex; }
    int GetStarCount() const { return m_starCount; }
    int GetStarPage() const { return m_starPage; }
    const CPlayerInfo& GetStarRecord() const { return m_starRecord; }
    const std::vector<StarItem>& GetStarItems() const { return m_starItems; }
    const StarCell& GetStarCell(int i) const { return m_starCells[i]; }

private:
    void FindControls();
    void BindStarControls();
    // The star shown, reset to its first page with nothing tried on.
    void ShowStarFromStart();
    void FindCells();
    void BindCellButtons();
    void ShowBalances();
    void DriveSlot(Slot slot);
    void DriveDialogs();
    void ServeActivityPanel();
    void DeleteDialogs();
    void RequestPageRefresh(uint32_t now);
    void UpdateSwitch();
    // Both check bytes; nothing for a control that is no check button.
    static void SetChecked(Ctl2D::CCtlBase* control, bool checked);
    static bool IsChecked(Ctl2D::CCtlBase* control);
    bool IsCheckedName(const std::string& name) const;
    int CheckedSection() const;
    void UncheckCategoryTabs();
    void CheckCurrencyButton();
    void SetSubTypePairStyle(int pair);
    void ShowPersonView();
    void ShowOwnBaby();
    void ReleasePreloads();
    void PreloadMesh(uint32_t itemId);
    bool IsLoaded(uint32_t itemId) const;
    CHierarchyResource* Mannequin(uint32_t category, uint8_t gender) const;
    void SetScrollRange(int entries, int visible);
    void FillGridCell(ShopCell& cell, const CItemInfo& item, int index);
    void FillCellPrices(ShopCell& cell, const CItemInfo& item, int index);
    void EmptyCell(ShopCell& cell, CHierarchyResource* skeleton);
    void BindPurchaseOpeners();
    int ClickedCell(const Ctl2D::CCtlElement* source, Ctl2D::CCtlBase* ShopCell::*button) const;
    const CItemInfo* CellEntry(int cell);
    const CItemInfo* SuitEntry(int cell);
    int FeaturedIndex() const;
    const CItemInfo* FlashItem() const;
    bool FlashOpen() const;
    void MarkBaggedCells();
    void HoverCell(ShopCell* cells, int count, Ctl2D::CCtlElement* source, uint32_t leaving,
                   const std::function<const CItemInfo*(int)>& entry, bool testPack,
                   const std::vector<uint32_t>& excluded);

    // Navigation.
    int m_nextState = -1;
    uint8_t m_leaving = 0;
    uint8_t m_catalogueWait = 0;
    uint8_t m_initialized = 0;

    // Clocks.
    uint32_t m_frameTime = 0;
    uint32_t m_entryTime = 0;
    uint32_t m_zoomClock = 0;
    uint32_t m_refreshClock = 0;

    CDlgBase* m_dialogs[SLOT_COUNT] = {};

    // Catalogue choices and the grid.
    uint8_t m_gender = 1;
    int m_section = 6;
    uint32_t m_category = FEATURED_CATEGORY;
    uint32_t m_subTypeOffset = 0;
    uint32_t m_listKey = 0;
    int m_currency = CURRENCY_M;
    float m_discount = 10.0f;  // tenths of the full price
    uint8_t m_rememberedTab = 255;
    uint8_t m_petTabFlags[4] = {};
    uint8_t m_petListA = 0;
    uint8_t m_petListB = 0;
    uint8_t m_searchMode = 0;
    int m_fillCount = 0;
    int m_hoverCell = -1;
    std::vector<uint32_t> m_loadedIds;
    std::vector<CMeshResource*> m_preloadedMeshes;
    std::vector<uint32_t> m_recommended;  // item ids; records are looked up when used

    // Cells and the cell group.
    ShopCell m_grid[GRID_CELLS];
    ShopCell m_row[ROW_CELLS];
    ShopCell m_suit[SUIT_CELLS];
    ShopCell* m_group = m_grid;
    int m_groupCount = GRID_CELLS;
    uint8_t m_gridActive = 1;
    CHierarchyResource* m_mannequins[6] = {};

    // Controls found at load.
    Ctl2D::CCtlBase* m_sections[SECTIONS] = {};
    Ctl2D::CCtlScrollBar* m_gridScroll = nullptr;
    Ctl2D::CCtlScrollBar* m_suitScroll = nullptr;
    Ctl2D::CCtlScrollBar* m_activeScroll = nullptr;
    Ctl2D::CCtlAvtShow* m_personViews[2] = {};

    std::vector<uint32_t> m_bagItems;
    std::vector<uint32_t> m_bagPacks;

    // The star page.
    int m_starIndex = 0;
    int m_starCount = 0;
    int m_starPage = 0;
    CPlayerInfo m_starRecord;
    std::vector<StarItem> m_starItems;
    std::map<int32_t, int32_t> m_starOutfit;  // star slot kind -> item tried on
    int32_t m_starBuyValue = 0;
    std::string m_starBuyName;
    Ctl2D::CCtlAvtShow* m_starView = nullptr;
    Ctl2D::CCtlScrollBar* m_starScroll = nullptr;
    Ctl2D::CCtlBase* m_starTabs[STAR_TABS] = {};
    StarCell m_starCells[STAR_CELLS];
    // The purchase question's answer checks the mall is still there.
    std::shared_ptr<int> m_starAlive = std::make_shared<int>(0);

    // The catalogue calls back while the mall lives; the destructor withdraws the delegate.
    CItemCatalog* m_catalogue = nullptr;

    // --- Try-on, companion, messages, flash sale, social replies (see the public block) -------
    void BindTryOnControls();
    void BindFeaturedTabs();
    std::vector<Ctl2D::CCtlBase*> m_featuredPictures[FEATURED_TABS][FEATURED_PICTURE_KINDS];
    void TryOnEntry(CItemInfo* entry, bool fromGrid);
    bool TryOnPet(uint32_t id, int32_t productVariant);
    bool TryOnPetPart(uint32_t id);
    void TryOnPersonItem(const CItemInfo& entry);
    CAvatar* ToneShownAvatar(uint8_t& tone);
    void SkinPass();
    void SuitSkinPass(const int32_t (&parts)[CItemSetInfo::PIECE_COUNT]);
    void ShowGenderView(uint8_t gender);
    void StepPartnerNotice(uint32_t now);
    void OnShopMessage(uint16_t id, CMsg& msg);
    void OnXGUserInfoAck();
    void OnXGBalanceAck(CMsg& msg);
    void OnXGShopStateNtf();
    void OnXGShopValueNtf(CMsg& msg);
    void OnXGShoppingBagAck(CMsg& msg);
    void OnXGWornOutfitAck(CMsg& msg);
    void OnXGShopFlagNtf(CMsg& msg);
    void OnXGShopRefreshAck(CMsg& msg);
    void OnXGItemBag2Ack(CMsg& msg);
    void OnXGExpandSpaceAck(CMsg& msg);
    void OnXGVoucherInfoAck(CMsg& msg);
    void OnXGRushShopAck(CMsg& msg);
    void OnXGRushShopTimeAck(CMsg& msg);
    void FillSaleProduct(const CItemInfo& item, bool next);
    void StartSocialReplies();
    bool OnShopSocialMessage(CMsg& msg);
    void OnIntoRoomAck(CMsg& msg);
    void StepSocial();

    shop::CShopOutfit m_outfitModel;
    int m_petKind = -1;
    CPetInfo m_previewPet;
    CPetInfo* m_shownPet = nullptr;
    CPetInfo* m_ownPet = nullptr;
    uint8_t m_petPreviewed = 0;
    CShopPetCompanion m_companion;
    // The track whose title this visit showed last (a new visit names the playing track again).
    CNowPlayingLabel m_banner{true};
    // Server messages.
    uint8_t m_partnerDiscountFlag = 0;
    int32_t m_partnerDiscount = 100;
    uint8_t m_partnerDiscountState = 254;
    uint32_t m_partnerNoticeTime = 0;
    uint8_t m_partnerNoticePending = 0;
    uint8_t m_bagRate = 0;
    uint32_t m_bagThreshold = 0;
    std::string m_bagBulletin;
    uint8_t m_voucherCount = 0;
    // The one-time upgrade discount offered by 5027 (percent of the full price, 0 none).
    uint8_t m_upgradeDiscount = 0;
    // Flash sale: the last products and time, and when the time was received and asked for.
    rush::Goods m_sale;
    int32_t m_saleSecondsLeft = 0;
    uint32_t m_saleCountdownStart = 0;
    uint32_t m_saleLastTimeRequest = 0;
    uint32_t m_saleLastRunOutRequest = 0;
    uint8_t m_saleAsked = 0;
    // The social replies, answered through the shared handlers with the mall as their host.
    std::unique_ptr<ISocialHost> m_socialHost;
    std::unique_ptr<CSocialReplies> m_social;
};
