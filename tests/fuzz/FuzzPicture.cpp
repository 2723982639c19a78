// Picture files (DDS, PNG, JPEG, TGA, BMP) into a texture on the null device, as the texture
// manager loads them; the first byte picks the size and level requests.
#include "FuzzTarget.h"
#include "PictureFixtures.h"
#include "PictureWriter.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/d3dx/PictureCodec.h"

namespace {

// Decodes one picture file from memory into a texture on a kept null device and releases the
// texture if that worked. The low two bits of the first byte choose the size and mip level
// requests, and the rest of the input is the file itself. The seeds put such a byte before one
// small picture per format or variant.
void FuzzPictureRun(const uint8_t* data, size_t size) {
    NullDevice& device = FuzzKeep<NullDevice>();
    FuzzInput in(data, size);
    const uint8_t options = in.Byte();
    const std::string file = in.Rest();
    // In D3DX the default size is rounded up to powers of two, so a 13 by 7 picture asks for 16 by
    // 8; the other constant keeps 13 by 7.
    const uint32_t side = (options & 1) ? plat::D3DX_DEFAULT_NONPOW2 : plat::D3DX_DEFAULT;
    // Zero asks for the full mip chain, one for the top level only.
    const uint32_t levels = (options & 2) ? 0 : 1;
    plat::CD3DTexture* texture = nullptr;
    plat::D3DXIMAGE_INFO info;
    // Only a successful call hands over a reference, so Release stays under this check.
    if (plat::SUCCEEDED(plat::D3DXCreateTextureFromFileInMemoryEx(
            device.Get(), file.data(), uint32_t(file.size()), side, side, levels, 0, plat::D3DFMT_UNKNOWN, plat::D3DPOOL_MANAGED,
            plat::D3DX_FILTER_NONE, plat::D3DX_DEFAULT, 0, &info, nullptr, &texture)))
        texture->Release();
}

FuzzSeeds FuzzPictureSeeds() {
    const std::vector<uint32_t> opaque = PatternPixels(13, 7, 3);
    std::vector<uint32_t> alpha = opaque;
    // Gives the 91 pixels varied alpha: pixel 0 gets 0, pixel 13 gets 247 and pixel 14 wraps to
    // 10.
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = (alpha[i] & 0xFFFFFF) | uint32_t(i * 19 % 256) << 24;
    DdsOptions dxt1, dxt5, argb;
    dxt1.format = plat::D3DFMT_DXT1;
    dxt1.mipLevels = 3;
    dxt5.imageWidth = 13;
    dxt5.imageHeight = 7;
    argb.format = plat::D3DFMT_A8R8G8B8;
    // Only bits 0 and 1 of the leading byte count: 5 asks for the unrounded size with one level,
    // and 4 acts like 0.
    return {
        std::string(1, '\0') + EncodePng(opaque, 13, 7),
        std::string(1, '\1') + EncodePng(alpha, 13, 7),
        std::string(1, '\2') + EncodeJpg(opaque, 13, 7),
        std::string(1, '\3') + EncodeTga(alpha, 13, 7),
        std::string(1, '\0') + EncodeBmp(opaque, 13, 7, 24),
        std::string(1, '\5') + EncodeBmp(alpha, 13, 7, 32),
        std::string(1, '\2') + EncodeDds(alpha, 13, 7, dxt1),
        std::string(1, '\4') + EncodeDds(alpha, 13, 7, dxt5),
        std::string(1, '\3') + EncodeDds(alpha, 13, 7, argb),
    };
}

void FuzzPictureSetup() { FuzzKeep<NullDevice>(); }

LUMEN_FUZZ_TARGET(FuzzPictureRun, FuzzPictureSeeds, FuzzPictureSetup);

}  // namespace
