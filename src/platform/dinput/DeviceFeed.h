// The device boundary of the input stand-in: what the keyboard, the mouse and the game
// controllers report. The SDL back end calls these for native events; tests and the headless run
// call them to press keys the way a player does.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// `scanCode`: PC set-1 code (extended keys + 0x80). `stamp`: when the change reached the program
// (timeGetTime's clock), kept by the buffered device data; without one, it reaches it now.
void InjectKey(uint8_t scanCode, bool pressed, uint32_t stamp);
void InjectKey(uint8_t scanCode, bool pressed);
void InjectMouseMotion(int dx, int dy);
// 0 left, 1 right, 2 middle.
void InjectMouseButton(int button, bool pressed);
// 120 per notch, positive away from the player.
void InjectMouseWheel(int delta);

// Game controllers: attached ones are listed by EnumDevices. Returns the controller's id. Both
// tell every top-level window (WM_DEVICECHANGE); a detached controller's devices report the
// buttons it held as let go, then the loss.
uint32_t AttachController(const std::string& name);
void DetachController(uint32_t id);
void InjectControllerButton(uint32_t id, uint32_t button, bool pressed, uint32_t stamp);
void InjectControllerButton(uint32_t id, uint32_t button, bool pressed);

}  // namespace plat
