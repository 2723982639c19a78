// Animated billboards: creation under a node or the scene root, and the frame, hold and loop
// stepping on a hand-driven clock.
#include "scene/BillboardAnim.h"

#include "platform/core/Rand.h"
#include "system/BillboardSet.h"
#include "system/UIPicMngr.h"

#include "AvatarFixture.h"
#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <set>
#include <vector>

using namespace plat;

namespace {

// Builds three solid pictures and one animation that takes a frame from each. Because the frames
// lie in different pictures, their handles differ and a test can tell from a handle which frame it
// got. Frame k starts at left 16 * k, so frame 2 is also recognisable by its left edge of 32.
std::vector<FixtureEntry> HeartSet() {
    std::vector<FixtureEntry> entries;
    std::vector<std::string> pictures;
    for (int k = 0; k < 3; ++k) {
        pictures.push_back("Hearts\\heart" + std::to_string(k) + ".png");
        entries.push_back({"UI\\" + pictures.back(), SolidPng(64, 16, 0xFFFF4060u + uint32_t(k))});
    }
    PicSetTables tables = WritePicSet(pictures, {{"hearts\\big_heart.an",
                                                  {{0, 0, 0, 16, 16, 1}, {1, 16, 0, 32, 16, 1}, {2, 32, 0, 48, 16, 1}}}});
    AddPicSetEntries(entries, "UI\\Hearts\\", tables);
    return entries;
}

// Turns a vector into an array so that gtest can compare the three values at once and print them
// when they differ.
std::array<float, 3> Xyz(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

const float kHeartSize[2] = {4, 3};

class BillboardAnims : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world with the picture files is ready
    // when the pictures are loaded. The destructor body likewise unloads them before either member
    // goes.
    BillboardAnims() { pics.LoadPics("Hearts\\", 0); }
    ~BillboardAnims() override { pics.UnloadPics("Hearts\\"); }
    uint32_t Frame(uint32_t index) {
        std::vector<PicRecord> frames;
        pics.GetPic("hearts\\big_heart.an", &frames);
        // Uses at() so that an animation name without frames throws instead of reading past the
        // end of an empty list.
        return frames.at(index).handle;
    }
    uint32_t LeftOfShownFrame(const CBillboardAnim& anim) { return anim.GetBillboardSet()->m_nFrameLeft; }

    AvatarWorld world{HeartSet()};
    CUIPicMgr pics;
};

TEST_F(BillboardAnims, WithoutFramesThereIsNoBillboard) {
    CBillboardAnim anim;
    // A name without frames leaves the object without a quad. The calls after it must all cope
    // with that: the position stays 0 despite the 1 given here and the 5 set later, and Update
    // answers 0.
    anim.Create("hearts\\none.an", kHeartSize, 1, 2, 3, 1, nullptr);
    EXPECT_EQ(anim.GetBillboardSet(), nullptr);
    anim.SetPosition(D3DXVECTOR3(5, 5, 5));
    EXPECT_EQ(anim.GetPosition().x, 0);
    EXPECT_EQ(anim.Update(100, true, false), 0u);
    anim.SetVisible(false);
    anim.SetVisible(true);
}

TEST_F(BillboardAnims, UnderANodeTheQuadSitsOverItAlongTheCameraAxes) {
    CSceneNode* dancer = new CSceneNode;
    world.Scene().GetRoot()->AttachChild(dancer);
    CBillboardAnim over, loose;
    over.Create("hearts\\big_heart.an", kHeartSize, 0, 20, 0, 2, dancer);
    CBillboardSet* set = over.GetBillboardSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_pParent, dancer);
    EXPECT_EQ(set->m_nMode, 1u);
    // Under a node the offset goes to the billboard inside the set, at (0, 20, 0), while the set
    // itself sits at (0, 0, -1). Under the scene root it is the other way round: the set takes (7,
    // 8, 9) and its billboard stays at the origin.
    EXPECT_EQ(Xyz(set->m_vLocalPosition), (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(Xyz(set->m_vLocalScale), (std::array<float, 3>{2, 2, 2}));
    ASSERT_EQ(set->GetBillboards().size(), 1u);
    EXPECT_EQ(Xyz(set->GetBillboards().front()->m_vPosition), (std::array<float, 3>{0, 20, 0}));
    EXPECT_EQ(set->GetBillboards().front()->m_fWidth, 4);
    EXPECT_EQ(set->m_nQueueIndex, 2);
    EXPECT_EQ(set->m_eBlendSrc, RBF_SRCALPHA);
    EXPECT_EQ(set->m_eBlendDst, RBF_INVSRCALPHA);
    // Create already shows frame 0, before the first Update.
    EXPECT_EQ(set->m_hTexture, Frame(0));

    loose.Create("hearts\\big_heart.an", kHeartSize, 7, 8, 9, 1, nullptr);
    EXPECT_EQ(loose.GetBillboardSet()->m_pParent, world.Scene().GetRoot());
    EXPECT_EQ(Xyz(loose.GetPosition()), (std::array<float, 3>{7, 8, 9}));
    EXPECT_EQ(Xyz(loose.GetBillboardSet()->GetBillboards().front()->m_vPosition), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(loose.GetBillboardSet()->m_nMode, 0u);

    // Hidden, the quad leaves the tree; shown again, it comes back once.
    over.SetVisible(false);
    // Hiding unlinks the set but does not destroy it, so this pointer can still be read. Once the
    // dancer is deleted further down it can not, and the checks there go through the animation
    // object.
    EXPECT_EQ(set->m_pParent, nullptr);
    EXPECT_EQ(over.Update(100, true, false), 0u);
    over.SetVisible(true);
    over.SetVisible(true);
    EXPECT_EQ(set->m_pParent, dancer);
    int children = 0;
    for (CSceneNode* child = dancer->m_pFirstChild; child; child = child->m_pNextSibling) ++children;
    EXPECT_EQ(children, 1);

    // The node goes first (a dancer leaving): the animation forgets its quad.
    delete dancer;
    EXPECT_EQ(over.GetBillboardSet(), nullptr);
    EXPECT_EQ(over.Update(100, true, false), 0u);
    over.SetVisible(false);
    over.SetVisible(true);
}

TEST_F(BillboardAnims, FramesStepByTheDelayAndLoopOrStayOnTheLast) {
    struct Row {
        uint32_t wait;   // ms the clock moves before the step
        uint32_t shown;  // expected answer: 100 + frame index for a frame's handle, 0 or a count
        uint32_t frame;  // the current frame afterwards
    };
    for (bool loop : {true, false}) {
        CBillboardAnim anim;
        anim.Create("hearts\\big_heart.an", kHeartSize, 0, 0, 0, 1, nullptr);
        anim.SetLoop(loop);
        // Looping, the first step is due at once; then 50 ms is too early, 50 more completes the
        // delay of 100, and 99 + 1 brings frame 0 back. Without the loop the index runs on to 3,
        // one past the last frame, and each later delay that completes answers the frame count 3.
        const std::vector<Row> rows = loop ? std::vector<Row>{{0, 101, 1}, {50, 0, 1}, {50, 102, 2}, {99, 0, 2},
                                                              {1, 100, 0}, {100, 101, 1}}
                                           : std::vector<Row>{{0, 101, 1}, {100, 102, 2}, {100, 3, 3},
                                                              {30, 0, 3}, {70, 3, 3}, {100, 3, 3}};
        for (size_t k = 0; k < rows.size(); ++k) {
            world.Step(rows[k].wait);
            const uint32_t answer = anim.Update(100, true, false);
            // The table can not hold handles, so values from 100 up stand for a frame: 102 is
            // looked up as Frame(2). Smaller values are compared as they are.
            const uint32_t expected = rows[k].shown >= 100 ? Frame(rows[k].shown - 100) : rows[k].shown;
            EXPECT_EQ(answer, expected) << (loop ? "looping" : "once") << " step " << k;
            EXPECT_EQ(anim.GetCurrentFrame(), rows[k].frame) << k;
        }
        // Without the loop the last frame shown stays.
        if (!loop) {
            EXPECT_EQ(LeftOfShownFrame(anim), 32u);
        }
        // Setting the loop flag also rewinds: the looping run stands on frame 1 here and the other
        // on 3, and both go back to 0.
        anim.SetLoop(true);
        EXPECT_EQ(anim.GetCurrentFrame(), 0u);
    }
}

TEST_F(BillboardAnims, TheFirstFrameHoldsForARandomZeroToSevenSeconds) {
    // A fixed seed makes the drawn holds the same on each run.
    plat::srand(3);
    CBillboardAnim anim;
    anim.Create("hearts\\big_heart.an", kHeartSize, 0, 0, 0, 1, nullptr);
    std::set<uint32_t> holds;
    uint32_t hold = 0, onFirst = 0;
    int cycles = 0;
    // The very first cycle starts at once.
    EXPECT_NE(anim.Update(100, false, false), 0u);
    // Twelve cycles take at most 12 * (7000 + 200) = 86400 ms, inside the 200 seconds allowed
    // here; the limit ends the test if the animation gets stuck.
    for (int step = 0; step < 2000 && cycles < 12; ++step) {
        world.Step(100);
        const bool atFirst = anim.GetCurrentFrame() == 0;
        anim.Update(100, false, false);
        if (atFirst && anim.GetCurrentFrame() == 0) onFirst += 100;
        if (atFirst && anim.GetCurrentFrame() == 1) {
            // Frame 0 stayed for the hold drawn when it was last left.
            if (cycles > 0) {
                // The step that leaves frame 0 is not in onFirst, hence the added 100. A hold of 3
                // gives 2900 + 100 = 3000 ms, and a hold of 0 leaves the ordinary delay of 100 ms.
                // The first cycle is skipped because its hold was not noted.
                EXPECT_EQ(onFirst + 100, (hold ? hold * 1000 : 100)) << cycles;
            }
            // Read after the step that left frame 0, because the hold drawn there applies to the
            // next visit.
            hold = anim.GetHoldSeconds();
            holds.insert(hold);
            onFirst = 0;
            ++cycles;
        }
    }
    EXPECT_EQ(cycles, 12);
    EXPECT_GT(holds.size(), 2u);
    EXPECT_LE(*holds.rbegin(), 7u);
}

TEST_F(BillboardAnims, HoldOnceWaitsOnTheFirstFrameUntilItsPartnerMovesOn) {
    CBillboardAnim anim;
    anim.Create("hearts\\big_heart.an", kHeartSize, 0, 0, 0, 1, nullptr);
    // Three updates walk from frame 0 through 1 and 2 and back to 0, where the waiting being
    // tested begins.
    anim.Update(100, false, true);  // the first cycle starts at once
    world.Step(100);
    anim.Update(100, false, true);
    world.Step(100);
    anim.Update(100, false, true);
    ASSERT_EQ(anim.GetCurrentFrame(), 0u);
    // Back on frame 0 with no hold: it answers 1 and stays, step after step.
    for (int k = 0; k < 3; ++k) {
        world.Step(100);
        EXPECT_EQ(anim.Update(100, false, true), 1u);
        EXPECT_EQ(anim.GetCurrentFrame(), 0u);
    }
    // With random hold set it draws a hold and moves on.
    anim.SetRandomHold(true);
    world.Step(100);
    // The answer is frame 1's handle on this very step, so the newly drawn hold does not delay it.
    EXPECT_EQ(anim.Update(100, false, true), Frame(1));
}

TEST_F(BillboardAnims, ASingleFrameReplacesTheList) {
    CBillboardAnim anim;
    anim.Create("hearts\\big_heart.an", kHeartSize, 0, 0, 0, 1, nullptr);
    PicRecord frame;
    frame.handle = Frame(2);
    // A left edge of 40 occurs in none of the listed frames (0, 16, 32), so finding it shown
    // proves that this record replaced the list.
    frame.left = 40;
    frame.rectSet = 1;
    anim.SetSingleFrame(frame);
    EXPECT_EQ(anim.GetFrameCount(), 1u);
    EXPECT_EQ(LeftOfShownFrame(anim), 40u);
    // With one frame the step wraps from 0 to 0 and still answers that frame's handle.
    EXPECT_EQ(anim.Update(100, true, false), Frame(2));
}

}  // namespace
