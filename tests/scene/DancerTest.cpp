// The dancer's routines: stepping within a segment's budget, seeking into a running segment, the
// routine driver and rest, the glide, routine files and the seat's name.
#include "scene/Dancer.h"

#include "DanceRoutine.h"
#include "data/RoomInfo.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"

#include "DancerFixture.h"
#include "DemoDancers.h"
#include "SongDataWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

DanceStep DancerTestStep(int32_t motion, uint32_t start, uint32_t end, float seconds, float targetX = 0,
                         uint8_t hold = 0) {
    DanceStep s;
    s.m_nMotion = motion;
    s.m_nStartFrame = start;
    s.m_nEndFrame = end;
    s.m_fDuration = seconds;
    s.m_vTripleA = {targetX, 0, 0};
    s.m_vTripleB = {0, 0, static_cast<float>(motion)};
    s.m_bPlayToEnd = hold;
    return s;
}

// 1.8 s: 0.5 + 0.4 + 0.6 + 0.3; the last step runs 100 frames a second.
DanceSegment DancerTestSegment(uint8_t holdLast = 0) {
    DanceSegment seg;
    seg.m_steps = {DancerTestStep(0, 0, 15, 0.5f), DancerTestStep(1, 15, 27, 0.4f), DancerTestStep(2, 30, 48, 0.6f),
                   DancerTestStep(3, 10, 40, 0.3f, 0, holdLast)};
    return seg;
}

class DancerRoutines : public ::testing::Test {
protected:
    std::unique_ptr<CDancer> Make(bool male = false, bool companion = false) {
        auto dancer = world.MakeDancer(male, companion);
        motions.avatar = dancer->avatar;
        motions.companion = dancer->companion;
        return dancer;
    }

    // Frames of `stepMs` for `totalMs`, driven as the play screens drive a dancer.
    void Dance(CDancer& dancer, uint32_t stepMs, uint32_t totalMs, uint8_t kind = 0) {
        for (uint32_t t = 0; t < totalMs; t += stepMs) {
            world.Frame(stepMs);
            dancer.PlayIdle(kind);
            dancer.Update();
        }
    }

    DancerWorld world;
    FakeDancerMotions motions;
};

TEST_F(DancerRoutines, TheSameStepsAtEveryFrameRate) {
    const DanceSegment seg = DancerTestSegment();
    std::vector<std::vector<PlayedMotion>> runs;
    for (uint32_t step : {8u, 20u, 33u}) {
        motions.plays.clear();
        auto dancer = Make();
        dancer->SetRoutine(&seg, 1.6f);
        const uint32_t t0 = LocalTimeNow();
        dancer->StepRoutine();
        Dance(*dancer, step, 2600);
        const auto& p = motions.plays;
        ASSERT_EQ(p.size(), 5u) << step << "\n" << PlayedList(p);
        // Each step starts once the one before has run its time, within a frame or two.
        const uint32_t due[5] = {0, 500, 900, 1500, 1600};
        for (int k = 0; k < 5; ++k) {
            EXPECT_GE(p[k].at - t0, due[k]) << step << " step " << k;
            EXPECT_LE(p[k].at - t0, due[k] + 3 * step * static_cast<uint32_t>(k)) << step << " step " << k;
        }
        runs.push_back(p);
    }
    for (size_t r = 1; r < runs.size(); ++r) EXPECT_TRUE(runs[r] == runs[0]) << PlayedList(runs[r]);
    // The routine within its 1.6 s: the last step is cut after 0.1 s, then the standing rest loops.
    const auto& p = runs[0];
    const char* names[5] = {"routine 0", "routine 1", "routine 2", "routine 3", "group 21 f"};
    const float ends[5] = {15, 27, 48, 20, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p[k].motion, names[k]);
        EXPECT_NEAR(p[k].end, ends[k], 1e-3f) << k;
        EXPECT_EQ(p[k].loop, k == 4 ? 1 : 0);
        EXPECT_EQ(p[k].blend, 1);
        EXPECT_EQ(p[k].from, -1);
    }
}

TEST_F(DancerRoutines, StepsSpendTheBudget) {
    struct Case {
        const char* what;
        float budget;
        uint8_t holdLast;
        std::vector<float> ends;  // of the steps that play
        uint32_t silentSteps;     // steps passed over without a motion
    } cases[] = {
        {"the whole segment", 1.8f, 0, {15, 27, 48, 40}, 0},
        {"the last step cut", 1.6f, 0, {15, 27, 48, 20}, 0},
        {"the last step held to its end", 1.6f, 1, {15, 27, 48, 40}, 0},
        {"two steps left out", 0.9f, 0, {15, 27}, 2},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        const DanceSegment seg = DancerTestSegment(c.holdLast);
        auto dancer = Make(true);
        dancer->SetRoutine(&seg, c.budget);
        for (size_t k = 0; k < c.ends.size(); ++k) {
            dancer->PlayIdle(0);
            // The man's dance is the women's motion remapped onto his skeleton.
            ASSERT_EQ(motions.plays.size(), k + 1) << c.what;
            EXPECT_NEAR(motions.plays.back().end, c.ends[k], 1e-3f) << c.what << " " << k;
            EXPECT_EQ(motions.plays.back().from, 1);
            EXPECT_EQ(motions.plays.back().to, 0);
            dancer->avatar->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;  // the step has run
        }
        // Steps beyond the budget go one per call, without motion.
        for (uint32_t k = 0; k < c.silentSteps; ++k) {
            const uint32_t before = dancer->stepIndex;
            dancer->PlayIdle(0);
            EXPECT_EQ(dancer->stepIndex, before + 1) << c.what;
            EXPECT_EQ(motions.plays.size(), c.ends.size()) << c.what;
        }
        EXPECT_EQ(dancer->budget, 0.0f) << c.what;
        EXPECT_EQ(dancer->stepIndex, 4u) << c.what;
    }
}

TEST_F(DancerRoutines, SeekStartsTheRunningStepPartWay) {
    const DanceSegment seg = DancerTestSegment();
    auto dancer = Make();
    // At or beyond the budget the segment's time is used up.
    dancer->SetRoutine(&seg, 1.6f);
    dancer->SeekRoutine(1.6f);
    EXPECT_EQ(dancer->budget, 0.0f);
    EXPECT_EQ(dancer->stepIndex, 0u);
    EXPECT_TRUE(motions.plays.empty());

    // 1.0 s in is 0.1 s into the third step: it jumps there, without blending.
    dancer->SetRoutine(&seg, 1.6f);
    dancer->trailsHidden = 1;
    dancer->SeekRoutine(1.0f);
    ASSERT_EQ(motions.plays.size(), 1u);
    const PlayedMotion& p = motions.plays[0];
    EXPECT_EQ(p.motion, "routine 2");
    EXPECT_NEAR(p.start, 33, 1e-3f);
    EXPECT_EQ(p.end, 48);
    EXPECT_EQ(p.blend, 0);
    EXPECT_EQ(dancer->stepIndex, 3u);
    EXPECT_NEAR(dancer->budget, 0.1f, 1e-5f);
    EXPECT_EQ(dancer->trailsHidden, 0);
    EXPECT_EQ(dancer->restPos.z, 2);

    // Past the last step nothing starts.
    dancer->SetRoutine(&seg, 5.0f);
    dancer->SeekRoutine(1.9f);
    EXPECT_EQ(motions.plays.size(), 1u);
}

TEST_F(DancerRoutines, ACompanionDancesItsOwnSegment) {
    const DanceSegment seg = DancerTestSegment();
    struct Case {
        int32_t petId;
        uint8_t level;
        const char* motion;  // nullptr: nothing plays
        int32_t from;
    } cases[] = {
        {1000000, 1, "pet routine 0", -1},
        {CDancer::TWIN_PET_A, 3, "routine 0", 4},
        {CDancer::TWIN_PET_B, 3, "routine 0", 5},
        {1000124, 3, nullptr, -1},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make(false, true);
        dancer->petId = c.petId;
        dancer->petLevel = c.level;
        dancer->SetCompanionRoutine(&seg, 1.8f);
        dancer->StepCompanionRoutine();
        EXPECT_EQ(dancer->companionStepIndex, 1u);
        EXPECT_EQ(dancer->restPos.z, 0);
        if (!c.motion) {
            EXPECT_TRUE(motions.plays.empty()) << PlayedList(motions.plays);
            continue;
        }
        ASSERT_EQ(motions.plays.size(), 1u);
        EXPECT_EQ(motions.plays[0].who, "companion");
        EXPECT_EQ(motions.plays[0].motion, c.motion);
        EXPECT_EQ(motions.plays[0].from, c.from);
        // Joined late, a pet below level 3 loops its step until the next one.
        dancer->SetCompanionRoutine(&seg, 1.8f);
        dancer->SeekCompanionRoutine(0.6f);
        EXPECT_EQ(motions.plays.back().loop, c.level == 3 ? 0 : 1);
        EXPECT_EQ(motions.plays.back().blend, 1);
        EXPECT_NEAR(motions.plays.back().start, 18, 1e-3f);
    }
}

TEST_F(DancerRoutines, TheRestFollowsThePose) {
    struct Case {
        uint8_t restPose;
        uint8_t flying, altPose;
        const char* motion;
    } cases[] = {
        {0, 0, 0, "group 0 f"},     {5, 0, 0, "group 3 f"},     {10, 0, 0, "group 64 f"}, {12, 1, 0, "group 74 f"},
        {15, 0, 0, "group 65 f"},   {16, 0, 0, "group 75 f"},   {21, 0, 0, "group 83 f"}, {24, 0, 0, "group 83 f"},
        {255, 0, 0, "group 21 f"},  {255, 1, 0, "group 45 f"},  {255, 0, 1, "group 48 f"},
        // A pose outside the table rests like no pose.
        {40, 0, 1, "group 48 f"},
    };
    const DanceSegment empty;
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make();
        dancer->restPose = c.restPose;
        dancer->flying = c.flying;
        dancer->altPose = c.altPose;
        dancer->restPos = plat::D3DXVECTOR3(0, 0, 8);
        dancer->SetRoutine(&empty, 1);
        dancer->PlayIdle(0);
        ASSERT_EQ(motions.plays.size(), 1u) << int(c.restPose);
        EXPECT_EQ(motions.plays[0].motion, c.motion) << int(c.restPose);
        EXPECT_EQ(motions.plays[0].loop, 1);
        EXPECT_EQ(dancer->IsIdleReached(), 1);
        // The rest glides to the last step's rest position.
        EXPECT_EQ(dancer->tweenTo.z, 8);
        EXPECT_EQ(dancer->tweenFactor, 1);
    }
}

TEST_F(DancerRoutines, WithoutASegmentTheKindDecidesTheRest) {
    struct Case {
        uint8_t kind;
        uint8_t locked;
        bool rests;
    } cases[] = {{0, 0, false}, {1, 0, true}, {7, 0, true}, {2, 0, true}, {2, 1, false}, {6, 0, false}};
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make();
        dancer->restLocked = c.locked;
        dancer->resultMotionOn = 1;
        dancer->PlayIdle(c.kind);
        EXPECT_EQ(motions.plays.size(), c.rests ? 1u : 0u) << int(c.kind) << " " << int(c.locked);
    }
    // A walking dancer, or one without its companion in the pet mode, is not driven.
    auto dancer = Make();
    motions.plays.clear();
    dancer->walking = 1;
    dancer->PlayIdle(1);
    dancer->walking = 0;
    world.Room().gameMode = 6;
    dancer->PlayIdle(1);
    EXPECT_TRUE(motions.plays.empty());
}

TEST_F(DancerRoutines, TheDancerGlidesToTheStepsTarget) {
    DanceSegment seg;
    seg.m_steps = {DancerTestStep(0, 0, 30, 1.0f, 10)};
    auto dancer = Make();
    dancer->stageOffset = plat::D3DXVECTOR3(5, 0, 50);
    dancer->SetRoutine(&seg, 1.0f);
    dancer->StepRoutine();
    EXPECT_EQ(dancer->tweenRate, 0.004f);
    world.Frame(125);
    dancer->Update();
    // Half way after 125 ms at the motion's blend rate of 0.004 a millisecond.
    EXPECT_NEAR(dancer->routinePos.x, 5, 1e-4f);
    EXPECT_NEAR(dancer->avatar->m_vLocalPosition.x, 10, 1e-4f);
    EXPECT_EQ(dancer->avatar->m_vLocalPosition.z, 50);
    world.Frame(200);
    dancer->Update();
    EXPECT_EQ(dancer->routinePos.x, 10);
    // The return glide comes back to the seat from the last glide's start.
    dancer->StartReturnTween();
    world.Frame(125);
    dancer->Update();
    EXPECT_NEAR(dancer->routinePos.x, 0, 1e-4f);
}

TEST(DancerRoutineFiles, ByDifficultyAndNumber) {
    DanceSegment seg = DancerTestSegment();
    for (DanceStep& s : seg.m_steps) s.m_strMotion = "dance0001_fox";
    const std::vector<uint8_t> good = BuildDanceRoutine(3, 0, {seg});
    std::vector<uint8_t> damaged = good;
    damaged.resize(damaged.size() - 40);
    // Draws of the generator the dancer will make after seeding with 5 (files E_1 and H_8).
    plat::srand(5);
    const uint32_t easy = static_cast<uint32_t>(plat::rand()) % 6;
    plat::rand();
    const uint32_t hard = static_cast<uint32_t>(plat::rand()) & 7;
    const std::string hardFile = "breaking_H_" + std::to_string(1 + hard) + ".dps";
    const std::string easyFile = "breaking_E_" + std::to_string(1 + easy) + ".dps";
    DancerWorld files({{"Dance\\breaking_E_2.dps", std::string(good.begin(), good.end())},
                       {"Dance\\breaking_H_4.dps", std::string(damaged.begin(), damaged.end())},
                       {"Dance\\" + hardFile, std::string(good.begin(), good.end())},
                       {"Dance\\" + easyFile, std::string(good.begin(), good.end())}});
    auto dancer = files.MakeDancer(false);

    // Difficulty 0 numbers the six easy files, the others eight.
    CDanceRoutine* easyRoutine = dancer->LoadRoutine(0, 7);
    ASSERT_NE(easyRoutine, nullptr);
    EXPECT_EQ(easyRoutine->GetSegmentCount(), 1u);
    EXPECT_EQ(easyRoutine->GetSegment(0)->m_steps.size(), 4u);
    // A damaged file is refused whole; a missing one is empty; both leave three routines.
    EXPECT_EQ(dancer->LoadRoutine(2, 3)->GetSegmentCount(), 0u);
    EXPECT_EQ(dancer->GetRoutine(0)->GetSegmentCount(), 0u);
    EXPECT_EQ(dancer->LoadRoutine(1, 200)->GetSegmentCount(), 0u);
    // Above difficulty 2 nothing is loaded and the routines stay.
    CDanceRoutine* kept = dancer->GetRoutine(1);
    EXPECT_EQ(dancer->LoadRoutine(3, 0), nullptr);
    EXPECT_EQ(dancer->GetRoutine(1), kept);

    plat::srand(5);
    dancer->LoadRandomRoutines();
    EXPECT_EQ(dancer->lastPick, hard);
    EXPECT_EQ(dancer->GetRoutine(0)->GetSegmentCount(), 1u);
    EXPECT_EQ(dancer->GetRoutine(2)->GetSegmentCount(), 1u);
}

TEST_F(DancerRoutines, TheNameIsCutOnACharacterBoundary) {
    auto dancer = Make();
    struct Case {
        std::string given;
        std::string kept;
    } cases[] = {
        {"short", "short"},
        {"abcdefghijklmnopq", "abcdefghijklmnop"},
        // 15 ASCII bytes and a double-byte character that would end past byte 16.
        {"abcdefghijklmno\xC4\xE3", "abcdefghijklmno"},
        {"abcdefghijklmn\xC4\xE3z", "abcdefghijklmn\xC4\xE3"},
    };
    for (const Case& c : cases) {
        dancer->SetName(c.given.data(), c.given.size());
        EXPECT_EQ(std::string(dancer->name), c.kept);
        EXPECT_EQ(dancer->name[CDancer::NAME_BYTES - 1], '\0');
    }
}

}  // namespace

namespace {

TEST(DancerRoutineFiles, TheDemoRoutinesDanceHalfAMinuteOnTheBeat) {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoDancerPackFiles()) entries.push_back({name, bytes});
    DancerWorld world(entries);
    auto dancer = world.MakeDancer(true);
    const int files[3] = {6, 8, 8};
    for (uint8_t difficulty = 0; difficulty < 3; ++difficulty)
        for (int n = 0; n < files[difficulty]; ++n) {
            const CDanceRoutine* routine = dancer->LoadRoutine(difficulty, static_cast<uint8_t>(n));
            ASSERT_EQ(routine->GetSegmentCount(), static_cast<uint32_t>(DEMO_DANCE_SEGMENTS)) << int(difficulty) << n;
            float total = 0;
            for (uint32_t s = 0; s < routine->GetSegmentCount(); ++s) {
                total += routine->GetSegmentDuration(s);
                // Every step lasts whole beats of 0.5 s at 120 beats a minute.
                for (const DanceStep& step : routine->GetSegment(s)->m_steps) {
                    const float beats = step.m_fDuration / 0.5f;
                    EXPECT_EQ(beats, static_cast<float>(static_cast<int>(beats)));
                    EXPECT_EQ(step.m_strMotion.substr(0, 10), "wdemo_step");
                }
            }
            EXPECT_NEAR(total, 30.0f, 1e-3f);
        }
}

}  // namespace

namespace {

TEST(DancerNameTag, ProjectedFromAFixedHeightOverTheRoot) {
    DancerWorld world;
    CCameraMgr cameras;
    CCamera camera;
    camera.InitLookAt(plat::D3DXVECTOR3(0, 60, -200), plat::D3DXVECTOR3(0, 60, 0));
    cameras.ChangeCamera(&camera);
    cameras.Update();
    auto dancer = world.MakeDancer(false);
    dancer->stageOffset = plat::D3DXVECTOR3(40, 0, 20);
    // Where a world point lands on the 800 x 600 screen.
    const auto screen = [&](float x, float y, float z) {
        plat::D3DXMATRIX vp;
        plat::D3DXMatrixMultiply(&vp, &cameras.GetView(), &cameras.GetProjection());
        plat::D3DXVECTOR3 p(x, y, z), out;
        plat::D3DXVec3TransformCoord(&out, &p, &vp);
        return std::pair<float, float>(std::trunc((out.x + 1) * 400), std::trunc(300 - out.y * 300));
    };
    struct Case {
        uint8_t flying, airborne;
        float tagHeight;
    } cases[] = {{0, 0, 70}, {1, 0, 70}, {0, 1, 70}, {1, 1, 85}};
    for (const Case& c : cases) {
        dancer->flying = c.flying;
        dancer->airborne = c.airborne;
        world.Frame(20);
        dancer->Update();
        world.Frame(20);
        float at[2] = {-1, -1};
        dancer->GetNameTagScreenPos(at);
        const BoneRecord* root = dancer->avatar->GetSkeleton()->FindBone("Bip01");
        const auto expected = screen(root->m_matWorld._41, c.tagHeight, root->m_matWorld._43);
        EXPECT_EQ(at[0], expected.first) << int(c.flying) << int(c.airborne);
        EXPECT_EQ(at[1], expected.second) << int(c.flying) << int(c.airborne);
        EXPECT_NEAR(dancer->viewDepth, root->m_matWorld._43 + 200, 1e-3f);
    }
}

}  // namespace

namespace {

TEST(DancerMissingMotion, AStepWithoutItsMotionStillAdvances) {
    DancerWorld world;
    FakeDancerMotions motions;
    motions.missing.insert("routine 1");
    auto dancer = world.MakeDancer(false);
    motions.avatar = dancer->avatar;
    const DanceSegment seg = DancerTestSegment();
    dancer->SetRoutine(&seg, 1.8f);
    for (int k = 0; k < 3; ++k) {
        dancer->PlayIdle(0);
        dancer->avatar->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
    }
    // The second step's motion is missing: nothing plays for it, and the step still counts.
    ASSERT_EQ(motions.plays.size(), 3u);
    EXPECT_EQ(motions.plays[1].motion, "-");
    EXPECT_EQ(motions.plays[2].motion, "routine 2");
    EXPECT_EQ(dancer->avatar->GetAnimPlayer()->m_pMotion, motions.Named("routine 2"));
    EXPECT_EQ(dancer->stepIndex, 3u);
}

}  // namespace
