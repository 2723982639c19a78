// The 3D effect manager: owns every running effect. It loads the effect library once, starts an
// effect for a handle, advances all live elements in fixed 20 ms steps and draws them in the
// render pass that each effect's render mode names.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "scene/3DEftElement.h"
#include "scene/3DEftLib.h"

class IRenderable;

// One started effect that still runs.
struct C3DEftRecord {
    plat::D3DXMATRIX m_matWorld;
    plat::D3DXVECTOR3 m_vPosition{0, 0, 0};
    plat::D3DXVECTOR3 m_vRotation{0, 0, 0};  // degrees
    plat::D3DXVECTOR3 m_vScale{1, 1, 1};
    int32_t m_nIndex = 0;
    uint8_t m_nRenderMode = 0;
    // The token of the handle that started it (0: none); compared, never followed.
    uint32_t m_nOwner = 0;
    int32_t m_bViewProj = 0;
    plat::D3DXMATRIX m_matView;
    plat::D3DXMATRIX m_matProj;
    int32_t m_bFullScreen = 1;
    int32_t m_rect[4] = {};  // left, top, right, bottom
    const IRenderable* m_pFollow = nullptr;

    void SetTransform(const plat::D3DXVECTOR3& position, const plat::D3DXVECTOR3& rotation,
                      const plat::D3DXVECTOR3& scale);
};

class C3DEftMgr {
public:
    static constexpr int32_t MAX_ELEMENTS = 2048;
    static constexpr int32_t MAX_RECORDS = 256;
    static constexpr uint32_t STEP_MS = 20;
    // Steps made up at most in one update: after a longer stall the rest is dropped rather than
    // stepped all at once.
    static constexpr uint32_t MAX_CATCH_UP_STEPS = 100;
    // Element steps in one tick; only templates that spawn themselves without end reach it.
    static constexpr int32_t MAX_STEPS_PER_TICK = MAX_ELEMENTS * 8;

    C3DEftMgr();
    ~C3DEftMgr();
    C3DEftMgr(const C3DEftMgr&) = delete;
    C3DEftMgr& operator=(const C3DEftMgr&) = delete;

    void LoadAll();
    bool LoadEft(const std::string& fileName, int32_t effectId);
    // The record number, or -1 when every record is in use (nothing started then).
    int32_t Start(int32_t effectId, const float* position, const float* rotation, const float* scale, uint32_t owner,
                  int32_t renderMode, int32_t viewProjFlag, const plat::D3DMATRIX* view,
                  const plat::D3DMATRIX* projection, const IRenderable* follow);
    void StopOwner(uint32_t owner);
    // Safe from any thread: the scene builders clear the effects on their loader threads.
    void ClearAll();
    void Update();
    void Tick(plat::CD3DDevice* device);
    void Render(int32_t mode, const IRenderable* object);
    bool SetRecordTransform(int32_t record, uint32_t owner, plat::D3DXVECTOR3 position, plat::D3DXVECTOR3 rotation,
                            plat::D3DXVECTOR3 scale);
    bool SetRecordViewport(int32_t record, uint32_t owner, const int32_t* rect);
    bool HasNoElements(uint32_t owner);
    void SetTexAddress(int32_t stage, int32_t mode);
    int32_t GetTexStage() const { return m_nTexStage; }
    int32_t GetTexMode() const { return m_nTexMode; }
    int32_t StartPreview();
    void ReleaseResources();
    // Shut-down: the library's meshes go back to the resource manager.
    void ReleaseAll() { ReleaseResources(); }

    // Takes elements from the pool for `instances` copies of a template (also for an element's
    // children, with `parent` set).
    void SpawnElements(C3DEftRecord* record, C3DEftElement* tmpl, int32_t delay, C3DEftElement* parent);

    C3DEftLib& GetLib() { return m_lib; }
    const C3DEftPreview& GetPreview() const { return m_preview; }
    int32_t GetLiveCount() const { return m_nLive; }
    int32_t GetFreeRecordCount() const { return static_cast<int32_t>(m_freeRecords.size()); }
    const C3DEftRecord& GetRecord(int32_t index) const { return m_records[index]; }
    // Live elements in list order (tests and the effect test screen read them).
    std::vector<const C3DEftElement*> GetLiveElements() const;

private:
    void ResetPool();
    void ResetRecordNumbers();
    void Free(C3DEftElement* element);
    void ReleaseRecordNumber(int32_t number);
    void SpawnDefinition(C3DEftRecord* record, int32_t effectId);
    void ClearLocked();

    std::recursive_mutex m_lock;
    C3DEftElement m_head;  // sentinel of the live list
    C3DEftElement* m_pFree = nullptr;
    C3DEftRecord m_records[MAX_RECORDS];
    int32_t m_nLive = 0;
    C3DEftLib m_lib;
    std::vector<C3DEftElement> m_pool;
    uint32_t m_nLastUpdate = 0;
    std::vector<int32_t> m_freeRecords;
    std::vector<int32_t> m_usedRecords;
    int32_t m_nTexStage = 0;
    int32_t m_nTexMode = 0;
    C3DEftPreview m_preview;
    int32_t m_nStepBudget = 0;
    friend struct C3DEftElement;
};

extern C3DEftMgr* g_p3DEftMgr;
