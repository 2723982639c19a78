// The honour panel's hit test over the waiting room's six play seats: a point strictly inside the
// open panel keeps it; otherwise the last seat with a character whose view holds the point places
// the panel at the view's centre, moved left by its width when it would pass the screen's edge.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win32/Window.h"

struct RoomHonourHit {
    bool hit = false;
    int seat = -1;  // the seat hit, -1 for the panel itself or no hit
    int32_t panelX = 0, panelY = 0;
};

struct RoomHonourScene {
    static constexpr int32_t SCREEN_WIDTH = 800;
    std::array<plat::RECT, 6> views{};
    std::array<bool, 6> withActor{};
    plat::RECT panel{};
    bool panelShown = false;
};

RoomHonourHit RoomHonourHitTest(const RoomHonourScene& scene, int32_t x, int32_t y);
