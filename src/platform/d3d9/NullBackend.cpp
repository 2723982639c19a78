// The null back end: keeps every pixel a clear or copy writes, draws nothing.
#include "platform/d3d9/DeviceState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// A picture level kept as the part of its byte image that is not zero: the top rows, each cut
// after its last non-zero byte of any row. Pictures padded to a power of two are mostly zero
// below and right of the picture, and nothing draws them here.
struct NullPackedLevel : CBackendResource {
    uint32_t rows = 0, rowBytes = 0;
    std::vector<uint8_t> bytes;
};

// Levels smaller than this are not worth packing; a pack must save a quarter of the level.
constexpr size_t kNullPackMinBytes = 64 * 1024;

// The length of `bytes` without its trailing zero bytes (a word at a time).
size_t NullBytesUpToLastNonZero(const uint8_t* bytes, size_t count) {
    size_t end = count;
    for (uint64_t word = 0; end >= sizeof word; end -= sizeof word) {
        std::memcpy(&word, bytes + end - sizeof word, sizeof word);
        if (word != 0)
            break;
    }
    while (end > 0 && bytes[end - 1] == 0)
        --end;
    return end;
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
        if (!NullPacks(level) || level.BytesHeldByBackend() || level.IsLocked())
            return;
        const std::vector<uint8_t>& image = level.Bytes();
        const size_t pitch = level.Pitch(), rows = level.Rows();
        if (image.size() < kNullPackMinBytes || image.size() != pitch * rows)
            return;
        size_t usedRows = 0, usedBytes = 0;
        for (size_t y = 0; y < rows; ++y) {
            const size_t end = NullBytesUpToLastNonZero(image.data() + y * pitch, pitch);
            if (end == 0)
                continue;
            usedRows = y + 1;
            usedBytes = std::max(usedBytes, end);
        }
        const size_t whole = image.size();
        if (usedRows * usedBytes > whole / 4 * 3)
            return;
        auto packed = std::make_unique<NullPackedLevel>();
        packed->rows = uint32_t(usedRows);
        packed->rowBytes = uint32_t(usedBytes);
        packed->bytes.resize(usedRows * usedBytes);
        for (size_t y = 0; y < usedRows; ++y)
            std::memcpy(packed->bytes.data() + y * usedBytes, image.data() + y * pitch, usedBytes);
        level.m_backend = std::move(packed);
        if (!level.HandBytesToBackend())
            level.m_backend.reset();
    }

    bool Download(const CD3DSurface& level, std::vector<uint8_t>& bytes) override {
        auto* packed = dynamic_cast<NullPackedLevel*>(level.m_backend.get());
        if (!packed)
            return false;
        const size_t pitch = level.Pitch();
        bytes.assign(pitch * level.Rows(), 0);
        for (size_t y = 0; y < packed->rows; ++y)
            std::memcpy(bytes.data() + y * pitch, packed->bytes.data() + y * packed->rowBytes, packed->rowBytes);
        // The level keeps its bytes from now on.
        std::vector<uint8_t>().swap(packed->bytes);
        packed->rows = packed->rowBytes = 0;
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
