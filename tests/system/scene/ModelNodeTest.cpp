/*
 * Checks how model nodes draw a shared mesh: render states from material flags, overrides per
 * instance, queueing by the camera's view, octree culling and entities posed by a motion. Several
 * nodes can use one mesh, so an override is written into the shared material just for the draw and
 * taken out again afterwards. Collect puts the model and its blended subsets into the scene's
 * queues, and Draw then works on what Collect selected. A scene and an updated camera therefore
 * come before Collect, and updated bones before a draw.
 */
#include "system/EntityNode.h"

#include "platform/d3d9/D3D9.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/SceneMgr.h"

#include "DrawRecorder.h"
#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>

using namespace plat;

namespace {

// Raw pointers: the model nodes release their references through the resource manager's rule.
template <class T>
T* Parse(const std::string& bytes) {
    // The caller takes over the resource and must delete it after the nodes that refer to it are
    // gone.
    return ParseResource<T>(bytes).release();
}

// Two materials: 0 opaque, 1 blended.
MshPart TwoMaterialPart() {
    MshPart part = TrianglePart(1);
    part.indices = {0, 1, 2, 0, 2, 1};
    part.materials.resize(2);
    part.materials[1].flags = MMF_ALPHABLEND;
    // Both subsets use the same three vertices, with opposite winding.
    part.subsets = {{0, 0, 1, 0, 3, {0}}, {1, 1, 1, 0, 3, {0}}};
    // One centre per subset. The second one, at z = 3, is what the depth key of the blended subset
    // is measured to.
    part.points = {D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 0, 3)};
    return part;
}

// A parsed resource starts with one reference, which belongs to the fixture, and each model node
// adds its own. TearDown runs after the test body, so nodes that are locals there have already
// given their references back when the mesh and hierarchy are deleted.
class Models : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = Parse<CMeshResource>(WriteMeshFile({TwoMaterialPart()}));
        hierarchy = Parse<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(1)));
    }
    void TearDown() override {
        delete mesh;
        delete hierarchy;
    }
    // Returns the mesh's own material, which all nodes on this mesh share, not a copy for one
    // instance.
    MeshMaterial* Material(uint32_t index) const { return mesh->GetSubset(index); }

    TestRenderSys render;  // before the mesh, so that it gets device buffers
    CMeshResource* mesh = nullptr;
    CHierarchyResource* hierarchy = nullptr;
};

TEST_F(Models, SubsetRenderStatesFromFlags) {
    struct Case {
        uint32_t flags;
        int32_t queue;
        RenderBlendFactor dst;
        RenderCompareFunc alpha;
        uint32_t bias;
        // In these rows opaque subsets go to queue 0, blended ones to 2, and blending together
        // with an alpha test to 1. The last-queue flag gives 3 even with an alpha test. Without a
        // blend flag the destination factor is zero.
        RenderCullMode cull;
    } cases[] = {
        {MMF_ALPHABLEND, 2, RBF_INVSRCALPHA, RCF_ALWAYS, 0, RCM_CCW},
        {MMF_ADDITIVE | MMF_DEPTHBIAS, 2, RBF_ONE, RCF_ALWAYS, 1, RCM_CCW},
        {MMF_ALPHABLEND | MMF_ALPHATEST, 1, RBF_INVSRCALPHA, RCF_GREATER, 0, RCM_CCW},
        {MMF_ALPHATEST | MMF_LASTQUEUE | MMF_NOCULL, 3, RBF_ZERO, RCF_GREATER, 0, RCM_NONE},
        {MMF_NOCULL, 0, RBF_ZERO, RCF_ALWAYS, 0, RCM_NONE},
    };
    for (const Case& c : cases) {
        // A new node for each case, so no state carries over from the row before.
        struct Node : IRenderable {
            void Draw() override {}
        } node;
        SetSubsetRenderStates(node, c.flags);
        EXPECT_EQ(node.m_nQueueIndex, c.queue) << c.flags;
        EXPECT_EQ(node.m_eBlendDst, c.dst) << c.flags;
        EXPECT_EQ(node.m_eAlphaFunc, c.alpha) << c.flags;
        EXPECT_EQ(node.m_nDepthBias, c.bias) << c.flags;
        EXPECT_EQ(node.m_eCullMode, c.cull) << c.flags;
    }
}

TEST_F(Models, OverridesOfOneInstanceLeaveTheSharedMaterialAlone) {
    CModelNode tinted(mesh, hierarchy), plain(mesh, hierarchy);
    // The fixture's reference plus one for each of the two models.
    EXPECT_EQ(mesh->m_nRefCount, 3);
    tinted.SetColour(0xFF102030);
    tinted.SetSubsetTexAnim(0, 20, 0);
    EXPECT_EQ(Material(0)->m_nFlags, 0u);  // nothing changes until the model draws
    tinted.ApplyOverrides();
    // The tint and the scroll set their flags together in the one shared material.
    // RestoreOverrides has to follow before another instance draws, or that one would show them
    // too.
    EXPECT_EQ(Material(0)->m_nFlags, uint32_t(MMF_FACTOR_ADDSMOOTH | MMF_TEXTRANSFORM));
    EXPECT_EQ(Material(0)->m_nFactorAddSmooth, 0xFF102030u);
    tinted.RestoreOverrides();
    EXPECT_EQ(Material(0)->m_nFlags, 0u);
    EXPECT_EQ(Material(1)->m_nFlags, uint32_t(MMF_ALPHABLEND));
    EXPECT_EQ(Material(0)->m_nFactorAddSmooth, 0u);
    EXPECT_EQ(plain.GetOverrideCount(), 0u);
    tinted.ClearColour();
    // Clearing the colour drops the tint; the scroll on material 0 stays.
    EXPECT_EQ(tinted.GetOverrideCount(), 1u);
    EXPECT_EQ(tinted.GetOverride(0)->GetKind(), uint32_t(MOK_SCROLL));
}

TEST_F(Models, SwapScrollAnimationAndExpiry) {
    CModelNode model(mesh, hierarchy);
    // Texture handles here are plain numbers to compare. Nothing is drawn, so they are not bound.
    Material(0)->m_hTexture = 7;
    model.SetTexture(11);
    model.SetTexture(12);  // one swap, the second texture
    ASSERT_EQ(model.GetOverrideCount(), 1u);
    model.ApplyOverrides();
    EXPECT_EQ(Material(0)->m_hTexture, 12u);
    model.RestoreOverrides();
    EXPECT_EQ(Material(0)->m_hTexture, 7u);

    model.SetSubsetTexAnim(1, 20, -20);
    auto* scroll = static_cast<TextureScrollOverride*>(model.FindOverride(Material(1), MOK_SCROLL));
    ASSERT_NE(scroll, nullptr);
    // At a speed of 20, an update of 1000 moves the offset by 20, which wraps to 4; the negative
    // direction mirrors that to -4.
    scroll->Update(1000);
    EXPECT_FLOAT_EQ(scroll->m_fOffsetU, 4);  // 20 wraps to 4
    EXPECT_FLOAT_EQ(scroll->m_fOffsetV, -4);
    model.SetSubsetTexAnim(1, 1, 1);  // new speeds, offsets kept
    // The old pointer is read again, which relies on the second call changing the existing
    // override in place. The animation below relies on the same.
    EXPECT_FLOAT_EQ(scroll->m_fOffsetU, 4);

    MeshTexAnim once{{21, 22, 23}, 0, false};
    model.SetMaterialAnim(0, &once);
    auto* anim = static_cast<MaterialAnimOverride*>(model.FindOverride(Material(0), MOK_ANIM));
    ASSERT_NE(anim, nullptr);
    std::vector<uint32_t> shown;
    // Five draws, at 100 to 500. Restore follows each one, so the material shows its own texture 7
    // between draws. Without looping, the last frame 23 stays.
    for (uint32_t t = 100; t < 600; t += 100) {
        anim->ApplyAt(t);
        shown.push_back(Material(0)->m_hTexture);
        anim->Restore();
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{21, 21, 22, 23, 23}));  // the first draw only notes the time
    EXPECT_EQ(Material(0)->m_hTexture, 7u);
    MeshTexAnim looping{{31, 32}, 50, true};
    model.SetMaterialAnim(0, &looping);  // replaces the animation of the same material
    shown.clear();
    // Steps of 60 are longer than the interval of 50, so the frame changes from one draw to the
    // next and 32 is followed by 31 again.
    for (uint32_t t = 1000; t < 1300; t += 60) {
        anim->ApplyAt(t);
        shown.push_back(Material(0)->m_hTexture);
        anim->Restore();
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{31, 32, 31, 32, 31}));

    model.SetColour(0xFF000000);
    model.RemoveExpiredOverrides();
    uint32_t kinds = 0;
    // Collects the kinds as bits, so the order of the list does not matter. The texture swap from
    // the start is no longer among them.
    for (uint32_t k = 0; k < model.GetOverrideCount(); ++k) kinds |= 1u << model.GetOverride(k)->GetKind();
    EXPECT_EQ(kinds, (1u << MOK_SCROLL) | (1u << MOK_ANIM) | (1u << MOK_COLOUR));
}

// Each material draws with its own texture offset and tint switched on, and the shared material
// is as before once the model has drawn.
TEST_F(Models, OffsetAndTintHoldForTheirMaterialWhileTheModelDraws) {
    CModelNode model(mesh, hierarchy);
    D3DXMATRIX identity = IdentityMatrix();
    hierarchy->UpdateBones(&identity);
    model.SetSubsetTexOffset(0, 0.25f, 0.5f);
    model.SetSubsetTint(0, 0x80102030);
    model.SetSubsetTexOffset(1, 0.75f, 0);
    model.SetSubsetTint(1, 0xFF405060);
    model.SetSubsetTint(1, 0xFF706050);  // one tint per material, the last colour
    model.SetSubsetTexOffset(5, 1, 1);    // no such material: nothing
    // An offset and a tint for each of two materials. The second tint on material 1 replaced the
    // first, and the call for material 5 added nothing.
    EXPECT_EQ(model.GetOverrideCount(), 4u);
    EXPECT_EQ(Material(0)->m_nFlags, 0u);

    // Notes the device state at each draw. Reading it afterwards would be too late, because the
    // overrides are undone by then.
    DrawRecorder recorder(render.Device());
    model.Draw();         // the opaque material 0
    model.UpdateNodes();  // the blended material 1
    ASSERT_EQ(recorder.draws.size(), 2u);
    struct Row {
        float u, v;
        uint32_t tint;
    } rows[] = {{0.25f, 0.5f, 0x80102030}, {0.75f, 0, 0xFF706050}};
    for (size_t k = 0; k < 2; ++k) {
        const RecordedDraw& d = recorder.draws[k];
        EXPECT_EQ(d.textureTransformFlags, uint32_t(D3DTTFF_COUNT2)) << k;
        EXPECT_EQ(d.texture0._31, rows[k].u) << k;
        EXPECT_EQ(d.texture0._32, rows[k].v) << k;
        EXPECT_EQ(d.textureFactor, rows[k].tint) << k;
        EXPECT_EQ(d.alphaArg2, uint32_t(D3DTA_TFACTOR)) << k;
        // Also holds for the opaque material 0, since the tint itself turns blending on.
        EXPECT_EQ(d.alphaBlend, 1u) << k;
    }
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(Material(k)->m_nFlags & (MMF_TEXTRANSFORM | MMF_FACTOR_ALPHA), 0u) << k;
        EXPECT_EQ(Material(k)->m_fOffsetU, 0) << k;
        EXPECT_EQ(Material(k)->m_nFactorAlpha, 0u) << k;
    }
    uint32_t flags = 0;
    render.Device()->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
    EXPECT_EQ(flags, uint32_t(D3DTTFF_DISABLE));
}

TEST_F(Models, CollectQueuesVisibleModelsWithDepthKeys) {
    CSceneMgr scene;
    CCameraMgr cameras;
    CCamera eye;
    eye.InitLookAt(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0));
    // The largest 32-bit duration, so that the camera does not run out during the test.
    eye.m_nDuration = 0xFFFFFFFF;
    cameras.ChangeCamera(&eye);
    cameras.Update();
    CModelNode model(mesh, hierarchy);
    D3DXMATRIX identity = IdentityMatrix();
    hierarchy->UpdateBones(&identity);
    // Only the blended material gets a node of its own; the model draws the opaque one itself from
    // queue 0.
    ASSERT_EQ(model.GetSubsetNodeCount(), 1u);
    model.Collect();
    ASSERT_EQ(scene.GetQueue(0).size(), 1u);
    ASSERT_EQ(scene.GetQueue(2).size(), 1u);
    // The key is the squared distance: from z = -10 to z = 3 is 13, so 169.
    EXPECT_FLOAT_EQ(model.GetSubsetNode(0)->m_fSortKey, 13 * 13);  // centre (0, 0, 3), eye at z = -10
    DeviceStats before = render.Device()->GetStats();
    scene.GetQueue(0)[0]->Draw();
    scene.GetQueue(2)[0]->Draw();
    EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls + 2);
    model.m_bEnabled = 0;
    model.Collect();
    // Still the entry from the first Collect. The disabled model adds none, and Collect does not
    // empty the queue.
    EXPECT_EQ(scene.GetQueue(0).size(), 1u);
}

TEST_F(Models, AnOctreeModelOutOfViewDrawsNothing) {
    CSceneMgr scene;
    CCameraMgr cameras;
    CCamera eye;
    eye.InitLookAt(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, -20));  // looking away
    eye.m_nDuration = 0xFFFFFFFF;
    cameras.ChangeCamera(&eye);
    cameras.Update();
    MshPart part = TrianglePart(1);
    part.kind = 2;
    part.leafTriangles = {0};
    MshOctreeNode root;
    root.high = D3DXVECTOR3(1, 1, 1);
    root.leafCount = 1;
    part.nodes = {root};
    CMeshResource* octree = Parse<CMeshResource>(WriteMeshFile({part}));
    {
        CModelNode model(octree, hierarchy);
        model.Collect();
        EXPECT_EQ(scene.GetQueue(0).size(), 1u);  // an octree part always reports itself visible
        // Collect rewrites the subset's counts from the visible leaves, so with none in view they
        // drop to 0 and Draw has nothing to submit.
        EXPECT_EQ(octree->GetPart(0)->m_subsets[0].m_nFaceCount, 0u);
        EXPECT_EQ(octree->GetPart(0)->m_subsets[0].m_nVertexCount, 0u);
        DeviceStats before = render.Device()->GetStats();
        model.Draw();  // nothing visible: nothing drawn
        EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls);
        // Turns the camera towards the model. The new target takes effect with the camera update,
        // and the counts with the Collect after it.
        eye.m_atKeys[0] = D3DXVECTOR3(0, 0, 0);
        cameras.Update();
        model.Collect();
        EXPECT_EQ(octree->GetPart(0)->m_subsets[0].m_nFaceCount, 1u);
        model.Draw();
        EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls + 1);
    }
    delete octree;
}

// Leaves are gathered in child order: the triangles of the first child's leaf come first.
TEST_F(Models, AnOctreeGathersItsLeavesInChildOrder) {
    CSceneMgr scene;
    CCameraMgr cameras;
    CCamera eye;
    eye.InitLookAt(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0));
    eye.m_nDuration = 0xFFFFFFFF;
    cameras.ChangeCamera(&eye);
    cameras.Update();
    MshPart part = TrianglePart(1);
    part.kind = 2;
    part.indices = {0, 1, 2, 2, 1, 0};
    part.subsets = {{0, 0, 2, 0, 3, {0}}};
    // The first child's leaf holds entry 0, which is triangle 1 with indices 2, 1, 0. The second
    // child's leaf holds entry 1, which is triangle 0 with 0, 1, 2. The result is thus the reverse
    // of the file's triangle order.
    part.leafTriangles = {1, 0};
    MshOctreeNode root, first, second;
    // Equal boxes, so that all the nodes are in view together and only the order is tested.
    for (MshOctreeNode* node : {&root, &first, &second}) node->high = D3DXVECTOR3(1, 1, 1);
    root.children[0] = 1;
    root.children[1] = 2;
    first.leafCount = 1;
    second.firstLeaf = 1;
    second.leafCount = 1;
    part.nodes = {root, first, second};
    CMeshResource* octree = Parse<CMeshResource>(WriteMeshFile({part}));
    {
        CModelNode model(octree, hierarchy);
        model.Collect();
        const std::vector<uint8_t>& bytes = octree->GetPart(0)->m_indexData;
        std::vector<uint16_t> indices(bytes.size() / 2);
        std::memcpy(indices.data(), bytes.data(), indices.size() * 2);
        EXPECT_EQ(indices, (std::vector<uint16_t>{2, 1, 0, 0, 1, 2}));
    }
    delete octree;
}

TEST_F(Models, EntitiesAnimateAndPoseTheirBones) {
    CSceneMgr scene;
    CHierarchyResource* skeleton = Parse<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(2)));
    MotTrack slide;
    slide.bone = 1;
    slide.translations = {{D3DXVECTOR3(0, 0, 0), 0}, {D3DXVECTOR3(0, 30, 0), 30}};
    // The test keeps the motion, which outlives the entity because ClearScene runs before the
    // function ends.
    std::unique_ptr<CMotionResource> motion(Parse<CMotionResource>(WriteMotionFile({slide}, 30)));
    CEntityNode* entity = CreateEntityNode(mesh, skeleton, 0);
    scene.GetRoot()->AttachChild(entity);
    entity->SetPositionXYZ(5, 0, 0);
    entity->PlayMotion(motion.get(), false, false, 0, 0);
    EXPECT_EQ(entity->GetAnimPlayer()->m_bLoop, 0u);
    scene.Update();
    EXPECT_EQ(entity->m_matWorld._41, 5);
    EXPECT_EQ(skeleton->GetBone(0).m_matWorld._41, 5);
    // The entity's x of 5 reaches bone 0 and, through the chain, bone 1. The track's first key is
    // zero, so it adds no y.
    EXPECT_EQ(skeleton->GetBone(1).m_matWorld._41, 5);  // the track replaces the bone's own offset
    EXPECT_EQ(skeleton->GetBone(1).m_matWorld._42, 0);
    scene.ClearScene();  // deletes the entity and its model
    // The entity held one reference to each resource. Back at 1, the skeleton is deleted here and
    // the mesh in TearDown.
    EXPECT_EQ(skeleton->m_nRefCount, 1);
    EXPECT_EQ(mesh->m_nRefCount, 1);
    delete skeleton;
}

}  // namespace
