// Adding one 800x600 frame to the replay's video (the bar is 10 ms).
#include "platform/video/AviRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

void BM_AddVideoFrame(benchmark::State& state) {
    const std::string temp = (std::filesystem::temp_directory_path() / "lumen-bench-frames.avi").string();
    std::vector<uint8_t> frame(800 * 600 * 4, 0x5A);
    plat::CAviRecorder recorder;
    if (!recorder.Open(temp)) state.SkipWithError("no temporary file");
    recorder.SetFrameRate(20);
    int n = 0;
    for (auto _ : state) {
        // Start again now and then so the file stays small.
        if (++n % 200 == 0) {
            state.PauseTiming();
            recorder.Open(temp);
            state.ResumeTiming();
        }
        if (!recorder.AddFrame(frame.data())) state.SkipWithError("frame refused");
    }
    std::remove(temp.c_str());
}
BENCHMARK(BM_AddVideoFrame)->Unit(benchmark::kMillisecond);

}  // namespace
