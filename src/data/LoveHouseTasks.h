// The love-house task table the client carries: the server sends only task ids.
#pragma once

#include <cstdint>

#include "data/TaskState.h"

// The row for a task id's hundred (5 plant tasks, 6 waiting-room wins, 7 watering) and number (id
// modulo 100, from 1); null for any other. Values: experience, G coins, item (-1 for none).
const GuideTask* FindLoveHouseTask(int32_t hundred, int32_t row);

// The love cottage's task table: three guide tasks (ids 1 to 3) and the plant, win and watering
// sections. Callers copy what they get; nothing changes the table.
struct CohabitTaskTable {
    static constexpr int GUIDE_TASKS = 3;
    // The guide task at a position from 0 (guide task n is at n - 1); null past the chain.
    static const GuideTask* Guide(int position);
    // A task of the plant, win or watering section by id (501, 604, 706...); null for any other.
    static const GuideTask* Find(int32_t id);
};
