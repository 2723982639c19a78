// What sprites need to know of pictures: sizes behind a picture handle and the first frame of a
// named picture-set entry. Kept in one place so the texture and picture-set managers are met once.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

struct SpritePictureSize {
    uint32_t texWidth = 0;   // the texture (a power of two)
    uint32_t texHeight = 0;
    uint32_t imageWidth = 0;  // the picture inside it
    uint32_t imageHeight = 0;
};

// All zero for handle 0 or a stale handle.
SpritePictureSize GetSpritePictureSize(uint32_t picture);

// The first frame of a picture-set name: its own rectangle, or the whole image when it has none.
struct SpritePictureFrame {
    plat::RECT rect;
    bool hasRect = false;
};

// False when there are no picture sets to ask.
bool GetSpritePictureFrame(const char* name, SpritePictureFrame* frame);
