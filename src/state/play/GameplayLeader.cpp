// The leader of the stage: the best-scoring dancer takes the front place, per team in team
// plays; a change swaps the new and the old leader's places in a one-second glide.
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/play/StateGameplay.h"
#include "system/LocalClock.h"

namespace {

constexpr uint32_t kLeaderGlideMs = 1000;
constexpr int32_t kLeaderEventKind = 2;

}  // namespace

// One team's glide and choice (team 0 for the solo step); true when a glide is running.
bool CStateGameplay::UpdateLeaderTeam(int k, bool solo) {
    GameplayScoreState& s = m_score;
    const size_t t = static_cast<size_t>(k);
    const uint32_t now = LocalTimeNow();
    // Goes from seat to dancer through m_seatSlot. Seat -1, which stands for no leader, and a seat
    // without a slot both give null, so the glide needs just a null test.
    auto dancerAt = [&](int seat) -> CDancer* {
        if (seat < 0 || seat >= SEATS) return nullptr;
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        return slot < SEATS ? m_dancers[slot] : nullptr;
    };
    // While a glide runs no new leader is chosen, so a change in the scores waits for its end.
    if (s.glideActive[t]) {
        CDancer* newLeader = dancerAt(s.glideNewSeat[t]);
        CDancer* oldLeader = dancerAt(s.glideOldSeat[t]);
        if (now - s.glideStart >= kLeaderGlideMs) {
            if (newLeader) newLeader->stageOffset = s.glideNewTarget[t];
            if (oldLeader) oldLeader->stageOffset = s.glideOldTarget[t];
            s.glideActive[t] = 0;
        } else {
            // Each call covers a tenth of the way left, so about 35% remains after ten calls; the
            // exact targets are set once the second is over.
            if (newLeader) newLeader->stageOffset = s.glideNewTarget[t] * 0.1f + newLeader->stageOffset * 0.9f;
            if (oldLeader) oldLeader->stageOffset = s.glideOldTarget[t] * 0.1f + oldLeader->stageOffset * 0.9f;
        }
        return true;
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    // A reference into m_score: the assignment near the end is what records the new leader.
    int32_t& leader = s.leaderSeat[t];
    int candidate = leader;
    // In solo play a pending special puts the own dancer in front whatever the scores are.
    if (solo && s.specialPending) {
        for (int seat = 0; seat < SEATS; ++seat)
            if (m_pOwnDancer && dancerAt(seat) == m_pOwnDancer) {
                candidate = seat;
                break;
            }
    } else {
        const CDancer* current = dancerAt(leader);
        // The current leader's score is the mark to beat, so a tie keeps the leader. An absent
        // leader, or one whose stageState is not 0, counts as -1, and then a score of 0 is enough
        // to take over.
        int64_t best = current && current->stageState == 0 ? current->shownScore : -1;
        for (int seat = 0; seat < SEATS; ++seat) {
            const CDancer* d = dancerAt(seat);
            if (!d || d->stageState != 0) continue;
            // Team numbers start at 1 while k starts at 0.
            if (!solo && d->team != k + 1) continue;
            if (d->shownScore > best) {
                best = d->shownScore;
                candidate = seat;
            }
        }
    }
    if (candidate == leader || candidate < 0) return false;
    CDancer* newLeader = dancerAt(candidate);
    s.glideNewSeat[t] = candidate;
    s.glideOldSeat[t] = leader;
    if (solo) {
        s.glideNewTarget[t] = FormationFrontPlace(room ? room->stageLayout : 0, m_nDancerCount);
        // The old leader is sent to the place the new one is leaving, so that place is read here,
        // before the glide moves anyone.
        s.glideOldTarget[t] = newLeader ? newLeader->stageOffset : plat::D3DXVECTOR3{0, 0, 0};
    } else {
        const int layout = room ? room->teamLayout : 0;
        const plat::D3DXVECTOR3 at = newLeader ? newLeader->stageOffset : plat::D3DXVECTOR3{0, 0, 0};
        s.glideNewTarget[t] = layout >= 1 && layout <= 3 ? TeamFrontPlace(layout, m_castPlan.teamIndex[static_cast<size_t>(candidate)]) : at;
        s.glideOldTarget[t] = at;
    }
    s.glideActive[t] = 1;
    // The replay gets both targets, timed from m_dwInitTime. This has to come before leader is
    // overwritten below, as the second event needs the old seat.
    if (m_pReplay) {
        const uint32_t time = now - m_dwInitTime;
        const plat::D3DXVECTOR3& a = s.glideNewTarget[t];
        const plat::D3DXVECTOR3& b = s.glideOldTarget[t];
        m_pReplay->AddEvent(time, candidate, kLeaderEventKind, a.x, a.y, a.z, -1, 0);
        m_pReplay->AddEvent(time, leader, kLeaderEventKind, b.x, b.y, b.z, -1, 0);
    }
    s.glideStart = now;
    leader = candidate;
    return true;
}

// The leaders start where the stage cast put them: the front seat, or each team's first seat.
void CStateGameplay::StartLeaders() {
    // The starting seats are set once per score state; later changes come from UpdateLeaderTeam.
    if (m_score.leadersStarted) return;
    m_score.leadersStarted = 1;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->teamLayout) m_score.leaderSeat = m_castPlan.leaderSeat;
    else m_score.leaderSeat = {room ? room->frontSeat : -1, -1, -1};
}

// The dancers' idle and routine motions go on every frame outside the ceremonies.
void CStateGameplay::StepDancersIdle() {
    if (m_bPacketCeremony || m_nAngelCeremony) return;
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
        if (CDancer* dancer = m_dancers[static_cast<size_t>(slot)]) {
            dancer->PlayIdle(static_cast<uint8_t>(m_modes.playMode));
            if (m_modes.roomType != 2) dancer->Update();
        }
}

namespace {

// The companions beside the seats' dancers idle on: the pet in its own idles, else the baby.
void LeaderCompanionsIdle(const CStateGameplay& play) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t seat = 0; seat < CStateGameplay::SEATS; ++seat) {
        CDancer* dancer = play.GetDancer(play.SeatToSlot(seat));
        if (const CPlayerInfo* player = room->seatPlayers[seat]; dancer && player) dancer->PlayCompanionRest(*player);
    }
}

}  // namespace

// Unlike the team version, this goes on with the glide, the ranking and the companions during a
// ceremony; StepDancersIdle holds the dancers back by itself.
void CStateGameplay::UpdateLeaderSolo() {
    StartLeaders();
    UpdateLeaderTeam(0, true);
    StepDancersIdle();
    GameplayScoreState& s = m_score;
    s.leaderRanking = {-1, -1, -1};
    size_t n = 0;
    for (int32_t seat : s.leaderSeat)
        if (seat != -1) s.leaderRanking[n++] = seat;
    LeaderCompanionsIdle(*this);
}

void CStateGameplay::UpdateLeaderTeams() {
    if (m_bPacketCeremony || m_nAngelCeremony) return;
    StartLeaders();
    for (int k = 0; k < 3; ++k) UpdateLeaderTeam(k, false);
    StepDancersIdle();
    GameplayScoreState& s = m_score;
    s.leaderRanking = {-1, -1, -1};
    size_t n = 0;
    // Closes the gaps: leaders {4, -1, 2} give the ranking {4, 2, -1}.
    for (int32_t seat : s.leaderSeat)
        if (seat != -1) s.leaderRanking[n++] = seat;
    LeaderCompanionsIdle(*this);
}
