// Loading pictures from the archive into textures: small PNG files (decoded through stb_image) and
// DXT5 DDS files (copied block for block).
#include "PictureFixtures.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times the loading of many small pictures by name through a new texture manager. The archive and
// the null device are built once and shared by both benchmarks; LoadAll is the common loop, and
// the name function passed to it picks the format.
constexpr int PICTURE_COUNT = 500;

std::string PngName(int i) { return "bench\\png\\p" + std::to_string(i) + ".png"; }
std::string DdsName(int i) { return "bench\\dds\\d" + std::to_string(i) + ".dds"; }

std::vector<FixtureEntry> Entries() {
    std::vector<FixtureEntry> entries;
    DdsOptions dxt5;
    dxt5.format = plat::D3DFMT_DXT5;
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        entries.push_back({PngName(i), EncodePng(PatternPixels(32, 32, uint32_t(i)), 32, 32)});
        entries.push_back({DdsName(i), EncodeDds(PatternPixels(64, 64, uint32_t(i)), 64, 64, dxt5)});
    }
    return entries;
}

// One game folder and one device for every run; removed at exit.
const ArchiveFixture& Game() {
    static const ArchiveFixture game(Entries(), 1 << 20);
    // The comma expression makes Start part of a static's initialisation, so it runs once, after
    // the archive exists.
    static const bool started = (game.Start(), true);
    (void)started;
    return game;
}

plat::CD3DDevice* Device() {
    static NullDevice device;
    return device.Get();
}

void LoadAll(benchmark::State& state, std::string (*name)(int)) {
    // Called for its effect: the archive must be started before the pack is selected.
    Game();
    SelectPack("Datas.bin");
    std::vector<std::string> names;
    // Names are built ahead so that string building is not timed.
    for (int i = 0; i < PICTURE_COUNT; ++i)
        names.push_back(name(i));
    for (auto _ : state) {
        // A new manager for each pass, so no picture is found already loaded; its destruction is
        // timed too.
        CTextureMgr textures(nullptr, Device());
        for (const std::string& n : names)
            if (textures.Load(n, 1, true, false) == 0)
                state.SkipWithError("picture did not load");
    }
    state.SetItemsProcessed(state.iterations() * PICTURE_COUNT);
}

void BM_LoadPng500(benchmark::State& state) { LoadAll(state, PngName); }
BENCHMARK(BM_LoadPng500)->Unit(benchmark::kMillisecond);

void BM_LoadDxt5Dds500(benchmark::State& state) { LoadAll(state, DdsName); }
BENCHMARK(BM_LoadDxt5Dds500)->Unit(benchmark::kMillisecond);

}  // namespace
