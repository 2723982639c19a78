// The null back end: keeps every pixel a clear or copy writes (pictures packed), draws nothing.
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/PixelRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// A picture level kept packed (see PixelRuns.h): nothing draws it here, and the padding of
// pictures made a power of two, their flat fills and transparent parts take next to nothing.
struct NullPackedLevel : CBackendResource {
    std::vector<uint8_t> runs;
};

// Levels smaller than this are not worth packing; a pack must save a quarter of the level.
constexpr size_t kNullPackMinBytes = 16 * 1024;

// Flat parts of a compressed picture repeat whole blocks.
PixelRunUnit NullRunUnit(D3DFORMAT format) {
    if (format == D3DFMT_DXT1)
        return PixelRunUnit::Block8;
    return IsCompressedFormat(format) ? PixelRunUnit::Block16 : PixelRunUnit::Word;
}

bool NullPacks(const CD3DSurface& level) {
    const CD3DTexture* texture = level.GetContainer();
    return texture && !(texture->Usage() & (D3DUSAGE_DYNAMIC | D3DUSAGE_RENDERTARGET)) &&
           texture->Pool() != D3DPOOL_SYSTEMMEM;
}

class CNullBackend : public CDeviceBackend {
public:
    bool IsNull() const override { return true; }

    HRESULT Init(void*, const D3DPRESENT_PARAMETERS& params) override {
        m_width = params.BackBufferWidth ? params.BackBufferWidth : 800;
        m_height = params.BackBufferHeight ? params.BackBufferHeight : 600;
        return D3D_OK;
    }

    void Clear(const DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float,
               uint32_t) override {
        if (!(flags & D3DCLEAR_TARGET) || !state.renderTarget)
            return;
        const D3DVIEWPORT9& vp = state.viewport;
        RECT area{int32_t(vp.X), int32_t(vp.Y), int32_t(vp.X + vp.Width), int32_t(vp.Y + vp.Height)};
        if (count == 0) {
            FillSurfaceRect(*state.renderTarget, area, color);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            RECT r{std::max(area.left, rects[i].x1), std::max(area.top, rects[i].y1),
                   std::min(area.right, rects[i].x2), std::min(area.bottom, rects[i].y2)};
            FillSurfaceRect(*state.renderTarget, r, color);
        }
    }

    void Draw(const DeviceState&, const DrawCall&) override {}

    void LevelWritten(CD3DSurface& level) override {
        // A level read back once keeps its bytes (a glyph sheet, a picture written again and
        // again): packing it would be thrown away, at a pass over the whole level every write.
        if (!NullPacks(level) || !level.MayHandBytesToBackend())
            return;
        const std::vector<uint8_t>& image = level.Bytes();
        if (image.size() < kNullPackMinBytes || image.size() != size_t(level.Pitch()) * level.Rows())
            return;
        std::vector<uint8_t> runs =
            PackPixelRuns(image.data(), image.size(), NullRunUnit(level.Format()), image.size() / 4 * 3);
        if (runs.empty())
            return;
        auto packed = std::make_unique<NullPackedLevel>();
        packed->runs = std::move(runs);
        level.m_backend = std::move(packed);
        if (!level.HandBytesToBackend())
            level.m_backend.reset();
    }

    bool Download(const CD3DSurface& level, std::vector<uint8_t>& bytes) override {
        auto* packed = dynamic_cast<NullPackedLevel*>(level.m_backend.get());
        if (!packed)
            return false;
        bytes.resize(size_t(level.Pitch()) * level.Rows());
        if (!UnpackPixelRuns(packed->runs, NullRunUnit(level.Format()), bytes.data(), bytes.size()))
            return false;
        // The level keeps its bytes from now on.
        std::vector<uint8_t>().swap(packed->runs);
        return true;
    }

    bool DownloadsOnAnyThread() const override { return true; }

    // Most presented frames are never looked at: the frame is kept as it is (its pixels trade
    // places with the back buffer's, whose content after a present is undefined) and turned into
    // the front buffer only when something reads that.
    HRESULT Present(CD3DSurface& backBuffer, CD3DSurface& front) override {
        std::vector<uint8_t>& pixels = backBuffer.Bytes();
        if (m_presented.size() != pixels.size()) m_presented.assign(pixels.size(), 0);
        m_presented.swap(pixels);
        backBuffer.Touch();
        m_presentedFormat = backBuffer.Format();
        m_presentedPitch = backBuffer.Pitch();
        m_presentedWidth = backBuffer.Width();
        m_presentedHeight = backBuffer.Height();
        m_pStaleFront = &front;
        return D3D_OK;
    }

    void ReadBack(CD3DSurface& target) override {
        if (&target != m_pStaleFront) return;
        m_pStaleFront = nullptr;
        const uint32_t sb = BytesPerPixel(m_presentedFormat), db = BytesPerPixel(target.Format());
        if (sb == 0 || db == 0) return;
        const uint32_t width = std::min(m_presentedWidth, target.Width());
        const uint32_t height = std::min(m_presentedHeight, target.Height());
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* from = m_presented.data() + size_t(y) * m_presentedPitch;
            uint8_t* to = target.Bytes().data() + size_t(y) * target.Pitch();
            if (m_presentedFormat == target.Format()) {
                std::memcpy(to, from, size_t(width) * db);
                continue;
            }
            for (uint32_t x = 0; x < width; ++x)
                WritePixelArgb(target.Format(), to + size_t(x) * db, ReadPixelArgb(m_presentedFormat, from + size_t(x) * sb));
        }
        target.Touch();
    }

    HRESULT Reset(const D3DPRESENT_PARAMETERS& params) override {
        m_pStaleFront = nullptr;  // the device makes its buffers anew
        if (params.BackBufferWidth && params.BackBufferHeight) {
            m_width = params.BackBufferWidth;
            m_height = params.BackBufferHeight;
        }
        return D3D_OK;
    }

    void StretchRect(CD3DSurface& source, const RECT& sr, CD3DSurface& dest, const RECT& dr, bool) override {
        StretchSurface(source, sr, dest, dr);
    }


    void DisplaySize(uint32_t& width, uint32_t& height) const override {
        width = m_width;
        height = m_height;
    }

private:
    uint32_t m_width = 800;
    uint32_t m_height = 600;
    std::vector<uint8_t> m_presented;
    D3DFORMAT m_presentedFormat = D3DFMT_UNKNOWN;
    uint32_t m_presentedPitch = 0;
    uint32_t m_presentedWidth = 0;
    uint32_t m_presentedHeight = 0;
    // The front buffer whose pixels are still the presented frame above; null once read.
    CD3DSurface* m_pStaleFront = nullptr;
};

}  // namespace

std::unique_ptr<CDeviceBackend> CreateNullBackend() { return std::make_unique<CNullBackend>(); }

}  // namespace plat
