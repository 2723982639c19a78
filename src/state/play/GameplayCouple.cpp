// The couple and love modes' frame: construction and leaving, the couple cast, the song's phases
// (shared with the normal modes where they are the same), the love test and the rendering.
#include <cstring>
#include <exception>
#include <memory>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlProgressBar.h"
#include "DanceRoutine.h"
#include "DlgBase.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "data/RoomPkValues.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/3DEft.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/Scene.h"
#include "platform/d3d9/D3D9.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplaySeatDancers.h"
#include "state/play/StateGameplay.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/BillboardSet.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Sent with no payload, once per InitCoupleMode, and only when the room kind is 4.
constexpr uint16_t kCoupleWeddingPhotoReq = 22005;

// Nulling the caller's pointer lets a release run twice: the second pass deletes null, which does
// nothing.
template <class T>
void CoupleDelete(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

bool CStateGameplay::IsCoupleMode(int playMode) { return playMode == 2 || playMode == 12; }

// Sets up everything of the mode that doesn't need the cast; the hearts come later, from
// BuildCoupleStageCast. Assigning a fresh state overwrites the old pointers without deleting them,
// so an earlier play must have gone through ReleaseCouple first.
void CStateGameplay::InitCoupleMode() {
    GameplayCoupleState& c = m_couple;
    c = GameplayCoupleState{};
    if (g_pUIPicMgr) {
        g_pUIPicMgr->LoadPics("PhotoFrameDlg\\", 0);
        g_pUIPicMgr->LoadPics("Hearts\\", 0);
    }
    c.fixedCamera = new CCamera();
    c.fixedCamera->InitLookAt(plat::D3DXVECTOR3(-2, 67, -161), plat::D3DXVECTOR3(-2, 38, 21));
    // The two camera paths are read from this pack, so it has to stay selected until the loop is
    // done. When a constructor throws, the assignment never happens and the slot keeps the null of
    // the fresh state; code using photoCamera or loveCamera must accept null.
    SelectPack("Datas\\Camera.bin");
    for (auto [slot, path] : {std::pair{&c.photoCamera, "Couple\\TakePhoto.cv"}, std::pair{&c.loveCamera, "Couple\\lovertest.cv"}}) {
        try {
            *slot = new CCamera(path);
        } catch (const std::exception& e) {
            // The show still runs: the fixed camera stands in and the path's end comes at once.
            LOG_WARNING("CStateGameplay::InitCoupleMode", e.what());
        }
    }
    ResetPack();
    // The address of m_couple is the key under which ReleaseCouple takes the listener off again.
    // The lambda holds `this`, so it must not stay registered longer than this state lives.
    if (g_pCameraMgr) g_pCameraMgr->AddSwitchListener(&m_couple, [this](uint32_t) { OnCoupleCameraSwitch(); });
    const CRoomInfo* room = CRoomInfo::Instance();
    c.teamCount = room ? room->CountTeams() : 0;
    if (room && room->roomKind == 4) SendToServer(CMsg(kCoupleWeddingPhotoReq), 0);
}

// What goes with the play whichever way it ends.
void CStateGameplay::ReleaseCouple() {
    // The order matters: first nothing may call back or look through the cameras, then the objects
    // are deleted. Each pointer ends as null, so a repeated call finds nothing left to do.
    GameplayCoupleState& c = m_couple;
    if (g_pCameraMgr) {
        g_pCameraMgr->RemoveSwitchListeners(&m_couple);
        // The manager may still look through one of the show's cameras.
        for (CCamera* camera : {c.fixedCamera, c.photoCamera, c.loveCamera})
            if (camera && g_pCameraMgr->GetCurrentCamera() == camera) g_pCameraMgr->Reset();
    }
    for (CCamera* camera : {c.photoCamera, c.loveCamera})
        if (camera) camera->RemoveListeners(&m_couple);
    FreeHeartTracks();
    // A play left during the love show gives the next screen its layer back.
    if (c.interfaceHidden) {
        // Cleared before the screen is shown, so a second release doesn't bring the main screen
        // back once more.
        c.interfaceHidden = 0;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ShowMainScreen(true);
    }
    CoupleDelete(c.photoDlg);
    CoupleDelete(c.weddingDlg);
    CoupleDelete(c.loveEffect);
    CoupleDelete(c.fixedCamera);
    CoupleDelete(c.photoCamera);
    CoupleDelete(c.loveCamera);
}

void CStateGameplay::LeaveCoupleMode() {
    // The dialogs and hearts are deleted before the picture folders are unloaded, so no billboard
    // outlives its pictures.
    ReleaseCouple();
    if (g_pUIPicMgr) {
        g_pUIPicMgr->UnloadPics("PhotoFrameDlg\\");
        g_pUIPicMgr->UnloadPics("Hearts\\");
    }
    // ReleaseCouple leaves the love test's result alone; only this way of leaving clears it,
    // together with the room's return flag.
    m_couple.lovePassed = m_couple.loveChecked = 0;
    RoomPk().returnFlag = 0;
}

// Frees the billboards only. The rows, counters, limits and recorded flags keep their values, and
// rebuilding the cast doesn't reset them either.
void CStateGameplay::FreeHeartTrack(CoupleHeartTrack& track) {
    // The small hearts hang on the big heart: they go first.
    for (CBillboardAnim*& slot : track.slots) CoupleDelete(slot);
    CoupleDelete(track.overlay);
    CoupleDelete(track.big);
}

// Goes over all tracks rather than the first coupleCount, because BuildCoupleStageCast has already
// stored the new count when it calls this.
void CStateGameplay::FreeHeartTracks() {
    for (CoupleHeartTrack& track : m_couple.hearts) FreeHeartTrack(track);
}

// Takes a snapshot of a dancer slot, not of a seat. A slot out of range or without a dancer gives
// the default partner: not present, with all values 0.
CouplePartner CStateGameplay::CouplePartnerOf(int slot) const {
    CouplePartner p;
    const CDancer* d = slot >= 0 && slot < SEATS ? m_dancers[static_cast<size_t>(slot)] : nullptr;
    if (!d) return p;
    p.present = true;
    p.counts[0] = d->bestCount;
    p.counts[1] = d->secondCount;
    p.counts[2] = d->thirdCount;
    p.counts[3] = d->missCount;
    // The dance play never adds to a dancer's own score: the server's confirmed one is the score.
    p.score = d->shownScore;
    p.life = d->life;
    p.walking = d->walking;
    return p;
}

// Both arguments are dancer slots. The result depends on m_couple.noteTotal, and a chart total of
// 0 makes each partner's value 0.
float CStateGameplay::GetLoveValue(int a, int b) const {
    return couple::LoveValue(CouplePartnerOf(a), CouplePartnerOf(b), m_couple.noteTotal);
}

void CStateGameplay::CheckLoveTest() {
    GameplayCoupleState& c = m_couple;
    // Set whatever the outcome, so a failed test can be told from one that hasn't run.
    c.loveChecked = 1;
    const CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    // The test always takes dancer slots 0 and 1, not the own couple.
    const CouplePartner a = CouplePartnerOf(0), b = CouplePartnerOf(1);
    // The conditional covers the whole && chain: the note play must exist, be in state 5 and both
    // partners must pass, otherwise the result is 0.
    c.lovePassed = note && note->m_state == 5 && couple::LoveTestPassed(a, b) ? 1 : 0;
    // The love show depends on it: the reason a couple was not shown is in the partners' counts.
    auto counts = [](const CouplePartner& p) {
        return std::to_string(p.counts[0]) + "/" + std::to_string(p.counts[1]) + "/" + std::to_string(p.counts[2]) + "/" +
               std::to_string(p.counts[3]) + " score " + std::to_string(p.score);
    };
    LOG_INFO("CStateGameplay::CheckLoveTest", std::string(c.lovePassed ? "passed: " : "failed: ") + counts(a) + ", " + counts(b));
}

// The couples stand at their places, partners facing each other, each couple under its hearts.
void CStateGameplay::BuildCoupleStageCast() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    CoupleCastInput in;
    in.seatedCount = m_nSeatedCount;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        // An empty seat goes in as team -1, which the planner reads as nobody sitting there.
        in.team[static_cast<size_t>(seat)] = player ? player->team : -1;
        in.male[static_cast<size_t>(seat)] = player ? player->gender : 0;
    }
    const CouplePlan plan = couple::PlanCast(in);
    m_castPlan = StageCastPlan{};
    m_castPlan.seatSlot = plan.seatSlot;
    m_castPlan.teamIndex.fill(-1);
    m_seatSlot = plan.seatSlot;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        const size_t s = static_cast<size_t>(seat);
        // Seats and slots are different numbers: m_dancers is filled by slot, while m_seatDancers
        // and the plan's places go by seat. Mixing them up puts a player on another's place.
        if (!player || plan.seatSlot[s] == NONE) continue;
        const size_t slot = plan.seatSlot[s];
        // Each player gets two dancers, and both take the same place, start and yaw. A player
        // without a couple (-1) keeps the position the dancers were made with.
        const GameplaySeatDancers made = MakeGameplaySeatDancers(*player, true, m_trailPictures);
        CDancer* dancer = made.dancing;
        CDancer* seatDancer = made.standing;
        for (CDancer* d : {dancer, seatDancer})
            if (d && plan.couple[s] >= 0) {
                d->stageOffset = plan.place[s];
                d->restPos = plan.start[s];
                d->facingYaw = plan.yaw[s];
            }
        m_dancers[slot] = dancer;
        m_seatDancers[s] = seatDancer;
        m_castPlan.place[s] = plan.place[s];
        m_castPlan.start[s] = plan.start[s];
        if (dancer) ShowSeatTag(static_cast<int>(slot), player->name, player->team, seat == room->ownSeat);
        if (seat == room->ownSeat) {
            m_pOwnDancer = dancer;
            m_byOwnSlot = static_cast<uint8_t>(slot);
        }
    }
    ResetPack();
    // The couple leaders lead the standings as the team leaders do.
    for (size_t c = 0; c < 3; ++c) {
        // The plan names a leader by dancer slot but the standings want a seat, so the seat is
        // searched for. With leader slot 3 and seatSlot[4] == 3, leaderSeat becomes 4; a slot of
        // -1 skips the search.
        const int slot = plan.leaderSlot[c];
        for (int seat = 0; seat < SEATS && slot >= 0; ++seat)
            if (plan.seatSlot[static_cast<size_t>(seat)] == slot) m_castPlan.leaderSeat[c] = seat;
    }
    GameplayCoupleState& c = m_couple;
    c.couples = plan.couples;
    c.coupleCount = plan.coupleCount;
    FreeHeartTracks();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Hearts\\small_heart_wink.an", &c.wink);
    const float bigSize[2] = {256, 256};
    const float smallSize[2] = {16, 16};
    const float middleSize[2] = {32, 32};
    for (int i = 0; i < c.coupleCount && i < couple::COUPLES; ++i) {
        CoupleHeartTrack& track = c.hearts[static_cast<size_t>(i)];
        // Couple i starts at place i, so couple 0 begins in front.
        const plat::D3DXVECTOR3 at = couple::HeartPlace(i);
        track.big = new CBillboardAnim();
        track.big->Create("Hearts\\big_heart.an", bigSize, at.x, at.y, at.z, 1.0f, nullptr);
        track.big->SetLoop(true);
        track.overlay = new CBillboardAnim();
        track.overlay->Create("Hearts\\big_heart_f.an", bigSize, at.x, at.y, at.z, 1.0f, nullptr);
        track.overlay->SetLoop(true);
        // One random bit picks the animation for the couple: 0 sweep, 1 blink.
        track.mode = static_cast<int32_t>((GlobalRandom() >> 17) & 1);
        track.stepTime = {LocalTimeNow(), LocalTimeNow()};
        for (int slot = 0; slot < couple::HEART_SLOTS; ++slot) {
            const plat::D3DXVECTOR2 off = couple::HeartSlotOffset(slot);
            auto* heart = new CBillboardAnim();
            // The last of the 42 slots, index 41, gets the 32 by 32 heart at depth offset -2;
            // slots 0 to 40 get 16 by 16 hearts at -1.
            const bool top = slot == couple::HEART_SLOTS - 1;
            // On the big heart: the offsets run along the camera's axes over it.
            CSceneNode* parent = track.big->GetBillboardSet();
            heart->Create(top ? "Hearts\\middle_heart.an" : "Hearts\\small_heart.an", top ? middleSize : smallSize, off.x,
                          off.y, top ? -2.0f : -1.0f, 1.0f, parent);
            // Hearts start hidden and play once, unlike the big heart and its overlay, which are
            // visible and loop.
            heart->SetVisible(false);
            heart->SetLoop(false);
            track.slots[static_cast<size_t>(slot)] = heart;
        }
    }
}

namespace {

// The offset cameras look a little below the own couple's hearts (no change outside a couple).
void CoupleFollowOwnHearts(const GameplayCoupleState& c, uint8_t ownSlot) {
    // Positions 2c and 2c + 1 belong to couple c, so halving finds the track: position 5 gives
    // couple 2.
    for (size_t position = 0; position < c.couples.size(); ++position) {
        if (c.couples[position] == CStateGameplay::NONE || c.couples[position] != ownSlot) continue;
        const CBillboardAnim* big = c.hearts[position / 2].big;
        if (!big || !g_pCameraMgr) return;
        const plat::D3DXVECTOR3 at = big->GetPosition();
        g_pCameraMgr->SetFollowPoint(plat::D3DXVECTOR3(at.x, at.y - 60.0f, at.z));
        return;
    }
}

}  // namespace

void CStateGameplay::UpdateCoupleMode() {
    // The phase tests below are separate ifs, not an else chain, so a phase changed by one step is
    // handled by a later test in the same frame.
    GameplayCoupleState& c = m_couple;
    // Loading and the wait for the peer block are those of the normal modes.
    if (m_nPhase <= 1) {
        UpdateNormalMode();
        return;
    }
    const bool ceremony = m_bPacketCeremony || m_nAngelCeremony;
    if (ceremony)
        for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
            if (CDancer* dancer = m_dancers[static_cast<size_t>(slot)]) dancer->PlayIdle(static_cast<uint8_t>(m_modes.playMode));
    // A room that asked its players back takes them there once the dance data is in.
    if (RoomPk().returnFlag && !m_modes.partnerGame) {
        // The leave waits until loading is finished, and m_bLeaveRequested keeps later frames from
        // requesting the state again.
        if (WaitLoading() != 0 || m_bLeaveRequested) return;
        m_bLeaveRequested = 1;
        SelectPack("Datas\\UI.bin");
        m_nNextState = ROOM_STATE;
        RequestNextState();
        return;
    }
    StepSongInfoReveal();
    StepExpressions();
    if (m_nPhase == 7) return;
    if (c.photoDlg) c.photoDlg->Process();
    if (c.weddingDlg) c.weddingDlg->Process();
    if (StepDialogHandOver()) return;
    if (m_pStage) m_pStage->Update();
    UpdateDancerEffects();
    if (!ceremony) UpdateCoupleEnd();
    UpdateLoveShow();
    const bool playback = m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING;
    // Playback moves phase 5 on to 6 here, so the phase 5 steps below are skipped and StepSongOver
    // runs in this same frame.
    if (playback) {
        if (!m_song.closingStarted) StartCoupleClosingShow();
        StepPlayback();
        UpdateDancersIdle();
        if (m_nPhase == 5) m_nPhase = 6;
    }
    if (m_nPhase == 2) {
        ShowLoadingPicture(0, 1, 8);
        return;
    }
    if (m_nPhase == 3) {
        // The comparison is unsigned and survives a wrap of the clock. With start 1000, now 1010
        // gives 10 against 4294967286 and the intro runs; now 990 gives the reverse, and equal
        // times give 0 < 0, so it waits.
        const uint32_t now = GameTimeNow();
        // The intro runs once the game clock has passed the start time.
        if (now - m_song.startTime < m_song.startTime - now) StepIntro();
        StepFadeHandOver();
        return;
    }
    if (m_nPhase >= 4 && m_nPhase <= 6 && m_pNoteMgr) {
        m_pNoteMgr->Update(1);
        CNewNote* note = m_pNoteMgr->Note();
        m_song.noteCount = note->JudgeBook().m_judgeCounts[0] + note->JudgeBook().m_judgeCounts[1];
        if (note->m_state == 5) UpdateSongEnd();
        UpdateModeSteps();
    }
    if (m_nPhase == 4 && m_song.musicBegun) StartDancing();
    if (m_nPhase == 5) {
        // The start time is taken on the first phase 5 frame after the flag was set, not at the
        // moment of setting it.
        if (m_song.zantuStartPending) {
            m_song.zantuStartPending = 0;
            m_song.zantuStart = LocalTimeNow();
        }
        if (!c.noShrink) GameplayShrinkSmallPlayers(m_dancers, m_seatSlot);
        if (!m_bIsSpectator) StepLifeBars();
        StepSegments();
    }
    if (m_nPhase == 6) StepSongOver();
    if (!playback) {
        UpdateHearts();
        // During a ceremony the hearts are still updated, but neither animated nor followed by the
        // camera.
        if (!ceremony) {
            StepHeartAnimations();
            CoupleFollowOwnHearts(m_couple, m_byOwnSlot);
        }
    }
    StepFadeHandOver();
}

// A camera list switch during the song: the couples pose in turn, then may walk.
void CStateGameplay::OnCoupleCameraSwitch() {
    GameplayCoupleState& c = m_couple;
    // The counter goes to 999 after the third switch, so later switches stop here.
    if (c.switchCount > 2) return;
    ++c.switchCount;
    int performer = -1;
    // With four seated, couple 0 poses at switch 1 and walking is allowed at switch 2. With six,
    // couple 1 poses, then couple 0, and walking follows at switch 3. With two seated, performer 1
    // is beyond the couple count and nobody poses.
    if (c.switchCount == 1) performer = m_nSeatedCount == 4 ? 0 : 1;
    else if (c.switchCount == 2 && m_nSeatedCount == 6) performer = 0;
    if ((c.switchCount == 2 && m_nSeatedCount == 4) || (c.switchCount == 3 && m_nSeatedCount == 6)) c.walkAllowed = 1;
    if (performer >= 0 && performer < c.coupleCount) {
        // Drawn once for the couple, so both partners get the same index from 0 to 2.
        const uint32_t index = (GlobalRandom() >> 17) % 3;
        for (int p = 0; p < 2; ++p) PlayCoupleMotion(c.couples[static_cast<size_t>(2 * performer + p)], 12, index, false);
    }
    if (c.switchCount > 2) c.switchCount = 999;
}

void CStateGameplay::RenderCoupleMode() {
    if (m_nPhase == 0 || m_nPhase == 7) return;
    plat::CD3DDevice* device = CurrentRenderDevice();
    // Playback draws the trails of the seat dancers and ignores trailsOff; otherwise the slot
    // dancers are drawn. A dancer's own trailsHidden counts in both cases.
    const bool playback = m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING;
    if (device && (playback || !m_couple.trailsOff))
        for (CDancer* dancer : playback ? m_seatDancers : m_dancers)
            if (dancer && !dancer->trailsHidden) dancer->DrawHandTrails(device);
    // Flag 2 clears only the depth buffer: the picture drawn so far stays, and what follows isn't
    // hidden behind the scene.
    if (device) device->Clear(0, nullptr, 2, 0, 1.0f, 0);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && !m_couple.interfaceHidden) ui->RenderLayer2();
    // Stays alive to the end of the function, so both the notes and the game over frame are drawn
    // within it. The frame is drawn even while the interface is hidden.
    GameplayScreenSpacePass pass;
    if (m_pNoteMgr && !m_couple.interfaceHidden) m_pNoteMgr->Render(1);
    DrawGameOverFrame();
}
