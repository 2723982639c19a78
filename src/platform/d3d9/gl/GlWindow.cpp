/*
 * Makes and destroys hidden SDL windows that can carry an OpenGL context, starting SDL's video
 * subsystem when the first one is asked for. Destroying a window leaves the subsystem running;
 * stopping it is a separate call, meant to come after the last window is gone.
 */
#include "platform/d3d9/GlWindow.h"

#include <SDL.h>

#include "platform/d3d9/gl/LeakScope.h"

#include <cstdlib>

namespace plat {

void* CreateGlTestWindow(uint32_t width, uint32_t height, bool offscreen) {
    // The driver is chosen before the video subsystem starts.
    gl::DriverAllocations driver;
    // SDL reads this variable when video starts, so setting it later would have no effect.
    if (offscreen && !SDL_WasInit(SDL_INIT_VIDEO))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return SDL_CreateWindow("lumen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, int(width), int(height),
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

void DestroyGlTestWindow(void* window) {
    gl::DriverAllocations driver;
    if (window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
}

std::string GlWindowError() { return SDL_GetError(); }

}  // namespace plat

namespace plat {

void ShutdownGlTestWindows() {
    gl::DriverAllocations driver;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace plat
