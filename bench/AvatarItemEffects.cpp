// Six avatars with every entry of their effect-id table worn, their item effects carried onto the
// bones once per frame: the placement's own CPU cost (the bar is 0.25 ms for the six) and the heap
// allocations the placement makes (none).
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "system/PackTable.h"

#include "AvatarFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// Every allocation of the program, counted by the global allocation functions below.
std::atomic<long long> g_placeAllocations{0};

// One item per entry, from every kind of case: single and double placements, chains, checks
// without their entry, mode-scaled hands, arrow-key items and a hand trail.
constexpr int32_t kBenchWorn[CAvatar::EFFECT_ENTRIES] = {
    7224,  20251, 25537, 20249, 16424, 20768, 28355, 7002,  15100, 20750, 23215, 7100,  7067,  7051,  7089,  7083,
    1424,  7238,  7302,  102050, 23952, 1000308, 24027, 7121, 28319, 5,     27386, 7165,  102005, 23689, 33086, 102080,
};

void BM_SixAvatarsPlaceItemEffects(benchmark::State& state) {
    AvatarWorld world;
    C3DEftMgr effects;
    std::vector<std::unique_ptr<CAvatar>> avatars;
    for (int k = 0; k < 6; ++k) {
        avatars.emplace_back(MakeDemoAvatar(k % 2 == 1));
        CAvatar& avatar = *avatars.back();
        for (int entry = 0; entry < CAvatar::EFFECT_ENTRIES; ++entry) avatar.m_effectItemIds[entry] = kBenchWorn[entry];
        for (int entry = 0; entry < CAvatar::EFFECT_ENTRIES; ++entry) avatar.SetupItemEffect(0, entry, 0);
        avatar.Update();
    }
    const long long before = g_placeAllocations.load();
    for (auto _ : state)
        for (auto& avatar : avatars) avatar->UpdateItemEffects(&avatar->m_nEffectMode);
    const long long made = g_placeAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(made) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

BENCHMARK(BM_SixAvatarsPlaceItemEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counting allocation functions: malloc and free pair up by design here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++g_placeAllocations;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
