// One frame of the 3D note lane (scroll, judged-note and long-note bookkeeping, drawing) on a
// 100-measure four-lane chart with long notes, on the null back end (the bar is 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlNotesShow.h"
#include "ChartWriter.h"
#include "DemoNoteLane.h"
#include "GameFolder.h"
#include "SceneFixture.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Time.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/SpriteBatch.h"

namespace {

// Measures the lane control's update and render while the scroll position is written in by hand.
// The chart file is written once and loaded twice, by the note engine and by the lane attached to
// it. Each iteration sets the engine's position and then updates and draws the lane. The engine
// itself is not stepped in the loop, so its own frame cost stays out of the figure.
void BM_NoteLaneFrame(benchmark::State& state) {
    plat::ManualClock clock(1000);
    plat::SetTimeSource(clock.AsSource());
    {
        GameFolder folder;
        for (auto [name, bytes] : DemoNoteLaneFiles()) {
            // The names may hold backslashes as separators, and forward slashes make them
            // directories below Datas.
            std::replace(name.begin(), name.end(), '\\', '/');
            folder.WriteFile("Datas/" + name, bytes);
        }
        ChartIn chart;
        for (int m = 0; m < 100; ++m) {
            for (uint16_t ch = 2; ch <= 4; ++ch)
                chart.packages[0].push_back({m, ch, std::vector<uint32_t>(4, ChartEvent(uint32_t(ch)))});
            // Lane 3 holds a long note over each measure's first half.
            chart.packages[0].push_back({m, 5, {ChartEvent(9, 2), 0, ChartEvent(9, 3), 0}});
        }
        chart.lastMeasure[0] = 99;
        const NoteContainerOut file = WriteNoteContainer(WriteChartPayload(chart), 0xC0FFEEu, 0xFACADEu);
        folder.WriteFile("Music/bench.gn", std::string(file.file.begin(), file.file.end()));
        RememberStartFolder();
        // A plain null device (the tests' recording one would time its own notes).
        TestRenderSys render;
        CSpriteBatch batch;
        SetSpriteBatch(&batch);
        CResourceMgr resources;
        CCameraMgr cameras;
        CNoteMgr notes(NoteRoomView{}, NoteSkinChoice{}, 0);
        CNewNote& engine = *notes.Note();
        if (!engine.LoadNote("Music\\bench.gm", &file.info)) state.SkipWithError("chart refused");
        engine.StartPlay(0, 1000);
        Ctl2D::CCtlNotesShow lane(false);
        const plat::RECT rect{0, 0, 800, 600};
        lane.Create(nullptr, &rect, nullptr);
        lane.SetNoteScale(1.1f);
        lane.AttachNoteEngine(&notes);
        lane.SetDirection(static_cast<int32_t>(state.range(0)));
        if (!lane.LoadNote("Music\\bench.gm", &file.info)) state.SkipWithError("lane refused");
        float position = 0.0f;
        uint32_t drawn = 0;
        for (auto _ : state) {
            position += 6.0f;
            // One pass covers 100 measures of 192 units: 19200 / 6 gives 3200 frames. The position
            // then drops back to 0, so that long runs keep scrolling over notes instead of past
            // the chart's end.
            if (position > 100.0f * 192.0f) position = 0.0f;
            engine.m_position = position;
            lane.UpdateElement();
            lane.Render(nullptr);
            drawn += lane.DrawnNodes();
        }
        benchmark::DoNotOptimize(drawn);
        state.counters["nodes"] = double(lane.Notes().size());
        // The sum runs over all iterations and kAvgIterations divides it by their number: 3000
        // nodes drawn in 100 frames show as 30 per frame.
        state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
        ResetPack();
        // The batch is a local of this block registered by address, so the registration is undone
        // before the block destroys it.
        SetSpriteBatch(nullptr);
    }
    plat::SetTimeSource({});
}

}  // namespace

BENCHMARK(BM_NoteLaneFrame)->Arg(1)->Arg(-1)->Unit(benchmark::kMicrosecond);
