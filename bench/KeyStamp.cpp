// How far the stamp a key event carries to the judgement lies from the moment of the press. The
// headless client runs frames of 1/60 s or 1/20 s, each spent mostly in the frame's own work (the
// main thread reads no input during it); a thread of its own presses and releases at random
// moments, and each input event's stamp is compared with the time of its press. Per source of
// input: keys posted to the null back end, keys pushed into SDL's queue, and a dance mat as an SDL
// joystick, whose state the joystick reader samples (a press and its release between two samples
// leave the state as it was and are never seen). Counters: the median and the worst error in ms,
// the presses judged and the presses lost.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchDemoFolder.h"
#include "MessagePump.h"
#include "VogGameMgr.h"
#include "platform/core/Time.h"
#include "platform/win32/InputArrival.h"
#include "platform/win32/Window.h"
#include "system/InputMgrDInput.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

enum class StampSource { Posted, SdlKey, SdlMat };

constexpr int kStampPresses = 160;
constexpr int kStampMatButton = 3;  // key code 0x800A, 0x0A once dispatched

struct StampPress {
    uint32_t at;
    bool down;
};

// Presses from its own thread at random gaps, writing down the moment of each press.
class RandomPresser {
public:
    RandomPresser(StampSource source, SDL_Joystick* mat) : m_source(source), m_mat(mat) {}
    ~RandomPresser() { Join(); }

    void Start() { m_thread = std::thread([this] { Run(); }); }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    std::vector<StampPress> Presses() {
        std::lock_guard lock(m_mutex);
        return m_presses;
    }
    bool Done() const { return m_done.load(); }

private:
    void Run() {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> gapUs(3000, 40000);
        for (int i = 0; i < kStampPresses; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
            const bool down = i % 2 == 0;
            const uint32_t at = plat::timeGetTime();
            Press(down);
            std::lock_guard lock(m_mutex);
            m_presses.push_back({at, down});
        }
        m_done = true;
    }

    void Press(bool down) {
        switch (m_source) {
        case StampSource::Posted:
            plat::PostKeyArrival(30, 'A', down);
            return;
        case StampSource::SdlKey: {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = SDL_SCANCODE_A;
            SDL_PushEvent(&e);
            return;
        }
        case StampSource::SdlMat:
            SDL_JoystickSetVirtualButton(m_mat, kStampMatButton, down ? SDL_PRESSED : SDL_RELEASED);
            return;
        }
    }

    StampSource m_source;
    SDL_Joystick* m_mat;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<StampPress> m_presses;
    std::atomic<bool> m_done{false};
};

// Each event goes with the last press of its direction not after its stamp (2 ms for the clocks'
// rounding; presses of one direction are 6 ms apart at least), from after the previous event's
// press on; presses passed over were never seen.
void MatchStampsToPresses(const std::vector<StampPress>& presses, const std::vector<StampPress>& events,
                          std::vector<double>& errors, size_t& lost) {
    size_t next = 0;
    for (const StampPress& e : events) {
        size_t match = presses.size();
        for (size_t i = next; i < presses.size() && int32_t(presses[i].at - e.at) <= 2; ++i)
            if (presses[i].down == e.down) match = i;
        if (match == presses.size()) continue;
        errors.push_back(std::abs(double(int32_t(e.at - presses[match].at))));
        lost += match - next;
        next = match + 1;
    }
    lost += presses.size() - next;
}

// Frames of a fixed length: the frame's work is waited out before the game's frame runs. Sets up
// the mat, starts the presser and keeps the stamps of the key events, then ends the run.
class StampedFramesGameMgr : public CVogGameMgr {
public:
    StampedFramesGameMgr(StampSource source, double fps) : m_source(source), m_period(std::chrono::duration<double>(1.0 / fps)) {}
    ~StampedFramesGameMgr() override {
        m_presser.reset();
        if (m_mat) SDL_JoystickClose(m_mat);
        if (m_matIndex >= 0) SDL_JoystickDetachVirtual(m_matIndex);
        if (m_joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void Frame() override {
        const auto now = std::chrono::steady_clock::now();
        if (m_next < now) m_next = now;
        m_next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_period);
        std::this_thread::sleep_until(m_next);  // the frame's work
        ++m_frames;
        Prepare();
        CVogGameMgr::Frame();
        for (const InputEvent& e : CInputMgrDInput::Instance()->GetEventQueue())
            if ((e.type == INPUT_KEY_DOWN || e.type == INPUT_KEY_UP) && e.param1 == Expected())
                events.push_back({e.param3, e.type == INPUT_KEY_DOWN});
        // A few frames after the last press its events are in; a run that never gets there ends too.
        if (m_presser && m_presser->Done() && ++m_framesAfterPresses > 3) plat::PostQuitMessage(0);
        if (m_frames > 5000) plat::PostQuitMessage(0);
    }

    std::vector<StampPress> Presses() { return m_presser ? m_presser->Presses() : std::vector<StampPress>{}; }

    std::vector<StampPress> events;

private:
    uint32_t Expected() const { return m_source == StampSource::SdlMat ? 0x0A : 30; }

    void Prepare() {
        if (m_frames == 1) {
            CSysRoot::Instance()->OnActivate(1);
            if (m_source == StampSource::SdlMat) {
                // A hold of our own, so the client's shut-down leaves the virtual mat to us.
                m_joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
                m_matIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 12, 0);
                m_mat = m_matIndex >= 0 ? SDL_JoystickOpen(m_matIndex) : nullptr;
            }
        } else if (m_frames == 2) {
            // The mat's arrival was pumped between the frames: it is plugged in now.
            if (m_source == StampSource::SdlMat) CInputMgrDInput::Instance()->InitDanceRug();
        } else if (m_frames == 4) {
            m_presser = std::make_unique<RandomPresser>(m_source, m_mat);
            m_presser->Start();
        }
    }

    StampSource m_source;
    std::chrono::duration<double> m_period;
    std::chrono::steady_clock::time_point m_next{};
    uint32_t m_frames = 0;
    uint32_t m_framesAfterPresses = 0;
    bool m_joysticks = false;
    int m_matIndex = -1;
    SDL_Joystick* m_mat = nullptr;
    std::unique_ptr<RandomPresser> m_presser;
};

void RunStamped(benchmark::State& state, StampSource source, double fps) {
    BenchDemoFolder folder("lumen-keystamp");
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    plat::SelectWindowBackend(source == StampSource::Posted ? plat::WindowBackendKind::Null
                                                            : plat::WindowBackendKind::Sdl);
    for (auto _ : state) {
        PumpMessages();
        CUserSettings settings;
        CSysRoot root;
        StampedFramesGameMgr game(source, fps);
        root.SetFrameLimit(0);
        root.Run();
        const std::vector<StampPress> presses = game.Presses();
        std::vector<double> errors;
        size_t lost = 0;
        MatchStampsToPresses(presses, game.events, errors, lost);
        if (presses.size() < size_t(kStampPresses) || errors.empty()) {
            state.SkipWithError(("presses made: " + std::to_string(presses.size()) +
                                 ", judged: " + std::to_string(errors.size())).c_str());
            break;
        }
        std::sort(errors.begin(), errors.end());
        state.counters["median_ms"] = errors[errors.size() / 2];
        state.counters["worst_ms"] = errors.back();
        state.counters["presses"] = double(errors.size());
        state.counters["lost"] = double(lost);
    }
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
}

void BM_KeyStampPosted60(benchmark::State& s) { RunStamped(s, StampSource::Posted, 60); }
void BM_KeyStampPosted20(benchmark::State& s) { RunStamped(s, StampSource::Posted, 20); }
void BM_KeyStampSdlKey60(benchmark::State& s) { RunStamped(s, StampSource::SdlKey, 60); }
void BM_KeyStampSdlKey20(benchmark::State& s) { RunStamped(s, StampSource::SdlKey, 20); }
void BM_KeyStampSdlMat60(benchmark::State& s) { RunStamped(s, StampSource::SdlMat, 60); }
void BM_KeyStampSdlMat20(benchmark::State& s) { RunStamped(s, StampSource::SdlMat, 20); }
BENCHMARK(BM_KeyStampPosted60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampPosted20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampSdlKey60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampSdlKey20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampSdlMat60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampSdlMat20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
