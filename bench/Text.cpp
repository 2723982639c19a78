// A screen of 2,000 glyphs of mixed GBK and ASCII text drawn per frame: 40 lines of 50 glyphs,
// each line one text call. Warm: the same screen every frame, every glyph already in the cache.
// Cold: a stream of distinct double-byte characters longer than the cache, so every glyph is
// rasterised again. On the null device (the cost of layout, rasterising and buffer filling) and
// on the GL device in an offscreen window (whole frames, presented).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Render2DEnv.h"
#include "platform/d3d9/GlWindow.h"
#include "system/RenderStateBatchMgrD3D.h"

namespace {

constexpr int kLines = 40;
constexpr int kGlyphsPerLine = 50;

// The n-th character of the first level of GBK (3,760 of them).
std::string GbkChar(int n) {
    n %= 40 * 94;
    std::string c;
    c += static_cast<char>(0xB0 + n / 94);
    c += static_cast<char>(0xA1 + n % 94);
    return c;
}

// Lines of 25 double-byte characters and 25 ASCII letters, words and blanks mixed.
std::vector<std::string> MixedScreen(int firstChar, int distinctChars) {
    std::vector<std::string> lines;
    int next = 0;
    for (int l = 0; l < kLines; ++l) {
        std::string line;
        for (int g = 0; g < kGlyphsPerLine / 2; ++g) {
            line += GbkChar(firstChar + next++ % distinctChars);
            line += static_cast<char>('a' + (l + g) % 26);
            if (g % 6 == 5) line += ' ';
        }
        lines.push_back(line);
    }
    return lines;
}

void DrawLines(CFontMgr& fonts, const std::vector<std::string>& lines) {
    for (int l = 0; l < kLines; ++l) {
        plat::RECT r{0, l * 14, 800, l * 14 + 14};
        fonts.DrawText(0, lines[l].c_str(), -1, &r, DT_SINGLELINE, 0xFFFFFFFF, 0xFF000000, 1);
    }
}

void DrawScreen(Render2DEnv& env, const std::vector<std::string>& lines) { DrawLines(env.Fonts(), lines); }

// A render system and the fonts on the GL device of an offscreen window.
class GlText {
public:
    GlText() {
        m_window = plat::CreateGlTestWindow(800, 600, true);
        if (m_window == nullptr) return;
        plat::SetVideoBackend(plat::VideoBackend::Gl);
        m_sys.Initialize(m_window, true, 800, 600);
        m_fonts.SetFactory(new CFontFactoryD3DWin);
        m_fonts.Init();
    }
    ~GlText() {
        if (m_window == nullptr) return;
        m_fonts.Release();
        m_sys.Release();
        plat::DestroyGlTestWindow(m_window);
        plat::ClearVideoBackendOverride();
    }
    bool Ready() const { return m_window != nullptr && !m_sys.IsDeviceLost(); }
    void Frame(const std::vector<std::string>& lines) {
        m_sys.SwapBuffers();
        if (!m_sys.BeginScene()) return;
        m_sys.Begin2D();
        m_sys.SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
        DrawLines(m_fonts, lines);
        m_sys.End2D();
        m_sys.EndScene();
    }

private:
    void* m_window = nullptr;
    CRenderSysD3D m_sys;
    CFontMgr m_fonts;
};

void BM_TextWarmCache(benchmark::State& state) {
    Render2DEnv env;
    std::vector<std::string> screen = MixedScreen(0, 200);  // 200 + 26 distinct glyphs: all fit
    DrawScreen(env, screen);
    for (auto _ : state) DrawScreen(env, screen);
    state.SetItemsProcessed(state.iterations() * kLines * kGlyphsPerLine);
}
BENCHMARK(BM_TextWarmCache)->Unit(benchmark::kMillisecond);

void BM_TextColdCache(benchmark::State& state) {
    Render2DEnv env;
    // Each frame takes the next 1,000 characters: the least recently used cell is always the
    // one needed, so every double-byte glyph misses.
    std::vector<std::vector<std::string>> screens;
    for (int s = 0; s < 3; ++s) screens.push_back(MixedScreen(s * 1000, 1000));
    size_t frame = 0;
    for (auto _ : state) DrawScreen(env, screens[frame++ % screens.size()]);
    state.SetItemsProcessed(state.iterations() * kLines * kGlyphsPerLine);
}
BENCHMARK(BM_TextColdCache)->Unit(benchmark::kMillisecond);

void BM_TextWarmCacheGl(benchmark::State& state) {
    GlText gl;
    if (!gl.Ready()) {
        state.SkipWithError(plat::GlWindowError().c_str());
        return;
    }
    std::vector<std::string> screen = MixedScreen(0, 200);
    gl.Frame(screen);
    for (auto _ : state) gl.Frame(screen);
    state.SetItemsProcessed(state.iterations() * kLines * kGlyphsPerLine);
}
BENCHMARK(BM_TextWarmCacheGl)->Unit(benchmark::kMillisecond);

void BM_TextColdCacheGl(benchmark::State& state) {
    GlText gl;
    if (!gl.Ready()) {
        state.SkipWithError(plat::GlWindowError().c_str());
        return;
    }
    std::vector<std::vector<std::string>> screens;
    for (int s = 0; s < 3; ++s) screens.push_back(MixedScreen(s * 1000, 1000));
    size_t frame = 0;
    for (auto _ : state) gl.Frame(screens[frame++ % screens.size()]);
    state.SetItemsProcessed(state.iterations() * kLines * kGlyphsPerLine);
}
BENCHMARK(BM_TextColdCacheGl)->Unit(benchmark::kMillisecond);

}  // namespace
