/*
 * Exercises the scene graph from node transforms and child links to the draw queues and device
 * lights. Setters change a node's local values and CSceneMgr::Update carries them down from the
 * root into world values. Render gathers renderables and enabled lights from the tree, then draws
 * the queues with the effect passes around the blended one. Nodes add their renderables through
 * g_pSceneMgr, so that global has to be the manager being rendered. A parent deletes its children,
 * which is why attached nodes are created with new.
 */
#include "system/SceneMgr.h"
#include "system/SceneNode.h"

#include "platform/d3d9/D3D9.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace plat;

namespace {

TEST(SceneNodes, WorldTransformsFollowParentsUnlessFrozenOrDetached) {
    CSceneMgr mgr;
    auto* parent = new CSceneNode;
    auto* child = new CSceneNode;
    auto* grandchild = new CSceneNode;
    auto* detached = new CSceneNode;
    mgr.GetRoot()->AttachChild(parent);
    parent->AttachChild(child);
    child->AttachChild(grandchild);
    parent->AttachChild(detached);
    child->SetPositionXYZ(1, 0, 0);
    grandchild->SetPositionXYZ(0, 1, 0);
    detached->SetPositionXYZ(5, 5, 5);
    detached->m_bDetached = 1;
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved to (10, 0, -2).
    // The grandchild's y of 1 becomes 2 by the scale alone, as a turn about y leaves it unchanged.
    parent->SetScale(D3DXVECTOR3(2, 2, 2));
    parent->SetRotationXYZ(0, D3DX_PI / 2, 0);  // a quarter turn about y: x goes to -z
    parent->SetPositionXYZ(10, 0, 0);
    mgr.Update();
    EXPECT_NEAR(child->m_vWorldPosition.x, 10, 1e-5);
    EXPECT_NEAR(child->m_vWorldPosition.z, -2, 1e-5);
    EXPECT_NEAR(grandchild->m_vWorldPosition.y, 2, 1e-5);
    // A detached node ignores its parent's scale, rotation and position: its local position is its
    // world position.
    EXPECT_EQ(detached->m_vWorldPosition.x, 5);
    // Update clears the dirty flag, so a later update reaches this node only through its parent or
    // a new change.
    EXPECT_EQ(child->m_bDirty, 0u);

    // The child is clean, but its moved parent forces it.
    parent->SetPositionXYZ(20, 0, 0);
    mgr.Update();
    EXPECT_NEAR(child->m_vWorldPosition.x, 20, 1e-5);
    // A frozen node keeps its world values, yet a dirty frozen node still forces its children.
    child->m_bFrozen = 1;
    child->SetPositionXYZ(3, 0, 0);
    // Overwritten on purpose: y can only return to 2 if the update recomputes this node, although
    // nothing marked it dirty.
    grandchild->m_vWorldPosition = D3DXVECTOR3(0, 0, 0);
    mgr.Update();
    EXPECT_NEAR(child->m_vWorldPosition.x, 20, 1e-5);
    EXPECT_NEAR(grandchild->m_vWorldPosition.y, 2, 1e-5);

    D3DXMATRIX world;
    parent->GetWorldMatrix(&world);
    // Vectors are rows here: the first row is the x axis after the scale of 2 and the quarter
    // turn, (0, 0, -2), and the position is in the fourth row.
    EXPECT_NEAR(world._11, 0, 1e-5);
    EXPECT_NEAR(world._13, -2, 1e-5);
    EXPECT_EQ(world._41, 20);
    // A null output pointer has to be tolerated.
    parent->GetWorldMatrix(nullptr);
}

TEST(SceneNodes, LinksRemoveAndDelete) {
    CSceneNode root;
    auto* a = new CSceneNode;
    auto* b = new CSceneNode;
    auto* c = new CSceneNode;
    root.AttachChild(a);
    root.AttachChild(b);
    root.AttachChild(c);
    CSceneNode stranger;
    // Removing a node that is not a child returns null and leaves the list as it was.
    EXPECT_EQ(root.RemoveChild(&stranger), nullptr);
    EXPECT_EQ(root.m_pFirstChild, a);
    // RemoveChild returns the previous sibling, here a. For the first child, which has none, it
    // returns the node that takes its place, so removing a gives c.
    EXPECT_EQ(root.RemoveChild(b), a);
    EXPECT_EQ(a->m_pNextSibling, c);
    EXPECT_EQ(root.RemoveChild(a), c);
    // Removed nodes no longer belong to the root, so the test deletes them itself.
    delete a;
    delete b;
    c->AttachChild(new CSceneNode);
    delete c;  // unlinks itself and deletes its child
    EXPECT_EQ(root.m_pFirstChild, nullptr);
    D3DXVECTOR3 out;
    float h = std::sqrt(0.5f);
    // With h = sin 45° = cos 45° this is a quarter turn about z, which takes x to y.
    QuatRotateVector(&out, D3DXVECTOR3(1, 0, 0), D3DXQUATERNION(0, 0, h, h));
    EXPECT_NEAR(out.y, 1, 1e-6);
}

// Records the order in which the queues draw it.
struct Probe : IRenderable {
    Probe(std::vector<std::string>* log, std::string name, int32_t queue, float key) : m_log(log), m_name(name) {
        m_nQueueIndex = queue;
        m_fSortKey = key;
    }
    void Draw() override { m_log->push_back(m_name); }
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Puts its probes into the queues whenever the manager collects the tree. It does not own them;
// they are locals of the test.
struct ProbeNode : CSceneNode {
    std::vector<Probe*> probes;
    void Collect() override {
        for (Probe* p : probes) g_pSceneMgr->AddRenderable(p);
    }
};

TEST(SceneQueues, SortedAndDrawnInTheirOrder) {
    TestRenderSys render;
    CSceneMgr mgr;
    mgr.ReserveQueues();
    std::vector<std::string> log;
    // Logs the effect passes in the same list as the draws, so their place between the queues is
    // checked too.
    mgr.m_effectPass = [&](int mode) { log.push_back("effects" + std::to_string(mode)); };
    Probe last(&log, "last", 3, 0), opaque(&log, "opaque", 0, 9), t3(&log, "tested3", 1, 3), t1(&log, "tested1", 1, 1),
        t2(&log, "tested2", 1, 2), b3(&log, "blend3", 2, 3), b1(&log, "blend1", 2, 1), b2(&log, "blend2", 2, 2),
        nan(&log, "blendNaN", 2, std::nanf(""));
    auto* node = new ProbeNode;
    // Added out of order, so the expected list cannot come from insertion order.
    node->probes = {&last, &opaque, &t3, &t1, &t2, &b3, &b1, &nan, &b2};
    mgr.GetRoot()->AttachChild(node);
    mgr.Render();
    // Queues are drawn from 0 to 3. Queue 1 is sorted by rising key (1, 2, 3) and queue 2 by
    // falling key (3, 2, 1), with the effect passes before and after it. NaN compares false with
    // every number, so the sort must give it a fixed place, which is first.
    EXPECT_EQ(log, (std::vector<std::string>{"opaque", "tested1", "tested2", "tested3", "effects1", "blendNaN", "blend3",
                                             "blend2", "blend1", "effects4", "last"}));
    log.clear();
    node->probes = {};
    mgr.Render();  // the effect passes run around an empty blended queue too
    EXPECT_EQ(log, (std::vector<std::string>{"effects1", "effects4"}));
    log.clear();
    // Disabling the manager stops the effect passes as well as the draws.
    mgr.m_bEnabled = 0;
    mgr.Render();
    EXPECT_TRUE(log.empty());
}

TEST(SceneLights, EightDeviceLightsAreSetOrSwitchedOff) {
    D3DCAPS9 caps = DefaultNullCaps();
    // Raised before the device is created, since the test uses light indices 8 and 9.
    caps.MaxActiveLights = 16;
    SetNullCaps(caps);
    {
        // The device and the scene live only in this block, so they are gone before the caps are
        // reset.
        TestRenderSys render;
        CSceneMgr mgr;
        for (uint32_t i = 0; i < 10; ++i) render.Device()->LightEnable(i, true);  // so "off" shows
        mgr.Render();
        for (uint32_t i = 0; i < 10; ++i) {
            bool on = true;
            render.Device()->GetLightEnable(i, &on);
            EXPECT_EQ(on, i >= 8) << i;  // zero lights switch 0-7 off and leave the rest
        }
        std::vector<CLightNode*> lights;
        for (int i = 0; i < 9; ++i) {
            auto* light = new CLightNode;
            light->SetDirection(-1, -1, 1);
            // The red value numbers each light, so reading 8 from device light 8 shows that the
            // ninth node attached landed there.
            light->m_cDiffuse[0] = float(i);
            mgr.GetRoot()->AttachChild(light);
        }
        mgr.Render();
        EXPECT_EQ(mgr.GetLights().size(), 9u);
        D3DLIGHT9 light;
        render.Device()->GetLight(8, &light);
        EXPECT_EQ(light.Diffuse.r, 8);
        EXPECT_EQ(light.Direction.x, -1);
        // All nine lights are on: eight is the number of slots always written, not an upper limit.
        for (uint32_t i = 0; i < 9; ++i) {
            bool on = false;
            render.Device()->GetLightEnable(i, &on);
            EXPECT_TRUE(on) << i;
        }
        // A disabled light is left out of the list.
        static_cast<CLightNode*>(mgr.GetRoot()->m_pFirstChild)->m_bEnabled = 0;
        mgr.Render();
        EXPECT_EQ(mgr.GetLights().size(), 8u);
    }
    ResetNullCaps();
}

}  // namespace
