/*
 * Feeds device data to an input manager and collects the events it hands to the UI sink. Key and
 * MatButton inject a change and block until the input thread has read it; Frame then polls and
 * returns what arrived. `m_records` is the running total of records awaited, so data injected by
 * other means has to be counted through AwaitRecords.
 */
#include "InputRig.h"

#include <gtest/gtest.h>

#include "MessagePump.h"
#include "platform/dinput/DeviceFeed.h"
#include "platform/win32/Window.h"
#include "system/InputMgrDInput.h"
#include "system/UserSettings.h"
#include "system/WindowWnd.h"

InputRig::InputRig(const std::string* configDat, plat::WindowBackendKind backend) : m_backend(backend) {
    if (configDat) m_folder.WriteFile("config.dat", *configDat);
    plat::SetTimeSource(m_clock.AsSource());
    plat::SelectWindowBackend(backend);
    plat::ResetMessageQueue();
    // With another back end the id stays 0, and the destructor then detaches nothing.
    if (backend == plat::WindowBackendKind::Null) m_matId = plat::AttachController("test mat");
    Start();
}

void InputRig::Start() {
    // The order of CSysRoot: settings first, then the window and input objects, then their set-up.
    m_settings = std::make_unique<CUserSettings>();
    m_window = std::make_unique<CWindowWnd>();
    m_input = std::make_unique<CInputMgrDInput>();
    m_window->Initialize();
    m_input->Initialize();
    m_input->SetUISink({nullptr, [this](const InputEvent& e) {
                            m_received.push_back(e);
                            return false;
                        }});
    Frame();  // acquires the devices, as the first frame after activation does
}

// Takes down input before window and settings, the reverse of Start, and gives up the clock's time
// source last.
InputRig::~InputRig() {
    m_input->Shutdown();
    m_window->Destroy();
    m_input.reset();
    m_window.reset();
    m_settings.reset();
    if (m_matId) plat::DetachController(m_matId);
    plat::ResetMessageQueue();
    plat::SetTimeSource({});
}

void InputRig::Key(uint8_t scanCode, bool pressed) {
    plat::InjectKey(scanCode, pressed);
    AwaitRecords(1);
}

void InputRig::MatButton(uint32_t button, bool pressed) {
    plat::InjectControllerButton(m_matId, button, pressed);
    AwaitRecords(1);
}

void InputRig::AwaitRecords(uint64_t count) {
    // The wait is for a total: after 3 records, a count of 2 waits for 5.
    m_records += count;
    ASSERT_TRUE(m_input->WaitForRawRecords(m_records, 10000)) << "the input thread did not read the device data";
}

std::vector<plat::MSG> InputRig::Pump() { return PumpMessages(); }

std::vector<InputEvent> InputRig::Frame() {
    m_received.clear();
    m_input->Poll();
    return m_received;
}
