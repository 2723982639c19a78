/*
 * Keeps a mesh's vertices and indices as plain bytes in system memory and finds where a ray first
 * meets its triangles. D3DXCreateMeshFVF checks the request and builds the object, the caller
 * fills both buffers between lock and unlock calls, and D3DXIntersect then reads them through
 * Index and Position. The object is reference counted and deletes itself.
 */
#include "platform/d3dx/D3DXMesh.h"

#include <cstring>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DeviceState.h"

namespace plat {

// Both buffers start zeroed and keep this size. 100 faces take 600 index bytes, or 1200 with
// D3DXMESH_32BIT.
CD3DXMesh::CD3DXMesh(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf)
    : m_faces(faces), m_vertices(vertices), m_options(options), m_fvf(fvf), m_stride(FvfVertexSize(fvf)),
      m_vertexBytes(size_t(vertices) * m_stride, 0),
      m_indexBytes(size_t(faces) * 3 * ((options & D3DXMESH_32BIT) ? 4 : 2), 0) {}

uint32_t CD3DXMesh::Release() {
    // The count is kept in a local because m_refs no longer exists after the delete.
    uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CD3DXMesh::LockVertexBuffer(uint32_t, void** data) {
    // A second lock fails until the first is undone; the vertex and index locks are independent of
    // each other.
    if (!data || m_vertexLocked)
        return D3DERR_INVALIDCALL;
    *data = m_vertexBytes.data();
    m_vertexLocked = true;
    return D3D_OK;
}

HRESULT CD3DXMesh::UnlockVertexBuffer() {
    if (!m_vertexLocked)
        return D3DERR_INVALIDCALL;
    m_vertexLocked = false;
    return D3D_OK;
}

HRESULT CD3DXMesh::LockIndexBuffer(uint32_t, void** data) {
    if (!data || m_indexLocked)
        return D3DERR_INVALIDCALL;
    *data = m_indexBytes.data();
    m_indexLocked = true;
    return D3D_OK;
}

HRESULT CD3DXMesh::UnlockIndexBuffer() {
    if (!m_indexLocked)
        return D3DERR_INVALIDCALL;
    m_indexLocked = false;
    return D3D_OK;
}

uint32_t CD3DXMesh::Index(uint32_t i) const {
    // Indices are joined low byte first, so bytes 34 12 give 0x1234. There is no range check: `i`
    // must stay below three times the face count.
    const uint8_t* p = m_indexBytes.data();
    if (m_options & D3DXMESH_32BIT)
        return uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16 |
               uint32_t(p[i * 4 + 3]) << 24;
    return uint32_t(p[i * 2]) | uint32_t(p[i * 2 + 1]) << 8;
}

D3DXVECTOR3 CD3DXMesh::Position(uint32_t vertex) const {
    float xyz[3];
    // Reads the first 12 bytes of the vertex, which is why creation refuses smaller strides and
    // pre-transformed positions.
    std::memcpy(xyz, m_vertexBytes.data() + size_t(vertex) * m_stride, sizeof(xyz));
    return D3DXVECTOR3(xyz[0], xyz[1], xyz[2]);
}

HRESULT D3DXCreateMeshFVF(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, CD3DDevice* device,
                          CD3DXMesh** mesh) {
    if (!mesh || !device || faces == 0 || vertices == 0 || FvfVertexSize(fvf) < 12 ||
        (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW)
        return D3DERR_INVALIDCALL;
    // 0x10000 vertices still fit, as the highest index is then 0xFFFF.
    if (!(options & D3DXMESH_32BIT) && vertices > 0x10000)
        return D3DERR_INVALIDCALL;
    *mesh = new CD3DXMesh(faces, vertices, options, fvf);
    return D3D_OK;
}

HRESULT D3DXIntersect(CD3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, bool* hit,
                      uint32_t* faceIndex, float* u, float* v, float* dist) {
    if (!mesh || !rayPos || !rayDir)
        return D3DERR_INVALIDCALL;
    bool found = false;
    float bestDist = 0, bestU = 0, bestV = 0;
    uint32_t bestFace = 0;
    for (uint32_t face = 0; face < mesh->GetNumFaces(); ++face) {
        uint32_t i0 = mesh->Index(face * 3), i1 = mesh->Index(face * 3 + 1), i2 = mesh->Index(face * 3 + 2);
        // A damaged index list names vertices that are not there: such faces are skipped.
        if (i0 >= mesh->GetNumVertices() || i1 >= mesh->GetNumVertices() || i2 >= mesh->GetNumVertices())
            continue;
        D3DXVECTOR3 p0 = mesh->Position(i0), p1 = mesh->Position(i1), p2 = mesh->Position(i2);
        float fu, fv, fd;
        // The strict comparison keeps the lower face number when two hits are equally far.
        if (D3DXIntersectTri(&p0, &p1, &p2, rayPos, rayDir, &fu, &fv, &fd) && (!found || fd < bestDist)) {
            found = true;
            bestDist = fd, bestU = fu, bestV = fv, bestFace = face;
        }
    }
    // A miss is still D3D_OK: `hit` becomes false and the other outputs keep their old values.
    if (hit)
        *hit = found;
    if (found) {
        if (faceIndex)
            *faceIndex = bestFace;
        if (u)
            *u = bestU;
        if (v)
            *v = bestV;
        if (dist)
            *dist = bestDist;
    }
    return D3D_OK;
}

}  // namespace plat
