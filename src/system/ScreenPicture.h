// A picture drawn on its own and presented at once, outside the frame: the start-up logo and the
// states' loading pictures, shown while no frame runs.
#pragma once

#include <cstdint>

// Draws `picture` stretched over (left, top)-(right, bottom) of the 800 x 600 screen, with its
// image part of the texture, then presents the whole back buffer.
void PresentPictureAtOnce(uint32_t picture, float left, float top, float right, float bottom);
