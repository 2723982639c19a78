// The dance replay running: the frame step, the routine steps from the score records, each
// event's action, moves, duel rounds, F2 cameras, the exit, and the video recording.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "DanceRoutine.h"
#include "GlobalRandom.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "VogUIMgr.h"
#include "2DControl/CtlBase.h"
#include "2DControl/UIEffect.h"
#include "dialog/result/PhotoFrameDlg.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Gbk.h"
#include "platform/core/Path.h"
#include "platform/video/AviRecorder.h"
#include "scene/Avatar.h"
#include "scene/PresetAvatar.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayPk.h"
#include "state/replay/StateReplay.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// Passed to MakeReplayVideoNames as its test for a used name. The error_code overload does not
// throw, and a path that cannot be checked counts as free.
bool ReplayVideoNameTaken(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(plat::ResolveGamePath(name), error);
}

bool ReplayPkMode(uint8_t mode) { return mode == 1 || mode == 7; }
// The modes with a routine and a song for each segment. They include both duel modes, so mode 3 is
// the one that passes here and fails ReplayPkMode.
bool ReplaySongModes(uint8_t mode) { return mode == 1 || mode == 3 || mode == 7; }
bool ReplayCoupleMode(uint8_t mode) { return mode == 2 || mode == 12; }

void ReplayRestartNotice(const char* name) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* effect = ui->FindAnimation(name)) effect->Restart();
}

}  // namespace

// The one clock behind the stamps kept here. Elapsed times are unsigned differences of two
// readings, and it reads 0 while there is no instance manager or local time.
uint32_t CStateReplay::Now() const {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Song modes pick the routine by segment and get null outside the loaded list; the other modes
// ignore the segment and share m_pSongRoutine. Callers must allow for null either way.
CDanceRoutine* CStateReplay::RoutineFor(int segment) const {
    if (ReplaySongModes(m_data.gameInfo.PlayMode())) {
        return segment >= 0 && static_cast<size_t>(segment) < m_segmentRoutines.size()
                   ? m_segmentRoutines[static_cast<size_t>(segment)]
                   : nullptr;
    }
    return m_pSongRoutine;
}

// Segment 0 takes the game's own music id, later segments their own ids. An unknown song gives an
// empty path, which callers test before opening music and which StartSound treats as silence.
std::string CStateReplay::MusicPath(int segment) const {
    const int32_t id = segment == 0 ? m_data.gameInfo.MusicId() : m_data.gameInfo.SegmentMusicId(segment);
    const CSongEntry* song = SongOf(id);
    return song ? "music\\" + song->GetMusicFile() : std::string();
}

// One step of the state. Frame capture, effects, name tags and the scene run in every state after
// building; the record itself advances only in REPLAY_RUNNING. StartReplay can change the state
// within the step, so a replay that becomes ready also begins running in that same step.
void CStateReplay::MainStep() {
    if (m_nReplaySub == REPLAY_BUILDING) {
        // A Zantu replay whose chart data never comes goes back rather than wait for ever.
        if (m_bRead && !m_bExiting && Now() - m_dwRequestStamp >= MUSIC_DATA_WAIT_MS)
            Fail("录像的歌曲数据没有收到");
        return;
    }
    // Taken before anything is moved, so the captured picture is one already drawn and not a
    // half-stepped scene.
    TakeVideoFrame();
    for (int seat = 0; seat < REPLAY_SEATS; ++seat)
        if (CDancer* dancer = m_dancers[static_cast<size_t>(seat)]) {
            if (m_bTrails) dancer->UpdateHandTrails();
            dancer->UpdateEffects();
        }
    if (m_hunt.monster) m_hunt.monster->UpdateEffects();
    StepNameTags();
    if (m_pPhotoDlg) m_pPhotoDlg->Process();
    if (m_pScene) m_pScene->Update();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // OnExit only starts the fade; leaving waits here until the screen is dark. The flag is
    // cleared first so GoBack is called once, and the return keeps the rest of the step from
    // running after it.
    if (m_bExiting && ui && ui->IsFading() && ui->IsFadedOut()) {
        m_bExiting = false;
        GoBack();
        return;
    }
    const bool zantu = m_data.gameInfo.PlayKind() == 2;
    // StartReplay may leave the state at REPLAY_WAITING while a monster room's entrance still
    // plays. The next line then ends the step, and the start is tried again on the following one.
    if (m_nReplaySub == REPLAY_WAITING && (!zantu || m_bChartReady)) StartReplay();
    if (m_nReplaySub != REPLAY_RUNNING) return;
    // A Zantu replay's record runs with its chart from the start; the others after the lead-in.
    if (!m_bStarted && (zantu || Now() - m_dwStartStamp >= m_dwLeadIn)) {
        if (HuntRoom()) HuntRecordStarts();
        if (zantu && m_pNoteMgr) m_pNoteMgr->Note()->StartPlay(0, Now());
        // Set once, so the monster's opening, the note chart and the record are started together
        // on a single step and not again.
        m_bStarted = true;
        m_pRecord->StartPlayback();
    }
    if (m_bStarted) {
        if (zantu && m_pNoteMgr) m_pNoteMgr->Update(0);
        RunPlayback();
    } else {
        // Before the record runs the dancers stand at their places with their idle motions.
        for (CDancer* dancer : m_dancers)
            if (dancer) dancer->Update();
    }
    // Renewed every step, so a new duel pair or a seat that left shows at once. A duel place of -1
    // matches no seat and so lights no disc.
    if (ReplayPkMode(m_data.gameInfo.PlayMode()))
        for (int seat = 0; seat < REPLAY_SEATS; ++seat)
            if (CDancer* dancer = m_dancers[static_cast<size_t>(seat)]) {
                if (seat == m_duel[0] || seat == m_duel[1]) dancer->ShowFloorDisc();
                else dancer->HideFloorDisc();
            }
    // Last, after the moves and pair moves, so the cameras follow this step's positions and not
    // the former ones.
    StepCameraFocus();
}

// Called on each waiting step until a monster room's entrance is over; before that it changes
// nothing here. The start stamp set below is the zero point for the lead-in and for a couple
// game's late start.
void CStateReplay::StartReplay() {
    if (HuntRoom() && !StepHuntEntrance()) return;
    m_nReplaySub = REPLAY_RUNNING;
    m_dwStartStamp = Now();
    const std::string path = MusicPath(0);
    // Notes the song for the video's sound track, whether or not a sound player exists to play it
    // aloud.
    StartSound(path);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        if (!path.empty() && sound->OpenMusic(path.c_str())) sound->StartMusic();
    }
    const uint8_t mode = m_data.gameInfo.PlayMode();
    // Version 1 files skip the early routine only in the duel modes, later ones in mode 3 as well.
    // So a mode 3 replay gives its dancers segment 0 here only when the file is version 1.
    const bool skip = m_data.version == 1 ? ReplayPkMode(mode) : ReplaySongModes(mode);
    if (skip || !m_pSongRoutine) return;
    for (CDancer* dancer : m_dancers)
        if (dancer) dancer->SetRoutine(m_pSongRoutine->GetSegment(0), m_pSongRoutine->GetSegmentDuration(0));
}

// Phase 0 means the steps have yet to start. Modes that need not wait go to phase 1 here; the
// others stay at 0 until StepPlayback or StepCoupleStart releases them. The dancers are updated
// last, so a routine set in this step already shows.
void CStateReplay::RunPlayback() {
    const uint8_t mode = m_data.gameInfo.PlayMode();
    if (m_nStepPhase == 0) {
        const bool waits = m_data.version == 1 ? ReplayPkMode(mode)
                                               : (ReplaySongModes(mode) || mode == 2 || mode == 12);
        if (!waits) m_nStepPhase = 1;
        // Armed once per replay: a song end brings the phase back to 0, and without
        // m_bCouplePendingSet the late music would be started a second time.
        if ((mode == 2 || mode == 12) && !m_bCouplePendingSet) {
            m_bCouplePendingSet = true;
            m_bMusicPending = m_bCoupleStepsPending = true;
        }
    }
    StepPlayback();
    for (CDancer* dancer : m_dancers)
        if (dancer) dancer->Update();
}

// Drives the step phase: 1 asks for a start, 3 resets the counters, 2 runs the routines, and 4
// (the exit event) matches none of them. Phases 1 and 3 pass within one call, so a start asked for
// before the call takes its first step in it; one asked for at its end waits for the next.
void CStateReplay::StepPlayback() {
    const uint8_t mode = m_data.gameInfo.PlayMode();
    m_pRecord->UpdatePlayback();
    if (m_nStepPhase == 1) m_nStepPhase = 3;
    StepPairHearts();
    if (m_nStepPhase == 3) {
        m_nStepIndex = 0;
        // Progress 0 lets StepRoutines take the first step without waiting for an earlier one to
        // run out.
        m_nStepProgress = 0;
        m_nStepPhase = 2;
        // Only the first start rewinds: a song end (kind 10) in a one-routine game would
        // otherwise rewind the record to its start again and again, and the replay never end.
        if (!ReplaySongModes(mode) && mode != 2 && mode != 12 && !m_bRewound) {
            m_bRewound = true;
            m_pRecord->RewindPlayback(true);
        }
    }
    if (m_nStepPhase == 2) StepRoutines();
    StepHuntMonster();
    ReplayEvent e;
    // At most one event is taken per step, so events due together are spread over successive
    // steps. It comes after the routines, so a showtime event replaces a routine set just before,
    // and ahead of the moves, so a new move starts in this step.
    if (m_pRecord->PopEvent(e)) TakeEvent(e);
    StepMoves();
    StepPairMoves();
    // NextSong set the flag, the stamp and the lead-in. The dancers spend the lead-in on the new
    // routine's first segment, and only then do the score records take over.
    if (ReplaySongModes(mode) && m_bStepsPending && Now() - m_dwStartStamp >= m_dwLeadIn) {
        m_bStepsPending = false;
        m_nStepPhase = 1;
    }
    StepCoupleStart();
}

// Gives each seated dancer the routine segment of its next score record once the last step's wait
// is over. All seats share one index, one stamp and one wait, which keeps them in time with each
// other. Progress is 0 before the first step, 1 after it, 2 after later ones and 3 when the steps
// are used up.
void CStateReplay::StepRoutines() {
    const ReplayGameInfo& info = m_data.gameInfo;
    const uint8_t mode = info.PlayMode();
    if (m_nStepProgress == 3) return;
    const uint32_t now = Now();
    if (m_nStepProgress != 0 && now - m_dwStepStamp < m_dwStepWait) return;
    CDanceRoutine* routine = RoutineFor(ReplaySongModes(mode) ? m_nCurSegment : 0);
    const int32_t unit = m_nStepUnit;
    // The recorded player count bounds the walk through the seat order, so it is held between 0
    // and REPLAY_SEATS.
    const int seated = std::clamp<int32_t>(info.PlayerCount(), 0, REPLAY_SEATS);
    for (int k = 0; k < seated; ++k) {
        const int32_t seat = info.SeatOrder(k);
        if (seat < 0 || seat >= REPLAY_SEATS) continue;
        // In the duel modes only the two seats of the current round take steps; a place emptied to
        // -1 matches nobody.
        if (ReplayPkMode(mode) && seat != m_duel[0] && seat != m_duel[1]) continue;
        CDancer* dancer = m_dancers[static_cast<size_t>(seat)];
        const int32_t status = m_pRecord->SeatStatus(seat);
        // A seat without a dancer, or with record status 2 or 4, takes no more steps and its tag
        // is hidden.
        if (!dancer || status == 2 || status == 4) {
            if (Ctl2D::CCtlBase* tag = m_tagStatics[static_cast<size_t>(seat)]) tag->Show(false);
            continue;
        }
        // The showtime routine from event 22 must not be overwritten, so the seat is passed over
        // until event 23 clears its flag. The shared index still advances, so the dancer rejoins
        // at the current step and does not catch up on missed ones.
        if (mode == 4 && m_showtime[static_cast<size_t>(seat)]) continue;
        if (m_nCurSegment < 0 || m_nCurSegment >= REPLAY_SEGMENTS) continue;
        // The lists lie segment after segment, REPLAY_SEATS to each: segment 0 fills indexes 0 to
        // REPLAY_SEATS - 1, and seat 0 of segment 1 comes right after.
        const std::vector<ScoreRecord>& list = m_data.scoreLists[static_cast<size_t>(m_nCurSegment * REPLAY_SEATS + seat)];
        // A seat whose list is shorter than the others simply keeps the routine it has.
        if (static_cast<size_t>(m_nStepIndex) >= list.size() || !routine) continue;
        const ScoreRecord& r = list[static_cast<size_t>(m_nStepIndex)];
        // A record past the routine's end belongs to no segment of it.
        if (r.routineSegment < 0 || static_cast<uint32_t>(r.routineSegment) >= routine->GetSegmentCount()) continue;
        // A pet or pet child takes the same segment of its own routine first.
        if (!ReplaySongModes(mode)) StepCompanion(seat, r.routineSegment, r.length);
        // The segment is played over the length in the record, not over the routine's own segment
        // duration.
        dancer->SetRoutine(routine->GetSegment(static_cast<uint32_t>(r.routineSegment)), r.length);
        dancer->StepRoutine();
        m_takenSteps.push_back({seat, m_nCurSegment, r.routineSegment, r.length});
        // The segment's value times the step unit, in clock milliseconds: a value of 4 with a unit
        // of 500 holds the next step back for 2000. The last seat that took a record sets the wait
        // for all; when none did, the former wait stands.
        m_dwStepWait = routine->GetSegmentValue(static_cast<uint32_t>(r.routineSegment)) * static_cast<uint32_t>(unit);
    }
    ++m_nStepIndex;
    m_nStepProgress = m_nStepProgress == 0 ? 1 : 2;
    m_dwStepStamp = now;
    const uint8_t count = info.OldStepCount();
    // A count of 0 sets no limit. With a count of 40 the steps at indexes 0 to 39 are taken; the
    // index then reaches 40 and progress 3 stops the steps until the next reset.
    if (!ReplaySongModes(mode) && count != 0 && m_nStepIndex >= count) m_nStepProgress = 3;
}

// Carries each active move a bit further from wherever the dancer stands now; a move whose seat
// has no dancer is dropped. In the duel modes a finished move hands over to the dancer's return
// tween.
void CStateReplay::StepMoves() {
    const uint32_t now = Now();
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        ReplayMove& move = m_moves[static_cast<size_t>(seat)];
        CDancer* dancer = m_dancers[static_cast<size_t>(seat)];
        if (!move.active) continue;
        if (!dancer) {
            move.active = false;
            continue;
        }
        float pos[3] = {dancer->stageOffset.x, dancer->stageOffset.y, dancer->stageOffset.z};
        const bool ended = ReplayStepMove(move, pos, now);
        dancer->stageOffset = plat::D3DXVECTOR3(pos[0], pos[1], pos[2]);
        if (ended && ReplayPkMode(m_data.gameInfo.PlayMode())) dancer->StartReturnTween();
    }
}

// Turns one recorded event into its action. The seat byte does not always name a seat: 240 and
// above mean a pair, for hearts also 224 to 239 a group, with the number in the low four bits, and
// event 15 puts the pair number there directly. So each use checks its own range.
void CStateReplay::TakeEvent(const ReplayEvent& e) {
    const uint8_t mode = m_data.gameInfo.PlayMode();
    // Seats the build made no dancer for change nothing.
    CDancer* dancer = e.seat < REPLAY_SEATS ? m_dancers[e.seat] : nullptr;
    switch (e.kind) {
        case 1:
            // The figure is only taken off the stage; the dancer object stays in m_dancers, so
            // later code must not read a non-null dancer as a seat still playing.
            if (dancer && dancer->avatar && dancer->avatar->m_pParent) dancer->avatar->m_pParent->RemoveChild(dancer->avatar);
            if (e.seat < REPLAY_SEATS) m_pRecord->FinishPlayerEvents(e.seat);
            if (dancer) dancer->HideFloorDisc();
            if (e.seat < REPLAY_SEATS) LeavePair(e.seat);
            if (ReplayPkMode(mode) && e.seat < REPLAY_SEATS) {
                // Remembered for the rest of the replay, because NextDuelRound works out later
                // pairs from the player count alone and would bring the seat back.
                m_leftSeats.push_back(e.seat);
                for (int& d : m_duel)
                    if (d == e.seat) d = -1;
            }
            break;
        case 2:
        case 3:
            if (e.seat < REPLAY_SEATS) {
                if (!dancer) break;
                ReplayMove& move = m_moves[e.seat];
                move.active = true;
                // The second kind of move makes StepCameraFocus hold the cameras on the middle
                // while this is the own dancer's move.
                move.second = e.kind == 3;
                move.target[0] = e.X(), move.target[1] = e.Y(), move.target[2] = e.Z();
                move.start = Now();
            } else if (e.seat >= 240) {
                OnPairMove(e);
            }
            break;
        case 4:
            NextSong();
            break;
        case 5:
            if (dancer) dancer->PlayResultMotion(e.b);
            break;
        case 6:
            if (dancer && e.value >= 0) {
                dancer->ShowComboEffect(e.value);
                m_combosShown.emplace_back(e.seat, e.value);
            }
            break;
        case 7:
            // No step code acts on phase 4, so no further routine segments are handed out while
            // the screen fades.
            m_nStepPhase = 4;
            OnExit();
            break;
        case 8:
            if (dancer) {
                dancer->stageOffset = plat::D3DXVECTOR3(e.X(), e.Y(), e.Z());
                dancer->StartWalk(e.a);
            }
            break;
        case 9:
            if (dancer) {
                dancer->SetFacing(e.a);
                const float target[3] = {e.X(), e.Y(), e.Z()};
                dancer->UpdateEntrance(target);
            }
            break;
        case 10:
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
            EndSound();
            // Back to waiting: RunPlayback decides on the next step whether the new segment starts
            // at once or waits for its song.
            m_nStepPhase = 0;
            ++m_nCurSegment;
            if (ReplayPkMode(mode)) {
                // NextSong raises the number before using it, so it may be at most one behind the
                // current segment. If the segment has just become 2 and the song number is already
                // 2, it drops to 1 and the next song event plays song 2 again.
                if (m_nNextSong > m_nCurSegment - 1) m_nNextSong = m_nCurSegment - 1;
                if (m_nCurSegment < m_nSegmentRoutines) NextDuelRound();
            }
            break;
        case 12:
            if (!ReplayCoupleMode(mode)) break;
            // The remainder folds the low four bits onto the three pairs: 244 gives 4 and so pair
            // 1. The marks, and the seat counters that stop at 20, are read by StepPairHearts.
            if (e.seat >= 240) m_pairMarks[(e.seat & 0x0F) % 3] = true;
            else if (e.seat >= 224) m_groupMarks[(e.seat & 0x0F) % 3] = true;
            else if (e.seat < REPLAY_SEATS && m_counters[e.seat] < 20) ++m_counters[e.seat];
            break;
        case 13:
            FinalShow(e);
            break;
        case 15:
            ClosePhotoFrame();
            PairTurn(e.seat);
            break;
        case 17:
            if (m_data.gameInfo.PlayKind() != 4) {
                // The old dialog is owned here and must be deleted before its pointer is
                // overwritten.
                ClosePhotoFrame();
                m_pPhotoDlg = new CPhotoFrameDlg(e.value);
            }
            break;
        case 16:
            // The flag comes from the latest FinalShow, so this event's camera depends on the show
            // played before it.
            UseCamera(m_bLoverTest ? m_pLoverCamera : m_pPhotoCamera);
            break;
        case 19:
            ReplayRestartNotice(mode == 7 ? "TransFamillywin1" : "TransPunish1");
            break;
        case 20:
            ReplayRestartNotice(mode == 7 ? "TransFamillywin2" : "TransPunish2");
            break;
        case 14:
            // From here on F2 does nothing. With the hearts gone, StepCameraFocus finds none in
            // the couple modes and leaves the follow point where it was.
            m_bCameraKey = false;
            if (g_pCameraMgr) g_pCameraMgr->Reset();
            for (int pair = 0; pair < 3; ++pair) DeletePairHearts(pair);
            break;
        case 22:
            if (dancer) {
                // The showtime routine the player danced, for the recorded length in whole seconds.
                const CDanceRoutine* routine = dancer->LoadRoutine(e.a, e.b);
                if (routine && routine->GetSegmentCount() > 0 && e.value >= 0) {
                    // Whole-number division comes before the conversion, so 12800 milliseconds
                    // give 12 seconds. A routine that is missing or empty leaves the dancer's
                    // present one running, but the star still appears.
                    dancer->SetRoutine(routine->GetSegment(0), static_cast<float>(e.value / 1000));
                    dancer->StepRoutine();
                }
                dancer->ShowBodyStar();
            }
            if (e.seat < REPLAY_SEATS) m_showtime[e.seat] = true;
            if (g_pCameraMgr) g_pCameraMgr->PlayShowtimeCamera();
            break;
        case 23:
            if (dancer) dancer->HideBodyStar();
            if (e.seat < REPLAY_SEATS) m_showtime[e.seat] = false;
            if (g_pCameraMgr) g_pCameraMgr->StopShowtimeCamera();
            break;
        case 24:
            // The plays record the routine segment in value and the step's length in y.
            if (dancer && m_pSongRoutine) {
                // A negative value becomes a very large unsigned number, so the single comparison
                // below turns away both ends of the range.
                const auto segment = static_cast<uint32_t>(e.value);
                if (segment < m_pSongRoutine->GetSegmentCount()) {
                    dancer->SetRoutine(m_pSongRoutine->GetSegment(segment), m_pSongRoutine->GetSegmentDuration(segment));
                    dancer->SeekRoutine(e.X());
                }
            }
            break;
        case 21:
            // The low byte carries the preset, and 255 there means no change of costume.
            if (dancer && (e.value & 0xFF) != 0xFF) WearPreset(e.seat, static_cast<uint8_t>(e.value & 0xFF));
            break;
        case 37:
            HuntMonsterAction(25, true);
            break;
        case 38:
            HuntMonsterAction(26, false);
            break;
        case 39:
            if (m_hunt.monster) {
                // The action itself switches the blinking on, so the tint and the blinking can
                // only be cleared after it. The beaten mark then keeps StepHuntMonster from taking
                // further segments and FinalShow from starting new actions.
                HuntMonsterAction(27, false);
                if (m_hunt.monster->companion) m_hunt.monster->companion->ClearTint();
                m_hunt.blinking = false;
                m_hunt.beaten = true;
            }
            break;
        case 18:
            // The camera set the play loaded when its dancers took the stage; version-1 files
            // had it loaded at the build.
            if (m_data.version == 1 || !(ReplayPkMode(mode) || ReplayCoupleMode(mode))) break;
            if (g_pCameraMgr) {
                g_pCameraMgr->ClearCameras();
                g_pCameraMgr->LoadCameras(ReplayPkMode(mode) ? 3 : m_data.gameInfo.PlayerCount() == 4 ? 5 : 4);
                g_pCameraMgr->PlayCurrentCamera();
            }
            if (ReplayPkMode(mode))
                if (CSoundPlayer* sound = CSoundPlayer::Instance(); sound && PkVoiceEffect(3) >= 0) sound->PlayEffect(PkVoiceEffect(3));
            break;
        default:
            break;
    }
}

// Plays a closing motion: the group comes from b and its variant from c. The camera is changed and
// the couple placed before the motion starts, so the dancers perform at their new places.
void CStateReplay::FinalShow(const ReplayEvent& e) {
    const int group = e.b;
    if (group == 10 || group == 11) {
        m_bTrails = false;
        for (CDancer* d : m_dancers)
            if (d) d->ResetHandTrails();
        if (e.seat < REPLAY_SEATS && m_dancers[e.seat]) m_dancers[e.seat]->HideFloorDisc();
    }
    // Cleared for every show and set again only by a placement that asks for it, so the later
    // camera events go by the latest show alone.
    m_bLoverTest = false;
    UseCamera(m_pLookAtCamera);
    ClosePhotoFrame();
    CDancer* dancer = e.seat < REPLAY_SEATS ? m_dancers[e.seat] : nullptr;
    // The place in the pair list: half of it is the pair, and even or odd tells the partners
    // apart. It is -1 for a seat in no pair, which then gets no placement.
    const int position = PairPosition(e.seat);
    if (dancer && position >= 0 && ReplayCoupleMode(m_data.gameInfo.PlayMode()))
        if (const auto p = ReplayFinalShowPlacement(group, e.c, position % 2 == 0, dancer->stageOffset.x)) {
            dancer->stageOffset.x = p->x;
            // Depth and facing are optional in a placement; where one is absent the dancer keeps
            // its own.
            if (p->z) dancer->stageOffset.z = *p->z;
            if (p->facing) dancer->facingYaw = *p->facing;
            if (p->loverTest) m_bLoverTest = true;
        }
    if (group == 12) {
        // Both members of the seat's pair show it together.
        const uint8_t c = e.c == 255 ? static_cast<uint8_t>(GlobalRandom() % 3) : e.c;
        if (position >= 0)
            for (int member = 0; member < 2; ++member) {
                // Dividing and multiplying by 2 rounds down to the pair's first place: position 5
                // gives 4, so the loop visits places 4 and 5.
                const uint8_t seat = m_data.gameInfo.PairSeat(position / 2 * 2 + member);
                if (seat < REPLAY_SEATS && m_dancers[seat]) m_dancers[seat]->PlayActionMotion(12, c, -1, 0);
            }
    } else if (dancer) {
        uint8_t c = e.c;
        // In group 7 an open variant is settled by seat: with three segment routines, seats 0 to 2
        // get variant 0 and the others 1.
        if (group == 7 && c == 255) c = e.seat < m_nSegmentRoutines ? 0 : 1;
        if (group == 5) {
            dancer->PlayActionMotion(5, 255, -1, 0);
            dancer->ShowFinishedEffect();
        } else {
            dancer->PlayActionMotion(group, c, -1, 0);
        }
    }
    // The monster answers groups 85 and 4 with its own motions. False leaves out the immediate
    // tint, though HuntMonsterAction starts the blinking all the same.
    if ((group == 85 || group == 4) && HuntRoom() && !m_hunt.beaten) HuntMonsterAction(group == 85 ? 23 : 24, false);
    if (group == 8 || group == 9) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
        EndSound();
    }
}

// The reverse of PairSeat, found by search. LeavePair overwrites a leaver's place with 255, so a
// seat that has left also gives -1.
int CStateReplay::PairPosition(int seat) const {
    if (seat < 0 || seat >= REPLAY_SEATS) return -1;
    for (int position = 0; position < REPLAY_SEATS; ++position)
        if (m_data.gameInfo.PairSeat(position) == seat) return position;
    return -1;
}

// The camera is restarted first, so one that was used earlier plays from its beginning. A null
// camera leaves the present view alone.
void CStateReplay::UseCamera(CCamera* camera) {
    if (!camera || !g_pCameraMgr) return;
    camera->Restart();
    g_pCameraMgr->ChangeCamera(camera);
}

// The dancer changes into a costume preset: a new avatar on the preset's skeleton takes the old
// one's place on the stage.
void CStateReplay::WearPreset(int seat, uint8_t preset) {
    CDancer* dancer = m_dancers[static_cast<size_t>(seat)];
    CPlayerInfo* player = m_data.players[static_cast<size_t>(seat)].get();
    if (!dancer || !player) return;
    // Made before the old figure is touched, so when the preset cannot be built the dancer keeps
    // what it wears.
    CAvatar* fresh = CreatePresetAvatar(preset, player->gender != 0);
    ResetPack();
    if (!fresh) return;
    // Read now because the old figure, which knows its parent, is deleted on the next line.
    CSceneNode* parent = dancer->avatar ? dancer->avatar->m_pParent : nullptr;
    delete dancer->avatar;
    dancer->avatar = fresh;
    // The trails follow the new figure's hands (none when it has no such bones).
    InitTrails(*dancer, *player);
    if (parent) parent->AttachChild(fresh);
    else if (g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(fresh);
    player->transformKind = preset;
}

// Every dancer is first moved far from the stage and then only the pair's two members are brought
// back, side by side at x 20 and -20 by gender and facing 0. A pair number outside 0 to 2 leaves
// them all away.
void CStateReplay::PairTurn(int pair) {
    if (!ReplayCoupleMode(m_data.gameInfo.PlayMode())) return;
    UseCamera(m_bLoverTest ? m_pLoverCamera : m_pLookAtCamera);
    for (CDancer* d : m_dancers)
        if (d) d->stageOffset = plat::D3DXVECTOR3(0, -500, -500);
    if (pair < 0 || pair > 2) return;
    for (int member = 0; member < 2; ++member) {
        const uint8_t seat = m_data.gameInfo.PairSeat(pair * 2 + member);
        CDancer* d = seat < REPLAY_SEATS ? m_dancers[seat] : nullptr;
        const CPlayerInfo* player = seat < REPLAY_SEATS ? m_data.players[seat].get() : nullptr;
        if (!d || !player) continue;
        d->stageOffset = plat::D3DXVECTOR3(player->gender ? 20.0f : -20.0f, 0, 0);
        d->facingYaw = 0;
    }
}

void CStateReplay::NextSong() {
    const ReplayGameInfo& info = m_data.gameInfo;
    const uint8_t mode = info.PlayMode();
    if (!ReplaySongModes(mode)) return;
    // Counted apart from m_nCurSegment, which moves only when a song ends, so the music can run
    // ahead of the steps.
    ++m_nNextSong;
    const std::string path = MusicPath(m_nNextSong);
    if (CSoundPlayer* sound = CSoundPlayer::Instance())
        if (!path.empty() && sound->OpenMusic(path.c_str())) sound->StartMusic();
    StartSound(path);
    m_bStepsPending = true;
    // Restarts the zero point, so the lead-in is measured from this song and not from the start of
    // the replay.
    m_dwStartStamp = Now();
    CDanceRoutine* routine = RoutineFor(m_nNextSong);
    const CSongEntry* first = SongOf(info.MusicId());
    // A difficulty byte of 3 or more is read as 0, which keeps the song lookups below to 0, 1 and
    // 2.
    const int difficulty = info.U8(40) < 3 ? info.U8(40) : 0;
    // The song figures come from the game's first song, while the routine value comes from the new
    // segment's routine; both are 0 when their source is missing.
    const int32_t a = first ? static_cast<int32_t>(first->GetResultNumber(difficulty)) : 0;
    const int32_t b = first ? static_cast<int32_t>(first->GetLength(difficulty)) : 0;
    m_nStepUnit = ReplayStepUnit(a, b, routine ? static_cast<int32_t>(routine->GetRoutineValue()) : 0, m_nStepUnit);
    // The steps start after the routine's first segment: a value of 8 with a unit of 250 gives
    // 2000 milliseconds. Without a routine the lead-in is 0 and the steps are released at once.
    m_dwLeadIn = routine ? routine->GetSegmentValue(0) * static_cast<uint32_t>(m_nStepUnit) : 0;
    if (!routine) return;
    auto start = [&](int seat) {
        if (seat < 0 || seat >= REPLAY_SEATS) return;
        if (CDancer* d = m_dancers[static_cast<size_t>(seat)]) {
            d->SetRoutine(routine->GetSegment(0), routine->GetSegmentDuration(0));
            d->StepRoutine();
        }
    };
    if (ReplayPkMode(mode)) {
        start(m_duel[0]);
        start(m_duel[1]);
    } else {
        for (int k = 0; k < std::clamp<int32_t>(info.PlayerCount(), 0, REPLAY_SEATS); ++k) start(info.SeatOrder(k));
    }
}

// Runs after m_nCurSegment was raised, so round - 1 is the round just danced. The old duelists
// must be turned back before m_duel is replaced, since their seats are known only from it.
void CStateReplay::NextDuelRound() {
    const int32_t players = m_data.gameInfo.PlayerCount();
    const int round = m_nCurSegment;
    // The second duelist's standing place lies this far past the first's: after round 0 with six
    // players, places 0 and 3 give the two facings to restore.
    const int offset = players >= 6 ? 3 : 2;
    if (m_duel[0] >= 0 && m_dancers[static_cast<size_t>(m_duel[0])])
        m_dancers[static_cast<size_t>(m_duel[0])]->facingYaw = static_cast<float>(ReplayDuelFacing(players, round - 1));
    if (m_duel[1] >= 0 && m_dancers[static_cast<size_t>(m_duel[1])])
        m_dancers[static_cast<size_t>(m_duel[1])]->facingYaw =
            static_cast<float>(ReplayDuelFacing(players, round - 1 + offset));
    m_duel = ReplayDuelPair(players, round);
    // The pairing knows nothing of leavers, so their places are emptied to -1 and the other
    // duelist dances the round alone.
    for (int& seat : m_duel)
        for (int left : m_leftSeats)
            if (seat == left) seat = -1;
    // The two are turned half a circle apart, 270 against 90 degrees.
    if (m_duel[0] >= 0 && m_dancers[static_cast<size_t>(m_duel[0])]) m_dancers[static_cast<size_t>(m_duel[0])]->facingYaw = 270;
    if (m_duel[1] >= 0 && m_dancers[static_cast<size_t>(m_duel[1])]) m_dancers[static_cast<size_t>(m_duel[1])]->facingYaw = 90;
}

// Reached from the record's exit event and from the exit button alike. The flag lets only the
// first call start the one-second fade; MainStep leaves once it is finished.
void CStateReplay::OnExit() {
    if (m_bExiting) return;
    m_bExiting = true;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(1000);
        ui->MessageBox(0, 1, 0, false);
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    EndSound();
}

void CStateReplay::OnExitClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) { OnExit(); }

void CStateReplay::OnShortcutKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) { OnShortcutKey(key); }

void CStateReplay::OnShortcutKey(uint32_t key) {
    // F2 is refused after event 14 has cleared the key flag, and in a couple game until its late
    // music has started.
    if (key != KEY_F2 || !m_bCameraKey || CoupleMusicWaits()) return;
    m_nF2Camera = ReplayNextF2Camera(m_nF2Camera);
    if (!g_pCameraMgr) return;
    // A negative number is the stop in the cycle with no fixed camera, so it must be caught before
    // it is used as an index below.
    if (m_nF2Camera < 0) {
        g_pCameraMgr->SetAutoSwitch(false);
        return;
    }
    g_pCameraMgr->SetAutoSwitch(true);
    if (CCamera* camera = m_fixedCameras[static_cast<size_t>(m_nF2Camera)]) g_pCameraMgr->ChangeCamera(camera);
}

// --- video -------------------------------------------------------------------------------------

void CStateReplay::StartVideo() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
    const int date[6] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    m_videoNames = MakeReplayVideoNames(date, &ReplayVideoNameTaken);
    m_pRecorder = new plat::CAviRecorder();
    // A failure is only logged here; the replay is left later, if TakeVideoFrame finds the very
    // first frame refused.
    if (!m_pRecorder->Open(m_videoNames.temp)) LOG_WARNING("CStateReplay", "video file " + m_videoNames.temp + " cannot be made");
    m_pRecorder->SetFrameRate(FRAMES_PER_SECOND);
    m_dwVideoStart = Now();
    m_nFrameCount = 0;
    if (IGameMgr* game = IGameMgr::Instance()) game->SetRecording(1);
}

// Adds one picture per step. The frame count doubles as the video's clock, from which the sound
// times are worked out.
void CStateReplay::TakeVideoFrame() {
    if (!m_pRecorder) return;
    uint8_t* pixels = g_pRenderSys ? g_pRenderSys->ReadRecordPixels() : nullptr;
    // The recording target exists once a frame was drawn into it: the first step may come before.
    if (!pixels && m_nFrameCount == 0 && !m_bVideoWaited) {
        // One missing picture before the first frame is forgiven; a second is handed to the
        // recorder as null and its answer decides.
        m_bVideoWaited = true;
        return;
    }
    const bool taken = m_pRecorder->AddFrame(pixels);
    // The pixel buffer belongs to this method once read, and deleting null does nothing.
    delete[] pixels;
    if (!taken && m_nFrameCount == 0) {
        // Nothing can be recorded: leave at once rather than play a replay that makes no video.
        LOG_ERROR("CStateReplay", "the first video frame was refused");
        m_bExiting = true;
        GoBack();
        return;
    }
    // A later refused frame is still counted, so the sound times keep step with the replay.
    ++m_nFrameCount;
}

// Ends the running sound, then takes the first unused slot for the new one. Slots are not reused,
// so once they are all taken further songs are left out of the video.
void CStateReplay::StartSound(const std::string& path) {
    EndSound();
    if (!m_pRecorder || path.empty()) return;
    for (size_t i = 0; i < m_sounds.size(); ++i) {
        if (m_sounds[i].used) continue;
        m_sounds[i].used = true;
        m_sounds[i].file = plat::GbkToUtf16(path);
        // Milliseconds of video, not clock time: at 30 frames per second, frame 90 would give
        // 3000. Start and end are equal until EndSound fills in the end.
        m_sounds[i].start = m_sounds[i].end = m_nFrameCount * 1000 / FRAMES_PER_SECOND;
        m_nSound = static_cast<int>(i);
        return;
    }
}

void CStateReplay::EndSound() {
    // With no sound open this does nothing, so the exit, a song end and FinishVideo may each call
    // it in turn.
    if (m_nSound < 0) return;
    m_sounds[static_cast<size_t>(m_nSound)].end = m_nFrameCount * 1000 / FRAMES_PER_SECOND;
    m_nSound = -1;
}

// Closes the last sound before the segments are handed over, writes the output, and only then
// deletes the recorder and its temporary file. Without a recorder it does nothing, so a second
// call is harmless.
void CStateReplay::FinishVideo() {
    if (!m_pRecorder) return;
    EndSound();
    m_pRecorder->StopCapture();
    if (IGameMgr* game = IGameMgr::Instance()) game->SetRecording(0);
    // A recording of exactly one frame writes no output, but the clean-up below still runs.
    if (m_nFrameCount != 1) {
        m_pRecorder->SetFormat(800, 600, 32);
        // Widened to 64 bits before multiplying, since the product would pass 32 bits at about 4.3
        // million frames.
        m_pRecorder->SetLength(uint64_t(m_nFrameCount) * 1000 / FRAMES_PER_SECOND);
        for (const Video& v : m_sounds)
            if (v.used) m_pRecorder->AddSoundSegment(v.file, v.start, v.end, 0, v.end - v.start);
        if (!m_pRecorder->Write(plat::GbkToUtf16(m_videoNames.output)))
            LOG_WARNING("CStateReplay", "video " + m_videoNames.output + " was not written");
    }
    delete m_pRecorder;
    m_pRecorder = nullptr;
    std::error_code error;
    // The error code form keeps a temporary file that is already gone from throwing.
    std::filesystem::remove(plat::ResolveGamePath(m_videoNames.temp), error);
    // The recording setting goes back to 0 whether or not the video was written, so it has to be
    // switched on again for another one.
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetRecordVideo(0);
    if (g_pRenderSys) g_pRenderSys->ReleaseRecordTargets();
}
