// Fixtures of the texture, picture-set and cursor tests: a device on the null back end and the
// archive entries of picture sets and frame lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace plat {
class CD3D9;
class CD3DDevice;
}  // namespace plat

class CRuntimeLog;
class CTextureMgr;

// A device of the null back end (tests read back every texture's bytes).
class NullDevice {
public:
    NullDevice();
    ~NullDevice();
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;
    plat::CD3DDevice* Get() const { return m_pDevice; }

private:
    plat::CD3D9* m_pD3D = nullptr;
    plat::CD3DDevice* m_pDevice = nullptr;
};

// The three table entries of a picture set in `folder` ("Datas\UI\Emblem\").
void AddPicSetEntries(std::vector<FixtureEntry>& entries, const std::string& folder, const PicSetTables& tables);

// A ".an" frame list: the lines joined with CR LF.
std::string FrameListText(const std::vector<std::string>& lines);

// A small PNG of one colour.
std::string SolidPng(uint32_t width, uint32_t height, uint32_t argb);

// A game folder whose archive holds `entries` (started), a runtime log writing into it, and a
// texture manager on a null device. The calling thread's pack is reset at the end.
class TextureWorld {
public:
    explicit TextureWorld(const std::vector<FixtureEntry>& entries);
    ~TextureWorld();
    TextureWorld(const TextureWorld&) = delete;
    TextureWorld& operator=(const TextureWorld&) = delete;

    CTextureMgr& Textures() { return *m_textures; }
    plat::CD3DDevice* Device() const { return m_device.Get(); }
    std::string LogText() const;

private:
    ArchiveFixture m_archive;
    NullDevice m_device;
    std::unique_ptr<CRuntimeLog> m_log;
    std::unique_ptr<CTextureMgr> m_textures;
};
