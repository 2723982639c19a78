/*
 * Creates a texture without filling it, after fitting the request to the device: defaults are
 * replaced, sides are rounded up where the caps demand it, then cut to the device's limits.
 */
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"

namespace plat {

static uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

HRESULT D3DXCreateTexture(CD3DDevice* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, CD3DTexture** texture) {
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    if (width == 0 || width == D3DX_DEFAULT)
        width = 256;
    if (height == 0 || height == D3DX_DEFAULT)
        height = 256;
    bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    bool conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    // Conditional support allows other sizes just for single-level textures, so a 300 wide request
    // with a mip chain becomes 512.
    if (pow2 && (!conditional || mipLevels != 1)) {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }
    if (width > caps.MaxTextureWidth)
        width = caps.MaxTextureWidth;
    if (height > caps.MaxTextureHeight)
        height = caps.MaxTextureHeight;
    if (format == D3DFMT_UNKNOWN)
        format = D3DFMT_A8R8G8B8;
    // Zero asks CreateTexture for the whole chain.
    if (mipLevels == D3DX_DEFAULT)
        mipLevels = 0;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

}  // namespace plat
