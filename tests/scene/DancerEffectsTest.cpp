// The effects around a dancer, its hand trails and sparkles, its meters, and the result pictures
// over its companion.
#include "scene/Dancer.h"

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"
#include "system/UIPicMngr.h"

#include "DancerFixture.h"
#include "DemoDancers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks what surrounds a dancer against the positions of its bones, and its meters and result
// pictures against fixed numbers. A Show call starts an effect and sets its flag; UpdateEffects
// then moves it to its bone, so positions are read only after that call. The fixture updates the
// dancer once and finds its bones before a test body runs, as the effects and trails depend on
// both. Time passes only through world.Frame, in milliseconds, which makes the sampling and the
// pop-in of pictures exact. The last tests build their own world, with demo pictures or with a
// skeleton that lacks bones.
class DancerEffects : public ::testing::Test {
protected:
    DancerEffects() {
        dancer = world.MakeDancer(false, true);
        motions.avatar = dancer->avatar;
        motions.companion = dancer->companion;
        // An offset away from the origin, different in x and z, makes an effect that was never
        // placed, or was placed with its axes exchanged, fail the comparisons.
        dancer->stageOffset = plat::D3DXVECTOR3(30, 0, 60);
        world.Frame(20);
        dancer->Update();
        world.Frame(20);
        dancer->FindBones();
    }

    plat::D3DXVECTOR3 Bone(CAvatar* who, const char* name) {
        // The fourth row of a Direct3D world matrix holds the translation. The result of the
        // search is used without a check, so the name has to exist in that skeleton.
        const BoneRecord* b = who->GetSkeleton()->FindBone(name);
        return plat::D3DXVECTOR3(b->m_matWorld._41, b->m_matWorld._42, b->m_matWorld._43);
    }

    DancerWorld world;
    FakeDancerMotions motions;
    // Declared last so that it is destroyed first, while the world it lives in and the recorder
    // that points at its avatars still exist.
    std::unique_ptr<CDancer> dancer;
};

TEST_F(DancerEffects, EveryShownEffectFollowsItsBone) {
    using Show = std::function<void(CDancer&)>;
    const int32_t mark = 4;
    // The effect is given as a pointer to member, so one loop can start, read and compare
    // different fields of the dancer. The height has two meanings: the floor disc lies at y 0.1
    // however high the bone is, while the failed capture lies 20 above the spine bone.
    struct Case {
        const char* what;
        Show show;
        C3DEft CDancer::*effect;
        int32_t id;
        bool onCompanion;
        const char* bone;
        float y;  // the floor height, or the height above the bone when `aboveBone`
        bool aboveBone;
        float scale;
    } cases[] = {
        {"floor disc", [](CDancer& d) { d.ShowFloorDisc(); }, &CDancer::floorDisc, 6, false, "Bip01", 0.1f, false, 20},
        {"body star", [](CDancer& d) { d.ShowBodyStar(); }, &CDancer::bodyStar, 44, false, "Bip01", 40, false, 20},
        {"smoke", [](CDancer& d) { d.ShowSmoke(); }, &CDancer::smoke, 55, true, "Bip01", 0.1f, false, 20},
        {"smoke cloud", [](CDancer& d) { d.ShowSmokeCloud(); }, &CDancer::smokeCloud, 146, true, "Bip01", 0.1f, false,
         15},
        {"capture", [](CDancer& d) { d.ShowCaptureEffect(); }, &CDancer::capture, 152, true, "Bip01", 0, true, 50},
        {"failed capture", [](CDancer& d) { d.ShowCaptureFailEffect(); }, &CDancer::captureFail, 151, true,
         "Bip01_Spine", 20, true, 50},
        {"new capture", [](CDancer& d) { d.ShowNewCaptureEffect(); }, &CDancer::newCapture, 153, true, "Bip01", 60,
         true, 40},
        {"heal", [](CDancer& d) { d.ShowHealEffect(); }, &CDancer::heal, 155, false, "Bip01", 0.1f, false, 30},
        {"combo of level 1", [](CDancer& d) { d.ShowComboEffect(1); }, &CDancer::comboEffect, 13, false,
         "Bip01_Pelvis", 0.1f, false, 20},
        {"finished, after its first frame", [](CDancer& d) { d.ShowFinishedEffect(); }, &CDancer::finishedEffect, 20,
         false, "Bip01_Pelvis", 0.1f, false, 5},
    };
    // The team picks the floor disc: team 2 gets effect 6 here, and the next test gets 5 for team
    // 1.
    dancer->team = 2;
    for (const Case& c : cases) {
        c.show(*dancer);
        // Taken by reference, so the checks after UpdateEffects see the moved effect and not a
        // copy from before. The id is already right after the Show call; the position is not.
        const C3DEft& effect = (*dancer).*(c.effect);
        EXPECT_EQ(effect.GetEffectId(), c.id) << c.what;
        dancer->UpdateEffects();
        const plat::D3DXVECTOR3 at = Bone(c.onCompanion ? dancer->companion : dancer->avatar, c.bone);
        EXPECT_NEAR(effect.GetPosition().x, at.x, 1e-4f) << c.what;
        EXPECT_NEAR(effect.GetPosition().y, c.aboveBone ? at.y + c.y : c.y, 1e-4f) << c.what;
        EXPECT_NEAR(effect.GetPosition().z, at.z, 1e-4f) << c.what;
        EXPECT_EQ(effect.GetScale().x, c.scale) << c.what;
    }
    // The number behind the pointer picks the entry in captureMarks. It uses the same effect as
    // the new capture, but 70 above the bone instead of 60.
    dancer->ShowCaptureMark(&mark);
    dancer->UpdateEffects();
    EXPECT_EQ(dancer->captureMarks[4].GetEffectId(), 153);
    EXPECT_NEAR(dancer->captureMarks[4].GetPosition().y, Bone(dancer->companion, "Bip01").y + 70, 1e-4f);
    const int32_t outside = 6;
    // There is no mark 6. The call must return without touching the array, so there is nothing to
    // compare afterwards.
    dancer->ShowCaptureMark(&outside);
}

TEST_F(DancerEffects, ShowAndHideKeepTheirFlag) {
    dancer->team = 2;
    dancer->ShowFloorDisc();
    // The token and the record are kept to tell a restart from a call that did nothing. The token
    // also outlives hiding: it is the same after the disc is shown again with another effect.
    const uint32_t token = dancer->floorDisc.GetToken();
    const int32_t record = dancer->floorDisc.GetRecord();
    // Changing the team while the disc is shown makes a wrong restart visible, as it would turn
    // effect 6 into 5. The new team takes effect only after a hide.
    dancer->team = 1;
    dancer->ShowFloorDisc();  // shown already: nothing
    EXPECT_EQ(dancer->floorDisc.GetEffectId(), 6);
    EXPECT_EQ(dancer->floorDisc.GetRecord(), record);
    dancer->HideFloorDisc();
    EXPECT_EQ(dancer->floorDiscOn, 0);
    EXPECT_EQ(dancer->floorDisc.GetEffectId(), -1);
    // Hiding twice is allowed; the flag is already 0 and the next Show still works.
    dancer->HideFloorDisc();
    dancer->ShowFloorDisc();
    EXPECT_EQ(dancer->floorDisc.GetEffectId(), 5);
    EXPECT_EQ(dancer->floorDisc.GetToken(), token);

    // Combo levels outside 0 to 4 do nothing; each shown level restarts the effect.
    dancer->ShowComboEffect(5);
    dancer->ShowComboEffect(-1);
    EXPECT_EQ(dancer->comboEffectOn, 0);
    // The effect follows the level, 13 for level 1 and 16 for level 4, and so does the scale, 20
    // against 35. Unlike the floor disc, a second call is not ignored while the effect is shown.
    dancer->ShowComboEffect(4);
    dancer->UpdateEffects();
    EXPECT_EQ(dancer->comboEffect.GetEffectId(), 16);
    EXPECT_EQ(dancer->comboEffect.GetScale().x, 35);
    dancer->ShowComboEffect(4);
    EXPECT_EQ(dancer->comboEffect.GetEffectId(), 16);
}

TEST_F(DancerEffects, Meters) {
    dancer->lifeMax = 1000;
    dancer->life = 100;
    // 100 - 400 would be -300, but the meter stops at -150, so life may be negative. Upwards it
    // stops at lifeMax.
    dancer->AddMeter(-400);
    EXPECT_EQ(dancer->life, -150);
    dancer->AddMeter(5000);
    EXPECT_EQ(dancer->life, 1000);
    // A finish state other than 0 freezes life, and so does game mode 5 below. Each is put back
    // before the next check, otherwise it would hide the other.
    dancer->finishState = 1;
    dancer->life = 100;
    dancer->AddMeter(50);
    EXPECT_EQ(dancer->life, 100);
    dancer->finishState = 0;
    world.Room().gameMode = 5;
    dancer->AddMeter(-50);
    EXPECT_EQ(dancer->life, 100);
    world.Room().gameMode = 0;

    // In key mode 0 the values -1 and -2 are not plain amounts. With -2, 60 falls by 40 to 20;
    // with -1, 120 falls by 20 to 100, but 40 falls only by 10 to 30. A value such as -7 is
    // subtracted as it is, 60 to 53, and key mode 3 does the same with -2, 60 to 58. The result
    // stays between 0 and 150, the highest power level set below.
    struct PowerCase {
        int32_t power;
        int32_t value;
        uint8_t keyType;
        int32_t expected;
    } powers[] = {
        {60, -2, 0, 20}, {60, -2, 3, 58}, {40, -1, 0, 30},  {120, -1, 0, 100}, {10, -2, 0, 0},
        {149, 5, 0, 150}, {150, -1, 0, 130}, {60, -7, 0, 53},
    };
    dancer->powerLevels[0] = 50;
    dancer->powerLevels[1] = 100;
    dancer->powerLevels[2] = 150;
    for (const PowerCase& c : powers) {
        world.Room().SetKeyMode(c.keyType);
        dancer->power = c.power;
        dancer->ChangePower(c.value);
        EXPECT_EQ(dancer->power, c.expected) << c.power << " " << c.value << " " << int(c.keyType);
    }
    // The room is shared with the rest of the test, so the key mode left by the last row is put
    // back.
    world.Room().SetKeyMode(0);
    // The level is the number of thresholds that the power has reached, equality included: 100
    // against 50, 100 and 150 gives 2, 99 gives 1, and three equal thresholds of 100 give 3 at
    // once.
    struct LevelCase {
        int32_t power;
        int32_t levels[3];
        uint8_t expected;
    } levels[] = {{150, {50, 100, 150}, 3}, {100, {100, 100, 100}, 3}, {99, {50, 100, 150}, 1},
                  {100, {50, 100, 150}, 2}, {10, {50, 100, 150}, 0}};
    for (const LevelCase& c : levels) {
        dancer->power = c.power;
        for (int k = 0; k < 3; ++k) dancer->powerLevels[k] = c.levels[k];
        EXPECT_EQ(dancer->GetPowerLevel(), c.expected) << c.power;
    }

    dancer->gaugeMax = 400;
    dancer->gauge = 399;
    // The gauge is held between 0 and its maximum: 399 + 2 gives 400, and taking away 1000 gives
    // 0.
    dancer->AddGauge(2);
    EXPECT_EQ(dancer->gauge, 400);
    dancer->AddGauge(-1000);
    EXPECT_EQ(dancer->gauge, 0);
    dancer->combo = 7;
    dancer->UpdateMaxCombo();
    dancer->combo = 3;
    // The combo has dropped to 3 by now; the maximum keeps the 7 seen earlier.
    dancer->UpdateMaxCombo();
    EXPECT_EQ(dancer->maxCombo, 7u);
}

TEST_F(DancerEffects, HandTrailsSampleWithTheDanceTempo) {
    dancer->InitHandTrails(1, 0);
    for (int i = 0; i < CDancer::HAND_BONES; ++i) EXPECT_NE(dancer->handBones[i], nullptr) << i;
    // At 0.03 frames a millisecond a sample is due every 26 ms.
    dancer->avatar->GetAnimPlayer()->m_fSpeed = 0.03f;
    // The stamp is the time of the last sample. Setting it to now makes the first interval start
    // here.
    dancer->trailStamp = LocalTimeNow();
    int samples = 0;
    // The clock moves in steps of 10 ms, so an interval of 26 ms is noticed at 30. The next one is
    // counted from there and not from 26: 130 ms would otherwise hold five samples instead of
    // four.
    for (int frame = 0; frame < 13; ++frame) {
        world.Frame(10);
        // The spark index moves on with each sample, even for kind 0 which makes no sparkle, so a
        // change in it serves as the sign that a sample was taken.
        const int32_t before = dancer->sparkIndex;
        dancer->UpdateHandTrails();
        samples += dancer->sparkIndex != before;
    }
    EXPECT_EQ(samples, 4);  // at 30, 60, 90 and 120 ms
    EXPECT_EQ(dancer->leftTrail.GetSamples(), 4);
    // Kind 0 only samples the ribbons: no sparkle.
    for (const C3DEft& spark : dancer->leftSparks) EXPECT_EQ(spark.GetEffectId(), -1);
    const auto& head = dancer->rightTrail.GetVertices();
    const plat::D3DXVECTOR3 tip = Bone(dancer->avatar, "Bip01_R_Finger21"), hand = Bone(dancer->avatar, "Bip01_R_Hand");
    // The first two vertices are the head edge of the ribbon: vertex 0 follows the fingertip and
    // vertex 1 the hand.
    EXPECT_NEAR(head[0].x, tip.x, 1e-4f);
    EXPECT_NEAR(head[1].y, hand.y, 1e-4f);

    // Other kinds leave a ring of sparkles between hand and finger.
    struct Kind {
        uint8_t kind;
        int32_t id;
    } kinds[] = {{1, 81}, {2, 82}, {3, 83}, {4, 235}, {9, 81}};
    // The kind picks the sparkle, and the unknown kind 9 falls back to that of kind 1.
    for (const Kind& k : kinds) {
        dancer->InitHandTrails(1, k.kind);
        // The slot is noted before the update, because the update fills the current slot and then
        // moves the index on.
        const int32_t slot = dancer->sparkIndex;
        world.Frame(30);
        dancer->UpdateHandTrails();
        EXPECT_EQ(dancer->leftSparks[slot].GetEffectId(), k.id) << int(k.kind);
        // Sparkles sit halfway between the hand and Finger2, while the ribbon's outer edge follows
        // Finger21.
        const plat::D3DXVECTOR3 mid = (Bone(dancer->avatar, "Bip01_L_Hand") + Bone(dancer->avatar, "Bip01_L_Finger2")) * 0.5f;
        EXPECT_NEAR(dancer->leftSparks[slot].GetPosition().y, mid.y, 1e-4f);
    }
    // The ring wraps after 20 samples.
    for (int k = 0; k < 20; ++k) {
        world.Frame(30);
        dancer->UpdateHandTrails();
        EXPECT_LT(dancer->sparkIndex, CDancer::SPARKS);
    }
}

TEST_F(DancerEffects, ResultPicturesPopInAndGo) {
    CVogUIMgr ui;
    ui.Initialize();
    // The hunt pictures come first because the critical picture is placed inside their panel. The
    // panel itself needs an initialized UI manager, as its parent is slot window 0.
    dancer->CreateHuntPictures();
    dancer->CreateCritPicture();
    Ctl2D::CCtlStatic* panel = dancer->huntPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), ui.GetSlotWindow(0));
    EXPECT_EQ(dancer->critPic->GetParent(), panel);
    // A second call must keep the existing panel; a new one would leave the first behind in the
    // slot window.
    dancer->CreateHuntPictures();
    EXPECT_EQ(dancer->huntPanel, panel);

    // The result is passed by pointer: 0 stands for success and 1 for failure.
    const int32_t success = 0;
    dancer->ShowHuntResult(&success);
    EXPECT_TRUE(dancer->huntSuccessPic->IsShown());
    EXPECT_FALSE(dancer->huntFailedPic->IsShown());
    // 0.1 per 5 ms, but one step a frame at most.
    world.Frame(20);
    dancer->UpdateEffects();
    // 20 ms would be worth four steps, or 0.4, but one update grows the picture by a single step
    // of 0.1. Nine more updates of 5 ms bring it to full size, where growing gives way to holding.
    EXPECT_NEAR(dancer->huntSuccessPic->m_fScaleX, 0.1f, 1e-5f);
    for (int k = 0; k < 9; ++k) {
        world.Frame(5);
        dancer->UpdateEffects();
    }
    EXPECT_EQ(dancer->huntGrowing, 0);
    EXPECT_EQ(dancer->huntHolding, 1);
    const int32_t failure = 1;
    dancer->ShowHuntResult(&failure);  // busy: nothing
    EXPECT_FALSE(dancer->huntFailedPic->IsShown());
    // After the hold time the success picture is hidden, which also ends the busy state.
    world.Frame(1000);
    dancer->UpdateEffects();
    EXPECT_FALSE(dancer->huntSuccessPic->IsShown());

    // The critical picture grows on every call, timed or not.
    dancer->ShowCritPicture();
    // Ten updates without a tick of the clock are enough here: 10 times 0.1 reaches full size.
    // Only the hold that follows is timed.
    for (int k = 0; k < 10; ++k) dancer->UpdateEffects();
    EXPECT_EQ(dancer->critHolding, 1);
    world.Frame(1000);
    dancer->UpdateEffects();
    EXPECT_FALSE(dancer->critPic->IsShown());

    // The dancer goes before the UI manager, because its destructor takes its pictures out of the
    // slot window that the next check finds empty.
    dancer.reset();
    EXPECT_EQ(ui.GetSlotWindow(0)->GetFirstChild(), nullptr);
    ui.Release();
}

TEST_F(DancerEffects, AHundredDancersLeaveNothingBehind) {
    CVogUIMgr ui;
    ui.Initialize();
    // The fixture's own dancer is removed first, so that the counts below are taken with no dancer
    // alive.
    dancer.reset();
    const int32_t hierarchies = world.Avatars().Resources().GetHierarchyCount();
    const int32_t meshes = world.Avatars().Resources().GetMeshCount();
    for (int k = 0; k < 100; ++k) {
        // The dancer is destroyed at the end of each round, with its effects, trails and pictures
        // still active. That is the case under test: nothing is hidden or stopped beforehand.
        auto d = world.MakeDancer(k % 2 == 0, true);
        d->FindBones();
        d->InitHandTrails(1, 2);
        d->ShowFloorDisc();
        d->flying = d->airborne = 1;
        d->CreateHuntPictures();
        d->CreateCritPicture();
        world.Frame(20);
        d->Update();
        d->UpdateHandTrails();
        d->UpdateEffects();
    }
    EXPECT_EQ(ui.GetSlotWindow(0)->GetFirstChild(), nullptr);
    // Equal counts show that each skeleton and mesh reference taken in the loop was given back;
    // the scene root without children shows the same for the nodes.
    EXPECT_EQ(world.Avatars().Resources().GetHierarchyCount(), hierarchies);
    EXPECT_EQ(world.Avatars().Resources().GetMeshCount(), meshes);
    EXPECT_EQ(world.Avatars().Scene().GetRoot()->m_pFirstChild, nullptr);
    ui.Release();
}

}  // namespace

namespace {

TEST(DancerResultPictures, TheDemoPictureSetGivesEveryPopItsFrames) {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoDancerUiFiles()) entries.push_back({name, bytes});
    DancerWorld world(entries);
    CUIPicMgr pics;
    // The pictures are loaded before the dancer creates its controls, as those take their frames
    // from the loaded set at creation.
    ASSERT_TRUE(pics.LoadPics("GamePlay\\PlayMonsterHunter\\", 0));
    CVogUIMgr ui;
    ui.Initialize();
    {
        // The inner scope ends the dancer while the UI manager and the pictures are still there.
        // The teardown after it runs in reverse order: controls, then the UI manager, then the
        // picture set.
        auto dancer = world.MakeDancer(false, true);
        dancer->CreateHuntPictures();
        dancer->CreateCritPicture();
        ASSERT_TRUE(dancer->huntPanel && dancer->huntSuccessPic && dancer->huntFailedPic && dancer->critPic);
        EXPECT_EQ(dancer->huntPanel->GetFrames().size(), 1u);
        const std::vector<PicRecord> success = dancer->huntSuccessPic->GetFrames();
        const std::vector<PicRecord> failed = dancer->huntFailedPic->GetFrames();
        ASSERT_EQ(success.size(), 1u);
        ASSERT_EQ(failed.size(), 1u);
        // Different handles prove that success and failure show two pictures; one frame each would
        // also be true if both had found the same one.
        EXPECT_NE(success[0].handle, failed[0].handle);
        EXPECT_EQ(dancer->critPic->GetFrames().size(), 1u);
        EXPECT_EQ(dancer->huntSuccessPic->m_bStretch, 1);
    }
    EXPECT_EQ(ui.GetSlotWindow(0)->GetFirstChild(), nullptr);
    ui.Release();
    pics.UnloadPics("GamePlay\\PlayMonsterHunter\\");
}

}  // namespace

namespace {

TEST(DancerMissingBones, EffectsAndTrailsStayUnplaced) {
    DancerWorld world;
    FakeDancerMotions motions;
    // A pet's skeleton as the dancer's own: no hands, fingers or upper spine.
    auto donor = world.MakeDancer(false, true);
    CAvatar* pet = donor->companion;
    // The avatar passes from the donor to the second dancer. Clearing the pointer keeps both from
    // holding it, which would have it destroyed twice.
    donor->companion = nullptr;
    CDancer dancer(0, pet);
    dancer.FindBones();
    EXPECT_EQ(dancer.spineBone, nullptr);
    dancer.InitHandTrails(1, 3);
    // Missing bones are stored as null, so code that uses handBones has to check them before
    // following one.
    for (BoneRecord* bone : dancer.handBones) EXPECT_EQ(bone, nullptr);
    // Both flags are set so that the flying effect runs through the updates as well, although it
    // has no bone to follow.
    dancer.flying = dancer.airborne = 1;
    for (int k = 0; k < 5; ++k) {
        world.Frame(40);
        dancer.Update();
        dancer.UpdateHandTrails();
        dancer.UpdateEffects();
    }
    // The effect was updated five times, yet it is still at the origin, because a missing bone
    // skips the placing and not the effect.
    EXPECT_EQ(dancer.flyEffect.GetPosition().x, 0);
    // The ribbons and sparkles still take their samples, with nothing to follow.
    EXPECT_EQ(dancer.leftTrail.GetSamples(), 5);
    // The sparkle of kind 3 is started in the first slot as usual and stays at height 0.
    EXPECT_EQ(dancer.leftSparks[0].GetEffectId(), 83);
    EXPECT_EQ(dancer.leftSparks[0].GetPosition().y, 0);
}

}  // namespace
