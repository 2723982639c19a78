// The normal-mode phase machine of the dance play: loading, ready, the intro on the game clock,
// the notes, the dance segment by segment, the song's end and the hand-over to the next state.
#include <cstdio>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/result/PartnerGameDlg.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

uint32_t NormalModeLocalTime() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// A missing manager or animation counts as at rest, so a step that waits for the animation does
// not wait forever.
bool NormalModeAtRest(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    return !effect || effect->IsPaused();
}

void NormalModeShow(Ctl2D::CCtlBase* control, bool visible) {
    if (control) control->Show(visible);
}

}  // namespace

void CStateGameplay::SendPlayReady() { SendToServer(CMsg(MSG_DANCE_READY_REQ), 0); }

// Both managers are given the same m_nNextState, so callers settle its final value before they
// call this.
void CStateGameplay::RequestNextState() {
    if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
}

uint32_t CStateGameplay::GetPlayTime() const { return NormalModeLocalTime() - m_dwInitTime; }

// The song's name, level and length from its list, once the chart is loaded.
void CStateGameplay::ShowSongLabels() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CSongEntry* song = room ? GameplayFindSong(m_modes, *room) : nullptr;
    if (!song) return;
    // Key types 3 and 4 read the song's entry 0 whatever the room says, and a room difficulty of 3
    // or more falls back to 0 too.
    const int difficulty = m_modes.keyType == 3 || m_modes.keyType == 4 ? 0 : (room->difficulty < 3 ? room->difficulty : 0);
    m_song.songLevel = song->GetLevel(difficulty);
    m_song.songSeconds = static_cast<int32_t>(song->GetLength(difficulty));
    if (m_screen.musicname) m_screen.musicname->SetText(song->GetTitle());
    if (m_screen.musiclev) m_screen.musiclev->SetTextF("%d", m_song.songLevel);
    // The dashes hold the place of the time left until phase 5 fills it in; a song of 185 seconds
    // reads "3 : 05" on the right.
    if (m_screen.musictime)
        m_screen.musictime->SetTextF("-- : --    %d : %02d", m_song.songSeconds / 60, m_song.songSeconds % 60);
}

// One frame of the play. Phases 0 to 3 return early with only their own work, 4 waits for the
// music, 5 is the dance, 6 the time after the song, and 7 stops the steps below. A phase may
// change in mid-frame, and the later blocks then already see the new value.
void CStateGameplay::UpdateNormalMode() {
    if (m_modes.roomType == 2) StepMonsterHousekeeping();
    StepSongInfoReveal();
    if (m_nPhase == 0) {
        StepLoadingPhase();
        return;
    }
    if (m_nPhase == 1) {
        // The ready message goes out once, because the phase moves to 2 in the same step.
        if (m_song.peerDataReady) {
            m_nPhase = 2;
            SendPlayReady();
        }
        ShowLoadingPicture(0, 1, 8);
        return;
    }
    if (m_nPhase == 7) return;
    // Runs before the stage and the dancers: while a dialog is open it returns true and the rest
    // of the frame is skipped.
    if (StepDialogHandOver()) return;
    StepExpressions();
    if (m_pStage) m_pStage->Update();
    for (CDancer* dancer : m_dancers)
        if (dancer) {
            dancer->UpdateHandTrails();
            dancer->UpdateEffects();
        }
    if (m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING) {
        // The closing time is stamped only on the first frame of a playback; later frames just
        // step it.
        if (!m_song.closingStarted) {
            m_song.closingStarted = 1;
            m_song.closingTime = NormalModeLocalTime();
            m_playback.state = 3;
        }
        StepPlayback();
        // Phase 5 never survives to the block below during a playback, so the live segment, energy
        // and leader steps are skipped and StepSongOver runs instead.
        if (m_nPhase == 5) m_nPhase = 6;
    }
    if (m_nPhase == 2) {
        ShowLoadingPicture(0, 1, 8);
        return;
    }
    if (m_nPhase == 3) {
        // Before the start only the tail runs; so does it on the frame that starts the notes.
        const uint32_t now = GameTimeNow();
        // Compares the clocks across a wrap. With now 10 ms past the start, 10 is less than 2^32 -
        // 10 and the start has passed; 10 ms early the sides swap. The exact start tick still
        // counts as before.
        const bool before = !(now - m_song.startTime < m_song.startTime - now);
        if (m_modes.roomType == 2) StartMonsterIntroCameras();
        // HoldMonsterIntro is asked only after the start time has passed; while it holds, the tail
        // below still runs.
        if (!before && !(m_modes.roomType == 2 && HoldMonsterIntro())) {
            StepIntro();
            // The intro is still waiting, so the frame ends here without the tail.
            if (m_nPhase == 3) return;
        }
        StepFadeHandOver();
        StepVoiceCues();
        return;
    }
    // StartDancing sets phase 5, so the block below runs in this same frame.
    if (m_nPhase == 4 && m_song.musicBegun) StartDancing();
    if (m_nPhase == 5) {
        if (m_song.zantuStartPending) {
            m_song.zantuStartPending = 0;
            // The start of the dance on the local clock, from which key type 6 works out its time
            // left.
            m_song.zantuStart = NormalModeLocalTime();
        }
        if (!m_bIsSpectator && m_modes.playMode != 5) {
            if (m_modes.keyType == 3) StepMoveUpGauge();
            else if (m_modes.subMode == 1) StepEnergy();
        }
        if (!m_bIsSpectator) StepLifeBars();
        // The reports run until the result opens; the finish motions hold the stage once the
        // song has ended.
        StepSegments();
        if (m_modes.roomType == 2) StepMonsterRoutine();
        // The leader stays as it was once the song's end has been handled.
        if (!m_song.songEndHandled) {
            if (CRoomInfo::Instance() && CRoomInfo::Instance()->teamLayout) UpdateLeaderTeams();
            else UpdateLeaderSolo();
        }
        if (m_screen.musictime && m_song.songSeconds > 0) {
            const CSoundPlayer* sound = CSoundPlayer::Instance();
            int32_t left = sound ? sound->GetMusicRemaining() : 0;
            if (m_modes.keyType == 6) {
                // Key type 6 counts on the clock instead of asking the sound player: 61 seconds
                // into a song of 180 leaves 119, shown as "1 : 59". Past the end the full length
                // is shown rather than a negative time.
                left = m_song.songSeconds - static_cast<int32_t>((NormalModeLocalTime() - m_song.zantuStart) / 1000);
                if (left < 0) left = m_song.songSeconds;
            }
            m_screen.musictime->SetTextF("%d : %02d    %d : %02d", left / 60, left % 60, m_song.songSeconds / 60,
                                         m_song.songSeconds % 60);
        }
    }
    if (m_nPhase >= 4 && m_pNoteMgr) {
        m_pNoteMgr->Update(1);
        CNewNote* note = m_pNoteMgr->Note();
        // Read after the engine's update, so that the judgments of this frame are included.
        m_song.noteCount = note->JudgeBook().m_judgeCounts[0] + note->JudgeBook().m_judgeCounts[1];
        m_score.noteCombo = note->JudgeBook().m_combo;
        // Holds for as long as the engine stays in state 5, so UpdateSongEnd is called on each
        // such frame, not once.
        if (note->m_state == 5) {
            UpdateSongEnd();
            if (m_modes.roomType == 2)
                if (Ctl2D::CCtlBase* panel = FindControl("WinMonsterHp")) panel->Show(false);
            if (m_modes.roomType == 3 && m_pOwnDancer) CheckAngelChallenges();
        }
        UpdateModeSteps();
    }
    StepDrumSpecial();
    StepItemEffects();
    if (m_song.closingPhase) UpdateFinishMotions();
    // Checked after the song-end steps, so a move to phase 6 made earlier in the frame takes
    // effect at once.
    if (m_nPhase == 6) StepSongOver();
    StepFadeHandOver();
    StepVoiceCues();
}

// The intro on the game clock; the notes start when the mode's intro has run.
void CStateGameplay::StepIntro() {
    // Called only once the start time has passed, so the difference cannot wrap. Each early return
    // below leaves phase 3 in place and the method is tried again next frame.
    const uint32_t t = GameTimeNow() - m_song.startTime;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->familyRoomFlag && t < 3000) return;
    if ((m_modes.subMode == 1 || m_modes.roomType == 4) && t < 800) return;
    // Sub mode 1 shows its energy intro from 800 to 6200 ms; a spectator waits just as long but
    // sees none of it.
    if (m_modes.subMode == 1 && t < 6200) {
        if (!m_bIsSpectator) StepEnergyIntro();
        return;
    }
    if (m_modes.subMode == 1) EndEnergyIntro();
    if (m_modes.keyType == 3 && !m_bIsSpectator && !m_pGauge) MakeMoveUpGauge();
    NormalModeShow(m_screen.myscore, true);
    // Set before the note engine is looked up, so the intro ends even without one. From here the
    // method is not called again, which makes everything below run once.
    m_nPhase = 4;
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!note) return;
    // A spectator's engine only shows the notes.
    if (m_bIsSpectator) note->SetWatchOnly(true);
    note->StartPlay(0, NormalModeLocalTime());
    BindJudgeEvents();
    RunNoteLaneEffects(true);
    if (m_modes.playMode == 8) {
        // The gem battle starts with one garbage gem a row; the board goes out at once.
        note->Gems().InitRows();
        OnBubbleBoard(-1);
    }
    // The life bar belongs to sub mode 0 only, and even there not to play mode 1, key type 6 or
    // room type 2. Room types 1 to 3 go without the full mark.
    if (m_modes.subMode == 0 && m_modes.playMode != 1 && m_modes.keyType != 6 && m_modes.roomType != 2) {
        NormalModeShow(m_screen.myhp_progress, true);
        NormalModeShow(m_screen.HpEft_Progress, true);
        NormalModeShow(m_screen.MyHpBack, true);
        if (m_modes.roomType < 1 || m_modes.roomType > 3) NormalModeShow(m_screen.MyFullHp, true);
    }
    // Takes back part of the block above: key type 3 keeps myhp_progress and MyHpBack but loses
    // the effect bar and the full mark.
    if (m_modes.keyType == 3) {
        NormalModeShow(m_screen.HpEft_Progress, false);
        NormalModeShow(m_screen.MyFullHp, false);
    }
    // The mode's start transition; its end arms the song information.
    CRoomInfo* mutableRoom = CRoomInfo::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Only one transition is played, and the family battle comes first. Both its flags are cleared
    // as it starts, which also lifts the 3000 ms hold at the top of this method. If its animation
    // is missing, the next mode in line gets its turn.
    if (m_modes.familyBattle && ui && ui->FindAnimation("TransFamilyBattle2")) {
        m_modes.familyBattle = 0;
        if (mutableRoom) mutableRoom->familyRoomFlag = 0;
        lobby::RestartEffect("TransFamilyBattle2");
    } else if (m_modes.subMode == 1) {
        lobby::RestartEffect("TransShowTime2");
    } else if (m_modes.roomType == 4) {
        lobby::RestartEffect("TransRavAdiz2");
    } else if (m_modes.playMode == 5) {
        lobby::RestartEffect("TransItemBattle2");
    }
    // A second, separate choice: the banner plays in addition to a transition started above. Key
    // type 4 wins over 5, then play mode 8, then key type 6.
    const char* banner = m_modes.keyType == 4 ? "TransDrum2" : m_modes.keyType == 5 ? "TransSixkey2"
                         : m_modes.playMode == 8 ? "TransBubble2" : m_modes.keyType == 6 ? "TransVRMkey2" : nullptr;
    if (banner && ui) {
        const CUIEffect* effect = ui->FindAnimation(banner);
        // A banner that is already running is left alone rather than thrown back to its beginning.
        if (effect && !effect->IsRunning()) lobby::RestartEffect(banner);
    }
}

// The first beat: every dancer takes the current segment of the routine.
void CStateGameplay::StartDancing() {
    m_nPhase = 5;
    // The segment clock starts with the dance, so the first change comes one whole interval later.
    m_dwSegmentStart = NormalModeLocalTime();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->ownSeat < SEATS) PlayKeySevenOpening();
    if (m_modes.roomType == 2) StartMonsterDance();
    if (!m_pRoutine) return;
    // Read once before the loop, so that all dancers take the same segment and length. Slots
    // without a dancer are skipped.
    const DanceSegment* segment = m_pRoutine->GetSegment(m_nSegmentIndex);
    const float seconds = m_pRoutine->GetSegmentDuration(m_nSegmentIndex);
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
        if (CDancer* dancer = m_dancers[static_cast<size_t>(slot)]) {
            dancer->SetRoutine(segment, seconds);
            dancer->StepRoutine();
        }
}

// A new routine segment every segment interval; the first change stamps the replay's music start.
void CStateGameplay::StepSegments() {
    const uint32_t now = NormalModeLocalTime();
    // An interval of 0 turns the segments off. The unsigned difference holds across a clock wrap.
    if (m_nSegmentInterval == 0 || now - m_dwSegmentStart < m_nSegmentInterval) return;
    // After the song no segment past the routine's end is reported.
    if (m_song.songEndHandled && (!m_pRoutine || m_nSegmentIndex >= m_pRoutine->GetSegmentCount())) return;
    // Counts from the frame that noticed the change, not from the exact due time: with an interval
    // of 2000, a frame at 2016 puts the next change at 4016.
    m_dwSegmentStart = now;
    // Spectators leave the flag pending, so neither the time nor the replay value is set for them.
    if (m_nFirstBeatPending && !m_bIsSpectator) {
        m_song.firstSegmentTime = now;
        if (m_pReplay) m_pReplay->SetFirstValue(now - m_dwInitTime);
        m_nFirstBeatPending = 0;
    }
    // The bonus belongs to a single segment, so it is emptied before the new one is stepped.
    m_song.segmentBonus = 0;
    StepSegment();
}

void CStateGameplay::StepLifeBars() {
    if (m_modes.subMode != 0 || m_modes.keyType == 3 || m_modes.keyType == 4 || m_modes.keyType == 6) return;
    if (!m_pOwnDancer) return;
    const int32_t hp = m_pOwnDancer->life;
    Ctl2D::CCtlProgressBar* bar = m_screen.myhp_progress;
    // Room type 2 and play mode 1 do not have the bar moved here, although the life is still read
    // for the full mark.
    if (bar && m_modes.roomType != 2 && m_modes.playMode != 1) bar->SetPos(hp);
    // The mark needs at least 1000 life, and it goes out again as soon as the life drops to 999.
    if (m_modes.roomType < 1 || m_modes.roomType > 3) NormalModeShow(m_screen.MyFullHp, hp > 999);
}

// Runs in every phase, since UpdateNormalMode calls it before it looks at the phase. Each way to
// the reveal clears its own armed flag, so one arming gives one reveal.
void CStateGameplay::StepSongInfoReveal() {
    GameplayScreen& s = m_screen;
    if (!s.s_musiclevel) return;
    const bool shown = s.s_musiclevel->IsShown();
    bool reveal = false;
    if (m_modes.subMode == 1) {
        reveal = m_song.revealArmed && NormalModeAtRest("TransShowTime2");
        if (reveal) m_song.revealArmed = 0;
    } else if (m_modes.roomType == 4) {
        reveal = m_song.revealArmed && NormalModeAtRest("TransRavAdiz2");
        if (reveal) m_song.revealArmed = 0;
    } else if (!shown && m_song.revealArmedAlt && (m_modes.roomType != 1 || NormalModeAtRest("TransDegreeLogo7"))) {
        // Other modes use a flag of their own and need the labels still hidden; room type 1 also
        // waits for its logo animation to rest.
        reveal = true;
        m_song.revealArmedAlt = 0;
    }
    const uint32_t now = NormalModeLocalTime();
    if (reveal) {
        NormalModeShow(s.s_musicname, true);
        NormalModeShow(s.s_musiclevel, true);
        NormalModeShow(s.s_musicbpm, true);
        lobby::RestartEffect("Start1");
        m_song.revealTime = now;
        m_song.start2Pending = 1;
    }
    // Both conditions must hold: Start1 has come to rest and more than 4000 ms have passed. On the
    // frame of the reveal the difference is 0, so Start2 can never begin together with Start1.
    if (m_song.start2Pending && NormalModeAtRest("Start1") && now - m_song.revealTime > 4000) {
        lobby::RestartEffect("Start2");
        m_song.start2Pending = 0;
    }
}

// Repeats on each frame of phase 6, so only the pet sound needs a latch; the rest sets the same
// values again.
void CStateGameplay::StepSongOver() {
    if (m_screen.musictime)
        m_screen.musictime->SetTextF("%d : %02d    %d : %02d", m_song.songSeconds / 60, m_song.songSeconds % 60,
                                     m_song.songSeconds / 60, m_song.songSeconds % 60);
    if (m_modes.roomType == 4) {
        StopLeanEffects();
        HideControl("Key_shift");
    }
    NormalModeShow(m_screen.PetShow, false);
    if (!m_song.petSoundPlayed) {
        // Latched before the pet is looked up, so a player without one is not checked again on
        // later frames.
        m_song.petSoundPlayed = 1;
        const CRoomInfo* room = CRoomInfo::Instance();
        const CPlayerInfo* own = room && room->ownSeat < SEATS ? room->seatPlayers[room->ownSeat] : nullptr;
        if (own && own->currentPet && !m_bIsSpectator)
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(142);
    }
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetStickyKeysOff(false);
    if (m_modes.keyType == 6 || RingRoomCondition()) NormalModeShow(m_screen.ZTM_RING, false);
}

void CStateGameplay::StepVoiceCues() {
    const uint32_t seconds = (NormalModeLocalTime() - m_song.songStartTime) / 1000;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The cue fires in the first whole second after its time: a value of 35 plays at 36. Setting
    // it to 0 then fails the test for more than 20, so it plays once; a value of 20 or less never
    // plays.
    if (m_song.cheerTime1 > 20 && static_cast<uint32_t>(m_song.cheerTime1) < seconds) {
        if (sound) sound->PlayEffect(53);
        m_song.cheerTime1 = 0;
    }
    if (m_song.cheerTime2 > 40 && static_cast<uint32_t>(m_song.cheerTime2) < seconds) {
        if (sound) sound->PlayEffect(53);
        m_song.cheerTime2 = 0;
    }
}

// The result and partner dialogs run the end of the play; true while one of them holds the frame.
bool CStateGameplay::StepDialogHandOver() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A closed dialog is not enough: the switch waits until the fade has fully covered the screen.
    const bool black = ui && ui->IsFading() && ui->IsFadedOut();
    if (m_pPartnerDlg) {
        m_pPartnerDlg->Process();
        if (!m_pPartnerDlg->IsClosed() || !black) return true;
        // Only the partner game dialog names the state to go to; with any other, the value already
        // set is used, or the room if there is none.
        if (const auto* game = dynamic_cast<const CPartnerGameDlg*>(m_pPartnerDlg)) m_nNextState = game->GetNextState();
        if (m_nNextState < 0) m_nNextState = ROOM_STATE;
        RequestNextState();
        delete m_pPartnerDlg;
        m_pPartnerDlg = nullptr;
        m_song.songEndHandled = 1;
        return true;
    }
    if (!m_pResultDlg) return false;
    // This dialog belongs to m_resultOwner, so it is stepped there and must not reach the delete
    // below.
    if (m_pResultDlg == m_resultOwner.Dialog()) return StepResultOwner();
    m_pResultDlg->Process();
    if (!m_pResultDlg->IsClosed() || !black) return true;
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_nNextState < 0) m_nNextState = ROOM_STATE;
    if (m_modes.roomType == 3) m_nNextState = HALL_STATE;
    // The first leave of a room goes to the hall whatever was chosen above. The flag is kept in
    // the room, so the detour is taken once.
    if (room && !room->firstLeaveFlag) {
        room->firstLeaveFlag = 1;
        m_nNextState = HALL_STATE;
    }
    RequestNextState();
    delete m_pResultDlg;
    m_pResultDlg = nullptr;
    m_song.songEndHandled = 0;
    return true;
}

void CStateGameplay::StepFadeHandOver() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A result ceremony takes the switch over: its closing step requests the state.
    if (m_prizes.packetCeremony || m_prizes.angelCeremony) return;
    // The screen stays black for several frames, and m_bLeaveRequested keeps the request to the
    // first of them. A negative next state means that nothing has asked to leave yet.
    if (m_modes.partnerGame || !ui || !ui->IsFading() || !ui->IsFadedOut() || m_nNextState < 0 || m_bLeaveRequested) return;
    m_bLeaveRequested = 1;
    if (m_modes.roomType == 3) m_nNextState = HALL_STATE;
    RequestNextState();
}
