// The own pet's dialog: one of the player's pets at a time with its turning model, name, level,
// expiry, experience, satiety, mood and action points, its perk and its state; the carried pet
// comments on hunger and mood in a bubble, and a monster pet counts down to its gift. Below lie
// the pet's actions and evolution (PetInfoActions.cpp), the cabinet with its wardrobe, items and
// renaming (PetInfoCabinet.cpp), motion learning (PetInfoMotion.cpp) and the renewal of expired
// clothes, item quotes, sale and space (PetInfoRenew.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "chat/WordFilter.h"
#include "data/BagItem.h"
#include "platform/net/Msg.h"
#include "scene/3DEft.h"
#include "system/TextureMgr.h"

struct CPetInfo;
class CItemInfo;

class CPetInfoDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "PetInfoDlg\\PetInfoDlg.xml";
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_BALANCE_REQ = 2086;
    static constexpr uint16_t MSG_ITEM_QUOTE_ACK = 5007;
    static constexpr uint16_t MSG_RENEW_ITEM_REQ = 7010;
    static constexpr uint16_t MSG_RENEW_ITEM_ACK = 7011;
    static constexpr uint16_t MSG_PET_BUY_ACK = 11001;
    static constexpr uint16_t MSG_PET_ABANDON_REQ = 11002;
    static constexpr uint16_t MSG_PET_ABANDON_ACK = 11003;
    static constexpr uint16_t MSG_PET_ITEM_USE_REQ = 11004;
    static constexpr uint16_t MSG_PET_ITEM_ACK = 11005;
    static constexpr uint16_t MSG_PET_STATE_REQ = 11006;
    static constexpr uint16_t MSG_PET_EXPLORE_ACK = 11007;
    static constexpr uint16_t MSG_PET_SPACE_ACK = 11009;
    static constexpr uint16_t MSG_PET_LIST_REQ = 11010;
    static constexpr uint16_t MSG_PET_INFO_NTF = 11011;
    static constexpr uint16_t MSG_PET_EVENT_NTF = 11013;
    static constexpr uint16_t MSG_PET_BAG_REQ = 11014;
    static constexpr uint16_t MSG_PET_BAG_ACK = 11015;
    static constexpr uint16_t MSG_PET_ITEM_SELL_REQ = 11016;
    static constexpr uint16_t MSG_PET_SPACE2_ACK = 11017;
    static constexpr uint16_t MSG_PET_STATUS_NTF = 11019;
    static constexpr uint16_t MSG_PET_BUY_FOREVER_REQ = 11020;
    static constexpr uint16_t MSG_PET_RENEW_ACK = 11021;
    static constexpr uint16_t MSG_PET_RECALL_REQ = 11022;
    static constexpr uint16_t MSG_PET_RECALL_ACK = 11023;
    static constexpr uint16_t MSG_PET_EVOLVE_REQ = 11024;
    static constexpr uint16_t MSG_PET_EVOLVE_ACK = 11025;
    static constexpr uint16_t MSG_PET_LEARN_REQ = 11026;
    static constexpr uint16_t MSG_PET_LEARN_ACK = 11027;
    static constexpr int kPetSlots = 16;
    static constexpr int kCabinetSlots = 8;
    static constexpr int kEquipViewers = 6;
    static constexpr int kMotions = 12;
    static constexpr uint32_t kRenameCard = 1090011;
    static constexpr int32_t kEvolveEffect = 78;
    // A renewal quote not answered in this time no longer decides how the next quote is read.
    static constexpr uint32_t kRenewQuoteTimeoutMs = 10000;

    enum Tab { TAB_CLOTH = 0, TAB_ITEM = 1, TAB_MOTION = 2 };

    CPetInfoDlg();
    ~CPetInfoDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override;

    // The perk text of a pet kind at a level (empty above 50 and for kinds without one).
    static const char* GetPetPerkText(int32_t kind, int32_t level);
    // The experience a level's bar is measured against (0 from level 50 on).
    static int32_t ExperienceForLevel(int32_t level);
    static bool IsMonsterPet(int32_t kind) { return kind >= 1000145 && kind <= 1000167; }
    // The experience bar's position: empty where the table has nothing to measure against.
    static int32_t ExperiencePercent(int32_t experience, int32_t level);
    // The M coins that buy an expired pet of the kind for ever (0 for a kind not sold so).
    static int32_t BuyForeverPrice(int32_t kind);
    // The level an evolving pet needs at its stage, and the M coins the evolution costs.
    static int32_t EvolveLevel(int32_t kind, uint8_t stage);
    static int32_t EvolvePrice(int32_t kind, uint8_t stage);
    static bool CanEvolve(int32_t kind, uint8_t stage, uint8_t level);
    // The pet bag's lists: the wardrobe takes pet clothes, the item list food and cards in stock.
    static bool IsWardrobeEntry(const CBagItem& item);
    static bool IsItemEntry(const CBagItem& item);
    // The motion's name for the kind, the level it needs and its fee (0 for kinds without one).
    static const char* MotionName(int32_t kind, int motion);
    static int32_t MotionLevel(int motion);
    static int32_t MotionFee(int32_t kind, int motion);
    // The currency word of a renewal quote.
    static const char* QuoteCurrency(uint8_t currency);

    int32_t GetSelected() const { return m_nSelected; }
    int32_t GetPetCount() const { return m_nPetCount; }
    int32_t GetGiftRemainingMs() const { return m_nGiftRemaining; }
    Tab GetTab() const { return m_tab; }
    int32_t GetOffset(Tab tab) const { return m_nOffsets[tab]; }
    const std::vector<CBagItem>& GetWardrobe() const { return m_wardrobe; }
    const std::vector<CBagItem>& GetItems() const { return m_items; }
    bool IsRenewQuotePending() const { return m_bRenewQuote; }
    uint32_t GetRenewOption() const { return m_nRenewOption; }
    int32_t GetScrollLimit() const { return m_nScrollLimit; }
    const C3DEft& GetEvolveEffect() const { return m_evolveEffect; }

    void OnCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStepClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnActionClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEvolveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCabinetClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCabinetDoubleClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnRenameClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStudyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRenewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPriceChosen(Ctl2D::CCtlElement* source, uint32_t index);

private:
    CPetInfo* Selected() const;
    // The pet of that id among the own pets; null when it is gone.
    static CPetInfo* OwnPet(uint32_t petId);
    static void LockDialogScreen(bool locked);
    void ShowViewer(int slot, bool show);
    void HideViewers();
    void PlaceBubble(uint8_t stage);
    void ShowPetDetails();
    void ShowNoPet();
    void PlayVoice();
    void OnPetInfoNtf(plat::CMsg& msg);
    void OnPetStatusNtf(plat::CMsg& msg);
    void StepBubble(uint32_t now);
    void StepGiftCountdown(uint32_t now);
    void StepReaction(uint32_t now);
    void Confirm(const std::string& text, std::function<void()> onOk);
    void LoadFrames();
    void ShowFrame(const std::string& control, const PicRecord& frame);

    // Actions and evolution.
    void CreateActions();
    void SendPetState(bool adventure, uint8_t state);
    void RefreshEvolveButton(const CPetInfo& pet);
    void OnExploreAck(plat::CMsg& msg);
    void OnRecallAck(plat::CMsg& msg);
    void OnAbandonAck(plat::CMsg& msg);
    void OnPetRenewAck(plat::CMsg& msg);
    void OnBuyAck(plat::CMsg& msg);
    void OnEvolveAck(plat::CMsg& msg);
    void PlayEvolveEffect();
    void RebuildViewer(int slot);

    // Cabinet, items and renaming.
    void CreateCabinet();
    void ClearCabinet();
    void RefreshEquipViewers();
    void FillSelectedPage();
    void ShowWardrobePage();
    void ShowItemPage();
    int CabinetSlotOf(const Ctl2D::CCtlElement* source) const;
    void SelectCabinetSlot(int slot);
    void UseWardrobeEntry(int slot);
    void UseItemEntry(int slot);
    void OnPetBagAck(plat::CMsg& msg);
    void OnPetItemAck(plat::CMsg& msg);

    // Motions.
    void CreateMotions();
    void ShowMotionPage();
    void PreviewMotion(int slot);
    void LearnMotion(int slot);
    void OnLearnAck(plat::CMsg& msg);

    // Renewal, quotes, sale and space.
    void CreateRenewal();
    void StartRenewal(int slot);
    void OpenRenewWindow(const CItemInfo& entry);
    void ChoosePrice(int option);
    void CloseRenewWindow();
    void OnRenewItemAck(plat::CMsg& msg);
    void OnItemQuote(plat::CMsg& msg);
    void OnSpace2Ack(plat::CMsg& msg);
    void OnSpaceAck(plat::CMsg& msg);

    int32_t m_nSelected = 0;
    int32_t m_nPetCount = 0;
    uint32_t m_nAdventureTime = 0;
    int32_t m_nGiftRemaining = -1;
    uint32_t m_nGiftStep = 0;
    bool m_bGiftRunning = false;
    uint32_t m_nCycleStart = 0;
    bool m_bCycleSteps[6] = {true, true, true, true, true, true};
    bool m_bSelectedCarried = false;
    // Candy: the bubble, then the happy face; 0 idle, 1 to start, 2 shown, 3 face shown.
    int m_nReaction = 0;
    uint32_t m_nReactionStart = 0;

    CWordFilter m_filter;
    // The blank and the ten digit frames of the adventure time, loaded once at creation.
    PicRecord m_emptyFrame;
    PicRecord m_digitFrames[10];
    C3DEft m_evolveEffect;

    std::vector<CBagItem> m_bag;
    std::vector<CBagItem> m_wardrobe;
    std::vector<CBagItem> m_items;
    Tab m_tab = TAB_CLOTH;
    int32_t m_nOffsets[3] = {0, 0, 0};
    int32_t m_nScrollLimit = 320;
    int32_t m_nItemSlot = -1;
    uint8_t m_nMotionSlot = 0;

    uint32_t m_nRenewOption = 0;
    const CItemInfo* m_pRenewEntry = nullptr;
    int32_t m_nRenewOptions = 0;
    bool m_bRenewQuote = false;
    uint32_t m_nRenewQuoteStart = 0;
    int32_t m_nRenewIndex = -1;
    uint32_t m_nRenewItemId = 0;  // the wardrobe piece at that index when it was double-clicked
    uint32_t m_nQuotedRenewPrice = 0;
    uint32_t m_nQuotedSalePrice = 0;
    uint8_t m_nQuotedCurrency = 0;
    std::string m_quotedSaleName;

    // Requests that spend M coins or give a pet up: each goes once and its answer is applied to
    // the pet (and motion) confirmed, not to the pet selected when it comes.
    CPaidRequest<uint32_t> m_keepForever{CPaidRequestBase::LockControls({"xufei"})};
    CPaidRequest<uint32_t> m_evolve{CPaidRequestBase::LockControls({"elevel1"})};
    CPaidRequest<uint32_t> m_learn{CPaidRequestBase::LockControls({})};
    CPaidRequest<uint32_t> m_renew{CPaidRequestBase::LockControls({"renew"})};
    CPaidRequest<uint32_t> m_abandon{&LockDialogScreen};

    // Confirmations answered after the dialog is gone do nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
