// The main window, the settings and the input manager on the null window back end, in a fresh
// game folder with a hand-driven clock, as the system root sets them up. Device data is fed at
// the device boundary (platform/dinput/DeviceFeed.h); Frame() waits for the input thread and
// polls once, the way the main loop does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/win32/Window.h"
#include "system/InputEvent.h"
#include "GameFolder.h"

class CUserSettings;
class CWindowWnd;
class CInputMgrDInput;

class InputRig {
public:
    // `configDat`: the bytes of config.dat to start with (none: no file).
    explicit InputRig(const std::string* configDat = nullptr,
                      plat::WindowBackendKind backend = plat::WindowBackendKind::Null);
    ~InputRig();
    InputRig(const InputRig&) = delete;
    InputRig& operator=(const InputRig&) = delete;

    // Presses or releases a key / mat button and waits until the input thread has read it.
    void Key(uint8_t scanCode, bool pressed);
    void MatButton(uint32_t button, bool pressed);
    // Runs one poll; returns the events the UI received.
    std::vector<InputEvent> Frame();
    // Takes and dispatches every queued message (pumping the back end's events), as the main
    // loop does between frames; returns what was taken.
    std::vector<plat::MSG> Pump();
    // Waits until the input thread has read `count` more records than so far.
    void AwaitRecords(uint64_t count);

    plat::ManualClock& Clock() { return m_clock; }
    const GameFolder& Folder() const { return m_folder; }
    CUserSettings& Settings() { return *m_settings; }
    CWindowWnd& Window() { return *m_window; }
    CInputMgrDInput& Input() { return *m_input; }
    uint32_t MatId() const { return m_matId; }

private:
    void Start();

    plat::WindowBackendKind m_backend;
    GameFolder m_folder;
    plat::ManualClock m_clock{10000};
    uint32_t m_matId = 0;
    uint64_t m_records = 0;
    std::unique_ptr<CUserSettings> m_settings;
    std::unique_ptr<CWindowWnd> m_window;
    std::unique_ptr<CInputMgrDInput> m_input;
    std::vector<InputEvent> m_received;
};
