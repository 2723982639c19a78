// The community hall: what a pick can report, the background buildings fading in and out under
// the mouse, the flickering window and the hall phases, on an injected clock.
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "SceneWorld.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/SceneMgr.h"

namespace {

// 65536 + 256 + 1, or 0x010101: a grey level times this number puts the same value in all three
// colour bytes, for example 127 gives 0x7F7F7F.
constexpr uint32_t kGrey = 65793;

// Gives each test the hall, scene 49, on a clock that moves in 10 ms frames. Fade entry n belongs
// to object n + 8, so object 10 is watched through entry 2.
class Hall : public ::testing::Test {
protected:
    void SetUp() override {
        // This state lives outside the scene and would carry over from the test before, so it is
        // reset before the hall is built.
        ResetSceneAnimationState();
        scene = std::make_unique<CScene>(49);
        world.Scene().GetRoot()->AttachChild(scene->GetRootNode());
    }
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            world.Frame(10);
            scene->Update();
        }
    }
    // The grey level the object's colour factor holds.
    int32_t Grey(int32_t object) {
        const uint32_t factor = scene->GetObject(object)->mesh->GetSubset(0)->m_nFactorModulate;
        // A remainder means that the three colour bytes differ and the factor is no grey at all.
        EXPECT_EQ(factor % kGrey, 0u) << object;
        return static_cast<int32_t>(factor / kGrey);
    }

    SceneWorld world;
    std::unique_ptr<CScene> scene;
};

TEST(HallPicks, OnlyTheBuildingsAndTheSquaresThingsCanBePicked) {
    struct Case {
        std::set<std::string> hits;
        bool hit;
        int32_t index;
    } cases[] = {
        {{"shop.msh"}, true, 3},
        {{"family.msh", "binjilin1.msh"}, true, 5},
        {{"backgoundbuild009.msh", "exit.msh"}, true, 7},
        {{"backgoundbuild009.msh"}, true, 16},
        {{"bus1.msh", "ufo.msh"}, true, 35},
        {{"ufo.msh"}, true, 42},
        {{"guangzhu1.msh"}, false, -1},  // not in a range
        {{"light.msh", "yanhua1.msh"}, false, -1},
        {{}, false, -1},
    };
    for (const Case& c : cases) {
        SceneWorld world;
        world.Loader().hitMeshes = c.hits;
        CScene hall(49);
        // A value no case expects, so a miss passes only if PickObject really writes -1.
        int32_t index = 99;
        // When several meshes are hit, the lowest index wins: ufo.msh alone gives 42, but together
        // with bus1.msh the answer is 35.
        EXPECT_EQ(hall.PickObject(400, 300, &index, 1), c.hit) << *c.hits.begin();
        EXPECT_EQ(index, c.index);
        // The hall selects no pot.
        EXPECT_EQ(hall.GetPickedObject(), -1);
    }
}

TEST_F(Hall, ABuildingFadesInUnderTheMouseAndOutWhenItLeaves) {
    Run(10);  // phase 0 to 1
    ASSERT_EQ(scene->GetHallPhase(), 1);
    EXPECT_EQ(Grey(10), 0);
    scene->SetHoveredObject(10);
    Run(10);
    // The states run from 0 for dark through 1 for fading in and 2 for lit to 3 for fading out.
    EXPECT_EQ(scene->GetFadeState(2), 1);
    Run(200);
    // The level grows linearly over 400 ms and is truncated: 200 * 255 / 400 gives 127.
    EXPECT_EQ(Grey(10), 200 * 255 / 400);
    Run(200);
    EXPECT_EQ(scene->GetFadeState(2), 1);  // at exactly 400 ms nothing changes yet
    Run(10);
    EXPECT_EQ(scene->GetFadeState(2), 2);
    // The frame that switches to lit writes no level, so the one from 390 ms is still there, 248.
    // Full grey follows a frame later.
    EXPECT_EQ(Grey(10), 390 * 255 / 400);
    Run(500);
    EXPECT_EQ(scene->GetFadeState(2), 2);  // it stays lit while the mouse rests on it
    scene->SetHoveredObject(-1);
    Run(10);
    EXPECT_EQ(scene->GetFadeState(2), 3);
    EXPECT_EQ(Grey(10), 255);
    Run(200);
    EXPECT_EQ(Grey(10), (400 - 200) * 255 / 400);
    Run(210);
    EXPECT_EQ(scene->GetFadeState(2), 0);
    // As when fading in, the frame that changes the state leaves the level alone, so it takes one
    // more to reach 0.
    Run(10);
    EXPECT_EQ(Grey(10), 0);
}

TEST_F(Hall, MovingToTheNextBuildingFinishesTheFirstFadeThenReversesIt) {
    Run(10);
    scene->SetHoveredObject(9);
    Run(200);
    scene->SetHoveredObject(10);
    Run(10);
    EXPECT_EQ(scene->GetFadeState(1), 1);
    EXPECT_EQ(scene->GetFadeState(2), 1);
    // The first building completes its 400 ms although the mouse has left, turns lit, and starts
    // fading out a frame later.
    Run(230);
    EXPECT_EQ(scene->GetFadeState(1), 3);
    Run(410);
    EXPECT_EQ(scene->GetFadeState(1), 0);
    EXPECT_EQ(scene->GetFadeState(2), 2);
    // Pointing at a main building, the sky or nothing lights nothing.
    for (int32_t object : {3, 17, -1}) {
        scene->SetHoveredObject(object);
        // Long enough for a whole fade, which takes a little over 400 ms, so entries still lit
        // from before are dark at the end.
        Run(500);
    }
    for (int entry = 0; entry < 9; ++entry) EXPECT_EQ(scene->GetFadeState(entry), 0) << entry;
}

TEST_F(Hall, TheWindowFlickersAndThePhasesDarkenOrFlashTheSquare) {
    Run(10);
    std::vector<int32_t> levels;
    for (int k = 0; k < 6; ++k) {
        Run(130);
        levels.push_back(Grey(19));
    }
    // 50 %, 80 %, 0 %, 30 %, 90 %, 0 % of 255, truncated (in single precision 80 % gives 203).
    EXPECT_EQ(levels, (std::vector<int32_t>{127, 203, 0, 76, 229, 0}));

    scene->SetHoveredObject(12);
    Run(500);
    // The building must be fully lit here, otherwise its level of 0 in phase 2 would prove
    // nothing.
    ASSERT_EQ(scene->GetFadeState(4), 2);
    scene->SetHallPhase(2);
    Run(10);
    EXPECT_EQ(Grey(12), 0);
    EXPECT_EQ(Grey(19), 0);
    EXPECT_EQ(scene->GetFadeState(4), 2);  // the entry keeps its state

    scene->SetHallPhase(3);
    // Phase 3 lasts a single frame: it lights the window fully and moves on to 4, which gives way
    // to 5 just as quickly.
    Run(10);
    EXPECT_EQ(Grey(19), 255);
    EXPECT_EQ(scene->GetHallPhase(), 4);
    Run(10);
    EXPECT_EQ(scene->GetHallPhase(), 5);
    // Longer than several flicker steps of phase 1, so a steady 255 shows that the flickering has
    // stopped.
    Run(500);
    EXPECT_EQ(Grey(19), 255);
    // Phase 7 passes through 8 to 9 in the same frame-by-frame way and leaves the window dark.
    scene->SetHallPhase(7);
    Run(10);
    EXPECT_EQ(scene->GetHallPhase(), 8);
    Run(10);
    EXPECT_EQ(scene->GetHallPhase(), 9);
    EXPECT_EQ(Grey(19), 0);
}

TEST_F(Hall, TheFiveSquareEffectsStayInPlace) {
    Run(10);
    // Exactly five are required before the indexes up to 4 are used.
    ASSERT_EQ(scene->GetEffectCount(), 5);
    EXPECT_EQ(scene->GetEffect(0).GetEffectId(), 80);
    EXPECT_EQ(VectorText(scene->GetEffect(2).GetPosition()), VectorText(plat::D3DXVECTOR3(48.091f, 373.175f, 612.525f)));
    EXPECT_EQ(VectorText(scene->GetEffect(4).GetScale()), VectorText(plat::D3DXVECTOR3(20, 20, 20)));
}

}  // namespace
