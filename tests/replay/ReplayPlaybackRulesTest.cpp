// The replay's screen-free rules: camera lists by scene and size, duel rounds, pair swaps, moves,
// final-show placements, F2 cameras, the step unit of a new song, the video's names, the pet-mode
// companions' routines and the monster-hunting room's places, routine order and blinking.
#include <gtest/gtest.h>

#include <set>

#include "replay/ReplayPlaybackRules.h"
#include "scene/CompanionAvatars.h"

namespace {

// Each row compares the whole vector, so the order of the lists counts as much as their content.
// Every expected plan ends with list 9. Scene 2 shows the choices: 3 players give list 10, 4 give
// 11, while 7 players, or team 1 with 3 players, fall back to 0. Two rows expect list 9 alone, and
// only playCurrent tells them apart: false for mode 1, true for mode 2.
TEST(ReplayCameraLists, ByStageSizeModeAndVersion) {
    struct Row {
        int32_t scene, players;
        uint8_t mode, team;
        bool version1;
        std::vector<int32_t> lists;
        bool play;
    } rows[] = {
        {2, 3, 0, 0, false, {10, 9}, true},        {2, 4, 0, 0, false, {11, 9}, true},
        {13, 2, 0, 0, false, {26, 9}, true},       {18, 6, 0, 3, false, {37, 9}, true},
        {19, 2, 0, 0, false, {38, 1, 9}, true},    {19, 1, 0, 0, false, {38, 6, 9}, true},
        {19, 5, 0, 0, false, {39, 0, 9}, true},    {33, 3, 0, 0, false, {64, 1, 9}, true},
        {257, 6, 0, 0, false, {73, 0, 9}, true},   {99, 1, 4, 0, false, {6, 9}, true},
        {99, 4, 0, 0, false, {0, 9}, true},        {2, 3, 0, 1, false, {0, 9}, true},
        {2, 7, 0, 0, false, {0, 9}, true},         {2, 4, 1, 0, false, {9}, false},
        {2, 4, 7, 0, true, {3, 9}, true},          {2, 4, 2, 0, true, {5, 9}, true},
        {2, 6, 12, 0, true, {4, 9}, true},         {2, 6, 2, 0, false, {9}, true},
        {5, 3, 3, 0, false, {14, 9}, true},
    };
    for (const Row& r : rows) {
        const ReplayCameraPlan plan = ReplayCameraLists(r.scene, r.players, r.mode, r.team, r.version1);
        EXPECT_EQ(plan.lists, r.lists) << "scene " << r.scene << " players " << r.players << " mode " << int(r.mode);
        EXPECT_EQ(plan.playCurrent, r.play) << "scene " << r.scene << " mode " << int(r.mode);
    }
}

// A round pairs a member of the first half with the one half the player count further on: with six
// players round 2 is 2 and 2 + 3 = 5, with four players round 1 is 1 and 1 + 2 = 3.
TEST(ReplayDuel, RoundsAndFacingsWithFourAndSixPlayers) {
    EXPECT_EQ(ReplayDuelPair(6, 0), (std::array<int, 2>{0, 3}));
    EXPECT_EQ(ReplayDuelPair(6, 2), (std::array<int, 2>{2, 5}));
    EXPECT_EQ(ReplayDuelPair(4, 1), (std::array<int, 2>{1, 3}));
    EXPECT_EQ(ReplayDuelPair(4, 7), (std::array<int, 2>{0, 2}));  // no such round: the first pair
    // Facings by seat. The second half of the players starts at seat 3 here but at seat 2 in the
    // four-player table, so seat 2 changes from 330 to 90.
    const int six[6] = {270, 305, 330, 90, 30, 55};
    const int four[6] = {270, 305, 90, 30, 0, 0};
    // The loop runs to seat 5 for both sizes on purpose: with four players seats 4 and 5 do not
    // exist and must give 0.
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(ReplayDuelFacing(6, s), six[s]);
        EXPECT_EQ(ReplayDuelFacing(4, s), four[s]);
    }
    // For first arguments 1 and 7 the result is half the player count, 4 / 2 = 2 and 6 / 2 = 3,
    // which is one routine for each pair. Values 3 and 0 follow other rules and give 5 and 0.
    EXPECT_EQ(ReplaySegmentRoutines(1, 4), 2);
    EXPECT_EQ(ReplaySegmentRoutines(7, 6), 3);
    EXPECT_EQ(ReplaySegmentRoutines(3, 2), 5);
    EXPECT_EQ(ReplaySegmentRoutines(0, 6), 0);
}

TEST(ReplayF2, SevenPressesComeBackToAutomatic) {
    // -1 stands for the automatic camera, both as the starting state and as the value the cycle
    // returns to.
    int index = -1;
    std::vector<int> seen;
    // The assignment both records the new index and feeds it to the next press, so the seven
    // results form one chain.
    for (int i = 0; i < 7; ++i) seen.push_back(index = ReplayNextF2Camera(index));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    EXPECT_FLOAT_EQ(ReplayF2Cameras()[4].eye[1], 476);
    EXPECT_FLOAT_EQ(ReplayF2Cameras()[2].at[2], 110);
}

// Progress is counted in calls and the end in clock time: a call covers a tenth of the way however
// little time has passed, and the jump to the target waits for the full 1000 ms.
TEST(ReplayMoves, ATenthEachFrameAndTheTargetAtOneSecond) {
    ReplayMove move;
    move.active = true;
    move.target[0] = 100, move.target[1] = 0, move.target[2] = -50;
    move.start = 5000;
    float pos[3] = {0, 0, 0};
    // Only 20 ms have passed, yet x goes a tenth of the way from 0 to 100 and z a tenth of the way
    // to -50.
    EXPECT_FALSE(ReplayStepMove(move, pos, 5020));
    EXPECT_FLOAT_EQ(pos[0], 10);
    EXPECT_FLOAT_EQ(pos[2], -5);
    // At 999 ms the call still makes a partial step, so the position must stay short of the
    // target.
    EXPECT_FALSE(ReplayStepMove(move, pos, 5999));
    EXPECT_LT(pos[0], 100);
    // At exactly 1000 ms the position is set to the target itself, the call reports the end and
    // the move clears its own active flag.
    EXPECT_TRUE(ReplayStepMove(move, pos, 6000));
    EXPECT_FLOAT_EQ(pos[0], 100);
    EXPECT_FLOAT_EQ(pos[2], -50);
    EXPECT_FALSE(move.active);
    EXPECT_FALSE(ReplayStepMove(move, pos, 7000));  // ended moves stay put
    // The clock may wrap between the event and the frame.
    ReplayMove wrap{true, {1, 2, 3}, 0xFFFFFF00u};
    float p2[3] = {};
    // Unsigned subtraction gives 0x300 - 0xFFFFFF00 = 0x400, or 1024 ms, so the move has ended
    // although the current time is the smaller number.
    EXPECT_TRUE(ReplayStepMove(wrap, p2, 0x300u));
}

TEST(ReplayPairs, TwoEventsSwapOneWaits) {
    ReplayPairSwap swap;
    EXPECT_FALSE(swap.OnPairEvent(1));
    EXPECT_EQ(swap.Pending(), 1);
    const auto pairs = swap.OnPairEvent(2);
    // This must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(pairs);
    // The pair that waited comes first, followed by the one that completed the swap.
    EXPECT_EQ(*pairs, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(swap.Pending(), ReplayPairSwap::NONE);
    EXPECT_FALSE(swap.OnPairEvent(9));  // no such pair: nothing waits
    EXPECT_EQ(swap.Pending(), ReplayPairSwap::NONE);
}

namespace {

// Turns the flags into an ascending list of slot numbers, so expected values can be written as
// slots and a failure prints which hearts differ.
std::vector<int> ReplayHeartSlots(const std::array<bool, REPLAY_HEART_SLOTS>& flags) {
    std::vector<int> slots;
    for (int k = 0; k < REPLAY_HEART_SLOTS; ++k)
        if (flags[static_cast<size_t>(k)]) slots.push_back(k);
    return slots;
}

}  // namespace

// The marks light the base and middle hearts, the counters the rows; the first shown heart still
// animating sets its row's wink limit, which stays when none does.
TEST(ReplayHearts, MarksCountersAndWinkLimits) {
    std::array<bool, REPLAY_HEART_SLOTS> animating{};
    ReplayHeartWink wink;
    // The stamps equal the time passed to each call below, so no wink step falls due and only the
    // lit hearts and the limits can change.
    wink.stamp = {1000, 1000};
    ReplayHeartView view = ReplayStepHearts(wink, true, false, {0, 0}, animating, 1000);
    EXPECT_EQ(ReplayHeartSlots(view.shown), (std::vector<int>{0}));
    // Slot 0 is the base heart, slots 1 to 20 the first row and 21 to 40 the second. A count of 3
    // therefore lights 1 to 3, and 25 is held to 20 hearts.
    view = ReplayStepHearts(wink, false, true, {3, 25}, animating, 1000);
    std::vector<int> rows = {1, 2, 3};
    for (int h = 21; h <= 40; ++h) rows.push_back(h);  // a counter above 20 lights the whole row
    // The middle heart's slot lies above 40, so it belongs at the end of the ascending list.
    rows.push_back(REPLAY_MIDDLE_HEART);
    EXPECT_EQ(ReplayHeartSlots(view.shown), rows);
    // Slots 2 and 22 are each the second heart of their row, and both limits become 3, one past
    // that position. The counts differ, 3 and 2, which shows that the limit comes from the
    // position and not from the count.
    animating[2] = animating[5] = animating[22] = true;
    ReplayStepHearts(wink, false, false, {3, 2}, animating, 1000);
    EXPECT_EQ(wink.limit, (std::array<uint32_t, 2>{3, 3}));  // heart 5 is not lit
    animating = {};
    ReplayStepHearts(wink, false, false, {3, 2}, animating, 1000);
    EXPECT_EQ(wink.limit, (std::array<uint32_t, 2>{3, 3}));
}

// Variant 0 runs one wink along each row up to its limit and back to none; variant 1 blinks every
// other heart of both rows; both move on every 200 ms.
TEST(ReplayHearts, TheTwoWinks) {
    // With nothing animating, the calls leave the limits as set by hand below.
    const std::array<bool, REPLAY_HEART_SLOTS> still{};
    ReplayHeartWink run;
    run.limit = {2, 0};
    struct Frame {
        uint32_t now;
        std::vector<int> winking;
    };
    // The frames share one wink state and must run in this order. A frame exactly 200 ms on still
    // shows the old hearts; the change is seen at 300. Row one goes 1, 2, none and back to 1,
    // while row two, with limit 0, shows 21 only in the first two frames.
    const Frame frames[] = {{100, {1, 21}}, {200, {1, 21}}, {300, {2}}, {400, {2}}, {600, {}}, {800, {1}}};
    for (const Frame& f : frames)
        EXPECT_EQ(ReplayHeartSlots(ReplayStepHearts(run, false, false, {2, 0}, still, f.now).winking), f.winking) << f.now;

    ReplayHeartWink blink;
    blink.variant = 1;
    blink.limit = {4, 2};
    // With stamps at 50, the frame at 250 is exactly 200 ms on and still shows the odd hearts; the
    // even ones appear at 300.
    blink.stamp = {50, 50};
    EXPECT_EQ(ReplayHeartSlots(ReplayStepHearts(blink, false, false, {4, 2}, still, 100).winking),
              (std::vector<int>{1, 3, 21}));
    EXPECT_EQ(ReplayHeartSlots(ReplayStepHearts(blink, false, false, {4, 2}, still, 250).winking),
              (std::vector<int>{1, 3, 21}));
    EXPECT_EQ(ReplayHeartSlots(ReplayStepHearts(blink, false, false, {4, 2}, still, 300).winking),
              (std::vector<int>{2, 4, 22}));
}

TEST(ReplayFinalShow, PlacementsByGroupAndMember) {
    struct Row {
        int group, c;
        bool first;
        bool placed;
        float x;
        float z, facing;  // NAN-free: 999 when not set
        bool lover;
    } rows[] = {
        {14, 0, true, true, 35, 999, 999, false},   {14, 0, false, true, 35, 999, 999, false},
        {14, 1, true, false, 0, 999, 999, false},   {14, 1, false, true, 10, 999, 999, false},
        {15, 0, true, true, 53.5f, 999, 999, false}, {15, 0, false, true, 46.5f, 999, 999, false},
        {16, 1, true, true, 55, 999, 999, false},   {16, 0, false, false, 0, 999, 999, false},
        {16, 1, false, true, 15, 999, 999, false},  {38, 3, true, true, -29.958f, -20, -90, false},
        {149, 0, false, true, 4.5f, -20, 90, false}, {39, 0, false, true, 12.196f, 30, 90, true},
        {40, 0, true, true, -23.87f, -10, -90, false}, {12, 0, true, false, 0, 999, 999, false},
    };
    for (const Row& r : rows) {
        const auto p = ReplayFinalShowPlacement(r.group, r.c, r.first, 50);
        // Stops at the first row whose presence is wrong, since the values below mean nothing
        // then.
        ASSERT_EQ(p.has_value(), r.placed) << r.group << "/" << r.c << "/" << r.first;
        // Rows without a placement end here, so their x, z and facing are only fillers.
        if (!p) continue;
        EXPECT_FLOAT_EQ(p->x, r.x) << r.group;
        // The fallback 999 makes an unset value comparable: a row with 999 fails if the rule sets
        // z after all, and a row with a real z fails if it is left unset.
        EXPECT_FLOAT_EQ(p->z.value_or(999), r.z) << r.group;
        EXPECT_FLOAT_EQ(p->facing.value_or(999), r.facing) << r.group;
        EXPECT_EQ(p->loverTest, r.lover) << r.group;
    }
    // The same member with first false has no placement in the table; with first true it is placed
    // and carries the effect flag.
    EXPECT_TRUE(ReplayFinalShowPlacement(16, 0, true, 0)->effect19);
}

TEST(ReplayStepUnit, NewSongAndZeroValues) {
    // The last argument is the unit in use. 333 differs from the computed 500, so a kept unit
    // cannot be mistaken for a new one.
    EXPECT_EQ(ReplayStepUnit(4, 120, 60, 333), 500);
    EXPECT_EQ(ReplayStepUnit(0, 120, 60, 333), 333);  // a zero song value keeps the unit
    EXPECT_EQ(ReplayStepUnit(4, 120, 0, 333), 333);
}

TEST(ReplayVideoNames, DateNamesAndATakenName) {
    // Year, month, day, hour, minute and second; the single-digit values check that each is padded
    // to two digits.
    const int date[6] = {2010, 3, 2, 9, 5, 3};
    ReplayVideoNames names = MakeReplayVideoNames(date, nullptr);
    EXPECT_EQ(names.output, "20100302_090503.avi");
    EXPECT_EQ(names.temp, "20100302_090503_temp.avi");
    // Static, so that the lambda below can use the set without capturing anything.
    static std::set<std::string> taken;
    // The plain name and _2 are both taken, so the search must go on to _3. It also shows that
    // numbering starts at 2, as a free _1 would have been chosen first.
    taken = {"20100302_090503.avi", "20100302_090503_2.avi"};
    names = MakeReplayVideoNames(date, [](const std::string& n) { return taken.count(n) > 0; });
    EXPECT_EQ(names.output, "20100302_090503_3.avi");
    EXPECT_EQ(ReplayTeamColour(3), 0xff53c8ffu);
    EXPECT_EQ(ReplayTeamColour(9), 0xfffffecfu);
}

// With flag 0 the pet mode chooses the file for one and the same pet; with flags 1 and 2 the pet
// id does, and ids may share a file, as 1000129 and 1000169 do. Pet 1000124 appears with flags 2,
// 3 and 255, and only flag 3 asks for the song's routine.
TEST(ReplayCompanions, RoutinesByPetFlagAndBabyAndTheirWrap) {
    const struct {
        int32_t pet;
        uint8_t flag, petMode;
        const char* file;
        bool song;
    } rows[] = {
        {1000001, 0, 0, "10955(P).dps", false}, {1000001, 0, 1, "10978(P).dps", false},
        {1000001, 0, 2, "10984(P).dps", false}, {1000001, 0, 3, "", false},
        {1000122, 1, 0, "maonv-1.dps", false},  {1000123, 1, 0, "girl-1.dps", false},
        {1000129, 1, 0, "dongji-1.dps", false}, {1000169, 1, 0, "dongji-1.dps", false},
        // The live pet play's table: a replay dances what the pet danced.
        {1000141, 1, 0, "1000141_pdance.dps", false}, {1000143, 1, 0, "1000143_pdance.dps", false},
        {1000137, 1, 0, "bianfu_1.dps", false}, {1000173, 1, 0, "xiaoxiong_1.dps", false},
        {1000145, 1, 0, "1000145_pdance.dps", false}, {1000201, 1, 0, "10984(p).dps", false},
        {1000121, 1, 0, "", false},             {1000239, 1, 0, "", false},
        {1000122, 2, 0, "maonv-2.dps", false},  {1000123, 2, 0, "girl-2.dps", false},
        {1000124, 2, 0, "", false},             {1000124, 3, 0, "", true},
        {1000124, 255, 0, "", false},
    };
    for (const auto& r : rows) {
        const ReplayCompanionRoutine got = ReplayPetRoutine(r.pet, r.flag, r.petMode);
        EXPECT_EQ(got.file, r.file) << r.pet << " flag " << int(r.flag);
        EXPECT_EQ(got.songRoutine, r.song) << r.pet << " flag " << int(r.flag);
    }
    EXPECT_STREQ(BabyDanceFile(1100000), "BabyDanceMale.dps");
    EXPECT_STREQ(BabyDanceFile(1100001), "BabyDanceFemale.dps");
    EXPECT_STREQ(BabyDanceFile(1100002), "");
    // Segments from count - 2 on wrap, keeping clear of the routine's two closing segments.
    const int32_t six[] = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(ReplayCompanionSegment(k, 6), six[k]) << k;
    // With two segments, count - 2 is 0 and cannot serve as the wrap length; the result 1 is 3
    // modulo the full count of 2.
    EXPECT_EQ(ReplayCompanionSegment(3, 2), 1);
    // -1 means there is no segment to dance, either because the routine has none or because the
    // index is negative.
    EXPECT_EQ(ReplayCompanionSegment(0, 0), -1);
    EXPECT_EQ(ReplayCompanionSegment(-1, 6), -1);
}

TEST(ReplayHunt, PlacesRoutineOrderAndBlinking) {
    // Seats go in mirrored pairs: two neighbours share a z and have opposite x, even seats on the
    // negative side with facing 3, odd seats on the positive side with facing 1.
    const float xs[6] = {-45, 45, -75, 75, -100, 100}, zs[6] = {165, 165, 115, 115, 65, 65};
    for (int seat = 0; seat < 6; ++seat) {
        const ReplayHuntPlace p = ReplayHuntSeatPlace(seat);
        EXPECT_FLOAT_EQ(p.x, xs[seat]);
        EXPECT_FLOAT_EQ(p.z, zs[seat]);
        EXPECT_EQ(p.facing, seat % 2 == 0 ? 3 : 1);
    }
    // 0 to 50, then 5 to 50 over and over.
    std::vector<int> order{0};
    for (int i = 0; i < 100; ++i) order.push_back(ReplayNextHuntSegment(order.back()));
    // The first pass puts segment n at index n. Each later round, 5 to 50, is 46 long, so the one
    // starting at index 51 ends at 51 + 45 = 96.
    EXPECT_EQ(order[50], 50);
    EXPECT_EQ(order[51], 5);
    EXPECT_EQ(order[96], 50);
    EXPECT_EQ(order[97], 5);
    // The red tint switches every 100 ms, across the clock's wrap too.
    const uint32_t start = 0xFFFFFFF0u;
    // The start is 16 ms before the wrap, so all three probes lie beyond it. The tint is on in
    // even 100 ms spans: 99 falls in span 0, 100 in span 1 and 250 in span 2.
    EXPECT_TRUE(ReplayHuntTintOn(start, start + 99));
    EXPECT_FALSE(ReplayHuntTintOn(start, start + 100));
    EXPECT_TRUE(ReplayHuntTintOn(start, start + 250));
}

}  // namespace
