// The team duels of the dance play (play mode 1, PK, and 7, the family badge battle): the room's
// four or six players form two sides, the first half of the dancers side A, the rest side B; bout
// r is danced by dancer r of each side. After the last bout the closing ceremony adds up the sides,
// walks the dancers to their places, lets the losing side be punished and opens the result.
// The rules here are plain functions of values; GameplayPkMode.cpp and GameplayPkCeremony.cpp
// drive them from the play state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"

class CAvatar;
class CDanceRoutine;
class CDancer;
class CNoteMgr;
class CPlayerInfo;

inline constexpr int kPkSlots = 6;
inline constexpr uint8_t kPkNone = 255;
inline constexpr int32_t kPkKnockedOut = -150;
inline constexpr uint32_t kPkMoveMs = 1000;

// Messages of the duel the play sends.
enum : uint16_t {
    GAMEPLAY_MSG_PK_KNOCK_OUT_REQ = 4019,
    GAMEPLAY_MSG_PK_BOUT_READY_REQ = 4021,
    GAMEPLAY_MSG_PK_PUNISH_REQ = 4025,
    GAMEPLAY_MSG_PK_CHEER_REQ = 4031,
};

// 2 bouts for four players, 3 for six, 0 for any other count (the play cannot be a duel).
int PkBoutCount(int seatedCount);
// The two dancers of bout `bout`: dancer `bout` of side A and of side B.
std::array<int, 2> PkContestants(int bout, int seatedCount);
// The stage table index of a dancer slot: the slot for six players, the slot plus 6 for four.
int PkTableIndex(int slot, int seatedCount);

struct PkPlace {
    plat::D3DXVECTOR3 pos;
    float startYaw = 0;
    float ceremonyYaw = 0;
};
// Row `tableIndex` (0 to 9) of the stage table; the first row for an index outside it.
const PkPlace& PkPlaceAt(int tableIndex);

// The bout's result motions: a contestant's score counts while it is there and not knocked out;
// the higher one plays the winner group (57 in the family battle, else 8), the other 9; a tie
// makes both play 9. A missing contestant plays nothing (-1).
struct PkBoutSide {
    bool present = false;
    uint32_t score = 0;
    int32_t life = 0;
};
std::array<int, 2> PkBoutGroups(const PkBoutSide& a, const PkBoutSide& b, bool family);

// Whether the match is over: both sides have finished every bout, or the bout count is reached.
struct PkMatchCount {
    uint8_t sideADone = 0;
    uint8_t sideBDone = 0;
    int currentBout = 0;
    int boutCount = 0;
    uint8_t finished = 0;
};
// Sets `finished` (clamping the counts and the current bout) when the match ends; true then.
bool PkCheckFinished(PkMatchCount& m);

// The side totals and the best dancer of the winning side (255 for equal totals).
struct PkTotals {
    uint32_t sideA = 0;
    uint32_t sideB = 0;
    uint8_t bestWinner = kPkNone;
};
PkTotals PkTeamTotals(const std::array<uint32_t, kPkSlots>& scores, const std::array<bool, kPkSlots>& present, int count);
// The ceremony place of a dancer: the best winner takes the middle of its side, the dancer that
// stood there takes the best winner's place, every other one keeps its own.
int PkCeremonyPlace(int dancer, uint8_t bestWinner, int count);

// The punishment from one draw of the game generator: ((r >> 17) mod 6) - 1 as a byte, so 0
// gives 255 (none).
uint8_t PkPunishmentOf(uint32_t random);
// An action byte as the punishment table reads it: rows 0 to 4, anything else 255.
uint8_t PkActionOrNone(uint8_t action);
// The punishment motion group and the idle group afterwards of a row (-1 for 255).
int PkPunishGroup(uint8_t action);
int PkPunishIdleGroup(uint8_t action);
// The sound effect of a duel voice: 0 to 2 the ceremony's three (drawn at its start), 3 the first
// bout's call; -1 for another number or a voice the effect table lacks.
int PkVoiceEffect(int voice);

// The cheer chat line by the dancer's gender byte (0 or 1) and cheer 0 to 9; null outside.
const char* PkCheerText(uint8_t gender, int cheer);

// Whether a dancer that is not fighting may walk or cheer.
struct PkWalkInput {
    int playMode = 0;
    int dancer = -1;
    bool exists = false;
    bool contestant = false;
    int32_t walkState = 0;
    int phase = 0;
    int currentBout = 0;
    int32_t closingPhase = 0;
};
bool PkCanWalk(const PkWalkInput& in);

// The segment report of the own contestant: the first field and the value the server checks.
struct PkSegmentReport {
    uint32_t first = 0;
    float value = 0;
};
PkSegmentReport PkSegmentReportOf(uint32_t index, uint32_t count, float ratio, float nextDuration);

// One of the two moves to the duel places after a bout: two dancers, their targets and yaws.
struct PkMove {
    std::array<uint8_t, 2> dancer{kPkNone, kPkNone};
    std::array<plat::D3DXVECTOR3, 2> target{};
    std::array<float, 2> yaw{};
};

// Whether the dancer's avatar still plays a motion (false without an avatar).
bool PkMotionRuns(const CDancer* dancer);
// Whether the dancer still acts: a motion that plays once is running. A looped one never ends, so
// it is no act to wait for (the rest a dancer keeps when its pack lacks the act's motion).
bool DancerActing(const CDancer* dancer);
// The player's pet, else its baby, playing the given action (the pet's level motion for a grown
// pet); null without either or when its body does not load. Each dancer gets its own.
CAvatar* PkCompanion(const CPlayerInfo& player, int petAction, int babyAction);

// The duel's members of the play state.
struct GameplayPkState {
    int boutCount = 0;
    int currentBout = 0;
    std::vector<CNoteMgr*> boutNotes;           // owned
    std::vector<CDanceRoutine*> boutRoutines;   // owned
    std::vector<CDanceRoutine*> replayRoutines; // owned
    std::vector<uint16_t> boutSongs;
    int contestantA = -1;  // dancer slots, -1 for an empty side
    int contestantB = -1;
    uint8_t sideADone = 0;
    uint8_t sideBDone = 0;
    uint8_t matchFinished = 0;
    uint8_t ownInBout = 0;
    uint8_t boutResultShown = 0;
    uint8_t readySent = 0;
    uint8_t loadFailed = 0;
    uint8_t matchEndRecorded = 0;
    uint8_t firstValueStored = 0;
    uint8_t closingShown = 0;
    int32_t resultFlag = 0;
    int32_t effectsStarted = 0;
    float storedRatio = 1.0f;
    std::array<uint8_t, kPkSlots> boutDone{};
    std::array<uint8_t, kPkSlots> motionEnded{};
    std::array<uint8_t, kPkSlots> cheerSent{};
    std::array<PkMove, 2> moves{};
    uint32_t moveTimer = 0;
    // The closing ceremony (its step is the song's closing phase).
    PkTotals totals;
    uint8_t ownSideWon = 0;
    uint8_t punishSent = 0;
    uint8_t walkAllowed = 1;
    uint8_t petSoundDone = 0;
    uint8_t companionSmoke = 1;  // companions arrive in smoke until the ceremony's start
    int voice = -1;  // the ceremony voice drawn (0 to 2), -1 none
    uint32_t ceremonyTimer = 0;
    uint32_t punishedCount = 0;
    std::array<int32_t, kPkSlots> walkState{};
    std::array<int, kPkSlots> place{};
    std::array<uint8_t, kPkSlots> punishCounted{};
    std::array<uint8_t, kPkSlots> trailsShown{};
    std::vector<int> steps;  // the ceremony steps taken, in order (kept for the log and the tests)
};
