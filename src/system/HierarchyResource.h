// Bone hierarchies (".hrc"): the bones of a skeleton with their local and world matrices, the
// reference pose and the channels the animation player samples into.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/Resource.h"

class CAnimPlayer;

// Index of the three values each animated channel keeps.
enum BoneChannel { BC_TARGET = 0, BC_PREVIOUS = 1, BC_CURRENT = 2 };

struct alignas(16) BoneRecord {
    BoneRecord();

    plat::D3DXMATRIX m_matLocal;
    plat::D3DXMATRIX m_matWorld;
    plat::D3DXMATRIX m_matMirror;
    plat::D3DXVECTOR3 m_vRefScale[3];
    plat::D3DXQUATERNION m_qRefRotation[3];
    plat::D3DXVECTOR3 m_vRefTranslation[3];
    plat::D3DXMATRIX m_matReference;
    plat::D3DXQUATERNION m_qTrackRotation[3];
    plat::D3DXVECTOR3 m_vTrackTranslation[3];
    plat::D3DXVECTOR3 m_vTrackScale[3];
    plat::D3DXVECTOR3 m_vDisplayScale;
    uint32_t m_nFirstChild = 0;
    uint32_t m_nNextSibling = 0;
    char m_szName[36] = {};
};

class CHierarchyResource : public IResource {
public:
    static constexpr uint32_t BONE_RECORD_SIZE = 112;

    CHierarchyResource();
    ~CHierarchyResource() override;

    // Refuses counts beyond the data, child or sibling links outside the bones or looping back,
    // and names without a terminator inside their field.
    void Parse(const uint8_t* data, uint32_t size, uint8_t mode, float parameter) override;
    // A new private copy with the same bones and posed flag, and no player.
    IResource* Acquire() override;

    BoneRecord* FindBone(const char* name);
    CAnimPlayer* GetAnimPlayer();
    void UpdateBones(const plat::D3DXMATRIX* parent);
    // `reference` holds one matrix per bone, or is null for the neutral pose.
    void ResetPose(const plat::D3DXMATRIX* reference);
    void SnapshotPose();

    uint32_t GetBoneCount() const { return static_cast<uint32_t>(m_bones.size()); }
    BoneRecord& GetBone(uint32_t index) { return m_bones[index]; }
    const BoneRecord& GetBone(uint32_t index) const { return m_bones[index]; }

    uint32_t m_bPosed = 0;

private:
    std::vector<BoneRecord> m_bones;
    std::unique_ptr<CAnimPlayer> m_pAnimPlayer;
    // Scratch of UpdateBones, kept to avoid allocating per frame.
    std::vector<uint32_t> m_walk;
    std::vector<uint32_t> m_pending;
};

// Splits a matrix into scale, rotation and translation; false (rotation untouched) when a row has
// zero length.
bool DecomposeMatrix(const plat::D3DXMATRIX& matrix, plat::D3DXVECTOR3* scale, plat::D3DXQUATERNION* rotation,
                     plat::D3DXVECTOR3* translation);
