// Writes music containers of keysound samples in both layouts, scrambled as the reader expects.
#pragma once

#include "sound/AudioCodec.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZtmSampleIn {
    std::string name;
    uint32_t codecKind = 0;    // M30 layout only: 0x10001, 0x10002 or 0x20000..0x2FFFF
    uint32_t bankFlags = 0;    // M30 layout only
    uint32_t number = 0;       // M30 layout only
    uint32_t decodedSize = 0;  // M30 layout only: as stored (0 when not known)
    std::vector<uint8_t> data;  // the plain stored form (PCM, PCM behind its format, or Ogg)
    WaveFormat format;          // first section only: the raw PCM's format
};

// M30 layout: 28-byte header, then each sample's 52-byte header and scrambled data.
std::vector<uint8_t> WriteZtmM30(const std::vector<ZtmSampleIn>& samples, uint32_t flags,
                                 const char* signature = "M30", uint32_t version = 0x30000);

// Section layout: raw PCM samples of the first bank, then plain Ogg samples of the second, the
// first section scrambled as `version` (what the reader derives from the signature or the chart's
// version number) asks.
std::vector<uint8_t> WriteZtmSections(const char* signature, uint32_t version, const std::vector<ZtmSampleIn>& first,
                                      const std::vector<ZtmSampleIn>& second);

// The stored bytes of one sample's data (exposed for tests of single steps).
std::vector<uint8_t> ScrambleZtmData(std::vector<uint8_t> plain, uint32_t flags, uint8_t& runningKey,
                                     uint8_t& bitCounter);
