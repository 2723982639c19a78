// The house wardrobe: the clothes and the other items kept in it, nine to a page on small 3D
// previews beside the own avatar, filtered by category. From here the player wears clothes,
// renews expired ones, opens packages, buys more cells and hands a permanent outfit over to the
// outfit split. The houses and the waiting room own it, pass it their messages and, once it has
// closed, open the split when it asked for one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "data/BagItem.h"
#include "platform/net/Msg.h"

class CItemInfo;
class CItemSetInfo;

namespace Ctl2D {
class CCtlElement;
}

namespace house_cabinet {

constexpr uint32_t kNoItem = 0x7FFFFFFF;
constexpr uint16_t kClothesLocation = 0xFFFF;  // -1 on the wire
constexpr uint16_t kOtherLocation = 0xFFFE;    // -2
constexpr int kCells = 9;
constexpr int kWornSlots = 21;
constexpr int kAllCategory = 21;

// The dress type of an item (its dress-table slot code, -1 unknown) and its part type (modulo 100).
int32_t DressTypeOf(uint32_t itemId);
int32_t PartTypeOf(int32_t dressType);
// Part type 50 wears in slot 2, 51 in 1, 57 in 7, 58 to 66 in 11 to 19, the rest in its own.
int32_t WornSlotOf(int32_t partType);
// The slot a record is grouped under when the list is complete: 50, 51 and 57 as above, the rest
// as is (past 20 it leaves the clothes list).
int32_t GroupSlotOf(int32_t partType);
bool PassesCategory(int32_t category, int32_t partType);
// (capacity - 1) / 9 + 1, signed: no capacity still has one page.
int32_t ClothesPageCount(int32_t capacity);
// The model the other tab draws an item with.
uint32_t OtherModelOf(uint32_t itemId);
// Items shown by their 2D picture instead of a model.
bool IsPictureOnlyItem(uint32_t itemId);
// A cell's tip; `candy` items of the clothes tab get their fixed text.
std::string TipOf(const CBagItem& record, bool clothesTab);
// The category a button selects and its row, -1 for a name that is no category button.
int32_t CategoryOfButton(const std::string& name, int32_t* row);

}  // namespace house_cabinet

class CHouseCabinetDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MyHouseDlg\\HouseCabinetDlg.xml";
    static constexpr const char* kPopMenu = "MyHouseDlg\\PopMenu.xml";
    static constexpr uint16_t MSG_USER_INFO_ACK = 2001;
    static constexpr uint16_t MSG_BALANCE_REQ = 2086;
    static constexpr uint16_t MSG_BALANCE_ACK = 2087;
    static constexpr uint16_t MSG_SELL_ITEM_REQ = 5004;
    static constexpr uint16_t MSG_SELL_ITEM_ACK = 5005;
    static constexpr uint16_t MSG_ITEM_RENEW_ACK = 5007;
    static constexpr uint16_t MSG_ITEM_LIST_REQ = 7000;
    static constexpr uint16_t MSG_ITEM_BAG_ACK = 7001;
    static constexpr uint16_t MSG_USE_ITEM_REQ = 7002;
    static constexpr uint16_t MSG_ITEM_BAG2_ACK = 7003;
    static constexpr uint16_t MSG_BUY_SPACE_REQ = 7008;
    static constexpr uint16_t MSG_BUY_SPACE_ACK = 7009;
    static constexpr uint16_t MSG_RENEW_ITEM_REQ = 7010;
    static constexpr uint16_t MSG_RENEW_ITEM_ACK = 7011;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_ITEM_DELETE_ACK = 7020;
    static constexpr uint32_t kWardrobeSpaceKind = 200;
    static constexpr float kRenewDiscount = 8.8f;

    CHouseCabinetDlg();
    ~CHouseCabinetDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }
    void Update() override {
        m_renew.Update();
        m_spaceBuy.Update();
    }

    // What the owner reads once the dialog has closed.
    bool IsSplitRequested() const { return m_bSplitRequest; }
    void ClearSplitRequest() { m_bSplitRequest = false; }
    uint32_t GetSelectedItemId() const { return m_nSelectedItemId; }
    const std::vector<CBagItem>& GetShownList() const { return m_shown; }
    int32_t GetClothesSelected() const { return m_nClothesSelected; }

    const std::vector<CBagItem>& GetClothesList() const { return m_clothes; }
    const std::vector<CBagItem>& GetOtherList() const { return m_other; }
    int32_t GetCategory() const { return m_nCategory; }
    int32_t GetCategoryRow() const { return m_nRow; }
    int32_t GetClothesPage() const { return m_nClothesPage; }
    int32_t GetClothesPageCount() const { return m_nClothesPages; }
    bool IsClothesTab() const { return m_bClothesTab; }
    bool IsRenewalPending() const { return m_bRenewPending; }
    uint32_t GetChosenGoodsId() const { return m_nChosenGoods; }
    int32_t GetPriceOptions() const { return m_nPriceOptions; }

    // Control events.
    void OnCellClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCellDoubleClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCellRightClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOtherAllClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSplitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSplitMenuClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Item actions (HouseCabinetActions.cpp).
    void OnPriceClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPriceChoose(Ctl2D::CCtlElement* source, uint32_t option);
    void OnRenewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNotRenewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNotOpenClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuySpaceClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    void BindControls();
    void ShowMoney(bool withGoldLeaves);
    void BuildOwnPreview(bool withMotion);
    void ClearPage();
    void FillClothesPage();
    void FillOtherPage();
    void FillCurrentTab();
    void SelectCells(int cell);
    void WritePageLabels(int32_t page, int32_t count);
    void SplitCheck();
    void RequestList(uint32_t key);
    void OnItemBagAck(plat::CMsg& msg);
    void OnBalanceAck(plat::CMsg& msg);
    void OnUserInfoAck(plat::CMsg& msg);
    void ReorderClothes();
    void DropStaleSelection();
    void RederiveWorn();

    // Item actions (HouseCabinetActions.cpp).
    void ResetActions();
    void ShowRenewWindow(const CItemInfo& entry, bool goldLeaf);
    void ShowPackageWindow(const CItemSetInfo& package);
    void BackToMainWindow();
    void OnItemBag2Ack(plat::CMsg& msg);
    void OnBuySpaceAck(plat::CMsg& msg);
    void OnRenewItemAck(plat::CMsg& msg);
    void OnItemRenewAck(plat::CMsg& msg);
    void OnSellItemAck(plat::CMsg& msg);
    void OnItemDeleteAck(plat::CMsg& msg);
    void OnBuySpaceAnswer(int answer);
    void OnRenewAnswer(int answer);
    void OnSaleAnswer(int answer);

    std::vector<CBagItem> m_clothes;
    std::vector<CBagItem> m_shown;
    std::vector<CBagItem> m_other;
    int32_t m_nCategory = house_cabinet::kAllCategory;
    int32_t m_nRow = 0;
    bool m_bClothesTab = true;
    int32_t m_nClothesPage = 1;
    int32_t m_nClothesPages = 1;
    int32_t m_nClothesFirst = 0;
    int32_t m_nClothesSelected = -1;
    int32_t m_nOtherPage = 1;
    int32_t m_nOtherFirst = 0;
    int32_t m_nOtherSelected = -1;
    uint32_t m_nSelectedItemId = house_cabinet::kNoItem;
    bool m_bSplitRequest = false;

    // The item actions.
    bool m_bRenewPending = false;
    int32_t m_nRenewRow = -1;
    // Looked up again by item id when an option is chosen: the catalogue may rebuild its rows.
    uint32_t m_nRenewItemId = house_cabinet::kNoItem;
    uint8_t m_nRenewPriceKind = 0;
    uint32_t m_nChosenGoods = 0;
    int32_t m_nPriceOptions = 0;
    int64_t m_nOpenedItemId = -1;
    uint32_t m_nSalePrice = 0;
    int32_t m_nSpaceState = -1;
    uint32_t m_nQuotedPrice = 0;
    uint8_t m_nQuotedCurrency = 0;
    // Box answers do nothing once the wardrobe is gone.
    // A renewal (G or M coins; the goods or bag slot sent) and wardrobe space (G coins), each once
    // until its answer.
    // The renewal keeps the item it was confirmed for: its answer is matched against that.
    CPaidRequest<uint32_t> m_renew{CPaidRequestBase::LockControls({"renew"})};
    CPaidRequest<uint32_t> m_spaceBuy{CPaidRequestBase::LockControls({"other_all_coat"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
