// One frame of the note engine on a dense seven-lane chart, with a seven-key chord pressed in the
// frame and graded through the demo judge script (the bar is 0.1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ChartWriter.h"
#include "DemoJudgeScript.h"
#include "GameFolder.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteMgr.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"
#include "system/InputEvent.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

// Times a single update of the note manager on a hand-driven clock, with fourteen key events
// handed in per frame. The setup feeds the judge script to the config, writes and loads a chart
// file, then plays frames without keys until the notes are under way. Each measured frame steps
// the manual clock first, then the local time, and only then stamps the events and calls the
// update. When the play state leaves 2, the song is started again outside the timing.
void BM_NoteFrameWithChord(benchmark::State& state) {
    plat::ManualClock clock(1000);
    plat::SetTimeSource(clock.AsSource());
    {
        GameFolder folder;
        CRuntimeLog log;
        CServerConfig config;
        CScriptMgr scripts;
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config.ReceiveJudgeScriptPiece(piece);
        ChartIn chart;
        chart.bpm = 150.0f;
        for (int m = 0; m < 30; ++m) {
            for (uint16_t ch = 2; ch <= 8; ++ch)
                chart.packages[0].push_back({m, ch, std::vector<uint32_t>(16, ChartEvent(uint32_t(ch)))});
            chart.packages[0].push_back({m, 9, std::vector<uint32_t>(16, ChartEvent(20))});
        }
        // Measures count from 0, so the last of 30 is 29.
        chart.lastMeasure[0] = 29;
        const NoteContainerOut file = WriteNoteContainer(WriteChartPayload(chart), 0xC0FFEEu, 0xFACADEu);
        folder.WriteFile("Music/bench.newGn", std::string(file.file.begin(), file.file.end()));
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        NoteRoomView room;
        room.keyType = 6;
        NoteSkinChoice skin;
        skin.keyType = 6;
        CNoteMgr mgr(room, skin, 0, local.get());
        CNewNote* note = mgr.Note();
        if (!note->LoadNote("Music\\bench.xx", &file.info)) state.SkipWithError(("chart refused: " + note->LastError()).c_str());
        // Serves the first start and each restart. The frames stop at position 200, or earlier if
        // the play leaves state 2, so a play that ends early does not hang here.
        auto start = [&] {
            note->StartPlay(0, local->GetTime());
            std::vector<InputEvent> none;
            // Past the openings and into the notes.
            while (note->PlayClock().m_position < 200.0f && note->m_state == 2) {
                clock.Advance(16);
                local->Advance();
                mgr.Update(local->GetTime(), 1, none);
            }
        };
        start();
        static const uint32_t kCodes[7] = {31, 32, 33, 57, 36, 37, 38};
        std::vector<InputEvent> keys;
        int64_t judged = 0;
        for (auto _ : state) {
            if (note->m_state != 2) {
                state.PauseTiming();
                note->Effects()->Reset();
                start();
                state.ResumeTiming();
            }
            clock.Advance(16);
            local->Advance();
            const uint32_t now = local->GetTime();
            // With now at 5000 the frame covers 4984 to 5000. The first event of each key is
            // stamped 4992 and the second 4998, so both fall inside the frame in that order.
            for (uint32_t code : kCodes) keys.push_back({12, code, 0, now - 8});
            for (uint32_t code : kCodes) keys.push_back({13, code, 0, now - 2});
            mgr.Update(now, 1, keys);
            judged = note->JudgeBook().m_judgeCounts[0];
        }
        benchmark::DoNotOptimize(judged);
        if (judged == 0) state.SkipWithError("nothing was judged");
    }
    // The clock is a local that the time source reads, so the source is cleared before the
    // function returns. The inner block has already destroyed the objects that ran on it.
    plat::SetTimeSource({});
}
BENCHMARK(BM_NoteFrameWithChord)->Unit(benchmark::kMicrosecond);

}  // namespace
