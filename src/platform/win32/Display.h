// Display modes. The game asks for 800 x 600 at 16 bits when it runs full screen; here no mode is
// ever switched: the modes on offer are the desktop's own plus 800 x 600 at 16 and 32 bits at the
// desktop's refresh rate, which the full-screen window reaches by scaling. Changing the mode only
// records the mode in force, which full-screen windows consult.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

enum : uint32_t { DM_BITSPERPEL = 0x40000, DM_PELSWIDTH = 0x80000, DM_PELSHEIGHT = 0x100000, DM_DISPLAYFREQUENCY = 0x400000 };

struct DEVMODE {
    uint32_t dmFields = 0;
    uint32_t dmBitsPerPel = 0;
    uint32_t dmPelsWidth = 0;
    uint32_t dmPelsHeight = 0;
    uint32_t dmDisplayFrequency = 0;
};

enum : int32_t { DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1 };

// False past the last mode.
bool EnumDisplaySettings(uint32_t modeIndex, DEVMODE* mode);
// Null restores the desktop mode. Only modes on offer are accepted; the marked fields must match.
int32_t ChangeDisplaySettings(const DEVMODE* mode, uint32_t flags);

// The screen's device capabilities the game reads.
enum : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, VREFRESH = 116 };
int GetDeviceCaps(int index);

// The mode in force (the desktop's until a change).
DEVMODE CurrentDisplayMode();

// Tests describe the display: its desktop mode and the modes on offer (empty: none at all), and
// how many of the next changes fail.
void SetDisplayModesForTest(const DEVMODE& desktop, const std::vector<DEVMODE>& modes);
void FailNextDisplayChanges(int count);
// Back to the display of the window back end.
void ResetDisplayModes();

}  // namespace plat
