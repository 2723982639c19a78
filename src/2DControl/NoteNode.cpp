/*
 * Edits the vertices of the lane's models in memory and draws the models alpha blended. Each edit
 * works on the byte array m_vertexData of a mesh part, at offsets derived from its vertex format
 * and stride, then sends the whole array to the device buffer through UploadNoteVertices. Edits
 * therefore stay in the mesh, and later ones start from them. The two picture methods share
 * m_nFrame: AnimateTexture keeps the next index in it, ApplySubsetTextures a mark that its work is
 * done.
 */
#include "2DControl/NoteNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/D3D9Types.h"
#include "platform/timer/Timer.h"
#include "system/HwBufferMgrD3D.h"
#include "system/InstanceMgr.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/SceneNode.h"
#include "system/LocalClock.h"

namespace Ctl2D {

namespace {

// Bytes of the position block of a flexible vertex format.
int32_t NoteVertexPositionBytes(uint32_t fvf) {
    const uint32_t position = fvf & 0x00E;
    if (position == 0x002) return 12;
    if (position == 0x004) return 16;
    // Formats with blend weights: 0x006 adds one 4-byte value to the 12 bytes of x, y and z,
    // giving 16, and 0x00E adds five, giving 32.
    if (position >= 0x006) return 12 + 4 * int32_t((position - 0x004) / 2);
    return 0;
}

float NoteLoadFloat(const uint8_t* p) {
    float f;
    // Copied rather than read through a float pointer, since the vertices are raw bytes and the
    // address need not be aligned.
    std::memcpy(&f, p, 4);
    return f;
}

void NoteStoreFloat(uint8_t* p, float f) { std::memcpy(p, &f, 4); }

CMeshPart* NoteFirstPart(CModelNode* model) {
    CMeshResource* mesh = model ? model->m_pMesh : nullptr;
    return mesh && mesh->GetPartCount() ? mesh->GetPart(0) : nullptr;
}

// The vertices of the buffer that holds the first subset: the whole first part (a long-note
// body's stretched pairs belong to its last subset).
bool NoteFirstSubsetRange(const CMeshPart& part, uint32_t* first, uint32_t* end) {
    // The edits read z at byte 8, so a vertex needs at least 12 bytes.
    if (part.m_subsets.empty() || part.m_nStride < 12) return false;
    *first = 0;
    *end = part.GetVertexCount();
    return *first < *end;
}

}  // namespace

// Adds up the blocks that precede the colour in Direct3D's fixed order: a plain position with a
// normal gives 12 + 12 = 24.
int32_t NoteVertexColourOffset(uint32_t fvf) {
    if (!(fvf & plat::D3DFVF_DIFFUSE)) return -1;
    int32_t at = NoteVertexPositionBytes(fvf);
    if (fvf & plat::D3DFVF_NORMAL) at += 12;
    if (fvf & 0x020) at += 4;  // point size
    return at;
}

int32_t NoteVertexTexOffset(uint32_t fvf) {
    // Bits 8 to 11 hold the number of texture coordinate sets. A plain position, a diffuse colour
    // and one set put the coordinates at 12 + 4 = 16.
    if (((fvf >> 8) & 0xF) == 0) return -1;
    int32_t at = NoteVertexPositionBytes(fvf);
    if (fvf & plat::D3DFVF_NORMAL) at += 12;
    if (fvf & 0x020) at += 4;
    if (fvf & plat::D3DFVF_DIFFUSE) at += 4;
    if (fvf & 0x080) at += 4;  // specular
    return at;
}

void UploadNoteVertices(CMeshPart& part) {
    if (!part.m_pVertexBuffer || part.m_vertexData.empty()) return;
    const uint32_t bytes = uint32_t(part.m_vertexData.size());
    // When the lock fails the device keeps its old vertices, but the edit remains in m_vertexData
    // and goes out with the next upload.
    if (void* p = part.m_pVertexBuffer->Lock(0, bytes, HWLOCK_PLAIN)) {
        std::memcpy(p, part.m_vertexData.data(), bytes);
        part.m_pVertexBuffer->Unlock();
    }
}

CNoteNode::CNoteNode(CMeshResource* mesh, CHierarchyResource* hierarchy) : CEntityNode(mesh, hierarchy) {}

void CNoteNode::CNoteRenderable::Draw() {
    CModelNode* model = m_node.GetModel();
    if (!model) return;
    model->m_eBlendSrc = RBF_SRCALPHA;
    model->m_eBlendDst = RBF_INVSRCALPHA;
    model->UpdateOverrides();
    model->Draw();
    model->UpdateNodes();
}

void CNoteNode::AnimateTexture() {
    if (!m_pTextures || m_pTextures->empty()) return;
    if (!LocalIntervalPassed(&m_nTextureTimer, TEXTURE_STEP_MS)) return;
    const uint32_t count = uint32_t(m_pTextures->size());
    // The list and the index are public and can be changed separately, so the remainder keeps the
    // index inside a list that is now shorter.
    if (CModelNode* model = GetModel()) model->SetTexture((*m_pTextures)[m_nFrame % count]);
    m_nFrame = (m_nFrame + 1) % count;
}

void CNoteNode::SetLongLength(float length) {
    // Written as a negated test so that NaN is turned away along with zero and negative lengths.
    if (!(length > 0.0f)) return;
    CMeshPart* part = NoteFirstPart(GetModel());
    uint32_t first = 0, end = 0;
    if (part && NoteFirstSubsetRange(*part, &first, &end)) {
        const uint32_t stride = part->m_nStride;
        for (uint32_t v = first; v < end; ++v) {
            uint8_t* vertex = &part->m_vertexData[size_t(v) * stride];
            // The cut works one way: a vertex brought back to 10 stays at 10 when a later call
            // asks for 20.
            if (NoteLoadFloat(vertex + 8) > length) {
                NoteStoreFloat(vertex + 8, length);
                // The coordinate is the last float of the vertex, whatever the format: about 0.68
                // for a length of 10, and 0 near 31.2.
                NoteStoreFloat(vertex + stride - 4, 1.0f - length * 0.03205128f);
            }
        }
        UploadNoteVertices(*part);
    }
    // Recorded even when there was no mesh part to cut.
    m_fLength = length;
}

void CNoteNode::FadeByDepth(float offset) {
    CMeshResource* mesh = GetModel() ? GetModel()->m_pMesh : nullptr;
    if (!mesh) return;
    for (uint32_t p = 0; p < mesh->GetPartCount(); ++p) {
        CMeshPart& part = *mesh->GetPart(p);
        const int32_t colourAt = NoteVertexColourOffset(part.m_nFVF);
        // A part without room for a diffuse colour is skipped; the remaining parts still fade.
        if (colourAt < 0 || part.m_nStride < uint32_t(colourAt) + 4) continue;
        const uint32_t count = part.GetVertexCount();
        for (uint32_t v = 0; v < count; ++v) {
            uint8_t* vertex = &part.m_vertexData[size_t(v) * part.m_nStride];
            const plat::D3DXVECTOR3 at(NoteLoadFloat(vertex), NoteLoadFloat(vertex + 4), NoteLoadFloat(vertex + 8));
            plat::D3DXVECTOR3 turned;
            QuatRotateVector(&turned, ComponentProduct(at, m_vLocalScale), m_qLocalOrientation);
            // Scale and rotation come before the shift, and only the resulting y decides the fade.
            const float y = m_vLocalPosition.y + offset + turned.y;
            // Up to a y of about 40.6 this gives -24 and alpha 255, from about 101.6 it gives 0
            // and alpha 0. Between them, a y near 71.1 gives -12 and an alpha of about 127.
            const float c = std::clamp(y * 0.39375f - 40.0f, -24.0f, 0.0f);
            const uint32_t alpha = uint32_t(std::trunc(-c * 10.625f));
            const uint32_t colour = alpha << 24 | 0x00FFFFFFu;
            std::memcpy(vertex + colourAt, &colour, 4);
        }
        UploadNoteVertices(part);
    }
}

void CNoteNode::ScrollBoard(float step) {
    if (!(step > 0.0f)) return;
    CMeshPart* part = NoteFirstPart(GetModel());
    uint32_t first = 0, end = 0;
    if (!part || !NoteFirstSubsetRange(*part, &first, &end)) return;
    const uint32_t stride = part->m_nStride;
    const int32_t colourAt = NoteVertexColourOffset(part->m_nFVF);
    const int32_t texAt = NoteVertexTexOffset(part->m_nFVF);
    // The lowest z must be known before the first colour is chosen, hence two walks over the
    // vertices.
    float lowest = NoteLoadFloat(&part->m_vertexData[size_t(first) * stride + 8]);
    for (uint32_t v = first; v < end; ++v)
        lowest = std::min(lowest, NoteLoadFloat(&part->m_vertexData[size_t(v) * stride + 8]));
    for (uint32_t v = first; v < end; ++v) {
        uint8_t* vertex = &part->m_vertexData[size_t(v) * stride];
        if (colourAt >= 0 && stride >= uint32_t(colourAt) + 4) {
            // With a lowest z of -100, a vertex at -99 turns clear and one at exactly -98 stays
            // opaque white.
            const uint32_t colour = NoteLoadFloat(vertex + 8) < lowest + 2.0f ? 0u : 0xFFFFFFFFu;
            std::memcpy(vertex + colourAt, &colour, 4);
        }
        // The second texture coordinate grows with each call and is not brought back into 0 to 1
        // here.
        if (texAt >= 0 && stride >= uint32_t(texAt) + 8)
            NoteStoreFloat(vertex + texAt + 4, NoteLoadFloat(vertex + texAt + 4) + step);
    }
    UploadNoteVertices(*part);
}

void CNoteNode::ApplySubsetTextures() {
    if (!m_pTextures || m_pTextures->empty() || m_nFrame == 1) return;
    CModelNode* model = GetModel();
    CMeshResource* mesh = model ? model->m_pMesh : nullptr;
    if (!mesh) return;
    for (uint32_t s = 0; s < 2 && s < m_pTextures->size() && s < mesh->GetSubsetCount(); ++s)
        model->SetSubsetTexture(s, (*m_pTextures)[s]);
    // Marked only once a mesh was found, so a call made before that tries again. AnimateTexture on
    // the same node would overwrite the mark.
    m_nFrame = 1;
}

}  // namespace Ctl2D
