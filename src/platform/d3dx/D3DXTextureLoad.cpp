// Picture files into device textures.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/d3dx/PictureCodec.h"

namespace plat {

namespace {

// Rounds up: 300 gives 512, 256 stays, 0 gives 1. Stopping at 0x80000000 keeps the shift from
// reaching zero, which would loop forever.
uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

// A side given as a plain number is taken without rounding. For a 300 pixel picture, D3DX_DEFAULT
// gives 512, the NONPOW2 value 300, and an explicit 64 stays 64. A limit of 0 means no limit.
uint32_t ChooseSide(uint32_t requested, uint32_t picture, uint32_t limit) {
    uint32_t side = requested == D3DX_DEFAULT_NONPOW2                     ? picture
                    : (requested == 0 || requested == D3DX_DEFAULT) ? NextPowerOfTwo(picture)
                                                                          : requested;
    return std::min(side, limit ? limit : side);
}

// Copies the top-left part of a level of the same format into a level of another size: whole
// rows of pixels, or of 4x4 blocks, so compressed pictures keep their exact bits.
void CopySameFormat(D3DFORMAT format, const std::vector<uint8_t>& src, uint32_t srcW, uint32_t srcH, uint8_t* dest,
                    uint32_t destPitch, uint32_t destW, uint32_t destH) {
    bool blocks = IsCompressedFormat(format);
    uint32_t srcPitch = RowPitch(format, srcW);
    // The shorter of the two rows is copied, so neither buffer is overrun. Source rows are packed,
    // while destination rows are `destPitch` apart, which may be wider.
    uint32_t rowBytes = std::min(srcPitch, RowPitch(format, destW));
    // Block rows round up: 10 pixel rows make (10 + 3) / 4 = 3.
    uint32_t rows = blocks ? std::min(std::max(1u, (srcH + 3) / 4), std::max(1u, (destH + 3) / 4)) : std::min(srcH, destH);
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(dest + size_t(y) * destPitch, src.data() + size_t(y) * srcPitch, rowBytes);
}

// Half-size box filter; a side of 1 stays 1.
std::vector<uint32_t> HalveArgb(const std::vector<uint32_t>& src, uint32_t w, uint32_t h) {
    // Sides round down, so a width of 5 gives 2 and the last column is not sampled.
    uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    std::vector<uint32_t> out(size_t(nw) * nh);
    for (uint32_t y = 0; y < nh; ++y) {
        for (uint32_t x = 0; x < nw; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            uint32_t count = 0;
            for (uint32_t dy = 0; dy < 2; ++dy) {
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    // Clamping matters when a side is 1: the same row or column is then read twice
                    // and the count stays 4.
                    uint32_t sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
                    uint32_t c = src[size_t(sy) * w + sx];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (c >> (8 * k)) & 0xFF;
                    ++count;
                }
            }
            uint32_t c = 0;
            // Adding half the count rounds to nearest: a channel sum of 43 over 4 pixels gives 45
            // / 4 = 11.
            for (int k = 0; k < 4; ++k)
                c |= ((sum[k] + count / 2) / count) << (8 * k);
            out[size_t(y) * nw + x] = c;
        }
    }
    return out;
}

// `bytes` must already be in the texture's own format, since rows are copied without conversion.
// `srcW` and `srcH` describe `bytes`; the level's own size comes from the texture and limits the
// copy.
HRESULT WriteLevel(CD3DTexture* texture, uint32_t level, const std::vector<uint8_t>& bytes, D3DFORMAT format,
                   uint32_t srcW, uint32_t srcH) {
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    CopySameFormat(format, bytes, srcW, srcH, static_cast<uint8_t*>(locked.pBits), uint32_t(locked.Pitch), desc.Width,
                   desc.Height);
    return texture->UnlockRect(level);
}

}  // namespace

// Decodes the file, creates the texture, then fills its levels from the largest down. That order
// is required, because a level the file can't supply is built from the one before it. The unnamed
// parameters are ignored.
HRESULT D3DXCreateTextureFromFileInMemoryEx(CD3DDevice* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t, uint32_t, D3DCOLOR, D3DXIMAGE_INFO* srcInfo, void*,
                                            CD3DTexture** texture) {
    if (!device || !data || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    PictureData picture;
    std::string error;
    // Decoding comes before any device call, so a bad file leaves no texture to clean up.
    if (!DecodePicture(data, size, picture, error))
        return D3DERR_INVALIDCALL;

    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    uint32_t texW = ChooseSide(width, picture.width, caps.MaxTextureWidth);
    uint32_t texH = ChooseSide(height, picture.height, caps.MaxTextureHeight);
    D3DFORMAT texFormat = format == D3DFMT_UNKNOWN ? picture.format : format;
    uint32_t levels = mipLevels == D3DX_DEFAULT ? 0 : mipLevels;

    // Held locally until every level is written, so the caller's pointer stays null on failure.
    CD3DTexture* created = nullptr;
    HRESULT hr = device->CreateTexture(texW, texH, levels, usage, texFormat, pool, &created);
    if (FAILED(hr))
        return hr;

    bool sameSize = texW == picture.width && texH == picture.height;
    for (uint32_t level = 0; level < created->GetLevelCount() && SUCCEEDED(hr); ++level) {
        D3DSURFACE_DESC desc;
        created->GetLevelDesc(level, &desc);
        // Lower levels of the file fit the texture's chain just when the top sizes agree. A
        // 300x200 picture in a 512x256 texture has a 150x100 second level where the texture has
        // 256x128, so that level is filtered instead.
        if (texFormat == picture.format && level < picture.levels.size() && (level == 0 || sameSize)) {
            // The file's own bits: compressed pictures are not decoded and encoded again.
            uint32_t w = std::max(1u, picture.width >> level), h = std::max(1u, picture.height >> level);
            hr = WriteLevel(created, level, picture.levels[level], texFormat, w, h);
            continue;
        }
        std::vector<uint32_t> argb;
        uint32_t w = 0, h = 0;
        if (level == 0) {
            w = picture.width;
            h = picture.height;
            // Reached for level 0 when the requested format differs from the file's; the pixels go
            // through ARGB and are encoded again below.
            if (!LevelToArgb(picture.format, picture.levels[0].data(), picture.levels[0].size(), w, h, argb)) {
                hr = D3DERR_INVALIDCALL;
                break;
            }
        } else {
            // Box-filtered from the level above, as it now stands in the texture.
            D3DSURFACE_DESC above;
            created->GetLevelDesc(level - 1, &above);
            // Reading back from the texture includes the padding or cropping already applied to
            // that level, so this one lines up with it.
            const std::vector<uint8_t>& bytes = created->Level(level - 1)->Bytes();
            std::vector<uint32_t> upper;
            if (!LevelToArgb(texFormat, bytes.data(), bytes.size(), above.Width, above.Height, upper)) {
                hr = D3DERR_INVALIDCALL;
                break;
            }
            argb = HalveArgb(upper, above.Width, above.Height);
            w = std::max(1u, above.Width / 2);
            h = std::max(1u, above.Height / 2);
        }
        // Placed at the top left of the level, the rest transparent black.
        std::vector<uint32_t> canvas(size_t(desc.Width) * desc.Height, 0);
        // Both extents are clamped, so a picture larger than the level is cut at the right and
        // bottom.
        for (uint32_t y = 0; y < std::min(h, desc.Height); ++y)
            std::copy_n(argb.begin() + std::ptrdiff_t(size_t(y) * w), std::min(w, desc.Width),
                        canvas.begin() + std::ptrdiff_t(size_t(y) * desc.Width));
        hr = WriteLevel(created, level, ArgbToLevel(texFormat, canvas.data(), desc.Width, desc.Height), texFormat,
                        desc.Width, desc.Height);
    }
    // Covers a failed write as well as the breaks above; the half-filled texture is released here.
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    // Describes the file, not the texture: a 300 wide picture reports 300 even if its texture is
    // 512. It is filled in on success alone.
    if (srcInfo) {
        srcInfo->Width = picture.width;
        srcInfo->Height = picture.height;
        srcInfo->Depth = 1;
        srcInfo->MipLevels = uint32_t(picture.levels.size());
        srcInfo->Format = picture.format;
        srcInfo->ImageFileFormat = picture.fileKind;
    }
    *texture = created;
    return D3D_OK;
}

}  // namespace plat
