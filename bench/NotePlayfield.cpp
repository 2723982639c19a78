// One frame of the playfield of a dense seven-lane chart on the null device: the board, the key
// row, every visible note with held notes on three lanes, a sway item running over all of them and
// the effect player (the bar is 0.5 ms of CPU a frame).
#include <benchmark/benchmark.h>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NotePlayfield.h"
#include "system/RenderSysD3D.h"

namespace {

void BM_PlayfieldFrame(benchmark::State& state) {
    GameFolder folder;
    ChartIn chart;
    chart.tag = "GN";
    for (int m = 0; m < 40; ++m) {
        for (uint16_t ch = 2; ch <= 8; ++ch) {
            std::vector<uint32_t> events(16, 0);
            if (ch % 3 == 0 && m % 2 == 0) {
                events[0] = ChartEvent(ch, 2);
                events[12] = ChartEvent(ch, 3);
            } else {
                for (size_t k = 0; k < events.size(); ++k) events[k] = ChartEvent(uint32_t(ch));
            }
            chart.packages[0].push_back({m, ch, events});
        }
        chart.packages[0].push_back({m, 9, std::vector<uint32_t>(8, ChartEvent(20))});
    }
    const NoteContainerOut file = WriteNoteContainer(WriteChartPayload(chart), 0xC0FFEEu, 0xFACADEu);
    folder.WriteFile("Music/bench.newGn", std::string(file.file.begin(), file.file.end()));
    const NoteContainerOut music = WriteNoteContainer(WriteKeysoundPayload({{0, false}}), 0xBEEFu, 0xF00Du);
    folder.WriteFile("Music/bench.gm", std::string(music.file.begin(), music.file.end()));
    Render2DEnv env;
    NoteRoomView room;
    room.keyType = 6;
    CNewNote engine(room);
    if (!engine.LoadNote("Music\\bench.xx", &file.info)) {
        state.SkipWithError("chart refused");
        return;
    }
    CNotePlayfield& field = engine.Playfield();
    const uint32_t note = env.MakePicture(44, 16);
    field.m_activeNoteImages.assign(400, note);
    engine.m_boardPics.assign(engine.m_boardPics.size(), env.MakePicture(315, 600));
    engine.m_keyPictures.assign(16, env.MakePicture(44, 24));
    engine.StartPlay(0, 1000);
    engine.m_itemKind = state.range(0) ? 3 : 0;
    engine.m_itemStart = 1;
    engine.m_laneFlashTime[2] = 0;
    CRecordingRenderSys& sys = env.Sys();
    float position = 4 * 192;
    for (auto _ : state) {
        position += 1.5f;
        if (position > 36 * 192) position = 4 * 192;
        engine.m_position = position;
        sys.BeginScene();
        sys.Begin2D();
        engine.Render(true);
        sys.End2D();
        sys.EndScene();
        sys.calls.clear();  // the test render system notes every call; keep only this frame's
    }
    state.counters["walked"] = double(field.m_walkedTicks);
}
// Argument 1: the sway item runs (every note through a transform), 0: plain quads.
BENCHMARK(BM_PlayfieldFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
