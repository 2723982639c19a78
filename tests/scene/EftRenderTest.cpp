/*
 * Plays small hand-built effects and checks what the renderer does with them, mostly by comparing
 * the device's draw-call count before and after a pass. A test defines an effect under an id,
 * starts it through a C3DEft handle with a mode and sometimes an owner, camera or rectangle, and
 * steps the world once, since an element draws nothing before its first step. It then renders a
 * mode and checks the count, the recorded device state or an element's world matrix. The mesh
 * tests also write model files and load them through the manager before playing anything.
 */
#include "platform/d3d9/D3D9.h"
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "system/RenderSysD3D.h"
#include "system/PackTable.h"
#include "system/EntityNode.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/Sprite2D.h"
#include "system/UserSettings.h"

#include "DrawRecorder.h"
#include "EftFixture.h"
#include "EftWriter.h"
#include "GameFolder.h"
#include "ModelWriter.h"
#include "Render2DEnv.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// An owner for effects to follow. Its Draw is empty, so a model adds nothing to the draw counts
// and each counted call comes from an effect.
class EftTestModel : public IRenderable {
public:
    void Draw() override {}
};

// Members are built in declaration order and destroyed in reverse, so the render system exists
// before the effect world and outlives it. The destructor body resets the pack while all of them
// are still alive.
class EftRender : public ::testing::Test {
protected:
    EftRender() { m_world.Define(ID, *DefOf({QuadTemplate(50)})); }
    ~EftRender() override { ResetPack(); }
    uint64_t Draws() { return m_render.Device()->GetStats().drawCalls; }
    // Draw calls that one pass makes.
    uint64_t Pass(int32_t mode, const IRenderable* object) {
        // The device's counter keeps running, so a pass is measured as a difference. Earlier
        // passes in the same test then do not disturb the result.
        const uint64_t before = Draws();
        m_world.Mgr().Render(mode, object);
        return Draws() - before;
    }

    static constexpr int32_t ID = 7;
    CUserSettings m_settings;
    TestRenderSys m_render;
    EffectWorld m_world;
};

TEST_F(EftRender, EachPassDrawsItsModeAndOwner) {
    // Declared before the handles, so the models outlive the handles that were given their
    // addresses.
    EftTestModel a, b;
    C3DEft handles[8];
    handles[0].Play(ID, 2, 0);
    handles[1].Play(ID, 2, 1);
    handles[2].Play(ID, 2, 2);
    handles[3].Play(ID, 2, 3, 0, nullptr, nullptr, &a);
    handles[4].Play(ID, 2, 3, 0, nullptr, nullptr, &b);
    handles[5].Play(ID, 2, 4);
    handles[6].Play(ID, 2, 5, 0, nullptr, nullptr, &a);
    handles[7].Play(ID, 2, 5);  // mode 5 without a follow object is never drawn
    // Nothing is drawn before an element's first step.
    EXPECT_EQ(Pass(0, nullptr), 0u);
    m_world.Ticks(1);
    struct Row {
        int32_t mode;
        const IRenderable* object;
        uint64_t draws;
    };
    // Mode 3 draws only for the matching owner: &a and &b each find one effect, and null finds
    // none. Mode 5 ignores the object passed in: the one draw is handles[6], which follows a, and
    // it appears for null and for &b alike. handles[7] would make that 2 if a missing follow
    // object were accepted.
    const Row rows[] = {{0, nullptr, 1}, {1, nullptr, 1}, {2, nullptr, 1}, {3, &a, 1}, {3, &b, 1},
                        {3, nullptr, 0}, {4, nullptr, 1}, {5, nullptr, 1}, {5, &b, 1}};
    for (const Row& row : rows) EXPECT_EQ(Pass(row.mode, row.object), row.draws) << row.mode;
}

TEST_F(EftRender, RingsInvisibleAndUntexturedElements) {
    C3DEftElement ring = QuadTemplate(50);
    ring.m_nFlags |= EFT_RING;
    ring.m_nRingSegments = 2;  // drawn with 3
    C3DEftElement hidden = QuadTemplate(50);
    hidden.m_nFlags |= EFT_INVISIBLE;
    C3DEftElement bare = QuadTemplate(50);
    bare.m_nFlags = 0;  // no kind: steps, never drawn
    C3DEftElement mesh = QuadTemplate(50);
    mesh.m_nFlags |= EFT_MESH;
    mesh.m_nMesh = 250;  // outside the mesh table: nothing to draw
    C3DEftElement unlisted = QuadTemplate(50);
    unlisted.m_texIndex[0] = 999;  // outside the texture table: drawn untextured
    m_world.Define(9, *DefOf({ring, hidden, bare, mesh, unlisted}));
    C3DEft eft;
    eft.Play(9, 2, 0);
    m_world.Ticks(1);
    // The total covers the whole definition. The bare and mesh elements add nothing to it, so a
    // change in how either of them is skipped shows up here as a number other than 4.
    EXPECT_EQ(Pass(0, nullptr), 4u);
}

TEST_F(EftRender, OwnCameraAndViewportAreRestoredAfterEachElement) {
    plat::D3DXMATRIX view, projection;
    plat::D3DXMatrixTranslation(&view, 0, 0, 10);
    plat::D3DXMatrixScaling(&projection, 2, 2, 2);
    C3DEft own;
    // This effect brings its own view and projection, with 1 as the fourth argument where effects
    // without a camera leave it out or pass 0.
    own.Play(ID, 2, 0, 1, &view, &projection, nullptr);
    own.SetViewport(100, 50, 300, 250);
    C3DEftElement billboard = QuadTemplate(50);
    billboard.m_nFlags |= EFT_BILLBOARD;
    billboard.m_fDepthOffset = -10;
    m_world.Define(8, *DefOf({billboard}));
    C3DEft plain;
    plain.Play(8, 2, 0);
    m_world.Ticks(1);

    plat::CD3DDevice* device = m_render.Device();
    plat::D3DXMATRIX frameView;
    // The frame's view has 3 in _43 and the effect's own view has 10, so the value read back after
    // the pass tells which of the two was left on the device.
    plat::D3DXMatrixTranslation(&frameView, 1, 2, 3);
    device->SetTransform(plat::D3DTS_VIEW, &frameView);
    EXPECT_EQ(Pass(0, nullptr), 2u);
    plat::D3DMATRIX after;
    device->GetTransform(plat::D3DTS_VIEW, &after);
    EXPECT_FLOAT_EQ(after._43, 3);
    plat::D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    // The effect's rectangle starts at x = 100, so X = 0 with 800 x 600 shows that the full screen
    // is back once the pass ends.
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
}

TEST_F(EftRender, TheSceneManagerDrawsModesOneAndFourAroundItsBlendedQueue) {
    CSceneMgr scene;
    m_world.Mgr().LoadAll();  // hooks the pass; no lists here, so no effect file loads
    // Defined again after LoadAll, so the test does not depend on the fixture's definition
    // surviving the load.
    m_world.Define(ID, *DefOf({QuadTemplate(50)}));
    C3DEft before, after, other;
    before.Play(ID, 2, 1);
    after.Play(ID, 2, 4);
    other.Play(ID, 2, 0);
    m_world.Ticks(1);
    const uint64_t start = Draws();
    scene.Render();
    // One draw each for modes 1 and 4. The mode 0 effect is alive and stepped too, and would raise
    // the count to 3 if the scene's render included that mode.
    EXPECT_EQ(Draws() - start, 2u);
}

TEST_F(EftRender, BillboardsAreSquaresFacingTheCamera) {
    C3DEftElement billboard = QuadTemplate(50);
    billboard.m_nFlags |= EFT_BILLBOARD;
    // The sides differ on purpose: a billboard takes its x size for both, so the checks below
    // expect 2 x 2 and the 5 must not appear.
    billboard.m_vSize = plat::D3DXVECTOR3(2, 5, 1);
    billboard.m_vPosition = plat::D3DXVECTOR3(3, 0, 0);
    C3DEftElement nearer = billboard;
    nearer.m_fDepthOffset = -10;
    m_world.Define(9, *DefOf({billboard, nearer}));
    // A camera of the effect's own at (0, 0, -100) looking down +z after a turn of 90 degrees
    // about y: it looks along +x.
    plat::D3DXMATRIX view;
    // The eye sits on the negative x axis and looks at the origin, so a quad facing it lies in a
    // plane of constant x, and moving toward it lowers x.
    const plat::D3DXVECTOR3 eye(-100, 0, 0), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    C3DEft eft;
    // The view matrix fills the projection argument as well. The test reads world matrices and
    // never renders, so the projection does not affect its checks.
    eft.Play(9, 2, 0, 1, &view, &view, nullptr);
    m_world.Ticks(1);
    const auto live = m_world.Mgr().GetLiveElements();
    ASSERT_EQ(live.size(), 2u);
    // The quad's local corners lie at -0.5 and 0.5, so the distance between two transformed
    // corners is the size in the world.
    auto corner = [](const plat::D3DXMATRIX& world, float x, float y) {
        plat::D3DXVECTOR3 p(x, y, 0), out;
        plat::D3DXVec3TransformCoord(&out, &p, &world);
        return out;
    };
    const plat::D3DXMATRIX world = live[0]->QuadWorld();
    const plat::D3DXVECTOR3 low = corner(world, -0.5f, -0.5f), high = corner(world, 0.5f, 0.5f);
    // 2 x 2 in the plane facing the camera (constant x), centred on the element.
    EXPECT_NEAR(low.x, 3, 1e-4);
    EXPECT_NEAR(high.x, 3, 1e-4);
    EXPECT_NEAR(high.y - low.y, 2, 1e-4);
    // The camera's right-hand direction here is -z, so the difference may be negative; only its
    // length matters.
    EXPECT_NEAR(std::fabs(high.z - low.z), 2, 1e-4);
    // The depth offset moves it along the view direction, toward the camera.
    EXPECT_NEAR(live[1]->QuadWorld()._41, 3 - 10, 1e-4);
}

// A model view of the interface draws the model's own effects (mode 3), then those of the
// interface pass (mode 5), right after the model.
TEST(EftModelViews, DrawTheModelsEffectsThenTheInterfaceOnes) {
    Render2DEnv env;
    EffectWorld world;
    world.Define(7, *DefOf({QuadTemplate(50)}));
    EftTestModel shown, other;
    C3DEft mine, foreign, pass, scene;
    mine.Play(7, 2, 3, 0, nullptr, nullptr, &shown);
    foreign.Play(7, 2, 3, 0, nullptr, nullptr, &other);
    pass.Play(7, 2, 5, 0, nullptr, nullptr, &other);
    scene.Play(7, 2, 0);
    world.Ticks(1);
    env.Batch().SetQueued(0);
    CSprite2D sprite;
    IRenderable* models[1] = {&shown};
    const uint64_t before = env.Draws();
    sprite.DrawModels(plat::RECT{0, 0, 800, 600}, models, 1, 0, 0);
    // The two draws are mine, whose owner is the model shown, and pass, since mode 5 does not
    // compare owners. foreign belongs to another model and scene is mode 0, so neither counts.
    EXPECT_EQ(env.Draws() - before, 2u);
}

// An effect with a rectangle of its own draws in it; the next effect draws full-screen again.
TEST(EftViewports, ARectangleHoldsForItsOwnElementsOnly) {
    Render2DEnv env;
    CUserSettings settings;
    EffectWorld world;
    world.Define(7, *DefOf({QuadTemplate(50)}));
    C3DEft boxed, plain;
    boxed.Play(7, 2, 0);
    boxed.SetViewport(100, 50, 300, 250);
    plain.Play(7, 2, 0);
    world.Ticks(1);
    // Calls made during setup and the step are dropped, so the list holds only what the pass
    // itself sends.
    env.Sys().calls.clear();
    const uint64_t before = env.Draws();
    world.Mgr().Render(0, nullptr);
    ASSERT_EQ(env.Draws() - before, 2u);
    std::vector<RenderCall> viewports;
    for (const RenderCall& call : env.Sys().calls)
        if (call.kind == RenderCall::Viewport) viewports.push_back(call);
    // Exactly two changes: one into the rectangle and one back out. The second effect has no
    // rectangle and causes no further call.
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0].drawsBefore, before);
    EXPECT_EQ(viewports[0].viewport.X, 100u);
    EXPECT_EQ(viewports[0].viewport.Y, 50u);
    // SetViewport takes edges, not sizes: 300 - 100 gives the width of 200, and 250 - 50 gives the
    // height of 200.
    EXPECT_EQ(viewports[0].viewport.Width, 200u);
    EXPECT_EQ(viewports[0].viewport.Height, 200u);
    // Back to the whole screen before the second effect draws.
    EXPECT_EQ(viewports[1].drawsBefore, before + 1);
    EXPECT_EQ(viewports[1].viewport.X, 0u);
    EXPECT_EQ(viewports[1].viewport.Width, 800u);
    EXPECT_EQ(viewports[1].viewport.Height, 600u);
}

// A mesh element draws the model of its list line, placed at the element.
TEST(EftMeshes, AMeshElementDrawsItsListedModel) {
    GameFolder folder;
    CRuntimeLog log;
    CUserSettings settings;
    TestRenderSys render;
    CResourceMgr resources;
    // No files are written for "missing", yet it keeps its place in the table with a null entity.
    // That is why "cone" is mesh 1, the number the element uses below.
    folder.WriteFile("Datas/3DEft/xmesh/list.txt", WriteEftList({"missing", "cone"}));
    folder.WriteFile("Datas/3DEft/generic/list.txt", WriteEftList({}));
    folder.WriteFile("Datas/3DEft/cone.msh", WriteMeshFile({TrianglePart(0)}));
    folder.WriteFile("Datas/3DEft/cone.hrc", WriteHierarchyFile(ChainSkeleton(1)));
    {
        EffectWorld world;
        world.Mgr().LoadAll();
        ASSERT_EQ(world.Mgr().GetLib().GetMeshCount(), 2);
        EXPECT_EQ(world.Mgr().GetLib().GetMesh(0)->entity, nullptr);
        ASSERT_NE(world.Mgr().GetLib().GetMesh(1)->entity, nullptr);
        C3DEftElement mesh = QuadTemplate(50);
        // Assigned rather than added with |=, so none of the template's own flags remain.
        mesh.m_nFlags = EFT_TWO_POINT | EFT_MESH;
        mesh.m_nMesh = 1;
        mesh.m_vPosition = plat::D3DXVECTOR3(4, 0, 0);
        world.Define(7, *DefOf({mesh}));
        C3DEft eft;
        eft.Play(7, 2, 0);
        world.Ticks(1);
        const uint64_t before = render.Device()->GetStats().drawCalls;
        world.Mgr().Render(0, nullptr);
        EXPECT_GT(render.Device()->GetStats().drawCalls, before);
        EXPECT_FLOAT_EQ(world.Mgr().GetLib().GetMesh(1)->entity->m_matWorld._41, 4);
        // Releasing empties the entry but keeps it in the table, so GetMesh(1) can still be read
        // afterwards. The resource manager is released only after the effect world is gone.
        world.Mgr().ReleaseAll();
        EXPECT_EQ(world.Mgr().GetLib().GetMesh(1)->entity, nullptr);
    }
    resources.ReleaseAll();
    ResetPack();
}

// Every subset of a mesh element's model draws scrolled to the current frame's corner and tinted
// with colour 1; the entity keeps the element's world matrix, and the stage is put back after.
TEST(EftMeshes, EverySubsetTakesTheFrameOffsetAndTheTint) {
    GameFolder folder;
    CRuntimeLog log;
    CUserSettings settings;
    TestRenderSys render;
    CResourceMgr resources;
    MshPart part = TrianglePart(0);
    // Six indices make two triangles over the same three vertices, the second wound the other way.
    // Each subset takes one triangle and has its own material, which gives the two draws expected
    // below.
    part.indices = {0, 1, 2, 0, 2, 1};
    part.materials.resize(2);
    part.subsets = {{0, 0, 1, 0, 3, {0}}, {1, 1, 1, 0, 3, {0}}};
    part.points = {plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR3(0, 0, 0)};
    folder.WriteFile("Datas/3DEft/xmesh/list.txt", WriteEftList({"pair"}));
    folder.WriteFile("Datas/3DEft/generic/list.txt", WriteEftList({}));
    folder.WriteFile("Datas/3DEft/pair.msh", WriteMeshFile({part}));
    folder.WriteFile("Datas/3DEft/pair.hrc", WriteHierarchyFile(ChainSkeleton(1)));
    {
        EffectWorld world;
        world.Mgr().LoadAll();
        const C3DEftMesh* entry = world.Mgr().GetLib().GetMesh(0);
        ASSERT_NE(entry->entity, nullptr);
        C3DEftElement mesh = QuadTemplate(50);
        mesh.m_nFlags = EFT_TWO_POINT | EFT_MESH;
        mesh.m_nBlend = 0;
        mesh.m_nFrameCount = 0;
        // The corner of frame 0. Two-component texture coordinates are transformed as (u, v, 1),
        // so the offset lands in the third row of the matrix: 0.25 in _31 and 0.5 in _32.
        mesh.m_texRect[0][0] = 0.25f;
        mesh.m_texRect[0][1] = 0.5f;
        // Curves 2, 3 and 4 drive red, green and blue. Their constant values 0x40, 0x80 and 0xC0,
        // with full alpha, make the colour 0xFF4080C0.
        mesh.m_curves[2] = Curve(0, 0, 480, 0, 0, 0x40);
        mesh.m_curves[3] = Curve(0, 0, 480, 0, 0, 0x80);
        mesh.m_curves[4] = Curve(0, 0, 480, 0, 0, 0xC0);
        mesh.m_vPosition = plat::D3DXVECTOR3(4, 0, 0);
        world.Define(7, *DefOf({mesh}));
        C3DEft eft;
        eft.Play(7, 2, 0);
        world.Ticks(1);
        // Checked before drawing, so a wrong curve result is not mistaken for a wrong tint in the
        // draws.
        ASSERT_EQ(world.Mgr().GetLiveElements()[0]->m_nColor1, 0xFF4080C0u);

        DrawRecorder recorder(render.Device());
        world.Mgr().Render(0, nullptr);
        ASSERT_EQ(recorder.draws.size(), 2u);
        for (const RecordedDraw& d : recorder.draws) {
            EXPECT_EQ(d.textureTransformFlags, uint32_t(plat::D3DTTFF_COUNT2));
            EXPECT_EQ(d.texture0._31, 0.25f);
            EXPECT_EQ(d.texture0._32, 0.5f);
            EXPECT_EQ(d.textureFactor, 0xFF4080C0u);
            EXPECT_EQ(d.colorArg2, uint32_t(plat::D3DTA_TFACTOR));
            EXPECT_EQ(d.alphaArg2, uint32_t(plat::D3DTA_TFACTOR));
            // Additive, as the element asks.
            EXPECT_EQ(d.alphaBlend, 1u);
            EXPECT_EQ(d.srcBlend, uint32_t(plat::D3DBLEND_SRCALPHA));
            EXPECT_EQ(d.destBlend, uint32_t(plat::D3DBLEND_ONE));
            EXPECT_FLOAT_EQ(d.world._41, 4);
        }
        EXPECT_EQ(entry->entity->m_bFrozen, 1u);
        EXPECT_EQ(entry->entity->m_bHeld, 1u);
        // The scene transform of the entity does not take its world matrix back.
        entry->entity->m_bDirty = 1;
        entry->entity->Update();
        EXPECT_FLOAT_EQ(entry->entity->m_matWorld._41, 4);
        // Afterwards: no texture transform, no factor, and the shared materials as they were.
        uint32_t flags = 1, factor = 1;
        render.Device()->GetTextureStageState(0, plat::D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
        render.Device()->GetRenderState(plat::D3DRS_TEXTUREFACTOR, &factor);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(factor, 0u);
        // The subsets belong to the loaded mesh, not to the element, so a flag or factor left on
        // them would carry over to later draws of the same model.
        for (uint32_t k = 0; k < 2; ++k) {
            EXPECT_EQ(entry->mesh->GetSubset(k)->m_nFlags, 0u);
            EXPECT_EQ(entry->mesh->GetSubset(k)->m_nFactorAlpha, 0u);
        }
        world.Mgr().ReleaseAll();
    }
    resources.ReleaseAll();
    ResetPack();
}
