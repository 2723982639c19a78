// The 3D layer's screen effects: the two-pass Gaussian blur's resources and the lens flare.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/SceneNode.h"

class IHwVtxBuffer;

class CGaussianBlur : public IRenderStateBlockListener {
public:
    CGaussianBlur(uint32_t size, uint32_t taps, uint32_t reserved);
    ~CGaussianBlur() override;
    CGaussianBlur(const CGaussianBlur&) = delete;
    CGaussianBlur& operator=(const CGaussianBlur&) = delete;

    void OnRestoreBlock(IRenderStateBlock* block) override;
    // The per-frame step; the blur draws nothing.
    void Render() {}

    uint8_t m_bActive = 0;
    uint8_t m_bEnabled = 0;
    uint8_t m_bReady = 0;
    uint32_t m_hPictureA = 0;
    uint32_t m_hPictureB = 0;
    uint32_t m_nSize;
    uint32_t m_nTaps;
    uint32_t m_nColour = 0x60808080;
    uint32_t m_nBackWidth = 0;
    uint32_t m_nBackHeight = 0;
    IRenderStateBlock* m_pBlendBlock = nullptr;
    IRenderStateBlock* m_pRestoreBlock = nullptr;
    std::vector<plat::D3DXVECTOR2> m_horizontalOffsets;
    std::vector<plat::D3DXVECTOR2> m_verticalOffsets;
    IHwVtxBuffer* m_pVertexBuffer = nullptr;

private:
    void RecordBlend();
    void RecordRestore();
    bool m_bHoldsBackbuffer = false;
};

extern CGaussianBlur* g_pGaussianBlur;

struct LensFlareElement {
    float top;
    uint32_t colour;
    float factor;
    float halfSize;
};

class CLensFlare : public CSceneNode, public IRenderable {
public:
    static constexpr int ELEMENT_COUNT = 19;
    static const LensFlareElement s_elements[ELEMENT_COUNT];

    CLensFlare();
    ~CLensFlare() override;
    bool IsVisible() const;
    void Draw() override;
    // The screen position and intensity the flare draws with; false when it draws nothing.
    bool Place(float* x, float* y, float* intensity, float* scale) const;
    // The vertices of the last draw (four per element: x, y, z, rhw, colour, u, v).
    const std::vector<VertexXyzRhwDiffuseTex1>& GetLastVertices() const { return m_vertices; }

    uint32_t m_hTexture = 0;
    uint32_t m_nPeriod = 10000;
    uint32_t m_nStartTime;
    // The display size of the user settings, read when the flare is made.
    uint32_t m_nScreenWidth = 0;
    uint32_t m_nScreenHeight = 0;

private:
    std::vector<VertexXyzRhwDiffuseTex1> m_vertices;
};
