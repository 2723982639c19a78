// The hunted monster's small rules that the play applies frame by frame.
#pragma once

#include <cstdint>

// The monster's second, alarming bar takes over from 30 % of its hit points down.
inline bool GameplayMonsterAlarm(int32_t hp, int32_t maxHp) { return hp <= maxHp * 30 / 100; }
// The routine segment after `segment`: it runs to 50, then starts again from 5.
inline int32_t GameplayNextMonsterSegment(int32_t segment) { return (segment >= 50 ? 4 : segment) + 1; }
