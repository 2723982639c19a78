// Small steps the three play drivers share: the level task the result dialog shows, the gender
// pairs of the result ceremony, the stage states after knock-outs and the segment counters; and
// the steps whose body differs by driver (the song's end, knock-outs, the dancers' effects).
#include <algorithm>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "replay/ReplayTypes.h"
#include "scene/Dancer.h"
#include "state/play/StateGameplay.h"

// Answers small questions about the state of play and routes the steps that differ by mode.
// CheckLevelTask and CountGenderPairs gather values from the room, dancers and score state, then
// pass them to free functions that work on their arguments alone. UpdateSongEnd, UpdateModeSteps
// and UpdateDancerEffects all get their driver from SharedDriverOf, so a mode is assigned to its
// driver in one place. UpdateDancersIdle doesn't ask for the driver and takes its dancers from the
// replay's seat order.
bool GameplayLevelTaskDone(const GameplayLevelTaskInput& in) {
    const int32_t L = in.songLevel;
    const uint32_t C = in.maxCombo;
    const uint32_t M = in.misses;
    const float G = in.goodRate;
    const float P = in.perfectRate;
    const uint8_t V = in.levelMode;
    switch (in.level) {
        // Limits are inclusive: song level 3 with a combo of 50 passes, a combo of 49 does not.
        case 3: return L >= 3 && C >= 50;
        case 5: return in.playMode == 0 && in.teamLayout != 0 && C >= 50;
        case 7: return (in.playMode == 2 || in.playMode == 12) && in.counter1 >= 1;
        case 9: return in.counter2 >= 4;
        case 11: return L >= 5 && C >= 100;
        case 13: return in.playMode == 1 || in.playMode == 7;
        case 15: return in.keyType == 5 && G >= 80;
        case 17: return L >= 6 && C >= 100;
        case 19: return L >= 7 && M <= 20;
        case 22: return L >= 3 && in.keyType == 2 && C >= 50;
        case 24: return L >= 8 && C >= 200;
        case 29: return L >= 5 && V == 5;
        case 34: return L >= 6 && V == 5;
        case 39: return L >= 7 && V == 0;
        case 41: return L >= 6 && M <= 3;
        case 44: return L >= 7 && G >= 98;
        case 49: return L >= 8 && P >= 90;
        case 54: return L >= 9 && P >= 90;
        case 59: return L >= 10 && C >= 400;
        case 64: return L >= 11 && C >= 600;
        case 69: return L >= 11 && V == 6;
        case 74: return L >= 12 && V == 6;
        // The rate is compared for exact equality from here to level 98, so 99.9 fails.
        case 79: return L >= 9 && V == 7 && G == 100;
        case 84: return L >= 10 && V == 7 && G == 100;
        case 89: return L >= 11 && V == 7 && G == 100;
        case 94: return L >= 12 && V == 7 && G == 100;
        case 98: return L >= 13 && V == 7 && G == 100;
        // A level with no case has no task and counts as done. That includes level 0, which
        // CheckLevelTask passes when the own player isn't found.
        default: return true;
    }
}

// Fills the four pair numbers from the head counts. With 6 dancers and 2 males, f is 4 and the
// result is 6, 1, 1, 3: pairs among the other four, m - 1, pairs among the males, f - 1. With no
// male, more than five or no dancers it returns false and leaves pairStats as it was.
bool GameplayCountGenderPairs(int dancers, int males, std::array<int32_t, 4>& pairStats) {
    const int n = dancers;
    const int m = males;
    if (m < 1 || m > 5 || n < 1) return false;
    if (m < n) {
        const int f = n - m;
        pairStats = {f * (f - 1) / 2, m - 1, m * (m - 1) / 2, f - 1};
        return true;
    }
    // All male in a room of fewer than six: the counts of a full room with as many men.
    const int f = 6 - m;
    // Four males in a room of four give f = 2, and so 1, 3, 6, 1.
    pairStats = {f * (f - 1) / 2, m - 1, m * (m - 1) / 2, f - 1};
    return true;
}

// Returns 1 when the task of the own player's level is met and 0 when it isn't, or when there is
// no own dancer to measure.
int CStateGameplay::CheckLevelTask() {
    if (!m_pOwnDancer) return 0;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* own = room && room->ownSeat < CRoomInfo::SEAT_COUNT ? room->seatPlayers[room->ownSeat] : nullptr;
    GameplayLevelTaskInput in;
    in.level = own ? own->level : 0;
    in.songLevel = m_song.songLevel;
    in.maxCombo = m_pOwnDancer->maxCombo;
    in.misses = m_pOwnDancer->missCount;
    in.goodRate = m_pOwnDancer->GetAccuracy();
    in.perfectRate = m_pOwnDancer->GetPerfectRate();
    in.levelMode = m_score.levelMode;
    in.playMode = m_modes.playMode;
    in.keyType = m_modes.keyType;
    in.teamLayout = room ? room->teamLayout : 0;
    in.counter1 = m_score.levelCounter1;
    in.counter2 = m_score.levelCounter2;
    return GameplayLevelTaskDone(in) ? 1 : 0;
}

// Counts only the slots that hold a dancer. The return value isn't used, so when the numbers allow
// no pairs, pairStats keeps its earlier contents.
void CStateGameplay::CountGenderPairs() {
    int n = 0, m = 0;
    for (const CDancer* dancer : m_dancers)
        if (dancer) {
            ++n;
            if (dancer->male) ++m;
        }
    GameplayCountGenderPairs(n, m, m_score.pairStats);
}

void CStateGameplay::ClearSegmentCounts() { m_score.segmentCounts = {}; }

// Moves stage states 1 and 2 on to 3 and leaves the others alone, so a second call changes nothing
// more.
void CStateGameplay::SettleStageStates() {
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
        if (CDancer* dancer = m_dancers[static_cast<size_t>(slot)]; dancer && (dancer->stageState == 1 || dancer->stageState == 2))
            dancer->stageState = 3;
}

// The steps whose body differs by driver: the duels, the couples and every other play. Play
// modes 3, 4, 10 and above 12 have none.
namespace {

enum class SharedDriver { None, Duel, Couple, Normal };

// The excluded modes must be tested before the last line, which takes whatever is left, such as 0,
// 5, 6, 8, 9 and 11.
SharedDriver SharedDriverOf(int playMode) {
    if (playMode == 1 || playMode == 7) return SharedDriver::Duel;
    if (playMode == 2 || playMode == 12) return SharedDriver::Couple;
    if (playMode == 3 || playMode == 4 || playMode == 10 || playMode > 12) return SharedDriver::None;
    return SharedDriver::Normal;
}

}  // namespace

void CStateGameplay::UpdateSongEnd() {
    switch (SharedDriverOf(m_modes.playMode)) {
        case SharedDriver::Duel: OnPkSongEnd(); break;
        case SharedDriver::Couple: UpdateCoupleSongEnd(); break;
        case SharedDriver::Normal: UpdateNormalSongEnd(); break;
        case SharedDriver::None: break;
    }
}

void CStateGameplay::UpdateModeSteps() {
    switch (SharedDriverOf(m_modes.playMode)) {
        case SharedDriver::Duel: CheckPkKnockOut(); break;
        case SharedDriver::Couple: UpdateCoupleKnockOuts(); break;
        case SharedDriver::Normal: UpdateKnockOuts(); break;
        case SharedDriver::None: break;
    }
}

void CStateGameplay::UpdateDancerEffects() {
    const SharedDriver driver = SharedDriverOf(m_modes.playMode);
    if (driver == SharedDriver::Duel) {
        UpdatePkDancerEffects();
        return;
    }
    if (driver == SharedDriver::None) return;
    // Outside the duels the first call only sets the flag, and effects start moving with the
    // second.
    if (!m_effectsStarted) {
        m_effectsStarted = 1;
        return;
    }
    if (m_bPacketCeremony) {
        for (CDancer* d : m_dancers)
            if (d) {
                d->UpdateEffects();
                d->UpdateHandTrails();
            }
    } else if (!m_nAngelCeremony) {
        const bool playback = m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING;
        auto step = [](CDancer* d) {
            if (!d) return;
            d->UpdateHandTrails();
            d->UpdateEffects();
        };
        if (!playback) {
            for (CDancer* d : m_dancers) step(d);
        } else {
            // After the song the record's players dance their playback on their seats.
            const ReplayGameInfo& info = m_pReplay->GameInfo();
            // The count comes from the record, so it is limited to the number of seats. A recorded
            // seat with no dancer gives null, which step ignores.
            for (int k = 0; k < std::clamp<int32_t>(info.PlayerCount(), 0, SEATS); ++k) step(GetSeatDancer(info.SeatOrder(k)));
        }
    }
    if (m_modes.roomType == 2 && m_pMonsterDancer) m_pMonsterDancer->UpdateEffects();
}

// The monster's companion is updated even without a replay; the dancers need one, because its seat
// order says who they are. In room type 2 they are given their idle motion, but Update is not
// called here.
void CStateGameplay::UpdateDancersIdle() {
    if (m_modes.roomType == 2 && m_monster.companion) m_monster.companion->UpdateEffects();
    if (!m_pReplay) return;
    const ReplayGameInfo& info = m_pReplay->GameInfo();
    for (int k = 0; k < std::clamp<int32_t>(info.PlayerCount(), 0, SEATS); ++k)
        if (CDancer* d = GetSeatDancer(info.SeatOrder(k))) {
            d->PlayIdle(static_cast<uint8_t>(m_modes.playMode));
            if (m_modes.roomType != 2) d->Update();
        }
}
