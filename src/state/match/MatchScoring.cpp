// The match's scoring: the report of each finished routine segment (every dancer dances segment n
// with the time earned in segment n - 2), knock-outs, the end of the last song with its finish
// motions and the result dialog, the ranking rows, the stage leader, and the match's record played
// back behind the result dialog.
#include <algorithm>
#include <climits>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "state/play/GameplayFinish.h"
#include "state/play/GameplayScore.h"
#include "state/match/MatchTables.h"
#include "state/match/StateGameplayMatch.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UserSettings.h"

namespace {

// Gives 0 when the instance manager or its clock is absent. Callers compare times by unsigned
// subtraction, so an interval still comes out right if the clock wraps past its 32-bit limit.
uint32_t MatchScoreLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Missing settings count as a free view, so the finish sequence may then still drive the camera.
bool MatchScoreViewFixed() {
    const CUserSettings* settings = CUserSettings::Instance();
    return settings && settings->GetViewFixation() != 0;
}

// Shared by the live swap in StepLeaderSlot and the recorded moves in UpdateRecordedPlayback, so
// both glides last equally long.
constexpr uint32_t kMatchLeaderMoveMs = 1000;
constexpr uint32_t kMatchGameOverFrameMs = 300;
constexpr uint32_t kMatchOwnRowColour = 0xFFFEFF96u;
constexpr uint32_t kMatchOtherRowColour = 0xFFFFAE11u;
constexpr uint32_t kMatchRowOutline = 0xFFA61B00u;

}  // namespace

// A missing avatar or animation player counts as a motion that has ended. UpdateFinishSequence
// relies on this, because a dancer that cannot animate would otherwise hold its stage 5 open for
// good.
bool CStateGameplayMatch::MatchMotionRuns(CAvatar* avatar) {
    CAnimPlayer* player = avatar ? avatar->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

// Accepts a null dancer or one without an avatar and does nothing, which lets UpdateFinishSequence
// pass empty player slots. When the port finds no motion for the group and sex, the current motion
// is left alone.
void CStateGameplayMatch::MatchPlayGroup(CDancer* dancer, int group) {
    if (!dancer || !dancer->avatar) return;
    CDancerMotionPort& port = DancerMotions();
    if (CMotionResource* motion = port.RandomMotion(group, dancer->male)) port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
}

// Closes the segment that has just ended and opens the next one. The report and the ratio belong
// to the old index; after the increment, the segment length, the dancers' steps and the replay
// record all belong to the new one. Moving the increment would shift the earned times by a
// segment.
void CStateGameplayMatch::SendSegmentScore() {
    const CDanceRoutine* routine = GetRoundRoutine();
    if (!routine) return;
    const uint32_t count = routine->GetSegmentCount();
    const float ratio = GameplayGoodRatio(m_judgeCounters);
    // A spectator gets a null own dancer here, which makes reporting false before m_byOwnPlayer is
    // used as an index.
    CDancer* own = m_bIsSpectator ? nullptr : m_pOwnDancer;
    const bool reporting = own && m_knockout[m_byOwnPlayer] == 0 && own->life > LIFE_OUT;
    if (reporting) {
        GameplayReport report;
        report.form = m_byShowTime == 1 ? GameplayReportForm::Energy : GameplayReportForm::Segment;
        // The time earned now is for the segment two further on, so the last two segments earn
        // none. With 10 segments, indices 0 to 7 report a time for segments 2 to 9, while 8 and 9
        // send first = 10 and value 0. Testing count >= 2 first matters because count - 2 is
        // unsigned and would wrap to a huge number for a shorter routine.
        if (count >= 2 && m_nSegmentIndex < count - 2) {
            report.first = m_nSegmentIndex;
            report.value = routine->GetSegmentDuration(m_nSegmentIndex + 2) * GameplayRatioFactor(ratio);
        } else {
            report.first = count;
            report.value = 0;
        }
        report.counts = m_judgeCounters;
        report.combo = static_cast<int32_t>(own->maxCombo);
        // In a ShowTime round the life field of the report carries the gathered power instead.
        report.life = m_byShowTime == 1 ? own->power : own->life;
        report.score = 0;
        if (m_byShowTime == 1) {
            // ArmShowTimeRelease also sends and clears this log, so a report holds just the grades
            // gathered since the last of these two messages.
            report.trail = m_gradeLog;
            m_gradeLog.clear();
        }
        SendToServer(GameplayEncodeReport(report, MSG_SEGMENT_SCORE_REQ), 0);
    }
    ++m_nSegmentIndex;
    // Must run before StepOwnDancer, which leaves an armed dancer's routine alone from segment 2
    // on, so the ShowTime routine set here is not replaced. At later boundaries of the same
    // release the call returns early, as its start time is already set.
    if (m_byShowTime == 1 && m_nShowTimeArmed) StartShowTimeRelease();
    // Converts the new segment's value to milliseconds. Past the last segment the previous length
    // stays in place.
    if (m_nSegmentIndex < count) m_nSegmentLength = routine->GetSegmentValue(m_nSegmentIndex) * static_cast<uint32_t>(m_nMsPerUnit);
    StepOtherDancers();
    if (reporting) {
        // The ratio was computed from the counters at the top, so they can be cleared right after
        // this call for the next segment.
        StepOwnDancer(ratio);
        m_judgeCounters = {};
    }
    // The stage contest keeps the opponent's steps for the replay, report or not.
    if (m_bStage && m_pReplay) {
        const CNoteMgr* notes = GetRoundNoteMgr();
        ScoreRecord record;
        record.seat = 0;
        // The index has already moved on, so the record names the segment about to be danced.
        // After the last segment it equals the segment count and the length is 0;
        // UpdateRecordedPlayback skips such a record.
        record.routineSegment = static_cast<int32_t>(m_nSegmentIndex);
        record.stepValue = notes ? notes->Note()->JudgeBook().m_combo : 0;
        record.length = m_nSegmentIndex < count ? routine->GetSegmentDuration(m_nSegmentIndex) : 0.0f;
        record.score = 0;
        record.life = 1500;
        record.segment = m_byCurrentRound;
        m_pReplay->AddScoreRecord(record);
    }
}

void CStateGameplayMatch::StepOtherDancers() {
    const CDanceRoutine* routine = GetRoundRoutine();
    if (!routine) return;
    // The player index is bounded by both the dancer count and the array size. The own dancer is
    // left to StepOwnDancer, since its time comes from local ratios and not from a queue.
    for (int p = 0; p < m_nDancerCount && p < SEATS; ++p) {
        CDancer* dancer = m_dancers[static_cast<size_t>(p)];
        if (!dancer || p == m_byOwnPlayer) continue;
        // The stage contest's opponent sends no results: it dances the routine as it comes.
        const bool computer = m_bStage && p == m_seatToPlayer[0];
        // The player in seat 0 is the computer in a stage contest. Its queue is emptied at each
        // step, so no leftover entry can set its pace.
        if (computer) {
            m_routineQueues[static_cast<size_t>(p)].clear();
            m_routineQueued[static_cast<size_t>(p)] = 0;
        }
        // Segments 0 and 1 have no segment two before them to earn a time in, so they are danced
        // at the routine's own duration.
        if (m_nSegmentIndex < 2 || computer) {
            if (m_nSegmentIndex >= routine->GetSegmentCount()) continue;
            dancer->SetRoutine(routine->GetSegment(m_nSegmentIndex), routine->GetSegmentDuration(m_nSegmentIndex));
            dancer->StepRoutine();
            continue;
        }
        if (!m_routineQueued[static_cast<size_t>(p)]) continue;
        // Entries for segments already passed are dropped from the front, which needs the queue in
        // ascending segment order. At index 5 with entries 3, 4 and 6, the first two go and 6
        // waits; the dancer gets no new routine this time.
        auto& queue = m_routineQueues[static_cast<size_t>(p)];
        while (!queue.empty() && queue.front().segment < m_nSegmentIndex) queue.pop_front();
        // A ShowTime release dances on over the segments it took.
        const bool releasing = m_byShowTime == 1 && m_otherReleases[static_cast<size_t>(p)].active;
        // The entry is consumed even during a release, when it is not danced, so it cannot linger
        // and be taken for a later segment.
        if (!queue.empty() && queue.front().segment == m_nSegmentIndex) {
            if (!releasing) {
                dancer->SetRoutine(routine->GetSegment(m_nSegmentIndex), queue.front().seconds);
                dancer->StepRoutine();
            }
            queue.pop_front();
        }
        if (queue.empty() && !releasing) m_routineQueued[static_cast<size_t>(p)] = 0;
    }
}

// Called after the index has moved on, so ratio belongs to segment n - 1 while m_fLastSegmentRatio
// still holds that of n - 2. Entering segment 5, the duration is scaled by the result of segment
// 3, the same product SendSegmentScore reported when segment 3 ended.
void CStateGameplayMatch::StepOwnDancer(float ratio) {
    const CDanceRoutine* routine = GetRoundRoutine();
    const bool releasing = m_byShowTime == 1 && m_nSegmentIndex >= 2 && m_nShowTimeArmed;
    if (routine && m_pOwnDancer && m_nSegmentIndex < routine->GetSegmentCount() && !releasing) {
        float seconds = routine->GetSegmentDuration(m_nSegmentIndex);
        if (m_nSegmentIndex >= 2) seconds *= GameplayRatioFactor(m_fLastSegmentRatio);
        m_pOwnDancer->SetRoutine(routine->GetSegment(m_nSegmentIndex), seconds);
        m_pOwnDancer->StepRoutine();
    }
    // Has to follow the scaling above; stored earlier, it would make a segment take its time from
    // the one directly before it.
    m_fLastSegmentRatio = ratio;
}

// Uses the segment report's message with the knock-out form. The first segment is set to the
// segment count and no time is given, since no further segment is earned. Clearing the counters
// keeps these judgements out of any later report. The callers then set m_knockout, which stops
// SendSegmentScore from reporting.
void CStateGameplayMatch::SendKnockOutReport(bool withCombo) {
    GameplayReport report;
    report.form = GameplayReportForm::KnockOut;
    const CDanceRoutine* routine = GetRoundRoutine();
    report.first = routine ? routine->GetSegmentCount() : 0;
    report.counts = m_judgeCounters;
    report.combo = withCombo && m_pOwnDancer ? static_cast<int32_t>(m_pOwnDancer->maxCombo) : 0;
    report.life = LIFE_OUT;
    report.score = 0;
    SendToServer(GameplayEncodeReport(report, MSG_SEGMENT_SCORE_REQ), 0);
    m_judgeCounters = {};
}

// Drives two small state machines. A player's m_knockout goes from 0 to 1 when life runs out and
// later to 3; a lone player goes straight to 3. m_nResultStage goes from 0 to 1 when the match is
// lost, to 2 while the game-over frames run and to 3 when they are done, which is what
// OnSongFinished waits for.
void CStateGameplayMatch::CheckKnockouts() {
    if (m_nPhase < 4) return;
    const uint32_t now = MatchScoreLocalNow();
    // A spectator watching a single dancer takes the general branch, because there is no own
    // dancer to report for.
    const bool single = m_nDancerCount == 1 && !m_bIsSpectator;
    if (single) {
        // The stage test makes this happen once: life stays at the limit on later calls, but the
        // stage has left 0.
        if (m_pOwnDancer && m_pOwnDancer->life <= LIFE_OUT && m_nResultStage == 0) {
            SendKnockOutReport(true);
            m_nAllOutState = 1;
            m_nResultStage = 1;
            m_bMatchOver = 1;
            m_knockout[m_byOwnPlayer] = 3;
        }
    } else {
        // The all-out state set at the end of this branch is picked up here on the next call for a
        // player; a spectator moves to the result stage at once below.
        if (m_nAllOutState == 3 && m_nResultStage == 0 && !m_bOutTestsOff) {
            m_nResultStage = 1;
            m_bMatchOver = 1;
        }
        // Counting starts from m_nOutBase and adds each present dancer with a non-zero knock-out
        // state. With a base of 1, three dancers out and a dancer count of 4, the sum is 4 and
        // everyone counts as out.
        int out = m_nOutBase;
        for (int p = 0; p < m_nDancerCount && p < SEATS; ++p) {
            CDancer* dancer = m_dancers[static_cast<size_t>(p)];
            if (!dancer) continue;
            // Requiring state 0 gives one report and one increment of m_nKnockoutCount per dancer,
            // however long the life stays at the limit. The new state is counted in the same pass.
            if (dancer->life <= LIFE_OUT && m_knockout[static_cast<size_t>(p)] == 0) {
                if (p == m_byOwnPlayer && !m_bIsSpectator) {
                    SendKnockOutReport(!m_bStage);
                    // Out of the round: the engine goes on showing the notes, no key counts.
                    if (CNoteMgr* notes = GetRoundNoteMgr()) notes->Note()->SetWatchOnly(true);
                }
                ++m_nKnockoutCount;
                m_knockout[static_cast<size_t>(p)] = 1;
            }
            if (m_knockout[static_cast<size_t>(p)] != 0) ++out;
        }
        if (m_nDancerCount > 0 && out >= m_nDancerCount && !m_bOutTestsOff) {
            m_nAllOutState = 3;
            if (m_bIsSpectator && m_nResultStage == 0) {
                m_nResultStage = 1;
                m_bMatchOver = 1;
            }
        }
    }
    if (m_nResultStage == 1) {
        // Stage 1 lasts for this single block, so the notes' state, the sound and the first time
        // stamp are set once.
        if (CNoteMgr* notes = GetRoundNoteMgr()) notes->Note()->m_state = 5;
        m_nGameOverFrame = 0;
        m_nResultStage = 2;
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(44, 1);
        m_dwGameOverTick = now;
    } else if (m_nResultStage == 2 && now - m_dwGameOverTick >= kMatchGameOverFrameMs) {
        m_dwGameOverTick = now;
        // At least 1, so the modulo below never divides by zero when no frames are loaded. With 4
        // frames the counter goes 0, 1, 2, 3, 4, one step per 300 ms or more, and reaching 4 ends
        // the stage after about 1200 ms.
        const int frames = std::max<int>(1, static_cast<int>(m_gameOverFrames.size()));
        m_nGameOverFrame = m_nGameOverFrame % frames + 1;
        if (m_nGameOverFrame == frames) m_nResultStage = 3;
    }
    // The stage contest walks its knocked-out dancers to the side first (UpdateKnockoutWalk).
    if (!m_bStage && m_nKnockoutCount != 0 && m_nKnockoutCount < m_nDancerCount)
        for (uint8_t& state : m_knockout)
            if (state == 1) state = 3;
}

// Written to be called again until the end is handled. While the game-over frames run it returns
// without marking anything, so a later call can still open the dialog. A match that ended by
// knock-out goes straight to the dialog without finish motions.
void CStateGameplayMatch::OnSongFinished() {
    if (m_nSongEndHandled) return;
    if (m_nResultStage == 1 || m_nResultStage == 2) return;
    if (m_nResultStage == 3) {
        OpenResultDialog();
        return;
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(24, 1);
    m_nSongEndHandled = 1;
    if ((m_nPlayMode == 0 || m_nPlayMode == 5) && m_nDancerCount > 1) {
        m_nFinishStage = 1;
        // The bonus is banked before the finish sequence starts, which leaves the one-second wait
        // in its stage 4 for the score to settle.
        if (m_byShowTime == 1) BankShowTimeBonus();
    } else {
        OpenResultDialog();
    }
}

void CStateGameplayMatch::OpenResultDialog() {
    // Set here as well because the knock-out path arrives without having set it; otherwise
    // OnSongFinished would open the dialog again.
    m_nSongEndHandled = 1;
    m_resultOwner.Open(static_cast<uint8_t>(m_nPlayMode), 0, 0, 0, 0, 0, m_bIsSpectator);
    if (m_screen.win2) m_screen.win2->Show(false);
    ReleaseEnergyGauge();
    if (CRoomInfo* room = CRoomInfo::Instance()) room->inRoom = 0;
}

// Advances at most one stage per call, in the order 1, 4, 5, 6 and back to 0. Stage 5 repeats
// until each player slot has been counted, and stage 6 opens the result dialog.
void CStateGameplayMatch::UpdateFinishSequence() {
    if (m_nFinishStage == 0 || (m_nPlayMode == 0 && m_nDancerCount == 1)) return;
    switch (m_nFinishStage) {
        case 1:
            m_nFinishStage = 4;
            if (m_nPlayMode == 5) {
                for (C3DEft& effect : m_releaseEffects) effect.Stop();
                if (m_items.itemTimer) m_items.itemTimer->Show(false);
            }
            if (m_byShowTime == 1) m_dwFinishNoted = MatchScoreLocalNow();
            return;
        case 4: {
            // The ShowTime score settles for a second before the finish motions.
            if (m_byShowTime == 1 && MatchScoreLocalNow() - m_dwFinishNoted < 1000) return;
            if (m_nPlayMode == 5 && g_pCameraMgr && !MatchScoreViewFixed()) g_pCameraMgr->PlayShowtimeCamera();
            m_nFinishStage = 5;
            m_nFinishCount = 0;
            m_finishCounted = {};
            // Without teams the front leader wins. With teams, the highest score among the leader
            // slots decides, and a slot with no dancer gives way to one that has one. Scores of
            // 900, 1200 and 1200 pick the second slot, since a tie does not replace the earlier
            // one.
            uint8_t winnerSeat = m_leaders[0].seat;
            if (m_byTeamLayout != 0)
                for (const LeaderSlot& leader : m_leaders) {
                    const uint8_t p = leader.seat < SEATS ? m_seatToPlayer[leader.seat] : NONE;
                    const uint8_t w = winnerSeat < SEATS ? m_seatToPlayer[winnerSeat] : NONE;
                    if (p < SEATS && m_dancers[p] && (w >= SEATS || !m_dancers[w] || m_dancers[p]->score > m_dancers[w]->score))
                        winnerSeat = leader.seat;
                }
            const uint8_t winner = winnerSeat < SEATS ? m_seatToPlayer[winnerSeat] : NONE;
            for (int p = 0; p < m_nDancerCount && p < SEATS; ++p) {
                CDancer* dancer = m_dancers[static_cast<size_t>(p)];
                if (!dancer) continue;
                // The finish motions play at the normal pace whatever the song made of it.
                if (CAnimPlayer* anim = dancer->avatar ? dancer->avatar->GetAnimPlayer() : nullptr) anim->m_fSpeed = 0.03f;
                // In a team match the winner's whole team celebrates. Without a valid winner every
                // dancer gets the losing motion.
                const bool won = p == winner || (m_byTeamLayout != 0 && winner < SEATS &&
                                                  m_teamOfPlayer[static_cast<size_t>(p)] == m_teamOfPlayer[winner]);
                MatchPlayGroup(dancer, won ? (m_nPlayMode == 5 ? 35 : 5) : 4);
                if (won) dancer->ShowFinishedEffect();
            }
            return;
        }
        case 5: {
            // The player's idle style: an angel-winged player idles in group 45.
            const CRoomInfo* room = CRoomInfo::Instance();
            // Room records are kept by seat while the loop runs over players, so the seat is
            // searched for first. A player without a seat or record gets the ordinary idle.
            auto angelLook = [&](int p) {
                for (size_t seat = 0; seat < SEATS; ++seat)
                    if (m_seatToPlayer[seat] == p) {
                        const CPlayerInfo* record = room ? room->seatPlayers[seat] : nullptr;
                        return record && record->angelFlag != 0;
                    }
                return false;
            };
            for (int p = 0; p < m_nDancerCount && p < SEATS; ++p) {
                CDancer* dancer = m_dancers[static_cast<size_t>(p)];
                // The idle motion started below would look like a running finish motion on the
                // next call, so a counted slot is skipped. Empty slots are counted at once;
                // otherwise the total could not reach the dancer count.
                if (m_finishCounted[static_cast<size_t>(p)]) continue;
                // A dancer without a motion (or whose motion has ended) is done.
                if (dancer && MatchMotionRuns(dancer->avatar)) continue;
                m_finishCounted[static_cast<size_t>(p)] = 1;
                ++m_nFinishCount;
                MatchPlayGroup(dancer, FinishIdleGroup(angelLook(p), dancer && dancer->altPose));
            }
            if (m_nFinishCount >= m_nDancerCount) m_nFinishStage = 6;
            return;
        }
        case 6:
            // Stopping the showtime camera is tied to there being a sequence to return to.
            if (m_nPlayMode == 5 && g_pCameraMgr && !MatchScoreViewFixed() && CameraSequenceToReturnTo())
                g_pCameraMgr->StopShowtimeCamera();
            m_nFinishStage = 0;
            OpenResultDialog();
            return;
        default:
            return;
    }
}

// Ranks by player index but draws by row: a seat leads to its player, the player to its display
// row. If seat 2 holds player 1 and that player ranks first, the name from seat 2 is written in
// row 0. Controls that are absent or of another type are skipped.
void CStateGameplayMatch::UpdateRanking() {
    MatchRankInput in;
    in.count = m_nDancerCount;
    in.teamLayout = m_byTeamLayout;
    for (size_t p = 0; p < SEATS; ++p) {
        in.score[p] = m_dancers[p] ? m_dancers[p]->score : 0;
        in.team[p] = m_teamOfPlayer[p];
    }
    const MatchRankOutput out = MatchRankRows(in);
    m_displayRow = out.row;
    GameplayScreen& s = m_screen;
    // Every row is blanked before the occupied ones are filled, so a row whose player has gone
    // shows no old name or score.
    for (size_t i = 0; i < SEATS; ++i) {
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[i])) nick->SetText("");
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[i])) score->SetText("");
        // The rows carry no life bars in a match.
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.hp_progress[i])) bar->SetPos(0);
        if (s.hp_progress[i]) s.hp_progress[i]->Show(false);
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    for (size_t seat = 0; seat < SEATS; ++seat) {
        const uint8_t p = m_seatToPlayer[seat];
        // The order of the tests matters: the player index is checked before it is used to look up
        // the dancer and the row.
        if (p >= SEATS || !m_dancers[p] || m_displayRow[p] >= SEATS || !room || !room->seatPlayers[seat]) continue;
        const size_t row = m_displayRow[p];
        const uint32_t colour = p == m_byOwnPlayer ? kMatchOwnRowColour : kMatchOtherRowColour;
        auto paint = [colour](Ctl2D::CCtlLabel& label) {
            label.SetColor(colour);
            // An outline around the letters.
            label.SetShadowMode(2);
            label.m_dwShadowColor = kMatchRowOutline;
        };
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[row])) {
            nick->SetText(room->seatPlayers[seat]->name);
            paint(*nick);
        }
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[row])) {
            score->SetTextF("%d", m_dancers[p]->score);
            paint(*score);
        }
    }
    if (!m_bIsSpectator && m_byShowTime != 1 && m_byOwnPlayer < SEATS) {
        if (auto* players = dynamic_cast<Ctl2D::CCtlLabel*>(s.PlayerCount))
            players->SetTextF("%d", m_byTeamLayout == 0 ? m_nDancerCount : out.teams);
        // A team match ranks the own team, not the own row among the players.
        const uint8_t place = m_byTeamLayout == 0 ? m_displayRow[m_byOwnPlayer] : out.teamPlace[m_byOwnPlayer];
        if (auto* rank = dynamic_cast<Ctl2D::CCtlLabel*>(s.MyCurRank)) rank->SetTextF("%d", place + 1);
    }
}

// The best dancer still in takes the front place; a tie keeps the leader. The swap glides over a
// second and is recorded for the playback.
void CStateGameplayMatch::UpdateLeader() {
    if (m_nPhase < 5) return;
    // Group -1 admits every seat, so slot 0 is chosen from all dancers.
    StepLeaderSlot(0, -1, MatchStagePlace(m_nDancerCount, 0), MatchScoreLocalNow());
    PlayDancersIdle();
}

// Each team's best dancer still in stands on its team's spot.
void CStateGameplayMatch::UpdateLeaderTeams() {
    if (m_nPhase < 5) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    // The spots follow the room's layout when there is a room, since m_byTeamLayout may be lowered
    // to 1 further down while the teams keep standing where they were.
    const uint8_t layout = room ? room->teamLayout : m_byTeamLayout;
    const uint32_t now = MatchScoreLocalNow();
    // A slot whose whole team is knocked out keeps its last seat. The test after this loop
    // therefore finds a leader gone when that seat no longer has a dancer, not merely when its
    // dancer is out.
    for (int group = 0; group < 3; ++group)
        StepLeaderSlot(static_cast<size_t>(group), group, MatchTeamLeaderSpot(layout, group), now);
    // Three teams rank as two for the rest of the match once one of them has no leader left.
    if (m_byTeamLayout == 3)
        for (const LeaderSlot& leader : m_leaders)
            if (leader.seat >= SEATS || m_seatToPlayer[leader.seat] >= SEATS || !m_dancers[m_seatToPlayer[leader.seat]])
                m_byTeamLayout = 1;
    PlayDancersIdle();
}

// Teams are numbered in the order of their first seat, as the stage places them.
int CStateGameplayMatch::TeamGroupOf(uint8_t player) const {
    // Walks the seats, numbering each new team as it appears. Seats with teams 2, 0, 2, 1 give
    // team 2 group 0, team 0 group 1 and team 1 group 2. A fourth team, or a player without a
    // seated dancer, gives -1.
    if (player >= SEATS) return -1;
    std::array<uint8_t, 3> order{};
    int teams = 0;
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        const uint8_t p = m_seatToPlayer[seat];
        if (p >= SEATS || !m_dancers[p]) continue;
        const uint8_t team = m_teamOfPlayer[p];
        int group = 0;
        while (group < teams && order[static_cast<size_t>(group)] != team) ++group;
        if (group == teams && teams < 3) order[static_cast<size_t>(teams++)] = team;
        if (p == player) return group < teams ? group : -1;
    }
    return -1;
}

// Either continues a swap in progress or looks for a new leader, not both in one call. A leader is
// thus never replaced halfway through its glide, and a better score waits until the move is over.
void CStateGameplayMatch::StepLeaderSlot(size_t slot, int group, const plat::D3DXVECTOR3& spot, uint32_t now) {
    LeaderSlot& leader = m_leaders[slot];
    auto dancerAt = [this](uint8_t seat) -> CDancer* {
        const uint8_t p = seat < SEATS ? m_seatToPlayer[seat] : NONE;
        return p < SEATS ? m_dancers[p] : nullptr;
    };
    auto inGroup = [&](uint8_t seat) { return group < 0 || TeamGroupOf(m_seatToPlayer[seat]) == group; };
    if (leader.moving) {
        CDancer* fresh = dancerAt(leader.seat);
        CDancer* former = dancerAt(leader.old);
        const bool done = now - leader.start >= kMatchLeaderMoveMs;
        // The new leader heads for the slot's spot and the former one for the place the new leader
        // left.
        for (auto [dancer, target] : {std::pair{fresh, leader.spot}, std::pair{former, leader.former}}) {
            if (!dancer) continue;
            // Each call covers a tenth of the remaining way: from 0 towards 100 that is 10, 19,
            // 27.1 and so on. It would never quite arrive, so once the time is up the offset is
            // set exactly to the target.
            dancer->stageOffset = done ? target : target * 0.1f + dancer->stageOffset * 0.9f;
        }
        if (done) leader.moving = 0;
        return;
    }
    // dancerAt comes first because it proves the seat valid for the lookups that follow. A
    // knocked-out leader is not standing, so its score no longer protects its place.
    const bool standing = dancerAt(leader.seat) && inGroup(leader.seat) && m_knockout[m_seatToPlayer[leader.seat]] == 0;
    uint8_t best = standing ? leader.seat : NONE;
    // The sitting leader's score is the mark to beat, and the strict comparison below lets a tie
    // keep it. Without one, INT32_MIN lets even a negative score qualify, and among equals the
    // lowest seat wins.
    int32_t bestScore = standing ? dancerAt(best)->score : INT32_MIN;
    // While the own ShowTime release is armed, the own dancer takes the front of its group
    // whatever the scores are.
    if (m_nShowTimeArmed && m_byOwnSeat < SEATS && dancerAt(m_byOwnSeat) && inGroup(m_byOwnSeat)) {
        best = m_byOwnSeat;
    } else {
        for (uint8_t seat = 0; seat < SEATS; ++seat) {
            CDancer* dancer = dancerAt(seat);
            if (!dancer || !inGroup(seat) || m_knockout[m_seatToPlayer[seat]] != 0) continue;
            if (dancer->score > bestScore) {
                best = seat;
                bestScore = dancer->score;
            }
        }
    }
    // With no candidate left the slot also stays as it is, rather than being emptied.
    if (best == leader.seat || !dancerAt(best)) return;
    CDancer* fresh = dancerAt(best);
    CDancer* old = dancerAt(leader.seat);
    leader.spot = spot;
    // Taken before anything moves, because this position becomes the former leader's target.
    leader.former = fresh->stageOffset;
    if (m_pReplay) {
        // UpdateRecordedPlayback reads these events back as moves by seat. They have to be written
        // before leader.seat is overwritten below, as it still names the former leader.
        m_pReplay->AddEvent(GetPlayTime(), best, 2, leader.spot.x, leader.spot.y, leader.spot.z, -1);
        if (old) m_pReplay->AddEvent(GetPlayTime(), leader.seat, 2, leader.former.x, leader.former.y, leader.former.z, -1);
    }
    // NONE when the old seat has no dancer, so the glide then moves the new leader alone.
    leader.old = old ? leader.seat : NONE;
    leader.seat = best;
    leader.moving = 1;
    leader.start = now;
}

void CStateGameplayMatch::PlayDancersIdle() {
    for (int p = 0; p < m_nDancerCount && p < SEATS; ++p)
        if (CDancer* dancer = m_dancers[static_cast<size_t>(p)]) {
            dancer->PlayIdle(static_cast<uint8_t>(m_nPlayMode));
            dancer->Update();
        }
}

// Behind the result dialog the recorded dancers dance the match again, round by round, from the
// segments and times the record kept.
void CStateGameplayMatch::UpdateRecordedPlayback() {
    CReplayRecord* record = m_pReplay;
    if (!record) return;
    const uint32_t now = MatchScoreLocalNow();
    // Lets all recorded dancers dance segment 0 and marks the round pending; the score records
    // take over once that segment's length has passed. The round number is stored even if it has
    // no routine, in which case the step block below finds nothing to dance and stops.
    auto startRound = [&](int round) {
        m_nPlaybackRound = round;
        const CDanceRoutine* routine = round >= 0 && round < ROUNDS ? m_routines[static_cast<size_t>(round)].get() : nullptr;
        if (!routine) return;
        // Each recorded round keeps the time of its own song, not the last one's.
        if (m_roundMsPerUnit[static_cast<size_t>(round)] > 0) m_nMsPerUnit = m_roundMsPerUnit[static_cast<size_t>(round)];
        m_dwSegmentTimer = now;
        m_nSegmentLength = routine->GetSegmentValue(0) * static_cast<uint32_t>(m_nMsPerUnit);
        for (CDancer* dancer : m_dancersBySeat)
            if (dancer) {
                dancer->SetRoutine(routine->GetSegment(0), routine->GetSegmentDuration(0));
                dancer->StepRoutine();
            }
        m_bPlaybackRoundPending = 1;
    };
    // Done once: the live dancers are deleted and the recorded ones, kept by seat, take the stage.
    if (m_bRebuildForPlayback) {
        m_bRebuildForPlayback = 0;
        for (size_t p = 0; p < SEATS; ++p) {
            CDancer*& dancer = m_dancers[p];
            if (!dancer) continue;
            HideNameTag(static_cast<int>(p));
            // The avatar leaves the scene before its dancer is deleted, so the scene is not left
            // with a child whose owner has gone.
            if (dancer->avatar && dancer->avatar->m_pParent) dancer->avatar->m_pParent->RemoveChild(dancer->avatar);
            // The own dancer is also one of the array's entries, so its second pointer must be
            // cleared with it or it would dangle.
            if (dancer == m_pOwnDancer) m_pOwnDancer = nullptr;
            delete dancer;
            dancer = nullptr;
        }
        const CRoomInfo* room = CRoomInfo::Instance();
        for (size_t seat = 0; seat < SEATS; ++seat)
            if (CDancer* dancer = m_dancersBySeat[seat]) {
                dancer->ShowFloorDisc();
                if (dancer->avatar && g_pSceneMgr && !dancer->avatar->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(dancer->avatar);
                // The recorded players' tags stand at their seats.
                ShowNameTag(static_cast<int>(seat), dancer->name, dancer->team, room && room->ownSeat == seat);
            }
        startRound(0);
    }
    record->UpdatePlayback();
    ReplayEvent event;
    // One event at most is handled per call; further ones wait for later frames.
    if (record->PopEvent(event)) {
        // An event with a seat out of range yields a null dancer, so the cases that act on a
        // dancer ignore it.
        CDancer* dancer = event.seat < SEATS ? m_dancersBySeat[event.seat] : nullptr;
        switch (event.kind) {
            case 1:  // the player left
                if (!dancer) break;
                if (dancer->avatar && dancer->avatar->m_pParent) dancer->avatar->m_pParent->RemoveChild(dancer->avatar);
                record->FinishPlayerEvents(event.seat);
                dancer->HideFloorDisc();
                HideNameTag(event.seat);
                break;
            case 2:
            case 3:  // a leader move; a later one of the same seat takes over its target
                // Restarting the time with the new target makes the glide continue from wherever
                // the dancer is now.
                if (dancer) m_playbackMoves[event.seat] = {1, now, plat::D3DXVECTOR3(event.X(), event.Y(), event.Z())};
                break;
            case 4: startRound(m_nPlaybackRound + 1); break;
            case 5:
                if (dancer) dancer->PlayResultMotion(event.b);
                break;
            case 6:
                // Negative values show nothing and larger ones are capped, so 7 shows effect 4.
                if (event.seat < SEATS && m_dancersBySeat[event.seat] && event.value >= 0)
                    m_dancersBySeat[event.seat]->ShowComboEffect(std::min<int32_t>(event.value, 4));
                break;
            // The build chain below handles neither 4 nor 0, so stepping through records holds
            // until a pending round sets it to 1 again.
            case 7: m_nPlaybackBuild = 4; break;
            case 10: m_nPlaybackBuild = 0; break;
            default: break;
        }
    }
    for (size_t seat = 0; seat < SEATS; ++seat) {
        PlaybackMove& move = m_playbackMoves[seat];
        CDancer* dancer = m_dancersBySeat[seat];
        if (!move.active || !dancer) continue;
        const bool done = now - move.start >= kMatchLeaderMoveMs;
        dancer->stageOffset = done ? move.target : move.target * 0.1f + dancer->stageOffset * 0.9f;
        if (done) move.active = 0;
    }
    // Segment 0 has run its length, so the recorded segments may start.
    if (m_bPlaybackRoundPending && now - m_dwSegmentTimer >= m_nSegmentLength) {
        m_bPlaybackRoundPending = 0;
        m_nPlaybackBuild = 1;
    }
    // The build state goes 1, 3, 2, one change per call. State 3 resets the counters, and step 0
    // in state 2 plays the first record without waiting for an interval.
    if (m_nPlaybackBuild == 1) m_nPlaybackBuild = 3;
    else if (m_nPlaybackBuild == 3) {
        m_nPlaybackStep = 0;
        m_nPlaybackInterval = 0;
        m_nPlaybackBuild = 2;
    } else if (m_nPlaybackBuild == 2 && (m_nPlaybackStep == 0 || now - m_dwPlaybackStamp >= m_nPlaybackInterval)) {
        const CDanceRoutine* routine =
            m_nPlaybackRound >= 0 && m_nPlaybackRound < ROUNDS ? m_routines[static_cast<size_t>(m_nPlaybackRound)].get() : nullptr;
        bool stepped = false;
        for (int seat = 0; routine && seat < SEATS; ++seat) {
            CDancer* dancer = m_dancersBySeat[static_cast<size_t>(seat)];
            if (!dancer) continue;
            const std::vector<ScoreRecord>& list = record->ScoreList(m_nPlaybackRound, seat);
            // The lists may differ in length; a seat whose list has ended is passed over while
            // others go on.
            if (m_nPlaybackStep >= list.size()) continue;
            const ScoreRecord& r = list[m_nPlaybackStep];
            if (r.routineSegment < 0 || static_cast<uint32_t>(r.routineSegment) >= routine->GetSegmentCount()) continue;
            dancer->SetRoutine(routine->GetSegment(static_cast<uint32_t>(r.routineSegment)), r.length);
            dancer->StepRoutine();
            dancer->routinePending = 0;
            // The wait to the next step uses the segment's nominal length, not the recorded
            // dancing time. Each seat that steps overwrites it, so the last one decides.
            m_nPlaybackInterval = routine->GetSegmentValue(static_cast<uint32_t>(r.routineSegment)) * static_cast<uint32_t>(m_nMsPerUnit);
            stepped = true;
        }
        m_dwPlaybackStamp = now;
        ++m_nPlaybackStep;
        // No seat had a usable record at this step, so the round's playback stops until another
        // event starts a new round.
        if (!stepped) m_nPlaybackBuild = 0;
    }
    for (CDancer* dancer : m_dancersBySeat)
        if (dancer) {
            dancer->PlayIdle(static_cast<uint8_t>(m_nPlayMode));
            dancer->Update();
        }
}
