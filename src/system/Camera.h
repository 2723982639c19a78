// Cameras: recorded paths read from ".cdt" files (eye, up and look-at keys played at a fixed
// rate) and static look-at cameras, with listeners told when a path reaches its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/LocalClock.h"

class CCamera;

struct CameraListener {
    const void* owner = nullptr;  // who registered it, so the owner can take it back
    std::function<void(CCamera*)> callback;
};

class CCamera {
public:
    CCamera() = default;
    // "name.cdt:mode" from a camera list; ThrowError when the file cannot be opened or read.
    explicit CCamera(const std::string& description);
    virtual ~CCamera() = default;
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    virtual void Update(uint32_t now);

    void InitLookAt(const plat::D3DXVECTOR3& eye, const plat::D3DXVECTOR3& at);
    void Restart();
    plat::D3DXVECTOR3 GetEye() const;
    plat::D3DXVECTOR3 GetAt() const;
    plat::D3DXVECTOR3 GetUp() const;
    // Reads a ".cdt" image; throws CVogException when it is damaged or of an unknown kind.
    void ReadPath(const uint8_t* data, uint32_t size);

    void AddListener(const void* owner, std::function<void(CCamera*)> callback);
    void RemoveListeners(const void* owner);
    size_t GetListenerCount() const { return m_listeners.size(); }

    uint8_t m_bEyeFixed = 0;
    uint8_t m_bAtFixed = 0;
    uint8_t m_bOffsetEnabled = 1;
    uint8_t m_bUpFixed = 0;
    uint32_t m_nKeyCount = 0;
    std::vector<plat::D3DXVECTOR3> m_eyeKeys;
    std::vector<plat::D3DXVECTOR3> m_upKeys;
    std::vector<plat::D3DXVECTOR3> m_atKeys;
    uint32_t m_nIndex = 0;
    float m_fRate = 0.2f;
    uint32_t m_nStartTime = 0;
    uint32_t m_nDuration = 0;
    plat::D3DXVECTOR3 m_vOffset;

protected:
    void NotifyEnd();

private:
    std::vector<CameraListener> m_listeners;
};

// A ".cdt" file name and the offset mode of a camera-list entry.
struct CameraSpec {
    std::string file;
    int32_t mode = 0;
};
CameraSpec ParseCameraSpec(const std::string& text);

