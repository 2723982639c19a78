// The server's messages during the match and the reactions to each judged own note. Every index
// a message carries is checked before use; a message that fails the check is dropped with a
// warning.
#include <utility>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "SoundClip.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayScore.h"
#include "state/play/GameplaySongResult.h"
#include "state/SharedReplies.h"
#include "state/match/MatchTables.h"
#include "state/match/StateGameplayMatch.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"
#include "dialog/result/ResultRow.h"

namespace {

// Turns the server's match messages into changes of the match state, and judged own notes into
// counters, effects and requests. OnMessage picks a handler by message id; the start of a match
// runs through m_nPhase, which OnRoundNtf moves from 0 to 2 and OnGameOverNtf from 2 to 3.
// Messages name seats while dancers are stored by player index, and m_seatToPlayer links the two.
// OnJudgement is the entry for a judged note: it updates the combo and hands on to ReactNormal or
// ReactShowTime, which share ReactComboOrBreak and ReactMiss. What the own player earns is shown
// at once and sent, so the notices about it skip the own dancer.
uint32_t MatchMsgLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

void MatchMsgDrop(const char* what) { LOG_WARNING("CStateGameplayMatch::OnMessage", what); }

// The stage contest's segment result: seat, segment, time, score, life and the grade-4 counter
// (not used), 19 bytes; the plain form's other counters are not sent.
bool MatchMsgReadStageSegment(CMsg& msg, GameplaySegmentResult& out) {
    if (msg.GetRemaining() != 19) return false;
    GameplaySegmentResult r;
    GameplayReadSegmentHead(msg, r);
    CMsgReadU16(msg, r.counts[0]);
    // The time later becomes the length of a dance segment, so an infinite, undefined or negative
    // one is refused. The caller's result is written only after this test and stays untouched on
    // failure.
    if (msg.IsBad() || !std::isfinite(r.seconds) || r.seconds < 0) return false;
    out = r;
    return true;
}

// The warning voice sounds when the own life falls from this value or above to below it.
constexpr int32_t kMatchLowLife = 100;
// More than this has to pass before the warning may sound again.
constexpr uint32_t kMatchVoiceGapMs = 30000;

}  // namespace

void CStateGameplayMatch::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_TIME_SAMPLE_ACK:
            if (m_nPhase > 3 && !m_resultOwner.Dialog()) OnTimeSampleAck(this, msg);
            break;
        case MSG_FRIEND_LIST_ACK: break;
        case MSG_MUSIC_DATA_ACK: OnMusicDataAck(msg); break;
        case MSG_ROUND_NTF: OnRoundNtf(msg); break;
        case MSG_LEAVE_ROOM_ACK: OnLeaveRoomAck(msg); break;
        case MSG_LEAVE_BC: OnLeaveRoomBc(msg); break;
        case MSG_SEGMENT_SCORE_ACK: OnSegmentScoreAck(msg); break;
        case MSG_SONG_RESULT_NTF: OnSongResultNtf(msg); break;
        case MSG_PLAY_START_NTF: OnPlayStartNtf(msg); break;
        // Despite its name this notice opens the first round: its handler takes the start time and
        // moves the phase from 2 to 3.
        case MSG_GAME_OVER_NTF: OnGameOverNtf(msg); break;
        case MSG_COMBO_EFFECT_NTF: OnComboEffectNtf(msg); break;
        case MSG_PLAY_EXPRESSION_NTF: OnPlayExpressionNtf(msg); break;
        case MSG_PLAY_POSITION_NTF: OnPlayPositionNtf(msg); break;
        case MSG_STAGE_INPUT_NTF: OnStageInputNtf(msg); break;
        case MSG_ITEM_USE_NTF: OnItemUseNtf(msg); break;
        case MSG_ITEM_END_NTF: OnItemEndNtf(msg); break;
        case MSG_ITEM_ACTS_NTF: OnItemActsNtf(msg); break;
        case MSG_CHALLENGE_TASK_NTF: ShowChallengeTaskText(msg); break;
        default: break;
    }
    // The open result dialog hears every message too (the match items, the channel exit).
    if (m_resultOwner.Dialog()) {
        // The dialog gets the message after the handler above, so it meets a match state that is
        // already up to date.
        msg.Clear();
        m_resultOwner.Forward(msg);
    }
}

void CStateGameplayMatch::OnRoundNtf(CMsg& msg) {
    if (m_bRoundListKept || m_nPhase != 0) return;
    if (m_byKeyMode == 0 && m_byShowTime != 1) {
        // The entries are read only to prove that the message holds all six, 36 bytes in all;
        // their values are not kept.
        for (int i = 0; i < 6; ++i) {
            uint8_t round = 0, effect = 0;
            uint32_t seconds = 0;
            CMsgReadU8(msg, round);
            CMsgReadU32(msg, seconds);
            CMsgReadU8(msg, effect);
        }
        if (msg.IsBad()) {
            MatchMsgDrop("round notice shorter than its six entries dropped");
            return;
        }
        m_bRoundListKept = 1;
    }
    // OnGameOverNtf accepts the first start time only in phase 2, so the phase is set before the
    // server is told that the client is ready.
    m_nPhase = 2;
    SendToServer(CMsg(MSG_READY_TO_PLAY_REQ), 0);
    SetupRound();
}

void CStateGameplayMatch::OnLeaveRoomAck(CMsg& msg) {
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A refused or unreadable answer closes the message box and leaves the match running.
    if (msg.IsBad() || result != 0) {
        if (ui) ui->CloseMessageBox();
        return;
    }
    m_nNextState = HALL_STATE;
    if (ui) ui->FadeOut(1000);
}

void CStateGameplayMatch::OnLeaveRoomBc(CMsg& msg) {
    if ((m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING) || m_nPhase < 2) return;
    uint8_t member = NONE;
    CMsgReadU8(msg, member);
    if (msg.IsBad() || member >= CRoomInfo::SEAT_COUNT) {
        MatchMsgDrop("leave notice for no member of the room dropped");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    // When the own member leaves, the whole state is changed, so none of the clearing below is
    // done for it.
    if (room && member == room->ownSeat) {
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(17);
        return;
    }
    if (room) {
        room->seatPlayers[member] = nullptr;
        room->seatStates[member] = 0;
    }
    FillLookerNames();
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), member, 1, 0, 0, 0, 0);
    // Members without a dancer, among them those in seats from SEATS on, end here with just their
    // room entry cleared.
    if (member >= SEATS || m_seatToPlayer[member] == NONE || m_nDancerCount <= 0) return;
    // The last dancer takes the place of the one who left.
    const uint8_t p = m_seatToPlayer[member];
    // The indices stay without gaps. With four dancers and index 1 leaving, the count becomes 3,
    // last is 3, dancer 3 moves to index 1, and the seat that pointed at 3 is set to 1 below.
    const uint8_t last = static_cast<uint8_t>(--m_nDancerCount);
    // Called while both indices still name their old dancers; after the move below p would already
    // mean the other one.
    OnDancerLeft(p, last);
    // The own pointer must not outlive the dancer that is deleted next.
    if (m_dancers[p] == m_pOwnDancer) m_pOwnDancer = nullptr;
    delete m_dancers[p];
    m_dancers[p] = nullptr;
    if (p != last) {
        m_dancers[p] = m_dancers[last];
        m_teamOfPlayer[p] = m_teamOfPlayer[last];
        m_dancers[last] = nullptr;
        // m_byOwnPlayer still holds the index from before the move, hence the comparison with last
        // and not with p.
        if (const CDancer* moved = m_dancers[p])
            ShowNameTag(p, moved->name, m_teamOfPlayer[p], m_byOwnPlayer == last);
        m_emotes[p] = std::move(m_emotes[last]);
    }
    HideNameTag(last);
    m_emotes[last] = GameplayEmote{};
    m_routineQueues[last].clear();
    // Otherwise the empty seat would point at the dancer that has moved to index p.
    m_seatToPlayer[member] = NONE;
    for (uint8_t& entry : m_seatToPlayer)
        if (entry == last) entry = p;
    // The own dancer may be the one that moved, so its index and pointer are taken anew from the
    // seat, which does not change.
    if (!m_bIsSpectator && m_byOwnSeat < SEATS) {
        m_byOwnPlayer = m_seatToPlayer[m_byOwnSeat];
        m_pOwnDancer = m_byOwnPlayer < SEATS ? m_dancers[m_byOwnPlayer] : nullptr;
    }
}

void CStateGameplayMatch::OnSegmentScoreAck(CMsg& msg) {
    GameplayResultShape shape;
    shape.subMode = m_byShowTime;
    GameplaySegmentResult r;
    // The stage contest sends a shorter form with its own reader. In both cases the seat is
    // checked before it indexes anything.
    const bool read = m_bStage ? MatchMsgReadStageSegment(msg, r) : GameplayReadSegmentResult(msg, shape, r);
    if (!read || r.seat >= SEATS) {
        MatchMsgDrop("segment result of no seat dropped");
        return;
    }
    const uint8_t seat = r.seat;
    const uint32_t segment = r.segment;
    const float seconds = r.seconds;
    const uint32_t score = static_cast<uint32_t>(r.score);
    const int32_t life = r.life;
    const std::array<uint16_t, 4>& counts = r.counts;
    const uint8_t p = m_seatToPlayer[seat];
    CDancer* dancer = p < SEATS ? m_dancers[p] : nullptr;
    // The stage contest shows no score label, and its own grade-4 count is the client's.
    if (!m_bStage && seat == m_byOwnSeat) {
        if (m_byShowTime == 1) RollShowTimeScore(static_cast<int32_t>(score), r.extra);
        else if (m_screen.myscore) m_screen.myscore->SetNumber(static_cast<int32_t>(score));
    }
    if (dancer && life > LIFE_OUT && !m_bStage) dancer->bestCount += counts[0];
    const CDanceRoutine* routine = GetRoundRoutine();
    const uint32_t segments = routine ? routine->GetSegmentCount() : 0;
    // The test for two segments comes first because the unsigned subtraction would wrap below
    // that. With 10 segments, results 0 to 7 are recorded, as routine segments 2 to 9.
    if (m_pReplay && dancer && segments >= 2 && segment < segments - 2) {
        const CNoteMgr* notes = GetRoundNoteMgr();
        const int32_t step = notes ? notes->Note()->JudgeBook().m_combo : 0;
        ScoreRecord record;
        record.seat = seat;
        record.stepValue = step;
        record.life = dancer->life;
        record.segment = m_byCurrentRound;
        // Results begin at routine segment 2, so the first one also writes a record for segment 1,
        // with the routine's own length, no score and the life from before this result.
        if (segment == 0) {
            record.routineSegment = 1;
            record.length = routine->GetSegmentDuration(1);
            record.score = 0;
            m_pReplay->AddScoreRecord(record);
        }
        record.routineSegment = static_cast<int32_t>(segment + 2);
        record.length = seconds;
        record.score = m_bStage ? 0 : static_cast<int32_t>(score);
        // The server's life of the segment: the own dancer's is the client's and another's is
        // only taken from this result below.
        record.life = life;
        m_pReplay->AddScoreRecord(record);
    }
    if (!dancer) return;
    // The score is stored before the ranking is worked out, and for the own dancer too; only what
    // follows is for the others.
    dancer->score = static_cast<int32_t>(score);
    UpdateRanking();
    if (p == m_byOwnPlayer) return;
    // In show time the life field of the result carries the dancer's power.
    if (m_byShowTime == 1) dancer->power = life;
    else dancer->life = life;
    if (!routine || segment + 2 >= segments) return;
    // The result of segment k times routine segment k + 2 (the report sent the time of that one),
    // on every path: the queued pair plays it too.
    const uint32_t i = m_nSegmentIndex;
    // Compares the timed segment with the one playing. With i at 5, result 3 is for the current
    // segment, which is joined at the time already elapsed; result 2 or lower comes late and is
    // stepped without a seek; result 4 or higher is queued for later.
    if (segment + 2 == i) {
        dancer->SetRoutine(routine->GetSegment(segment + 2), seconds);
        dancer->StepRoutine();
        // Milliseconds since the segment began, turned into seconds: a result that comes 500 ms
        // into the segment starts at 0.5.
        dancer->SeekRoutine(static_cast<float>(MatchMsgLocalNow() - m_dwSegmentTimer) * 0.001f);
        dancer->routinePending = 2;
    } else if (segment + 1 < i) {
        dancer->SetRoutine(routine->GetSegment(segment + 2), seconds);
        dancer->StepRoutine();
        dancer->routinePending = 0;
    } else {
        m_routineQueues[p].push_back({segment + 2, seconds});
        m_routineQueued[p] = 1;
        dancer->routinePending = 1;
    }
}

void CStateGameplayMatch::OnSongResultNtf(CMsg& msg) {
    CStatisticDlg* dialog = m_resultOwner.Dialog();
    // The rows are shown in the dialog and nowhere else, so without one the message is passed
    // over.
    if (!dialog) return;
    SongResultLayout layout;
    layout.playMode = static_cast<uint8_t>(m_nPlayMode == 5 ? 5 : 0);
    layout.subMode = m_byShowTime;
    SongResultMessage result;
    if (!ReadSongResult(msg, layout, result)) {
        MatchMsgDrop("song result that does not read whole dropped");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    dialog->SetExtraValue(static_cast<int32_t>(result.count));
    for (SongResultRecord& record : result.records) {
        // Team, name and gender are taken from the room's player; a record whose seat is empty
        // keeps what was read.
        CPlayerInfo* player = room && record.seat < SEATS ? room->seatPlayers[record.seat] : nullptr;
        if (!player) continue;
        record.team = player->team;
        record.name = player->name;
        record.gender = player->gender;
        if (record.team == NONE) continue;
        // The room's player keeps the new level after the dialog. Players without a team are
        // skipped before this.
        player->level = static_cast<uint16_t>(player->level + record.levelsGained);
    }
    if (m_pReplay) {
        // The event is added before playback starts, so it is part of the record that is played.
        m_pReplay->AddEvent(GetPlayTime(), -1, 7, 0, 0, 0, 0);
        if (!m_bIsSpectator) m_pReplay->StartPlayback();
    }
    // This makes a copy of the records, so it has to come after the loop that fills in team and
    // name.
    const std::vector<SongResultRecord> order =
        m_nPlayMode == 1 ? SongResultFreeOrder(result.records) : SongResultTeamOrder(result.records);
    int row = 0;
    for (const SongResultRecord& record : order) {
        if (record.team == NONE) continue;
        ResultRow shown = SongResultToRow(record, layout.playMode);
        // The row number advances only for records that are shown, so skipped ones leave no gap in
        // the list.
        dialog->ShowResult(shown, row++);
    }
}

void CStateGameplayMatch::OnPlayStartNtf(CMsg& msg) {
    uint32_t start = 0;
    CMsgReadU32(msg, start);
    // Serves the rounds after the first, so it needs a round that can still follow; in the last
    // one the notice is dropped.
    if (msg.IsBad() || m_nPhase < 4 || m_byCurrentRound + 1 >= ROUNDS) {
        MatchMsgDrop("round start out of its place dropped");
        return;
    }
    m_dwPlayStartTime = start;
    if (m_byShowTime == 1)
        if (Ctl2D::CCtlBase* space = FindControl("space")) space->Show(false);
    m_bRoundEndSent = 0;
    ResetRoundDisplay();
    // Lets OnMusicStart start the music again for the coming round; once the match is over the
    // flag stays as it is.
    if (!m_bMatchOver) m_nMusicStarted = 0;
}

void CStateGameplayMatch::OnGameOverNtf(CMsg& msg) {
    uint32_t start = 0;
    CMsgReadU32(msg, start);
    // Accepted once: the phase moves to 3 below, so a repeated notice fails this test.
    if (msg.IsBad() || m_nPhase != 2) {
        MatchMsgDrop("first round start out of its place dropped");
        return;
    }
    m_dwPlayStartTime = start;
    m_nPhase = 3;
    GameplayScreen& s = m_screen;
    if (s.win2) s.win2->Show(true);
    if (m_byShowTime != 1)
        for (Ctl2D::CCtlProgressBar* bar : {s.myhp_progress, s.HpEft_Progress})
            if (bar) bar->SetPos(1000);
    for (size_t i = 0; i < SEATS; ++i) {
        // The casts skip a control that is missing or of another class, so a screen without these
        // labels still starts the round.
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[i])) nick->SetText("");
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[i])) score->SetText("");
        if (s.hp_progress[i]) s.hp_progress[i]->Show(false);
    }
    if (g_pCameraMgr) {
        // The stage contest frames up to three dancers closer, then its own list.
        if (m_bStage) {
            g_pCameraMgr->LoadCameras(m_nDancerCount <= 3 ? 38 : 39);
            g_pCameraMgr->LoadCameras(74);
        } else {
            g_pCameraMgr->LoadCameras(75);
        }
        g_pCameraMgr->PlayCurrentCamera();
    }
    // A player who fixed the view watches from the first fixed camera.
    const CUserSettings* settings = CUserSettings::Instance();
    if (settings && settings->GetViewFixation() != 0) {
        m_nFixedCamera = 0;
        if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_fixedCameras[0]);
    }
    // The stage contest's replay events count from the first round's notice.
    if (m_bStage) m_dwEnterTime = MatchMsgLocalNow();
    m_bIntroPending = 1;
    if (m_byShowTime == 1) StartShowTimeBanner();
}

void CStateGameplayMatch::OnComboEffectNtf(CMsg& msg) {
    uint8_t seat = NONE;
    uint16_t effect = 0;
    CMsgReadU8(msg, seat);
    CMsgReadU16(msg, effect);
    if (msg.IsBad() || seat >= SEATS) {
        MatchMsgDrop("combo effect of no seat dropped");
        return;
    }
    if (!(m_nPlayMode == 0 || m_nPlayMode == 1 || m_nPlayMode == 2 || m_nPlayMode == 5 || m_nPlayMode == 12)) return;
    // The replay keeps the effect number as sent, while the dancer shows at most 4: effect 9 is
    // recorded as 9 and shown as 4.
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), seat, 6, 0, 0, 0, effect);
    const uint8_t p = m_seatToPlayer[seat];
    // The own dancer is left out because ReactComboOrBreak showed the effect when it was earned.
    if (p < SEATS && p != m_byOwnPlayer && m_dancers[p]) m_dancers[p]->ShowComboEffect(std::min<int32_t>(effect, 4));
}

void CStateGameplayMatch::OnPlayExpressionNtf(CMsg& msg) {
    uint8_t seat = NONE;
    uint16_t expression = 0;
    CMsgReadU8(msg, seat);
    CMsgReadU16(msg, expression);
    // Pictures run from 0 to 8; a higher number is dropped here and never reaches
    // OnPlayerExpression.
    if (msg.IsBad() || seat >= SEATS || expression > 8) {
        MatchMsgDrop("expression of no seat or no picture dropped");
        return;
    }
    const uint8_t p = m_seatToPlayer[seat];
    // The own expression was shown when ReactComboOrBreak or ReactMiss sent it.
    if (p != NONE && p != m_byOwnPlayer) OnPlayerExpression(p, expression);
}

// 4047: another player's release over segments [first, first + count); the step starts it.
void CStateGameplayMatch::OnPlayPositionNtf(CMsg& msg) {
    uint32_t result = 0;
    uint8_t seat = NONE, first = 0, count = 0, level = 0;
    CMsgReadU32(msg, result);
    CMsgReadU8(msg, seat);
    CMsgReadU8(msg, first);
    CMsgReadU8(msg, count);
    CMsgReadU8(msg, level);
    // The level indexes m_showTimeLimits below, so only 0 to 2 may pass.
    if (msg.IsBad() || seat >= SEATS || level > 2) {
        MatchMsgDrop("release of no seat or level dropped");
        return;
    }
    const uint8_t p = m_seatToPlayer[seat];
    if (result != 0 || seat == m_byOwnSeat || p == NONE) return;
    MatchOtherRelease& r = m_otherReleases[p];
    r.first = first;
    r.end = static_cast<uint8_t>(first + count);
    const CDanceRoutine* routine = GetRoundRoutine();
    if (!routine) return;
    r.length = MatchPlanRelease([routine](uint32_t n) { return routine->GetSegmentValue(n); }, routine->GetSegmentCount(),
                                first, m_nMsPerUnit, m_showTimeLimits[level], r.length)
                   .length;
    // A planned length of 0 means there is nothing to start, so active and level keep their
    // earlier values.
    if (r.length == 0) return;
    r.active = 0;
    r.level = level;
}

// 4069: the reversed notes of every round as the server settled them for all players; each round's
// engine takes its block in place of its own draw.
void CStateGameplayMatch::OnStageInputNtf(CMsg& msg) {
    // Two bytes for each 16-bit value of a block.
    static constexpr size_t kBlockBytes = 2 * CNewNote::REVERSE_BLOCK_VALUES;
    // The size is tested for all rounds before the first block is handed out, so a short message
    // changes no engine.
    if (msg.GetRemaining() < ROUNDS * kBlockBytes) {
        MatchMsgDrop("stage input shorter than five blocks dropped");
        return;
    }
    for (auto& notes : m_noteMgrs) {
        CNewNote::ReverseBlock block{};
        // Read even when the round has no note manager; skipping it would shift every later block
        // to the wrong round.
        for (uint16_t& value : block) CMsgReadU16(msg, value);
        if (notes && !notes->Note()->TakeReverseExchangeBlock(block))
            LOG_WARNING("CStateGameplayMatch::OnStageInputNtf", "reversed notes came after they were marked; the marks stay");
    }
}

void CStateGameplayMatch::OnMusicStart() {
    // Repeated calls do nothing until OnPlayStartNtf clears the flag for the next round.
    if (m_nMusicStarted) return;
    m_nMusicStarted = 1;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StartMusic();
}

// --- the reactions to each judged own note -------------------------------------------------------

void CStateGameplayMatch::OnJudgement(int32_t grade) {
    // Logged one lower than judged: grade 4 becomes 3 and grade 1 becomes 0, which grade 0 shares.
    // This comes before the test for an own dancer, so the log grows without one too.
    m_gradeLog.push_back(static_cast<uint8_t>(grade > 0 ? grade - 1 : 0));
    CDancer* own = m_bIsSpectator ? nullptr : m_pOwnDancer;
    if (!own) return;
    const int32_t lifeBefore = own->life;
    // The combo is updated before the reactions run, so they are given the old count separately.
    const int32_t comboBefore = m_nCombo;
    // Grades 3 and 4 carry the combo on and all others end it: from 12, grade 3 gives 13 and grade
    // 2 gives 0.
    m_nCombo = grade >= 3 ? m_nCombo + 1 : 0;
    if (m_byShowTime == 1) ReactShowTime(grade, comboBefore);
    else ReactNormal(grade, comboBefore);
    const uint32_t now = MatchMsgLocalNow();
    // Only the crossing warns: a fall from 104 to 98 does, a further one to 96 does not. m_bWarned
    // lets the first warning through whatever the clock says.
    if (lifeBefore >= kMatchLowLife && own->life < kMatchLowLife && (!m_bWarned || now - m_dwWarningTime > kMatchVoiceGapMs)) {
        auto voice = std::make_unique<CSoundClip>();
        const std::string file = "SE\\VOICE_0012.wav";
        // Widening the name character by character is right only because it is plain ASCII.
        voice->Play(std::u16string(file.begin(), file.end()), 0, false, true);
        m_bWarned = 1;
        m_dwWarningTime = now;
        own->MarkVoiceTime();
    }
}

void CStateGameplayMatch::ReactComboOrBreak(int32_t grade, int32_t comboBefore) {
    CDancer* own = m_pOwnDancer;
    if (grade < 3) {
        own->combo = 0;
        // A break empties only a full gauge; one that is still filling keeps its value.
        if (own->gauge == own->gaugeMax) own->gauge = 0;
        return;
    }
    ++own->combo;
    own->UpdateMaxCombo();
    // Looked up with the combo from before this note, not with the one just raised. A negative
    // field in the report means that there is nothing to show.
    const GameplayComboReport report = GameplayComboReportFor(comboBefore);
    if (report.comboEffect >= 0) {
        CMsg effect(MSG_COMBO_EFFECT_REQ);
        CMsgWriteU16(effect, static_cast<uint32_t>(report.comboEffect));
        SendToServer(effect, 0);
        // Shown here at once, since OnComboEffectNtf passes over the own player.
        own->ShowComboEffect(report.comboEffect);
    }
    if (report.expression >= 0) {
        CMsg expression(MSG_PLAY_EXPRESSION_REQ);
        CMsgWriteU16(expression, static_cast<uint32_t>(report.expression));
        SendToServer(expression, 0);
        OnPlayerExpression(m_byOwnPlayer, report.expression);
    }
}

void CStateGameplayMatch::ReactMiss() {
    CDancer* own = m_pOwnDancer;
    // AddMisses answers with the expression this miss brings up, or with a negative number when
    // there is none.
    const int16_t mark = own->AddMisses(1);
    if (mark >= 0) {
        CMsg expression(MSG_PLAY_EXPRESSION_REQ);
        CMsgWriteU16(expression, static_cast<uint32_t>(mark));
        SendToServer(expression, 0);
        OnPlayerExpression(m_byOwnPlayer, mark);
    }
}

void CStateGameplayMatch::ReactNormal(int32_t grade, int32_t comboBefore) {
    CDancer* own = m_pOwnDancer;
    // The hit share of an attack item counts the notes while it acts.
    if (m_nPlayMode == 5 && own->itemStatus[0] != 0) {
        // StepItemTimers turns the two counts into the percentage it reports when the attack item
        // ends.
        ++m_items.itemNotes;
        if (grade >= 3) ++m_items.itemHits;
    }
    ReactComboOrBreak(grade, comboBefore);
    switch (grade) {
        // Grade 4 raises no count on the dancer here, unlike grades 3 and 2; in normal play
        // bestCount grows from the server's segment results.
        case 4:
            // The deltas and the judge counters run from best to worst: grades 4, 3 and 2 use
            // places 0, 1 and 2, and every other grade place 3.
            own->AddMeter(m_meterDeltas[0]);
            own->AddGauge(2);
            ++m_judgeCounters[0];
            break;
        case 3:
            ++own->secondCount;
            own->AddMeter(m_meterDeltas[1]);
            own->AddGauge(1);
            ++m_judgeCounters[1];
            break;
        case 2:
            ++own->thirdCount;
            own->AddMeter(m_meterDeltas[2]);
            ++m_judgeCounters[2];
            break;
        // Takes grade 1 and any value outside 2 to 4, so an unexpected grade counts as a miss.
        default:
            ReactMiss();
            own->AddMeter(m_meterDeltas[3]);
            ++m_judgeCounters[3];
            break;
    }
}

void CStateGameplayMatch::ReactShowTime(int32_t grade, int32_t comboBefore) {
    CDancer* own = m_pOwnDancer;
    ReactComboOrBreak(grade, comboBefore);
    // While a release is armed the notes still count for combo and statistics but leave the power
    // as it is.
    const bool releasing = m_nShowTimeArmed != 0;
    switch (grade) {
        case 4:
            // The counts of grades 4 and 3 stop once the life is down to LIFE_OUT; the judge
            // counters go on.
            if (own->life > LIFE_OUT) ++own->bestCount;
            // Power moves by 2, 1, -1 and -2 from the best grade to a miss, so one note of each
            // leaves the sum at 0.
            if (!releasing) own->ChangePower(2);
            ++m_judgeCounters[0];
            break;
        case 3:
            if (own->life > LIFE_OUT) ++own->secondCount;
            if (!releasing) own->ChangePower(1);
            ++m_judgeCounters[1];
            break;
        case 2:
            ++own->thirdCount;
            if (!releasing) own->ChangePower(-1);
            ++m_judgeCounters[2];
            break;
        default:
            ReactMiss();
            if (!releasing) own->ChangePower(-2);
            ++m_judgeCounters[3];
            break;
    }
}
