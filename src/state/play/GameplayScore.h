// Scoring in the dance play: what the judgement reactions count, the segment report the client
// sends for each finished routine segment (its forms as one table), the segment result the
// server echoes for every player, the standings and the leader's glide.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"

class CSoundClip;

// The life-saving card: the revive and the life refill spend the own record's count of it.
constexpr uint32_t kLifeSavingCard = 100889;
// The own record's count of life-saving cards; null without an own record.
int32_t* OwnLifeSavingCards();

// A routine time the server reported for another dancer, waiting for its segment.
struct GameplayQueuedRoutine {
    uint32_t segment = 0;
    float seconds = 0;
};

// Members of the play that the reactions, the reports, the results and the leader keep.
struct GameplayScoreState {
    static constexpr int SEATS = 6;

    // Judgements.
    std::vector<uint8_t> gradeTrail;  // grade - 1 of every judgement, read by the energy report
    std::array<uint16_t, 4> segmentCounts{};  // grade 4, 3, 2, miss of the current segment
    std::array<int32_t, 4> meterGains{6, 4, -10, -50};
    int32_t noteCombo = 0;  // the note engine's combo, copied every frame
    int32_t itemStreak = 0;
    int32_t pillStreak = 0;
    int32_t pillGrants = 0;
    uint8_t itemRunning = 0;
    int32_t score = 0;
    int32_t addScore = 0;
    int32_t specialPending = 0;
    uint8_t boutRunning = 0;
    uint8_t itemPending = 0;
    uint32_t itemStamp = 0;
    uint8_t itemUserSeat = 255;
    std::vector<std::function<void(int32_t, int32_t)>> listeners;
    std::shared_ptr<CSoundClip> warningVoice;

    // The own player's battle items as the room chose them (InitScoring), and the counts the
    // song changes: the pills held and the charges of hand-fired items.
    uint8_t pillMode = 0;       // the defend item: 1 pills, 2 or 3 pill requests
    uint8_t pillCount = 0;
    uint8_t streakLimit = 255;  // the attack item (0 none): streak reports only at 12 or less
    uint8_t streakReportMode = 0;  // 1: the items are fired by hand
    uint8_t streakReports = 0;     // charges a streak of 100 gave; free mode's space bar spends them

    // Reports and results.
    std::array<int32_t, 4> sentTotals{};
    std::array<int32_t, 4> confirmedTotals{};
    int32_t checkpointCount = 0;
    std::array<uint32_t, SEATS> petSegment{};
    std::array<int32_t, SEATS> petWrapped{};
    std::array<std::deque<GameplayQueuedRoutine>, SEATS> pendingRoutines;
    std::array<std::deque<GameplayQueuedRoutine>, SEATS> pendingPetRoutines;

    // Standings.
    std::array<uint8_t, SEATS> rowOfSlot{255, 255, 255, 255, 255, 255};
    std::array<int32_t, SEATS> rankOfSlot{-1, -1, -1, -1, -1, -1};
    std::array<int32_t, SEATS> spareRank{0, 1, 2, 3, 4, 5};
    std::array<int32_t, 3> teamRanks{-1, -1, -1};
    uint8_t bossSeat = 255;

    // The result dialog's level task and the ceremony's pairs. The room's level-mode byte and the
    // player manager's two task counters are given by the room's start.
    uint8_t levelMode = 0;
    int32_t levelCounter1 = 0;
    int32_t levelCounter2 = 0;
    std::array<int32_t, 4> pairStats{};

    // The leader: seats of the solo leader or of the three team leaders, one glide per team.
    uint8_t leadersStarted = 0;
    std::array<int32_t, 3> leaderSeat{-1, -1, -1};
    std::array<int32_t, 3> leaderRanking{-1, -1, -1};
    std::array<int32_t, 3> glideActive{};
    uint32_t glideStart = 0;
    std::array<int32_t, 3> glideNewSeat{-1, -1, -1};
    std::array<int32_t, 3> glideOldSeat{-1, -1, -1};
    std::array<plat::D3DXVECTOR3, 3> glideNewTarget{};
    std::array<plat::D3DXVECTOR3, 3> glideOldTarget{};
};

// The life-meter change per grade 4, 3, 2 and miss for a room difficulty (the easiest for one
// outside 0 to 2).
std::array<int32_t, 4> GameplayMeterGains(uint8_t difficulty);

// Good judgements (grades 4 and 3) over all of a segment's; 1 for a segment without any.
float GameplayGoodRatio(const std::array<uint16_t, 4>& counts);
// The dance-time factor of a ratio: 1 for all good, 0.9 from nine in ten, else 0.
float GameplayRatioFactor(float ratio);
// What the own combo going from `before` to `before + 1` sends: the combo effect (4035, -1 none)
// and the expression (4044, -1 none). The dance play and the contest match share the milestones.
struct GameplayComboReport {
    int32_t comboEffect = -1;
    int32_t expression = -1;
};
GameplayComboReport GameplayComboReportFor(int32_t before);

// The forms of the segment report. Every form starts with the same 28 bytes (u32 segment or
// measure, a 4-byte value, four u16 counts, s32 combo, s32 life or power, s32 score) and the
// form decides what follows.
enum class GameplayReportForm : uint8_t {
    Segment,     // a finished segment: value is the earned dance time (float)
    Energy,      // the show-time play: the grade trail follows
    Checkpoint,  // key type 3: value is the u32 passed flag, the grade byte follows
    KnockOut,    // the own life hit the floor: the segment count, value 0, life -150
};

struct GameplayReport {
    GameplayReportForm form = GameplayReportForm::Segment;
    uint32_t first = 0;  // segment index, segment count or measure
    float value = 0;     // earned seconds (segment and energy forms)
    uint32_t passed = 0;  // checkpoint form
    std::array<uint16_t, 4> counts{};
    int32_t combo = 0;
    int32_t life = 0;
    int32_t score = 0;
    std::vector<uint8_t> trail;  // energy form: grade - 1 per judgement
    uint8_t grade = 0;           // checkpoint form
    uint8_t keyType = 0;         // the knock-out form of key type 3 ends in one more u32 0
};

// 4106 in the key room variant 2, 4014 in every other.
uint16_t GameplayReportId(uint8_t roomKind);
// The message of a report.
plat::CMsg GameplayEncodeReport(const GameplayReport& report, uint16_t id);
// Four trail entries a byte, two bits each, the first in the lowest bits.
std::vector<uint8_t> GameplayPackTrail(const std::vector<uint8_t>& trail);

// A segment result (4015 or 4107) as the server sends it for one player.
struct GameplaySegmentResult {
    uint8_t seat = 255;
    uint32_t segment = 0;
    float seconds = 0;
    int32_t score = 0;
    int32_t life = 0;
    std::array<uint16_t, 4> counts{};
    int32_t extra = 0;  // combo (room variant 4), energy bonus (show-time) or grade (key type 3)
};

// What decides the optional tenth field of a result.
struct GameplayResultShape {
    uint8_t roomKind = 0;
    uint8_t subMode = 0;
    uint8_t keyType = 0;
};
// Reads a result; false (with nothing to apply) for a message that is short or longer than its
// shape, or whose dance time is not a finite number of seconds at or above 0.
bool GameplayReadSegmentResult(plat::CMsg& msg, const GameplayResultShape& shape, GameplaySegmentResult& out);
// The fields every form of a result begins with: seat, segment, dance time, score and life.
void GameplayReadSegmentHead(plat::CMsg& msg, GameplaySegmentResult& r);

// Standings positions: the number of scores above (compared unsigned) plus the equal ones of
// earlier slots; slots at or past `count` stay -1.
std::array<int32_t, 6> GameplayRankScores(const std::array<int32_t, 6>& scores, int count);

// Listeners called with two values in list order (the expression bubble over a dancer).
using GameplayListeners = std::vector<std::function<void(int32_t, int32_t)>>;
void CallEachListener2(const GameplayListeners& listeners, int32_t a, int32_t b);

// What the level task of a player's level is checked by.
struct GameplayLevelTaskInput {
    int level = 0;
    int32_t songLevel = 0;
    uint32_t maxCombo = 0;
    uint32_t misses = 0;
    float goodRate = 0;
    float perfectRate = 0;
    uint8_t levelMode = 0;
    int playMode = 0;
    uint8_t keyType = 0;
    uint8_t teamLayout = 0;
    int32_t counter1 = 0;
    int32_t counter2 = 0;
};
// Levels without a task of their own are done.
bool GameplayLevelTaskDone(const GameplayLevelTaskInput& in);
// The pairs of a room of `dancers` with `males` men; false (stats untouched) with no man or six.
bool GameplayCountGenderPairs(int dancers, int males, std::array<int32_t, 4>& pairStats);
