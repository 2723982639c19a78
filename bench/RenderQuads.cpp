// 2,000 textured quads a frame through DrawPrimitiveUP: frames per second on the GL device in an
// offscreen window, and draw calls per second on the null device (the device's own cost).
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace plat;

namespace {

// Each frame submits the same vertex list with one draw call per quad, so the cost of many small
// draws dominates. Open does the setup once, from backend to vertex list, which keeps that work
// out of the timed loop; Frame needs an Open that returned true. Both benchmarks hold the Scene on
// the stack, so its destructor also clears up after an Open that stopped half way.
constexpr int kQuads = 2000;

// The field order must match the FVF set in Open: position (12 bytes), diffuse colour (4), one
// texture coordinate pair (8), a stride of 24.
struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

struct Scene {
    void* window = nullptr;
    CD3D9* d3d = nullptr;
    CD3DDevice* device = nullptr;
    CD3DTexture* texture = nullptr;
    std::vector<Vertex> quads;

    bool Open(VideoBackend backend, benchmark::State& state) {
        SetVideoBackend(backend);
        if (backend == VideoBackend::Gl) {
            window = CreateGlTestWindow(800, 600, true);
            if (!window) {
                state.SkipWithError(("no GL window: " + GlWindowError()).c_str());
                return false;
            }
        }
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        // Present does not wait for the vertical blank, so the refresh rate does not cap the frame
        // rate.
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MULTITHREADED, &pp, &device))) {
            state.SkipWithError("no device");
            return false;
        }
        device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
        D3DLOCKED_RECT lr;
        texture->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                WritePixelArgb(D3DFMT_A8R8G8B8, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4,
                               0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8);
        texture->UnlockRect(0);
        // The 2D pass: screen space through an orthographic projection, as the sprite batch draws.
        D3DMATRIX ortho{};
        // With row vectors, x 0..800 becomes -1..1, y 0..600 becomes 1..-1 so that y grows
        // downwards, and z = 0 lands at depth 0.5.
        ortho._11 = 2.0f / 800;
        ortho._22 = -2.0f / 600;
        ortho._33 = 1.0f / 300;
        ortho._41 = -1;
        ortho._42 = 1;
        ortho._43 = 0.5f;
        ortho._44 = 1;
        device->SetTransform(D3DTS_PROJECTION, &ortho);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, texture);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        for (int i = 0; i < kQuads; ++i) {
            // The remainders keep every quad on screen: x is at most 759 and y at most 559, so the
            // far edges reach 799 and 599. Quad 21 goes to (17, 553).
            float x = float((i * 37) % 760), y = float((i * 53) % 560);
            uint32_t c = 0xC0FFFFFF;
            // Strip order: the two triangles share the edge from top right to bottom left.
            quads.push_back({x, y, 0, c, 0, 0});
            quads.push_back({x + 40, y, 0, c, 1, 0});
            quads.push_back({x, y + 40, 0, c, 0, 1});
            quads.push_back({x + 40, y + 40, 0, c, 1, 1});
        }
        return true;
    }

    void Frame() {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < kQuads; ++i)
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &quads[size_t(i) * 4], sizeof(Vertex));
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    ~Scene() {
        // The device holds a reference to a bound texture, so it is unbound before its release.
        // The null checks cover an Open that failed early.
        if (device)
            device->SetTexture(0, nullptr);
        if (texture)
            texture->Release();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        DestroyGlTestWindow(window);
        ClearVideoBackendOverride();
    }
};

void BM_RenderQuadsGl(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(VideoBackend::Gl, state))
        return;
    for (auto _ : state)
        scene.Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time, so that waiting on GL counts; the rate counter uses the same clock.
BENCHMARK(BM_RenderQuadsGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderQuadsNull(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(VideoBackend::Null, state))
        return;
    for (auto _ : state)
        scene.Frame();
    state.counters["calls"] = benchmark::Counter(double(state.iterations()) * kQuads, benchmark::Counter::kIsRate);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderQuadsNull)->Unit(benchmark::kMillisecond);

}  // namespace
