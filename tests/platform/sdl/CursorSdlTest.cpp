// Colour cursors over SDL's offscreen video driver: made, shown, replaced and destroyed without a
// display. The driver may have no cursor support; the cursor then falls back to SDL's default.
#include <SDL2/SDL.h>

#include "platform/win32/Cursor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST(SdlCursor, ColourCursorsAreMadeShownAndDestroyed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::vector<uint32_t> pixels(32 * 32, 0xFF00FF00u);
    pixels[0] = 0u;
    int32_t before = plat::LiveCursorCount();
    plat::HCURSOR cursor = plat::CreateColorCursor(pixels.data(), 32, 32, 3, 4);
    ASSERT_NE(cursor, nullptr);
    plat::HCURSOR previous = plat::SetCursor(cursor);
    EXPECT_EQ(plat::GetCursor(), cursor);
    plat::CursorInfo info = plat::GetCursorInfo(cursor);
    EXPECT_EQ(info.hotX, 3);
    EXPECT_EQ(info.pixels, pixels);
    plat::SetCursor(plat::LoadArrowCursor());
    EXPECT_TRUE(plat::GetCursorInfo(plat::GetCursor()).arrow);
    plat::DestroyCursor(cursor);
    plat::DestroyCursor(plat::LoadArrowCursor());  // ignored: the arrow belongs to the stand-in
    EXPECT_EQ(plat::LiveCursorCount(), before);
    EXPECT_EQ(plat::CreateColorCursor(pixels.data(), 0, 32, 0, 0), nullptr);
    plat::SetCursor(previous);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
