// The server's result of every player's segment report: the other players' dancers keep in step
// with the time they earned, their counts, life and score are copied onto them, the replay
// records the scores, the own labels roll, and the standings panel is drawn again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/play/GameplayControls.h"
#include "state/play/StateGameplay.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"

namespace {

// Takes one player's segment result from message to screen. OnSegmentResult works out the
// message's shape from the room and modes, decodes it whole or drops it, and turns the sender's
// seat into a dancer slot. It then follows one of three paths: the duel modes, key type 3, or the
// other accepted modes. A dancer's shownScore must be set before RefreshStandings, because the
// panel ranks from that field and not from the message. AddResultScoreRecords and
// ApplyResultRoutine share one rule: the result of segment k belongs to routine segment k + 2.
// Ranks, rows and queued routines are kept in m_score.
constexpr size_t kResultBaseBytes = 25;
constexpr uint32_t kResultOwnColour = 0xFFFEFF96u;
constexpr uint32_t kResultOtherColour = 0xFFFFAE11u;
constexpr uint32_t kResultOutline = 0xFFA61B00u;

// What follows the fixed part of a result: nothing, a 4-byte value or a 1-byte value. Whichever is
// present ends up in the result's extra field.
enum class ResultTail : uint8_t { None, Word, Byte };

ResultTail ResultTailOf(const GameplayResultShape& shape) {
    // Key type 3 is tested first, so it has the one-byte tail even in a room of kind 4 or in
    // sub-mode 1.
    if (shape.keyType == 3) return ResultTail::Byte;
    if (shape.roomKind == 4 || shape.subMode == 1) return ResultTail::Word;
    return ResultTail::None;
}

void ResultRoll(const char* name, int32_t value) {
    // A control that is missing or of another class fails the cast, and the roll is skipped
    // without an error.
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) label->RollTo(value);
}

// Each fighter's team total in that team's labels of its side ("PKscore1_team%d" for the first
// fighter, "PKscore2_team%d" for the second, by team colour 1 to 3); a side without a fighter
// shows none.
void ResultPkTeamScores(const std::array<CDancer*, 6>& dancers, int count, int fighterA, int fighterB) {
    for (int side = 0; side < 2; ++side) {
        const int fighter = side == 0 ? fighterA : fighterB;
        // An index outside 0 to count - 1 and an empty slot both give null, so the code below has
        // one case to handle for "no fighter".
        const CDancer* f = fighter >= 0 && fighter < count ? dancers[static_cast<size_t>(fighter)] : nullptr;
        const char* format = side == 0 ? "PKscore1_team%d" : "PKscore2_team%d";
        if (!f) {
            if (side == 1)
                for (int team = 1; team <= 3; ++team) HideControl(GameplayControlName(format, team));
            continue;
        }
        int32_t total = 0;
        // The sum takes in every present dancer of the fighter's team, not just the fighter: with
        // team scores of 300, 200 and 100 the label rolls to 600.
        for (int j = 0; j < count; ++j)
            if (const CDancer* d = dancers[static_cast<size_t>(j)]; d && d->team == f->team) total += d->shownScore;
        if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(GameplayControlName(format, f->team)))) {
            label->SetRolling(true);
            label->RollTo(total);
            label->Show(true);
        }
    }
}

void ResultSetText(Ctl2D::CCtlBase* control, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(control)) label->SetText(text);
}

}  // namespace

// Reads the 17 bytes that open a result: 1 for the seat and 4 each for segment, time, score and
// life. The reads must stay in this order, since each one takes up where the last stopped.
void GameplayReadSegmentHead(plat::CMsg& msg, GameplaySegmentResult& r) {
    uint32_t bits = 0;
    CMsgReadU8(msg, r.seat);
    CMsgReadU32(msg, r.segment);
    CMsgReadU32(msg, bits);
    // The time travels as the bit pattern of a float, so its bytes are copied. A cast of bits
    // would convert the integer's value instead.
    std::memcpy(&r.seconds, &bits, sizeof bits);
    CMsgReadU32(msg, r.score);
    CMsgReadU32(msg, r.life);
}

// Decodes a whole result. False means the size, a read or the time was not acceptable, and out
// then still holds what it held before.
bool GameplayReadSegmentResult(plat::CMsg& msg, const GameplayResultShape& shape, GameplaySegmentResult& out) {
    const ResultTail tail = ResultTailOf(shape);
    // The base is 17 head bytes plus four 2-byte counts, 25 in all. A valid message therefore has
    // 25, 26 (byte tail) or 29 (word tail) bytes left.
    const size_t expected = kResultBaseBytes + (tail == ResultTail::Word ? 4 : tail == ResultTail::Byte ? 1 : 0);
    // The size must match exactly, so a shape that disagrees with the sender's is caught here and
    // no tail is misread or left over.
    if (msg.GetRemaining() != expected) return false;
    // Fields go into a local first, and out is assigned only after the last check, so a caller
    // can't pick up a half-read result.
    GameplaySegmentResult r;
    GameplayReadSegmentHead(msg, r);
    for (uint16_t& count : r.counts) CMsgReadU16(msg, count);
    if (tail == ResultTail::Word) CMsgReadU32(msg, r.extra);
    if (tail == ResultTail::Byte) CMsgReadU8(msg, r.extra);
    if (msg.IsBad()) return false;
    // The time becomes a dancer's step budget and a replay record: NaN or a negative time would
    // play frames that do not exist.
    if (!std::isfinite(r.seconds) || r.seconds < 0) return false;
    out = r;
    return true;
}

// Gives each slot its 0-based rank by counting the slots ahead of it. On equal scores the earlier
// slot is ahead, so no two slots share a rank: scores 500, 800, 500 give ranks 1, 0, 2. Slots from
// count upwards keep -1.
std::array<int32_t, 6> GameplayRankScores(const std::array<int32_t, 6>& scores, int count) {
    std::array<int32_t, 6> rank{-1, -1, -1, -1, -1, -1};
    count = std::clamp(count, 0, 6);
    for (int j = 0; j < count; ++j) {
        int32_t position = 0;
        // Scores are compared as unsigned, so a value with the top bit set ranks above all smaller
        // bit patterns instead of below zero. The couple ranking and the team member sort compare
        // the same way and must stay in agreement.
        const uint32_t mine = static_cast<uint32_t>(scores[static_cast<size_t>(j)]);
        for (int i = 0; i < count; ++i) {
            const uint32_t other = static_cast<uint32_t>(scores[static_cast<size_t>(i)]);
            if (other > mine || (other == mine && i < j)) ++position;
        }
        rank[static_cast<size_t>(j)] = position;
    }
    return rank;
}

// Picks at most one main label: room kind 2 comes first, then room types 1 and 3, then the plain
// score label for the modes that have one. The room type 2 label is decided separately at the end,
// so it can roll together with the room kind 2 label.
void CStateGameplay::RefreshOwnScoreLabels(int32_t score) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->roomKind == 2) {
        ResultRoll("myVRMscore", score);
    } else if (m_modes.roomType == 1 || m_modes.roomType == 3) {
        ResultRoll("myscore_degree", score);
    } else if (m_modes.playMode != 1 && m_modes.subMode != 1 && m_modes.keyType != 6 && m_modes.roomType != 2) {
        if (m_screen.myscore) m_screen.myscore->RollTo(score);
    }
    if (m_modes.roomType == 2) ResultRoll("myscore_Moster", score);
}

void CStateGameplay::OnSegmentResult(CMsg& msg) {
    const int mode = m_modes.playMode;
    // These modes are turned away before the message is read. RefreshStandings draws nothing for
    // them either.
    if (mode == 3 || mode == 4 || mode == 10 || mode > 12) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    GameplayResultShape shape;
    // The room and modes decide how long the message has to be, so the shape is filled before
    // reading. With no room the kind counts as 0.
    shape.roomKind = room ? room->roomKind : 0;
    shape.subMode = m_modes.subMode;
    shape.keyType = m_modes.keyType;
    GameplaySegmentResult r;
    if (!GameplayReadSegmentResult(msg, shape, r)) {
        LOG_WARNING("CStateGameplay::OnSegmentResult", ("segment result " + std::to_string(msg.GetID()) + " of " +
                                                        std::to_string(msg.GetPayloadSize()) + " bytes dropped")
                                                           .c_str());
        return;
    }
    // With no room nobody counts as the own player, and the result is handled as another dancer's.
    const bool own = room && r.seat == room->ownSeat;
    const uint8_t slot = SeatToSlot(r.seat);
    // A seat with no valid slot leaves dancer null. The own labels can still roll in that case, so
    // the null test comes later in each path.
    CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr;
    if (mode == 1 || mode == 7) {
        // The bout's result: the score and the other player's life, the replay's score records of
        // the bout, and the other fighter's earned time; nothing once the match is over.
        if (m_pk.matchFinished) return;
        if (dancer) {
            // The records are added before life is overwritten below, because the first record
            // needs the life the dancer had before this result.
            AddResultScoreRecords(r, dancer->life, m_pk.currentBout);
            dancer->shownScore = r.score;
            if (!own) dancer->life = r.life;
        }
        RefreshStandings();
        ResultPkTeamScores(m_dancers, std::clamp(m_nDancerCount, 0, static_cast<int>(SEATS)), m_pk.contestantA, m_pk.contestantB);
        // Only the two fighters of the bout get an earned time, and the own fighter is left out.
        // Results of the dancers who are waiting still count for score and standings.
        if (dancer && !own && (slot == m_pk.contestantA || slot == m_pk.contestantB)) ApplyResultRoutine(*dancer, slot, r);
        return;
    }
    // Key type 3 ends here: no counts, no replay records and no routine timing. Its one-byte tail
    // marks a checkpoint hit from 3 upwards, so 2 gives 0 and 3 gives 1.
    if (m_modes.keyType == 3) {
        if (dancer) {
            dancer->shownScore = r.score;
            if (!own) dancer->checkpointHit = r.extra >= 3 ? 1 : 0;
        }
        RefreshStandings();
        if (own) RefreshOwnScoreLabels(r.score);
        return;
    }
    if (own) {
        // The own dancer's counts aren't touched here. The server's figures are added up
        // separately in confirmedTotals, while another player's counts go straight onto that
        // dancer.
        for (size_t i = 0; i < 4; ++i) m_score.confirmedTotals[i] += r.counts[i];
        RefreshOwnScoreLabels(r.score);
        if (m_modes.subMode == 1 && m_song.closingPhase == 0) {
            ResultRoll("EnergyScore", r.score);
            // Sub-mode 1 has the word tail, because key type 3 has already returned, so extra was
            // really read from the message.
            ResultRoll("EnergyBonus", r.extra);
        }
    } else if (dancer) {
        // Counts are added only while the reported life is above the floor. The result that brings
        // a dancer down to it adds none.
        if (r.life > CDancer::LIFE_FLOOR) {
            dancer->bestCount += r.counts[0];
            dancer->secondCount += r.counts[1];
            dancer->thirdCount += r.counts[2];
            dancer->AddMisses(r.counts[3]);
            if (shape.roomKind == 4) {
                // In room kind 4 the word tail carries the combo itself, so it replaces the
                // dancer's value and is not added to it.
                dancer->combo = static_cast<uint32_t>(r.extra);
                dancer->UpdateMaxCombo();
            }
        } else {
            // A hunter out of the dance has not caught the monster for the finish.
            m_replies.seatCaught[r.seat] = 0;
        }
    }
    if (!dancer) return;
    const uint32_t count = m_pRoutine ? m_pRoutine->GetSegmentCount() : 0;
    // A one-song game keeps every step in the lists of song 0.
    AddResultScoreRecords(r, dancer->life, 0);
    dancer->shownScore = r.score;
    RefreshStandings();
    if (own) return;
    // The message's life field has two meanings: life in sub-mode 0 and power in sub-mode 1. In
    // other sub-modes neither field is changed.
    if (m_modes.subMode == 0) {
        dancer->life = r.life;
        // The bubble battle ends when its boss is knocked out.
        if (mode == 8 && r.seat == m_score.bossSeat && r.life <= CDancer::LIFE_FLOOR && m_pNoteMgr && m_pNoteMgr->Note())
            m_pNoteMgr->Note()->m_bossDown = 1;
    } else if (m_modes.subMode == 1) {
        dancer->power = r.life;
    }
    // Without a routine count is 0, so every result stops here, after the score, life and
    // standings have been dealt with.
    if (r.segment >= count) return;
    if (mode == 6) {
        // The companion dances its own routine with its own segment index, so its timing is
        // decided apart from the dancer's, which still follows below.
        const CDanceRoutine* petRoutine = m_petRoutines[slot];
        const uint32_t n = petRoutine ? petRoutine->GetSegmentCount() : 0;
        const uint32_t p = m_score.petSegment[slot];
        if (petRoutine && dancer->companion) {
            if (r.segment + 3 == n + p) {
                dancer->SetCompanionRoutine(petRoutine->GetSegment(r.segment), r.seconds);
                dancer->SeekCompanionRoutine(static_cast<float>(LocalTimeNow() - m_dwSegmentStart) * 0.001f);
                dancer->petRoutinePending = 2;
            } else if (r.segment + 1 >= p) {
                m_score.pendingPetRoutines[slot].push_back({r.segment + 2, r.seconds});
                dancer->petRoutinePending = 1;
            } else {
                dancer->SetCompanionRoutine(petRoutine->GetSegment(r.segment), r.seconds);
                dancer->StepCompanionRoutine();
                dancer->petRoutinePending = 0;
            }
        }
    }
    ApplyResultRoutine(*dancer, slot, r);
}

// The score records of a result: the routine segment is the step; a bout keeps its own lists.
void CStateGameplay::AddResultScoreRecords(const GameplaySegmentResult& r, int32_t life, int32_t song) {
    const uint32_t count = m_pRoutine ? m_pRoutine->GetSegmentCount() : 0;
    // The last result that gets a record is the one whose k + 2 is still inside the routine. With
    // 10 segments, result 7 records routine segment 9 and result 8 is dropped. A missing routine
    // gives count 0 and returns here too, so m_pRoutine can be used below.
    if (!m_pReplay || r.segment + 2 >= count) return;
    // Results start at routine segment 2, so no result would ever describe segment 1. The first
    // result therefore adds two records: segment 1 with its normal duration and the life from
    // before, then segment 2 with the earned time.
    if (r.segment == 0) {
        ScoreRecord first;
        first.seat = r.seat;
        first.segment = song;
        first.routineSegment = 1;
        first.length = m_pRoutine->GetSegmentDuration(1);
        first.life = life;
        m_pReplay->AddScoreRecord(first);
    }
    ScoreRecord record;
    record.seat = r.seat;
    record.segment = song;
    record.routineSegment = static_cast<int32_t>(r.segment + 2);
    record.length = r.seconds;
    record.score = r.score;
    record.life = r.life;
    m_pReplay->AddScoreRecord(record);
}

// Another dancer's earned time: applied at once when its segment runs now, queued when it is still
// ahead, and applied from the start when it comes late.
void CStateGameplay::ApplyResultRoutine(CDancer& dancer, uint8_t slot, const GameplaySegmentResult& r) {
    const uint32_t count = m_pRoutine ? m_pRoutine->GetSegmentCount() : 0;
    // The result of segment k times routine segment k + 2 (its report sent that one's time), as
    // the queue and the score record have it.
    if (slot >= SEATS || r.segment + 2 >= count) return;
    CDancer* const d = &dancer;
    // Example with m_nSegmentIndex at 10: result 8 is for segment 10 and applies now, result 9 is
    // for segment 11 and is queued, and result 7 is for segment 9 and is late.
    if (r.segment + 2 == m_nSegmentIndex) {
        d->SetRoutine(m_pRoutine->GetSegment(r.segment + 2), r.seconds);
        // The segment is already running, so the routine is moved on by the time since its start.
        // The factor 0.001 brings that to the unit of the earned time. Without the seek the dancer
        // would lag by the message's delay.
        d->SeekRoutine(static_cast<float>(LocalTimeNow() - m_dwSegmentStart) * 0.001f);
        d->routinePending = 2;
    } else if (r.segment + 1 >= m_nSegmentIndex) {
        m_score.pendingRoutines[slot].push_back({r.segment + 2, r.seconds});
        d->routinePending = 1;
    } else {
        d->SetRoutine(m_pRoutine->GetSegment(r.segment + 2), r.seconds);
        d->StepRoutine();
        d->routinePending = 0;
    }
}

// Modes 2 and 12 rank the two sides of the couples separately, and the other listed modes rank
// everyone together. A mode that isn't listed leaves the panel as it is.
void CStateGameplay::RefreshStandings() {
    switch (m_modes.playMode) {
        case 0: case 5: case 6: case 8: case 9: case 11: case 1: case 7:
            RefreshStandingsPanel(false);
            break;
        case 2:
        case 12:
            RefreshStandingsPanel(true);
            break;
        default:
            break;
    }
}

// Rows of the standings panel: by rank, or by team with each leader above its members.
void CStateGameplay::RefreshStandingsPanel(bool couple) {
    // During either ceremony nothing is changed, neither the labels nor the stored ranks and rows.
    if (m_bPacketCeremony || m_nAngelCeremony) return;
    GameplayScoreState& s = m_score;
    const CRoomInfo* room = CRoomInfo::Instance();
    const bool pk = m_modes.playMode == 1 || m_modes.playMode == 7;
    const int count = std::clamp(m_nDancerCount, 0, SEATS);
    std::array<int32_t, SEATS> scores{};
    for (int j = 0; j < count; ++j)
        if (const CDancer* d = m_dancers[static_cast<size_t>(j)]) scores[static_cast<size_t>(j)] = d->shownScore;
    std::array<int32_t, SEATS> rank = GameplayRankScores(scores, count);
    if (couple) {
        // Each half of the couples ranked on its own, side 0 first.
        int n0 = 0;
        for (int j = 0; j < count; ++j) {
            const CDancer* d = m_dancers[static_cast<size_t>(j)];
            if (d && d->side == 0) ++n0;
        }
        for (int j = 0; j < count; ++j) {
            const CDancer* d = m_dancers[static_cast<size_t>(j)];
            const int side = d ? d->side : 0;
            int32_t position = side ? n0 : 0;
            const uint32_t mine = static_cast<uint32_t>(scores[static_cast<size_t>(j)]);
            for (int i = 0; i < count; ++i) {
                const CDancer* o = m_dancers[static_cast<size_t>(i)];
                if ((o ? o->side : 0) != side) continue;
                const uint32_t other = static_cast<uint32_t>(scores[static_cast<size_t>(i)]);
                if (other > mine || (other == mine && i < j)) ++position;
            }
            rank[static_cast<size_t>(j)] = position;
        }
    }
    // Stored before the team layout moves anything: rankOfSlot is the order by score, while
    // rowOfSlot, stored later, is the line on the panel. The two can differ once teams are
    // grouped.
    s.rankOfSlot = rank;
    std::array<uint8_t, SEATS> row{};
    for (int j = 0; j < SEATS; ++j)
        row[static_cast<size_t>(j)] = static_cast<uint8_t>(j < count ? rank[static_cast<size_t>(j)] : count + s.spareRank[static_cast<size_t>(j)]);
    // Duels ignore the room's team layout and list plain ranks, as does a game without a room.
    uint8_t layout = pk ? 0 : (room ? room->teamLayout : 0);
    int teams = 0;
    uint8_t ownTeamRow = NONE;
    const int ownSlot = m_byOwnSlot < SEATS ? m_byOwnSlot : -1;
    // The couple modes' teams are the couples: each led by its first partner present.
    const bool byCouple = couple && m_couple.coupleCount > 0;
    // Couples lie flat in one array, with couple k at entries 2k and 2k + 1, so couple 1 is
    // entries 2 and 3. The result is -1 when that partner has no dancer.
    auto partnerSlot = [&](int k, int p) -> int {
        const uint8_t sl = k < 3 ? m_couple.couples[static_cast<size_t>(2 * k + p)] : NONE;
        return sl < count && m_dancers[sl] ? sl : -1;
    };
    if (layout >= 1 && layout <= 3) {
        const std::array<int, 3>& leaders = m_castPlan.leaderSeat;
        auto leaderSlot = [&](int k) -> int {
            if (byCouple) return partnerSlot(k, 0) >= 0 ? partnerSlot(k, 0) : partnerSlot(k, 1);
            const int seat = leaders[static_cast<size_t>(k)];
            const uint8_t sl = seat >= 0 && seat < SEATS ? m_seatSlot[static_cast<size_t>(seat)] : NONE;
            return sl < count && m_dancers[sl] ? sl : -1;
        };
        // ls must be a valid leader slot, because its dancer is read without a test when teams go
        // by colour. The callers skip teams whose leader slot is negative.
        auto inTeam = [&](int j, int k, int ls) {
            if (byCouple) return j == partnerSlot(k, 0) || j == partnerSlot(k, 1);
            const CDancer* d = j >= 0 && j < count ? m_dancers[static_cast<size_t>(j)] : nullptr;
            return d != nullptr && d->team == m_dancers[static_cast<size_t>(ls)]->team;
        };
        // Three teams are laid out only when all three have a leader; otherwise layout 1 is used.
        // Layout 1 is two teams of two rows, layout 2 two teams of three, and layout 3 three teams
        // of two.
        if (layout == 3 && (leaderSlot(0) < 0 || leaderSlot(1) < 0 || leaderSlot(2) < 0)) layout = 1;
        const int teamCount = layout == 3 ? 3 : 2;
        const int rowsPerTeam = layout == 2 ? 3 : 2;
        // Totals are 64-bit, so adding several 32-bit scores can't overflow, and INT64_MIN stays
        // below any real sum.
        std::array<int64_t, 3> totals{};
        std::array<int, 3> order{0, 1, 2};
        for (int k = 0; k < teamCount; ++k) {
            const int ls = leaderSlot(k);
            if (ls < 0) {
                // A team without a leader sorts to the end and is passed over when rows are handed
                // out.
                totals[static_cast<size_t>(k)] = INT64_MIN;
                continue;
            }
            ++teams;
            for (int j = 0; j < count; ++j)
                if (inTeam(j, k, ls)) totals[static_cast<size_t>(k)] += m_dancers[static_cast<size_t>(j)]->shownScore;
        }
        // The sort is stable, so teams with equal totals keep their number order. Only the first
        // teamCount entries take part, which keeps the third team out of a two-team layout.
        std::stable_sort(order.begin(), order.begin() + teamCount,
                         [&](int a, int b) { return totals[static_cast<size_t>(a)] > totals[static_cast<size_t>(b)]; });
        s.teamRanks = {-1, -1, -1};
        int placed = 0;
        for (int p = 0; p < teamCount; ++p) {
            const int k = order[static_cast<size_t>(p)];
            const int ls = leaderSlot(k);
            if (ls < 0) continue;
            // placed counts only the teams that are present, so a missing one leaves no gap. With
            // three rows per team the second team starts at row 3: its leader there, its members
            // from row 4.
            const uint8_t base = static_cast<uint8_t>(placed * rowsPerTeam);
            s.teamRanks[static_cast<size_t>(k)] = placed;
            ++placed;
            // This is the team's place among the teams, not a panel row. The own rank label shows
            // it plus one.
            if (ownSlot >= 0 && inTeam(ownSlot, k, ls)) ownTeamRow = static_cast<uint8_t>(placed - 1);
            row[static_cast<size_t>(ls)] = base;
            // Members below their leader, the better score first (the earlier slot on a tie).
            std::vector<int> members;
            for (int j = 0; j < count; ++j)
                if (j != ls && inTeam(j, k, ls)) members.push_back(j);
            std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
                return static_cast<uint32_t>(scores[static_cast<size_t>(a)]) > static_cast<uint32_t>(scores[static_cast<size_t>(b)]);
            });
            for (size_t m = 0; m < members.size(); ++m)
                row[static_cast<size_t>(members[m])] = static_cast<uint8_t>(base + 1 + m);
        }
    }
    s.rowOfSlot = row;
    // All rows are blanked first, because the loop below writes only the rows of players who are
    // present. A name would otherwise stay behind after its player left or moved to another row.
    for (int i = 0; i < SEATS; ++i) {
        ResultSetText(m_screen.nick[static_cast<size_t>(i)], "");
        ResultSetText(m_screen.score[static_cast<size_t>(i)], "");
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(m_screen.hp_progress[static_cast<size_t>(i)])) bar->SetPos(0);
    }
    // Names are kept by seat, scores by slot and labels by row, so each player goes from seat to
    // slot to row. With no room the rows stay blank.
    for (int seat = 0; seat < SEATS && room; ++seat) {
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        const CPlayerInfo* player = room->seatPlayers[seat];
        if (!player || slot >= count || !m_dancers[slot]) continue;
        const uint8_t r = row[slot];
        // A row past the last label is skipped, since r indexes the label arrays directly.
        if (r >= SEATS) continue;
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.nick[r])) {
            nick->SetText(player->name);
            nick->SetColor(seat == room->ownSeat ? kResultOwnColour : kResultOtherColour);
            // An outline around the letters, not a filled box behind the row.
            nick->SetShadowMode(2);
            nick->m_dwShadowColor = kResultOutline;
        }
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.score[r])) score->SetTextF("%d", m_dancers[slot]->shownScore);
    }
    if (m_modes.playMode == 5)
        for (int j = 0; j < count; ++j)
            if (m_dancers[static_cast<size_t>(j)]) ShowRowItemPicture(static_cast<uint8_t>(j));
    // Spectators and the modes named here get the rows but no update of the player count and own
    // rank labels.
    if (m_bIsSpectator || pk || m_modes.subMode == 1 || m_modes.keyType == 6 || m_modes.roomType == 2) return;
    auto* players = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.PlayerCount);
    auto* myRank = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.MyCurRank);
    // With couples the first label counts couples, not players. The own rank is the couple's place
    // if teams were laid out, and the own row otherwise. Rows and places start at 0, hence the +
    // 1.
    if (byCouple) {
        if (players) players->SetNumber(m_couple.coupleCount);
        if (myRank && teams > 0 && ownTeamRow != NONE) myRank->SetNumber(ownTeamRow + 1);
        else if (myRank && ownSlot >= 0) myRank->SetNumber(row[static_cast<size_t>(ownSlot)] + 1);
    } else if (teams > 0) {
        if (players) players->SetNumber(teams);
        if (myRank && ownTeamRow != NONE) myRank->SetNumber(ownTeamRow + 1);
    } else {
        if (players) players->SetNumber(m_nDancerCount);
        if (myRank && m_byOwnSlot < SEATS) myRank->SetNumber(row[m_byOwnSlot] + 1);
    }
}
