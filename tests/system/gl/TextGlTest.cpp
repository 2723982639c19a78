// A text drawn by the font code on the GL back end (offscreen SDL window), read back and held
// against a golden picture. Fails, never skips, when no GL context can be made.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/FontMgr.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RenderSysD3D.h"

#include "GlWindowTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

// The region (16, 16)-(112, 32): one nibble of the red channel per pixel. The text is white
// with a black shadow at (+1, +1) on a mid grey.
const char* const kGolden[] = {
#include "TextGolden.inc"
};

class TextOnGl : public GlWindowTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        plat::SetVideoBackend(plat::VideoBackend::Gl);
    }
};

TEST_F(TextOnGl, DrawnTextMatchesTheGolden) {
    std::vector<std::string> rows;
    {
        CRenderSysD3D sys;
        sys.Initialize(m_window, true, kWidth, kHeight);
        ASSERT_FALSE(sys.GetDevice()->IsNullBackend());
        CFontMgr fonts;
        fonts.SetFactory(new CFontFactoryD3DWin);
        fonts.Init();
        ASSERT_NE(fonts.GetDefaultFont(), 0u);

        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
        sys.Begin2D();
        sys.SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
        sys.SetZBuffer(0, 0);
        plat::RECT r{16, 16, 400, 40};
        fonts.DrawText(0, "中文 Text 测试", -1, &r, 0, 0xFFFFFFFF, 0xFF000000, 1);
        sys.End2D();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);

        plat::CD3DDevice* device = sys.GetDevice();
        plat::CD3DSurface* shot = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, plat::D3DFMT_A8R8G8B8,
                                                      plat::D3DPOOL_SYSTEMMEM, &shot),
                  plat::D3D_OK);
        ASSERT_EQ(device->GetFrontBufferData(0, shot), plat::D3D_OK);
        for (uint32_t y = 16; y < 32; ++y) {
            std::string row;
            for (uint32_t x = 16; x < 112; ++x) {
                uint32_t argb = plat::ReadPixelArgb(plat::D3DFMT_A8R8G8B8,
                                                    shot->Bytes().data() + size_t(y) * shot->Pitch() + x * 4);
                row += "0123456789ABCDEF"[(argb >> 20) & 0xF];
            }
            rows.push_back(row);
        }
        shot->Release();
        fonts.Release();
        sys.Release();
    }
    std::string all;
    for (const std::string& row : rows) all += "\"" + row + "\",\n";
    ASSERT_EQ(rows.size(), std::size(kGolden)) << all;
    // One step of a nibble is allowed where the rasteriser of the driver rounds differently.
    int off = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            int got = std::stoi(std::string(1, rows[y][x]), nullptr, 16);
            int want = std::stoi(std::string(1, kGolden[y][x]), nullptr, 16);
            if (std::abs(got - want) > 1) ++off;
        }
    }
    EXPECT_EQ(off, 0) << "drawn:\n" << all;
}

}  // namespace
