// Which worn items carry a 3D effect, per equipment slot: a fixed table built into the client.
#pragma once

#include <cstdint>

// True when the item carries an effect when worn in `slot` (0 to 21); slots 0, 6, 7, 10, 20 and
// 21 have none.
bool ItemCarriesEffect(int32_t itemId, int slot);
// The number of ids listed for `slot`.
uint32_t CountEffectItems(int slot);
