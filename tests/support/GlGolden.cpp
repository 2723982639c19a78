/*
 * Turns one rendered frame into short rows of hex text that can be held against kept rows.
 * GlGoldenFrame draws and presents, reads the pixels back, hands them to WriteGoldenPicture and
 * returns what GlGoldenSample makes of them. Failure travels as an empty result, which
 * GlGoldenMismatches reports as -1 when the golden has rows.
 */
#include "GlGolden.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "PictureWriter.h"
#include "platform/d3d9/D3D9.h"
#include "system/RenderSysD3D.h"
#include "CallRef.h"

// `cell` must not be 0, or the loops never advance. Width 40 with cell 32 samples only x = 16: a
// partial last cell counts only if its centre lies inside the picture.
std::vector<std::string> GlGoldenSample(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                        uint32_t cell) {
    std::vector<std::string> rows;
    if (pixels.size() < size_t{width} * height) return rows;
    for (uint32_t y = cell / 2; y < height; y += cell) {
        std::string row;
        for (uint32_t x = cell / 2; x < width; x += cell) {
            const uint32_t rgb = pixels[size_t{y} * width + x];
            // The shifts pick the high nibble of red, green and blue: 0x80FF10 becomes "8F1".
            for (int shift : {20, 12, 4}) row += "0123456789ABCDEF"[(rgb >> shift) & 0xF];
        }
        rows.push_back(row);
    }
    return rows;
}

// Digits are counted one by one, so a cell off in all three channels adds 3; 7 against 8 passes, 7
// against 9 counts.
int GlGoldenMismatches(const std::vector<std::string>& drawn, const char* const* golden, size_t goldenRows) {
    if (drawn.size() != goldenRows) return -1;
    int off = 0;
    for (size_t y = 0; y < drawn.size(); ++y) {
        const std::string want = golden[y];
        if (want.size() != drawn[y].size()) return -1;
        for (size_t x = 0; x < want.size(); ++x)
            if (std::abs(std::stoi(drawn[y].substr(x, 1), nullptr, 16) - std::stoi(want.substr(x, 1), nullptr, 16)) > 1)
                ++off;
    }
    return off;
}

std::string GlGoldenDump(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += "\"" + row + "\",\n";
    return text;
}

void WriteGoldenPicture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    const char* folder = std::getenv("LUMEN_GOLDEN_DIR");
    if (!folder || pixels.size() != size_t{width} * height) return;
    constexpr uint32_t kZoom = 4;
    std::vector<uint32_t> big(size_t{width} * kZoom * height * kZoom);
    // Each source pixel fills a 4 by 4 block: columns 4 to 7 all read source column 1. The OR
    // makes alpha opaque.
    for (uint32_t y = 0; y < height * kZoom; ++y)
        for (uint32_t x = 0; x < width * kZoom; ++x)
            big[size_t{y} * width * kZoom + x] = pixels[size_t{y / kZoom} * width + x / kZoom] | 0xFF000000u;
    // Null outside a running test, hence the fallback name "frame".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(folder) + "/" + (test ? test->name() : "frame") + ".png";
    std::ofstream(name, std::ios::binary) << EncodePng(big, width * kZoom, height * kZoom);
}

std::vector<uint32_t> ReadFrontBufferRgb(plat::CD3DDevice* device, uint32_t width, uint32_t height) {
    std::vector<uint32_t> pixels;
    plat::CD3DSurface* shot = nullptr;
    if (device->CreateOffscreenPlainSurface(width, height, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_SYSTEMMEM, &shot) !=
        plat::D3D_OK)
        return pixels;
    // If this fails the result stays empty, yet the surface is still released below. Rows start at
    // multiples of Pitch(), which may exceed width * 4.
    if (device->GetFrontBufferData(0, shot) == plat::D3D_OK)
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                pixels.push_back(
                    plat::ReadPixelArgb(plat::D3DFMT_A8R8G8B8, shot->Bytes().data() + size_t(y) * shot->Pitch() + x * 4) &
                    0xFFFFFF);
    shot->Release();
    return pixels;
}

std::vector<std::string> GlGoldenFrame(CRenderSysD3D& sys, uint32_t width, uint32_t height, uint32_t cell,
                                       uint32_t clear, CallRef<void()> draw) {
    if (!sys.BeginScene()) return {};
    sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    sys.Begin2D();
    sys.SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    sys.SetZBuffer(0, 0);
    draw();
    sys.End2D();
    sys.EndScene();
    // Has to come before the read-back, which takes the front buffer.
    sys.SwapBuffers();
    const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), width, height);
    if (pixels.size() != size_t{width} * height) return {};
    WriteGoldenPicture(pixels, width, height);
    return GlGoldenSample(pixels, width, height, cell);
}
