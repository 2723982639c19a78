// Picture files in memory: DDS (our own reader), PNG, JPEG, TGA and BMP (PictureFiles.h), the DXT
// block formats, and the loader that turns a picture file into a device texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

namespace plat {

class CD3DDevice;
class CD3DTexture;

// Keeps the picture's own size instead of rounding it up to a power of two.
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_BOX = 5;

// The file kinds a picture can come from (values of the image-file-format enumeration).
enum PictureFileKind : uint32_t {
    PICTURE_BMP = 0,
    PICTURE_JPG = 1,
    PICTURE_TGA = 2,
    PICTURE_PNG = 3,
    PICTURE_DDS = 4,
};

struct D3DXIMAGE_INFO {
    uint32_t Width = 0, Height = 0, Depth = 1, MipLevels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    uint32_t ResourceType = 3;  // a plain 2D texture
    uint32_t ImageFileFormat = PICTURE_BMP;
};

// A decoded picture: its levels in `format`, rows packed without padding (RowPitch bytes a row,
// block rows for the DXT formats).
struct PictureData {
    uint32_t width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t fileKind = PICTURE_BMP;
    std::vector<std::vector<uint8_t>> levels;
};

// Largest side a picture file may declare (the device's largest texture); larger ones are refused
// as damaged before anything is decoded.
constexpr uint32_t kMaxPictureSide = 4096;

// Decodes any supported picture file. Damaged, truncated or oversized input gives false with the
// reason in `error`; nothing is read outside [data, data + size).
bool DecodePicture(const void* data, size_t size, PictureData& out, std::string& error);
// The DDS reader alone (DXT1/3/5 kept compressed; 32, 24 and 16-bit RGB and 8-bit formats).
bool ReadDds(const uint8_t* data, size_t size, PictureData& out, std::string& error);

// Bytes of one level of `format` (0 for a format we cannot store).
size_t LevelBytes(D3DFORMAT format, uint32_t width, uint32_t height);

// DXT: one 4x4 block into 16 pixels (0xAARRGGBB, row by row), a whole level into width x height
// pixels, and compression of pixels into blocks.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, uint32_t argb[16]);
bool DecompressDxt(D3DFORMAT format, const uint8_t* blocks, size_t size, uint32_t width, uint32_t height,
                   std::vector<uint32_t>& argb);
std::vector<uint8_t> CompressDxt(D3DFORMAT format, const uint32_t* argb, uint32_t width, uint32_t height);

// Any level we store, to and from 0xAARRGGBB pixels.
bool LevelToArgb(D3DFORMAT format, const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                 std::vector<uint32_t>& argb);
std::vector<uint8_t> ArgbToLevel(D3DFORMAT format, const uint32_t* argb, uint32_t width, uint32_t height);

// Creates a texture from a picture file in memory. Width and height D3DX_DEFAULT (or 0)
// round the picture's size up to powers of two, D3DX_DEFAULT_NONPOW2 keeps it; the picture is
// placed at the top left without scaling (the filters other than NONE are treated as NONE) and
// cut where the texture is smaller. Levels D3DX_DEFAULT or 0 give the whole chain; missing
// levels are box-filtered from the one above. Format UNKNOWN keeps the file's format.
HRESULT D3DXCreateTextureFromFileInMemoryEx(CD3DDevice* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, void* palette, CD3DTexture** texture);

// A BMP file with a 40-byte information header, bottom-up rows padded to 4 bytes; `bitCount` 24
// or 32 (32 keeps the alpha byte). Screenshots are written with it.
std::vector<uint8_t> EncodeBmpBytes(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height, uint16_t bitCount);

}  // namespace plat
