// Picture files made from pixels (0xAARRGGBB, row by row, top row first): PNG, BMP and DDS.
// Used by the test fixtures, the benchmarks and the demo-folder maker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

// A picture of one colour, or a simple pattern that differs per pixel (for checks that pixels
// landed where they should).
std::vector<uint32_t> SolidPixels(uint32_t width, uint32_t height, uint32_t argb);
// A filled disc of `argb` with a rim of `rim`, transparent outside (medal-like icons).
std::vector<uint32_t> DiscPixels(uint32_t size, uint32_t argb, uint32_t rim);
std::vector<uint32_t> PatternPixels(uint32_t width, uint32_t height, uint32_t seed);

std::string EncodePng(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height);
// JPEG (quality 95, no alpha) and uncompressed TGA (with alpha).
std::string EncodeJpg(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height);
std::string EncodeTga(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height);

// A BMP file with a 40-byte information header, bottom-up rows padded to 4 bytes; `bitCount` 24
// or 32 (32 keeps the alpha byte).
std::string EncodeBmp(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height, uint16_t bitCount);

struct DdsOptions {
    plat::D3DFORMAT format = plat::D3DFMT_DXT5;  // DXT1/3/5, A8R8G8B8, X8R8G8B8, R5G6B5
    uint32_t mipLevels = 1;                      // levels written (box-filtered halves)
    uint32_t imageWidth = 0;                     // the two size words at offset 32 and 36
    uint32_t imageHeight = 0;
};

// A DDS file: "DDS ", the 124-byte header, then every level.
std::string EncodeDds(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height, const DdsOptions& options);
