// The scene controllers on an injected clock: stage-light waves and swing, the effect chain,
// fixed placements, bone followers, the decoration effects, the lights they add and the neon
// blink groups' timelines.
#include "scene/SceneCtrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "GlobalRandom.h"
#include "ModelWriter.h"
#include "SceneWorld.h"
#include "chat/RoomMemberData.h"
#include "data/RoomInfo.h"
#include "scene/MeshBlinkGroup.h"
#include "scene/Scene.h"
#include "system/EntityNode.h"
#include "system/HierarchyResource.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PostEffects.h"
#include "system/SceneMgr.h"

namespace {

// Builds one scene at a time and drives it with a clock the test controls. A test calls Build,
// fetches the controller as its concrete class through Ctrl, moves time with Run and then reads
// the controller's state.
class SceneCtrls : public ::testing::Test {
protected:
    // The scene in the world's tree, updated once per frame of `ms`.
    CScene& Build(int32_t id) {
        // The new scene is constructed completely before the assignment deletes the previous one,
        // so both exist for a moment. Pointers taken from the earlier scene, its controller or its
        // lights are dangling after this line.
        scene = std::make_unique<CScene>(id);
        world.Scene().GetRoot()->AttachChild(scene->GetRootNode());
        return *scene;
    }
    void Run(uint32_t totalMs, uint32_t frameMs = 10) {
        // Time passes in whole frames, so a total that is no multiple of frameMs is rounded up: 25
        // ms at 10 ms a frame run as 30. Inside a frame the clock moves first and the update then
        // sees the new time.
        for (uint32_t t = 0; t < totalMs; t += frameMs) {
            world.Frame(frameMs);
            scene->Update();
        }
    }
    template <class T>
    T* Ctrl() {
        // Answers null when the scene has a controller of another class, which the callers check
        // before they use it. The controller belongs to the scene, so the pointer is valid until
        // the next Build.
        return dynamic_cast<T*>(scene->GetController());
    }
    // The lights the controller hung under the root.
    std::vector<CLightNode*> Lights() {
        // Looks at the direct children of the scene's root only; a light deeper in the tree would
        // not be found.
        std::vector<CLightNode*> lights;
        for (CSceneNode* n = scene->GetRootNode()->m_pFirstChild; n; n = n->m_pNextSibling)
            if (auto* light = dynamic_cast<CLightNode*>(n)) lights.push_back(light);
        return lights;
    }

    // Declared before the scene, so it is destroyed after it and the scene can still give its
    // resources back.
    SceneWorld world;
    std::unique_ptr<CScene> scene;
};

TEST_F(SceneCtrls, StageLightsComeInThreeWavesAndSwing) {
    Build(3);
    auto* lights = Ctrl<CStageLightsCtrl>();
    ASSERT_NE(lights, nullptr);
    // No update has run yet: the lamps burn from construction on, while the beams wait for their
    // wave.
    for (int i = 0; i < CStageLightsCtrl::LAMPS; ++i) EXPECT_EQ(lights->GetLamp(i).GetEffectId(), 2);
    auto started = [&] {
        int count = 0;
        // An effect id of -1 means that nothing has been started on this beam.
        for (int i = 0; i < CStageLightsCtrl::BEAMS; ++i) count += lights->GetBeam(i).GetEffectId() >= 0 ? 1 : 0;
        return count;
    };
    // Stops 10 ms short of the first wave at two seconds. The next 20 ms cross that mark and start
    // six beams; the waves at four and six seconds bring the total to 12 and 18.
    Run(1990);
    EXPECT_EQ(started(), 0);
    Run(20);
    EXPECT_EQ(started(), 6);
    EXPECT_EQ(lights->GetBeam(0).GetEffectId(), 4);  // light_right
    EXPECT_EQ(lights->GetBeam(3).GetEffectId(), 3);  // light_left
    Run(2000);
    EXPECT_EQ(started(), 12);
    Run(2000);
    EXPECT_EQ(started(), 18);
    // The counter reads 4 once all three waves are out. Four more seconds leave it there, so no
    // further wave begins.
    EXPECT_EQ(lights->GetWave(), 4);
    Run(4000);
    EXPECT_EQ(lights->GetWave(), 4);
    EXPECT_EQ(VectorText(lights->GetBeam(17).GetPosition()), VectorText(plat::D3DXVECTOR3(160.761f, 127.588f, 329.097f)));
    // Compared without tolerance because the beam takes over the controller's angle as it is, so
    // the beam and the controller must hold the same value.
    EXPECT_EQ(lights->GetBeam(17).GetRotation().z, lights->GetSwingAngle());
}

TEST_F(SceneCtrls, TheSwingSweepsTenDegreesASecond) {
    Build(3);
    auto* lights = Ctrl<CStageLightsCtrl>();
    EXPECT_EQ(lights->GetSwingAngle(), 0);
    Run(1000);
    EXPECT_FLOAT_EQ(lights->GetSwingAngle(), 10);
    // The swing has reached its limit of 10 and must now be on its way back.
    Run(100);
    EXPECT_LT(lights->GetSwingAngle(), 10);
    Run(1900);
    // From 10 at one second to -9.5 at three seconds are 19.5 degrees in two seconds and not 20,
    // so turning round costs as much as 50 ms of swing. The checks would shift with another frame
    // length or another way of turning.
    EXPECT_FLOAT_EQ(lights->GetSwingAngle(), -9.5f);
    Run(200);
    EXPECT_GT(lights->GetSwingAngle(), -10);
}

TEST_F(SceneCtrls, TheEffectChainStartsItsThreeEffectsTwoSecondsApart) {
    Build(5);
    auto* chain = Ctrl<CEffectChainCtrl>();
    ASSERT_NE(chain, nullptr);
    Run(1990);
    // -1 until the first two seconds are over. The effects 9, 10 and 11 then appear shortly after
    // two, four and six seconds, each at its own place in the chain.
    EXPECT_EQ(chain->GetChainEffect(0).GetEffectId(), -1);
    Run(20);
    EXPECT_EQ(chain->GetChainEffect(0).GetEffectId(), 9);
    EXPECT_EQ(VectorText(chain->GetChainEffect(0).GetPosition()), VectorText(plat::D3DXVECTOR3(-255, 230, 780)));
    Run(2000);
    EXPECT_EQ(chain->GetChainEffect(1).GetEffectId(), 10);
    // The second start must not bring the third effect with it.
    EXPECT_EQ(chain->GetChainEffect(2).GetEffectId(), -1);
    Run(2000);
    EXPECT_EQ(chain->GetChainEffect(2).GetEffectId(), 11);
    Run(20);
    // With the third effect started, the chain returns to its first position within two frames.
    EXPECT_EQ(chain->GetChainPosition(), 0);
}

TEST_F(SceneCtrls, FixedEffectsStandWhereTheirStageWantsThem) {
    // A row holds the scene, the number of effects expected, and the id, rotation and scale of the
    // first one. The placement of the remaining effects is not covered. These are the scenes that
    // the table in SceneBuildTest.cpp lists as "fixed".
    struct Case {
        int32_t scene, count, firstEffect;
        plat::D3DXVECTOR3 firstRotation, firstScale;
    } cases[] = {{7, 2, 17, {0, 90, 30}, {500, 500, 500}}, {8, 1, 22, {0, 180, 0}, {40, 40, 40}},
                 {10, 4, 26, {0, 0, 0}, {10, 10, 10}},     {11, 8, 29, {0, 0, -80}, {30, 30, 30}},
                 {14, 5, 33, {0, 0, 0}, {800, 800, 800}},  {29, 2, 27, {0, 0, 0}, {10, 10, 10}}};
    for (const Case& c : cases) {
        Build(c.scene);
        auto* fixed = Ctrl<CFixedEffectsCtrl>();
        ASSERT_NE(fixed, nullptr) << c.scene;
        // No Run comes before this, so the effects must already be placed when the constructor
        // returns.
        EXPECT_EQ(fixed->GetEffectCount(), c.count) << c.scene;
        EXPECT_EQ(fixed->GetEffect(0).GetEffectId(), c.firstEffect) << c.scene;
        EXPECT_EQ(VectorText(fixed->GetEffect(0).GetRotation()), VectorText(c.firstRotation)) << c.scene;
        EXPECT_EQ(VectorText(fixed->GetEffect(0).GetScale()), VectorText(c.firstScale)) << c.scene;
    }
}

TEST_F(SceneCtrls, BookLightsFollowTheBonesThatExist) {
    HrcBone bone;
    // The bone stands at an offset from its prop, so an effect that followed only the prop would
    // be caught below.
    plat::D3DXMatrixTranslation(&bone.local, 10, 20, 30);
    bone.name = "Plane29";
    // The loader hands out this file while the scene is being built, so it has to be registered
    // before Build. It holds a single bone, which leaves the other bones the controller looks for
    // unfound.
    world.Loader().hierarchyFiles["15_shu1.hrc"] = WriteHierarchyFile({bone});
    Build(15);
    auto* bones = Ctrl<CBoneEffectsCtrl>();
    ASSERT_NE(bones, nullptr);
    ASSERT_NE(bones->GetBone(0), nullptr);
    // A bone whose name is not in the hierarchy stays null, and the controller has to skip it in
    // every update.
    EXPECT_EQ(bones->GetBone(1), nullptr);
    // The bone's world matrix and the effect's position are only current after frames have run.
    Run(20);
    // The bone moves with its prop (placed at the fourth book) and its motion.
    const plat::D3DXVECTOR3 at = bones->GetBoneEffect(0).GetPosition();
    const plat::D3DXMATRIX& world0 = bones->GetBone(0)->m_matWorld;
    // _41 to _43 are the translation of the world matrix. It comes out of multiplied float
    // matrices, hence the tolerance.
    EXPECT_NEAR(world0._41, -145.149f, 1e-3f);
    EXPECT_NEAR(world0._43, 419.705f, 1e-3f);
    EXPECT_EQ(at.x, world0._41);
    // The effect sits 5 units below its bone. The comparison is exact, because the controller
    // derives the position from this very matrix.
    EXPECT_EQ(at.y, world0._42 - 5);
    EXPECT_EQ(at.z, world0._43);
    EXPECT_EQ(VectorText(bones->GetBoneEffect(0).GetScale()), VectorText(plat::D3DXVECTOR3(20, 20, 20)));
    // The effect of the missing bone was never moved and is still at the origin.
    EXPECT_EQ(VectorText(bones->GetBoneEffect(1).GetPosition()), VectorText(plat::D3DXVECTOR3(0, 0, 0)));
}

TEST_F(SceneCtrls, TheLoveHouseShowsItsDecorationOnceOrTwice) {
    for (uint8_t size : {1, 2, 3}) {
        SetLoveHouse(world, size, 7);
        // The decorations run from 400201 to 400205, so this asks for the third of the five.
        world.House().styleValue2 = 400201 + 2;
        // House sizes 1, 2 and 3 map to scenes 39, 40 and 41.
        Build(38 + size);
        auto* decoration = Ctrl<CWallpaperEffectsCtrl>();
        ASSERT_NE(decoration, nullptr);
        EXPECT_EQ(decoration->GetLeft().GetEffectId(), 119) << int(size);
        EXPECT_EQ(VectorText(decoration->GetLeft().GetPosition()), VectorText(plat::D3DXVECTOR3(-70, 0, 0)));
        // Only the largest house shows the decoration a second time; in the other two the right
        // effect stays unused at -1.
        EXPECT_EQ(decoration->GetRight().GetEffectId(), size == 3 ? 119 : -1) << int(size);
        // Another screen than the houses' takes the decoration away and starts none.
        scene->ChangeWallpaperEffects(400201);
        EXPECT_EQ(decoration->GetLeft().GetEffectId(), -1);
        EXPECT_EQ(decoration->GetRight().GetEffectId(), -1);
        EXPECT_TRUE(Lights().empty());
    }
    // Outside the five decorations, down to ids whose distance to the first overflows.
    for (int32_t refused : {400206, 400200, INT32_MIN, INT32_MIN + 400200, INT32_MAX}) {
        // 400206 and 400200 lie just outside the range on either side. Subtracting 400201 from
        // INT32_MIN + 400200 misses the int32 range by exactly one, so a wrapped difference would
        // turn into a huge positive number. The range therefore has to be tested without relying
        // on that subtraction.
        world.House().styleValue2 = refused;
        Build(41);
        EXPECT_EQ(Ctrl<CWallpaperEffectsCtrl>()->GetLeft().GetEffectId(), -1) << refused;
    }
    // Asking a stage without the decoration controller changes nothing and breaks nothing.
    Build(2);
    // Scene 2 has another controller class. There is no value to compare; the test passes when the
    // call returns.
    scene->ChangeWallpaperEffects(400201);
}

TEST_F(SceneCtrls, ControllersLightTheirScenes) {
    Build(1);
    ASSERT_EQ(Lights().size(), 1u);
    // The light of scene 1 comes from the opposite side: its x is 1, where the scenes in the loop
    // below have -1.
    EXPECT_EQ(VectorText(Lights()[0]->m_vDirection), VectorText(plat::D3DXVECTOR3(1, -1, 1)));
    for (int32_t id : {0, 2, 3, 4, 49, 50, 99}) {
        Build(id);
        // Exactly one light is required, which also makes the index 0 below valid. The ids cover
        // the lit, stage and flare controllers, so these share the same light although their
        // classes differ.
        ASSERT_EQ(Lights().size(), 1u) << id;
        EXPECT_EQ(VectorText(Lights()[0]->m_vDirection), VectorText(plat::D3DXVECTOR3(-1, -1, 1))) << id;
        EXPECT_FLOAT_EQ(Lights()[0]->m_cDiffuse[0], 0.7f);
        EXPECT_FLOAT_EQ(Lights()[0]->m_fRange, 500);
    }
    // 39 to 41 have the wallpaper controller and the others the base one; neither adds a light.
    for (int32_t id : {39, 40, 41, 42, 52, 53, 60}) {
        Build(id);
        EXPECT_TRUE(Lights().empty()) << id;
    }
}

TEST_F(SceneCtrls, OnlyTheSeaStageDrawsAFlare) {
    Build(4);
    auto* flare = Ctrl<CLensFlareCtrl>();
    ASSERT_NE(flare, nullptr);
    ASSERT_NE(flare->GetFlare(), nullptr);
    EXPECT_EQ(VectorText(flare->GetFlare()->m_vLocalPosition), VectorText(plat::D3DXVECTOR3(33, 175, -3)));
    // The flare is kept out of the scene tree on purpose of its own draw call, so it appears only
    // through DrawController. Scene 2 accepts the same call without having a flare.
    EXPECT_EQ(flare->GetFlare()->m_pParent, nullptr);
    scene->DrawController();
    Build(2);
    scene->DrawController();
}

// A mesh whose materials carry the given texture names, blended as neon parts are.
std::string SignMeshFile(const std::vector<std::string>& textures) {
    // Each texture gets its own triangle, material, subset and point, so that texture m can be
    // found as subset m. Triangle m uses the vertices from 3 * m on: for m = 2 the base is 6 and
    // the indices are 6, 7 and 8. The nine floats are its three corners, all at z = 1.
    MshPart part;
    for (size_t m = 0; m < textures.size(); ++m) {
        const uint32_t base = static_cast<uint32_t>(m * 3);
        for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}) part.vertexWords.push_back(FloatWord(v));
        part.indices.insert(part.indices.end(), {base, base + 1, base + 2});
        MshMaterial material;
        material.texture = textures[m];
        material.flags = 1;
        part.materials.push_back(material);
        part.subsets.push_back({static_cast<uint32_t>(m), static_cast<uint32_t>(m), 1, base, 3, {0}});
        part.points.push_back(plat::D3DXVECTOR3(0, 0, 1));
    }
    part.boneCount = 1;
    return WriteMeshFile({part});
}

// Goes through the file format and the real parser instead of filling the resource by hand. The
// caller owns the mesh and has to keep it alive for as long as a model node uses the raw pointer.
std::unique_ptr<CMeshResource> SignMesh(const std::vector<std::string>& textures) {
    return ParseResource<CMeshResource>(SignMeshFile(textures));
}

class BlinkGroups : public ::testing::Test {
protected:
    // The groups choose their patterns at random. Starting from the same state makes each test see
    // the same sequence, whatever ran before it.
    void SetUp() override { ResetGlobalRandom(); }
    // Runs the group until it has chosen and started a pattern of `mode`.
    void StartPattern(CMeshBlinkGroup& group, int32_t mode) {
        // Gives up after 400 frames of 100 ms, 40 seconds of running.
        for (int guard = 0; guard < 400; ++guard) {
            // The mode alone is not enough, since a pattern counts as started only when its phase
            // has left 0. Checking before the clock moves makes this return with no time spent
            // since the start, which the exact timings in the tests rely on.
            if (group.GetMode() == mode && group.GetPhase() != 0) return;
            world.Frame(100);
            group.Update();
        }
        // FAIL leaves only this helper, so the calling test goes on and may report further
        // failures.
        FAIL() << "pattern " << mode << " never came";
    }
    std::string States(const CMeshBlinkGroup& group) {
        std::string text;
        for (uint32_t i = 0; i < group.GetCount(); ++i) text += group.GetState(i) ? '1' : '0';
        return text;
    }

    SceneWorld world;
};

TEST_F(BlinkGroups, PairsFindTheirPartsByTextureName) {
    auto mesh = SignMesh({"x.dds", "B_.DDS", "a_.dds", "a_.dds"});
    CModelNode model(mesh.get(), nullptr);
    // The names come in pairs, first the texture by which the part is found and then the one shown
    // when it is off. Seven names make three pairs.
    const char* names[] = {"a_.dds", "a.dds", "b_.dds", "b.dds", "c_.dds", "c.dds", "odd.dds"};
    CMeshBlinkGroup group(&model, names, 7);
    ASSERT_EQ(group.GetCount(), 3u);  // an odd last name is ignored
    EXPECT_TRUE(group.HasPart(0));    // the first of two matches
    EXPECT_TRUE(group.HasPart(1));    // case does not matter
    EXPECT_FALSE(group.HasPart(2));
    // c.dds is not loaded, because no part carries c_.dds and there would be nothing to show it
    // on.
    EXPECT_EQ(world.Loader().Names("texture"), (std::vector<std::string>{"a.dds", "b.dds"}));
}

TEST_F(BlinkGroups, AFlashShowsEveryPartLitThenOffThenChoosesAgain) {
    auto mesh = SignMesh({"l_.dds", "aa_.dds", "m_.dds", "a_.dds", "i_.dds", "s_.dds", "o_.dds", "n_.dds"});
    CModelNode model(mesh.get(), nullptr);
    const char* names[] = {"l_.dds", "l.dds", "aa_.dds", "aa.dds", "m_.dds", "m.dds", "a_.dds", "a.dds",
                           "i_.dds", "i.dds", "s_.dds",  "s.dds",  "o_.dds", "o.dds", "n_.dds", "n.dds"};
    CMeshBlinkGroup group(&model, names, 16);
    StartPattern(group, CMeshBlinkGroup::MODE_FLASH);
    EXPECT_EQ(States(group), "11111111");
    // A lit part shows the texture the mesh itself brought along; only the dark state needs the
    // second name of the pair.
    EXPECT_EQ(group.GetShownTexture(0), mesh->GetSubset(0)->m_hTexture);
    // Lit: blended in the blended queue.
    const CModelSubsetNode* part = model.GetSubsetNode(0);
    EXPECT_EQ(part->m_nQueueIndex, 2);
    // 10 ms short of the 700 ms for which the parts stay lit. The dark half lasts 700 ms as well,
    // so one flash takes 1400 ms.
    world.Frame(690), group.Update();
    EXPECT_EQ(States(group), "11111111");
    world.Frame(10), group.Update();
    EXPECT_EQ(States(group), "00000000");
    EXPECT_EQ(world.Loader().TextureName(group.GetShownTexture(0)), "l.dds");
    // Off: alpha-tested, not blended.
    EXPECT_EQ(part->m_nQueueIndex, 1);
    EXPECT_EQ(part->m_eAlphaFunc, RCF_GREATER);
    EXPECT_EQ(part->m_nAlphaRef, 160);
    // ONE and ZERO write the source colour over what is there, so a dark part is opaque wherever
    // it passes the alpha test.
    EXPECT_EQ(part->m_eBlendSrc, RBF_ONE);
    EXPECT_EQ(part->m_eBlendDst, RBF_ZERO);
    world.Frame(700), group.Update();
    // The pattern hands over to the choice with its parts dark, so the next one begins from a
    // known state.
    EXPECT_EQ(group.GetMode(), CMeshBlinkGroup::MODE_CHOOSE);
    EXPECT_EQ(States(group), "00000000");
}

TEST_F(BlinkGroups, AChaseLightsPartsOneByOneAndTakesNineteenSteps) {
    auto mesh = SignMesh({"s1_.dds", "n1_.dds", "bt1_.dds", "w1_.dds", "f1_.dds", "l1_.dds", "a1_.dds", "k1_.dds",
                          "e1_.dds"});
    CModelNode model(mesh.get(), nullptr);
    const char* names[] = {"s1_.dds", "s1.dds", "n1_.dds", "n1.dds", "bt1_.dds", "bt1.dds", "w1_.dds", "w1.dds",
                           "f1_.dds", "f1.dds", "l1_.dds", "l1.dds", "a1_.dds",  "a1.dds",  "k1_.dds", "k1.dds",
                           "e1_.dds", "e1.dds"};
    CMeshBlinkGroup group(&model, names, 18);
    StartPattern(group, CMeshBlinkGroup::MODE_CHASE);
    EXPECT_EQ(States(group), "000000000");
    // Nine steps light the parts, eight take them away down to one, one clears the last, and a
    // final dark step ends the pattern: 9 + 8 + 1 + 1 = 19.
    const char* expected[19] = {"100000000", "110000000", "111000000", "111100000", "111110000",
                                "111111000", "111111100", "111111110", "111111111", "111111110",
                                "111111100", "111111000", "111110000", "111100000", "111000000",
                                "110000000", "100000000", "000000000", "000000000"};
    for (int step = 0; step < 19; ++step) {
        // A step takes 500 ms. After 499 the pattern must still be running, and the one
        // millisecond that follows brings the next state.
        world.Frame(499), group.Update();
        EXPECT_NE(group.GetPhase(), 0) << step;
        world.Frame(1), group.Update();
        EXPECT_EQ(States(group), expected[step]) << step;
    }
    EXPECT_EQ(group.GetMode(), CMeshBlinkGroup::MODE_CHOOSE);
}

TEST_F(BlinkGroups, TheSignOfScene1BlinksAndLeavesThePartsAsTheyWere) {
    std::vector<std::string> textures = {"l_.dds", "aa_.dds", "m_.dds", "a_.dds", "i_.dds", "s_.dds",
                                         "o_.dds", "n_.dds", "s1_.dds", "n1_.dds", "bt1_.dds", "w1_.dds",
                                         "f1_.dds", "l1_.dds", "a1_.dds", "k1_.dds", "e1_.dds"};
    // Must be registered before the scene is built, because the groups look up their parts in this
    // mesh during construction. The first eight names belong to the letter group and the other
    // nine to the word group.
    world.Loader().meshFiles["scene.msh"] = SignMeshFile(textures);
    auto scene = std::make_unique<CScene>(1);
    auto* sign = dynamic_cast<CSignBlinkCtrl*>(scene->GetController());
    ASSERT_NE(sign, nullptr);
    ASSERT_EQ(sign->GetLetterGroup()->GetCount(), 8u);
    ASSERT_EQ(sign->GetWordGroup()->GetCount(), 9u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(sign->GetLetterGroup()->HasPart(i));
    // The dark textures come from the scene's own pack, beginning with the first pair of the
    // letter group.
    EXPECT_EQ(world.Loader().Names("texture", true)[0], "Datas\\Scene\\scn0001.bin|l.dds");
    // Ten seconds of blinking swap textures back and forth, so that the scene is deleted in the
    // middle of its work and not in its initial state.
    for (int i = 0; i < 200; ++i) world.Frame(50), scene->Update();
    scene.reset();
    EXPECT_EQ(world.Loader().Outstanding(), 0) << world.Loader().OutstandingReport();
}

}  // namespace
