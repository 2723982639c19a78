// Small item routines used by screens that show avatars and item effects.
#pragma once
#include <cstdint>

class CPlayerInfo;

// Puts the owned item of slot 8 back in place of a listed shown item (before an avatar is built
// for a ranking screen).
void ResetListedWornItem(CPlayerInfo& player);
// How often a used item's effect repeats, and every how many milliseconds (0 and 0: not at all).
int GetItemEffectRepeat(uint32_t itemId, uint32_t& intervalMs);
