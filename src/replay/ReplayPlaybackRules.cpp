/*
 * Answers the dance replay's questions about cameras, duels, hearts, placements, companions and
 * file names from plain values, without drawing anything. What must last from one frame to the
 * next sits in small objects the caller keeps: ReplayMove, ReplayPairSwap and ReplayHeartWink.
 * Times come in as 32-bit milliseconds and are compared by unsigned subtraction, which stays right
 * when the counter wraps. Inputs outside a rule's range get a fallback such as an empty optional,
 * -1 or the first table entry.
 */
#include "replay/ReplayPlaybackRules.h"

#include <algorithm>

#include <cstdio>
#include <string>

#include "scene/CompanionAvatars.h"

namespace {

// Scenes 2 to 18 have a main list per size; 19 to 34, 256 and 257 a stage list before it.
struct ReplaySceneLists {
    // A list number of -1 means that the scene has none of that kind. The small lists serve up to
    // three players, the large ones more.
    int32_t scene;
    int32_t stageSmall, stageLarge;
    int32_t mainSmall, mainLarge;
};
constexpr ReplaySceneLists kReplaySceneLists[] = {
    {2, -1, -1, 10, 11},   {4, -1, -1, 12, 13},   {5, -1, -1, 14, 15},   {6, -1, -1, 16, 17},
    {7, -1, -1, 18, 19},   {8, -1, -1, 20, 21},   {9, -1, -1, 22, 23},   {10, -1, -1, 24, 25},
    {12, -1, -1, 26, 27},  {13, -1, -1, 26, 27},  {14, -1, -1, 28, 29},  {15, -1, -1, 30, 31},
    {16, -1, -1, 32, 33},  {17, -1, -1, 34, 35},  {18, -1, -1, 36, 37},  {19, 38, 39, -1, -1},
    {20, 40, 41, -1, -1},  {21, 42, 43, -1, -1},  {22, 44, 45, -1, -1},  {23, 46, 47, -1, -1},
    {24, 48, 49, -1, -1},  {25, 50, 51, -1, -1},  {26, 52, 53, -1, -1},  {27, 54, 55, -1, -1},
    {28, 56, 57, -1, -1},  {29, 58, 59, -1, -1},  {30, 60, 61, -1, -1},  {31, 62, 63, -1, -1},
    {32, 64, 65, -1, -1},  {33, 64, 65, -1, -1},  {34, 68, 69, -1, -1},  {256, 70, 71, -1, -1},
    {257, 72, 73, -1, -1},
};

}  // namespace

// The first matching branch decides: play mode, then team mode, then the number of players, and
// only the last one looks at the scene. Scene 2 with five players gives 11, 9. Scene 19 with two
// players gives 38, 1, 9: its stage list, the shared main list and the showtime list; with a
// single player the shared list is 6 instead of 1.
ReplayCameraPlan ReplayCameraLists(int32_t scene, int32_t players, uint8_t playMode, uint8_t teamMode, bool version1) {
    ReplayCameraPlan plan;
    if (playMode == 1 || playMode == 7) {
        if (version1) plan.lists.push_back(3);
        else plan.playCurrent = false;
    } else if (playMode == 2 || playMode == 12) {
        if (version1) plan.lists.push_back(players >= 6 ? 4 : 5);
    } else if (teamMode != 0 && teamMode != 3) {
        plan.lists.push_back(0);
    } else if (players > 6) {
        plan.lists.push_back(0);
    } else {
        const bool small = players <= 3;
        int32_t stage = -1, main = -1;
        for (const ReplaySceneLists& row : kReplaySceneLists)
            if (row.scene == scene) {
                stage = small ? row.stageSmall : row.stageLarge;
                main = small ? row.mainSmall : row.mainLarge;
            }
        // The scenes without a main list of their own (and unknown ones) share one.
        if (main < 0) main = small ? (players == 1 ? 6 : 1) : 0;
        if (stage >= 0) plan.lists.push_back(stage);
        plan.lists.push_back(main);
    }
    plan.lists.push_back(9);
    return plan;
}

// Opponents sit half the field apart: round 1 pairs seats 1 and 4 among six, 1 and 3 among four. A
// round out of range falls back to the first pair.
std::array<int, 2> ReplayDuelPair(int32_t players, int round) {
    if (players >= 6) {
        static constexpr int kSix[3][2] = {{0, 3}, {1, 4}, {2, 5}};
        const int r = round >= 0 && round < 3 ? round : 0;
        return {kSix[r][0], kSix[r][1]};
    }
    static constexpr int kFour[2][2] = {{0, 2}, {1, 3}};
    const int r = round >= 0 && round < 2 ? round : 0;
    return {kFour[r][0], kFour[r][1]};
}

int ReplayDuelFacing(int32_t players, int seat) {
    static constexpr int kSix[6] = {270, 305, 330, 90, 30, 55};
    // The last two entries only fill the table, so that one seat check serves both layouts. In
    // either layout the first pair faces 270 and 90 degrees.
    static constexpr int kFour[6] = {270, 305, 90, 30, 0, 0};
    if (seat < 0 || seat > 5) return 0;
    return players >= 6 ? kSix[seat] : kFour[seat];
}

int ReplaySegmentRoutines(uint8_t playMode, int32_t players) {
    // The PK counts equal the number of pairs ReplayDuelPair has for that many players, one song
    // for each round.
    if (playMode == 1 || playMode == 7) return players >= 6 ? 3 : players == 4 ? 2 : 0;
    return playMode == 3 ? 5 : 0;
}

int ReplayNextF2Camera(int index) { return index >= 5 ? -1 : index + 1; }

// The array is built on the first call and lives until the program ends, so the reference can be
// kept.
const std::array<ReplayFixedCamera, 6>& ReplayF2Cameras() {
    static const std::array<ReplayFixedCamera, 6> kCameras = {{
        {{-3, 46, -181}, {-2, 38, 21}},
        {{-96, 85, -126}, {-11, 38, 66}},
        {{147, 97, -85}, {-29, 38, 110}},
        {{-3, 163, -154}, {-2, 38, 21}},
        {{-1, 476, -60}, {-2, 38, 21}},
        {{-4, 38, -346}, {-2, 38, 21}},
    }};
    return kCameras;
}

bool ReplayStepMove(ReplayMove& move, float pos[3], uint32_t now) {
    if (!move.active) return false;
    // The steps below only come ever closer to the target, so the end of the move is set by time
    // and the position is put exactly on it.
    if (now - move.start >= 1000) {
        for (int i = 0; i < 3; ++i) pos[i] = move.target[i];
        move.active = false;
        return true;
    }
    // Each call covers a tenth of what is left: from 0 towards 100 the position goes 10, 19, 27.1.
    // The pace therefore depends on the frame rate.
    for (int i = 0; i < 3; ++i) pos[i] = 0.1f * move.target[i] + 0.9f * pos[i];
    return false;
}

// With nothing pending, pair 1 is stored and nothing returned; pair 2 then returns {1, 2} and
// clears the store. A pair outside 0 to 2 is ignored and leaves a waiting one in place.
std::optional<std::array<int, 2>> ReplayPairSwap::OnPairEvent(int pair) {
    if (pair < 0 || pair > 2) return std::nullopt;
    if (m_pending == NONE) {
        m_pending = static_cast<uint8_t>(pair);
        return std::nullopt;
    }
    const std::array<int, 2> swap = {m_pending, pair};
    m_pending = NONE;
    return swap;
}

// The order within a frame matters: the limits are refreshed first, then the winking slots are
// marked, and only then does the wink advance, so a step shows on the next frame.
ReplayHeartView ReplayStepHearts(ReplayHeartWink& wink, bool pairMark, bool groupMark, const std::array<int, 2>& counters,
                                 const std::array<bool, REPLAY_HEART_SLOTS>& animating, uint32_t now) {
    ReplayHeartView view;
    view.shown[0] = pairMark;
    view.shown[REPLAY_MIDDLE_HEART] = groupMark;
    for (size_t side = 0; side < 2; ++side) {
        const int lit = std::clamp(counters[side], 0, 20);
        // Hearts count from 1, so the first row fills slots 1 to 20 and the second 21 to 40.
        const size_t base = side * 20;
        for (int h = 1; h <= lit; ++h) view.shown[base + static_cast<size_t>(h)] = true;
        for (int h = 1; h <= lit; ++h)
            if (animating[base + static_cast<size_t>(h)]) {
                // The limit reaches one past the first animating heart: if heart 3 animates, it is
                // 4. When no heart of the row animates, the limit of an earlier frame stays.
                wink.limit[side] = static_cast<uint32_t>(h + 1);
                break;
            }
    }
    auto due = [&](size_t side) {
        if (now - wink.stamp[side] < REPLAY_WINK_MS) return false;
        // The stamp takes the current time instead of adding 200, so after a long frame the wink
        // moves one step and does not catch up.
        wink.stamp[side] = now;
        return true;
    };
    if (wink.variant == 0) {
        for (size_t side = 0; side < 2; ++side) {
            uint32_t& index = wink.index[side];
            // The limit can be 21, and that index would land in the other row's first slot or in
            // the middle heart, so it marks nothing.
            if (index != 0 && index <= 20) view.winking[side * 20 + index] = true;
            // Index 0 is a step on which nothing winks: with a limit of 3 the row runs 1, 2, 3, 0,
            // 1. The index grows only when the time is due, as `&&` skips the increment otherwise.
            if (due(side) && ++index > wink.limit[side]) index = 0;
        }
    } else {
        // Both rows follow the first row's index and stamp, so they blink together: odd hearts
        // while the index is odd, even hearts on the next step.
        const uint32_t parity = wink.index[0] % 2;
        for (size_t side = 0; side < 2; ++side)
            for (uint32_t h = 1; h <= wink.limit[side] && h <= 20; ++h)
                if (h % 2 == parity) view.winking[side * 20 + h] = true;
        if (due(0)) ++wink.index[0];
    }
    return view;
}

// Groups 14 to 16 shift the member from the given x and leave z and facing unset; for group 14,
// motion 1, the second member at x 10 goes to -30. The other groups listed use fixed spots and
// ignore both x and the motion index. An empty result means that no placement is defined.
std::optional<ReplayPlacement> ReplayFinalShowPlacement(int group, int c, bool firstMember, float x) {
    ReplayPlacement p;
    switch (group) {
        case 14:
            if (c == 0) p.x = x - 15;
            else if (c == 1 && !firstMember) p.x = x - 40;
            else return std::nullopt;
            return p;
        case 15:
            if (c == 0) p.x = firstMember ? x + 3.5f : x - 3.5f;
            else if (c == 1 && !firstMember) p.x = x - 40;
            else return std::nullopt;
            return p;
        case 16:
            if (firstMember && (c == 0 || c == 1)) {
                p.x = x + 5;
                p.effect19 = true;
            } else if (!firstMember && c == 1) {
                p.x = x - 35;
            } else {
                return std::nullopt;
            }
            return p;
        case 38:
        case 149:
            p.x = firstMember ? -29.958f : 4.5f;
            p.facing = firstMember ? -90.0f : 90.0f;
            p.z = -20.0f;
            return p;
        case 39:
            p.x = firstMember ? -28.406f : 12.196f;
            p.facing = firstMember ? -90.0f : 90.0f;
            p.z = 30.0f;
            p.loverTest = true;
            return p;
        case 40:
            p.x = firstMember ? -23.87f : 10.663f;
            p.facing = firstMember ? -90.0f : 90.0f;
            p.z = -10.0f;
            return p;
        default:
            return std::nullopt;
    }
}

int32_t ReplayStepUnit(int32_t a, int32_t b, int32_t routineValue, int32_t previous) {
    // The products are taken in 64 bits, as they can exceed 32. Multiplying by 1000 before
    // dividing keeps the fraction: a 2, b 3 and a routine value of 5 give 3000 / 10 = 300.
    const int64_t divisor = int64_t(a) * routineValue;
    if (divisor == 0) return previous;
    return static_cast<int32_t>(int64_t(b) * 1000 / divisor);
}

// `date` runs from year to second: 2010, 3, 2, 9, 5, 3 gives "20100302_090503.avi". A null
// `exists` skips the search for a free name, and the temporary name never gets a number.
ReplayVideoNames MakeReplayVideoNames(const int date[6], bool (*exists)(const std::string&)) {
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d%02d%02d_%02d%02d%02d", date[0], date[1], date[2], date[3], date[4], date[5]);
    ReplayVideoNames names;
    names.temp = std::string(stem) + "_temp.avi";
    names.output = std::string(stem) + ".avi";
    // Two videos in one second would write over each other.
    for (int n = 2; exists && exists(names.output) && n < 1000; ++n)
        names.output = std::string(stem) + "_" + std::to_string(n) + ".avi";
    return names;
}

uint32_t ReplayTeamColour(int team) {
    static constexpr uint32_t kColours[8] = {0xfffffecf, 0xffffa500, 0xff4fe400, 0xff53c8ff,
                                             0xff505050, 0xff5f3d00, 0xff1f5a00, 0xff004565};
    return team >= 0 && team < 8 ? kColours[team] : kColours[0];
}

ReplayCompanionRoutine ReplayPetRoutine(int32_t petId, uint8_t petFlag, uint8_t petModeByte) {
    ReplayCompanionRoutine r;
    // The live pet play's table: a replay shows the routine the pet danced.
    if (petFlag <= 2) r.file = PetDanceFile(petFlag, petId, petModeByte);
    // A flag above 3 sets neither field, so the pet dances nothing.
    r.songRoutine = petFlag == 3;
    return r;
}

int32_t ReplayCompanionSegment(int32_t segment, uint32_t count) {
    if (segment < 0 || count == 0) return -1;
    // Widened before subtracting, since a count of 1 would wrap around in unsigned arithmetic.
    const auto limit = static_cast<int64_t>(count) - 2;
    // A routine of one or two segments has no ending to keep clear of: wrap over all of it.
    const int64_t wrap = limit > 0 ? limit : static_cast<int64_t>(count);
    // With 10 segments the wrap is 8, so 7 stays 7, 8 becomes 0 and 9 becomes 1. With 2 segments
    // the wrap is 2, and with 1 the result is always 0.
    return segment >= wrap ? static_cast<int32_t>(segment % wrap) : segment;
}

// Even seats stand at negative x and odd ones mirror them at the same z, in three rows of two. A
// seat out of range gets the all-zero place.
ReplayHuntPlace ReplayHuntSeatPlace(int seat) {
    static constexpr float kX[6] = {-45, 45, -75, 75, -100, 100};
    static constexpr float kZ[6] = {165, 165, 115, 115, 65, 65};
    ReplayHuntPlace p;
    if (seat < 0 || seat >= 6) return p;
    p.x = kX[seat];
    p.z = kZ[seat];
    p.facing = seat % 2 == 0 ? 3 : 1;
    return p;
}

// Segments 0 to 4 are passed once, at the start, as 50 leads back to 5.
int ReplayNextHuntSegment(int counter) { return counter >= 50 ? 5 : counter + 1; }

// The tint is on for the first 99 ms, off from 100 to 199 and on again at 200.
bool ReplayHuntTintOn(uint32_t blinkStart, uint32_t now) { return ((now - blinkStart) / REPLAY_HUNT_BLINK_MS) % 2 == 0; }
