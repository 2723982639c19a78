// Hit masks (".msk") of buttons and emotes.
#include <vector>

#include "2DControl/CtlButton.h"
#include "FuzzTarget.h"

namespace {

// Parses the input as a hit mask and drops the words.
void FuzzHitMaskRun(const uint8_t* data, size_t size) {
    std::vector<uint32_t> words;
    Ctl2D::ParseHitMask(data, size, words);
}

FuzzSeeds FuzzHitMaskSeeds() {
    auto u32 = [](uint32_t v) { return FuzzU32(v); };
    // The first seed ends in two 32-bit words, matching its leading 64; the second has none.
    return {u32(64) + u32(2) + u32(0) + u32(0xFFFF0000u) + u32(0x0000FFFFu), u32(0) + u32(0) + u32(0)};
}

LUMEN_FUZZ_TARGET(FuzzHitMaskRun, FuzzHitMaskSeeds);

}  // namespace
