/*
 * Runs the platform's DirectInput layer on a window of the null back end and checks what buffered
 * reads return. The fixture sets up a window, a keyboard device and a manual clock at 700; tests
 * then inject or post input, move the clock and read the buffer with GetDeviceData, comparing
 * offsets, press bits and time stamps. Injected changes can be read at once, while posted ones
 * wait for PumpMessages. A device has to be configured and then acquired before it records input,
 * and acquired again after its window loses the foreground. The last test needs no fixture and
 * checks how SDL scancodes map to PC key codes.
 */
#include "platform/core/Time.h"
#include "platform/dinput/DInput.h"
#include "platform/dinput/DeviceFeed.h"
#include "platform/win32/InputArrival.h"
#include "platform/win32/PcKeys.h"
#include "platform/win32/Window.h"

#include "MessagePump.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Leaves every message to the default handling; the tests read input through the devices, not
// through window messages.
plat::LRESULT Proc(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); }

// One keyboard and one mat device on an active window of the null back end.
class Devices : public ::testing::Test {
protected:
    // The clock is installed before any device exists, so stamps count from 700. The window is
    // made active because Acquire is refused to a foreground device otherwise, as
    // LosingTheForegroundLosesTheDevice shows. The keyboard is configured here but not acquired:
    // that is left to the tests, so one of them can look at the unacquired state first.
    void SetUp() override {
        plat::SelectWindowBackend(plat::WindowBackendKind::Null);
        plat::SetTimeSource(m_clock.AsSource());
        plat::WNDCLASS wc;
        wc.lpfnWndProc = &Proc;
        wc.className = "DeviceTest";
        plat::RegisterClass(wc);
        m_window = plat::CreateWindow("DeviceTest", "", plat::WS_VISIBLE, 0, 0, 800, 600, nullptr);
        plat::SetActiveWindow(m_window);
        ASSERT_EQ(plat::DirectInput8Create(&m_di), plat::DI_OK);
        ASSERT_EQ(m_di->CreateDevice(plat::GUID_SysKeyboard, &m_keyboard), plat::DI_OK);
        m_keyboard->SetDataFormat(plat::c_dfDIKeyboard);
        m_keyboard->SetCooperativeLevel(m_window, plat::DISCL_NONEXCLUSIVE | plat::DISCL_FOREGROUND);
        // Far below what one pump can deliver; the burst test relies on this small size while it
        // expects hundreds of changes to be kept.
        m_keyboard->SetProperty(plat::DIPROP_BUFFERSIZE, 4);
        m_keyboard->SetEventNotification(&m_event);
    }
    // Undoes SetUp in reverse: the device goes before the window it is bound to, and the window
    // before its class, since a class with open windows cannot be unregistered. The time source is
    // reset because it refers to m_clock, which dies with the fixture.
    void TearDown() override {
        m_keyboard->Release();
        m_di->Release();
        plat::DestroyWindow(m_window);
        plat::UnregisterClass("DeviceTest");
        plat::SetTimeSource({});
    }

    // Set up the way the input manager sets up the mat, and acquired.
    plat::HRESULT SetUpMat(plat::IDirectInputDevice8* mat) {
        // Format, cooperative level and buffer size come before Acquire, since DirectInput does
        // not let them change on an acquired device. The caller still owns the device and has to
        // release it.
        mat->SetDataFormat(plat::c_dfDIJoystick);
        mat->SetCooperativeLevel(m_window, plat::DISCL_EXCLUSIVE | plat::DISCL_FOREGROUND);
        mat->SetProperty(plat::DIPROP_BUFFERSIZE, 32);
        return mat->Acquire();
    }

    // Moves only when a test advances it, so stamps can be compared exactly.
    plat::ManualClock m_clock{700};
    plat::HWND m_window = nullptr;
    plat::IDirectInput8* m_di = nullptr;
    plat::IDirectInputDevice8* m_keyboard = nullptr;
    // Signalled when the keyboard buffers a change; a key lost before Acquire leaves it unset.
    plat::Event m_event;
};

TEST_F(Devices, KeyboardBuffersTimeStampedChangesOnlyWhileAcquired) {
    plat::InjectKey(30, true);  // not acquired yet: lost
    EXPECT_FALSE(m_event.IsSet());
    plat::DIDEVICEOBJECTDATA data[8];
    // Goes in as the room in data and comes back as the number of entries read, so it is set again
    // before each read.
    uint32_t count = 8;
    EXPECT_EQ(m_keyboard->GetDeviceData(data, &count), plat::DIERR_NOTACQUIRED);

    ASSERT_EQ(m_keyboard->Acquire(), plat::DI_OK);
    plat::InjectKey(30, true);
    m_clock.Advance(3);
    plat::InjectKey(30, false);
    // A zero wait only polls: the event must already be set when InjectKey has returned.
    EXPECT_TRUE(m_event.Wait(0));
    count = 8;
    ASSERT_EQ(m_keyboard->GetDeviceData(data, &count), plat::DI_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(data[0].dwOfs, 30u);
    // 0x80 marks a press and 0 a release. The stamps differ by the 3 the clock moved in between:
    // 700 and 703.
    EXPECT_EQ(data[0].dwData, 0x80u);
    EXPECT_EQ(data[0].dwTimeStamp, 700u);
    EXPECT_EQ(data[1].dwData, 0u);
    EXPECT_EQ(data[1].dwTimeStamp, 703u);
    EXPECT_LT(data[0].dwSequence, data[1].dwSequence);
}

// A pump hands its changes over at once: a buffer set to 4 still takes a burst of hundreds, and
// only one past kPumpBurst overflows, keeping the oldest.
TEST_F(Devices, ABufferTakesAPumpsBurstAndKeepsTheOldestWhenFull) {
    m_keyboard->Acquire();
    // The keys cycle through 2 to 101, a hundred presses followed by a hundred releases of the
    // same keys, so each change really alters a key's state. Change 199 is key 2 + 99 = 101 going
    // up, since 199 % 200 is not below 100. The loop makes six changes more than the buffer takes.
    for (uint32_t i = 0; i < plat::kPumpBurst + 6; ++i) plat::InjectKey(uint8_t(2 + i % 100), i % 200 < 100);
    std::vector<plat::DIDEVICEOBJECTDATA> data(plat::kPumpBurst + 8);
    uint32_t count = uint32_t(data.size());
    // The overflow is reported together with the entries that were kept, and only once: the second
    // read below gives DI_OK and no entries.
    EXPECT_EQ(m_keyboard->GetDeviceData(data.data(), &count), plat::DI_BUFFEROVERFLOW);
    ASSERT_EQ(count, plat::kPumpBurst);
    EXPECT_EQ(data[0].dwOfs, 2u);
    EXPECT_EQ(data[199].dwOfs, 2u + 99);
    EXPECT_EQ(data[199].dwData, 0u);
    // The newest entry kept is change kPumpBurst - 1; the six after it are the ones dropped.
    EXPECT_EQ(data[plat::kPumpBurst - 1].dwOfs, 2u + (plat::kPumpBurst - 1) % 100);
    count = uint32_t(data.size());
    EXPECT_EQ(m_keyboard->GetDeviceData(data.data(), &count), plat::DI_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(Devices, LosingTheForegroundLosesTheDevice) {
    m_keyboard->Acquire();
    plat::SetActiveWindow(nullptr);
    // The device has lost its input by now, so the read reports the loss instead of this press.
    plat::InjectKey(30, true);
    plat::DIDEVICEOBJECTDATA data[8];
    uint32_t count = 8;
    EXPECT_EQ(m_keyboard->GetDeviceData(data, &count), plat::DIERR_INPUTLOST);
    // A lost device needs a new Acquire, and that is refused as long as its window is not the
    // active one.
    EXPECT_EQ(m_keyboard->Acquire(), plat::DIERR_OTHERAPPHASPRIO);
    plat::SetActiveWindow(m_window);
    EXPECT_EQ(m_keyboard->Acquire(), plat::DI_OK);
}

TEST_F(Devices, ControllersAreEnumeratedAndReportButtonsAtTheirJoystickOffsets) {
    const uint32_t id = plat::AttachController("mat");
    std::vector<plat::DIDEVICEINSTANCE> found;
    // The lambda captures nothing and gets the vector through the context pointer. DIENUM_CONTINUE
    // asks for the next device, so an unexpected second one would be found too.
    m_di->EnumDevices(plat::DI8DEVCLASS_GAMECTRL, [](const plat::DIDEVICEINSTANCE& i, void* ctx) -> bool {
        static_cast<std::vector<plat::DIDEVICEINSTANCE>*>(ctx)->push_back(i);
        return plat::DIENUM_CONTINUE;
    }, &found, plat::DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "mat");

    plat::IDirectInputDevice8* mat = nullptr;
    ASSERT_EQ(m_di->CreateDevice(found[0].guidInstance, &mat), plat::DI_OK);
    // A keyboard layout is refused for a controller, but the failed call does not spoil the
    // device: SetUpMat goes on to set the joystick format.
    EXPECT_EQ(mat->SetDataFormat(plat::c_dfDIKeyboard), plat::DIERR_INVALIDPARAM);
    ASSERT_EQ(SetUpMat(mat), plat::DI_OK);
    plat::InjectControllerButton(id, 3, true);
    plat::DIDEVICEOBJECTDATA data[4];
    uint32_t count = 4;
    ASSERT_EQ(mat->GetDeviceData(data, &count), plat::DI_OK);
    ASSERT_EQ(count, 1u);
    // Buttons start at offset 48 in the joystick format, so button 3 reports at 48 + 3 = 51.
    EXPECT_EQ(data[0].dwOfs, 51u);
    EXPECT_EQ(m_di->GetDeviceStatus(found[0].guidInstance), plat::DI_OK);

    m_clock.Advance(9);
    plat::DetachController(id);  // unplugged with the button held: it reads as let go, then lost
    EXPECT_EQ(m_di->GetDeviceStatus(found[0].guidInstance), plat::DI_NOTATTACHED);
    count = 4;
    // Buffered data outlives the unplugging: this read hands out the release, stamped 700 + 9 =
    // 709, and the loss is reported once the buffer is empty.
    ASSERT_EQ(mat->GetDeviceData(data, &count), plat::DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(data[0].dwOfs, 51u);
    EXPECT_EQ(data[0].dwData, 0u);
    EXPECT_EQ(data[0].dwTimeStamp, 709u);
    count = 4;
    EXPECT_EQ(mat->GetDeviceData(data, &count), plat::DIERR_INPUTLOST);
    // Unlike a device that lost the foreground, an unplugged one cannot be acquired again. The
    // object still exists and has to be released.
    EXPECT_EQ(mat->Acquire(), plat::DIERR_INPUTLOST);
    mat->Release();
    plat::IDirectInputDevice8* gone = nullptr;
    // The identifier from the enumeration is stale once the controller is gone.
    EXPECT_EQ(m_di->CreateDevice(found[0].guidInstance, &gone), plat::DIERR_DEVICENOTREG);
}

// Keys and mat buttons posted by other threads (the null back end's devices) are delivered by the
// pump long after they arrived; the buffered data keeps the times they were posted.
TEST_F(Devices, PostedArrivalsKeepTheTimeTheyArrivedThroughThePump) {
    const uint32_t id = plat::AttachController("mat");
    plat::IDirectInputDevice8* mat = nullptr;
    // The identifier is built from the device kind and the attach id, without enumerating.
    ASSERT_EQ(m_di->CreateDevice(plat::DiGuid{plat::DiDeviceKind::GameController, id}, &mat), plat::DI_OK);
    ASSERT_EQ(SetUpMat(mat), plat::DI_OK);
    ASSERT_EQ(m_keyboard->Acquire(), plat::DI_OK);

    // Each thread is joined before the clock moves, which fixes the arrival times: press at 700,
    // mat button at 707, release at 711.
    std::thread([] { plat::PostKeyArrival(30, 'A', true); }).join();
    m_clock.Advance(7);
    std::thread([id] { plat::PostControllerArrival(id, 3, true); }).join();
    m_clock.Advance(4);
    std::thread([] { plat::PostKeyArrival(30, 'A', false); }).join();
    // Brings the clock to 751. Stamps taken at delivery would read 751 and fail the checks below.
    m_clock.Advance(40);  // a slow frame before the next pump
    plat::DIDEVICEOBJECTDATA data[4];
    uint32_t count = 4;
    ASSERT_EQ(m_keyboard->GetDeviceData(data, &count), plat::DI_OK);
    EXPECT_EQ(count, 0u);  // nothing before the pump
    PumpMessages();

    count = 4;
    ASSERT_EQ(m_keyboard->GetDeviceData(data, &count), plat::DI_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(data[0].dwData, 0x80u);
    EXPECT_EQ(data[0].dwTimeStamp, 700u);
    EXPECT_EQ(data[1].dwData, 0u);
    EXPECT_EQ(data[1].dwTimeStamp, 711u);
    count = 4;
    ASSERT_EQ(mat->GetDeviceData(data, &count), plat::DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(data[0].dwOfs, plat::DiJoystickButtonOffset(3));
    EXPECT_EQ(data[0].dwTimeStamp, 707u);
    mat->Release();
    // The fixture's TearDown does not detach controllers, so the test that attached one does it.
    plat::DetachController(id);
}

// Keys that set one sends with an E0 prefix have their base code plus 128: arrow up is 72 + 128 =
// 200 while keypad 8 stays 72, and keypad Enter is 28 + 128 = 156. Left and right Ctrl, Alt and
// Shift share a virtual key, so only the scan code tells them apart. A key without a mapping, here
// Mute, gives 0 for both.
TEST(PcKeys, SdlScancodesMapToSetOneCodesWithArrowsApartFromTheKeypad) {
    struct Case {
        int sdl;
        int scan;
        int vk;
    };
    for (const Case c : {Case{SDL_SCANCODE_S, 31, 'S'}, Case{SDL_SCANCODE_D, 32, 'D'}, Case{SDL_SCANCODE_F, 33, 'F'},
                         Case{SDL_SCANCODE_J, 36, 'J'}, Case{SDL_SCANCODE_K, 37, 'K'}, Case{SDL_SCANCODE_L, 38, 'L'},
                         Case{SDL_SCANCODE_A, 30, 'A'}, Case{SDL_SCANCODE_W, 17, 'W'}, Case{SDL_SCANCODE_Q, 16, 'Q'},
                         Case{SDL_SCANCODE_M, 50, 'M'}, Case{SDL_SCANCODE_1, 2, '1'}, Case{SDL_SCANCODE_0, 11, '0'},
                         Case{SDL_SCANCODE_SPACE, 57, 0x20}, Case{SDL_SCANCODE_ESCAPE, 1, 0x1B},
                         Case{SDL_SCANCODE_RETURN, 28, 0x0D}, Case{SDL_SCANCODE_KP_ENTER, 156, 0x0D},
                         Case{SDL_SCANCODE_UP, 200, 0x26}, Case{SDL_SCANCODE_KP_8, 72, 0x68},
                         Case{SDL_SCANCODE_DOWN, 208, 0x28}, Case{SDL_SCANCODE_KP_2, 80, 0x62},
                         Case{SDL_SCANCODE_LEFT, 203, 0x25}, Case{SDL_SCANCODE_KP_4, 75, 0x64},
                         Case{SDL_SCANCODE_RIGHT, 205, 0x27}, Case{SDL_SCANCODE_KP_6, 77, 0x66},
                         Case{SDL_SCANCODE_INSERT, 210, 0x2D}, Case{SDL_SCANCODE_KP_0, 82, 0x60},
                         Case{SDL_SCANCODE_DELETE, 211, 0x2E}, Case{SDL_SCANCODE_KP_PERIOD, 83, 0x6E},
                         Case{SDL_SCANCODE_LCTRL, 29, 0x11}, Case{SDL_SCANCODE_RCTRL, 157, 0x11},
                         Case{SDL_SCANCODE_LALT, 56, 0x12}, Case{SDL_SCANCODE_RALT, 184, 0x12},
                         Case{SDL_SCANCODE_LSHIFT, 42, 0x10}, Case{SDL_SCANCODE_RSHIFT, 54, 0x10},
                         Case{SDL_SCANCODE_F1, 59, 0x70}, Case{SDL_SCANCODE_F10, 68, 0x79},
                         Case{SDL_SCANCODE_F12, 88, 0x7B}, Case{SDL_SCANCODE_PRINTSCREEN, 183, 0x2C},
                         Case{SDL_SCANCODE_MUTE, 0, 0}}) {
        SCOPED_TRACE(c.sdl);
        const plat::PcKey key = plat::PcKeyFromSdlScancode(c.sdl);
        EXPECT_EQ(key.scanCode, c.scan);
        EXPECT_EQ(key.virtualKey, c.vk);
    }
}

}  // namespace
