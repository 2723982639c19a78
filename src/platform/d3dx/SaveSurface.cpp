// Pictures of surfaces written to files: screenshots and recordings.
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/d3dx/PictureCodec.h"
#include "platform/core/Path.h"

namespace plat {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first, so the bytes come out little-endian: 54 becomes 36 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}


// The write callback for stb_image_write, which may hand over one picture in several pieces;
// appending keeps them in order.
void AppendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Builds a whole BMP in memory: 54 bytes of headers, then the rows. A bit count other than 32 is
// written as 24, and argb must hold w * h pixels, top row first.
std::vector<uint8_t> EncodeBmpBytes(const std::vector<uint32_t>& argb, uint32_t w, uint32_t h, uint16_t bitCount) {
    const uint32_t bytesPerPixel = bitCount == 32 ? 4 : 3;
    // BMP rows are padded to a multiple of four bytes: five pixels of 3 bytes make 15, rounded up
    // to 16.
    const uint32_t rowBytes = (w * bytesPerPixel + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * h;
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    // A positive height tells readers that the bottom row is stored first, which the loop below
    // must match.
    Put32(out, h);
    Put16(out, 1);
    Put16(out, bytesPerPixel * 8);
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The rows bottom up, written in place: a push per byte cost a screenshot a fifth of a second
    // under the sanitizers. The padding stays zero from the resize.
    out.resize(54 + size_t(imageBytes));
    uint8_t* row = out.data() + 54;
    // The test comes before the decrement, so the unsigned counter runs from h - 1 to 0 and a
    // height of zero writes nothing.
    for (uint32_t y = h; y-- > 0; row += rowBytes) {
        const uint32_t* src = argb.data() + size_t(y) * w;
        uint8_t* p = row;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = src[x];
            // Blue sits in the low byte, so 0xFF102030 is stored as 30 20 10, with FF after it at
            // 32 bits.
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
            if (bytesPerPixel == 4) p[3] = uint8_t(c >> 24);
            p += bytesPerPixel;
        }
    }
    return out;
}

HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT type, CD3DSurface* surface, const void*,
                               const RECT* rect) {
    if (HRESULT injected = TakeD3DFailure("D3DXSaveSurfaceToFile"))
        return injected;
    // A format with no whole byte count per pixel cannot be walked by the pixel loop below.
    if (!fileName || !surface || BytesPerPixel(surface->Format()) == 0)
        return D3DERR_INVALIDCALL;
    RECT r{0, 0, int32_t(surface->Width()), int32_t(surface->Height())};
    if (rect) {
        // A rectangle that is empty or reaches outside the surface is refused, not clipped. Right
        // and bottom are exclusive: 10, 20, 110, 70 saves 100 x 50 pixels.
        if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        r = *rect;
    }
    uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top);
    uint32_t bpp = BytesPerPixel(surface->Format());
    std::vector<uint32_t> argb(size_t(w) * h);
    // Rows are stepped by the surface's pitch, which can be larger than the width times the pixel
    // size; the result is packed without gaps.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            argb[size_t(y) * w + x] = ReadPixelArgb(
                surface->Format(),
                surface->Bytes().data() + size_t(r.top + y) * surface->Pitch() + size_t(r.left + x) * bpp);

    std::vector<uint8_t> encoded;
    if (type == D3DXIFF_BMP) {
        encoded = EncodeBmpBytes(argb, w, h, 24);
    } else if (type == D3DXIFF_PNG || type == D3DXIFF_JPG) {
        // stb_image_write expects R, G, B bytes; alpha is left out of the saved picture.
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        for (size_t i = 0; i < argb.size(); ++i) {
            rgb[i * 3] = uint8_t(argb[i] >> 16);
            rgb[i * 3 + 1] = uint8_t(argb[i] >> 8);
            rgb[i * 3 + 2] = uint8_t(argb[i]);
        }
        int ok = type == D3DXIFF_PNG
                     ? stbi_write_png_to_func(AppendToVector, &encoded, int(w), int(h), 3, rgb.data(), int(w * 3))
                     : stbi_write_jpg_to_func(AppendToVector, &encoded, int(w), int(h), 3, rgb.data(), 90);
        if (!ok)
            return E_FAIL;
    } else {
        return D3DERR_INVALIDCALL;
    }

    // The file is opened after encoding has succeeded, so a refused type or failed encode does not
    // empty an existing file.
    std::string path = ResolveGamePath(fileName);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return E_FAIL;
    bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    // fclose stands first so that it runs even after a short write. It also flushes, so a full
    // disk may show up only in its result.
    written = std::fclose(file) == 0 && written;
    return written ? D3D_OK : E_FAIL;
}

}  // namespace plat
