#include "platform/dinput/NativeInputFeed.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/LogSink.h"
#include "platform/dinput/DeviceFeed.h"
#include "platform/win32/PcKeys.h"
#include "platform/win32/WindowInternal.h"

namespace plat::dinput_detail {
namespace {

struct Joystick {
    SDL_Joystick* handle;
    uint32_t controllerId;
};

// SDL reads the joysticks only when asked, and stamps a change when it reads it: left to the main
// thread's pumps, a mat press waits for the end of the frame's work and takes that time. This
// reader asks every half millisecond, so a change enters SDL's queue with its own time; the pump
// delivers it later with that stamp. SDL's joystick lock keeps it apart from the main thread,
// which no longer reads them itself (SDL_HINT_AUTO_UPDATE_JOYSTICKS).
class JoystickReader {
public:
    ~JoystickReader() { Stop(); }
    void Start() {
        if (m_thread.joinable()) return;
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run() {
        RaisePriority();
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            lock.unlock();
            SDL_LockJoysticks();
            SDL_JoystickUpdate();
            SDL_UnlockJoysticks();
            lock.lock();
            m_wake.wait_for(lock, std::chrono::microseconds(500), [this] { return m_stop; });
        }
    }

    // A poll that waits behind busy threads stamps a press late, or misses a press and release
    // between two polls. The reader needs a few microseconds every half millisecond: it asks for
    // a real-time slot, or else a larger share of the processor; both need the right to (a user
    // may be granted it, root has it), and without it the reader runs as any thread.
    static void RaisePriority() {
        sched_param realTime{};
        realTime.sched_priority = 1;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0) return;
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

struct FeedState {
    JoystickReader reader;
    bool arrivals = false;
    bool running = false;
    bool joysticks = false;
    std::map<SDL_JoystickID, Joystick> open;  // by SDL instance id
};

FeedState& State() {
    static FeedState state;
    return state;
}

void OpenJoystick(int deviceIndex) {
    FeedState& s = State();
    const SDL_JoystickID sdlId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (sdlId < 0 || s.open.count(sdlId)) return;
    SDL_Joystick* handle = SDL_JoystickOpen(deviceIndex);
    if (!handle) return;
    const char* name = SDL_JoystickName(handle);
    s.open[sdlId] = Joystick{handle, AttachController(name ? name : "game controller")};
}

void CloseJoystick(SDL_JoystickID sdlId) {
    FeedState& s = State();
    auto it = s.open.find(sdlId);
    if (it == s.open.end()) return;
    DetachController(it->second.controllerId);
    SDL_JoystickClose(it->second.handle);
    s.open.erase(it);
}

void Feed(const SDL_Event& e, uint32_t stamp) {
    FeedState& s = State();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat == 0)
            InjectKey(PcKeyFromSdlScancode(e.key.keysym.scancode).scanCode, e.type == SDL_KEYDOWN, stamp);
        return;
    case SDL_MOUSEMOTION:
        InjectMouseMotion(e.motion.xrel, e.motion.yrel);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button >= 0) InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        return;
    }
    case SDL_MOUSEWHEEL: {
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        InjectMouseWheel(notches * 120);
        return;
    }
    case SDL_JOYDEVICEADDED:
        OpenJoystick(e.jdevice.which);
        return;
    case SDL_JOYDEVICEREMOVED:
        CloseJoystick(e.jdevice.which);
        return;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        auto it = s.open.find(e.jbutton.which);
        if (it != s.open.end())
            InjectControllerButton(it->second.controllerId, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN, stamp);
        return;
    }
    default:
        return;
    }
}

void FeedArrival(const detail::InputArrival& a) {
    if (a.kind == detail::InputArrival::Kind::Key) InjectKey(a.scanCode, a.down, a.stamp);
    else InjectControllerButton(a.controllerId, a.button, a.down, a.stamp);
}

void StartSdlFeed() {
    FeedState& s = State();
    if (s.running || CurrentWindowBackend() != WindowBackendKind::Sdl) return;
    s.running = true;
    detail::AddSdlEventListener(&Feed);
    // The devices apply the foreground rule themselves (their cooperative level); SDL's own rule
    // would also drop mat presses whenever no window has SDL's keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        PLAT_LOG(LOG_WARNING, "StartNativeInputFeed", std::string("SDL joystick: ") + SDL_GetError());
        return;
    }
    s.joysticks = true;
    // Controllers present at start are opened now, so the first enumeration already sees them.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenJoystick(i);
    // The reader alone reads the joysticks: a pump that did so as well would keep the reader out
    // while a busy main thread sat in the middle of it, and its changes would take that time.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    s.reader.Start();
}

void StopSdlFeed() {
    FeedState& s = State();
    if (!s.running) return;
    detail::RemoveSdlEventListener(&Feed);
    s.reader.Stop();
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    while (!s.open.empty()) CloseJoystick(s.open.begin()->first);
    if (s.joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    s.joysticks = false;
    s.running = false;
}

}  // namespace

void StartNativeInputFeed() {
    FeedState& s = State();
    if (!s.arrivals) detail::AddArrivalListener(&FeedArrival);
    s.arrivals = true;
    StartSdlFeed();
}

void StopNativeInputFeed() {
    FeedState& s = State();
    if (s.arrivals) detail::RemoveArrivalListener(&FeedArrival);
    s.arrivals = false;
    StopSdlFeed();
}

}  // namespace plat::dinput_detail
