// The item bag: a grid of the owned items eight to a page with a category filter, the selected
// item's detail panel, the player's money, and the in-use panel that pages through the 38 item
// kinds (or the motion and personal cards) showing what the player has in use. The states open it
// from a button, drive it, forward every server message and delete it once it has closed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "platform/net/Msg.h"
#include "data/BagItem.h"
#include "dialog/bag/ItemBagLists.h"

class CBagUseWin;

namespace Ctl2D {
class CCtlAvtShow;
class CCtlElement;
}  // namespace Ctl2D

class CItemDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "ItemDlg\\ItemDlg.xml";
    static constexpr uint16_t MSG_USER_INFO_ACK = 2001;
    static constexpr uint16_t MSG_BIRTHDAY_CARD_REQ = 2169;
    static constexpr uint16_t MSG_ITEM_SELL_ACK = 5005;
    static constexpr uint16_t MSG_WARDROBE_LIST_REQ = 7000;
    static constexpr uint16_t MSG_WARDROBE_LIST_ACK = 7001;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_ITEM_BAG_NTF = 7018;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_VOTE_LINK_REQ = 2126;
    static constexpr uint16_t MSG_REWARD_ITEM_NTF = 2127;
    static constexpr uint16_t MSG_RICE_BALL_ACK = 2138;
    static constexpr uint16_t MSG_ALCHEMY_MATERIAL_NTF = 2142;
    static constexpr uint16_t MSG_REWARD_VALUE_NTF = 2163;
    static constexpr uint16_t MSG_PLAYER_PHOTO_NTF = 2170;
    static constexpr uint16_t MSG_ITEM_SELL_REQ = 5004;
    static constexpr uint16_t MSG_ITEM_RENEW_ACK = 5007;
    static constexpr uint16_t MSG_ITEM_ACTION_REQ = 7002;
    static constexpr uint16_t MSG_ITEM_ACTION_ACK = 7003;
    static constexpr uint16_t MSG_BAG_SPACE_BUY_REQ = 7008;
    static constexpr uint16_t MSG_BAG_SPACE_BUY_ACK = 7009;
    static constexpr uint16_t MSG_TREASURE_CHEST_ACK = 7016;
    static constexpr uint16_t MSG_ITEM_DELETE_REQ = 7019;
    static constexpr uint16_t MSG_ITEM_DELETE_ACK = 7020;
    static constexpr uint16_t MSG_CONSTELLATION_SPIRIT_NTF = 56005;
    static constexpr uint16_t MSG_CONSTELLATION_CARD_ACK = 56012;
    static constexpr uint16_t MSG_EVENT_VOTE_REQ = 63502;
    static constexpr uint16_t MSG_SNOWFLAKE_EXCHANGE_ACK = 63503;
    static constexpr int32_t kInUsePages = 5;
    static constexpr uint32_t kBagSpaceKind = 400;
    // Registry values (under the game's key of the current user) holding the http(s) addresses of
    // the vote page (item 101240) and the event page (101288, 101289); none is opened without one.
    static constexpr const char* VOTE_PAGE_VALUE = "ItemVotePage";
    static constexpr const char* EVENT_PAGE_VALUE = "ItemEventPage";

    // The items with a window of their own. Each window is opened through its hook with the item
    // used, and takes its answers while it is open.
    enum class UseWindow { Banner, Invitation, Title, Wardrobe, Radar, GrowLottery, LuckyBag, WeddingVow };
    static constexpr int kUseWindows = 8;
    struct ItemUseWindow {
        std::function<void(uint32_t itemId)> open;
        std::function<bool()> isOpen;
        std::function<void(plat::CMsg&)> onMessage;
    };
    // The window of a kind (the bag installs its own; a test may replace one). A kind without one
    // logs its first use.
    void SetUseWindow(UseWindow kind, ItemUseWindow window);
    // The bag's own window of a kind.
    CBagUseWin* GetUseWindow(UseWindow kind) const { return ownWindows[static_cast<size_t>(kind)].get(); }
    // The browser the vote and event pages open in (the desktop's by default).
    void SetWebOpener(std::function<bool(std::string_view)> opener) { webOpener = std::move(opener); }

    CItemDlg();
    ~CItemDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }
    void Update() override;

    // The title list of a title card: the window over the bag with one row per title, the ones
    // the player's statistic has not unlocked greyed and disabled. False for any other item.
    bool BuildTitleList(uint32_t cardId);
    // The rows of the category the last title list showed that may be chosen.
    int32_t GetTitleUnlocked() const { return titleUnlocked; }

    // The coins a sale that the server confirms adds to the G coins (set by the sale flow).
    void SetPendingSaleCoins(uint32_t coins) { pendingSaleCoins = coins; }
    // The item a use has just put in use: the next successful record answer turns the in-use
    // panel to its kind.
    void SetPendingKindItem(int32_t itemId, uint16_t bagSlot) {
        pendingKindItemId = itemId;
        pendingKindSlot = bagSlot;
    }

    const item_bag::Lists& GetLists() const { return lists; }
    const std::vector<CBagItem>& GetPageSource() const { return pageSource; }
    // The item the player selected, null when none (or when a refresh lost it).
    const CBagItem* GetSelectedItem() const;
    int32_t GetSelectedIndex() const { return selectedIndex; }
    int32_t GetBagPage() const { return bagPage; }
    int32_t GetBagPageCount() const { return bagPageCount; }
    int32_t GetCategoryFilter() const { return categoryFilter; }
    int32_t GetInUsePage() const { return inUsePage; }
    int32_t GetInUseFirst() const { return inUseFirst; }
    bool IsShowingMCards() const { return showMCards; }
    bool IsShowingPCards() const { return showPCards; }

    // Control events.
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCabinetClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInUsePageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCardModeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseCardClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseTitleClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The item uses.
    void OnBagCellDblClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagCellHover(Ctl2D::CCtlElement* source, uint32_t state);
    void OnInUseCellDblClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInUseCellRightPress(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCharBackDblClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListBackDblClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDeleteItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuyItemSlot(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    void ShowViews(bool show);
    void RebuildPageSource();
    void ClearGrid();
    void FillGrid();
    void FillGridWhenInRange();
    void ClearDetail();
    void MarkCabinet(int cell);
    void ShowDetail(const CBagItem& item);
    // After the page source changed: the selection follows its item, or is dropped.
    void KeepSelection();
    void RefillInUse();
    void ClearInUseCells();
    void FillKinds();
    void FillCards(const std::vector<CBagItem>& cards, int32_t first, bool personal);
    void JumpToPendingKind();
    // The motion (or personal) cards' page 1 in the in-use panel, not yet refilled.
    void ShowCardMode(bool motion);
    void ShowMoneyG();
    uint32_t InUseItemOfCell(int cell) const;
    bool IsInUse(uint32_t itemId) const;
    void OnBagList(plat::CMsg& msg);
    void OnWardrobePart(plat::CMsg& msg);
    void OnUserInfoAck(plat::CMsg& msg);
    void OnSellAck(plat::CMsg& msg);

    // The item uses (ItemUses.cpp).
    void BindUses();
    void UseBagItem(const CBagItem& record);
    void UsePlain(const CBagItem& record);
    void AskTakeOff(uint32_t itemId);
    bool NeedsTakeOffBox(uint32_t itemId) const;
    void OpenUseWindow(UseWindow kind, uint32_t itemId);
    void OpenConfiguredPage(const char* value);
    void SendAction(uint32_t itemId, bool lockLayer);
    void LockLayer(bool locked);
    int CellOf(Ctl2D::CCtlElement* source, const char* prefix) const;
    const CBagItem* FindBagRecord(uint16_t bagSlot, uint32_t itemId) const;
    uint32_t CharBackItem() const;
    uint32_t ListBackItem() const;
    bool PassToUseWindow(plat::CMsg& msg);
    // The use answers (ItemUseReplies.cpp).
    bool OnUseReply(plat::CMsg& msg);
    void OnActionAck(plat::CMsg& msg);
    void TurnInUsePanelAfterUse();
    void OnDeleteAck(plat::CMsg& msg);
    void OnBagSpaceAck(plat::CMsg& msg);
    void OnRewardValueNtf(plat::CMsg& msg);
    void OnSnowflakeExchangeAck(plat::CMsg& msg);
    void OnPlayerPhotoNtf(plat::CMsg& msg);
    void OnConstellationCardAck(plat::CMsg& msg);
    void OnConstellationSpiritNtf(plat::CMsg& msg);
    void OnRiceBallAck(plat::CMsg& msg);
    void OnAlchemyMaterialNtf(plat::CMsg& msg);
    void OnTreasureChestAck(plat::CMsg& msg);
    void OnRewardItemNtf(plat::CMsg& msg);
    void OnSaleOffer(plat::CMsg& msg);
    void OnSaleAnswer(int answer, uint16_t bagSlot, uint32_t itemId);

    item_bag::Lists lists;
    std::vector<CBagItem> pageSource;
    int32_t categoryFilter = 0;
    int32_t bagPage = 1;
    int32_t bagPageCount = 1;
    int32_t bagFirst = 0;
    int32_t selectedIndex = -1;
    uint32_t selectedItemId = item_bag::kNoItem;
    uint16_t selectedSlot = CBagItem::NO_BAG_SLOT;
    uint32_t pendingSaleCoins = 0;
    std::unordered_map<uint32_t, std::string> descriptions;
    bool showMCards = false;
    bool showPCards = false;
    int32_t inUseFirst = 0;
    int32_t inUsePage = 1;
    int32_t inUsePageCount = kInUsePages;
    int32_t mCardFirst = 0;
    int32_t pCardFirst = 0;
    int32_t pendingKindItemId = -1;
    uint16_t pendingKindSlot = CBagItem::NO_BAG_SLOT;
    std::unordered_map<uint32_t, int32_t> kindIndexOfItem;
    int32_t titleUnlocked = 0;
    // The uses: the take-off prepared for its Yes, the certificate waiting for its OK (found again
    // by slot and id), the lucky bag's hover sound, the background card of the last photo notice.
    plat::CMsg pendingTakeOff;
    bool hasPendingTakeOff = false;
    uint16_t certSlot = CBagItem::NO_BAG_SLOT;
    uint32_t certItemId = item_bag::kNoItem;
    uint32_t lastHoveredItem = 0;
    uint32_t luckyBagSoundTime = 0;
    // The dialog layer is disabled until the answer of a request (LockLayer).
    bool layerLocked = false;
    std::array<ItemUseWindow, kUseWindows> useWindows;
    std::array<std::unique_ptr<CBagUseWin>, kUseWindows> ownWindows;
    std::array<bool, kUseWindows> useWindowLogged{};
    std::function<bool(std::string_view)> webOpener;
    // Bag space bought with G coins: once until its answer, "BuyItemSlot" off meanwhile.
    CPaidRequest<uint32_t> bagSpaceBuy{CPaidRequestBase::LockControls({"BuyItemSlot"})};
    // Box answers do nothing once the bag is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
