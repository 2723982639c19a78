// The social replies in the mall: the shared handlers answer them with the mall as their host;
// what the mall does differently is told through the host (its result texts, its ring table, the
// haul's coins, the pet it writes, its love-house wording) and here (the room answer, the exits).
#include <initializer_list>
#include <memory>

#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "dialog/global/RiskResultDlg.h"
#include "state/shop/StateShop.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialReplies.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kShopIntoRoomAck = 3003;
constexpr int kShopRoomState = 6;
constexpr int kShopLoveHouseState = 26;
constexpr int kShopLoveHouseSpot = 16;

// The ids the shared handlers answer in the mall.
constexpr uint16_t kShopSocialIds[] = {2058, 4504, 4506, 4507, 4514, 4516, 4517, 4528, 6501, 6505,
                                       6507, 6511, 11013, 11019, 13001, 13002, 13006, 13056};

class CShopSocialHost final : public ISocialHost {
public:
    explicit CShopSocialHost(CStateShop& shop) : m_shop(shop) {}

    SocialForm Form() const override { return SocialForm::Lobby; }
    // The mall has no player lists, chat lists or chat input.
    Ctl2D::CCtlReportList* PlayerList(SocialList) const override { return nullptr; }
    Ctl2D::CCtlTextList* ChatList(bool) const override { return nullptr; }
    Ctl2D::CCtlEdit* ChatInput() const override { return nullptr; }
    // The haul waits while a purchase dialog or the exchange panel is open.
    bool AnyDialogOpen() const override {
        for (CStateShop::Slot slot : {CStateShop::SLOT_BUY, CStateShop::SLOT_GIFT, CStateShop::SLOT_PET_GIFT,
                                      CStateShop::SLOT_PACK, CStateShop::SLOT_PACK_GIFT, CStateShop::SLOT_ONSALE,
                                      CStateShop::SLOT_BUY_ALL, CStateShop::SLOT_EXCHANGE})
            if (m_shop.GetDialog(slot)) return true;
        return false;
    }
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]) override { m_shop.OpenHaulResult(count, items); }
    // Through the hall: it lands at home and, finding the entry still asked for, goes on into
    // the house.
    void LeaveForLoveHouse(bool) override {
        m_shop.LeaveFor(kShopLoveHouseSpot, kShopLoveHouseState);
        if (CRoomMemberData* house = CRoomMemberData::Instance()) house->pendingByte = 1;
        if (CStateMgr* states = CStateMgr::Instance()) states->m_nRouteViaHall = 1;
    }
    bool NamesEveryRelationResult() const override { return true; }
    bool AsksForAnyRing() const override { return true; }
    bool AddsHaulCoins() const override { return true; }
    CPetInfo* StatusPet() const override { return m_shop.OwnPetRecord(); }
    bool GuidesAfterMoveInRefusal() const override { return false; }
    const char* CohabitInviteQuestion() const override {
        return "邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦";
    }
    bool TakesInvitations() const override { return !m_shop.IsCatalogueWaiting(); }

private:
    CStateShop& m_shop;
};

const char* ShopRoomRefusal(int32_t code) {
    switch (code) {
    case -6: return "至少需要10级才可进入该房间，请继续加油吧";
    case -4: return "该舞台正在游戏中";
    case -3: return "密码输入错误";
    case -2: return "该舞台已满";
    case -1: return "该舞台不存在";
    default: return "";
    }
}

}  // namespace

void CStateShop::StartSocialReplies() {
    m_socialHost = std::make_unique<CShopSocialHost>(*this);
    m_social = std::make_unique<CSocialReplies>(*m_socialHost);
}

bool CStateShop::OnShopSocialMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id == kShopIntoRoomAck) {
        OnIntoRoomAck(msg);
        return true;
    }
    for (uint16_t social : kShopSocialIds)
        if (social == id) return m_social && m_social->OnMessage(msg);
    return false;
}

void CStateShop::OnIntoRoomAck(CMsg& msg) {
    int32_t result = 0, code = 0;
    msg >> result;
    if (result != 0) msg >> code;
    if (msg.IsBad()) {
        LOG_WARNING("CStateShop", "message 3003 dropped: short");
        return;
    }
    if (result == 0) return LeaveFor(-1, kShopRoomState);
    social::ShowBox(social::kBoxNotice, ShopRoomRefusal(code));
}

void CStateShop::OpenHaulResult(int32_t count, const uint32_t (&items)[5]) {
    delete m_dialogs[SLOT_RISK];
    m_dialogs[SLOT_RISK] = new CRiskResultDlg(count, items);
}

CPetInfo* CStateShop::OwnPetRecord() const { return m_ownPet; }

void CStateShop::StepSocial() {
    if (m_social) m_social->Step();
}
