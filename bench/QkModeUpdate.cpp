// One frame of the arrow mode object on the null device: the bar clock, the key poll, the judge
// script's fraction, the generator's keys and the whole judge board with three rows of typed and
// untyped arrows (the bar is 0.3 ms of CPU a frame).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "DemoArrowTables.h"
#include "DemoJudgeScript.h"
#include "GameFolder.h"
#include "Render2DEnv.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/QkModeVariants.h"
#include "modes/QkStepSelection.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"
#include "system/ByteFields.h"
#include "system/InputActionMap.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

// The music follows the clock.
class QkBenchSound : public IQkModeSound {
public:
    // Only a reference is kept, so the clock must outlive this object.
    explicit QkBenchSound(plat::ManualClock& clock) : m_clock(clock) {}
    bool OpenMusic(const std::string&) override { return true; }
    bool StartMusic() override {
        m_start = m_clock.Now();
        return true;
    }
    uint32_t MusicPosition() override { return m_clock.Now() - m_start; }
    // Seeking moves the start instead of storing a position: at clock 100500, a seek to 200 sets
    // the start to 100300, and MusicPosition then gives 200 and goes on with the clock. A seek
    // beyond the clock's value wraps the unsigned start, and the later subtraction wraps it back.
    void SetMusicPosition(uint32_t ms) override { m_start = m_clock.Now() - ms; }
    // The largest 32-bit value, so the music does not end before the run does.
    uint32_t MusicLength() override { return 0xFFFFFFFFu; }
    void PlayEffect(int32_t, bool) override {}

private:
    plat::ManualClock& m_clock;
    uint32_t m_start = 0;
};

// The manual clock drives both the local time and the music position, so the mode sees them move
// in step. The song is first played for ten simulated seconds, and only the frames after that are
// timed.
void BM_QkModeUpdate(benchmark::State& state) {
    GameFolder folder;
    CRuntimeLog log;
    CServerConfig config;
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config.ReceiveJudgeScriptPiece(piece);
    CScriptMgr scripts;
    CInputActionMap input;
    CRoomInfo room;
    room.ownSeat = 0;
    Render2DEnv env;
    plat::ManualClock clock(100000);
    plat::SetTimeSource(clock.AsSource());
    std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
    QkBenchSound sound(clock);

    CDomTable steps;
    const std::string file = DemoStepInfoDom();
    steps.SetMinRowSize(StepRow::SIZE);
    steps.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true);
    CArrowSongEntry song;
    StoreLe32(&song.m_bytes[MusicRow::FIRST_BAR], 4);
    // The last bar lies far out, which leaves room for as many frames as the benchmark library
    // chooses to run.
    StoreLe32(&song.m_bytes[MusicRow::LAST_BAR], 60000);
    song.SetTempo(120.0f);
    std::memcpy(&song.m_bytes[MusicRow::NAME], "bench", 5);
    plat::CRandState rand;
    CQkStepSelection selection(&steps, &song, 0, 7, rand);

    std::unique_ptr<CQkMode> mode = CreateQkMode(0);
    mode->SetSound(&sound);
    mode->SetLocalClock(local.get());
    mode->SetSender([](const plat::CMsg&) {});
    const uint32_t arrow = env.MakePicture(32, 32);
    // Every board picture name gets the same 32 by 32 picture, so no image files are needed.
    mode->SetBoardLoader([&](const std::string&) { return arrow; });
    CQkSeqGen* gen = mode->Start(0, 7, QkDealing{&selection.GetSelectedSteps(), &rand});
    mode->StartSong(song);
    // Into the song, with the first key of the first candidate typed.
    for (int i = 0; i < 500; ++i) {
        // 500 steps of 20 ms take the clock from 100000 to 110000.
        clock.Advance(20);
        local->SetTime(clock.Now());
        mode->Update();
    }
    if (gen == nullptr || gen->GetCandidates().empty()) {
        state.SkipWithError("no candidates");
        // This early return needs its own reset, because the clock behind the time source is a
        // local.
        plat::SetTimeSource({});
        return;
    }
    CRecordingRenderSys& sys = env.Sys();
    uint32_t frame = 0;
    for (auto _ : state) {
        clock.Advance(16);
        local->SetTime(clock.Now());
        // A key goes in on every 30th frame, 480 ms apart, stamped 3 ms back so that it falls
        // inside the 16 ms just stepped.
        if (++frame % 30 == 0) input.AppendEvent(InputEvent{INPUT_KEY_DOWN, 72, 0, clock.Now() - 3});
        // The render system notes each call. Clearing per frame keeps the list from growing over
        // the run, and doing it before the scene leaves this frame's calls for DoNotOptimize.
        sys.calls.clear();
        sys.BeginScene();
        mode->Update();
        sys.EndScene();
        benchmark::DoNotOptimize(sys.calls.data());
    }
    // The mode goes first, while the sound, the local time and the time source it was set up with
    // are still in place.
    mode.reset();
    plat::SetTimeSource({});
}
BENCHMARK(BM_QkModeUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
