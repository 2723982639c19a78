/*
 * Implements the Direct3D 9 entry object, which answers adapter queries and creates devices on
 * either an OpenGL or a null backend. The backend is chosen from process-wide settings when the
 * object is created, and CreateDevice hands the matching backend and caps to the new device. The
 * second half holds a table of planned failures that the entry points consult first, so that error
 * paths can be run on demand. Settings and failures have separate mutexes.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "platform/d3d9/DeviceState.h"

namespace plat {

namespace {

std::mutex g_configMutex;
std::optional<VideoBackend> g_backendOverride;
std::optional<D3DCAPS9> g_nullCaps;

}  // namespace

// An override beats the environment. Only the exact text "null" in LUMEN_VIDEO selects the null
// backend; an unset variable or another value gives OpenGL.
VideoBackend GetVideoBackend() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    if (g_backendOverride)
        return *g_backendOverride;
    const char* env = std::getenv("LUMEN_VIDEO");
    return env && std::strcmp(env, "null") == 0 ? VideoBackend::Null : VideoBackend::Gl;
}

void SetVideoBackend(VideoBackend backend) {
    std::lock_guard<std::mutex> lock(g_configMutex);
    g_backendOverride = backend;
}

void ClearVideoBackendOverride() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    g_backendOverride.reset();
}

// Runs with g_configMutex held when called from NullCaps, so it must not lock that mutex itself.
D3DCAPS9 DefaultNullCaps() {
    D3DCAPS9 caps;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    // The two flags together mean that textures whose sides are not powers of two are allowed, but
    // under restrictions.
    caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
    caps.MaxSimultaneousTextures = caps.MaxTextureBlendStages = 8;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 6;
    caps.MaxVertexBlendMatrices = 4;
    // This is the highest index, not a count: 0 to 255 addresses 256 matrices.
    caps.MaxVertexBlendMatrixIndex = 255;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    return caps;
}

void SetNullCaps(const D3DCAPS9& caps) {
    std::lock_guard<std::mutex> lock(g_configMutex);
    g_nullCaps = caps;
}

void ResetNullCaps() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    g_nullCaps.reset();
}

static D3DCAPS9 NullCaps() {
    std::lock_guard<std::mutex> lock(g_configMutex);
    return g_nullCaps ? *g_nullCaps : DefaultNullCaps();
}

// A planned failure shows up as a null pointer, since there is no HRESULT to return. With a wrong
// SDK version the failure table is not consulted, so the planned entry stays for a later call.
CD3D9* Direct3DCreate9(uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION || FAILED(TakeD3DFailure("Direct3DCreate9")))
        return nullptr;
    return new CD3D9();
}

// Fixed here for this object: a later SetVideoBackend affects the next Direct3DCreate9 and leaves
// this one as it is.
CD3D9::CD3D9() : m_gl(GetVideoBackend() == VideoBackend::Gl) {}

uint32_t CD3D9::AddRef() { return ++m_refs; }

uint32_t CD3D9::Release() {
    // Held in a local because the member is gone after the delete.
    uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CD3D9::GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9* id) const {
    // D3D_OK is zero, so any other code ends the call here. This comes before the argument checks,
    // so even a call with bad arguments uses up its planned failure.
    if (HRESULT injected = TakeD3DFailure("GetAdapterIdentifier"))
        return injected;
    if (adapter != D3DADAPTER_DEFAULT || !id)
        return D3DERR_INVALIDCALL;
    *id = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(id->Driver, sizeof(id->Driver), "%s", m_gl ? "opengl" : "null");
    std::snprintf(id->Description, sizeof(id->Description), "%s", m_gl ? "OpenGL 2.1 device" : "Null device");
    std::snprintf(id->DeviceName, sizeof(id->DeviceName), "%s", "display0");
    return D3D_OK;
}

HRESULT CD3D9::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
    if (HRESULT injected = TakeD3DFailure("GetDeviceCaps"))
        return injected;
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !caps)
        return D3DERR_INVALIDCALL;
    *caps = m_gl ? GlCaps() : NullCaps();
    return D3D_OK;
}

HRESULT CD3D9::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) const {
    if (HRESULT injected = TakeD3DFailure("GetAdapterDisplayMode"))
        return injected;
    if (adapter != D3DADAPTER_DEFAULT || !mode)
        return D3DERR_INVALIDCALL;
    // The desktop is taken as 32-bit; the window stand-in scales our picture onto it.
    mode->Width = 1024;
    mode->Height = 768;
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT CD3D9::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                               bool) const {
    if (HRESULT injected = TakeD3DFailure("CheckDeviceType"))
        return injected;
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || displayFormat == D3DFMT_UNKNOWN)
        return D3DERR_INVALIDCALL;
    switch (backBufferFormat) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_R5G6B5:
    // D3DFMT_UNKNOWN stands for the display's own format in windowed mode, so it is accepted.
    case D3DFMT_UNKNOWN:
        return D3D_OK;
    default:
        return D3DERR_NOTAVAILABLE;
    }
}

// The caller's pointer is set to null once the arguments pass and receives the device only after
// Init succeeds, so a failed creation leaves no half-built device behind.
HRESULT CD3D9::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* window, uint32_t, D3DPRESENT_PARAMETERS* params,
                            CD3DDevice** device) {
    if (HRESULT injected = TakeD3DFailure("CreateDevice"))
        return injected;
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !params || !device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    std::unique_ptr<CDeviceBackend> backend = m_gl ? CreateGlBackend() : CreateNullBackend();
    D3DCAPS9 caps;
    // Asks the same method the game asks, so custom null caps must be set before this call to
    // reach the new device.
    GetDeviceCaps(adapter, type, &caps);
    auto* created = new CD3DDevice(std::move(backend), caps);
    HRESULT hr = created->Init(window, *params);
    if (FAILED(hr)) {
        // Drops the reference held here, since the caller never sees this device.
        created->Release();
        return hr;
    }
    *device = created;
    return D3D_OK;
}

}  // namespace plat

namespace plat {

namespace {
std::mutex g_failureMutex;
// Several entries may share an operation name: injecting "CreateDevice" twice makes two calls
// fail, and the third goes through.
std::multimap<std::string, HRESULT> g_failures;
// Lets TakeD3DFailure return without locking while no failure is planned. It is changed only under
// g_failureMutex, together with the table.
std::atomic<bool> g_anyFailure{false};
}  // namespace

void InjectD3DFailure(const char* operation, HRESULT hr) {
    std::lock_guard<std::mutex> lock(g_failureMutex);
    g_failures.emplace(operation, hr);
    g_anyFailure = true;
}

void ClearD3DFailures() {
    std::lock_guard<std::mutex> lock(g_failureMutex);
    g_failures.clear();
    g_anyFailure = false;
}

// Removes the entry it returns, so each planned failure strikes once. The table is searched again
// under the lock because the flag tells only that some operation has an entry, not that this one
// has.
HRESULT TakeD3DFailure(const char* operation) {
    if (!g_anyFailure.load())
        return D3D_OK;
    std::lock_guard<std::mutex> lock(g_failureMutex);
    auto it = g_failures.find(operation);
    if (it == g_failures.end())
        return D3D_OK;
    HRESULT hr = it->second;
    g_failures.erase(it);
    g_anyFailure = !g_failures.empty();
    return hr;
}

}  // namespace plat
