/*
 * Runs the server and channel selection, from the request for the server list to the switch into
 * the hall, the contest lobby, the ranking page, the tutorial or the login. The list arrives in
 * parts that fill CChannelList; the handlers only mark the screen for a refresh, and MainStep
 * repaints the pages from the list. The ticked buttons are the selection itself: the pages and the
 * entry work out server and channel numbers from the tick and the current page. Leaving takes two
 * steps, a closing transition that sets m_bSwitchPending and a MainStep that requests
 * m_nTargetState once no fade is running. Up to then the first-time dialogs, the advert page and
 * the password question share the screen and take turns.
 */
#include "state/login/StateLobbySel.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "2DControl/CtlWebBrowse.h"
#include "2DControl/WebCtrl.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChannelList.h"
#include "data/PartnerMgr.h"
#include "data/RoomInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/LobbyselHelpDlg.h"
#include "dialog/global/NewPlayerDlg.h"
#include "dialog/global/TeachingDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Gbk.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "system/LocalClock.h"
#include "state/hall/StateCommunityHall.h"
#include "state/lobby/LobbyCommon.h"
#include "store/FamilyShopData.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

// Static, so a later visit comes back to the same choice. Server and channel are numbers counted
// from 0 across the pages, with -1 for no choice yet, while the page counts from 1.
int CStateLobbySel::s_rememberedServer = -1;
int CStateLobbySel::s_rememberedChannel = -1;
int CStateLobbySel::s_rememberedPage = 1;

namespace {

constexpr uint32_t kSelFadeMs = 1000;
constexpr int kSelHallState = 16;
// The same number as CStateMatchLobby::STATE_ID.
constexpr int kSelContestLobbyState = 4;
constexpr int kSelLoginState = 1;
constexpr int kSelTeachingState = 9;
constexpr int kSelHallCameraCode = 46;
constexpr int kSelOpenSound = 231;
constexpr int kSelCloseSound = 230;
constexpr int kSelEnterSound = 3;
// A provisional range for the scroll bar; ShowChannelPage replaces it with the real number of
// pages.
constexpr int32_t kSelScrollPages = 10;
constexpr int kSelWebState = 17;
// The hall's scene, built here so that the hall finds it ready.
constexpr int kSelHallSceneId = 49;
constexpr uint8_t kSelRankingPage = 10;

// Without an instance manager or a net handler the message is dropped silently, so callers get no
// sign that a request did not go out.
void SelSend(const CMsg& msg) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (plat::INetHandler* net = instances ? instances->GetNetHandler() : nullptr) net->Send(msg, 1);
}

std::string SelNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Null both for a name the layout lacks and for a control of another kind, so callers have to test
// the result.
Ctl2D::CCtl3StateButton* SelTickable(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
}

// True for a control that exists, is shown and is not disabled. One that is no CCtlElement has no
// disabled state to ask for and counts as enabled. MainStep relies on this to find the first
// server and channel worth ticking.
bool SelUsable(const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    auto* element = dynamic_cast<Ctl2D::CCtlElement*>(control);
    return control && control->IsShown() && !(element && element->IsDisabled());
}

// Kind 0 carries the waiting texts of this screen, kind 1 the refusals of OnChannelEnterAck.
void SelBox(int kind, const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(kind, kind == 0 ? 1 : 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

void SelEnableScreen(bool enable) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(enable);
}

void SelSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// A button that sounds as the pointer comes over it; `click` keeps its own click sound.
void SelButtonSounds(const char* name, bool click) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) {
        button->m_bHoverSoundOn = 1;
        button->m_bCommandSoundOn = click ? 1 : 0;
    }
}

Ctl2D::CCtlScrollBar* SelScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ServerScroll")); }

void SelClearPartnerChannel() {
    if (CPartnerMgr* partner = CPartnerMgr::Instance(); partner && partner->GetChannel() != 0) partner->SetChannel(0);
}

// Copies text into a fixed buffer, cutting it to size - 1 bytes first: a 20-byte buffer takes 19
// bytes and the end mark. CutGbk does the cutting because snprintf alone could stop in the middle
// of a two-byte character. The size must be at least 1, since size - 1 would wrap at 0.
void CopyCut(char* dest, size_t size, const std::string& text) {
    const std::string cut = plat::CutGbk(text, size - 1);
    std::snprintf(dest, size, "%s", cut.c_str());
}

}  // namespace

// The first-time dialogs' pictures always; the hall's and its dialogs' unless the state came
// back from the hall, which keeps them.
const char* const kSelDialogSets[] = {"TeachingDlg\\", "NewPlayerDlg\\", "LobbyselHelp\\"};
const char* const kSelHallSets[] = {"MerryDlg\\", "IntimateFriend\\", "GamingDlg\\", "ActDlg\\",
                                    "ActiveDegree\\", "StateCommunityHall\\", "lobbysel\\", "MiniGame\\",
                                    "Partner\\", "AngelBadge\\"};

CStateLobbySel::CStateLobbySel() {
    // The state manager still runs the state being left; the hall hands over without a picture.
    const CStateMgr* states = CStateMgr::Instance();
    if (!(states && states->GetCurStateId() == kSelHallState)) ShowSmallLoadingPicture();
}

// Turns the player count into a bar position from 0 to 9. With a capacity of 200, 1 player gives
// 10 / 200 + 1 = 1, 100 give 6, and 190 give 10, which is capped to 9. So one player already
// shows, and 0 is left for an empty channel.
int CStateLobbySel::ChannelFill(int32_t players, int32_t capacity) {
    if (players <= 0) return 0;
    // Also keeps the division below from meeting a capacity of 0, because any positive count
    // returns here.
    if (players >= capacity) return 9;
    // In 64 bits: ten times a large count does not fit 32.
    return static_cast<int>(std::min<int64_t>(9, int64_t{players} * 10 / capacity + 1));
}

// Crowded from four fifths of the capacity on, with the limit rounded down: 200 gives 160, and 7
// gives 5.6 and so 5. A capacity of 0 counts as crowded even without players.
bool CStateLobbySel::IsCrowded(int32_t players, int32_t capacity) {
    return players >= static_cast<int64_t>(capacity * 0.8);
}

// The three dialogs are owned as plain pointers, and deleting a null one has no effect. The advert
// page is not deleted here, since it belongs to the layout.
CStateLobbySel::~CStateLobbySel() {
    delete m_pHelpDlg;
    delete m_pNewPlayerDlg;
    delete m_pTeachDlg;
}

void CStateLobbySel::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kSelDialogSets) g_pUIPicMgr->LoadPics(set, 0);
    const CStateMgr* states = CStateMgr::Instance();
    if (states && states->GetPrevStateId() == kSelHallState) return;
    for (const char* set : kSelHallSets) g_pUIPicMgr->LoadPics(set, 0);
    g_pUIPicMgr->LoadPics("CohabitDlg\\", 0);
}

void CStateLobbySel::Leave() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kSelDialogSets) g_pUIPicMgr->UnloadPics(set);
    // The state manager already names the next state.
    CStateMgr* states = CStateMgr::Instance();
    // On the way to the hall the pictures, the hall scene and its camera stay, which is why
    // Prepare loads nothing of the hall's when the player comes back from there.
    if (states && states->GetCurStateId() == kSelHallState) return;
    for (const char* set : kSelHallSets) g_pUIPicMgr->UnloadPics(set);
    if (!states) return;
    states->DeleteHallScene();
    if (g_pCameraMgr) g_pCameraMgr->Reset();
}

void CStateLobbySel::Load2DInterface() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreenForState(2);
    ResetPack();
}

// Prepares the controls, then asks the server for the list and leaves the screen disabled. Two
// things have to happen before it can be used: the opening transition ends and the last part of
// the list arrives, in either order.
void CStateLobbySel::Initialize() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    for (const char* hidden : {"xmas", "normal", "new", "keyboardselected", "blanketselected", "ADhuanan_label",
                               "ADhuadong_label", "ADhuabei_label", "ADheilongjiang_label"})
        HideControl(hidden);
    BindClick("keyboardmode", this, &CStateLobbySel::OnInputModeClick);
    BindClick("blanketmode", this, &CStateLobbySel::OnInputModeClick);
    BindClick("EnterRoom", this, &CStateLobbySel::OnEnterRoomClick);
    BindClick("Quit", this, &CStateLobbySel::OnQuitClick);
    BindClick("NewerTeach", this, &CStateLobbySel::OnNewerTeachClick);
    for (const char* sounding : {"keyboardmode", "blanketmode", "EnterRoom"}) SelButtonSounds(sounding, true);
    for (const char* quiet : {"NewerTeach", "Quit"}) SelButtonSounds(quiet, false);
    if (Ctl2D::CCtlScrollBar* scroll = SelScroll()) {
        // Set before the listener is attached, so this first range cannot reach OnChannelScroll.
        scroll->SetRange(0, kSelScrollPages);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateLobbySel::OnChannelScroll));
    }
    // The end of tranwin11 leads to OnOpenTransFormEnd, which sets the flag that stops MainStep
    // from disabling the screen.
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* open = ui->FindAnimation("tranwin11"))
            open->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateLobbySel::OnOpenTransFormEnd));
    // A server button that cannot be bound is logged and the loop goes on.
    for (int i = 0; i < SERVER_BUTTONS; ++i) {
        const std::string name = SelNumbered("Server", i);
        if (!BindClick(name, this, &CStateLobbySel::OnServerClick))
            LOG_ERROR("CStateLobbySel::Initialize", "Can't find control: Name=" + name);
        ShowControl(name, true);
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetFontHeight(14);
    }
    // The remembered number runs across the pages; the remainder is the button on its page.
    // Without a remembered server the first button is ticked.
    TickOnly("Server", SERVER_BUTTONS, s_rememberedServer < 0 ? 0 : s_rememberedServer % SERVER_BUTTONS);
    for (int i = 0; i < CHANNEL_BUTTONS; ++i) {
        if (Ctl2D::CCtlBase* channel = BindClick(SelNumbered("Channel", i), this, &CStateLobbySel::OnChannelClick))
            channel->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(
                Ctl2D::MakeDelegate(this, &CStateLobbySel::OnChannelDoubleClick));
        // Hidden until ShowChannelPage knows from the list which channels deserve a mark.
        HideControl(SelNumbered("ChannelState", i));
        HideControl(SelNumbered("ExpDouble", i));
    }
    CRoomInfo* room = CRoomInfo::Instance();
    // Without room info the keyboard is taken as the input mode.
    const bool keyboard = !room || room->keyboardMode != 0;
    if (auto* mode = SelTickable("keyboardmode")) mode->SetChecked(keyboard);
    if (auto* mode = SelTickable("blanketmode")) mode->SetChecked(!keyboard);
    m_byInputMode = keyboard ? 1 : 0;

    SetUpHallScene();
    if (auto* title = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) title->SetColor(0xFF335400);
    CNowPlayingLabel::MakeDue(LocalTimeNow());
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->Clear();
    SelBox(0, "与服务器连接中……");
    m_bSwitchPending = false;
    // The old channels go before the list is asked for, since the answer comes in parts and each
    // part is parsed into the same list.
    if (CChannelList* list = CChannelList::Instance()) list->ClearChannels();
    SelSend(CMsg(MSG_SERVER_INFO_REQ));
    CServerConfig* config = CServerConfig::Instance();
    // The judge script is asked for only while it is incomplete; its pieces come in through
    // OnJudgeScriptNtf.
    if (config && !config->IsJudgeScriptComplete()) SelSend(CMsg(MSG_JUDGE_SCRIPT_REQ));
    SelSend(CMsg(MSG_SERVER_LIST_REQ));
    SelSend(CMsg(MSG_SETTINGS_REQ));
    SelSound(kSelEnterSound);
    const CStateMgr* states = CStateMgr::Instance();
    const int previous = states ? states->GetPrevStateId() : 0;
    // Back from a room, a play or the shop a new background track begins.
    if (previous == 4 || previous == 6 || previous == 9 || previous == 10 || previous == 14)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
            sound->m_bgmRestart = true;
            sound->m_bgmOff = false;
        }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        // The login's fade to black turns back into a fade from black.
        ui->ReverseFade();
        ui->EnableMainScreen(false);
    }
    OpenFirstTimeDialog();
}

// Builds and stages the hall scene while the player is still choosing, and points the default
// camera at it.
void CStateLobbySel::SetUpHallScene() {
    CStateMgr* states = CStateMgr::Instance();
    const int previous = states ? states->GetPrevStateId() : 0;
    // The hall and the family screens leave their scene standing.
    if (!states || !g_pSceneMgr || previous == kSelHallState || (previous >= 23 && previous <= 25)) return;
    // The state manager holds the scene, so it can outlive this screen. Leave has it deleted for
    // every next state but the hall.
    if (!states->GetHallScene()) states->SetHallScene(new CScene(kSelHallSceneId));
    CStateCommunityHall::StageHallScene(*states->GetHallScene());
    if (g_pCameraMgr) {
        g_pCameraMgr->ClearCameras();
        CCamera* camera = g_pCameraMgr->GetDefaultCamera();
        camera->InitLookAt(plat::D3DXVECTOR3(-193, 508, -674), plat::D3DXVECTOR3(-84, 274, -184));
        g_pCameraMgr->ChangeCamera(camera);
        // The field is written directly, so both projection flags have to be raised by hand for
        // the new angle to take effect.
        g_pCameraMgr->m_fFov = 0.7330383f;
        g_pCameraMgr->m_bProjectionDirty = 1;
        g_pCameraMgr->m_bNearProjectionDirty = 1;
    }
}

// Opens at most one dialog: the help, else the avatar creation, else the lessons. What comes
// second is not lost, because DriveFirstTimeDialogs makes the same choice again when the help
// closes.
void CStateLobbySel::OpenFirstTimeDialog() {
    CUserSettings* settings = CUserSettings::Instance();
    if (!settings) return;
    if (settings->m_bShowSelectionHelp) {
        // No question about the security password on this visit before the help is read.
        CSecurityPassword::GetInstance()->m_bAskPending = 0;
        m_pHelpDlg = new CLobbyselHelpDlg();
        // Cleared on opening, so the help does not come back on the next visit.
        settings->m_bShowSelectionHelp = 0;
    } else if (settings->m_bAvatarCreated == 0) {
        m_pNewPlayerDlg = new CNewPlayerDlg(settings->m_strNickName, settings->m_byGender);
        // A new avatar starts the lessons from the beginning.
        settings->m_byTutorialProgress = 0;
    } else if (settings->m_byTutorialProgress < CTeachingDlg::LESSONS) {
        OpenTeachingDialog();
    }
}

// Replaces a teaching dialog that is still open, since an answer to the lesson button can arrive
// while one is up. The advert is disabled at once and not just at the next UpdateAdvertPage, as
// its browser window would lie over the dialog.
void CStateLobbySel::OpenTeachingDialog() {
    delete m_pTeachDlg;
    m_pTeachDlg = new CTeachingDlg();
    if (m_pWebPage) m_pWebPage->Enable(false);
}

// A chosen lesson closes the screen towards the tutorial; quitting only deletes the dialog.
void CStateLobbySel::DriveTeachingDialog() {
    if (!m_pTeachDlg) return;
    m_pTeachDlg->Process();
    if (!m_pTeachDlg->IsClosed()) return;
    // Read before the dialog is deleted on the next line.
    const bool start = m_pTeachDlg->GetResult() != CTeachingDlg::RESULT_QUIT;
    delete m_pTeachDlg;
    m_pTeachDlg = nullptr;
    if (!start) return;
    // Target and background are set before the transition starts. In a layout without tranwin12
    // the transition ends inside StartCloseTransition, and the next MainStep may already use both.
    m_bBackground = true;
    m_nTargetState = kSelTeachingState;
    StartCloseTransition();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        ui->MessageBox(0, 0, 0, false);
        ui->FadeOut(kSelFadeMs);
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
}

// Runs the chain of help, avatar and lessons. An avatar dialog opened when the help closes is
// processed in this same step because its block follows; a teaching dialog opened here waits for
// the next step.
void CStateLobbySel::DriveFirstTimeDialogs() {
    DriveTeachingDialog();
    if (m_pHelpDlg) {
        m_pHelpDlg->Process();
        if (m_pHelpDlg->IsClosed()) {
            delete m_pHelpDlg;
            m_pHelpDlg = nullptr;
            // A new account builds its first avatar next; a player with lessons left is offered them.
            CUserSettings* settings = CUserSettings::Instance();
            if (settings && settings->m_bAvatarCreated == 0) {
                m_pNewPlayerDlg = new CNewPlayerDlg(settings->m_strNickName, settings->m_byGender);
                settings->m_byTutorialProgress = 0;
            } else if (settings && settings->m_byTutorialProgress < CTeachingDlg::LESSONS) {
                OpenTeachingDialog();
            }
        }
    }
    if (m_pNewPlayerDlg) {
        m_pNewPlayerDlg->Process();
        if (m_pNewPlayerDlg->IsClosed()) {
            delete m_pNewPlayerDlg;
            m_pNewPlayerDlg = nullptr;
            // A player who has just built the avatar is offered the lessons without a look at the
            // progress, which was set to 0 when the avatar dialog opened.
            OpenTeachingDialog();
        }
    }
}

// Gives the first ticked button, or count when none is ticked. Callers must treat count as no
// choice: added to a page offset unchecked, it would name the first entry of the next page.
int CStateLobbySel::TickedPosition(const char* prefix, int count) const {
    for (int i = 0; i < count; ++i)
        if (auto* button = SelTickable(SelNumbered(prefix, i)); button && button->IsChecked()) return i;
    return count;
}

// Makes the numbered buttons behave as one group. A position that no button has, such as -1,
// clears them all.
void CStateLobbySel::TickOnly(const char* prefix, int count, int position) {
    for (int i = 0; i < count; ++i)
        if (auto* button = SelTickable(SelNumbered(prefix, i))) button->SetChecked(i == position);
}

std::string CStateLobbySel::ServerName(int index) const {
    // Names that have not arrived show nothing.
    return index >= 0 && static_cast<size_t>(index) < m_serverNames.size() ? m_serverNames[static_cast<size_t>(index)]
                                                                          : std::string();
}

// Writes one page of servers, counted from 1, onto the buttons. It reads the list but does not
// touch the ticks, which MainStep restores afterwards.
void CStateLobbySel::ShowServerPage(int page) {
    CChannelList* list = CChannelList::Instance();
    if (!list) return;
    for (int i = 0; i < SERVER_BUTTONS; ++i) {
        const int index = (page - 1) * SERVER_BUTTONS + i;
        const std::string name = SelNumbered("Server", i);
        // Beyond both the groups and the names the button is left as it stands. An index that one
        // of them covers goes on, and is hidden if its group has no channels.
        if (index >= list->GetGroupCount() && index >= static_cast<int>(m_serverNames.size())) continue;
        CChannelGroup* group = list->FindGroup(static_cast<uint16_t>(index));
        if (!group || group->rows.empty()) {
            HideControl(name);
            continue;
        }
        ShowControl(name, true);
        SetLabelText(name, ServerName(index));
    }
    // Rounds up: exactly SERVER_BUTTONS groups make 1 page and one more makes 2.
    m_nServerPages = (list->GetGroupCount() - 1) / SERVER_BUTTONS + 1;
    SetLabelText("curServerpage", std::to_string(page));
    SetLabelText("maxServerpage", std::to_string(m_nServerPages));
}

// Writes one page of channels of the ticked server onto the buttons and remembers the page for
// later visits. The server tick has to be right before the call, because the selected server is
// worked out from it here.
void CStateLobbySel::ShowChannelPage(int page) {
    TickOnly("Channel", CHANNEL_BUTTONS, -1);
    m_nChannelPage = page;
    s_rememberedPage = page;
    // With nothing ticked on the first page the sum is SERVER_BUTTONS, which the test below turns
    // into no group.
    m_nSelectedServer = (m_nServerPage - 1) * SERVER_BUTTONS + TickedPosition("Server", SERVER_BUTTONS);
    CChannelList* list = CChannelList::Instance();
    CChannelGroup* group =
        list && m_nSelectedServer < SERVER_BUTTONS ? list->FindGroup(static_cast<uint16_t>(m_nSelectedServer)) : nullptr;
    if (!group || group->rows.empty()) {
        HideControlRange("Channel", 0, CHANNEL_BUTTONS - 1);
        HideControlRange("ChannelState", 0, CHANNEL_BUTTONS - 1);
        HideControlRange("exp_progress", 0, CHANNEL_BUTTONS - 1);
        // With 0 pages OnChannelScroll accepts no position, so the scroll bar has no effect until
        // a group is shown.
        if (!group) m_nChannelPage = m_nChannelPages = 0;
        return;
    }
    // Rounds up; the group has at least one row here, so the result is at least 1.
    m_nChannelPages = (static_cast<int>(group->rows.size()) - 1) / CHANNEL_BUTTONS + 1;
    // The range clamps the position without reporting a move, which would show the page again.
    if (Ctl2D::CCtlScrollBar* scroll = SelScroll()) scroll->SetRange(0, m_nChannelPages);
    for (int k = 0; k < CHANNEL_BUTTONS; ++k) {
        const int index = (page - 1) * CHANNEL_BUTTONS + k;
        const std::string channel = SelNumbered("Channel", k);
        ShowControl(channel, true);
        EnableControl(channel, true);
        // The row is looked up by channel number, not taken by its place in rows. A number without
        // a row, or with a closed one, leaves its button blank and disabled and the others keep
        // their places.
        auto row = CChannelList::FindChannelRow(group->rows, static_cast<uint16_t>(index));
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(SelNumbered("exp_progress", k)));
        if (row != group->rows.end() && row->open) {
            SetLabelText(channel, std::string(" ") + row->name);
            if (bar) {
                bar->Show(true);
                // The range matches the 0 to 9 that ChannelFill returns.
                bar->SetRange(0, 9);
                bar->SetPos(ChannelFill(row->players, row->capacity));
            }
            const bool crowded = IsCrowded(row->players, row->capacity);
            ShowControl(SelNumbered("ChannelState", k), crowded);
            // The animation restarts each time the page is drawn, so marks drawn in one pass begin
            // together.
            if (crowded)
                if (auto* mark = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(SelNumbered("ChannelState", k))))
                    mark->RestartAnimation();
            ShowControl(SelNumbered("ExpDouble", k), row->expValue >= 2);
        } else {
            SetLabelText(channel, "");
            DisableControl(channel);
            HideControl(SelNumbered("ChannelState", k));
            HideControl(SelNumbered("exp_progress", k));
            HideControl(SelNumbered("ExpDouble", k));
        }
    }
    // What is restored is the place on the page, so on another page the button at the same place
    // gets the tick, provided it is shown and enabled.
    if (s_rememberedChannel >= 0 && SelUsable(SelNumbered("Channel", s_rememberedChannel % CHANNEL_BUTTONS)))
        TickOnly("Channel", CHANNEL_BUTTONS, s_rememberedChannel % CHANNEL_BUTTONS);
}

// One frame of the screen: it repaints after new data, steps the dialogs, starts the opening once,
// carries out a pending switch and adjusts the advert.
void CStateLobbySel::MainStep() {
    // The message handlers only set this flag, so several messages within one frame cost a single
    // repaint.
    if (m_bRefreshPending) {
        ShowServerPage(m_nServerPage);
        ShowChannelPage(s_rememberedPage);
        // On a first visit the first usable server becomes the remembered one. It has to follow
        // ShowServerPage, which decides which buttons are shown.
        if (s_rememberedServer < 0) {
            for (int i = 0; i < SERVER_BUTTONS && s_rememberedServer < 0; ++i)
                if (SelUsable(SelNumbered("Server", i))) s_rememberedServer = (m_nServerPage - 1) * SERVER_BUTTONS + i;
        }
        if (s_rememberedServer >= 0 && SelUsable(SelNumbered("Server", s_rememberedServer % SERVER_BUTTONS)))
            TickOnly("Server", SERVER_BUTTONS, s_rememberedServer % SERVER_BUTTONS);
        // Drawn a second time because the server tick may have moved just above, and the channels
        // depend on it.
        ShowChannelPage(s_rememberedPage);
        // Likewise the first usable channel, which can be found only now that the right server's
        // channels are on the buttons.
        if (s_rememberedChannel < 0) {
            for (int i = 0; i < CHANNEL_BUTTONS && s_rememberedChannel < 0; ++i)
                if (SelUsable(SelNumbered("Channel", i)))
                    s_rememberedChannel = (m_nChannelPage - 1) * CHANNEL_BUTTONS + i;
        }
        if (s_rememberedChannel >= 0 && SelUsable(SelNumbered("Channel", s_rememberedChannel % CHANNEL_BUTTONS)))
            TickOnly("Channel", CHANNEL_BUTTONS, s_rememberedChannel % CHANNEL_BUTTONS);
        m_bRefreshPending = false;
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    DriveFirstTimeDialogs();
    if (!m_bOpeningStarted) {
        m_bOpeningStarted = true;
        SelSound(kSelOpenSound);
        const bool opening = lobby::RestartEffect("tranwin11");
        lobby::RestartEffect("tranwin21");
        lobby::RestartEffect("tranwin31");
        // Without an opening transition in the layout the screen opens at once.
        if (!opening) OnOpenTransFormEnd(nullptr);
    }
    // Waits only while a fade is running. Quitting starts a fade of 1000 ms, so the switch follows
    // about a second later; entering the hall starts none, so it comes on the first step after the
    // closing transition.
    if (m_bSwitchPending && ui && (ui->IsFadedOut() || !ui->IsFading())) {
        // The background is asked for before the state, and only when the way out set
        // m_bBackground.
        if (m_bBackground)
            if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nTargetState);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nTargetState);
        m_bSwitchPending = false;
    }
    // Repeated on each step until the opening ends, because OnServerListAck may enable the screen
    // in the meantime.
    if (!m_bOpeningFinished) SelEnableScreen(false);
    UpdateAdvertPage();
    m_nowPlaying.Update(LocalTimeNow());
}

// Takes one part of the server list. A value of 1 in more announces further parts, and 0 marks the
// last, which closes the waiting box and either opens the screen or enters the saved channel.
void CStateLobbySel::OnServerListAck(CMsg& msg) {
    CChannelList* list = CChannelList::Instance();
    // A damaged part is dropped whole (the list logs it); when it was the last one the waiting
    // ends all the same with the channels already read, so the screen is not left behind a box
    // without a button.
    const bool parsed = !list || list->Parse(msg);
    // Parse has read through the message, so the reading starts again from the front for the count
    // and the more byte.
    msg.Clear();
    int32_t count = 0;
    uint8_t more = 0;
    CMsgReadU32(msg, count);
    CMsgReadU8(msg, more);
    if (msg.IsBad() || (!parsed && more != 0)) return;
    if (more == 0) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
        CStateMgr* states = CStateMgr::Instance();
        CRoomInfo* room = CRoomInfo::Instance();
        // m_bEntering keeps a second request from going out while the first is unanswered. With
        // either flag set and no entry under way, the saved channel is used in place of the ticks.
        if (states && (states->m_bReturnToContestLobby || states->m_bPartnerChallenge) && room && !m_bEntering) {
            // Back to the contest lobby, or into the partner challenge the server announced: the
            // saved channel is entered without a click.
            EnterChannel(room->pendingChannelGroup, room->pendingChannelId);
        } else {
            SelClearPartnerChannel();
            SelEnableScreen(true);
        }
    }
    // With more at 1 both flags are false, so clicks on servers and channels are ignored and
    // nothing is repainted until the list is whole. With 0 both turn true and the next MainStep
    // draws the pages.
    m_bListReady = m_bRefreshPending = more != 1;
    if (list) {
        static const char* const kRegions[4][2] = {{"华东一区", "ADhuadong_label"},
                                                   {"华北一区", "ADhuabei_label"},
                                                   {"华南一区", "ADhuanan_label"},
                                                   {"黑龙江", "ADheilongjiang_label"}};
        // Shows the label of the matching region and hides the other three. A name outside the
        // table leaves all four hidden, as Initialize set them. Comparing the pointers is enough
        // in the inner loop, since both come from the same table.
        for (const auto& region : kRegions) {
            if (std::string(list->regionName) != region[0]) continue;
            for (const auto& other : kRegions) ShowControl(other[1], other[1] == region[1]);
            break;
        }
    }
    CSecurityPassword::GetInstance()->PromptEnable();
}

// Reads up to SERVER_NAMES names and stops at the first that cannot be read, keeping those before
// it. The new set replaces the old one as a whole, so a shorter answer also drops names.
void CStateLobbySel::OnServerNamesAck(CMsg& msg) {
    std::vector<std::string> names;
    for (int i = 0; i < SERVER_NAMES; ++i) {
        std::string name;
        msg >> name;
        if (msg.IsBad()) break;
        names.push_back(plat::CutGbk(name, SERVER_NAME_BYTES));
    }
    m_serverNames = std::move(names);
    CChannelList* list = CChannelList::Instance();
    for (size_t i = 0; i < m_serverNames.size() && list; ++i)
        list->SetGroupName(static_cast<int>(i), m_serverNames[i].c_str());
    // If the names come before the list, no repaint is needed: the last part of the list brings
    // one.
    if (m_bListReady) m_bRefreshPending = true;
}

void CStateLobbySel::OnServerClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !m_bListReady) return;
    // The tick moves first, because ShowChannelPage reads it to learn which server to show.
    for (int i = 0; i < SERVER_BUTTONS; ++i)
        if (FindControl(SelNumbered("Server", i)) == source) TickOnly("Server", SERVER_BUTTONS, i);
    ShowChannelPage(1);
    // Overrides the tick ShowChannelPage may have restored: a newly chosen server starts at its
    // first channel.
    TickOnly("Channel", CHANNEL_BUTTONS, 0);
    // Position 0 is ignored by OnChannelScroll, so moving the bar back does not draw the page
    // again.
    if (Ctl2D::CCtlScrollBar* scroll = SelScroll()) scroll->SetPos(0);
    // Choosing a server ends the advert. The pointer stays set, and OpenAdvertPage builds no
    // second page while it is.
    if (m_pWebPage) {
        Ctl2D::CWebCtrlWindow::Close(m_pWebPage->GetBrowserWindow());
        m_pWebPage->Show(false);
    }
}

// Builds the advert page once, the size of the control WebPos. A layout without that control has
// no advert.
void CStateLobbySel::OpenAdvertPage() {
    Ctl2D::CCtlBase* place = FindControl("WebPos");
    if (place == nullptr || m_pWebPage != nullptr) return;
    // The rectangle starts at 0, 0 and takes only the size of the place, which is itself passed
    // along to Create.
    const plat::RECT rect{0, 0, place->m_rcDisplay.right - place->m_rcDisplay.left,
                          place->m_rcDisplay.bottom - place->m_rcDisplay.top};
    // The layout owns the control once it is made; the advert's address is the operator's.
    auto* page = new Ctl2D::CCtlWebBrowse();
    const CUserSettings* settings = CUserSettings::Instance();
    if (!page->Create(settings ? settings->m_strAdvertPage : std::string(), &rect, place)) {
        // A page that could not be created is still this method's to delete.
        delete page;
        THROW_ERROR("CStateLobbySel::OnOpenTransFormEnd", "Fail to create web browser!");
        return;
    }
    m_pWebPage = page;
    m_pWebPage->Enable(!HasFirstTimeDialog());
}

bool CStateLobbySel::HasFirstTimeDialog() const {
    return m_pHelpDlg != nullptr || m_pNewPlayerDlg != nullptr || m_pTeachDlg != nullptr;
}

// Browser windows lie over the game: none while a dialog or the password question is up.
void CStateLobbySel::UpdateAdvertPage() {
    if (m_pWebPage == nullptr) return;
    // Once a channel has been entered the advert stays disabled, whatever the dialogs do.
    if (m_bEntered) {
        m_pWebPage->Enable(false);
        return;
    }
    const CSecurityPassword* security = CSecurityPassword::GetInstance();
    // The question counts as up while it is open or its dialog has not been closed yet.
    const bool passwordUp = security->m_bAskOpen != 0 || security->m_bDialogClosed == 0;
    m_pWebPage->Enable(!passwordUp && !HasFirstTimeDialog());
}

// Does the work of two clicks: the first moves the tick to this channel, and the entry then reads
// the tick rather than the source.
void CStateLobbySel::OnChannelDoubleClick(Ctl2D::CCtlElement* source, uint32_t) {
    if (!m_bListReady) return;
    OnChannelClick(Ctl2D::CTL_CMD_CLICK, source, 0);
    OnEnterRoomClick(Ctl2D::CTL_CMD_CLICK, source, 0);
}

void CStateLobbySel::OnChannelScroll(Ctl2D::CCtlElement*, int32_t position) {
    // Positions are page numbers counted from 1. The 0 that OnServerClick sets and anything past
    // the last page are ignored.
    if (position > 0 && position <= m_nChannelPages) ShowChannelPage(position);
}

// Only asks the server for the progress; the dialog opens in OnTeachInfoAck, when the answer is
// here.
void CStateLobbySel::OnNewerTeachClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SelSend(CMsg(MSG_TEACH_INFO_REQ));
}

void CStateLobbySel::OnTeachInfoAck(CMsg& msg) {
    uint8_t progress = 0;
    CMsgReadU8(msg, progress);
    // An answer that cannot be read leaves the stored progress alone and opens nothing.
    if (msg.IsBad()) return;
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byTutorialProgress = progress;
    OpenTeachingDialog();
}

// Runs when the opening transition ends, or straight from MainStep if the layout has none.
void CStateLobbySel::OnOpenTransFormEnd(CUIEffect*) {
    m_bOpeningFinished = true;
    OpenAdvertPage();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // With a box still up, such as the one waiting for the server list, the screen stays disabled
    // and OnServerListAck enables it later.
    if (ui && !ui->GetMessageBox()) ui->EnableMainScreen(true);
    const bool keyboard = SelTickable("keyboardmode") == nullptr || SelTickable("keyboardmode")->IsChecked();
    // The click handler is called directly to store the mode shown by the buttons in the room info
    // and the settings. It does not look at the code, so 0 will do.
    OnInputModeClick(0, dynamic_cast<Ctl2D::CCtlElement*>(FindControl(keyboard ? "keyboardmode" : "blanketmode")), 0);
}

// Moves the tick and notes the channel's number across the pages. OnEnterRoomClick works the
// number out again from the tick, so the tick is what decides.
void CStateLobbySel::OnChannelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !m_bListReady) return;
    for (int i = 0; i < CHANNEL_BUTTONS; ++i) {
        if (FindControl(SelNumbered("Channel", i)) != source) continue;
        TickOnly("Channel", CHANNEL_BUTTONS, i);
        m_nSelectedChannel = (m_nChannelPage - 1) * CHANNEL_BUTTONS + i;
    }
}

// Plays the closing and lets OnCloseTransFormEnd mark the switch. The caller has to set
// m_nTargetState and m_bBackground before the next MainStep, which may already carry the switch
// out.
void CStateLobbySel::StartCloseTransition() {
    SelSound(kSelCloseSound);
    // A channel entered before the first frame (the saved channel, re-entered as the list arrives)
    // closes a screen that never opened: its opening must not start over the closing.
    m_bOpeningStarted = true;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        if (CUIEffect* close = ui->FindAnimation("tranwin12")) {
            close->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateLobbySel::OnCloseTransFormEnd));
            // An opening still under way (an entry sent by itself as the list arrives) would
            // fight the closing over the same windows.
            for (const char* name : {"tranwin11", "tranwin21", "tranwin31"})
                if (CUIEffect* open = ui->FindAnimation(name)) open->Stop();
            for (const char* name : {"tranwin12", "tranwin22", "tranwin32"}) lobby::RestartEffect(name);
            return;
        }
    }
    // A layout without the closing transition switches at once.
    OnCloseTransFormEnd(nullptr);
}

void CStateLobbySel::OnCloseTransFormEnd(CUIEffect*) {
    m_bSwitchPending = true;
    // The windows are hidden so that they do not stand there again while the switch waits for a
    // fade.
    for (const char* window : {"win1", "win2", "win3"}) HideControl(window);
}

// Turns the ticks into a server and a channel and enters it, or leaves for the ranking page. The
// code is not tested, and OnChannelDoubleClick calls this as well.
void CStateLobbySel::OnEnterRoomClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    if (!m_bListReady) return;
    CChannelList* list = CChannelList::Instance();
    if (!list) return;
    const int server = TickedPosition("Server", SERVER_BUTTONS);
    const int channel = TickedPosition("Channel", CHANNEL_BUTTONS);
    // Nothing ticked names no server or channel (not the first one of the next page).
    if (server >= SERVER_BUTTONS || channel >= CHANNEL_BUTTONS) return;
    // Button position to number across the pages: with page 1 and the fourth button ticked the
    // number is 3.
    m_nSelectedServer = (m_nServerPage - 1) * SERVER_BUTTONS + server;
    m_nSelectedChannel = (m_nChannelPage - 1) * CHANNEL_BUTTONS + channel;
    // Remembered before the checks below, so the choice comes back on the next visit even if this
    // entry goes no further.
    s_rememberedServer = m_nSelectedServer;
    s_rememberedChannel = m_nSelectedChannel;
    if (m_nSelectedServer >= list->GetGroupCount() || m_nSelectedChannel >= list->GetChannelCount(m_nSelectedServer))
        return;
    const uint16_t groupId = list->GetGroupId(m_nSelectedServer);
    const uint16_t channelId = list->GetChannelId(m_nSelectedServer, m_nSelectedChannel);
    if (!list->IsChannelOpen(groupId, channelId)) return;
    // Written before the server has agreed, since the contest branch below leaves without asking
    // it from here.
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->channelGroup = groupId;
        room->channelId = channelId;
        CopyCut(room->channelGroupName, sizeof room->channelGroupName, ServerName(m_nSelectedServer));
        char channelName[20] = {};
        list->GetChannelName(m_nSelectedServer, m_nSelectedChannel, channelName, sizeof channelName);
        CopyCut(room->channelName, sizeof room->channelName, channelName);
    }
    // 5 and 6 are the contest and the stage channel of CStateMatchLobby. They lead to the ranking
    // page, and no channel request is sent here.
    if (groupId == 5 || groupId == 6) {
        // The ranking page follows the fade alone, as the way back to the login does.
        m_bBackground = true;
        m_bSwitchPending = true;
        m_nTargetState = kSelWebState;
        if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = kSelRankingPage;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kSelFadeMs);
        SelBox(0, "进入游戏大厅中……");
        StartCloseTransition();
        return;
    }
    // A request is already on its way; a second one waits until a refusal clears the flag.
    if (m_bEntering) return;
    if (CFamilyShopData* family = CFamilyShopData::Instance()) {
        // The family shop asks for its data again only after a change of channel.
        const bool same = family->m_nLastServerId == groupId && family->m_nLastChannelId == channelId;
        family->m_bChannelChanged = same ? 0 : 1;
        family->m_nLastServerId = groupId;
        family->m_nLastChannelId = channelId;
    }
    EnterChannel(groupId, channelId);
}

// Sends the request for a channel clicked here or saved from before. The screen stays disabled
// until OnChannelEnterAck, where a refusal clears m_bEntering and gives the screen back.
void CStateLobbySel::EnterChannel(uint16_t groupId, uint16_t channelId) {
    CMsg request(MSG_CHANNEL_ENTER_REQ);
    CMsgWriteU16(request, groupId);
    CMsgWriteU16(request, channelId);
    SelSend(request);
    m_bEntering = true;
    SelEnableScreen(false);
}

// A first value of 0 means the channel was entered. Any other value is a refusal with a reason
// after it: -1, -2 and -6 have a text of their own, and other reasons just enable the screen
// again.
void CStateLobbySel::OnChannelEnterAck(CMsg& msg) {
    int32_t failed = 0;
    CMsgReadU32(msg, failed);
    if (msg.IsBad()) return;
    CStateMgr* states = CStateMgr::Instance();
    if (failed != 0) {
        // Cleared on a refusal, or the next complete server list would try the saved channel again
        // by itself.
        if (states) {
            states->m_bReturnToContestLobby = 0;
            states->m_bPartnerChallenge = 0;
        }
        int32_t reason = 0;
        CMsgReadU32(msg, reason);
        SelClearPartnerChannel();
        m_bEntering = false;
        if (reason == -1) {
            SelBox(1, "频道已满,请尝试其他频道");
            // The list may not have known yet that the channel is full, so its mark is shown by
            // hand, and all visible marks restart to blink in step.
            const int ticked = TickedPosition("Channel", CHANNEL_BUTTONS);
            if (ticked < CHANNEL_BUTTONS) ShowControl(SelNumbered("ChannelState", ticked), true);
            RestartCrowdedMarks();
        } else if (reason == -2) {
            SelBox(1, "频道不存在");
        } else if (reason == -6) {
            SelBox(1, "等级超过30级，不能进入初级频道！");
        } else {
            SelEnableScreen(true);
        }
        // After a text, closing the notice gives the screen back.
        if (reason == -1 || reason == -2 || reason == -6) SelEnableScreen(true);
        return;
    }
    CSecurityPassword::GetInstance()->SendSwitch();
    // The game clock starts following the server of this channel.
    if (CInstanceMgr* instances = CInstanceMgr::Instance())
        if (plat::INormalTimer* timer = instances->GetNormalTimer()) timer->ResetSync();
    m_bBackground = true;
    CRoomInfo* room = CRoomInfo::Instance();
    // The flags are read but not cleared here; the contest lobby clears them in its Initialize. An
    // entry made by itself did not pass through OnEnterRoomClick, so the saved ids become the
    // current ones at this point.
    if (states && (states->m_bReturnToContestLobby || states->m_bPartnerChallenge)) {
        m_nTargetState = kSelContestLobbyState;
        if (room) {
            room->channelGroup = room->pendingChannelGroup;
            room->channelId = room->pendingChannelId;
        }
    } else {
        m_nTargetState = kSelHallState;
        if (states) states->m_nHallCameraCode = kSelHallCameraCode;
    }
    StartCloseTransition();
    // Tells UpdateAdvertPage to keep the advert disabled for the rest of this screen.
    m_bEntered = true;
    if (m_pWebPage) m_pWebPage->Enable(false);
}

// The marks shown blink together from their first frame.
void CStateLobbySel::RestartCrowdedMarks() {
    for (int k = 0; k < CHANNEL_BUTTONS; ++k) {
        auto* mark = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(SelNumbered("ChannelState", k)));
        if (mark && mark->IsShown()) mark->RestartAnimation();
    }
}

void CStateLobbySel::OnJudgeScriptNtf(CMsg& msg) {
    if (CServerConfig* config = CServerConfig::Instance()) config->ReceiveJudgeScriptPiece(msg);
}

// Leaves for the login. The switch is marked at once instead of at the end of the transition, so
// the fade alone sets the pace: MainStep finds it running and waits until it is done.
void CStateLobbySel::OnQuitClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    SelBox(0, "退回登录界面……");
    SelEnableScreen(false);
    m_nTargetState = kSelLoginState;
    StartCloseTransition();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kSelFadeMs);
    m_bBackground = true;
    m_bSwitchPending = true;
}

// Keeps the two mode buttons as a pair: the keyboard button means 1, any other source 0. If the
// layout has no keyboard button, OnOpenTransFormEnd passes null, which equals the failed lookup
// here, and the keyboard mode is kept.
void CStateLobbySel::OnInputModeClick(uint32_t, Ctl2D::CCtlElement* source, uint32_t) {
    const bool keyboard = source == FindControl("keyboardmode");
    m_byInputMode = keyboard ? 1 : 0;
    if (auto* mode = SelTickable("keyboardmode")) mode->SetChecked(keyboard);
    if (auto* mode = SelTickable("blanketmode")) mode->SetChecked(!keyboard);
    if (CRoomInfo* room = CRoomInfo::Instance()) room->keyboardMode = m_byInputMode;
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetKeyboardChosen(m_byInputMode);
    HideControl("keyboardselected");
    HideControl("blanketselected");
}

// The screen handles the message first and the open dialogs read it afterwards, whether or not a
// case took it.
void CStateLobbySel::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_SERVER_LIST_ACK: OnServerListAck(msg); break;
    case MSG_CHANNEL_ENTER_ACK: OnChannelEnterAck(msg); break;
    case MSG_SERVER_NAMES_ACK: OnServerNamesAck(msg); break;
    case MSG_TEACH_INFO_ACK: OnTeachInfoAck(msg); break;
    case MSG_SETTINGS_ACK:
        if (CUserSettings* settings = CUserSettings::Instance()) settings->OnSettingsMessage(msg);
        break;
    case MSG_LOGIN_FLAG_NTF: {
        uint8_t flag = 0;
        CMsgReadU8(msg, flag);
        if (!msg.IsBad())
            if (CRoomInfo* room = CRoomInfo::Instance()) room->dayStadium = flag;
        break;
    }
    case MSG_JUDGE_SCRIPT_NTF: OnJudgeScriptNtf(msg); break;
    case CSecurityPassword::MSG_CHECK_ACK: CSecurityPassword::GetInstance()->OnSwitchAck(msg); break;
    default: break;
    }
    // The list is made after the switch above, so a teaching dialog that this very message opened
    // is included. Clear lets each dialog read from the start.
    for (CDlgBase* dialog : {static_cast<CDlgBase*>(m_pTeachDlg), static_cast<CDlgBase*>(m_pNewPlayerDlg),
                             static_cast<CDlgBase*>(m_pHelpDlg)})
        if (dialog) {
            msg.Clear();
            dialog->OnMessage(msg);
        }
}
