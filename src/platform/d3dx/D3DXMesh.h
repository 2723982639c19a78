// The picking mesh: a copy of a model part's vertices and indices that rays are tested against.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"

namespace plat {

constexpr uint32_t D3DXMESH_32BIT = 0x001;
constexpr uint32_t D3DXMESH_MANAGED = 0x220;

class CD3DXMesh {
public:
    CD3DXMesh(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf);
    uint32_t AddRef() { return ++m_refs; }
    uint32_t Release();
    uint32_t GetNumFaces() const { return m_faces; }
    uint32_t GetNumVertices() const { return m_vertices; }
    uint32_t GetFVF() const { return m_fvf; }
    uint32_t GetOptions() const { return m_options; }
    uint32_t GetNumBytesPerVertex() const { return m_stride; }
    HRESULT LockVertexBuffer(uint32_t flags, void** data);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(uint32_t flags, void** data);
    HRESULT UnlockIndexBuffer();
    // Index `i` of the index list, 16 or 32 bits wide as the options say.
    uint32_t Index(uint32_t i) const;
    D3DXVECTOR3 Position(uint32_t vertex) const;

private:
    ~CD3DXMesh() = default;
    std::atomic<uint32_t> m_refs{1};
    uint32_t m_faces, m_vertices, m_options, m_fvf, m_stride;
    std::vector<uint8_t> m_vertexBytes, m_indexBytes;
    bool m_vertexLocked = false, m_indexLocked = false;
};

// D3DERR_INVALIDCALL for no faces or vertices, an unknown vertex format, or more vertices than
// 16-bit indices reach without D3DXMESH_32BIT.
HRESULT D3DXCreateMeshFVF(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, CD3DDevice* device,
                          CD3DXMesh** mesh);

// The nearest hit of the ray on the mesh's triangles (the face, its barycentric u and v, and
// the distance in units of the direction's length); out arguments may be null.
HRESULT D3DXIntersect(CD3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, bool* hit,
                      uint32_t* faceIndex, float* u, float* v, float* dist);

}  // namespace plat
