// Textures by picture handle: slots with generations, so that a stale handle is harmless, and a
// name map that shares a texture between all users of the same file.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {
class CD3DDevice;
class CD3DTexture;
}  // namespace plat

class CRenderSysD3D;

// A picture handle and the part of its texture to draw. `rectSet` 0: the rectangle is not set
// and readers use the whole picture.
struct PicRecord {
    uint32_t handle = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t rectSet = 0;
};

enum TextureKind : int32_t { TEXTURE_PLAIN = 0, TEXTURE_RENDER_TARGET = 1, TEXTURE_DYNAMIC = 2 };

class ITexture {
public:
    virtual ~ITexture() = default;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual float GetScaleU() const { return 1.0f; }
    virtual float GetScaleV() const { return 1.0f; }
    virtual bool LoadFromFile(const std::string& name, uint32_t mipLevels, bool managed) = 0;
    virtual bool Unload() = 0;
    virtual bool Create(uint32_t width, uint32_t height, int kind, uint32_t format, uint32_t mipLevels,
                        bool managed) = 0;
    virtual bool Attach(plat::CD3DTexture* texture) = 0;
    virtual plat::CD3DTexture* GetD3DTexture() const = 0;
};

class CTextureD3D : public ITexture {
public:
    explicit CTextureD3D(plat::CD3DDevice* device) : m_pDevice(device) {}
    ~CTextureD3D() override;
    CTextureD3D(const CTextureD3D&) = delete;
    CTextureD3D& operator=(const CTextureD3D&) = delete;

    uint32_t GetWidth() const override { return m_nTexWidth; }
    uint32_t GetHeight() const override { return m_nTexHeight; }
    bool LoadFromFile(const std::string& name, uint32_t mipLevels, bool managed) override;
    bool Unload() override;
    bool Create(uint32_t width, uint32_t height, int kind, uint32_t format, uint32_t mipLevels, bool managed) override;
    bool Attach(plat::CD3DTexture* texture) override;
    plat::CD3DTexture* GetD3DTexture() const override { return m_pTexture; }

    // Around a device reset: a texture outside the managed pool gives its device texture up and
    // makes a blank one again afterwards; its content is its owner's to redraw.
    void OnLostDevice();
    void OnResetDevice();

    int32_t m_nKind = TEXTURE_PLAIN;
    uint32_t m_nImageWidth = 0;
    uint32_t m_nImageHeight = 0;
    uint32_t m_nMipLevels = 0;
    uint8_t m_bManaged = 0;
    uint8_t m_bOwnsTexture = 1;
    uint32_t m_nFormat = 0;
    uint32_t m_nTexWidth = 0;
    uint32_t m_nTexHeight = 0;

private:
    // Takes a texture just made: its sizes and format from level 0.
    void Adopt(plat::CD3DTexture* texture, int kind, uint32_t mipLevels, bool managed);
    void TakeLevelZeroSize();

    plat::CD3DDevice* m_pDevice;
    plat::CD3DTexture* m_pTexture = nullptr;
};

class CTextureMgr {
public:
    // On the render system's device.
    explicit CTextureMgr(CRenderSysD3D* renderSys);
    // On a device of its own (tools and tests that need no render system).
    CTextureMgr(CRenderSysD3D* renderSys, plat::CD3DDevice* device);
    virtual ~CTextureMgr();
    CTextureMgr(const CTextureMgr&) = delete;
    CTextureMgr& operator=(const CTextureMgr&) = delete;

    virtual CTextureD3D* CreateTextureObject();

    uint32_t Load(const std::string& name, uint32_t mipLevels, bool managed, bool noRef);
    PicRecord LoadPic(const std::string& name, uint32_t mipLevels, bool managed, bool noRef);
    // Loads every frame of a ".an" list into `frames` (when given); returns the last frame's handle.
    uint32_t LoadAnimation(const std::string& name, std::vector<uint32_t>* frames, uint32_t mipLevels, bool managed);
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

    int32_t GetCount() const;
    // The reference count behind a valid handle; 0 for 0 or a stale handle.
    int32_t GetRefCount(uint32_t handle) const;

private:
    struct Entry {
        int32_t refs = 0;
        uint32_t handle = 0;
        std::string name;
    };
    enum class RefRule { Counted, NoRef };

    // Shared by Load and CreateTexture: finds the key or makes the texture with `make` and
    // enters it. The table lock is not held while a file is decoded.
    template <class Make>
    uint32_t FindOrAdd(const std::string& key, const std::string& name, RefRule rule, Make make);
    uint32_t AllocateSlot(CTextureD3D* texture);
    CTextureD3D* Lookup(uint32_t handle) const;
    // The name-map entry of a valid handle; null for 0 or a stale handle.
    Entry* EntryOf(uint32_t handle);
    // A field of the texture behind a valid handle; 0 for 0 or a stale handle.
    template <class Field>
    uint32_t Query(uint32_t handle, Field field) const;

    // The main thread and the picture preloader both load: every table access is locked.
    mutable std::recursive_mutex m_lock;
    std::vector<CTextureD3D*> m_slots;
    std::vector<uint32_t> m_generations;
    std::vector<uint32_t> m_freeList;
    std::unordered_map<std::string, Entry> m_names;
    std::unordered_map<uint32_t, std::string> m_keyOfHandle;
    int32_t m_nCount = 0;
    uint32_t m_nGeneration = 0;
    CRenderSysD3D* m_pRenderSys;
    plat::CD3DDevice* m_pDevice;
};

extern CTextureMgr* g_pTextureMgr;

// The largest power of two below n; 1 for n <= 2.
uint32_t PowerOfTwoBelow(uint32_t n);
