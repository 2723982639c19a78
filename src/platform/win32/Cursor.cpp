/*
 * Keeps each colour cursor as a heap object whose address is the handle, holding the pixels and,
 * when SDL video runs, an SDL cursor. SetCursor records the current handle under a mutex and then
 * shows it through SDL, so GetCursor works without a window too.
 */
#include "platform/win32/Cursor.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <mutex>


namespace plat {

namespace {

struct CursorObject {
    CursorInfo info;
    SDL_Cursor* sdl = nullptr;
};

// The arrow's handle does not stand for a CursorObject, so it is filtered out with null before the
// cast.
CursorObject* ObjectOf(HCURSOR cursor) {
    return cursor && cursor != LoadArrowCursor() ? static_cast<CursorObject*>(const_cast<void*>(cursor)) : nullptr;
}

std::mutex g_cursorMutex;
HCURSOR g_current = nullptr;
std::atomic<int32_t> g_live{0};

// SDL cursors only where SDL's video runs (the window stand-in starts it for a real window);
// everything else is the null back end.
bool UseSdl() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

HCURSOR CreateColorCursor(const uint32_t* argb, uint32_t width, uint32_t height, int32_t hotX, int32_t hotY) {
    if (!argb || width == 0 || height == 0 || width > 1024 || height > 1024)
        return nullptr;
    auto* cursor = new CursorObject;
    cursor->info.width = width;
    cursor->info.height = height;
    cursor->info.hotX = hotX;
    cursor->info.hotY = hotY;
    cursor->info.pixels.assign(argb, argb + size_t(width) * height);
    if (UseSdl()) {
        // The surface borrows the pixel vector instead of copying it, with rows of width * 4
        // bytes; freeing the surface leaves the vector intact for GetCursorInfo.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(cursor->info.pixels.data(), int(width), int(height),
                                                                  32, int(width * 4), SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            cursor->sdl = SDL_CreateColorCursor(surface, hotX, hotY);
            SDL_FreeSurface(surface);
        }
    }
    ++g_live;
    return cursor;
}

void DestroyCursor(HCURSOR handle) {
    CursorObject* cursor = ObjectOf(handle);
    if (!cursor)
        return;
    {
        std::lock_guard<std::mutex> guard(g_cursorMutex);
        // Without this, GetCursor and the next SetCursor would return a handle to a deleted
        // object.
        if (g_current == handle)
            g_current = nullptr;
    }
    if (cursor->sdl)
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
    --g_live;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous;
    {
        std::lock_guard<std::mutex> guard(g_cursorMutex);
        previous = g_current;
        g_current = cursor;
    }
    if (UseSdl()) {
        if (!cursor) {
            SDL_ShowCursor(SDL_DISABLE);
        } else {
            CursorObject* object = ObjectOf(cursor);
            // The arrow, and a cursor that has no SDL cursor because it was made before video ran,
            // show as SDL's default.
            SDL_SetCursor(object && object->sdl ? object->sdl : SDL_GetDefaultCursor());
            SDL_ShowCursor(SDL_ENABLE);
        }
    }
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> guard(g_cursorMutex);
    return g_current;
}

CursorInfo GetCursorInfo(HCURSOR cursor) {
    if (cursor && cursor == LoadArrowCursor()) {
        CursorInfo arrow;
        arrow.arrow = true;
        return arrow;
    }
    CursorObject* object = ObjectOf(cursor);
    return object ? object->info : CursorInfo{};
}

int32_t LiveCursorCount() { return g_live.load(); }

}  // namespace plat
