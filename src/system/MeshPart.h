// The parts of a mesh: rigid (one bone), skinned (blended by a bone palette per subset) and
// octree-culled scene geometry, with their materials and subsets and how each is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx/D3DX.h"

class CHierarchyResource;
class IHwVtxBuffer;
class IHwIdxBuffer;

enum MeshMaterialFlags : uint32_t {
    MMF_ALPHABLEND = 0x01,
    MMF_ALPHATEST = 0x02,
    MMF_DEPTHBIAS = 0x04,
    MMF_ADDITIVE = 0x08,
    MMF_NOCULL = 0x10,
    MMF_LASTQUEUE = 0x20,
    MMF_TRANSPARENT = 0x3f,
    MMF_FACTOR_MODULATE = 0x1000,
    MMF_TEXTRANSFORM = 0x10000,
    MMF_FACTOR_ALPHA = 0x20000,
    MMF_COPYFRAMEBUFFER = 0x40000,
    MMF_FACTOR_ADDSMOOTH = 0x80000,
};

enum MeshPartKind : uint32_t { MPK_SKINNED = 0, MPK_RIGID = 1, MPK_OCTREE = 2 };
constexpr uint32_t EMPTY_PALETTE_SLOT = 0xFFFFFFFFu;

struct MeshTexAnim {
    std::vector<uint32_t> m_frames;
    int32_t m_nInterval = 0;
    bool m_bLoop = false;
};

struct MeshMaterial {
    MeshMaterial() = default;
    MeshMaterial(const MeshMaterial&) = delete;
    MeshMaterial& operator=(const MeshMaterial&) = delete;
    // The texture reference moves with the material.
    MeshMaterial(MeshMaterial&& other) noexcept;
    ~MeshMaterial();

    plat::D3DMATERIAL9 m_material;
    uint32_t m_hTexture = 0;
    uint32_t m_nFlags = 0;
    uint32_t m_nFactorAlpha = 0;      // flag 0x20000
    uint32_t m_nFactorAddSmooth = 0;  // flag 0x80000
    uint32_t m_nFactorModulate = 0;   // flag 0x1000
    float m_fOffsetU = 0;
    float m_fOffsetV = 0;
    char m_szTexture[72] = {};
    std::vector<std::unique_ptr<MeshTexAnim>> m_texAnims;
};

struct MeshSubset {
    uint32_t m_nMaterial = 0;
    uint32_t m_nFirstFace = 0;
    uint32_t m_nFaceCount = 0;
    uint32_t m_nFirstVertex = 0;
    uint32_t m_nVertexCount = 0;
    std::vector<uint32_t> m_palette;
};

struct OctreeNode {
    plat::D3DXVECTOR3 m_vBox[2];
    uint32_t m_children[8] = {};
    uint32_t m_nFirstLeaf = 0;
    uint32_t m_nLeafCount = 0;
};

struct OctreeTriangle {
    uint16_t m_index[3] = {};
    uint16_t m_nSubset = 0;
    uint32_t m_nStamp = 0;
};

// Sets and undoes the device states a material asks for.
void ApplyMeshMaterial(const MeshMaterial& material);
void UndoMeshMaterial(const MeshMaterial& material);

class CMeshPart {
public:
    CMeshPart() = default;
    CMeshPart(const CMeshPart&) = delete;
    CMeshPart& operator=(const CMeshPart&) = delete;
    virtual ~CMeshPart();
    virtual void DrawSubset(CHierarchyResource* hierarchy, uint32_t subset);
    virtual void DrawOpaque(CHierarchyResource* hierarchy);
    virtual void Prepare() {}
    virtual bool UpdateVisibility() { return true; }
    virtual bool GetSubsetCenter(plat::D3DXVECTOR3* out, CHierarchyResource* hierarchy, uint32_t subset);
    // The world matrix the part's picking copy is tested with.
    virtual plat::D3DXMATRIX GetPickMatrix(CHierarchyResource* hierarchy) const;

    // Creates the device buffers from the CPU copies (nothing without a buffer manager).
    void CreateBuffers(bool software);
    uint32_t GetVertexCount() const { return m_nStride ? static_cast<uint32_t>(m_vertexData.size() / m_nStride) : 0; }
    uint32_t GetIndex(uint32_t at) const;
    uint16_t LoadIndex16(uint32_t at) const;
    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_indexData.size() / (m_b16BitIndices ? 2 : 4)); }

    IHwIdxBuffer* m_pIndexBuffer = nullptr;
    IHwVtxBuffer* m_pVertexBuffer = nullptr;
    std::vector<MeshMaterial> m_materials;
    std::vector<MeshSubset> m_subsets;
    std::vector<plat::D3DXVECTOR3> m_subsetPoints;
    uint32_t m_nMaterialCount = 0;
    uint32_t m_nInfluenceCount = 0;
    uint32_t m_nSubsetCount = 0;
    uint32_t m_nPaletteSize = 0;
    uint32_t m_nFVF = 0;
    plat::D3DXVECTOR3 m_vBounds[2];
    uint32_t m_nBoneCount = 0;
    uint32_t m_nFaceCount = 0;
    uint32_t m_nKind = MPK_RIGID;

    // The file's vertex and index blocks, kept for skinning, picking and culling.
    std::vector<uint8_t> m_vertexData;
    std::vector<uint8_t> m_indexData;
    uint32_t m_nStride = 0;
    bool m_b16BitIndices = true;
    bool m_bSoftware = false;

protected:
    void BindBuffers();
    void DrawRange(const MeshSubset& subset);
    const plat::D3DXMATRIX& BoneWorld(CHierarchyResource* hierarchy, uint32_t bone) const;
};

class CSkinnedMeshPart : public CMeshPart {
public:
    ~CSkinnedMeshPart() override;
    void DrawSubset(CHierarchyResource* hierarchy, uint32_t subset) override;
    void DrawOpaque(CHierarchyResource* hierarchy) override;
    bool GetSubsetCenter(plat::D3DXVECTOR3*, CHierarchyResource*, uint32_t) override { return false; }
    plat::D3DXMATRIX GetPickMatrix(CHierarchyResource* hierarchy) const override;

    // The blended copy of the subset's vertices, written into the blended block (positions and
    // normals moved by the palette; weights and indices dropped).
    void BlendSubset(CHierarchyResource* hierarchy, uint32_t subset);
    const std::vector<uint8_t>& GetBlendedVertices() const { return m_blended; }
    uint32_t GetBlendedStride() const { return m_nBlendedStride; }
    uint32_t GetBlendedFVF() const { return m_nBlendedFVF; }
    // Works out the blended layout; false when the vertex format cannot be blended.
    bool PrepareBlending();

    std::vector<uint32_t> m_boneToOffset;
    std::vector<plat::D3DXMATRIX> m_offsets;

private:
    void BeginSkinning();
    void EndSkinning();
    void DrawSkinnedSubset(CHierarchyResource* hierarchy, uint32_t subset);
    plat::D3DXMATRIX SlotMatrix(CHierarchyResource* hierarchy, uint32_t bone) const;

    std::vector<uint8_t> m_blended;
    IHwVtxBuffer* m_pBlendedBuffer = nullptr;
    uint32_t m_nBlendedStride = 0;
    uint32_t m_nBlendedFVF = 0;
    uint32_t m_nBetas = 0;
    bool m_bIndexed = false;
};

class COctreeMeshPart : public CMeshPart {
public:
    void Prepare() override;
    bool UpdateVisibility() override;

    uint32_t m_nFrameStamp = 0;
    std::vector<uint16_t> m_leafTriangles;
    std::vector<OctreeNode> m_nodes;
    std::vector<OctreeTriangle> m_triangles;
    std::vector<std::vector<uint16_t>> m_visible;

private:
    std::vector<uint32_t> m_nodeStamps;
    std::vector<uint32_t> m_pending;
    std::vector<uint32_t> m_lowest;
};

// Whether an octree box is inside or crosses the view frustum; the camera manager answers when
// there is one, otherwise every box counts as visible.
bool IsOctreeBoxVisible(const plat::D3DXVECTOR3& low, const plat::D3DXVECTOR3& high);
