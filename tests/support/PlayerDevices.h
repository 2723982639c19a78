// The devices a player's hand reaches, set up as the system root sets them up: the settings
// (unless a fixture made them), the main window on the null window back end and the input manager
// with its input thread. A UI manager initialised after them takes its input from the manager, so
// a test's clicks, keys and typing go the running client's way: device data and window messages
// (PlayerHand.h), the frame's input poll, the UI manager, the control.
#pragma once

#include <memory>

class CInputMgrDInput;
class CUserSettings;
class CWindowWnd;

class PlayerDevices {
public:
    PlayerDevices();
    ~PlayerDevices();
    PlayerDevices(const PlayerDevices&) = delete;
    PlayerDevices& operator=(const PlayerDevices&) = delete;

    // What the main loop does between frames: every queued window message dispatched (characters
    // and keys reach the edit boxes, activation reacquires the devices).
    void Pump();
    // True once a pump met the quit message (the main loop ends there); taking it clears it.
    bool TakeQuit();
    // The frame's input poll: key records, the mouse, the events handed to the UI.
    void Poll();

private:
    std::unique_ptr<CUserSettings> m_settings;
    std::unique_ptr<CWindowWnd> m_window;
    std::unique_ptr<CInputMgrDInput> m_input;
    bool m_quit = false;
};
