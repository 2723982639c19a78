// The fixed tables of the growth wings: tasks and growth needed per level, prices, the wing item
// worn at each level, and the task texts.
#pragma once

#include <cstdint>

struct ChibangLevelRow {
    int32_t tasks;   // level tasks
    int32_t growth;  // growth needed
};

// Levels 1-5; null for any other level.
const ChibangLevelRow* ChibangLevel(int32_t level);
// M coins to complete one task and to buy one extra task at levels 1-4; 0 elsewhere.
int32_t ChibangCompletePrice(int32_t level);
int32_t ChibangBuyPrice(int32_t level);
// The item of the wing at a level; an unknown base item or a level outside 1-5 gives the base.
int32_t ChibangWingItem(int32_t baseItem, int32_t level);
// Task 1-13 at level 1-4 of a wing kind 1-8; "" otherwise.
const char* ChibangTaskText(int32_t level, int32_t wingKind, int32_t task);
