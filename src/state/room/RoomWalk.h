// Walking in the rooms where the players' characters stand about (the waiting room and the
// contest room): the arrow keys, the walk report every start and stop sends (4033), the walk
// notice through which the other players' walks arrive (4034) and the free camera point of a
// player who watches.
#pragma once

#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"

class CAvatarActor;

namespace room_walk {

constexpr uint16_t MSG_PLAY_STATE_REQ = 4033;
constexpr uint16_t MSG_PLAY_STATE_NTF = 4034;
constexpr uint8_t KIND_WALKING = 0;
constexpr uint8_t KIND_STOPPED = 1;
// No walk reported yet: there is nothing to apply.
constexpr uint8_t KIND_NONE = 255;

// The walk direction of an arrow key's scan code: 0 up, 1 left, 2 down, 3 right; -1 for others.
int ArrowDirection(uint32_t key);

// 4033: direction or facing, walking (0) or stopped (1), the position.
void SendPlayState(uint8_t direction, uint8_t kind, const plat::D3DXVECTOR3& at);

// 4034: place, direction (0-3), kind (0 walking, 1 arrived), position. Read whole; false for a
// damaged notice, a direction above 3 or a position that is not a finite point near the stage.
struct Notice {
    uint8_t place = 0;
    uint8_t direction = 0;
    uint8_t kind = KIND_NONE;
    plat::D3DXVECTOR3 at{0, 0, 0};
};
bool ReadNotice(plat::CMsg& msg, Notice& out);

// Another player's walk on that player's actor: kind 0 puts the actor at the point and walks it
// on, kind 1 turns it and ends its walk at the point, any other kind changes nothing.
void ApplyWalk(CAvatarActor& actor, uint8_t kind, uint8_t direction, const plat::D3DXVECTOR3& at);

// The watcher's camera point, moved by the held arrow for `elapsed` milliseconds (0.06 units a
// millisecond; the height stays). False for a direction outside 0-3 (nothing moves).
bool StepLookPoint(plat::D3DXVECTOR3& point, int direction, uint32_t elapsed);

float Clamp(float value, float low, float high);

}  // namespace room_walk
