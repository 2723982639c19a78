// Notes the device states in effect at every draw call, for tests that check what a draw was
// made with (the null back end draws nothing, so the states are all there is to see).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"

struct RecordedDraw {
    plat::D3DPRIMITIVETYPE type;
    uint32_t primitives;
    uint32_t fvf;
    plat::D3DMATRIX world;
    plat::D3DMATRIX texture0;
    uint32_t textureTransformFlags;
    uint32_t textureFactor;
    uint32_t colorArg2, alphaArg2;
    uint32_t alphaBlend, srcBlend, destBlend;
    uint32_t zEnable, zWrite, cull;
    const plat::CD3DTexture* texture;  // compared, never followed
};

class DrawRecorder {
public:
    explicit DrawRecorder(plat::CD3DDevice* device);
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    std::vector<RecordedDraw> draws;

private:
    static void Note(void* context, const plat::CD3DDevice& device, plat::D3DPRIMITIVETYPE type, uint32_t primitives);
    plat::CD3DDevice* m_pDevice;
};
