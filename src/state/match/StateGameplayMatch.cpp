/*
 * Carries the contest match state from construction to leaving, apart from its rounds, messages
 * and frame step. The constructor copies the room's mode values, and these pick the picture
 * folders, the screen layout and the controls to look up, so they must not change while the state
 * lives. Controls are found by name into m_screen, then shifted for the view, and later code
 * reaches them through those pointers with null checks. Key presses are turned into leaving, chat,
 * item, ShowTime or camera actions. Leaving undoes what entering changed outside the state:
 * picture sets, cameras, blur, the notes pad setting and the room's seat data.
 */
#include "state/match/StateGameplayMatch.h"

#include <cstdio>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "GaugeEffect.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayScreen.h"
#include "state/play/StateGameplay.h"
#include "state/match/MatchTables.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/FontMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/PostEffects.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/Sprite2D.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// The cast gives null when the control exists but has another class, so a caller sees a wrong type
// and a missing name the same way and must test for null.
template <class T = CCtlBase>
T* MatchFind(const std::string& name) {
    return dynamic_cast<T*>(FindControl(name));
}

// Anything past 47 characters is cut, since the buffer also holds the terminator. "nick%d" with 3
// gives "nick3".
std::string MatchName(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Accepting null lets FindControls look a control up, store it and hide it in one expression.
void MatchShow(CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

// The shift is relative to the present position, so running it twice on one control moves it
// twice. A relayout therefore belongs to a freshly loaded layout.
void MatchMove(CCtlBase* control, float dx, float dy) {
    if (!control) return;
    control->m_fX += dx;
    control->m_fY += dy;
}

}  // namespace

// Both tables start at NONE because 0 is a valid player index and would otherwise read as a real
// seat assignment.
CStateGameplayMatch::CStateGameplayMatch() {
    CRoomInfo* room = CRoomInfo::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    m_seatToPlayer.fill(NONE);
    m_teamOfPlayer.fill(NONE);
    if (room) {
        m_nPlayMode = room->gameMode;
        m_byShowTime = room->showTime;
        m_byKeyMode = room->GetKeyMode();
        const uint8_t view = settings ? settings->GetViewMode() : 0;
        // With view 0 to 2, only key modes 2, 3 and 4 survive; key mode 1 in view 2 becomes 0,
        // while key mode 3 stays. The room is written as well, so that its value and the local
        // copy agree.
        if (!(m_byKeyMode >= 2 && m_byKeyMode <= 4) && view <= 2) {
            m_byKeyMode = 0;
            room->SetKeyMode(0);
        }
        m_byKeyKind = room->keyboardMode;
        m_byTeamLayout = room->teamLayout;
        m_nDancerCount = room->CountOccupiedSeats();
    }
    if (CFontMgr* fonts = CFontMgr::Instance()) fonts->GetFont("SimSun", 0, 12, 14, false);
    // The state owns these cameras and frees them in the destructor. Leave only clears the camera
    // manager, so the objects outlast the manager's use of them.
    for (int i = 0; i < SEATS; ++i) {
        m_fixedCameras[static_cast<size_t>(i)] = new CCamera();
        m_fixedCameras[static_cast<size_t>(i)]->InitLookAt(CStateGameplay::FixedCameraOf(i).eye, CStateGameplay::FixedCameraOf(i).at);
    }
    // A non-negative draw lands in 2 to 17: 100 is shifted to 25, leaves 9 after the remainder and
    // gives Loading_11.png.
    const int picture = static_cast<int>((GlobalRandom() >> 2) % 16 + 2);
    // The pack stays selected until ResetPack, so the picture has to be loaded between the two
    // calls.
    SelectPack("Datas\\Loading.bin");
    if (g_pTextureMgr) {
        AddLoadingPicture(g_pTextureMgr->Load(MatchName("Loading_%d.png", picture), 1, true, false));
        ShowLoadingPicture(0, 1, 4);
    }
    ResetPack();
    // The notes pad goes to the left for the match; the player's own choice comes back on leaving.
    if (settings && (m_nPlayMode == 5 || m_byShowTime == 1)) {
        // The old position must be read before it is overwritten. The separate flag is needed
        // because 0 is itself a position that may have been saved, so the value alone could not
        // tell Leave whether to restore it.
        m_bySavedNotesPad = settings->GetNotesPadPos();
        m_bNotesPadSaved = 1;
        settings->SetNotesPadPos(0);
    }
}

// Leave already deletes the dancers, the record and the stage and sets their pointers to null, and
// deleting null does nothing, so both paths may run one after the other. The fixed cameras are
// freed only here.
CStateGameplayMatch::~CStateGameplayMatch() {
    delete m_pGauge;
    for (CDancer*& dancer : m_dancers) {
        delete dancer;
        dancer = nullptr;
    }
    for (CDancer*& dancer : m_dancersBySeat) {
        delete dancer;
        dancer = nullptr;
    }
    for (CCamera*& camera : m_fixedCameras) {
        delete camera;
        camera = nullptr;
    }
    delete m_pReplay;
    delete m_pStage;
}

// Prepare and Leave both ask here, so the set that was loaded is the set that is unloaded. Play
// mode 5 is tested first and wins over ShowTime: mode 5 with showTime 1 still gives the PlayItem
// folder.
static const char* MatchModeFolder(int playMode, uint8_t showTime) {
    if (playMode == 5) return "gameplay\\PlayItem\\";
    return showTime == 1 ? "gameplay\\PlayShowTime\\" : "gameplay\\PlayNormal\\";
}

void CStateGameplayMatch::Prepare() {
    if (!g_pUIPicMgr) return;
    g_pUIPicMgr->LoadPics(MatchModeFolder(m_nPlayMode, m_byShowTime), 0);
    g_pUIPicMgr->LoadPics("gameplay\\ChatSysMgr\\", 0);
    g_pUIPicMgr->LoadPics("PlayingExp\\", 0);
    const CStateMgr* states = CStateMgr::Instance();
    // Coming from state 6, the arrow pictures are not loaded again. Leave has the matching test on
    // the current state id and keeps them when that is 6; the two conditions must be changed
    // together.
    if (!states || states->GetPrevStateId() != 6) g_pUIPicMgr->LoadPics("arrow\\", 0);
    g_pUIPicMgr->LoadPics("MatchStatis\\", 0);
    g_pUIPicMgr->LoadPics("DodozCallDlg\\", 0);
    // The same room dialog sets the dance play puts aside while it runs.
    for (const std::string& folder : CStateGameplay::RoomDialogFolders()) g_pUIPicMgr->UnloadPics(folder);
}

void CStateGameplayMatch::Load2DInterface() {
    // The order of the tests must match MatchModeFolder, or the layout would be paired with
    // another mode's pictures.
    const char* layout = m_nPlayMode == 5       ? "gameplay\\PlayItem\\GamePlayItem.xml"
                         : m_byShowTime == 1 ? "gameplay\\PlayShowTime\\GamePlayShowTime.xml"
                                             : "gameplay\\PlayNormal\\GamePlayNormalMatch.xml";
    SelectPack("Datas\\Ui.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen(layout);
    // The controls have to be found before RelayoutForView, which moves them through the pointers
    // stored in m_screen.
    FindControls();
    FindItemControls();
    ResetPack();
    RelayoutForView();
}

void CStateGameplayMatch::FindControls() {
    MakeNameTags();
    GameplayScreen& s = m_screen;
    const CRoomInfo* room = CRoomInfo::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    MatchShow(s.ZTM_RING = MatchFind("ZTM_RING"), false);
    if (ui) {
        s.Start1 = ui->FindAnimation("Start1");
        s.Start2 = ui->FindAnimation("Start2");
    }
    s.s_musicname = MatchFind<CCtlLabel>("s_musicname");
    s.s_musiclevel = MatchFind<CCtlLabel>("s_musiclevel");
    s.s_musicbpm = MatchFind<CCtlLabel>("s_musicbpm");
    for (CCtlLabel* label : {s.s_musicname, s.s_musiclevel, s.s_musicbpm}) {
        if (!label) continue;
        label->Show(false);
        label->m_dwShadowColor = 0xFF000000;
        label->SetShadowMode(2);
    }
    s.expression1 = MatchFind("expression1");
    s.chatmode = MatchFind("chatmode");
    s.friendchatmode = MatchFind("friendchatmode");
    s.Familychatmode = MatchFind("Familychatmode");
    s.ChatList = MatchFind<CCtlTextList>("ChatList");
    s.FriendChatList = MatchFind<CCtlTextList>("FriendChatList");
    s.FamilyChatList = MatchFind<CCtlTextList>("FamilyChatList");
    GameplayChatListLook(s.ChatList, false);
    GameplayChatListLook(s.FriendChatList, true);
    GameplayChatListLook(s.FamilyChatList, true);
    // FamilyChatList is left out of this loop, so clicks on its rows do not reach OnChatListClick.
    for (CCtlTextList* list : {s.ChatList, s.FriendChatList})
        if (list) list->ChoiceListeners().PushBack(MakeDelegate(this, &CStateGameplayMatch::OnChatListClick));
    s.ChatEdit = MatchFind<CCtlEdit>("ChatEdit");
    s.ChatSendButton = MatchFind("ChatSendButton");
    s.winchat = MatchFind("winchat");
    s.winchat2 = MatchFind("winchat2");
    // Seats 0 to 5 belong to dancers, so an own seat above 5 means an onlooker, who gets this
    // label.
    MatchShow(m_pAudiLabel = MatchFind("AudiLabel"), room && room->ownSeat > 5);
    MatchShow(s.win2 = MatchFind("win2"), false);
    s.normalgame = MatchFind("normalgame");
    s.PKgame = MatchFind("PKgame");
    // Mode 1 hides one group and modes 0, 2, 5 and 12 hide the other; for any other mode both stay
    // as the layout has them.
    if (m_nPlayMode == 1) MatchShow(s.normalgame, false);
    if (m_nPlayMode == 0 || m_nPlayMode == 2 || m_nPlayMode == 5 || m_nPlayMode == 12) MatchShow(s.PKgame, false);
    for (int i = 0; i < SEATS; ++i) {
        s.nick[static_cast<size_t>(i)] = MatchFind(MatchName("nick%d", i));
        s.score[static_cast<size_t>(i)] = MatchFind(MatchName("score%d", i));
        s.hp_progress[static_cast<size_t>(i)] = MatchFind(MatchName("hp%d_progress", i));
    }
    for (int i = 0; i < GameplayScreen::LOOKERS; ++i)
        if ((s.looker[static_cast<size_t>(i)] = MatchFind<CCtlLabel>(MatchName("looker%d", i)))) {
            s.looker[static_cast<size_t>(i)]->SetShadowMode(1);
            s.looker[static_cast<size_t>(i)]->m_dwShadowColor = 0xFF000000;
        }
    s.lookerTitle = MatchFind("lookerTitle");
    FillLookerNames();
    s.musicname = MatchFind<CCtlLabel>("musicname");
    s.musiclev = MatchFind<CCtlLabel>("musiclev");
    s.musictime = MatchFind<CCtlLabel>("musictime");
    s.magic_progress = MatchFind<CCtlProgressBar>("magic_progress");
    // A ShowTime match looks up none of the life-bar controls, so code that uses them has to allow
    // for their absence.
    if (m_byShowTime != 1) {
        s.myhp_progress = MatchFind<CCtlProgressBar>("myhp_progress");
        s.HpEft_Progress = MatchFind<CCtlProgressBar>("HpEft_Progress");
        s.MyFullHp = MatchFind("MyFullHp");
        s.MyHpBack = MatchFind("MyHpBack");
        for (CCtlProgressBar* bar : {s.myhp_progress, s.HpEft_Progress}) {
            if (!bar) continue;
            bar->SetTextF(" ");
            // The bar's scale is 0 to 1000 and it starts empty and hidden; whatever sets its
            // position later must scale to that range.
            bar->SetRange(0, 1000);
            bar->SetPos(0);
            bar->Show(false);
        }
        MatchShow(s.MyFullHp, false);
        MatchShow(s.MyHpBack, false);
        s.WinMyHp = MatchFind("WinMyHp");
    }
    s.myscore = MatchFind<CCtlNumLabel>("myscore");
    s.MyCurRank = MatchFind("MyCurRank");
    s.PlayerCount = MatchFind("PlayerCount");
    m_pShortCutWin = MatchFind("ShortCutWin");
    if (m_pShortCutWin)
        m_pShortCutWin->Listeners<CTL_EVT_KEYDOWN>().PushBack(MakeDelegate(this, &CStateGameplayMatch::OnShortcutKeyEvent));
    s.MusicAttr = MatchFind("MusicAttr");
    s.Playersandlookers = MatchFind("Playersandlookers");
    // This must follow the lookup of WinMyHp above, since mode 5 finds the life window and then
    // hides it.
    if (m_nPlayMode == 5) MatchShow(s.WinMyHp, false);
    if (m_byShowTime == 1) FindShowTimeControls();
}

// Two independent shifts are made. In mode 0 with a centred notes pad, view 0 moves only the life
// window, by 243; view 2 moves it and also the chat and song groups. View 1 skips the life window
// but moves the groups wherever the pad is. The controls must still be at their layout positions.
void CStateGameplayMatch::RelayoutForView() {
    const CUserSettings* settings = CUserSettings::Instance();
    const uint8_t view = settings ? settings->GetViewMode() : 0;
    const bool centred = settings && settings->GetNotesPadPos() == 1;
    GameplayScreen& s = m_screen;
    if (centred && m_nPlayMode != 5 && m_nPlayMode != 1 && (view == 0 || view == 2)) MatchMove(s.WinMyHp, 243, 0);
    if (!(view == 1 || (view == 2 && centred))) return;
    for (CCtlBase* c : {s.chatmode, s.friendchatmode, s.Familychatmode, s.expression1, s.winchat2, s.ChatSendButton,
                        static_cast<CCtlBase*>(s.ChatEdit)})
        MatchMove(c, 0, -560);
    for (CCtlBase* c : {static_cast<CCtlBase*>(s.ChatList), static_cast<CCtlBase*>(s.FriendChatList),
                        static_cast<CCtlBase*>(s.FamilyChatList)})
        MatchMove(c, 5, -320);
    MatchMove(s.MusicAttr, 420, 0);
    MatchMove(s.Playersandlookers, -550, 0);
}

void CStateGameplayMatch::Initialize() {
    // From a play the room goes back to without announcing entries by fame.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->entryAnnounceFlag = 0;
    GameplayOpenScreen(m_screen);
    m_bLoaderStarted = true;
    // Set again on entry because the segment reports of this match start from the beginning.
    m_bFirstReportPending = 1;
    m_dwEnterTime = LocalTimeNow();
    // The blur is a global object, so Leave has to switch it off again.
    if (g_pGaussianBlur) g_pGaussianBlur->m_bActive = 1;
    m_pGameOverSprite = std::make_unique<CSprite2D>();
    // The 800 by 600 area fits the centre of 400, 300 that DrawGameOverFrame works from.
    m_pGameOverSprite->m_rcDisplay = plat::RECT{0, 0, 800, 600};
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    if (m_pGameOverSprite->m_pMatrix) *m_pGameOverSprite->m_pMatrix = identity;
}

// Phase 1 is the initial value, so the state counts as busy from construction until the phase
// moves on, even if the base class has finished loading.
bool CStateGameplayMatch::IsBusy() { return IState::IsLoading() || m_nPhase == 1; }

void CStateGameplayMatch::LoadingStep() { ShowLoadingPicture(0, 1, 4); }

void CStateGameplayMatch::Render() {
    // Nothing is drawn in the first two phases, when the round's dancers and notes may not be
    // there yet.
    if (m_nPhase == 0 || m_nPhase == 1) return;
    if (m_pStage) m_pStage->DrawController();
    GameplayDrawHandTrails(CurrentRenderDevice(), m_pReplay, m_dancers, m_nDancerCount, m_dancersBySeat);
    // The object is used for its lifetime: it is created after the stage and hand trails are drawn
    // and lasts to the end of the function, so the notes and the knock-out frame fall inside it.
    GameplayScreenSpacePass pass;
    if (CNoteMgr* notes = GetRoundNoteMgr()) notes->Render(1);
    DrawGameOverFrame();
}

// The knock-out's animation over the middle of the screen, frame by frame.
void CStateGameplayMatch::DrawGameOverFrame() {
    if (m_nResultStage != 2 || !m_pGameOverSprite || !g_pTextureMgr) return;
    // The frame number is tested at both ends because it serves as a vector index, and an empty
    // frame list must draw nothing.
    if (m_nGameOverFrame < 0 || static_cast<size_t>(m_nGameOverFrame) >= m_gameOverFrames.size()) return;
    const uint32_t picture = m_gameOverFrames[static_cast<size_t>(m_nGameOverFrame)];
    if (!picture) return;
    // The size is made signed before it is halved, so a picture wider than the screen gets a
    // negative left edge: a width of 1000 gives -100, a width of 301 gives 250.
    const int left = 400 - static_cast<int>(g_pTextureMgr->GetImageWidth(picture)) / 2;
    const int top = 300 - static_cast<int>(g_pTextureMgr->GetImageHeight(picture)) / 2;
    m_pGameOverSprite->DrawQuad(static_cast<float>(left), static_cast<float>(top), picture, nullptr, 0xFFFFFFFFu);
}

// Objects go before the resources behind them: first the camera use, music and dancers, then
// notes, routines and record, then motions and pictures. The saved setting and the room data are
// put back after that, and the server is told last.
void CStateGameplayMatch::Leave() {
    CSoundPlayer* sound = CSoundPlayer::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    CRoomInfo* room = CRoomInfo::Instance();
    if (g_pGaussianBlur) g_pGaussianBlur->m_bActive = 0;
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    ReleaseNameTags();
    ReleaseEnergyGauge();
    if (g_pCameraMgr) {
        g_pCameraMgr->SetFollowPoint(plat::D3DXVECTOR3(0, 0, 0));
        g_pCameraMgr->Reset();
        g_pCameraMgr->ClearCameras();
    }
    if (sound) sound->StopMusic();
    for (size_t i = 0; i < SEATS; ++i) {
        delete m_dancers[i];
        m_dancers[i] = nullptr;
        delete m_dancersBySeat[i];
        m_dancersBySeat[i] = nullptr;
    }
    // Only cleared, not deleted, because the dancers are freed through the two arrays above.
    m_pOwnDancer = nullptr;
    ReleaseItemTargetViews();
    for (auto& notes : m_noteMgrs) notes.reset();
    for (auto& routine : m_routines) routine.reset();
    if (room) room->startData.roundItems.Clear();
    delete m_pReplay;
    m_pReplay = nullptr;
    m_resultOwner.Close();
    // Comes after the dancers are deleted, so none of them is left to play a custom motion.
    if (g_pMotionLib) g_pMotionLib->ReleaseCustomMotions();
    delete m_pStage;
    m_pStage = nullptr;
    m_pGameOverSprite.reset();
    if (g_pUIPicMgr) {
        g_pUIPicMgr->UnloadPics(MatchModeFolder(m_nPlayMode, m_byShowTime));
        g_pUIPicMgr->UnloadPics("gameplay\\ChatSysMgr\\");
        g_pUIPicMgr->UnloadPics("PlayingExp\\");
        const CStateMgr* states = CStateMgr::Instance();
        if (!states || states->GetCurStateId() != 6) g_pUIPicMgr->UnloadPics("arrow\\");
        g_pUIPicMgr->UnloadPics("MatchStatis\\");
        // A call card shown during the dance goes before its pictures do.
        if (CStateMgr* manager = CStateMgr::Instance()) manager->SetCallCardDialog(nullptr);
        g_pUIPicMgr->UnloadPics("DodozCallDlg\\");
        // Puts back the room dialog sets that Prepare unloaded, from the same folder list.
        for (const std::string& folder : CStateGameplay::RoomDialogFolders()) g_pUIPicMgr->LoadPics(folder, 0);
    }
    // Without the saved flag the member's default of 0 would overwrite the player's own choice in
    // modes that did not touch it.
    if (settings && m_bNotesPadSaved) settings->SetNotesPadPos(m_bySavedNotesPad);
    // The member data is the server's to send again; no member state is written past the table.
    if (room) {
        room->ResetPlaySeats();
        for (int32_t& state : room->seatStates) state = 0;
        room->inRoom = 1;
    }
    // Sent once the local clean-up is done, and also when there is no room object.
    SendToServer(CMsg(MSG_PLAY_READY_REQ), 1);
}

// --- keys, chat and the onlookers -----------------------------------------------------------------

bool CStateGameplayMatch::CameraSequenceToReturnTo() {
    // A missing camera manager counts like an empty list. The flag limits only the warning to one;
    // later calls still return false.
    if (g_pCameraMgr && !g_pCameraMgr->GetList(CL_MAIN).cameras.empty()) return true;
    if (!m_bNoSequenceLogged) {
        // A game folder without the room's camera list: the camera shown now stays.
        m_bNoSequenceLogged = 1;
        LOG_WARNING("CStateGameplayMatch::CameraSequenceToReturnTo", "no camera sequence to return to");
    }
    return false;
}

void CStateGameplayMatch::OnShortcutKey(uint32_t key, uint32_t flags) {
    // The test also holds the key back from the chat manager at the end of the function.
    if (!m_bKeysEnabled) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    switch (key) {
        case 16:  // Q: an onlooker leaves; in the stage contest also a player who is out
            // Both leave branches need bit 8 in the flags; without it Q does nothing in this
            // switch. In the stage contest m_bIsSpectator is enough by itself, while in the plain
            // match the own seat must be 6 or higher.
            if ((flags & 8) && m_bStage && room && (m_bIsSpectator || room->ownSeat >= SEATS)) {
                SendToServer(CMsg(MSG_LEAVE_ROOM_REQ), 1);
                if (g_pCameraMgr) g_pCameraMgr->ClearCurrentCamera();
                if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
            } else if ((flags & 8) && !m_bStage && room && room->ownSeat >= SEATS) {
                SendToServer(CMsg(MSG_LEAVE_ROOM_REQ), 1);
                if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                    ui->MessageBox(0, 1, 0, false);
                    ui->SetMessageBoxString("退回大厅……");
                }
            }
            break;
        case 28:  // Enter
            if (room && m_byKeyKind == 1) {
                // The first Enter only arms the chat and the next one focuses the box. OnChatEnter
                // with an empty line disarms it, so the two steps start over. With this key kind
                // Enter no longer uses items or ShowTime; Space still does.
                if (m_nChatArmed && m_screen.ChatEdit) m_screen.ChatEdit->MakeEditFocused();
                m_nChatArmed = 1;
            } else if (m_nPlayMode == 5 && !m_bIsSpectator && !m_bStage) {
                // The call sits in the loop condition, so the body is empty. Slots 0, 1 and 2 are
                // tried in turn until one takes the press: if 0 refuses and 1 accepts, 2 is not
                // asked, and one press spends at most one item.
                for (int slot = 0; slot < 3 && !UseItem(slot); ++slot) {
                }
            } else if (m_byShowTime == 1) {
                ArmShowTimeRelease();
            }
            break;
        case 57:  // Space
            // Unlike Enter, Space does not look at the key kind, so items can be used whichever
            // kind is set.
            if (m_nPlayMode == 5 && !m_bIsSpectator && !m_bStage) {
                for (int slot = 0; slot < 3 && !UseItem(slot); ++slot) {
                }
            } else if (m_byShowTime == 1) {
                ArmShowTimeRelease();
            }
            break;
        case 60:  // F2: the fixed cameras, then the automatic switching again
            m_nFixedCamera = MatchNextFixedCamera(m_nFixedCamera);
            if (g_pCameraMgr) {
                // A value of -1 stands for automatic and must not be used as an index. If there is
                // no sequence to return to, the last fixed camera stays on screen although the
                // counter is already at -1, and the next press starts again at camera 0.
                if (m_nFixedCamera >= 0) {
                    g_pCameraMgr->SetAutoSwitch(true);
                    g_pCameraMgr->ChangeCamera(m_fixedCameras[static_cast<size_t>(m_nFixedCamera)]);
                } else if (CameraSequenceToReturnTo()) {
                    g_pCameraMgr->SetAutoSwitch(false);
                }
            }
            break;
        default:
            break;
    }
    // Reached for handled keys too, since the cases end in break and not in return; Enter, for
    // example, acts above and is then passed on.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(static_cast<int32_t>(key));
}

// Adapts the key handler to the signature the window's listener expects; the source control is not
// needed.
void CStateGameplayMatch::OnShortcutKeyEvent(uint32_t key, uint32_t flags, CCtlElement*) { OnShortcutKey(key, flags); }

void CStateGameplayMatch::OnChatEnter() {
    // An empty line sends nothing and only disarms the chat, so that Enter can close it. A line
    // with text leaves the armed flag as it is.
    if (!m_screen.ChatEdit || m_screen.ChatEdit->GetText().empty()) {
        m_nChatArmed = 0;
        return;
    }
    SendChat();
}

// The chat manager sends the line (room, whisper or family, with its flood check, filter and
// history).
void CStateGameplayMatch::SendChat() {
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->SendChat();
}

void CStateGameplayMatch::OnChatListClick(CCtlElement*, int32_t) { GameplayChatListPick(m_screen); }

// The labels are cleared first so that an onlooker who has left does not linger. Onlookers are
// then packed without gaps: players in seats 7 and 9 go to looker0 and looker1. Names beyond the
// last label are dropped.
void CStateGameplayMatch::FillLookerNames() {
    GameplayScreen& s = m_screen;
    for (CCtlLabel* looker : s.looker)
        if (looker) looker->SetText("");
    const CRoomInfo* room = CRoomInfo::Instance();
    size_t next = 0;
    // Testing the room in the loop condition lets a missing room fall through with a count of 0,
    // which hides the title as well.
    for (int place = SEATS; room && place < CRoomInfo::SEAT_COUNT && next < s.looker.size(); ++place) {
        const CPlayerInfo* player = room->seatPlayers[place];
        if (!player) continue;
        if (CCtlLabel* label = s.looker[next]) label->SetText(player->name);
        // Counted even if the label is missing, so later onlookers keep their places.
        ++next;
    }
    MatchShow(s.lookerTitle, next > 0);
}

void CStateGameplayMatch::OnPlayerExpression(int32_t player, int32_t expression) {
    // The player number indexes m_emotes directly, so values outside 0 to 5, NONE included, are
    // ignored.
    if (player < 0 || player >= SEATS) return;
    // The step shows the expression over the player for three seconds.
    StartGameplayEmote(m_emotes[static_cast<size_t>(player)], expression);
}
