// The window stand-in's side of the device boundary: keys, text and the pointer as its back end
// reports them (WM_KEYDOWN/WM_CHAR to the focus window, WM_CHAR bytes for text, mouse messages to
// the window under the pointer, which also moves the cursor). A scripted tour feeds these
// together with the input devices (platform/dinput/DeviceFeed.h), the way a real key or click
// reaches both.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// `scanCode`: PC set-1 code; `virtualKey`: the Windows virtual-key code.
void FeedWindowKey(uint8_t scanCode, uint8_t virtualKey, bool down);
// GBK text typed (after the input method, if any).
void FeedWindowText(const std::string& gbk);

enum class WindowMouse { Move, LeftDown, LeftUp, RightDown, RightUp };
// `x`, `y`: screen coordinates (the game's logical surface).
void FeedWindowMouse(WindowMouse event, int x, int y);

}  // namespace plat
