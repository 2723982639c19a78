// Textures by picture handle: slots with generations, so that a stale handle is harmless, and a
// name map that shares a texture between all users of the same name.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {
class CD3DDevice;
class CD3DTexture;
}  // namespace plat

class CRenderSysD3D;

// Picture record of the UI picture sets: handle and source rectangle.
struct PicRecord {
    uint32_t handle = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t rectSet = 0;
};

class ITexture {
public:
    virtual ~ITexture() = default;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual float GetScaleU() const { return 1.0f; }
    virtual float GetScaleV() const { return 1.0f; }
    virtual bool Unload() = 0;
    virtual bool Create(uint32_t width, uint32_t height, int kind, uint32_t format, uint32_t mipLevels, bool managed) = 0;
    virtual bool Attach(plat::CD3DTexture* texture) = 0;
    virtual plat::CD3DTexture* GetD3DTexture() const = 0;
};

class CTextureD3D : public ITexture {
public:
    explicit CTextureD3D(plat::CD3DDevice* device) : m_pDevice(device) {}
    ~CTextureD3D() override;
    uint32_t GetWidth() const override { return m_nTexWidth; }
    uint32_t GetHeight() const override { return m_nTexHeight; }
    bool Unload() override;
    bool Create(uint32_t width, uint32_t height, int kind, uint32_t format, uint32_t mipLevels, bool managed) override;
    bool Attach(plat::CD3DTexture* texture) override;
    plat::CD3DTexture* GetD3DTexture() const override { return m_pTexture; }

    // Lost device: a texture outside the managed pool gives its device texture up and makes a
    // blank one again after the reset; its content is its owner's to redraw.
    void OnLostDevice();
    void OnResetDevice();

    int32_t m_nKind = 0;
    uint32_t m_nImageWidth = 0;
    uint32_t m_nImageHeight = 0;
    uint32_t m_nMipLevels = 0;
    uint8_t m_bManaged = 0;
    uint8_t m_bOwnsTexture = 1;
    uint32_t m_nFormat = 0;
    uint32_t m_nTexWidth = 0;
    uint32_t m_nTexHeight = 0;

private:
    plat::CD3DDevice* m_pDevice;
    plat::CD3DTexture* m_pTexture = nullptr;
};

class CTextureMgr {
public:
    explicit CTextureMgr(CRenderSysD3D* renderSys);
    virtual ~CTextureMgr();
    CTextureMgr(const CTextureMgr&) = delete;
    CTextureMgr& operator=(const CTextureMgr&) = delete;

    virtual CTextureD3D* CreateTextureObject();

    uint32_t CreateTexture(const std::string& name, uint32_t width, uint32_t height, int kind, uint32_t format);
    PicRecord CreatePic(const std::string& name, uint32_t width, uint32_t height, int kind, uint32_t format);
    void Release(uint32_t handle);
    void AddRef(uint32_t handle);
    plat::CD3DTexture* GetD3DTexture(uint32_t handle) const;
    void FillPicRecord(PicRecord& record) const;
    void OnLostDevice();
    void OnResetDevice();
    void ReleaseAll();
    uint32_t GetImageWidth(uint32_t handle) const;
    uint32_t GetImageHeight(uint32_t handle) const;
    uint32_t GetTextureWidth(uint32_t handle) const;
    uint32_t GetTextureHeight(uint32_t handle) const;
    int32_t GetCount() const { return m_nCount; }

    // Places a texture made elsewhere (a loader) under a new handle with one reference.
    uint32_t AddTexture(const std::string& key, const std::string& name, CTextureD3D* texture, int32_t refs);

private:
    struct Entry {
        int32_t refs = 0;
        uint32_t handle = 0;
        std::string name;
    };
    CTextureD3D* Lookup(uint32_t handle) const;

    // Loader threads create textures while the main thread draws: every table change is locked.
    mutable std::recursive_mutex m_lock;
    std::vector<CTextureD3D*> m_slots;
    std::vector<uint32_t> m_generations;
    std::vector<uint32_t> m_freeList;
    std::map<std::string, Entry> m_names;
    std::map<uint32_t, std::string> m_keyOfHandle;
    int32_t m_nCount = 0;
    uint32_t m_nGeneration = 0;
    CRenderSysD3D* m_pRenderSys;
};

extern CTextureMgr* g_pTextureMgr;

// The largest power of two below n; 1 for n <= 2.
uint32_t PowerOfTwoBelow(uint32_t n);
