// Golden pictures of the OpenGL tests: a picture sampled at the centre of each cell of a grid,
// three hex digits a cell (the top nibbles of red, green and blue), held against rows kept in the
// test's ".inc" file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "CallRef.h"

std::vector<std::string> GlGoldenSample(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                        uint32_t cell);
// Cells whose nibbles differ from the golden by more than one step (rasterisers round a little);
// -1 when the sizes differ.
int GlGoldenMismatches(const std::vector<std::string>& drawn, const char* const* golden, size_t goldenRows);
// The rows as they would stand in an ".inc" file.
std::string GlGoldenDump(const std::vector<std::string>& rows);
namespace plat {
class CD3DDevice;
}
// The front buffer read back as 0xRRGGBB rows; empty when it cannot be read.
std::vector<uint32_t> ReadFrontBufferRgb(plat::CD3DDevice* device, uint32_t width, uint32_t height);
// With LUMEN_GOLDEN_DIR set, writes the frame there as "<test name>.png", four times enlarged, so
// a picture can be looked at before it becomes a golden.
void WriteGoldenPicture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);

class CRenderSysD3D;
// One frame on the GL test window: cleared to `clear`, drawn by `draw` in 2D with alpha blending
// and no depth test, shown, read back, written as the golden picture and sampled; empty when the
// frame cannot be made or read.
std::vector<std::string> GlGoldenFrame(CRenderSysD3D& sys, uint32_t width, uint32_t height, uint32_t cell,
                                       uint32_t clear, CallRef<void()> draw);
