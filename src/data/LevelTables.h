// The level tables: the server sends only points, and every screen shows the levels these
// tables give, so they and the lookup rule are fixed.
#pragma once

#include <cstdint>

// `level` for an experience of exactly -1.
constexpr uint16_t NO_EXPERIENCE_LEVEL = 65535;
constexpr uint16_t TOP_PLAYER_LEVEL = 198;
constexpr uint16_t TOP_FAME_LEVEL = 80;
constexpr uint16_t TOP_LEVEL3 = 100;
constexpr int TOP_ANGEL_LEVEL = 10;

// Entry n of each table: the points at which level n + 1 begins. 0 outside the entries used
// (1-197, 1-80 and 1-99).
int32_t ExperienceThreshold(int n);
int32_t FameThreshold(int n);
int32_t Level3Threshold(int n);
// The angel points at which angel level 0-10 begins; 0 outside that range.
int32_t AngelThreshold(int level);

// The player level of an experience (NO_EXPERIENCE_LEVEL for -1), the popularity level of
// popularity points and the dance grade of grade points.
uint16_t LevelFromExperience(int32_t experience);
uint16_t LevelFromFame(int32_t famePoints);
uint16_t LevelFromGradePoints(int32_t level3Points);

// The progress towards the next angel level as the information pages draw it: the bar's share
// in per cent (0-100) and the threshold the text " %d/%d" shows after the points.
struct AngelProgress {
    int32_t percent = 0;
    int32_t threshold = 0;
};
// Levels above the top (a damaged record) count as the top level.
AngelProgress GetAngelProgress(int angelLevel, int32_t angelPoints);
