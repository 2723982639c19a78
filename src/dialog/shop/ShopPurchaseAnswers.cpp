// The answers to a purchase (5003) and a flash-sale purchase (59001), and the wear question.
#include <algorithm>
#include <iterator>

#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/shop/ShopDlg.h"
#include "sound/SoundPlayer.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kBoughtSound = 242;

void AnswerSend(uint16_t id) { SendToServer(plat::CMsg(id), 1); }

}  // namespace

void CShopDlg::OnXGBuyAck(plat::CMsg& msg, bool rush) {
    const char* where = rush ? "CShopDlg::OnXGRushBuyAck" : "CShopDlg::OnXGBuyAck";
    // A purchase still in the password box has not gone out: no answer can be its own yet.
    if (AwaitingPassword()) {
        LOG_WARNING(where, "purchase answer while the purchase waits for the password; ignored");
        return;
    }
    // Read whole before anything changes: a success carries the fame, and the item to wear when
    // the wear question is asked (a server may send it on every success).
    int32_t result = 0;
    uint32_t fame = 0, wear = 0;
    bool hasWear = false;
    msg >> result;
    if (result == 0) {
        msg >> fame;
        hasWear = !msg.IsBad() && msg.GetRemaining() >= sizeof wear;
        if (hasWear) msg >> wear;
    }
    shop_buy::BuyOutcome outcome;
    if (result == 0 && !msg.IsBad()) {
        shop_buy::BoughtGoods goods;
        goods.hasItem = m_hasItem != 0;
        goods.itemId = m_item.itemId;
        goods.category = m_item.category;
        goods.petLayout = m_petFlag != 0;
        // The catalogue row carries the no-quick-use flag as its one-yuan mark: no wear question.
        goods.noQuickUse = m_item.isOneYuan != 0;
        outcome = shop_buy::SuccessOutcome(goods, fame, rush);
    }
    if (msg.IsBad() || (result == 0 && outcome.outcome == shop_buy::Outcome::Wear && !hasWear)) {
        LOG_WARNING(where, "purchase answer cut short; dropped");
        if (m_requestOut) {
            m_requestOut = 0;
            Close();
        }
        return;
    }
    // Only the purchase this dialog sent is answered here: a late answer to a dialog closed since
    // must not speak for the item shown now.
    if (!m_requestOut) {
        LOG_WARNING(where, "purchase answer without a purchase of this dialog; ignored");
        return;
    }
    m_requestOut = 0;
    if (result != 0) {
        const shop_buy::Refusal refusal = shop_buy::BuyRefusal(result, rush, Context().saleBuyLimit);
        Box(refusal.box, refusal.text);
        Close();
        return;
    }
    if (!rush) {
        AnswerSend(MSG_SHOP_REFRESH_REQ);
        AnswerSend(MSG_VOUCHER_INFO_REQ);
    }
    if (m_owner) m_owner->ClearUpgradeDiscount();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kBoughtSound);
    if (outcome.outcome == shop_buy::Outcome::Notice) {
        AnswerSend(MSG_BALANCE_REQ);
        Box(1, outcome.text);
        Close();
        return;
    }
    m_wearItem = wear;
    CNoticeDlg* box = Box(6, outcome.text);
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnWearAnswer(answer); }));
    AnswerSend(MSG_BALANCE_REQ);
    // Without a box there is no question to wait for.
    if (!box) Close();
}

void CShopDlg::OnWearAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_YES) {
        m_sentToHouse = 1;
        return;
    }
    const CPlayerInfo* own = Own();
    const bool worn = own && std::find(std::begin(own->wornItems), std::end(own->wornItems),
                                       static_cast<int32_t>(m_wearItem)) != std::end(own->wornItems);
    if (!worn) SendToServer(plat::CMsg(MSG_USE_ITEM2_REQ) << m_wearItem, 1);
    Close();
}
