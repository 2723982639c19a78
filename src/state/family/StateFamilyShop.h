// State 25, the family shop: the furnishings of the family's club room and the family props, six
// sections of four items a page, the family's owned items marked and not for sale, a preview of the
// chosen furniture, the pay window (the player or the family vault pays), the family mail (the first
// prop) and the ways out, which switch when the closing effects end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PaidRequest.h"
#include "platform/net/Msg.h"
#include "state/StateBase.h"
#include "store/FamilyShopData.h"

class CDlgBase;
class CSocialHouseReplies;
class CUIEffect;
class ISocialHost;
class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
}

class CStateFamilyShop : public IState {
public:
    static constexpr int STATE_ID = 25;
    static constexpr int HALL_STATE = 16;
    static constexpr int CENTRE_STATE = 23;
    static constexpr int kSections = CFamilyShopData::kSections;
    static constexpr int kSlots = 4;
    static constexpr int kMailItem = 601;

    CStateFamilyShop();
    ~CStateFamilyShop() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    int Section() const { return m_nSection; }
    int Page() const;
    uint8_t PayMode() const { return m_byPayMode; }
    int32_t MyMoney() const { return m_nMyMoney; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    int NextState() const { return m_nNextState; }
    const std::vector<CFamilyShopItem>& Catalogue(int section) const { return m_vecCatalogue[section - 1]; }
    // The love house let the player in: through the hall, to the love house.
    void LeaveForLoveHouse();

private:
    void BindControls();
    void BindEffects();
    void OnTransitionEnd(CUIEffect* effect);
    void LeaveFor(int nextState, int hallDestination, bool hallFirst = false);

    // Browsing.
    void OnSectionTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageScroll(Ctl2D::CCtlElement* source, int32_t position);
    void ShowSection(int section);
    void ClearSlots();
    void FillSlot(int slot, int item);
    void ShowPage(int page);
    void RefreshPictures();
    void ApplyBuyRules();
    void SetItemState(int64_t id, uint8_t value);
    void OnChooseItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ChooseItem(int slot);
    void OnPreviewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClosePreview(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void EnableShopWindows(bool enable);

    // Ways out and the hall's menus.
    void OnLeaveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGoFamilyCentre(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGoMyFamily(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEntertainmentMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInformationMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHallMenuChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // Buying and the family mail (FamilyShopPurchase.cpp).
    void BindPurchase();
    void OnBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowPayPicture();
    void FillPayWindow(int slot);
    void OnPaymentButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPaymentChoice(Ctl2D::CCtlElement* source, int32_t row);
    void OnConfirmPay(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelPay(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPayClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFamilyMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelFamilyMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnXGFamilyShopBuyAck(CMsg& msg);
    void OnXGFamilyMailAck(CMsg& msg);
    void OnXGFamilyDetailAck(CMsg& msg);
    void AskOwnership();

    // Ownership answers.
    void OnShopSetAck(CMsg& msg);
    void OnShopInfoAck(CMsg& msg);

    const CPlayerInfo* Own() const;
    bool OwnIsFormal() const;
    uint8_t OwnDuty() const;
    uint32_t Vault() const;
    const CFamilyShopItem* CurrentItem(int index) const;

    CMsg m_msgSend;
    std::vector<CFamilyShopItem> m_vecCatalogue[kSections];
    int m_nSection = 1;
    int m_nCurItem = 0;
    int m_nChosenSlot = -1;
    int m_nChosen[5] = {-1, -1, -1, -1, -1};
    uint8_t m_byPayMode = 1;
    int32_t m_nMyMoney = 0;
    int m_nNextState = -1;
    uint8_t m_bLeaving = 0;
    CDlgBase* m_pStateDlg = nullptr;
    bool m_bEffectsBound = false;
    std::unique_ptr<ISocialHost> m_socialHost;
    std::unique_ptr<CSocialHouseReplies> m_houseReplies;
    // A purchase (the item and who pays: the player or the family vault) keeps the shop's windows
    // off until its answer; a family mail keeps the screen off. Each goes once.
    CPaidRequest<std::pair<uint32_t, uint8_t>> m_buy{[this](bool locked) { EnableShopWindows(!locked); }};
    CPaidRequest<uint8_t> m_mail{&LockScreenForMail};
    static void LockScreenForMail(bool locked);
};
