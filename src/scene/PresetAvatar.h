// A dancer or actor changed into one of the costume presets (defined in AvatarDressing.cpp).
#pragma once

#include <cstdint>

class CAvatar;

// A new avatar in preset outfit `kind` (0 to 4) on its skeleton, at the normal body height; null for
// none and other values or a skeleton that does not load. The avatar pack stays selected.
CAvatar* CreatePresetAvatar(uint8_t kind, bool male);
