#pragma once

#include <cstdint>

// The showcase camera lists 76 to 78 follow the room's stage layout (0 to 2); any other layout
// falls back to the first.
inline int32_t ShowcaseCameraList(uint8_t stageLayout) { return 76 + (stageLayout <= 2 ? stageLayout : 0); }
