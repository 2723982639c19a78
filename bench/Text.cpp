// A screen of 2,000 glyphs of mixed GBK and ASCII text drawn per frame: 40 lines of 50 glyphs,
// each line one text call. Warm: the same screen every frame, every glyph already in the cache.
// Cold: a stream of distinct double-byte characters longer than the cache, so every glyph is
// rasterised again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Render2DEnv.h"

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

void DrawScreen(Render2DEnv& env, const std::vector<std::string>& lines) {
    for (int l = 0; l < kLines; ++l) {
        plat::RECT r{0, l * 14, 800, l * 14 + 14};
        env.Fonts().DrawText(0, lines[l].c_str(), -1, &r, DT_SINGLELINE, 0xFFFFFFFF, 0xFF000000, 1);
    }
}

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

}  // namespace
