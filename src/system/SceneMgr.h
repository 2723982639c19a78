// The scene manager: the tree of 3D nodes, updated and collected every frame into four render
// queues (opaque, alpha-tested nearest first, blended farthest first, last) and the lights.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CSceneNode;
class CLightNode;
class IRenderable;

class CSceneMgr {
public:
    static constexpr int QUEUE_COUNT = 4;
    static constexpr uint32_t MAX_DEVICE_LIGHTS = 8;

    CSceneMgr();
    ~CSceneMgr();
    CSceneMgr(const CSceneMgr&) = delete;
    CSceneMgr& operator=(const CSceneMgr&) = delete;

    void ReserveQueues();
    void Update();
    void Render();
    void ClearScene();
    void AddLight(CLightNode* light);
    void AddRenderable(IRenderable* renderable);

    CSceneNode* GetRoot() const { return m_pRoot; }
    const std::vector<IRenderable*>& GetQueue(int index) const { return m_queues[index]; }
    const std::vector<CLightNode*>& GetLights() const { return m_lights; }

    // The 3D effects drawn around the blended queue (render modes 1 before, 4 after); the effect
    // manager installs itself here.
    std::function<void(int mode)> m_effectPass;
    uint8_t m_bEnabled = 1;

private:
    CSceneNode* m_pRoot;
    std::vector<CLightNode*> m_lights;
    std::vector<IRenderable*> m_queues[QUEUE_COUNT];
};

extern CSceneMgr* g_pSceneMgr;
