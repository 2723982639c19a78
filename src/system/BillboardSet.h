// Sets of camera-facing textured quads drawn in one call; every billboard comes from one pool of
// 256 shared by all sets while any set exists.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/HwBufferMgrD3D.h"
#include "system/SceneNode.h"

struct PicRecord;

struct Billboard {
    plat::D3DXVECTOR3 m_vPosition;
    float m_fWidth = 0;
    float m_fHeight = 0;
    float m_fRotation = 0;
    uint32_t m_nColour = 0xFFFFFFFF;
};

class CBillboardSet : public CSceneNode, public IRenderable {
public:
    static constexpr uint32_t POOL_SIZE = 256;

    CBillboardSet();
    ~CBillboardSet() override;

    void Update() override;
    void Collect() override;
    void Draw() override;
    // Null (with an Error entry) when the pool is exhausted.
    Billboard* CreateBillboard(const plat::D3DXVECTOR3& position, const plat::D3DXVECTOR2& size);
    void SetFrame(const PicRecord& picture);
    void ReleaseAll();
    const std::list<Billboard*>& GetBillboards() const { return m_billboards; }
    // The vertices of the last draw (x, y, z, colour, u, v; four per billboard).
    const std::vector<VertexXyzDiffuseTex1>& GetLastVertices() const { return m_vertices; }

    static uint32_t GetFreeCount();
    static uint32_t GetSetCount();

    std::list<Billboard*> m_billboards;
    plat::D3DXMATRIX m_matWorld;
    uint32_t m_hTexture = 0;
    uint32_t m_nFrameLeft = 0, m_nFrameTop = 0, m_nFrameRight = 0, m_nFrameBottom = 0;
    uint8_t m_bFrameEnabled = 0;
    uint32_t m_nMode = 0;  // 1: positions along the camera's axes

private:
    std::vector<VertexXyzDiffuseTex1> m_vertices;
};

CBillboardSet* CreateBillboardSet();
