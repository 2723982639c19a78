// The dance replay's rules that need no screen: the camera lists of a stage, the duel rounds of the
// PK modes, the couple modes' pair swaps, moves, the final-show placements, the F2 cameras, the
// step unit of a new song and the video's file names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The camera lists to load at build time, in order (the showtime list 9 last), and whether the
// current camera is played then (the PK modes of later files wait for their kind-18 event).
struct ReplayCameraPlan {
    std::vector<int32_t> lists;
    bool playCurrent = true;
};
ReplayCameraPlan ReplayCameraLists(int32_t scene, int32_t players, uint8_t playMode, uint8_t teamMode, bool version1);

// The duel rounds of play modes 1 and 7: the pair of round `round` (0-based) and the facings.
std::array<int, 2> ReplayDuelPair(int32_t players, int round);
// The facing in degrees of the dancer at `seat` at the start and after its round.
int ReplayDuelFacing(int32_t players, int seat);
// How many songs (segment routines) a PK or contest replay has; 0 for one routine.
int ReplaySegmentRoutines(uint8_t playMode, int32_t players);

// The F2 key: -1 (automatic) -> 0 ... 5 -> -1.
int ReplayNextF2Camera(int index);
// Eye and target of the six fixed F2 cameras.
struct ReplayFixedCamera {
    float eye[3];
    float at[3];
};
const std::array<ReplayFixedCamera, 6>& ReplayF2Cameras();

// A move of kinds 2 and 3: a tenth of the way each frame, at the target after 1000 ms.
struct ReplayMove {
    bool active = false;
    float target[3] = {};
    uint32_t start = 0;
    bool second = false;  // a kind-3 move: the camera does not follow the mover
};
// Moves `pos` one frame; returns true when the move ended this frame (the position is the target).
bool ReplayStepMove(ReplayMove& move, float pos[3], uint32_t now);

// The couple modes' pair events: the first keeps its pair waiting, the second swaps with it.
class ReplayPairSwap {
public:
    static constexpr uint8_t NONE = 255;
    // Returns the two pairs to swap, or nothing while the first waits.
    std::optional<std::array<int, 2>> OnPairEvent(int pair);
    uint8_t Pending() const { return m_pending; }

private:
    uint8_t m_pending = NONE;
};

// A couple pair's heart meter: 42 small-heart slots on its big heart (slot 0 the pair mark's, 1 to
// 20 the first partner's row, 21 to 40 the second's, 41 the middle heart of the group mark).
constexpr int REPLAY_HEART_SLOTS = 42;
constexpr int REPLAY_MIDDLE_HEART = 41;
constexpr uint32_t REPLAY_WINK_MS = 200;
// The wink of a pair: variant 0 runs one winking heart along each row, variant 1 blinks every
// other heart of both rows.
struct ReplayHeartWink {
    int variant = 0;
    std::array<uint32_t, 2> index{1, 1};
    std::array<uint32_t, 2> stamp{};
    std::array<uint32_t, 2> limit{};
};
struct ReplayHeartView {
    std::array<bool, REPLAY_HEART_SLOTS> shown{};
    std::array<bool, REPLAY_HEART_SLOTS> winking{};
};
// One frame of a pair's hearts: which slots show and which wink, from the pair and group marks
// and the two partners' counters (0 to 20). `animating[slot]`: the slot's heart still runs its
// own animation (more than one picture, the last not reached); the first such shown heart of a
// row sets the row's wink limit. The wink moves on every 200 ms.
ReplayHeartView ReplayStepHearts(ReplayHeartWink& wink, bool pairMark, bool groupMark, const std::array<int, 2>& counters,
                                 const std::array<bool, REPLAY_HEART_SLOTS>& animating, uint32_t now);

// Kind 13's placement of a couple pair's member by the action group and motion index.
struct ReplayPlacement {
    float x = 0;
    std::optional<float> z;
    std::optional<float> facing;
    bool loverTest = false;
    bool effect19 = false;
};
std::optional<ReplayPlacement> ReplayFinalShowPlacement(int group, int c, bool firstMember, float x);

// The step unit of a new song: B x 1000 / (A x the routine's first value); a zero A or routine
// value keeps `previous` (the division would fail).
int32_t ReplayStepUnit(int32_t a, int32_t b, int32_t routineValue, int32_t previous);

// The video's names from the local date and time: "%04d%02d%02d_%02d%02d%02d.avi" and
// "..._temp.avi". `exists` tells whether a name is taken; a taken output name gets "_2", "_3", ...
struct ReplayVideoNames {
    std::string output;
    std::string temp;
};
ReplayVideoNames MakeReplayVideoNames(const int date[6], bool (*exists)(const std::string&));

// The name-tag colour of a team (0-7; others as team 0).
uint32_t ReplayTeamColour(int team);

// Pet-mode companions (play mode 6). The routine of a seat's pet in "Datas\PetDance.bin" by its
// pet flag (the stage, 0 to 3) and the room's pet-mode byte, from the live pet play's table
// (`PetDanceFile`); flag 3 dances the song's own routine. An empty file (and no song routine)
// means the pet dances nothing.
struct ReplayCompanionRoutine {
    std::string file;
    bool songRoutine = false;
};
ReplayCompanionRoutine ReplayPetRoutine(int32_t petId, uint8_t petFlag, uint8_t petModeByte);
// The companion's segment for the dancer's: from count - 2 on it wraps modulo count - 2 (the last
// two segments are the routine's ending); -1 when the companion routine has none.
int32_t ReplayCompanionSegment(int32_t segment, uint32_t count);

// Monster-hunting rooms: where a seat's dancer stands and faces, the monster's place, and the next
// segment of the monster's routine (0 to 50, then 5 to 50 again and again).
struct ReplayHuntPlace {
    float x = 0, y = 0, z = 0;
    int32_t facing = 0;
};
ReplayHuntPlace ReplayHuntSeatPlace(int seat);
constexpr float REPLAY_HUNT_MONSTER_AT[3] = {30, 0, 100};
int ReplayNextHuntSegment(int counter);
// The monster blinks red, switching every 100 ms from the start of its blinking.
constexpr uint32_t REPLAY_HUNT_BLINK_MS = 100;
constexpr uint32_t REPLAY_HUNT_TINT = 0xFFFF0000u;
bool ReplayHuntTintOn(uint32_t blinkStart, uint32_t now);
