// DirectInput-style devices over SDL2: the keyboard (PC set-1 scan codes, the arrows apart from
// the keypad), the mouse (polled state: relative motion, wheel, buttons) and game controllers
// such as the dance mat (buttons as joystick offsets 48 + n). Keyboard and controllers deliver
// buffered device data, stamped with the moment each change reached the program, and set an event
// when data arrives. Device data comes from the window back end's native events or from
// DeviceFeed.h; both take the same path.
//
// The window back end hands a pump's worth of changes over at once, where a device would deliver
// them one by one: a buffer therefore holds at least kPumpBurst changes, whatever size it was set
// to, so a burst is never cut. A controller that goes away first reports its held buttons released
// (read before the device reports the loss), and every top-level window is sent WM_DEVICECHANGE
// when a controller comes or goes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/HResult.h"
#include "platform/core/Sync.h"
#include "platform/win32/Message.h"

namespace plat {

enum : HRESULT {
    DI_OK = 0,
    DI_BUFFEROVERFLOW = 1,
    DI_NOTATTACHED = 1,
    DIERR_GENERIC = -1,
    DIERR_INVALIDPARAM = -2,
    DIERR_NOTINITIALIZED = -3,
    DIERR_NOTACQUIRED = -4,
    DIERR_INPUTLOST = -5,
    DIERR_OTHERAPPHASPRIO = -6,
    DIERR_DEVICENOTREG = -7,
    DIERR_NOTBUFFERED = -8,
};

enum class DiDeviceKind { Keyboard, Mouse, GameController };
struct DiGuid {
    DiDeviceKind kind = DiDeviceKind::Keyboard;
    uint32_t instance = 0;  // game controllers: the attached controller's id
};
inline constexpr DiGuid GUID_SysKeyboard{DiDeviceKind::Keyboard, 0};
inline constexpr DiGuid GUID_SysMouse{DiDeviceKind::Mouse, 0};

enum class DiDataFormat { None, Keyboard, Mouse, Joystick };
inline constexpr DiDataFormat c_dfDIKeyboard = DiDataFormat::Keyboard;
inline constexpr DiDataFormat c_dfDIMouse = DiDataFormat::Mouse;
inline constexpr DiDataFormat c_dfDIJoystick = DiDataFormat::Joystick;

enum : uint32_t {
    DISCL_EXCLUSIVE = 0x1,
    DISCL_NONEXCLUSIVE = 0x2,
    DISCL_FOREGROUND = 0x4,
    DISCL_BACKGROUND = 0x8,
    DISCL_NOWINKEY = 0x10,
};
enum : uint32_t { DIPROP_BUFFERSIZE = 1 };
enum : uint32_t { DI8DEVCLASS_GAMECTRL = 4 };
enum : uint32_t { DIEDFL_ATTACHEDONLY = 1 };
enum : bool { DIENUM_STOP = false, DIENUM_CONTINUE = true };

// Joystick data offset of button n.
constexpr uint32_t DiJoystickButtonOffset(uint32_t n) { return 48 + n; }
inline constexpr uint32_t kDiJoystickButtons = 128;
inline constexpr uint32_t kPumpBurst = 1024;

// One buffered change: the key's scan code or the button's offset; 0x80 in the data when pressed;
// the time stamp is when the change reached the program (timeGetTime's clock).
struct DIDEVICEOBJECTDATA {
    uint32_t dwOfs = 0;
    uint32_t dwData = 0;
    uint32_t dwTimeStamp = 0;
    uint32_t dwSequence = 0;
    uint32_t uAppData = 0;
};

// Motion and wheel are relative to the previous read; 0x80 in a button byte when it is down.
struct DIMOUSESTATE {
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    uint8_t rgbButtons[4] = {0, 0, 0, 0};
};

struct DIDEVICEINSTANCE {
    DiGuid guidInstance;
    std::string name;
};

class IDirectInputDevice8 {
public:
    virtual ~IDirectInputDevice8() = default;
    virtual HRESULT SetDataFormat(DiDataFormat format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, uint32_t flags) = 0;
    virtual HRESULT SetProperty(uint32_t property, uint32_t value) = 0;
    // Foreground devices are acquired only while their window's top window is active, and lost
    // when it stops being active.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Takes up to *count records, oldest first; *count receives how many were taken.
    virtual HRESULT GetDeviceData(DIDEVICEOBJECTDATA* records, uint32_t* count) = 0;
    virtual HRESULT GetDeviceState(DIMOUSESTATE* state) = 0;
    // Set whenever new data arrives; null removes it. The event must outlive the binding.
    virtual HRESULT SetEventNotification(Event* event) = 0;
    virtual void Release() = 0;
};

using LPDIENUMDEVICESCALLBACK = bool (*)(const DIDEVICEINSTANCE& instance, void* context);

class IDirectInput8 {
public:
    virtual ~IDirectInput8() = default;
    virtual HRESULT CreateDevice(const DiGuid& guid, IDirectInputDevice8** device) = 0;
    virtual HRESULT EnumDevices(uint32_t deviceClass, LPDIENUMDEVICESCALLBACK callback, void* context,
                                uint32_t flags) = 0;
    // DI_OK while the device is attached, DI_NOTATTACHED once it went away.
    virtual HRESULT GetDeviceStatus(const DiGuid& guid) = 0;
    virtual void Release() = 0;
};

HRESULT DirectInput8Create(IDirectInput8** directInput);

}  // namespace plat
