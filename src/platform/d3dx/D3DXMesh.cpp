#include "platform/d3dx/D3DXMesh.h"

#include <cstring>

#include "platform/d3d9/DeviceState.h"

namespace plat {

ID3DXMesh::ID3DXMesh(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, uint32_t stride)
    : m_nFaces(faces), m_nVertices(vertices), m_nOptions(options), m_nFVF(fvf), m_nStride(stride) {
    m_vertices.assign(static_cast<size_t>(vertices) * stride, 0);
    m_indices.assign(static_cast<size_t>(faces) * 3 * (Uses32BitIndices() ? 4 : 2), 0);
}

uint32_t ID3DXMesh::Release() {
    delete this;
    return 0;
}

HRESULT D3DXCreateMeshFVF(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, ID3DXMesh** mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    uint32_t stride = FvfVertexSize(fvf);
    if (faces == 0 || vertices == 0 || stride < 12 || (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW)
        return D3DERR_INVALIDCALL;
    if (!(options & D3DXMESH_32BIT) && vertices > 0x10000) return D3DERR_INVALIDCALL;
    *mesh = new ID3DXMesh(faces, vertices, options, fvf, stride);
    return D3D_OK;
}

HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, bool* hit,
                      uint32_t* faceIndex, float* u, float* v, float* dist) {
    if (!mesh || !rayPos || !rayDir || !hit) return D3DERR_INVALIDCALL;
    *hit = false;
    const uint8_t* vertices = mesh->VertexData();
    const uint8_t* indices = mesh->IndexData();
    uint32_t stride = mesh->GetNumBytesPerVertex();
    bool wide = mesh->Uses32BitIndices();
    auto position = [&](uint32_t index) {
        D3DXVECTOR3 p;
        std::memcpy(&p.x, vertices + static_cast<size_t>(index) * stride, 12);
        return p;
    };
    float best = 0;
    for (uint32_t f = 0; f < mesh->GetNumFaces(); ++f) {
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            size_t at = static_cast<size_t>(f) * 3 + k;
            if (wide) {
                std::memcpy(&corner[k], indices + at * 4, 4);
            } else {
                uint16_t small;
                std::memcpy(&small, indices + at * 2, 2);
                corner[k] = small;
            }
        }
        if (corner[0] >= mesh->GetNumVertices() || corner[1] >= mesh->GetNumVertices() ||
            corner[2] >= mesh->GetNumVertices())
            continue;
        D3DXVECTOR3 p0 = position(corner[0]), p1 = position(corner[1]), p2 = position(corner[2]);
        float fu, fv, fd;
        if (!D3DXIntersectTri(&p0, &p1, &p2, rayPos, rayDir, &fu, &fv, &fd)) continue;
        if (*hit && fd >= best) continue;
        *hit = true;
        best = fd;
        if (faceIndex) *faceIndex = f;
        if (u) *u = fu;
        if (v) *v = fv;
        if (dist) *dist = fd;
    }
    return D3D_OK;
}

}  // namespace plat
