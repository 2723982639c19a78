// When input reached the program. The window back end stamps every key and controller change
// once, with the moment it reached the program on timeGetTime's clock; the stamp travels with it
// to the focus window, the input devices' buffered data and the input thread, and nobody stamps
// it again. The back end looks for the window system's input only when asked: PeekMessage pumps
// it into the message queue and the devices, CollectInput only takes it in (and so fixes its
// time). Joysticks are read by a thread of their own every half millisecond.
#pragma once

#include <cstdint>

namespace plat {

// Lets the back end take in the native input that has arrived, stamped now, without posting or
// feeding anything: the next PeekMessage delivers it with that stamp. For the main thread at
// points where it would otherwise not look for a while (a long frame, a wait); on other threads
// it does nothing.
void CollectInput();
// Sleep that keeps collecting input in slices of half a millisecond.
void SleepCollectingInput(uint32_t milliseconds);

// A key or a controller button reaching the program from another thread: the keyboard and mat of
// the null back end, which tests and tools press the way a player does. Thread-safe; stamped when
// posted and delivered by the next pump, like a native event (keys to the focus window and the
// keyboard devices, buttons to the devices of that controller).
void PostKeyArrival(uint8_t scanCode, uint8_t virtualKey, bool down);
void PostControllerArrival(uint32_t controllerId, uint32_t button, bool down);

}  // namespace plat
