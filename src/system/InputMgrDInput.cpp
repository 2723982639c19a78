/*
 * Collects keyboard, mouse and dance-mat input and hands it out as one event queue per Poll. An
 * input thread, woken by the devices, moves buffered key changes into m_rawShared; Poll reads what
 * is still pending, takes that list over, sorts it by time, adds the mouse and passes the events
 * to the action map and then the UI sink. m_readLock serialises device reads, m_inputLock guards
 * the shared records and m_matLock the mat pointer, which can change while running. Where locks
 * nest, m_matLock is taken before m_readLock, and that before m_inputLock or m_countLock.
 */
#include "system/InputMgrDInput.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "data/RoomInfo.h"
#include "platform/core/Time.h"
#include "platform/win32/Wait.h"
#include "platform/win32/Window.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"
#include "system/WindowWnd.h"

namespace {

CInputMgrDInput* g_pInputMgr = nullptr;

constexpr uint32_t kPressedBit = 1u << 23;  // the data byte's 0x80, shifted into the raw word

uint32_t Position(int x, int y) {
    // Masking x keeps a negative value from spilling into the y half. For x 300 and y 200 the
    // result is 0x00C8012C.
    return (static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) << 16);
}

// The room object's play-mode kind; its key mode is atomic, as this runs on the input thread.
int RoomPlayModeKind() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Without a room the kind is 0, which selects the first button table in MatButtonKeyCode.
    return room ? room->GetKeyMode() : 0;
}

}  // namespace

CInputMgrDInput::CInputMgrDInput() {
    g_pInputMgr = this;
    m_rawShared.reserve(kBufferSize);
    m_rawLocal.reserve(kBufferSize);
}

CInputMgrDInput::~CInputMgrDInput() {
    // A run that ended in an exception skipped Shutdown; the thread must not outlive us.
    if (m_thread.joinable() || m_pDirectInput) Shutdown();
    if (g_pInputMgr == this) g_pInputMgr = nullptr;
}

CInputMgrDInput* CInputMgrDInput::Instance() { return g_pInputMgr; }

// Translates a mat button number for the current play mode. 0x8000 is the answer for buttons and
// kinds without a code, and the default bindings hold no action for it. Button 1, for example,
// gives 0x8005 in kind 0, which is bound to action 32, but 0x8000 in kind 5.
uint32_t CInputMgrDInput::MatButtonKeyCode(int playModeKind, uint32_t button) {
    static constexpr uint32_t kKinds0And2[10] = {0x8002, 0x8005, 0x8008, 0x800A, 0x8000,
                                                 0x8000, 0x8000, 0x8000, 0x8001, 0x801C};
    static constexpr uint32_t kKinds5And6[10] = {0x8005, 0x8000, 0x8000, 0x8007, 0x8002,
                                                 0x8004, 0x8008, 0x800A, 0x8001, 0x801C};
    if (button >= 10) return 0x8000;
    if (playModeKind == 0 || playModeKind == 2) return kKinds0And2[button];
    if (playModeKind == 5 || playModeKind == 6) return kKinds5And6[button];
    return 0x8000;
}

plat::HWND CInputMgrDInput::InputWindow() const {
    CWindowWnd* window = CWindowWnd::Instance();
    return window ? window->GetTopWindow() : nullptr;
}

void CInputMgrDInput::Initialize() {
    // A stop event still set from an earlier run would end the new thread at its first wait.
    m_hStopEvent.Reset();
    m_hKeyboardEvent.Reset();
    m_hDanceRugEvent.Reset();

    m_pActionMap = new CInputActionMap;
    m_pActionMap->BindMatDefaults();

    if (plat::FAILED(plat::DirectInput8Create(&m_pDirectInput)))
        THROW_ERROR("CInputMgrDInput::Initialize", "不能创建Directx Input对象");
    InitKeyboard();
    InitMouse();
    InitDanceRug();
    // Must come last: the thread uses m_pKeyboard without a lock or a null check, so the keyboard
    // has to be complete by now.
    StartInputThread();
}

void CInputMgrDInput::InitKeyboard() {
    if (plat::FAILED(m_pDirectInput->CreateDevice(plat::GUID_SysKeyboard, &m_pKeyboard)))
        THROW_ERROR("CInputMgrDInput::InitKeyboard", "Error Create Keyboard device");
    if (plat::FAILED(m_pKeyboard->SetDataFormat(plat::c_dfDIKeyboard)))
        THROW_ERROR("CInputMgrDInput::InitKeyboard", "Error Set Keyboard data format");
    // Foreground access is lost when the window loses focus, which is why Poll has to be able to
    // acquire the devices again.
    if (plat::FAILED(m_pKeyboard->SetCooperativeLevel(
            InputWindow(), plat::DISCL_NONEXCLUSIVE | plat::DISCL_FOREGROUND | plat::DISCL_NOWINKEY)))
        THROW_ERROR("CInputMgrDInput::InitKeyboard", "Error Set Keyboard cooper level");
    // DirectInput devices start without a buffer, and GetDeviceData needs one. The size can only
    // be set while the device is not acquired.
    if (plat::FAILED(m_pKeyboard->SetProperty(plat::DIPROP_BUFFERSIZE, kBufferSize)))
        THROW_ERROR("CInputMgrDInput::InitKeyboard", "Error Set Keyboard Buffer Size");
}

// Unlike the keyboard, the mouse is optional: a failure is logged and the null pointer makes
// PollMouse return at once. No buffer size is set, as PollMouse reads the current state and not a
// list of changes.
void CInputMgrDInput::InitMouse() {
    if (plat::FAILED(m_pDirectInput->CreateDevice(plat::GUID_SysMouse, &m_pMouse))) {
        m_pMouse = nullptr;
        LOG_ERROR("CInputMgrDInput::InitMouse", "无法创建鼠标设备");
        return;
    }
    m_pMouse->SetDataFormat(plat::c_dfDIMouse);
    m_pMouse->SetCooperativeLevel(InputWindow(), plat::DISCL_NONEXCLUSIVE | plat::DISCL_FOREGROUND);
}

void CInputMgrDInput::InitDanceRug() {
    struct Found {
        bool any = false;
        plat::DiGuid guid;
    } found;
    // The callback captures nothing and writes its result through the context pointer. Stopping at
    // the first game controller means that one is taken as the mat.
    auto keepFirst = [](const plat::DIDEVICEINSTANCE& instance, void* context) -> bool {
        auto* f = static_cast<Found*>(context);
        f->any = true;
        f->guid = instance.guidInstance;
        return plat::DIENUM_STOP;
    };
    if (plat::FAILED(m_pDirectInput->EnumDevices(plat::DI8DEVCLASS_GAMECTRL, keepFirst, &found,
                                                 plat::DIEDFL_ATTACHEDONLY)))
        LOG_ERROR("CInputMgrDInput::InitDanceRug", "找不到跳舞毯");

    std::lock_guard lock(m_matLock);
    if (found.any) {
        if (m_pDanceRug) {
            // A mat that can still be acquired is kept with its present settings. One that cannot
            // is detached and released, so that the new device does not leak the old one.
            if (plat::SUCCEEDED(m_pDanceRug->Acquire())) return;
            m_pDanceRug->Unacquire();
            m_pDanceRug->SetEventNotification(nullptr);
            m_pDanceRug->Release();
            m_pDanceRug = nullptr;
        }
        if (plat::FAILED(m_pDirectInput->CreateDevice(found.guid, &m_pDanceRug))) {
            m_pDanceRug = nullptr;
            LOG_ERROR("CInputMgrDInput::InitDanceRug", "不能创建跳舞毯设备");
        } else {
            // Remembered so that OnDeviceChange can ask whether this very device is still
            // attached.
            m_matGuid = found.guid;
            m_pDanceRug->SetEventNotification(&m_hDanceRugEvent);
            // A mat found after start-up is acquired at the next poll, not at the next activation.
            m_bReacquire = true;
        }
    }
    if (m_pDanceRug) {
        m_pDanceRug->SetDataFormat(plat::c_dfDIJoystick);
        m_pDanceRug->SetCooperativeLevel(InputWindow(), plat::DISCL_EXCLUSIVE | plat::DISCL_FOREGROUND);
        m_pDanceRug->SetProperty(plat::DIPROP_BUFFERSIZE, kBufferSize);
    }
}

void CInputMgrDInput::StartInputThread() {
    m_pKeyboard->SetEventNotification(&m_hKeyboardEvent);
    {
        std::lock_guard lock(m_matLock);
        if (m_pDanceRug) m_pDanceRug->SetEventNotification(&m_hDanceRugEvent);
    }
    try {
        // std::thread reports a failed start by throwing system_error, which is turned into the
        // error form used by the rest of the start-up.
        m_thread = std::thread(&CInputMgrDInput::InputThreadMain, this);
    } catch (const std::system_error&) {
        THROW_ERROR("CInputMgrDInput::StartInputThread", "不能创建输入监视线程");
    }
}

// Thread priorities above normal need privileges on Linux; the thread runs at normal priority
// and is woken by the data notifications.
void CInputMgrDInput::InputThreadMain() {
    for (;;) {
        const uint32_t which = plat::WaitForMultipleObjects({&m_hStopEvent, &m_hKeyboardEvent, &m_hDanceRugEvent},
                                                            plat::INFINITE_WAIT);
        // Leaves without reading what the devices still hold.
        if (which == plat::WAIT_OBJECT_0) return;
        if (which == plat::WAIT_OBJECT_0 + 1) {
            ReadDevice(m_pKeyboard, false);
        } else if (which == plat::WAIT_OBJECT_0 + 2) {
            // The mat may have been removed between the wake-up and this point, so the pointer is
            // tested again under its lock.
            std::lock_guard lock(m_matLock);
            if (m_pDanceRug) ReadDevice(m_pDanceRug, true);
        }
    }
}

// Reads batches of up to 32 records until the device has no more: a burst larger than one batch
// is taken whole. A device reports an overflow once, at the read after it: one log entry.
void CInputMgrDInput::ReadDevice(plat::IDirectInputDevice8* device, bool mat) {
    // The input thread and the thread calling Poll may both want the same device. Holding the lock
    // over the whole loop keeps the batches of one reader together and in order.
    std::lock_guard reading(m_readLock);
    const PlayModeKindFn kindOf = m_playModeKind.load();
    // Asked once per call, so records read together are translated with the same button table.
    const int kind = kindOf ? kindOf() : RoomPlayModeKind();
    for (;;) {
        plat::DIDEVICEOBJECTDATA records[kBufferSize];
        uint32_t count = kBufferSize;
        const plat::HRESULT hr = device->GetDeviceData(records, &count);
        // A device that is lost or not acquired simply yields nothing here; getting it back is
        // Poll's work.
        if (plat::FAILED(hr)) return;
        if (hr == plat::DI_BUFFEROVERFLOW)
            LOG_ERROR("CInputMgrDInput::ReadDevice", "input buffer overflow: changes were lost");
        {
            std::lock_guard lock(m_inputLock);
            for (uint32_t i = 0; i < count; ++i) {
                // Code and data share one word: code 0x8002 with data 0x80 is stored as
                // 0x00808002, in which kPressedBit is set. A release leaves that bit clear.
                uint32_t code = records[i].dwOfs;
                if (mat) {
                    const uint32_t base = plat::DiJoystickButtonOffset(0);
                    // Offsets below the first button belong to axes and the like, and get the
                    // unassigned code. Button 2 in kind 0 becomes 0x8008.
                    code = code >= base ? MatButtonKeyCode(kind, code - base) : 0x8000;
                }
                // The record keeps the moment the change reached the program; reading it later
                // must not move a press into the next frame's time.
                m_rawShared.push_back(RawKey{(code & 0xFFFF) | ((records[i].dwData & 0xFF) << 16), records[i].dwTimeStamp});
            }
        }
        {
            // Counted only after the records are stored, so a waiter that sees the new total does
            // not run ahead of them.
            std::lock_guard lock(m_countLock);
            m_rawRecordsRead += count;
            m_countChanged.notify_all();
        }
        // A full batch may have left more behind, so only a short one ends the loop. Exactly
        // kBufferSize waiting records cost a second read that returns none.
        if (count < kBufferSize) return;
    }
}

// Catches changes the input thread has not got round to yet, so they still belong to the current
// frame.
void CInputMgrDInput::ReadPendingData() {
    if (m_pKeyboard) ReadDevice(m_pKeyboard, false);
    std::lock_guard lock(m_matLock);
    if (m_pDanceRug) ReadDevice(m_pDanceRug, true);
}

void CInputMgrDInput::OnDeviceChange() {
    if (!m_pDirectInput) return;
    bool removed = false;
    {
        std::lock_guard lock(m_matLock);
        if (m_pDanceRug && m_pDirectInput->GetDeviceStatus(m_matGuid) == plat::DI_NOTATTACHED) {
            // Has to happen before Unacquire and Release, while the device can still be read.
            ReadDevice(m_pDanceRug, true);  // its last changes: the buttons it let go of
            m_pDanceRug->Unacquire();
            m_pDanceRug->SetEventNotification(nullptr);
            m_pDanceRug->Release();
            m_pDanceRug = nullptr;
            removed = true;
        }
    }
    if (removed) LOG_ERROR("CInputMgrDInput::OnDeviceChange", "dance mat removed");
    // Taken after the removal, so swapping one mat for another logs both the loss and the find.
    // The lock scope above has ended because InitDanceRug takes m_matLock itself.
    const bool had = HasDanceMat();
    InitDanceRug();
    if (!had && HasDanceMat()) LOG_INFO("CInputMgrDInput::OnDeviceChange", "dance mat found");
}

uint64_t CInputMgrDInput::RawRecordsRead() const {
    std::lock_guard lock(m_countLock);
    return m_rawRecordsRead;
}

// The total counts from the start, not from this call: to wait for two more records, pass
// RawRecordsRead() + 2. Returns true at once if the total is already reached and false on timeout.
bool CInputMgrDInput::WaitForRawRecords(uint64_t total, uint32_t timeoutMs) const {
    std::unique_lock lock(m_countLock);
    return m_countChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_rawRecordsRead >= total; });
}

void CInputMgrDInput::RequestReacquire() { m_bReacquire = true; }

// The order matters: the old queue is emptied first, pending records are read before the keys are
// dispatched, and the mouse follows the keys because its events carry the modifiers DispatchKeys
// computes.
void CInputMgrDInput::Poll() {
    if (m_bReacquire) {
        bool ok = m_pKeyboard && plat::SUCCEEDED(m_pKeyboard->Acquire());
        // Acquire stands left of && so that it is tried even when an earlier device failed. The
        // request stays set until the keyboard and each other device present succeed in the same
        // Poll.
        if (m_pMouse) ok = plat::SUCCEEDED(m_pMouse->Acquire()) && ok;
        {
            std::lock_guard lock(m_matLock);
            if (m_pDanceRug) ok = plat::SUCCEEDED(m_pDanceRug->Acquire()) && ok;
        }
        if (ok) m_bReacquire = false;
    }
    ClearEventQueue();
    ReadPendingData();
    DispatchKeys();
    PollMouse();
    DispatchEvents();
}

void CInputMgrDInput::DispatchKeys() {
    {
        std::lock_guard lock(m_inputLock);
        // Copying and clearing under the lock is brief; sorting and dispatching then work on the
        // local list without holding up the input thread.
        m_rawLocal.assign(m_rawShared.begin(), m_rawShared.end());
        m_rawShared.clear();
    }
    // The thread appends device by device, so a frame with keys and mat buttons lists them out of
    // time order; the judgement walks the frame's keys in order.
    if (!m_rawLocal.empty()) {
        const uint32_t first = m_rawLocal.front().time;
        // Comparing signed distances from the first record survives the wrap of the millisecond
        // counter: with first 0xFFFFFFF0, a time of 0x10 is 32 ms later and sorts after it.
        // Records with equal times keep their arrival order.
        std::stable_sort(m_rawLocal.begin(), m_rawLocal.end(), [first](const RawKey& a, const RawKey& b) {
            return static_cast<int32_t>(a.time - first) < static_cast<int32_t>(b.time - first);
        });
    }
    // Only the per-frame array is cleared; m_byDown carries held keys over to the following
    // frames.
    std::fill(std::begin(m_byPressed), std::end(m_byPressed), 0);
    for (const RawKey& raw : m_rawLocal) {
        const bool pressed = (raw.word & kPressedBit) != 0;
        const uint32_t slot = raw.word & 0xFF;
        m_byPressed[slot] = pressed ? 1 : 0;
        m_byDown[slot] = pressed ? 1 : 0;
        PushEvent(InputEvent{pressed ? INPUT_KEY_DOWN : INPUT_KEY_UP, raw.word & 0xFFFF, m_dwModifiers, raw.time});
    }
    // Rebuilding from the held keys also drops the mouse-button flag PollMouse added in the last
    // frame.
    m_dwModifiers = 0;
    if (m_byDown[29] || m_byDown[157]) m_dwModifiers |= INPUT_FLAG_CTRL;
    if (m_byDown[56] || m_byDown[184]) m_dwModifiers |= INPUT_FLAG_ALT;
    if (m_byDown[42] || m_byDown[54]) m_dwModifiers |= INPUT_FLAG_SHIFT;
}

// A mouse that needs acquiring again only skips its own step; the frame's key events are still
// dispatched.
void CInputMgrDInput::PollMouse() {
    if (!m_pMouse) return;
    plat::DIMOUSESTATE state;
    const plat::HRESULT hr = m_pMouse->GetDeviceState(&state);
    if (hr == plat::DIERR_INPUTLOST || hr == plat::DIERR_NOTACQUIRED) {
        m_pMouse->Acquire();
        return;
    }
    if (plat::FAILED(hr)) return;

    int x = 0, y = 0;
    if (CWindowWnd* window = CWindowWnd::Instance()) {
        window->GetCursorPos(x, y);
    } else {
        plat::POINT p;
        plat::GetCursorPos(&p);
        x = p.x;
        y = p.y;
    }
    int width = 800, height = 600;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        width = settings->m_nScreenWidth;
        height = settings->m_nScreenHeight;
    }
    // Both ends are included, so x can equal the width. Because the comparison below uses clamped
    // values, a cursor moving about outside the area reports no movement.
    x = std::clamp(x, 0, width);
    y = std::clamp(y, 0, height);
    const bool moved = x != m_nMouseX || y != m_nMouseY;
    m_nMouseDeltaY = y - m_nMouseY;
    m_nMouseX = x;
    m_nMouseY = y;

    CInstanceMgr* instance = CInstanceMgr::Instance();
    const uint32_t now = instance && instance->GetLocalTime() ? instance->GetLocalTime()->GetTime() : plat::timeGetTime();
    // Movement reported by the device disarms a pending double click, even if the clamped cursor
    // position stayed the same.
    if (state.lX != 0 || state.lY != 0)
        for (MouseButton& b : m_buttons) b.armed = false;
    for (uint32_t i = 0; i < 3; ++i) {
        MouseButton& b = m_buttons[i];
        const bool down = (state.rgbButtons[i] & 0x80) != 0;
        if (down && !b.down) {
            b.down = true;
            // The event types run in button order, so i + 1 is a press, i + 4 a release and i + 8
            // a double click: 1, 4 and 8 for the left button.
            PushEvent(InputEvent{i + 1, m_dwModifiers, Position(x, y), 0});
            // A double click is sent in addition to the second press. It disarms the button, so a
            // quick third press starts a new pair instead of making another double click. The
            // unsigned difference stays right when the clock wraps.
            if (b.armed && now - b.lastPress < kDoubleClickTime) {
                PushEvent(InputEvent{i + 8, m_dwModifiers, Position(x, y), 0});
                b.armed = false;
            } else {
                b.armed = true;
            }
            b.lastPress = now;
        } else if (!down && b.down) {
            b.down = false;
            PushEvent(InputEvent{i + 4, m_dwModifiers, Position(x, y), 0});
            // A left release is followed by a move event at the same spot, whether or not the
            // cursor moved.
            if (i == 0) PushEvent(InputEvent{INPUT_MOUSE_MOVE, m_dwModifiers, Position(x, y), 0});
        }
    }
    // Set after the button events, so a press does not carry its own flag, while the move and
    // wheel events below do. With both buttons held, only the left one is flagged.
    if (m_buttons[0].down) m_dwModifiers |= INPUT_FLAG_LBUTTON;
    else if (m_buttons[1].down) m_dwModifiers |= INPUT_FLAG_RBUTTON;
    if (moved) PushEvent(InputEvent{INPUT_MOUSE_MOVE, m_dwModifiers, Position(x, y), 0});
    // Downward movement is negative and keeps its bits in the cast: -120 arrives as 0xFFFFFF88, to
    // be read back as signed.
    if (state.lZ != 0) PushEvent(InputEvent{INPUT_WHEEL, m_dwModifiers, static_cast<uint32_t>(state.lZ), 0});
}

void CInputMgrDInput::PushEvent(const InputEvent& event) { m_events.push_back(event); }

void CInputMgrDInput::ClearEventQueue() { m_events.clear(); }

void CInputMgrDInput::DispatchEvents() {
    if (m_pActionMap) m_pActionMap->ClearEvents();
    // The loop holds a reference into m_events, so a sink handler must not add to or clear that
    // queue.
    for (InputEvent& event : m_events) {
        if (m_pActionMap) m_pActionMap->OnInputEvent(event);
        // Has to follow the action map, whose device filter needs the high byte. The UI then sees
        // mat code 0x8002 as 2.
        event.param1 &= 0xFF;
        if (event.type == INPUT_LBUTTON_UP && m_uiSink.setPressTaken) m_uiSink.setPressTaken(false);
        if (m_uiSink.onInput) m_uiSink.onInput(event);
    }
}

void CInputMgrDInput::GetMousePos(int& x, int& y) const {
    x = m_nMouseX;
    y = m_nMouseY;
}

// Just the low byte selects the slot, so keyboard code 2 and mat code 0x8002 share one.
uint8_t CInputMgrDInput::WasKeyPressed(uint32_t key) const { return m_byPressed[key & 0xFF]; }

uint8_t CInputMgrDInput::IsKeyDown(uint32_t key) const { return m_byDown[key & 0xFF]; }

bool CInputMgrDInput::HasDanceMat() const { return m_pDanceRug != nullptr; }

void CInputMgrDInput::ReleaseDevices() {
    std::lock_guard lock(m_matLock);
    for (plat::IDirectInputDevice8** device : {&m_pDanceRug, &m_pMouse, &m_pKeyboard}) {
        // Released pointers are set to null, which makes a repeated call harmless.
        if (!*device) continue;
        (*device)->Unacquire();
        (*device)->SetEventNotification(nullptr);
        (*device)->Release();
        *device = nullptr;
    }
}

// The thread is joined before the devices go, because it uses them, and without holding m_matLock,
// which it may need to finish its last read. The devices are released before the DirectInput
// object that created them. Calling this twice does nothing the second time.
void CInputMgrDInput::Shutdown() {
    if (m_thread.joinable()) {
        m_hStopEvent.Set();
        m_thread.join();
    }
    ReleaseDevices();
    if (m_pDirectInput) m_pDirectInput->Release();
    m_pDirectInput = nullptr;
    delete m_pActionMap;
    m_pActionMap = nullptr;
}
