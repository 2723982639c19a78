/*
 * Loads a skeleton, checks that its bone links form a tree, and computes the bones' world
 * matrices. Bone 0 is the root, and a child or sibling link of 0 means there is none. Parse fills
 * the bones, ResetPose sets the target channels of the reference pose, SnapshotPose copies current
 * channel values to the previous ones, and UpdateBones turns local matrices into world matrices.
 */
#include "system/HierarchyResource.h"

#include <cmath>
#include <cstring>

#include "system/AnimPlayer.h"
#include "system/ByteReader.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

namespace {
D3DXMATRIX Identity() {
    D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    return m;
}
}  // namespace

BoneRecord::BoneRecord()
    : m_matLocal(Identity()),
      m_matWorld(Identity()),
      m_matMirror(Identity()),
      m_matReference(Identity()),
      m_vDisplayScale(1, 1, 1) {
    for (int c = 0; c < 3; ++c) {
        m_vRefScale[c] = D3DXVECTOR3(1, 1, 1);
        m_vTrackScale[c] = D3DXVECTOR3(1, 1, 1);
    }
}

CHierarchyResource::CHierarchyResource() = default;
CHierarchyResource::~CHierarchyResource() = default;

void CHierarchyResource::Parse(const uint8_t* data, uint32_t size, uint8_t, float) {
    m_bones.clear();
    CByteReader reader(data, size);
    reader.Skip(12);
    uint32_t count = ReadCount(reader, BONE_RECORD_SIZE);
    std::vector<BoneRecord> bones(count);
    // One record takes 112 bytes: 64 for the matrix, 8 for the two links, 12 skipped and 28 for
    // the name.
    for (BoneRecord& bone : bones) {
        reader.Floats(&bone.m_matLocal.m[0][0], 16);
        bone.m_nFirstChild = reader.U32();
        bone.m_nNextSibling = reader.U32();
        reader.Skip(12);
        const uint8_t* name = reader.Take(28);
        if (!std::memchr(name, 0, 28)) throw CVogException("damaged bone hierarchy: bone name not terminated ");
        std::memcpy(bone.m_szName, name, 28);
        // A link of 0 passes because it ends a chain. With the range settled here, the tree walks
        // can index bones by link without checking again.
        if (bone.m_nFirstChild >= count || bone.m_nNextSibling >= count)
            throw CVogException("damaged bone hierarchy: bone link out of range ");
    }
    // The tree under bone 0 must be a tree: a bone reached twice would loop or be posed twice.
    if (count > 0) {
        std::vector<uint8_t> seen(count, 0);
        std::vector<uint32_t> pending{0};
        seen[0] = 1;
        while (!pending.empty()) {
            uint32_t bone = pending.back();
            pending.pop_back();
            // Follows the first child and then its siblings. A sibling link on bone 0 itself is
            // not followed, here or in UpdateBones.
            for (uint32_t child = bones[bone].m_nFirstChild; child != 0; child = bones[child].m_nNextSibling) {
                // If bone 1 names itself as its next sibling, the second visit finds seen[1] set
                // and stops what would be an endless loop.
                if (seen[child]) throw CVogException("damaged bone hierarchy: bone links loop ");
                seen[child] = 1;
                pending.push_back(child);
            }
        }
    }
    // Stored only after all checks have passed. A throw above leaves the hierarchy empty, since
    // the old bones were cleared at the start.
    m_bones = std::move(bones);
}

IResource* CHierarchyResource::Acquire() {
    // The player is left out because it is bound to the hierarchy it was made for; the copy makes
    // its own on request.
    auto* copy = new CHierarchyResource;
    copy->m_bones = m_bones;
    copy->m_bPosed = m_bPosed;
    return copy;
}

// Compares case-sensitively and returns the first match when names repeat. The pointer goes into
// the bone vector, so a later Parse invalidates it.
BoneRecord* CHierarchyResource::FindBone(const char* name) {
    for (BoneRecord& bone : m_bones)
        if (std::strcmp(bone.m_szName, name) == 0) return &bone;
    return nullptr;
}

CAnimPlayer* CHierarchyResource::GetAnimPlayer() {
    // Created on first use and owned by this hierarchy; callers get a borrowed pointer.
    if (!m_pAnimPlayer) m_pAnimPlayer = std::make_unique<CAnimPlayer>(this);
    return m_pAnimPlayer.get();
}

void CHierarchyResource::UpdateBones(const D3DXMATRIX* parent) {
    if (m_bones.empty()) return;
    // Children multiply with their parent's world matrix before the parent's display scale and
    // mirror are applied, so all plain world matrices come first and the finishing touches after.
    m_walk.clear();
    m_pending.assign(1, 0);
    plat::D3DXMatrixMultiply(&m_bones[0].m_matWorld, &m_bones[0].m_matLocal, parent);
    while (!m_pending.empty()) {
        uint32_t index = m_pending.back();
        m_pending.pop_back();
        m_walk.push_back(index);
        const BoneRecord& bone = m_bones[index];
        for (uint32_t child = bone.m_nFirstChild; child != 0; child = m_bones[child].m_nNextSibling) {
            // Local times parent world, in row-vector order. The parent's matrix is final for this
            // pass, because a bone is pushed only after its own product is done.
            plat::D3DXMatrixMultiply(&m_bones[child].m_matWorld, &m_bones[child].m_matLocal, &bone.m_matWorld);
            m_pending.push_back(child);
        }
    }
    // Bones that are not linked under bone 0 are not in the walk and keep the world matrix they
    // had.
    for (uint32_t index : m_walk) {
        BoneRecord& bone = m_bones[index];
        D3DXMATRIX scale;
        plat::D3DXMatrixScaling(&scale, bone.m_vDisplayScale.x, bone.m_vDisplayScale.y, bone.m_vDisplayScale.z);
        // The scale comes first, so it acts along the bone's own axes; the mirror comes last and
        // acts on the finished world placement.
        D3DXMATRIX world = scale * bone.m_matWorld;
        plat::D3DXMatrixMultiply(&bone.m_matWorld, &world, &bone.m_matMirror);
    }
}

bool DecomposeMatrix(const D3DXMATRIX& matrix, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                     D3DXVECTOR3* translation) {
    // Each of the first three rows is an axis scaled by its length: (0, 2, 0) gives scale 2 and,
    // once divided, the unit axis (0, 1, 0).
    float lengths[3];
    for (int r = 0; r < 3; ++r)
        lengths[r] = std::sqrt(matrix.m[r][0] * matrix.m[r][0] + matrix.m[r][1] * matrix.m[r][1] +
                               matrix.m[r][2] * matrix.m[r][2]);
    *scale = D3DXVECTOR3(lengths[0], lengths[1], lengths[2]);
    *translation = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    // Scale and translation are already written here; only the rotation needs the division by the
    // lengths.
    if (lengths[0] == 0 || lengths[1] == 0 || lengths[2] == 0) return false;
    D3DXMATRIX pure = matrix;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) pure.m[r][c] /= lengths[r];
    plat::D3DXQuaternionRotationMatrix(rotation, &pure);
    return true;
}

void CHierarchyResource::ResetPose(const D3DXMATRIX* reference) {
    for (size_t i = 0; i < m_bones.size(); ++i) {
        BoneRecord& bone = m_bones[i];
        if (reference) {
            bone.m_matReference = reference[i];
            // When a row has zero length the bone keeps its earlier target rotation, while scale
            // and translation take the new values.
            DecomposeMatrix(reference[i], &bone.m_vRefScale[BC_TARGET], &bone.m_qRefRotation[BC_TARGET],
                            &bone.m_vRefTranslation[BC_TARGET]);
        } else {
            bone.m_vRefTranslation[BC_TARGET] = D3DXVECTOR3(0, 0, 0);
            bone.m_vRefScale[BC_TARGET] = D3DXVECTOR3(1, 1, 1);
            bone.m_qRefRotation[BC_TARGET] = D3DXQUATERNION(0, 0, 0, 1);
            plat::D3DXMatrixIdentity(&bone.m_matReference);
        }
    }
}

// Target values stay as they are; only the current ones are copied over the previous ones.
void CHierarchyResource::SnapshotPose() {
    for (BoneRecord& bone : m_bones) {
        bone.m_vRefScale[BC_PREVIOUS] = bone.m_vRefScale[BC_CURRENT];
        bone.m_qRefRotation[BC_PREVIOUS] = bone.m_qRefRotation[BC_CURRENT];
        bone.m_vRefTranslation[BC_PREVIOUS] = bone.m_vRefTranslation[BC_CURRENT];
        bone.m_qTrackRotation[BC_PREVIOUS] = bone.m_qTrackRotation[BC_CURRENT];
        bone.m_vTrackTranslation[BC_PREVIOUS] = bone.m_vTrackTranslation[BC_CURRENT];
        bone.m_vTrackScale[BC_PREVIOUS] = bone.m_vTrackScale[BC_CURRENT];
    }
}
