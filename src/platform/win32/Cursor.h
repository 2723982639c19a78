// Mouse cursors of the window: colour cursors made from pixels, and the system arrow. Over SDL
// when a window exists; otherwise (tests, headless runs) a null back end that keeps what was made
// and what is shown.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// The same handle and arrow as the window stand-in's (declared again here so that users of
// cursors need not pull in the window's whole interface).
using HCURSOR = const void*;
HCURSOR LoadArrowCursor();

// `argb` holds width x height pixels (0xAARRGGBB), top row first; alpha 0 is see-through.
HCURSOR CreateColorCursor(const uint32_t* argb, uint32_t width, uint32_t height, int32_t hotX, int32_t hotY);
// Destroys a cursor made by CreateColorCursor; the arrow and null are ignored.
void DestroyCursor(HCURSOR cursor);
// Shows `cursor` over the window (null hides it); returns the cursor shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// What tests read back.
struct CursorInfo {
    uint32_t width = 0, height = 0;
    int32_t hotX = 0, hotY = 0;
    bool arrow = false;
    std::vector<uint32_t> pixels;
};
CursorInfo GetCursorInfo(HCURSOR cursor);
// Cursors made by CreateColorCursor and not destroyed yet.
int32_t LiveCursorCount();

}  // namespace plat
