/*
 * Emulates display mode listing and switching by recording a chosen mode; no call here changes the
 * real screen. Offered supplies the list that both enumeration and switching use, and
 * CurrentDisplayMode falls back to the desktop mode while nothing is chosen. Test overrides live
 * in the same shared state and take precedence over the back end.
 */
#include <optional>

#include "platform/win32/Display.h"
#include "platform/win32/WindowInternal.h"

namespace plat {
namespace {

struct DisplayState {
    std::optional<DEVMODE> testDesktop;
    std::optional<std::vector<DEVMODE>> testModes;
    std::optional<DEVMODE> current;
    int failures = 0;
};

DisplayState& DisplayStore() {
    static DisplayState state;
    return state;
}

DEVMODE Desktop() {
    DisplayState& s = DisplayStore();
    return s.testDesktop ? *s.testDesktop : detail::Backend().DesktopMode();
}

// The built-in list has the desktop mode at index 0, then 800x600 at 16 and at 32 bits, both with
// the desktop's refresh rate.
std::vector<DEVMODE> Offered() {
    DisplayState& s = DisplayStore();
    if (s.testModes) return *s.testModes;
    const DEVMODE desktop = Desktop();
    std::vector<DEVMODE> modes{desktop};
    for (uint32_t bits : {16u, 32u}) {
        DEVMODE m;
        m.dmBitsPerPel = bits;
        m.dmPelsWidth = 800;
        m.dmPelsHeight = 600;
        m.dmDisplayFrequency = desktop.dmDisplayFrequency;
        modes.push_back(m);
    }
    return modes;
}

// Compares only the fields flagged in wanted.dmFields; a refresh rate of 0 matches any.
bool Accepts(const DEVMODE& offered, const DEVMODE& wanted) {
    if ((wanted.dmFields & DM_BITSPERPEL) && offered.dmBitsPerPel != wanted.dmBitsPerPel) return false;
    if ((wanted.dmFields & DM_PELSWIDTH) && offered.dmPelsWidth != wanted.dmPelsWidth) return false;
    if ((wanted.dmFields & DM_PELSHEIGHT) && offered.dmPelsHeight != wanted.dmPelsHeight) return false;
    if ((wanted.dmFields & DM_DISPLAYFREQUENCY) && wanted.dmDisplayFrequency != 0 &&
        offered.dmDisplayFrequency != wanted.dmDisplayFrequency)
        return false;
    return true;
}

}  // namespace

DEVMODE detail::FallbackDesktopMode() {
    DEVMODE mode;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    mode.dmDisplayFrequency = 60;
    return mode;
}

bool EnumDisplaySettings(uint32_t modeIndex, DEVMODE* mode) {
    const std::vector<DEVMODE> modes = Offered();
    if (!mode || modeIndex >= modes.size()) return false;
    *mode = modes[modeIndex];
    // Flags all four fields, so the mode can go straight to ChangeDisplaySettings and match on
    // each of them.
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    return true;
}

int32_t ChangeDisplaySettings(const DEVMODE* mode, uint32_t) {
    DisplayState& s = DisplayStore();
    // Counted down before anything else, so a forced failure also hits a null reset.
    if (s.failures > 0) {
        --s.failures;
        return DISP_CHANGE_FAILED;
    }
    if (!mode) {
        s.current.reset();
        return DISP_CHANGE_SUCCESSFUL;
    }
    for (const DEVMODE& offered : Offered()) {
        if (Accepts(offered, *mode)) {
            // The first match wins, and the offered mode is stored because it has the fields the
            // caller left out. With a 1024x768 desktop, asking for 800x600 without a depth picks
            // the 16-bit entry.
            s.current = offered;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_FAILED;
}

DEVMODE CurrentDisplayMode() {
    DisplayState& s = DisplayStore();
    return s.current ? *s.current : Desktop();
}

int GetDeviceCaps(int index) {
    const DEVMODE m = CurrentDisplayMode();
    switch (index) {
    case HORZRES: return static_cast<int>(m.dmPelsWidth);
    case VERTRES: return static_cast<int>(m.dmPelsHeight);
    case BITSPIXEL: return static_cast<int>(m.dmBitsPerPel);
    case VREFRESH: return static_cast<int>(m.dmDisplayFrequency);
    default: return 0;
    }
}

void SetDisplayModesForTest(const DEVMODE& desktop, const std::vector<DEVMODE>& modes) {
    DisplayState& s = DisplayStore();
    s.testDesktop = desktop;
    s.testModes = modes;
    // A mode chosen earlier would otherwise keep hiding the new desktop from CurrentDisplayMode.
    s.current.reset();
}

void FailNextDisplayChanges(int count) { DisplayStore().failures = count; }

void ResetDisplayModes() { DisplayStore() = DisplayState{}; }

}  // namespace plat
