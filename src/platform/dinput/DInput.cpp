/*
 * Carries key, mouse and controller changes to the program through DirectInput-style objects. One
 * Hub holds the created devices, the attached controllers and a sequence counter, guarded by one
 * mutex. The Inject functions go through ForEachReceiver to the acquired devices of a kind:
 * keyboards and controllers queue records for GetDeviceData, while a mouse gathers a state for
 * GetDeviceState. A device needs its data format before Acquire succeeds and a buffer size before
 * it keeps records, and both are refused while it is acquired. The native feed starts with the
 * first DirectInput object and stops when the last is released.
 */
#include "platform/dinput/DInput.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/core/Time.h"
#include "platform/dinput/DeviceFeed.h"
#include "platform/dinput/NativeInputFeed.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace plat {
namespace {

class Device;

struct Controller {
    uint32_t id;
    std::string name;
};

// Everything the devices share with the feeding side; the input thread reads buffers under it.
struct Hub {
    std::mutex mutex;
    // Not owned: CreateDevice adds a device, and its Release removes it and deletes it.
    std::vector<Device*> devices;
    std::vector<Controller> controllers;
    // Ids count up and are not reused on detach, so a controller plugged in again gets a new id
    // and devices made for the old one stay lost.
    uint32_t nextControllerId = 1;
    uint32_t sequence = 0;
    // Live DirectInput objects; the steps from 0 to 1 and back to 0 start and stop the native
    // feed.
    int directInputs = 0;
};

Hub& TheHub() {
    static Hub hub;
    return hub;
}

// Methods of the interface take the hub's mutex themselves, and it is not recursive, so they must
// not be called with it held. The feeding-side methods further down rely on the caller's lock
// instead.
class Device final : public IDirectInputDevice8 {
public:
    Device(DiDeviceKind kind, uint32_t instance) : m_kind(kind), m_instance(instance) {}

    HRESULT SetDataFormat(DiDataFormat format) override {
        std::lock_guard lock(TheHub().mutex);
        if (m_acquired) return DIERR_GENERIC;
        const bool fits = (m_kind == DiDeviceKind::Keyboard && format == DiDataFormat::Keyboard) ||
                          (m_kind == DiDeviceKind::Mouse && format == DiDataFormat::Mouse) ||
                          (m_kind == DiDeviceKind::GameController && format == DiDataFormat::Joystick);
        if (!fits) return DIERR_INVALIDPARAM;
        m_format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, uint32_t flags) override {
        // Comparing the two bools with != demands exactly one flag of each pair: exclusive with
        // foreground passes, while both or neither of a pair is refused.
        const bool oneAccess = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
        const bool oneGround = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
        // The window matters to foreground devices alone, since InForeground does not look at it
        // for background ones.
        if (!oneAccess || !oneGround || ((flags & DISCL_FOREGROUND) && !IsWindow(window))) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheHub().mutex);
        m_window = window;
        m_flags = flags;
        return DI_OK;
    }

    HRESULT SetProperty(uint32_t property, uint32_t value) override {
        if (property != DIPROP_BUFFERSIZE) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheHub().mutex);
        if (m_acquired) return DIERR_GENERIC;
        // Zero, the starting value, turns buffering off: Buffer drops changes and GetDeviceData
        // answers DIERR_NOTBUFFERED.
        m_bufferSize = value;
        return DI_OK;
    }

    HRESULT Acquire() override {
        // Asks the window layer, so it comes before the lock is taken.
        const bool foreground = InForeground();
        std::lock_guard lock(TheHub().mutex);
        if (m_format == DiDataFormat::None) return DIERR_INVALIDPARAM;
        if (m_detached) return DIERR_INPUTLOST;
        if (!foreground) return DIERR_OTHERAPPHASPRIO;
        // Returns before the clearing below, so a repeated Acquire loses no waiting records.
        if (m_acquired) return DI_OK;
        m_acquired = true;
        m_lost = false;
        // A new acquisition starts empty. A mouse button held down meanwhile reads as up until its
        // next change arrives.
        m_buffer.clear();
        m_mouse = DIMOUSESTATE{};
        return DI_OK;
    }

    HRESULT Unacquire() override {
        std::lock_guard lock(TheHub().mutex);
        m_acquired = false;
        return DI_OK;
    }

    // Does not test the foreground itself: a keyboard or controller loses acquisition when the
    // next change for it finds its window inactive.
    HRESULT GetDeviceData(DIDEVICEOBJECTDATA* records, uint32_t* count) override {
        if (!count) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheHub().mutex);
        // A controller that went away still hands over what it reported before.
        if (!m_acquired && !(m_detached && !m_buffer.empty())) {
            *count = 0;
            // Tells a device that lost its acquisition from one that was not acquired or gave it
            // up.
            return m_lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        }
        if (m_bufferSize == 0 || m_kind == DiDeviceKind::Mouse) {
            *count = 0;
            return DIERR_NOTBUFFERED;
        }
        // With five records waiting and *count at 3, the three oldest are taken and two stay. Null
        // records take nothing and set *count to 0.
        const uint32_t n = records ? std::min<uint32_t>(*count, static_cast<uint32_t>(m_buffer.size())) : 0;
        for (uint32_t i = 0; i < n; ++i) {
            records[i] = m_buffer.front();
            m_buffer.pop_front();
        }
        *count = n;
        // An overflow is reported once, by the next read that gets this far, then forgotten.
        const bool overflow = m_overflow;
        m_overflow = false;
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT GetDeviceState(DIMOUSESTATE* state) override {
        if (!state || m_kind != DiDeviceKind::Mouse) return DIERR_INVALIDPARAM;
        const bool foreground = InForeground();
        std::lock_guard lock(TheHub().mutex);
        // The loss is noticed at the read too, so a mouse that receives no changes still reports
        // it.
        if (m_acquired && !foreground) Lose();
        if (!m_acquired) return m_lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        *state = m_mouse;
        // Motion is handed out once while buttons keep their state: moves of 3 and 4 between reads
        // give lX 7, then 0.
        m_mouse.lX = m_mouse.lY = m_mouse.lZ = 0;
        return DI_OK;
    }

    HRESULT SetEventNotification(Event* event) override {
        std::lock_guard lock(TheHub().mutex);
        if (m_acquired) return DIERR_GENERIC;
        m_event = event;
        return DI_OK;
    }

    void Release() override {
        Hub& hub = TheHub();
        {
            // Taken off the list under the lock before the delete, so later passes over the hub's
            // devices do not meet it.
            std::lock_guard lock(hub.mutex);
            std::erase(hub.devices, this);
        }
        delete this;
    }

    // Feeding side (main thread), hub lock held by the caller except for InForeground.
    DiDeviceKind Kind() const { return m_kind; }
    uint32_t Instance() const { return m_instance; }
    bool Acquired() const { return m_acquired; }
    void Lose() {
        m_acquired = false;
        m_lost = true;
    }
    // Unplugged: nothing is held down any more.
    void Detach(uint32_t stamp, uint32_t sequence) {
        // Buffer does not look at m_acquired, so the releases can still be queued. With buttons 2
        // and 5 held, records for offsets 50 and 53 share one stamp and sequence, and the reader
        // gets DIERR_INPUTLOST once the buffer is empty.
        for (uint32_t b = 0; b < kDiJoystickButtons; ++b)
            if (m_held[b]) Buffer(DiJoystickButtonOffset(b), false, stamp, sequence);
        // Nothing clears this flag, so Acquire keeps failing on this device.
        m_detached = true;
        Lose();
    }
    void Buffer(uint32_t offset, bool pressed, uint32_t stamp, uint32_t sequence) {
        if (m_bufferSize == 0) return;
        // When full, the new change is dropped and the older ones stay; m_held is not touched
        // either, so it follows what was queued. A buffer size of 16 still allows 1024 records,
        // and 4096 allows 4096.
        if (m_buffer.size() >= std::max(m_bufferSize, kPumpBurst)) {
            m_overflow = true;
            return;
        }
        m_buffer.push_back(DIDEVICEOBJECTDATA{offset, pressed ? 0x80u : 0u, stamp, sequence, 0});
        // Offset 53 is button 5. Keyboard scan codes can have the same numbers, hence the test of
        // the kind.
        if (m_kind == DiDeviceKind::GameController && offset >= DiJoystickButtonOffset(0))
            m_held[offset - DiJoystickButtonOffset(0)] = pressed;
        // Set after the record is in, so a thread woken by it finds the data once it gets the
        // lock.
        if (m_event) m_event->Set();
    }
    DIMOUSESTATE& Mouse() { return m_mouse; }
    // Background devices count as in the foreground. The device's window may be a child, so its
    // top-level window is compared with the active one; with no active window the answer is false.
    bool InForeground() const {
        if (!(m_flags & DISCL_FOREGROUND)) return true;
        HWND active = GetActiveWindow();
        return active && GetTopLevel(m_window) == active;
    }

private:
    DiDeviceKind m_kind;
    uint32_t m_instance;
    DiDataFormat m_format = DiDataFormat::None;
    HWND m_window = nullptr;
    uint32_t m_flags = 0;
    uint32_t m_bufferSize = 0;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_detached = false;
    bool m_overflow = false;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    std::bitset<kDiJoystickButtons> m_held;  // controllers: buttons last buffered as pressed
    Event* m_event = nullptr;
    DIMOUSESTATE m_mouse;
};

// Devices of `kind` (and controller `instance`) that take the change now; foreground devices
// whose window is no longer active lose acquisition instead.
template <typename Fn>
void ForEachReceiver(DiDeviceKind kind, uint32_t instance, Fn fn) {
    // Works in three steps: pick the matching devices under the lock, ask about their windows
    // without it, then deliver under the lock again. The instance counts for controllers alone.
    Hub& hub = TheHub();
    std::vector<std::pair<Device*, bool>> targets;
    {
        std::lock_guard lock(hub.mutex);
        for (Device* d : hub.devices)
            if (d->Kind() == kind && (kind != DiDeviceKind::GameController || d->Instance() == instance))
                targets.emplace_back(d, false);
    }
    for (auto& t : targets) t.second = t.first->InForeground();  // window calls outside the lock
    std::lock_guard lock(hub.mutex);
    // One number for the whole change, shared by its receivers and used up even if no device takes
    // it.
    const uint32_t sequence = ++hub.sequence;
    for (auto& [device, foreground] : targets) {
        // The lock was open in between, so a device released meanwhile is no longer listed and is
        // skipped.
        if (std::find(hub.devices.begin(), hub.devices.end(), device) == hub.devices.end()) continue;
        if (!device->Acquired()) continue;
        if (!foreground) {
            device->Lose();
            continue;
        }
        fn(*device, sequence);
    }
}

class DirectInput final : public IDirectInput8 {
public:
    HRESULT CreateDevice(const DiGuid& guid, IDirectInputDevice8** device) override {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        Hub& hub = TheHub();
        std::lock_guard lock(hub.mutex);
        // Keyboard and mouse can be created at any time, a controller just while its id is
        // attached. Several devices may share one controller, each with its own buffer.
        if (guid.kind == DiDeviceKind::GameController) {
            const bool attached = std::any_of(hub.controllers.begin(), hub.controllers.end(),
                                              [&](const Controller& c) { return c.id == guid.instance; });
            if (!attached) return DIERR_DEVICENOTREG;
        }
        auto* d = new Device(guid.kind, guid.instance);
        hub.devices.push_back(d);
        *device = d;
        return DI_OK;
    }

    HRESULT EnumDevices(uint32_t deviceClass, LPDIENUMDEVICESCALLBACK callback, void* context, uint32_t) override {
        if (!callback) return DIERR_INVALIDPARAM;
        // Other classes succeed without a callback, as controllers are the one kind listed here.
        if (deviceClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
        // Walks a copy with the lock released, so the callback may call CreateDevice, which would
        // deadlock on the held mutex.
        std::vector<Controller> controllers;
        {
            std::lock_guard lock(TheHub().mutex);
            controllers = TheHub().controllers;
        }
        for (const Controller& c : controllers) {
            DIDEVICEINSTANCE instance{DiGuid{DiDeviceKind::GameController, c.id}, c.name};
            if (callback(instance, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

    HRESULT GetDeviceStatus(const DiGuid& guid) override {
        if (guid.kind != DiDeviceKind::GameController) return DI_OK;
        std::lock_guard lock(TheHub().mutex);
        const auto& c = TheHub().controllers;
        return std::any_of(c.begin(), c.end(), [&](const Controller& x) { return x.id == guid.instance; })
                   ? DI_OK
                   : DI_NOTATTACHED;
    }

    void Release() override {
        bool last = false;
        {
            std::lock_guard lock(TheHub().mutex);
            // Decided under the lock, while the feed is stopped after the lock is released.
            last = --TheHub().directInputs == 0;
        }
        if (last) dinput_detail::StopNativeInputFeed();
        delete this;
    }
};

// As Windows does when a device node comes or goes.
void TellDeviceChange() {
    // Posted, not sent, so the caller does not wait for the windows; both callers have let go of
    // the hub's lock by then.
    for (HWND w : detail::TopLevelWindows()) PostMessage(w, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}

}  // namespace

HRESULT DirectInput8Create(IDirectInput8** directInput) {
    if (!directInput) return DIERR_INVALIDPARAM;
    bool first = false;
    {
        std::lock_guard lock(TheHub().mutex);
        // The old count is compared, so just the call that raises it from 0 starts the feed.
        first = TheHub().directInputs++ == 0;
    }
    if (first) dinput_detail::StartNativeInputFeed();
    *directInput = new DirectInput;
    return DI_OK;
}

void InjectKey(uint8_t scanCode, bool pressed, uint32_t stamp) {
    if (scanCode == 0) return;
    ForEachReceiver(DiDeviceKind::Keyboard, 0,
                    [&](Device& d, uint32_t seq) { d.Buffer(scanCode, pressed, stamp, seq); });
}

void InjectKey(uint8_t scanCode, bool pressed) { InjectKey(scanCode, pressed, timeGetTime()); }

void InjectMouseMotion(int dx, int dy) {
    // Adds up between reads, and runs under the hub's lock, which the reference from Mouse needs.
    ForEachReceiver(DiDeviceKind::Mouse, 0, [&](Device& d, uint32_t) {
        d.Mouse().lX += dx;
        d.Mouse().lY += dy;
    });
}

void InjectMouseButton(int button, bool pressed) {
    // Keeps the index inside the four bytes of rgbButtons.
    if (button < 0 || button > 3) return;
    // The latest state wins, so a press and release between two reads goes unseen.
    ForEachReceiver(DiDeviceKind::Mouse, 0,
                    [&](Device& d, uint32_t) { d.Mouse().rgbButtons[button] = pressed ? 0x80 : 0; });
}

void InjectMouseWheel(int delta) {
    ForEachReceiver(DiDeviceKind::Mouse, 0, [&](Device& d, uint32_t) { d.Mouse().lZ += delta; });
}

uint32_t AttachController(const std::string& name) {
    Hub& hub = TheHub();
    uint32_t id = 0;
    {
        std::lock_guard lock(hub.mutex);
        // This id is what EnumDevices puts in the guid's instance, and what ties devices and
        // injected buttons to the controller.
        id = hub.nextControllerId++;
        hub.controllers.push_back(Controller{id, name});
    }
    TellDeviceChange();
    return id;
}

void DetachController(uint32_t id) {
    Hub& hub = TheHub();
    const uint32_t stamp = timeGetTime();
    {
        std::lock_guard lock(hub.mutex);
        const auto gone = std::erase_if(hub.controllers, [id](const Controller& c) { return c.id == id; });
        // An unknown id, or a second detach of the same one, ends here without telling the
        // windows.
        if (gone == 0) return;
        const uint32_t sequence = ++hub.sequence;
        // Reaches unacquired devices as well, unlike ForEachReceiver, so those too learn that
        // their controller is gone.
        for (Device* d : hub.devices)
            if (d->Kind() == DiDeviceKind::GameController && d->Instance() == id) d->Detach(stamp, sequence);
    }
    TellDeviceChange();
}

void InjectControllerButton(uint32_t id, uint32_t button, bool pressed, uint32_t stamp) {
    // Buttons 0 to 127 match the bits of m_held, which Buffer indexes with the number taken back
    // from the offset.
    if (button > 127) return;
    ForEachReceiver(DiDeviceKind::GameController, id,
                    [&](Device& d, uint32_t seq) { d.Buffer(DiJoystickButtonOffset(button), pressed, stamp, seq); });
}

void InjectControllerButton(uint32_t id, uint32_t button, bool pressed) {
    InjectControllerButton(id, button, pressed, timeGetTime());
}

}  // namespace plat
