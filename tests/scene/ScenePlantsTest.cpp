// The flower pots of the own house and the love houses against the plant tables: which model
// each message builds, the bubble's picture and place, motions, clicks and icons on an injected
// clock, wallpaper and photo frame; and that no rebuilt pot leaves a node or a reference behind.
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "SceneWorld.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/RoomInfo.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/CursorMgr.h"
#include "system/EntityNode.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/SceneMgr.h"

namespace {

// Runs a scene in a test world: a test writes the garden or house records, builds the scene or
// sends it a message, then reads back what a pot shows as one line of text. The records are plain
// data until a build or a message makes the scene look at them, so SetGarden or SetPot comes
// first. Run moves the injected clock and the scene together, which lets motions, expressions and
// the chosen state run out. Reference and billboard counts are read after scene.reset() where they
// must be zero, because a living scene still holds its own.
class Pots : public ::testing::Test {
protected:
    // The new scene is constructed while the old one still lives, since the assignment drops the
    // old one only afterwards. Tests that need the old scene gone first call scene.reset() before
    // Build.
    CScene& Build(int32_t id) {
        scene = std::make_unique<CScene>(id);
        world.Scene().GetRoot()->AttachChild(scene->GetRootNode());
        return *scene;
    }
    // Steps ms / frame frames, rounded up: Run(100) makes ten of 10 ms, Run(15) would make two and
    // so run 20 ms. The clock moves before the scene updates, so each Update sees the new time. A
    // frame of 0 would never end.
    void Run(uint32_t ms, uint32_t frame = 10) {
        for (uint32_t t = 0; t < ms; t += frame) {
            world.Frame(frame);
            scene->Update();
        }
    }
    void SetGarden(uint8_t kind, uint8_t stage, uint8_t style = 0) {
        world.Garden().currentGarden.kind = kind;
        world.Garden().currentGarden.stage = stage;
        world.Garden().potStyle = style;
    }
    // For a love-house pot the slot's lastByte carries the plant's stage; kind 0 with stage 0 is
    // an empty pot.
    void SetPot(int pot, uint8_t kind, uint8_t stage) {
        world.House().plantSlots[static_cast<size_t>(pot)].plant = kind;
        world.House().plantSlots[static_cast<size_t>(pot)].lastByte = stage;
    }
    // The model a pot shows, its bubble's picture and place: "mesh | picture | x y z".
    std::string Pot(int pot) {
        // In scene 50 object 0 is the computer, so pot 0 is object 1; in the love houses pot and
        // object numbers agree.
        const int32_t object = scene->GetSceneId() == 50 ? pot + 1 : pot;
        const std::string text = world.Loader().MeshName(scene->GetObject(object)->mesh);
        const ScenePot& p = scene->GetPot(pot);
        if (!p.bubble) return text + " | no bubble";
        char at[64];
        // %g drops trailing zeros, so 35.0f prints as 35 and the expected strings can use plain
        // whole numbers. A bubble without a picture leaves the middle field empty, as in
        // "huapen.msh |  | 0 0 0".
        std::snprintf(at, sizeof at, "%g %g %g", p.bubble->m_vLocalPosition.x, p.bubble->m_vLocalPosition.y,
                      p.bubble->m_vLocalPosition.z);
        return text + " | " + world.Loader().TextureName(p.bubble->m_hTexture) + " | " + at;
    }
    // True when the object's node hangs directly under the scene's root; a missing object or node
    // gives false. A rebuild swaps the node, so this catches a new one that was not attached.
    bool Attached(int32_t object) {
        const SceneObject* slot = scene->GetObject(object);
        return slot && slot->node && slot->node->m_pParent == scene->GetRootNode();
    }

    // Declared before scene and therefore destroyed after it: the scene gives back its meshes,
    // textures and motions while the loader still exists.
    SceneWorld world;
    std::unique_ptr<CScene> scene;
};

TEST_F(Pots, TheOwnHousePotFollowsItsMessages) {
    SetGarden(0, 0);
    Build(50);
    EXPECT_EQ(Pot(0), "huapen.msh | PlantExpr\\expr100.an#0 | 2 35 -14");
    EXPECT_EQ(world.Loader().Names("mesh", true)[2], "Datas\\scene\\Mapobj\\3dhouse\\plant.bin|huapen.msh");

    struct Step {
        const char* what;
        uint8_t kind, stage;
        std::function<void(CScene&)> message;
        const char* shows;
    };
    // The steps run in turn on one scene, so each starts from the pot the previous one left. The
    // bubble rises with the stage, y 35, 60 and 80. "delete" leaves kind 20 and stage 3 in the
    // record and still expects the bare pot, so the reset must not go by the record.
    const Step steps[] = {
        {"plant", 20, 1, [](CScene& s) { s.CreateOwnPlant(0); }, "101004_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 2 35 -14"},
        {"grow", 20, 2, [](CScene& s) { s.GrowOwnPlant(0, 1, 2); }, "101230_hua03.msh | PlantExpr\\exprjiaoshui.an#0 | 2 60 -14"},
        {"ripen", 20, 3, [](CScene& s) { s.GrowOwnPlant(0, 2, 3); }, "101231_hua04.msh | PlantExpr\\exprshouhuo.an#0 | 0 80 -14"},
        {"delete", 20, 3, [](CScene& s) { s.ResetOwnPotToEmpty(0); }, "huapen.msh | PlantExpr\\expr100.an#0 | 2 35 -14"},
        {"kind 10", 10, 1, [](CScene& s) { s.CreateOwnPlant(0); }, "101099_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 2 35 -14"},
        {"kind 17", 17, 2, [](CScene& s) { s.GrowOwnPlant(0, 1, 2); }, "101206_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 2 60 -14"},
        // A jump the pair rule does not know shows the plant as its record now is.
        {"jump", 17, 3, [](CScene& s) { s.GrowOwnPlant(0, 1, 3); }, "101207_hua02.msh | PlantExpr\\exprshouhuo.an#0 | 0 80 -14"},
    };
    for (const Step& step : steps) {
        SetGarden(step.kind, step.stage);
        step.message(*scene);
        EXPECT_EQ(Pot(0), step.shows) << step.what;
        EXPECT_TRUE(Attached(1)) << step.what;
        // The old bubble has to go when the new one comes, or the count would grow with the steps.
        EXPECT_EQ(CBillboardSet::GetSetCount(), 1u) << step.what;
        EXPECT_TRUE(scene->ArePotsReady());
    }
    // In the new pots the same kind grows the same way.
    SetGarden(20, 2, 2);
    scene->GrowOwnPlant(0, 1, 2);
    EXPECT_EQ(Pot(0), "101230_hua03.msh | PlantExpr\\exprjiaoshui.an#0 | 2 60 -14");
    scene.reset();
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
    EXPECT_EQ(world.Loader().OverReleases(), 0);
    EXPECT_EQ(CBillboardSet::GetSetCount(), 0u);
}

TEST_F(Pots, MessagesOutsideTheTablesChangeNothing) {
    SetGarden(20, 1);
    Build(50);
    // A copy, not a reference: the node pointer saved here must stay the old one even if the scene
    // rewrites its slot.
    const SceneObject before = *scene->GetObject(1);
    const std::string shown = Pot(0);
    // Each case breaks one condition: a pot the own house does not have, a kind, stage or style
    // outside the tables, a love-house message sent to the own house, or a care kind past 4.
    struct Case {
        const char* what;
        uint8_t kind, stage, style;
        std::function<void(CScene&)> message;
    } cases[] = {
        {"pot 1", 20, 1, 0, [](CScene& s) { s.CreateOwnPlant(1); }},
        {"kind 15", 15, 1, 0, [](CScene& s) { s.CreateOwnPlant(0); }},
        {"kind 30", 30, 2, 0, [](CScene& s) { s.GrowOwnPlant(0, 1, 2); }},
        {"stage 5", 20, 5, 0, [](CScene& s) { s.GrowOwnPlant(0, 4, 5); }},
        {"style 3", 20, 1, 3, [](CScene& s) { s.CreateOwnPlant(0); }},
        {"love-house call", 20, 1, 0, [](CScene& s) { s.CreatePlant(0); }},
        {"care kind 5", 20, 1, 0, [](CScene& s) { s.StampOwnCareTime(5, 0); }},
    };
    // The record changes before each message, so a pot that wrongly followed it would show. The
    // same node address says that nothing was rebuilt, the same text that model, picture and place
    // were kept.
    for (const Case& c : cases) {
        SetGarden(c.kind, c.stage, c.style);
        c.message(*scene);
        EXPECT_EQ(scene->GetObject(1)->node, before.node) << c.what;
        EXPECT_EQ(Pot(0), shown) << c.what;
    }
    // The refused care kind 5 must not have marked one of the kinds 1 to 4 either.
    for (uint8_t kind = 1; kind <= 4; ++kind) EXPECT_EQ(scene->GetPot(0).careFlags[kind], 0);
}

TEST_F(Pots, ACareAnswerPlaysTheCareMotionSixTimesAndTheWateringExpressionOnce) {
    SetGarden(20, 2);
    Build(50);
    Run(100);
    // A fresh own house stands still.
    const ScenePot& pot = scene->GetPot(0);
    EXPECT_EQ(pot.idle, 0);
    scene->StartOwnCareMotion(0);
    scene->StampOwnCareTime(4, 0);
    std::vector<std::string> icons;
    int plays = 0;
    const CMotionResource* care = nullptr;
    // One frame of 10 ms a turn and at most 800 of them, 8 s, so a motion that never ends fails
    // the checks below instead of hanging the test. The loop ends when idle turns 1; it was just
    // checked to be 0.
    for (int frame = 0; frame < 800 && !pot.idle; ++frame) {
        const uint8_t before = pot.careCount;
        Run(10);
        // A changed careCount marks a new play. The comma keeps both the count and the saved
        // motion under the one if.
        if (pot.careCount != before) ++plays, care = pot.motion;
        const std::string icon = world.Loader().TextureName(pot.bubble->m_hTexture);
        // Only changes are recorded, so a picture that stands for many frames makes one entry: the
        // list gives the order of the pictures, not how long each stood.
        if (icons.empty() || icons.back() != icon) icons.push_back(icon);
    }
    EXPECT_EQ(plays, 6);
    EXPECT_EQ(pot.care, 0);
    EXPECT_EQ(pot.idle, 1);
    EXPECT_EQ(world.Loader().Names("motion", true)[3], "Datas\\scene\\Mapobj\\3dhouse\\plant.bin|zhiwudaiji4.mot");
    ASSERT_NE(care, nullptr);
    // The expression runs once through its four frames and rests on the first.
    EXPECT_EQ(icons, (std::vector<std::string>{"PlantExpr\\exprjiaoshui.an#0", "PlantExpr\\exprjiaoshui.an#1",
                                               "PlantExpr\\exprjiaoshui.an#2", "PlantExpr\\exprjiaoshui.an#3",
                                               "PlantExpr\\exprjiaoshui.an#0"}));
    EXPECT_EQ(pot.careFlags[4], 0);
    // Plant motions were fetched once, at the build, whatever ran since.
    EXPECT_EQ(world.Loader().Count("motion"), 4u);
}

TEST_F(Pots, AClickOnTheOwnPotSelectsItAndPlaysTheChosenMotion) {
    SetGarden(20, 3);
    world.Loader().hitMeshes = {"101231_hua04.msh"};
    Build(50);
    // Starts at a value that is not the expected answer, so the 1 below shows that the pick wrote
    // it.
    int32_t index = 7;
    EXPECT_TRUE(scene->PickObject(400, 300, &index, 1));
    EXPECT_EQ(index, 1);
    // Two numberings meet here: the index is the object, 1, while the picked object is the pot, 0.
    EXPECT_EQ(scene->GetPickedObject(), 0);
    Run(10);
    EXPECT_EQ(world.Cursor().GetRequestedKind(), 1);
    EXPECT_EQ(scene->GetPot(0).chosen, 1);
    // 800 frames, long enough for the chosen motion to play out and the pot to go back to idling.
    Run(8000);
    EXPECT_EQ(scene->GetPot(0).chosen, 0);
    EXPECT_EQ(scene->GetPot(0).idle, 1);
    // The ripe icon loops over all frames but the last.
    std::set<std::string> seen;
    // Forty samples 50 ms apart cover 2 s. At about 150 ms a picture, the pace seen in
    // AnEmptyPotsIconLoopsAllButItsLastFrameForTheOwner, that is more than four loops of three
    // pictures, so picture 3 would turn up if the loop included it.
    for (int k = 0; k < 40; ++k) Run(50), seen.insert(world.Loader().TextureName(scene->GetPot(0).bubble->m_hTexture));
    EXPECT_EQ(seen, (std::set<std::string>{"PlantExpr\\exprshouhuo.an#0", "PlantExpr\\exprshouhuo.an#1",
                                           "PlantExpr\\exprshouhuo.an#2"}));
    // The computer is picked too but selects nothing; the lower index wins.
    world.Loader().hitMeshes.insert("computer.msh");
    // Starts over, so that the pot selected above cannot be what GetPickedObject reports below.
    scene.reset();
    Build(50);
    EXPECT_TRUE(scene->PickObject(400, 300, &index, 1));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(scene->GetPickedObject(), -1);
}

TEST_F(Pots, LoveHouseBubblesShowTheOwnersAndTheVisitorsView) {
    // Filled once, before the loop: each Build reads the same six slots, so the rows below differ
    // by the house id alone.
    SetPot(0, 0, 0);
    SetPot(1, 5, 1);
    SetPot(2, 17, 2);
    SetPot(3, 3, 3);
    SetPot(4, 9, 7);  // a stage the tables do not know: the bare pot, no picture
    SetPot(5, 0, 0);
    // House id 7 gives the owner's view, 8 a visitor's, and -1 stands for a room without the id.
    // Only the empty and the ripe pots differ: picture 0 for the owner, picture 3 for the visitor,
    // none without the id. Plants at stages 1 and 2 look the same in all three.
    struct Case {
        int32_t roomHouseId;
        const char* pots[6];
    } cases[] = {
        {7,
         {"huapen.msh | PlantExpr\\expr100.an#0 | 5 30 -14", "101004_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 2 35 -14",
          "101206_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 0 60 -14",
          "101006_hua03.msh | PlantExpr\\exprshouhuo.an#0 | 2 80 -14", "huapen.msh |  | 0 0 0",
          "huapen.msh | PlantExpr\\expr100.an#0 | 5 30 -14"}},
        {8,
         {"huapen.msh | PlantExpr\\expr100.an#3 | 5 30 -14", "101004_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 2 35 -14",
          "101206_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 0 60 -14",
          "101006_hua03.msh | PlantExpr\\exprshouhuo.an#3 | 2 80 -14", "huapen.msh |  | 0 0 0",
          "huapen.msh | PlantExpr\\expr100.an#3 | 5 30 -14"}},
        {-1,
         {"huapen.msh |  | 5 30 -14", "101004_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 2 35 -14",
          "101206_hua01.msh | PlantExpr\\exprjiaoshui.an#0 | 0 60 -14", "101006_hua03.msh |  | 2 80 -14",
          "huapen.msh |  | 0 0 0", "huapen.msh |  | 5 30 -14"}},
    };
    for (const Case& c : cases) {
        SetLoveHouse(world, 3, c.roomHouseId);
        Build(41);
        for (int pot = 0; pot < 6; ++pot) EXPECT_EQ(Pot(pot), c.pots[pot]) << "house id " << c.roomHouseId << " pot " << pot;
    }
}

// A care expression over a love-house pot: the owner sees it run, a visitor sees its first
// frame, and without the room's copy of the house id the bubble keeps what it showed.
TEST_F(Pots, ACareExpressionFollowsTheView) {
    SetPot(1, 5, 1);
    const struct {
        int32_t roomHouseId;
        const char* icon;
    } cases[] = {{7, "PlantExpr\\exprshifei.an#1"}, {8, "PlantExpr\\exprshifei.an#0"}, {-1, "PlantExpr\\exprjiaoshui.an#0"}};
    for (const auto& c : cases) {
        SetLoveHouse(world, 3, c.roomHouseId);
        Build(41);
        // The care kind comes first, the pot second. At about 150 ms a picture, 200 ms falls
        // within picture 1 for the owner, and the 1200 ms in all are well past the 600 ms that
        // four pictures take.
        scene->StampCareTime(3, 1);
        Run(200);
        EXPECT_EQ(world.Loader().TextureName(scene->GetPot(1).bubble->m_hTexture), c.icon) << c.roomHouseId;
        Run(1000);
        EXPECT_EQ(scene->GetPot(1).careFlags[3], 0) << c.roomHouseId;  // one pass, whatever the view
    }
}

TEST_F(Pots, LoveHouseClicksHoversAndRebuilds) {
    SetLoveHouse(world, 3, 7);
    SetPot(2, 17, 2);
    world.Loader().hitMeshes = {"101206_hua01.msh", "bed.msh"};
    Build(41);
    int32_t index = -1;
    // A point over pot 2 and the bed (object 8): the pot.
    EXPECT_TRUE(scene->PickObject(10, 10, &index, 1));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(scene->GetPickedObject(), 2);
    Run(10);
    EXPECT_EQ(scene->GetPot(2).chosen, 1);
    EXPECT_EQ(world.Cursor().GetRequestedKind(), 1);
    // Hovering clears the selection though it reports the pot.
    EXPECT_TRUE(scene->PickObject(10, 10, &index, 0));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(scene->GetPickedObject(), -1);
    world.Loader().hitMeshes = {"bed.msh"};
    scene.reset();
    Build(41);
    EXPECT_TRUE(scene->PickObject(10, 10, &index, 1));
    EXPECT_EQ(index, 8);
    EXPECT_EQ(scene->GetPickedObject(), -1);

    // A new pot style rebuilds every pot in it; numbers outside 1 to 3 are refused.
    const CEntityNode* old = scene->GetObject(0)->node;
    scene->RebuildPots(4);
    EXPECT_EQ(scene->GetObject(0)->node, old);
    scene->RebuildPots(2);
    EXPECT_NE(scene->GetObject(0)->node, old);
    EXPECT_EQ(world.Loader().Names("mesh").back(), "101113_huapenxin.msh");
    // Six pots, six sets: a bubble kept from before the rebuild would push the count higher.
    EXPECT_EQ(CBillboardSet::GetSetCount(), 6u);
    for (int pot = 0; pot < 6; ++pot) EXPECT_TRUE(Attached(pot)) << pot;
    scene->StartHarvestMotion(2);
    EXPECT_EQ(scene->GetPot(2).harvest, 1);
    // 700 frames, enough for the harvest motion to end and the idle flag to come back.
    Run(7000);
    EXPECT_EQ(scene->GetPot(2).harvest, 0);
    EXPECT_EQ(scene->GetPot(2).idle, 1);
    scene.reset();
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
    EXPECT_EQ(CBillboardSet::GetSetCount(), 0u);
}

TEST_F(Pots, AnEmptyPotsIconLoopsAllButItsLastFrameForTheOwner) {
    SetLoveHouse(world, 1, 7);
    world.Loader().frameCount = 8;
    Build(39);
    std::string frames;
    for (int k = 0; k < 16; ++k) {
        // Takes the last character of a name such as expr100.an#6, which works while picture
        // numbers have one digit. The sample comes before the wait, so the first one is picture 0;
        // each 150 ms then moves on by one, and after picture 6 the eighth sample is 0 again.
        frames += world.Loader().TextureName(scene->GetPot(0).bubble->m_hTexture).back();
        Run(150);
    }
    EXPECT_EQ(frames, "0123456012345601");
}

TEST_F(Pots, TheWallpaperAndThePhotoFrame) {
    SetLoveHouse(world, 3, 7);
    // Must be in the house record before Build, which puts this wallpaper up without a
    // ChangeWallpaper call.
    world.House().styleValue1 = 400102;
    Build(41);
    EXPECT_EQ(world.Loader().TextureName(scene->GetObjectTexture(15)), "wallpaper11.dds");
    EXPECT_EQ(world.Loader().Names("texture", true).back(), "Datas\\scene\\Mapobj\\CohabitSet\\wallpaper.bin|wallpaper11.dds");
    scene->ChangeWallpaper(400104);
    EXPECT_EQ(world.Loader().TextureName(scene->GetObjectTexture(15)), "wallpaper12.dds");
    // No fifth wallpaper; ids far below the first are refused without arithmetic overflow.
    for (int32_t refused : {400105, 400100, INT32_MIN, INT32_MIN + 400100, INT32_MAX}) {
        scene->ChangeWallpaper(refused);
        EXPECT_EQ(world.Loader().TextureName(scene->GetObjectTexture(15)), "wallpaper12.dds") << refused;
    }

    MshPart quad;
    quad.fvf = 0x002 | 0x100;
    quad.stride = 20;
    // Five floats a vertex, 20 bytes: position x, y, z, then u, v. v % 2 and the whole-number v /
    // 2 give the corners (0,0), (1,0), (0,1) and (1,1). Both u and v start at 0.5, which no
    // expected pair contains, so a coordinate left untouched is noticed.
    for (int v = 0; v < 4; ++v)
        for (float f : {float(v % 2), float(v / 2), 1.0f, 0.5f, 0.5f}) quad.vertexWords.push_back(FloatWord(f));
    quad.indices = {0, 1, 2, 2, 1, 3};
    quad.materials.resize(1);
    quad.subsets = {{0, 0, 2, 0, 4, {0}}};
    quad.points = {plat::D3DXVECTOR3(0, 0, 1)};
    quad.boneCount = 1;
    // The scene built above already has its frame model, so the quad is seen only after the reset
    // and the new Build.
    world.Loader().meshFiles["photo.msh"] = WriteMeshFile({quad});
    scene.reset();
    Build(41);
    ASSERT_TRUE(scene->SetPhotoTexture("portrait.png"));
    EXPECT_EQ(world.Loader().TextureName(scene->GetObjectTexture(14)), "portrait.png");
    const CMeshPart* part = scene->GetObject(14)->mesh->GetPart(0);
    // Each corner of the picture is given out once; vertex 0, for example, goes from (0.5, 0.5) to
    // (1, 0).
    const float expected[4][2] = {{1, 0}, {0, 1}, {0, 0}, {1, 1}};
    for (int v = 0; v < 4; ++v) {
        float uv[2];
        // u and v follow the 12 bytes of position: for vertex 3 they start at 3 * 20 + 12 = 72 and
        // end at 80, the end of the data.
        std::memcpy(uv, &part->m_vertexData[static_cast<size_t>(v) * 20 + 12], 8);
        EXPECT_EQ(uv[0], expected[v][0]) << v;
        EXPECT_EQ(uv[1], expected[v][1]) << v;
    }
    // A second portrait may replace the first; the balance at the end of the test would show a
    // texture left referenced by the change.
    EXPECT_TRUE(scene->SetPhotoTexture("portrait2.png"));
    // The small house's frame is a single triangle: no quad to map the portrait on.
    SetLoveHouse(world, 1, 7);
    scene.reset();
    Build(39);
    EXPECT_FALSE(scene->SetPhotoTexture("portrait.png"));
    scene.reset();
    Build(52);
    EXPECT_FALSE(scene->SetPhotoTexture("portrait.png"));
    scene.reset();
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
}

}  // namespace
