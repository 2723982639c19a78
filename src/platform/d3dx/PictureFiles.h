// Readers of the picture files other than DDS: PNG (libpng), JPEG (libjpeg-turbo), and TGA and BMP
// (stb_image). Each refuses a picture over kMaxPictureSide a side, or one larger than its file
// could hold, before it decodes a pixel; the result is 32-bit B, G, R, A bytes per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx/PictureCodec.h"

namespace plat {

bool ReadPng(const uint8_t* data, size_t size, PictureData& out, std::string& error);
bool ReadJpeg(const uint8_t* data, size_t size, PictureData& out, std::string& error);
bool ReadTgaOrBmp(const uint8_t* data, size_t size, PictureData& out, std::string& error);

}  // namespace plat
