// Motions (".mot"): per-bone key tracks sampled at a time in units of 1/30 s and composed into
// the bones' local matrices, with cross-fading from a snapshot of the previous pose.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/Resource.h"

class CHierarchyResource;

struct MotionTrack {
    uint32_t m_nBone = 0;
    std::vector<plat::D3DXMATRIX> m_matrixKeys;
    std::vector<plat::D3DXQUATERNION> m_rotationKeys;
    std::vector<plat::D3DXVECTOR3> m_translationKeys;
    std::vector<plat::D3DXVECTOR3> m_scaleKeys;
    std::vector<float> m_matrixTimes;
    std::vector<float> m_rotationTimes;
    std::vector<float> m_translationTimes;
    std::vector<float> m_scaleTimes;
};

struct KeyPair {
    uint32_t lo = 0;
    uint32_t hi = 0;
    float fraction = 0;
};

// The two keys around `time` among `count` ascending key times (count >= 1).
KeyPair FindKeyPair(float time, const float* times, uint32_t count);

class CMotionResource : public IResource {
public:
    CMotionResource() = default;

    void Parse(const uint8_t* data, uint32_t size, uint8_t mode, float parameter) override;
    // Tracks naming a bone the hierarchy does not have are skipped.
    void Apply(float time, float blendWeight, CHierarchyResource* hierarchy, uint8_t mirror);
    void ApplyTrack(const MotionTrack& track, float time, float blendWeight, CHierarchyResource* hierarchy,
                    uint8_t mirror);

    float GetDuration() const { return m_fDuration; }
    uint32_t GetTrackCount() const { return static_cast<uint32_t>(m_tracks.size()); }
    const MotionTrack& GetTrack(uint32_t index) const { return m_tracks[index]; }

    float m_fDuration = 0;
    float m_fBlendFadeRate = 0.002f;

private:
    std::vector<MotionTrack> m_tracks;
};
