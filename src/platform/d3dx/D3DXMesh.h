// A mesh held in system memory for ray picking: vertex and index data with the vertex format,
// and the ray test over its triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"

namespace plat {

constexpr uint32_t D3DXMESH_32BIT = 0x001;
constexpr uint32_t D3DXMESH_MANAGED = 0x220;

class ID3DXMesh {
public:
    ID3DXMesh(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, uint32_t stride);
    ID3DXMesh(const ID3DXMesh&) = delete;
    ID3DXMesh& operator=(const ID3DXMesh&) = delete;
    uint32_t Release();

    uint32_t GetNumFaces() const { return m_nFaces; }
    uint32_t GetNumVertices() const { return m_nVertices; }
    uint32_t GetFVF() const { return m_nFVF; }
    uint32_t GetNumBytesPerVertex() const { return m_nStride; }
    bool Uses32BitIndices() const { return (m_nOptions & D3DXMESH_32BIT) != 0; }
    // The whole vertex block (vertices x stride bytes) and index block (faces x 3 indices).
    uint8_t* VertexData() { return m_vertices.data(); }
    uint8_t* IndexData() { return m_indices.data(); }

private:
    ~ID3DXMesh() = default;
    uint32_t m_nFaces, m_nVertices, m_nOptions, m_nFVF, m_nStride;
    std::vector<uint8_t> m_vertices;
    std::vector<uint8_t> m_indices;
};

// D3DERR_INVALIDCALL for an empty mesh, a format without positions or more vertices than 16-bit
// indices can address without D3DXMESH_32BIT.
HRESULT D3DXCreateMeshFVF(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, ID3DXMesh** mesh);

// The nearest triangle the ray hits; indices outside the vertices are skipped.
HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, bool* hit,
                      uint32_t* faceIndex, float* u, float* v, float* dist);

}  // namespace plat
