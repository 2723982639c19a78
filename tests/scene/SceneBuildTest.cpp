// Every scene id built against the recording loader: what it loads (props, lists, mask, model),
// which controller it gets, and that deleting it gives every reference back.
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EftWriter.h"
#include "SceneWorld.h"
#include "SceneWriter.h"
#include "data/RoomInfo.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/SceneCtrl.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"

namespace {

// The first cast that succeeds decides the name, so a class has to be tested before any class it
// derives from. A controller that matches no cast counts as "base", while a null pointer gives
// "none", a word that appears in no row of the table below. A scene left without a controller
// therefore fails its row.
std::string ControllerName(const CSceneCtrl* ctrl) {
    if (!ctrl) return "none";
    if (dynamic_cast<const CSignBlinkCtrl*>(ctrl)) return "sign";
    if (dynamic_cast<const CStageLightsCtrl*>(ctrl)) return "stage";
    if (dynamic_cast<const CLensFlareCtrl*>(ctrl)) return "flare";
    if (dynamic_cast<const CEffectChainCtrl*>(ctrl)) return "chain";
    if (dynamic_cast<const CFixedEffectsCtrl*>(ctrl)) return "fixed";
    if (dynamic_cast<const CBoneEffectsCtrl*>(ctrl)) return "bone";
    if (dynamic_cast<const CWallpaperEffectsCtrl*>(ctrl)) return "wallpaper";
    if (dynamic_cast<const CLitSceneCtrl*>(ctrl)) return "lit";
    return "base";
}

// What one scene id is expected to build. The constructor gets id and GetSceneId must then answer
// builtId; the two differ only in the row for 12, which builds as 13 while the room's dayStadium
// is 0.
struct BuildRow {
    int32_t id;
    int32_t builtId;
    const char* pack;  // "" when the id has none
    int32_t props;
    int32_t lists;
    const char* controller;
    const char* mask;  // "" when none is loaded
};

// Two ids may share a pack and still differ in content: 42 and 256 both name Scn_zantu.bin, but 42
// has no props and the base controller, while 256 has 20 props, three lists and lights. The props
// column counts table entries, including those kept out of the scene graph, such as the hall's
// fireworks in scene 49.
const BuildRow kBuildRows[] = {
    {0, 0, "scn0000.bin", 2, 0, "lit", ""},       {1, 1, "scn0001.bin", 0, 0, "sign", ""},
    {2, 2, "scn0002.bin", 0, 0, "lit", ""},       {3, 3, "scn0003.bin", 257, 1, "stage", ""},
    {4, 4, "scn0004.bin", 5, 2, "flare", ""},     {5, 5, "scn0005.bin", 2, 2, "chain", ""},
    {6, 6, "scn0006.bin", 73, 1, "lit", ""},      {7, 7, "scn0007.bin", 1, 0, "fixed", ""},
    {8, 8, "scn0008.bin", 2, 0, "fixed", ""},     {9, 9, "scn0009.bin", 4, 0, "lit", ""},
    {10, 10, "scn0010.bin", 5, 0, "fixed", ""},   {11, 11, "scn0011.bin", 8, 3, "fixed", ""},
    {12, 13, "scn0013.bin", 4, 2, "lit", ""},     {13, 13, "scn0013.bin", 4, 2, "lit", ""},
    {14, 14, "scn0014.bin", 9, 1, "fixed", ""},   {15, 15, "scn0015.bin", 6, 0, "bone", ""},
    {16, 16, "scn0016.bin", 38, 0, "lit", ""},    {17, 17, "scn0017.bin", 12, 1, "lit", ""},
    {18, 18, "scn0018.bin", 9, 4, "lit", ""},     {19, 19, "scn0019.bin", 17, 1, "lit", ""},
    {20, 20, "scn0020.bin", 3, 1, "lit", ""},     {21, 21, "scn0021.bin", 25, 1, "lit", ""},
    {22, 22, "scn0022.bin", 8, 4, "lit", ""},     {23, 23, "scn0023.bin", 12, 0, "lit", ""},
    {24, 24, "scn0024.bin", 2, 1, "chain", ""},   {25, 25, "scn0025.bin", 6, 4, "lit", ""},
    {26, 26, "scn0026.bin", 13, 2, "lit", ""},    {27, 27, "scn0027.bin", 0, 0, "lit", ""},
    {28, 28, "scn0028.bin", 7, 4, "lit", ""},     {29, 29, "scn0029.bin", 2, 1, "fixed", ""},
    {30, 30, "scn0030.bin", 1, 0, "lit", ""},     {31, 31, "ScnXingKong.bin", 3, 3, "lit", ""},
    {32, 32, "ScnXinZuo.bin", 2, 0, "lit", ""},   {33, 33, "ScnWanShengJie.bin", 0, 0, "lit", ""},
    {34, 34, "SCN0034.bin", 1, 1, "lit", ""},     {35, 35, "SCN0036.bin", 0, 0, "lit", ""},
    {36, 36, "SCN0037.bin", 0, 0, "lit", ""},     {37, 37, "Scn_XuHuan.bin", 8, 2, "lit", "mask.msk"},
    {38, 38, "MonsterRoom.bin", 2, 1, "lit", "mask.msk"},
    {39, 39, "ScnCohabitHouse1.bin", 10, 0, "wallpaper", "mask.msk"},
    {40, 40, "ScnCohabitHouse2.bin", 13, 0, "wallpaper", "mask.msk"},
    {41, 41, "ScnCohabitHouse3.bin", 16, 0, "wallpaper", "mask.msk"},
    {42, 42, "Scn_zantu.bin", 0, 0, "base", ""},  {43, 43, "Scn_heibai.bin", 0, 0, "base", ""},
    {44, 44, "ScnRm_CandyNormal.bin", 1, 0, "base", "mask.msk"},
    {45, 45, "ScnRm_CandyNight.bin", 5, 4, "base", "mask.msk"},
    {46, 46, "MerryRoomA.bin", 1, 0, "base", "mask.msk"},
    {47, 47, "MerryRoomB.bin", 2, 0, "base", "mask.msk"},
    {48, 48, "MerryRoomC.bin", 2, 0, "base", "mask.msk"},
    {49, 49, "ScnCommunityHall.bin", 43, 11, "lit", ""},
    {50, 50, "ScnMyHouse.bin", 2, 1, "lit", "mask.msk"},
    {51, 51, "ScnCommunity.bin", 0, 0, "base", ""},
    {52, 52, "ScnRoom.bin", 1, 0, "base", "mask.msk"},
    {53, 53, "ScnMerryRoom.bin", 1, 0, "base", "mask.msk"},
    {54, 54, "ScnRoom_Night.bin", 5, 4, "lit", ""},
    {55, 55, "ScnDodozStar_1.bin", 2, 0, "lit", ""}, {56, 56, "ScnDodozStar_2.bin", 3, 0, "lit", ""},
    {57, 57, "ScnDodozStar_3.bin", 5, 0, "lit", ""}, {58, 58, "ScnDodozStar_4.bin", 3, 0, "lit", ""},
    {59, 59, "ScnDodozStar_5.bin", 3, 0, "lit", ""},
    {60, 60, "ScnChristmasRoom.bin", 0, 0, "base", "mask.msk"},
    {61, 61, "ScnNewYearRoom.bin", 0, 0, "base", "mask.msk"},
    {62, 62, "SCN0036.bin", 0, 0, "lit", ""},     {99, 99, "scn_wendding.bin", 0, 0, "lit", ""},
    {256, 256, "Scn_zantu.bin", 20, 3, "lit", ""}, {257, 257, "Scn_heibai.bin", 0, 0, "lit", ""},
    // Ids without a pack: an empty stage with the base controller.
    {63, 63, "", 0, 0, "base", ""},               {98, 98, "", 0, 0, "base", ""},
    {100, 100, "", 0, 0, "base", ""},             {255, 255, "", 0, 0, "base", ""},
    {258, 258, "", 0, 0, "base", ""},             {-1, -1, "", 0, 0, "base", ""},
    {CScene::NO_PACK_SCENE, CScene::NO_PACK_SCENE, "", 0, 0, "base", ""},
};

TEST(SceneBuild, EveryIdBuildsItsContentAndGivesEveryReferenceBack) {
    for (const BuildRow& row : kBuildRows) {
        // Each row gets a fresh world, so recorded calls and open references of one id cannot
        // disturb the next. It is declared before the scene so that it outlives it, even when an
        // ASSERT leaves the loop early.
        SceneWorld world;
        auto scene = std::make_unique<CScene>(row.id);
        // All rows run in one test body, so the messages need the id to tell which one failed.
        const std::string where = "scene " + std::to_string(row.id);
        EXPECT_EQ(scene->GetSceneId(), row.builtId) << where;
        EXPECT_EQ(scene->GetObjectCount(), row.props) << where;
        EXPECT_EQ(scene->GetListCount(), row.lists) << where;
        EXPECT_EQ(ControllerName(scene->GetController()), row.controller) << where;
        ASSERT_NE(scene->GetRootNode(), nullptr) << where;
        const std::vector<std::string> masks = world.Loader().Names("mask");
        // The conditional yields a std::string, so this compares the text of the mask name and not
        // two pointers. No mask becomes "" and matches the empty column.
        EXPECT_EQ(masks.empty() ? "" : masks[0], row.mask) << where;
        // With true, Names answers "pack|name" instead of the bare file name, which lets the check
        // below cover the pack as well.
        const std::vector<std::string> models = world.Loader().Names("mesh", true);
        // An empty pack string has its terminator at index 0, so this is false for ids without a
        // pack. Such an id must not have called the loader at all, not even for a mask.
        if (row.pack[0]) {
            ASSERT_FALSE(models.empty()) << where;
            EXPECT_EQ(models[0], std::string("Datas\\Scene\\") + row.pack + "|scene.msh") << where;
        } else {
            EXPECT_TRUE(world.Loader().calls.empty()) << where;
        }
        // Every texture of every list is loaded with the pack its list names.
        for (const RecordingSceneLoader::Call& call : world.Loader().calls) {
            // Only these two kinds must name a pack; a call of another kind, such as a mask, is
            // not checked here.
            if (call.kind == "texture" || call.kind == "mesh") {
                EXPECT_FALSE(call.pack.empty()) << where << call.name;
            }
        }
        // Thirty frames of 20 ms, 600 ms in all, so that whatever the controller starts or loads
        // while running is part of the release check too. The comma moves the clock first and then
        // updates the scene.
        for (int i = 0; i < 30; ++i) world.Frame(20), scene->Update();
        // The scene has to be gone before the counts are read, since they describe what its
        // destructor leaves behind.
        scene.reset();
        EXPECT_EQ(world.Loader().Outstanding(), 0) << where << ": " << world.Loader().OutstandingReport();
        EXPECT_EQ(world.Loader().OverReleases(), 0) << where;
        EXPECT_EQ(world.Effects().GetLiveCount(), 0) << where;
        EXPECT_EQ(CBillboardSet::GetSetCount(), 0u) << where;
        // Some stages hang nodes directly under the world's root instead of their own, for example
        // object 0 of scene 19, so an empty root shows that those were removed as well.
        EXPECT_EQ(world.Scene().GetRoot()->m_pFirstChild, nullptr) << where;
    }
}

TEST(SceneBuild, PropsComeFromTheirOwnPacks) {
    SceneWorld world;
    {
        CScene scene(4);
        const std::vector<std::string> meshes = world.Loader().Names("mesh", true);
        // Index 0 is the stage's own scene.msh and the five props follow, so prop i is found at
        // index i + 1: sea_up.msh is prop 0 and lang.msh is prop 3.
        ASSERT_EQ(meshes.size(), 6u);
        EXPECT_EQ(meshes[1], "Datas\\scene\\Mapobj\\sea_up.bin|sea_up.msh");
        EXPECT_EQ(meshes[4], "Datas\\scene\\Mapobj\\beach.bin|lang.msh");
        const std::vector<std::string> textures = world.Loader().Names("texture", true);
        // The exact count guards the index 63 below. Checking the first and the last entry pins
        // both ends of the loading order across two different packs.
        ASSERT_EQ(textures.size(), 64u);
        EXPECT_EQ(textures[0], "Datas\\scene\\Mapobj\\sea_up.bin|b001.dds");
        EXPECT_EQ(textures[63], "Datas\\scene\\Mapobj\\sea_down.bin|a032.dds");
        EXPECT_EQ(world.Loader().Names("motion"), std::vector<std::string>{"chuan.mot"});
    }
    world.Loader().calls.clear();
    {
        // Nine entries drawn from three pictures, in their order.
        CScene scene(54);
        const std::vector<uint32_t>& xin = scene.GetList(2);
        ASSERT_EQ(xin.size(), 9u);
        std::string names;
        // Takes characters 3 to 5 of each name, the number behind a three-letter prefix. The same
        // picture may fill several places, so the list has nine entries although only three
        // different numbers appear.
        for (uint32_t handle : xin) names += world.Loader().TextureName(handle).substr(3, 3) + " ";
        EXPECT_EQ(names, "001 001 001 001 001 001 003 002 003 ");
    }
    // Names reads the recorded calls, so without this the fixed positions used below would count
    // from the calls of scene 54.
    world.Loader().calls.clear();
    {
        CScene scene(15);
        const std::vector<std::string> meshes = world.Loader().Names("mesh", true);
        EXPECT_EQ(meshes[3], "Datas\\scene\\Mapobj\\15_donghua\\shu1.bin|15_shu1.msh");
        EXPECT_EQ(world.Loader().Names("motion")[0], "15_hua.mot");
    }
}

TEST(SceneBuild, TheRoomDecidesTheStadiumTheRoomStageAndItsMask) {
    SceneWorld world;
    // The room is read while the scene is being constructed, so the field has to be set first.
    // With 1 the id 12 stays 12, with 0 it turns into 13. The temporary scene is already destroyed
    // when the next line runs.
    world.Room().dayStadium = 1;
    EXPECT_EQ(CScene(12).GetSceneId(), 12);
    world.Room().dayStadium = 0;
    EXPECT_EQ(CScene(12).GetSceneId(), 13);

    // A roomStyle of 1 turns room 52 into 53. It is set back to 0 afterwards, because the blocks
    // below need 52 itself.
    world.Room().roomStyle = 1;
    EXPECT_EQ(CScene(52).GetSceneId(), 53);
    world.Room().roomStyle = 0;
    {
        // Outside mode 6 the stage platform stays in the table but not in the scene graph.
        CScene room(52);
        ASSERT_EQ(room.GetObjectCount(), 1);
        EXPECT_EQ(room.GetObject(0)->node->m_pParent, nullptr);
        // The record still holds the masks of the scenes built earlier in this test, so only the
        // last one belongs to this room.
        EXPECT_EQ(world.Loader().Names("mask").back(), "mask.msk");
    }
    // Mode 6 changes two things at once for the same id: the platform gets the scene's root as
    // parent, and mask3.msk is loaded in place of mask.msk.
    world.Room().channelGroup = 6;
    {
        CScene room(52);
        EXPECT_EQ(room.GetObject(0)->node->m_pParent, room.GetRootNode());
        EXPECT_EQ(world.Loader().Names("mask").back(), "mask3.msk");
    }
    {
        // The hall's fireworks, light pillars and stars exist but are not drawn.
        CScene hall(49);
        // A null parent is how an object is kept from being drawn while its index and the object
        // count stay as they are, so code that addresses props by number is not affected.
        for (int32_t i : {20, 21, 22, 23, 24, 25, 29, 30, 31})
            EXPECT_EQ(hall.GetObject(i)->node->m_pParent, nullptr) << i;
        // 19 and 26 lie right beside the hidden range 20 to 25 and 42 is the last of the 43 props,
        // so a range that is off by one shows up here.
        for (int32_t i : {0, 8, 19, 26, 42}) EXPECT_EQ(hall.GetObject(i)->node->m_pParent, hall.GetRootNode()) << i;
        CScene graves(22);
        EXPECT_EQ(graves.GetObject(2)->node->m_pParent, nullptr);
        CScene duel(19);
        // This prop hangs under the world's root and not under the scene's, so deleting the
        // scene's own root node is not enough to remove it.
        EXPECT_EQ(duel.GetObject(0)->node->m_pParent, world.Scene().GetRoot());
    }
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
}

TEST(SceneBuild, TheMaskFileDecidesWhatIsWalkable) {
    SceneWorld world;
    // The file must be in place before the scene is built, because the mask is read then. It
    // describes 64 cells in two 32-bit words, lowest bit first: 0x0000000F opens cells 0 to 3, and
    // the top bit of the second word opens cell 32 + 31 = 63. Cell 64 lies behind the end and is
    // answered with false instead of being read.
    world.Loader().maskFiles["mask.msk"] = SceneRawMaskFile(64, {0x0000000Fu, 0x80000000u});
    {
        CScene room(52);
        EXPECT_TRUE(room.IsWalkable(3));
        EXPECT_FALSE(room.IsWalkable(4));
        EXPECT_TRUE(room.IsWalkable(63));
        EXPECT_FALSE(room.IsWalkable(64));
    }
    // A mask with more bits than words is refused: nothing walks.
    world.Loader().maskFiles["mask.msk"] = SceneRawMaskFile(65, {0xFFFFFFFFu, 0xFFFFFFFFu});
    // 65 cells would need a third word. Although all 64 bits present are set, the mask is dropped
    // as a whole and not cut down to the part that is there, so the count is 0.
    CScene room(52);
    EXPECT_EQ(room.GetWalkMask().CountWalkable(), 0);
    // Stages without walking load none.
    CScene stage(256);
    // The two are those of the two rooms built above; scene 256 added none.
    EXPECT_EQ(world.Loader().Count("mask"), 2u);
}

TEST(SceneBuild, AnUnloadableResourceLeavesAGapTheSceneStepsOver) {
    SceneWorld world;
    // One file of each kind is withheld: a mesh, a texture, a motion and a hierarchy. The names
    // must be set before the scene is built.
    world.Loader().missing = {"scene.msh", "b001.dds", "chuan.mot", "lang.hrc"};
    auto scene = std::make_unique<CScene>(4);
    // The count is the same as in a complete build, so a failed load does not shift the indexes of
    // the props behind it.
    EXPECT_EQ(scene->GetObjectCount(), 5);
    EXPECT_EQ(scene->GetObject(2)->motion, nullptr);
    // b001.dds is the first texture of this list. Its place is held by handle 0, which keeps the
    // textures after it at their positions.
    EXPECT_EQ(scene->GetList(0)[0], 0u);
    // One second of updates over the null motion and the empty texture handle; passing means that
    // none of them was used as if it were loaded.
    for (int i = 0; i < 50; ++i) world.Frame(20), scene->Update();
    scene.reset();
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
}

TEST(SceneBuild, AScenesStartsWithoutTheEffectsOfTheScreenBefore) {
    SceneWorld world;
    // Gives effect 8 a definition with one template, so that the Play calls below have something
    // to bring to life.
    world.Effects().GetLib().TakeDef(8) = *DefOf({QuadTemplate(5000)});
    C3DEft leftover;
    leftover.Play(8, 2, 0);
    world.Frame(40);
    // Without a live effect at this point, the zero after building the scene would prove nothing.
    ASSERT_GT(world.Effects().GetLiveCount(), 0);
    auto scene = std::make_unique<CScene>(2);
    EXPECT_EQ(world.Effects().GetLiveCount(), 0);
    // The scene has already cleared what this object was playing, so Stop meets an effect that is
    // gone, and the object must still be able to play afterwards.
    leftover.Stop();
    leftover.Play(8, 2, 0);
    world.Frame(40);
    ASSERT_GT(world.Effects().GetLiveCount(), 0);
    // Leaving the scene clears them again.
    scene.reset();
    EXPECT_EQ(world.Effects().GetLiveCount(), 0);
}

TEST(SceneBuild, TheCrowdOfScene17DancesInThreeWaves) {
    SceneWorld world;
    auto scene = std::make_unique<CScene>(17);
    // A reference into the scene, not a copy: it follows the waves as they start, and it must not
    // be used after scene.reset().
    const std::vector<CAvatar*>& crowd = scene->GetCrowd();
    ASSERT_EQ(crowd.size(), 10u);
    // Draws the crowd as text, one character per figure: d when it has a motion, a dot when it has
    // none or the figure itself is null.
    auto dancing = [&] {
        std::string text;
        for (CAvatar* figure : crowd) text += figure && figure->GetAnimPlayer()->m_pMotion ? 'd' : '.';
        return text;
    };
    // The disc jockey dances from the start; the others join every third figure a second.
    EXPECT_EQ(dancing(), ".........d");
    // No time has passed yet, so the first update alone starts the wave of figures 0, 3 and 6.
    // Figure i belongs to wave i % 3, and figure 9 is the disc jockey.
    scene->Update();
    EXPECT_EQ(dancing(), "d..d..d..d");
    world.Frame(999), scene->Update();
    EXPECT_EQ(dancing(), "d..d..d..d");
    // The 999 ms before were one too few; this completes the first 1000 ms and figures 1, 4 and 7
    // join. Another 1000 ms brings in 2, 5 and 8.
    world.Frame(1), scene->Update();
    EXPECT_EQ(dancing(), "dd.dd.dd.d");
    world.Frame(1000), scene->Update();
    EXPECT_EQ(dancing(), "dddddddddd");
    EXPECT_EQ(scene->GetCrowdWave(), 3);
    // The null check of the lambda is not needed here, because ten d's above mean ten figures.
    // They hang under the world's root, so the scene has to take them down itself.
    for (CAvatar* figure : crowd) EXPECT_EQ(figure->m_pParent, world.Scene().GetRoot());
    scene.reset();
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
}

}  // namespace
