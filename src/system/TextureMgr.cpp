#include "system/TextureMgr.h"

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/RenderSysD3D.h"

CTextureMgr* g_pTextureMgr = nullptr;

uint32_t PowerOfTwoBelow(uint32_t n) {
    if (n <= 2)
        return 1;
    uint32_t p = 1;
    while (p * 2 < n)
        p *= 2;
    return p;
}

// --- CTextureD3D ------------------------------------------------------------------------------

CTextureD3D::~CTextureD3D() { Unload(); }

bool CTextureD3D::Unload() {
    if (m_pTexture && m_bOwnsTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    m_nImageWidth = m_nImageHeight = m_nTexWidth = m_nTexHeight = 0;
    return true;
}

bool CTextureD3D::Create(uint32_t width, uint32_t height, int kind, uint32_t format, uint32_t mipLevels, bool managed) {
    Unload();
    uint32_t usage = kind == 1 ? plat::D3DUSAGE_RENDERTARGET : kind == 2 ? plat::D3DUSAGE_DYNAMIC : 0;
    if (kind == 1)
        managed = false;
    plat::D3DPOOL pool = !managed ? plat::D3DPOOL_DEFAULT : kind == 2 ? plat::D3DPOOL_SYSTEMMEM : plat::D3DPOOL_MANAGED;
    plat::CD3DTexture* texture = nullptr;
    if (plat::FAILED(plat::D3DXCreateTexture(m_pDevice, width, height, mipLevels, usage, plat::D3DFORMAT(format), pool,
                                             &texture)))
        return false;
    m_pTexture = texture;
    m_bOwnsTexture = 1;
    m_nKind = kind;
    m_nMipLevels = mipLevels;
    m_bManaged = managed ? 1 : 0;
    m_nFormat = format;
    m_nImageWidth = m_nTexWidth = width;
    m_nImageHeight = m_nTexHeight = height;
    return true;
}

bool CTextureD3D::Attach(plat::CD3DTexture* texture) {
    Unload();
    if (!texture)
        return false;
    plat::D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    m_pTexture = texture;
    m_bOwnsTexture = 0;
    m_nMipLevels = texture->GetLevelCount();
    m_nFormat = desc.Format;
    m_nImageWidth = m_nTexWidth = desc.Width;
    m_nImageHeight = m_nTexHeight = desc.Height;
    return true;
}

void CTextureD3D::OnLostDevice() {
    if (m_bManaged || !m_bOwnsTexture || !m_pTexture)
        return;
    m_pTexture->Release();
    m_pTexture = nullptr;
}

void CTextureD3D::OnResetDevice() {
    if (m_bManaged || !m_bOwnsTexture || m_pTexture)
        return;
    uint32_t usage = m_nKind == 1 ? plat::D3DUSAGE_RENDERTARGET : 0;
    plat::CD3DTexture* texture = nullptr;
    if (plat::SUCCEEDED(plat::D3DXCreateTexture(m_pDevice, m_nImageWidth, m_nImageHeight, m_nMipLevels, usage,
                                                plat::D3DFORMAT(m_nFormat), plat::D3DPOOL_DEFAULT, &texture)))
        m_pTexture = texture;
}

// --- CTextureMgr ------------------------------------------------------------------------------

CTextureMgr::CTextureMgr(CRenderSysD3D* renderSys) : m_pRenderSys(renderSys) { g_pTextureMgr = this; }

CTextureMgr::~CTextureMgr() {
    ReleaseAll();
    if (g_pTextureMgr == this)
        g_pTextureMgr = nullptr;
}

CTextureD3D* CTextureMgr::CreateTextureObject() { return new CTextureD3D(m_pRenderSys ? m_pRenderSys->GetDevice() : nullptr); }

CTextureD3D* CTextureMgr::Lookup(uint32_t handle) const {
    uint32_t index = handle & 0xFFFF, generation = handle >> 16;
    if (handle == 0 || index >= m_slots.size() || m_generations[index] != generation)
        return nullptr;
    return m_slots[index];
}

uint32_t CTextureMgr::AddTexture(const std::string& key, const std::string& name, CTextureD3D* texture, int32_t refs) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint32_t index;
    if (!m_freeList.empty()) {
        index = m_freeList.back();
        m_freeList.pop_back();
    } else {
        index = uint32_t(m_slots.size());
        m_slots.push_back(nullptr);
        m_generations.push_back(0);
    }
    m_nGeneration = m_nGeneration >= 0xFFFF ? 1 : m_nGeneration + 1;
    m_slots[index] = texture;
    m_generations[index] = m_nGeneration;
    uint32_t handle = m_nGeneration << 16 | index;
    m_names[key] = Entry{refs, handle, name};
    m_keyOfHandle[handle] = key;
    ++m_nCount;
    return handle;
}

uint32_t CTextureMgr::CreateTexture(const std::string& name, uint32_t width, uint32_t height, int kind, uint32_t format) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_names.find(name);
    if (it != m_names.end()) {
        ++it->second.refs;
        return it->second.handle;
    }
    CTextureD3D* texture = CreateTextureObject();
    if (!texture->Create(width, height, kind, format, 1, kind != 1)) {
        delete texture;
        return 0;
    }
    return AddTexture(name, name, texture, 1);
}

PicRecord CTextureMgr::CreatePic(const std::string& name, uint32_t width, uint32_t height, int kind, uint32_t format) {
    PicRecord record;
    record.handle = CreateTexture(name, width, height, kind, format);
    FillPicRecord(record);
    return record;
}

void CTextureMgr::Release(uint32_t handle) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* texture = Lookup(handle);
    if (!texture)
        return;
    auto key = m_keyOfHandle.find(handle);
    if (key != m_keyOfHandle.end()) {
        auto entry = m_names.find(key->second);
        if (entry != m_names.end() && entry->second.refs > 1) {
            --entry->second.refs;
            return;
        }
        if (entry != m_names.end())
            m_names.erase(entry);
        m_keyOfHandle.erase(key);
    }
    uint32_t index = handle & 0xFFFF;
    m_generations[index] = 0;
    m_slots[index] = nullptr;
    m_freeList.push_back(index);
    delete texture;
    --m_nCount;
}

void CTextureMgr::AddRef(uint32_t handle) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!Lookup(handle))
        return;
    auto key = m_keyOfHandle.find(handle);
    if (key != m_keyOfHandle.end())
        ++m_names[key->second].refs;
}

plat::CD3DTexture* CTextureMgr::GetD3DTexture(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* texture = Lookup(handle);
    return texture ? texture->GetD3DTexture() : nullptr;
}

void CTextureMgr::FillPicRecord(PicRecord& record) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* texture = Lookup(record.handle);
    if (!texture)
        return;
    record.left = record.top = 0;
    record.right = int32_t(texture->m_nImageWidth);
    record.bottom = int32_t(texture->m_nImageHeight);
    record.rectSet = 1;
}

void CTextureMgr::OnLostDevice() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& [key, entry] : m_names)
        if (CTextureD3D* texture = Lookup(entry.handle))
            texture->OnLostDevice();
}

void CTextureMgr::OnResetDevice() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& [key, entry] : m_names)
        if (CTextureD3D* texture = Lookup(entry.handle))
            texture->OnResetDevice();
}

void CTextureMgr::ReleaseAll() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CTextureD3D* texture : m_slots)
        delete texture;
    m_slots.clear();
    m_generations.clear();
    m_freeList.clear();
    m_names.clear();
    m_keyOfHandle.clear();
    m_nCount = 0;
}

uint32_t CTextureMgr::GetImageWidth(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* t = Lookup(handle);
    return t ? t->m_nImageWidth : 0;
}

uint32_t CTextureMgr::GetImageHeight(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* t = Lookup(handle);
    return t ? t->m_nImageHeight : 0;
}

uint32_t CTextureMgr::GetTextureWidth(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* t = Lookup(handle);
    return t ? t->GetWidth() : 0;
}

uint32_t CTextureMgr::GetTextureHeight(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextureD3D* t = Lookup(handle);
    return t ? t->GetHeight() : 0;
}
