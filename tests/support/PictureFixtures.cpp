/*
 * Supplies a null graphics device, picture entries and a ready texture environment. TextureWorld
 * joins them: the archive starts first, then come the log and the texture manager, which is built
 * on the device. Teardown runs the other way round.
 */
#include "PictureFixtures.h"

#include <stdexcept>

#include "platform/d3d9/D3D9.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

NullDevice::NullDevice() {
    plat::SetVideoBackend(plat::VideoBackend::Null);
    m_pD3D = plat::Direct3DCreate9(plat::D3D_SDK_VERSION);
    plat::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 800;
    params.BackBufferHeight = 600;
    params.BackBufferFormat = plat::D3DFMT_R5G6B5;
    params.BackBufferCount = 1;
    params.EnableAutoDepthStencil = true;
    params.AutoDepthStencilFormat = plat::D3DFMT_D16;
    // The short circuit avoids calling CreateDevice on a null object, and either failure throws,
    // so no test goes on without a device.
    if (!m_pD3D || plat::FAILED(m_pD3D->CreateDevice(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_HAL, nullptr,
                                                    plat::D3DCREATE_MULTITHREADED, &params, &m_pDevice)))
        throw std::runtime_error("null device could not be created");
}

NullDevice::~NullDevice() {
    // The device is released before the object that created it, and the back end choice is cleared
    // after both.
    if (m_pDevice)
        m_pDevice->Release();
    if (m_pD3D)
        m_pD3D->Release();
    plat::ClearVideoBackendOverride();
}

void AddPicSetEntries(std::vector<FixtureEntry>& entries, const std::string& folder, const PicSetTables& tables) {
    // The folder is joined as it stands, so it must end with a backslash.
    entries.push_back({folder + "pid.dat", tables.pid});
    entries.push_back({folder + "ani.dat", tables.ani});
    entries.push_back({folder + "ann.dat", tables.ann});
}

// Every line gets CR LF, the last one too; an empty list gives an empty text.
std::string FrameListText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string SolidPng(uint32_t width, uint32_t height, uint32_t argb) {
    return EncodePng(SolidPixels(width, height, argb), width, height);
}

TextureWorld::TextureWorld(const std::vector<FixtureEntry>& entries) : m_archive(entries) {
    m_archive.Start();
    m_log = std::make_unique<CRuntimeLog>();
    m_textures = std::make_unique<CTextureMgr>(nullptr, m_device.Get());
}

TextureWorld::~TextureWorld() {
    // The texture manager goes first, while the log and its device still exist. The device and
    // then the archive are destroyed after this body, by member order.
    m_textures.reset();
    m_log.reset();
    ResetPack();
}

std::string TextureWorld::LogText() const { return m_archive.ReadFile("DefaultLog.xml"); }
