/*
 * Drives a login from the cleared state of the last account to the request for the next screen.
 * OK, or Enter in a box, closes the link and calls StartLogin, which reads the boxes and connects;
 * WatchLink, run from MainStep, then sends the request once the link is ready or gives up after
 * the time limit. Replies come in through OnMessage: an accepted login starts the fade, and the
 * login flag message arms the switch, which MainStep carries out when both are done. m_bSent and
 * m_dwConnectStamp hold the phase of the attempt between frames.
 */
#include "state/login/StateLogin.h"

#include <cstdio>
#include <cstring>

#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/global/VirusDlg.h"
#include "platform/core/Gbk.h"
#include "platform/core/Wipe.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "store/SmallStores.h"
#include "system/EntityNode.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kLoginNameColour = 0xFF800080u;
constexpr uint32_t kLoginFadeMs = 1000;
// Used twice: as the target after a login, and in Initialize as the previous state after which the
// music is left alone.
constexpr int kLoginNextState = 2;
constexpr int kLoginWebState = 17;
constexpr int32_t kLoginEffect = 488;

// Gives null without an instance manager, so callers check the handler before use.
plat::INetHandler* LoginNet() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances ? instances->GetNetHandler() : nullptr;
}

// Without a clock this gives 0, which is also the value of m_dwConnectStamp that means not
// started; the connect time limit then never begins to count.
uint32_t LoginNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// The notice with its close button.
void LoginNotice(const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// Differs from LoginNotice only in the first two MessageBox arguments, 0 and 1 in place of 1 and
// 0.
void LoginWaitingBox(const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(text);
    }
}

void EnableLoginScreen(bool enable) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(enable);
}

// What the last account left: its posts, its lists to refresh and the scene graph.
void ResetLastAccount(CStateMgr* states) {
    if (CPlayerMgr* players = CPlayerMgr::Instance()) {
        players->dailyTasksPending = 1;
        players->guideTasksPending = 1;
    }
    if (CRecruitPostList* posts = CRecruitPostList::Instance()) posts->Clear();
    // The hall's scene belongs to the state manager: clearing the graph must not delete its root.
    if (CScene* hall = states ? states->GetHallScene() : nullptr) {
        CSceneNode* root = hall->GetRootNode();
        if (root && root->m_pParent) root->m_pParent->RemoveChild(root);
    }
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
}

}  // namespace

CStateLogin::CStateLogin() {
    // A fresh login never keeps the old keep-alive clock nor re-enters a channel by itself.
    CStateMgr::s_keepAliveTime = 0;
    if (CStateMgr* states = CStateMgr::Instance()) {
        states->m_bReturnToContestLobby = 0;
        states->m_bPartnerChallenge = 0;
    }
}

CStateLogin::~CStateLogin() {
    CSecurityPassword::GetInstance()->m_bAskPending = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    // The list holds the addresses of the members, so each member itself becomes null after its
    // delete. Dialogs that were never opened are null already, which delete accepts.
    for (CDlgBase** dialog : {&m_pQuitDlg, &m_pTokenDlg, &m_pMatrixDlg, &m_pVirusDlg}) {
        delete *dialog;
        *dialog = nullptr;
    }
    // The state may end while an attempt is still connecting and the password is held; the
    // string's own destructor would free the memory without overwriting it.
    WipePassword();
}

void CStateLogin::Prepare() {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics("login\\", 0);
}

// The loader thread loads the shop skeletons and builds the layout: the message box is closed in
// Initialize.
void CStateLogin::Load2DInterface() {
    // Every item and figure view of the later screens dresses one of the six shop skeletons.
    Ctl2D::CreateHierarchy();
    // The pack is selected only while the layout is built. ResetPack has to follow, or later loads
    // would still go to this pack.
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreenForState(1);
    ResetPack();
}

void CStateLogin::Initialize() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CStateMgr* states = CStateMgr::Instance();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ResetLists();
    ResetLastAccount(states);
    if (CItemCatalog* catalog = CItemCatalog::Instance()) {
        // The new catalogue's address is not kept here, so this relies on the constructor
        // registering it as the instance. Pointers into the old catalogue are dead after this
        // line.
        delete catalog;
        new CItemCatalog();
    }
    if (ui) {
        ui->CloseDialogScreen();
        ui->CloseMessageBox();
    }
    // Each visit to the screen starts with a closed link; connecting is left to StartLogin.
    if (plat::INetHandler* net = LoginNet()) net->Close();
    m_bPendingSwitch = false;
    // Option check 2: shown whatever the effect options say.
    m_effect.Play(kLoginEffect, 2, 2);

    // The lookups go by name and need the layout that Load2DInterface built. A control that is
    // missing or of another kind gives null, so the uses of these members are guarded.
    m_pUserName = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("UserName"));
    m_pPassword = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Password"));
    m_pSaveId = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("SaveID"));
    m_pOk = BindClick("OK", this, &CStateLogin::OnOkClick);
    m_pQuit = BindClick("Quit", this, &CStateLogin::OnQuitClick);
    m_pRegister = BindClick("register", this, &CStateLogin::OnRegisterClick);
    m_pVirus = BindClick("virus", this, &CStateLogin::OnVirusClick);
    for (Ctl2D::CCtlBase* control : {m_pOk, m_pQuit, m_pRegister, m_pVirus})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) button->m_bHoverSoundOn = 1;
    HideControl("virus");
    for (Ctl2D::CCtlEdit* edit : {m_pUserName, m_pPassword}) {
        if (!edit) continue;
        edit->SetTextColor(kLoginNameColour);
        // Both boxes share the handler, so Enter in the account box starts the login just as it
        // does in the password box.
        edit->OnEnterListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateLogin::OnEditEnter));
    }
    // The account field of the settings holds 31 bytes.
    if (m_pUserName) m_pUserName->SetLimit(static_cast<int32_t>(ACCOUNT_BYTES));
    m_pVersion = FindControl("ver");
    SetLabelText("ver", "LUMEN");

    // Coming back from the server selection leaves the music settings as they are. From elsewhere,
    // or without a state manager, the music is switched on and told to restart.
    if (!(states && states->GetPrevStateId() == kLoginNextState)) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
            sound->m_bgmRestart = true;
            sound->m_bgmOff = false;
        }
    }
    // A fade left running by the previous screen is turned round; MainStep waits for its end
    // before it lets the player use the screen.
    if (ui && ui->IsFading()) ui->ReverseFade();
    // Needs m_pUserName and m_pSaveId, so it has to come after the lookups above.
    LoadSavedAccount();
    // The screen stays disabled until no fade is running; m_bReenable asks MainStep to enable it
    // once at that point.
    EnableLoginScreen(false);
    m_bReenable = true;
    if (CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance()) notices->Clear();
    if (m_pUserName) m_pUserName->MakeEditFocused();
    if (CServerConfig* config = CServerConfig::Instance()) config->Load();
}

// Gives back the pictures that Prepare loaded, under the same folder name, and stops the effect
// that Initialize started.
void CStateLogin::Leave() {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics("login\\");
    m_effect.Stop();
}

void CStateLogin::LoadSavedAccount() {
    std::FILE* file = std::fopen(SAVED_ACCOUNT_FILE, "rb");
    if (!file) return;
    char bytes[ACCOUNT_BYTES] = {};
    // Takes at most 31 bytes. The file has no terminator, so the text is built from the count
    // read. Fifteen double-byte characters are 30 bytes and fit whole; a sixteenth would be cut at
    // byte 31 and is dropped.
    const size_t read = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (read == 0) return;
    // A file cut inside a double-byte character shows the whole characters only.
    const std::string account = plat::CutGbk(std::string(bytes, read), ACCOUNT_BYTES);
    if (m_pUserName && m_pSaveId) {
        m_pUserName->SetTextNoCaret(account.c_str());
        m_pSaveId->SetChecked(true);
    }
}

// Writes the bytes of m_strAccount alone, with no length or terminator, as LoadSavedAccount
// expects. StartLogin has already cut the account to 31 bytes. With the box unticked or absent the
// file is removed, so the next visit starts with an empty account; a failed open changes nothing.
void CStateLogin::SaveAccount() {
    if (m_pSaveId && m_pSaveId->IsChecked()) {
        std::FILE* file = std::fopen(SAVED_ACCOUNT_FILE, "wb");
        if (!file) return;
        std::fwrite(m_strAccount.data(), 1, m_strAccount.size(), file);
        std::fclose(file);
    } else {
        std::remove(SAVED_ACCOUNT_FILE);
    }
}

void CStateLogin::OnOkClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) { RestartLogin(); }

void CStateLogin::OnEditEnter(Ctl2D::CCtlElement*, uint32_t) { RestartLogin(); }

// Clears the phase before closing the link. With m_bSent still set, WatchLink would take the
// closed link for a lost login and put up its notice.
void CStateLogin::RestartLogin() {
    m_dwConnectStamp = 0;
    m_bSent = false;
    if (plat::INetHandler* net = LoginNet()) {
        net->Close();
        net->SetLoginFlag(false);
    }
    StartLogin();
}

void CStateLogin::OnQuitClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    // One quit dialog at a time: the pointer stays set until MainStep finds the dialog closed and
    // deletes it, after which a click can open another.
    if (m_pQuitDlg) return;
    m_pQuitDlg = new CQiutDlg();
}

void CStateLogin::OnVirusClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    if (!m_pVirusDlg) m_pVirusDlg = new CVirusDlg();
}

void CStateLogin::OnRegisterClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    // This way out needs no login: it starts the fade and arms the switch itself, and MainStep
    // requests the state once the fade is complete.
    m_nTargetState = kLoginWebState;
    m_bPendingSwitch = true;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kLoginFadeMs);
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = 0;
    EnableLoginScreen(false);
    m_bReenable = true;
}

void CStateLogin::StartLogin() {
    WipePassword();
    m_strAccount = m_pUserName ? m_pUserName->GetText() : std::string();
    // Straight from the box's text, without a temporary copy left unwiped.
    if (Ctl2D::CEditEngine* engine = m_pPassword ? m_pPassword->GetEngine() : nullptr)
        m_strPassword.assign(engine->GetText());
    // With either text empty no connection is attempted, and a password that was typed without an
    // account is wiped again.
    if (m_strAccount.empty() || m_strPassword.empty()) {
        WipePassword();
        LoginNotice("帐号密码为空,请重新输入");
        return;
    }
    // The box keeps the password until the request is out: a second OK while connecting starts
    // the attempt again from it.
    m_strAccount = plat::CutGbk(m_strAccount, ACCOUNT_BYTES);
    CUserSettings* settings = CUserSettings::Instance();
    // Stores the account after the cut, so it fits the settings' field and matches what is sent
    // and later saved.
    if (settings) settings->m_strAccountName = m_strAccount;
    plat::INetHandler* net = LoginNet();
    bool started = false;
    if (net && settings) {
        net->SetLoginFlag(true);
        // A true result means only that connecting has begun. WatchLink follows the rest frame by
        // frame, and the password stays in m_strPassword until then.
        started = net->Connect(settings->m_strLoginServer, settings->m_nLoginPort);
    }
    if (started) {
        LoginWaitingBox("登录中……");
    } else {
        // No request will follow, so the state's copy goes at once; the box keeps its text for
        // another try.
        WipePassword();
        LoginNotice("无法连接服务器");
    }
    EnableLoginScreen(false);
}

void CStateLogin::WipePassword() { plat::WipeString(m_strPassword); }

// Once the request is out no copy of the password is left: the message, the state's copy and the
// box are overwritten (the link wipes its queue as the frame is written).
void CStateLogin::SendLoginRequest() {
    CMsg request(MSG_LOGIN_REQ);
    // Room for every field first: a growing buffer would leave a copy of the password behind.
    request.Reserve(2 + m_strAccount.size() + 2 + m_strPassword.size() + 5);
    // The order of the fields is the wire format: account, password, major, minor and a zero byte.
    request << m_strAccount << m_strPassword;
    CMsgWriteU16(request, CLIENT_VERSION_MAJOR);
    CMsgWriteU16(request, CLIENT_VERSION_MINOR);
    CMsgWriteU8(request, 0);
    WipePassword();
    if (m_pPassword) m_pPassword->WipeText();
    if (plat::INetHandler* net = LoginNet()) net->Send(request, 1);
    request.Wipe();
}

// Runs once a frame and acts on at most one of three cases: the link was lost after the request,
// the link is ready for the request, or it is still connecting and being timed.
void CStateLogin::WatchLink() {
    plat::INetHandler* net = LoginNet();
    if (!net) return;
    const bool connected = net->IsConnected();
    // The restart and refusal paths clear m_bSent before they close the link, so this catches a
    // link that dropped while an answer was due.
    if (!connected && m_bSent) {
        LoginNotice("无法登录服务器");
        net->SetLoginFlag(false);
        net->Close();
        m_bSent = false;
    } else if (connected && net->IsReady() && !m_bSent) {
        SendLoginRequest();
        // Keeps the request from going out again on the next frame. NOT_TIMING then takes the
        // attempt out of the connect time limit.
        m_bSent = true;
        m_dwConnectStamp = NOT_TIMING;
        net->SetLoginFlag(false);
    } else if (m_dwConnectStamp != NOT_TIMING && net->IsConnecting()) {
        const uint32_t now = LoginNow();
        // The first connecting frame only takes the time; later frames measure against it. The
        // unsigned difference also holds when the clock wraps: a stamp of 0xFFFFFFF0 and a time of
        // 0x10 give 32 ms. The limit is passed after more than 30000 ms.
        if (m_dwConnectStamp == 0) {
            m_dwConnectStamp = now;
        } else if (now - m_dwConnectStamp > CONNECT_TIMEOUT_MS) {
            LoginNotice("连接超时……");
            m_dwConnectStamp = 0;
            net->SetLoginFlag(false);
            net->Close();
            WipePassword();
        }
    }
}

// Takes the pointer by reference so that the caller's member is cleared with the delete. The
// dialog must not be null on entry.
void CStateLogin::DriveDialog(CDlgBase*& dialog) {
    dialog->Process();
    if (dialog->IsClosed()) {
        delete dialog;
        dialog = nullptr;
    }
}

void CStateLogin::MainStep() {
    m_effect.SetTransform(-52, 65, 0, -74, 7, 0, 0.5f, 0.5f, 0.5f);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    // One of the three login dialogs runs a frame; the virus scan runs on its own below.
    for (CDlgBase** dialog : {&m_pQuitDlg, &m_pTokenDlg, &m_pMatrixDlg}) {
        // The order of the list is the priority: an open quit dialog holds up the token and matrix
        // dialogs until it has closed.
        if (!*dialog) continue;
        DriveDialog(*dialog);
        break;
    }
    WatchLink();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The fade and the flag message may finish in either order, so both are tested.
    // m_bPendingSwitch is not cleared, and the request is repeated each frame until the state
    // changes.
    if (m_bPendingSwitch && ui && ui->IsFadedOut()) {
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nTargetState);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nTargetState);
        EnableLoginScreen(false);
    }
    // The counterpart of the disabling in Initialize: enables the screen once, on the first frame
    // without a fade.
    if (ui && !ui->IsFading() && m_bReenable) {
        EnableLoginScreen(true);
        m_bReenable = false;
    }
    if (m_pVirusDlg) DriveDialog(m_pVirusDlg);
}

// Codes without a text of their own share the last one, among them the -1 that OnLoginAck uses for
// a reply it could not read.
const char* CStateLogin::RefusalText(int32_t result) {
    switch (result) {
    case -2: return "帐号密码错误 请重新输入!";
    case -3: return "令牌错误或者令牌验证失败";
    case -4: return "此帐号已被封!";
    case -5: return "版本错误 请下载最新客户端!";
    case -11: return "令牌服务器错误";
    case -12: return "矩阵卡服务器错误";
    case -13: return "获取矩阵卡密码对应编号失败";
    case -14: return "矩阵卡密码错误或者验证失败";
    default: return "无法登录!";
    }
}

void CStateLogin::OnLoginAck(CMsg& msg) {
    int32_t result = -1;
    CMsgReadU32(msg, result);
    // A message too short for the result counts as a refusal, whatever the read left in the
    // variable.
    if (msg.IsBad()) result = -1;
    if (result != 0) {
        // Reset before the link is closed, so that WatchLink does not replace the reason shown
        // below with its notice of a lost link.
        m_dwConnectStamp = 0;
        m_bSent = false;
        if (plat::INetHandler* net = LoginNet()) {
            net->Close();
            net->SetLoginFlag(false);
        }
        LoginNotice(RefusalText(result));
        return;
    }
    // These fields are read only after a result of 0. All are read into locals and checked once,
    // so a short reply leaves the settings untouched.
    uint16_t major = 0, minor = 0;
    uint8_t firstEntry = 0, avatarCreated = 0, gender = 0, passwordSet = 0;
    std::string nickname;
    CMsgReadU16(msg, major);
    CMsgReadU16(msg, minor);
    CMsgReadU8(msg, firstEntry);
    CMsgReadU8(msg, avatarCreated);
    msg >> nickname;
    CMsgReadU8(msg, gender);
    CMsgReadU8(msg, passwordSet);
    if (msg.IsBad()) {
        // A reply cut short is no login.
        m_dwConnectStamp = 0;
        m_bSent = false;
        if (plat::INetHandler* net = LoginNet()) {
            net->Close();
            net->SetLoginFlag(false);
        }
        LoginNotice(RefusalText(-1));
        return;
    }
    if (CUserSettings* settings = CUserSettings::Instance()) {
        settings->m_byFirstEntry = firstEntry;
        settings->m_bAvatarCreated = avatarCreated;
        // Sixteen bytes hold eight double-byte characters; the cut does not split one.
        settings->m_strNickName = plat::CutGbk(nickname, NICKNAME_BYTES);
        settings->m_byGender = gender;
    }
    CSecurityPassword::GetInstance()->m_bPasswordSet = passwordSet;
    // Version 10.226 is accepted beside the client's own 10.225, while 10.224 or another major
    // number brings up the notice.
    if (major == CLIENT_VERSION_MAJOR && (minor == 225 || minor == 226)) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kLoginFadeMs);
        // Tells the server that the login is taken over here. The switch itself still waits for
        // MSG_LOGIN_FLAG_NTF.
        if (plat::INetHandler* net = LoginNet()) net->Send(CMsg(MSG_LOGIN_DONE_REQ), 0);
        SaveAccount();
        // Starts the keep-alive clock, which the constructor had set to 0.
        CStateMgr::s_keepAliveTime = LoginNow();
        // A new login may announce the own fame again, at once.
        if (CPlayerMgr* players = CPlayerMgr::Instance()) {
            players->fameAnnounceEnabled = 1;
            players->fameAnnounceTime = 0;
        }
    } else {
        LoginNotice("服务器与客户端版本不匹配!");
    }
}

void CStateLogin::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_LOGIN_ACK:
        OnLoginAck(msg);
        break;
    case MSG_TOKEN_NTF:
        // A repeated prompt replaces the dialog that is still open, so an answer half typed into
        // the old one is lost.
        delete m_pTokenDlg;
        m_pTokenDlg = new CLingPaiDlg();
        break;
    case MSG_MATRIX_NTF: {
        std::string cells;
        msg >> cells;
        // Returns before the old dialog is deleted, so a damaged message leaves an open prompt
        // alone.
        if (msg.IsBad()) return;
        delete m_pMatrixDlg;
        // Passes at most six bytes; a shorter text goes through as it is.
        m_pMatrixDlg = new CJuZhenKaDlg(cells.substr(0, MATRIX_CELL_BYTES));
        break;
    }
    case MSG_LOGIN_FLAG_NTF: {
        uint8_t flag = 0;
        CMsgReadU8(msg, flag);
        if (msg.IsBad()) return;
        if (CRoomInfo* room = CRoomInfo::Instance()) room->dayStadium = flag;
        // Only arms the switch. The fade comes from the login reply, and until it is complete
        // MainStep stays on this screen.
        m_nTargetState = kLoginNextState;
        m_bPendingSwitch = true;
        break;
    }
    default:
        break;
    }
}
