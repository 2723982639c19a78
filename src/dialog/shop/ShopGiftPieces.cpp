// What the gift dialogs share: the full-price question of an upgrade discount, the checks of the
// receiver and message, the request and the answer.
#include <string>
#include <utility>

#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/shop/ShopDlg.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kGiftPieceUpgradeQuestion = "升级折扣只能自行购买，不能赠送和账单购买，确定按原价购买吗？";

}  // namespace

void CShopDlg::AskFullPriceGift(std::function<void()> send) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    CNoticeDlg* box = Box(6, kGiftPieceUpgradeQuestion);
    // Without a box there is no one to answer, so nothing is sent.
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, send = std::move(send)](int answer) {
        // m_requestOut is tested again at answer time, because a gift may have gone out while the
        // question stood open.
        if (answer == CNoticeDlg::ANSWER_YES && !m_requestOut) send();
    }));
}

// The limit counts bytes, not characters, so a Chinese character uses up several, and a message of
// exactly kMessageLimit bytes is already refused. Length is reported ahead of an empty receiver.
std::string CShopDlg::GiftRefusal(const std::string& receiver, const std::string& message) {
    const bool longMessage = message.size() >= shop_buy::kMessageLimit;
    if (receiver.empty()) return longMessage ? "留言字数太长" : "请输入受赠者昵称";
    return longMessage ? "留言字数太长" : "";
}

void CShopDlg::SendGiftRequest(const plat::CMsg& request) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    SendGuarded(request);
}

void CShopDlg::OnXGGiftAck(plat::CMsg& msg, bool rush) {
    const char* where = rush ? "CShopGiftDlg::OnXGRushGiftAck" : "CShopGiftDlg::OnXGGiftAck";
    // Tested before anything is read, so the waiting gift keeps m_requestOut and its place in the
    // guard.
    if (AwaitingPassword()) {
        LOG_WARNING(where, "gift answer while the gift waits for the password; ignored");
        return;
    }
    int32_t result = 0;
    uint32_t fame = 0;
    msg >> result;
    // The second value is read only on success; a refusal carrying just the result must not count
    // as cut short.
    if (result == 0) msg >> fame;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (msg.IsBad()) {
        LOG_WARNING(where, "gift answer cut short; dropped");
        // Even an unreadable answer ends the wait, or OK would stay ignored and the main screen
        // disabled.
        if (m_requestOut) {
            if (ui) ui->EnableMainScreen(true);
            m_requestOut = 0;
            Close();
        }
        return;
    }
    // Only the gift this dialog sent is answered here.
    if (!m_requestOut) {
        LOG_WARNING(where, "gift answer without a gift of this dialog; ignored");
        return;
    }
    if (ui) ui->EnableMainScreen(true);
    m_requestOut = 0;
    Box(1, shop_buy::GiftAnswerText(result, fame, rush, Context().saleBuyLimit));
    // After a refusal the dialog stays open with m_requestOut cleared, so the player can correct
    // the entries and press OK again.
    if (result != 0) return;
    SendToServer(plat::CMsg(MSG_BALANCE_REQ), 1);
    Close();
}
