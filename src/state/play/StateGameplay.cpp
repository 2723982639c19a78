/*
 * Runs a dance play as one game state, from its set-up to the return to the room or hall. The
 * constructor copies the room's modes and applies the key layout, Prepare swaps the picture
 * folders, and Initialize opens the screen and starts the loader. MainStep and Render then hand
 * each frame to the driver for the play mode, with m_nPhase telling how far the play has come.
 * Leave joins the loader before destroying the play objects, and then restores the settings and
 * folders. The mode copy must stay unchanged in between, because the folder lists for loading and
 * unloading are both built from it.
 */
#include "state/play/StateGameplay.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlBase.h"
#include "BackgroundMgr.h"
#include "DlgBase.h"
#include "GaugeEffect.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "ControlLookup.h"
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
#include "state/play/GameplayGauges.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/FontMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "replay/ReplayTypes.h"
#include "system/PostEffects.h"
#include "platform/d3d9/D3D9.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"
#include "system/Sprite2D.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "DanceRoutine.h"

namespace {

const CStateGameplay::FixedCamera kGameplayCameras[CStateGameplay::SEATS] = {
    {{-3, 46, -181}, {-2, 38, 21}},   {{-96, 85, -126}, {-11, 38, 66}}, {{147, 97, -85}, {-29, 38, 110}},
    {{-3, 163, -154}, {-2, 38, 21}},  {{-1, 476, -60}, {-2, 38, 21}},   {{-4, 38, -346}, {-2, 38, 21}},
};

constexpr const char* kGameplayChatFolder = "gameplay\\ChatSysMgr\\";

// Gives 0 when there is no instance manager or no local clock yet, so a time of 0 may mean no
// clock.
uint32_t GameplayLocalTime() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Takes the pointer by reference and nulls it after the delete. This lets DestroyPlayObjects run
// in Leave and again in the destructor without freeing an object twice.
template <class T>
void GameplayDelete(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

// Also writes to the room: key mode, game mode and show time are corrected there first, and the
// copy is taken from the corrected values. Without a room the default modes are returned.
PlayModes CStateGameplay::TakeModesFromRoom() {
    PlayModes modes;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return modes;
    CUserSettings* settings = CUserSettings::Instance();
    modes.roomType = room->playRoomType;
    if (room->playRoomType == 4) room->SetKeyMode(7);
    modes.familyBattle = room->familyRoomFlag;
    if (room->roomKind == 2) {
        // The Zantu room plays every sub-kind on the Zantu keys.
        static constexpr int kZantuPlayModes[] = {0, 2, 1, 6, 7};
        // The sub-kind is an index into the table, so it is checked first. Sub-kind 1 becomes mode
        // 2 and sub-kind 4 becomes mode 7; from 5 on the room keeps its own mode and keys.
        if (room->variantSubKind < 5) {
            room->SetKeyMode(6);
            room->gameMode = static_cast<uint8_t>(kZantuPlayModes[room->variantSubKind]);
            room->showTime = 0;
        }
    }
    if (room->roomKind == 4) {
        room->gameMode = 12;
        room->showTime = 0;
    }
    uint8_t key = room->GetKeyMode();
    // Key modes 2 to 7 are kept as they are. Another value falls back to 0, in the room as well,
    // unless the user's view mode is 3 or higher. The modes 6 and 7 forced above are inside the
    // range and survive this.
    const bool keeps = key >= 2 && key <= 7;
    if (!keeps && !(settings && settings->GetViewMode() >= 3)) {
        key = 0;
        room->SetKeyMode(0);
    }
    modes.playMode = room->gameMode;
    modes.keyType = key;
    modes.subMode = room->showTime;
    modes.partnerGame = room->partnerChallenge;
    return modes;
}

CStateGameplay::CStateGameplay() {
    m_seatSlot.fill(NONE);
    m_score.listeners.push_back([this](int32_t slot, int32_t expression) { ShowDancerExpression(slot, expression); });
    // The window order starts reversed: the first entry holds the highest window number and the
    // last holds 0.
    for (int i = 0; i < SUB_WINDOWS; ++i) m_subWindowOrder[static_cast<size_t>(i)] = SUB_WINDOWS - 1 - i;
    CRoomInfo* room = CRoomInfo::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    // Read before the first change to the pad, so the catch block can put back the player's own
    // position.
    const uint8_t padBefore = settings ? settings->GetNotesPadPos() : 0;
    // A constructor that throws runs no destructor: what was made so far goes here, and the
    // player's keys and notes pad are put back as leaving would.
    try {
        if (room && room->playRoomType == 4 && settings) {
            // The player's own position is saved apart because the pad is moved to 1 right away,
            // and the general save further down then stores that 1. Leave puts the general value
            // back first and this one last, so the player's position is what remains.
            m_bySavedRavAdizPadPos = settings->GetNotesPadPos();
            settings->SetNotesPadPos(1);
        }
        // Must come before the steps below, since the key layout, the notes pad, the camera view
        // and the loading picture are all chosen from m_modes.
        m_modes = TakeModesFromRoom();
        TakeRoomMonster();
        if (settings) {
            switch (m_modes.keyType) {
                case 3: settings->ApplySevenKeyLayout(); break;
                case 4: settings->ApplyDrumLayout(); break;
                case 5: settings->ApplySixKeyLayout(); break;
                case 6: settings->ApplyFixedSevenKeyLayout(); break;
                default: settings->ApplyKeyBindings(); break;
            }
            // Saved before the duel, item battle and show time set the pad to 0, so Leave can
            // bring the old position back. Room kind 2 stores 0 instead of the current position.
            m_bySavedNotesPadPos = room && room->roomKind == 2 ? 0 : settings->GetNotesPadPos();
        }
        const int mode = m_modes.playMode;
        if ((mode == 1 || mode == 7) && settings) settings->SetNotesPadPos(0);
        if (mode == 6 && g_pCameraMgr) g_pCameraMgr->m_bLowView = 1;
        if (mode == 5 || m_modes.subMode == 1) {
            if (settings) settings->SetNotesPadPos(0);
            // Clears the flag in the room only. The copy in m_modes.familyBattle was taken earlier
            // and keeps its value.
            if (room) room->familyRoomFlag = 0;
        }
        if (CFontMgr* fonts = CFontMgr::Instance()) fonts->GetFont("SimSun", 0, 12, 14, false);
        for (int i = 0; i < SEATS; ++i) {
            // The state owns these six cameras through plain pointers. DestroyPlayObjects frees
            // them, also when a later step of the constructor throws.
            m_cameras[static_cast<size_t>(i)] = new CCamera();
            m_cameras[static_cast<size_t>(i)]->InitLookAt(kGameplayCameras[i].eye, kGameplayCameras[i].at);
        }
        // Both counts start equal. StepLoadingPhase counts the seated players again once loading
        // ends, so the two can differ if someone leaves in the meantime.
        m_nDancerCount = m_nSeatedCount = room ? room->CountOccupiedSeats() : 0;

        const uint32_t random = GlobalRandom();
        m_nLoadingPicture = LoadingPictureNumber(m_modes, random);
        SelectPack("Datas\\Loading.bin");
        if (g_pTextureMgr) {
            char name[32];
            std::snprintf(name, sizeof name, "Loading_%d.png", m_nLoadingPicture);
            AddLoadingPicture(g_pTextureMgr->Load(name, 1, true, false));
            ShowLoadingPicture(0, 1, 4);
        }
        ResetPack();
        if (IsCoupleMode(m_modes.playMode)) InitCoupleMode();
    } catch (...) {
        DestroyPlayObjects();
        if (settings) {
            settings->ApplyKeyBindings();
            settings->SetNotesPadPos(padBefore);
        }
        if (g_pCameraMgr) g_pCameraMgr->m_bLowView = 0;
        throw;
    }
}

CStateGameplay::~CStateGameplay() {
    // A state deleted without leaving must not leave a loader running over its members.
    WaitForLoader();
    if (m_danceLoader.joinable()) m_danceLoader.join();
    DestroyPlayObjects();
}

int CStateGameplay::LoadingPictureNumber(const PlayModes& modes, uint32_t random) {
    // The shift drops the low 17 bits and the remainder gives 0 to 16, so a drawn picture is
    // number 2 to 18. For a random value of 655360 the shift gives 5 and the picture is
    // Loading_7.png. Room types 1, 2 and 4 and play mode 8 ignore the draw.
    const int drawn = static_cast<int>((random >> 17) % 17);
    if (modes.roomType == 1) return 2;
    if (modes.roomType == 2) return 16;
    if (modes.roomType == 4) return 17;
    if (modes.playMode == 8) return 4;
    return 2 + drawn;
}

// The first matching test wins: room type, then key type, then play mode and the rest. An item
// battle on key type 2 therefore uses the PlayNormal folder, not PlayItem. Prepare and
// ReleaseFolders both call this, so the same modes must give the same list each time.
std::vector<std::string> CStateGameplay::SubModeFolders(const PlayModes& m) {
    const std::string chat = kGameplayChatFolder;
    const std::string statistic = "statis\\Statistic\\";
    auto three = [&](const char* play, const std::string& statis) {
        return std::vector<std::string>{play, chat, statis};
    };
    if (m.roomType == 1) return three("gameplay\\PlayAngle\\", "statis\\StatisticDegree\\");
    if (m.roomType == 3) return three("gameplay\\PlayAngle\\", statistic);
    if (m.roomType == 2) return three("gameplay\\PlayMonsterHunter\\", "statis\\StatisticHunter\\");
    if (m.keyType == 2) return three("gameplay\\PlayNormal\\", statistic);
    if (m.keyType == 3) return three("gameplay\\PlayMoveUp\\", "statis\\MoveUpStatistic\\");
    if (m.keyType == 4) return three("gameplay\\PlayDrum\\", statistic);
    if (m.keyType == 5) return three("gameplay\\PlaySixKey\\", statistic);
    if (m.keyType == 6) return three("gameplay\\PlayVrm\\", "statis\\zantuStatistic\\");
    if (m.playMode == 5) {
        auto folders = three("gameplay\\PlayItem\\", "statis\\ItemStatistic\\");
        if (m.partnerGame) folders.push_back("PartnerGameDLG\\");
        return folders;
    }
    if (m.subMode == 1) return three("gameplay\\PlayShowTime\\", "statis\\ShowTimeStatistic\\");
    if (m.playMode == 8) return three("gameplay\\PlayBubble\\", statistic);
    if (m.playMode == 6) return three("gameplay\\PlayPet\\", "statis\\PetStatistic\\");
    if (m.playMode == 1) return three("gameplay\\PlayPK\\", statistic);
    if (m.playMode == 7)
        return three(m.familyBattle ? "gameplay\\PlayFamilyBattle\\" : "gameplay\\PlayFamily\\", statistic);
    if (m.familyBattle) return three("gameplay\\PlayFamilyBattle\\", statistic);
    if (m.partnerGame) {
        auto folders = three("gameplay\\PlayWinPartner\\", statistic);
        folders.push_back("PartnerGameDLG\\");
        return folders;
    }
    if (m.playMode == 2 || m.playMode == 12) return three("gameplay\\PlayLove\\", statistic);
    return three(m.roomType == 4 ? "gameplay\\PlayRavAdiz\\" : "gameplay\\PlayNormal\\", statistic);
}

const CStateGameplay::FixedCamera& CStateGameplay::FixedCameraOf(int index) {
    // An index outside the seats falls back to the first camera, so the returned reference is
    // valid for any number.
    return kGameplayCameras[index >= 0 && index < SEATS ? index : 0];
}

const std::vector<std::string>& CStateGameplay::RoomDialogFolders() {
    // The play trades these folders for its own: Prepare unloads them and ReleaseFolders loads the
    // same list again.
    static const std::vector<std::string> folders = {"lobbydlg\\",   "maildlg\\",       "itemdlg\\",    "MatchItems\\",
                                                     "RefineDlg\\",  "TreasureHouse\\", "RightsGame\\", "RainbowDlg\\"};
    return folders;
}

void CStateGameplay::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const std::string& folder : SubModeFolders(m_modes)) g_pUIPicMgr->LoadPics(folder, 0);
    const CUserSettings* settings = CUserSettings::Instance();
    const int32_t event = settings ? settings->m_nEventTheme : 0;
    if (event >= 1 && event <= 3) g_pUIPicMgr->LoadPics("gameplay\\Hongbao\\", 0);
    g_pUIPicMgr->LoadPics("Statis\\ValentineSendDlg\\", 0);
    g_pUIPicMgr->LoadPics("Statis\\Public\\", 0);
    g_pUIPicMgr->LoadPics("PlayingExp\\", 0);
    const CStateMgr* states = CStateMgr::Instance();
    // The room and the play share the arrow pictures. They are loaded here unless the previous
    // state was the room, and ReleaseFolders unloads them unless the current state is the room.
    if (!states || states->GetPrevStateId() != ROOM_STATE) g_pUIPicMgr->LoadPics("arrow\\", 0);
    g_pUIPicMgr->LoadPics("DodozCallDlg\\", 0);
    for (const std::string& folder : RoomDialogFolders()) g_pUIPicMgr->UnloadPics(folder);
}

// Leaving runs the folder choice of Prepare the other way round.
void CStateGameplay::ReleaseFolders() {
    if (!g_pUIPicMgr) return;
    for (const std::string& folder : SubModeFolders(m_modes)) g_pUIPicMgr->UnloadPics(folder);
    const CUserSettings* settings = CUserSettings::Instance();
    const int32_t event = settings ? settings->m_nEventTheme : 0;
    if (event >= 1 && event <= 3) g_pUIPicMgr->UnloadPics("gameplay\\Hongbao\\");
    g_pUIPicMgr->UnloadPics("Statis\\ValentineSendDlg\\");
    g_pUIPicMgr->UnloadPics("Statis\\Public\\");
    const CStateMgr* states = CStateMgr::Instance();
    if (!states || states->GetCurStateId() != ROOM_STATE) g_pUIPicMgr->UnloadPics("arrow\\");
    // A call card shown during the dance goes before its pictures do.
    if (CStateMgr* manager = CStateMgr::Instance()) manager->SetCallCardDialog(nullptr);
    g_pUIPicMgr->UnloadPics("DodozCallDlg\\");
    g_pUIPicMgr->UnloadPics("PlayingExp\\");
    for (const std::string& folder : RoomDialogFolders()) g_pUIPicMgr->LoadPics(folder, 0);
}

void CStateGameplay::LoadingStep() { ShowLoadingPicture(0, 1, 4); }

void CStateGameplay::Initialize() {
    // From a play the room goes back to without announcing entries by fame.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->entryAnnounceFlag = 0;
    // A finale notice heard before this song and drop notes hit in the last are not this song's.
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->gateNoticeFlag = 0;
        room->dropHitValue = 0;
        room->dropRewardFlag = 0;
    }
    // The screen is opened first because ShowAngelTest below uses a window from m_screen.
    GameplayOpenScreen(m_screen);
    StartDanceLoader();
    m_nFirstBeatPending = 1;
    m_dwInitTime = GameplayLocalTime();
    if (g_pGaussianBlur) g_pGaussianBlur->m_bActive = 1;
    ShowAngelTest();
}

// The angel certification room shows its test window with the own angel level's line.
void CStateGameplay::ShowAngelTest() {
    if (m_modes.roomType != 3) return;
    if (m_screen.winAngelDA) m_screen.winAngelDA->Show(true);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Levels 1 to 15 have a line of their own, so level 7 shows DAContent7. Outside this range the
    // window is shown without one.
    if (own && own->angelLevel >= 1 && own->angelLevel <= 15) ShowControl("DAContent" + std::to_string(own->angelLevel), true);
}

// Besides the base state's loading, the play counts as busy while the loader runs and as long as
// the phase is 0, which ends in StepLoadingPhase.
bool CStateGameplay::IsBusy() { return IState::IsLoading() || m_bDanceLoaderRunning || m_nPhase == 0; }

// The frame's shared work (the monster's bars, the result ceremonies, the chat, the name tags and
// the stage's sound) comes before the sub-mode's driver.
void CStateGameplay::MainStep() {
    if (m_modes.roomType == 2) StepMonsterBars();
    if (m_prizes.packetCeremony) StepPacketCeremony();
    if (m_prizes.angelCeremony) StepAngelCeremony();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    StepNameTags();
    if (m_nPhase > 2) StepAmbientSound();
    // The same grouping of modes is used in Render. A new play mode has to be added to both, or it
    // would be stepped without being drawn or the other way round.
    switch (m_modes.playMode) {
        case 0: case 5: case 6: case 8: case 9: case 11:
            UpdateNormalMode();
            break;
        case 1: case 7:
            UpdatePkMode();
            break;
        case 2: case 12:
            UpdateCoupleMode();
            break;
        default:
            break;
    }
}

// The end of loading, common to the drivers: the ready seats are counted again and the server
// hears that this client can start.
void CStateGameplay::StepLoadingPhase() {
    ShowLoadingPicture(0, 1, 8);
    // While something is still loading, or after a load error was shown, the step ends here. The
    // phase then stays as it was and the server is not told that this client is ready.
    if (WaitLoading() != 0 || m_bLoadErrorShown) return;
    CRoomInfo* room = CRoomInfo::Instance();
    m_nSeatedCount = room ? room->CountOccupiedSeats() : 0;
    // If everybody has left and the room's first-leave flag is set, the play gives up and goes to
    // the hall without sending the ready message.
    if (m_nSeatedCount == 0 && room && room->firstLeaveFlag) {
        m_nPhase = 7;
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(HALL_STATE);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(HALL_STATE);
        return;
    }
    const int mode = m_modes.playMode;
    const bool normal = mode == 0 || mode == 5 || mode == 6 || mode == 8 || mode == 9 || mode == 11 || IsCoupleMode(mode);
    if (normal) {
        // The song must start before its note events can be bound. If it does not, the step
        // returns before the phase change and the ready message. The duel modes 1 and 7 skip this
        // part and the song labels.
        if (!StartSong()) return;
        BindNoteEvents();
    }
    if (m_pRoutine) m_nSegmentInterval = m_pRoutine->GetSegmentValue(m_nSegmentIndex) * m_nSegmentUnitMs;
    // Key type 2 waits in phase 1, where the start notice first asks for the reversed notes; the
    // others wait in phase 2. The phase is set before the ready message goes out, so the server's
    // answer meets a play that accepts it.
    m_nPhase = m_modes.keyType == 2 ? 1 : 2;
    SendToServer(CMsg(MSG_DANCE_READY_REQ), 0);
    if (normal) ShowSongLabels();
}

void CStateGameplay::StepAmbientSound() {
    CSoundPlayer* sound = CSoundPlayer::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!sound || !room) return;
    // Scenes 12 and 13 share one effect, and scenes not listed have no ambient sound. The update
    // is made on each step once the phase is above 2.
    switch (room->sceneId) {
        case 4: sound->UpdateAmbientEffect(30); break;
        case 14: sound->UpdateAmbientEffect(31); break;
        case 15: sound->UpdateAmbientEffect(33); break;
        case 12: case 13: sound->UpdateAmbientEffect(52); break;
        default: break;
    }
}

void CStateGameplay::Render() {
    if (m_pStage) m_pStage->DrawController();
    switch (m_modes.playMode) {
        case 0: case 5: case 6: case 8: case 9: case 11: RenderNormal(); break;
        case 2: case 12: RenderCoupleMode(); break;
        case 1: case 7: RenderPk(); break;
        default: break;
    }
}

void CStateGameplay::RenderNormal() {
    if (m_nPhase == 0 || m_nPhase == 7) return;
    plat::CD3DDevice* device = CurrentRenderDevice();
    GameplayDrawHandTrails(device, m_pReplay, m_dancers, m_nDancerCount, m_seatDancers);
    // Flag 2 clears just the depth buffer, to the far value 1.0, and leaves the picture. What
    // follows is then not hidden by the depth of the stage drawn before.
    if (device) device->Clear(0, nullptr, 2, 0, 1.0f, 0);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->RenderLayer2();
    // The pass object lives until the end of the function, so it spans the notes and the game-over
    // picture but not the second UI layer, which is drawn before it.
    GameplayScreenSpacePass pass;
    if (m_pNoteMgr) m_pNoteMgr->Render(1);
    DrawGameOverFrame();
}

void GameplayDrawHandTrails(plat::CD3DDevice* device, const CReplayRecord* record, const std::array<CDancer*, 6>& dancers,
                            int count, const std::array<CDancer*, 6>& seatDancers) {
    if (!device) return;
    // After the song the record's players dance on their seats; the play's dancers are off the
    // stage and their trails no longer move.
    if (record && record->State() == CReplayRecord::PLAYING) {
        // The player count and the seat order come from the record, so both are limited to the six
        // seats before they are used as indexes.
        const ReplayGameInfo& info = record->GameInfo();
        for (int k = 0; k < std::clamp<int32_t>(info.PlayerCount(), 0, 6); ++k) {
            const int32_t seat = info.SeatOrder(k);
            if (seat < 0 || seat >= 6) continue;
            if (CDancer* dancer = seatDancers[static_cast<size_t>(seat)]) dancer->DrawHandTrails(device);
        }
        return;
    }
    for (int slot = 0; slot < count && slot < 6; ++slot)
        if (CDancer* dancer = dancers[static_cast<size_t>(slot)]) dancer->DrawHandTrails(device);
}

void CStateGameplay::DrawGameOverFrame() {
    if (m_finish.knock.gameOverShow != 2 || !g_pTextureMgr) return;
    const std::vector<uint32_t>& pics = m_song.gameOverPics;
    // The frame number is checked against the list because the pictures may be fewer than the
    // frames counted; outside it nothing is drawn.
    if (m_finish.knock.gameOverFrame < 0 || static_cast<size_t>(m_finish.knock.gameOverFrame) >= pics.size()) return;
    const uint32_t picture = pics[static_cast<size_t>(m_finish.knock.gameOverFrame)];
    if (!picture) return;
    // Centres the picture on the point (400, 300) by taking off half its size. A picture of 200 by
    // 100 is drawn from x 300 and y 250.
    const float x = 400.0f - static_cast<float>(g_pTextureMgr->GetImageWidth(picture)) / 2;
    const float y = 300.0f - static_cast<float>(g_pTextureMgr->GetImageHeight(picture)) / 2;
    CSprite2D sprite;
    sprite.DrawQuad(x, y, picture, nullptr, 0xFFFFFFFFu);
}

// Called from Leave, from the destructor and from the constructor's catch block, so it must cope
// with objects that were never made or are already gone. The loader has to be finished before this
// runs, as it works on members freed here.
void CStateGameplay::DestroyPlayObjects() {
    ReleasePk();
    GameplayDelete(m_pWheelDlg);
    GameplayDelete(m_pMonsterDancer);
    ReleaseMonster();
    for (int slot = 0; slot < SEATS; ++slot) {
        CDancer*& dancer = m_dancers[static_cast<size_t>(slot)];
        // The own dancer is one of the dancers in this array, so its second pointer is cleared
        // before the dancer is deleted and does not dangle.
        if (dancer == m_pOwnDancer) m_pOwnDancer = nullptr;
        GameplayDelete(dancer);
        GameplayDelete(m_seatDancers[static_cast<size_t>(slot)]);
        GameplayDelete(m_cameras[static_cast<size_t>(slot)]);
        GameplayDelete(m_petRoutines[static_cast<size_t>(slot)]);
    }
    ReleaseNoteLanes();
    GameplayDelete(m_prizes.camera);
    GameplayDelete(m_pNoteMgr);
    GameplayDelete(m_pReplay);
    GameplayDelete(m_pGauge);
    // The result dialog may belong to m_resultOwner or to this state. If it is the owner's, the
    // pointer is dropped first, so Close is the one place that frees it; otherwise the delete
    // below does.
    if (m_pResultDlg == m_resultOwner.Dialog()) m_pResultDlg = nullptr;
    m_resultOwner.Close();
    GameplayDelete(m_pResultDlg);
    GameplayDelete(m_pPartnerDlg);
    GameplayDelete(m_pRoutine);
    ReleaseCouple();
    GameplayDelete(m_pStage);
}

void CStateGameplay::Leave() {
    // The fade-out locked the dialog layer, emptied by the switch; the lock goes with the screen.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(true);
    // The loader may still run when the play is abandoned early; it must end before its
    // routine goes.
    if (m_danceLoader.joinable()) m_danceLoader.join();
    m_bDanceLoaderRunning = false;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_modes.playMode == 8 && sound) sound->FreeEffectFiles();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    if ((m_modes.keyType == 3 || m_modes.keyType == 4) && settings) settings->ApplyKeyBindings();
    // A play left during a drum special must not leave the next screens' effects clamped.
    if (m_modes.keyType == 4) GameplayDrumFlameAddressing(false);
    if (sound) sound->StopLoopEffect();
    // Must come before the room type 4 restore further down, which overwrites this value with the
    // position saved first.
    if (settings) settings->SetNotesPadPos(m_bySavedNotesPadPos);
    if (g_pCameraMgr) {
        g_pCameraMgr->Reset();
        g_pCameraMgr->ClearCameras();
        g_pCameraMgr->m_bLowView = 0;
    }
    if (sound) {
        sound->StopMusic();
        sound->StopEffects(1);
    }
    // The couple mode is left while the dancers and the stage still exist, because
    // DestroyPlayObjects frees them right after.
    if (IsCoupleMode(m_modes.playMode)) LeaveCoupleMode();
    DestroyPlayObjects();
    ReleaseSeatOverlays();
    ReleasePanelPictures();
    if (g_pGaussianBlur) g_pGaussianBlur->m_bActive = 0;
    if (g_pMotionLib) g_pMotionLib->ReleaseCustomMotions();
    if (m_modes.roomType == 4 && settings) settings->SetNotesPadPos(m_bySavedRavAdizPadPos);
    // The folders go after the play objects, so the dialogs are deleted before the pictures they
    // were opened with are unloaded.
    ReleaseFolders();
    if (room) {
        room->ResetPlaySeats();
        room->inRoom = 1;
    }
    // Sent last, when the play's objects are gone and the room's seats are reset, so the server
    // hears from a client that has finished leaving the play.
    SendToServer(CMsg(MSG_PLAY_READY_REQ), 0);
}
