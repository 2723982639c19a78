// The camera manager: the current camera turned into view, projection and frustum every frame,
// and the camera sequences (main, show time, talent show and three special lists) that switch
// to their next camera when one ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/Camera.h"

enum CameraListId { CL_MAIN = 0, CL_SHOWTIME, CL_CAIREN, CL_LIST_A, CL_LIST_B, CL_LIST_C, CL_COUNT };

struct CameraList {
    std::vector<CCamera*> cameras;  // owned
    uint32_t count = 0;
    uint32_t index = 0;
};

class CCameraMgr {
public:
    static constexpr float FAR_PLANE = 75000.0f;
    static constexpr int CAMERA_LIST_KINDS = 136;
    static constexpr int STAGE_LISTS = 74;

    CCameraMgr();
    ~CCameraMgr();
    CCameraMgr(const CCameraMgr&) = delete;
    CCameraMgr& operator=(const CCameraMgr&) = delete;

    // Start-up: the projection defaults for the 800 x 600 view.
    void Initialize();
    // Shut-down: every camera list and listener goes, with the spare camera.
    void Release();
    void Update();
    const plat::D3DXMATRIX& GetView() const { return m_matView; }
    const plat::D3DXMATRIX& GetInverseView() const { return m_matInverseView; }
    const plat::D3DXMATRIX& GetViewProjection() const { return m_matViewProjection; }
    const plat::D3DXVECTOR3& GetViewDirection() const { return m_vViewDirection; }
    const plat::D3DXPLANE& GetFrustumPlane(int index) const { return m_frustum[index]; }
    const plat::D3DXMATRIX& GetProjection();
    const plat::D3DXMATRIX& GetNearPlaneProjection();
    const plat::D3DXMATRIX& GetNearPlaneProjection42();
    const plat::D3DXMATRIX& GetOrthoProjection();
    bool IsBoxVisible(const plat::D3DXVECTOR3& low, const plat::D3DXVECTOR3& high) const;

    void ChangeCamera(CCamera* camera);
    // Leaves no camera current: the states do this before they fade out, where a camera of
    // theirs may go with them.
    void ClearCurrentCamera() { m_pCurrent = nullptr; }
    CCamera* GetCurrentCamera() const { return m_pCurrent; }
    CCamera* GetDefaultCamera() { return &m_defaultCamera; }
    CCamera* GetSpareCamera() { return m_pSpareCamera.get(); }
    void Reset();
    void PlayCurrentCamera();
    void SetAutoSwitch(bool on);
    void PlayShowtimeCamera();
    void StopShowtimeCamera();
    void PlayCairenCamera();
    void StopCairenCamera();
    void PlayListB();
    void SetListBAuto(bool on);
    bool IsListCFinished() const;
    void ClearSequence();
    void ClearCameras();
    void ClearListC();
    // The point the offset cameras (entries with an offset mode) centre on: the followed dancer's
    // position, set every frame by the play and replay states and copied into the current camera.
    void SetFollowPoint(const plat::D3DXVECTOR3& point) {
        m_vOffset = point;
        m_bPushOffset = 1;
    }
    const plat::D3DXVECTOR3& GetFollowPoint() const { return m_vOffset; }

    void LoadCameras(int32_t kind);
    void LoadItemStageCameras(int32_t stage);
    void LoadStageCameras(int32_t stage);
    // Appends a camera to a list with that list's switching (the loaders' step, open to tests).
    void AddCamera(CameraListId list, CCamera* camera);
    CameraList& GetList(CameraListId list) { return m_lists[list]; }

    // Callers' switch listeners get the index of the camera that ended.
    void AddSwitchListener(const void* owner, std::function<void(uint32_t)> callback);
    void RemoveSwitchListeners(const void* owner);

    static CCamera* GetDefaultFrontCamera();
    static CCamera* GetFrontCamera();
    static CCamera* GetLowFrontCamera();
    static const char* const s_cameraLists[CAMERA_LIST_KINDS];
    static const char* const s_stageCameraLists[STAGE_LISTS];

    float m_fDefaultFov = 0.7853982f;
    float m_fFov = 0.7853982f;
    float m_fAspect = 4.0f / 3.0f;
    float m_fNear = 5;
    float m_fViewWidth = 800;
    float m_fViewHeight = 600;
    uint32_t m_bProjectionDirty = 1;
    uint32_t m_bNearProjectionDirty = 1;
    uint8_t m_bSequenceActive = 0;
    uint8_t m_bPushOffset = 1;
    uint8_t m_bListBActive = 0;
    plat::D3DXVECTOR3 m_vOffset;
    uint32_t m_bStopRequest = 0;
    uint32_t m_bStopped = 0;
    // Set by the arrow-sequence play state: the camera sits a little closer and lower.
    uint8_t m_bArrowCameraAdjust = 0;
    // Set by the pet dance, whose small dancers want a lower look: the eye sits 15 lower, the
    // target 5.
    uint8_t m_bLowView = 0;

private:
    struct SwitchListener {
        const void* owner;
        std::function<void(uint32_t)> callback;
    };

    // A perspective whose plane at `screenDistance` spans the view size, or (0) the orthographic one.
    const plat::D3DXMATRIX& CachedOverlayProjection(float screenDistance);
    void StartCamera(CameraListId list, uint32_t index, bool fromSwitching);
    void OnCameraEnd(CameraListId list);
    void CallSwitchListeners(uint32_t index);
    void ClearList(CameraListId list);
    // Reads a camera list file of the current pack; false when it does not open.
    bool ReadList(const char* name, std::vector<std::string>& descriptions);
    void LoadStageLists(const char* opening, int32_t stage);

    CCamera* m_pCurrent = nullptr;
    CCamera m_defaultCamera;
    plat::D3DXMATRIX m_matView, m_matProjection, m_matNearProjection, m_matViewProjection, m_matInverseView;
    plat::D3DXPLANE m_frustum[6];
    plat::D3DXVECTOR3 m_vViewDirection;
    CameraList m_lists[CL_COUNT];
    std::vector<SwitchListener> m_switchListeners;
    std::unique_ptr<CCamera> m_pSpareCamera;
};

extern CCameraMgr* g_pCameraMgr;

// Which list a camera-list kind loads into.
CameraListId CameraListOfKind(int32_t kind);
