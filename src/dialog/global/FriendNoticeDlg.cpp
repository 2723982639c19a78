/*
 * Shows the waiting friend notices one at a time and sends friend requests, either for the name in
 * a notice or for a typed one. The notice dialog works from CFriendNoticeQueue: Create reads the
 * front entry into m_strName, and that entry stays queued while it is shown, until Next or closing
 * takes it off. Both dialogs send through SendFriendAddRequest and open the UI manager's dialog
 * screen, which their destructors close.
 */
#include "dialog/global/FriendNoticeDlg.h"

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/social/SocialBox.h"
#include "store/SmallStores.h"
#include "system/PackTable.h"

namespace {

constexpr uint16_t kFriendAddReq = 2033;

// Fade and a vertical stretch, 140 ms each.
void FriendDialogEffects(CDlgBase& dialog, float& smallX, float& smallY, uint32_t& alphaMs, uint32_t& scaleMs) {
    dialog.SetEffectFlags(true, true, false);
    alphaMs = scaleMs = 140;
    smallX = 1.0f;
    smallY = 0.6f;
}

int FriendNoticeCount() {
    const CFriendNoticeQueue* queue = CFriendNoticeQueue::Instance();
    return queue ? queue->GetCount() : 0;
}

// The name counts as listed only when the player manager finds it and its isFriend is set. An
// empty name or a missing manager gives false, which leaves the add button usable.
bool FriendAlreadyListed(const std::string& name) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* player = players && !name.empty() ? players->FindPlayer(name.c_str()) : nullptr;
    return player && player->isFriend != 0;
}

void FriendNoticeText(const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Text"))) label->SetText(text);
}

}  // namespace

void SendFriendAddRequest(const std::string& name) {
    CMsg request(kFriendAddReq);
    request << name;
    SendToServer(request, 0);
}

CFriendNoticeDlg::CFriendNoticeDlg() {
    FriendDialogEffects(*this, m_fSmallScaleX, m_fSmallScaleY, m_nAlphaDuration, m_nScaleDuration);
}

CFriendNoticeDlg::~CFriendNoticeDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CFriendNoticeDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // With nothing queued the dialog finishes before any screen is made. A count above 0 also
    // proves that the queue exists, which the unchecked Front call below relies on.
    if (ui == nullptr || FriendNoticeCount() == 0) {
        SetFinished();
        return;
    }
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    BindClick("AddFriend", this, &CFriendNoticeDlg::OnAddFriend);
    BindClick("Next", this, &CFriendNoticeDlg::OnNext);
    BindClick("Confirm", this, &CFriendNoticeDlg::OnConfirm);
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Text"))) label->SetSingleLine(false);
    CFriendNoticeQueue::Instance()->Front(m_strName);
    ShowButtons();
    FriendNoticeText(m_strName + "已将你添加为好友");
}

void CFriendNoticeDlg::ShowButtons() {
    if (FriendNoticeCount() <= 1) {
        DisableControl("Next");
        HideControl("Next");
    }
    if (FriendAlreadyListed(m_strName)) DisableControl("AddFriend");
}

// Repeating the check lets AddFriend go dark once the shown name gets its isFriend mark, and Next
// once the queue is down to one entry.
void CFriendNoticeDlg::Update() { ShowButtons(); }

void CFriendNoticeDlg::OnAddFriend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code) && !m_strName.empty()) SendFriendAddRequest(m_strName);
}

void CFriendNoticeDlg::OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    CFriendNoticeQueue* queue = CFriendNoticeQueue::Instance();
    // The entry on show is still in the queue, so two are needed to move on: with 3 queued, a
    // press leaves 2 and shows the second.
    if (!IsPress(code) || !queue || queue->GetCount() <= 1) return;
    queue->PopFront();
    queue->Front(m_strName);
    FriendNoticeText(m_strName + "已将你添加至好友列表");
    // ShowButtons disables but does not enable, so a button switched off for the previous name has
    // to be switched on before it runs.
    EnableControl("AddFriend", true);
    ShowButtons();
}

void CFriendNoticeDlg::OnConfirm(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) RequestClose();
}

void CFriendNoticeDlg::RequestClose() {
    Close();
    if (CFriendNoticeQueue* queue = CFriendNoticeQueue::Instance(); queue && queue->GetCount() > 0) {
        // The shown notice leaves the queue as read, and later ones stay in it. The cleared name
        // keeps OnAddFriend from sending afterwards.
        queue->PopFront();
        m_strName.clear();
    }
}

CAddFriendDlg::CAddFriendDlg() {
    FriendDialogEffects(*this, m_fSmallScaleX, m_fSmallScaleY, m_nAlphaDuration, m_nScaleDuration);
}

CAddFriendDlg::~CAddFriendDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CAddFriendDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    BindClick("btn_OK", this, &CAddFriendDlg::OnOKButtonClick);
    BindClick<CDlgBase>("btn_cancel", this, &CDlgBase::OnCloseClick);
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("playername"))) edit->SetTextColor(kNameColour);
}

void CAddFriendDlg::OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("playername"));
    m_strName = edit ? edit->GetText() : std::string();
    if (m_strName.empty()) {
        social::ShowBox(social::kBoxNotice, "请选择邀请对象");
        return;
    }
    SendFriendAddRequest(m_strName);
    Close();
}
