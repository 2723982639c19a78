/*
 * Runs a buffer through standard DES with a key schedule built afresh on each call.
 */
#include "system/DesCrypt.h"

#include "system/DesVariant.h"

#include <algorithm>
#include <vector>

bool DesCrypt(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key, uint32_t keyLength,
              int direction) {
    if (!output || !input || !key || keyLength != 8) return false;
    // A length of 9 gives 16; widening before the addition keeps large lengths from wrapping where
    // size_t has 64 bits.
    const size_t rounded = (static_cast<size_t>(length) + 7) / 8 * 8;
    if (rounded == 0) return false;
    CDesVariant::Block block{};
    std::copy(key, key + 8, block.begin());
    const CDesVariant des(block, DesRules::Standard());
    return direction == DES_DECIPHER ? des.Decipher(input, output, rounded) : des.Encipher(input, output, rounded);
}
