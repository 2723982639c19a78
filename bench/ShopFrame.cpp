// The item mall on a full page of eight dressed coat cells, the dressed person view and the tabs,
// on the null back ends: the mall's frame step with the UI manager's update and 2D passes (the
// cells' models queued and drawn), the CPU cost of a frame in which the player only looks.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "ShopWorld.h"

namespace {

void BM_ShopFullPageFrame(benchmark::State& state) {
    ShopWorld world;
    if (!world.EnterOnAFullPage()) throw std::runtime_error("the mall shows no full page");
    for (auto _ : state) world.Ui().Frame();
}

BENCHMARK(BM_ShopFullPageFrame)->Unit(benchmark::kMillisecond);

}  // namespace
