/*
 * Keeps Direct3D 9 textures behind 32-bit handles and shares one texture between the users of a
 * name. A request goes through FindOrAdd, which looks the name up under m_lock, makes the texture
 * with the lock released, and looks again before giving it a slot. Pictures can also be decoded
 * ahead on worker threads into a separate store with its own mutex, from which Load takes them by
 * key and settings. Around a device reset OnLostDevice has to run before and OnResetDevice after,
 * so that textures outside the managed pool are given up and made again.
 */
#include "system/TextureMgr.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/core/Path.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/d3dx/PictureCodec.h"
#include "system/FrameList.h"
#include "system/LittleEndian.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/TexturePrefetch.h"

// The manager constructed last. A manager's destructor clears this only while it still points to
// itself, so a newer manager is not unhooked by an older one going away.
CTextureMgr* g_pTextureMgr = nullptr;

namespace {

constexpr uint32_t kMaxSlots = 0x10000;  // the slot index is the handle's low 16 bits

}  // namespace

// Doubles p while the next doubling still lies below n, so a power of two gives its own half: 1000
// and 1024 both give 512, 1025 gives 1024.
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

// Level 0 is the full-size level. Its size can be larger than the picture's, since D3DX may round
// the sides up when it creates the texture.
void CTextureD3D::TakeLevelZeroSize() {
    plat::D3DSURFACE_DESC desc;
    m_pTexture->GetLevelDesc(0, &desc);
    m_nTexWidth = desc.Width;
    m_nTexHeight = desc.Height;
    m_nFormat = desc.Format;
}

// Takes over the caller's reference on the texture. The old texture is not released here, so
// callers run Unload first, and they set the image size themselves afterwards.
void CTextureD3D::Adopt(plat::CD3DTexture* texture, int kind, uint32_t mipLevels, bool managed) {
    m_pTexture = texture;
    m_bOwnsTexture = 1;
    m_nKind = kind;
    m_nMipLevels = mipLevels;
    m_bManaged = managed ? 1 : 0;
    TakeLevelZeroSize();
}

bool CTextureD3D::LoadFromFile(const std::string& name, uint32_t mipLevels, bool managed) {
    Unload();
    // The game ships most pictures as DDS twins of the PNG names it asks for.
    std::vector<uint8_t> bytes;
    // The name is cut at the first ".png", in lower case only: "a.png" tries "a.dds" first and
    // falls back to "a.png" when the twin does not open.
    size_t png = name.find(".png");
    bool opened = false;
    if (png != std::string::npos)
        opened = ReadPackFileBytes(name.substr(0, png) + ".dds", bytes);
    if (!opened && !ReadPackFileBytes(name, bytes))
        return false;

    plat::D3DXIMAGE_INFO info;
    plat::CD3DTexture* texture = nullptr;
    // D3DX_DEFAULT takes the sides from the file and rounds them up to powers of two; with no
    // filter the picture is not stretched to fill them. The info record therefore has the
    // picture's size and level 0 the padded one.
    plat::HRESULT hr = plat::D3DXCreateTextureFromFileInMemoryEx(
        m_pDevice, bytes.data(), uint32_t(bytes.size()), plat::D3DX_DEFAULT, plat::D3DX_DEFAULT,
        mipLevels, 0, plat::D3DFMT_UNKNOWN, managed ? plat::D3DPOOL_MANAGED : plat::D3DPOOL_DEFAULT,
        plat::D3DX_FILTER_NONE, plat::D3DX_DEFAULT, 0, &info, nullptr, &texture);
    if (plat::FAILED(hr)) {
        std::string reason;
        // The bytes are decoded a second time only to get a reason for the log. When that works,
        // the failure lay in creating the texture, and false is returned without this message.
        plat::PictureData probe;
        if (!plat::DecodePicture(bytes.data(), bytes.size(), probe, reason))
            LOG_ERROR("CTextureD3D::LoadFromFile", "bad picture " + name + ": " + reason);
        return false;
    }
    Adopt(texture, TEXTURE_PLAIN, mipLevels, managed);
    m_nImageWidth = info.Width;
    m_nImageHeight = info.Height;

    // The real picture size of a padded DDS stands in the first two reserved header words.
    if (HasExtension(name, ".dds") && bytes.size() >= 40) {
        // Offset 32 is where the reserved words begin: the 4-byte magic and seven 4-byte header
        // fields stand before them. Reading both words needs 40 bytes, which the size test
        // ensures.
        uint32_t width = LoadLe32(bytes.data() + 32), height = LoadLe32(bytes.data() + 36);
        if (width != 0 || height != 0) {
            m_nImageWidth = width;
            m_nImageHeight = height;
        } else {
            // With both words zero the file names no smaller picture, so the whole of level 0
            // counts as the image.
            m_nImageWidth = m_nTexWidth;
            m_nImageHeight = m_nTexHeight;
        }
    }
    return true;
}

// An attached texture belongs to someone else and is only forgotten, not released. Clearing the
// pointer makes a second call harmless, which matters because loading, creating, attaching and
// destroying all come through here.
bool CTextureD3D::Unload() {
    if (m_pTexture && m_bOwnsTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    m_nImageWidth = m_nImageHeight = m_nTexWidth = m_nTexHeight = 0;
    return true;
}

bool CTextureD3D::Create(uint32_t width, uint32_t height, int kind, uint32_t format, uint32_t mipLevels, bool managed) {
    Unload();
    uint32_t usage = kind == TEXTURE_RENDER_TARGET ? plat::D3DUSAGE_RENDERTARGET
                     : kind == TEXTURE_DYNAMIC     ? plat::D3DUSAGE_DYNAMIC
                                                   : 0;
    // Direct3D 9 allows render targets only in the default pool, so the request for a managed one
    // is overruled. That also makes the device-loss methods handle it.
    if (kind == TEXTURE_RENDER_TARGET)
        managed = false;
    // Dynamic textures cannot live in the managed pool; a managed request puts them in system
    // memory, which outlasts a device reset just as well.
    plat::D3DPOOL pool = !managed                    ? plat::D3DPOOL_DEFAULT
                         : kind == TEXTURE_DYNAMIC ? plat::D3DPOOL_SYSTEMMEM
                                                   : plat::D3DPOOL_MANAGED;
    plat::CD3DTexture* texture = nullptr;
    if (plat::FAILED(plat::D3DXCreateTexture(m_pDevice, width, height, mipLevels, usage, plat::D3DFORMAT(format), pool,
                                             &texture)))
        return false;
    Adopt(texture, kind, mipLevels, managed);
    // The image keeps the size asked for, while the texture size read from level 0 may have been
    // rounded up.
    m_nImageWidth = width;
    m_nImageHeight = height;
    return true;
}

// Borrows a texture without taking a reference: the owner must keep it alive as long as it is
// attached. With null the object is left empty and the result is false.
bool CTextureD3D::Attach(plat::CD3DTexture* texture) {
    Unload();
    if (!texture)
        return false;
    m_pTexture = texture;
    m_bOwnsTexture = 0;
    m_nMipLevels = texture->GetLevelCount();
    TakeLevelZeroSize();
    m_nImageWidth = m_nTexWidth;
    m_nImageHeight = m_nTexHeight;
    return true;
}

// Direct3D 9 refuses to reset a device while default-pool textures exist. Only the texture is
// dropped here; sizes, format, kind and level count stay, because OnResetDevice rebuilds from
// them, whereas Unload would zero the sizes.
void CTextureD3D::OnLostDevice() {
    if (m_bManaged || !m_bOwnsTexture || !m_pTexture)
        return;
    m_pTexture->Release();
    m_pTexture = nullptr;
}

void CTextureD3D::OnResetDevice() {
    if (m_bManaged || !m_bOwnsTexture || m_pTexture)
        return;
    uint32_t usage = m_nKind == TEXTURE_RENDER_TARGET ? plat::D3DUSAGE_RENDERTARGET : 0;
    plat::CD3DTexture* texture = nullptr;
    if (plat::FAILED(plat::D3DXCreateTexture(m_pDevice, m_nImageWidth, m_nImageHeight, m_nMipLevels, usage,
                                             plat::D3DFORMAT(m_nFormat), plat::D3DPOOL_DEFAULT, &texture))) {
        // The pointer stays null after a failure, so GetD3DTexture gives null and the next device
        // reset tries again.
        LOG_ERROR("CTextureD3D::OnResetDevice", "a texture could not be created again after the device reset");
        return;
    }
    m_pTexture = texture;
    TakeLevelZeroSize();
}

// --- CTextureMgr ------------------------------------------------------------------------------

CTextureMgr::CTextureMgr(CRenderSysD3D* renderSys)
    : CTextureMgr(renderSys, renderSys ? renderSys->GetDevice() : nullptr) {}

CTextureMgr::CTextureMgr(CRenderSysD3D* renderSys, plat::CD3DDevice* device)
    : m_pRenderSys(renderSys), m_pDevice(device) {
    g_pTextureMgr = this;
}

CTextureMgr::~CTextureMgr() {
    ReleaseAll();
    if (g_pTextureMgr == this)
        g_pTextureMgr = nullptr;
}

// The caller owns the result. Prefetch workers call this on several threads without m_lock, so an
// override must not touch unguarded shared state.
CTextureD3D* CTextureMgr::CreateTextureObject() { return new CTextureD3D(m_pDevice); }

// The low 16 bits are the slot and the high 16 its generation: 0x00030002 is slot 2, generation 3.
// A free slot has generation 0, which no valid handle carries. Callers hold m_lock.
CTextureD3D* CTextureMgr::Lookup(uint32_t handle) const {
    uint32_t index = handle & 0xFFFF, generation = handle >> 16;
    if (handle == 0 || generation == 0 || index >= m_slots.size() || m_generations[index] != generation)
        return nullptr;
    return m_slots[index];
}

// Enters the texture in a freed slot, or in a new one when none is free, and returns its handle; 0
// means all 65536 slots are taken and the caller still owns the texture. Callers hold m_lock.
uint32_t CTextureMgr::AllocateSlot(CTextureD3D* texture) {
    uint32_t index;
    if (!m_freeList.empty()) {
        index = m_freeList.back();
        m_freeList.pop_back();
    } else {
        if (m_slots.size() >= kMaxSlots)
            return 0;
        index = uint32_t(m_slots.size());
        m_slots.push_back(nullptr);
        m_generations.push_back(0);
    }
    // One counter serves all slots and goes from 65535 back to 1, skipping 0, so even slot 0 gets
    // a handle other than 0. The first texture gets 0x00010000; if it is released and its slot
    // reused next, the new handle is 0x00020000 and the old one no longer matches.
    m_nGeneration = m_nGeneration >= 0xFFFF ? 1 : m_nGeneration + 1;
    m_slots[index] = texture;
    m_generations[index] = m_nGeneration;
    return m_nGeneration << 16 | index;
}

// Returns the handle for the key, or 0 when `make` gives null or no slot is left. `make` runs
// without the lock and passes ownership of its texture on. A NoRef request leaves the count of an
// existing entry alone; a Counted one has to be paired with a Release.
template <class Make>
uint32_t CTextureMgr::FindOrAdd(const std::string& key, const std::string& name, RefRule rule, Make make) {
    auto findExisting = [&]() -> uint32_t {
        auto found = m_names.find(key);
        if (found == m_names.end())
            return 0;
        if (rule == RefRule::Counted)
            ++found->second.refs;
        return found->second.handle;
    };
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (uint32_t handle = findExisting())
            return handle;
    }
    CTextureD3D* texture = make();
    if (!texture)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The other loading thread may have entered the same name meanwhile: share its texture.
    if (uint32_t handle = findExisting()) {
        // The copy made here has not been given to anyone yet, so it can be deleted at once.
        delete texture;
        return handle;
    }
    uint32_t handle = AllocateSlot(texture);
    if (handle == 0) {
        LOG_ERROR("CTextureMgr::Load", "no free texture slot for " + name);
        delete texture;
        return 0;
    }
    // A NoRef entry starts at 0, so a first Counted request brings it to 1 and that user's Release
    // frees it. The second map leads from a handle back to its key, which releasing by handle
    // needs.
    m_names[key] = Entry{rule == RefRule::NoRef ? 0 : 1, handle, name};
    m_keyOfHandle[handle] = key;
    ++m_nCount;
    return handle;
}

// The resolved path is the key, so different spellings that resolve alike share a texture. An
// existing entry is returned whatever its mip levels or pool; those settings only matter when the
// texture is made.
uint32_t CTextureMgr::Load(const std::string& name, uint32_t mipLevels, bool managed, bool noRef) {
    std::string key = ResolvePackPath(name);
    if (key.empty())
        return 0;  // no pack selected: nothing can be opened
    return FindOrAdd(key, name, noRef ? RefRule::NoRef : RefRule::Counted, [&]() -> CTextureD3D* {
        bool prefetched = false;
        // This runs only after the table lookup missed. The settings are part of the store's key,
        // so a picture decoded ahead with other mip levels or another pool is not used.
        std::unique_ptr<CTextureD3D> ready = TakePrefetchedTexture(*this, key, mipLevels, managed, prefetched);
        if (prefetched)
            return ready.release();  // null when it did not load: that was logged where it was tried
        // Names come from picture sets and frame lists too: a file outside the game folder is
        // never opened on their word. The key is checked as the disk resolves it: under the start
        // folder's pack it is that folder's absolute name in capitals.
        if (!plat::IsInsideFolder(".", plat::ResolveGamePath(key))) {
            LOG_ERROR("CTextureMgr::Load", "picture name leaves the game folder: " + name);
            return nullptr;
        }
        std::unique_ptr<CTextureD3D> texture(CreateTextureObject());
        return texture->LoadFromFile(name, mipLevels, managed) ? texture.release() : nullptr;
    });
}

// A failed load gives handle 0, for which FillPicRecord returns an empty record.
PicRecord CTextureMgr::LoadPic(const std::string& name, uint32_t mipLevels, bool managed, bool noRef) {
    PicRecord record;
    record.handle = Load(name, mipLevels, managed, noRef);
    FillPicRecord(record);
    return record;
}

// Takes one reference per listed frame, so a picture listed twice has to be released twice. The
// result is 0 when the last frame fails, even if earlier ones loaded.
uint32_t CTextureMgr::LoadAnimation(const std::string& name, std::vector<uint32_t>* frames, uint32_t mipLevels,
                                    bool managed) {
    if (!IsFrameListName(name))
        return 0;
    if (frames)
        frames->clear();
    std::vector<std::string> pictures;
    if (!ReadFrameList(name, pictures))
        return 0;
    uint32_t last = 0;
    for (const std::string& picture : pictures) {
        last = Load(picture, mipLevels, managed, false);
        // A frame that did not load is kept as 0, so positions still match the list.
        if (frames)
            frames->push_back(last);
    }
    return last;
}

// A name already in the table returns its existing texture, even if the size, kind or format asked
// for differs.
uint32_t CTextureMgr::CreateTexture(const std::string& name, uint32_t width, uint32_t height, int kind,
                                    uint32_t format) {
    // Blank textures open no file, so a thread without a pack keys them by their own name.
    std::string key = ResolvePackPath(name);
    if (key.empty())
        key = name;
    return FindOrAdd(key, name, RefRule::Counted, [&]() -> CTextureD3D* {
        std::unique_ptr<CTextureD3D> texture(CreateTextureObject());
        return texture->Create(width, height, kind, format, 1, true) ? texture.release() : nullptr;
    });
}

PicRecord CTextureMgr::CreatePic(const std::string& name, uint32_t width, uint32_t height, int kind, uint32_t format) {
    PicRecord record;
    record.handle = CreateTexture(name, width, height, kind, format);
    FillPicRecord(record);
    return record;
}

// Callers hold m_lock, and the pointer is good only until the entry is erased. The slot check
// comes first, so that a stale handle is turned away before the maps are searched.
CTextureMgr::Entry* CTextureMgr::EntryOf(uint32_t handle) {
    if (!Lookup(handle))
        return nullptr;
    auto key = m_keyOfHandle.find(handle);
    if (key == m_keyOfHandle.end())
        return nullptr;
    auto entry = m_names.find(key->second);
    return entry == m_names.end() ? nullptr : &entry->second;
}

// Gives one reference back; at a count of 1 or 0 the texture goes. A stale handle or 0 does
// nothing.
void CTextureMgr::Release(uint32_t handle) {
    CTextureD3D* doomed = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        Entry* entry = EntryOf(handle);
        if (!entry)
            return;
        if (entry->refs > 1) {
            --entry->refs;
            return;
        }
        auto key = m_keyOfHandle.find(handle);
        // The name entry goes first, because its key string is stored in the handle map's entry,
        // which the next line destroys.
        m_names.erase(key->second);
        m_keyOfHandle.erase(key);
        uint32_t index = handle & 0xFFFF;
        doomed = m_slots[index];
        m_slots[index] = nullptr;
        // Generation 0 makes old handles fail in Lookup even before the slot is used again.
        m_generations[index] = 0;
        m_freeList.push_back(index);
        --m_nCount;
    }
    // Deleted after the lock is left, so other threads need not wait for the device to free the
    // texture.
    delete doomed;
}

void CTextureMgr::AddRef(uint32_t handle) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (Entry* entry = EntryOf(handle))
        ++entry->refs;
}

// A valid NoRef texture that nobody has counted also gives 0, so 0 alone does not prove a handle
// stale.
int32_t CTextureMgr::GetRefCount(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const Entry* entry = const_cast<CTextureMgr*>(this)->EntryOf(handle);
    return entry ? entry->refs : 0;
}

int32_t CTextureMgr::GetCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_nCount;
}

// The pointer comes without a reference of its own and the lock covers only the lookup, so the
// caller has to keep the handle referenced while using it. It is also null for a default-pool
// texture between device loss and reset.
plat::CD3DTexture* CTextureMgr::GetD3DTexture(uint32_t handle) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CTextureD3D* texture = Lookup(handle);
    return texture ? texture->GetD3DTexture() : nullptr;
}

// Sets the rectangle to the whole image, without the texture's padding. For a stale handle the
// record is cleared, handle included.
void CTextureMgr::FillPicRecord(PicRecord& record) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CTextureD3D* texture = Lookup(record.handle);
    if (!texture) {
        record = PicRecord{};
        return;
    }
    record.left = 0;
    record.top = 0;
    record.right = int32_t(texture->m_nImageWidth);
    record.bottom = int32_t(texture->m_nImageHeight);
    record.rectSet = 1;
}

// Free slots hold null and are passed over, here and after the reset.
void CTextureMgr::OnLostDevice() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (CTextureD3D* texture : m_slots)
        if (texture)
            texture->OnLostDevice();
}

void CTextureMgr::OnResetDevice() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (CTextureD3D* texture : m_slots)
        if (texture)
            texture->OnResetDevice();
}

// Deletes the textures whatever their reference counts, so handles still held elsewhere become
// stale.
void CTextureMgr::ReleaseAll() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (CTextureD3D*& texture : m_slots) {
        delete texture;
        texture = nullptr;
    }
    // m_nGeneration is deliberately not among the members reset: going on counting keeps handles
    // from before distinct from those given to the same slots next.
    m_slots.clear();
    m_generations.clear();
    m_freeList.clear();
    m_names.clear();
    m_keyOfHandle.clear();
    m_nCount = 0;
}

// Reads the field while the lock is held, so the texture cannot be released between lookup and
// read.
template <class Field>
uint32_t CTextureMgr::Query(uint32_t handle, Field field) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CTextureD3D* texture = Lookup(handle);
    return texture ? field(*texture) : 0;
}

// This is the picture's own size; GetTextureWidth gives level 0's, padding included. Texture
// coordinates relate to the latter.
uint32_t CTextureMgr::GetImageWidth(uint32_t handle) const {
    return Query(handle, [](const CTextureD3D& t) { return t.m_nImageWidth; });
}

uint32_t CTextureMgr::GetImageHeight(uint32_t handle) const {
    return Query(handle, [](const CTextureD3D& t) { return t.m_nImageHeight; });
}

uint32_t CTextureMgr::GetTextureWidth(uint32_t handle) const {
    return Query(handle, [](const CTextureD3D& t) { return t.GetWidth(); });
}

uint32_t CTextureMgr::GetTextureHeight(uint32_t handle) const {
    return Query(handle, [](const CTextureD3D& t) { return t.GetHeight(); });
}

// --- pictures decoded ahead (TexturePrefetch.h) -----------------------------------------------

namespace {

// All four fields take part in the order, so results for another manager, mip level count or pool
// stay apart.
struct PrefetchKey {
    const CTextureMgr* manager;
    std::string key;
    uint32_t mipLevels;
    bool managed;
    bool operator<(const PrefetchKey& other) const {
        return std::tie(manager, key, mipLevels, managed) <
               std::tie(other.manager, other.key, other.mipLevels, other.managed);
    }
};

std::mutex g_prefetchMutex;
std::map<PrefetchKey, std::unique_ptr<CTextureD3D>> g_prefetched;

constexpr size_t kPicturesPerWorker = 8;  // fewer are not worth a thread
constexpr unsigned kMaxPrefetchWorkers = 4;

}  // namespace

// Blocks until the workers are done, so the references they capture stay valid. It does not check
// what the manager already holds; callers pass only names still to be loaded. The device must
// accept texture creation from several threads at once.
void PrefetchTextures(CTextureMgr& manager, const std::string& pack, const std::vector<std::string>& names,
                      uint32_t mipLevels, bool managed) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // 15 names give one worker and are left to the caller; 16 give two, and 40 on eight cores are
    // held to four. A core count of 0, meaning unknown, counts as one.
    const size_t workers = std::min<size_t>({kMaxPrefetchWorkers, cores, names.size() / kPicturesPerWorker});
    if (workers < 2) return;  // the asking thread loads them as fast
    std::atomic<size_t> next{0};
    auto work = [&] {
        SelectPack(pack);
        // The shared counter gives each index to one worker, and a worker that gets small files
        // simply takes more of them.
        for (size_t i = next++; i < names.size(); i = next++) {
            const std::string key = ResolvePackPath(names[i]);
            // Names outside the game folder are refused, and logged, by the manager itself.
            if (key.empty() || !plat::IsInsideFolder(".", plat::ResolveGamePath(key)))
                continue;
            std::unique_ptr<CTextureD3D> texture(manager.CreateTextureObject());
            // A failure is stored as null, so that the manager does not try and log the same file
            // again.
            if (!texture->LoadFromFile(names[i], mipLevels, managed)) texture.reset();
            std::lock_guard<std::mutex> lock(g_prefetchMutex);
            // When two names resolve to one key the first result stays; try_emplace then leaves
            // the second texture with its local owner, which deletes it.
            g_prefetched.try_emplace(PrefetchKey{&manager, key, mipLevels, managed}, std::move(texture));
        }
        ForgetPack();
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t i = 0; i < workers; ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
}

// Entries are handed out once: the erase means a later request for the same key goes to the file
// again.
std::unique_ptr<CTextureD3D> TakePrefetchedTexture(const CTextureMgr& manager, const std::string& key,
                                                   uint32_t mipLevels, bool managed, bool& found) {
    std::lock_guard<std::mutex> lock(g_prefetchMutex);
    found = false;
    if (g_prefetched.empty()) return nullptr;
    auto at = g_prefetched.find(PrefetchKey{&manager, key, mipLevels, managed});
    if (at == g_prefetched.end()) return nullptr;
    found = true;
    std::unique_ptr<CTextureD3D> texture = std::move(at->second);
    g_prefetched.erase(at);
    return texture;
}

// Entries of other managers stay. Erasing yields the next position, which keeps the walk valid.
void DiscardPrefetchedTextures(const CTextureMgr& manager) {
    std::lock_guard<std::mutex> lock(g_prefetchMutex);
    for (auto at = g_prefetched.begin(); at != g_prefetched.end();)
        at = at->first.manager == &manager ? g_prefetched.erase(at) : std::next(at);
}
