// Building a screen of 300 controls from a layout in the UI pack: the time of one build (read,
// parse, walk, create, register) and the heap it leaves in use.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "UiSession.h"

namespace {

std::atomic<long long> g_liveBytes{0};

std::string BigLayout() {
    std::string body;
    for (int w = 0; w < 30; ++w) {
        std::string inner;
        for (int c = 0; c < 9; ++c) {
            inner += WindowElement("Item" + std::to_string(w) + "_" + std::to_string(c), c * 20, 10, 18, 18);
        }
        body += WindowElement("Pane" + std::to_string(w), (w % 6) * 130, (w / 6) * 110, 120, 100, inner);
    }
    return ScreenXml(body);
}

UiSession& Session() {
    static UiSession session({{"Bench\\Big.xml", BigLayout()}});
    return session;
}

void BM_BuildLayout300(benchmark::State& state) {
    CVogUIMgr& mgr = Session().Mgr();
    long long retained = 0;
    for (auto _ : state) {
        mgr.CloseMainScreen();
        mgr.ClearNameMaps();
        long long before = g_liveBytes.load();
        mgr.CreateMainScreen("Bench\\Big.xml");
        retained = g_liveBytes.load() - before;
        benchmark::DoNotOptimize(mgr.FindControl("Item29_8"));
    }
    state.counters["controls"] = 300;
    state.counters["bytes_retained"] = static_cast<double>(retained);
    state.counters["bytes_per_control"] = static_cast<double>(retained) / 300.0;
}
BENCHMARK(BM_BuildLayout300)->Unit(benchmark::kMicrosecond);

}  // namespace

// Heap accounting for the memory figure: live bytes by usable block size. These are the global
// allocation functions themselves, so malloc and free pair up by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop
