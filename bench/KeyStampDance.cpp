// The real input path under a real frame's work: the client plays the demo dance (the start tour
// against the demo server) on OpenGL (llvmpipe) in an X window, its play frames paced to 60 or 20 a
// second by more of their own work (the scene and the interface drawn again without presenting,
// what is left of the period spun away), never by a sleep, so the main thread pumps nothing during
// it. While the song runs a thread of its own presses at random moments: keys through the X
// server (XTest, the way a keyboard's presses come), or the buttons of a dance mat plugged in
// mid-song (an SDL virtual joystick, which the joystick reader polls like a real one). Each
// press's judged time is the stamp its input event carries, placed into its frame the way the note
// clock places a key (a stamp before the clock's previous read counts from that read); its error
// is how far that lies outside the two readings of the clock the press was made between (for a
// key: before it was sent, and once the server had taken it).
// Counters: the median and the worst error in ms, the presses judged and those lost, and the play
// frames a second. Needs an X display (scripts/bench runs it under Xvfb).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchDemoFolder.h"
#include "BenchDemoTour.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "VogUIMgr.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Time.h"
#include "platform/win32/Window.h"
#include "state/play/StateGameplay.h"
#include "system/InputMgrDInput.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"
#include "system/WindowWnd.h"

// Last: Xlib's macros (None, Bool, Status, ...) would break the game's headers.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

enum class DanceSource { XKey, Mat };

// Two keys (or buttons) take turns, a press and a release each: a release and the next press of
// one key never come within 2 ms, where SDL would take them for the keyboard's own repeat (and a
// mat polled late for a button that never moved).
constexpr int kDancePresses = 160;
constexpr uint32_t kDanceMatButtons[2] = {3, 2};  // key codes 0x800A and 0x8008 under play-mode kind 0
constexpr uint32_t kDanceMatCodes[2] = {0x0A, 0x08};  // once dispatched
constexpr const char* kDanceKeys[2] = {"z", "x"};  // bound to nothing in the play
constexpr uint32_t kDanceKeyCodes[2] = {44, 45};

// A press is made between two readings of the clock: before it is sent and once the X server has
// taken it (or the virtual mat holds it). Either side may be held up, so the press lies somewhere
// between. An event's judged time is `at`.
struct DancePress {
    uint32_t at;
    bool down;
    int key;
    uint32_t by = 0;
};

int DancePlayModeKind() { return 0; }

// Presses and releases at random gaps from a thread of its own, writing down the moment of each.
class DancePresser {
public:
    DancePresser(DanceSource source, SDL_Joystick* mat, unsigned long window) : m_source(source), m_mat(mat) {
        if (source == DanceSource::XKey) {
            m_display = XOpenDisplay(nullptr);
            if (m_display) {
                for (int k = 0; k < 2; ++k) m_keycodes[k] = XKeysymToKeycode(m_display, XStringToKeysym(kDanceKeys[k]));
                // No window manager under Xvfb: the keys go to the window given the focus.
                XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
                XSync(m_display, False);
            }
        }
    }
    ~DancePresser() {
        Join();
        if (m_display) XCloseDisplay(m_display);
    }
    bool Ready() const {
        return m_source == DanceSource::Mat ? m_mat != nullptr : m_display && m_keycodes[0] && m_keycodes[1];
    }

    void Start() { m_thread = std::thread([this] { Run(); }); }
    void Stop() { m_stop = true; }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    std::vector<DancePress> Presses() {
        std::lock_guard lock(m_mutex);
        return m_presses;
    }

private:
    void Run() {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> gapUs(3000, 40000);
        for (int i = 0; i < kDancePresses && !m_stop; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
            const bool down = i % 2 == 0;
            const int key = (i / 2) % 2;
            const uint32_t at = plat::timeGetTime();
            Press(key, down);
            const uint32_t by = plat::timeGetTime();
            std::lock_guard lock(m_mutex);
            m_presses.push_back({at, down, key, by});
        }
        // A key left down would stay held into the next run.
        if (!m_presses.empty() && m_presses.back().down) {
            const int key = m_presses.back().key;
            const uint32_t at = plat::timeGetTime();
            Press(key, false);
            const uint32_t by = plat::timeGetTime();
            std::lock_guard lock(m_mutex);
            m_presses.push_back({at, false, key, by});
        }
    }

    void Press(int key, bool down) {
        if (m_source == DanceSource::XKey) {
            // Synced: the server has taken the key (and stamped it) before it answers.
            XTestFakeKeyEvent(m_display, m_keycodes[key], down ? True : False, CurrentTime);
            XSync(m_display, False);
        } else {
            SDL_JoystickSetVirtualButton(m_mat, int(kDanceMatButtons[key]), down ? SDL_PRESSED : SDL_RELEASED);
        }
    }

    DanceSource m_source;
    SDL_Joystick* m_mat;
    Display* m_display = nullptr;
    KeyCode m_keycodes[2] = {0, 0};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<DancePress> m_presses;
    std::atomic<bool> m_stop{false};
};

// Each event goes with the next press of its key and direction; presses passed over were never
// seen. The error is how far the judged time lies outside the moments the press was made between.
void MatchDanceEvents(const std::vector<DancePress>& presses, const std::vector<DancePress>& events,
                      std::vector<double>& errors, size_t& lost) {
    size_t next = 0;
    for (const DancePress& e : events) {
        size_t i = next;
        while (i < presses.size() && (presses[i].down != e.down || presses[i].key != e.key)) ++i;
        if (i == presses.size()) break;
        const int32_t early = int32_t(presses[i].at - e.at), late = int32_t(e.at - presses[i].by);
        errors.push_back(double(std::max({early, late, int32_t(0)})));
        lost += i - next;
        next = i + 1;
    }
    lost += presses.size() - next;
}

// Runs the start tour's frames freely until the song plays; from then on paces each frame to its
// period with more of the frame's own work, presses while the song runs, and keeps the judged time
// of every event of the pressed keys.
class PacedDanceGameMgr : public CVogGameMgr {
public:
    using Clock = std::chrono::steady_clock;

    ~PacedDanceGameMgr() override {
        if (m_presser) m_presser->Stop();
        m_presser.reset();
        if (m_mat) SDL_JoystickClose(m_mat);
        if (m_matIndex >= 0) SDL_JoystickDetachVirtual(m_matIndex);
        if (m_joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void Frame() override {
        const Clock::time_point start = Clock::now();
        CVogGameMgr::Frame();
        CNewNote* note = SongNote();
        if (!note) {
            if (m_presser) m_presser->Stop();
            return;
        }
        // The song's clock stands still until its first frame has read it; the presses start
        // after, once the mat (plugged in then) has been taken up and acquired.
        const CNotePlayClock& clock = note->PlayClock();
        if (!m_prepared && m_lastRead != 0 && clock.m_curTime != m_lastRead) {
            Prepare();
        } else if (m_prepared && !m_presser) {
            // The mat is ready the frame after the client took it up: that frame's poll acquired it.
            if (source == DanceSource::XKey || (CInputMgrDInput::Instance()->HasDanceMat() && ++m_matFrames > 1))
                StartPressing();
        } else if (m_presser) {
            KeepJudgedTimes(m_lastRead, clock.m_curTime);
            ++pacedFrames;
            pacedSeconds += std::chrono::duration<double>(start - m_lastStart).count();
        }
        m_lastRead = clock.m_curTime;
        m_lastStart = start;
        SpendTheRestOf(start + std::chrono::duration_cast<Clock::duration>(period));
    }

    std::vector<DancePress> Presses() const { return m_presser ? m_presser->Presses() : std::vector<DancePress>{}; }
    bool PresserReady() const { return m_presser && m_presser->Ready(); }

    DanceSource source = DanceSource::XKey;
    std::chrono::duration<double> period{1.0 / 60};
    std::vector<DancePress> events;
    int pacedFrames = 0;
    double pacedSeconds = 0;

private:
    // The song's note engine while its notes play, else null.
    static CNewNote* SongNote() {
        const CStateMgr* states = CStateMgr::Instance();
        const auto* play = states ? dynamic_cast<const CStateGameplay*>(states->GetState()) : nullptr;
        if (!play || play->HasResultDialog() || !play->GetNoteMgr()) return nullptr;
        CNewNote* note = play->GetNoteMgr()->Note();
        return note && note->PlayClock().m_state == 2 ? note : nullptr;
    }

    // The mat is plugged in mid-song: the client takes it up as it arrives.
    void Prepare() {
        m_prepared = true;
        if (source != DanceSource::Mat) return;
        // A hold of our own, so the client's shut-down leaves the virtual mat to us.
        m_joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        m_matIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 12, 0);
        m_mat = m_matIndex >= 0 ? SDL_JoystickOpen(m_matIndex) : nullptr;
        CInputMgrDInput::Instance()->SetPlayModeKindSource(&DancePlayModeKind);
    }

    void StartPressing() {
        unsigned long window = 0;
        if (CWindowWnd* wnd = CWindowWnd::Instance()) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            auto* native = static_cast<SDL_Window*>(plat::GetNativeWindow(wnd->GetTopWindow()));
            if (native && SDL_GetWindowWMInfo(native, &info) && info.subsystem == SDL_SYSWM_X11)
                window = info.info.x11.window;
        }
        m_presser = std::make_unique<DancePresser>(source, m_mat, window);
        if (m_presser->Ready()) m_presser->Start();
    }

    // This frame's events of the pressed key, each at the time the note clock judges it: its
    // stamp, but not before the clock's previous read nor after this one.
    void KeepJudgedTimes(uint32_t previousRead, uint32_t read) {
        const uint32_t* codes = source == DanceSource::Mat ? kDanceMatCodes : kDanceKeyCodes;
        for (const InputEvent& e : CInputMgrDInput::Instance()->GetEventQueue()) {
            if (e.type != INPUT_KEY_DOWN && e.type != INPUT_KEY_UP) continue;
            const int key = e.param1 == codes[0] ? 0 : e.param1 == codes[1] ? 1 : -1;
            if (key < 0) continue;
            uint32_t at = e.param3;
            if (int32_t(at - previousRead) < 0) at = previousRead;
            if (int32_t(at - read) > 0) at = read;
            events.push_back({at, e.type == INPUT_KEY_DOWN, key});
        }
    }

    // More of the frame's own drawing, never presented, while a whole pass still fits; the rest
    // of the period is spun. The main thread looks at no input meanwhile.
    static void SpendTheRestOf(Clock::time_point deadline) {
        IRenderSys* render = g_pRenderSys;
        CVogUIMgr* ui = CVogUIMgr::Instance();
        Clock::duration pass{};
        for (Clock::time_point now = Clock::now(); render && now + pass < deadline; now = Clock::now()) {
            if (!render->BeginScene()) break;
            if (g_pSceneMgr) g_pSceneMgr->Render();
            if (ui) ui->Render();
            render->EndScene();
            pass = Clock::now() - now;
        }
        while (Clock::now() < deadline) {
        }
    }

    uint32_t m_lastRead = 0;
    Clock::time_point m_lastStart;
    bool m_prepared = false;
    int m_matFrames = 0;
    bool m_joysticks = false;
    int m_matIndex = -1;
    SDL_Joystick* m_mat = nullptr;
    std::unique_ptr<DancePresser> m_presser;
};

void RunPacedDance(benchmark::State& state, DanceSource source, double fps) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    setenv("LUMEN_VIDEO", "gl", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    plat::SelectWindowBackend(plat::WindowBackendKind::Sdl);
    BenchDemoFolder folder("lumen-keystamp-dance");
    const std::filesystem::path tour =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "tools/lumen-demo-server/start.tour";
    for (auto _ : state) {
        std::vector<DancePress> presses, events;
        bool ready = false;
        int frames = 0;
        double seconds = 0;
        RunBenchDemoTour<PacedDanceGameMgr>(
            folder, tour.string(),
            [&](const PacedDanceGameMgr& game, int) {
                ready = game.PresserReady();
                presses = game.Presses();
                events = game.events;
                frames = game.pacedFrames;
                seconds = game.pacedSeconds;
            },
            [&](PacedDanceGameMgr& game) {
                game.source = source;
                game.period = std::chrono::duration<double>(1.0 / fps);
            });
        std::vector<double> errors;
        size_t lost = 0;
        MatchDanceEvents(presses, events, errors, lost);
        if (!ready || errors.empty()) {
            state.SkipWithError(("presser ready: " + std::to_string(ready) + ", presses made: " +
                                 std::to_string(presses.size()) + ", judged: " + std::to_string(errors.size()))
                                    .c_str());
            break;
        }
        std::sort(errors.begin(), errors.end());
        state.counters["median_ms"] = errors[errors.size() / 2];
        state.counters["worst_ms"] = errors.back();
        state.counters["presses"] = double(errors.size());
        state.counters["lost"] = double(lost);
        state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
    }
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
}

void BM_KeyStampXKeyDance60(benchmark::State& s) { RunPacedDance(s, DanceSource::XKey, 60); }
void BM_KeyStampXKeyDance20(benchmark::State& s) { RunPacedDance(s, DanceSource::XKey, 20); }
void BM_KeyStampMatDance60(benchmark::State& s) { RunPacedDance(s, DanceSource::Mat, 60); }
void BM_KeyStampMatDance20(benchmark::State& s) { RunPacedDance(s, DanceSource::Mat, 20); }
BENCHMARK(BM_KeyStampXKeyDance60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampXKeyDance20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampMatDance60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStampMatDance20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
