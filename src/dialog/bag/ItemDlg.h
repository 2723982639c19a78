// The item bag: a grid of the owned items eight to a page with a category filter, the selected
// item's detail panel, the player's money, and the in-use panel that pages through the 38 item
// kinds (or the motion and personal cards) showing what the player has in use. The states open it
// from a button, drive it, forward every server message and delete it once it has closed.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "data/BagItem.h"
#include "dialog/bag/ItemBagLists.h"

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
    static constexpr int32_t kInUsePages = 5;

    CItemDlg();
    ~CItemDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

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
    void OnInUseDoubleClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseTitleClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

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
    void ShowMoneyG();
    uint32_t InUseItemOfCell(int cell) const;
    bool IsInUse(uint32_t itemId) const;
    void OnBagList(plat::CMsg& msg);
    void OnWardrobePart(plat::CMsg& msg);
    void OnUserInfoAck(plat::CMsg& msg);
    void OnSellAck(plat::CMsg& msg);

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
};
