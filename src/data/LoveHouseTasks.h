// The love-house task table the client carries: the server sends only task ids.
#pragma once

#include <cstdint>

#include "data/TaskState.h"

// The row for a task id's hundred (5 plant tasks, 6 waiting-room wins, 7 watering) and number (id
// modulo 100, from 1); null for any other. Values: experience, G coins, item (-1 for none).
const GuideTask* FindLoveHouseTask(int32_t hundred, int32_t row);
