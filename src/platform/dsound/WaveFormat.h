// The wave format record of PCM data (tag 1), as sample files and sound buffers describe it.
#pragma once

#include <cstdint>

namespace plat::dsound {

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t cbSize = 0;
};

}  // namespace plat::dsound
