// Archive lookups over a large index, and whole-entry reads through the pack file.
#include "ArchiveFixture.h"
#include "system/ArcFile.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int ENTRY_COUNT = 50000;
constexpr int READ_COUNT = 1000;

std::string EntryName(int i) { return "ui/dir" + std::to_string(i % 97) + "/Picture" + std::to_string(i) + ".png"; }

std::vector<FixtureEntry> Entries() {
    std::vector<FixtureEntry> entries;
    entries.reserve(ENTRY_COUNT);
    for (int i = 0; i < ENTRY_COUNT; ++i)
        entries.push_back({EntryName(i), std::string(32 + i % 200, static_cast<char>('a' + i % 26)), i % 4 == 0});
    return entries;
}

// One game folder for every benchmark (writing 50,000 entries takes longer than the runs); it is
// removed at exit.
const ArchiveFixture& Game() {
    static const ArchiveFixture game(Entries(), 1 << 20);
    static const bool started = (game.Start(), true);
    (void)started;
    return game;
}

void BM_FindEntry(benchmark::State& state) {
    Game();
    std::vector<std::string> paths;
    // the spellings callers use: the pack prefix, mixed case, either separator
    for (int i = 0; i < ENTRY_COUNT; i += 7) paths.push_back("Datas/" + EntryName(i));
    paths.push_back("Datas/ui/none.png");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CArcFile::FindEntry(paths[i]));
        if (++i == paths.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindEntry);

void BM_ReadSmallEntries(benchmark::State& state) {
    Game();
    SelectPack("Datas.bin");
    std::vector<std::string> names;
    for (int i = 0; i < READ_COUNT; ++i) names.push_back(EntryName(i * (ENTRY_COUNT / READ_COUNT)));
    std::vector<char> buffer(256);
    for (auto _ : state) {
        for (const std::string& name : names) {
            CPackFile file;
            if (!file.Open(name)) state.SkipWithError("entry missing");
            benchmark::DoNotOptimize(file.Read(buffer.data(), file.GetSize()));
        }
    }
    state.SetItemsProcessed(state.iterations() * READ_COUNT);
}
BENCHMARK(BM_ReadSmallEntries)->Unit(benchmark::kMillisecond);

}  // namespace
