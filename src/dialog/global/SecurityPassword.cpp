#include "dialog/global/SecurityPassword.h"

#include <string.h>

#include <optional>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "2DControl/EditEngine.h"
#include "EntryPoint.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "platform/core/Registry.h"
#include "platform/shell/Shell.h"
#include "store/Md5.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlElement;

namespace {

constexpr const char* kSecLayout = "SecurityPassword\\SecurityPassword.xml";
constexpr const char* kSecPictures = "SecurityPassword\\";
constexpr const char* kSecGameKey = "Software\\Tolq\\Lumenstep";

void SecNotice(int kind, const char* text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    ui->MessageBox(kind, 1, 0, false);
    ui->SetMessageBoxString(text);
}

void SecNoticeWithAnswer(int kind, const char* text, Ctl2D::IDelegate<int>* answer) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) {
        delete answer;
        return;
    }
    CNoticeDlg* box = ui->MessageBox(kind, 1, 0, false);
    ui->SetMessageBoxString(text);
    if (box) {
        box->AddResultCallback(answer);
    } else {
        delete answer;
    }
}

}  // namespace

// --- the guard ---------------------------------------------------------------------------------

CSecurityPassword* CSecurityPassword::GetInstance() {
    static CSecurityPassword instance;
    return &instance;
}

void CSecurityPassword::Reset() {
    m_bPasswordSet = 0;
    m_bCheckEnabled = 1;
    m_bDialogClosed = 1;
    m_bResend = 0;
    m_bAskPending = 1;
    m_bAskOpen = 0;
    m_bCheckOutstanding = 0;
    m_bLastAckCorrect = 0;
    DropHeld();
}

void CSecurityPassword::DropHeld(HeldFate fate) {
    m_HeldMsg = plat::CMsg();
    m_bHeld = 0;
    m_nHeldFlag = 1;
    m_eFate = fate;
}

CSecurityPassword::HeldFate CSecurityPassword::FateOf(uint32_t ticket) const {
    // A later request took the place of this one: it will never go out.
    return ticket == m_nTicket ? m_eFate : HeldFate::Dropped;
}

void CSecurityPassword::GiveUp() {
    m_bDialogClosed = 1;
    // A password already on its way decides for itself; otherwise nothing of this request may
    // leave behind the player's back later.
    if (m_bCheckOutstanding) return;
    m_bResend = 0;
    if (m_bHeld) DropHeld();
}

void CSecurityPassword::OpenDialog() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OpenSecurityPasswordDlg();
}

void CSecurityPassword::Send(const plat::CMsg& request, int flag) {
    if (m_bPasswordSet == 0 || m_bCheckEnabled == 0) {
        SendToServer(request, flag);
        return;
    }
    // Every guarded request is held, whatever its send flag, so that a correct password always
    // sends it; it goes out again with the flag it was given.
    m_bResend = 1;
    m_nHeldFlag = flag;
    Hold(request);
    m_bDialogClosed = 0;
    OpenDialog();
}

void CSecurityPassword::Hold(const plat::CMsg& request) {
    if (m_bResend == 0) return;
    m_HeldMsg = CopyMsg(request);
    m_bHeld = 1;
    ++m_nTicket;
    m_eFate = HeldFate::Waiting;
}

void CSecurityPassword::ResendHeld() {
    if (m_bHeld == 0) return;
    const plat::CMsg copy = CopyMsg(m_HeldMsg);
    const int flag = m_nHeldFlag;
    // Sent once: a later answer must never spend again.
    m_bResend = 0;
    DropHeld(HeldFate::Sent);
    SendToServer(copy, flag);
}

void CSecurityPassword::SendCheck(const std::string& digest) {
    const CUserSettings* settings = CUserSettings::Instance();
    plat::CMsg check(MSG_CHECK_REQ);
    check << (settings ? settings->m_strAccountName : std::string()) << digest;
    m_bCheckOutstanding = 1;
    SendToServer(check, 1);
}

void CSecurityPassword::OnCheckAck(plat::CMsg& msg) {
    m_bLastAckCorrect = 0;
    uint8_t result = 0xFF;
    msg >> result;
    if (msg.IsBad() || m_bCheckOutstanding == 0) return;
    if (result == 0) {
        m_bCheckOutstanding = 0;
        m_bLastAckCorrect = 1;
        m_bDialogClosed = 1;
        SecNotice(1, "密码正确,操作成功");
        if (m_bResend) ResendHeld();
    } else if (result == 1) {
        m_bCheckOutstanding = 0;
        SecNoticeWithAnswer(1, "密码错误，请重新输入", Ctl2D::MakeDelegate(this, &CSecurityPassword::OnWrongPasswordAnswer));
    }
}

void CSecurityPassword::OnWrongPasswordAnswer(int) {
    m_bDialogClosed = 0;
    OpenDialog();
}

void CSecurityPassword::OnSwitchAck(plat::CMsg& msg) {
    uint8_t result = 0xFF;
    msg >> result;
    // Only the answer the guard itself took as "correct" switches the check off, and only once.
    if (msg.IsBad() || result != 0 || m_bLastAckCorrect == 0) return;
    m_bLastAckCorrect = 0;
    m_bCheckEnabled = 0;
    SecNotice(1,
              "安全密码已关闭，你本次登录进行的各项操作不再需要输入安全密码。下次登录安全密码还会保障你的帐号安全。");
}

void CSecurityPassword::SendSwitch() {
    plat::CMsg request(MSG_SWITCH_REQ);
    request << m_bCheckEnabled;
    SendToServer(request, 0);
}

void CSecurityPassword::PromptEnable() {
    if (m_bAskPending == 0) return;
    if (m_bPasswordSet == 0) {
        m_bCheckEnabled = 0;
        return;
    }
    m_bCheckEnabled = 1;
    SecNoticeWithAnswer(4,
                        "亲爱的玩家，您已经设置了安全密码，是否需要开启？开启后，进行MB相关操作及删除服饰道具都需要输入该密码。你也可以在游戏的选项设置中开启或关闭安全密码。",
                        Ctl2D::MakeDelegate(this, &CSecurityPassword::OnAskEnableAnswer));
    m_bAskOpen = 1;
}

void CSecurityPassword::OnAskEnableAnswer(int answer) {
    m_bAskPending = 0;
    if (answer == CNoticeDlg::ANSWER_YES) {
        m_bCheckEnabled = 1;
    } else if (answer == CNoticeDlg::ANSWER_NO) {
        SwitchOff();
    }
    m_bAskOpen = 0;
}

void CSecurityPassword::SwitchOff() {
    m_bResend = 0;
    // Switching the check off never sends what was waiting for a password.
    if (m_bHeld) DropHeld();
    m_bDialogClosed = 0;
    OpenDialog();
}

void CSecurityPassword::ShowCreateForDelete() {
    SecNoticeWithAnswer(5, "请先创建相关密码才可删除服饰或道具", Ctl2D::MakeDelegate(this, &CSecurityPassword::OnCreateAnswer));
}

void CSecurityPassword::ShowCreateForSwitch() {
    SecNoticeWithAnswer(5,
                        "创建\"安全密码\"能够保障商城M币消费、家族转让权限以及可以删除多余YY和道具，请到官方主页进行创建",
                        Ctl2D::MakeDelegate(this, &CSecurityPassword::OnCreateAnswer));
}

void CSecurityPassword::OnCreateAnswer(int answer) { OpenCreatePasswordPage(answer); }

void OpenCreatePasswordPage(int answer) {
    if (answer != CNoticeDlg::ANSWER_YES) return;
    const std::optional<std::string> page =
        plat::RegGetString(plat::RegRoot::CurrentUser, kSecGameKey, CSecurityPassword::CREATE_PAGE_VALUE);
    // Only an https page: the player is about to type account secrets there.
    if (!page || page->rfind("https://", 0) != 0) {
        LOG_WARNING("OpenCreatePasswordPage", "no https address of the password page is configured");
        return;
    }
    plat::OpenWebPage(*page);
}

// --- the dialog ---------------------------------------------------------------------------------

CSecurityPasswordDlg::CSecurityPasswordDlg() {
    // Escape reaches it through the security layer, not through the dialog list.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->UnregisterDialog(this);
    CSecurityPassword::GetInstance()->m_bDialogClosed = 0;
}

CSecurityPasswordDlg::~CSecurityPasswordDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseLayer14Screen();
        ui->RegisterDialog(this);
    }
    CSecurityPassword::GetInstance()->m_bDialogClosed = 1;
}

void CSecurityPasswordDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // A set already loaded keeps its pictures; the set stays for the next box.
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(kSecPictures, 0);
    SelectPack("Datas\\UI.bin");
    ui->CreateLayer14Screen(kSecLayout);
    m_bClosed = 0;
    for (const char* name : {"OK", "Cancel"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) button->m_bCommandSoundOn = 0;
    BindClick("OK", this, &CSecurityPasswordDlg::OnOk);
    BindClick("Cancel", this, &CSecurityPasswordDlg::OnCancel);
    m_pEdit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SecPassword"));
    if (m_pEdit) {
        // Whatever the layout says, the password never shows.
        if (Ctl2D::CEditEngine* engine = m_pEdit->GetEngine()) engine->SetMasked();
        m_pEdit->OnEnterListeners().PushBack(Ctl2D::MakeDelegate(this, &CSecurityPasswordDlg::OnEnter));
        Ctl2D::CEditEngine::SetActive(m_pEdit->GetEngine());
        Ctl2D::SetFocusedEdit(m_pEdit);
    }
}

void CSecurityPasswordDlg::Update() {
    // Looked up each time: the layer's controls go with whoever empties the layer.
    m_pEdit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SecPassword"));
    m_bClosed = CSecurityPassword::GetInstance()->m_bDialogClosed;
    if (m_pEdit == nullptr) return;
    if (m_bClosed) {
        // Whatever was typed goes with the dialog.
        m_pEdit->SetText("");
    } else if (m_pEdit->IsShown()) {
        Ctl2D::CEditEngine::SetActive(m_pEdit->GetEngine());
        Ctl2D::SetFocusedEdit(m_pEdit);
    }
}

void CSecurityPasswordDlg::Submit() {
    std::string typed = m_pEdit ? m_pEdit->GetText() : std::string();
    const std::string digest = Md5HexDigest(reinterpret_cast<const uint8_t*>(typed.data()), typed.size());
    // The typed text lives no longer than its digest needs it.
    if (!typed.empty()) explicit_bzero(typed.data(), typed.size());
    if (m_pEdit) m_pEdit->SetText("");
    CSecurityPassword::GetInstance()->SendCheck(digest);
    HideControl("SecurityPassword");
}

void CSecurityPasswordDlg::OnOk(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Submit();
}

void CSecurityPasswordDlg::OnEnter(CCtlElement*, uint32_t) { Submit(); }

void CSecurityPasswordDlg::OnCancel(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) CSecurityPassword::GetInstance()->GiveUp();
}

void CSecurityPasswordDlg::RequestClose() { CSecurityPassword::GetInstance()->GiveUp(); }
