/*
 * Drives the scene tree through a frame: Update refreshes the transforms, then Render gathers what
 * is to be drawn and draws it. During the gathering, nodes hand themselves in through AddLight and
 * AddRenderable, so those lists describe one Render only. The lists borrow their pointers, while
 * the tree under the root owns the nodes. Call Update before Render, or the nodes are drawn with
 * old world transforms.
 */
#include "system/SceneMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "system/SceneNode.h"

CSceneMgr* g_pSceneMgr = nullptr;

namespace {
// Keys from damaged model data may be NaN: they sort as the farthest so the order stays valid.
float SortKey(const IRenderable* renderable) {
    return std::isnan(renderable->m_fSortKey) ? std::numeric_limits<float>::infinity() : renderable->m_fSortKey;
}
}  // namespace

CSceneMgr::CSceneMgr() : m_pRoot(new CSceneNode) { g_pSceneMgr = this; }

CSceneMgr::~CSceneMgr() {
    delete m_pRoot;
    // A manager created later may have taken over the global, which must then stay.
    if (g_pSceneMgr == this) g_pSceneMgr = nullptr;
}

void CSceneMgr::ReserveQueues() {
    for (int q = 0; q < 3; ++q)
        if (m_queues[q].capacity() < 512) m_queues[q].reserve(512);
}

void CSceneMgr::Update() { m_pRoot->UpdateTransform(0); }

void CSceneMgr::ClearScene() { m_pRoot->DeleteChildren(); }

void CSceneMgr::AddLight(CLightNode* light) { m_lights.push_back(light); }

void CSceneMgr::AddRenderable(IRenderable* renderable) {
    int32_t queue = renderable->m_nQueueIndex;
    // An index outside the four queues draws with the opaque models rather than overrunning.
    m_queues[queue >= 0 && queue < QUEUE_COUNT ? queue : 0].push_back(renderable);
}

void CSceneMgr::Render() {
    if (!m_bEnabled) return;
    if (g_pRenderSys) g_pRenderSys->SetTextureWrap(0, RTW_WRAP);
    // The lists are emptied before the walk because it appends; otherwise last frame's entries
    // would be drawn again.
    m_lights.clear();
    for (auto& queue : m_queues) queue.clear();
    m_pRoot->CollectTree();
    if (g_pRenderSys) {
        for (uint32_t i = 0; i < m_lights.size(); ++i) {
            RenderLight light = m_lights[i]->GetRenderLight();
            g_pRenderSys->SetLight(i, &light);
        }
        // With 3 lights, slots 3 to 7 get null, which covers slots filled in an earlier frame.
        for (uint32_t i = static_cast<uint32_t>(m_lights.size()); i < MAX_DEVICE_LIGHTS; ++i)
            g_pRenderSys->SetLight(i, nullptr);
    }
    std::sort(m_queues[1].begin(), m_queues[1].end(),
              [](const IRenderable* a, const IRenderable* b) { return SortKey(a) < SortKey(b); });
    // Blending mixes with what is already drawn, so far items go first. A NaN key counts as
    // infinity: first here, last in queue 1.
    std::sort(m_queues[2].begin(), m_queues[2].end(),
              [](const IRenderable* a, const IRenderable* b) { return SortKey(a) > SortKey(b); });
    for (IRenderable* renderable : m_queues[0]) renderable->Draw();
    for (IRenderable* renderable : m_queues[1]) renderable->Draw();
    if (g_pRenderSys) {
        g_pRenderSys->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
        g_pRenderSys->SetAlphaTest(RCF_ALWAYS, 0);
    }
    if (m_effectPass) m_effectPass(1);
    // The effect pass is installed from outside and may have changed the wrap mode.
    if (g_pRenderSys) g_pRenderSys->SetTextureWrap(0, RTW_WRAP);
    for (IRenderable* renderable : m_queues[2]) renderable->Draw();
    if (m_effectPass) m_effectPass(4);
    for (IRenderable* renderable : m_queues[3]) renderable->Draw();
}
