// The three levels the client derives from point values the server sends, and the angel-level
// thresholds the screens draw progress against.
#pragma once

#include <cstdint>

// Player level 1-198 from experience (-1 is not handled here: the record maps it to 65535).
uint16_t LevelFromExperience(int32_t experience);
// Popularity level 1-80.
uint16_t LevelFromFame(int32_t famePoints);
// Dance grade 1-100.
uint16_t LevelFromGradePoints(int32_t points);
// Angel points at which angel level 0-10 begins; 0 outside that range.
int32_t AngelThreshold(int level);
