// The dance's cast: places for one to six dancers in each formation, in team rooms and in the
// monster-hunting room; the seat-to-slot map; the trail by item; and the two dancers of each seat
// built from the room without touching the room's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "AvatarFixture.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "state/play/GameplaySeatDancers.h"
#include "state/play/StateGameplay.h"

namespace {

using plat::D3DXVECTOR3;

// An entry of -1 in team marks an empty seat. dancerCount is counted from the entries that are 0
// or more, so {0, 0, -1, 0, -1, 0} gives 4 and the count cannot disagree with the seats. The
// monster-room and tall flags are not set here; a test that needs them sets them on the returned
// input.
StageCastInput CastInput(std::array<int, 6> team, int layout, int teamLayout, int front, bool showTime = false) {
    StageCastInput in;
    in.team = team;
    in.stageLayout = layout;
    in.teamLayout = teamLayout;
    in.frontSeat = front;
    in.showTime = showTime;
    in.dancerCount = 0;
    for (int t : team) in.dancerCount += t >= 0 ? 1 : 0;
    return in;
}

// Compares the floats exactly, which works because the expected places are small whole numbers
// that a float holds without rounding. The checks don't stop the test, so one wrong place still
// lets the later ones report.
void ExpectPlace(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

TEST(GameplayStageCast, FormationsPlaceEveryCountAndTheFrontSeatFirst) {
    // Every count in every layout: the front seat (seat 0 here) takes the row's first place and
    // every place of the row is used once.
    const D3DXVECTOR3 firsts[3] = {{0, 0, 0}, {-15, 0, -25}, {-5, 0, 15}};
    for (int layout = 0; layout < 3; ++layout)
        for (int n = 1; n <= 6; ++n) {
            std::array<int, 6> team{-1, -1, -1, -1, -1, -1};
            // Seats are filled from 0 upwards without gaps, so n is both the dancer count and the
            // first empty seat.
            for (int s = 0; s < n; ++s) team[static_cast<size_t>(s)] = 0;
            const StageCastPlan plan = CStateGameplay::PlanStageCast(CastInput(team, layout, 0, 0));
            const std::string what = "layout " + std::to_string(layout) + ", " + std::to_string(n) + " dancers";
            // In layout 0 the first place is checked for one and three dancers only; the other
            // counts there are checked just for having no two dancers on one spot.
            if (layout != 0 || n == 1 || n == 3) ExpectPlace(plan.place[0], firsts[layout], what);
            // Each pair is compared once, on x and z. Height is left out, so two dancers at the
            // same x and z clash even if one stands higher.
            for (int a = 0; a < n; ++a)
                for (int b = a + 1; b < n; ++b)
                    EXPECT_FALSE(plan.place[static_cast<size_t>(a)].x == plan.place[static_cast<size_t>(b)].x &&
                                 plan.place[static_cast<size_t>(a)].z == plan.place[static_cast<size_t>(b)].z)
                        << what << ": seats " << a << " and " << b;
        }
    // Stage layout 2, four dancers, front seat 3, seats 0, 1, 3, 5.
    const StageCastPlan plan = CStateGameplay::PlanStageCast(CastInput({0, 0, -1, 0, -1, 0}, 2, 0, 3));
    // Seat 3 takes the front place although seats 0 and 1 come before it; the remaining seats then
    // stand from left to right in seat order.
    ExpectPlace(plan.place[3], {-5, 0, 15}, "front seat");
    ExpectPlace(plan.place[0], {-75, 0, 50}, "seat 0");
    ExpectPlace(plan.place[1], {25, 0, 50}, "seat 1");
    ExpectPlace(plan.place[5], {95, 0, 50}, "seat 5");
    for (int s : {0, 1, 3, 5}) {
        const auto& p = plan.place[static_cast<size_t>(s)];
        // The start is worked out from the seat's own place: seat 0 stands at (-75, 0, 50), so it
        // walks in from (-105, 0, 40).
        ExpectPlace(plan.start[static_cast<size_t>(s)], {p.x - 30, p.y, p.z - 10}, "walk-in start");
    }
    // The show-time play stands in the layout-1 rows whatever the room says.
    const StageCastPlan show = CStateGameplay::PlanStageCast(CastInput({0, 0, 0, -1, -1, -1}, 0, 0, 0, true));
    // The input asks for layout 0, yet the front seat is expected at the first place of layout 1,
    // so the show-time flag must win over the layout.
    ExpectPlace(show.place[0], {-15, 0, -25}, "show-time 0");
    ExpectPlace(show.place[1], {-55, 0, 15}, "show-time 1");
    ExpectPlace(show.place[2], {35, 0, 15}, "show-time 2");
}

TEST(GameplayStageCast, SeatsMapToSlotsInSeatOrder) {
    // Slots number the taken seats without gaps: seat 1 gets slot 0 and seat 4 gets slot 1. An
    // empty seat maps to 255.
    const StageCastPlan plan = CStateGameplay::PlanStageCast(CastInput({-1, 0, -1, -1, 0, -1}, 0, 0, 1));
    const std::array<uint8_t, 6> expected{255, 0, 255, 255, 1, 255};
    EXPECT_EQ(plan.seatSlot, expected);
}

TEST(GameplayStageCast, TeamsTakeTheirRowsByFirstAppearance) {
    // Team 2 is met first, at seat 0, so it gets the left-hand row although its number is higher.
    const StageCastPlan two = CStateGameplay::PlanStageCast(CastInput({2, 1, 2, 1, -1, -1}, 0, 1, 0));
    ExpectPlace(two.place[0], {-25, 0, 0}, "team 2 first");
    ExpectPlace(two.place[2], {-75, 0, 50}, "team 2 second");
    ExpectPlace(two.place[1], {25, 0, 0}, "team 1 first");
    ExpectPlace(two.place[3], {75, 0, 50}, "team 1 second");
    EXPECT_EQ(two.teamIndex[0], 0);
    EXPECT_EQ(two.teamIndex[1], 1);
    // leaderSeat is indexed by team number less one and holds the team's first seat: team 1 starts
    // at seat 1, team 2 at seat 0. A team with nobody in it gives -1.
    EXPECT_EQ(two.leaderSeat[0], 1);
    EXPECT_EQ(two.leaderSeat[1], 0);
    EXPECT_EQ(two.leaderSeat[2], -1);
    // Three teams of two; a third member of a two-place row stands at the origin.
    const StageCastPlan three = CStateGameplay::PlanStageCast(CastInput({1, 2, 3, 1, 2, 1}, 0, 3, 0));
    ExpectPlace(three.place[0], {-45, 0, 0}, "team 1 front");
    ExpectPlace(three.place[3], {-75, 0, 50}, "team 1 back");
    // Team 1 holds seats 0, 3 and 5; the first two use up its row, which leaves seat 5 without a
    // place.
    ExpectPlace(three.place[5], {0, 0, 0}, "team 1 third");
    ExpectPlace(three.place[2], {75, 0, 0}, "team 3 front");
    EXPECT_EQ(three.leaderSeat[2], 2);
}

TEST(GameplayStageCast, TheMonsterRoomFacesThePairsAndLiftsTheTall) {
    StageCastInput in = CastInput({0, 0, 0, -1, -1, -1}, 0, 0, 0);
    in.monsterRoom = true;
    in.tall[1] = true;
    const StageCastPlan plan = CStateGameplay::PlanStageCast(in);
    ExpectPlace(plan.place[0], {-45, 0, 165}, "slot 0");
    // The tall flag raises the place by 15 in y and leaves x and z alone.
    ExpectPlace(plan.place[1], {45, 15, 165}, "slot 1, tall");
    // The starts are offset from the layout-1 places, not from the monster-room ones, and in
    // opposite directions: slot 0 starts at (-25, 0, 5) and slot 1 at (-45, 0, -15). The tall
    // dancer's start is not raised.
    ExpectPlace(plan.start[0], {-15 - 10, 0, -25 + 30}, "even start");
    ExpectPlace(plan.start[1], {-55 + 10, 0, 15 - 30}, "odd start");
    // Facing counts quarter turns: 3 is the 270 degrees and 1 the 90 degrees that the built
    // dancers show in the last test.
    EXPECT_EQ(plan.facing[0], 3);
    EXPECT_EQ(plan.facing[1], 1);
}

TEST(GameplayStageCast, TrailsAndThePlayLook) {
    struct Case {
        int32_t item;
        bool trail;
        int picture;
        uint8_t mode;
    } cases[] = {{2147483647, true, 0, 0}, {100922, true, 1, 0}, {100954, true, 4, 1}, {100953, true, 6, 3},
                 {101224, true, 6, 4},     {100923, false, 0, 0}};
    for (const Case& c : cases) {
        // Both outputs begin with values that no case expects, so a call that returns true without
        // writing them fails.
        int picture = -1;
        uint8_t mode = 99;
        ASSERT_EQ(CStateGameplay::TrailOf(c.item, picture, mode), c.trail) << c.item;
        if (!c.trail) continue;
        EXPECT_EQ(picture, c.picture) << c.item;
        EXPECT_EQ(mode, c.mode) << c.item;
    }
    PlayerRecordFields look;
    look.wornItems[4] = 16570;
    look.wornItems[8] = 28940;
    look.wornItems[18] = 5;
    look.baseParts[4] = 111;
    look.baseParts[8] = 222;
    look.baseParts[18] = 333;
    // For these items each worn entry is replaced by the base part at the same index.
    CStateGameplay::ApplyPlayLook(look);
    EXPECT_EQ(look.wornItems[4], 111);
    EXPECT_EQ(look.wornItems[8], 222);
    EXPECT_EQ(look.wornItems[18], 333);
    look.wornItems[8] = 28950;  // past the range: kept
    CStateGameplay::ApplyPlayLook(look);
    // baseParts[8] still holds 222, so an unchanged 28950 shows that the second call did not copy
    // it.
    EXPECT_EQ(look.wornItems[8], 28950);
    // The hunter's hand item in the monster room's seat view: the catching ball as the weapon.
    struct Weapon {
        int32_t ball;
        uint8_t gender;
        int32_t shown;
    } weapons[] = {{101032, 1, 16147}, {101034, 1, 16149}, {101032, 0, 16144}, {101033, 0, 16145},
                   {101031, 1, 77},    {101035, 0, 77},    {2147483647, 1, 77}};
    // Balls 101032 to 101034 map to consecutive weapons, from 16147 for gender 1 and from 16144
    // for gender 0, so 101034 with gender 1 gives 16149. A ball outside that range returns the
    // third argument, here 77.
    for (const Weapon& w : weapons) EXPECT_EQ(GameplayHunterWeapon(w.ball, w.gender, 77), w.shown) << w.ball;
}

TEST(GameplayStageCast, EachSeatGetsTwoDancersAndTheRoomsRecordsStay) {
    AvatarWorld world;
    CRoomInfo room;
    CPlayerInfo first, second;
    for (CPlayerInfo* player : {&first, &second}) {
        std::fill(std::begin(player->wornItems), std::end(player->wornItems), 2147483647);
        std::fill(std::begin(player->baseParts), std::end(player->baseParts), 2147483647);
    }
    std::snprintf(first.name, sizeof first.name, "%s", "雪舞者");
    first.gender = 1;
    first.wornItems[8] = 17697;
    first.baseParts[8] = 2147483647;
    first.itemFlags[8] = 1;  // the second pose
    std::snprintf(second.name, sizeof second.name, "%s", "风");
    // The room keeps plain pointers to these local players, so they must outlive each play built
    // below.
    room.seatPlayers[1] = &first;
    room.seatPlayers[4] = &second;
    room.seatStates[1] = room.seatStates[4] = 1;
    room.ownSeat = 4;
    {
        // The room is not passed in; BuildStageCast finds it by itself, so the room must be filled
        // before the call. The inner block ends the play while the room and players still exist.
        CStateGameplay play;
        play.BuildStageCast();
        const std::array<uint8_t, 6> slots{255, 0, 255, 255, 1, 255};
        EXPECT_EQ(play.GetCastPlan().seatSlot, slots);
        ASSERT_NE(play.GetDancer(0), nullptr);
        ASSERT_NE(play.GetDancer(1), nullptr);
        EXPECT_EQ(play.GetDancer(2), nullptr);
        // GetDancer takes a slot and GetSeatDancer a seat, so slot 1 and seat 4 name the two
        // dancers of the same player.
        ASSERT_NE(play.GetSeatDancer(1), nullptr);
        ASSERT_NE(play.GetSeatDancer(4), nullptr);
        EXPECT_STREQ(play.GetDancer(0)->name, "雪舞者");
        EXPECT_STREQ(play.GetSeatDancer(4)->name, "风");
        EXPECT_EQ(play.GetDancer(1)->stageOffset.x, play.GetSeatDancer(4)->stageOffset.x);
        EXPECT_EQ(play.GetDancer(0)->life, 1000);
        // Both dancers of a seat take the second pose and the gauge's top.
        for (const CDancer* d : {play.GetDancer(0), play.GetSeatDancer(1), play.GetDancer(1), play.GetSeatDancer(4)}) {
            EXPECT_EQ(d->gaugeMax, 400);
            // Only the first player's item flag was set, so the pair from seat 1 has altPose 1 and
            // the pair from seat 4 has 0.
            EXPECT_EQ(d->altPose, d == play.GetDancer(0) || d == play.GetSeatDancer(1) ? 1 : 0);
        }
        EXPECT_EQ(play.GetDancer(0)->facingYaw, 0.0f);
        // Both stand on the seat's place before any dance moves them.
        ASSERT_NE(play.GetDancer(1)->avatar, nullptr);
        ASSERT_NE(play.GetSeatDancer(4)->avatar, nullptr);
        // The plan's places are indexed by seat, so the dancer in slot 1 is compared with place 4.
        EXPECT_EQ(play.GetDancer(1)->avatar->m_vLocalPosition.x, play.GetCastPlan().place[4].x);
        EXPECT_EQ(play.GetSeatDancer(4)->avatar->m_vLocalPosition.z, play.GetCastPlan().place[4].z);
    }
    {
        // The monster room turns the hunters to face each other across the lane.
        room.playRoomType = 2;
        CStateGameplay play;
        play.BuildStageCast();
        ASSERT_NE(play.GetDancer(1), nullptr);
        EXPECT_EQ(play.GetDancer(0)->facingYaw, 270.0f);
        EXPECT_EQ(play.GetSeatDancer(1)->facingYaw, 270.0f);
        EXPECT_EQ(play.GetDancer(1)->facingYaw, 90.0f);
        room.playRoomType = 0;
    }
    // The base part at index 8 differs from the worn item, so a look swapped in the room's own
    // record would show here.
    EXPECT_EQ(first.wornItems[8], 17697);
    // The players were declared after the room and are destroyed before it, so the seats are
    // cleared to leave no dangling pointers.
    room.seatPlayers[1] = room.seatPlayers[4] = nullptr;
}

}  // namespace
