// The per-scene animation routines on an injected clock: which texture each prop shows after so
// many milliseconds, the scrolls, the strips, the pauses, the lamp patterns, and the counters that
// run on when a stage is built again.
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneWorld.h"
#include "scene/SceneAnimState.h"
#include "system/EntityNode.h"
#include "system/MaterialOverride.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/SceneMgr.h"

namespace {

// Steps whole scenes through time in 10 ms frames and checks the textures, scroll offsets and node
// positions they show. Build makes a scene, hangs it under the world's root and updates it once at
// time 0; RunTo then alternates a world frame with a scene update until the wanted time. Time only
// moves forward, so a test asks for its moments in ascending order. Some animation counters live
// outside the scene and survive a rebuild, which is why they are reset before each test and left
// alone where carrying on is the point.
constexpr uint32_t kAnimFrameMs = 10;

class SceneAnimation : public ::testing::Test {
protected:
    // Without this, the frames a test sees would depend on which tests ran before it.
    void SetUp() override { ResetSceneAnimationState(); }
    // Replaces any earlier scene; the new one is constructed before the old one is destroyed. The
    // animation counters are not reset here. The update at time 0 is what lets rows with 0 ms find
    // a texture, and the returned reference holds until the next Build.
    CScene& Build(int32_t id) {
        scene = std::make_unique<CScene>(id);
        world.Scene().GetRoot()->AttachChild(scene->GetRootNode());
        elapsed = 0;
        scene->Update();
        return *scene;
    }
    // Frames of 10 ms until `ms` have passed since the build.
    void RunTo(uint32_t ms) {
        // The world's clock moves first, so the scene updates with the new time. A moment already
        // passed does nothing, and one that is not a multiple of 10 is rounded up to the next
        // frame.
        while (elapsed < ms) {
            world.Frame(kAnimFrameMs);
            elapsed += kAnimFrameMs;
            scene->Update();
        }
    }
    // Gives an empty string while a prop has no texture yet, as in scene 4 at 90 ms.
    std::string Texture(int32_t object) { return world.Loader().TextureName(scene->GetObjectTexture(object)); }
    // Reads the scroll of one subset from its texture offset override. A result of -9, -9 means
    // there is no override, which the stadium test uses to see that scrolling has not begun.
    plat::D3DXVECTOR2 Offset(int32_t object, uint32_t subset = 0) {
        // The index must name a prop that has a node, a model and a mesh, as all three are used
        // straight away.
        const SceneObject* prop = scene->GetObject(object);
        auto* offset = static_cast<TextureOffsetOverride*>(
            prop->node->GetModel()->FindOverride(prop->mesh->GetSubset(subset), MOK_TEX_OFFSET));
        return offset ? plat::D3DXVECTOR2(offset->m_fOffsetU, offset->m_fOffsetV) : plat::D3DXVECTOR2(-9, -9);
    }

    // Declared before scene, so the scene is destroyed while the world it hangs in still exists.
    SceneWorld world;
    std::unique_ptr<CScene> scene;
    // Milliseconds since the last Build, not the world's clock, which keeps running across builds.
    uint32_t elapsed = 0;
};

// One expected texture at one moment. Scene 4's object 0 shows how a track is pinned: nothing at
// 90 ms, b001 at 100, b032 at 3200 and b001 again at 3300, so it has 32 frames of 100 ms. Scene
// 49's object 29 also pins a hold, showing frame 12 from 1000 to 3000 ms and starting over at
// 3100.
struct TrackRow {
    int32_t scene;
    uint32_t ms;  // since the build
    int32_t object;
    const char* texture;
};

// Rows of one scene are in time order.
const TrackRow kTrackRows[] = {
    {4, 90, 0, ""},                          {4, 100, 0, "b001.dds"},
    {4, 100, 1, "a001.dds"},                 {4, 3200, 0, "b032.dds"},
    {4, 3300, 0, "b001.dds"},                {5, 500, 1, "merrychristmas001.dds"},
    {5, 500, 0, "christmas001.dds"},         {5, 2000, 0, "christmas004.dds"},
    {5, 2500, 1, "merrychristmas001.dds"},   {11, 300, 3, "343.dds"},
    {11, 300, 6, "01_.dds"},                 {11, 300, 2, "guangx1_.dds"},
    {11, 600, 2, "guangx1_.dds"},            {11, 900, 2, "guangx11.dds"},
    {11, 2700, 6, "09_.dds"},                {14, 250, 7, "sea_screen001.dds"},
    {14, 7000, 7, "sea_screen028.dds"},      {17, 150, 0, "dianshi001.dds"},
    {17, 4500, 0, "dianshi030.dds"},         {18, 0, 6, "shuimo001.dds"},
    {18, 0, 7, "water001.dds"},              {18, 130, 6, "shuimo002.dds"},
    {18, 500, 3, "nihong001.dds"},           {18, 500, 5, "boat_screen001.dds"},
    {19, 200, 15, "Pkobj_deng_001.dds"},     {20, 80, 1, "19_subway_vt601.dds"},
    {22, 0, 1, "FenMuobj_gui_gui01_.dds"},   {22, 0, 3, "FenMuobj_gui_gui01_.dds"},
    {22, 130, 1, "FenMuobj_gui_gui02_.dds"}, {22, 1000, 0, "FenMuobj_Dong_mubei01_.dds"},
    {22, 1000, 7, "FenMuobj_Dong2_mubei01_.dds"}, {22, 2000, 7, "FenMuobj_Dong2_mubei02_.dds"},
    {24, 500, 1, "Xuejing_Donghua_biao01_.dds"}, {25, 0, 1, "chuntian_hudei10.dds"},
    {25, 0, 4, "chuntian_hudei40.dds"},      {25, 30, 4, "chuntian_hudei41.dds"},
    {26, 0, 7, "lanqiuchang_huo001.dds"},    {26, 0, 12, "lanqiuchang_xiaodeng001.dds"},
    {28, 0, 1, "001_.dds"},                  {28, 200, 3, "niaochao_deng3002_.dds"},
    {29, 0, 0, "00014.dds"},                 {29, 200, 0, "0002_.dds"},
    {31, 790, 0, ""},                        {31, 800, 0, "xingkong001.dds"},
    {31, 800, 2, ""},                        {31, 1200, 2, "lightblue2001.dds"},
    {34, 800, 0, "shengdan_1.dds"},          {34, 1600, 0, "shengdan_2.dds"},
    {37, 0, 3, "Xuhuan1.dds"},               {37, 0, 4, "Xuhuan_pingmu21.dds"},
    {38, 0, 1, "MonsterFire1.dds"},          {38, 200, 0, "MonsterFire2.dds"},
    {38, 200, 1, "MonsterFire1.dds"},        {38, 250, 1, "MonsterFire2.dds"},
    {45, 0, 0, "deng001.dds"},               {45, 0, 4, "xin001.dds"},
    {45, 600, 4, "xin002.dds"},              {49, 0, 17, "001.dds"},
    {49, 0, 18, "shequ001.dds"},             {49, 0, 26, "pai01.dds"},
    {49, 0, 29, "yanhua1_02.dds"},           {49, 0, 38, "shequ_xqc01.dds"},
    {49, 1000, 29, "yanhua1_12.dds"},        {49, 3000, 29, "yanhua1_12.dds"},
    {49, 3100, 29, "yanhua1_02.dds"},        {49, 4500, 30, "yanhua2_13.dds"},
    {49, 4600, 30, "yanhua2_02.dds"},
    {50, 200, 0, "House_computer000.dds"},   {50, 4000, 0, "House_computer019.dds"},
    {50, 4200, 0, "House_computer000.dds"},  {54, 0, 4, "deng001.dds"},
    {54, 600, 1, "tang1001.dds"},            {54, 600, 3, "xin001.dds"},
    {54, 4200, 3, "xin003.dds"},             {256, 200, 0, "beijingban001.dds"},
    {256, 200, 8, "guanzhong001.dds"},       {256, 1000, 8, "guanzhong001.dds"},
};

TEST_F(SceneAnimation, EachPropShowsTheFrameOfItsTrack) {
    // Grouping lets each scene be built once and run through its rows; the rows keep their table
    // order, which has to be ascending in time.
    std::map<int32_t, std::vector<TrackRow>> byScene;
    for (const TrackRow& row : kTrackRows) byScene[row.scene].push_back(row);
    for (const auto& [id, rows] : byScene) {
        // Starts each scene from its first frames, whatever the scenes before it did to the shared
        // counters.
        ResetSceneAnimationState();
        Build(id);
        for (const TrackRow& row : rows) {
            RunTo(row.ms);
            EXPECT_EQ(Texture(row.object), row.texture) << "scene " << id << " object " << row.object << " at "
                                                        << row.ms << " ms";
        }
        // The scene has to go before the count, since its own resources would otherwise still be
        // outstanding. Anything left after that is a leak of this scene.
        scene.reset();
        EXPECT_EQ(world.Loader().Outstanding(), 0) << id << ": " << world.Loader().OutstandingReport();
    }
}

// The floor is 16 by 16 boxes with a step every 300 ms. Steps 1 to 23 show frames 0 to 22, and
// step 24 shows frame 0 again.
TEST_F(SceneAnimation, TheBoxFloorRunsTwentyThreeFramesAndGoesOnAfterARebuild) {
    Build(3);
    RunTo(300);
    std::vector<std::string> first;
    for (int i = 0; i < 256; ++i) first.push_back(Texture(i));
    for (const std::string& name : first) EXPECT_EQ(name.substr(0, 4), "box_");
    RunTo(300 * 23);
    // The last frame is the resting chequer.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Texture(i), (i / 16 + i % 16) % 2 ? "box_1.dds" : "box_0.dds") << i;
    RunTo(300 * 24);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Texture(i), first[static_cast<size_t>(i)]) << i;
    // A new floor goes on where the program's counter stood: frame 1 comes next.
    Build(3);
    RunTo(300);
    std::vector<std::string> second;
    for (int i = 0; i < 256; ++i) second.push_back(Texture(i));
    // The first floor stopped after step 24, on frame 0, so the new floor's first step shows frame
    // 1 and must differ from the picture taken at the start.
    EXPECT_NE(second, first);
}

// Step n falls at 300 * n ms and shows A = n - 1. Ring A's 56 lamps light one by one up to A = 56,
// then go dark, all lit and dark again for A = 57, 58 and 59.
TEST_F(SceneAnimation, TheLampRingsFillThenGoDarkThenFlash) {
    Build(6);
    // Spells a ring as one character per lamp, 1 when the lamp shows 2_.dds, so a failure shows
    // the whole pattern.
    auto ring = [&](int firstLamp, int lamps) {
        std::string text;
        for (int i = 0; i < lamps; ++i) text += Texture(firstLamp + i) == "2_.dds" ? '1' : '0';
        return text;
    };
    RunTo(300);  // A = 0: none lit
    EXPECT_EQ(ring(0, 56), std::string(56, '0'));
    RunTo(600);
    EXPECT_EQ(ring(0, 56), "1" + std::string(55, '0'));
    EXPECT_EQ(ring(56, 16), "1" + std::string(15, '0'));
    RunTo(300 * 57);  // A = 56
    EXPECT_EQ(ring(0, 56), std::string(56, '1'));
    RunTo(300 * 58);  // A = 57
    EXPECT_EQ(ring(0, 56), std::string(56, '0'));
    RunTo(300 * 59);  // A = 58
    EXPECT_EQ(ring(0, 56), std::string(56, '1'));
    RunTo(300 * 60);
    EXPECT_EQ(ring(0, 56), std::string(56, '0'));
    // Ring B runs its own 19 steps: step 60 is B = 59 mod 19 = 2.
    EXPECT_EQ(ring(56, 16), "11" + std::string(14, '0'));
}

TEST_F(SceneAnimation, TheSaloonLampsFollowTheirPattern) {
    // Set before Build, when the scene loads its textures. Names then carry a load number, and the
    // lit lamp is recognised by saloon_001.dds@1 and not by the file name alone.
    world.Loader().distinctLoads = true;
    Build(21);
    auto lamps = [&] {
        std::string text;
        for (int j = 0; j < 12; ++j) text += Texture(12 + j) == "saloon_001.dds@1" ? '1' : '0';
        return text;
    };
    const struct {
        int32_t row;
        const char* lit;
    } rows[] = {{0, "100000000000"},  {13, "010000000000"}, {24, "010101010101"}, {27, "000000000000"},
                {30, "101010101010"}, {50, "010101010101"}, {57, "101010101010"}, {78, "110001100000"},
                {80, "011000110000"}, {100, "110001100000"}, {144, "010101010101"}, {197, "000000000000"},
                {198, "100000000000"}};
    for (const auto& r : rows) {
        // Row r appears at 100 * (r + 1) ms: row 0 at 100 ms and row 198 at 19900 ms. The rows
        // have to ascend because RunTo cannot go back.
        RunTo(static_cast<uint32_t>(100 * (r.row + 1)));
        EXPECT_EQ(lamps(), r.lit) << "row " << r.row;
    }
}

TEST_F(SceneAnimation, ScrollsAndStripsMoveByTheirSteps) {
    Build(4);
    // Build already updated once, so this single frame makes two updates: a grows by 0.001 and b
    // by 0.004 in each.
    RunTo(10);
    // Two frames: a grew by 0.002 and b by 0.008.
    EXPECT_FLOAT_EQ(Offset(4).x, 0.5f * std::sin(0.002f));
    EXPECT_FLOAT_EQ(Offset(3).y, -0.25f * std::sin(0.008f));

    Build(10);
    RunTo(30);
    EXPECT_EQ(scene->GetObject(0)->node->m_vLocalPosition.x, -1);
    EXPECT_EQ(scene->GetObject(1)->node->m_vLocalPosition.x, 2167);

    Build(20);
    // Thirty-three steps of 0.03 make 0.99; the next would reach 1.02, so the offset returns to
    // exactly 0. The tolerance allows for rounding in the repeated additions.
    RunTo(300 * 33);
    // The tv1 screen's phase passes 1 before it starts again: the last offset shown is 0.99.
    EXPECT_NEAR(Offset(0).y, 0.99f, 1e-4f);
    RunTo(300 * 34);
    EXPECT_EQ(Offset(0).y, 0);
}

TEST_F(SceneAnimation, TheStadiumBoardsHoldEachHalfForTwoSeconds) {
    // The boards have two subsets that scroll together.
    MshPart boards;
    // Gives each subset a triangle of its own: nine words make three vertices, and the second
    // subset's indices start at 3.
    for (uint32_t m = 0; m < 2; ++m) {
        for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}) boards.vertexWords.push_back(FloatWord(v));
        boards.indices.insert(boards.indices.end(), {3 * m, 3 * m + 1, 3 * m + 2});
        boards.materials.emplace_back();
        boards.subsets.push_back({m, m, 1, 3 * m, 3, {0}});
        boards.points.push_back(plat::D3DXVECTOR3(0, 0, 1));
    }
    boards.boneCount = 1;
    // The mesh has to be in place before Build, because the scene asks the loader for it while
    // being built.
    world.Loader().meshFiles["stadium_board.msh"] = WriteMeshFile({boards});
    Build(12);
    // The pause timer starts with the program (clock 1000 here): the first step comes at 2000.
    RunTo(990);
    EXPECT_EQ(Offset(0).y, -9);
    RunTo(1000);
    EXPECT_FLOAT_EQ(Offset(0, 0).y, 0);
    EXPECT_FLOAT_EQ(Offset(0, 1).y, 0);
    // Then 0.003 a frame, until the step that carries the phase past 0.5 is followed by a stop.
    float last = 0;
    // longestStill is the longest gap between two changes of the offset, and stillAt the offset
    // shown during it. A gap is measured when it ends, so a stop still running at 7000 ms is not
    // counted.
    uint32_t lastChange = 1000, longestStill = 0;
    float stillAt = 0;
    for (uint32_t t = 1010; t <= 7000; t += kAnimFrameMs) {
        RunTo(t);
        if (Offset(0).y == last) continue;
        if (t - lastChange > longestStill) longestStill = t - lastChange, stillAt = last;
        last = Offset(0).y;
        lastChange = t;
    }
    // At 0.003 a frame, 166 steps give 0.498 and the next would give 0.501, so the boards stand at
    // 0.498 for exactly two seconds. The bounds below allow for rounding around that value.
    EXPECT_EQ(longestStill, 2000u);
    EXPECT_LT(stillAt, 0.5f);
    EXPECT_GT(stillAt, 0.497f);
}

// The offset runs downwards from 0.999. The first rest lasts until 5000 ms, and by 5020 the screen
// has moved.
TEST_F(SceneAnimation, TheBarScreenRestsBelowEachQuarter) {
    Build(29);
    RunTo(10);
    const float resting = Offset(1).y;
    EXPECT_FLOAT_EQ(resting, 0.999f);
    RunTo(5000);
    EXPECT_FLOAT_EQ(Offset(1).y, resting);
    RunTo(5020);
    EXPECT_LT(Offset(1).y, resting);
    // About 250 frames later it rests again, just below 0.75.
    RunTo(5020 + 260 * kAnimFrameMs);
    // At about 0.001 a frame the way from 0.999 to just under 0.75 takes some 250 frames; the 260
    // allowed make sure that the rest has begun.
    const float quarter = Offset(1).y;
    EXPECT_GT(quarter, 0.748f);
    EXPECT_LT(quarter, 0.75f);
    RunTo(5020 + 260 * kAnimFrameMs + 2000);
    // Still unchanged two seconds later, so this is a rest and not a slow part of the scroll.
    EXPECT_EQ(Offset(1).y, quarter);
}

TEST_F(SceneAnimation, TheNightCurtainClimbsFallsAndRests) {
    Build(54);
    // Starting at 0 also passes over the -9 that Offset gives while there is no override.
    float highest = 0;
    uint32_t top = 0;
    for (uint32_t t = 0; t <= 14000; t += kAnimFrameMs) {
        RunTo(t);
        // The small margin keeps rounding noise from counting as a new height, so top stays at the
        // moment the peak was reached.
        if (Offset(0).y > highest + 1e-6f) highest = Offset(0).y, top = t;
    }
    EXPECT_NEAR(highest, 0.45f, 0.004f);
    EXPECT_NEAR(static_cast<float>(top), 6500, 200);
    // Back at the bottom it rests half a second.
    RunTo(30000);
}

// The frame counter outlives the scene while the wait for the next step starts afresh: object 3
// reaches nihong002 at 1000 ms, and 500 ms after the rebuild it shows nihong003, not nihong001.
TEST_F(SceneAnimation, RebuildingAStageGoesOnWithItsFrames) {
    Build(18);
    RunTo(1000);
    EXPECT_EQ(Texture(3), "nihong002.dds");
    Build(18);
    RunTo(500);
    EXPECT_EQ(Texture(3), "nihong003.dds");
    EXPECT_EQ(scene->GetCrowdWave(), 1);
}

}  // namespace
