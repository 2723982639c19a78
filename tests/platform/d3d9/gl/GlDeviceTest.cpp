// The GL back end drawn into an offscreen SDL window and read back. These tests fail, never
// skip, when no GL context can be made: the machine is expected to have Mesa.
#include "platform/core/Path.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/GlWindow.h"
#include "platform/d3dx/D3DX.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RenderSysD3D.h"

#include "GlWindowTest.h"
#include "TempFolder.h"
#include "CallRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace plat;

namespace {

constexpr uint32_t kSize = 64;
constexpr uint32_t kClear = 0xFF0000FF;

struct RhwVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

class GlDevice : public GlWindowTest<kSize, kSize> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        SetVideoBackend(VideoBackend::Gl);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window, D3DCREATE_MULTITHREADED, &pp, &m_dev), D3D_OK)
            << "no GL context on this machine";
        ASSERT_FALSE(m_dev->IsNullBackend());
        m_dev->SetRenderState(D3DRS_LIGHTING, 0);
        m_dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    }
    void TearDown() override {
        if (m_shot)
            m_shot->Release();
        if (m_dev)
            m_dev->Release();
        if (m_d3d)
            m_d3d->Release();
        GlWindowTest::TearDown();
    }
    // Presents and reads the picture back.
    void Capture() {
        ASSERT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        if (!m_shot) {
            ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_shot), D3D_OK);
        }
        ASSERT_EQ(m_dev->GetFrontBufferData(0, m_shot), D3D_OK);
    }
    uint32_t Pixel(uint32_t x, uint32_t y) const {
        return ReadPixelArgb(D3DFMT_A8R8G8B8, m_shot->Bytes().data() + size_t(y) * m_shot->Pitch() + x * 4) & 0xFFFFFF;
    }
    static void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const std::string& what) {
        for (int shift = 0; shift < 24; shift += 8) {
            int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
            EXPECT_LE(std::abs(a - e), tolerance) << what << std::hex << ": got 0x" << actual << ", want 0x" << expected;
        }
    }
    // A pre-transformed quad covering pixels [x0, x1) x [y0, y1) exactly.
    void DrawQuad(float x0, float y0, float x1, float y1, uint32_t color) {
        const RhwVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, color, 0, 0},
                                   {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, color, 1, 0},
                                   {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, color, 0, 1},
                                   {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, color, 1, 1}};
        m_dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)), D3D_OK);
    }
    CD3DTexture* MakeTexture(uint32_t w, uint32_t h, const uint32_t* argb) {
        CD3DTexture* texture = nullptr;
        EXPECT_EQ(m_dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT lr;
        texture->LockRect(0, &lr, nullptr, 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                WritePixelArgb(D3DFMT_A8R8G8B8, static_cast<uint8_t*>(lr.pBits) + y * uint32_t(lr.Pitch) + x * 4,
                               argb[y * w + x]);
        texture->UnlockRect(0);
        return texture;
    }

    // Runs `frame` with a render system on its own GL device in the test's window, in a fresh
    // game folder, and returns the bytes of the screenshot file `shot` it leaves there.
    std::string WithRenderSystem(CallRef<void(CRenderSysD3D&)> frame, const char* shot) {
        m_dev->Release();
        m_dev = nullptr;
        TempFolder dir;
        std::string saved = GetCurrentDirectory();
        EXPECT_TRUE(SetCurrentDirectory(dir.Path()));
        {
            CRenderSysD3D sys;
            sys.Initialize(m_window, true, kSize, kSize);
            EXPECT_FALSE(sys.GetDevice()->IsNullBackend());
            frame(sys);
            sys.WriteScreenToFile(shot);
            sys.Release();
        }
        SetCurrentDirectory(saved);
        return dir.ReadFile(shot);
    }

    CD3D9* m_d3d = nullptr;
    CD3DDevice* m_dev = nullptr;
    CD3DSurface* m_shot = nullptr;
};

TEST_F(GlDevice, TexturedPretransformedQuadLandsOnExactPixels) {
    uint32_t texels[16];
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 5);
    CD3DTexture* texture = MakeTexture(4, 4, texels);
    m_dev->SetTexture(0, texture);
    DrawQuad(8, 8, 24, 24, 0xFFFFFFFF);
    Capture();
    for (uint32_t ty = 0; ty < 4; ++ty)
        for (uint32_t tx = 0; tx < 4; ++tx) {
            // Each texel covers a 4 x 4 block; check its corners.
            uint32_t want = texels[ty * 4 + tx] & 0xFFFFFF;
            EXPECT_EQ(Pixel(8 + tx * 4, 8 + ty * 4), want) << "texel " << tx << "," << ty;
            EXPECT_EQ(Pixel(11 + tx * 4, 11 + ty * 4), want) << "texel " << tx << "," << ty;
        }
    EXPECT_EQ(Pixel(7, 8), kClear & 0xFFFFFF);
    EXPECT_EQ(Pixel(24, 8), kClear & 0xFFFFFF);
    EXPECT_EQ(Pixel(8, 7), kClear & 0xFFFFFF);
    EXPECT_EQ(Pixel(8, 24), kClear & 0xFFFFFF);
    m_dev->SetTexture(0, nullptr);
    texture->Release();
}

// Overdraw is measured by counting fragments: each counted draw adds all it covered, overlaps
// too, and a frame drawn without counting reports none once presented.
TEST_F(GlDevice, CountedFramesReportTheFragmentsTheirDrawsCovered) {
    CountGlFragments(true);
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);                  // 256
    DrawQuad(8, 8, 40, 24, 0xFFFFFFFF);                  // 512, partly over the first
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);    // a draw of its own
    DrawQuad(0, 32, 64, 48, 0x80FFFFFF);                 // 1024
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    CountGlFragments(false);
    ASSERT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(GlFragmentsOfLastFrame(), 256u + 512u + 1024u);

    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    ASSERT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(GlFragmentsOfLastFrame(), 0u);
}

TEST_F(GlDevice, AlphaBlendingAndAlphaTest) {
    // Alpha from the vertex: the unbound texture reads as opaque white.
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawQuad(0, 0, 16, 16, 0x80FF0000);  // half red over blue
    m_dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MAX);
    DrawQuad(16, 0, 32, 16, 0xFF00C000);  // max(green, blue) per channel
    m_dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_dev->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    m_dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
    DrawQuad(0, 32, 16, 48, 0x40FFFFFF);  // fails the test
    DrawQuad(16, 32, 32, 48, 0xC0FFFFFF);  // passes
    Capture();
    ExpectNear(Pixel(4, 4), 0x80007F, 1, "blend");
    ExpectNear(Pixel(20, 4), 0x00C0FF, 0, "max");
    EXPECT_EQ(Pixel(4, 36), kClear & 0xFFFFFF);
    EXPECT_EQ(Pixel(20, 36), 0xFFFFFFu);
}

TEST_F(GlDevice, LitTriangleWithLeftHandedWindingAndCulling) {
    struct LitVertex {
        float x, y, z, nx, ny, nz;
    };
    // Clockwise on screen: top-left, top-right, bottom-left of a square of half the target.
    const LitVertex cw[3] = {{-16, 16, 1, 0, 0, -1}, {16, 16, 1, 0, 0, -1}, {-16, -16, 1, 0, 0, -1}};
    const LitVertex ccw[3] = {cw[0], cw[2], cw[1]};
    D3DXMATRIX identity, ortho;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoLH(&ortho, float(kSize), float(kSize), 0, 10);
    m_dev->SetTransform(D3DTS_WORLD, &identity);
    m_dev->SetTransform(D3DTS_VIEW, &identity);
    m_dev->SetTransform(D3DTS_PROJECTION, &ortho);
    m_dev->SetRenderState(D3DRS_LIGHTING, 1);
    m_dev->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    D3DMATERIAL9 material;
    material.Diffuse = D3DCOLORVALUE{0.5f, 0.25f, 1.0f, 1.0f};
    material.Ambient = D3DCOLORVALUE{1, 0, 0, 1};
    m_dev->SetMaterial(&material);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    light.Direction = D3DVECTOR{0, 0, 1};  // into the screen, onto the triangle's face
    m_dev->SetLight(0, &light);
    m_dev->LightEnable(0, true);
    m_dev->SetTexture(0, nullptr);
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_dev->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(LitVertex)), D3D_OK);
    // The same triangle wound the other way is culled (counter-clockwise culling by default).
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 0, -32, 0);
    m_dev->SetTransform(D3DTS_WORLD, &shift);
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(LitVertex)), D3D_OK);
    Capture();
    // Light x material diffuse (0.5, 0.25, 1) plus ambient 0x20 x material ambient (1, 0, 0).
    ExpectNear(Pixel(20, 20), 0xA040FF, 1, "lit");
    EXPECT_EQ(Pixel(45, 45), kClear & 0xFFFFFF);  // outside the triangle
    EXPECT_EQ(Pixel(20, 52), kClear & 0xFFFFFF);  // the culled one
}

TEST_F(GlDevice, TextureStageCombinations) {
    const uint32_t texel = 0x80402010;  // a 0x80, r 0x40, g 0x20, b 0x10
    CD3DTexture* texture = MakeTexture(1, 1, &texel);
    const uint32_t diffuse = 0xFF804020, factor = 0xFF30C060;
    struct Row {
        const char* what;
        uint32_t op, arg1, arg2;
        uint32_t op1, arg11, arg12;  // stage 1
        uint32_t want;
    };
    auto ch = [](uint32_t c, int s) { return float((c >> s) & 0xFF) / 255.0f; };
    auto make = [&](auto fn) {
        uint32_t out = 0;
        for (int s = 0; s < 24; s += 8)
            out |= uint32_t(std::lround(std::fmin(1.0f, fn(s)) * 255.0f)) << s;
        return out;
    };
    const float ta = float(texel >> 24) / 255.0f;
    const Row rows[] = {
        {"modulate texture diffuse", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0,
         make([&](int s) { return ch(texel, s) * ch(diffuse, s); })},
        {"select factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0, factor & 0xFFFFFF},
        {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0, diffuse & 0xFFFFFF},
        {"add texture diffuse", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0,
         make([&](int s) { return ch(texel, s) + ch(diffuse, s); })},
        {"add smooth factor texture", D3DTOP_ADDSMOOTH, D3DTA_TFACTOR, D3DTA_TEXTURE, D3DTOP_DISABLE, 0, 0,
         make([&](int s) { return ch(factor, s) + ch(texel, s) - ch(factor, s) * ch(texel, s); })},
        {"modulate alpha add colour", D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0,
         0, make([&](int s) { return ch(texel, s) + ta * ch(diffuse, s); })},
        {"then add the factor to current", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_ADD, D3DTA_CURRENT,
         D3DTA_TFACTOR, make([&](int s) { return ch(texel, s) * ch(diffuse, s) + ch(factor, s); })},
    };
    m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    m_dev->SetTexture(0, texture);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, r.op);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, r.arg1);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG2, r.arg2);
        m_dev->SetTextureStageState(1, D3DTSS_COLOROP, r.op1);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG1, r.arg11);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG2, r.arg12);
        float x = float(i % 8) * 8, y = float(i / 8) * 8;
        DrawQuad(x, y, x + 8, y + 8, diffuse);
    }
    Capture();
    for (size_t i = 0; i < std::size(rows); ++i)
        ExpectNear(Pixel(uint32_t(i % 8) * 8 + 4, uint32_t(i / 8) * 8 + 4), rows[i].want, 1, rows[i].what);
    m_dev->SetTexture(0, nullptr);
    texture->Release();
}

// A picture drawn off screen as the house's couple photo is: a render-target texture smaller than
// the screen's depth buffer, its own viewport, cleared with its depth, then a quad in world space
// under an off-centre orthographic projection with the depth test off.
TEST_F(GlDevice, AWorldSpaceQuadLandsInASmallerRenderTarget) {
    // The picture fills the top left part of a texture rounded up to a power of two.
    CD3DTexture* target = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    CD3DSurface *surface = nullptr, *backBuffer = nullptr, *copy = nullptr;
    target->GetSurfaceLevel(0, &surface);
    m_dev->GetBackBuffer(0, 0, 0, &backBuffer);
    m_dev->SetRenderTarget(0, surface);
    const D3DVIEWPORT9 viewport{0, 0, 32, 16, 0.0f, 1.0f};
    ASSERT_EQ(m_dev->SetViewport(&viewport), D3D_OK);
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoOffCenterLH(&projection, 0, 32, 16, 0, 5, 70000);
    m_dev->SetTransform(D3DTS_WORLD, &identity);
    m_dev->SetTransform(D3DTS_VIEW, &identity);
    m_dev->SetTransform(D3DTS_PROJECTION, &projection);
    m_dev->SetRenderState(D3DRS_ZENABLE, 0);
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    struct WorldVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    const WorldVertex quad[4] = {{0, 0, 5000, 0xFFFF0000, 0, 0},
                                 {16, 0, 5000, 0xFFFF0000, 1, 0},
                                 {0, 8, 5000, 0xFFFF0000, 0, 1},
                                 {16, 8, 5000, 0xFFFF0000, 1, 1}};
    m_dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WorldVertex)), D3D_OK);
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
    ASSERT_EQ(m_dev->GetRenderTargetData(surface, copy), D3D_OK);
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data() + copy->Pitch() * 2 + 4 * 4), 0xFFFF0000u);  // top left
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data() + copy->Pitch() * 12 + 4 * 24), 0xFF00FF00u);
    m_dev->SetRenderTarget(0, backBuffer);
    copy->Release();
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlDevice, RenderTargetTextureDrawnAndReadBack) {
    CD3DTexture* target = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    CD3DSurface *surface = nullptr, *backBuffer = nullptr, *copy = nullptr;
    target->GetSurfaceLevel(0, &surface);
    m_dev->GetBackBuffer(0, 0, 0, &backBuffer);
    m_dev->SetRenderTarget(0, surface);
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    DrawQuad(0, 0, 8, 4, 0xFFFF0000);  // top-left corner red
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(32, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
    ASSERT_EQ(m_dev->GetRenderTargetData(surface, copy), D3D_OK);
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data()), 0xFFFF0000u);                 // row 0 is the top
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data() + 4 * 8), 0xFF00FF00u);
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data() + copy->Pitch() * 4), 0xFF00FF00u);

    // A photo kept in system memory goes back into the target (as after a device loss).
    CD3DSurface* photo = nullptr;
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &photo), D3D_OK);
    for (uint32_t i = 0; i < 16; ++i)
        WritePixelArgb(D3DFMT_A8R8G8B8, photo->Bytes().data() + i * 4, 0xFFFFFF00);
    POINT at{28, 12};
    ASSERT_EQ(m_dev->UpdateSurface(photo, nullptr, surface, &at), D3D_OK);
    photo->Release();

    // Back to the back buffer; the target texture drawn as a picture; and a stretch copy.
    m_dev->SetRenderTarget(0, backBuffer);
    m_dev->SetTexture(0, target);
    DrawQuad(0, 0, 32, 16, 0xFFFFFFFF);
    m_dev->SetTexture(0, nullptr);
    RECT from{0, 0, 8, 4}, to{40, 40, 48, 44};
    ASSERT_EQ(m_dev->StretchRect(surface, &from, backBuffer, &to, D3DTEXF_POINT), D3D_OK);
    Capture();
    EXPECT_EQ(Pixel(1, 1), 0xFF0000u);
    EXPECT_EQ(Pixel(20, 10), 0x00FF00u);
    EXPECT_EQ(Pixel(29, 13), 0xFFFF00u);  // the photo, over what was drawn before
    EXPECT_EQ(Pixel(41, 41), 0xFF0000u);
    EXPECT_EQ(Pixel(50, 41), kClear & 0xFFFFFF);
    copy->Release();
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlDevice, RenderSystemScreenshotIsWrittenAndReadBack) {
    std::string bmp = WithRenderSystem(
        [](CRenderSysD3D& sys) {
            ASSERT_TRUE(sys.BeginScene());
            sys.Clear(D3DCLEAR_TARGET, 0xFF20C040, 1.0f, 0);
            sys.EndScene();
            sys.SwapBuffers();
        },
        "shot.bmp");
    ASSERT_EQ(bmp.size(), 54u + kSize * kSize * 3);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The 16-bit back buffer of the settings is kept at full precision by GL.
    ExpectNear(uint32_t(uint8_t(bmp[56])) << 16 | uint32_t(uint8_t(bmp[55])) << 8 | uint8_t(bmp[54]), 0x20C040, 8,
               "screenshot pixel");
}

// The front buffer is the last presented frame and nothing else: drawing the next frame into
// the back buffer does not reach it, and frame after frame it follows the presents (the depth
// buffer goes with whichever target is drawn into).
TEST_F(GlDevice, FrontBufferHoldsTheLastPresentedFrame) {
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    m_dev->SetRenderState(D3DRS_ZENABLE, 1);
    for (uint32_t frame = 0; frame < 4; ++frame) {
        m_dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colours[frame], 1.0f, 0);
        DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);  // in front of the cleared depth
        Capture();
        EXPECT_EQ(Pixel(20, 20), colours[frame] & 0xFFFFFF) << "frame " << frame;
        EXPECT_EQ(Pixel(2, 2), 0xFFFFFFu) << "frame " << frame;
        // The next frame starts in the back buffer; the front buffer still shows this one.
        m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
        DrawQuad(16, 16, 24, 24, 0xFF000000);
        ASSERT_EQ(m_dev->GetFrontBufferData(0, m_shot), D3D_OK);
        EXPECT_EQ(Pixel(20, 20), colours[frame] & 0xFFFFFF) << "frame " << frame;
    }
}

TEST_F(GlDevice, HeldDrawsKeepTheirOrderAndTheTextureTheySaw) {
    const uint32_t white = 0xFFFFFFFF;
    CD3DTexture* texture = MakeTexture(1, 1, &white);
    m_dev->SetTexture(0, texture);
    DrawQuad(0, 0, 16, 16, 0xFFFF0000);
    DrawQuad(8, 0, 24, 16, 0xFF00FF00);  // same state: joins the held draw, still on top
    // Writing the texture between two draws: the first keeps what it saw.
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    WritePixelArgb(D3DFMT_A8R8G8B8, static_cast<uint8_t*>(lr.pBits), 0xFF808080);
    texture->UnlockRect(0);
    DrawQuad(32, 0, 48, 16, 0xFFFFFFFF);
    Capture();
    EXPECT_EQ(Pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(Pixel(12, 4), 0x00FF00u);
    EXPECT_EQ(Pixel(20, 4), 0x00FF00u);
    EXPECT_EQ(Pixel(36, 4), 0x808080u);
    m_dev->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GlDevice, TexturesFromLoaderThreadsAndCompressedOnesUploadAtFirstUse) {
    CD3DTexture* loaded = nullptr;
    std::thread loader([&] {
        const uint32_t texel = 0xFF336699;
        loaded = MakeTexture(1, 1, &texel);
    });
    loader.join();
    CD3DTexture* dxt = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt), D3D_OK);
    D3DLOCKED_RECT lr;
    dxt->LockRect(0, &lr, nullptr, 0);
    // One block: colour 0 pure red, colour 1 pure blue, every texel colour 0.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    std::memcpy(lr.pBits, block, 8);
    dxt->UnlockRect(0);
    m_dev->SetTexture(0, loaded);
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    m_dev->SetTexture(0, dxt);
    DrawQuad(8, 0, 16, 8, 0xFFFFFFFF);
    Capture();
    EXPECT_EQ(Pixel(4, 4), 0x336699u);
    EXPECT_EQ(Pixel(12, 4), 0xFF0000u);
    m_dev->SetTexture(0, nullptr);
    loaded->Release();
    dxt->Release();
}

// Once drawn, a picture's pixels live in GL alone; a lock reads back exactly the bytes written,
// in every format GL stores without loss, for every level. Formats GL would not keep exactly
// (padding bits, the 5-6-5 green) keep the picture's bytes in memory. A level read back keeps
// its bytes from then on.
TEST_F(GlDevice, DrawnPicturesLeaveTheirBytesToGlAndALockReadsThemBack) {
    struct Case {
        D3DFORMAT format;
        bool handedOver;
        const char* what;
    } const cases[] = {
        {D3DFMT_A8R8G8B8, true, "A8R8G8B8"}, {D3DFMT_R8G8B8, true, "R8G8B8"},
        {D3DFMT_R5G6B5, false, "R5G6B5"},    {D3DFMT_A4R4G4B4, true, "A4R4G4B4"},
        {D3DFMT_A1R5G5B5, true, "A1R5G5B5"}, {D3DFMT_A8, true, "A8"},
        {D3DFMT_L8, true, "L8"},             {D3DFMT_DXT1, true, "DXT1"},
        {D3DFMT_DXT5, true, "DXT5"},         {D3DFMT_X8R8G8B8, false, "X8R8G8B8 with padding bytes of 0"},
    };
    for (const Case& c : cases) {
        CD3DTexture* texture = nullptr;
        ASSERT_EQ(m_dev->CreateTexture(8, 8, 2, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK) << c.what;
        std::vector<std::vector<uint8_t>> written;
        for (uint32_t level = 0; level < 2; ++level) {
            D3DLOCKED_RECT lr;
            ASSERT_EQ(texture->LockRect(level, &lr, nullptr, 0), D3D_OK);
            std::vector<uint8_t>& bytes = texture->Level(level)->Bytes();
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = uint8_t(i * 37 + level * 11 + 5);
            if (c.format == D3DFMT_X8R8G8B8)
                for (size_t i = 3; i < bytes.size(); i += 4)
                    bytes[i] = 0;
            written.push_back(bytes);
            texture->UnlockRect(level);
        }
        m_dev->SetTexture(0, texture);
        DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
        m_dev->SetTexture(0, nullptr);
        Capture();
        for (uint32_t level = 0; level < 2; ++level)
            EXPECT_EQ(texture->Level(level)->BytesHeldByBackend(), c.handedOver) << c.what << " level " << level;
        for (uint32_t level = 0; level < 2; ++level) {
            D3DLOCKED_RECT lr;
            ASSERT_EQ(texture->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK) << c.what;
            const uint8_t* bits = static_cast<const uint8_t*>(lr.pBits);
            EXPECT_EQ(std::vector<uint8_t>(bits, bits + written[level].size()), written[level])
                << c.what << " level " << level;
            texture->UnlockRect(level);
        }
        // Drawn again after the read: the bytes stay.
        m_dev->SetTexture(0, texture);
        DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
        m_dev->SetTexture(0, nullptr);
        Capture();
        EXPECT_FALSE(texture->Level(0)->BytesHeldByBackend()) << c.what;
        EXPECT_EQ(texture->Level(0)->Bytes(), written[0]) << c.what;
        texture->Release();
    }
}

// A loader thread that locks a picture GL holds waits for the drawing thread's next present, and
// a picture that outlives its device gets its bytes back before the device goes.
TEST_F(GlDevice, PicturesHeldByGlComeBackToOtherThreadsAndOutliveTheDevice) {
    const uint32_t texels[4] = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
    CD3DTexture* texture = MakeTexture(2, 2, texels);
    CD3DTexture* kept = MakeTexture(2, 2, texels);
    for (CD3DTexture* t : {texture, kept}) {
        m_dev->SetTexture(0, t);
        DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    }
    m_dev->SetTexture(0, nullptr);
    Capture();
    ASSERT_TRUE(texture->Level(0)->BytesHeldByBackend());
    ASSERT_TRUE(kept->Level(0)->BytesHeldByBackend());
    std::atomic<bool> done{false};
    uint32_t seen[4] = {};
    std::thread loader([&] {
        D3DLOCKED_RECT lr;
        if (texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (uint32_t i = 0; i < 4; ++i)
                seen[i] = ReadPixelArgb(D3DFMT_A8R8G8B8,
                                        static_cast<const uint8_t*>(lr.pBits) + (i / 2) * uint32_t(lr.Pitch) + (i % 2) * 4);
            texture->UnlockRect(0);
        }
        done = true;
    });
    while (!done)
        m_dev->Present(nullptr, nullptr, nullptr, nullptr);
    loader.join();
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i], texels[i]) << "texel " << i;

    m_dev->Release();
    m_dev = nullptr;
    ASSERT_FALSE(kept->Level(0)->BytesHeldByBackend());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, kept->Level(0)->Bytes().data() + (i / 2) * 8 + (i % 2) * 4), texels[i]);
    kept->Release();
    texture->Release();
}

TEST_F(GlDevice, VertexBlendingClipPlanesAndTextureMatrix) {
    D3DXMATRIX identity, ortho, right;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoLH(&ortho, float(kSize), float(kSize), 0, 10);
    m_dev->SetTransform(D3DTS_VIEW, &identity);
    m_dev->SetTransform(D3DTS_PROJECTION, &ortho);
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_dev->SetTexture(0, nullptr);

    // Indexed blending: one weight and four indices; the vertex follows matrix 3 fully.
    struct Blended {
        float x, y, z, weight;
        uint8_t index[4];
        uint32_t color;
    };
    D3DXMatrixTranslation(&right, 16, 0, 0);
    m_dev->SetTransform(D3DTS_WORLDMATRIX(3), &right);
    m_dev->SetTransform(D3DTS_WORLDMATRIX(0), &identity);
    m_dev->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    m_dev->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
    const Blended tri[3] = {{-32, 32, 1, 1, {3, 0, 0, 0}, 0xFFFF0000},
                            {-16, 32, 1, 1, {3, 0, 0, 0}, 0xFFFF0000},
                            {-32, 16, 1, 1, {3, 0, 0, 0}, 0xFFFF0000}};
    m_dev->SetFVF(D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE);
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Blended)), D3D_OK);
    m_dev->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    m_dev->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);

    // A clip plane keeps x >= 0 of a quad across the lower half.
    struct Plain {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    const float keepRight[4] = {1, 0, 0, 0};
    m_dev->SetClipPlane(0, keepRight);
    m_dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    const Plain band[4] = {{-32, -8, 1, 0xFF00FF00, 0, 0}, {32, -8, 1, 0xFF00FF00, 1, 0},
                           {-32, -16, 1, 0xFF00FF00, 0, 1}, {32, -16, 1, 0xFF00FF00, 1, 1}};
    m_dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, band, sizeof(Plain)), D3D_OK);
    m_dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);

    // The texture matrix moves coordinates by half the texture: red | green becomes green | red.
    const uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
    CD3DTexture* texture = MakeTexture(2, 1, texels);
    m_dev->SetTexture(0, texture);
    D3DXMATRIX shift;
    D3DXMatrixIdentity(&shift);
    shift._31 = 0.5f;
    m_dev->SetTransform(D3DTS_TEXTURE0, &shift);
    m_dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    DrawQuad(0, 56, 16, 64, 0xFFFFFFFF);
    m_dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    Capture();
    EXPECT_EQ(Pixel(18, 2), 0xFF0000u);   // the blended triangle, moved right by 16
    EXPECT_EQ(Pixel(2, 2), kClear & 0xFFFFFF);
    EXPECT_EQ(Pixel(40, 44), 0x00FF00u);  // right of the plane
    EXPECT_EQ(Pixel(20, 44), kClear & 0xFFFFFF);
    EXPECT_EQ(Pixel(2, 60), 0x00FF00u);
    EXPECT_EQ(Pixel(13, 60), 0xFF0000u);
    m_dev->SetTexture(0, nullptr);
    texture->Release();
}

// The render system's shared ring drawn into a render-target texture outside a scene, with the
// states the house's photo background is drawn with.
TEST_F(GlDevice, RenderSystemDrawsFromItsSharedRingIntoARenderTarget) {
    uint32_t drawn = 0, kept = 0;
    WithRenderSystem([&](CRenderSysD3D& sys) {
        CD3DDevice* dev = sys.GetDevice();
        CD3DTexture* target = nullptr;
        ASSERT_EQ(dev->CreateTexture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
        CD3DSurface *surface = nullptr, *screen = nullptr, *copy = nullptr;
        target->GetSurfaceLevel(0, &surface);
        sys.GetRenderTarget(0, &screen);
        sys.SetRenderTarget(0, surface);
        const D3DVIEWPORT9 viewport{0, 0, 32, 16, 0.0f, 1.0f};
        sys.SetViewport(&viewport);
        sys.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        D3DXMATRIX identity, ortho;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixOrthoOffCenterLH(&ortho, 0, 32, 16, 0, 5, 70000);
        sys.SetViewTransform(&identity);
        sys.SetProjectionTransform(&ortho);
        sys.SetLighting(0);
        sys.SetZBuffer(0, 0);
        sys.SetAlphaTest(RCF_ALWAYS, 0);
        sys.SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
        IHwVtxBuffer* ring = sys.GetHwBufferMgr()->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1);
        uint32_t start = 0;
        auto* v = static_cast<VertexXyzDiffuseTex1*>(ring->LockElements(start, 4));
        ASSERT_NE(v, nullptr);
        v[0] = {0, 0, 5000, 0xFFFFC000, 0, 0};
        v[1] = {16, 0, 5000, 0xFFFFC000, 1, 0};
        v[2] = {0, 8, 5000, 0xFFFFC000, 0, 1};
        v[3] = {16, 8, 5000, 0xFFFFC000, 1, 1};
        ring->Unlock();
        sys.SetWorldTransform(&identity);
        sys.SetStreamSource(0, ring);
        sys.SetTexture(0, 0);
        dev->SetFVF(GetVertexFormatFVF(VF_XYZ_DIFFUSE_TEX1));
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, start, 2), D3D_OK);
        sys.SetZBuffer(1, 1);
        ASSERT_EQ(dev->CreateOffscreenPlainSurface(32, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
        ASSERT_EQ(dev->GetRenderTargetData(surface, copy), D3D_OK);
        drawn = ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data() + copy->Pitch() * 2 + 4 * 4);
        kept = ReadPixelArgb(D3DFMT_A8R8G8B8, copy->Bytes().data() + copy->Pitch() * 12 + 4 * 24);
        sys.SetRenderTarget(0, screen);
        screen->Release();
        copy->Release();
        surface->Release();
        target->Release();
    }, "target.bmp");
    EXPECT_EQ(drawn, 0xFFFFC000u);
    EXPECT_EQ(kept, 0u);
}

TEST_F(GlDevice, RenderSystemDrawsFromItsSharedRingAfterADeviceLoss) {
    std::string bmp = WithRenderSystem([](CRenderSysD3D& sys) {
        CD3DDevice* dev = sys.GetDevice();
        dev->SimulateDeviceLost();
        EXPECT_EQ(sys.SwapBuffers(), D3DERR_DEVICELOST);
        dev->AllowReset();
        EXPECT_FALSE(sys.BeginScene());
        ASSERT_TRUE(sys.BeginScene());

        // A quad through the shared ring of the 2D pass, after the ring was recreated.
        IHwVtxBuffer* ring = sys.GetHwBufferMgr()->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1);
        uint32_t start = 0;
        auto* v = static_cast<VertexXyzDiffuseTex1*>(ring->LockElements(start, 4));
        ASSERT_NE(v, nullptr);
        const float x0 = -0.5f, y0 = -0.5f, x1 = 31.5f, y1 = 15.5f;
        v[0] = {x0, y0, 0, 0xFFFFC000, 0, 0};
        v[1] = {x1, y0, 0, 0xFFFFC000, 1, 0};
        v[2] = {x0, y1, 0, 0xFFFFC000, 0, 1};
        v[3] = {x1, y1, 0, 0xFFFFC000, 1, 1};
        ring->Unlock();
        D3DXMATRIX identity, ortho;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixOrthoOffCenterLH(&ortho, 0, float(kSize), float(kSize), 0, -150, 150);
        sys.SetWorldTransform(&identity);
        sys.SetViewTransform(&identity);
        sys.SetProjectionTransform(&ortho);
        sys.SetLighting(0);
        sys.SetTexture(0, 0);
        sys.SetStreamSource(0, ring);
        dev->SetFVF(GetVertexFormatFVF(VF_XYZ_DIFFUSE_TEX1));
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, start, 2), D3D_OK);
        sys.EndScene();
        sys.SwapBuffers();
    }, "after.bmp");
    ASSERT_EQ(bmp.size(), 54u + kSize * kSize * 3);
    auto pixel = [&](uint32_t x, uint32_t y) {  // bottom-up rows of three bytes
        size_t at = 54 + size_t(kSize - 1 - y) * kSize * 3 + x * 3;
        return uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 1])) << 8 | uint8_t(bmp[at]);
    };
    // Through the 16-bit back buffer of the settings.
    ExpectNear(pixel(0, 0), 0xFFC000, 8, "quad corner");
    ExpectNear(pixel(31, 15), 0xFFC000, 8, "quad corner");
    EXPECT_EQ(pixel(32, 15), 0u);
    EXPECT_EQ(pixel(31, 16), 0u);
}

}  // namespace
