/*
 * Runs the VIP dialog as a chain of requests and answers: Create sends a query, and its answer
 * sets the level, the picture, the page and the state of the buttons. Paging and scrolling need no
 * server; they redraw from the text table loaded in Create. An upgrade goes from a price request
 * through a confirmation box to the paid request, and its success sends the query again. An answer
 * that cannot be read in full is dropped before it changes the level, page or price.
 */
#include "dialog/vip/VipSystemDlg.h"

#include <bit>
#include <cstdio>

#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

constexpr const char* kVipEndedText = "活动已经结束了,请注意下次活动";
constexpr const char* kVipUnknownText = "发生了未知错误";

// Every field there; a cut answer is dropped whole. Bytes after the last field are ignored, as
// every other reader does, so a server that appends a field does not silence the dialog.
bool VipWhole(const plat::CMsg& msg) { return !msg.IsBad(); }

std::string VipN(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

bool VipInfoAnswer::Read(plat::CMsg& msg, VipInfoAnswer& out) {
    VipInfoAnswer in;
    msg >> in.result;
    // The four fields are read for a result of 0 alone. An answer with another result is whole
    // with just that number, and its fields stay 0.
    if (!msg.IsBad() && in.result == 0) msg >> in.level >> in.drawFlag >> in.upgradeFlag >> in.offerFlag;
    if (!VipWhole(msg)) return false;
    // The level names one of the ten level pictures and table rows.
    if (in.result == 0 && (in.level < 0 || in.level >= CVipTexts::kLevels)) return false;
    // The caller's struct is written only here, after every check, so a failed read leaves it as
    // it was.
    out = in;
    return true;
}

bool VipOfferAnswer::Read(plat::CMsg& msg, VipOfferAnswer& out) {
    VipOfferAnswer in;
    msg >> in.result;
    uint32_t discountBits = 0;
    if (!msg.IsBad() && in.result == 0)
        msg >> in.days >> in.hours >> in.minutes >> in.places >> discountBits >> in.price;
    // The float travels as its 32 raw bits: 0x40F00000 becomes 7.5. A numeric conversion would
    // give a huge number instead.
    in.discount = std::bit_cast<float>(discountBits);
    if (!VipWhole(msg)) return false;
    out = in;
    return true;
}

std::string VipOfferAnswer::Text() const {
    // snprintf cuts a longer text to fit and still ends it with a null. The range test below also
    // turns infinities and values of a million or more into 0, which limits the width of the
    // discount.
    char text[256];
    // A discount that is no number shows as 0 rather than as whatever printf makes of it.
    const double shown = discount == discount && discount < 1e6f && discount > -1e6f ? discount : 0.0;
    std::snprintf(text, sizeof text,
                  "限时特惠%.2f折,只要%dM币.\n活动剩余时间：%d天%d小时%d分钟,限量抢购仅剩%d个名额", shown,
                  static_cast<int>(price), static_cast<int>(days), static_cast<int>(hours), static_cast<int>(minutes),
                  static_cast<int>(places));
    return text;
}

CVipSystemDlg::CVipSystemDlg() = default;

CVipSystemDlg::~CVipSystemDlg() {
    m_background.Stop();
    m_upgrade.Stop();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    // The own record may have changed (an upgrade): ask for it again.
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
}

int CVipSystemDlg::PageLines(int page) {
    // Indexed by page: page 0 has 2 lines, page 8 has 15.
    static constexpr int kLines[kPages] = {2, 4, 6, 7, 8, 11, 12, 13, 15};
    return page >= 0 && page < kPages ? kLines[page] : -1;
}

void CVipSystemDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    // The screen must exist before the binds and lookups that follow, as they find its controls by
    // name.
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    m_pCloseControl = BindClick("VipButtonClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    HideControl("VipButtonDraw");
    DisableControl("VipButtonDraw");
    DisableControl("VipButtonShop");
    BindClick("VipButtonNext", this, &CVipSystemDlg::OnNext);
    BindClick("VipButtonBack", this, &CVipSystemDlg::OnBack);
    BindClick("VipAbate", this, &CVipSystemDlg::OnOffer);
    // Hidden until OnInfo receives an offer flag of 0.
    HideControl("VipAbate");
    BindClick("VipButtonLevelUp", this, &CVipSystemDlg::OnLevelUp);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar"))) {
        bar->SetRange(0, 20);
        bar->SetLineStep(1);
        bar->SetPos(0);
        bar->AddPosListener(Ctl2D::MakeDelegate(this, &CVipSystemDlg::OnScroll));
    }
    m_background.Play(kBackgroundEffect, 2, 2);
    // The texts are loaded before the query goes out because its answer draws a page from them.
    m_texts.Load();
    // The name is copied once and must be set before SendQuery, which sends it. Later refreshes
    // ask for this same player even if the manager's target has changed since.
    if (const CPlayerMgr* players = CPlayerMgr::Instance()) m_strTarget = players->targetName;
    SendQuery();
}

void CVipSystemDlg::Update() {
    m_upgradeRequest.Update();
    m_background.SetTransform(40, 51, 0, 0, 0, 0, 9, 9, 9);
    m_upgrade.SetTransform(0, 0, 0, 0, 0, 0, 3, 3, 3);
}

void CVipSystemDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INFO_ACK: OnInfo(msg); break;
    case MSG_OFFER_ACK: OnOfferAck(msg); break;
    case MSG_UPGRADE_ACK: OnUpgradeAck(msg); break;
    case MSG_PRICE_ACK: OnPriceAck(msg); break;
    default: break;
    }
}

void CVipSystemDlg::SendQuery() const {
    plat::CMsg query(MSG_QUERY_REQ);
    query << m_strTarget;
    SendToServer(query, 0);
}

// Callers set m_nPage to the same page first: the title and line count come from the argument, but
// ShowLines takes its texts from m_nPage.
void CVipSystemDlg::ShowPage(int page) {
    char title[64];
    std::snprintf(title, sizeof title, "VIP 特权: %d级", page);
    SetLabelText("VipLevelNB", title);
    if (const int lines = PageLines(page); lines >= 0) m_nLineCount = lines;
    ShowLines(0);
}

void CVipSystemDlg::ShowLines(int position) {
    if (position < 0 || position > 10) return;
    for (int i = 0; i < kShownLines; ++i) {
        const int line = position + i;
        SetLabelText(VipN("VipFranchise", i), line < m_nLineCount ? m_texts.Text(m_nPage, line) : std::string());
    }
}

void CVipSystemDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) { ShowLines(position); }

void CVipSystemDlg::OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_nPage >= kPages - 1) return;
    ++m_nPage;
    ShowPage(m_nPage);
}

void CVipSystemDlg::OnBack(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_nPage <= 0) return;
    --m_nPage;
    ShowPage(m_nPage);
}

void CVipSystemDlg::OnOffer(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) SendToServer(plat::CMsg(MSG_OFFER_REQ), 0);
}

void CVipSystemDlg::OnLevelUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Asks for the price only; coins are spent after the player confirms the box that OnPriceAck
    // opens.
    if (IsPress(code)) SendToServer(plat::CMsg(MSG_PRICE_REQ), 0);
}

bool CVipSystemDlg::TargetIsOwnPlayer() const {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Players are matched by name. Without a manager or an own player the answer is false.
    return own && m_strTarget == own->name;
}

void CVipSystemDlg::OnInfo(plat::CMsg& msg) {
    VipInfoAnswer answer;
    if (!VipInfoAnswer::Read(msg, answer) || answer.result != 0) return;
    m_nLevel = answer.level;
    if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("VipLevelNow")); picture && g_pUIPicMgr) {
        char name[40];
        // Read has limited the level to 0..9, so the name fits the buffer; level 3 gives
        // "vip3.an".
        std::snprintf(name, sizeof name, "VipSystem\\vip%d.an", static_cast<int>(m_nLevel));
        picture->SetFrame(g_pUIPicMgr->GetPic(name, nullptr));
    }
    // The dialog turns to the page of the player's level on every answer, so a refresh also leaves
    // a page the user had turned to.
    m_nPage = m_nLevel;
    ShowPage(m_nPage);
    // The flags differ in sense: 0 turns on the offer and draw buttons, while the upgrade button
    // needs a value other than 0.
    ShowControl("VipAbate", answer.offerFlag == 0);
    EnableControl("VipButtonDraw", answer.drawFlag == 0);
    EnableControl("VipButtonLevelUp", answer.upgradeFlag != 0);
}

void CVipSystemDlg::OnOfferAck(plat::CMsg& msg) {
    VipOfferAnswer answer;
    if (!VipOfferAnswer::Read(msg, answer)) return;
    if (answer.result == 0) {
        m_nPrice = answer.price;
        OpenNoticeBox(1, answer.Text());
    } else if (answer.result == 1) {
        OpenNoticeBox(1, kVipEndedText);
        // The offer is over, so the query is sent again to bring the offer button up to date.
        // Results other than 0 and 1 are ignored.
        SendQuery();
    }
}

void CVipSystemDlg::OnPriceAck(plat::CMsg& msg) {
    int32_t result = 0, price = 0;
    msg >> result;
    if (!msg.IsBad() && result == 0) msg >> price;
    if (!VipWhole(msg)) return;
    if (result == 1) return (void)OpenNoticeBox(1, kVipEndedText);
    if (result != 0) return (void)OpenNoticeBox(1, kVipUnknownText);
    // A price that comes while an upgrade is out asks nothing: that upgrade is answered first.
    if (m_upgradeRequest.IsPending()) return;
    // Stored before the box opens, since ConfirmUpgrade takes the price from this member for its
    // text and for the payment.
    m_nPrice = price;
    ConfirmUpgrade();
}

void CVipSystemDlg::ConfirmUpgrade() {
    // The upgrade buys the player's own next level, also from another player's page: the
    // confirmation names that level, not the shown player's.
    int32_t ownLevel = m_nLevel;
    // With another player of level 5 shown and an own level of 2, the box names VIP3. On the own
    // page the level from the last info answer is used.
    if (const CPlayerMgr* players = CPlayerMgr::Instance(); players && !TargetIsOwnPlayer())
        ownLevel = players->vipLevel;
    char text[96];
    std::snprintf(text, sizeof text, "是否花费%dM,升级成VIP%d", static_cast<int>(m_nPrice),
                  static_cast<int>(ownLevel) + 1);
    CNoticeDlg* box = OpenNoticeBox(3, text);
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
        // Any other answer ends here: nothing is sent and no effect starts.
        if (answer != CNoticeDlg::ANSWER_OK) return;
        // The upgrade spends M coins: it waits for the security password when one is set.
        if (!m_upgradeRequest.Send(m_nPrice, plat::CMsg(MSG_UPGRADE_REQ), 0)) return;
        // Sound and effect start once Send returns true, without waiting for the server, so they
        // also play for an upgrade it then refuses.
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kUpgradeSound);
        m_upgrade.Play(kUpgradeEffect, 2, 2);
    }));
}

void CVipSystemDlg::OnUpgradeAck(plat::CMsg& msg) {
    // An answer no upgrade of ours is out for changes nothing.
    if (!m_upgradeRequest.TakeAnswer()) return;
    // The pending request was taken before the message is read, so even an answer that is cut
    // short ends it.
    int32_t result = 0;
    msg >> result;
    if (!VipWhole(msg)) return;
    switch (result) {
    case 0:
        OpenNoticeBox(1, "升级成功");
        // The new level is not worked out here; it comes with the answer to this query. The
        // failures below leave the level unchanged and send none.
        SendQuery();
        break;
    case 1: OpenNoticeBox(1, "升级失败"); break;
    case 2: OpenNoticeBox(1, "你余额不足"); break;
    default: OpenNoticeBox(1, kVipUnknownText); break;
    }
}
