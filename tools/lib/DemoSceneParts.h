// Shared pieces of the demo scene writers (DemoScenes.cpp, DemoHall.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AvatarWriter.h"
#include "SceneWriter.h"

// The archive folder of a pack: "Datas\scene\Mapobj\3dhouse\plant.bin" gives
// "scene\Mapobj\3dhouse\plant\".
std::string DemoPackFolder(const std::string& pack);
// A prop's files in its pack: mesh, the one-bone skeleton and, when given, its motion.
void DemoAddProp(std::vector<PackEntry>& files, const std::string& pack, const std::string& name,
                 const SceneMeshBuilder& mesh, const std::string& motion = "");
// A 16 x 16 picture of one character of the pixel font.
std::string DemoGlyphDds(char c, uint32_t ink, uint32_t paper);
// A picture of `width` x `height` filled by `pixel(x, y)`.
template <class Pixel>
std::vector<uint32_t> DemoPixels(uint32_t width, uint32_t height, Pixel pixel) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) pixels[size_t(y) * width + x] = pixel(x, y);
    return pixels;
}
std::string DemoDds(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);

// The community hall's scene pack, props and texture lists.
void DemoHallFiles(std::vector<PackEntry>& files);
