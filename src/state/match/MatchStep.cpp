// The frame of the match: loading, the round data, the wait for the round notice, the countdown on
// the game clock, the round's notes and dance segment by segment, the end of each round, the
// result dialog with the match's record played back behind it, and the hand-over.
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/match/MatchTables.h"
#include "state/play/GameplaySong.h"
#include "state/match/StateGameplayMatch.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"

namespace {

// Yields 0 while the instance manager or its clock is missing, so differences between two readings
// mean something only once both exist.
uint32_t MatchStepLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

void MatchStepShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

}  // namespace

// Nonzero means keep waiting; StepLoading moves on at the first 0.
int CStateGameplayMatch::WaitLoading() { return m_bLoaderStarted ? 0 : 1; }

// Runs one frame according to m_nPhase, whose order is not numeric: 1 loads, 0 collects round
// data, 2 keeps the loading picture up, 3 counts down, 4 waits for the music, 5 plays, 6 shows the
// recorded playback and 7 ends all work. Several steps change the phase themselves, so it is
// tested again after them and one frame can pass through more than one phase.
void CStateGameplayMatch::MainStep() {
    if (m_nPhase == 7) return;
    StepSongIntro();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    StepNameTags();
    if (m_nPhase > 3 && !m_resultOwner.Dialog())
        if (CInstanceMgr* instances = CInstanceMgr::Instance()) instances->SendTimeSample();
    // StepLoading sets phase 0 when it is done, and the same frame then goes on into
    // StepRoundData.
    if (m_nPhase == 1) {
        StepLoading();
        if (m_nPhase == 1) return;
    }
    if (m_nPhase == 0) {
        StepRoundData();
        return;
    }
    if (StepResultDialog()) return;
    StepExpressionBubbles();
    if (m_pStage) m_pStage->Update();
    // Behind the result the recorded players dance: their trails and effects follow them.
    const bool playback = m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING;
    for (CDancer* dancer : playback ? m_dancersBySeat : m_dancers)
        if (dancer) {
            dancer->UpdateHandTrails();
            dancer->UpdateEffects();
        }
    UpdateFinishSequence();
    // Uses the playback flag taken earlier in the frame, so dancers, phase and ranking agree even
    // if the record stops meanwhile. Leaving phase 5 here makes StepPlaying return before its life
    // bar and segment reports.
    if (playback) {
        UpdateRecordedPlayback();
        if (m_nPhase == 5) m_nPhase = 6;
    }
    StepArrowMarker();
    if (m_nPhase == 2) {
        ShowLoadingPicture(0, 1, 4);
        return;
    }
    // A countdown that ends sets phase 4, so StepPlaying already runs in this frame.
    if (m_nPhase == 3) StepCountdown();
    if (m_nPhase >= 4 && m_nPhase <= 6) {
        StepPlaying();
        if (m_nPhase == 7) return;
    }
    if (m_nPhase == 6) {
        // Both halves show the remaining time here, while StepPlaying puts the song length in the
        // second. 125 seconds read as "2 : 05".
        if (m_screen.musictime) {
            const CSoundPlayer* sound = CSoundPlayer::Instance();
            const int left = sound ? sound->GetMusicRemaining() : 0;
            m_screen.musictime->SetTextF("%d : %02d    %d : %02d", left / 60, left % 60, left / 60, left % 60);
        }
        for (C3DEft& effect : m_releaseEffects) effect.Stop();
        if (m_byShowTime == 1) MatchStepShow(FindControl("space"), false);
        if (m_nPlayMode == 5) MatchStepShow(m_items.itemAvatar, false);
    }
    // Ranking, knockouts, leader and follow camera belong to the live match and rest while the
    // record plays.
    if (!playback) {
        UpdateRanking();
        CheckKnockouts();
        const CRoomInfo* room = CRoomInfo::Instance();
        if (room && room->teamLayout != 0)
            UpdateLeaderTeams();
        else
            UpdateLeader();
        StepFollowCamera();
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The state change waits for a finished fade. m_bLeaveRequested lets the request go out once,
    // not on every later frame; StepResultDialog sets the same flag because the dialog's owner has
    // already asked.
    if (ui && ui->IsFading() && ui->IsFadedOut() && m_nNextState >= 0 && !m_bLeaveRequested) {
        m_bLeaveRequested = 1;
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
    }
}

void CStateGameplayMatch::StepLoading() {
    ShowLoadingPicture(0, 1, 4);
    if (WaitLoading() != 0) return;
    m_nPhase = 0;
    // Managers and routines of an earlier load are dropped before the request goes out, so its
    // answer meets fresh objects. The start time is what StepRoundData measures its timeout from.
    for (auto& notes : m_noteMgrs) notes = std::make_unique<CNoteMgr>();
    for (auto& routine : m_routines) routine.reset();
    m_dwPhase0Start = MatchStepLocalNow();
    SendMusicDataRequest();
}

void CStateGameplayMatch::StepRoundData() {
    ShowLoadingPicture(0, 1, 4);
    const uint32_t now = MatchStepLocalNow();
    // Two waits share this branch and one timer: first for all rounds to arrive, then, with
    // m_bAllRoundsLoaded set, for the round notice. The unsigned difference stays right when the
    // clock wraps.
    if (m_byRoundsReceived < ROUNDS || m_bAllRoundsLoaded) {
        // The server owes the match its data and its round notice; without them the player goes
        // back to the room rather than looking at the loading picture for ever.
        if (now - m_dwPhase0Start >= PHASE0_TIMEOUT_MS) ReturnToRoom("比赛数据等待超时，返回房间");
        return;
    }
    // Setting the flag makes this block run once, and restarting the timer gives the second wait
    // its full timeout. In key mode 2 the inputs go out ahead of the loaded message.
    m_bAllRoundsLoaded = 1;
    m_dwPhase0Start = now;
    if (m_byKeyMode == 2) SendRoundInputs();
    SendToServer(CMsg(MSG_MATCH_LOADED_REQ), 1);
}

// The reversed notes each round's engine drew at its chart's load, rounds 0 to 4 in order: the
// server hands every player the same blocks back (4069).
void CStateGameplayMatch::SendRoundInputs() {
    CMsg inputs(MSG_STAGE_INPUT_REQ);
    for (const auto& notes : m_noteMgrs) {
        CNewNote::ReverseBlock block;
        // A round without a manager still writes a whole block of end marks, so the blocks after
        // it keep their place in the message.
        block.fill(CNewNote::REVERSE_BLOCK_END);
        if (notes) block = notes->Note()->ReverseExchangeBlock();
        for (uint16_t value : block) CMsgWriteU16(inputs, value);
    }
    SendToServer(inputs, 1);
}

// The result dialog runs on while the record plays behind it; once it has gone, its owner has
// asked for the next state.
bool CStateGameplayMatch::StepResultDialog() {
    if (!m_resultOwner.Dialog()) return false;
    // A spectator passes no record. Until STEP_DONE the method returns false, which lets MainStep
    // go on drawing the match behind the dialog.
    const CStatisticOwner::Step step = m_resultOwner.Process(m_bIsSpectator ? nullptr : m_pReplay);
    if (step != CStatisticOwner::STEP_DONE) return false;
    m_nSongEndHandled = 0;
    m_bLeaveRequested = 1;
    m_nPhase = 7;
    return true;
}

void CStateGameplayMatch::StepCountdown() {
    // Must come before the subtraction below: ahead of the start time, the unsigned difference
    // would wrap to a huge elapsed value.
    if (!MatchCountdownBegun(GameTimeNow(), m_dwPlayStartTime)) return;
    const uint32_t elapsed = GameTimeNow() - m_dwPlayStartTime;
    // Each intro holds the round back by returning true, and the gauge intro gets its turn only
    // after the item intro lets go.
    if (StepItemIntro(elapsed)) return;
    if (m_byShowTime == 1 && StepGaugeIntro(elapsed)) return;
    StartRound();
}

void CStateGameplayMatch::StartRound() {
    if (m_nPlayMode == 5) {
        if (!m_bIsSpectator) MatchStepShow(FindControl("winitemgame"), true);
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            if (CUIEffect* banner = ui->FindAnimation("TransItemBattle2")) banner->Restart();
    }
    if (m_byShowTime == 1)
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            for (const char* name : {"TransShowTime2", "Cirwin1", "Cirwin2"})
                if (CUIEffect* effect = ui->FindAnimation(name)) effect->Restart();
    // Set before the checks below, so the countdown does not start the round a second time.
    m_nPhase = 4;
    CNoteMgr* notes = GetRoundNoteMgr();
    const CDanceRoutine* routine = GetRoundRoutine();
    const CSongEntry* song = RoundSong(m_byCurrentRound);
    if (!notes || !routine || !song) {
        ReturnToRoom("比赛第" + std::to_string(m_byCurrentRound + 1) + "轮无法开始");
        return;
    }
    CNewNote* note = notes->Note();
    // A spectator's round engine only shows the notes.
    if (m_bIsSpectator) note->SetWatchOnly(true);
    note->ShowBanner2(m_byCurrentRound);
    // The combo runs on from round to round. It has to be put into the judge book as well, because
    // StepPlaying copies m_combo back into m_nCombo every frame.
    note->JudgeBook().m_combo = m_nCarriedCombo;
    m_nCombo = m_nCarriedCombo;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->OpenMusic(("music\\" + song->GetMusicFile()).c_str());
    note->StartPlay(0, MatchStepLocalNow());
    if (m_byCurrentRound > 0) RestartSongIntro();
    // The listeners capture this, so they must not be called once this state is gone. They are
    // appended, so a second start on the same engine would report each judgement twice.
    if (CNoteLaneJudge* judge = note->LaneJudge())
        judge->m_listeners.push_back([this](int32_t, int32_t grade) { OnJudgement(grade); });
    note->m_onMusicStart.push_back([this](int32_t, CNewNote*) { OnMusicStart(); });
    // Item notes hand their mark to the item battle.
    if (m_nPlayMode == 5) {
        note->JudgeBook().m_chargeLists[0].push_back([this](uint32_t* mark) {
            if (mark) OnItemNoteHit(*mark);
        });
        const CUserSettings* settings = CUserSettings::Instance();
        if (settings && settings->GetViewMode() == 1) MatchStepShow(m_items.timeBack1, true);
    }
    if (m_byCurrentRound == 0 && m_byShowTime != 1 && !m_bIsSpectator) {
        GameplayScreen& s = m_screen;
        MatchStepShow(s.myhp_progress, true);
        MatchStepShow(s.HpEft_Progress, true);
        MatchStepShow(s.MyFullHp, true);
        MatchStepShow(s.MyHpBack, true);
    }
    // Turns routine units into milliseconds: 120 seconds, 60 measures and a routine value of 4
    // give 120000 / 240 = 500 ms, so a segment of 8 units lasts 4000 ms. A result of 0 makes the
    // segment length 0, which turns the segment reports off in StepPlaying.
    m_nMsPerUnit = MatchMsPerUnit(note->GetSongTime(), note->GetMeasureCount(), routine->GetRoutineValue());
    m_nSegmentLength = routine->GetSegmentValue(m_nSegmentIndex) * static_cast<uint32_t>(m_nMsPerUnit);
    OnRoundStarted();
}

void CStateGameplayMatch::StepPlaying() {
    CNoteMgr* notes = GetRoundNoteMgr();
    if (!notes) return;
    notes->Update(m_bIsSpectator ? 0 : 1);
    CNewNote* note = notes->Note();
    m_nCombo = note->JudgeBook().m_combo;
    if (note->m_state == 5) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
        // Rounds 0 to 3 of a running match report their end once, guarded by m_bRoundEndSent, and
        // then wait here frame after frame. Round 4, or a match already over, goes on to
        // OnSongFinished.
        if (!m_bMatchOver && m_byCurrentRound <= 3) {
            if (!m_bRoundEndSent) {
                m_bRoundEndSent = 1;
                SendToServer(CMsg(MSG_PLAY_LOADED_REQ), 0);
                OnRoundSongEnded();
            }
            return;
        }
        OnSongFinished();
        // The song is over: no more segments are reported.
        return;
    }
    const CDanceRoutine* routine = GetRoundRoutine();
    const uint32_t now = MatchStepLocalNow();
    // The segment timer and the dance start with the music, not with StartRound, so a slow music
    // start does not shorten the first segment.
    if (m_nPhase == 4) {
        if (!m_nMusicStarted) return;
        if (m_pReplay) {
            m_pReplay->NextSegment(m_byCurrentRound, static_cast<int32_t>(m_roundMusicIds[m_byCurrentRound]));
            m_pReplay->AddEvent(GetPlayTime(), -1, 4, 0, 0, 0, -1);
        }
        m_nPhase = 5;
        m_dwSegmentTimer = now;
        if (routine)
            for (int p = 0; p < m_nDancerCount && p < SEATS; ++p)
                if (CDancer* dancer = m_dancers[static_cast<size_t>(p)]) {
                    dancer->SetRoutine(routine->GetSegment(m_nSegmentIndex), routine->GetSegmentDuration(m_nSegmentIndex));
                    dancer->StepRoutine();
                }
        return;
    }
    if (m_nPhase != 5) return;
    GameplayShrinkSmallPlayers(m_dancers, m_seatToPlayer);
    if (!m_bIsSpectator) StepLifeBar();
    StepShowTime();
    StepItemTimers();
    // Without the length test a length of 0 would send a report every frame. The timer restarts at
    // now, so a late frame moves the later segments too: with 4000 ms, a report at 4016 puts the
    // next at 8016 or after.
    if (m_nSegmentLength > 0 && now - m_dwSegmentTimer >= m_nSegmentLength) {
        m_dwSegmentTimer = now;
        // The record takes the play time of the first report; the flag is cleared even when there
        // is no record.
        if (!m_bIsSpectator && m_bFirstReportPending) {
            if (m_pReplay) m_pReplay->SetFirstValue(GetPlayTime());
            m_bFirstReportPending = 0;
        }
        SendSegmentScore();
    }
    if (m_screen.musictime) {
        const CSoundPlayer* sound = CSoundPlayer::Instance();
        const int left = sound ? sound->GetMusicRemaining() : 0;
        const int seconds = m_nSongSeconds;
        m_screen.musictime->SetTextF("%d : %02d    %d : %02d", left / 60, left % 60, seconds / 60, seconds % 60);
    }
}

void CStateGameplayMatch::StepLifeBar() {
    // Show time mode has no life bar, and StartRound leaves it hidden there as well.
    if (m_byShowTime == 1 || !m_pOwnDancer) return;
    const int32_t life = m_pOwnDancer->life;
    GameplayScreen& s = m_screen;
    if (s.myhp_progress) s.myhp_progress->SetPos(life);
    // The end effect rides on the end of the fill; knocked out, it goes.
    if (life <= LIFE_OUT) MatchStepShow(s.HpEft_Progress, false);
    else if (s.myhp_progress && s.HpEft_Progress) GameplayPlaceLifeEnd(*s.myhp_progress, *s.HpEft_Progress, life);
    MatchStepShow(s.MyFullHp, life >= 1000);
}
