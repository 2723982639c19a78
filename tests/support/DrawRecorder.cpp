/*
 * Copies the device's texture-stage and render states at the moment of each draw, one record per
 * draw in call order. The constructor registers the static Note with `this` as its context, and
 * Note casts that context back to append to `draws`. The device must outlive the recorder, because
 * the destructor calls it to unregister.
 */
#include "DrawRecorder.h"

DrawRecorder::DrawRecorder(plat::CD3DDevice* device) : m_pDevice(device) { m_pDevice->SetDrawObserver(&Note, this); }

DrawRecorder::~DrawRecorder() { m_pDevice->SetDrawObserver(nullptr, nullptr); }

void DrawRecorder::Note(void* context, const plat::CD3DDevice& device, plat::D3DPRIMITIVETYPE type,
                        uint32_t primitives) {
    using namespace plat;
    // Zeroed first, so a field that a getter leaves untouched reads as 0, not as garbage.
    RecordedDraw d{};
    d.type = type;
    d.primitives = primitives;
    device.GetFVF(&d.fvf);
    device.GetTransform(D3DTS_WORLD, &d.world);
    device.GetTransform(D3DTS_TEXTURE0, &d.texture0);
    device.GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &d.textureTransformFlags);
    device.GetRenderState(D3DRS_TEXTUREFACTOR, &d.textureFactor);
    device.GetTextureStageState(0, D3DTSS_COLORARG2, &d.colorArg2);
    device.GetTextureStageState(0, D3DTSS_ALPHAARG2, &d.alphaArg2);
    device.GetRenderState(D3DRS_ALPHABLENDENABLE, &d.alphaBlend);
    device.GetRenderState(D3DRS_SRCBLEND, &d.srcBlend);
    device.GetRenderState(D3DRS_DESTBLEND, &d.destBlend);
    device.GetRenderState(D3DRS_ZENABLE, &d.zEnable);
    device.GetRenderState(D3DRS_ZWRITEENABLE, &d.zWrite);
    device.GetRenderState(D3DRS_CULLMODE, &d.cull);
    // Kept only to compare: the reference the getter adds goes back at once.
    CD3DTexture* texture = nullptr;
    device.GetTexture(0, &texture);
    if (texture) texture->Release();
    d.texture = texture;
    static_cast<DrawRecorder*>(context)->draws.push_back(d);
}
