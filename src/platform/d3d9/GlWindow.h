// A hidden GL-capable window of our own, for the GL device's tests and benchmark (the game's
// window comes from the window stand-in). Uses SDL's offscreen driver when `offscreen` is set,
// which needs no display.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The opaque handle the device is created from; null on failure (see GlWindowError).
void* CreateGlTestWindow(uint32_t width, uint32_t height, bool offscreen);
void DestroyGlTestWindow(void* window);
std::string GlWindowError();

}  // namespace plat

namespace plat {
// Closes the video subsystem the test windows opened (call once, when done with GL).
void ShutdownGlTestWindows();
}  // namespace plat
