/*
 * Brings up settings, window and input manager in that order and takes them down in reverse.
 * Settings and window are made only when no instance exists, so the destructor removes just what
 * was made here.
 */
#include "PlayerDevices.h"

#include "MessagePump.h"

#include <utility>
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"
#include "system/InputMgrDInput.h"
#include "system/UserSettings.h"
#include "system/WindowWnd.h"

PlayerDevices::PlayerDevices() {
    if (CUserSettings::Instance() == nullptr) m_settings = std::make_unique<CUserSettings>();
    if (CWindowWnd::Instance() == nullptr) {
        plat::SelectWindowBackend(plat::WindowBackendKind::Null);
        plat::ResetMessageQueue();
        m_window = std::make_unique<CWindowWnd>();
        m_window->Initialize();
    }
    m_input = std::make_unique<CInputMgrDInput>();
    m_input->Initialize();
    // The window is active: the system root asks for the devices then, and the first poll
    // acquires them.
    Pump();
    m_input->RequestReacquire();
    m_input->Poll();
}

PlayerDevices::~PlayerDevices() {
    m_input->Shutdown();
    m_input.reset();
    // A null m_window means the window belongs to another fixture, so it and the message queue are
    // left alone.
    if (m_window) {
        m_window->Destroy();
        m_window.reset();
        plat::ResetMessageQueue();
    }
    m_settings.reset();
}

void PlayerDevices::Pump() {
    // The messages were already dispatched inside PumpMessages; this loop only looks for the quit.
    // The flag survives later pumps until TakeQuit clears it.
    for (const plat::MSG& msg : PumpMessages())
        if (msg.message == plat::WM_QUIT) m_quit = true;
}

bool PlayerDevices::TakeQuit() { return std::exchange(m_quit, false); }

void PlayerDevices::Poll() { m_input->Poll(); }
