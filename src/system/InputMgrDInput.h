// Keyboard, mouse and dance mat. An input thread of its own waits for the keyboard's and the
// mat's data notifications and appends every key change to a shared list, with the device
// record's stamp (when the change reached the program); once a frame the main thread takes that
// list, updates the key tables, polls the mouse, queues input events and hands them to the input
// action map and the UI. The poll first takes what the devices hold that the thread has not read
// yet: a key the last pump fed in is this frame's, however late the thread wakes, and the note
// clock judges it within this frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/dinput/DInput.h"
#include "system/InputEvent.h"

class CInputActionMap;

class CInputMgrDInput {
public:
    static constexpr uint32_t kDoubleClickTime = 500;
    static constexpr uint32_t kBufferSize = 32;

    // The room's play-mode kind (how mat buttons map to key codes); read on the input thread.
    // Without a source set, the room object's is read.
    using PlayModeKindFn = int (*)();
    // The UI manager's side of dispatch.
    struct UISink {
        std::function<void(bool)> setPressTaken;
        std::function<bool(const InputEvent&)> onInput;
    };

    CInputMgrDInput();
    virtual ~CInputMgrDInput();
    CInputMgrDInput(const CInputMgrDInput&) = delete;
    CInputMgrDInput& operator=(const CInputMgrDInput&) = delete;

    static CInputMgrDInput* Instance();

    virtual void Initialize();
    virtual void Shutdown();
    virtual void RequestReacquire();
    virtual void Poll();
    virtual void PushEvent(const InputEvent& event);
    virtual void DispatchEvents();
    virtual void GetMousePos(int& x, int& y) const;
    virtual uint8_t WasKeyPressed(uint32_t key) const;
    virtual uint8_t IsKeyDown(uint32_t key) const;
    virtual bool HasDanceMat() const;
    virtual void InitDanceRug();
    virtual void ClearEventQueue();

    void InitKeyboard();
    void InitMouse();
    void StartInputThread();
    // A device came or went (the window's WM_DEVICECHANGE): a mat that went away is dropped after
    // its last changes are read, and the mat is looked for again.
    void OnDeviceChange();

    // The frame's queued events (after dispatch: with the key word cut to its low byte).
    const std::vector<InputEvent>& GetEventQueue() const { return m_events; }
    uint32_t GetModifierFlags() const { return m_dwModifiers; }

    void SetPlayModeKindSource(PlayModeKindFn fn) { m_playModeKind.store(fn); }
    void SetUISink(UISink sink) { m_uiSink = std::move(sink); }

    // Raw key records the input thread has appended since Initialize; tests and the headless run
    // wait for the thread with this instead of sleeping.
    uint64_t RawRecordsRead() const;
    bool WaitForRawRecords(uint64_t total, uint32_t timeoutMs) const;

    // Mat button n to its key code under the given play-mode kind.
    static uint32_t MatButtonKeyCode(int playModeKind, uint32_t button);

private:
    struct RawKey {
        uint32_t word;  // key code | data byte << 16
        uint32_t time;
    };
    struct MouseButton {
        bool down = false;
        bool armed = false;
        uint32_t lastPress = 0;
    };

    void InputThreadMain();
    void ReadDevice(plat::IDirectInputDevice8* device, bool mat);
    void ReadPendingData();
    void DispatchKeys();
    void PollMouse();
    void ReleaseDevices();
    plat::HWND InputWindow() const;

    plat::IDirectInput8* m_pDirectInput = nullptr;
    plat::IDirectInputDevice8* m_pKeyboard = nullptr;
    plat::IDirectInputDevice8* m_pMouse = nullptr;
    plat::IDirectInputDevice8* m_pDanceRug = nullptr;
    std::thread m_thread;
    plat::Event m_hStopEvent{true, false};
    plat::Event m_hKeyboardEvent{false, false};
    plat::Event m_hDanceRugEvent{false, false};
    std::atomic<bool> m_bReacquire{false};
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    int32_t m_nMouseDeltaY = 0;
    MouseButton m_buttons[3];
    uint8_t m_byPressed[256] = {};
    uint8_t m_byDown[256] = {};
    uint32_t m_dwModifiers = 0;
    plat::CriticalSection m_inputLock;
    std::vector<RawKey> m_rawShared;
    std::vector<RawKey> m_rawLocal;
    std::vector<InputEvent> m_events;
    CInputActionMap* m_pActionMap = nullptr;
    // The mat can be replaced (a late InitDanceRug) while the thread reads it.
    std::mutex m_matLock;
    plat::DiGuid m_matGuid;
    // One reader at a time (the thread, or the poll taking what it left), so records reach the
    // shared list in the order the device gave them. Taken after m_matLock.
    std::mutex m_readLock;
    std::atomic<PlayModeKindFn> m_playModeKind{nullptr};
    mutable std::mutex m_countLock;
    mutable std::condition_variable m_countChanged;
    uint64_t m_rawRecordsRead = 0;
    UISink m_uiSink;
};
