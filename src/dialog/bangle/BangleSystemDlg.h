// The player's bangle workshop: a shop of bangles and display boxes, the engraving and forging
// pages of the bangles in the workshop with their rewards, the finished bangles of both
// categories to wear or give away, the owned display boxes, and the list of recent bangle gifts.
// The server keeps every bangle; the dialog asks for one record at a time and shows the answer.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/bangle/BangleParts.h"
#include "dialog/bangle/BangleWorkshopWire.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}

class CBangleSystemDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "BangleSystem\\BangleSystem.xml";
    static constexpr uint16_t MSG_BUY_REQ = 15000, MSG_BUY_ACK = 15001;
    static constexpr uint16_t MSG_BOX_BUY_REQ = 15002, MSG_BOX_BUY_ACK = 15003;
    static constexpr uint16_t MSG_LIST_REQ = 15004, MSG_LIST_ACK = 15005;
    static constexpr uint16_t MSG_GIVE_REQ = 15006, MSG_GIVE_ACK = 15007;
    static constexpr uint16_t MSG_WORKSHOP_REQ = 15008, MSG_WORKSHOP_ACK = 15009;
    static constexpr uint16_t MSG_BOX_REQ = 15010, MSG_BOX_ACK = 15011;
    static constexpr uint16_t MSG_SHOW_ENTRY_REQ = 15012, MSG_SHOW_ENTRY_ACK = 15013;
    static constexpr uint16_t MSG_ENGRAVE_REQ = 15014, MSG_ENGRAVE_ACK = 15015;
    static constexpr uint16_t MSG_SMITH2_REQ = 15016, MSG_SMITH2_ACK = 15017;
    static constexpr uint16_t MSG_EQUIP_REQ = 15018, MSG_EQUIP_ACK = 15019;
    static constexpr uint16_t MSG_EQUIP2_REQ = 15020, MSG_EQUIP2_ACK = 15021;
    static constexpr uint16_t MSG_SUMMARY_REQ = 15022, MSG_SUMMARY_ACK = 15023;
    static constexpr uint16_t MSG_CLAIM_REQ = 15024, MSG_CLAIM_ACK = 15025;
    static constexpr uint16_t MSG_SHOP_LIST_REQ = 15026, MSG_SHOP_LIST_ACK = 15027;
    static constexpr uint16_t MSG_BOX_SHOP_LIST_REQ = 15028, MSG_BOX_SHOP_LIST_ACK = 15029;
    static constexpr uint16_t MSG_BOX_OPEN_REQ = 15030, MSG_BOX_OPEN_ACK = 15031;
    static constexpr uint16_t MSG_SELECT_REQ = 15038, MSG_SELECT_ACK = 15039;

    enum Page { PAGE_NONE = 0, PAGE_SHOP = 1, PAGE_SHOW = 2, PAGE_LETTER = 3, PAGE_FORGE = 4, PAGE_PRESENT = 5, PAGE_BOX = 6 };
    static constexpr int kPages = 7;
    static constexpr int32_t kOnePrice = 99800;
    static constexpr uint32_t kForgeMs = 1500;
    static constexpr uint32_t kResultMs = 1800;
    static constexpr int32_t kForgeEffect = 664;
    static constexpr int kForgeSound = 349;

    // A forge step by progress: prices, picture suffix and whether the bangle is finished.
    struct ForgeStep {
        uint32_t progress;
        int32_t mPrice;
        int32_t gPrice;
        const char* suffix;
        bool finished;
    };
    // Null for a progress outside 0, 20, .. 100.
    static const ForgeStep* ForgeStepOf(uint32_t progress);

    CBangleSystemDlg();
    ~CBangleSystemDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;

    int32_t GetPage() const { return m_nPage; }
    const bangle_parts::BangleCounts& GetCounts() const { return m_counts; }
    bool IsRefreshPending() const { return m_nRefresh != 0; }
    int32_t GetShopMode() const { return m_nShopMode; }
    int32_t GetSelectedRow() const { return m_nSelectedRow; }
    uint32_t GetShopEntry(int row) const { return m_shopIds[static_cast<size_t>(row)]; }
    const std::string& GetPriceText(int row) const { return m_priceTexts[static_cast<size_t>(row)]; }
    const std::string& GetEngraving() const { return m_strEngraving; }
    int32_t GetLetterIndex() const { return m_nLetterIndex; }
    int32_t GetForgeIndex() const { return m_nForgeIndex; }
    int32_t GetMPrice() const { return m_nMPrice; }
    int32_t GetGPrice() const { return m_nGPrice; }
    bool IsFinished() const { return m_bFinished; }
    bool IsForging() const { return m_bForging; }
    bool IsResultShown() const { return m_bResultShown; }
    int32_t GetShowIndex() const { return m_nShowIndex; }
    int32_t GetShowCategory() const { return m_nShowCategory; }
    int32_t GetPresentIndex() const { return m_nPresentIndex; }
    uint32_t GetBangleHandle() const { return m_bangleHandle; }
    // A bangle with a handle is shown (the last entry answer brought one).
    bool HasBangleHandle() const { return m_bHandleShown; }
    int32_t GetBoxStart() const { return m_nBoxStart; }
    const std::vector<bangle_parts::BangleGift>& GetGifts() const { return m_gifts; }
    // The picture last given to a picture control of the dialog ("" when never).
    std::string GetPicture(const std::string& control) const;

private:
    // Frame and shop (BangleSystemDlg.cpp).
    void ShowPage(int32_t page);
    void SetTabs(int32_t page);
    void EnterPage(int32_t page);
    void OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopRow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuy(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSummaryAck(plat::CMsg& msg);
    void OnShopListAck(plat::CMsg& msg);
    void OnBuyAck(plat::CMsg& msg);
    void SendBuy(uint16_t id, uint32_t entry);
    void ResetShopRows();
    void SendSummary();
    void PlaceShopBangle(int row, uint32_t bangleId);

    // Letter and forge pages (BangleWorkshopPages.cpp).
    void CreateWorkshopPages();
    void EnterLetterPage();
    void EnterForgePage();
    void AskWorkshop(int32_t target, int32_t index);
    void OnWorkshopAck(plat::CMsg& msg);
    void ShowLetterRecord(uint32_t result, const bangle_parts::WorkshopBangle& record);
    void ShowForgeRecord(uint32_t result, const bangle_parts::WorkshopBangle& record);
    void ShowForgeState(uint32_t bangleId, uint32_t progress);
    void PlaceLetterControls(uint32_t bangleId);
    void PlaceForgePictures(uint32_t bangleId);
    void ShowEngraving();
    void OnPhrase(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTakeEditText(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEngrave(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEngraveAck(plat::CMsg& msg);
    void OnLetterStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnForgeStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnForgeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void StartForging(int32_t payKind);
    void UpdateForging();
    void OnSmithAck(plat::CMsg& msg);
    void OnRewardWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClaim(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClaimAck(plat::CMsg& msg);
    void OnWindowButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // Show, present and box pages, the gift list (BangleCollectionPages.cpp).
    void CreateCollectionPages();
    void EnterShowPage();
    void EnterPresentPage();
    void EnterBoxPage();
    void RequestShowEntry();
    void OnShowStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShowCategory(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShowEntryAck(plat::CMsg& msg);
    void OnSelectAck(plat::CMsg& msg);
    void ShowOnShowPage(uint32_t bangleId, const std::string& first, const std::string& second);
    void ShowOnPresentPage(uint32_t result, uint32_t bangleId, const std::string& text);
    void OnBoxOpenAck(plat::CMsg& msg);
    void OnWear(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEquipAck(plat::CMsg& msg);
    void OnPresentStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendPick(Ctl2D::CCtlElement* source, int32_t row);
    void OnPresent(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SendGift(uint32_t handle);
    void OnGiveAck(plat::CMsg& msg);
    void OnBoxAck(plat::CMsg& msg);
    void OnBoxStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBoxPick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBoxEquip(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListAck(plat::CMsg& msg);
    void OnGiftScroll(Ctl2D::CCtlElement* source, int32_t position);
    void FillFriendList();

    // Shared by the pages: pictures (a kind without one is logged once a message), damaged
    // answers.
    void PutPicture(const std::string& control, const std::string& picture);
    void NotePicture(const std::string& control, const std::string& picture);
    void LogDropped(const plat::CMsg& msg, const std::string& why) const;
    // A press that sends nothing.
    void LogRefused(const std::string& why) const;
    void LogNotes(const plat::CMsg& msg, const std::string& notes) const;

    // What the player confirmed of each paid request (purchases, engraving, a forging step, a
    // gift), kept until its answer.
    struct ShopBuy {
        uint16_t request;
        uint32_t entry;
    };
    struct ForgeOrder {
        int32_t index;
        int32_t payKind;
    };
    struct Gift {
        uint32_t handle;
        std::string name;
    };
    CPaidRequest<ShopBuy> m_buy{CPaidRequestBase::LockControls({"BuyBtnOk", "BuyBangle", "BuyBox"})};
    CPaidRequest<int32_t> m_engrave{CPaidRequestBase::LockControls({"LettersBtnOK", "LetterBtnNext", "LettersBtnBack"})};
    CPaidRequest<ForgeOrder> m_forge{CPaidRequestBase::LockControls(
        {"SmithingBtnNext", "SmithingBtnBack", "GBtnSmithing", "MBtnSmithing", "WBtnSmithing"})};
    CPaidRequest<Gift> m_give{CPaidRequestBase::LockControls({"PresentOK", "PresentBtnNext", "PresentBtnBack"})};

    // Frame and shop.
    int32_t m_nPage = PAGE_NONE;
    // The page whose window is shown (a later summary may move the page above without showing it).
    int32_t m_nShownPage = PAGE_NONE;
    bangle_parts::BangleCounts m_counts;
    int32_t m_nRefresh = 1;
    std::array<uint32_t, bangle_parts::kShopRowCount> m_shopIds{};
    int32_t m_nShopMode = 1;
    int32_t m_nSelectedRow = -1;
    std::array<std::string, bangle_parts::kShopRowCount> m_priceTexts;

    // Letter and forge pages.
    std::string m_strEngraving;
    int32_t m_nWorkshopTarget = -1;
    // The workshop records asked for and not yet answered, in order: (answer target, index).
    std::deque<std::pair<int32_t, int32_t>> m_workshopAsked;
    int32_t m_nLetterIndex = 0;
    int32_t m_nForgeIndex = 0;
    int32_t m_nReward0Claimed = -1;
    int32_t m_nSecondReward = -1;
    int32_t m_nReward1Claimed = -1;
    int32_t m_nPayKind = 0;
    bool m_bFinished = false;
    // Set by the forge page's first record: the forge buttons wait for a price.
    bool m_bPricesKnown = false;
    int32_t m_nMPrice = 0;
    int32_t m_nGPrice = 0;
    int32_t m_nClaimed = 0;
    // The claims sent and not yet answered, in order: (forge index, reward).
    std::deque<std::pair<int32_t, int32_t>> m_claimsAsked;
    C3DEft m_forgeEffect;
    bool m_bForging = false;
    uint32_t m_forgeStart = 0;
    bool m_bResultShown = false;
    uint32_t m_resultTime = 0;

    // Show, present and box pages.
    uint32_t m_bangleHandle = 0;
    bool m_bHandleShown = false;
    int32_t m_nShowIndex = 0;
    int32_t m_nShowCategory = 0;
    int32_t m_nWearFlag = -1;
    int32_t m_nPresentIndex = 0;
    int32_t m_nEntryTarget = -1;
    int32_t m_nBoxStart = 0;
    int32_t m_nBoxSlot = 0;
    int32_t m_nBoxOn = 0;
    std::vector<bangle_parts::BangleGift> m_gifts;

    std::vector<std::pair<std::string, std::string>> m_pictures;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
